// The instrument station: the occupied point, the backsight or a typed direction angle,
// the instrument height and the station height.
#include <cmath>

#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "station/saved_station.h"
#include "traverse/traverse.h"

namespace kal {

void set_up_station(Kalvori& k) {
  Work& w = k.work;
  w.horizontal_distance = 0;
  w.station_setup_flag = 1;
  w.pick_mode = 0;
  k.pf.print("ｷｼﾞｭﾝﾃﾝ", nl);
  pick_first_point(k);
  if (pick_ended(k)) return;
  set_up_backsight(k);
}

void set_up_backsight(Kalvori& k) {
  Work& w = k.work;
  double& station_by_coordinates = w.drawing_scale;
  w.station_point_no = w.last_point;
  w.set_up_station_point = w.picked_coordinates ? 0 : w.last_point;
  station_by_coordinates = w.pick_mode;
  w.back_direction = 180;
  k.pf.print("ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]", nl);
  take_backsight_leg(k);
  finish_backsight_setup(k);
}

void take_backsight_leg(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    note_pick_answer(k, "%");
    pick_target_leg(k);
    w.set_up_backsight_point = pick_ended(k) || w.picked_coordinates ? 0 : w.last_point;
    if (pick_ended(k) || !backsight_on_station(k)) return;
    // A backsight on the station's own spot gives it no direction: told, and the
    // backsight asked again.
    k.pf.print(" 計算出来ません", nl);
    play_sound(k, "chord.wav");
    k.pf.print("ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]", nl);
  }
}

bool backsight_on_station(const Kalvori& k) {
  return construction::backsight_on_base(k.work.horizontal_distance);
}

// The backsight's direction angle when no backsight point is given; Enter takes the
// horizontal angles as directions.
const Question kBacksightDirection{
    .label = "ﾎｳｺｳｶｸ=", .topic = 185, .prompt = prompt_direction, .enter = Question::Enter::Default};

void finish_backsight_setup(Kalvori& k) {
  Work& w = k.work;
  double& vertical_value = w.char_size;
  double& angles_are_directions = w.plot_names_flag;
  // A picked backsight or a typed direction orients the set-up, whatever the one before
  // was given.
  angles_are_directions = 0;
  if (pick_ended(k)) {
    // A typed direction has no length, whatever a backsight refused before it measured.
    w.horizontal_distance = 0;
    vertical_value = w.tiny_value;
    const Answer a = ask(k, kBacksightDirection);
    w.direction_angle = a.is_value() ? a.value : 0;
    if (a.is_default()) angles_are_directions = w.tiny_value;
    w.direction_angle = dms_to_degrees(w.direction_angle);
  }
  eccentric_station_correction(k);
  w.station_setup_flag = 0;
}

bool set_up_stays_eccentric(const Kalvori& k) {
  const double f = k.work.menu_k - std::floor(k.work.menu_k);
  return f > 0 && f < f32(0.19f);
}

void eccentric_station_correction(Kalvori& k) {
  Work& w = k.work;
  const double f = w.menu_k - std::floor(w.menu_k);
  if (f == 0) return;
  double& theta1 = w.sheet_origin_y;
  double& e = w.point_c_y;
  double& observed_sb = w.shoelace_state;
  double& height_of_b = w.point_index;
  double& alpha = w.sheet_origin_x;
  const double& beta = w.local_rotation;
  // The distance reference-backsight stays in a variable of its own: the registration
  // mode of a running calculation must not change under the set-up.
  const double lsb = w.horizontal_distance;
  const double known_b_height = w.found_z;
  const Sjis backsight_answer = w.cur_name;
  w.instrument_height = 0;
  w.local_rotation = w.direction_angle;
  w.local_origin_x = w.occupied_x;
  w.local_origin_y = w.occupied_y;
  input_instrument_height(k);
  const double reference_height = w.station_height;
  if (f < f32(0.29f)) {
    // The reference point observed from the eccentric point.
    k.pf.print("ﾍﾝｼﾝ ｷｼﾞｭﾝﾃﾝ", nl);
    w.help_topic = 371;
    show_help_framed(k);
    input_polar_observation(k);
    if (w.horizontal_angle_text.empty()) go_to(Entry::RepeatLastProgram);
    print_observation_line(k);
    const double& observed_distance = w.drawing_scale;
    const double& vertical_value = w.char_size;
    theta1 = dms_to_degrees(w.sheet_origin_x);
    double ze = w.cur_z;
    if (w.instrument_height != 0 && !w.vertical_answer.empty()) {
      double lowered = w.distance_mode == 1
                           ? vertical_value
                           : observed_distance * cos_degrees(dms_to_degrees(vertical_value) - k.settings.VV);
      ze = w.station_height - lowered - w.instrument_height + w.target_height;
    }
    w.cur_z = ze;
    e = w.horizontal_distance;
    w.station_height = ze;
    // The backsight observed from the eccentric point.
    k.pf.print("ﾍﾝｼﾝ ﾊﾞｯｸ", nl);
    w.hold_x = w.cur_x;
    w.hold_y = w.cur_y;
    input_polar_observation(k);
    if (w.horizontal_angle_text.empty()) go_to(Entry::RepeatLastProgram);
    height_of_b = w.cur_z;
    print_observation_line(k);
    // P1 and P2 are the observed positions of the reference point and the backsight
    // turned and shifted alike: the distance between them, the direction P1->P2, and
    // from them the direction reference -> eccentric point.
    double dx = w.hold_x - w.cur_x, dy = w.hold_y - w.cur_y;
    observed_sb = std::sqrt(dx * dx + dy * dy) + 1e-20;
    double sign = (w.cur_y - w.hold_y + 1e-8) > 0 ? 1 : -1;
    double phi = acos_degrees((w.cur_x - w.hold_x) / observed_sb) * sign;
    alpha = 2 * beta + theta1 + 540 - phi;
    w.direction_angle = beta - theta1;
    w.cur_x = w.local_origin_x + e * cos_degrees(alpha);
    w.cur_y = w.local_origin_y + e * sin_degrees(alpha);
    w.cur_z = w.station_height;
    k.pf.print(" ｻ L=", round_distance(k, observed_sb - lsb));
    if (w.instrument_height != 0) k.pf.print("  Z=", round_height(k, height_of_b - known_b_height));
    k.pf.print(nl);
    register_point(k);
    w.occupied_x = w.cur_x;
    w.occupied_y = w.cur_y;
    w.direction_angle = alpha + 180;
  } else {
    w.cur_name = backsight_answer;
  }
  if (!set_up_stays_eccentric(k)) {
    store_station(k);
    w.direction_angle = beta;
    w.occupied_x = w.local_origin_x;
    w.occupied_y = w.local_origin_y;
    w.horizontal_distance = lsb;
    // Back on the reference point, heights are reckoned from its own height, and the
    // backsight is the one answered (a recorded traverse names it in its station record).
    w.station_height = reference_height;
    w.cur_name = backsight_answer;
  }
}

// The instrument height (Enter keeps the one shown) and the station's height when it has
// none (Enter is 0): a word is asked again, never a height of 0.
const Question kInstrumentHeight{.label = "ｷｶｲﾀﾞｶ=",
                                 .topic = 5,
                                 .prompt = prompt_text,
                                 .enter = Question::Enter::Default,
                                 .below_low = " 機械高が大きすぎます",
                                 .above_high = " 機械高が大きすぎます"};
const Question kStationHeight{.label = "Z=",
                              .topic = 184,
                              .prompt = prompt_text,
                              .enter = Question::Enter::Default,
                              .below_low = " 座標が大きすぎます",
                              .above_high = " 座標が大きすぎます"};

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
  if (const Answer height = ask(k, kInstrumentHeight, round_height(k, w.instrument_height));
      height.is_value())
    w.instrument_height = height.value;
  w.target_height = w.instrument_height;
  w.instrument_height_set = w.instrument_height;
  if (w.instrument_height == 0) return;
  ask_station_height(k);
}

void ask_station_height(Kalvori& k) {
  Work& w = k.work;
  const double& station_by_coordinates = w.drawing_scale;
  if (w.occupied_z != 0) return;
  w.station_height = ask(k, kStationHeight).value_or(0);
  if (station_by_coordinates == 0) {
    set_point_height(k, w.station_point_no, w.station_height);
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

}  // namespace kal
