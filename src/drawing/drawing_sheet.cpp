// The drawing sheet: the scale and origin fitted to the selected points, the frame of
// the sheet on the view and the grid interval of a scale.
#include <cmath>

#include "drawing/cad_menu.h"
#include "drawing/view_graphics.h"
#include "drawing/view_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

// The frame with origin (c0, r0) in view units, paper w x h metres at scale s, turned by
// the current rotation, in `colour`; its captions in the text colour of the same hue.
void draw_frame(Kalvori& k, double c0, double r0, double w, double h, double s, int colour) {
  Work& work = k.work;
  Platform& pf = k.pf;
  view_line_style(k, 0);
  const double turn = dms_to_degrees(work.sheet_rotation);
  const double cs = cos_degrees(turn) * s / work.view_scale;
  const double sn = sin_degrees(turn) * s / work.view_scale;
  auto width = [&](double units) {
    DrawOp op{DrawOp::LineWidth};
    op.r = units;
    pf.draw(Win::View, op);
  };
  const double ul_c = c0 + sn * h, ul_r = r0 - cs * h;
  const double ur_c = ul_c + cs * w, ur_r = ul_r + sn * w;
  const double lr_c = ur_c - sn * h, lr_r = ur_r + cs * h;
  width(0);
  view_line(k, c0, r0, ul_c, ul_r, colour);
  view_line(k, ul_c, ul_r, ur_c, ur_r, colour);
  width(6);
  view_line(k, ur_c, ur_r, lr_c, lr_r, colour);
  view_line(k, lr_c, lr_r, c0, r0, colour);
  width(0);
  int caption = colour;
  if (caption == 13) caption = 6;
  if (caption == 15) caption = 7;
  view_text_at(
      k, c0, r0, caption,
      "原点 " + number_to_string(std::floor(h * 1000)) + " ×" + number_to_string(std::floor(w * 1000)) + " ",
      colour);
  const double kept_angle = work.angle_deg;
  const Sjis kept_text = work.angle_text;
  work.angle_deg = turn;
  angle_to_dms_text(k);
  const Sjis angle = sjis_trim(work.angle_text);
  work.angle_deg = kept_angle;
  work.angle_text = kept_text;
  view_text_at(k, ul_c - 100, ul_r - 22, caption, "回転角=" + angle + "  S=1/" + number_to_string(s), colour);
}

}  // namespace

void plot_coordinates_of_point(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  double& horizontal = w.back_direction;
  double& vertical = w.point_c_y;
  const double n = w.occupied_y;
  if (w.plot_names_flag == 1) {
    horizontal = p.point_y.at(n);
    vertical = p.point_x.at(n);
  } else {
    horizontal = p.point_x.at(n);
    vertical = p.point_z.at(n);
  }
}

void fit_drawing_scale(Kalvori& k) {
  Work& w = k.work;
  const double& extent_max_x = w.calculation_mode;
  const double& extent_max_y = w.horizontal_distance;
  // A paper side of 0 has no scale: the old one stays.
  if (w.paper_height == 0 || w.paper_width == 0) {
    k.pf.print("計算出来ません", nl);
    return;
  }
  const double vertical_range = extent_max_x - w.sheet_origin_x;
  const double horizontal_range = extent_max_y - w.sheet_origin_y;
  const double s1 = vertical_range / w.paper_height;
  const double s2 = horizontal_range / w.paper_width;
  const double s = s2 >= s1 ? s2 : s1;
  const double fitted = std::floor(s * f32(1.1f));
  if (fitted > 0) {
    w.drawing_scale = fitted;
    return;
  }
  // One point, or points closer than a whole scale can spread over the paper, fit no
  // scale. The drawing keeps its scale when that is a whole one whose sheet holds the
  // points wherever the origin, centred and rounded down to a whole metre, falls (up to
  // 1 m of room on each side); else it is drawn at 1:500.
  constexpr double kSurveyScale = 500;
  const double kept = w.drawing_scale;
  const bool holds = kept >= 1 && kept == std::floor(kept) &&
                     w.paper_height * kept * w.view_axis_ratio >= vertical_range + 2 &&
                     w.paper_width * kept >= horizontal_range + 2;
  if (!holds) w.drawing_scale = kSurveyScale;
}

void set_up_plot_view(Kalvori& k) {
  Work& w = k.work;
  const double& extent_max_x = w.calculation_mode;
  const double& extent_max_y = w.horizontal_distance;
  k.drawing.sheet_selection_last = w.selection_last;
  const double kept_x = w.sheet_origin_x, kept_y = w.sheet_origin_y;
  compute_plot_extents(k);
  // A selection that names no point has no extents: the sheet stays as it was.
  if (extent_max_x < w.sheet_origin_x || extent_max_y < w.sheet_origin_y) {
    w.sheet_origin_x = kept_x;
    w.sheet_origin_y = kept_y;
    return;
  }
  fit_drawing_scale(k);
  const double s = w.drawing_scale;
  const double vmin = w.sheet_origin_x, hmin = w.sheet_origin_y;
  w.sheet_origin_x = std::floor(vmin - (w.paper_height * s * w.view_axis_ratio - (extent_max_x - vmin)) / 2);
  w.sheet_origin_y = std::floor(hmin - (w.paper_width * s - (extent_max_y - hmin)) / 2);
}

void draw_sheet_frame(Kalvori& k) {
  Work& w = k.work;
  DrawingState& d = k.drawing;
  if (w.view_scale == 0 || w.view_axis_ratio == 0) return;
  const double c0 = (w.sheet_origin_y - w.view_origin_y) / w.view_scale;
  const double r0 =
      w.view_height_px - (w.sheet_origin_x - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
  draw_frame(k, c0, r0, w.paper_width, w.paper_height, w.drawing_scale,
             static_cast<int>(d.sheet_frame_colour));
  d.frame_col = c0;
  d.frame_row = r0;
  d.frame_width = w.paper_width;
  d.frame_height = w.paper_height;
  d.frame_scale = w.drawing_scale;
  d.frame_drawn = true;
}

void erase_sheet_frame(Kalvori& k) {
  DrawingState& d = k.drawing;
  d.sheet_frame_colour = k.settings.RG;
  if (!d.frame_drawn || k.work.view_scale == 0) return;
  draw_frame(k, d.frame_col, d.frame_row, d.frame_width, d.frame_height, d.frame_scale,
             static_cast<int>(d.sheet_frame_colour));
}

SheetPoint sheet_coordinates(const Kalvori& k, double x, double y, double factor, bool divide_by_ratio) {
  const Work& w = k.work;
  const double e = (y - w.sheet_origin_y) * factor;
  double n = (x - w.sheet_origin_x) * factor;
  if (divide_by_ratio) n = n / w.view_axis_ratio;
  return SheetPoint{rotated_x(e, n, w.sheet_rotation), rotated_y(e, n, w.sheet_rotation)};
}

void set_grid_interval_from_scale(Kalvori& k) {
  Work& w = k.work;
  struct Row {
    double from, interval;
  };
  static const Row rows[] = {{1, 0.1},  {5, 0.5},  {10, 1},     {50, 5},     {100, 10},
                             {250, 25}, {500, 50}, {1000, 100}, {5000, 500}, {10000, 1000}};
  w.grid_interval = 0;
  for (const Row& r : rows)
    if (w.drawing_scale >= r.from) w.grid_interval = r.interval;
}

const char* unusable_grid_interval(double interval, double scale) {
  if (!(interval > 0)) return nullptr;
  if (interval / std::fabs(scale) * 1000 < kPenSpacingMm) return " 間隔が図面上で0.1mmより狭くなります";
  return nullptr;
}

bool paper_walk_bounded(double first, double last, double step, double paper_mm) {
  if (!(step > 0)) return false;
  if (!(first + step > first) || !(last + step > last)) return false;
  return (last - first) / step <= paper_mm / kPenSpacingMm + 1;
}

double contour_mark_pitch(const Kalvori& k, double z1, double z2) {
  const Work& w = k.work;
  const double most = std::hypot(w.paper_width, w.paper_height) * 1000 / kPenSpacingMm;
  const double rise = std::fabs(z2 - z1);
  auto moves = [](double z, double p) { return z + p != z && z - p != z; };
  // 1, 5, 10, 50, 100, ...: every thinned mark is a multiple of 5 m and keeps its
  // whole height as its label.
  double pitch = 1;
  for (int i = 0; std::isfinite(pitch); ++i) {
    if (rise / pitch <= most && moves(z1, pitch) && moves(z2, pitch)) return pitch;
    pitch *= i % 2 == 0 ? 5 : 2;
  }
  return pitch;
}

}  // namespace kal
