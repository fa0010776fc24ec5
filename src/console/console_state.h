// State of the waiting-time readout, the click answers and the mouse zoom that only the
// console routines read and set.
#pragma once
#include <cstdint>

#include "platform/sjis.h"

namespace kal {

struct ConsoleState {
  // Pointer positions (the view's in world X, Y; the main window's in pixels) at this and
  // at the previous waiting pass, and when each last changed (ms of the day).
  double text_mouse_x = 0, text_mouse_y = 0;
  double last_view_mouse_x = 0, last_view_mouse_y = 0;
  double last_text_mouse_x = 0, last_text_mouse_y = 0;
  std::int32_t view_mouse_time = 0, text_mouse_time = 0;

  // The caption readout.
  double readout_point = 0;
  double readout_ref_x = 0, readout_ref_y = 0;
  double readout_local_x = 0, readout_local_y = 0;
  double readout_distance = 0;
  Sjis angle_label;
  Sjis view_caption;

  // The left drag.
  double press_view_x = 0, press_view_y = 0;
  double drag_factor = 0;
  double drag_circles_shown = 0;

  // Coordinate-value clicks.
  double previous_pick_x = 0, previous_pick_y = 0;

  // The tool column.
  double palette_click_x = 0, palette_click_y = 0;

  // The direction guide last drawn: origin (u, v), circle radius, line step, and the
  // curve radius it was drawn for (0: a line).
  double guide_u = 0, guide_v = 0, guide_radius = 0, guide_du = 0, guide_dv = 0, guide_curve = 0;

  // What the last drawing of the view that failed told the user (empty once the view has
  // been drawn whole again): the same failure is not told twice.
  Sjis view_fault_told;
};

}  // namespace kal
