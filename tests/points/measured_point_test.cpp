// A point measured from the saved instrument station: typed readings, the plan-distance
// mode, the end answer and the intersection with the local x axis.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame.h"
#include "points/point_pick.h"
#include "results/registration_fixture.h"
#include "station/rod_readings.h"
#include "station/saved_station.h"
#include "support/instrument_simulator.h"
#include "support/program.h"

namespace kal {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

struct MeasuredPoint : test::RegistrationFixture {
  Kalvori& start(std::vector<std::string> script) {
    Kalvori& k = RegistrationFixture::start(std::move(script));
    Work& w = k.work;
    // Station at X 100, Y 200, height 10, instrument 1.5; backsight bearing 30 degrees.
    keep_saved_station(k, {.name = "", .backsight_name = "", .x = 100, .y = 200, .z = 10, .direction = 30}, 0,
                       0, false);
    w.saved_instrument_height = 1.5;
    w.saved_target_height = 1.5;
    w.direction_angle = 30;
    return k;
  }
};

TEST_F(MeasuredPoint, SlopeDistanceZenithAngleAndTargetHeight) {
  Kalvori& k = start({"answer 100", "answer 80", "answer 45", "answer 1.5", "answer R1", "answer"});
  measure_station_point(k);
  ASSERT_EQ(k.points.point_count, 1);
  double plan = 100 * std::sin(80 * kDeg);
  EXPECT_NEAR(k.points.point_x.at(1), 100 + plan * std::cos(75 * kDeg), 0.0005);
  EXPECT_NEAR(k.points.point_y.at(1), 200 + plan * std::sin(75 * kDeg), 0.0005);
  EXPECT_NEAR(k.points.point_z.at(1), 100 * std::cos(80 * kDeg) + 10, 0.0005);  // 27.365
  EXPECT_EQ(k.points.point_names.at(1), "R1");
}

TEST_F(MeasuredPoint, PlanDistanceWithHeightDifference) {
  // "C" switches to the plan distance; "Iz=" gives the height difference; the default
  // horizontal angle is the backsight itself (0).
  Kalvori& k = start({"answer C", "answer 50", "answer 2", "answer", "answer 1", "answer R2", "answer"});
  measure_station_point(k);
  ASSERT_EQ(k.points.point_count, 1);
  EXPECT_NEAR(k.points.point_x.at(1), 100 + 50 * std::cos(30 * kDeg), 0.0005);
  EXPECT_NEAR(k.points.point_y.at(1), 200 + 50 * std::sin(30 * kDeg), 0.0005);
  EXPECT_NEAR(k.points.point_z.at(1), 2 + 10 + 1.5 - 1, 0.0005);
  EXPECT_EQ(k.work.distance_mode, 1);  // the mode stays for the next reading
}

TEST_F(MeasuredPoint, EndAnswerMeasuresNothing) {
  Kalvori& k = start({"answer P"});
  k.work.direction_angle = 123;
  repeat_station_measurement(k);
  EXPECT_EQ(k.points.point_count, 0);
  EXPECT_EQ(k.work.direction_angle, 123);
}

TEST_F(MeasuredPoint, FailedInstrumentReadingIsAskedAgain) {
  // The instrument answers with an error: nothing is registered and the distance is
  // asked again.
  using Sim = test::InstrumentSimulator;
  Sim sim;
  sim.run({Sim::expect("\x11\r\n"), Sim::send("E0000123\r\n"), Sim::expect("\x12\r\n\x12\r\n")});
  Kalvori& k = start({"answer @", "answer P"});
  k.settings.COX = 1;
  sim.map_port(p->home.path(), 0);
  k.pf.rt.arm(ErrorHandler::Main);
  measure_station_point(k);
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(k.points.point_count, 0);
  EXPECT_NE(p->backend.transcript().find("IS="), p->backend.transcript().rfind("IS="));
}

TEST_F(MeasuredPoint, SightMeetsTheLocalXAxis) {
  // Local origin at X 100, Y 250, x axis due north; from the station (100, 200) a sight at
  // 60 degrees from the backsight (bearing 90, due east) meets it at (100, 250).
  Kalvori& k = start({"answer K", "answer", "answer 60", "answer 90", "answer K1", "answer"});
  k.work.local_origin_x = 100;
  k.work.local_origin_y = 250;
  k.work.local_rotation = 0;
  measure_station_point(k);
  ASSERT_EQ(k.points.point_count, 1);
  EXPECT_NEAR(k.points.point_x.at(1), 100, 0.001);
  EXPECT_NEAR(k.points.point_y.at(1), 250, 0.001);
  EXPECT_NEAR(k.work.local_radius, 50, 0.001);
}

}  // namespace
}  // namespace kal
