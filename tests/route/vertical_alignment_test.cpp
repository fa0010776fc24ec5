// The planned height on grade lines and vertical curves against the parabola worked out
// here, the grades left for the profile drawing, the tables that give no height, and the
// change-point input's insertion and deletion.
#include "route/vertical_alignment.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/program.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

struct ChangePoint {
  double td, z, vcl;
};

struct VerticalAlignment : test::TraverseFixture {
  void set_alignment(const std::vector<ChangePoint>& points) {
    long s = 0;
    for (const ChangePoint& c : points) {
      set_alignment_value(p->k.route, s++, c.td);
      set_alignment_value(p->k.route, s++, c.z);
      set_alignment_value(p->k.route, s++, c.vcl);
    }
  }
  double fh(double td) {
    p->k.work.chainage_td = td;
    EXPECT_TRUE(planned_height_at_chainage(p->k)) << td;
    return p->k.work.cur_z;
  }
};

// The height of a symmetric vertical curve of length l between grades g1 and g2 that
// meet at (td_pi, z_pi), x metres after its start: the tangent through the start plus
// the parabola's offset (g2 - g1) x^2 / 2l.
double curve_height(double td_pi, double z_pi, double g1, double g2, double l, double td) {
  const double bvc = td_pi - l / 2, z_bvc = z_pi - g1 * l / 2, x = td - bvc;
  return z_bvc + g1 * x + (g2 - g1) * x * x / (2 * l);
}

TEST_F(VerticalAlignment, CrestCurveBetweenTwoGradeLines) {
  start();
  // Grades +2 % and -4 % meeting at TD 100, Z 12 under a curve of 40 m (BVC 80, EVC 120).
  set_alignment({{0, 10, 0}, {100, 12, 40}, {200, 8, 9999}});
  struct Case {
    double td, expected;
  };
  for (const Case c : {Case{-20, 9.6}, Case{50, 11.0}, Case{80, 11.6}, Case{90, 11.725}, Case{100, 11.7},
                       Case{120, 11.2}, Case{150, 10.0}, Case{300, 4.0}})
    EXPECT_NEAR(fh(c.td), c.expected, 1e-12) << c.td;
  // The high point, where the slope g1 + (g2 - g1) x / l is 0: x = 40 / 3 from BVC.
  const double x = 0.02 * 40 / 0.06;
  EXPECT_NEAR(fh(80 + x), 11.6 + 0.02 * x - 0.06 * x * x / 80, 1e-12);
  EXPECT_NEAR(fh(80 + x), 11.7333, 5e-5);
  // What the curve leaves for the profile drawing: the change point, its BVC, both
  // grades and the distance into the curve.
  fh(90);
  EXPECT_EQ(p->k.work.sheet_v2, 3);
  EXPECT_EQ(p->k.work.work_o, 80);
  EXPECT_NEAR(p->k.work.work_t, 0.02, 1e-15);
  EXPECT_NEAR(p->k.work.work_r, -0.04, 1e-15);
  EXPECT_EQ(p->k.work.instrument_height, 10);
  // Past the curve the last change point answers, with no curve of its own.
  fh(300);
  EXPECT_EQ(p->k.work.sheet_v2, 6);
  EXPECT_EQ(p->k.work.work_o, 1e99);
}

TEST_F(VerticalAlignment, SagCurvesAndASharpBreakFollowTheParabola) {
  start();
  // -2 % into a sag at TD 200 (curve 80 m), +3 % up to TD 400, a sharp break there, then
  // -1 % to the end.
  set_alignment({{0, 50, 0}, {200, 46, 80}, {400, 52, 0}, {600, 50, 9999}});
  const double g1 = -0.02, g2 = 0.03, g3 = -0.01;
  for (double td = 160; td < 240; td += 2.5)
    EXPECT_NEAR(fh(td), curve_height(200, 46, g1, g2, 80, td), 1e-9) << td;
  // The low point at x = -g1 l / (g2 - g1) = 32 m after BVC.
  EXPECT_NEAR(fh(192), 46.8 - 0.02 * 32 + 0.05 * 32 * 32 / 160, 1e-12);
  for (double td : {-10.0, 100.0, 159.999}) EXPECT_NEAR(fh(td), 50 + g1 * td, 1e-9) << td;
  for (double td : {240.0, 300.0, 399.999}) EXPECT_NEAR(fh(td), 46 + g2 * (td - 200), 1e-9) << td;
  for (double td : {400.0, 450.0, 700.0}) EXPECT_NEAR(fh(td), 52 + g3 * (td - 400), 1e-9) << td;
}

TEST_F(VerticalAlignment, TableWithoutItsEndMarkerGivesNoHeight) {
  start();
  struct Case {
    const char* what;
    std::vector<ChangePoint> points;
  };
  std::vector<ChangePoint> full(333, ChangePoint{0, 0, 0});
  for (long i = 0; i < 333; ++i) full[i] = {i * 10.0, 5, 0};
  full[332].vcl = 9999;
  for (const Case& c : {Case{"empty", {}}, Case{"unfinished", {{0, 10, 0}, {100, 12, 40}, {200, 8, 40}}},
                        Case{"marker on change point 0 only", {{0, 10, 9999}, {100, 12, 0}}},
                        Case{"marker on the table's last change point", full}}) {
    empty_vertical_alignment(p->k.route, 999);
    set_alignment(c.points);
    const Table<double> before = p->k.route.vertical_alignment;
    p->k.work.chainage_td = -20;
    p->k.work.cur_z = 123;
    EXPECT_FALSE(planned_height_at_chainage(p->k)) << c.what;
    EXPECT_EQ(p->k.work.cur_z, 123) << c.what;
    EXPECT_EQ(p->k.route.vertical_alignment.raw(), before.raw()) << c.what;
  }
  EXPECT_NE(test::sjis(p->backend.transcript()).find(" 計算出来ません"), std::string::npos);
  // The marker one change point earlier is usable all the way.
  full[331].vcl = 9999;
  set_alignment(full);
  EXPECT_NEAR(fh(5000), 5, 1e-12);
}

TEST_F(VerticalAlignment, SameChainageTwiceGivesNoHeight) {
  // A grade between two change points at one chainage has no run: no height, and no
  // division by zero reaching the user.
  start();
  set_alignment({{0, 10, 0}, {0, 12, 0}, {200, 8, 9999}});
  p->k.work.chainage_td = -10;
  p->k.work.cur_z = 123;
  EXPECT_FALSE(planned_height_at_chainage(p->k));
  EXPECT_EQ(p->k.work.cur_z, 123);
  EXPECT_NE(test::sjis(p->backend.transcript()).find(" 計算出来ません"), std::string::npos);
}

// The change-point input driven line by line: insert, delete and the full table.
TEST_F(VerticalAlignment, InsertionAndDeletionMoveTheLaterChangePoints) {
  // Number 1, insert a change point (75, 11, VCL 10) before it, then delete number 2.
  start({"answer 1", "answer S", "answer 75", "answer 11", "answer 10", "answer 2", "answer K", "answer Q"});
  set_alignment({{0, 10, 0}, {100, 12, 40}, {200, 8, 9999}});
  run_until_jump(input_vertical_alignment);
  const Table<double>& v = p->k.route.vertical_alignment;
  const std::vector<double> expected = {0, 10, 0, 75, 11, 10, 200, 8, 9999, 0, 0, 0};
  for (long s = 0; s < 12; ++s) EXPECT_EQ(v[s], expected[s]) << s;
  // The echo line of the inserted change point.
  const std::string written = results();
  EXPECT_NE(
      written.find("変化点NO.    1   追加距離 TD=    75.000    標高  Z=    11.000    曲長 L=   10.000\r\n"),
      std::string::npos)
      << test::utf8(written);
}

TEST_F(VerticalAlignment, FullTableRefusesAnInsertionAndKeepsItsLastChangePoint) {
  // Change point 332 given, then an insertion tried at number 1.
  start({"answer 332", "answer", "answer 5000", "answer 7", "answer 50", "answer 1", "answer S", "answer Q"});
  set_alignment({{0, 10, 0}, {100, 12, 40}, {200, 8, 9999}});
  run_until_jump(input_vertical_alignment);
  const Table<double>& v = p->k.route.vertical_alignment;
  EXPECT_EQ(v[996], 5000);
  EXPECT_EQ(v[997], 7);
  EXPECT_EQ(v[998], 50);
  EXPECT_EQ(v[999], 0);
  EXPECT_EQ(v[3], 100);
  EXPECT_EQ(v[6], 200);
  const std::string t = test::sjis(p->backend.transcript());
  EXPECT_NE(t.find("変化点が一杯なので挿入出来ません"), std::string::npos) << test::utf8(t);
  EXPECT_EQ(t.find("挿入変化点を入力して下さい"), std::string::npos) << test::utf8(t);
}

}  // namespace
}  // namespace kal
