// Helpers shared by the traverse and coordinate-geometry sources.
#pragma once
#include "frame/kalvori.h"

namespace kal::traverse_detail {

// From (occupied_x, occupied_y) to (cur_x, cur_y): horizontal_distance (+1e-20) and
// direction_angle, clockwise from north, 0 up to 360.
void bearing_and_distance(Kalvori& k);
// angle_deg := a, angle_text := its degrees-minutes-seconds text.
const Sjis& angle_text_of(Kalvori& k, double a);

}  // namespace kal::traverse_detail
