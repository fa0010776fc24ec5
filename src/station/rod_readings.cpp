#include "station/rod_readings.h"

#include <cmath>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_input.h"
#include "points/target_height.h"
#include "station/saved_station.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

// The rod's distance, slope (IS=) or horizontal (IL=): "C" switches between them, and the
// other words are the callers' commands; Enter leaves.
const std::vector<Sjis> kRodCommands = {"C", "@", "S", "^", "U", "V", "P", "K"};
const Question kRodSlopeDistance{.label = "IS=",
                                 .topic = 96,
                                 .prompt = prompt_distance,
                                 .enter = Question::Enter::Leaves,
                                 .commands = kRodCommands,
                                 .below_low = " 距離が大きすぎます",
                                 .above_high = " 距離が大きすぎます"};
const Question kRodHorizontalDistance{.label = "IL=",
                                      .topic = 95,
                                      .prompt = prompt_distance,
                                      .enter = Question::Enter::Leaves,
                                      .commands = kRodCommands,
                                      .below_low = " 距離が大きすぎます",
                                      .above_high = " 距離が大きすぎます"};

// The readings at the rod: Enter keeps the one the item has, "P" gives up the point.
const Question kRodVerticalAngle{
    .label = "IV=", .topic = 97, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"P"}};
const Question kRodHeightDifference{
    .label = "Iz=", .topic = 98, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"P"}};
const Question kRodHorizontalAngle{.label = "IH=",
                                   .topic = 99,
                                   .prompt = prompt_angle,
                                   .enter = Question::Enter::Default,
                                   .commands = {"P"}};
const Question kRodTargetHeight{
    .label = "f=", .topic = 11, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"P"}};

}  // namespace

bool sight_is_vertical(double zenith_degrees) {
  // A thousandth of a second of arc is 5e-9: no reading is finer; the rounding of sin
  // near a half turn is 1e-15 at a few turns.
  return std::fabs(sin_degrees(zenith_degrees)) < 1e-9;
}

void input_rod_distance(Kalvori& k) {
  Work& w = k.work;
  // The command typed (the callers act on it), or the number as typed.
  Answer a;
  for (;;) {
    w.obs_vertical_angle = 90;
    if (w.distance_mode == 0) {
      a = ask(k, kRodSlopeDistance);
      if (a.is_command("C")) w.distance_mode = 1;
    }
    if (w.distance_mode == 1) {
      a = ask(k, kRodHorizontalDistance);
      if (a.is_command("C")) {
        w.distance_mode = 0;
        continue;
      }
    }
    break;
  }
  w.field_command = sjis_upper(a.word());
  // Read as typed; a number with an exponent in full precision (-3.4028236E+38 is past
  // the single-precision range, not past a distance the guidance can carry).
  w.rod_distance = a.is_value() ? a.exact : 0;
}

bool input_rod_angles(Kalvori& k) {
  Work& w = k.work;
  if (w.distance_mode == 0) {
    const Answer v_answer = ask(k, kRodVerticalAngle);
    if (v_answer.is_command("P")) return false;
    if (v_answer.is_value()) w.obs_vertical_angle = v_answer.value;
    w.vertical_answer = v_answer.is_value() ? v_answer.name() : Sjis();
    w.obs_slope_distance = w.rod_distance;
    double v = dms_to_degrees(w.obs_vertical_angle);
    w.rod_distance = std::fabs(sin_degrees(v)) * w.rod_distance;
    if (w.saved_instrument_height != 0 && !w.vertical_answer.empty())
      w.measured_z =
          cos_degrees(v) * w.obs_slope_distance + standing_saved_station(k).z + w.saved_instrument_height;
  } else {
    w.obs_slope_distance = w.rod_distance;
    if (w.saved_instrument_height != 0) {
      const Answer z_answer = ask(k, kRodHeightDifference);
      if (z_answer.is_command("P")) return false;
      w.obs_vertical_angle = z_answer.value_or(0);
      w.vertical_answer = z_answer.is_value() ? z_answer.name() : Sjis();
      if (!w.vertical_answer.empty())
        w.measured_z = z_answer.value + standing_saved_station(k).z + w.saved_instrument_height;
    }
  }
  w.obs_horizontal_angle = degrees_to_dms(w.direction_angle - standing_saved_station(k).direction);
  const Answer h_answer = ask(k, kRodHorizontalAngle);
  if (h_answer.is_command("P")) return false;
  if (h_answer.is_value()) w.obs_horizontal_angle = h_answer.value;
  if (w.obs_vertical_angle != 90 && !input_target_height(k)) return false;
  if (w.saved_instrument_height != 0 && !w.vertical_answer.empty()) w.measured_z -= w.saved_target_height;
  rod_position(k);
  return true;
}

void rod_position(Kalvori& k) {
  Work& w = k.work;
  const StationFigures station = standing_saved_station(k);
  w.work_v = w.obs_horizontal_angle;
  w.obs_horizontal_angle = dms_to_degrees(w.obs_horizontal_angle) + station.direction;
  w.measured_x = station.x + cos_degrees(w.obs_horizontal_angle) * w.rod_distance * w.grid_scale_factor;
  w.measured_y = station.y + sin_degrees(w.obs_horizontal_angle) * w.rod_distance * w.grid_scale_factor;
}

bool input_target_height(Kalvori& k) {
  Work& w = k.work;
  if (w.saved_instrument_height == 0) return true;
  const Answer a = ask(k, kRodTargetHeight, round_height(k, w.saved_target_height));
  if (a.is_value()) w.saved_target_height = a.value;
  return !a.is_command("P");
}

bool read_total_station_reading(Kalvori& k) {
  Work& w = k.work;
  const double& slope_distance = w.drawing_scale;
  const double& vertical_angle = w.char_size;
  const double& horizontal_angle = w.sheet_origin_x;
  const double kept_instrument = w.instrument_height, kept_target = w.target_height,
               kept_h = w.sheet_origin_x, kept_v = w.char_size, kept_s = w.drawing_scale;
  w.instrument_height = w.saved_instrument_height;
  w.target_height = w.saved_target_height;
  const bool ok = measure_with_total_station(k, observation_recorded(k));
  if (ok) {
    const double v = dms_to_degrees(vertical_angle);
    w.obs_vertical_angle = vertical_angle;
    w.obs_slope_distance = slope_distance;
    w.rod_distance = std::fabs(sin_degrees(v)) * slope_distance;
    w.measured_z =
        cos_degrees(v) * slope_distance + standing_saved_station(k).z + w.instrument_height - w.target_height;
    w.obs_horizontal_angle = horizontal_angle;
    w.saved_target_height = w.target_height;
  }
  w.instrument_height = kept_instrument;
  w.target_height = kept_target;
  w.sheet_origin_x = kept_h;
  w.char_size = kept_v;
  w.drawing_scale = kept_s;
  if (ok) rod_position(k);
  return ok;
}

bool read_instrument_angles(Kalvori& k) {
  Work& w = k.work;
  Sjis& reply = k.traverse.instrument_reply.at(0);
  if (!instrument_port_ready(k)) return false;
  k.pf.rt.com_failed = 0;
  open_instrument_port(k, ":(f8n2X8,RD5000)");
  send_instrument_line(k, Sjis(1, '\0'));
  // A reply that never came must not pass for this reading.
  reply.clear();
  reply = k.pf.files.input_text_field(kInstrumentChannel);
  k.pf.files.close({kInstrumentChannel});
  if (k.pf.rt.com_failed == 1 || reply.find('E') != Sjis::npos) return false;
  const RecordLayout& layout = records::kTotalStationReply;
  // Each angle read whole: one that is no number is told, and is no reading.
  const LayoutField &v_field = layout["鉛直角"], &h_field = layout["水平角"];
  const Sjis v_text = field_columns(v_field, reply), h_text = field_columns(h_field, reply);
  const std::optional<double> vertical = field_number(v_text), horizontal = field_number(h_text);
  if (!vertical) tell_unreadable_reply_field(k, v_field, v_text);
  if (!horizontal) tell_unreadable_reply_field(k, h_field, h_text);
  if (!vertical || !horizontal) return false;
  const double v = *vertical / 10000, h = *horizontal / 10000;
  // A zenith angle of 0 is no sighting: an empty reply reads so.
  if (v == 0) return false;
  w.obs_vertical_angle = v;
  w.obs_horizontal_angle = h;
  return true;
}

void report_reading_failure(Kalvori& k) {
  k.pf.color(2);
  k.pf.print("ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)", nl);
  k.pf.color(7);
  play_sound(k, "chord.wav");
}

bool read_angles_continuously(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  if (!instrument_port_ready(k)) return false;
  input_target_height(k);
  pf.cls();
  pf.locate(5, 0);
  pf.print("ｿｯｶｸﾁｭｳ  (@_-)    [ﾃﾞﾙ= Esc]");
  open_total_station_link(k);
  pf.files.close({kInstrumentChannel});
  pf.print(nl);
  bool any_reading = false;
  for (;;) {
    const bool ok = read_instrument_angles(k);
    pf.locate(0, 1);
    pf.print(k.traverse.instrument_reply.at(0), nl);
    if (ok) {
      any_reading = true;
      show_continuous_reading(k);
    }
    pf.pause(1);
    const int key = pf.read_key();
    if (key == 27) break;
    if (key < 0) pf.be.reading_pass();
  }
  open_instrument_port(k, ":(f8n2X8,RD5000)");
  send_instrument_line(k, "\x13");
  send_instrument_line(k, w.name_scan_text);
  pf.files.close({kInstrumentChannel});
  if (!any_reading) {
    report_reading_failure(k);
    return false;
  }
  w.rod_distance = w.horizontal_distance;
  rod_position(k);
  return true;
}

void show_continuous_reading(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double& distance_to_target = w.horizontal_distance;
  const double& setout_angle = w.sheet_origin_x;
  double& angle_off = w.measured_z;
  const double v = dms_to_degrees(w.obs_vertical_angle);
  const double h = dms_to_degrees(w.obs_horizontal_angle);
  // A sight straight up or down reaches the target's plan distance at no slope distance
  // and no height: they are not shown.
  const bool vertical = sight_is_vertical(v);
  const double slope = vertical ? 0 : std::fabs(distance_to_target / sin_degrees(v + 1e-16));
  pf.locate(0, 2);
  pf.color(5);
  const Sjis h_text = traverse_detail::angle_text_of(k, h);
  const Sjis v_text = traverse_detail::angle_text_of(k, v);
  if (vertical) pf.print(print_using("H=&          &  V=&          &  Is=          ", {h_text, v_text}), nl);
  else pf.print(print_using("H=&          &  V=&          &  Is=#######.###", {h_text, v_text, slope}), nl);
  angle_off = h - dms_to_degrees(setout_angle);
  if (angle_off > 180) angle_off -= 360;
  if (angle_off < -180) angle_off += 360;
  const double sideways = distance_to_target * w.pi * angle_off / 180;
  pf.print(
      print_using("h=&          &  l=######.###", {traverse_detail::angle_text_of(k, angle_off), sideways}));
  if (w.saved_instrument_height != 0 && w.obs_vertical_angle != 0 && !vertical) {
    w.measured_z = cos_degrees(v) * slope + standing_saved_station(k).z + w.saved_instrument_height -
                   w.saved_target_height;
    pf.print(print_using("    z=#######.###", {w.measured_z - w.found_z}));
  } else if (vertical && w.saved_instrument_height != 0) {
    pf.print("    z=           ");
  }
  pf.print(nl);
  pf.color(7);
}

}  // namespace kal
