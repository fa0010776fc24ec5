// The dynamic view's state: the mapping between world and view, zooming and fitting,
// the full redraw, the window layouts and the window order.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Full redraw: background picture, connection lines, overlays, every stored point.
void redraw_view(Kalvori& k);
// One whole drawing of the view by `draw`, the way every redraw goes. A run-time error
// while drawing leaves the view as far as it was drawn and is told in a message box: its
// line and number, and each profile setting no drawing can take with its value. The
// same failure again (the view still cannot be drawn) is not told again until the view
// has once been drawn whole. The prompt, the menu or the program that asked for the
// redraw goes on.
void draw_view_whole(Kalvori& k, void (*draw)(Kalvori&));
// The background picture, when one was read and F5 has not hidden it.
void draw_background_picture(Kalvori& k);
// Steps GAMEN 0 -> 1 -> 2 -> 0 and arranges the three windows for that layout.
void next_window_layout(Kalvori& k);
// F3: the next layout, with the main window's text region fitted to its new height.
void next_window_layout_key(Kalvori& k);
// Fits the text region to the main window's height at once, so what is printed next
// shows; the waiting question's row moves up with the text scrolled.
void fit_text_region_to_main_window(Kalvori& k);
// The text rows the main window's client height holds: floor(height / 18), kept within
// the 39 rows of the buffer.
int main_window_text_rows(Kalvori& k);
// The illustration tile nav_picture_row, nav_picture_col in the navigator.
void repaint_navigator(Kalvori& k);
// Window order around outside programs.
void windows_topmost(Kalvori& k);
void windows_not_topmost(Kalvori& k);
void main_window_not_topmost(Kalvori& k);
// Plays the navigator picture into the navigator.
void draw_navigator_picture(Kalvori& k);
// View column of a world Y and view row of a world X (view units; rows grow downwards).
double view_column_of(const Kalvori& k, double y);
double view_row_of(const Kalvori& k, double x);
// World X and Y under a pointer position (u, v) the view reports (v is corrected by
// mouse_y_factor).
double world_x_of_pointer(const Kalvori& k, double v);
double world_y_of_pointer(const Kalvori& k, double u);
// A text at view position (x, y) in a colour.
void view_text(Kalvori& k, double x, double y, int colour, const Sjis& text);
// Centres the view on world (x, y).
void centre_view_on(Kalvori& k, double x, double y);
// Scale 1, the world origin at the bottom-left corner, mouse_x = mouse_y = 0.
void reset_view(Kalvori& k);
// The view's scale range (world metres per view unit) that its zoom keys and the mouse
// zoom keep to: below the floor (1e-5 held in single precision) or above the ceiling
// they reset the view. Typed values that set a scale are held to it as well.
constexpr double kViewScaleFloor = static_cast<double>(1e-5f);
constexpr double kViewScaleCeiling = 10000;
// Zoom in by two about the pointer's world position; zoom out by two.
void zoom_view_in(Kalvori& k);
void zoom_view_out(Kalvori& k);
// Every point of the table in view; the point list in view (for plots).
void fit_view_to_all_points(Kalvori& k);
void fit_view_to_point_list(Kalvori& k);
// The local set-out axis (a line, or the circle of a curved axis).
void draw_direction_guide(Kalvori& k);

}  // namespace kal
