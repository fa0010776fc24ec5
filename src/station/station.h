// The instrument-station program (main-menu program 4): its menu over the saved station,
// the radial observation, the forward intersection, the height sighting, stake-out and
// guidance, the local xy frame items and the half angle.
#pragma once
#include "frame/kalvori.h"

namespace kal {

struct Question;

// The zenith angle of a sight at the stations' items: Enter is 0, which each item reads as
// its own default.
extern const Question kSightVerticalAngle;

// The program's entry: the saved station's status line and the item menu. Never returns.
[[noreturn]] void station_menu(Kalvori& k);
// Item 1 (1.1, 1.2, 1.3): the station set up and stored as the saved station.
[[noreturn]] void set_station(Kalvori& k);
// Item 2 and coordinate-geometry item 13: observations from the saved station, until an
// empty one leaves by obs_return_mode.
[[noreturn]] void station_radial(Kalvori& k);
// Items 4 (guidance) and 8 (plain stake-out): targets one after another; returns on an
// empty target.
void stake_out_item(Kalvori& k);
// Item 7: the local frame along the bisector of an angle, reversed.
[[noreturn]] void half_angle(Kalvori& k);
// Sight rays from the saved station meeting the horizontal plane at found_z; an empty
// angle runs the program again.
[[noreturn]] void height_sighting(Kalvori& k);
// Item 3: the forward intersection (water surface, two instruments, or the wall).
[[noreturn]] void forward_intersection(Kalvori& k);

}  // namespace kal
