// The triangle and circle constructions of the coordinate-geometry menu: a point from
// one side and one angle, the resection, circles with circles and with lines, and the
// corner cut. The expected points come from plain geometry worked out here.
#include <cmath>
#include <cstdio>

#include "cogo/cogo_fixture.h"

namespace kal {
namespace {

using test::contains;
using test::dot;
using test::length;
using test::name_answers;
using test::right_of;
using test::script;
using test::unit;
using test::Xy;
using test::xy_line;

constexpr double kPi = 3.14159265358979;

double bearing(Xy from, Xy to) {
  double a = std::atan2(to.y - from.y, to.x - from.x) * 180 / kPi;
  return a < 0 ? a + 360 : a;
}
Xy polar(Xy from, double bearing_deg, double d) {
  return from + d * Xy{std::cos(bearing_deg * kPi / 180), std::sin(bearing_deg * kPi / 180)};
}
// The clockwise angle at d from the direction to p to the direction to q.
double angle_at(Xy d, Xy p, Xy q) {
  double a = bearing(d, q) - bearing(d, p);
  return a < 0 ? a + 360 : a;
}
// Decimal degrees as typed: DDD.MMSSsss, the seconds to the thousandth.
std::string typed_angle(double deg) {
  long thousandths = std::lround(deg * 3600000);
  long d = thousandths / 3600000, m = thousandths / 60000 % 60, s = thousandths % 60000;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%ld.%02ld%05ld", d, m, s);
  return buf;
}
// The point at distance ra from a and rb from b, to the right of a->b.
Xy circles_right(Xy a, Xy b, double ra, double rb) {
  double l = length(b - a);
  double along = (ra * ra - rb * rb + l * l) / (2 * l);
  double h = std::sqrt(ra * ra - along * along);
  return a + along * unit(b - a) + h * right_of(b - a);
}

struct CogoTriangles : test::CogoFixture {};

TEST_F(CogoTriangles, OneSideOneAngleAndASideThatCannotReach) {
  const Xy a{100, 100}, b{170, 140};
  Kalvori& k = start(script({{"answer 1", "answer A", "answer B", "answer 50", "answer 60"},
                             name_answers("C1"),
                             // A-C of 100 cannot meet B under a right angle at C.
                             {"answer A", "answer B", "answer 100", "answer 90", "answer"}}));
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  // Sine rule: the angle at B from A-C opposite it; the angle at A closes the triangle.
  double ab = length(b - a);
  double angle_b = std::asin(50 * std::sin(60 * kPi / 180) / ab) * 180 / kPi;
  double angle_a = 180 - 60 - angle_b;
  Xy c1 = polar(a, bearing(a, b) + angle_a, 50);
  expect_point(3, "C1", c1.x, c1.y, 0, 1e-5);
  EXPECT_NEAR(angle_at(c1, a, b), 60, 1e-6);
  EXPECT_EQ(k.points.point_count, 3);
  std::string r = results();
  EXPECT_TRUE(contains(r, "A-C L=     50.000   <ACB H=   60-00-00\r\n")) << r;
  EXPECT_FALSE(contains(r, "A-C L=    100.000")) << r;
  EXPECT_TRUE(contains(screen(), "計算出来ません\r\n")) << screen();
}

// One side and one angle where the angle at C is taken as a direction: H and H - 360
// give one point, a negative H the mirror image of |H| on the left of A-B, and an angle
// of a turn or more (1E300) is asked again. A triangle that cannot close is refused:
// an angle at C of 90 or more faces the longest side, so A-C must be shorter than A-B.
// A (100, 0), B (100, 100): A-B runs east, 100 long; its right is -X.
//  - L 50, H 90: sin B = 50 / 100, B = 30, A = 60; C at the bearing 90 + 60 from A:
//    (100 - 43.3013, 25). H -90 and 270: the bearing 90 - 60 = 30: (143.3013, 25).
//  - L 50, H 180: C between A and B, (100, 50); L 150, H 180 would lie beyond B, where
//    A and B are seen in one direction (0, not 180): refused.
//  - L 150, H 179; L 100, H 90 (C on B): refused.
//  - L 50, H 0: C on the line behind A, (100, -50), where A and B are seen in one
//    direction.
TEST_F(CogoTriangles, OneSideOneAngleTakesTheAngleAsADirectionAndRefusesNoTriangle) {
  struct Case {
    const char* length;
    std::vector<const char*> angles;  // the last one is taken
    bool registered;
    Xy c;
  };
  const double half = 50 * std::sqrt(3.0) / 2;  // 43.3013
  const Case cases[] = {
      {"50", {"-90"}, true, {100 + half, 25}},
      {"50", {"270"}, true, {100 + half, 25}},
      {"50", {"1E300", "90"}, true, {100 - half, 25}},
      {"50", {"180"}, true, {100, 50}},
      {"150", {"180"}, false, {}},
      {"150", {"179"}, false, {}},
      {"100", {"90"}, false, {}},
      {"50", {"0"}, true, {100, -50}},
  };
  std::vector<std::string> lines = {"answer 1"};
  int named = 0;
  for (const Case& c : cases) {
    for (const char* a : {"answer A", "answer B"}) lines.push_back(a);
    lines.push_back(std::string("answer ") + c.length);
    for (const char* h : c.angles) lines.push_back(std::string("answer ") + h);
    if (c.registered) {
      auto n = name_answers("C" + std::to_string(++named));
      lines.insert(lines.end(), n.begin(), n.end());
    }
  }
  lines.push_back("answer");
  Kalvori& k = start(lines);
  const Xy a{100, 0}, b{100, 100};
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  double i = 3;
  named = 0;
  for (const Case& c : cases) {
    if (!c.registered) continue;
    SCOPED_TRACE(c.angles.back());
    expect_point(i++, "C" + std::to_string(++named), c.c.x, c.c.y, 0, 1e-4);
    EXPECT_NEAR(length(c.c - a), 50, 1e-9);
  }
  EXPECT_EQ(k.points.point_count, 2 + named);
  // The angles seen from the points: 90 on the right, 270 (90 on the left), 180 between.
  EXPECT_NEAR(angle_at({100 + half, 25}, a, b), 270, 1e-6);
  EXPECT_NEAR(angle_at({100, 50}, a, b), 180, 1e-6);
  const std::string t = screen();
  EXPECT_TRUE(contains(t, "<ACB H=? 1E300\r\n 角度は 360 度未満です\r\n<ACB H=? 90\r\n")) << t;
  EXPECT_EQ(test::occurrences(t, "計算出来ません\r\n"), 3u) << t;
}

TEST_F(CogoTriangles, ResectionFindsTheStationFromItsTwoAngles) {
  // Three known points and three stations: an ordinary one, one close to the line A-C
  // beyond A (where the tangent formula's first answer is the station mirrored through
  // A), and one on the circle through A, B and C, from where the angles fix nothing.
  const Xy a{1200, 300}, b{1000, 900}, c{400, 800};
  const Xy centre{760.5263157894736, 486.8421052631579};
  const double radius = length(a - centre);
  const Xy stations[] = {{600, 300}, {1350, 210}, polar(centre, 250, radius)};
  std::vector<std::string> lines = {"answer 2"};
  for (int i = 0; i < 3; ++i) {
    for (const char* p : {"answer A", "answer B", "answer C"}) lines.push_back(p);
    lines.push_back("answer " + typed_angle(angle_at(stations[i], a, b)));
    lines.push_back("answer " + typed_angle(angle_at(stations[i], a, c)));
    if (i < 2) {
      auto n = name_answers("D" + std::to_string(i + 1));
      lines.insert(lines.end(), n.begin(), n.end());
    }
  }
  lines.push_back("answer");
  Kalvori& k = start(lines);
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  set_point(3, "C", c.x, c.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  expect_point(4, "D1", 600, 300, 0, 1e-4);
  expect_point(5, "D2", 1350, 210, 0, 1e-4);
  EXPECT_EQ(k.points.point_count, 5);
  std::string r = results();
  EXPECT_TRUE(contains(r, xy_line(600, 300))) << r;
  EXPECT_TRUE(contains(r, xy_line(1350, 210))) << r;
  // The observed angles as typed, one line per station.
  EXPECT_TRUE(contains(r, "<ADB H=   56-18-35   <ADC H=  111-48-05\r\n")) << r;
  EXPECT_TRUE(contains(screen(), "計算出来ません\r\n")) << screen();
}

TEST_F(CogoTriangles, CircleAndCircleChainOfTriangles) {
  const Xy a{100, 100}, b{160, 180};
  Kalvori& k = start(script({{"answer 6", "answer A", "answer B", "answer 60", "answer 80"},
                             name_answers("R1"),
                             // The next base runs from R1 to B.
                             {"answer B", "answer 50", "answer 70"},
                             name_answers("R2"),
                             // The same base again: first sides that make no triangle,
                             // then the mirror image of R2 to the left.
                             {"answer C", "answer 10", "answer 200", "answer -50", "answer 70"},
                             name_answers("R3"),
                             {"answer", "answer"}}));
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  Xy r1 = circles_right(a, b, 60, 80);
  Xy r2 = circles_right(r1, b, 50, 70);
  // Left of R1->B: the mirror of R2 in the line R1-B.
  Xy foot = r1 + dot(r2 - r1, unit(b - r1)) * unit(b - r1);
  Xy r3 = foot + -1 * (r2 - foot);
  expect_point(3, "R1", r1.x, r1.y, 0, 1e-5);
  expect_point(4, "R2", r2.x, r2.y, 0, 1e-5);
  expect_point(5, "R3", r3.x, r3.y, 0, 1e-5);
  EXPECT_EQ(k.points.point_count, 5);
  std::string r = results();
  EXPECT_TRUE(contains(r, "ﾍﾝ=C     AR=     60.000  BR=     80.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "ﾍﾝ=B     AR=     50.000  BR=     70.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "ﾍﾝ=C     AR=     10.000  BR=    200.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "ﾍﾝ=C     AR=    -50.000  BR=     70.000\r\n")) << r;
  EXPECT_TRUE(contains(screen(), "データミス!\r\n")) << screen();
}

TEST_F(CogoTriangles, CircleAndLineOnBothSidesAndOnAParallel) {
  const Xy a{100, 100}, b{200, 150}, centre{150, 160};
  Kalvori& k = start(script({{"answer 7", "answer A", "answer B", "answer CT", "answer", "answer 40"},
                             name_answers("T1"),
                             // W and R anew: the parallel 5 to the right, B's side.
                             {"answer 3", "answer 5", "answer -40"},
                             name_answers("T2"),
                             // A radius that does not reach the line, then one that does.
                             {"answer 3", "answer 0", "answer 20", "answer", "answer 35"},
                             name_answers("T3"),
                             {"answer 4"}}));
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  set_point(3, "CT", centre.x, centre.y);
  EXPECT_EQ(run(), Entry::RepeatLastProgram);
  // Where the line through p along u meets the circle: the point on A's side first.
  Xy u = unit(b - a);
  auto cut = [&](Xy p, double r, bool a_side) {
    double along = dot(centre - p, u);
    Xy foot = p + along * u;
    double half = std::sqrt(r * r - dot(centre - foot, centre - foot));
    return p + (a_side ? along - half : along + half) * u;
  };
  Xy t1 = cut(a, 40, true), t2 = cut(a + 5 * right_of(u), 40, false), t3 = cut(a, 35, true);
  expect_point(4, "T1", t1.x, t1.y, 0, 1e-4);
  expect_point(5, "T2", t2.x, t2.y, 0, 1e-4);
  expect_point(6, "T3", t3.x, t3.y, 0, 1e-4);
  EXPECT_EQ(k.points.point_count, 6);
  std::string r = results();
  EXPECT_TRUE(contains(r, "R=     40.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "R=    -40.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "R=     35.000\r\n")) << r;
  EXPECT_FALSE(contains(r, "R=     20.000")) << r;
  std::string s = screen();
  // The centre lies 31.305 to the right of the line; 26.305 from the parallel.
  EXPECT_TRUE(contains(s, " 31.305 < R  [Ａ側＝＋,Ｂ側＝－]\r\n")) << s;
  EXPECT_TRUE(contains(s, " 26.305 < R  [Ａ側＝＋,Ｂ側＝－]\r\n")) << s;
  EXPECT_TRUE(contains(s, "  距離が足りません\r\n")) << s;
  EXPECT_TRUE(contains(s, " 1:ＡＢ点変更  2:すべて変更  3:ＷとＲ変更  4:終了  1  ? ")) << s;
}

TEST_F(CogoTriangles, CornerCutByAChordAndByAnArc) {
  const Xy a{100, 100}, b{180, 160}, c{200, 260};
  Kalvori& k = start(script({{"answer 9", "answer A", "answer B", "answer C", "answer 10"},
                             name_answers("K1"),
                             name_answers("K2"),
                             {"answer -30"},
                             name_answers("K3"),
                             name_answers("K4"),
                             {"answer 0", "answer"}}));
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  set_point(3, "C", c.x, c.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  // The legs turn right at B by the deflection IA; H is the angle from B->A to B->C.
  double deflection = bearing(b, c) - bearing(a, b);
  double h = 180 + deflection;
  EXPECT_NEAR(k.work.sheet_origin_x, 221.4912, 1e-4);  // 221-49-12
  EXPECT_NEAR(k.work.intersection_angle, 41.4912, 1e-4);
  Xy back = unit(a - b), ahead = unit(c - b);
  double t_chord = 5 / std::sin(h / 2 * kPi / 180);
  double t_arc = 30 * std::tan(deflection / 2 * kPi / 180);
  Xy k1 = b + t_chord * back, k2 = b + t_chord * ahead, k3 = b + t_arc * back, k4 = b + t_arc * ahead;
  // H and IA are kept to whole seconds, which moves the points by well under a mm.
  expect_point(4, "K1", k1.x, k1.y, 0, 2e-4);
  expect_point(5, "K2", k2.x, k2.y, 0, 2e-4);
  expect_point(6, "K3", k3.x, k3.y, 0, 2e-4);
  expect_point(7, "K4", k4.x, k4.y, 0, 2e-4);
  EXPECT_NEAR(length(k2 - k1), 10, 1e-9);
  std::string r = results();
  EXPECT_TRUE(contains(r, " L=     10.000\r\n")) << r;
  EXPECT_TRUE(contains(r, " L=    -30.000\r\n")) << r;
  EXPECT_TRUE(contains(r, xy_line(k1.x, k1.y))) << r;
  EXPECT_TRUE(contains(r, xy_line(k4.x, k4.y))) << r;
}

}  // namespace
}  // namespace kal
