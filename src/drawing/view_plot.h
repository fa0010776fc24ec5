// The view's overlays in the dynamic view, and the extents of a point list for plots.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// What follows the points and lines: the grid (ZEH = 1), the tool column and the
// direction guide.
void draw_view_overlays(Kalvori& k);
// Extents of the listed points: X and Y with plot_names_flag = 1, else Z and X. Minimum X
// in sheet_origin_x, maximum X in calculation_mode, minimum Y in sheet_origin_y, maximum Y
// in horizontal_distance.
void compute_plot_extents(Kalvori& k);

}  // namespace kal
