// Storing a registered point under a number and name chosen beforehand.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_file.h"
#include "results/results.h"
#include "station/stake_out.h"

namespace kal {

namespace {

// The computation ends here whatever is typed: Enter, or any word.
const Question kUnusablePointEnd{.label = " 計算をここで終えます [Enter] ",
                                 .prompt = prompt_text,
                                 .takes = Question::Takes::Text,
                                 .enter = Question::Enter::Leaves};
const Question kFullTableEnd{.label = " この点の前までに計算した点は登録しました [Enter] ",
                             .prompt = prompt_text,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Leaves};

}  // namespace

void store_point_at(Kalvori& k, const std::function<void()>& with_store) {
  Work& w = k.work;
  w.last_point = w.point_index;
  w.next_point_no = w.point_index;
  store_point_at_next(k, with_store);
}

void store_point_at_next(Kalvori& k, const std::function<void()>& with_store) {
  Work& w = k.work;
  PointTable& p = k.points;
  double zd = k.settings.ZD;
  if (zd != 1) refuse_unusable_point(k, w.cur_x, w.cur_y, w.cur_z);
  if (zd == 1) k.pf.fprint(5, w.cur_name, nl);
  print_result_by_mode(k);
  if (zd <= 2 && (w.last_program == 2 || w.last_program == 3)) k.pf.fprint(5, nl);
  if (zd != 1) {
    double n = w.next_point_no;
    k.points.calc_points.at(w.calc_point_count);  // error 9 past the list before anything is stored
    // A point the store refuses leaves nothing of it behind: no vertex, no place among
    // the points of the computation.
    check_point_store(k, n, w.cur_name, w.cur_x, w.cur_y, w.cur_z);
    if (with_store) with_store();
    // Over an existing point the records on it follow it, under the name it takes.
    store_point(k, n, w.cur_name, w.cur_x, w.cur_y, w.cur_z);
    k.points.calc_points.at(w.calc_point_count) = store_int16(w.point_index);
    w.calc_point_count += 1;
    set_point_code(k, n, w.point_code_text);
    mark_point_stored(k, n);
    w.cur_z = 0;
    play_sound(k, "ding.wav");
    if (n > p.point_count) {
      set_point_count(k, n);
      split_trailing_number(k);
    }
  }
  if (w.ZJ == 1 && w.station_radial_flag == 1) write_observation_record(k);
  if (w.next_point_no < p.point_capacity) w.next_point_no += 1;
  registration_closing_steps(k);
}

void registration_closing_steps(Kalvori& k) {
  Work& w = k.work;
  w.cur_x = w.register_x;
  w.cur_y = w.register_y;
  stake_out_by_mode(k);
  w.palette_mode = 0;
}

void stake_out_by_mode(Kalvori& k) {
  double ze = k.settings.ZE;
  if (ze != 1 && ze != 2) return;
  k.work.stake_out_mode = ze == 1 ? -1 : 1;
  stake_out_point(k);
}

void tell_point_table_full(Kalvori& k, const Sjis& ended) {
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  pf.print(nl, " 点の数が上限の", k.points.point_capacity, "点に達したので、", ended, "をここで終えました",
           nl);
  pf.color(7);
}

Sjis value_text(double v) {
  if (std::isnan(v)) return "非数";
  if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
  return sjis_trim(number_to_string(v));
}

void refuse_unusable_point(Kalvori& k, double x, double y, double z) {
  if (usable_coordinate(x) && usable_coordinate(y) && usable_coordinate(z)) return;
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  // A value that is no number is not named as one too large.
  const bool no_number = std::isnan(x) || std::isnan(y) || std::isnan(z);
  pf.print(nl,
           no_number ? " 座標が数値にならないので、この点は登録しませんでした"
                     : " 座標が大きすぎて扱えないので、この点は登録しませんでした",
           nl);
  pf.color(7);
  pf.print(" X=", value_text(x), " Y=", value_text(y), " Z=", value_text(z), nl);
  ask(k, kUnusablePointEnd);
  go_to(Entry::FinishComputation);
}

void refuse_unsaveable_point(Kalvori& k, const Sjis& name, double x, double y, double z, bool with_xy,
                             bool with_z) {
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  pf.print(nl, " 桁数が多すぎてファイルに書けない点は登録しません", nl);
  pf.color(7);
  Sjis figures = " " + sjis_trim(name);
  const double xyz[] = {x, y, z};
  for (int a = 0; a < 3; ++a)
    if ((a == 2 ? with_z : with_xy) && !job_file_holds(k, a, xyz[a]))
      figures += Sjis("  ") + "XYZ"[a] + "=" + picture_or_whole(xyz[a], 1, 4);
  pf.print(figures, nl);
  ask(k, kUnusablePointEnd);
  go_to(Entry::FinishComputation);
}

void refuse_unsaveable_name(Kalvori& k, const FieldMisfit& misfit) {
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  pf.print(nl, " 点名が長すぎてファイルに書けない点は登録しません", nl);
  pf.color(7);
  pf.print(" ", misfit.message(), nl);
  ask(k, kUnusablePointEnd);
  go_to(Entry::FinishComputation);
}

bool refuse_typed_name(Kalvori& k, std::string_view name) {
  const auto misfit = job_file_name_misfit(k, name);
  if (!misfit) return false;
  Platform& pf = k.pf;
  pf.color(2);
  pf.print(misfit->message(), nl);
  pf.color(7);
  play_sound(k, "chord.wav");
  return true;
}

void refuse_point_moves(Kalvori& k, const std::vector<Sjis>& refused, bool no_number) {
  play_sound(k, "chord.wav");
  list_points_for_save(
      k,
      no_number
          ? " 座標が数値にならないか桁数が多すぎてファイルに書けない点があるので、どの点も変えませんでした"
          : " 座標が大きすぎて扱えないか桁数が多すぎてファイルに書けない点があるので、どの点も変えませんでし"
            "た",
      refused);
  ask(k, kUnusablePointEnd);
  go_to(Entry::FinishComputation);
}

void refuse_point_changes(Kalvori& k, PointRefusal why, const std::vector<Sjis>& refused) {
  play_sound(k, "chord.wav");
  const char* heading = why == PointRefusal::Renames
                            ? " 点名が長すぎてファイルに書けない点があるので、どの点の名前も変えませんでした"
                        : why == PointRefusal::Names
                            ? " 点名が長すぎてファイルに書けない点があるので、どの点も変えませんでした"
                            : " 座標か点名がファイルに書けない点があるので、どの点も変えませんでした";
  list_points_for_save(k, heading, refused);
  ask(k, kUnusablePointEnd);
  go_to(Entry::FinishComputation);
}

bool refuse_typed_figure(Kalvori& k, const Sjis& name, int axis, const Answer& typed) {
  if (!typed.is_value() || job_file_holds(k, axis, typed.value)) return false;
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  pf.print(" 桁数が多すぎてファイルに書けません。入れ直してください", nl);
  pf.color(7);
  pf.print(" ", sjis_trim(name), "  ", Sjis(1, "XYZ"[axis]), "=", sjis_trim(typed.name()), nl);
  return true;
}

void end_computation_at_full_table(Kalvori& k) {
  tell_point_table_full(k, "計算");
  ask(k, kFullTableEnd);
  go_to(Entry::FinishComputation);
}

}  // namespace kal
