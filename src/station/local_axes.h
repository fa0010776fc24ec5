// Setting up and moving the local xy frame of the instrument station: a straight axis
// or a reference arc, its rotation and the chainage of its origin. The mapping of
// points into the frame is convert_to_local (results.h).
#pragma once
#include "frame/kalvori.h"

namespace kal {

// "ｶｲﾃﾝｶｸ= 0 ": local_rotation := direction_angle + the typed rotation (DDD.MMSS); the
// origin := the occupied point. local_curve_radius is the caller's.
void set_local_axes(Kalvori& k);
// "ﾆｹﾞ W=" with the current chainage of the origin; an answer replaces it.
void ask_chainage_offset(Kalvori& k);
// The frame on a station: straight, or an arc through the backsight about the station
// turning right (1) or left (-1); its rotation and chainage offset.
void local_xy_setup(Kalvori& k);
// The origin moved to a picked point; axis and radius stay, the chainage follows.
void local_xy_move(Kalvori& k);
// The point the origin moves to: picked, its local x the new chainage offset.
void pick_local_origin(Kalvori& k);

}  // namespace kal
