// The local xy frame set up on a station and moved to a point: points converted into
// it are compared with their distance along and across the axis, or along and off the
// reference arc, worked out here.
#include "station/local_axes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "results/results.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

constexpr double kPi = 3.14159265358979;

struct LocalAxes : test::TraverseFixture {
  Kalvori& start(std::vector<std::string> script) {
    Kalvori& k = TraverseFixture::start(std::move(script));
    k.work.selection_last = -1;  // no point list pending
    return k;
  }
  // The point in hand converted into the frame: local x and y.
  std::pair<double, double> local_of(double x, double y) {
    Work& w = p->k.work;
    w.cur_x = x;
    w.cur_y = y;
    convert_to_local(p->k);
    return {w.cur_x, w.cur_y};
  }
  double bearing_deg = std::atan2(25.0, 43.30127018922193) * 180 / kPi;  // S to the backsight
  double at(double along_deg, double r, bool x) {
    double a = (bearing_deg + along_deg) * kPi / 180;
    return x ? 100 + r * std::cos(a) : 200 + r * std::sin(a);
  }
};

TEST_F(LocalAxes, ArcTurningRightThroughTheBacksight) {
  Kalvori& k = start({"answer S", "answer BS", "answer 1", "answer", "answer 10"});
  set_point(1, "S", 100, 200);
  set_point(2, "BS", 100 + 43.30127018922193, 200 + 25);  // 50 from S
  local_xy_setup(k);
  Work& w = k.work;
  EXPECT_NEAR(w.local_curve_radius, 50, 1e-9);
  EXPECT_NEAR(w.local_rotation, bearing_deg, 1e-6);
  EXPECT_EQ(w.local_origin_x, 100);
  EXPECT_EQ(w.local_origin_y, 200);
  EXPECT_EQ(w.local_chainage_offset, 10);
  // A quarter turn along the arc, on it and 10 inside it.
  auto on = local_of(at(90, 50, true), at(90, 50, false));
  EXPECT_NEAR(on.first, 10 + kPi * 50 / 2, 1e-4);
  EXPECT_NEAR(on.second, 0, 1e-6);
  auto inside = local_of(at(90, 40, true), at(90, 40, false));
  EXPECT_NEAR(inside.first, 10 + kPi * 50 / 2, 1e-4);
  EXPECT_NEAR(inside.second, 10, 1e-6);
  EXPECT_TRUE(test::sjis(p->backend.transcript()).find("[ 0:直線, 1:円右曲, -1:円左曲] 0  ? ") !=
              std::string::npos);
}

TEST_F(LocalAxes, MovedOriginKeepsTheAxisDirectionAndTakesItsChainage) {
  // A straight frame turned 30 degrees from the backsight; the origin then moves to N1,
  // 20 along the axis and 3 to its right.
  Kalvori& k = start({"answer S", "answer BS", "answer", "answer 30", "answer", "answer N1", "answer"});
  set_point(1, "S", 100, 200);
  set_point(2, "BS", 100 + 43.30127018922193, 200 + 25);
  bearing_deg += 30;
  set_point(3, "N1", at(0, 20, true) + 3 * std::cos((bearing_deg + 90) * kPi / 180),
            at(0, 20, false) + 3 * std::sin((bearing_deg + 90) * kPi / 180), 12.3456);
  local_xy_setup(k);
  Work& w = k.work;
  EXPECT_EQ(w.local_curve_radius, 0);
  EXPECT_NEAR(w.local_rotation, bearing_deg, 1e-6);
  local_xy_move(k);
  EXPECT_NEAR(w.local_origin_x, k.points.point_x.at(3), 1e-12);
  EXPECT_NEAR(w.local_origin_z, 12.346, 1e-12);
  EXPECT_NEAR(w.local_chainage_offset, 20, 1e-6);
  // A point 25 along the old axis: 5 beyond N1 along the new one, 3 to its left.
  auto p25 = local_of(at(0, 25, true), at(0, 25, false));
  EXPECT_NEAR(p25.first, 25, 1e-6);
  EXPECT_NEAR(p25.second, -3, 1e-6);
  std::string s = test::sjis(p->backend.transcript());
  EXPECT_NE(s.find("ｸｶﾝ L=-3 ﾆｹﾞ W= 20 ? "), std::string::npos) << s;
}

}  // namespace
}  // namespace kal
