// The shared constructions on every figure that fixes no point (lines parallel or on one
// another, a base of zero length, an angle of 0 or a half turn, a third point on the line,
// a station on the circle through its three points): each gives none. Beside them, the
// figures that fix one give the point worked out by hand.
#include "cogo/construction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kal {
namespace {

using construction::Xy;

constexpr double kPi = 3.14159265358979323846;

// The slope dY/dX of the line from p to q as the frame takes it: q moved by the frame's
// shift of 1e-7 in both coordinates (back for A-B, on for C-D).
double slope(Xy p, Xy q, double shift) { return (q.y + shift - p.y) / (q.x + shift - p.x); }

// The clockwise angle at d from the direction to p to the direction to q, in degrees.
double angle_at(Xy d, Xy p, Xy q) {
  double a = (std::atan2(q.y - d.y, q.x - d.x) - std::atan2(p.y - d.y, p.x - d.x)) * 180 / kPi;
  return a < 0 ? a + 360 : a;
}

TEST(Construction, EveryDegenerateFigureGivesNoPoint) {
  const Xy a{100, -100}, b{120, 0}, c{100, 100};
  // The circle through A, B and C: centre (-140, 0), radius 260 ((100 + 140)² + 100² =
  // 260²); D = (-400, 0) lies on it.
  const Xy on_circle{-400, 0};
  struct Figure {
    const char* what;
    std::function<bool()> gives_none;
  };
  const Figure figures[] = {
      {"lines parallel, north-east",
       [] {
         return !construction::meet_lines({0, 0}, 1, {0, 10}, 1);
       }},
      {"lines on one another",
       [] {
         return !construction::meet_lines({0, 0}, 1, {20, 20}, 1);
       }},
      {"lines parallel, running north, told apart only by the shifts",
       [] {
         return !construction::meet_lines({0, 0}, slope({0, 0}, {100, 0}, -1e-7), {0, 10},
                                          slope({0, 10}, {100, 10}, 1e-7));
       }},
      {"lines on one another, running north",
       [] {
         return !construction::meet_lines({0, 0}, slope({0, 0}, {100, 0}, -1e-7), {200, 0},
                                          slope({200, 0}, {300, 0}, 1e-7));
       }},
      {"base of zero length",
       [] {
         return construction::one_point({5, 5}, {5, 5});
       }},
      {"backsight on the base point", [] { return construction::backsight_on_base(1e-20); }},
      {"resection, angle ADB 0", [&] { return !construction::resect(a, b, c, 0, 90); }},
      {"resection, angle ADB a half turn", [&] { return !construction::resect(a, b, c, 180, 270); }},
      {"resection, angle ADB a whole turn", [&] { return !construction::resect(a, b, c, 360, 90); }},
      {"resection, ADB = ADC", [&] { return !construction::resect(a, b, c, 45, 45); }},
      {"resection, A on B", [&] { return !construction::resect(a, a, c, 45, 90); }},
      {"resection, B on C", [&] { return !construction::resect(a, c, c, 45, 90); }},
      {"resection, station on the circle through A, B, C",
       [&] { return !construction::resect(a, b, c, angle_at(on_circle, a, b), angle_at(on_circle, a, c)); }},
      // The arc from (0, 0) towards (0, 10) (bearing 90, chord 10).
      {"arc, third point ahead on the line",
       [] {
         return !construction::arc_radius_through({0, 0}, 90, 10, {0, 10}, {0, 30});
       }},
      {"arc, third point behind",
       [] {
         return !construction::arc_radius_through({0, 0}, 90, 10, {0, 10}, {0, -5});
       }},
      {"arc, third point on the start",
       [] {
         return !construction::arc_radius_through({0, 0}, 90, 10, {0, 10}, {0, 0});
       }},
      {"arc, third point on the end",
       [] {
         return !construction::arc_radius_through({0, 0}, 90, 10, {0, 10}, {0, 10});
       }},
  };
  for (const Figure& f : figures) EXPECT_TRUE(f.gives_none()) << f.what;
}

TEST(Construction, FiguresThatFixAPointGiveIt) {
  // A (0, 0) - B (10, 10) meets C (0, 10) - D (10, 0) at (5, 5).
  const auto p = construction::meet_lines({0, 0}, slope({0, 0}, {10, 10}, -1e-7), {0, 10},
                                          slope({0, 10}, {10, 0}, 1e-7));
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 5, 1e-6);
  EXPECT_NEAR(p->y, 5, 1e-6);
  // Two points a millimetre apart are two points; a point 1 mm off the line is off it.
  EXPECT_FALSE(construction::one_point({5, 5}, {5, 5.001}));
  EXPECT_FALSE(construction::backsight_on_base(0));  // a typed bearing
  EXPECT_FALSE(construction::backsight_on_base(0.001));
  // The resection of A (100, -100), B (120, 0), C (100, 100) seen under 45 and 90 degrees
  // from D: D = (0, 0) (A and C are 90 degrees apart from the origin, and B lies 45 degrees
  // from A: tan = 100 / 100 to A, 0 to B).
  const auto d = construction::resect({100, -100}, {120, 0}, {100, 100}, 45, 90);
  ASSERT_TRUE(d);
  EXPECT_NEAR(d->x, 0, 1e-9);
  EXPECT_NEAR(d->y, 0, 1e-9);
  // The arc from (0, 0) along bearing 90 to (0, 10) through (5, 5): the circle of radius 5
  // about (0, 5). A-C runs at bearing 45, 45 degrees left of A-B; B-C is 5 sqrt 2:
  // 5 sqrt 2 / sin(-45) / 2 = -5, turned by the sign of |AC| - chord (7.07 - 10): 5.
  const auto r = construction::arc_radius_through({0, 0}, 90, 10, {0, 10}, {5, 5});
  ASSERT_TRUE(r);
  EXPECT_NEAR(*r, 5, 1e-9);
}

}  // namespace
}  // namespace kal
