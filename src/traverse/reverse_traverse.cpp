// Reverse traverses: from picked points to what an instrument would observe, as an open
// chain (each point the next station) or radially from one station; the contour
// crossings of each leg; and the profile of the multi-angle section run.
#include <algorithm>
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_table.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using namespace traverse_detail;

namespace {

constexpr int kResults = 5;

// The most contour levels one leg lists. The listing scrolls through the text window,
// which keeps only the rows it shows; it is its time that grows with the count: on the
// desktop a hundred thousand levels keep the surveyor waiting some ten seconds, so a leg
// lists at most twenty thousand (about two seconds), far more than a leg of any real
// slope crosses at any pitch a drawing uses.
constexpr double kMostContourLevels = 20000;

void framed_help(Kalvori& k, double topic) {
  k.work.help_topic = topic;
  show_help_framed(k);
}

void end_block(Kalvori& k) { k.pf.fprint(kResults, "_", nl); }

// " 印刷ﾓｰﾄﾞ選択": 2 standard columns, 3 columns chosen; anything else keeps the mode.
void ask_print_mode(Kalvori& k) {
  const double mode = ask_print_mode_answer(k);
  if (mode > 1) {
    k.work.reverse_traverse_print_mode = mode;
    select_print_columns(k);
  }
}

// The point just picked as the start of the profile.
void store_profile_start(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  if (w.reg_point_no > p.point_capacity) end_computation_at_full_table(k);
  store_point(k, w.reg_point_no, w.cur_name, w.cur_z, 0, 0);
  set_point_code(k, w.reg_point_no, "95");
}

// Asks before the profile replaces the job: its points are dropped and the connection
// lines of the chosen name, which belong to another drawing, are deleted.
const Question kProfileReplacesJob = yes_or_no_question("OK=[Y,N]Y ");

bool profile_may_replace_job(Kalvori& k, const Sjis& line_file) {
  k.pf.print(nl, "縦断ﾌｧｲﾙを読込みます(現在の座標は破棄されます)", nl);
  k.pf.files.look_at_job(line_file);
  if (k.pf.files.exists(line_file)) k.pf.print(line_file, " は削除されます", nl);
  return ask_yes_or_no(k, kProfileReplacesJob);
}

// The profile's point file (the points listed) and, beside it, the old line file of its
// name (looked at by the question before) set aside as NAME.SEN~ and named, in one commit:
// a program killed on the way leaves both old files or both new ones (the next look
// finishes the save), never the new points beside the old lines, and no answer leaves
// them so either.
void write_profile_pair(Kalvori& k, const Sjis& line_file) {
  Files& f = k.pf.files;
  f.begin_job_save();
  // Not the job's own file yet: it becomes the job's once written.
  open_output_file(k, WritePurpose::UserOutput);
  write_point_file(k);
  f.close({1});
  if (f.exists(line_file) && side_file_may_be_written(k, WriteRoad::HandOverLineFile, line_file))
    f.set_aside_at_commit(line_file, [&k, line_file] {
      k.pf.print(nl, "　古い結線ファイルを ", line_file, "~ に移しました", nl);
    });
  f.commit_job_save();
}

// The profile's points, from first_attribute_point on, into a point file of their own,
// which may then take the job's place; `own_points` is the job's count before them.
[[noreturn]] void write_profile_point_file(Kalvori& k, double own_points) {
  Work& w = k.work;
  Settings& s = k.settings;
  // The job keeps its name, kind and folder unless the profile replaces it.
  JobNameUntilSaved job(k);
  s.ZEG = -s.ZEG;
  w.work_text_g = s.ZA;
  s.ZA = s.ZA + "縦断";
  w.file_extension = ".PRN";
  choose_save_file(k, WriteRoad::HandOver);
  if (w.file_path.empty()) {
    s.ZA = w.work_text_g;
    go_to(Entry::RepeatLastProgram);
  }
  double n = 0;
  for (double i = w.first_attribute_point;; ++i) {
    k.points.point_selection.at(n) = store_int16(i);
    n += 1;
    if (i + 1 > w.reg_point_no) break;
  }
  w.selection_last = n - 1;
  Sjis line_file = companion_file(k, ".SEN");
  // Asked before anything is written: whatever the answer, the profile's point file and
  // the old line file of that name (another drawing's lines, which the next opening would
  // join to the new points by their numbers) are one save.
  const bool replaces = profile_may_replace_job(k, line_file);
  write_profile_pair(k, line_file);
  if (!replaces) {
    // The profile is saved; the job stays, with the profile points after its own.
    s.ZA = w.work_text_g;
    go_to(Entry::RepeatLastProgram);
  }
  // The read drops the job's points and empties the parcel file K.D: points and parcels
  // no file keeps are offered their save first (under the job's own name), and declining
  // it keeps the job as above. The job's own points and lines are those before the
  // profile's, which its file just written keeps: every point the job had, also where the
  // profile was stored over some of them (with the user's word at its start number).
  const Sjis profile_name = s.ZA;
  s.ZA = w.work_text_g;
  {
    PointTable& p = k.points;
    const double count = p.point_count;
    const FileMenuValues kept(w);
    const double vertices = k.lines.line_vertex_count;
    set_point_count(k, own_points);
    set_vertex_count(k.lines, std::min(vertices, kept.first_line));
    const bool go_on =
        save_unsaved_job_first(k, "読み込みますか", "保存しないで読み込みますか", "測量カルボ", false)
            .value_or(true);
    set_point_count(k, count);
    set_vertex_count(k.lines, vertices);
    kept.put_back(w);
    if (!go_on) {
      s.ZA = w.work_text_g;
      go_to(Entry::RepeatLastProgram);
    }
  }
  s.ZA = profile_name;
  w.direction_angle = 3;
  delete_all_points(k);
  k.lines.line_file_loaded = 0;
  w.profile_pending = 1;
  w.profile_vertical_scale = 1000;
  w.profile_horizontal_scale = 1000;
  job.saved();
  load_point_file(k);
}

}  // namespace

void start_reverse_traverse(Kalvori& k) {
  Work& w = k.work;
  w.cur_z = 0;
  input_point_a(k);
  w.back_direction = 180;
  w.cur_x = w.occupied_x;
  w.cur_y = w.occupied_y;
  if (k.settings.ZE == 3) w.cur_z = w.found_z;
}

[[noreturn]] void radial_reverse_traverse(Kalvori& k) {
  Work& w = k.work;
  ask_print_mode(k);
  for (;;) {
    w.print_line_count = 0;
    w.report_title = "放射逆ﾄﾗﾊﾞｰｽ";
    show_navigator_tile(k, 5);
    framed_help(k, 368);
    start_reverse_traverse(k);
    if (pick_ended(k)) go_to(Entry::RepeatLastProgram);
    framed_help(k, 369);
    // The station; without one the group ends.
    pick_target_leg(k);
    if (pick_ended(k)) {
      end_block(k);
      continue;
    }
    contour_crossings(k);
    advance_station(k);
    for (;;) {
      pick_target_leg(k);
      if (pick_ended(k)) {
        end_block(k);
        break;
      }
      contour_crossings(k);
      print_setout_leg(k);
    }
  }
}

[[noreturn]] void open_reverse_traverse_entry(Kalvori& k) {
  k.work.section_profile_mode = 0;
  ask_print_mode(k);
  open_reverse_traverse(k);
}

[[noreturn]] void open_reverse_traverse(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.print_line_count = 0;
    w.report_title = "開放逆ﾄﾗﾊﾞｰｽ";
    show_navigator_tile(k, 4);
    start_reverse_traverse(k);
    // Each run reckons its chainage from its own start.
    w.total_distance = 0;
    w.cum_slope_distance = 1e-19;
    if (pick_ended(k)) go_to(Entry::RepeatLastProgram);
    if (w.section_profile_mode == 1) store_profile_start(k);
    for (;;) {
      pick_target_leg(k);
      if (pick_ended(k)) break;
      contour_crossings(k);
      advance_station(k);
    }
    flush_reverse_traverse_line(k);
    if (w.section_profile_mode == 1) {
      const double own_points = k.points.point_count;
      set_point_count(k, w.reg_point_no);
      k.settings.ZE = w.saved_ze;
      write_profile_point_file(k, own_points);
    }
    end_block(k);
  }
}

// The leg's length for its contour crossings (Enter: the one shown).
const Question kContourLegLength{
    .label = " L=", .topic = 186, .prompt = prompt_distance, .enter = Question::Enter::Default};

void contour_crossings(Kalvori& k) {
  Work& w = k.work;
  double& pitch = w.sheet_u2;
  // Horizontal distance per unit of rise. It stays apart from contour_gradient, which
  // holds the leg's grade until the leg is printed.
  double g = 0;
  double& c = w.contour_level;
  double& d = w.contour_distance;
  pitch = (w.menu_k - std::floor(w.menu_k)) * 10;
  if (pitch == 0) return;
  const double z0 = w.occupied_z, z1 = w.cur_z;
  k.pf.print("Z=", picture_or_whole(z0, 5, 2), "  ---  Z=", picture_or_whole(z1, 4, 2), "  ", nl);
  const double shown = round_distance(k, w.horizontal_distance);
  const Answer a =
      ask_labelled(k, kContourLegLength, [&] { k.pf.print(print_using(" L=####.# ", {shown})); });
  if (a.is_value()) w.horizontal_distance = a.value;
  const double l = w.horizontal_distance;
  double rise = z1 - z0 + f32(0.001f);
  // A leg without length (or a rise that cancels the allowance) crosses nothing.
  if (l <= 0 || rise == 0) {
    k.pf.print(nl);
    return;
  }
  g = l / rise;
  c = std::floor(z0 / pitch) * pitch;
  if (g >= 0) c += pitch;
  d = (c - z0) * g;
  // The listing is shown on the text window only, a few levels a row: a leg is held to
  // kMostContourLevels of them, and one that would list more lists none and says why at
  // once.
  // (Each level moves the distance on by the same step, so the count is known here.)
  const double levels = std::floor((l - d) / std::fabs(pitch * g)) + 1;
  if (!(levels <= kMostContourLevels)) {
    k.pf.print(" 等高線が多すぎて表示できません", nl);
    return;
  }
  for (;;) {
    if (l < d) {
      k.pf.print(nl);
      return;
    }
    if (std::floor(c / 5 / pitch) * 5 * pitch == c) k.pf.print(nl);
    k.pf.print(picture_or_whole(std::floor(d * 10) / 10, 3, 1), " --", picture_or_whole(c, 4, 1), "  ");
    c += pitch * (g > 0 ? 1 : -1);
    d += std::fabs(pitch * g);
  }
}

}  // namespace kal
