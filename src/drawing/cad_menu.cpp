// The CAD program's menu and its drawing settings.
#include "drawing/cad_menu.h"

#include <cmath>
#include <limits>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_editor.h"
#include "drawing/print.h"
#include "drawing/view_plot.h"
#include "dxf/dxf.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "points/point_name.h"
#include "route/profile_settings.h"

namespace kal {

namespace {

void origin_at_click(Kalvori& k) {
  Work& w = k.work;
  w.sheet_origin_x = w.mouse_x;
  w.sheet_origin_y = w.mouse_y;
  erase_sheet_frame(k);
}

// The largest side of a sheet (metres): the roll of a plotter, far beyond any paper; the
// frame, the print and the DXF give the sheet in millimetres and tenths of one.
constexpr double kLargestPaper = 100;

// The CAD menu: Enter, 0 or a number past the items leaves the CAD program.
const Question kCadMenu{.label = " 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ  4:図面設定  5:ﾌﾟﾘﾝﾄ  6:DXF ",
                        .topic = 155,
                        .prompt = prompt_number,
                        .low = 0,
                        .high = kMenuAnswerCeiling,
                        .enter = Question::Enter::Leaves};
// The drawing settings: Enter, 0 or a number past the items goes back to the CAD menu.
const Question kDrawingSettingsMenu{.label = "6:点名省略",
                                    .topic = 167,
                                    .prompt = prompt_number,
                                    .low = 0,
                                    .high = kMenuAnswerCeiling,
                                    .enter = Question::Enter::Leaves};
// A side of the paper: Enter keeps the side shown; a side larger than any sheet is named,
// and one of 0 or less, which leaves no sheet to fit the drawing on, is asked again.
constexpr const char* kPaperRefusal = " 印刷範囲は 0 より大きい数です";
const Question kPaperHeight{.label = "ﾀﾃ=",
                            .topic = 162,
                            .prompt = prompt_text,
                            .low = 0,
                            .high = kLargestPaper,
                            .nonzero = true,
                            .enter = Question::Enter::Default,
                            .below_low = kPaperRefusal,
                            .above_high = " 用紙が大きすぎます",
                            .zero_refusal = kPaperRefusal};
const Question kPaperWidth{.label = "ﾖｺ=",
                           .topic = 163,
                           .prompt = prompt_text,
                           .low = 0,
                           .high = kLargestPaper,
                           .nonzero = true,
                           .enter = Question::Enter::Default,
                           .below_low = kPaperRefusal,
                           .above_high = " 用紙が大きすぎます",
                           .zero_refusal = kPaperRefusal};
// The scale: Enter or 0 keeps the scale shown; a negative scale would print the drawing
// mirrored off the sheet.
const Question kDrawingScale{.label = "縮尺=",
                             .topic = 164,
                             .prompt = prompt_text,
                             .low = 0,
                             .enter = Question::Enter::Default,
                             .below_low = " 縮尺は 0 より大きい数です",
                             .above_high = " 縮尺が大きすぎます"};
// A sheet of a job without points: its origin is 0, 0, said.
constexpr const char* kNoPointsOrigin = " 点が無いので、図面の原点を X0=0 Y0=0 とします";
// Whether the drawing has points to centre on: the job has some, and the drawing's
// selection, where one was made, names one.
bool sheet_has_points(const Kalvori& k) {
  const PointTable& p = k.points;
  if (p.point_count < 1) return false;
  if (k.drawing.sheet_selection_last < 0) return true;
  for (long i = 0; i <= static_cast<long>(k.drawing.sheet_selection_last); ++i)
    if (p.point_selection[i] != 0) return true;
  return false;
}

// The sheet's origin and its move: Enter keeps the origin shown (or moves nothing), "F"
// at an X is the click on the view that places it, and "Q" (where `leaves`) keeps the
// origin as it is; a value past the largest origin is refused with the reason a move that
// ends there gives.
constexpr const char* kOriginRefusal = " 原点が大きすぎます（±10の33乗 まで）";
Question sheet_origin_question(const char* label, double topic, bool clicked, bool leaves = false,
                               std::source_location at = std::source_location::current()) {
  std::vector<Sjis> commands;
  if (clicked) commands.push_back("F");
  if (leaves) commands.push_back("Q");
  return {.label = label,
          .topic = topic,
          .prompt = clicked ? prompt_coordinate_pick : prompt_text,
          .low = -kLargestSheetOrigin,
          .high = kLargestSheetOrigin,
          .enter = Question::Enter::Default,
          .commands = commands,
          .below_low = kOriginRefusal,
          .above_high = kOriginRefusal,
          .declared_at = at};
}
const Question kOriginX = sheet_origin_question("X0=", 165, true);
const Question kOriginY = sheet_origin_question("Y0=", 166, false);
// The move: Enter at "ｲﾄﾞｳ x=" asks for the new origin instead, Enter at "原点 X=" for
// the move again; "Q" at either leaves the origin where it is.
const Question kMoveX = sheet_origin_question("ｲﾄﾞｳ x=", 214, true, true);
const Question kMoveY = sheet_origin_question("ｲﾄﾞｳ y=", 215, false);
const Question kNewOriginX = sheet_origin_question("原点 X=", 363, true, true);
const Question kNewOriginY = sheet_origin_question("原点 Y=", 364, false);
// The sheet's rotation: Enter leaves it as it is.
const Question kSheetRotation{.label = "回転角＝",
                              .topic = 315,
                              .prompt = prompt_direction,
                              .low = -std::numeric_limits<double>::max(),
                              .high = std::numeric_limits<double>::max(),
                              .enter = Question::Enter::Leaves};
// The text cut from the front of the point names; Enter cuts nothing.
const Question kNamePrefix{.label = "省略点名= ",
                           .prompt = prompt_number,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default,
                           .blanks_are_text = true};

// One side of the paper, the side shown; Enter keeps it.
double ask_paper_side(Kalvori& k, const Question& q, double side) {
  return ask(k, q, round_6_decimals(side)).value_or(side);
}

// A move's answer: a click, Enter, or a value that added to `base`, the origin, still
// gives an origin.
Answer ask_move(Kalvori& k, const Question& q, double base) {
  for (;;) {
    const Answer a = ask(k, q);
    if (!a.is_value()) return a;
    const char* why = unusable_sheet_origin(base + a.value);
    if (!why) return a;
    k.pf.print(why, nl);
  }
}

}  // namespace

const char* unusable_drawing_scale(double s) {
  if (!(std::fabs(s) <= kViewScaleCeiling * 10000)) return " 縮尺が大きすぎます";
  if (std::fabs(s) < kViewScaleFloor * 10000) return " 縮尺が小さすぎます";
  return nullptr;
}

const char* unusable_sheet_length(double mm) {
  return std::fabs(mm) <= kLargestPaper * 1000 ? nullptr : " 用紙に収まらない長さです";
}

const char* unusable_sheet_origin(double v) {
  static_assert(kLargestSheetOrigin == 1e33, "the reason names the bound");
  return std::fabs(v) <= kLargestSheetOrigin ? nullptr : kOriginRefusal;
}

Sjis unusable_drawing_size(const Sjis& name, double mm) {
  if (!unusable_sheet_length(mm) && std::isfinite(mm)) return "";
  return " " + name + "が大きすぎます（" + sjis_trim(number_to_string(kLargestPaper * 1000)) + " mm まで）";
}

[[noreturn]] void cad_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  double& menu_choice = w.direction_angle;
  for (;;) {
    pf.cls();
    w.cad_plot_flag = 1;
    k.drawing.sheet_frame_colour = 13;
    show_status_line(k);
    draw_sheet_frame(k);
    w.plot_names_flag = 1;
    w.char_size = -1;
    w.additional_plot = 0;
    w.dxf_closed = 0;
    const auto select_every_point = [&] {
      const long n = static_cast<long>(p.point_count);
      for (long i = 0; i < n; ++i)
        p.point_selection.at(static_cast<double>(i)) = store_int16(static_cast<double>(i + 1));
      w.selection_last = static_cast<double>(n - 1);
    };
    if (w.drawing_setup_done == 0) {
      w.paper_height = f32(0.279f);
      w.paper_width = f32(0.198f);
      w.sheet_rotation = 0;
      select_every_point();
      set_up_plot_view(k);
      w.drawing_setup_done = 1;
      w.plot_result_text = 1;
      w.redraw_request = 1;
    } else if (w.selection_last < 0) {
      // The line editor starts as a program of its own and so empties the selection:
      // the drawings made after it draw every point again, on the sheet as it was set.
      select_every_point();
    }
    w.current_layer = 1;
    w.print_setup_flag = 0;
    w.dxf_plotted = 0;
    const Answer cad_menu_answer = ask(k, kCadMenu);
    menu_choice = cad_menu_answer.value;
    switch (menu_number(float_to_int16(menu_choice))) {
      case 1:
        line_editor_menu(k);
      case 3:
        screen_plot(k);
        continue;
      case 4:
        drawing_settings_menu(k);
        continue;
      case 6:
        dxf_output_menu(k);
        continue;
      case 2:
        profile_drawing_settings(k);
        continue;
      case 5:
        print_menu(k);
        continue;
      default:
        go_to(Entry::FinishComputation);
    }
  }
}

void drawing_settings_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    k.drawing.sheet_frame_colour = 13;
    draw_sheet_frame(k);
    w.read_line = "X=";
    w.y_text = "Y=";
    pf.print("1:用紙設定  2:ｻｲｽﾞ変更  3:縮尺変更  4:原点移動  5:回転", nl);
    const Answer drawing_settings_menu_answer = ask(k, kDrawingSettingsMenu);
    switch (float_to_int16(drawing_settings_menu_answer.value)) {
      case 1:
        set_up_sheet(k);
        break;
      case 2:
        choose_paper_size(k);
        break;
      case 3:
        change_drawing_scale(k);
        break;
      case 4:
        move_sheet_origin(k);
        break;
      case 5:
        rotate_sheet(k);
        break;
      case 6:
        set_name_abbreviation(k);
        break;
      default:
        return;
    }
  }
}

void set_up_sheet(Kalvori& k) {
  Work& w = k.work;
  w.selection_last = k.drawing.sheet_selection_last;
  double& extent_max_x = w.calculation_mode;
  double& extent_max_y = w.horizontal_distance;
  compute_plot_extents(k);
  if (extent_max_x < w.sheet_origin_x || extent_max_y < w.sheet_origin_y) {
    // No point gives no extents (the greatest below the least): the sheet is fitted to a
    // point at 0, 0.
    w.sheet_origin_x = w.sheet_origin_y = 0;
    extent_max_x = extent_max_y = 0;
  }
  choose_paper_size(k);
  fit_drawing_scale(k);
  change_drawing_scale(k);
}

void choose_paper_size(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.printer_chosen = 1;
  w.help_topic = 161;
  show_help(k);
  w.paper_width = f32(0.841f);
  w.paper_height = f32(0.594f);
  pf.printer.output_folder(w.data_folder);  // the PDF file the dialog proposes
  // A print into the job's own files is refused and the dialog shown again.
  bool confirmed = false;
  while ((confirmed = pf.be.print_dialog()) && !print_file_taken(k)) {
  }
  if (confirmed) {
    double width_mm = 0, height_mm = 0;
    pf.be.printable_area_mm(width_mm, height_mm);
    w.paper_height = height_mm / 1000 - f32(0.003f);
    w.paper_width = width_mm / 1000 - f32(0.003f);
  }
  pf.print("印刷範囲 (m)", nl);
  w.paper_height = ask_paper_side(k, kPaperHeight, w.paper_height);
  w.paper_width = ask_paper_side(k, kPaperWidth, w.paper_width);
  erase_sheet_frame(k);
}

void change_drawing_scale(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const RouteTables& r = k.route;
  const double& extent_max_x = w.calculation_mode;
  const double& extent_max_y = w.horizontal_distance;
  pf.print("[10,20,30,50,100,200,250,500,600,1000,2000,2500,5000]", nl);
  const double old_scale = w.drawing_scale;
  double s = old_scale;
  for (;;) {
    const Answer a = ask_labelled(k, kDrawingScale, [&] { pf.print("縮尺=", w.drawing_scale, "ﾏﾃﾞ"); });
    // 0 or an empty answer keeps the scale.
    if (!a.is_value() || a.value == 0) {
      s = round_6_decimals(old_scale);
      break;
    }
    s = round_6_decimals(a.value);
    const char* why = unusable_drawing_scale(s);
    if (!why) break;
    pf.print(why, nl);
    s = old_scale;
  }
  w.drawing_scale = s;
  if (!sheet_has_points(k) && w.profile_drawing_on != 1) {
    // No point, no extents to centre the sheet on: its origin is proposed at 0, 0.
    pf.print(kNoPointsOrigin, nl);
    w.sheet_origin_x = w.sheet_origin_y = 0;
  } else {
    pf.print("minX=", w.sheet_origin_x, "  minY=", w.sheet_origin_y, nl);
    const double x0 = w.sheet_origin_x, y0 = w.sheet_origin_y;
    w.sheet_origin_x = std::floor(x0 - (w.paper_height * s * w.view_axis_ratio - (extent_max_x - x0)) / 2);
    w.sheet_origin_y = std::floor(y0 - (w.paper_width * s - (extent_max_y - y0)) / 2);
  }
  if (w.profile_drawing_on == 1) {
    w.sheet_origin_x =
        round_4_decimals(r.profile_datum_level + r.profile_table_bottom * s * w.view_axis_ratio / 1000);
    w.sheet_origin_y = round_4_decimals(r.profile_start_chainage - (r.profile_start_margin + 40) * s / 1000);
  }
  const Answer x = ask(k, kOriginX, w.sheet_origin_x);
  if (x.is_command("F")) {
    origin_at_click(k);
    return;
  }
  if (x.is_value()) w.sheet_origin_x = x.value;
  if (const Answer answered = ask(k, kOriginY, w.sheet_origin_y); answered.is_value())
    w.sheet_origin_y = answered.value;
  erase_sheet_frame(k);
}

void move_sheet_origin(Kalvori& k) {
  Work& w = k.work;
  // A move or an origin that would put the origin past what a drawing takes is named and
  // asked again.
  for (;;) {
    const Answer move = ask_move(k, kMoveX, w.sheet_origin_x);
    if (move.leaves()) return;
    if (move.is_command("F")) {
      origin_at_click(k);
      return;
    }
    if (move.is_value()) {
      const double dx = move.value;
      const Answer y = ask_move(k, kMoveY, w.sheet_origin_y);
      const double dy = y.is_value() ? y.value : 0;
      erase_sheet_frame(k);
      w.sheet_origin_y += dy;
      w.sheet_origin_x += dx;
      return;
    }
    const Answer origin = ask(k, kNewOriginX);
    if (origin.leaves()) return;
    if (origin.is_default()) continue;
    if (origin.is_command("F")) {
      origin_at_click(k);
      return;
    }
    const double x = origin.value;
    const Answer oy = ask(k, kNewOriginY);
    const double y = oy.is_value() ? oy.value : 0;
    erase_sheet_frame(k);
    w.sheet_origin_y = y;
    w.sheet_origin_x = x;
    return;
  }
}

void rotate_sheet(Kalvori& k) {
  Work& w = k.work;
  w.occupied_x = w.sheet_origin_x;
  w.occupied_y = w.sheet_origin_y;
  // Enter keeps the rotation.
  const Answer rotation = ask(k, kSheetRotation);
  if (!rotation.is_value()) return;
  erase_sheet_frame(k);
  w.sheet_rotation = rotation.value;
}

void set_name_abbreviation(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.print(nl);
  pf.print(" 省略文字から前の文字が消えて出力します", nl);
  pf.print(" [例 省略文字＝ -     N25-15 ---> 15 ]", nl);
  const Answer name_prefix_answer = ask(k, kNamePrefix);
  w.omitted_name_prefix = name_prefix_answer.word();
}

Sjis abbreviated_point_name(const Kalvori& k, const Sjis& name) {
  return drawn_name(name, k.work.omitted_name_prefix);
}

}  // namespace kal
