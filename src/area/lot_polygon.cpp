#include "area/lot_polygon.h"

#include "results/results.h"

namespace kal {

void accumulate_polygon_area(Kalvori& k) {
  Work& w = k.work;
  double& first_x = w.instrument_height;
  double& first_y = w.calculation_mode;
  double& second_x = w.sheet_origin_x;
  double& before_x = w.back_direction;
  double& before_y = w.point_c_y;
  double& last_x = w.occupied_x;
  double& last_y = w.occupied_y;
  double& middle_sum = w.sheet_origin_y;
  double& polygon_area = w.plot_names_flag;
  if (w.shoelace_state == 0) {
    middle_sum = 0;
    polygon_area = 0;
    first_x = before_x = w.cur_x;
    first_y = before_y = w.cur_y;
    w.shoelace_state = 1;
  } else if (w.shoelace_state == 1) {
    last_x = w.cur_x;
    last_y = w.cur_y;
    second_x = w.cur_x;
    w.shoelace_state = 2;
  } else {
    middle_sum = static_cast<double>(middle_sum + (static_cast<long double>(before_x) - w.cur_x) * last_y);
    polygon_area = static_cast<double>(((static_cast<long double>(w.cur_x) - second_x) * first_y +
                                        (static_cast<long double>(last_x) - first_x) * w.cur_y + middle_sum) /
                                       2);
    before_x = last_x;
    before_y = last_y;
    last_x = w.cur_x;
    last_y = w.cur_y;
  }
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
