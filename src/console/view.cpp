#include "console/view.h"

#include <algorithm>

#include "platform/number_text.h"

namespace kal {

double view_column_of(const Kalvori& k, double y) {
  return (y - k.work.view_origin_y) / k.work.view_scale;
}

double view_row_of(const Kalvori& k, double x) {
  const Work& w = k.work;
  return w.view_height_px - (x - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
}

void redraw_view(Kalvori& k) {
  Work& w = k.work;
  Backend& be = k.pf.be;
  DrawOp bg{DrawOp::Background};
  bg.colour = -1;
  int g = static_cast<int>(k.settings.RG) * 17;
  bg.rgb = (static_cast<std::uint32_t>(g) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(g);
  k.pf.draw(Win::View, bg);
  w.view_height_px = be.client_height(Win::View);
  w.view_width_px = be.client_width(Win::View);
  w.view_half_height = w.view_height_px / 2;
  w.view_half_width = w.view_width_px / 2;
  w.answer_ready = 0;
  w.redraw_request = 0;
  k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
  be.set_mouse_pointer(Win::View, 2);
  int colour = k.settings.RG == 15 ? 0 : 11;
  for (long i = 1; i <= static_cast<long>(k.points.point_count); ++i) {
    double col = view_column_of(k, k.points.point_y[i]);
    double row = view_row_of(k, k.points.point_x[i]);
    if (col < 0 || row < 0 || col > w.view_width_px || row > w.view_height_px) continue;
    DrawOp c{DrawOp::Circle};
    c.x1 = col;
    c.y1 = row;
    c.r = 2;
    c.colour = colour;
    k.pf.draw(Win::View, c);
    if (k.settings.ZEE == 1) {
      DrawOp t{DrawOp::Text};
      t.x1 = col;
      t.y1 = row;
      t.colour = 1;
      t.text = k.points.point_names[i];
      k.pf.draw(Win::View, t);
    }
  }
  w.marked_point = w.last_point;
  be.set_mouse_pointer(Win::View, 0);
}

void next_window_layout(Kalvori& k) {
  Settings& s = k.settings;
  s.GAMEN = s.GAMEN >= 2 ? 0 : s.GAMEN + 1;
  Backend& be = k.pf.be;
  // Main window at the top left with its 63 columns; the view beside it; the navigator
  // under the main window (layout 1 gives the view the whole right side, 2 a wider view).
  double main_w = 512, main_h = 39 * 18 + 30;
  double view_px_left = s.GAMEN == 2 ? 256 : 512;
  constexpr double view_units = 254.0 / 96.0, nav_units = 100.0 / 96.0;
  be.restore(Win::Main);
  be.move_window(Win::Main, 0, 0);
  be.resize_window(Win::Main, main_w, main_h);
  be.restore(Win::View);
  be.move_window(Win::View, view_px_left * view_units, 0);
  be.resize_window(Win::View, (1280 - view_px_left) * view_units, 1024 * view_units);
  if (k.work.no_help_file != 1) {
    be.restore(Win::Nav);
    be.move_window(Win::Nav, 0, main_h * nav_units);
    be.resize_window(Win::Nav, 512 * nav_units, (1024 - main_h) * nav_units);
  }
  k.work.redraw_request = 1;
}

void windows_topmost(Kalvori& k) {
  k.pf.be.set_topmost(Win::Main, true);
  if (k.work.no_help_file != 1) k.pf.be.set_topmost(Win::Nav, true);
}

void draw_navigator_picture(Kalvori& k) {
  DrawOp p{DrawOp::Picture};
  p.text = k.pf.folders.program + "kalvori.png";
  p.x1 = 0;
  p.y1 = 0;
  p.x2 = k.pf.be.client_width(Win::Nav);
  p.y2 = k.pf.be.client_height(Win::Nav);
  k.pf.draw(Win::Nav, p);
}

void zoom_view_in(Kalvori& k) {
  Work& w = k.work;
  w.view_scale = w.view_scale / 2;
  w.view_origin_x = w.mouse_x - w.view_half_height * w.view_scale * w.view_axis_ratio;
  w.view_origin_y = w.mouse_y - w.view_half_width * w.view_scale;
  w.redraw_request = 1;
}

void zoom_view_out(Kalvori& k) {
  Work& w = k.work;
  double cx = w.view_origin_x + w.view_half_height * w.view_scale * w.view_axis_ratio;
  double cy = w.view_origin_y + w.view_half_width * w.view_scale;
  w.view_scale = w.view_scale * 2;
  w.view_origin_x = cx - w.view_half_height * w.view_scale * w.view_axis_ratio;
  w.view_origin_y = cy - w.view_half_width * w.view_scale;
  w.redraw_request = 1;
}

void fit_view_to_all_points(Kalvori& k) {
  Work& w = k.work;
  long n = static_cast<long>(k.points.point_count);
  bool any = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (long i = 1; i <= n; ++i) {
    double x = k.points.point_x[i], y = k.points.point_y[i];
    if (x == 0 && y == 0) continue;
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  if (any && w.view_width_px > 0 && w.view_height_px > 0) {
    double sx = (y1 - y0) / (w.view_width_px * 0.9);
    double sy = (x1 - x0) / (w.view_height_px * 0.9 * w.view_axis_ratio);
    w.view_scale = std::max({sx, sy, 0.001});
    w.view_origin_x = (x0 + x1) / 2 - w.view_half_height * w.view_scale * w.view_axis_ratio;
    w.view_origin_y = (y0 + y1) / 2 - w.view_half_width * w.view_scale;
  }
  w.redraw_request = 1;
}

void draw_tool_palette(Kalvori&) {}

}  // namespace kal
