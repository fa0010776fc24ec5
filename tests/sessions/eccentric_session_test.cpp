// The eccentric station: a radial traverse started as 2.1, 2.2 or 2.3. The instrument
// stands on E, 10 m from the reference point S at the bearing 300 from S, with its circle
// zero pointing at the bearing 30; the observations typed are worked out here from the
// coordinates, and the registered E, the saved station and the next point are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "frame/frame.h"
#include "station/saved_station.h"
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
  EXPECT_EQ(saved_station_as_shown(k).name, "");  // nothing stored
}

TEST_F(EccentricSession, StoresTheEccentricStationAndGoesBackToTheReference) {
  Kalvori& k = run("2.2", true);
  Work& w = k.work;
  expect_point(k, 3, "E", ex, ey, 48.8);
  EXPECT_EQ(saved_station_as_shown(k).name, "E");
  EXPECT_EQ(saved_station_as_shown(k).backsight_name, "S");
  EXPECT_NEAR(saved_station_as_shown(k).x, ex, 1e-5);
  EXPECT_NEAR(saved_station_as_shown(k).y, ey, 1e-5);
  EXPECT_NEAR(saved_station_as_shown(k).direction, 120, 1e-6);
  EXPECT_NEAR(saved_station_as_shown(k).z, 48.8, 1e-9);
  EXPECT_EQ(w.saved_instrument_height, 1.5);
  // The traverse goes on from S towards B (bearing 90): H = 90 is due south, at S's height.
  expect_point(k, 4, "P1", 980, 1000, 50);
}

TEST_F(EccentricSession, StoresTheReferenceStationOnly) {
  Kalvori& k = run("2.3", false);
  Work& w = k.work;
  EXPECT_EQ(saved_station_as_shown(k).name, "S");
  EXPECT_EQ(saved_station_as_shown(k).backsight_name, "B");
  EXPECT_NEAR(saved_station_as_shown(k).direction, 90, 1e-9);
  EXPECT_NEAR(saved_station_as_shown(k).z, 50, 1e-9);
  EXPECT_EQ(w.saved_instrument_height, 1.5);
  expect_point(k, 3, "P1", 980, 1000, 50);
}

// A recorded open traverse (various traverses, item 1) begun as 3.1 or 3.2: S (0, 0),
// backsight B (100, 0), the instrument on E (0, 10) with its circle zero at the bearing
// 30; one leg h = 90, 10 m to F. The record computed afterwards (item 10) must put F
// where the live observation did: from E oriented on S (3.1), or from S oriented on B
// again (3.2).
TEST(EccentricRecordedTraverse, ComputedLegEndsWhereTheLiveOneDid) {
  const double sx = 0, sy = 0, bx = 100, by = 0, ex = 0, ey = 10, zero = 30;
  auto bearing = [](double fx, double fy, double tx, double ty) {
    double b = std::atan2(ty - fy, tx - fx) / kDeg;
    return b < 0 ? b + 360 : b;
  };
  const double h1 = bearing(ex, ey, sx, sy) - zero, h2 = bearing(ex, ey, bx, by) - zero;
  struct Case {
    const char* menu;
    double x0, y0, back;  // the station the leg is observed from and its zero bearing
  };
  const Case cases[] = {
      {"3.1", ex, ey, bearing(ex, ey, sx, sy)},
      {"3.2", sx, sy, bearing(sx, sy, bx, by)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    const double fx = c.x0 + 10 * std::cos((c.back + 90) * kDeg),
                 fy = c.y0 + 10 * std::sin((c.back + 90) * kDeg);
    test::TempDir home;
    const std::string job = (home.path() / "job.PRN").string(), out = (home.path() / "out.PRN").string();
    char line[160];
    std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n%-16s%14.4f%14.4f%14.4f \r\n\x1a\r\n", "S",
                  sx, sy, 0.0, "B", bx, by, 0.0);
    test::write_file(job, line);
    auto r = test::run_session(
        {"answer 1", std::string("answer ") + c.menu, "answer 1", "answer S", "answer B",
         "answer",  // no instrument height
         // S and B observed from E, horizontal sights; E registered.
         "answer " + packed(h1), "answer 10", "answer", "answer " + packed(h2),
         "answer " + std::to_string(std::hypot(bx - ex, by - ey)), "answer", "answer E", "answer",
         // The leg to F, then the end of the traverse.
         "answer 90", "answer 10", "answer", "answer F", "answer",
         // Item 10, continuous, the proposed start number and the simple print.
         "answer 10", "answer 1", "answer", "answer",
         // Out through the result menu; the job saved to a point file.
         "answer", "answer", "answer 5", "answer 4", "answer 1", "dialog " + out},
        home, home.path(), {job});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    // The live leg as shown while recording.
    char live[64];
    std::snprintf(live, sizeof live, " X=%11.3f  Y=%11.3f", fx, fy);
    EXPECT_NE(r.transcript.find(live), std::string::npos) << r.transcript;
    // The computed F in the saved job.
    std::istringstream points(test::read_file(out));
    std::string row, name;
    double x = 1e9, y = 1e9;
    while (std::getline(points, row))
      if (std::istringstream(row) >> name >> x >> y && name == "F") break;
    EXPECT_EQ(name, "F") << test::read_file(out);
    EXPECT_NEAR(x, fx, 0.0005);
    EXPECT_NEAR(y, fy, 0.0005);
  }
}

}  // namespace
}  // namespace kal
