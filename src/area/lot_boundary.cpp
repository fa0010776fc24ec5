// A parcel's boundary taken point by point, its running area kept from coordinates
// rounded to the coordinate unit, and its records written into K.D while it is recorded.
#include <cmath>

#include "area/area.h"
#include "area/lot_file.h"
#include "console/prompt.h"
#include "drawing/point_plot.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

struct Spot {
  double x = 0, y = 0;
};

// The line from `from` to `to` in the view, `to` marked as the point in hand without a
// name.
void plot_side(Kalvori& k, Spot from, Spot to) {
  Work& w = k.work;
  w.occupied_x = from.x;
  w.occupied_y = from.y;
  w.cur_x = to.x;
  w.cur_y = to.y;
  plot_point_with_line(k);
}

// A corner given by coordinates has no point of the table that a record could name: the
// parcel being recorded is then not recorded at all, and the user is told so. Its area is
// still computed with the corner.
void check_corner_recordable(Kalvori& k) {
  Work& w = k.work;
  if (!w.picked_coordinates || pick_ended(k)) return;
  k.lots.boundary_has_typed_corner = true;
  if (k.lots.lot_file_mode != 1) return;
  abandon_lot_block(k);
  Platform& pf = k.pf;
  pf.color(5);
  pf.print(" 座標で入力した点は画地に記録できないので、この画地は記録しません", nl);
  pf.color(7);
}

}  // namespace

bool boundary_figure_refused(Kalvori& k) {
  if (!k.lots.boundary_has_typed_corner) return false;
  k.pf.color(5);
  k.pf.print(" 座標で入力した点があるので、面積図・面積結線・分割には使いません", nl);
  k.pf.color(7);
  return true;
}

bool input_lot_boundary(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  PointTable& p = k.points;
  double& polygon_area = w.plot_names_flag;
  auto r = [&k](double v) { return static_cast<long double>(round_coordinate(k, v)); };
  long double middle_sum = 0;

  a.boundary_has_typed_corner = false;
  // A point list typed at a pick goes where its "O" was typed, after the points taken.
  PickListPlace list_place(k, 0);
  pick_point_c_quiet(k);
  if (pick_ended(k)) return false;
  check_corner_recordable(k);
  const Spot first{w.back_direction, w.point_c_y};
  p.point_selection.at(0) = store_int16(w.last_point);
  write_boundary_record(k);

  w.pick_list_from = 1;
  get_point(k);
  check_corner_recordable(k);
  Spot second{w.cur_x, w.cur_y};
  if (pick_ended(k)) second = first;  // an empty second answer ends the boundary
  p.point_selection.at(1) = store_int16(w.last_point);
  w.work_n = 1;
  plot_side(k, first, second);
  polygon_area = 0;
  Spot two_before = first, previous = second;
  bool ended = pick_ended(k);
  while (!ended) {
    write_boundary_record(k);
    w.work_n = w.work_n + 1;
    const bool stored = a.lot_file_mode == 2;
    if (!stored) {
      w.help_topic = 243;
      show_help_framed(k);
    }
    if (!(stored && w.lot_type == "2" && w.selection_last == -1)) {
      // The next point is picked with the point in hand kept, so that an empty answer
      // repeats the previous point.
      w.cur_x = previous.x;
      w.cur_y = previous.y;
      w.pick_list_from = w.work_n;
      pick_first_point(k);
      check_corner_recordable(k);
      Spot next{w.occupied_x, w.occupied_y};
      p.point_selection.at(w.work_n) = store_int16(w.last_point);
      w.cur_name.clear();
      w.marked_point_label.clear();
      plot_side(k, previous, next);
      middle_sum += (r(two_before.x) - r(next.x)) * r(previous.y);
      polygon_area = static_cast<double>(std::fabs((r(next.x) - r(second.x)) * r(first.y) +
                                                   (r(previous.x) - r(first.x)) * r(next.y) + middle_sum) /
                                         2);
      two_before = previous;
      previous = next;
    }
    ended = pick_ended(k) || (stored && w.selection_last == -1);
  }

  if (a.lot_file_mode == 1 && a.coordinate_triangle_state != 1) end_lot_block(k);
  if (w.lot_type != "2") plot_side(k, previous, first);
  w.cur_x = first.x;
  w.cur_y = first.y;
  return true;
}

}  // namespace kal
