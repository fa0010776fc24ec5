// The roles of the construction frame, bound to the shared variables that hold them.
#pragma once
#include "frame/kalvori.h"

namespace kal::cogo_detail {

struct Frame {
  explicit Frame(Work& w)
      : a_x(w.occupied_x),
        a_y(w.occupied_y),
        b_x(w.station_height),
        b_y(w.leg_direction),
        c_x(w.back_direction),
        c_y(w.point_c_y),
        d_x(w.sheet_origin_x),
        d_y(w.instrument_height),
        slope_ab(w.char_size),
        slope_cd(w.sheet_origin_y),
        distance_c(w.char_size),
        distance_a(w.sheet_origin_y),
        offset_w(w.point_index) {}
  double& a_x;
  double& a_y;
  double& b_x;
  double& b_y;
  double& c_x;
  double& c_y;
  double& d_x;
  double& d_y;
  double& slope_ab;    // m1, until the intersection
  double& slope_cd;    // m2, until the intersection
  double& distance_c;  // sC, after the intersection
  double& distance_a;  // sA, after the intersection
  double& offset_w;    // W of an offset line
};

// The local frame on the line from the occupied point along direction_angle (straight,
// no chainage offset), with clicks answering the offset across it.
void set_frame_on_line(Kalvori& k);
// "計算出来ません": the construction has no solution; nothing is registered.
void report_no_solution(Kalvori& k);

}  // namespace kal::cogo_detail

namespace kal::cogo_detail {

// A circle of radius r (world units) about (x, y) in the view, colour 10.
void draw_world_circle(Kalvori& k, double x, double y, double r);

}  // namespace kal::cogo_detail
