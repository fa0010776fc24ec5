// The drawing operations of the dynamic view as the drawing routines use them: every
// call goes to the view (and its kept picture) as one operation, in view units of 0.1 mm
// with y downwards from the client area's top-left corner.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// A point: sets the pixel (in `colour`, or the form's drawing colour) and makes (x, y)
// the current graphics point, where the next text starts.
void view_point(Kalvori& k, double x, double y, int colour = kFormColour);
// Text at the current graphics point in text colour `colour` and colour mode `mode`
// (the point moves to the text's end).
void view_text(Kalvori& k, int colour, const Sjis& text, int mode = 4);
// A point at (x, y) in `anchor_colour` and then the text there.
void view_text_at(Kalvori& k, double x, double y, int colour, const Sjis& text,
                  int anchor_colour = kFormColour, int mode = 4);
// A line in graphics colour `colour` with the view's current line style.
void view_line(Kalvori& k, double x1, double y1, double x2, double y2, int colour);
// A line from the current graphics point.
void view_line_to(Kalvori& k, double x2, double y2, int colour);
// A box outlined, or filled and outlined, in `colour`.
void view_box(Kalvori& k, double x1, double y1, double x2, double y2, int colour, bool filled);
// A circle, or its arc from `start` to `end` (fractions of a turn clockwise as seen).
void view_circle(Kalvori& k, double x, double y, double r, int colour, double aspect = 1, double start = 0,
                 double end = 0, bool filled = false);
// Graphic text with its top-left corner at (x, y) in graphics colour `colour`.
void view_graphic_text(Kalvori& k, double x, double y, const Sjis& text, int colour, int turn = 0,
                       double wfac = 1, double hfac = 1);
// The view's line style for later lines, boxes and circles (0 solid .. 5 invisible).
void view_line_style(Kalvori& k, int style);
// The view's font size in points.
void view_font_size(Kalvori& k, double points);

// The view's frame as a redraw of the whole view uses it, worked out once: its edges in
// world coordinates (X up the view, Y across) and the view position of a world point,
// each from the same expression as view_column_of and view_row_of, so that every
// position comes out the same to the last bit.
struct ViewFrame {
  explicit ViewFrame(const Work& w)
      : origin_x(w.view_origin_x),
        origin_y(w.view_origin_y),
        top(w.view_origin_x + w.view_height_px * w.view_scale * w.view_axis_ratio),
        right(w.view_origin_y + w.view_width_px * w.view_scale),
        scale(w.view_scale),
        row_scale(w.view_scale * w.view_axis_ratio),
        height_px(w.view_height_px) {}
  // Whether the point lies inside the view, its edges not included.
  bool holds(double x, double y) const { return origin_x < x && x < top && origin_y < y && y < right; }
  double column(double y) const { return (y - origin_y) / scale; }
  double row(double x) const { return height_px - (x - origin_x) / row_scale; }

  double origin_x, origin_y, top, right, scale, row_scale, height_px;
};

}  // namespace kal
