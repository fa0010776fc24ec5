#include "station/rod_readings.h"

#include <cmath>

#include "console/prompt.h"
#include "console/view.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

void input_rod_distance(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.obs_vertical_angle = 90;
    if (w.distance_mode == 0) {
      k.pf.print("IS=");
      w.help_topic = 96;
      prompt_distance(k);
      w.field_command = sjis_upper(w.input_text);
      if (w.field_command == "C") w.distance_mode = 1;
    }
    if (w.distance_mode == 1) {
      k.pf.print("IL=");
      w.help_topic = 95;
      prompt_distance(k);
      w.field_command = sjis_upper(w.input_text);
      if (w.field_command == "C") {
        w.distance_mode = 0;
        continue;
      }
    }
    break;
  }
  w.rod_distance = string_to_number(w.field_command);
}

void input_rod_angles(Kalvori& k) {
  Work& w = k.work;
  if (w.distance_mode == 0) {
    k.pf.print("IV=");
    w.help_topic = 97;
    prompt_text(k);
    if (!w.input_text.empty()) w.obs_vertical_angle = w.input_value;
    w.vertical_answer = w.input_text;
    w.obs_slope_distance = w.rod_distance;
    double v = dms_to_degrees(w.obs_vertical_angle);
    w.rod_distance = std::fabs(sin_degrees(v)) * w.rod_distance;
    if (w.saved_instrument_height != 0 && !w.vertical_answer.empty())
      w.measured_z = cos_degrees(v) * w.obs_slope_distance + w.saved_station_z + w.saved_instrument_height;
  } else {
    w.obs_slope_distance = w.rod_distance;
    if (w.saved_instrument_height != 0) {
      k.pf.print("Iz=");
      w.help_topic = 98;
      prompt_text(k);
      w.obs_vertical_angle = w.input_text.empty() ? 0 : w.input_value;
      w.vertical_answer = w.input_text;
      if (!w.vertical_answer.empty())
        w.measured_z = w.input_value + w.saved_station_z + w.saved_instrument_height;
    }
  }
  w.obs_horizontal_angle = degrees_to_dms(w.direction_angle - w.saved_station_direction);
  k.pf.print("IH=");
  w.help_topic = 99;
  prompt_angle(k);
  if (!w.input_text.empty()) w.obs_horizontal_angle = w.input_value;
  ask_target_height_if_inclined(k);
  if (w.saved_instrument_height != 0 && !w.vertical_answer.empty()) w.measured_z -= w.saved_target_height;
  rod_position(k);
}

void rod_position(Kalvori& k) {
  Work& w = k.work;
  w.work_v = w.obs_horizontal_angle;
  w.obs_horizontal_angle = dms_to_degrees(w.obs_horizontal_angle) + w.saved_station_direction;
  w.measured_x =
      w.saved_station_x + cos_degrees(w.obs_horizontal_angle) * w.rod_distance * w.grid_scale_factor;
  w.measured_y =
      w.saved_station_y + sin_degrees(w.obs_horizontal_angle) * w.rod_distance * w.grid_scale_factor;
}

void input_target_height(Kalvori& k) {
  Work& w = k.work;
  if (w.saved_instrument_height == 0) return;
  k.pf.print("f=", round_height(k, w.saved_target_height));
  w.help_topic = 11;
  prompt_text(k);
  if (!w.input_text.empty()) w.saved_target_height = w.input_value;
}

void ask_target_height_if_inclined(Kalvori& k) {
  if (k.work.obs_vertical_angle != 90) input_target_height(k);
}

void read_total_station_reading(Kalvori& k) {
  // The serial link to the total station is not part of this build: the reading counts
  // as a failed exchange, and the caller asks again.
  k.pf.print(nl, "測定器との通信はまだ使えません", nl);
  k.pf.rt.com_failed = 1;
}

namespace {

double sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void intersect_sight_rays(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double b2 = dms_to_degrees(w.second_inst_angle) + w.local_rotation;
  double f2x = w.local_origin_x + 99 * cos_degrees(b2) + 0.00001;
  double f2y = w.local_origin_y + 99 * sin_degrees(b2) + 0.00001;
  w.cur_z = 0;
  w.work_text_d.clear();
  pf.locate(40, -1);
  pf.print("[ｷｶｲ= @,ﾚﾝ= P ]");
  pf.locate(0, -1);
  pf.print("IH=");
  w.help_topic = 87;
  prompt_text(k);
  draw_direction_guide(k);
  w.work_text_d = sjis_upper(w.input_text);
  double ih = w.input_value;
  if (w.work_text_d == "P" || w.work_text_d == "@") {
    // Readings from the instrument need the serial link, which this build does not have.
    read_total_station_reading(k);
    w.work_text_d.clear();
    return;
  }
  if (w.work_text_d.empty()) {
    if (w.forward_intersection_mode == 1) go_to(Entry::RepeatLastProgram);
    return;
  }
  pf.print("IV=");
  w.help_topic = 88;
  prompt_text(k);
  double iv = w.input_value == 0 ? 90 : w.input_value;
  w.obs_horizontal_angle = ih;
  w.obs_vertical_angle = iv;

  double b1 = dms_to_degrees(ih) + w.saved_station_direction;
  double sx = w.saved_station_x, sy = w.saved_station_y;
  double ox = w.local_origin_x, oy = w.local_origin_y;
  double f1x = sx + 99 * cos_degrees(b1) - 0.00001;
  double f1y = sy + 99 * sin_degrees(b1) - 0.00001;
  double m1 = (f1y - sy) / (f1x - sx);
  double m2 = (f2y - oy) / (f2x - ox);
  w.local_angle = m2;
  w.cur_x = (oy - sy + m1 * sx - m2 * ox) / (m1 - m2);
  w.cur_y = (w.cur_x - ox) * m2 + oy;
  w.setout_length = std::hypot(w.cur_x - ox, w.cur_y - oy) * sign_of((f2x - ox + 1e-8) * (w.cur_x - ox));
  w.local_radius = std::hypot(w.cur_x - sx, w.cur_y - sy) * sign_of((f1x - sx + 1e-8) * (w.cur_x - sx));
  double iv_deg = dms_to_degrees(iv);
  double is = std::fabs(w.local_radius / sin_degrees(iv_deg));
  pf.color(5);
  w.angle_deg = dms_to_degrees(ih);
  angle_to_dms_text(k);
  Sjis ih_text = w.angle_text;
  w.angle_deg = iv_deg;
  angle_to_dms_text(k);
  pf.print(print_using("IH=&         & IV=&         &", {ih_text, w.angle_text}));
  bool height = true;
  if (w.setout_length > -9999 && w.setout_length < 9999) {
    pf.print(print_using(" Is=######.###", {is}), nl);
    pf.print(print_using("IL=######.###  PL=######.###", {w.local_radius, w.setout_length}));
  } else if (w.setout_length >= 9999) {
    height = false;
  }
  if (height && w.saved_instrument_height != 0 && iv != 90 && iv != 0) {
    w.cur_z =
        cos_degrees(iv_deg) * is + w.saved_station_z + w.saved_instrument_height - w.saved_target_height;
    w.found_z = w.cur_z;
    pf.print(print_using("  PZ=######.###", {w.cur_z}));
  }
  pf.print(nl);
  pf.locate(0, -1);
  pf.color(7);
}

}  // namespace kal
