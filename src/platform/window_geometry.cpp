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
  outer_w = kScreenW + kFrameW;
  outer_h = kScreenH;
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
  return std::max(0.0, outer_w - kFrameW) * units_per_px(w);
}

double WindowGeometry::client_height(Win w) const {
  return std::max(0.0, outer_h - kFrameH) * units_per_px(w);
}

}  // namespace kal
