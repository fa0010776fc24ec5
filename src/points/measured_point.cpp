// A point measured from the saved instrument station and registered.
#include "console/prompt.h"
#include "frame/help.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "station/rod_readings.h"
#include "station/saved_station.h"
#include "traverse/traverse.h"

namespace kal {

void measure_station_point(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    w.measured_z = 0;
    pf.locate(37, -1);
    pf.print("[P =ｵﾜﾘ,@,S,^,C,K]");
    pf.locate(0, -1);
    w.help_topic = 261;
    show_help_framed(k);
    input_rod_distance(k);
    const Sjis& c = w.field_command;
    if (c == "P") return;
    if (c == "K") {
      input_target_height(k);
      w.second_inst_angle = 0;
      intersect_sight_rays(k);
      register_point(k);
      return;
    }
    if (c == "@" || c == "S" || c == "^") {
      if (!read_total_station_reading(k)) continue;
    } else {
      if (!input_rod_angles(k) || w.obs_vertical_angle == w.tiny_value || w.work_v == w.tiny_value ||
          w.saved_target_height == w.tiny_value)
        continue;
    }
    register_measured_point(k);
    return;
  }
}

void register_measured_point(Kalvori& k) {
  Work& w = k.work;
  w.cur_x = w.measured_x;
  w.cur_y = w.measured_y;
  w.cur_z = w.measured_z;
  w.found_z = w.cur_z;
  print_observation_values(k);
  register_point(k);
}

void repeat_station_measurement(Kalvori& k) {
  Work& w = k.work;
  double kept = w.direction_angle;
  do {
    w.direction_angle = standing_saved_station(k).direction;
    measure_station_point(k);
  } while (w.field_command != "P");
  w.direction_angle = kept;
}

}  // namespace kal
