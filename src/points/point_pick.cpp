#include "points/point_pick.h"

namespace kal {

void get_point(Kalvori&) {}
void get_point_by_number(Kalvori&) {}
void take_point(Kalvori&) {}
void get_point_by_coordinates(Kalvori&) {}
void show_point_prompt_keys(Kalvori&) {}
void restore_current_point(Kalvori&) {}
void pick_first_point(Kalvori&) {}
void pick_points_abc(Kalvori&) {}
void pick_point_c(Kalvori&) {}
void pick_point_c_quiet(Kalvori&) {}
void measure_station_point(Kalvori&) {}

}  // namespace kal
