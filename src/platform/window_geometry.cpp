#include "platform/window_geometry.h"

#include <algorithm>

namespace kal {

double WindowGeometry::units_per_px(Win w) {
  switch (w) {
    case Win::View:
      return 254.0 / 96.0;  // 0.1 mm
    case Win::Nav:
      return 100.0 / 96.0;  // 0.01 inch
    default:
      return 1.0;
  }
}

namespace {

// One side of a window kept within [0, extent]: moved in so that all of it is on the
// screen; one longer than the screen is cut to it.
void keep_within(double& start, double& length, double extent) {
  length = std::min(length, extent);
  start = std::clamp(start, 0.0, extent - length);
}

}  // namespace

WindowGeometry::Rect WindowGeometry::on_screen() const {
  Rect r{left, top, outer_w, outer_h};
  if (!screen.keep_within || maximized) return r;
  keep_within(r.left, r.width, screen.width);
  keep_within(r.top, r.height, screen.height);
  return r;
}

void WindowGeometry::maximize() {
  if (!maximized) {
    saved_left = left;
    saved_top = top;
    saved_w = outer_w;
    saved_h = outer_h;
  }
  maximized = true;
  minimized = false;
  left = -kFrameW / 2;
  top = 0;
  outer_w = screen.width + kFrameW;
  outer_h = screen.height;
}

void WindowGeometry::restore() {
  if (maximized) {
    left = saved_left;
    top = saved_top;
    outer_w = saved_w;
    outer_h = saved_h;
  }
  maximized = false;
  minimized = false;
}

void WindowGeometry::move(Win w, double left_units, double top_units) {
  maximized = false;
  left = left_units / units_per_px(w);
  top = top_units / units_per_px(w);
}

void WindowGeometry::resize(Win w, double outer_width_units, double outer_height_units) {
  maximized = false;
  outer_w = outer_width_units / units_per_px(w);
  outer_h = outer_height_units / units_per_px(w);
}

double WindowGeometry::client_width(Win w) const {
  return std::max(0.0, on_screen().width - kFrameW) * units_per_px(w);
}

double WindowGeometry::client_height(Win w) const {
  return std::max(0.0, on_screen().height - kFrameH) * units_per_px(w);
}

}  // namespace kal
