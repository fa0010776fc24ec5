// Where a window stands on the virtual screen of 1280 x 1024 px at 96 DPI, as both
// backends keep it: pixels inside, each window's own units (view 0.1 mm, navigator
// 0.01 inch, main window pixels) towards the program. A frame is 8 px wider and 30 px
// taller than its client area.
#pragma once
#include "platform/runtime.h"

namespace kal {

struct WindowGeometry {
  static constexpr double kScreenW = 1280, kScreenH = 1024, kFrameW = 8, kFrameH = 30;
  static double units_per_px(Win w);

  bool minimized = false, maximized = false;
  double left = 0, top = 0, outer_w = 512, outer_h = 400;
  double saved_left = 0, saved_top = 0, saved_w = 512, saved_h = 400;

  // Maximised: the whole screen, the frame's sides just off it.
  void maximize();
  void restore();
  void move(Win w, double left_units, double top_units);
  void resize(Win w, double outer_width_units, double outer_height_units);
  double client_width(Win w) const;
  double client_height(Win w) const;
  double window_width(Win w) const { return outer_w * units_per_px(w); }
  double window_height(Win w) const { return outer_h * units_per_px(w); }
};

}  // namespace kal
