// One sighting from the saved instrument station onto a rod: the typed readings, the
// rod's position and height.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// "IS=" (slope distance) or "IL=" (plan distance); "C" switches between them. The answer
// in capitals is left in field_command, its value in rod_distance.
void input_rod_distance(Kalvori& k);
// "IV=" or "Iz=", "IH=" and, for an inclined sight, "f="; ends with rod_position.
void input_rod_angles(Kalvori& k);
// measured_x, measured_y from obs_horizontal_angle (DDD.MMSS) and rod_distance.
void rod_position(Kalvori& k);
// "f=" when an instrument height is set.
void input_target_height(Kalvori& k);
void ask_target_height_if_inclined(Kalvori& k);
// A measurement through the total station ("@", "S", "^").
void read_total_station_reading(Kalvori& k);
// The sight "IH=" (and "IV=") from the saved station meets the line from the local
// origin at second_inst_angle from the local x axis: the point in cur_x, cur_y, its
// height in cur_z (0 when not computed). An empty answer leaves work_text_d empty.
void intersect_sight_rays(Kalvori& k);

}  // namespace kal
