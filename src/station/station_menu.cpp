// The instrument-station program: its menu, the set-up of the saved station, the radial
// observation from it, stake-out targets, the height sighting and the half angle.
#include <algorithm>
#include <cmath>

#include "cogo/cogo.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "station/local_axes.h"
#include "station/rod_readings.h"
#include "station/saved_station.h"
#include "station/stake_out.h"
#include "station/station.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

// The cosine of a zenith angle within a thousandth of a second of a right angle: a level
// sight.
constexpr double kLevelCosine = 1e-9;

[[noreturn]] void back_to_station_menu() { go_to(Entry::Program, 4); }

// The item menu: a number that rounds to 0 or past the last item ends the calculation, as
// Enter and Q do; a negative number or a word chooses nothing and is asked again.
const Question kStationMenu{.label = " 5:xy設/2,3    6:xy移動   7:1/2角   8:杭打 ",
                            .topic = 84,
                            .prompt = prompt_item_with_title,
                            .low = 0,
                            .enter = Question::Enter::Leaves,
                            .commands = {"Q"}};
// The kind of forward intersection: Enter is the wall.
const Question kIntersectionKind{.label = " 1:水面交会  2:機械２台  ENT:壁面交会 ",
                                 .topic = 85,
                                 .prompt = prompt_item_with_title,
                                 .takes = Question::Takes::Choice,
                                 .enter = Question::Enter::Default,
                                 .choices = {1, 2}};

// The height of the sighted plane and the angle at the second station; Enter keeps the
// value shown.
const Question kSightedPlaneHeight{.label = "Z=",
                                   .topic = 86,
                                   .prompt = prompt_text,
                                   .enter = Question::Enter::Default,
                                   .below_low = " 座標が大きすぎます",
                                   .above_high = " 座標が大きすぎます"};
// The horizontal angle of a sight on the plane: Enter leaves, "@" reads the angles from
// the instrument.
const Question kSightHorizontalAngle{
    .label = "IH=", .topic = 90, .prompt = prompt_angle, .enter = Question::Enter::Leaves, .commands = {"@"}};
const Question kSecondStationAngle{
    .label = "PH=", .topic = 89, .prompt = prompt_text, .enter = Question::Enter::Default};

}  // namespace

const Question kSightVerticalAngle{
    .label = "IV=", .topic = 88, .prompt = prompt_text, .enter = Question::Enter::Default};

[[noreturn]] void station_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  begin_program(k);
  w.angle_prompt = "H=";
  const StationFigures station = standing_saved_station(k);
  standing_local_frame(k);
  w.saved_target_height = w.saved_instrument_height;
  pf.color(5);
  pf.print("  ", station.name, " --> ", station.backsight_name);
  pf.locate(24, -1);
  pf.print(k.station.benchmark_marker);
  pf.print(print_using("Z=######.###   I=####.###", {station.z, w.saved_instrument_height}), nl);
  pf.color(7);
  for (;;) {
    const Answer item = ask_labelled(k, kStationMenu, [&] {
      pf.print(" 1:機械点設  1.1:機+偏心  2:放射    3:前方交会  4:杭打誘導", nl);
      pf.print(kStationMenu.label);
    });
    if (item.leaves()) go_to(Entry::FinishComputation);
    w.menu_k = item.value;
    if (!item.word().empty()) {
      w.report_title = item.recorded_line();
      pf.fprint(5, item.recorded_line(), nl);
    }
    if (w.menu_k >= 2 && w.menu_k <= 4) {
      w.nav_picture_row = w.menu_k + 1;
      w.nav_picture_col = 3;
      repaint_navigator(k);
    }
    // Any number past the last item ends the calculation.
    switch (menu_number(float_to_int16(std::min(w.menu_k, 9.0)))) {
      case 1:
        set_station(k);
      case 2:
        w.obs_return_mode = 2;
        station_radial(k);
      case 3:
        forward_intersection(k);
      case 4:
      case 8:
        stake_out_item(k);
        continue;
      case 5:
        local_xy_setup(k);
        back_to_station_menu();
      case 6:
        local_xy_move(k);
        back_to_station_menu();
      case 7:
        half_angle(k);
      default:
        go_to(Entry::FinishComputation);
    }
  }
}

[[noreturn]] void set_station(Kalvori& k) {
  k.pf.print("ｷｶｲ ");
  set_up_station(k);
  // No station given: the saved station stays as it was.
  if (k.work.station_setup_flag == 1) {
    k.work.station_setup_flag = 0;
    back_to_station_menu();
  }
  store_station(k);
  back_to_station_menu();
}

[[noreturn]] void station_radial(Kalvori& k) {
  Work& w = k.work;
  const StationFigures station = standing_saved_station(k);
  w.station_radial_flag = 1;
  w.direction_angle = station.direction;
  w.occupied_x = station.x;
  w.occupied_y = station.y;
  w.instrument_height = w.saved_instrument_height;
  w.station_height = station.z;
  w.target_height = w.instrument_height;
  w.instrument_height_set = w.instrument_height;
  w.distance_mode = 0;
  traverse_observation_loop(k);
}

void stake_out_item(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.stake_out_mode = w.menu_k == 8 ? -1 : 1;
    k.pf.print("ｸｲｳﾁ ");
    if (w.stake_out_mode == 1) k.pf.print("ﾕｳﾄﾞｳ");
    k.pf.print(nl);
    note_pick_answer(k, "%");
    get_point(k);
    if (pick_ended(k)) return;
    stake_out_point(k);
    w.cur_z = w.found_z;
  }
}

[[noreturn]] void half_angle(Kalvori& k) {
  Work& w = k.work;
  double& angle_h = w.sheet_origin_x;
  measure_intersection_angle(k);
  const double half = dms_to_degrees(angle_h) / 2;
  k.pf.print(print_using("H/2=&         &  ", {traverse_detail::angle_text_of(k, half)}));
  w.local_chainage_offset = 0;
  w.direction_angle = w.direction_angle - half + 180;
  angle_h = 0;
  set_local_axes(k);
  local_frame_set_by_hand(k);
  ask_chainage_offset(k);
  back_to_station_menu();
}

[[noreturn]] void height_sighting(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double& plane_z = w.found_z;
  for (;;) {
    const Answer horizontal = ask_labelled(k, kSightHorizontalAngle, [&] {
      pf.locate(46, -1);
      pf.print("[ｷｶｲ= @ ]");
      pf.locate(0, -1);
      pf.print("IH=");
    });
    if (horizontal.leaves()) go_to(Entry::RepeatLastProgram);
    w.obs_horizontal_angle = horizontal.is_value() ? horizontal.value : 0;
    if (horizontal.is_command("@")) {
      pf.print("(@_@)", nl);
      if (!read_instrument_angles(k)) {
        report_reading_failure(k);
        continue;
      }
    } else {
      w.obs_vertical_angle = ask(k, kSightVerticalAngle).value_or(0);
    }
    input_target_height(k);
    // How far the instrument axis lies above the target sighted on the plane.
    const double dz =
        standing_saved_station(k).z + w.saved_instrument_height - plane_z - w.saved_target_height;
    const double v = dms_to_degrees(w.obs_vertical_angle);
    const double c = cos_degrees(v);
    // A level sight (its cosine only the rounding of a right angle) runs along the plane
    // or beside it, and meets it in no one point.
    if (sign_of(dz) == sign_of(c) || std::fabs(c) < kLevelCosine) {
      // The sight points away from the plane.
      play_sound(k, "start.wav");
      continue;
    }
    w.obs_slope_distance = std::fabs(divide(dz, c));
    w.rod_distance = std::fabs(sin_degrees(v)) * w.obs_slope_distance;
    rod_position(k);
    w.measured_z = plane_z;
    register_measured_point(k);
  }
}

[[noreturn]] void forward_intersection(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double variant = 0;
  w.forward_intersection_mode = 1;
  if (const Answer answered = ask(k, kIntersectionKind); answered.is_value()) {
    variant = answered.value;
    pf.fprint(5, "  ", answered.recorded_line(), nl);
  }
  if (variant == 1) {
    if (const Answer answered = ask(k, kSightedPlaneHeight, round_height(k, w.found_z)); answered.is_value())
      w.found_z = answered.value;
    height_sighting(k);
  }
  w.second_inst_angle = 0;
  for (;;) {
    input_target_height(k);
    if (variant == 2) {
      const Answer angle = ask_labelled(k, kSecondStationAngle, [&] {
        pf.print("PH=", w.second_inst_angle);
        draw_direction_guide(k);
      });
      if (angle.is_value()) w.second_inst_angle = angle.value;
    }
    intersect_sight_rays(k);
    register_point(k);
  }
}

}  // namespace kal
