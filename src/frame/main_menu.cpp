// The main loop: the main menu, the re-run point, the start of every program and the
// status line.
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

#include "area/area.h"
#include "cogo/cogo.h"
#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "console/waiting_pass.h"
#include "drawing/cad_menu.h"
#include "drawing/line_editor.h"
#include "drawing/point_plot.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "frame/program_state.h"
#include "frame/work_files.h"
#include "platform/number_text.h"
#include "points/coordinate_menu.h"
#include "points/point_file.h"
#include "points/point_pick.h"
#include "points/point_table.h"
#include "results/finish.h"
#include "route/route_menu.h"
#include "station/saved_station.h"
#include "station/station.h"
#include "transfer/transfer_menu.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// A number text without its blanks.
Sjis bare_number(double v) { return sjis_trim(number_to_string(v)); }

Sjis two_digits(int v) {
  Sjis s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

void print_menu(Kalvori& k) {
  Platform& pf = k.pf;
  double h = pf.be.client_height(Win::Main);
  if (h < 90) {
    pf.color(5);
    pf.print(" 1:ﾄﾗ 2:各 3:路 4:機 5:座 6:面 7:変 8:転 9:CAD 10:野 11:END 12", nl);
    return;
  }
  pf.color(13);
  pf.print("  1：トラバース   2：各種座標    3：路線           4：機械点  ", nl);
  pf.print("  5：座標管理     6：面積計算    7：座標変換       8：転送    ", nl);
  pf.print("  9：ＣＡＤ      10：電子野帳   11：END  12:検索   Ent：結線  ");
  pf.color(2);
  pf.print(nl);
  if (h > 126) pf.print(nl);
}

}  // namespace

// The program number: Enter alone is the line program (13), and "ZE=" steps the
// drawing of the point names on; a word, a negative or a number past the menu is asked
// again, and reaches no program.
const Question kProgramNumber{.label = "  プログラムＮＯ=",
                              .topic = 2,
                              .prompt = prompt_number,
                              .low = 0,
                              .high = 13,
                              .enter = Question::Enter::Default,
                              .commands = {"ZE="},
                              .below_low = " 1-13 の番号です",
                              .above_high = " 1-13 の番号です"};

[[noreturn]] void main_menu(Kalvori& k, bool display_only) {
  Platform& pf = k.pf;
  Work& w = k.work;
  double& menu_choice = w.direction_angle;
  Settings& s = k.settings;
  if (!display_only) {
    // A results file that cannot be written is told below the menu once, and the menu goes on.
    const Sjis results = w.work_folder + "PRINTR.DAT";
    if (menu_choice == 7) {
      write_work_file(k, results, [&] {
        pf.files.close({5});
        pf.files.open(results, FileMode::Append, 5, WritePurpose::ProgramFile);
        pf.fprint(5, "_", nl);
      });
    } else {
      write_work_file(k, results, [&] { empty_results_file(k); });
      k.frame.printed_rows = false;
    }
    // Without the file, the computations' results are dropped, and each says so.
    drop_results_where_not_open(k);
  }
  for (;;) {
    windows_topmost(k);
    pf.be.set_caption(Win::Main, "測量カルボプロジェクトウインドウ [" + s.ZA + "]");
    pf.cls();
    pf.draw(Win::View, DrawOp{DrawOp::Clear});
    recount_points(k);
    w.tiny_value = 1e-8;
    w.tiny_value2 = 2e-8;
    set_vertex_type(k.lines, 1, 9);
    w.calc_point_count = 0;
    w.drawing_setup_done = 0;
    w.printer_chosen = 0;
    // T is 10, 100 or 1000; anything else (only a hand-edited file gives it) shows no
    // decimals rather than failing at every pass.
    w.distance_decimals = s.T > 0 ? std::log(s.T) / std::log(10.0) : 0;
    refresh_navigator_picture(k);
    // Every road out of a program ends here or at another program's start: the settings
    // it held are the user's again.
    give_back_held_settings(k);
    show_status_line(k);
    w.cad_plot_flag = 0;
    // A redraw still asked for (a new layout, a colour or display switch) would clear
    // and draw the whole view again at the menu's first waiting pass: it is done here
    // instead, once.
    if (w.redraw_request == 1) idle_redraw(k);
    else redraw_view(k);
    if (pf.be.client_height(Win::Main) > 144) {
      pf.color(12);
      pf.print(w.data_folder);
      pf.color(15);
      pf.print(s.ZA);
      pf.color(14);
      pf.print(w.file_extension, nl);
    }
    DrawOp style{DrawOp::LineStyle};
    style.colour = 0;
    pf.draw(Win::View, style);
    if (w.search_pending == 1) {
      w.cur_x = w.search_x;
      w.cur_y = w.search_y;
      w.cur_name = w.search_name;
      plot_current_point(k);
      w.search_pending = 0;
    }
    if (w.profile_pending == 1) {
      w.profile_pending = 0;
      w.profile_drawing_on = 1;
      w.paper_width = f32(0.841f);
      w.paper_height = f32(0.594f);
      go_to(Entry::ProfileDrawingSettings);
    }
    print_menu(k);
    tell_work_file_failures(k);
    const Answer a = ask_labelled(k, kProgramNumber, [&] {
      pf.color(2);
      pf.print(kProgramNumber.label);
    });
    menu_choice = a.is_value() ? a.value : 0;
    w.start_vertex_count = k.lines.line_vertex_count;
    w.start_point_count = k.points.point_count;
    w.sheet_origin_x = w.view_origin_x;
    w.sheet_origin_y = w.view_origin_y;
    w.drawing_scale = w.view_scale;
    if (a.is_command("ZE=")) {
      s.ZE += 1;
      if (s.ZE == 5) s.ZE = 0;
      continue;
    }
    break;
  }
  w.menu_enter_flag = 0;
  if (menu_choice == 0) {
    menu_choice = 13;
    w.menu_enter_flag = 1;
  }
  w.last_program = menu_choice;
  dispatch_program(k, menu_choice);
}

[[noreturn]] void repeat_last_program(Kalvori& k) { dispatch_program(k, k.work.last_program); }

const std::vector<MainMenuProgram>& main_menu_programs() {
  static const std::vector<MainMenuProgram> programs = {
      {1, traverse_menu},
      {2, coordinate_geometry_menu},
      {3, route_menu},
      {4, station_menu},
      {5, coordinate_menu},
      {6, area_menu},
      {7, coordinate_transformation_menu},
      {8, transfer_menu},
      {9, cad_menu},
      {10, field_book_menu},
      {11, quit_program},
      {12, search_point},
      {13, line_editor_menu},
  };
  return programs;
}

[[noreturn]] void dispatch_program(Kalvori& k, double choice) {
  // A value beyond the 16-bit range is error 6, a negative number error 5: both are
  // reported and the main loop goes on.
  int n = menu_number(float_to_int16(choice));
  for (const MainMenuProgram& program : main_menu_programs()) {
    if (program.number != n) continue;
    enter_program(k);
    program.run(k);
    // The programs never return: each ends by a jump.
    break;
  }
  // n = 0 or above 13 goes back to the main loop.
  go_to(Entry::FinishComputation);
}

void begin_program(Kalvori& k) {
  Work& w = k.work;
  w.selection_last = f32(-1e20f);
  w.plot_names_flag = 0;
  w.cum_slope_distance = 0;
  w.total_distance = 0;
  w.saved_target_height = w.saved_instrument_height;
  w.cur_x = 0;
  w.cur_y = 0;
  w.angle_prompt = "h=";
  w.work_x = w.tiny_value;
  w.levelling_status = 1;
  w.setout_active = 0;
  w.instrument_line_height = w.saved_instrument_height + saved_station_as_shown(k).z;
  w.reverse_traverse_print_mode = 0;
  w.calculation_print_mode = 0;
  w.pending_line_flushed = 0;
  w.setout_print_off = 0;
  w.forward_intersection_mode = 0;
  show_status_line(k);
}

void show_status_line(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  Settings& s = k.settings;
  pf.cls();
  w.local_mode = 1;
  w.lookup_retry = 1;
  w.occupied_y = 1;
  w.division_area_flag = 0;
  w.live_area_mode = 0;
  w.distance_mode = 1;
  w.point_mark = 1;
  w.current_line_type = 9;
  w.palette_mode = 0;
  w.recorded_traverse_kind = 0;
  w.short_name_mode = 0;
  w.station_setup_flag = 0;
  w.simple_print_off = 0;
  w.water_surface_mode = 0;
  w.area_sheet_form = 0;
  w.zero_direction = 0;
  w.next_point_no = k.points.point_count + 1;
  w.route_plot_flag = 0;
  w.print_heading_line.clear();
  pf.be.activate(Win::Main);
  if (w.heights_forced == 1) {
    s.VV = w.saved_vv;
    s.ZE = w.saved_ze;
    w.heights_forced = 0;
  }
  if (s.VV != 0) {
    pf.color(10);
    pf.print("VV= 90 ﾃﾞｽ", nl);
  }
  if (w.grid_scale_factor != 1) {
    pf.color(10);
    pf.print("縮尺係数＝", w.grid_scale_factor, nl);
  }
  std::tm t = pf.be.local_time();
  Sjis date = std::to_string(t.tm_year + 1900) + "/" + two_digits(t.tm_mon + 1) + "/" + two_digits(t.tm_mday);
  Sjis time = two_digits(t.tm_hour) + ":" + two_digits(t.tm_min) + ":" + two_digits(t.tm_sec);
  pf.color(1);
  pf.print(w.version_text);
  pf.color(6);
  pf.print("      ", date, "  ", time, "  [SEN=", static_cast<double>(k.lines.line_vertex_count), "/",
           2.0 * static_cast<double>(k.points.point_capacity), "]", k.lines.line_file_loaded, nl);
  // The job's name in its field up to the ZD column, shortened to it before a character.
  pf.print("仕事名 =", left_whole_chars(s.ZA, 29 - 8));
  pf.locate(29, -1);
  pf.print("ZD=", s.ZD);
  pf.color(4);
  pf.print("ZE=");
  pf.color(6);
  pf.print(s.ZE, "T=", s.T, "(", bare_number(k.points.point_count), "/",
           bare_number(static_cast<double>(k.points.point_capacity)), ")  ", nl);
  pf.color(7);
  refresh_navigator_picture(k);
}

void refresh_navigator_picture(Kalvori& k) {
  Work& w = k.work;
  if (w.no_help_file == 0 && k.pf.be.window_width(Win::Nav) > 270 && w.nav_picture_drawn == 1) {
    k.pf.draw(Win::Nav, DrawOp{DrawOp::Clear});
    draw_navigator_picture(k);
    w.nav_picture_drawn = 0;
  }
}

// The search's range in metres: Enter or 0 keeps the range shown; a negative one turns
// the view half round. Its bounds are the view's own, told with their reasons below.
const Question kViewRange{.label = " 範囲 ＝",
                          .topic = 101,
                          .prompt = prompt_text,
                          .low = -std::numeric_limits<double>::infinity(),
                          .high = std::numeric_limits<double>::infinity(),
                          .enter = Question::Enter::Default};

[[noreturn]] void search_point(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  w.selection_last = -1;
  w.marked_point = w.last_point;
  plot_stored_point_highlighted(k);
  w.prev_x = w.cur_x = p.point_x.at(w.last_point);
  w.prev_y = w.cur_y = p.point_y.at(w.last_point);
  pf.color(7);
  pf.print(nl);
  pf.print(" 検索点 ");
  pf.color(6);
  pf.print(p.point_names.at(w.last_point), nl);
  pf.color(7);
  w.saved_x = w.cur_x;
  w.saved_y = w.cur_y;
  get_point(k);
  w.search_name = w.cur_name;
  // The range: the width in metres that 600 view units show. A range that would take
  // the view's scale out of the range its zoom keeps to is named and asked again.
  double range = w.view_scale * 600;
  for (;;) {
    pf.print("[5,10,20,30,50,100,200,500,1000]", nl);
    const Answer a =
        ask_labelled(k, kViewRange, [&] { pf.print(kViewRange.label, float_floor(range), " (m) "); });
    if (!a.is_value() || a.value == 0) break;
    // A negative range shows the view turned half round: only its size is bounded.
    const double scale = std::fabs(a.value) / 600;
    if (!(scale <= kViewScaleCeiling)) {
      pf.print(" 範囲が大きすぎます", nl);
    } else if (scale < kViewScaleFloor) {
      pf.print(" 範囲が小さすぎます", nl);
    } else {
      range = a.value;
      break;
    }
  }
  w.view_scale = range / 600;
  w.view_origin_x = w.cur_x - w.view_scale * w.view_axis_ratio * w.view_half_height;
  w.view_origin_y = w.cur_y - w.view_scale * w.view_half_width;
  w.search_x = w.cur_x;
  w.search_y = w.cur_y;
  w.cur_x = w.saved_x;
  w.cur_y = w.saved_y;
  w.search_pending = 1;
  go_to(Entry::FinishComputation);
}

[[noreturn]] void show_all_points(Kalvori& k) {
  Work& w = k.work;
  long n = static_cast<long>(k.points.point_count);
  long i = 0;
  do {
    k.points.point_selection.at(static_cast<double>(i)) = store_int16(static_cast<double>(i + 1));
    ++i;
  } while (i < n);
  w.plot_names_flag = 1;
  w.selection_last = static_cast<double>(i - 1);
  fit_view_to_point_list(k);
  go_to(Entry::FinishComputation);
}

[[noreturn]] void after_point_file_read(Kalvori& k) {
  Work& w = k.work;
  // A job the reader took whole is saved as it stands; the table's normal form below
  // (a numbered name gets its leading blank, the first vertex starts a line) changes
  // nothing of that.
  const bool whole = std::exchange(k.points.read_whole, false);
  const bool saved = whole || !points_unsaved(k);
  bool normalised = false;
  // The first vertex starts a line, whatever type its record gave it: the main menu gives
  // it type 9 at every pass.
  if (k.lines.line_vertex_type.at(1) != 9) {
    set_vertex_type(k.lines, 1, 9);
    normalised = true;
  }
  // Every name read takes the form the program holds names in (the name rule).
  for (long i = 1; i <= k.points.point_capacity; ++i) {
    const Sjis& name = std::as_const(k.points).point_names[i];
    if (name.empty()) continue;
    // Most names are held as they stand: one look at their ends tells so.
    if (is_held_form(name)) continue;
    Sjis held = held_name(name);
    hold_name_form(k, static_cast<double>(i), held);
    normalised = true;
  }
  // Every point read is a point, also one named by its own number at X = 0.
  for (double i = 1; i <= k.points.point_count; ++i) mark_point_stored(k, i);
  // (Otherwise, with nothing changed to its normal form, the job is as it was marked.)
  if (whole || (saved && normalised)) mark_points_saved(k);
  save_handed_over_profile_set_up(k);
  play_sound(k, "chimes.wav");
  w.cur_name = k.points.point_names.at(k.points.point_count);
  split_point_name(k);
  show_all_points(k);
}

}  // namespace kal
