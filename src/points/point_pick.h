// The point pick service: asks for one point and leaves it as the point in hand
// (cur_x, cur_y, cur_z, name in cur_name); pick_ended after an empty answer.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// pick_list_from while no point list may be typed at a pick: "O" is refused there, and
// no entry of point_selection is taken as a pending one.
inline constexpr double kNoPickList = -1;

// Sets where a point list typed at a pick goes (pick_list_from) for as long as it lives,
// and puts back the place before it however the routine leaves.
class PickListPlace {
 public:
  PickListPlace(Kalvori& k, double from);
  ~PickListPlace();
  PickListPlace(const PickListPlace&) = delete;
  PickListPlace& operator=(const PickListPlace&) = delete;

 private:
  Kalvori& k_;
  double kept_;
};

// Keeps the point in hand (prev_*, prev_target_*), found_z = 0, then the coordinate
// path when pick_mode is 1 and the number path otherwise.
void get_point(Kalvori& k);
// The number path: a pending selection entry, or "NO." and the lookup.
void get_point_by_number(Kalvori& k);
// Takes the point whose number is in cur_y.
void take_point(Kalvori& k);
// The coordinate path: X and Y typed, or a click in the view.
void get_point_by_coordinates(Kalvori& k);
// Key hint of both prompts: "[[=],P,M,L,J,I,O,=,Q]" at column 34 and the count;
// cur_y = last_point.
void show_point_prompt_keys(Kalvori& k);

// cur_x, cur_y, cur_z = prev_x, prev_y, prev_z (the point in hand get_point kept).
void restore_current_point(Kalvori& k);
// get_point, then A becomes the occupied point (occupied_x/y/z, occupied_name).
void pick_first_point(Kalvori& k);

// The A, B and C picks of the constructions.
void pick_points_abc(Kalvori& k);
// "Aﾃﾝ" as the occupied point (empty: the coordinate-geometry menu) and "Bﾃﾝ" (empty: at
// the offset the last B had from its A).
void pick_points_ab(Kalvori& k);
// "Cﾃﾝ" and the C pick.
void pick_point_c(Kalvori& k);
// The C pick without its label.
void pick_point_c_quiet(Kalvori& k);
// Measures one point from the saved instrument station and registers it (the "="
// answer); returns at once when the distance answer is "P".
void measure_station_point(Kalvori& k);
// Registers the rod position measured_x, measured_y, measured_z with its observation.
void register_measured_point(Kalvori& k);
// Measurements one after another from the saved station's backsight until "P".
void repeat_station_measurement(Kalvori& k);

}  // namespace kal
