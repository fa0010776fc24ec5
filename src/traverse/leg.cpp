// The leg from the occupied point to a target: direction angle, horizontal angle from
// the back direction, distance, and in 3-D mode the height values; station advance.
#include <cmath>

#include "console/prompt.h"
#include "console/view.h"
#include "drawing/point_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace traverse_detail {

void bearing_and_distance(Kalvori& k) {
  Work& w = k.work;
  double dx = w.cur_x - w.occupied_x;
  double dy = w.cur_y - w.occupied_y;
  w.horizontal_distance = std::sqrt(dx * dx + dy * dy) + 1e-20;
  w.direction_angle = acos_degrees(dx / w.horizontal_distance);
  if (dy < 0) w.direction_angle = 360 - w.direction_angle;
}

void show_navigator_tile(Kalvori& k, double row) {
  k.work.nav_picture_row = row;
  k.work.nav_picture_col = 0;
  repaint_navigator(k);
}

const Sjis& angle_text_of(Kalvori& k, double a) {
  k.work.angle_deg = a;
  angle_to_dms_text(k);
  return k.work.angle_text;
}

}  // namespace traverse_detail

using namespace traverse_detail;

namespace {

void compute_leg_to_target(Kalvori& k) {
  Work& w = k.work;
  double& horizontal_angle = w.sheet_origin_x;
  bearing_and_distance(k);
  plot_point_with_line(k);
  horizontal_angle = w.direction_angle + 1260 - w.back_direction;
  normalize_horizontal_angle(k);
}

// The target as the next point of the profile: chainage as Y, height as X.
void store_profile_point(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  w.reg_point_no += 1;
  if (w.reg_point_no > p.point_capacity) end_computation_at_full_table(k);
  store_point(k, w.reg_point_no, w.cur_name, w.cur_z, w.total_distance, 0);
  set_point_code(k, w.reg_point_no, "05");
  double before = w.reg_point_no - 1;
  if (p.point_y.at(before) != w.target_height)
    set_point_code(k, before, "05H=" + sjis_trim(w.leg_angle_text));
}

}  // namespace

void normalize_horizontal_angle(Kalvori& k) {
  double& horizontal_angle = k.work.sheet_origin_x;
  horizontal_angle = degrees_to_dms(angle_in_circle(horizontal_angle));
}

void pick_target_leg(Kalvori& k) {
  get_point(k);
  if (pick_ended(k)) {
    k.pf.color(7);
    return;
  }
  show_leg_to_target(k);
}

void show_leg_to_target(Kalvori& k) {
  Work& w = k.work;
  const double& horizontal_angle = w.sheet_origin_x;
  Settings& s = k.settings;
  compute_leg_to_target(k);
  k.pf.color(5);
  w.saved_angle_text = angle_text_of(k, w.direction_angle);
  angle_text_of(k, dms_to_degrees(horizontal_angle));
  k.pf.print(print_using(" A=&         &  H=&         &  L=", {w.saved_angle_text, w.angle_text}),
             picture_or_whole(round_distance(k, w.horizontal_distance), 6, 3), nl);
  w.leg_angle_text = w.angle_text;
  if (s.ZE != 3) {
    k.pf.color(7);
    return;
  }
  w.cur_z = w.found_z;
  double z = round_height(k, w.cur_z) - round_height(k, w.occupied_z) - w.saved_instrument_height +
             w.saved_target_height;
  w.height_difference = z;
  double lr = round_distance(k, w.horizontal_distance);
  w.leg_slope_distance = round_distance(k, std::sqrt(z * z + lr * lr));
  w.leg_vertical_angle = degrees_to_dms(std::atan(z / (lr + 1e-10)) * 180 / w.pi);
  if (s.VV == 0) w.leg_vertical_angle = degrees_to_dms(90 - dms_to_degrees(w.leg_vertical_angle));
  w.contour_gradient = std::floor(z / (lr + 1e-19) * 100 * 100000) / 100000;
  angle_text_of(k, dms_to_degrees(w.leg_vertical_angle));
  k.pf.print(print_using(" V=&         &  s=######.###   z=######.###",
                         {w.angle_text, w.leg_slope_distance, w.height_difference}),
             nl);
  if (w.cum_slope_distance != 0) {
    w.total_distance += lr;
    w.cum_slope_distance += w.leg_slope_distance;
    // The grade's figure in its ten bytes, or whole with the fields after it moved on.
    k.pf.print(print_using(" %=@   -=#######.###  /=#######.###",
                           {pad_to_width(number_to_string(w.contour_gradient), 10), w.total_distance,
                            w.cum_slope_distance}),
               nl);
    if (w.section_profile_mode == 1) store_profile_point(k);
  }
  k.pf.color(7);
}

void advance_station(Kalvori& k) {
  Work& w = k.work;
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  w.back_direction = w.direction_angle;
  w.occupied_z = w.found_z;
  print_setout_leg(k);
}

}  // namespace kal
