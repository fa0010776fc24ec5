// The constructions the coordinate geometry shares: where two lines meet, the foot of a
// perpendicular, the station resected from three points, the arc through three points.
// Each gives no point for a figure that fixes none (lines parallel or on one another, a
// base of zero length, an angle of 0, a third point on the line of the first two); the
// item then says so and goes on, and nothing is made up from the figure.
#pragma once
#include <optional>

namespace kal::construction {

struct Xy {
  double x = 0, y = 0;
};

// Points closer than this (metres) are one point: no line runs through them.
inline constexpr double kOnePoint = 1e-6;

// a and b are one point.
bool one_point(Xy a, Xy b);
// A picked backsight on the base point itself (a typed bearing has no length, 0).
bool backsight_on_base(double length);

// Where the line through a with slope m1 (dY/dX) meets the line through c with slope m2.
// None when the lines are parallel, or one line.
std::optional<Xy> meet_lines(Xy a, double m1, Xy c, double m2);

// The station D from which A to B is seen under adb and A to C under adc (degrees,
// clockwise). None when A, B, C do not make two legs, when ADB is 0 (or a half turn, or
// equal to ADC), or when D lies on the circle through A, B and C, where any of its points
// fits.
std::optional<Xy> resect(Xy a, Xy b, Xy c, double adb, double adc);

// The signed radius of the arc from a, leaving on bearing_ab towards b `chord` away, that
// passes c. None when c lies on that line, or on a or b.
std::optional<double> arc_radius_through(Xy a, double bearing_ab, double chord, Xy b, Xy c);

}  // namespace kal::construction
