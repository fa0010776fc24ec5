// The tool palette at the left edge of the dynamic view while lines are entered or
// points registered and marked: line types, the three-point arc, undo, the erasing mode,
// the layers with their visibility and the marks of new points, with the name of the
// point in hand above it. The clicks on it are decoded by the prompt's mouse handler.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Paints the whole palette from the shared state (nothing but the view's font size
// when it does not apply: lines hidden, no point prompt, or palette mode 0).
void draw_tool_palette(Kalvori& k);

}  // namespace kal
