// Deleting points: the listed points are marked "NULL", their connection segments cut,
// and the table compacted so that the points in use are 1..point_count without gaps.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Marks point i for the next compaction: its code text becomes "NULL".
void mark_point_for_deletion(Kalvori& k, double i);
// Whether the running deletion or duplicate edit has marked point i.
bool marked_for_deletion(const Kalvori& k, double i);

// Item 6 of the coordinate-management menu.
[[noreturn]] void delete_selected_points(Kalvori& k);
// Removes every point marked for deletion and moves the others down, the connection
// vertices with them; ends in repeat_last_program.
[[noreturn]] void compact_point_table(Kalvori& k);

}  // namespace kal
