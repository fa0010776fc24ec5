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

// The saved station's figures as they stand now. A station set up from points of the
// table follows them: where the station point stands now, its height, and the direction
// to the backsight point as it stands (a point found at its number under its name, else
// the first point of that name). When one of them is gone, when they have come onto one
// spot, or when the station was worked from them through observations (an eccentric
// set-up) and they have moved, the station is dropped with words: its figures are then
// those of no station (names empty, 0), as at the start. A station given by coordinates
// and a direction typed stay as given.
StationFigures standing_saved_station(Kalvori& k);
// The same figures for what only shows them (the view's mark of the station, the line of
// sight's height the programs start from): nothing is dropped or told, and a station that
// would be dropped has the figures of none.
StationFigures saved_station_as_shown(const Kalvori& k);
// The saved station's figures worked again from its points where they have moved,
// without words (a station to be dropped is dropped, with words, where it is used).
void bring_saved_station_up_to_date(Kalvori& k);
// Whether the saved station's figures are those its points as they stand give (or it is
// one to be dropped).
bool saved_station_up_to_date(const Kalvori& k);
// Keeps `f` as the saved station, made from the table's points `station_point` and
// `backsight_point` (0: none, the figure given by coordinates or typed); `eccentric`: it
// was worked from them through observations.
void keep_saved_station(Kalvori& k, const StationFigures& f, double station_point, double backsight_point,
                        bool eccentric);

}  // namespace kal
