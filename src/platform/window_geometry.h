// Where a window stands on the screen, as both backends keep it: pixels inside, each
// window's own units (view 0.1 mm, navigator 0.01 inch, main window pixels) towards the
// program. A frame is 8 px wider and 30 px taller than its client area. The headless
// backend's screen is a virtual one of 1280 x 1024 px at 96 DPI; the desktop backend's is
// the real screen's work area.
#pragma once
#include "platform/runtime.h"

namespace kal {

struct WindowGeometry {
  static constexpr double kScreenW = 1280, kScreenH = 1024, kFrameW = 8, kFrameH = 30;
  static double units_per_px(Win w);

  // The screen the window stands on, in pixels, and whether the window is kept within
  // it. Where it is not, a window reaches past the edges as far as it is placed.
  struct Screen {
    double width = kScreenW, height = kScreenH;
    bool keep_within = false;
  };
  Screen screen;

  bool minimized = false, maximized = false;
  // As the program placed the window (pixels, the outer edges).
  double left = 0, top = 0, outer_w = 512, outer_h = 400;
  double saved_left = 0, saved_top = 0, saved_w = 512, saved_h = 400;

  // Where the window stands: as placed, or within the screen when it is kept there. A
  // window reaching past an edge is moved in until all of it is on the screen; one wider
  // or taller than the screen is cut to it. A maximised window stands as maximised.
  struct Rect {
    double left, top, width, height;
  };
  Rect on_screen() const;

  // Maximised: the whole screen, the frame's sides just off it.
  void maximize();
  void restore();
  void move(Win w, double left_units, double top_units);
  void resize(Win w, double outer_width_units, double outer_height_units);
  double client_width(Win w) const;
  double client_height(Win w) const;
  double window_width(Win w) const { return on_screen().width * units_per_px(w); }
  double window_height(Win w) const { return on_screen().height * units_per_px(w); }
};

}  // namespace kal
