// One sighting from the saved instrument station onto a rod: the typed readings, the
// rod's position and height.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Whether a zenith angle (in degrees) sights straight up or down: its sine is 0, to the
// rounding of the angle (0, 180, 360, -180, 179-59-60 ...). Such a sight meets no height
// at a plan distance: the plan distance divided by its sine has no value.
bool sight_is_vertical(double zenith_degrees);

// "IS=" (slope distance) or "IL=" (plan distance); "C" switches between them. The answer
// in capitals is left in field_command, its value in rod_distance.
void input_rod_distance(Kalvori& k);
// "IV=" or "Iz=", "IH=" and, for an inclined sight, "f="; ends with rod_position. False
// when "P" (at any of them) gave up the point: nothing is worked out.
bool input_rod_angles(Kalvori& k);
// measured_x, measured_y from obs_horizontal_angle (DDD.MMSS) and rod_distance.
void rod_position(Kalvori& k);
// "f=" when an instrument height is set. False when "P" gave up the point (the target
// height is kept).
bool input_target_height(Kalvori& k);
// A measurement through the total station ("@", "S", "^"): the rod's position and
// height. False when it failed (the failure is shown; the results are left as they were).
bool read_total_station_reading(Kalvori& k);
// One angle reading from the total station: instrument_reply, and obs_vertical_angle
// and obs_horizontal_angle (DDD.MMSS). False when the line failed or timed out, or the
// reply holds an error or no zenith angle; the angles are then left as they were.
bool read_instrument_angles(Kalvori& k);
// "ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)" in red, and the failure sound.
void report_reading_failure(Kalvori& k);
// Angle readings shown one after another until Esc, the sideways distance and height
// at the target's distance (horizontal_distance) from its set-out angle (sheet_origin_x)
// and height (found_z); then the rod placed at the target's distance along the last
// reading. False when no reading came before Esc.
bool read_angles_continuously(Kalvori& k);
// One screen update of the continuous readings (rows 2 and 3).
void show_continuous_reading(Kalvori& k);
// The sight "IH=" (and "IV=") from the saved station meets the line from the local
// origin at second_inst_angle from the local x axis: the point in cur_x, cur_y, its
// height in cur_z (0 when not computed). An empty answer leaves work_text_d empty.
void intersect_sight_rays(Kalvori& k);

}  // namespace kal
