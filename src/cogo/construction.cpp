// The shared constructions, each refusing the figure that fixes no point.
#include "cogo/construction.h"

#include <algorithm>
#include <cmath>

#include "frame/numeric.h"

namespace kal::construction {

namespace {

using LD = long double;

constexpr double kPi = 3.14159265358979;

// Lines whose directions differ by less than this sine (0.2 seconds of arc) are parallel,
// whether they lie apart or on one another.
constexpr LD kParallelSine = 1e-6L;

// An angle closer to a whole or half turn than this sine (a second of arc) sees nothing.
const double kNoAngle = std::sin(kPi / 180 / 3600);

// The bearing and distance from `from` to `to` as the traverse takes them: a distance of
// 1e-20 more, the bearing from its cosine.
struct Leg {
  double bearing, length;
};
Leg leg(Xy from, Xy to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy) + 1e-20;
  double bearing = acos_degrees(dx / length);
  if (dy < 0) bearing = 360 - bearing;
  return {bearing, length};
}

// The clockwise angle at (x, y) from the direction to (x1, y1) to the direction to
// (x2, y2), in 0..360 degrees.
double angle_between(Xy at, Xy from, Xy to) {
  double a = std::atan2(to.y - at.y, to.x - at.x) - std::atan2(from.y - at.y, from.x - at.x);
  return angle_in_circle(a * 180 / kPi);
}

// How far apart two angles are, with 0 and 360 as the same direction.
double angle_gap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360 - d);
}

}  // namespace

bool one_point(Xy a, Xy b) { return std::hypot(b.x - a.x, b.y - a.y) < kOnePoint; }

bool backsight_on_base(double length) { return length != 0 && length < kOnePoint; }

std::optional<Xy> meet_lines(Xy a, double m1, Xy c, double m2) {
  const LD den = static_cast<LD>(m2) - m1;
  if (den == 0) return std::nullopt;
  // Slopes that only the frame's small shifts tell apart are parallel lines all the same
  // (lines apart would cross hundreds of kilometres away; lines on one another anywhere).
  const LD sine = std::fabs(den) / std::sqrt((1 + static_cast<LD>(m1) * m1) * (1 + static_cast<LD>(m2) * m2));
  if (sine < kParallelSine) return std::nullopt;
  const LD num = a.y - c.y + static_cast<LD>(m2) * c.x - static_cast<LD>(m1) * a.x;
  const LD xp = num / den;
  const LD yp = (xp - a.x) * m1 + a.y;
  return Xy{static_cast<double>(xp), static_cast<double>(yp)};
}

std::optional<Xy> resect(Xy a, Xy b, Xy c, double adb, double adc) {
  if (one_point(a, b) || one_point(b, c) || one_point(a, c)) return std::nullopt;
  const Leg ab = leg(a, b), bc = leg(b, c);
  const double angle_b = angle_at_most_one_turn(ab.bearing + 540 - bc.bearing);
  const double alpha = adb;
  const double beta = adc - adb;
  const double sin_alpha = sin_degrees(alpha);
  // A and B seen in one direction (or in opposite ones): no triangle A-B-D.
  if (std::fabs(sin_alpha) < kNoAngle) return std::nullopt;
  const double half_sum = 180 - (alpha + beta + angle_b) / 2;
  const double phi = std::atan(ab.length * sin_degrees(beta) / bc.length / sin_alpha) * 180 / kPi;
  // On the circle through A, B and C the angles do not fix the station: the half sum of
  // the angles at A and C is then a right angle.
  if (std::fabs(cos_degrees(half_sum)) < kNoAngle) return std::nullopt;
  // tan(45 + phi) of 0 puts half the difference at a right angle; its side is checked
  // below as any other.
  const double turn = tan_degrees(45 + phi);
  const double half_difference = turn == 0 ? 90 : std::atan(tan_degrees(half_sum) / turn) * 180 / kPi;
  double angle_at_a = half_sum + half_difference;
  const double length_ad = std::fabs(ab.length * sin_degrees(180 - angle_at_a - alpha) / sin_alpha);
  auto station = [&](double x) {
    return Xy{a.x + length_ad * cos_degrees(ab.bearing + x), a.y + length_ad * sin_degrees(ab.bearing + x)};
  };
  // The tangent formula gives half the difference of those angles only up to a half
  // turn; when the angles seen from the station found disagree with the observed ones,
  // the station is the other solution, reflected through A.
  auto fits = [&](double x) {
    const Xy d = station(x);
    const double tolerance = 1.0 / 3600;
    return angle_gap(angle_between(d, a, b), alpha) < tolerance &&
           angle_gap(angle_between(d, a, c), alpha + beta) < tolerance;
  };
  if (!fits(angle_at_a)) {
    if (!fits(angle_at_a + 180)) return std::nullopt;
    angle_at_a += 180;
  }
  return station(angle_at_a);
}

std::optional<double> arc_radius_through(Xy a, double bearing_ab, double chord, Xy b, Xy c) {
  if (one_point(a, c) || one_point(b, c)) return std::nullopt;
  const Leg ac = leg(a, c);
  const double turn = ac.bearing - bearing_ab;
  if (std::fabs(sin_degrees(turn)) < kNoAngle) return std::nullopt;
  const double bc = std::hypot(c.x - b.x, c.y - b.y);
  return bc / sin_degrees(turn) / 2 * sign_of(ac.length - chord);
}

}  // namespace kal::construction
