// The running polygon of a parcel: the shoelace sum that the area programs and the
// prompt's live area readout share, and the walks along a parcel's point list.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Adds (cur_x, cur_y) to the running polygon: shoelace_state 0 starts it, 1 takes the
// second point, 2 a further one. plot_names_flag = the signed area closed back to the
// first point (positive clockwise on the map). Its state between calls: the first point
// in instrument_height, calculation_mode; X of the second in sheet_origin_x; the point
// before the last in back_direction, point_c_y; the last in occupied_x, occupied_y; the
// sum of the middle terms in sheet_origin_y.
void accumulate_polygon_area(Kalvori& k);
// direction_angle + 1, wrapping to 0 after selection_pos; cur_x, cur_y = that point.
void next_lot_point_cyclic(Kalvori& k);

}  // namespace kal
