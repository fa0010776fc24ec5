// The connection lines and the view's overlays in the dynamic view, and the extents of a
// point list for plots. These are the plain forms the view's redraw calls; the line
// editor and the plot programs build on them.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The segments of the connection-line store in the view (nothing when ZEF = -1).
void draw_connection_lines(Kalvori& k);
// What follows the points and lines: the grid (ZEH = 1), the tool column and the
// direction guide.
void draw_view_overlays(Kalvori& k);
// Extents of the listed points: X and Y with plot_names_flag = 1, else Z and X. Minimum X
// in sheet_origin_x, maximum X in calculation_mode, minimum Y in sheet_origin_y, maximum Y
// in horizontal_distance.
void compute_plot_extents(Kalvori& k);

}  // namespace kal
