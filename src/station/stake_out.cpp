// Stake-out and guidance: the set-out data of a target from the saved station, and the
// rod guided onto it from measured rod positions.
#include "station/stake_out.h"

#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "station/rod_readings.h"
#include "station/saved_station.h"
#include "station/station.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

// The working values the display borrows for the leg from the station to the target.
struct Borrowed {
  double cur_x, cur_y, cur_z, sheet_origin_x, char_size, direction_angle, occupied_x, occupied_y, occupied_z,
      found_z, horizontal_distance, back_direction, station_height, leg_direction, point_c_y;
};

// Keeps the borrowed values and sets up the leg from the saved station.
Borrowed stake_out_begin(Kalvori& k) {
  Work& w = k.work;
  Borrowed kept{w.cur_x,
                w.cur_y,
                w.cur_z,
                w.sheet_origin_x,
                w.char_size,
                w.direction_angle,
                w.occupied_x,
                w.occupied_y,
                w.occupied_z,
                w.found_z,
                w.horizontal_distance,
                w.back_direction,
                w.station_height,
                w.leg_direction,
                w.point_c_y};
  const StationFigures station = standing_saved_station(k);
  w.back_direction = station.direction + 180;
  w.occupied_z = station.z;
  w.saved_target_height = w.saved_instrument_height;
  w.found_z = w.cur_z;
  w.direction_angle = station.direction;
  w.occupied_x = station.x;
  w.occupied_y = station.y;
  return kept;
}

void stake_out_end(Kalvori& k, const Borrowed& kept) {
  Work& w = k.work;
  w.cur_x = kept.cur_x;
  w.cur_y = kept.cur_y;
  w.cur_z = kept.cur_z;
  w.sheet_origin_x = kept.sheet_origin_x;
  w.char_size = kept.char_size;
  w.direction_angle = kept.direction_angle;
  w.occupied_x = kept.occupied_x;
  w.occupied_y = kept.occupied_y;
  w.occupied_z = kept.occupied_z;
  w.found_z = kept.found_z;
  w.horizontal_distance = kept.horizontal_distance;
  w.back_direction = kept.back_direction;
  w.station_height = kept.station_height;
  w.leg_direction = kept.leg_direction;
  w.point_c_y = kept.point_c_y;
  w.saved_target_height = w.saved_instrument_height;
}

// The measured rod position marked in the view without a label; the target stays the
// point in hand.
void mark_rod_position(Kalvori& k) {
  Work& w = k.work;
  const double x = w.cur_x, y = w.cur_y;
  const Sjis name = w.cur_name;
  w.cur_x = w.measured_x;
  w.cur_y = w.measured_y;
  w.cur_name.clear();
  plot_current_point(k);
  w.cur_x = x;
  w.cur_y = y;
  w.cur_name = name;
}

// The clockwise angle at the rod from the direction towards the instrument to the
// direction towards the target (obs_horizontal_angle holds the bearing station -> rod),
// 0 up to 360.
double turn_angle_at_rod(double bearing_to_target, double bearing_station_to_rod) {
  return angle_in_circle(bearing_to_target + 900 - bearing_station_to_rod);
}

// The target height at the stake-out; Enter keeps the one shown.
const Question kTargetHeight{
    .label = "f=", .topic = 11, .prompt = prompt_text, .enter = Question::Enter::Default};
// What one measurement becomes: Enter or Q registers nothing.
const Question kRegistration{.label = " 1:ﾄｳﾛｸｽﾙ  2:Zﾀﾞｹ  ENT:ｼﾅｲ ",
                             .topic = 100,
                             .prompt = prompt_number,
                             .takes = Question::Takes::Choice,
                             .enter = Question::Enter::Leaves,
                             .commands = {"Q"},
                             .choices = {1, 2}};
// The correction of the measured height stored as the target's: Enter is none.
const Question kHeightCorrection{.label = "補正 z=",
                                 .topic = 262,
                                 .prompt = prompt_text,
                                 .enter = Question::Enter::Default,
                                 .below_low = " 座標が大きすぎます",
                                 .above_high = " 座標が大きすぎます"};

// The book's line of the backsight, the station and the target: a name takes its 8
// columns and runs on to 16 bytes (its first 8 bytes as they are, so that a character
// across the 8th byte stays whole), the fields after it moving right; the target is
// written whole.
const BookForm kStakeOutNames{
    "杭打 点名", "&      &@ ---&      &@ -->@", {{"後視点"}, {"後視点"}, {"器械点"}, {"器械点"}, {"目標点"}}};
const LayoutField kBacksightRoom{"後視点", FieldKind::Name, 1, 16, 0, false, true};
const LayoutField kStationRoom{"器械点", FieldKind::Name, 1, 16, 0, false, true};

// A name in its 16 bytes: a longer one shortened before the character that would cross
// their end, and said.
Sjis stake_out_book_name(Kalvori& k, const LayoutField& room, const Sjis& name) {
  if (shortens(room, name)) k.pf.print(" 計算書: ", shortened_message(room, name), nl);
  return fitted_value(room, name);
}

}  // namespace

void stake_out_point(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const Settings& s = k.settings;
  StationState& st = k.station;
  // How the target was taken: a target typed as coordinates has no slot of its own.
  const bool target_stored = w.pick_mode == 0;
  const Borrowed kept = stake_out_begin(k);
  const double target_x = w.cur_x, target_y = w.cur_y, target_z = kept.cur_z;
  const double target_no = w.last_point;
  const Sjis target_name = w.cur_name;
  for (;;) {
    // Step 2: the header and the height and distance from the point set out before.
    const StationFigures station = standing_saved_station(k);
    pf.print(" ", station.backsight_name, " --[", station.name, "]--> ", target_name, nl);
    pf.color(4);
    if (target_z != 0 && w.saved_instrument_height != 0) {
      const double fs = station.z + w.saved_instrument_height - target_z;
      pf.print(nl, print_using("fs=#####.###    z=######.###", {fs, w.prev_target_z - target_z}));
    }
    const double l = std::hypot(target_x - w.prev_target_x, target_y - w.prev_target_y);
    if (l < 999) {
      pf.locate(34, -1);
      pf.print(print_using("l=######.###", {l}));
    }
    pf.print(nl);
    pf.color(7);
    if (s.ZD < 3) {
      const Sjis b = stake_out_book_name(k, kBacksightRoom, station.backsight_name);
      const Sjis st = stake_out_book_name(k, kStationRoom, station.name);  // fitted whole, and said
      pf.fprint(
          5,
          book_line(k, kStakeOutNames, {left(b, 8), mid(b, 9, 8), left(st, 8), mid(st, 9, 8), target_name}),
          nl);
    }
    if (s.ZE == 3 && w.saved_instrument_height != 0) {
      if (const Answer f = ask(k, kTargetHeight, w.saved_target_height); f.is_value())
        w.saved_target_height = f.value;
    }
    show_leg_to_target(k);
    print_setout_leg(k);
    if (w.stake_out_mode == -1) {
      stake_out_end(k, kept);
      return;
    }

    // Guidance: the rod's position, measured or typed.
    bool height_by_vertical_angle = false;
    for (;;) {
      w.measured_z = 0;
      w.field_command = "E";
      pf.locate(42, -1);
      pf.print("[C,U,V,@,S,^]");
      pf.locate(0, -1);
      input_rod_distance(k);
      const Sjis& c = w.field_command;
      if (c == "@" || c == "S" || c == "^") {
        // A failed reading leaves no rod position: the rod is asked for again.
        if (!read_total_station_reading(k)) continue;
      } else if (c == "U") {
        if (!read_angles_continuously(k)) continue;
      } else if (c == "V") {
        const double& distance_to_target = w.horizontal_distance;
        // A sight straight up or down (0 or Enter, 180, 360 ...) meets no height at the
        // target's plan distance.
        for (;;) {
          w.obs_vertical_angle = ask(k, kSightVerticalAngle).value_or(0);
          if (!sight_is_vertical(dms_to_degrees(w.obs_vertical_angle))) break;
          pf.print(" 鉛直角が ", sjis_trim(number_to_string(w.obs_vertical_angle)), " なので計算できません",
                   nl);
        }
        const double v = dms_to_degrees(w.obs_vertical_angle);
        w.measured_z = standing_saved_station(k).z + w.saved_instrument_height +
                       cos_degrees(v) * std::fabs(divide(distance_to_target, sin_degrees(v)));
        pf.print("Z=", round_height(k, w.measured_z), "   z=", round_height(k, w.measured_z - target_z), nl);
        w.measured_x = target_x;
        w.measured_y = target_y;
        height_by_vertical_angle = true;
      } else if (c.empty()) {
        stake_out_end(k, kept);
        return;
      } else if (!input_rod_angles(k)) {
        // "P" at a reading gives up this position of the rod: it is asked for again.
        continue;
      }
      break;
    }
    if (height_by_vertical_angle) break;

    // Where the target lies from the rod.
    const double d = std::hypot(target_x - w.measured_x, target_y - w.measured_y) + 1e-20;
    double a = acos_degrees((target_x - w.measured_x) / d);
    if (target_y - w.measured_y < 0) a = 360 - a;
    const double t = turn_angle_at_rod(a, w.obs_horizontal_angle);
    pf.color(4);
    pf.print(number_to_string(target_no), target_name, " ﾏﾃﾞ");
    pf.color(5);
    mark_rod_position(k);
    pf.locate(18, -1);
    const Sjis& t_text = traverse_detail::angle_text_of(k, t);
    pf.print(print_using("H=&         &  l=######.###", {t_text, round_distance(k, d)}), nl);
    if (w.saved_instrument_height != 0 && !w.vertical_answer.empty()) {
      pf.print(print_using("    Z=######.###", {round_height(k, w.measured_z)}));
      if (target_z != 0) {
        const double fill = target_z - w.measured_z;
        pf.print(print_using("  z=######.###   s=######.###",
                             {round_height(k, fill), round_distance(k, std::sqrt(d * d + fill * fill))}));
        st.benchmark_rod_height = w.measured_z;
        st.benchmark_target_height = w.saved_target_height;
        st.benchmark_measured = true;
      }
    }
    pf.color(7);
    if (s.ZE != 2) break;
    pf.print(nl);
  }

  // One measurement: register it, store its height as the target's, or neither.
  pf.print(nl);
  if (s.ZE == 2) return;
  const Answer registration = ask(k, kRegistration);
  const double choice = registration.is_value() ? registration.value : 0;
  print_observation_values(k);
  if (choice == 1) {
    w.cur_x = w.measured_x;
    w.cur_y = w.measured_y;
    w.found_z = w.measured_z;
    w.cur_z = w.measured_z;
    register_point(k);
    w.cur_z = target_z;
    w.cur_name = "P";
    stake_out_end(k, kept);
    return;
  }
  if (choice == 2) {
    // A correction that leaves no height is asked again.
    for (;;) {
      const Answer correction = ask(k, kHeightCorrection);
      w.cur_z = w.measured_z + (correction.is_value() ? correction.value : 0);
      if (usable_coordinate(w.cur_z)) break;
      pf.print(" 座標が大きすぎます", nl);
    }
    // A target typed as coordinates is no stored point: its height stays in hand only.
    if (target_stored) {
      set_point_height(k, target_no, w.cur_z);
      play_sound(k, "ding.wav");
    }
  }
}

}  // namespace kal
