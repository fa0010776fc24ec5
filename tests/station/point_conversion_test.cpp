// Points converted between the global frame and the local xy frame: a single point
// registered as usual, a point list stored from a number or put back into its points,
// the way back, and a start number outside the table.
#include "station/point_conversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame.h"
#include "point_table_raw.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

constexpr double kDeg = M_PI / 180;

struct PointConversion : test::TraverseFixture {
  // The frame: origin (100, 200), x axis at the bearing 30.
  Kalvori& start_frame(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    prepare_run();
    k.work.local_origin_x = 100;
    k.work.local_origin_y = 200;
    k.work.local_rotation = 30;
    k.work.local_mode = 1;
    set_point(1, "P1", 130, 240, 5);
    set_point(2, "P2", 90, 260, 6);
    set_point(3, "P3", 40, 170, 7);
    TableWrites::codes(k.points.point_codes).at(2) = "93";
    return k;
  }
  // The points 1, 2 and 3 as the pending point list.
  void list_of_three() {
    Work& w = p->k.work;
    for (int i = 0; i < 3; ++i) p->k.points.point_selection.at(i) = i + 1;
    w.selection_pos = 0;
    w.selection_last = 2;
  }
  // Local x, y of a global point in the frame.
  static void local_of(double x, double y, double& lx, double& ly) {
    double dx = x - 100, dy = y - 200;
    lx = dx * std::cos(30 * kDeg) + dy * std::sin(30 * kDeg);
    ly = -dx * std::sin(30 * kDeg) + dy * std::cos(30 * kDeg);
  }
};

TEST_F(PointConversion, LocalToGlobalPlacesTheAxes) {
  Kalvori& k = start_frame({});
  Work& w = k.work;
  struct Case {
    double x, y, gx, gy;
  } cases[] = {
      {10, 0, 100 + 10 * std::cos(30 * kDeg), 200 + 10 * std::sin(30 * kDeg)},    // along the axis
      {0, 10, 100 + 10 * std::cos(120 * kDeg), 200 + 10 * std::sin(120 * kDeg)},  // to its right
      {-7, -4, 100 - 7 * std::cos(30 * kDeg) + 4 * std::sin(30 * kDeg),
       200 - 7 * std::sin(30 * kDeg) - 4 * std::cos(30 * kDeg)},
      {0, 0, 100, 200},  // the origin itself
  };
  for (const Case& c : cases) {
    w.cur_x = c.x;
    w.cur_y = c.y;
    local_to_global(k);
    EXPECT_NEAR(w.cur_x, c.gx, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(w.cur_y, c.gy, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(w.local_radius, std::hypot(c.x, c.y), 1e-12);
  }
}

// "-" undoes "+" in the frame in force: a curved frame's x is the length along its arc and
// y the offset from the arc (right of travel), and a chainage offset is taken off before
// the frame is laid out. Each case: three local points, their global X, Y worked here,
// converted by "-" and then by "+" again (each list put back into its points, "U").
TEST_F(PointConversion, MinusUndoesPlusInTheFrameInForce) {
  struct Xy {
    double x, y;
  };
  struct Case {
    const char* what;
    double origin_x, origin_y, rotation, radius, chainage;
    Xy local[3], global[3];
  };
  const double pi = M_PI;
  const Case cases[] = {
      // The circle about (0, 0) of R 100 from its point (100, 0) clockwise: (80, 60) lies
      // 100 atan(60 / 80) = 64.3501 along the arc, on it; (120, 0) at its start 20 outside
      // (left of travel); the quarter point 157.0796 along, 10 inside, is (0, 90).
      {"arc to the right",
       0,
       0,
       0,
       100,
       0,
       {{100 * std::atan2(60.0, 80.0), 0}, {0, -20}, {50 * pi, 10}},
       {{80, 60}, {120, 0}, {0, 90}}},
      // A straight frame with the chainage 40 of its origin (40, 0), x along the bearing 0:
      // local x 45 is the chainage 45, 5 past the origin, not 45 past it.
      {"straight with a chainage",
       40,
       0,
       0,
       0,
       40,
       {{45, 2}, {30, -1}, {40, 0}},
       {{45, 2}, {30, -1}, {40, 0}}},
      // A curve to the left (R -50) about (10, 20) from the bearing 90, its start at the
      // chainage 15: 50 pi / 6 along turns the radius back by 30 degrees to the bearing 60,
      // so the point on the arc is (10 + 50 cos 60, 20 + 50 sin 60) = (35, 63.30127); 5 to
      // the right of the start (outside a left curve) is 55 from the centre at 90.
      {"arc to the left with a chainage",
       10,
       20,
       90,
       -50,
       15,
       {{15 + 50 * pi / 6, 0}, {15, 5}, {15, -10}},
       {{35, 20 + 25 * std::sqrt(3.0)}, {10, 75}, {10, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kalvori& k = start_frame({"answer U", "answer U"});
    Work& w = k.work;
    w.local_origin_x = c.origin_x;
    w.local_origin_y = c.origin_y;
    w.local_rotation = c.rotation;
    w.local_curve_radius = c.radius;
    w.local_chainage_offset = c.chainage;
    for (int i = 0; i < 3; ++i) set_point(i + 1, "P" + std::to_string(i + 1), c.local[i].x, c.local[i].y, i);
    list_of_three();
    local_to_global_points(k);
    const PointTable& p = k.points;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.point_x.at(i + 1), c.global[i].x, 1e-6) << i;
      EXPECT_NEAR(p.point_y.at(i + 1), c.global[i].y, 1e-6) << i;
      EXPECT_EQ(p.point_z.at(i + 1), i) << i;
    }
    list_of_three();
    global_to_local_points(k);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p.point_x.at(i + 1), c.local[i].x, 1e-6) << i;
      EXPECT_NEAR(p.point_y.at(i + 1), c.local[i].y, 1e-6) << i;
    }
  }
}

TEST_F(PointConversion, ListStoredFromANumberAndBackInPlace) {
  // "+" stores the three points in local coordinates at 4, 5, 6 (from the next free
  // number) with their names, heights and codes; "-" with "U" puts the copies back into
  // global coordinates.
  Kalvori& k = start_frame({"answer 4", "answer U"});
  Work& w = k.work;
  list_of_three();
  global_to_local_points(k);
  const PointTable& p = k.points;
  for (int i = 0; i < 3; ++i) {
    double lx = 0, ly = 0;
    local_of(p.point_x.at(i + 1), p.point_y.at(i + 1), lx, ly);
    EXPECT_NEAR(p.point_x.at(4 + i), lx, 1e-6) << i;
    EXPECT_NEAR(p.point_y.at(4 + i), ly, 1e-6) << i;
    EXPECT_EQ(p.point_z.at(4 + i), p.point_z.at(i + 1));
    EXPECT_EQ(p.point_names.at(4 + i), p.point_names.at(i + 1));
  }
  EXPECT_EQ(p.point_codes.at(5), "93");
  EXPECT_EQ(p.point_count, 6);
  EXPECT_EQ(w.next_point_no, 7);
  EXPECT_EQ(w.local_mode, 1);

  for (int i = 0; i < 3; ++i) k.points.point_selection.at(i) = 4 + i;
  w.selection_pos = 0;
  w.selection_last = 2;
  local_to_global_points(k);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p.point_x.at(4 + i), p.point_x.at(i + 1), 1e-6) << i;
    EXPECT_NEAR(p.point_y.at(4 + i), p.point_y.at(i + 1), 1e-6) << i;
  }
  EXPECT_EQ(p.point_count, 6);
  std::string r = results();
  EXPECT_NE(r.find("x="), std::string::npos) << r;
  EXPECT_NE(r.find("X="), std::string::npos) << r;
}

// The list is stored from a number of the table, none past the next free one: 9 in a job
// of three is refused with the reason, as the registration refuses it, and asked again;
// from 1 each point is stored over by its own local copy (read before it is replaced).
TEST_F(PointConversion, AStartNumberPastTheNextFreeOneIsAskedAgain) {
  // (At 1 the list's own points stand: the store asks before it replaces them.)
  Kalvori& k = start_frame({"answer 9", "answer 1", "answer Y"});
  const PointTable& table = k.points;
  double want[3][2];
  for (int i = 0; i < 3; ++i)
    local_of(table.point_x.at(i + 1), table.point_y.at(i + 1), want[i][0], want[i][1]);
  list_of_three();
  global_to_local_points(k);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(table.point_x.at(i + 1), want[i][0], 1e-6) << i;
    EXPECT_NEAR(table.point_y.at(i + 1), want[i][1], 1e-6) << i;
    EXPECT_EQ(table.point_names.at(i + 1), "P" + std::to_string(i + 1));
  }
  EXPECT_EQ(table.point_x.at(9), 0);
  EXPECT_EQ(table.point_count, 3);
  const std::string t = p->backend.transcript();
  EXPECT_NE(t.find(test::utf8(" 点番 9 は使えません。新しい点は 4 番までです")), std::string::npos) << t;
}

TEST_F(PointConversion, SinglePointIsRegisteredInLocalCoordinates) {
  Kalvori& k = start_frame({"answer P2", "answer L2", "answer"});
  global_to_local_points(k);
  double lx = 0, ly = 0;
  local_of(90, 260, lx, ly);
  ASSERT_EQ(k.points.point_count, 4);
  EXPECT_EQ(k.points.point_names.at(4), "L2");
  EXPECT_NEAR(k.points.point_x.at(4), lx, 1e-6);
  EXPECT_NEAR(k.points.point_y.at(4), ly, 1e-6);
  EXPECT_EQ(k.points.point_z.at(4), 6);
}

// A single point taken by "-" is registered as a new point, laid out in the frame in
// force as a list is: on the circle of R 100 about (0, 0) from the bearing 0, local
// (100 atan(60 / 80), 0) is (80, 60).
TEST_F(PointConversion, ASinglePointTakenBackOnACurvedFrameIsLaidOutAlongTheArc) {
  Kalvori& k = start_frame({"answer P1", "answer G1", "answer"});
  Work& w = k.work;
  w.local_origin_x = 0;
  w.local_origin_y = 0;
  w.local_rotation = 0;
  w.local_curve_radius = 100;
  set_point(1, "P1", 100 * std::atan2(60.0, 80.0), 0, 5);
  local_to_global_points(k);
  ASSERT_EQ(k.points.point_count, 4);
  EXPECT_EQ(k.points.point_names.at(4), "G1");
  EXPECT_NEAR(k.points.point_x.at(4), 80, 1e-6);
  EXPECT_NEAR(k.points.point_y.at(4), 60, 1e-6);
  EXPECT_EQ(k.points.point_z.at(4), 5);
}

TEST_F(PointConversion, ListEndsWithAMessageAtTheTablesEnd) {
  // The table holds 20 points, 18 in use: the list stored from 19 takes 19 and 20, and the
  // third point ends the computation saying the table is full.
  Kalvori& k = start_frame({"answer 19", "answer"});
  for (double i = 4; i <= 18; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i);
  list_of_three();
  EXPECT_EQ(run_until_jump(global_to_local_points), Entry::FinishComputation);
  EXPECT_EQ(k.points.point_names.at(19), "P1");
  EXPECT_EQ(k.points.point_names.at(20), "P2");
  EXPECT_NE(
      p->backend.transcript().find(test::utf8(" 点の数が上限の 20 点に達したので、計算をここで終えました")),
      std::string::npos)
      << p->backend.transcript();
}

// A local point that the frame places beyond any coordinate the job's file holds (the
// point file's X ends at 99,999,999.9999) is named and not stored: the computation ends
// there, the point before it, at that very end, stored.
TEST_F(PointConversion, AGlobalPointBeyondAnyCoordinateEndsTheList) {
  Kalvori& k = start_frame({"answer 4", "answer"});
  Work& w = k.work;
  w.local_origin_x = 99999990;
  w.local_origin_y = 0;
  w.local_rotation = 0;
  set_point(1, "Q1", 9.9999, 0, 1);
  set_point(2, "Q2", 10, 0, 2);
  set_point(3, "Q3", 1, 0, 3);
  list_of_three();
  EXPECT_EQ(run_until_jump(local_to_global_points), Entry::FinishComputation);
  // The list is checked whole before the first point is stored: Q1 (which fits) is not
  // stored either, and nothing went to Q2's number.
  const PointTable& table = k.points;
  for (double n : {4.0, 5.0, 6.0}) {
    EXPECT_EQ(table.point_names.at(n), default_point_name(n)) << n;
    EXPECT_EQ(table.point_x.at(n), 0) << n;
  }
  const std::string& t = p->backend.transcript();
  EXPECT_NE(t.find(test::utf8(
                " 座標が大きすぎて扱えないか桁数が多すぎてファイルに書けない点があるので、どの点も変えませ"
                "んでした\r\n Q2  X=100000000.0000\r\n")),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find(test::utf8("行でエラー")), std::string::npos) << t;
}

TEST_F(PointConversion, StartNumberZeroIsOutsideTheTableAndAskedAgain) {
  // No point is stored in slot 0 (that was error 9): 0 and a word are asked again, and
  // the list is stored from the number typed next (the next free one).
  Kalvori& k = start_frame({"answer 0", "answer X", "answer 4"});
  list_of_three();
  global_to_local_points(k);
  EXPECT_EQ(k.points.point_x.at(0), 0);
  EXPECT_EQ(k.points.point_z.at(0), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(k.points.point_names.at(4 + i), "P" + std::to_string(i + 1)) << i;
  const std::string& t = p->backend.transcript();
  EXPECT_NE(t.find(test::utf8("? 0\r\n 点番は 1 から入れて下さい\r\n")), std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8("? X\r\n 数値ではありません\r\n")), std::string::npos) << t;
}

}  // namespace
}  // namespace kal
