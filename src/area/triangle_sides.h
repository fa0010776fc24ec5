// A triangle given by its three sides.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Sides plot_factor (its sign ignored), point_index and horizontal_distance: work_w :=
// the half perimeter, target_height := the longest side (point_index with its sign).
// A longest side above the half perimeter means the sides make no triangle.
void triangle_half_perimeter(Kalvori& k);

}  // namespace kal
