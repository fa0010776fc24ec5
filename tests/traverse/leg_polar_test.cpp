// The leg to a target, the station advance, the reduction of a polar observation and
// the observation input with its commands and step-backs.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/numeric.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

using test::TraverseFixture;

TEST(HorizontalAngle, ReducedIntoOneTurn) {
  struct Case {
    double in, out;
  } cases[] = {{1170, 90},
               {-30, 330},
               {360, 0},
               {720.5, 0.3},
               {1620, 180},
               {-725, 355},
               // 48,888,888,888 turns and 320 degrees: taken off at once
               {1.76e13, 320}};
  test::TestProgram p;
  for (const Case& c : cases) {
    p.k.work.sheet_origin_x = c.in;
    normalize_horizontal_angle(p.k);
    EXPECT_NEAR(p.k.work.sheet_origin_x, c.out, 1e-9) << c.in;
  }
}

struct Leg : TraverseFixture {
  Kalvori& leg(double ox, double oy, double oz, double tx, double ty, double tz, double back = 180) {
    Kalvori& k = start();
    Work& w = k.work;
    w.occupied_x = ox;
    w.occupied_y = oy;
    w.occupied_z = oz;
    w.cur_x = tx;
    w.cur_y = ty;
    w.found_z = tz;
    w.back_direction = back;
    return k;
  }
  std::string transcript() { return p->backend.transcript(); }
};

TEST_F(Leg, DueEastFromAFreshStation) {
  Kalvori& k = leg(0, 0, 0, 0, 100, 0);
  show_leg_to_target(k);
  EXPECT_NEAR(k.work.direction_angle, 90, 1e-9);
  EXPECT_NEAR(k.work.horizontal_distance, 100, 1e-12);
  EXPECT_NEAR(dms_to_degrees(k.work.sheet_origin_x), 90, 1e-9);
  EXPECT_NE(transcript().find(" A=   90-00-00  H=   90-00-00  L=   100.000"), std::string::npos)
      << transcript();
}

TEST_F(Leg, AnglesTurnedFromTheIncomingLeg) {
  // Arrived at (0,100) from (0,0) going east: straight on is 180, back is 0, north is 90 and south 270.
  struct Case {
    double tx, ty, h;
  } cases[] = {{0, 200, 180}, {0, 0, 0}, {100, 100, 90}, {-100, 100, 270}};
  for (const Case& c : cases) {
    Kalvori& k = leg(0, 100, 0, c.tx, c.ty, 0, 90);
    show_leg_to_target(k);
    double h = dms_to_degrees(k.work.sheet_origin_x);
    EXPECT_NEAR(h, c.h, 1e-9) << c.tx << "," << c.ty;
  }
}

TEST_F(Leg, HeightValuesIn3D) {
  Kalvori& k = leg(0, 0, 10, 0, 100, 12);
  k.settings.ZE = 3;
  show_leg_to_target(k);
  Work& w = k.work;
  EXPECT_EQ(w.cur_z, 12);
  EXPECT_NEAR(w.height_difference, 2, 1e-12);
  EXPECT_NEAR(w.leg_slope_distance, 100.02, 1e-9);  // sqrt(10004) = 100.0199980
  // Zenith angle: 90 degrees less atan(2 / 100) = 1.1457628 degrees.
  EXPECT_NEAR(dms_to_degrees(w.leg_vertical_angle), 90 - std::atan(0.02) * 180 / M_PI, 2e-7);
  EXPECT_NEAR(w.contour_gradient, 2, 1e-12);
  EXPECT_NE(transcript().find(" V=   88-51-15  s=   100.020   z=     2.000"), std::string::npos)
      << transcript();
  // No running sums: no third line.
  EXPECT_EQ(transcript().find(" %="), std::string::npos);
}

TEST_F(Leg, GradeIsCutDownwards) {
  struct Case {
    double tz, grade;
  } cases[] = {{1.234567, 1.23456}, {-1.234567, -1.23457}};
  for (const Case& c : cases) {
    Kalvori& k = leg(0, 0, 0, 100, 0, c.tz);
    k.settings.ZE = 3;
    k.settings.TZ = 1000000;
    show_leg_to_target(k);
    EXPECT_NEAR(k.work.contour_gradient, c.grade, 1e-12) << c.tz;
  }
}

TEST_F(Leg, RunningSumsAndAdvance) {
  Kalvori& k = leg(0, 0, 0, 30, 40, 0);
  k.settings.ZE = 3;
  k.work.cum_slope_distance = 1e-19;
  k.work.total_distance = 10;
  show_leg_to_target(k);
  EXPECT_NEAR(k.work.total_distance, 60, 1e-12);
  EXPECT_NEAR(k.work.cum_slope_distance, 50, 1e-12);
  EXPECT_NE(transcript().find(" %= 0           -=     60.000  /=     50.000"), std::string::npos)
      << transcript();
  advance_station(k);
  EXPECT_EQ(k.work.occupied_x, 30);
  EXPECT_EQ(k.work.occupied_y, 40);
  EXPECT_NEAR(k.work.back_direction, std::atan2(40, 30) * 180 / M_PI, 1e-9);
}

struct Reduce : TraverseFixture {
  Kalvori& station(double vv, double s, double v, double h, const char* answer) {
    Kalvori& k = start();
    Work& w = k.work;
    k.settings.VV = vv;
    w.occupied_x = 1000;
    w.occupied_y = 2000;
    w.direction_angle = 30;
    w.drawing_scale = s;
    w.char_size = v;
    w.sheet_origin_x = h;
    w.vertical_answer = answer;
    return k;
  }
};

TEST_F(Reduce, LevelSightWithoutHeight) {
  Kalvori& k = station(0, 100, 90, 0, "");
  reduce_observation(k);
  Work& w = k.work;
  EXPECT_NEAR(w.horizontal_distance, 100, 1e-12);
  EXPECT_EQ(w.cur_z, 0);
  EXPECT_NEAR(w.leg_direction, 30, 1e-12);
  EXPECT_NEAR(w.cur_x, 1000 + 100 * std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(w.cur_y, 2050, 1e-9);
}

TEST_F(Reduce, ZenithAndElevationReadingsAgree) {
  struct Case {
    double vv, v;
  } cases[] = {{0, 60}, {90, 30}};
  for (const Case& c : cases) {
    Kalvori& k = station(c.vv, 100, c.v, 0, "x");
    Work& w = k.work;
    w.instrument_height_set = 1.5;
    w.instrument_height = 1.5;
    w.target_height = 1.2;
    w.station_height = 10;
    reduce_observation(k);
    EXPECT_NEAR(w.reduced_distance, 86.60254037844386, 1e-9) << c.vv;
    EXPECT_NEAR(w.cur_z, 50 + 10 + 1.5 - 1.2, 1e-9) << c.vv;
    EXPECT_EQ(w.observed_z, w.cur_z);
  }
}

TEST_F(Reduce, ScaleFactorAndDirectionAngleMode) {
  Kalvori& k = station(0, 100, 90, 45, "");
  k.work.grid_scale_factor = 0.9999;
  k.work.plot_names_flag = k.work.tiny_value;
  reduce_observation(k);
  EXPECT_NEAR(k.work.reduced_distance, 100, 1e-12);
  EXPECT_NEAR(k.work.horizontal_distance, 99.99, 1e-10);
  EXPECT_NEAR(k.work.leg_direction, 45, 1e-12);
  EXPECT_EQ(k.work.last_horizontal_angle, 45);
}

struct ObservationInput : Reduce {
  Kalvori& run(std::vector<std::string> script, double mode) {
    Kalvori& k = start(std::move(script));
    Work& w = k.work;
    w.occupied_x = 1000;
    w.occupied_y = 1000;
    w.direction_angle = 0;
    w.distance_mode = mode;
    w.angle_prompt = "h=";
    input_polar_observation(k);
    return k;
  }
};

TEST_F(ObservationInput, HorizontalDistanceFirst) {
  Kalvori& k = run({"answer 90", "answer 100"}, 1);
  Work& w = k.work;
  EXPECT_NEAR(w.cur_x, 1000, 1e-9);
  EXPECT_NEAR(w.cur_y, 1100, 1e-9);
  EXPECT_EQ(w.char_size, 90);
  EXPECT_EQ(w.horizontal_angle_text, "90");
}

TEST_F(ObservationInput, EmptyDistancesAlternateAndDashStepsBack) {
  // S= empty, L= empty, S=50, V= empty: a level sight of 50 m.
  Kalvori& k = run({"answer 0", "answer", "answer", "answer 50", "answer"}, 0);
  EXPECT_NEAR(k.work.horizontal_distance, 50, 1e-9);
  EXPECT_EQ(k.work.distance_mode, 0);
  // "-" at S= goes back to the angle.
  Kalvori& k2 = run({"answer 10", "answer -", "answer 0", "answer 20", "answer"}, 0);
  EXPECT_NEAR(k2.work.cur_x, 1020, 1e-9);
  EXPECT_NEAR(k2.work.cur_y, 1000, 1e-9);
  // "-" at V= goes back to S=.
  Kalvori& k3 = run({"answer 0", "answer 30", "answer -", "answer 40", "answer"}, 0);
  EXPECT_NEAR(k3.work.cur_x, 1040, 1e-9);
}

TEST_F(ObservationInput, PTogglesAndEmptyEndsTheSeries) {
  Kalvori& k = run({"answer P", "answer P", "answer"}, 1);
  EXPECT_EQ(k.work.angle_prompt, "h=");
  EXPECT_TRUE(k.work.horizontal_angle_text.empty());
  std::string t = p->backend.transcript();
  std::size_t first = t.find(test::utf8("ｶｲﾎｳ h=? P"));
  ASSERT_NE(first, std::string::npos) << t;
  std::size_t second = t.find("H=? P", first + 10);
  ASSERT_NE(second, std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8("ｶｲﾎｳ h=?"), second), std::string::npos) << t;
  EXPECT_EQ(results(), "\r\n_\r\n");
}

TEST_F(ObservationInput, HeightFromAHeightDifference) {
  Kalvori& k = start({"answer 0", "answer 25", "answer 1.2", "answer 1.6"});
  Work& w = k.work;
  w.distance_mode = 1;
  w.angle_prompt = "H=";
  w.instrument_height = 1.5;
  w.instrument_height_set = 1.5;
  w.target_height = 1.5;
  w.station_height = 20;
  input_polar_observation(k);
  // z = 1.2 typed, f = 1.6: 20 + 1.2 + 1.5 - 1.6.
  EXPECT_NEAR(w.cur_z, 21.1, 1e-9);
  EXPECT_NEAR(w.cur_x, 25, 1e-9);
}

TEST_F(ObservationInput, RecordedDistanceTooLongIsRefused) {
  Kalvori& k = start({"answer 0", "answer 12345.678", "answer 2345.678", "answer"});
  Work& w = k.work;
  w.recorded_traverse_kind = 1;
  w.angle_prompt = "h=";
  w.distance_mode = 0;
  input_polar_observation(k);
  EXPECT_NEAR(w.drawing_scale, 2345.678, 1e-9);
  EXPECT_NE(p->backend.transcript().find(test::utf8("距離が記録の桁を超えます")), std::string::npos);
}

}  // namespace
}  // namespace kal
