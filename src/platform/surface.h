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
    Clear,        // whole client area in the background colour
    Background,   // background colour: colour = code, or rgb when colour < 0
    Point,        // x1,y1; colour -1 moves without drawing, kFormColour sets the pixel in
                  // the form's drawing colour
    Line,         // x1,y1 -> x2,y2
    Box,          // outlined box x1,y1 .. x2,y2
    FilledBox,    // filled with the colour
    Circle,       // centre x1,y1, radius r, start/end as fractions of a turn, aspect
    Text,         // text with its top-left corner at (x1,y1): text colour code `colour` in
                  // colour mode `mode` (0, 1 the dim set; 4, 5 the bright one; modes 1 and 5
                  // and codes 8..15 draw reversed cells)
    Picture,      // picture `text` (a path) stretched into x1,y1 .. x2,y2; with a piece
                  // (piece_w, piece_h > 0) only that rectangle of the picture, in the
                  // units of the window the whole picture first covered
    LineStyle,    // style in `colour` (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot)
    LineWidth,    // width in r
    FontSize,     // size in points in r
    GraphicText,  // text with its top-left corner at (x1,y1) in graphics colour `colour`,
                  // no cell background, height x hfac and width x wfac, turned `turn`
                  // quarter turns clockwise as seen about (x1,y1)
  };
  DrawOp() = default;
  DrawOp(Kind k) : kind(k) {}  // NOLINT: DrawOp{DrawOp::Line} reads as the operation's name

  Kind kind = Clear;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;
  double r = 0, start = 0, end = 0, aspect = 1;
  std::uint32_t rgb = 0;
  double piece_x = 0, piece_y = 0, piece_w = 0, piece_h = 0;
  bool follow = false;  // Line, Text: start at the current graphics point, not at (x1,y1)
  bool filled = false;  // Circle: the whole ellipse or the sector filled in the colour
  int mode = 4;         // text colour mode
  int turn = 0;         // quarter turns of a GraphicText
  double wfac = 1, hfac = 1;
  Sjis text;
};

// The colour code that stands for the form's own drawing colour (black), which the
// program never changes.
inline constexpr int kFormColour = -2;

// RGB of the colour codes used for backgrounds and drawing.
std::uint32_t drawing_colour_rgb(int code);
// RGB of the text colour codes: the colour of code mod 8 from the bright set (modes 4
// and 5) or the dim set (modes 0 and 1), whose colour k is drawing colour 2k (1 for 0).
std::uint32_t text_colour_rgb(int code, int mode = 4);
// Width of a text by the fixed metric of the headless backend: a one-byte character half
// an em wide, a double-byte one a whole em.
double fixed_text_width(double em, const Sjis& text);

// Whether text in that code and mode draws reversed cells.
inline bool text_reversed(int code, int mode) { return code >= 8 || mode == 1 || mode == 5; }

}  // namespace kal
