// The coordinate-geometry menu and its line constructions, run as a surveyor types
// them on a small job; every point is checked against plain geometry worked out here.
#include <cmath>

#include "cogo/cogo_fixture.h"

namespace kal {
namespace {

using test::contains;
using test::dot;
using test::free_mm;
using test::length;
using test::name_answers;
using test::right_of;
using test::script;
using test::unit;
using test::Xy;
using test::xy_line;

double cross(Xy a, Xy b) { return a.x * b.y - a.y * b.x; }

// Where the line p + t·u meets the line q + s·v: the point and t, s.
struct Meeting {
  Xy at;
  double t, s;
};
Meeting meet(Xy p, Xy u, Xy q, Xy v) {
  double t = cross(q - p, v) / cross(u, v);
  double s = cross(q - p, u) / cross(u, v);
  return {p + t * u, t, s};
}

struct CogoMenu : test::CogoFixture {};

TEST_F(CogoMenu, ShowsItsItemsAndLeavesOnANumberOutsideThem) {
  start({"answer 15"});
  EXPECT_EQ(run(), Entry::FinishComputation);
  std::string s = screen();
  EXPECT_TRUE(contains(s, " 1:一辺一角  2:三点二角  3:垂線の足  4:四点交点  5:四点平行\r\n")) << s;
  EXPECT_TRUE(contains(s, " 6:円と円    7:円と直線  8:連続平行  9:角きり   10:ＳＴ計算\r\n")) << s;
  EXPECT_TRUE(contains(s, "11:円の延長 12:直線延長 13:機械放射 14:結線 ? ")) << s;
  // Each answer is the results file's own line.
  EXPECT_EQ(results(), "15\r\n");
}

// A negative item is no item: it is asked again with its reason (it was error 5); Q still
// ends the computation.
TEST_F(CogoMenu, NegativeChoiceIsAskedAgain) {
  start({"answer -1", "answer Q"});
  EXPECT_EQ(run(), Entry::FinishComputation);
  EXPECT_TRUE(contains(
      screen(),
      "14:結線 ? -1\r\n 示された番号を入れて下さい\r\n11:円の延長 12:直線延長 13:機械放射 14:結線 ? Q\r\n"))
      << screen();
}

TEST_F(CogoMenu, FourPointIntersectionsWithARepeatedOffsetOfD) {
  const Xy a{100, 200}, b{180, 260}, c{110, 290}, d{190, 190}, e{130, 300};
  Kalvori& k = start(script({{"answer 4", "answer A", "answer B", "answer C", "answer D"},
                             name_answers("P1"),
                             // The next C; an empty D lies off it as D lay off C.
                             {"answer E", "answer"},
                             name_answers("P2"),
                             {"answer", "answer"}}));
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  set_point(3, "C", c.x, c.y);
  set_point(4, "D", d.x, d.y);
  set_point(5, "E", e.x, e.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  Meeting m1 = meet(a, b - a, c, d - c);
  Meeting m2 = meet(a, b - a, e, d - c);
  expect_point(6, "P1", m1.at.x, m1.at.y);
  expect_point(7, "P2", m2.at.x, m2.at.y);
  EXPECT_EQ(k.points.point_count, 7);
  std::string r = results();
  // Distances along A-B and along C-D, signed towards B and D.
  std::string line1 =
      "A -> " + free_mm(m1.t * length(b - a)) + "  C -> " + free_mm(m1.s * length(d - c)).substr(1);
  std::string line2 = "E -> " + free_mm(m2.s * length(d - c)).substr(1);
  EXPECT_TRUE(contains(r, line1 + "\r\n")) << r;
  EXPECT_TRUE(contains(r, "A -> " + free_mm(m2.t * length(b - a)) + "  " + line2 + "\r\n")) << r;
  EXPECT_TRUE(contains(r, xy_line(m1.at.x, m1.at.y))) << r;
  EXPECT_TRUE(contains(r, xy_line(m2.at.x, m2.at.y))) << r;
}

TEST_F(CogoMenu, IntersectionBehindCAndHeightsInThreeDimensions) {
  // D beyond the intersection seen from C: the distance from C is negative. With ZE 3
  // the point takes the height on C-D at that distance.
  const Xy a{100, 200}, b{180, 260}, c{190, 190}, d{250, 115};
  Kalvori& k = start(script({{"answer 4", "answer A", "answer B", "answer C", "answer D"},
                             name_answers("P1"),
                             {"answer", "answer"}}));
  k.settings.ZE = 3;
  set_point(1, "A", a.x, a.y, 5);
  set_point(2, "B", b.x, b.y, 7);
  set_point(3, "C", c.x, c.y, 10);
  set_point(4, "D", d.x, d.y, 20);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  Meeting m = meet(a, b - a, c, d - c);
  ASSERT_LT(m.s, 0);
  double s_c = std::round(m.s * length(d - c) * 1000) / 1000;
  expect_point(5, "P1", m.at.x, m.at.y, 10 + 10 * s_c / length(d - c));
  EXPECT_TRUE(contains(results(), "  C -> " + free_mm(s_c) + "\r\n")) << results();
}

TEST_F(CogoMenu, FootOfPerpendicularWithTheSideOfEachPoint) {
  const Xy a{100, 100}, b{200, 150};
  const Xy cs[] = {{130, 160}, {160, 110}, {60, 120}};  // right, left, right behind A
  const char* marks[] = {"+", "-", "+"};
  Kalvori& k = start(script({{"answer 3", "answer A", "answer B", "answer C1"},
                             name_answers("F1"),
                             {"answer C2"},
                             name_answers("F2"),
                             {"answer C3"},
                             name_answers("F3"),
                             {"answer", "answer"}}));
  k.settings.ZE = 3;
  set_point(1, "A", a.x, a.y);
  set_point(2, "B", b.x, b.y);
  set_point(3, "C1", cs[0].x, cs[0].y, 12.5);
  set_point(4, "C2", cs[1].x, cs[1].y, 3);
  set_point(5, "C3", cs[2].x, cs[2].y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  std::string r = results();
  const double heights[] = {12.5, 3, 0};
  for (int i = 0; i < 3; ++i) {
    Xy u = unit(b - a);
    double along = dot(cs[i] - a, u);
    Xy foot = a + along * u;
    std::string name = "F" + std::to_string(i + 1);
    // In 3-D entry the foot takes the height of C.
    expect_point(6 + i, name, foot.x, foot.y, heights[i]);
    std::string line = "A -> " + free_mm(along) + "  C" + std::to_string(i + 1) + " -> " + marks[i] +
                       free_mm(length(cs[i] - foot)).substr(1);
    EXPECT_TRUE(contains(r, line + "\r\n")) << line << "\n" << r;
  }
}

TEST_F(CogoMenu, TwoOffsetLinesFromABacksightAndATypedBearing) {
  const Xy p1{100, 100}, p2{160, 180}, p3{100, 300};
  Kalvori& k = start(script({{"answer 5", "answer P1", "answer P2", "answer 5"},
                             // Line B: no backsight point, the bearing 135 typed.
                             {"answer P3", "answer", "answer 135", "answer -3"},
                             name_answers("Q1"),
                             {"answer"}}));
  set_point(1, "P1", p1.x, p1.y);
  set_point(2, "P2", p2.x, p2.y);
  set_point(3, "P3", p3.x, p3.y, 8);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  const double pi = 3.14159265358979;
  Xy ua = p2 - p1, ub{std::cos(135 * pi / 180), std::sin(135 * pi / 180)};
  Meeting m = meet(p1 + 5 * right_of(ua), ua, p3 + -3 * right_of(ub), ub);
  expect_point(4, "Q1", m.at.x, m.at.y, 0);
  std::string r = results();
  EXPECT_TRUE(contains(r, "  W=      5.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "  W=     -3.000\r\n")) << r;
  EXPECT_EQ(k.points.point_count, 4);
}

TEST_F(CogoMenu, OffsetPolylineRegistersStartCornersAndEnd) {
  const Xy v1{100, 100}, v2{180, 160}, v3{200, 260}, v4{120, 330};
  Kalvori& k = start(script({{"answer 8", "answer V1", "answer V2", "answer 4"},
                             name_answers("S1"),
                             // The second segment asks its offset with the last one as
                             // the default; the third keeps it.
                             {"answer V3", "answer -2"},
                             name_answers("S2"),
                             {"answer V4", "answer"},
                             name_answers("S3"),
                             {"answer"},
                             name_answers("S4"),
                             // With no offset only the corners come, at the vertices.
                             {"answer V1", "answer V2", "answer 0", "answer V3", "answer"},
                             name_answers("K1"),
                             {"answer", "answer"}}));
  set_point(1, "V1", v1.x, v1.y);
  set_point(2, "V2", v2.x, v2.y);
  set_point(3, "V3", v3.x, v3.y);
  set_point(4, "V4", v4.x, v4.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  Xy s1 = v1 + 4 * right_of(v2 - v1);
  Xy corner1 = meet(s1, v2 - v1, v2 + -2 * right_of(v3 - v2), v3 - v2).at;
  Xy corner2 = meet(v2 + -2 * right_of(v3 - v2), v3 - v2, v3 + -2 * right_of(v4 - v3), v4 - v3).at;
  Xy end = v4 + -2 * right_of(v4 - v3);
  expect_point(5, "S1", s1.x, s1.y);
  expect_point(6, "S2", corner1.x, corner1.y);
  expect_point(7, "S3", corner2.x, corner2.y);
  expect_point(8, "S4", end.x, end.y);
  expect_point(9, "K1", v2.x, v2.y);
  EXPECT_EQ(k.points.point_count, 9);
  EXPECT_TRUE(contains(screen(), "W= 4 ? ")) << screen();
  EXPECT_TRUE(contains(screen(), "W=-2 ? \r\n")) << screen();
}

TEST_F(CogoMenu, OffsetAnsweredByClickingAPointBesideTheSegment) {
  // The offset prompt measures across the segment V1-V2: a click on T, which lies 50
  // along it and 5 to its right, answers 5.
  const Xy v1{100, 100}, v2{180, 160};
  const Xy t = v1 + 50 * unit(v2 - v1) + 5 * right_of(v2 - v1);  // (137, 134)
  Kalvori& k = start(script({{"answer 8", "answer V1", "answer V2", "click view 134 500", "answer"},
                             name_answers("S1"),
                             {"answer"},
                             name_answers("S2"),
                             {"answer"}}));
  // The view's origin puts T at view column 134, row 500.
  k.work.mouse_y_factor = 1;
  k.work.view_height_px = k.pf.be.client_height(Win::View);
  k.work.view_origin_x = t.x - (k.work.view_height_px - 500);
  set_point(1, "V1", v1.x, v1.y);
  set_point(2, "V2", v2.x, v2.y);
  set_point(3, "T", t.x, t.y);
  EXPECT_EQ(run(), Entry::CoordinateGeometryMenu);
  Xy s1 = v1 + 5 * right_of(v2 - v1), s2 = v2 + 5 * right_of(v2 - v1);
  expect_point(4, "S1", s1.x, s1.y);
  expect_point(5, "S2", s2.x, s2.y);
  EXPECT_TRUE(contains(results(), "  W=      5.000\r\n")) << results();
}

}  // namespace
}  // namespace kal
