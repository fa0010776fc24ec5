// The CAD program's menu and its drawing settings.
#include "drawing/cad_menu.h"

#include <cmath>

#include "console/prompt.h"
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
#include "route/profile_settings.h"

namespace kal {

namespace {

bool clicked(const Kalvori& k) { return sjis_upper(k.work.input_text) == "F"; }

// Why a typed answer to an origin's prompt, added to `base` (0 for an origin, the origin
// for a move), is not taken; nullptr for a click or an empty answer, which keep or take
// what the prompt offers.
const char* typed_origin_refusal(const Kalvori& k, double base) {
  if (k.work.input_text.empty() || clicked(k)) return nullptr;
  if (const char* why = number_answer_refusal(k)) return why;
  return unusable_sheet_origin(base + k.work.input_value);
}

void origin_at_click(Kalvori& k) {
  Work& w = k.work;
  w.sheet_origin_x = w.mouse_x;
  w.sheet_origin_y = w.mouse_y;
  erase_sheet_frame(k);
}

// The number typed as text under help topic `topic`, or `otherwise` for an empty answer.
double ask_value(Kalvori& k, double topic, double otherwise) {
  k.work.help_topic = topic;
  prompt_text(k);
  return k.work.input_text.empty() ? otherwise : k.work.input_value;
}

// The largest side of a sheet (metres): the roll of a plotter, far beyond any paper; the
// frame, the print and the DXF give the sheet in millimetres and tenths of one.
constexpr double kLargestPaper = 100;

// One side of the paper: `label` and the side shown, a typed value taken unless it is
// larger than any sheet, which is named and asked again.
double ask_paper_side(Kalvori& k, const char* label, double topic, double side) {
  double v = side;
  ask_until_taken(
      k,
      [&] {
        k.pf.print(label, round_6_decimals(side));
        v = ask_value(k, topic, side);
      },
      [&] { return std::fabs(v) <= kLargestPaper ? nullptr : " 用紙が大きすぎます"; });
  return v;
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
  return std::fabs(v) <= kLargestSheetOrigin ? nullptr : " 原点が大きすぎます（±1E+33 まで）";
}

const char* unusable_height_decimals(double n) {
  static_assert(kMostHeightDecimals == 6, "the reason names the bound");
  return n >= 0 && n <= kMostHeightDecimals ? nullptr : " 標高は 0 から 6 桁までです";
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
    pf.print(" 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ  4:図面設定  5:ﾌﾟﾘﾝﾄ  6:DXF ");
    w.help_topic = 155;
    prompt_number(k);
    menu_choice = w.input_value;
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
    pf.print("6:点名省略");
    w.help_topic = 167;
    prompt_number(k);
    switch (float_to_int16(w.input_value)) {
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
  compute_plot_extents(k);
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
  w.paper_height = ask_paper_side(k, "ﾀﾃ=", 162, w.paper_height);
  w.paper_width = ask_paper_side(k, "ﾖｺ=", 163, w.paper_width);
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
  ask_until_taken(
      k,
      [&] {
        pf.print("縮尺=", w.drawing_scale, "ﾏﾃﾞ");
        w.help_topic = 164;
        prompt_text(k);
        // 0 or an empty answer keeps the scale.
        s = round_6_decimals(w.input_value == 0 ? old_scale : w.input_value);
      },
      [&] { return w.input_value == 0 ? nullptr : unusable_drawing_scale(s); });
  w.drawing_scale = s;
  pf.print("minX=", w.sheet_origin_x, "  minY=", w.sheet_origin_y, nl);
  const double x0 = w.sheet_origin_x, y0 = w.sheet_origin_y;
  w.sheet_origin_x = std::floor(x0 - (w.paper_height * s * w.view_axis_ratio - (extent_max_x - x0)) / 2);
  w.sheet_origin_y = std::floor(y0 - (w.paper_width * s - (extent_max_y - y0)) / 2);
  if (w.profile_drawing_on == 1) {
    w.sheet_origin_x =
        round_4_decimals(r.profile_datum_level + r.profile_table_bottom * s * w.view_axis_ratio / 1000);
    w.sheet_origin_y = round_4_decimals(r.profile_start_chainage - (r.profile_start_margin + 40) * s / 1000);
  }
  ask_until_taken(
      k,
      [&] {
        pf.print("X0=", w.sheet_origin_x);
        w.help_topic = 165;
        prompt_coordinate_pick(k);
      },
      [&] { return typed_origin_refusal(k, 0); });
  if (clicked(k)) {
    origin_at_click(k);
    return;
  }
  if (!w.input_text.empty()) w.sheet_origin_x = w.input_value;
  double y = w.sheet_origin_y;
  ask_until_taken(
      k,
      [&] {
        pf.print("Y0=", w.sheet_origin_y);
        y = ask_value(k, 166, w.sheet_origin_y);
      },
      [&] { return typed_origin_refusal(k, 0); });
  w.sheet_origin_y = y;
  erase_sheet_frame(k);
}

void move_sheet_origin(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // A move or an origin that would put the origin past what a drawing takes is named and
  // asked again.
  for (;;) {
    ask_until_taken(
        k,
        [&] {
          pf.print("ｲﾄﾞｳ x=");
          w.help_topic = 214;
          prompt_coordinate_pick(k);
        },
        [&] { return typed_origin_refusal(k, w.sheet_origin_x); });
    if (clicked(k)) {
      origin_at_click(k);
      return;
    }
    if (!w.input_text.empty()) {
      const double dx = w.input_value;
      double dy = 0;
      ask_until_taken(
          k,
          [&] {
            pf.print("ｲﾄﾞｳ y=");
            dy = ask_value(k, 215, 0);
          },
          [&] { return typed_origin_refusal(k, w.sheet_origin_y); });
      erase_sheet_frame(k);
      w.sheet_origin_y += dy;
      w.sheet_origin_x += dx;
      return;
    }
    ask_until_taken(
        k,
        [&] {
          pf.print("原点 X=");
          w.help_topic = 363;
          prompt_coordinate_pick(k);
        },
        [&] { return typed_origin_refusal(k, 0); });
    if (w.input_text.empty()) continue;
    if (clicked(k)) {
      origin_at_click(k);
      return;
    }
    const double x = w.input_value;
    double y = 0;
    ask_until_taken(
        k,
        [&] {
          pf.print("原点 Y=");
          y = ask_value(k, 364, 0);
        },
        [&] { return typed_origin_refusal(k, 0); });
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
  // A word is no angle of 0: it is asked again; Enter keeps the rotation.
  ask_until_taken(
      k,
      [&] {
        k.pf.print("回転角＝");
        w.help_topic = 315;
        prompt_direction(k);
      },
      [&] { return number_answer_refusal(k); });
  if (w.input_text.empty()) return;
  erase_sheet_frame(k);
  w.sheet_rotation = w.input_value;
}

void set_name_abbreviation(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.print(nl);
  pf.print(" 省略文字から前の文字が消えて出力します", nl);
  pf.print(" [例 省略文字＝ -     N25-15 ---> 15 ]", nl);
  pf.print("省略点名= ");
  prompt_number(k);
  w.omitted_name_prefix = w.input_text;
}

Sjis abbreviated_point_name(const Kalvori& k, const Sjis& name) {
  const Sjis& cut = k.work.omitted_name_prefix;
  if (cut.empty()) return name;
  const std::size_t at = sjis_find(name, cut);
  if (at == Sjis::npos) return name;
  return name.substr(at + cut.size());
}

}  // namespace kal
