// The area menu, its per-run state, the area lines, and the coordinate area run parcel
// after parcel.
#include <cmath>

#include "area/area.h"
#include "cogo/cogo.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_editor.h"
#include "drawing/line_room.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

namespace {

const BookForm kAreaLine{"面積 面積", "               S=##########.####### ㎡", {{"面積"}}};

// The area sheet's form; Enter is 0.
const Question kAreaSheetForm{.label = " 様式  0:簡易  1:直角  2:直角距離  3:倍横距  4:倍横距距離 0",
                              .topic = 268,
                              .prompt = prompt_number,
                              .low = 0,
                              .high = 4,
                              .measured = whole_choice,
                              .enter = Question::Enter::Default,
                              .below_low = " 0-4 の番号です",
                              .above_high = " 0-4 の番号です"};
// The area computation's item (a fraction is kept for the navigator); Enter, Q or a number
// past the items ends.
const Question kAreaItem{.label = " 7:面積結線削除 8:直線延長  9:土地調査 ",
                         .topic = 122,
                         .prompt = prompt_number,
                         .low = 0,
                         .high = kMenuAnswerCeiling,
                         .enter = Question::Enter::Leaves,
                         .commands = {"Q"},
                         .below_low = " 示された番号を入れて下さい",
                         .above_high = " 示された番号を入れて下さい"};

// Where the area program goes on: its menu (afresh, or shown again under a message),
// the coordinate area's form prompt, or the next parcel of the coordinate area.
// The parcel division takes its parcel through the coordinate area (Division) and then
// works from its own menu (DivisionMenu).
enum class Step { Menu, CoordinateArea, NextLot, Division, DivisionMenu };

void reset_run_state(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  a.division_mode = 0;
  w.current_layer = 6;
  a.parcel_area_total = 0;
  a.last_lot_area = 0;
  a.lot_area_pending = false;
  a.parcel_count_total = 0;
  a.parcel_delete_mode = 0;
  w.work_text_f.clear();
  a.parcel_rows_print_mode = 0;
  // A listing left by an abort does not carry over into the next run.
  a.parcel_listing_mode = 0;
  a.parcel_listing_position = 0;
}

void create_area_tables(Kalvori& k) {
  LotTables& a = k.lots;
  if (a.area_tables_ready != 0) return;
  long bound = static_cast<long>(k.frame.area_table_capacity);
  a.label_x.redim(bound);
  a.label_y.redim(bound);
  a.label_texts.redim(2 * bound);
  for (Table<Sjis>& column : a.survey_table) column.redim(bound);
  a.area_tables_ready = 1;
}

void show_tile(Kalvori& k, double row) {
  k.work.nav_picture_row = row;
  k.work.nav_picture_col = 4;
  repaint_navigator(k);
}

// Whether every area line of the layer goes: Y or Enter, N keeps them.
const Question kDeleteAreaLines = yes_or_no_question("本当にすべての面積結線を削除しますか？[Y,N]Y ");

Step run_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  begin_program(k);
  reset_run_state(k);
  create_area_tables(k);
  pf.print(" 1:ﾍﾛﾝ  2:三斜  3:座標三斜  4:座標面積  5:分割編集  6:結線 ", nl);
  w.menu_k = ask_area_menu_choice(k, kAreaItem).value_or(0);
  if (w.menu_k == 3) show_tile(k, 0);
  if (w.menu_k == 5) show_tile(k, 1);
  switch (menu_number(float_to_int16(w.menu_k))) {
    case 4:
      return Step::CoordinateArea;
    case 7: {
      if (!ask_yes_or_no(k, kDeleteAreaLines)) return Step::Menu;
      LineStore& l = k.lines;
      for (long i = 1; i <= static_cast<long>(l.line_vertex_count); ++i)
        if (l.line_vertex_layer[i] == w.current_layer) set_vertex_type(l, i, 9);
      w.redraw_request = 1;
      play_sound(k, "recycle.wav");
      return Step::Menu;
    }
    case 1:
      heron_area_table(k);
    case 2:
      triangle_area_table(k);
    case 3:
      coordinate_triangles(k);
      return Step::Menu;
    case 9:
      land_survey_menu(k);
      return Step::Menu;
    case 8:
      extend_straight_line(k);
    case 6:
      connect_lines(k);
    case 5:
      return Step::Division;
    default:
      finish_computation(k);
  }
}

Step run_form_prompt(Kalvori& k) {
  Work& w = k.work;
  // Only the forms offered are taken: a word, a fraction or another number would leave
  // the parcel without its area line or its sheet, so it is asked again.
  const Answer form = ask(k, kAreaSheetForm);
  w.area_sheet_form = form.is_value() ? form.value : 0;
  return Step::NextLot;
}

// The area, the sheet and the area lines of a complete boundary. False when the parcel
// division takes the boundary over.
bool complete_coordinate_area(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  const double area = w.plot_names_flag;
  const bool open = w.lot_type == "2";
  a.last_lot_area = area;
  a.lot_area_pending = true;
  if (open) {
    pf.color(2);
    pf.print("※ 開放画地");
    pf.color(7);
    pf.print("   参考");
    a.last_lot_area = 0;
  }
  pf.print(print_using("S=##########.####### ㎡", {area}), nl);
  const bool figure_refused = boundary_figure_refused(k);
  if (w.simple_print_off == 0) {
    if (!open && w.area_sheet_form == 0) {
      pf.fprint(5, nl);
      pf.fprint(5, book_line(k, kAreaLine, {area}), nl);
    }
    if (open) pf.fprint(5, "(開放画地)", nl);
    if (a.division_mode == 1 && !figure_refused) {
      // The division takes the boundary as it stands; its corrections keep the length
      // they give the list from then on.
      if (a.lot_file_mode != 2) w.selection_pos = w.work_n;
      pf.cls();
      return false;
    }
  }
  if (a.lot_file_mode != 2) w.selection_pos = w.work_n;
  if (figure_refused) return true;
  if (w.area_sheet_form >= 1) {
    long form = float_to_int32(w.area_sheet_form);
    if (form == 1 || form == 2) print_area_sheet_rectangular(k);
    if (form == 3 || form == 4) print_area_sheet_dmd(k);
  }
  append_lot_boundary_lines(k);
  return true;
}

Step run_next_lot(Kalvori& k) {
  Work& w = k.work;
  double& division_target = w.drawing_scale;
  w.report_title = "座標面積計算書";
  k.lots.coordinate_triangle_state = 0;
  division_target = 1e19;
  w.plot_factor = 2;
  w.char_size = 1;
  w.distance_mode = 0;
  if (!select_lot(k)) return Step::Menu;
  if (w.area_sheet_form >= 1) {
    w.simple_print_off = 1;
    w.pick_mode = 0;
  }
  if (!input_lot_boundary(k)) return Step::NextLot;
  return complete_coordinate_area(k) ? Step::NextLot : Step::DivisionMenu;
}

// Area item 5, and division item 4 for another parcel: the coordinate area takes the
// parcel and hands it to the division menu.
Step start_division(Kalvori& k) {
  Work& w = k.work;
  w.division_area_flag = 1;
  k.lots.division_mode = 1;
  w.pick_mode = 0;
  return Step::NextLot;
}

Step run_division_step(Kalvori& k) {
  switch (run_division_menu(k)) {
    case DivisionExit::DivisionMenu:
      return Step::DivisionMenu;
    case DivisionExit::TakeParcel:
      return Step::Division;
    case DivisionExit::AreaMenu:
      break;
  }
  return Step::Menu;
}

[[noreturn]] void run_from(Kalvori& k, Step step) {
  for (;;) {
    switch (step) {
      case Step::Menu:
        step = run_menu(k);
        break;
      case Step::Division:
        step = start_division(k);
        break;
      case Step::DivisionMenu:
        step = run_division_step(k);
        break;
      case Step::CoordinateArea:
        step = run_form_prompt(k);
        break;
      case Step::NextLot:
        step = run_next_lot(k);
        break;
    }
  }
}

}  // namespace

[[noreturn]] void area_menu(Kalvori& k) { run_from(k, Step::Menu); }

[[noreturn]] void parcel_division_menu(Kalvori& k) { run_from(k, Step::DivisionMenu); }

void append_area_line_vertex(Kalvori& k, double point, double line_type) {
  LineStore& l = k.lines;
  set_vertex_count(l, l.line_vertex_count + 1);
  double v = l.line_vertex_count;
  set_vertex_point(l, v, store_int16(point));
  set_vertex_name(l, v, k.points.point_names.at(point));
  set_vertex_type(l, v, store_int16(line_type));
  set_vertex_layer(l, v, 6);
  set_vertex_arc(l, v, Sjis());
}

void append_lot_boundary_lines(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  long n = static_cast<long>(w.selection_pos);
  bool closed = w.lot_type != "2";
  if (n < 1 || !line_store_has_room(k, static_cast<double>(n + (closed ? 1 : 0)))) return;
  auto append = [&](double point) {
    append_area_line_vertex(k, point, w.current_line_type);
    w.current_line_type = 0;
  };
  w.current_line_type = 9;
  for (long i = 0; i < n; ++i) append(p.point_selection[i]);
  if (closed) append(p.point_selection[0]);
}

}  // namespace kal
