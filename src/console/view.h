// The dynamic view's state, redraw and the window arrangement.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Redraws the view from the view state (background, points, overlays).
void redraw_view(Kalvori& k);
// Steps GAMEN 0 -> 1 -> 2 -> 0 and arranges the three windows for that layout.
void next_window_layout(Kalvori& k);
// Keeps the main window and the navigator above the others.
void windows_topmost(Kalvori& k);
// Plays the navigator picture into the navigator.
void draw_navigator_picture(Kalvori& k);
// World X, Y of a view position and back (view units; rows grow downwards).
double view_column_of(const Kalvori& k, double y);
double view_row_of(const Kalvori& k, double x);
// Zoom by two centred on the pointer's world position, back out by two about the
// view's centre, and the whole point table in view.
void zoom_view_in(Kalvori& k);
void zoom_view_out(Kalvori& k);
void fit_view_to_all_points(Kalvori& k);
// Draws the tool palette of the view where it applies (the palette itself comes with
// the line editor).
void draw_tool_palette(Kalvori& k);

}  // namespace kal
