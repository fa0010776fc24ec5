#include "points/point_lookup.h"

namespace kal {

void find_point_or_pick(Kalvori&) {}
void find_point_by_name(Kalvori&) {}
void find_point_by_command(Kalvori&) {}
void show_pick_keys(Kalvori&) {}

}  // namespace kal
