#include "results/result_menu_items.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/cad_menu.h"
#include "drawing/print.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "results/results.h"

namespace kal {

namespace {

// What is saved: the print (Enter) or the list of the computation's points.
const Question kSavedKind{.label = " 1:ﾌﾟﾘﾝﾄﾃﾞｰﾀ   2:入力結果ﾃﾞｰﾀ  1 ",
                          .topic = 293,
                          .prompt = prompt_number,
                          .takes = Question::Takes::Choice,
                          .enter = Question::Enter::Default,
                          .choices = {1, 2}};
// What is deleted; Enter, Q, 3 or a number past the items deletes nothing.
const Question kDeletedKind{.label = " 1:結線削除   2:結線＋新点削除  3:ｷｬﾝｾﾙ ",
                            .topic = 248,
                            .prompt = prompt_number,
                            .low = 0,
                            .high = kMenuAnswerCeiling,
                            .enter = Question::Enter::Leaves,
                            .commands = {"Q"},
                            .below_low = " 示された番号を入れて下さい",
                            .above_high = " 示された番号を入れて下さい"};

}  // namespace

Sjis result_point_list_line(const Kalvori& k, double point, std::optional<FieldMisfit>* misfit) {
  const RecordLayout& layout = records::kPointListLine;
  std::vector<Sjis> values{number_to_string(point) + " ", k.points.point_names.at(point)};
  Sjis line;
  auto refused = write_record(layout, values, line);
  if (refused) {
    // A name the list cannot hold (a control byte in it): the number alone, which the
    // list's reader takes for its point.
    values[1].clear();
    write_record(layout, values, line);
  }
  if (misfit) *misfit = std::move(refused);
  return line;
}

void save_results(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const Answer kind = ask(k, kSavedKind);
  const bool point_list = kind.is_value() && kind.value == 2;
  // The book or list is a side file: the job keeps its name and kind, so the current file
  // shown under the status line stays the job's.
  const Sjis kept_job = k.settings.ZA, kept_extension = w.file_extension;
  w.file_extension = point_list ? ".DD" : ".TXT";
  choose_save_file(k, point_list ? WriteRoad::ResultsPointList : WriteRoad::ResultsPrint);
  if (w.file_path.empty()) {
    w.file_extension = kept_extension;
    return;
  }
  // The file beside the chosen one under its base name, with the extension of its kind.
  const Sjis target = companion_file(k, point_list ? ".DD" : ".TXT");
  pf.files.forget_made_file(target);
  // (Refused at the dialog already: here, a file that became another's since.)
  if (side_file_may_be_written(k, point_list ? WriteRoad::ResultsPointFile : WriteRoad::ResultsPrintText,
                               target)) {
    if (!point_list) {
      pf.files.copy(results_file_name(k), target, WritePurpose::UserOutput);
    } else {
      pf.files.recreate(target, 6, WritePurpose::UserOutput);
      // The computation's points only: one without any gives an empty list, never a point
      // an earlier computation left in the table's first entry.
      std::vector<Sjis> unnamed;
      for (double e = 0; e < w.calc_point_count; e += 1) {
        std::optional<FieldMisfit> misfit;
        pf.fprint(6, result_point_list_line(k, k.points.calc_points.at(e), &misfit), nl);
        if (misfit) unnamed.push_back(misfit->message());
      }
      pf.files.close({6});
      for (const Sjis& words : unnamed) pf.print(" ", words, "（番号だけ書きました）", nl);
    }
  }
  k.settings.ZA = kept_job;
  w.file_extension = kept_extension;
}

void plot_results(Kalvori& k) {
  Work& w = k.work;
  double& plan_view = w.plot_names_flag;
  double& plot_scale = w.leg_direction;
  PointTable& p = k.points;
  const auto& calc = k.points.calc_points;
  if (w.calc_point_count <= 1) return;
  // The points without repeats, in the order of their first appearance.
  std::vector<std::uint8_t> seen(65536, 0);
  auto first_time = [&seen](std::int16_t point) {
    std::uint8_t& mark = seen[static_cast<std::size_t>(point + 32768)];
    return !std::exchange(mark, std::uint8_t{1});
  };
  p.point_selection.at(0) = calc.at(0);
  first_time(calc.at(0));
  double last = 0;
  for (double e = 1; e < w.calc_point_count; ++e) {
    if (!first_time(calc.at(e))) continue;
    last += 1;
    p.point_selection.at(last) = calc.at(e);
  }
  w.selection_last = last;

  w.drawing_setup_done = 1;
  w.paper_height = f32(0.28f);
  w.paper_width = f32(0.195f);
  w.sheet_rotation = 0;
  w.cad_plot_flag = 0;
  w.current_layer = 1;
  w.print_setup_flag = 0;
  w.dxf_plotted = 0;
  plan_view = 1;
  w.char_size = -1;
  w.reg_start_no = 1;
  k.pf.files.open(results_file_name(k), FileMode::Append, 5, WritePurpose::ProgramFile);
  w.printer_chosen = 0;

  if (w.plot_result_text == 1) {
    // The drawing of the calculation points printed with the work results under it.
    w.paper_height = f32(0.12f);
    w.paper_width = f32(0.194f);
    fit_view_to_point_list(k);
    set_up_plot_view(k);
    w.drawing_scale = std::floor(w.drawing_scale * f32(1.1f));
    w.plot_frame_flag = 1;
    w.cur_z = 0;
    w.plot_factor = divide(10000, w.drawing_scale);
    w.line_choice_text = "0";
    open_printer(k);
    w.redraw_request = 1;
    print_drawing_output(k);
  }
  fit_view_to_point_list(k);
  plot_scale = plot_scale * f32(1.4f);
  w.sheet_origin_y = w.sheet_origin_y - w.view_width_px * plot_scale / 7;
  k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
  k.pf.cls();
  k.pf.color(7);
  DrawOp white{DrawOp::Background};
  white.colour = 15;
  k.pf.draw(Win::View, white);
  w.cur_x = w.marker_col;
  w.cur_y = w.marker_row;
  // The screen plot of the calculation points, left to the CAD menu.
  screen_plot_loop(k);
}

void delete_calculation(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  LineStore& l = k.lines;
  const Answer chosen = ask(k, kDeletedKind);
  int answer = chosen.is_value() ? menu_number(float_to_int16(chosen.value)) : 0;
  if (answer != 1 && answer != 2) return;
  if (answer == 2) {
    double last = p.point_count > w.start_point_count ? p.point_count : w.start_point_count + 1;
    for (double i = w.start_point_count + 1; i <= last && i <= p.point_capacity; ++i)
      if (k.fieldbook.field_book_notes.dimensioned() && i <= k.fieldbook.field_book_notes.bound())
        set_field_book_note(k.fieldbook, i, Sjis());
    // The points the computation stored go through the table's delete, with the records on them.
    delete_points_above(k, w.start_point_count);
  }
  double last = l.line_vertex_count > w.start_vertex_count ? l.line_vertex_count : w.start_vertex_count + 1;
  for (double i = w.start_vertex_count + 1; i <= last && i <= l.line_vertex_point.bound(); ++i) {
    set_vertex_point(l, i, 0);
    set_vertex_type(l, i, 0);
    set_vertex_layer(l, i, 0);
    set_vertex_name(l, i, Sjis());
    set_vertex_arc(l, i, Sjis());
  }
  set_vertex_count(l, w.start_vertex_count);
  play_sound(k, "recycle.wav");
  show_status_line(k);
}

}  // namespace kal
