// The parcel division's hub: its menu, the division parcel shown clockwise with its
// area, and the membership test of a picked point. The base line is the local frame
// that the cross sections and the instrument station use as well.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "area/area.h"
#include "area/lot_file.h"
#include "area/lot_polygon.h"
#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "platform/number_text.h"
#include "points/point_pick.h"

namespace kal {

namespace {

// The division's item; Enter, Q or a number past the items goes back to the area menu.
const Question kDivisionItem{.label = " 5:平行面割  6:平行距割  7:１点分割  8:画地修正",
                             .topic = 133,
                             .prompt = prompt_number,
                             .low = 0,
                             .high = kMenuAnswerCeiling,
                             .enter = Question::Enter::Leaves,
                             .commands = {"Q"},
                             .below_low = " 示された番号を入れて下さい",
                             .above_high = " 示された番号を入れて下さい"};

}  // namespace

void lot_area_of_list(Kalvori& k) {
  Work& w = k.work;
  double& list_position = w.direction_angle;
  w.shoelace_state = 0;
  w.plot_names_flag = 0;
  for (list_position = 0; list_position < w.selection_pos; list_position = list_position + 1) {
    const double n = k.points.point_selection.at(list_position);
    w.cur_x = k.points.point_x.at(n);
    w.cur_y = k.points.point_y.at(n);
    accumulate_polygon_area(k);
  }
}

void show_division_target(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  const long n = static_cast<long>(w.selection_pos);
  lot_area_of_list(k);
  const double area = w.plot_names_flag;
  if (!w.file_path.empty() && w.file_path[0] == '@')
    a.division_parcel_number = lot_name_of_answer(w.file_path);
  if (area < 0) {
    // Turned clockwise in a list of its own, so that no other entries are touched.
    std::vector<std::int16_t> turned;
    for (long i = n - 1; i >= 0; --i) turned.push_back(p.point_selection[i]);
    for (long i = 0; i < n; ++i) p.point_selection[i] = turned[static_cast<std::size_t>(i)];
  }
  a.division_parcel_area = std::fabs(area);
  pf.print(nl);
  for (long i = 0; i < n; ++i) {
    // The name in two columns of 8 bytes side by side, shortened to them before a character.
    pf.print(" ", pad_to_width(left_whole_chars(p.point_names.at(p.point_selection[i]), 16), 8));
  }
  p.point_selection.at(n) = p.point_selection[0];
  pf.print(nl);
  pf.color(5);
  pf.print(nl);
  pf.print("分割対象  地番＝ ", a.division_parcel_number, "    面積＝", a.division_parcel_area, "㎡", nl);
  pf.print(nl);
  pf.color(7);
}

void is_lot_point(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  w.point_in_lot = 0;
  for (long i = 0; i < static_cast<long>(w.selection_pos); ++i) {
    if (p.point_selection[i] != w.last_point) continue;
    w.point_in_lot = 1;
    k.lots.parcel_point_index = static_cast<double>(i);
    return;
  }
}

DivisionExit run_division_menu(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  // The parcel's points fill point_selection while its items pick theirs: a point list
  // typed there would take their place.
  const PickListPlace parcel_held(k, kNoPickList);
  show_division_target(k);
  w.occupied_x = w.local_origin_x;
  w.occupied_y = w.local_origin_y;
  w.pick_mode = 0;
  w.guide_input_flag = 1;
  w.local_curve_radius = 0;
  w.return_menu_selector = 2;
  a.parcel_area_total = 0;
  a.last_lot_area = 0;
  a.lot_area_pending = false;
  draw_direction_guide(k);
  pf.print(" 1:基準設定  2:方向変更  3:基点移動  4:画地変更", nl);
  w.menu_k = ask_area_menu_choice(k, kDivisionItem).value_or(0);
  pf.print(nl);
  const long item = menu_number(float_to_int16(w.menu_k));
  run_base_line_item(k, item);
  switch (item) {
    case 4:
      return DivisionExit::TakeParcel;
    case 5:
    case 7:
      return divide_by_area(k, item);
    case 6:
      return divide_at_distance(k);
    case 8:
      return lot_correction_menu(k);
    default:
      return DivisionExit::AreaMenu;
  }
}

}  // namespace kal
