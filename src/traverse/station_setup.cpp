// The instrument station: the occupied point, the backsight or a typed direction angle,
// the instrument height and the station height.
#include <cmath>

#include "console/prompt.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "points/point_pick.h"
#include "traverse/traverse.h"

namespace kal {

void set_up_station(Kalvori& k) {
  Work& w = k.work;
  w.horizontal_distance = 0;
  w.station_setup_flag = 1;
  w.pick_mode = 0;
  k.pf.print("ｷｼﾞｭﾝﾃﾝ", nl);
  pick_first_point(k);
  if (w.input_raw == "%") return;
  set_up_backsight(k);
}

void set_up_backsight(Kalvori& k) {
  Work& w = k.work;
  double& station_by_coordinates = w.drawing_scale;
  w.station_point_no = w.last_point;
  station_by_coordinates = w.pick_mode;
  w.back_direction = 180;
  w.input_raw = "%";
  k.pf.print("ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]", nl);
  pick_target_leg(k);
  finish_backsight_setup(k);
}

void finish_backsight_setup(Kalvori& k) {
  Work& w = k.work;
  double& vertical_value = w.char_size;
  double& angles_are_directions = w.plot_names_flag;
  if (w.input_raw == "%") {
    vertical_value = w.tiny_value;
    k.pf.print("ﾎｳｺｳｶｸ=");
    w.help_topic = 185;
    prompt_direction(k);
    w.direction_angle = w.input_value;
    if (w.input_text.empty()) angles_are_directions = w.tiny_value;
    w.direction_angle = dms_to_degrees(w.direction_angle);
  }
  eccentric_station_correction(k);
  w.station_setup_flag = 0;
}

void eccentric_station_correction(Kalvori& k) {
  Work& w = k.work;
  if (w.menu_k - std::floor(w.menu_k) == 0) return;
  // The eccentric station and the saved station come with a later version: the set-up
  // goes on as an ordinary one, with the instrument height asked here.
  k.pf.print("偏心･機械点の保存はまだ使えません", nl);
  input_instrument_height(k);
}

void ask_instrument_height(Kalvori& k) {
  Work& w = k.work;
  if (w.menu_k - std::floor(w.menu_k) != 0) return;
  w.instrument_height = 0;
  input_instrument_height(k);
}

void input_instrument_height(Kalvori& k) {
  Work& w = k.work;
  w.station_height = w.occupied_z;
  w.cur_z = 0;
  k.pf.print("ｷｶｲﾀﾞｶ=", round_height(k, w.instrument_height));
  w.help_topic = 5;
  prompt_text(k);
  if (!w.input_text.empty()) w.instrument_height = w.input_value;
  w.target_height = w.instrument_height;
  w.instrument_height_set = w.instrument_height;
  if (w.instrument_height == 0) return;
  ask_station_height(k);
}

void ask_station_height(Kalvori& k) {
  Work& w = k.work;
  const double& station_by_coordinates = w.drawing_scale;
  if (w.occupied_z != 0) return;
  k.pf.print("Z=");
  w.help_topic = 184;
  prompt_text(k);
  w.station_height = w.input_text.empty() ? 0 : w.input_value;
  if (station_by_coordinates == 0) {
    k.points.point_z.at(w.station_point_no) = w.station_height;
    play_sound(k, "ding.wav");
  }
}

void input_point_a(Kalvori& k) {
  Work& w = k.work;
  w.point_index = 1;
  k.pf.print("Aﾃﾝ", nl);
  pick_first_point(k);
  k.pf.print("Bﾃﾝ", nl);
}

void start_reverse_traverse(Kalvori& k) {
  Work& w = k.work;
  w.cur_z = 0;
  input_point_a(k);
  w.back_direction = 180;
  w.cur_x = w.occupied_x;
  w.cur_y = w.occupied_y;
  if (k.settings.ZE == 3) w.cur_z = w.found_z;
}

}  // namespace kal
