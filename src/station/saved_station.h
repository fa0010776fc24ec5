// The saved station of the instrument-station program.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Stores the current set-up (occupied point, its name, the zero direction, the last
// answer as the backsight's name) as the saved station. With a decimal part in menu_k the
// station height and the instrument height of the set-up go with it, and after an
// eccentric set-up (.1, .2) the station carries the name of the eccentric point
// registered last and the backsight the reference point's name. With a whole menu_k
// the instrument height is asked ("B": found from a benchmark, by its typed height
// difference or by the guidance onto it), the station's height when it has none, and
// station_record is built.
void store_station(Kalvori& k);

}  // namespace kal
