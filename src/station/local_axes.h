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

// The frame kept from one computation to the next follows the points it was set on:
// keep_local_frame records them for the frame the working variables now hold (the origin
// at `origin_point` moved `shift` along the bearing from_point -> to_point, its height
// that of `height_point`, the arc's radius the distance between the two times
// `curve_factor`); a point number 0 (coordinates typed, a direction given) makes it a
// frame set by hand, kept as it is. local_frame_set_by_hand marks the frame held now as
// one that follows no point. move_local_frame_origin: the origin moved onto a point (0:
// coordinates typed), its height too when `height_too`; the axis keeps following.
void keep_local_frame(Kalvori& k, const Sjis& label, double origin_point, double height_point,
                      bool round_height, double from_point, double to_point, double shift,
                      double curve_factor);
void local_frame_set_by_hand(Kalvori& k);
void move_local_frame_origin(Kalvori& k, double point, bool height_too);
// The frame as its points stand now, at each use: worked again from them where they have
// moved, or dropped with words (" ... の設定を解きました: ...") when one of them is gone or
// the axis's two points have come onto one spot; the frame is then none (origin 0, 0,
// no turn, straight, no chainage), as at the start.
void standing_local_frame(Kalvori& k);
// Whether the frame the working variables hold is what its points as they stand give
// (or one that follows no point).
bool local_frame_up_to_date(const Kalvori& k);

}  // namespace kal
