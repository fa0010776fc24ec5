// The set-out command "*" at the length prompt of a line extension: points measured one
// after another from the saved instrument station with the total station (the simulator
// on a pseudo-terminal), each shown in the local frame of the line being extended.
#include <gtest/gtest.h>

#include <cmath>

#include "cogo/cogo.h"
#include "station/station_fixture.h"

namespace kal {
namespace {

using Sim = test::InstrumentSimulator;
using test::bearing;
using test::kDeg;

std::string reply(const char* s_mm, const char* v, const char* h) {
  return std::string(s_mm) + v + h + "\r\n";
}

struct SetoutRadialSession : test::StationFixture {
  // The station program until it leaves, then the coordinate-geometry program, on one
  // script.
  Entry run_station_then_geometry() {
    run_station();
    try {
      coordinate_geometry_menu(p->k);
    } catch (const Jump& j) {
      return j.to;
    } catch (const EndProgram&) {
    }
    return Entry::MainMenu;
  }
};

TEST_F(SetoutRadialSession, MeasuredPointsAreShownInTheLinesFrame) {
  // Two readings from A: 100 m level at 30 degrees from the backsight B, and 50 m level
  // at 90 degrees.
  sim.run({Sim::expect("\x11\r\n"), Sim::send(reply("00100000", "00900000", "00300000")),
           Sim::expect("\x12\r\n"), Sim::expect("\x11\r\n"),
           Sim::send(reply("00050000", "00900000", "00900000")), Sim::expect("\x12\r\n")});
  std::vector<std::string> s = set_up_a();
  const std::vector<std::vector<const char*>> steps = {
      {"answer"},                                         // station program left
      {"answer 12", "answer T", "answer B"},              // line extension T to B
      {"answer *"},                                       // measure from the station
      {"answer @", "answer 1.5", "answer R1", "answer"},  // first reading
      {"answer @", "answer", "answer R2", "answer"},      // second reading
      {"answer P"},                                       // measuring ended
      {"answer", "answer", "answer"},
  };
  for (const auto& step : steps) s.insert(s.end(), step.begin(), step.end());
  Kalvori& k = start_station(s);
  run_station_then_geometry();
  EXPECT_EQ(sim.fault(), "");
  const std::string t = transcript();
  // Each rod position: from A at the backsight's bearing plus the angle; shown relative
  // to T with x along T-B and y to its right.
  const double ab = bearing(ax, ay, bx, by), tb = bearing(tx, ty, bx, by);
  struct Expected {
    const char* name;
    double angle, distance;
  } rods[] = {{"R1", 30, 100}, {"R2", 90, 50}};
  std::size_t from = t.find("ﾎｳｼｬｵｳﾀﾞﾝ");
  ASSERT_NE(from, std::string::npos) << t;
  for (const Expected& r : rods) {
    const double b = (ab + r.angle) * kDeg;
    const double x = ax + r.distance * std::cos(b), y = ay + r.distance * std::sin(b);
    const double along = (x - tx) * std::cos(tb * kDeg) + (y - ty) * std::sin(tb * kDeg);
    const double across = -(x - tx) * std::sin(tb * kDeg) + (y - ty) * std::cos(tb * kDeg);
    char shown[80];
    std::snprintf(shown, sizeof shown, "x=%11.3f  y=%11.3f", along, across);
    const std::size_t at = t.find(shown, from);
    EXPECT_NE(at, std::string::npos) << r.name << " " << shown << "\n" << t;
    if (at != std::string::npos) from = at;
    // A radial cross-section: the point is stored with its local x and y.
    double n = 0;
    for (double i = 1; i <= k.points.point_count; ++i)
      if (k.points.point_names.at(i) == r.name) n = i;
    ASSERT_NE(n, 0) << r.name;
    EXPECT_NEAR(k.points.point_x.at(n), along, 5e-4) << r.name;
    EXPECT_NEAR(k.points.point_y.at(n), across, 5e-4) << r.name;
  }
  EXPECT_NE(t.find("[P =ｵﾜﾘ,@,S,^,C,K]"), std::string::npos);
  EXPECT_NE(t.find("ﾓﾄﾞﾘﾏｼﾀ", from), std::string::npos) << t;
  EXPECT_EQ(k.work.local_mode, 1);
}

}  // namespace
}  // namespace kal
