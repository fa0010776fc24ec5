// The height tool: the height and the horizontal length of a point to be set out,
// worked out step by step on a slope or from a level, with the staff reading that the
// height needs while the levelling line is shown.
#include <cmath>

#include "console/prompt.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "station/setout.h"

namespace kal {

namespace {

// The platform's plain line input after a prompt text: "text? ".
Sjis plain_line(Kalvori& k, const char* text, double topic) {
  k.work.help_topic = topic;
  show_help(k);
  k.pf.print(text);
  return line_input(k);
}

double plain_number(Kalvori& k, const char* text, double topic) {
  return setout_value(plain_line(k, text, topic));
}

}  // namespace

void show_height_status_line(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.color(3);
  if (w.levelling_status == -1) {
    const double fs = std::floor((w.instrument_line_height - w.cur_z) * 1000 + 0.5) / 1000;
    pf.print("IH=", round_coordinate(k, w.instrument_line_height), " FS=", fs,
             "  tp=", round_distance(k, w.setout_length - w.turning_point_length), nl);
  }
  pf.print("(Z=", round_height(k, w.cur_z), "  L=", round_distance(k, w.setout_length), ")", nl);
  pf.color(7);
}

void input_slope_ratio_and_height(Kalvori& k) {
  Work& w = k.work;
  double& ratio = w.slope_ratio;
  const double height_before = w.cur_z;
  for (;;) {
    k.pf.print("ﾜﾘ=", ratio);
    const Sjis r = plain_line(k, "", 55);
    if (!r.empty()) ratio = setout_value(r);
    const Sjis dz = plain_line(k, "z=", 56);
    if (!dz.empty()) {
      const double d = setout_value(dz);
      w.setout_length = w.setout_length + std::fabs(d) * ratio;
      w.cur_z = w.cur_z + d;
      return;
    }
    const Sjis z = plain_line(k, "Z=", 57);
    if (!z.empty()) {
      w.cur_z = setout_value(z);
      break;
    }
    const Sjis fs = plain_line(k, "F.S=", 58);
    if (!fs.empty()) {
      w.cur_z = w.instrument_line_height - setout_value(fs);
      break;
    }
    const Sjis iz = plain_line(k, "Iz=", 59);
    if (!iz.empty()) {
      const double i = setout_value(iz);
      w.cur_z = plain_number(k, "f=", 61);
      w.cur_z = w.instrument_line_height + i - w.cur_z;
      break;
    }
  }
  w.setout_length = w.setout_length + std::fabs(height_before - w.cur_z) * ratio;
}

void height_tool(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    show_height_status_line(k);
    w.setout_command.clear();
    const int row = pf.screen.cursor_row();
    pf.locate(30, row);
    pf.print("[[+,-,A],W,%,R,Z,H/T,F,Q]");
    pf.locate(0, row);
    w.setout_command = plain_line(k, "Tool=", 50);
    if (w.setout_command.empty()) break;
    const double value = setout_value(w.setout_command);
    w.setout_turn_angle = value;
    w.instrument_height = value;
    const char c = sjis_upper(w.setout_command.substr(w.setout_command.size() - 1))[0];
    w.setout_command = Sjis(1, c);
    switch (c) {
      case '+':
        w.cur_z = w.cur_z + value;
        break;
      case '-':
        w.cur_z = w.cur_z - value;
        break;
      case 'Q':
        repeat_last_program(k);
      case 'H':
        w.levelling_status = -w.levelling_status;
        break;
      case 'W':
        input_slope_ratio_and_height(k);
        break;
      case '%':
      case '/': {
        const double g = plain_number(k, "%=", 52);
        const double l = plain_number(k, "L=", 53);
        w.cur_z = w.cur_z + std::fabs(l) * g / 100;
        w.setout_length = w.setout_length + l;
        break;
      }
      case 'A': {
        const double s = plain_number(k, "S=", 51);
        const double a = dms_to_degrees(value);
        w.setout_length = w.setout_length + s * cos_degrees(a);
        w.cur_z = w.cur_z + std::fabs(s) * sin_degrees(a);
        break;
      }
      case 'Z':
        w.setout_length = 0;
        w.cur_z = plain_number(k, "Z=", 57);
        if (w.cur_z == 0) {
          get_point_by_number(k);
          w.cur_z = w.found_z;
        }
        w.setout_start_z = w.cur_z;
        break;
      case 'R':
        w.setout_length = 0;
        w.cur_z = w.setout_start_z;
        break;
      case 'T':
        w.turning_point_length = w.setout_length;
        break;
      case 'F': {
        w.instrument_line_height = w.instrument_line_height - plain_number(k, "FS=", 60);
        pf.print("Z=", round_height(k, w.instrument_line_height), nl);
        w.instrument_line_height = w.instrument_line_height + plain_number(k, "BS=", 62);
        break;
      }
      default:
        w.setout_length = w.setout_length + value;
        break;
    }
  }
  w.instrument_height = w.setout_length;
  w.setout_start_z = w.cur_z;
  print_label_and_length(k);
}

}  // namespace kal
