// Deleting points: the listed points are marked "NULL", their connection segments cut,
// and the table compacted so that the points in use are 1..point_count without gaps.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Item 6 of the coordinate-management menu.
[[noreturn]] void delete_selected_points(Kalvori& k);
// Removes every point whose code text is "NULL" and moves the others down; ends in
// repeat_last_program.
[[noreturn]] void compact_point_table(Kalvori& k);

}  // namespace kal
