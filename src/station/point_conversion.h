// Points converted between the job's global X, Y and the local xy frame (origin
// local_origin_x, local_origin_y, x axis along local_rotation, y to its right).
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The point taken (or every point of a pending point list) into local coordinates:
// a single point registered as usual, a list's points stored from a number asked at the
// first one, or put back into the points they came from ("U").
void global_to_local_points(Kalvori& k);
// The same from local coordinates back to global ones, in the frame in force (its curve
// and chainage offset too), so that it undoes "+".
void local_to_global_points(Kalvori& k);
// Stores one converted point (cur_x, cur_y) of the list; the source point is entry
// selection_pos - 1 of point_selection.
void register_converted_point(Kalvori& k);
// cur_x, cur_y read as local x, y and replaced by global X, Y (a straight frame: the
// curve radius and the chainage offset are not applied); local_radius and local_angle
// are the distance and direction of the point from the origin.
void local_to_global(Kalvori& k);

}  // namespace kal
