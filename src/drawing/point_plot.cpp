#include "drawing/point_plot.h"

#include "console/view.h"

namespace kal {

namespace {

constexpr double kPlusHalf = 15;  // half the arm of the "+" mark, in view units

void draw_plus(Kalvori& k, double col, double row, int colour) {
  DrawOp a{DrawOp::Line};
  a.colour = colour;
  a.x1 = col - kPlusHalf, a.y1 = row, a.x2 = col + kPlusHalf, a.y2 = row;
  k.pf.draw(Win::View, a);
  a.x1 = col, a.y1 = row - kPlusHalf, a.x2 = col, a.y2 = row + kPlusHalf;
  k.pf.draw(Win::View, a);
}

bool inside_view(const Kalvori& k, double col, double row) {
  const Work& w = k.work;
  return col >= 0 && row >= 0 && col <= w.view_width_px && row <= w.view_height_px;
}

}  // namespace

void plot_stored_point_in_colours(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  double i = w.marked_point;
  double col = view_column_of(k, p.point_y.at(i));
  double row = view_row_of(k, p.point_x.at(i));
  if (!inside_view(k, col, row)) return;
  const Settings& s = k.settings;
  if (s.ZEG == -1) {
    DrawOp c{DrawOp::Circle};
    c.x1 = col, c.y1 = row, c.r = 2;
    c.colour = static_cast<int>(w.draw_colour);
    k.pf.draw(Win::View, c);
  }
  if (s.ZEE == 1) {
    DrawOp t{DrawOp::Text};
    t.x1 = col, t.y1 = row;
    t.colour = static_cast<int>(w.marker_style);
    t.text = p.point_names.at(i);
    k.pf.draw(Win::View, t);
  }
}

void plot_stored_point(Kalvori& k) {
  k.work.draw_colour = k.settings.RG == 15 ? 0 : 11;
  k.work.marker_style = 1;
  plot_stored_point_in_colours(k);
}

void plot_stored_point_highlighted(Kalvori& k) {
  k.work.draw_colour = 5;
  k.work.marker_style = 3;
  plot_stored_point_in_colours(k);
}

void plot_current_point(Kalvori& k) {
  Work& w = k.work;
  if (w.marker_col != 0 || w.marker_row != 0)
    draw_plus(k, w.marker_col, w.marker_row, k.settings.RG == 15 ? 0 : 11);
  double col = view_column_of(k, w.cur_y);
  double row = view_row_of(k, w.cur_x);
  draw_plus(k, col, row, 2);
  if (!w.input_text.empty()) {
    DrawOp t{DrawOp::Text};
    t.x1 = col, t.y1 = row;
    t.colour = 2;
    t.text = w.input_text;
    k.pf.draw(Win::View, t);
  }
  w.marker_col = col;
  w.marker_row = row;
}

}  // namespace kal
