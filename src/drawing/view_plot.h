// The view's overlays in the dynamic view, and the extents of a point list for plots.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// What follows the points and lines: the meshes (ZEH = 1), the tool column, the
// direction guide, the saved station, a division's polygon, the sheet frame (in the CAD
// program), the marker of the point in hand, the lot labels, the profile and the route.
void draw_view_overlays(Kalvori& k);
// One mesh of view_grid_spacing metres in colour view_grid_colour.
void draw_view_grid_lines(Kalvori& k);
// The longitudinal profile as its sheet will show it (profile_drawing_on not 0).
void draw_profile_on_view(Kalvori& k);
// The route's intersection-point polygon with the IP numbers (route_plot_flag not 0).
void draw_route_polygon(Kalvori& k);
// Extents of the listed points: X and Y with plot_names_flag = 1, else Z and X. Minimum X
// in sheet_origin_x, maximum X in calculation_mode, minimum Y in sheet_origin_y, maximum Y
// in horizontal_distance.
void compute_plot_extents(Kalvori& k);

}  // namespace kal
