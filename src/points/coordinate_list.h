// The coordinate list of coordinate management: one point at a time from point 1, the
// next chosen at " ﾘｽﾄ NO.".
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Starts the list at point 1.
[[noreturn]] void list_coordinates(Kalvori& k);
// Shows the point numbered direction_angle, then asks for the next one. Left through "P"
// (the point input takes over) or a lookup command that leaves the program.
[[noreturn]] void list_coordinates_next(Kalvori& k);
// Shows the point numbered direction_angle: number, name and code, then its coordinate
// line (with ZE = 4 first in local coordinates). Leaves cur_name = the name and
// cur_x, cur_y, cur_z = its stored X, Y, Z.
void show_point_line(Kalvori& k);

}  // namespace kal
