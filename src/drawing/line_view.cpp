#include "drawing/line_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/view.h"
#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

// The first point 1..max(point_count, 1) named exactly `name`; 0 when none.
long first_point_named(const Kalvori& k, const Sjis& name) {
  const PointTable& p = k.points;
  long last = std::min(std::max(1L, static_cast<long>(p.point_count)), p.point_capacity);
  std::vector<long> found = p.point_names.named(name, last);
  return found.empty() ? 0 : found.front();
}

bool is_point_number(const Kalvori& k, double n) {
  return n >= 0 && n <= static_cast<double>(k.points.point_capacity);
}

// The text of a line type: the type's number text without its blanks (its digits, after
// a minus sign below zero), written in place.
void set_type_text(Sjis& text, std::int16_t type) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(type)).ptr;
  text.assign(digits, end);
}

// The bearing (degrees clockwise from north, 0 to 360) of a chord of length `length`.
double bearing_of(double dx, double dy, double length) {
  double a = acos_degrees(dx / length);
  return dy < 0 ? 360 - a : a;
}

// The angle about the centre (east 0, south 90) of a point on the circle of radius r.
double angle_about_centre(const Work& w, double x, double y, double r) {
  double a = acos_degrees((y - w.work_b) / r);
  return x - w.work_ab > 0 ? 360 - a : a;
}

}  // namespace

void draw_connection_lines(Kalvori& k) {
  if (k.settings.ZEF == -1) return;
  Work& w = k.work;
  LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double count = l.line_vertex_count;
  for (w.plot_index = 1; w.plot_index <= count; w.plot_index += 1) {
    const double i = w.plot_index;
    w.work_m = l.line_vertex_point.at(i - 1);
    w.segment_end_point = l.line_vertex_point.at(i);
    const Sjis& copy = l.line_vertex_name.at(i);
    if (!is_point_number(k, w.segment_end_point) || p.point_names.at(w.segment_end_point) != copy) {
      long found = first_point_named(k, copy);
      if (found > 0) {
        l.line_vertex_point.at(i) = static_cast<std::int16_t>(found);
        w.segment_end_point = static_cast<double>(found);
      }
    }
    if (i == 1) continue;
    set_type_text(w.line_type_text, l.line_vertex_type.at(i));
    set_line_style_for_type(k);
    w.segment_style = l.line_vertex_layer.at(i);
    draw_line_segment(k);
  }
  if (w.plot_index < 2) w.plot_index = 2;
}

void draw_line_segment(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  // A layer without an entry (a hand-edited file) is drawn nowhere rather than ending
  // the redraw.
  if (w.segment_style < 0 || w.segment_style > 15) return;
  if (l.layer_flags.at(w.segment_style) == -1) return;
  if (w.segment_style == 1 && l.layer_flags.at(0) == -1) return;
  if (w.work_m > p.point_count || w.segment_end_point > p.point_count) return;
  if (w.work_m < 0 || w.segment_end_point < 0) return;
  const double x1 = p.point_x.at(w.work_m), y1 = p.point_y.at(w.work_m);
  const double x2 = p.point_x.at(w.segment_end_point), y2 = p.point_y.at(w.segment_end_point);
  const double top = w.view_origin_x + w.view_height_px * w.view_scale * w.view_axis_ratio;
  const double right = w.view_origin_y + w.view_width_px * w.view_scale;
  const bool beyond = (x1 < w.view_origin_x && x2 < w.view_origin_x) || (x1 > top && x2 > top) ||
                      (y1 < w.view_origin_y && y2 < w.view_origin_y) || (y1 > right && y2 > right);
  const Sjis& arc = l.line_vertex_arc.at(w.plot_index);
  if (!beyond && arc.empty()) draw_straight_segment(k);
  w.arc_radius = string_to_number(arc);
  if (w.arc_radius == 0) return;
  compute_arc_geometry(k);
  const int colour = static_cast<int>(w.segment_style);
  const double cc = (w.work_b - w.view_origin_y) / w.view_scale;
  const double cr = w.view_height_px - (w.work_ab - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
  const double rho = std::fabs(w.arc_radius) / w.view_scale;
  if (rho < 6000) {
    if (-8000 < cr && cr < 8000 && -8000 < cc && cc < 8000)
      view_circle(k, cc, cr, rho, colour, 1 / w.view_axis_ratio, w.arc_start_angle / 360,
                  w.arc_end_angle / 360);
    return;
  }
  // A large arc in chords of about a third of a degree.
  double e = w.arc_end_angle;
  if (w.arc_start_angle > w.arc_end_angle) e = w.arc_end_angle + 360;
  const double delta = e - w.arc_start_angle;
  double step = delta / (std::floor(3 * std::fabs(delta)) + f32(1e-7f));
  if (step == 0) {
    step = f32(0.2f);
    e = w.arc_start_angle + 360;
  }
  const double r = std::fabs(w.arc_radius);
  bool first = true;
  for (double a = w.arc_start_angle + f32(1e-5f); first || a <= e + f32(2e-5f); a += step) {
    const double n = r * cos_degrees(a + 90);
    const double s = sin_degrees(a + 90);
    const double d = std::sqrt(std::max(0.0, w.arc_radius * w.arc_radius - n * n)) * (s > 0   ? 1
                                                                                      : s < 0 ? -1
                                                                                              : 0);
    const double row =
        w.view_height_px - (w.work_ab + n - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
    const double col = (w.work_b + d - w.view_origin_y) / w.view_scale;
    if (first) view_point(k, col, row);
    first = false;
    if (-8000 < row && row < 8000 && -8000 < col && col < 8000) view_line_to(k, col, row, colour);
  }
}

void draw_straight_segment(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  view_line(k, view_column_of(k, p.point_y.at(w.work_m)), view_row_of(k, p.point_x.at(w.work_m)),
            view_column_of(k, p.point_y.at(w.segment_end_point)),
            view_row_of(k, p.point_x.at(w.segment_end_point)), static_cast<int>(w.segment_style));
}

void erase_straight_segment(Kalvori& k) {
  k.work.segment_style = k.settings.RG;
  draw_straight_segment(k);
}

void compute_segment_geometry(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  w.seg_to_point = l.line_vertex_point.at(w.plot_index);
  w.seg_from_point = l.line_vertex_point.at(w.plot_index - 1);
  const double dx = p.point_x.at(w.seg_to_point) - p.point_x.at(w.seg_from_point);
  const double dy = p.point_y.at(w.seg_to_point) - p.point_y.at(w.seg_from_point);
  w.seg_length = std::sqrt(dx * dx + dy * dy) + f32(1e-20f);
  w.work_aa = bearing_of(dx, dy, w.seg_length);
}

bool compute_arc_geometry(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  compute_segment_geometry(k);
  const double r = w.arc_radius;
  if (r == 0) return false;
  const Sjis& arc = k.lines.line_vertex_arc.at(w.plot_index);
  const double sigma = !arc.empty() && arc.back() == '1' ? -1 : 1;
  const double xf = p.point_x.at(w.seg_from_point), yf = p.point_y.at(w.seg_from_point);
  const double xt = p.point_x.at(w.seg_to_point), yt = p.point_y.at(w.seg_to_point);
  if (w.seg_from_point == w.seg_to_point) {
    // A full circle about the point.
    w.work_ab = xf;
    w.work_b = yf;
  } else {
    const double gamma = sigma * acos_degrees(w.seg_length / 2 / r) + w.work_aa;
    w.work_ab = xf + r * cos_degrees(gamma);
    w.work_b = yf + r * sin_degrees(gamma);
  }
  w.arc_start_angle = angle_about_centre(w, xf, yf, std::fabs(r));
  w.arc_end_angle = angle_about_centre(w, xt, yt, std::fabs(r));
  if (r < 0) std::swap(w.arc_start_angle, w.arc_end_angle);
  return true;
}

bool set_radius_arc(Kalvori& k, double radius, double flag) {
  LineStore& l = k.lines;
  if (radius == 0 || l.line_vertex_count < 1) {
    k.pf.print("計算出来ません", nl);
    return false;
  }
  if (flag != 0) radius = -radius;
  l.line_vertex_arc.at(l.line_vertex_count) =
      number_to_string(round_6_decimals(radius)) + number_to_string(round_6_decimals(flag));
  return true;
}

bool set_three_point_arc(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double last = l.line_vertex_count;
  if (last < 1) {
    k.pf.print("計算出来ません", nl);
    return false;
  }
  const double a = l.line_vertex_point.at(last - 1), b = l.line_vertex_point.at(last);
  const double xa = p.point_x.at(a), ya = p.point_y.at(a), xb = p.point_x.at(b), yb = p.point_y.at(b);
  const double xp = w.cur_x, yp = w.cur_y;
  const double d_bp = std::sqrt((xb - xp) * (xb - xp) + (yb - yp) * (yb - yp)) + f32(1e-20f);
  const double c = std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb)) + f32(1e-20f);
  const double beta1 = bearing_of(xp - xb, yp - yb, d_bp);
  const double beta0 = bearing_of(xb - xa, yb - ya, c);
  const double theta = beta1 - beta0;
  const double s = sin_degrees(theta);
  // P on the line through A and B (ahead of B or behind it), or A on B: no circle.
  const double d_ap = std::sqrt((xa - xp) * (xa - xp) + (ya - yp) * (ya - yp));
  const double cross = (xb - xa) * (yp - ya) - (yb - ya) * (xp - xa);
  if (s == 0 || std::fabs(cross) <= 1e-12 * (c * c + d_ap * d_ap) || c < 1e-9 || d_bp < 1e-9) {
    k.pf.print("計算出来ません", nl);
    return false;
  }
  const double radius = d_ap / s / -2;
  const double xm = cos_degrees(beta0) * c / 2 + xa, ym = sin_degrees(beta0) * c / 2 + ya;
  const double d_pm = std::sqrt((xp - xm) * (xp - xm) + (yp - ym) * (yp - ym));
  l.line_vertex_arc.at(last) = number_to_string(radius) + (c / 2 > d_pm ? " 0" : " 1");
  return true;
}

}  // namespace kal
