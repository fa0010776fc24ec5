// The coordinate-geometry program: its menu, the constructions from stored points and
// typed lengths and angles, and the line helpers they share.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Main-menu program 2. Never returns: every item ends at a re-entry point.
[[noreturn]] void coordinate_geometry_menu(Kalvori& k);

// The constructions (menu items 1 to 9). None returns; an empty first point goes back
// to the menu.
[[noreturn]] void one_side_one_angle(Kalvori& k);
[[noreturn]] void resection_three_points(Kalvori& k);
[[noreturn]] void foot_of_perpendicular(Kalvori& k);
[[noreturn]] void four_point_intersection(Kalvori& k);
[[noreturn]] void four_point_parallel(Kalvori& k);
[[noreturn]] void circle_circle_intersection(Kalvori& k);
[[noreturn]] void circle_line_intersection(Kalvori& k);
[[noreturn]] void continuous_parallel(Kalvori& k);
[[noreturn]] void corner_cut(Kalvori& k);

// The straight-line extension (coordinate-geometry item 12, area item 8) and the arc
// extension (item 11). Neither returns: an empty start point restarts the calling
// program.
[[noreturn]] void extend_straight_line(Kalvori& k);
[[noreturn]] void extend_arc(Kalvori& k);
// "(", the grade in three-dimensional mode, the direction and "ﾟ)"; the set-out grade
// and start height from the line, x_text from the offset mode.
void show_line_status(Kalvori& k);

// A, the corner B and C picked: sheet_origin_x := the angle H at B from B->A clockwise
// to B->C (DDD.MMSS), intersection_angle := IA = |180 - H| (DDD.MMSS); B is the occupied
// point, back_direction the bearing A->B, direction_angle and horizontal_distance the
// leg B->C, C the point in hand. An empty A goes to the coordinate-geometry menu.
void measure_intersection_angle(Kalvori& k);

// The construction frame: A is the occupied point, B (station_height, leg_direction),
// C (back_direction, point_c_y), D (sheet_origin_x, instrument_height); the slopes
// m1 (char_size) and m2 (sheet_origin_y), which the intersection replaces by the signed
// distances sC and sA.
// Nudges B, m1 := slope dY/dX of A-B.
void line_slope_ab(Kalvori& k);
// Nudges D, m2 := slope of C-D, then line_slope_ab.
void line_slope_cd(Kalvori& k);
// line_slope_ab, m2 := -1/m1 (the normal), occupied_z := found_z.
void slope_ab_and_normal(Kalvori& k);
// P (cur_x, cur_y) where the line through A with slope m1 meets the line through C
// with slope m2; sC, sA the rounded distances C-P and A-P, signed towards D and B.
// False, nothing set, when the lines are parallel or one line.
[[nodiscard]] bool intersect_two_lines(Kalvori& k);
// With ZE 3: cur_z := the height on C-D at sC from C (C's height in occupied_z, D's in
// found_z).
void height_on_line_cd(Kalvori& k);
// The line "A -> sA  C -> sC" (a side mark for the foot of a perpendicular) on the
// screen and in the results file; then P is registered.
void print_intersection_result(Kalvori& k);
// The local frame on the line from the occupied point along direction_angle, and the
// offset W (point_index) asked with "W=".
void input_offset_on_line(Kalvori& k);
// The occupied point and the point in hand moved by W at right angles to
// direction_angle into C and D; "  W=" logged.
void offset_line_ends(Kalvori& k);

}  // namespace kal
