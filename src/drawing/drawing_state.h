// State that only the drawing programs touch: the line editor's answers, the drawing
// sheet's frame on the view and the screen plot's browsing.
#pragma once
#include "platform/sjis.h"

namespace kal {

struct DrawingState {
  // The line editor: the line type answered (10 = all types, or each keeps its own), the
  // label shown for 10, and the rule and action of the change at selected points.
  double line_type_input = 10;
  Sjis line_type_wildcard_label;
  double line_change_rule = 1, line_change_action = 0;

  // The drawing sheet: the colour of its frame on the view (RG while it is wiped), the
  // selection the sheet was last fitted to, and the frame last drawn (origin column and
  // row in view units, paper width and height, scale).
  double sheet_frame_colour = 13;
  double sheet_selection_last = -1;
  double frame_col = 0, frame_row = 0, frame_width = 0, frame_height = 0, frame_scale = 0;
  bool frame_drawn = false;

  // The screen plot: the browse position (its saved copy is station_height), the lookup
  // flag and the previous point of the chain of "S".
  double browse_pos = 0;
  bool lookup_pending = false;
  bool chain_started = false;
  double chain_col = 0, chain_row = 0;

  // The print's ink (0 black, 1 colour) and the colours each printed drawing derives
  // from it: elevations, code texts and names, marks and contour texts (text colours),
  // the grid and the lines (graphics colours).
  double print_ink_mode = 0;
  int print_height_colour = 0, print_info_colour = 0, print_name_colour = 0, print_mark_colour = 0;
  int print_grid_colour = 0, print_line_colour = 0;
};

}  // namespace kal
