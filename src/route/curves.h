// Clothoids and the elements of horizontal curves: the clothoid series, the clothoid
// set-out, and the elements of simple and clothoid curves at an intersection point.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The smallest clothoid parameter (metres) other than 0: the series computation steps
// 0.00001 m into a clothoid, far beyond the reach of its series below this, and far below
// it the parameter's square is no number at all.
inline constexpr double kSmallestClothoidParameter = 0.001;

// From clothoid_parameter (A, positive curving right), clothoid_distance (L) and
// direction_angle (the start tangent): cur_x, cur_y (the point in the clothoid's own
// frame, y signed like A), clothoid_chord, clothoid_tau (degrees, signed like A) and
// chord_bearing. A = 0 or L = 0 is error 5.
void clothoid_series(Kalvori& k);
// The same series at l (the length over A, as the caller takes it) with tau from
// clothoid_distance, the chord bearing counted from `start_bearing`.
void clothoid_series_at(Kalvori& k, double l, double start_bearing);

// A clothoid of parameter a turns tau = length^2 / 2a^2 (radians) along `length`. Its T and
// N run along tan tau, so at a right angle they have no value, and past it the series of x
// and y no longer gives the clothoid's figures: such a clothoid is not computed.
bool past_right_angle(double a, double length);
inline constexpr const char* kPastRightAngle = " クロソイドの接線角が 90 度を超えるので計算できません";

// The tangent lengths of a curve at an IP turning `ia` degrees with radius `radius` and
// clothoids of parameters a1 (entry) and a2 (exit), either 0 for none, as the series route
// lays the curve out: from the start of the curve to the IP and from the IP to its end.
// None when the curve cannot be computed (a half turn, no radius under a clothoid, a
// clothoid past a right angle, clothoids turning more than the IA).
struct CurveTangents {
  bool computable = false;
  double entry = 0, exit = 0;
};
CurveTangents curve_tangent_lengths(double ia, double radius, double a1, double a2);

// The clothoid set-out from a start point and tangent: KE, the centre M and points at
// typed lengths with set-out commands across the clothoid. Never returns.
[[noreturn]] void clothoid_setout(Kalvori& k);

// The elements of one clothoid for clothoid_parameter and curve_radius, labelled
// `label` ("A1", "A2"); shown on the screen.
void clothoid_elements(Kalvori& k, const char* label);
// The clothoid in hand's four element lines to the results file, after an empty line.
void write_clothoid_elements(Kalvori& k, const char* label);
// A curve with clothoids A1, A2 (either may be 0) at IA (intersection_angle, degrees)
// with radius curve_radius; the side from ip_angle (sheet_origin_x, DDD.MMSS).
void compute_curve_elements(Kalvori& k);
void simple_curve_elements(Kalvori& k);
void circular_arc_elements(Kalvori& k);
// The curve-element calculator: IA, R, A1 and A2 typed, then stepped key by key while
// the elements are recomputed, shown at fixed rows and logged. Q or Esc restores the
// window layout and returns.
void curve_element_calculator(Kalvori& k);
// With curve_screen_layout 1: the cursor to column 0 of `row`.
void place_curve_line(Kalvori& k, int row);

}  // namespace kal
