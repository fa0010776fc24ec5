// Points read one by one from a device or a picture (the digitizer, the bitmap reading):
// each stored under the pending automatic name, which then moves on.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Stores X, Y, Z = 0 and the name `pending` at point_index, marks the point in the view
// with its name and plays "ding.wav"; point_count is raised to point_index.
void store_read_point(Kalvori& k, double x, double y, const Sjis& pending);
// point_index one on, and `pending` the name after it in its series.
void advance_read_point(Kalvori& k, Sjis& pending);

}  // namespace kal
