// The coordinate grid of the drawing: lines of constant X and of constant Y at the grid
// interval, turned with the sheet, clipped to the paper and labelled at both ends.
#include <cmath>

#include "drawing/cad_menu.h"
#include "dxf/dxf.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

constexpr double kEpsilon = f32(1e-20f);

// One family of grid lines: values from the least multiple of g above `centre` - `half`
// up to `centre` + `half`, the candidates over `paper_mm` millimetres of paper. `line` sets
// the line's two unturned ends and its label for the running value work_w. A family whose
// lines would fall closer on the paper than a pen draws them apart, or where the interval
// no longer moves the value on, is left out.
template <class SetLine>
void grid_family(Kalvori& k, double centre, double half, double paper_mm, double label_angle, SetLine line) {
  Work& w = k.work;
  const double g = w.grid_interval;
  double& value = w.work_w;
  value = float_floor((centre - half) / g + 1) * g;
  if (!paper_walk_bounded(value, centre + half, g, paper_mm)) return;
  for (;;) {
    w.angle_deg = label_angle;
    normalise_label_angle(k);
    line();
    clip_grid_line_to_sheet(k);
    if (w.occupied_x != 0) write_dxf_grid_line(k);
    const double next = value + g;
    // An interval too small to move the value on ends the family too.
    if (next == value) break;
    value = next;
    if (!(value <= centre + half)) break;
  }
}

}  // namespace

void write_dxf_grid(Kalvori& k) {
  Work& w = k.work;
  const double g = w.grid_interval;
  // No grid for an interval of 0 or less: the value loops would never end.
  if (!(g > 0)) return;
  const double s = w.drawing_scale;
  const double width = w.paper_width * 1000, height = w.paper_height * 1000;
  const double x0 = w.sheet_origin_x, y0 = w.sheet_origin_y;
  const double turn = dms_to_degrees(w.sheet_rotation);
  Sjis& label = w.file_path;
  grid_family(k, x0, w.paper_height * s * 5, 10 * height, 360 - turn, [&] {
    const double v = divide(divide(w.work_w - x0, s) * 1000, w.view_axis_ratio);
    w.sheet_u2 = -5 * width;
    w.sheet_v2 = v;
    w.contour_level = 5 * width;
    w.work_o = v;
    label = " X=" + number_to_string(w.work_w);
  });
  grid_family(k, y0, w.paper_width * s * 5, 10 * width, 270 - turn, [&] {
    const double u = divide(w.work_w - y0, s) * 1000;
    w.sheet_u2 = u;
    w.sheet_v2 = 5 * height;
    w.contour_level = u;
    w.work_o = -5 * height;
    label = " Y=" + number_to_string(w.work_w);
  });
}

void clip_grid_line_to_sheet(Kalvori& k) {
  Work& w = k.work;
  const double turn = w.sheet_rotation;
  const double width = w.paper_width * 1000, height = w.paper_height * 1000;
  double& u1 = w.sheet_u2;
  double& v1 = w.sheet_v2;
  double& u2 = w.contour_level;
  double& v2 = w.work_o;
  double& count = w.occupied_x;
  double& side = w.direction_angle;
  const double ua = rotated_x(u1, v1, turn), va = rotated_y(u1, v1, turn);
  const double ub = rotated_x(u2, v2, turn), vb = rotated_y(u2, v2, turn);
  count = 0;
  side = 0;
  int crossings = 0;
  // Where the turned line meets a vertical edge u = e, and a horizontal edge v = e.
  auto v_at = [&](double e) { return (vb - va) / (ub - ua + kEpsilon) * (e - ua) + va; };
  auto u_at = [&](double e) { return (ub - ua) / (vb - va + kEpsilon) * (e - va) + ua; };
  double v = v_at(0);
  if (0 < v && v < height) {
    u1 = 0;
    v1 = v;
    count = 1;
    ++crossings;
  }
  double u = u_at(height);
  if (0 < u && u < width) {
    ++crossings;
    if (count == 1) {
      u2 = u;
      v2 = height;
      count = 2;
    } else if (count == 0) {
      u1 = u;
      v1 = height;
      count = 1;
      side = 2;
    }
  }
  v = v_at(width);
  if (0 < v && v < height) {
    ++crossings;
    if (count == 1) {
      u2 = width;
      v2 = v;
      count = 2;
    } else if (count == 0) {
      u1 = width;
      v1 = v;
      count = 1;
      side = 1;
    }
  }
  u = u_at(0);
  if (0 < u && u < width) {
    ++crossings;
    u2 = u;
    v2 = 0;
    count = 3;
    if (side == 2 && ((turn > 180 && turn <= 270) || turn == 0)) side = 1;
  }
  // A line that touches the paper only at a corner has one counted crossing and would
  // keep an end far off the paper: it is not drawn.
  if (crossings < 2) count = 0;
}

void normalise_label_angle(Kalvori& k) {
  double& a = k.work.angle_deg;
  if (90 < a && a < 270) a += 180;
  if (a < 0) a += 360;
  if (a > 360) a -= 360;
}

void write_dxf_grid_line(Kalvori& k) {
  const Work& w = k.work;
  const double u1 = w.sheet_u2, v1 = w.sheet_v2, u2 = w.contour_level, v2 = w.work_o;
  const double a = w.angle_deg;
  const Sjis& label = w.file_path;
  dxf_line(k, "  0");
  dxf_line(k, "LINE");
  dxf_line(k, "  8");
  dxf_line(k, "方眼");
  dxf_group(k, " 10", u1);
  dxf_group(k, " 20", v1);
  dxf_group(k, " 30", 0);
  dxf_group(k, " 11", u2);
  dxf_group(k, " 21", v2);
  dxf_group(k, " 31", 0);
  // One label ends at its end of the line instead of starting there: shifted back along
  // the reading direction by its width.
  const double bytes = static_cast<double>(string_to_fullwidth(sjis_trim(label)).size());
  const double du = cos_degrees(-a) * bytes * f32(0.7f), dv = sin_degrees(-a) * bytes * f32(0.7f);
  const bool first_shifted = w.direction_angle == 1;
  const Sjis text = string_to_fullwidth(label);
  auto label_at = [&](double u, double v) {
    dxf_text_head(k, "方眼", u, v);
    dxf_group(k, " 40", w.char_size);
    dxf_line(k, " 41");
    dxf_line(k, ".7");
    dxf_line(k, " 50");
    dxf_number_unrounded(k, -a);
    dxf_text_tail(k, text);
  };
  if (first_shifted) {
    label_at(u1 - du, v1 - dv);
    label_at(u2, v2);
  } else {
    label_at(u1, v1);
    label_at(u2 - du, v2 - dv);
  }
}

}  // namespace kal
