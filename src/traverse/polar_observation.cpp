// One polar observation from the station: the horizontal angle with its commands, a
// slope distance and vertical reading or a horizontal distance and height difference,
// the target height; reduced to a horizontal distance, a height and the target point.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_input.h"
#include "points/target_height.h"
#include "results/finish.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using namespace traverse_detail;

namespace {

// The direction step of the reduction, then the point.
void direction_and_point(Kalvori& k) {
  Work& w = k.work;
  const double& horizontal_angle = w.sheet_origin_x;
  const double& angles_are_directions = w.plot_names_flag;
  double h = dms_to_degrees(horizontal_angle);
  w.leg_direction = w.direction_angle + h;
  if (angles_are_directions == w.tiny_value) w.leg_direction = h;
  compute_polar_point(k);
}

// "*": the last point again with another target height. Before any observation from
// this station there is no such point: the job's last point is not the one to overwrite.
void repeat_with_other_target_height(Kalvori& k) {
  Work& w = k.work;
  if (!k.traverse.point_observed) {
    k.pf.print("まだ観測した点がありません", nl);
    return;
  }
  double& horizontal_angle = w.sheet_origin_x;
  horizontal_angle = w.last_horizontal_angle;
  double old_height = w.target_height;
  w.obs_record_state = 2;
  ask_target_height(k, observation_recorded(k));
  if (w.recorded_traverse_kind != 0) {
    // While a traverse is recorded nothing is stored: the observation's record takes the
    // new target height, from which the calculation computes the point.
    const Sjis& record = k.fieldbook.field_book_records.at(w.field_book_count);
    // The height goes into its field by the record's table, by the rule of every record
    // figure; it was asked so that it fits (3 places before the point).
    const LayoutField& field = records::kBookObservation["目標高"];
    set_field_book_record(k.fieldbook, w.field_book_count,
                          left(record, field.place - 1) + target_height_field(w.target_height) +
                              mid(record, field.place + field.width));
    return;
  }
  w.next_point_no -= 1;
  w.cur_z = k.points.point_z.at(w.next_point_no) + old_height - w.target_height;
  // A point the open traverse could give no height keeps none.
  if (k.traverse.station_height_unknown) w.cur_z = 0;
  const double stored_height = w.cur_z;
  w.name_number -= 1;
  register_point(k);
  w.name_number += 1;
  // The open traverse goes on from the point as it is now stored.
  if (k.traverse.observed_point_is_station) {
    w.station_height = stored_height;
    w.found_z = stored_height;
  }
}

// The horizontal angle of the open traverse (from the leg before) and of the radial one
// (from the backsight), with the observation's commands; Enter ends the station.
const std::vector<Sjis> kAngleCommands = {"V", "*", "P", "Q", "@", "S", "^"};
const Question kOpenAngle{.label = "ｶｲﾎｳ h=",
                          .topic = 41,
                          .prompt = prompt_angle,
                          .enter = Question::Enter::Leaves,
                          .commands = kAngleCommands};
const Question kRadialAngle{.label = "H=",
                            .topic = 6,
                            .prompt = prompt_angle,
                            .enter = Question::Enter::Leaves,
                            .commands = kAngleCommands};
// The slope distance and the horizontal one: Enter turns to the other, "-" steps back. A
// point too far to hold is told when it is registered, so any distance the leg can be
// shown and written with is taken here: up to fifteen digits (a longer figure has no
// plain digits, only an exponent).
constexpr double kLongestDistance = 999999999999999;
constexpr const char* kDistancePastDigits = " 距離が 15 桁を超えるので扱えません";
const Question kSlopeDistance{.label = "S=",
                              .topic = 8,
                              .prompt = prompt_distance,
                              .low = -kLongestDistance,
                              .high = kLongestDistance,
                              .enter = Question::Enter::Leaves,
                              .commands = {"-"},
                              .below_low = kDistancePastDigits,
                              .above_high = kDistancePastDigits};
const Question kHorizontalDistance{.label = "L=",
                                   .topic = 7,
                                   .prompt = prompt_distance,
                                   .low = -kLongestDistance,
                                   .high = kLongestDistance,
                                   .enter = Question::Enter::Leaves,
                                   .commands = {"-"},
                                   .below_low = kDistancePastDigits,
                                   .above_high = kDistancePastDigits};
// The height difference and the vertical reading: Enter gives none, "-" steps back.
const Question kHeightDifference{
    .label = "z=", .topic = 10, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"-"}};
const Question kVerticalReading{
    .label = "V=", .topic = 9, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"-"}};

// While a traverse is recorded, a distance must keep its leading digit in the record's
// eight-character field (four positions before the point).
bool distance_fits_record(Kalvori& k) {
  Work& w = k.work;
  const double& observed_distance = w.drawing_scale;
  if (w.recorded_traverse_kind == 0 || record_field_fits(observed_distance, 4)) return true;
  k.pf.print("距離が記録の桁を超えます(9999.999 まで)", nl);
  return false;
}

}  // namespace

void input_polar_observation(Kalvori& k) {
  Work& w = k.work;
  double& horizontal_angle = w.sheet_origin_x;
  double& observed_distance = w.drawing_scale;
  double& vertical_value = w.char_size;
  Settings& s = k.settings;
  int step = 1;
  Sjis distance_answer;  // the distance as typed (the record's field is formatted later)
  for (;;) {
    switch (step) {
      case 1: {
        const bool open = w.angle_prompt == "h=";
        const Answer angle = ask_labelled(k, open ? kOpenAngle : kRadialAngle, [&] {
          if (open) k.pf.print("ｶｲﾎｳ ");
          k.pf.print(w.angle_prompt);
        });
        w.horizontal_angle_text = sjis_upper(angle.word());
        const Sjis a = w.horizontal_angle_text;
        if (a.empty()) {
          k.pf.fprint(5, nl);
          k.pf.fprint(5, "_", nl);
          return;
        }
        if (a == "V") {
          // The observations are edited while a traverse is recorded; else V is no angle.
          if (w.recorded_traverse_kind == 0) {
            k.pf.print(" 数値ではありません", nl);
            continue;
          }
          double kept = w.direction_angle;
          edit_observations(k);
          w.direction_angle = kept;
          continue;
        }
        if (a == "*") {
          repeat_with_other_target_height(k);
          continue;
        }
        horizontal_angle = angle.value;
        if (a == "P") {
          w.angle_prompt = w.angle_prompt == "H=" ? "h=" : "H=";
          continue;
        }
        if (a == "Q") finish_computation(k);
        if (a == "@" || a == "S" || a == "^") {
          w.field_command = a;
          if (!measure_with_total_station(k, observation_recorded(k))) continue;
          step = 7;
          continue;
        }
        step = 3;
        continue;
      }
      case 3:
        w.cur_z = 0;
        k.traverse.leg_height_given = false;
        if (w.distance_mode != 1) {
          const Answer s = ask(k, kSlopeDistance);
          distance_answer = s.word();
          observed_distance = s.value;
          if (s.is_command("-")) {
            step = 1;
            continue;
          }
          if (!s.leaves()) {
            step = distance_fits_record(k) ? 6 : 3;
            continue;
          }
        }
        step = 4;
        continue;
      case 4: {
        const Answer l = ask(k, kHorizontalDistance);
        distance_answer = l.word();
        observed_distance = l.value;
        if (!l.leaves()) {
          w.distance_mode = 1;
          if (!l.is_command("-") && !distance_fits_record(k)) continue;
          step = 5;
        } else {
          w.distance_mode = 0;
          step = 3;
        }
        continue;
      }
      case 5: {
        if (distance_answer == "-") {
          step = 1;
          continue;
        }
        vertical_value = 90;
        if (w.distance_mode == 1 && w.instrument_height != 0 && w.recorded_traverse_kind == 0) {
          bool back_to_distance = false;
          for (;;) {
            vertical_value = w.tiny_value2;
            const Answer z = ask(k, kHeightDifference);
            w.vertical_answer = z.word();
            if (!w.vertical_answer.empty()) vertical_value = z.value;
            if (z.is_command("-")) {
              back_to_distance = true;
              break;
            }
            if (!w.vertical_answer.empty()) {
              const bool back = ask_target_height(k, observation_recorded(k));
              k.traverse.leg_height_given = true;
              w.cur_z = w.station_height + vertical_value + w.instrument_height - w.target_height;
              if (back) continue;
            }
            break;
          }
          if (back_to_distance) {
            step = 3;
            continue;
          }
        }
        w.horizontal_distance = std::fabs(observed_distance);
        w.cur_name.clear();
        direction_and_point(k);
        return;
      }
      case 6: {
        vertical_value = 90 + s.VV;
        const Answer v = ask(k, kVerticalReading);
        w.vertical_answer = v.word();
        if (!w.vertical_answer.empty()) vertical_value = v.value;
        if (v.is_command("-")) {
          step = 3;
          continue;
        }
        if (!w.vertical_answer.empty() && ask_target_height(k, observation_recorded(k))) continue;
        step = 7;
        continue;
      }
      case 7:
        w.cur_name.clear();
        reduce_observation(k);
        return;
    }
  }
}

void reduce_observation(Kalvori& k) {
  Work& w = k.work;
  double& horizontal_angle = w.sheet_origin_x;
  double& observed_distance = w.drawing_scale;
  double& vertical_value = w.char_size;
  double vv = k.settings.VV;
  w.last_horizontal_angle = horizontal_angle;
  double v = dms_to_degrees(vertical_value);
  w.reduced_distance = std::fabs(sin_degrees(vv - v) * observed_distance);
  w.horizontal_distance = w.reduced_distance * w.grid_scale_factor;
  if (w.instrument_height_set != 0 && !w.vertical_answer.empty()) {
    k.traverse.leg_height_given = true;
    w.cur_z =
        cos_degrees(v - vv) * observed_distance + w.station_height + w.instrument_height - w.target_height;
    w.observed_z = w.cur_z;
  }
  direction_and_point(k);
}

void compute_polar_point(Kalvori& k) {
  Work& w = k.work;
  w.cur_x = w.occupied_x + cos_degrees(w.leg_direction) * w.horizontal_distance;
  w.cur_y = w.occupied_y + sin_degrees(w.leg_direction) * w.horizontal_distance;
  plot_point_with_line(k);
}

}  // namespace kal
