#include "drawing/view_graphics.h"

namespace kal {

void view_point(Kalvori& k, double x, double y, int colour) {
  DrawOp p{DrawOp::Point};
  p.x1 = x;
  p.y1 = y;
  p.colour = colour;
  k.pf.draw(Win::View, p);
}

void view_text(Kalvori& k, int colour, const Sjis& text, int mode) {
  DrawOp t{DrawOp::Text};
  t.follow = true;
  t.colour = colour;
  t.mode = mode;
  t.text = text;
  k.pf.draw(Win::View, t);
}

void view_text_at(Kalvori& k, double x, double y, int colour, const Sjis& text, int anchor_colour, int mode) {
  view_point(k, x, y, anchor_colour);
  DrawOp t{DrawOp::Text};
  t.x1 = x;
  t.y1 = y;
  t.colour = colour;
  t.mode = mode;
  t.text = text;
  k.pf.draw(Win::View, t);
}

void view_line(Kalvori& k, double x1, double y1, double x2, double y2, int colour) {
  DrawOp l{DrawOp::Line};
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  l.colour = colour;
  k.pf.draw(Win::View, l);
}

void view_line_to(Kalvori& k, double x2, double y2, int colour) {
  DrawOp l{DrawOp::Line};
  l.follow = true;
  l.x2 = x2;
  l.y2 = y2;
  l.colour = colour;
  k.pf.draw(Win::View, l);
}

void view_box(Kalvori& k, double x1, double y1, double x2, double y2, int colour, bool filled) {
  DrawOp b{filled ? DrawOp::FilledBox : DrawOp::Box};
  b.x1 = x1;
  b.y1 = y1;
  b.x2 = x2;
  b.y2 = y2;
  b.colour = colour;
  k.pf.draw(Win::View, b);
}

void view_circle(Kalvori& k, double x, double y, double r, int colour, double aspect, double start,
                 double end, bool filled) {
  DrawOp c{DrawOp::Circle};
  c.x1 = x;
  c.y1 = y;
  c.r = r;
  c.colour = colour;
  c.aspect = aspect;
  c.start = start;
  c.end = end;
  c.filled = filled;
  k.pf.draw(Win::View, c);
}

void view_graphic_text(Kalvori& k, double x, double y, const Sjis& text, int colour, int turn, double wfac,
                       double hfac) {
  DrawOp t{DrawOp::GraphicText};
  t.x1 = x;
  t.y1 = y;
  t.text = text;
  t.colour = colour;
  t.turn = turn;
  t.wfac = wfac;
  t.hfac = hfac;
  k.pf.draw(Win::View, t);
}

void view_line_style(Kalvori& k, int style) {
  DrawOp s{DrawOp::LineStyle};
  s.colour = style;
  k.pf.draw(Win::View, s);
}

void view_font_size(Kalvori& k, double points) {
  DrawOp f{DrawOp::FontSize};
  f.r = points;
  k.pf.draw(Win::View, f);
}

}  // namespace kal
