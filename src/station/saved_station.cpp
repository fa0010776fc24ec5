#include "station/saved_station.h"

#include <cmath>

#include "frame/numeric.h"

namespace kal {

void store_station(Kalvori& k) {
  Work& w = k.work;
  w.saved_station_name = w.occupied_name;
  w.saved_station_direction = w.direction_angle;
  while (w.saved_station_direction >= 360) w.saved_station_direction -= 360;
  w.saved_station_x = w.occupied_x;
  w.saved_station_y = w.occupied_y;
  w.saved_backsight_name = w.input_text;
  w.saved_station_z = w.occupied_z;
  w.saved_instrument_height = 0;
  double f = w.menu_k - std::floor(w.menu_k);
  if (f == 0) {
    // The instrument-height dialogue of the station program's own set-up item is not
    // part of this build; the set-up is stored without heights.
    return;
  }
  w.saved_station_z = w.station_height;
  if (f < f32(0.29f)) {
    w.saved_backsight_name = w.occupied_name;
    w.saved_station_name = w.input_text;
  }
  w.saved_instrument_height = w.instrument_height;
}

}  // namespace kal
