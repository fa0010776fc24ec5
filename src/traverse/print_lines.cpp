// The station, observation and set-out leg lines of the results file (channel 5).
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kResults = 5;

void write(Kalvori& k, const Sjis& text) { k.pf.fprint(kResults, text); }
void end_line(Kalvori& k) { k.pf.fprint(kResults, nl); }

// angle_deg := a (decimal degrees), angle_text := its text.
const Sjis& angle_text_of(Kalvori& k, double a) {
  k.work.angle_deg = a;
  angle_to_dms_text(k);
  return k.work.angle_text;
}

int column_width(Kalvori& k, int i) { return float_to_int16(k.print_columns.print_column_widths.at(i)); }
bool column_on(Kalvori& k, int i) { return k.print_columns.print_column_flags.at(i) == 1; }

Sjis padded_name(const Sjis& name, int width) {
  return left(sjis_trim(name) + "        ", width < 0 ? 0 : width);
}

Sjis angle_column(const Sjis& text, int width) { return right("      " + text, width < 0 ? 0 : width); }

// The vertical part of an observation line: the angle text of V, or z as a number.
void print_vertical_field(Kalvori& k) {
  Work& w = k.work;
  if (w.distance_mode != 1) {
    angle_text_of(k, dms_to_degrees(w.obs_vertical_angle));
    if (w.calculation_print_mode <= 1)
      write(k, print_using("  &&&         &", {w.vertical_angle_text, w.angle_text}));
  } else if (w.calculation_print_mode <= 1) {
    write(k, print_using("  &&#######.###", {w.vertical_angle_text, w.obs_vertical_angle}));
  }
}

}  // namespace

void print_station_line(Kalvori& k) {
  Work& w = k.work;
  if (k.settings.ZD > 2) return;
  while (w.direction_angle > 360) w.direction_angle -= 360;
  w.cur_x = w.occupied_x;
  w.cur_y = w.occupied_y;
  w.found_z = w.station_height;
  w.input_text = w.occupied_name;
  w.last_point = w.station_point_no;
  w.point_index = 0;
  angle_text_of(k, w.direction_angle);
  write(k, print_using("               A=&         &", {w.angle_text}));
  if (w.instrument_height != 0)
    write(k, print_using("  Z=#######.###  i=#######.###", {w.station_height, w.instrument_height}));
  end_line(k);
}

void print_observation_line(Kalvori& k) {
  Work& w = k.work;
  const double& horizontal_angle = w.sheet_origin_x;
  const double& observed_distance = w.drawing_scale;
  const double& vertical_value = w.char_size;
  w.work_v = horizontal_angle;
  w.obs_slope_distance = observed_distance;
  w.obs_vertical_angle = vertical_value;
  w.saved_target_height = w.target_height;
  print_observation_values(k);
}

void print_observation_values(Kalvori& k) {
  Work& w = k.work;
  w.vertical_angle_text = "V=";
  w.value_label = "S=";
  if (w.distance_mode == 1) {
    w.vertical_angle_text = "z=";
    w.value_label = "L=";
  }
  w.observed_angle_text = angle_text_of(k, dms_to_degrees(w.work_v));
  bool simple = w.calculation_print_mode <= 1;
  if (k.settings.ZD <= 2) {
    if (simple) {
      end_line(k);
      write(k, print_using("               &&&         &  &&#######.###",
                           {w.angle_prompt, w.angle_text, w.value_label, w.obs_slope_distance}));
    }
    if (!w.vertical_answer.empty() && w.obs_vertical_angle != w.tiny_value) {
      print_vertical_field(k);
      if (w.saved_target_height != 0 && simple) write(k, print_using("  f=##.###", {w.saved_target_height}));
    }
    if (simple) end_line(k);
  }
  if (simple) return;
  // Column layout: columns 0 to 6 of the row the caller completes.
  Sjis& row = w.result_line;
  row.clear();
  if (column_on(k, 0)) row += padded_name(w.station_print_name, column_width(k, 0));
  if (column_on(k, 1)) {
    int wd = column_width(k, 1);
    row += format_decimals_right(w.instrument_height, wd - 4, wd);
  }
  if (column_on(k, 2)) row += "  " + padded_name(w.print_name_field, column_width(k, 2) - 2);
  if (column_on(k, 3)) {
    int wd = column_width(k, 3);
    row += format_decimals_right(w.saved_target_height, wd - 4, wd);
  }
  if (column_on(k, 4)) row += angle_column(w.observed_angle_text, column_width(k, 4));
  if (column_on(k, 5)) {
    int wd = column_width(k, 5);
    row += format_decimals_right(w.obs_slope_distance, wd - 7, wd);
  }
  // Without a vertical angle converted above, the last angle text is that of H.
  if (column_on(k, 6)) row += angle_column(w.angle_text, column_width(k, 6));
}

void print_setout_leg(Kalvori& k) {
  Work& w = k.work;
  const double& horizontal_angle = w.sheet_origin_x;
  w.saved_angle_text = angle_text_of(k, w.direction_angle);
  angle_text_of(k, dms_to_degrees(horizontal_angle));
  // The column rows of the reverse traverses come with those traverses; their print
  // modes above 1 write nothing here yet.
  bool simple = w.reverse_traverse_print_mode <= 1;
  if (simple) {
    write(k, print_using("               A=&         &  H=&         &  L=#######.###",
                         {w.saved_angle_text, w.angle_text, round_distance(k, w.horizontal_distance)}));
    end_line(k);
  }
  if (k.settings.ZE == 3) {
    angle_text_of(k, dms_to_degrees(w.leg_vertical_angle));
    if (simple) {
      write(k, print_using("               z=#######.###  s=#######.###  V=&         &",
                           {w.height_difference, w.leg_slope_distance, w.angle_text}));
      end_line(k);
      write(k, print_using("               %=#######.###", {w.contour_gradient}));
      if (w.cum_slope_distance != 0)
        write(k, print_using("  -=#######.###  /=#######.###", {w.total_distance, w.cum_slope_distance}));
      end_line(k);
    }
  }
  if (simple) end_line(k);
}

}  // namespace kal
