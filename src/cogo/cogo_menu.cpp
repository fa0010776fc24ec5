// The coordinate-geometry menu: fourteen constructions, each chosen by its number.
#include "cogo/cogo.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_editor.h"
#include "frame/frame.h"
#include "frame/program_state.h"
#include "platform/number_text.h"
#include "station/station.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

void show_tile(Kalvori& k, double column, double row) {
  k.work.nav_picture_col = column;
  k.work.nav_picture_row = row;
  repaint_navigator(k);
}

// The item: its number (a fraction is kept: item 5 and item 3 read it), a title typed
// after it going to the results with it; Enter or Q ends the computation, as 0 or a
// number past the items does.
const Question kCoordinateGeometryItem{.label = "11:円の延長 12:直線延長 13:機械放射 14:結線 ",
                                       .topic = 25,
                                       .prompt = prompt_item_with_title,
                                       .low = 0,
                                       .high = kMenuAnswerCeiling,
                                       .enter = Question::Enter::Leaves,
                                       .commands = {"Q"},
                                       .below_low = " 示された番号を入れて下さい",
                                       .above_high = " 示された番号を入れて下さい"};

}  // namespace

[[noreturn]] void coordinate_geometry_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // The menu is entered again from its items (not only at the program's start): the radial
  // flag item 13 set, and every working variable an item reads, start anew for the next.
  reset_working_variables(k);
  begin_program(k);
  w.angle_prompt = "H=";
  w.current_layer = 1;
  w.cur_z = 0;
  w.offset_d_x = 0;
  w.offset_d_y = 0;
  for (;;) {
    pf.print(" 1:一辺一角  2:三点二角  3:垂線の足  4:四点交点  5:四点平行", nl);
    pf.print(" 6:円と円    7:円と直線  8:連続平行  9:角きり   10:ＳＴ計算", nl);
    const Answer item = ask(k, kCoordinateGeometryItem);
    w.menu_k = item.value_or(0);
    w.report_title = "各種座標計算";
    pf.fprint(5, item.recorded_line(), nl);
    // The navigator tile; its row follows the number as typed.
    const double kk = w.menu_k;
    if (kk > 0 && kk <= 6) show_tile(k, 1, kk - 1);
    if (kk >= 7 && kk <= 9) show_tile(k, 2, kk - 7);
    if (kk == 11 || kk == 12) show_tile(k, 2, kk - 8);
    if (kk == 13) {
      show_tile(k, 3, 3);
      w.obs_return_mode = 4;
    }
    switch (menu_number(float_to_int16(w.menu_k))) {
      case 1:
        one_side_one_angle(k);
      case 2:
        resection_three_points(k);
      case 3:
        foot_of_perpendicular(k);
      case 4:
        four_point_intersection(k);
      case 5:
        four_point_parallel(k);
      case 6:
        circle_circle_intersection(k);
      case 7:
        circle_line_intersection(k);
      case 8:
        continuous_parallel(k);
      case 9:
        corner_cut(k);
      case 10:
        open_reverse_traverse(k);
      case 11:
        extend_arc(k);
      case 12:
        extend_straight_line(k);
      case 13:
        station_radial(k);
      case 14:
        connect_lines(k);
      default:
        go_to(Entry::FinishComputation);
    }
  }
}

}  // namespace kal
