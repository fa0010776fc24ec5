#include "area/lot_polygon.h"

namespace kal {

void accumulate_polygon_area(Kalvori& k) {
  Work& w = k.work;
  double& last_x = w.occupied_x;
  double& last_y = w.occupied_y;
  double& polygon_area = w.plot_names_flag;
  if (w.shoelace_state == 0) {
    w.polygon_first_x = w.cur_x;
    w.polygon_first_y = w.cur_y;
    w.polygon_sum = 0;
    w.shoelace_state = 1;
  } else {
    w.polygon_sum += static_cast<long double>(last_x) * w.cur_y - static_cast<long double>(w.cur_x) * last_y;
    w.shoelace_state = 2;
  }
  last_x = w.cur_x;
  last_y = w.cur_y;
  long double closing = static_cast<long double>(w.cur_x) * w.polygon_first_y -
                        static_cast<long double>(w.polygon_first_x) * w.cur_y;
  polygon_area = w.shoelace_state == 2 ? static_cast<double>((w.polygon_sum + closing) / 2) : 0;
}

void next_lot_point_cyclic(Kalvori& k) {
  Work& w = k.work;
  double& list_position = w.direction_angle;
  list_position = list_position + 1;
  if (list_position > w.selection_pos) list_position = 0;
  double n = k.points.point_selection.at(list_position);
  w.cur_x = k.points.point_x.at(n);
  w.cur_y = k.points.point_y.at(n);
}

}  // namespace kal
