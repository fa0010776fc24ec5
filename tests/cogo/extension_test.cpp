// The straight-line and arc extensions of the coordinate-geometry menu, with the set-out
// commands at their length and offset prompts. The expected points come from plane
// geometry worked out here.
#include <cmath>

#include "cogo/cogo_fixture.h"

namespace kal {
namespace {

using test::contains;
using test::name_answers;
using test::script;
using test::Xy;

constexpr double kPi = 3.14159265358979;

Xy polar(Xy from, double bearing_deg, double d) {
  return from + d * Xy{std::cos(bearing_deg * kPi / 180), std::sin(bearing_deg * kPi / 180)};
}

struct Extensions : test::CogoFixture {};

TEST_F(Extensions, LineLengthsHalfwayOffsetsAndATurn) {
  // B lies 50 from A at the bearing 30.
  const Xy a{100, 200};
  const Xy b = polar(a, 30, 50);
  Kalvori& k = start(script({{"answer 12", "answer A", "answer B", "answer 20"},
                             name_answers("P1"),
                             {"answer v"},  // half the distance to the backsight
                             name_answers("P2"),
                             {"answer C", "answer 10"},
                             name_answers("P3"),
                             {"answer 3"},
                             name_answers("P4"),
                             {"answer -3"},
                             name_answers("P5"),
                             {"answer", "answer A", "answer 10"},  // turned 90 degrees clockwise
                             name_answers("P6"),
                             {"answer", "answer -45a", "answer C", "answer 10"},  // 45 back, offsets off
                             name_answers("P7"),
                             {"answer", "answer P1", "answer 5"},  // new start point P1
                             name_answers("P8"),
                             {"answer", "answer", "answer"}}));
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  EXPECT_EQ(run(), Entry::FinishComputation);
  const Xy p3 = polar(a, 30, 10);
  const Xy p1 = polar(a, 30, 20);
  expect_point(3, "P1", p1.x, p1.y, 0, 1e-6);
  const Xy p2 = polar(a, 30, 25);
  expect_point(4, "P2", p2.x, p2.y, 0, 1e-6);
  expect_point(5, "P3", p3.x, p3.y, 0, 1e-6);
  const Xy p4 = polar(p3, 120, 3), p5 = polar(p3, 120, -3);
  expect_point(6, "P4", p4.x, p4.y, 0, 1e-6);
  expect_point(7, "P5", p5.x, p5.y, 0, 1e-6);
  const Xy p6 = polar(a, 120, 10);
  expect_point(8, "P6", p6.x, p6.y, 0, 1e-6);
  const Xy p7 = polar(a, 75, 10);
  expect_point(9, "P7", p7.x, p7.y, 0, 1e-6);
  const Xy p8 = polar(p1, 75, 5);
  expect_point(10, "P8", p8.x, p8.y, 0, 1e-6);
  EXPECT_EQ(k.points.point_count, 10);
  const std::string r = results();
  EXPECT_TRUE(contains(r, "  L=     20.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "  L=     25.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "  W=     -3.000\r\n")) << r;
  const std::string s = screen();
  EXPECT_TRUE(contains(s, "WL=")) << s;
  EXPECT_TRUE(contains(s, "L= 25 \r\n")) << s;  // the "V" command's length
}

TEST_F(Extensions, LineHeightsFromTheGradeAndTheHeightTool) {
  // In three-dimensional mode the backsight 50 away and 1 higher gives a grade of 2 %.
  const Xy a{0, 0};
  Kalvori& k =
      start(script({{"answer 12", "answer A", "answer B", "answer 20"},
                    name_answers("P1"),
                    {"answer 5%", "answer 10"},  // the grade changed to 5 %
                    name_answers("P2"),
                    // The height tool: 1.5 up, a walk of 10 and 4 at -2 %.
                    {"answer p", "answer 1.5+", "answer 10", "answer %", "answer -2", "answer 4", "answer"},
                    name_answers("P3"),
                    {"answer", "answer", "answer"}}));
  k.settings.ZE = 3;
  set_point(1, "A", a.x, a.y, 10);
  set_point(2, "B", 0, 50, 11);
  EXPECT_EQ(run(), Entry::FinishComputation);
  expect_point(3, "P1", 0, 20, 10 + 20 * 0.02, 1e-6);
  expect_point(4, "P2", 0, 10, 10 + 10 * 0.05, 1e-6);
  // 14 along the line; 10 + 1.5 + 4 * 2 % (the grade walk raises by the absolute length).
  expect_point(5, "P3", 0, 14, 10 + 1.5 - 4 * 0.02, 1e-6);
  const std::string s = screen();
  EXPECT_TRUE(contains(s, "(Z= 11.5   L= 10 )\r\n")) << s;
  EXPECT_TRUE(contains(results(), "  L=     14.000\r\n"));
}

TEST_F(Extensions, ArcByRadiusByThreePointsAndARadiusTooShort) {
  // A at (0, 0), B 10 east of it. R 10 to the right: centre (-8.660, 5), CL a sixth of
  // the circumference. R -10: the same arc turning left about (8.660, 5), which three
  // points on that circle give too. R 4 is shorter than half the chord.
  const double h = std::sqrt(75.0);
  Kalvori& k =
      start(script({{"answer 11", "answer A", "answer B", "answer", "answer 10", "answer 5.236"},
                    name_answers("R1"),
                    {"answer", "answer", "answer A", "answer B", "answer C", "answer C", "answer 5.236"},
                    name_answers("R2"),
                    {"answer 2"},
                    name_answers("R3"),
                    {"answer", "answer", "answer", "answer A", "answer B", "answer", "answer 4"},
                    {"answer", "answer"}}));
  set_point(1, "A", 0, 0);
  set_point(2, "B", 0, 10);
  set_point(3, "C", h, 15);
  EXPECT_EQ(run(), Entry::FinishComputation);
  expect_point(4, "R1", -h + 10, 5, 0, 2e-4);
  expect_point(5, "R2", h - 10, 5, 0, 2e-4);
  // 2 to the right of travel on a left-turning arc lies outside it.
  expect_point(6, "R3", h - 12, 5, 0, 2e-4);
  EXPECT_EQ(k.points.point_count, 6);
  const std::string s = screen();
  EXPECT_TRUE(contains(s, "CL= 10.472 \r\n")) << s;
  EXPECT_TRUE(contains(s, "R=-10   ")) << s;
  EXPECT_TRUE(contains(s, "計算出来ません\r\n")) << s;
}

}  // namespace
}  // namespace kal
