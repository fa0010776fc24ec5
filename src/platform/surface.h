// Drawing into the graphics windows (the dynamic view in 0.1 mm, the navigator in
// 0.01 inch). Every drawing call becomes a DrawOp handed to the backend: the desktop
// backend paints it into the window's backing image, the headless one records it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/sjis.h"

namespace kal {

struct DrawOp {
  enum Kind : std::uint8_t {
    Clear,       // whole client area in the background colour
    Background,  // background colour: colour = code, or rgb when colour < 0
    Point,       // x1,y1; colour -1 moves without drawing
    Line,        // x1,y1 -> x2,y2
    Box,         // outlined box x1,y1 .. x2,y2
    FilledBox,   // filled with the colour
    Circle,      // centre x1,y1, radius r, start/end as fractions of a turn, aspect
    Text,        // text at the drawing position (x1,y1), text colour
    Picture,     // picture `text` (a path) stretched into x1,y1 .. x2,y2; with a piece
                 // (piece_w, piece_h > 0) only that rectangle of the picture, in the
                 // units of the window the whole picture first covered
    LineStyle,   // style in `colour` (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot)
    LineWidth,   // width in r
    FontSize,    // size in points in r
  };
  DrawOp() = default;
  DrawOp(Kind k) : kind(k) {}  // NOLINT: DrawOp{DrawOp::Line} reads as the operation's name

  Kind kind = Clear;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;
  double r = 0, start = 0, end = 0, aspect = 1;
  std::uint32_t rgb = 0;
  double piece_x = 0, piece_y = 0, piece_w = 0, piece_h = 0;
  Sjis text;
};

// RGB of the colour codes used for backgrounds and drawing.
std::uint32_t drawing_colour_rgb(int code);
// RGB of the text colour codes (mode 4: codes 8..15 give the colour of code - 8).
std::uint32_t text_colour_rgb(int code);

}  // namespace kal
