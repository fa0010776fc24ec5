// Angle conversions, trigonometry in degrees, rounding to the settings' units and
// fixed-decimal number text.
#pragma once
#include <cstdint>
#include <source_location>

#include "platform/sjis.h"

namespace kal {

struct Kalvori;

// A decimal constant of up to seven significant digits, as the program's arithmetic
// takes it: single precision, widened to double where it is used (f32(0.19f)).
constexpr double f32(float v) { return static_cast<double>(v); }

// a / b as the program's arithmetic divides: by zero is error 11, and 0 / 0 error 5.
double divide(double a, double b, std::source_location at = std::source_location::current());

double dms_to_degrees_coarse(double a);
double dms_to_degrees(double a);
double degrees_to_dms(double d);
double acos_degrees(double k);
double tan_degrees(double d);
double sin_degrees(double d);
double cos_degrees(double d);

// The sign of v: 1, -1, or 0 for 0.
constexpr double sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// Rounding to 1/unit with the 1e-7 nudge away from zero.
double round_to_unit(double v, double unit);
double round_distance(const Kalvori& k, double v);
double round_route_unit(const Kalvori& k, double v);
double round_coordinate(const Kalvori& k, double v);
double round_height(const Kalvori& k, double v);
double round_4_decimals(double v);
// round_4_decimals(v) as a whole number of ten-thousandths, exact (false beyond 2^53).
// Inline for the point file, which rounds every coordinate it writes.
inline bool round_4_decimals_scaled(double v, std::int64_t& units) {
  // The nudged value in ten-thousandths plus a half, computed as round_to_unit computes
  // it; its floor is the whole number of units (below 2^53 in size, or no answer).
  using LD = long double;
  const LD t = (static_cast<LD>(v) + 1e-07L * static_cast<LD>(sign_of(v))) * 10000 + 0.5L;
  if (!(t >= -0x1p53L + 1 && t < 0x1p53L)) return false;
  // The floor, exact: the whole part toward zero, one less for a negative fraction.
  auto n = static_cast<std::int64_t>(t);
  if (static_cast<LD>(n) > t) --n;
  units = n;
  return true;
}
double round_6_decimals(double v);

// The largest size of a coordinate the program takes (X, Y or Z, in metres). Two such
// values multiplied stay far inside a double (10^300), and so do the sums the program
// makes of such products over a full table (areas, squared distances, the read-out's
// live area), the view's extents and scale fitted to them and the read-out's rounding
// of them; a survey coordinate is nowhere near it.
inline constexpr double kLargestCoordinate = 1e150;
// Whether v can be held as a coordinate: a number no larger than kLargestCoordinate.
constexpr bool usable_coordinate(double v) { return v >= -kLargestCoordinate && v <= kLargestCoordinate; }

Sjis format_decimals(double x, double n);
Sjis format_decimals_right(double x, double n, double w);  // wider than w: given whole
Sjis format_3_decimals(double x);
Sjis format_4_decimals(double x);
Sjis format_9_decimals(double x);

// An angle in degrees less whole turns, into 0 <= a < 360: one exact remainder, so an
// angle within a few turns gives what taking 360 away turn by turn gives, and an angle
// of millions of turns takes no longer. A value that is not finite stays not finite.
double angle_in_circle(double a);
// The same into -180 < a <= 180 (a misclosure, a difference of two directions).
double angle_in_half_turn(double a);
// An angle above 360 less whole turns, into 0 < a <= 360; any other angle as it is.
double angle_at_most_one_turn(double a);

double rotated_x(double x, double y, double t);
double rotated_y(double x, double y, double t);

// angle_deg -> angle_text ("  123-45-30").
void angle_to_dms_text(Kalvori& k);

// A figure in the plain picture of `positions` "#" and, when decimals > 0, a point and
// `decimals` "#": the picture's print, which writes a figure wider than the picture whole
// with those decimals.
Sjis picture_or_whole(double v, int positions, int decimals);

}  // namespace kal
