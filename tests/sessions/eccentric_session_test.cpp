// The eccentric station: a radial traverse started as 2.1, 2.2 or 2.3. The instrument
// stands on E, 10 m from the reference point S at the bearing 300 from S, with its circle
// zero pointing at the bearing 30; the observations typed are worked out here from the
// coordinates, and the registered E, the saved station and the next point are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "frame/frame.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

constexpr double kDeg = M_PI / 180;

// Decimal degrees as the packed DDD.MMSS text a surveyor types.
std::string packed(double deg) {
  double d = std::floor(deg);
  double m = std::floor((deg - d) * 60);
  double s = ((deg - d) * 60 - m) * 60;
  char sec[32];
  std::snprintf(sec, sizeof sec, "%09.6f", s);
  std::string st = sec;
  st.erase(2, 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f.%02.0f", d, m);
  return buf + st;
}

struct EccentricSession : test::TraverseFixture {
  // S (1000, 1000, 50), backsight B (1000, 1100, 60) due east; E below S by 1.2 m.
  const double sx = 1000, sy = 1000, ex = 1000 + 10 * std::cos(300 * kDeg),
               ey = 1000 + 10 * std::sin(300 * kDeg);
  const double bx = 1000, by = 1100;

  Kalvori& run(const std::string& menu, bool eccentric) {
    double zero = 30;  // the circle's zero direction at E
    double to_b = std::atan2(by - ey, bx - ex) / kDeg;
    std::vector<std::string> s = {"answer " + menu, "answer S", "answer B", "answer 1.5"};
    if (eccentric) {
      // S at the bearing 120 from E: H1 = 90; 10 m; S lies 1.2 m higher; f kept.
      std::vector<std::string> obs = {"answer 90",
                                      "answer 10",
                                      "answer 1.2",
                                      "answer",
                                      "answer " + packed(to_b - zero),
                                      "answer " + std::to_string(std::hypot(bx - ex, by - ey)),
                                      "answer 11.2",
                                      "answer",
                                      "answer E",
                                      "answer"};  // E registered
      s.insert(s.end(), obs.begin(), obs.end());
    }
    // One radial point: H = 90, 20 m, level, f kept.
    for (const char* a :
         {"answer 90", "answer 20", "answer 0", "answer", "answer P1", "answer", "answer", "answer"})
      s.push_back(a);
    Kalvori& k = start(s);
    prepare_run();
    Work& w = k.work;
    w.calculation_mode = 1;  // a registration mode that the set-up must leave alone
    set_point(1, "S", sx, sy, 50);
    set_point(2, "B", bx, by, 60);
    run_until_jump(traverse_menu);
    EXPECT_EQ(w.calculation_mode, 1);
    return k;
  }

  void expect_point(const Kalvori& k, double i, const char* name, double x, double y, double z) {
    EXPECT_EQ(k.points.point_names.at(i), name) << i;
    EXPECT_NEAR(k.points.point_x.at(i), x, 1e-5) << name;
    EXPECT_NEAR(k.points.point_y.at(i), y, 1e-5) << name;
    EXPECT_NEAR(k.points.point_z.at(i), z, 1e-6) << name;
  }
};

TEST_F(EccentricSession, StaysOnTheEccentricPoint) {
  Kalvori& k = run("2.1", true);
  expect_point(k, 3, "E", ex, ey, 48.8);
  // From E the zero points back at S (bearing 120): H = 90 is the bearing 210.
  expect_point(k, 4, "P1", ex + 20 * std::cos(210 * kDeg), ey + 20 * std::sin(210 * kDeg), 48.8);
  // The check on B: distance and height as observed minus as known.
  EXPECT_NE(test::sjis(p->backend.transcript()).find(" ｻ L= 0   Z= 0 "), std::string::npos)
      << p->backend.transcript();
  // Both eccentric observations are in the calculation book.
  std::string r = results();
  EXPECT_NE(r.find("               H=   90-00-00  L=     10.000  z=      1.200  f= 1.500\r\n"),
            std::string::npos)
      << r;
  EXPECT_EQ(k.work.saved_station_name, "");  // nothing stored
}

TEST_F(EccentricSession, StoresTheEccentricStationAndGoesBackToTheReference) {
  Kalvori& k = run("2.2", true);
  Work& w = k.work;
  expect_point(k, 3, "E", ex, ey, 48.8);
  EXPECT_EQ(w.saved_station_name, "E");
  EXPECT_EQ(w.saved_backsight_name, "S");
  EXPECT_NEAR(w.saved_station_x, ex, 1e-5);
  EXPECT_NEAR(w.saved_station_y, ey, 1e-5);
  EXPECT_NEAR(w.saved_station_direction, 120, 1e-6);
  EXPECT_NEAR(w.saved_station_z, 48.8, 1e-9);
  EXPECT_EQ(w.saved_instrument_height, 1.5);
  // The traverse goes on from S towards B (bearing 90): H = 90 is due south, at S's height.
  expect_point(k, 4, "P1", 980, 1000, 50);
}

TEST_F(EccentricSession, StoresTheReferenceStationOnly) {
  Kalvori& k = run("2.3", false);
  Work& w = k.work;
  EXPECT_EQ(w.saved_station_name, "S");
  EXPECT_EQ(w.saved_backsight_name, "B");
  EXPECT_NEAR(w.saved_station_direction, 90, 1e-9);
  EXPECT_NEAR(w.saved_station_z, 50, 1e-9);
  EXPECT_EQ(w.saved_instrument_height, 1.5);
  expect_point(k, 3, "P1", 980, 1000, 50);
}

}  // namespace
}  // namespace kal
