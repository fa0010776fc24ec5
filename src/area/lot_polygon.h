// The running polygon of a parcel: the shoelace sum that the area programs and the
// prompt's live area readout share.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Adds (cur_x, cur_y) to the running polygon (shoelace_state 0 starts it, 1 takes the
// second point, 2 a further one); plot_names_flag = the signed area closed back to the
// first point. occupied_x, occupied_y hold the last point.
void accumulate_polygon_area(Kalvori& k);
// direction_angle + 1, wrapping to 0 after selection_pos; cur_x, cur_y = that point.
void next_lot_point_cyclic(Kalvori& k);

}  // namespace kal
