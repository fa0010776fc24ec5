#include "drawing/line_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "console/view.h"
#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_name.h"

namespace kal {

namespace {

bool is_point_number(const Kalvori& k, double n) {
  return n >= 0 && n <= static_cast<double>(k.points.point_capacity);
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

namespace {

// The segment of vertex plot_index drawn as an arc: its radius is read from the arc text
// (a segment without one has radius 0 and is not drawn here).
void draw_arc_segment(Kalvori& k, const Sjis& arc) {
  Work& w = k.work;
  w.arc_radius = arc.empty() ? 0 : string_to_number(arc);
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

// Whether a layer's segments are drawn: hidden layers and layers without an entry (a
// hand-edited file) are drawn nowhere rather than ending the redraw.
bool layer_drawn(const LineStore& l, double layer) {
  if (layer < 0 || layer > 15) return false;
  if (l.layer_flags.at(layer) == -1) return false;
  return !(layer == 1 && l.layer_flags.at(0) == -1);
}

// The drawing calls of the segments, made once for a whole redraw and filled in for
// each (every call sets the fields its drawing routine sets), with the view's frame.
struct SegmentOps {
  explicit SegmentOps(const Kalvori& k) : frame(k.work) {
    // The layers' flags do not change while the segments are drawn: read once.
    const LineStore& l = k.lines;
    layers_read = l.layer_flags.bound() >= 15;
    if (layers_read)
      for (int layer = 0; layer <= 15; ++layer) drawn[layer] = layer_drawn(l, layer);
  }
  // Whether a segment of the layer is drawn.
  bool layer_shown(const LineStore& l, double layer) const {
    if (!layers_read) return layer_drawn(l, layer);
    return layer >= 0 && layer <= 15 && drawn[static_cast<int>(layer)];
  }
  ViewFrame frame;
  bool layers_read = false;
  bool drawn[16] = {};
  DrawOp pen{DrawOp::LineStyle};
  DrawOp line{DrawOp::Line};
};

// The segment of vertex v (= plot_index) from point `from` (= work_m) to point `to`
// (= segment_end_point), as draw_line_segment draws it.
void draw_segment(Kalvori& k, SegmentOps& ops, long v, long from, long to) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  if (!ops.layer_shown(l, w.segment_style)) return;
  if (w.work_m > p.point_count || w.segment_end_point > p.point_count) return;
  if (from < 0 || to < 0) return;
  const double x1 = p.point_x[from], y1 = p.point_y[from];
  const double x2 = p.point_x[to], y2 = p.point_y[to];
  const ViewFrame& f = ops.frame;
  const bool beyond = (x1 < f.origin_x && x2 < f.origin_x) || (x1 > f.top && x2 > f.top) ||
                      (y1 < f.origin_y && y2 < f.origin_y) || (y1 > f.right && y2 > f.right);
  const Sjis& arc = l.line_vertex_arc[v];
  const bool chord = arc.empty() || arc_short_of_chord(k, static_cast<double>(v));
  if (!beyond && chord) {
    // What draw_straight_segment draws.
    ops.line.x1 = f.column(y1);
    ops.line.y1 = f.row(x1);
    ops.line.x2 = f.column(y2);
    ops.line.y2 = f.row(x2);
    ops.line.colour = static_cast<int>(w.segment_style);
    k.pf.draw(Win::View, ops.line);
  }
  if (!chord) draw_arc_segment(k, arc);
}

// A line type's text (its digits, after a minus sign below zero), written in place.
void set_type_text(Sjis& text, std::int16_t type) {
  if (type >= 0 && type <= 9) {
    text.assign(1, static_cast<char>('0' + type));
    return;
  }
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(type)).ptr;
  text.assign(digits, end);
}

}  // namespace

void draw_connection_lines(Kalvori& k) {
  if (k.settings.ZEF == -1) return;
  Work& w = k.work;
  LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double count = l.line_vertex_count;
  SegmentOps ops(k);
  // Vertices are counted as whole numbers from 1, and their points are whole numbers:
  // each goes into the tables as it is.
  long v = 1;
  for (w.plot_index = 1; w.plot_index <= count; w.plot_index += 1, ++v) {
    const long from = l.line_vertex_point[v - 1];
    long to = l.line_vertex_point[v];
    w.work_m = static_cast<double>(from);
    w.segment_end_point = static_cast<double>(to);
    const Sjis& copy = l.line_vertex_name[v];
    if (!is_point_number(k, w.segment_end_point) || !same_name(p.point_names[to], copy)) {
      long found = first_point_named(p, copy, NameLookup::Record);
      if (found > 0) {
        set_vertex_point(l, v, static_cast<std::int16_t>(found));
        to = found;
        w.segment_end_point = static_cast<double>(found);
      }
    }
    if (v == 1) continue;
    const std::int16_t type = l.line_vertex_type[v];
    set_type_text(w.line_type_text, type);
    // The pen of set_line_style_for_type: a type's text of one digit sets it.
    if (type >= 0 && type <= 9) {
      ops.pen.colour = line_style_of_type(type);
      k.pf.draw(Win::View, ops.pen);
    }
    w.segment_style = l.line_vertex_layer[v];
    draw_segment(k, ops, v, from, to);
  }
  if (w.plot_index < 2) w.plot_index = 2;
}

void draw_line_segment(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  if (!layer_drawn(l, w.segment_style)) return;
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
  draw_arc_segment(k, arc);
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

bool radius_short_of_chord(double r, double half_chord) {
  return r != 0 && std::fabs(r) < half_chord * (1 - 1e-12);
}

bool arc_short_of_chord(const Kalvori& k, double v) {
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  const Sjis& arc = l.line_vertex_arc.at(v);
  if (arc.empty() || v < 1) return false;
  const double a = l.line_vertex_point.at(v - 1), b = l.line_vertex_point.at(v);
  if (a < 0 || b < 0 || a > static_cast<double>(p.point_capacity) ||
      b > static_cast<double>(p.point_capacity))
    return false;
  const double half_chord =
      std::hypot(p.point_x.at(a) - p.point_x.at(b), p.point_y.at(a) - p.point_y.at(b)) / 2;
  return radius_short_of_chord(string_to_number(arc), half_chord);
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
  set_vertex_arc(l, l.line_vertex_count,
                 number_to_string(round_6_decimals(radius)) + number_to_string(round_6_decimals(flag)));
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
  set_vertex_arc(l, last, number_to_string(radius) + (c / 2 > d_pm ? " 0" : " 1"));
  return true;
}

}  // namespace kal
