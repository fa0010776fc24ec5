// The point browser: leafs through the point table one row per point in the text window,
// jumps, corrects a row in place, and takes a point.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Starts at next_point_no.
void browse_points(Kalvori& k);
// Starts at the number in direction_angle. Returns when a point is taken: its number in
// direction_angle; gives the closing key (Enter, "=", "P" or "p").
Sjis browse_points_from(Kalvori& k);

// The row of point n as the browser prints it (without the line end), and the overflow k
// of its name (how far a name of 13 to 16 characters pushes the fields right).
Sjis browser_row(const Kalvori& k, double n);
int name_overflow(const Sjis& name);

}  // namespace kal
