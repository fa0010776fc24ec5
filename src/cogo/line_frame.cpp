// The construction frame's helpers: slopes, the intersection of two lines with the
// signed distances along them, the height on a line, the result line of an
// intersection and the offset line.
#include <cmath>

#include "cogo/cogo.h"
#include "cogo/cogo_internal.h"
#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "results/results.h"

namespace kal {

namespace cogo_detail {

void set_frame_on_line(Kalvori& k) {
  Work& w = k.work;
  w.local_rotation = w.direction_angle;
  w.local_origin_x = w.occupied_x;
  w.local_origin_y = w.occupied_y;
  w.local_chainage_offset = 0;
  w.local_curve_radius = 0;
  w.pick_axis = 1;
}

void report_no_solution(Kalvori& k) {
  k.pf.print("計算出来ません", nl);
  play_sound(k, "chord.wav");
}

void draw_world_circle(Kalvori& k, double x, double y, double r) {
  Work& w = k.work;
  if (w.view_scale == 0 || w.view_axis_ratio == 0) return;  // no view set up yet
  DrawOp circle{DrawOp::Circle};
  circle.x1 = view_column_of(k, y);
  circle.y1 = view_row_of(k, x);
  circle.r = std::fabs(r) / w.view_scale;
  circle.aspect = 1 / w.view_axis_ratio;
  circle.colour = 10;
  k.pf.draw(Win::View, circle);
}

}  // namespace cogo_detail

using namespace cogo_detail;

namespace {

using LD = long double;

double sign(LD v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The nudges keep a line parallel to the Y axis from dividing by zero; they move the
// stored point itself.
constexpr double kNudge = f32(1e-7f);

}  // namespace

void line_slope_ab(Kalvori& k) {
  Frame f(k.work);
  f.b_y = f.b_y - kNudge;
  f.b_x = f.b_x - kNudge;
  f.slope_ab = divide(f.b_y - f.a_y, f.b_x - f.a_x);
}

void line_slope_cd(Kalvori& k) {
  Frame f(k.work);
  f.d_y = f.d_y + kNudge;
  f.d_x = f.d_x + kNudge;
  f.slope_cd = divide(f.d_y - f.c_y, f.d_x - f.c_x);
  line_slope_ab(k);
}

void slope_ab_and_normal(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  line_slope_ab(k);
  f.slope_cd = divide(-1, f.slope_ab);
  w.occupied_z = w.found_z;
}

bool intersect_two_lines(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  const auto p = construction::meet_lines({f.a_x, f.a_y}, f.slope_ab, {f.c_x, f.c_y}, f.slope_cd);
  if (!p) return false;
  w.cur_x = p->x;
  w.cur_y = p->y;
  const double tiny = f32(1e-8f);
  LD cx = w.cur_x - f.c_x, cy = w.cur_y - f.c_y;
  LD ax = w.cur_x - f.a_x, ay = w.cur_y - f.a_y;
  f.distance_c = round_distance(k, static_cast<double>(std::sqrt(cx * cx + cy * cy))) *
                 sign((f.d_x - f.c_x + tiny) * cx);
  f.distance_a = round_distance(k, static_cast<double>(std::sqrt(ax * ax + ay * ay))) *
                 sign((f.b_x - f.a_x + tiny) * ax);
  return true;
}

void height_on_line_cd(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  if (k.settings.ZE != 3) return;
  LD dx = f.c_x - f.d_x, dy = f.c_y - f.d_y;
  LD length = std::sqrt(dx * dx + dy * dy + static_cast<LD>(f32(1e-19f)));
  w.cur_z = static_cast<double>(w.occupied_z + (w.found_z - w.occupied_z) / length * f.distance_c);
}

void print_intersection_result(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  Sjis mark;
  if (w.menu_k == 3) {
    f.distance_c = std::fabs(f.distance_c);
    mark = "-";
    if (f.distance_c == 0) {
      mark = "±";
    } else {
      double dx = f.b_x - f.a_x, dy = f.b_y - f.a_y;
      if (std::fabs(dx) >= std::fabs(dy)) {
        if ((f.c_y - w.cur_y) * sign(dx) > 0) mark = "+";
      } else if ((f.c_x - w.cur_x) * sign(dy) < 0) {
        mark = "+";
      }
    }
  }
  Sjis line = w.point_a_name + " -> " + number_to_string(f.distance_a) + "  " + w.point_c_name + " -> " +
              mark + sjis_trim(number_to_string(f.distance_c));
  k.pf.print(line, nl);
  k.pf.fprint(5, line, nl);
  register_point(k);
}

namespace {

// The book line of the offset W.
const BookForm kOffsetLine{"平行線 W", "  W=#######.###", {{"W"}}};

// The offset W of the line; Enter is 0.
const Question kLineOffsetW{.label = "W=",
                            .topic = 35,
                            .prompt = prompt_coordinate_value,
                            .enter = Question::Enter::Default,
                            .below_low = " 座標が大きすぎます",
                            .above_high = " 座標が大きすぎます"};

}  // namespace

void input_offset_on_line(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  f.offset_w = 0;
  set_frame_on_line(k);
  // A word is no offset: asked again, never taken as the offset 0 (Enter is).
  const Answer offset = ask(k, kLineOffsetW);
  w.pick_axis = 0;
  f.offset_w = offset.value;
}

void offset_line_ends(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  const double across = w.direction_angle + 90;
  const double dx = f.offset_w * cos_degrees(across), dy = f.offset_w * sin_degrees(across);
  f.c_x = w.occupied_x + dx;
  f.c_y = w.occupied_y + dy;
  f.d_x = w.cur_x + dx;
  f.d_y = w.cur_y + dy;
  k.pf.fprint(5, book_line(k, kOffsetLine, {f.offset_w}), nl);
}

}  // namespace kal
