// How a cell of the text window is painted: the colour that fills the cell and the colour
// of its character. Codes 8 to 15 draw reversed cells: the text colour fills the cell and
// the character takes the background colour.
#pragma once
#include <cstdint>

#include "platform/surface.h"
#include "platform/text_screen.h"

namespace kal {

struct CellPaint {
  std::uint32_t fill = 0, ink = 0;  // RGB
};

inline CellPaint cell_paint(const Cell& c) {
  const std::uint32_t text = text_colour_rgb(c.fg), back = drawing_colour_rgb(c.bg);
  const bool reversed = c.fg >= 8;
  return {reversed ? text : back, reversed ? back : text};
}

}  // namespace kal
