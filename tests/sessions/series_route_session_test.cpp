// Whole sessions through the series route (route item 6) and the alignment file (route
// item 7): routes typed point by point, computed station by station, and the station
// tables of the results file compared with curves worked out here independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

const double kPi = std::acos(-1.0);

struct JobPoint {
  std::string name;
  double x, y, z = 0;
};

// A point file as the program writes them: the name in 16 bytes, X, Y and Z in 14.
void write_job(const fs::path& path, const std::vector<JobPoint>& points) {
  std::string text;
  for (const JobPoint& p : points) {
    char line[96];
    std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", p.name.c_str(), p.x, p.y, p.z);
    text += line;
  }
  text += "\x1a\r\n";
  test::write_file(path, text);
}

struct Station {
  std::string name;
  double single = 0, chainage = 0, x = 0, y = 0, chord = 0;
};
using StationTable = std::vector<Station>;

// The station tables of the results file, one per heading: a line of a name in ten
// bytes followed by the single distance, chainage, X, Y and chord.
std::vector<StationTable> station_tables(const fs::path& results) {
  std::vector<StationTable> tables;
  std::istringstream in(test::read_file(results));
  std::string line;
  const std::string heading = "  点名     単距離";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(heading, 0) == 0) {
      tables.emplace_back();
      continue;
    }
    if (tables.empty() || line.size() < 11 || line[0] == ' ') continue;
    Station s;
    std::istringstream name(line.substr(0, 10));
    name >> s.name;
    std::istringstream values(line.substr(10));
    if (values >> s.single >> s.chainage >> s.x >> s.y >> s.chord) tables.back().push_back(s);
  }
  return tables;
}

// Every station of a table by name (the first one of a name).
std::map<std::string, Station> by_name(const StationTable& t) {
  std::map<std::string, Station> m;
  for (const Station& s : t) m.emplace(s.name, s);
  return m;
}

std::vector<std::string> names_of(const StationTable& t, std::size_t n) {
  std::vector<std::string> v;
  for (std::size_t i = 0; i < t.size() && i < n; ++i) v.push_back(t[i].name);
  return v;
}

// The stations named in `known` (name: chainage, X, Y) are in the table where expected, to
// the printed millimetre.
void expect_stations(const StationTable& t, const std::map<std::string, std::vector<double>>& known) {
  const auto stations = by_name(t);
  for (const auto& [name, v] : known) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(stations.count(name));
    const Station& s = stations.at(name);
    EXPECT_NEAR(s.chainage, v[0], 0.0005);
    EXPECT_NEAR(s.x, v[1], 0.0005);
    EXPECT_NEAR(s.y, v[2], 0.0005);
  }
}

fs::path results_file(const test::TempDir& home) { return home.path() / "work" / "PRINTR.DAT"; }

// The answers that type a route at the series route menu (item 1): the start point,
// then per IP its point, R, A1 and A2, and the end point with R 9999.
struct Ip {
  std::string point;
  double r, a1, a2;
};
std::vector<std::string> route_input(const std::string& start, const std::vector<Ip>& ips,
                                     const std::string& end) {
  std::vector<std::string> s = {"answer 1", "answer", "answer " + start};
  auto number = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  for (const Ip& ip : ips) {
    s.insert(s.end(), {"answer", "answer " + ip.point, "answer " + number(ip.r), "answer " + number(ip.a1),
                       "answer " + number(ip.a2)});
  }
  s.insert(s.end(), {"answer", "answer " + end, "answer 9999"});
  return s;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The worked routes: one IP at (100, 0) or (200, 0), the start at the origin, the end far
// along the outgoing bearing, stations every 20 from chainage 0.
struct WorkedCase {
  const char* title;
  double ip_x, out_bearing, r, a;
  std::vector<std::string> order;                    // the first names of the station table
  std::map<std::string, std::vector<double>> known;  // name: chainage, X, Y
};

TEST(SeriesRouteSession, WorkedRoutesGiveTheirKeyPointsAndStationsInOrder) {
  const std::vector<WorkedCase> cases = {
      {"simple curve to the right",
       100,
       30,
       100,
       0,
       {"NO.0", "NO.1", "NO.2", "NO.3", "BC.1", "NO.4", "SP.1", "NO.5", "NO.6", "EC.1", "NO.7"},
       {{"BC.1", {73.205, 73.205, 0}},
        {"NO.4", {80, 79.995, 0.231}},
        {"SP.1", {99.385, 99.087, 3.407}},
        {"EC.1", {125.565, 123.205, 13.397}}}},
      {"angle point (R = 0): only the IP, at its own chainage",
       100,
       30,
       0,
       0,
       {"NO.0", "NO.1", "NO.2", "NO.3", "NO.4", "IP.1", "NO.5", "NO.6"},
       {{"IP.1", {100, 100, 0}}, {"NO.5", {100, 100, 0}}, {"NO.6", {120, 117.321, 10}}}},
      {"clothoid curve to the right",
       200,
       40,
       100,
       60,
       {"NO.0", "NO.1", "NO.2", "NO.3", "NO.4", "NO.5", "NO.6", "NO.7", "KA1-1", "NO.8", "NO.9", "KE1-1",
        "NO.10", "KE1-2", "NO.11", "NO.12", "KA1-2", "NO.13"},
       {{"KA1-1", {145.426, 145.426, 0}},
        {"KE1-1", {181.426, 181.310, 2.155}},
        {"KE1-2", {215.239, 212.933, 13.665}},
        {"KA1-2", {251.239, 241.806, 35.080}}}},
      {"clothoid curve to the left",
       200,
       -40,
       100,
       60,
       {"NO.0", "NO.1", "NO.2", "NO.3", "NO.4", "NO.5", "NO.6", "NO.7", "KA1-1", "NO.8", "NO.9", "KE1-1",
        "NO.10", "KE1-2", "NO.11", "NO.12", "KA1-2", "NO.13"},
       {{"KA1-1", {145.426, 145.426, 0}},
        {"KE1-1", {181.426, 181.310, -2.155}},
        {"KE1-2", {215.239, 212.933, -13.665}},
        {"KA1-2", {251.239, 241.806, -35.080}}}},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    const double b = c.out_bearing * kPi / 180;
    write_job(job, {{"S", 0, 0}, {"P1", c.ip_x, 0}, {"E", c.ip_x + 1000 * std::cos(b), 1000 * std::sin(b)}});
    auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6"} +
                                   route_input("S", {{"P1", c.r, c.a, c.a}}, "E") +
                                   std::vector<std::string>{"answer 3", "answer"},
                               home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(names_of(tables[0], c.order.size()), c.order);
    expect_stations(tables[0], c.known);
    // The route ends at its end point, named by its own name, at its chainage.
    EXPECT_EQ(tables[0].back().name, "E");
  }
}

// A connection-line store that is full (19,998 vertices), or one short of full, takes no
// more of the route's line: it says so, and the route is computed and its stations
// are stored as with room. The simple curve to the right: IP (100, 0), R 100, the end at
// the bearing 30, so T = 100 tan 15, the BC at 100 - T = 73.205 on the X axis and the EC
// T from the IP along the bearing 30; the route's points saved afterwards hold them and
// the stations along the straight.
TEST(SeriesRouteSession, AFullLineStoreTakesNoMoreLineAndTheStationsAreStored) {
  for (const long vertices : {19998L, 19997L}) {
    SCOPED_TRACE(vertices);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    const double b = 30 * kPi / 180;
    write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(b), 1000 * std::sin(b)}});
    std::string lines = "*90\r\n*90\r\n*90\r\n";
    for (long v = 0; v < vertices; ++v)
      lines += v % 2 == 0 ? "'    1=S                9  1 \r\n" : "'    2=P1               1  1 \r\n";
    test::write_file(home.path() / "job.SEN", lines + "\x03\r\n");
    auto r = test::run_session(
        std::vector<std::string>{"answer 3", "answer 6"} + route_input("S", {{"P1", 100, 0, 0}}, "E") +
            std::vector<std::string>{"answer 3", "answer", "answer", "answer", "answer 5", "answer 4",
                                     "answer 1", "dialog out.PRN"},
        home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "結線の数が上限を超えました"), 1u) << test::utf8(r.transcript);
    const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "out.PRN"));
    ASSERT_TRUE(saved.count("BC.1")) << test::utf8(r.transcript);
    EXPECT_NEAR(saved.at("BC.1").x, 100 - 100 * std::tan(15 * kPi / 180), 0.0005);
    EXPECT_NEAR(saved.at("BC.1").y, 0, 0.0005);
    ASSERT_TRUE(saved.count("NO.3"));
    EXPECT_NEAR(saved.at("NO.3").x, 60, 0.0005);
    EXPECT_NEAR(saved.at("NO.3").y, 0, 0.0005);
    // EC.1 lies T from the IP along the bearing 30.
    ASSERT_TRUE(saved.count("EC.1"));
    const double t = 100 * std::tan(15 * kPi / 180);
    EXPECT_NEAR(saved.at("EC.1").x, 100 + t * std::cos(b), 0.0005);
    EXPECT_NEAR(saved.at("EC.1").y, t * std::sin(b), 0.0005);
  }
}

// A full station exactly on an angle point (R = 0): the route starts 0.0001 before its
// start chainage, so an IP 100.0001 from the start, or 100 from it with the start chainage
// 0.0001, has the chainage 100 of station NO.5 exactly. The station is the last one of the
// incoming straight, at the IP (0.1 mm before it: the IP's own chainage is 100.0001);
// IP.1 follows and the outgoing straight goes on.
TEST(SeriesRouteSession, AStationExactlyOnAnAnglePointLiesOnItAndTheRouteGoesOn) {
  struct Case {
    const char* title;
    double ip_x, start;
    std::vector<std::string> settings;
  };
  const Case cases[] = {
      {"IP 100.0001 from the start", 100.0001, 0, {}},
      {"start chainage 0.0001", 100, 0.0001, {"answer 2", "answer 0.0001", "answer", "answer", "answer"}},
  };
  const double b = 30 * kPi / 180;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, {{"S", 0, 0}, {"P1", c.ip_x, 0}, {"E", c.ip_x + 60 * std::cos(b), 60 * std::sin(b)}});
    auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6"} + c.settings +
                                   route_input("S", {{"P1", 0, 0, 0}}, "E") +
                                   std::vector<std::string>{"answer 3", "answer"},
                               home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u) << r.transcript;
    std::vector<std::string> tail;
    for (std::size_t i = tables[0].size() >= 6 ? tables[0].size() - 6 : 0; i < tables[0].size(); ++i)
      tail.push_back(tables[0][i].name);
    EXPECT_EQ(tail, (std::vector<std::string>{"NO.4", "NO.5", "IP.1", "NO.6", "NO.7", "E"}));
    // Along the route: chainage c on the first straight at (c - start, 0), past the IP
    // (chainage 100.0001) at IP + (c - 100.0001) along the bearing 30.
    const double past = 120 - 100.0001;
    expect_stations(tables[0], {{"NO.4", {80, 80 - c.start, 0}},
                                {"NO.5", {100, 100 - c.start, 0}},
                                {"IP.1", {100, c.ip_x, 0}},
                                {"NO.6", {120, c.ip_x + past * std::cos(b), past * std::sin(b)}},
                                {"E", {160, c.ip_x + 60 * std::cos(b), 60 * std::sin(b)}}});
  }
}

TEST(SeriesRouteSession, StationsOfADueNorthStraightStayOnItsAxis) {
  // A straight 300 m due north before a curve: every station on it lies at Y = 0 and at
  // X equal to its chainage, to the printed millimetre.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"S", 0, 0}, {"P1", 300, 0}, {"E", 300, 1000}});
  auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6"} +
                                 route_input("S", {{"P1", 100, 0, 0}}, "E") +
                                 std::vector<std::string>{"answer 3", "answer"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const auto tables = station_tables(results_file(home));
  ASSERT_EQ(tables.size(), 1u);
  int on_straight = 0;
  for (const Station& s : tables[0]) {
    if (s.chainage > 200) break;  // the curve begins at 300 - 100 (T = R tan 45)
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.y, 0);
    EXPECT_NEAR(s.x, s.chainage, 1e-9);
    ++on_straight;
  }
  EXPECT_GE(on_straight, 11);  // NO.0 .. NO.10 at least
}

// ---- the alignment worked out by integrating its curvature ----

// A stretch of the centre line whose curvature runs linearly from k0 to k1 (1/m, positive
// turning right, bearings clockwise from north, X north and Y east).
struct Stretch {
  double length, k0, k1;
};

struct Pose {
  double x, y, bearing;  // bearing in radians
};

// The pose `s` metres into a stretch, by Simpson's rule on the tangent's direction.
Pose advance(Pose p, const Stretch& c, double s) {
  if (s <= 0) return p;
  const int n = 2000;
  const double h = s / n;
  auto heading = [&](double t) { return p.bearing + c.k0 * t + (c.k1 - c.k0) * t * t / (2 * c.length); };
  double sx = 0, sy = 0;
  for (int i = 0; i <= n; ++i) {
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    sx += w * std::cos(heading(i * h));
    sy += w * std::sin(heading(i * h));
  }
  return {p.x + sx * h / 3, p.y + sy * h / 3, heading(s)};
}

struct Alignment {
  Pose start;
  double start_chainage;
  std::vector<Stretch> stretches;
  Pose at(double chainage) const {
    Pose p = start;
    double left = chainage - start_chainage;
    for (const Stretch& c : stretches) {
      if (left <= c.length) return advance(p, c, left);
      p = advance(p, c, c.length);
      left -= c.length;
    }
    return p;
  }
};

TEST(SeriesRouteSession, TwoCurvesMatchTheAlignmentIntegratedFromItsCurvature) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  // A right-hand circular curve at P1 and a left-hand curve with unequal clothoids at P2.
  const std::vector<JobPoint> points = {{"S", 0, 0}, {"P1", 200, 50}, {"P2", 300, 300}, {"E", 550, 350}};
  write_job(job, points);
  const double start_chainage = 10, interval = 25;
  struct Curve {
    double r, a1, a2;
  };
  const Curve curves[2] = {{120, 0, 0}, {150, 80, 90}};
  auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6", "answer 2", "answer 10",
                                                      "answer 25", "answer", "answer"} +
                                 route_input("S", {{"P1", 120, 0, 0}, {"P2", 150, 80, 90}}, "E") +
                                 std::vector<std::string>{"answer 3", "answer"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;

  // Each curve turns through the deflection at its IP: clothoids of L = A^2 / R on either
  // side of an arc of the remaining angle. Integrated from its first key point along the
  // incoming tangent, its end must lie on the outgoing tangent: the two tangent lengths
  // T1, T2 solve T1 u_in + T2 u_out = (the curve's end - its start).
  std::vector<double> bearings, legs;
  for (int i = 0; i < 3; ++i) {
    const double dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
    bearings.push_back(std::atan2(dy, dx));
    legs.push_back(std::hypot(dx, dy));
  }
  Alignment line{{0, 0, bearings[0]}, start_chainage, {}};
  std::vector<std::pair<std::string, double>> keys;  // name, chainage
  double ip_chainage = start_chainage + legs[0];     // the IP's chainage as its legs give it
  double straight_before = legs[0];
  for (int i = 0; i < 2; ++i) {
    const Curve& c = curves[i];
    const double b_in = bearings[i], b_out = bearings[i + 1];
    const double deflection = b_out - b_in, side = deflection > 0 ? 1 : -1;
    const double l1 = c.a1 * c.a1 / c.r, l2 = c.a2 * c.a2 / c.r;
    const double arc = c.r * (std::fabs(deflection) - l1 / (2 * c.r) - l2 / (2 * c.r));
    std::vector<Stretch> curve;
    if (l1 > 0) curve.push_back({l1, 0, side / c.r});
    curve.push_back({arc, side / c.r, side / c.r});
    if (l2 > 0) curve.push_back({l2, side / c.r, 0});
    Pose end{0, 0, b_in};
    for (const Stretch& p : curve) end = advance(end, p, p.length);
    const double det = std::cos(b_in) * std::sin(b_out) - std::sin(b_in) * std::cos(b_out);
    const double t1 = (end.x * std::sin(b_out) - end.y * std::cos(b_out)) / det;
    const double t2 = (std::cos(b_in) * end.y - std::sin(b_in) * end.x) / det;
    line.stretches.push_back({straight_before - t1, 0, 0});
    const double first = ip_chainage - t1;
    const std::string k = std::to_string(i + 1);
    if (l1 == 0 && l2 == 0) {
      keys.insert(keys.end(), {{"BC." + k, first}, {"SP." + k, first + arc / 2}, {"EC." + k, first + arc}});
    } else {
      keys.insert(keys.end(), {{"KA" + k + "-1", first},
                               {"KE" + k + "-1", first + l1},
                               {"KE" + k + "-2", first + l1 + arc},
                               {"KA" + k + "-2", first + l1 + arc + l2}});
    }
    line.stretches.insert(line.stretches.end(), curve.begin(), curve.end());
    // The next IP's chainage counts on from the curve's end less the exit tangent.
    ip_chainage = first + l1 + arc + l2 - t2 + legs[i + 1];
    straight_before = legs[i + 1] - t2;
  }
  line.stretches.push_back({straight_before, 0, 0});
  const double end_chainage = ip_chainage;
  keys.push_back({"E", end_chainage});
  for (double c = interval; c <= end_chainage; c += interval) {
    if (c >= start_chainage) keys.push_back({"NO." + std::to_string(static_cast<int>(c / interval)), c});
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });

  const auto tables = station_tables(results_file(home));
  ASSERT_EQ(tables.size(), 2u);  // one heading per IP
  StationTable all = tables[0];
  all.insert(all.end(), tables[1].begin(), tables[1].end());
  ASSERT_EQ(all.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto& [name, chainage] = keys[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(all[i].name, name);
    EXPECT_NEAR(all[i].chainage, chainage, 0.002);
    const Pose p = line.at(chainage);
    EXPECT_NEAR(all[i].x, p.x, 0.003);
    EXPECT_NEAR(all[i].y, p.y, 0.003);
    if (i > 0) {
      EXPECT_NEAR(all[i].single, chainage - keys[i - 1].second, 0.002);
    }
  }
}

TEST(SeriesRouteSession, AlignmentFileRoundTripAndAFailedReadKeepsTheRoute) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}});
  const std::vector<std::string> compute = {"answer 6", "answer 3", "answer"};
  auto r = test::run_session(
      std::vector<std::string>{"answer 3", "answer 6"} + route_input("S", {{"P1", 100, 0, 0}}, "E") +
          std::vector<std::string>{"answer 3", "answer",
                                   // write the alignment file, then read one that is not there
                                   // (the route typed is not saved with the job: asked first,
                                   // read without the save)
                                   "answer 7", "answer 1", "dialog route.RSN", "answer 7", "answer 2",
                                   "msgbox cancel", "msgbox ok", "dialog missing.RSN", "answer", "answer",
                                   "answer 3"} +
          compute +
          std::vector<std::string>{
              // clear the route memory and read the file back
              "answer 6", "answer 6", "answer", "answer", "answer 7", "answer 2", "dialog route.RSN"} +
          compute,
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // The labels the computation wrote are in the file: the IP's name, "IP." at byte 13 and
  // its deflection angle at byte 26.
  const std::string rsn = test::read_file(home.path() / "route.RSN");
  EXPECT_NE(rsn.find("/ 2              $ P1        IP.1      IA= "), std::string::npos) << rsn;
  // (The end point's label too has its name in ten bytes, whatever the name's length.)
  EXPECT_NE(rsn.find("/ 3              $ E         \r\n/ 9999           終了コード\r\n"), std::string::npos)
      << rsn;
  // The failed read went through the error handling and the result menu, which starts a
  // new results file: the tables left are those computed after the failed read and after
  // the file was read back into the cleared memory. Both are the worked route's.
  const auto tables = station_tables(results_file(home));
  ASSERT_EQ(tables.size(), 2u);
  for (const StationTable& t : tables) {
    const auto stations = by_name(t);
    ASSERT_TRUE(stations.count("NO.4") && stations.count("SP.1") && stations.count("EC.1"));
    EXPECT_EQ(stations.at("NO.4").y, 0.231);
    EXPECT_EQ(stations.at("SP.1").x, 99.087);
    EXPECT_EQ(stations.at("EC.1").chainage, 125.565);
  }
  ASSERT_EQ(tables[1].size(), tables[0].size());
  for (std::size_t i = 0; i < tables[0].size(); ++i) {
    EXPECT_EQ(tables[1][i].name, tables[0][i].name);
    EXPECT_EQ(tables[1][i].chainage, tables[0][i].chainage);
    EXPECT_EQ(tables[1][i].x, tables[0][i].x);
    EXPECT_EQ(tables[1][i].y, tables[0][i].y);
  }
}

struct StoredPoint {
  std::string name;
  double x = 0, y = 0, z = 0;
};

// The points of a point file: name in 16 bytes, then X, Y and Z.
std::vector<StoredPoint> point_file(const fs::path& path) {
  std::vector<StoredPoint> v;
  std::istringstream in(test::read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 30) continue;
    StoredPoint p;
    std::istringstream name(line.substr(0, 16));
    name >> p.name;
    std::istringstream values(line.substr(16));
    if (values >> p.x >> p.y >> p.z) v.push_back(p);
  }
  return v;
}

const StoredPoint* find_point(const std::vector<StoredPoint>& v, const std::string& name) {
  for (const StoredPoint& p : v)
    if (p.name == name) return &p;
  return nullptr;
}

// The stations of a route from S (1000, 1000) due north to P1 (1100, 1000), turning right
// by 30 degrees at P1 onto the bearing to E (R 100), stored by the plain pass and saved
// as a point file: every full station lies on the centre line at its own chainage, to
// the 0.05 mm the file's four decimals hold (the start station on S itself). The centre
// line is worked out here from the textbook formulas of the circular curve.
TEST(SeriesRouteSession, StationsLieAtTheirChainageOnTheCentreLine) {
  struct Case {
    const char* what;
    double start_chainage, interval;
    std::vector<std::string> settings;  // series item 2, when not the defaults 0 and 20
  };
  const std::vector<Case> cases = {
      {"stations from chainage 0 every 20", 0, 20, {}},
      {"start chainage 10, every 25", 10, 25, {"answer 2", "answer 10", "answer 25", "answer", "answer"}},
  };
  const double r = 100, out = kPi / 6;  // the radius; the outgoing bearing (the incoming is 0)
  const double leg = 300;               // P1 to E
  // TL = R tan(IA / 2), CL = R IA; the centre R to the right of the BC.
  const double tl = r * std::tan(out / 2), cl = r * out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, {{"S", 1000, 1000},
                    {"P1", 1100, 1000},
                    {"E", 1100 + leg * std::cos(out), 1000 + leg * std::sin(out)}});
    auto run =
        test::run_session(std::vector<std::string>{"answer 3", "answer 6"} + c.settings +
                              route_input("S", {{"P1", r, 0, 0}}, "E") +
                              std::vector<std::string>{"answer 3", "answer", "answer", "answer", "answer 5",
                                                       "answer 4", "answer 1", "dialog out.PRN"},
                          home, home.path(), {job.string()});
    ASSERT_EQ(run.status, 0) << run.stderr_text << run.transcript;
    const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "out.PRN"));
    ASSERT_TRUE(saved.count("E")) << run.transcript;
    const double bc = c.start_chainage + 100 - tl, ec = bc + cl;
    const double ip_on_exit = ec - tl;  // P1's chainage along the outgoing straight
    const double end_chainage = ip_on_exit + leg;
    const double centre_x = 1000 + (100 - tl), centre_y = 1000 + r;
    auto point_at = [&](double ch, double& x, double& y) {
      if (ch <= bc) {
        x = 1000 + (ch - c.start_chainage);
        y = 1000;
      } else if (ch <= ec) {  // clockwise about the centre from the BC (bearing 270)
        const double b = -kPi / 2 + (ch - bc) / r;
        x = centre_x + r * std::cos(b);
        y = centre_y + r * std::sin(b);
      } else {
        x = 1100 + (ch - ip_on_exit) * std::cos(out);
        y = 1000 + (ch - ip_on_exit) * std::sin(out);
      }
    };
    int checked = 0;
    for (int n = 0; n * c.interval <= end_chainage; ++n) {
      const double ch = n * c.interval;
      if (ch < c.start_chainage) continue;
      const std::string name = "NO." + std::to_string(n);
      SCOPED_TRACE(name);
      ASSERT_TRUE(saved.count(name)) << run.transcript;
      double x = 0, y = 0;
      point_at(ch, x, y);
      // The file's rounding, and a micrometre for the end point's four decimals that set
      // the outgoing bearing.
      EXPECT_NEAR(saved.at(name).x, x, 0.00005 + 1e-6);
      EXPECT_NEAR(saved.at(name).y, y, 0.00005 + 1e-6);
      ++checked;
    }
    EXPECT_GE(checked, 16);
    if (c.start_chainage == 0) {
      EXPECT_EQ(saved.at("NO.0").x, 1000);
      EXPECT_EQ(saved.at("NO.0").y, 1000);
    }
  }
}

TEST(SeriesRouteSession, HandingConvertedPointsOverOffersToSaveTheJobFirst) {
  struct Case {
    const char* title;
    bool changed_first;  // a plain pass stored its stations before the conversion
    int mode;
    std::vector<std::string> answers;  // the question's answers and dialogs
    bool saved, handed_over;
  };
  const std::vector<Case> cases = {
      // The route typed before the pass is not in the job's files: it is asked about too.
      {"points unchanged, route not saved, going on",
       false,
       1,
       {"msgbox cancel", "msgbox ok", "dialog prof.PRN"},
       false,
       true},
      {"saved first", true, 3, {"msgbox ok", "dialog saved.PRN", "dialog prof.PRN"}, true, true},
      {"not saved, going on", true, 1, {"msgbox cancel", "msgbox ok", "dialog prof.PRN"}, false, true},
      {"not saved, staying", true, 1, {"msgbox cancel", "msgbox cancel"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    // The point named NO.4 gives that station its ground height.
    write_job(
        job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}, {"NO.4", 5, 5, 12.5}});
    std::vector<std::string> script =
        std::vector<std::string>{"answer 3", "answer 6"} + route_input("S", {{"P1", 100, 0, 0}}, "E");
    if (c.changed_first) script = script + std::vector<std::string>{"answer 3", "answer", "answer 6"};
    script = script + std::vector<std::string>{"answer 4", "answer " + std::to_string(c.mode), "answer"} +
             c.answers;
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::contains(r.transcript,
                             "登録・変更した点が保存されていません。保存してから変換した点のファイル"
                             "に切り替えますか"),
              c.changed_first);
    EXPECT_EQ(test::contains(r.transcript,
                             "路線・縦断データが保存されていません。保存してから変換した点のファイ"
                             "ルに切り替えますか"),
              !c.changed_first);
    const auto saved = point_file(home.path() / "saved.PRN");
    const auto profile = point_file(home.path() / "prof.PRN");
    EXPECT_EQ(!saved.empty(), c.saved);
    EXPECT_EQ(!profile.empty(), c.handed_over);
    if (c.saved) {
      // The job as it was before the conversion: its own points and the plain pass's
      // stations, none of the converted ones (X = chainage, Y = 0).
      ASSERT_EQ(saved.size(), 4u + 59u);
      ASSERT_TRUE(find_point(saved, "NO.4"));
      EXPECT_EQ(find_point(saved, "NO.4")->z, 12.5);
      ASSERT_TRUE(find_point(saved, "EC.1"));
      EXPECT_NEAR(find_point(saved, "EC.1")->x, 123.205, 0.0005);
    }
    if (c.handed_over) {
      // Every station of the pass and nothing else.
      ASSERT_EQ(profile.size(), 59u);
      const StoredPoint* no4 = find_point(profile, "NO.4");
      ASSERT_TRUE(no4);
      if (c.mode == 1) {
        EXPECT_EQ(no4->x, 12.5);  // ground height as X, chainage as Y
        EXPECT_EQ(no4->y, 80);
      } else {
        EXPECT_EQ(no4->x, 80);  // chainage as X, ground height as Z
        EXPECT_EQ(no4->y, 0);
        EXPECT_EQ(no4->z, 12.5);
      }
      EXPECT_EQ(find_point(profile, "EC.1")->x, c.mode == 1 ? 0 : 125.565);
    }
  }
}

// The converted points handed over are a job of their own, written with its line file
// NAME.SEN beside them: a name whose line file is the chosen file itself (in any letters)
// is refused as the job's own save refuses it, and the dialog asks again, so that the line
// file never takes the points' place.
TEST(SeriesRouteSession, AHandOverRefusesANameItsLineFileWouldTake) {
  for (const char* refused : {"hx.SEN", "hx.sen"}) {
    SCOPED_TRACE(refused);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(
        job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}, {"NO.4", 5, 5, 12.5}});
    const std::vector<std::string> script =
        std::vector<std::string>{"answer 3", "answer 6"} + route_input("S", {{"P1", 100, 0, 0}}, "E") +
        std::vector<std::string>{"answer 4",
                                 "answer 1",
                                 "answer",
                                 "msgbox cancel",
                                 "msgbox ok",
                                 "dialog " + (home.path() / refused).string(),
                                 "dialog " + (home.path() / "hx.PRN").string()};
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, ".SEN は結線ファイルの名前です")) << r.transcript;
    // Every station of the pass in the point file, ground height as X, chainage as Y.
    const auto points = point_file(home.path() / "hx.PRN");
    ASSERT_EQ(points.size(), 59u);
    ASSERT_TRUE(find_point(points, "NO.4"));
    EXPECT_EQ(find_point(points, "NO.4")->x, 12.5);
    EXPECT_EQ(find_point(points, "NO.4")->y, 80);
    // Beside them their line file, which holds no point.
    const std::string lines = test::read_file(home.path() / "hx.SEN");
    EXPECT_TRUE(point_file(home.path() / "hx.SEN").empty()) << lines;
    EXPECT_FALSE(test::contains(r.transcript, "座標のない行を飛ばしました")) << r.transcript;
  }
}

TEST(SeriesRouteSession, AStationIntervalOfZeroOrLessIsRefused) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}});
  // An alignment file whose interval is negative, as a hand edit could leave it.
  test::write_file(home.path() / "neg.RSN",
                   "/ 0              \r\n/-20             \r\n/ 1              \r\n/ 0              \r\n"
                   "/ 1000           \r\n/ 1              S\r\n/ 2              P1\r\n/ 100            R\r\n"
                   "/ 0              A1\r\n/ 0              A2\r\n/ 3              E\r\n/ 9999           \r\n"
                   "\x03\r\n");
  auto r =
      test::run_session(std::vector<std::string>{"answer 3", "answer 6", "answer 2", "answer", "answer 0",
                                                 "answer -5", "answer 25", "answer", "answer"} +
                            route_input("S", {{"P1", 100, 0, 0}}, "E") +
                            std::vector<std::string>{"answer 3", "answer",
                                                     // the file's interval, read over the typed route without
                                                     // its save
                                                     "answer 7", "answer 2", "msgbox cancel", "msgbox ok",
                                                     "dialog neg.RSN", "answer 6", "answer 3"},
                        home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string refused = " 測点間隔は 0 より大きくして下さい";
  std::size_t n = 0;
  for (std::size_t at = r.transcript.find(refused); at != std::string::npos;
       at = r.transcript.find(refused, at + 1))
    ++n;
  EXPECT_EQ(n, 3u) << r.transcript;
  // The typed interval 25 was taken; the file's refused the pass before any station.
  const auto tables = station_tables(results_file(home));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0][1].name, "NO.1");
  EXPECT_EQ(tables[0][1].chainage, 25);
  EXPECT_EQ(r.transcript.find("始点登録", r.transcript.rfind("neg.RSN")), std::string::npos);
}

// A route whose start chainage lies before -9999 m: every station from the start on is set
// out, the first at the start point itself. Start -10020, interval 20: NO.-501 at the
// start (0, 0), NO.-500 20 m on, NO.-499 40 m on.
TEST(SeriesRouteSession, ARouteStartingBeforeMinus9999SetsOutEveryStationFromItsStart) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"BP", 0, 0}, {"IP1", 100, 0}, {"EP", 200, 100}});
  auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6", "answer 2", "answer -10020",
                                                      "answer", "answer", "answer"} +
                                 route_input("BP", {{"IP1", 50, 0, 0}}, "EP") +
                                 std::vector<std::string>{"answer 3", "answer"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string& t = r.transcript;
  const std::size_t first = t.find(" NO.-501\r\n X=      0.000  Y=      0.000");
  EXPECT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(" NO.-500\r\n X=     20.000  Y=      0.000", first), std::string::npos) << t;
  EXPECT_NE(t.find(" NO.-499\r\n X=     40.000  Y=      0.000", first), std::string::npos) << t;
}

// The end station takes the end point's name; a name whose fourth byte is a blank is
// shortened as "NO. 5" is ("EP1 A測量": "EP1" and at most four bytes after the blank),
// cut before a character, never inside 量.
TEST(SeriesRouteSession, AnEndPointNameIsShortenedBeforeACharacter) {
  test::TempDir home;
  const fs::path job = home.path() / "R.SIM";
  test::write_file(job,
                   "G00,1,S,\r\nA00,\r\n"
                   "A01,    1 ,BP              ,       0.000000 ,       0.000000 ,      0.0000 ,\r\n"
                   "A01,    2 ,IP1             ,     100.000000 ,       0.000000 ,      0.0000 ,\r\n"
                   "A01,    3 ,EP1 A測量       ,     200.000000 ,     100.000000 ,      0.0000 ,\r\n"
                   "A99,\r\n");
  auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6"} +
                                 route_input("BP", {{"IP1", 50, 0, 0}}, "3") +
                                 std::vector<std::string>{"answer 3", "answer"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const auto tables = station_tables(results_file(home));
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].back().name, "EP1A測");
  EXPECT_NEAR(tables[0].back().x, 200, 0.0005);
  EXPECT_NEAR(tables[0].back().y, 100, 0.0005);
  EXPECT_TRUE(test::contains(r.transcript, " EP1A測\r\n")) << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "EP1A測\x97")) << test::utf8(r.transcript);
}

// Every rounding the route settings and the alignment file take (1000, 100 and 10, as
// offered) writes the station table, its distances and chainages with the decimals of
// that rounding; a rounding the offer does not hold, read from an alignment file, is read
// as 1000 and said. The key chainages worked by hand with TL = 100 tan 15 = 26.7949,
// CL = 100 pi / 6 = 52.3599 and the start 0.0001 before chainage 0, each term rounded:
// BC = r(100) - r(TL) + r(-0.0001), SP = BC + r(CL) / 2, EC = BC + r(CL); the positions
// are unrounded (NO.4 at chainage 80 on the arc of centre (73.205, 100):
// 73.205 + 100 sin(6.795 / 100), 100 - 100 cos(...)).
TEST(SeriesRouteSession, EveryRoundingTheRouteTakesWritesItsStationTable) {
  struct Case {
    const char* what;
    std::vector<std::string> rounding;  // the answers that set it, from the route menu
    double bc, sp, ec;
    double printed;           // half the last printed decimal
    const char* file = "10";  // the rounding the alignment file r.RSN holds
  };
  const Case cases[] = {
      {"decimetres typed",
       {"answer 6", "answer 2", "answer", "answer", "answer", "answer 10"},
       73.2,
       99.4,
       125.6,
       0.05},
      {"centimetres typed",
       {"answer 6", "answer 2", "answer", "answer", "answer", "answer 100"},
       73.21,
       99.39,
       125.57,
       0.005},
      {"decimetres read from an alignment file",
       {"answer 7", "answer 2", "dialog r.RSN"},
       73.2,
       99.4,
       125.6,
       0.05},
      {"fifths of a metre read from an alignment file: millimetres",
       {"answer 7", "answer 2", "dialog r.RSN", "answer"},
       73.205,
       99.385,
       125.565,
       0.0005,
       "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 100 * std::cos(kPi / 6), 50}});
    test::write_file(
        home.path() / "r.RSN",
        "/ 0              \r\n/ 20             \r\n/ 1              \r\n/ 0              \r\n"
        "/ " +
            std::string(c.file) + std::string(15 - std::string(c.file).size(), ' ') +
            "\r\n/ 1              S\r\n/ 2              P1\r\n/ 100            R\r\n"
            "/ 0              A1\r\n/ 0              A2\r\n/ 3              E\r\n/ 9999           \r\n"
            "\x03\r\n");
    std::vector<std::string> script = std::vector<std::string>{"answer 3"} + c.rounding;
    if (c.rounding[0] == "answer 6") script = script + route_input("S", {{"P1", 100, 0, 0}}, "E");
    else script = script + std::vector<std::string>{"answer 6"};
    script = script + std::vector<std::string>{"answer 3", "answer"};
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u) << r.transcript;
    EXPECT_EQ(names_of(tables[0], 14),
              (std::vector<std::string>{"NO.0", "NO.1", "NO.2", "NO.3", "BC.1", "NO.4", "SP.1", "NO.5",
                                        "NO.6", "EC.1", "NO.7", "NO.8", "NO.9", "E"}));
    const auto stations = by_name(tables[0]);
    ASSERT_TRUE(stations.count("EC.1"));
    EXPECT_NEAR(stations.at("BC.1").chainage, c.bc, 1e-6);
    EXPECT_NEAR(stations.at("SP.1").chainage, c.sp, c.printed);
    EXPECT_NEAR(stations.at("EC.1").chainage, c.ec, c.printed);
    EXPECT_NEAR(stations.at("NO.4").x, 73.2051 + 100 * std::sin(0.067949), 0.0005);
    EXPECT_NEAR(stations.at("NO.4").y, 100 - 100 * std::cos(0.067949), 0.0005);
    // The end point's chainage, from the unrounded EC: 100 - TL + CL + 100 - TL = 198.770.
    EXPECT_NEAR(stations.at("E").chainage, 198.7701, c.printed);
  }
}

// The names of a saved point file, line by line.
std::vector<std::string> saved_names(const fs::path& file) {
  std::vector<std::string> names;
  std::istringstream in(test::read_file(file));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream name(line.substr(0, std::min<std::size_t>(16, line.size())));
    std::string n;
    if (name >> n && n != "\x1a") names.push_back(n);
  }
  return names;
}

// The stations are stored from the start number on, over whatever the numbers held; a
// start number below the route's own points would store them over its start, an IP or
// its end point. The pass ends before such a number, told, the stations stored before
// it kept, and the route's points as they were. The simple curve to the right (R 100 at
// P1 (100, 0), the end E on the bearing 30): its stations NO.0 to NO.3 every 20 on the
// first straight, BC.1 at 100 - 100 tan 15 = 73.205, NO.4 on the arc.
TEST(SeriesRouteSession, StationsStopBeforeTheRoutesOwnPoints) {
  struct Case {
    const char* what;
    std::vector<JobPoint> job;
    const char* start;                // the start number typed
    const char* reached;              // the route's point the pass stopped before
    std::vector<std::string> stored;  // the names of the saved job, in order
  };
  const JobPoint s{"S", 0, 0}, p1{"P1", 100, 0}, e{"E", 100 + 100 * std::cos(kPi / 6), 50, 3};
  const Case cases[] = {
      {"the first station on the IP", {s, p1, e}, "2", " 点番 2 は路線の点 P1 ", {"S", "P1", "E"}},
      {"the first station on the start", {s, p1, e}, "1", " 点番 1 は路線の点 S ", {"S", "P1", "E"}},
      {"six stations before the end point",
       {s,
        p1,
        {"G3", 5, 5},
        {"G4", 5, 5},
        {"G5", 5, 5},
        {"G6", 5, 5},
        {"G7", 5, 5},
        {"G8", 5, 5},
        {"G9", 5, 5},
        e},
       "4",
       " 点番 10 は路線の点 E ",
       {"S", "P1", "G3", "NO.0", "NO.1", "NO.2", "NO.3", "BC.1", "NO.4", "E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, c.job);
    const std::string saved = (home.path() / "out.PRN").string();
    auto r = test::run_session(std::vector<std::string>{"answer 3", "answer 6"} +
                                   route_input("S", {{"P1", 100, 0, 0}}, "E") +
                                   std::vector<std::string>{"answer 3", std::string("answer ") + c.start,
                                                            // the route menu, the end of the computation
                                                            "answer", "answer", "answer 5", "answer 4",
                                                            "answer 1", "dialog " + saved},
                               home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, std::string(c.reached) + "なので、計算をここで終えました"))
        << r.transcript;
    EXPECT_EQ(saved_names(saved), c.stored);
    const test::SavedPoints points = test::saved_points(test::read_file(saved));
    EXPECT_NEAR(points.at("P1").x, 100, 1e-9);
    EXPECT_NEAR(points.at("E").x, 186.6025, 1e-9);
    EXPECT_NEAR(points.at("E").z, 3, 1e-9);
    if (points.count("NO.4")) {
      EXPECT_NEAR(points.at("NO.4").x, 73.20508 + 100 * std::sin(0.0679492), 0.0001);
      EXPECT_NEAR(points.at("NO.4").y, 100 - 100 * std::cos(0.0679492), 0.0001);
    }
  }
}

// Curves that do not fit their legs: with R 100 and a turn of 30 degrees each curve's
// tangent length is 100 tan 15 = 26.795. A first leg of 10 m puts the BC 16.795 behind
// the start, a last leg of 15 m the EC past the end, a middle leg of 30 m (less than
// 2 x 26.795 = 53.590) the second BC before the first EC. Each is refused before anything
// is stored, naming its IP, in the plain pass (3) and the width stakes (5) alike; legs
// exactly as long as the tangents (26.7949) are computed, the curve from the start to the end.
TEST(SeriesRouteSession, CurvesThatDoNotFitTheirLegsAreRefusedNamingTheirIp) {
  const double t = 100 * std::tan(kPi / 12);
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  struct Case {
    const char* what;
    std::vector<JobPoint> points;  // S, the IPs, E
    const char* item;
    std::string refusal;  // empty: computed
  };
  const Case cases[] = {
      {"first leg shorter than the tangent",
       {{"S", 0, 0}, {"P1", 10, 0}, {"E", 10 + 15 * c30, 15 * s30}},
       "3",
       " IP.1 の曲線が始点より手前から始まるので計算できません"},
      {"last leg shorter than the tangent",
       {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 15 * c30, 15 * s30}},
       "3",
       " IP.1 の曲線が終点を越えるので計算できません"},
      {"curves overlapping on the middle leg",
       {{"S", 0, 0},
        {"P1", 100, 0},
        {"P2", 100 + 30 * c30, 30 * s30},
        {"E", 100 + 30 * c30 + 250, 30 * s30 + 433.0127}},
       "3",
       " IP.2 の曲線が IP.1 の曲線の終わりより手前から始まるので計算できません"},
      {"curves overlapping, width stakes",
       {{"S", 0, 0},
        {"P1", 100, 0},
        {"P2", 100 + 30 * c30, 30 * s30},
        {"E", 100 + 30 * c30 + 250, 30 * s30 + 433.0127}},
       "5",
       " IP.2 の曲線が IP.1 の曲線の終わりより手前から始まるので計算できません"},
      {"legs as long as the tangents", {{"S", 0, 0}, {"P1", t, 0}, {"E", t + t * c30, t * s30}}, "3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, c.points);
    std::vector<Ip> ips;
    for (std::size_t i = 1; i + 1 < c.points.size(); ++i) ips.push_back({c.points[i].name, 100, 0, 0});
    const auto r =
        test::run_session(std::vector<std::string>{"answer 3", "answer 6"} + route_input("S", ips, "E") +
                              std::vector<std::string>{"answer " + std::string(c.item), "answer"},
                          home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const auto tables = station_tables(results_file(home));
    if (c.refusal.empty()) {
      EXPECT_FALSE(test::contains(r.transcript, "計算できません")) << r.transcript;
      ASSERT_EQ(tables.size(), 1u) << r.transcript;
      // BC.1 on the start, EC.1 on the end, the arc 100 x pi / 6 = 52.360 long.
      // (The end point stands to the job file's 0.1 mm: EC.1 to within a millimetre of it.)
      expect_stations(tables[0], {{"BC.1", {0, 0, 0}}});
      const auto stations = by_name(tables[0]);
      ASSERT_TRUE(stations.count("EC.1"));
      EXPECT_NEAR(stations.at("EC.1").chainage, 52.360, 0.0005);
      EXPECT_NEAR(stations.at("EC.1").x, t + t * c30, 0.001);
      EXPECT_NEAR(stations.at("EC.1").y, t * s30, 0.001);
      continue;
    }
    EXPECT_TRUE(test::contains(r.transcript, c.refusal)) << r.transcript;
    // Nothing of the route was stored or written: no station table, no station point.
    EXPECT_TRUE(tables.empty()) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "NO.0")) << r.transcript;
  }
}

// Typed settings and IP values that the computation cannot use are asked again with the
// reason the alignment file's reader gives for the same value, and the route is computed
// with the value typed after them: no bare error, no flood of stations.
TEST(SeriesRouteSession, TypedValuesTheComputationCannotUseAreAskedAgainWithTheirReason) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;   // start chainage, interval, centre grade, rounding
    std::vector<std::string> r, a1, a2;  // the IP's answers
    std::vector<const char*> reasons;    // each shown once per refused answer
    double interval;                     // the chainage of NO.1
  };
  const Case cases[] = {
      {"start chainage beyond any route",
       {"1D300", "3.5E38", "", "", "", ""},
       {"100"},
       {"0"},
       {"0"},
       {"始点追加距離が大きすぎます", "始点追加距離が大きすぎます"},
       20},
      {"interval below a millimetre",
       {"", "1E-9", "1E-7", "1D-9", "25", "", ""},
       {"100"},
       {"0"},
       {"0"},
       {"測点間隔が小さすぎます", "測点間隔が小さすぎます", "測点間隔が小さすぎます"},
       25},
      {"distance rounding 0",
       {"", "", "", "0", ".", "NaN", "7", "1", "10000", ""},
       {"100"},
       {"0"},
       {"0"},
       // "." and NaN are no number; 7, 1 and 10000 are none of the roundings offered.
       {"距離丸めは 1000, 100, 10 のどれかです", "数値ではありません", "数値ではありません",
        "距離丸めは 1000, 100, 10 のどれかです", "距離丸めは 1000, 100, 10 のどれかです",
        "距離丸めは 1000, 100, 10 のどれかです"},
       20},
      {"radius beyond any route",
       {"", "", "", ""},
       {"1E15", "100"},
       {"0"},
       {"0"},
       {"半径が大きすぎます"},
       20},
      {"radius below a millimetre",
       {"", "", "", ""},
       {"1001E-39", "1E-4", "100"},
       {"0"},
       {"0"},
       {"半径が小さすぎます", "半径が小さすぎます"},
       20},
      {"a word for the start chainage, the radius and a clothoid parameter",
       {"X", "", "", "", ""},
       {"X", "100"},
       {"X", "0"},
       {"0"},
       {"数値ではありません", "数値ではありません", "数値ではありません"},
       20},
      {"clothoid parameters",
       {"", "", "", ""},
       {"100"},
       {"1E-45", "1E15", "1D300", "0"},
       {"1E-45", "0"},
       {"A1 が小さすぎます", "A1 が大きすぎます", "A1 が大きすぎます", "A2 が小さすぎます"},
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}});
    std::vector<std::string> script = {"answer 3", "answer 6", "answer 2"};
    for (const std::string& a : c.settings) script.push_back("answer " + a);
    script = script + std::vector<std::string>{"answer 1", "answer", "answer S", "answer", "answer P1"};
    for (const auto* answers : {&c.r, &c.a1, &c.a2})
      for (const std::string& a : *answers) script.push_back("answer " + a);
    script = script + std::vector<std::string>{"answer", "answer E", "answer 9999", "answer 3", "answer"};
    auto r = test::run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << r.transcript;
    std::map<std::string, int> shown;
    for (const char* why : c.reasons) ++shown[why];
    for (const auto& [why, times] : shown) {
      std::size_t n = 0;
      for (std::size_t at = r.transcript.find(" " + why); at != std::string::npos;
           at = r.transcript.find(" " + why, at + 1))
        ++n;
      EXPECT_EQ(n, static_cast<std::size_t>(times)) << why << "\n" << r.transcript;
    }
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u) << r.transcript;
    ASSERT_GE(tables[0].size(), 2u);
    EXPECT_EQ(tables[0][1].name, "NO.1");
    EXPECT_EQ(tables[0][1].chainage, c.interval);
  }
}

// The route slots of an alignment file: the values of its "/" lines in order.
std::vector<double> route_slots(const fs::path& path) {
  std::vector<double> v;
  std::istringstream in(test::read_file(path));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '/') v.push_back(std::stod(line.substr(1, 15)));
  return v;
}

TEST(SeriesRouteSession, RouteInputInsertsDeletesAndJumpsToRecords) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  // Points 1 to 5.
  write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"P2", 200, 100}, {"P3", 300, 0}, {"E", 400, 100}});
  const std::vector<std::string> write_to = {"answer 7", "answer 1"};
  auto r = test::run_session(
      std::vector<std::string>{"answer 3", "answer 6"} +
          route_input("S", {{"P1", 100, 0, 0}, {"P2", 200, 0, 0}, {"P3", 300, 0, 0}}, "E") +
          std::vector<std::string>{"answer"} + write_to + std::vector<std::string>{"dialog a.RSN"} +
          // record 2 deleted: the command prompt comes back for record 2, now P3
          std::vector<std::string>{"answer 6", "answer 1", "answer", "answer", "answer 2", "answer K",
                                   "answer Q", "answer"} +
          write_to + std::vector<std::string>{"dialog b.RSN"} +
          // a record inserted at 2 (a copy of P3) and given P2
          std::vector<std::string>{"answer 6", "answer 1", "answer", "answer", "answer 2", "answer s",
                                   "answer P2", "answer", "answer", "answer", "answer q", "answer"} +
          write_to + std::vector<std::string>{"dialog c.RSN"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::vector<double> typed = {2, 100, 0, 0, 3, 200, 0, 0, 4, 300, 0, 0, 5, 9999};
  const std::vector<double> deleted = {2, 100, 0, 0, 4, 300, 0, 0, 5, 9999};
  const std::vector<double> inserted = {2, 100, 0, 0, 3, 300, 0, 0, 4, 300, 0, 0, 5, 9999};
  auto records = [&](const char* file, std::size_t n) {
    std::vector<double> v = route_slots(home.path() / file);
    EXPECT_GE(v.size(), 6 + n) << file;
    EXPECT_EQ(v[5], 1) << file;  // the start point
    return std::vector<double>(v.begin() + 6, v.begin() + static_cast<long>(std::min(v.size(), 6 + n)));
  };
  EXPECT_EQ(records("a.RSN", typed.size()), typed);
  EXPECT_EQ(records("b.RSN", deleted.size()), deleted);
  EXPECT_EQ(records("c.RSN", inserted.size()), inserted);
  EXPECT_NE(r.transcript.find("挿入変化点を入力して下さい"), std::string::npos);
}

// The job of the worked route of one IP (S, P1, E) and its alignment file v.RSN with the
// vertical alignment's lines given; the job's path.
fs::path write_route_with_vertical(const test::TempDir& home, const std::string& vertical_lines) {
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}});
  test::write_file(
      home.path() / "v.RSN",
      "/ 0              \r\n/ 20             \r\n/ 1              \r\n/ 0              \r\n"
      "/ 1000           \r\n/ 1              S\r\n/ 2              P1\r\n/ 100            R\r\n"
      "/ 0              A1\r\n/ 0              A2\r\n/ 3              E\r\n/ 9999           \r\n" +
          vertical_lines + "\x03\r\n");
  return job;
}

TEST(SeriesRouteSession, PlannedProfileTakesTheHeightsOfTheVerticalAlignment) {
  test::TempDir home;
  // The worked route and a vertical alignment: (TD 0, Z 10), (100, 12, VCL 40), (200, 8,
  // last). Grades +0.02 and -0.04, the curve from 80 to 120: FH(80) = 11.6, FH(100) =
  // 12 - 40 * 0.02 / 2 + 0.02 * 20 - 0.06 / 80 * 400 = 11.7, FH(120) = 11.2, then the
  // second grade: FH(140) = 10.4.
  const fs::path job = write_route_with_vertical(
      home, "^ 0 \r\n^ 10 \r\n^ 0 \r\n^ 100 \r\n^ 12 \r\n^ 40 \r\n^ 200 \r\n^ 8 \r\n^ 9999 \r\n");
  // The alignment read from v.RSN is not in the job's files: the hand-over asks first, and
  // goes on without saving.
  auto r = test::run_session({"answer 3", "answer 7", "answer 2", "dialog v.RSN", "answer 6", "answer 4",
                              "answer 2", "answer", "msgbox cancel", "msgbox ok", "dialog prof.PRN"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::map<std::string, double> heights = {
      {"no.4", 11.6}, {"no.5", 11.7}, {"no.6", 11.2}, {"no.7", 10.4}};
  const auto profile = point_file(home.path() / "prof.PRN");
  for (const auto& [name, fh] : heights) {
    SCOPED_TRACE(name);
    const StoredPoint* p = find_point(profile, name);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, fh, 1e-9);  // planned height as X, chainage as Y
    EXPECT_EQ(p->y, 20 * std::stod(name.substr(3)));
  }
  // The station table has the planned-height column.
  const std::string results = test::read_file(results_file(home));
  EXPECT_NE(results.find("  点名     単距離   追加距離      Ｘ          Ｙ       計画高      弦長"),
            std::string::npos);
  EXPECT_NE(results.find("no.5         0.615   100.000      99.681       3.568    11.700     0.615"),
            std::string::npos)
      << results;
}

TEST(SeriesRouteSession, ChangePointsAtOneChainageAreNamedAndGiveNoGrade) {
  // The vertical alignment of the planned-profile case with its second change point moved
  // onto the first one's chainage (TD 0): the grade between them has no run.
  test::TempDir home;
  const fs::path job = write_route_with_vertical(
      home, "^ 0 \r\n^ 10 \r\n^ 0 \r\n^ 0 \r\n^ 12 \r\n^ 40 \r\n^ 200 \r\n^ 8 \r\n^ 9999 \r\n");
  auto r = test::run_session({"answer 3", "answer 7", "answer 2", "dialog v.RSN", "answer", "answer 5",
                              "answer 2", "answer 40", "answer"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(r.transcript.find("行でエラー"), std::string::npos) << test::utf8(r.transcript);
  const std::size_t note = r.transcript.find(" 16行目: ");
  ASSERT_NE(note, std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("前の変化点と同じ", note), std::string::npos) << test::utf8(r.transcript);
  // The vertical menu's planned height at TD 40 cannot be computed, and says so.
  EXPECT_NE(r.transcript.find(" 計算出来ません"), std::string::npos) << test::utf8(r.transcript);
}

TEST(SeriesRouteSession, ARouteTurningBackOnItselfIsRefusedAtItsIp) {
  // S (0,0), the IP P1 (100,0) with R 100, E (50,0): the route turns back at P1, IA = 180
  // degrees, and the tangent length R tan(IA / 2) has no finite value.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 50, 0}});
  test::write_file(home.path() / "v.RSN",
                   "/ 0\r\n/ 20\r\n/ 1\r\n/ 0\r\n/ 1000\r\n/ 1 S\r\n/ 2 P1\r\n/ 100 R\r\n/ 0 A1\r\n"
                   "/ 0 A2\r\n/ 3 E\r\n/ 9999\r\n\x03\r\n");
  auto r = test::run_session(
      {"answer 3", "answer 7", "answer 2", "dialog v.RSN", "answer 6", "answer 3", "answer"}, home,
      home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(r.transcript.find("行でエラー"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 交角が180度に近く接線長が求まらないので計算できません"), std::string::npos)
      << test::utf8(r.transcript);
}

// A clothoid turns A^2 / 2R^2 radians into its circle: a right angle at A = R sqrt(pi),
// 17.7245 for R 10. The route turns 150 degrees at P1 (S (0,0), P1 (100,0), E along 150
// degrees from P1), so a clothoid of up to 150 degrees fits the IA and only the right
// angle stops it.
TEST(SeriesRouteSession, AClothoidTurningARightAngleIsAskedAgainAndRefusedAtItsIp) {
  const std::vector<JobPoint> points = {
      {"S", 0, 0}, {"P1", 100, 0}, {"E", 100 - 1000 * std::cos(kPi / 6), 1000 * std::sin(kPi / 6)}};
  const std::string refusal = " クロソイドの接線角が 90 度を超えるので計算できません";
  {
    SCOPED_TRACE("typed: A1 17.8 and -20 are asked again, 17.7 is taken");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, points);
    std::vector<std::string> script = {"answer 3",    "answer 6",  "answer 1",  "answer",      "answer S",
                                       "answer",      "answer P1", "answer 10", "answer 17.8", "answer -20",
                                       "answer 17.7", "answer 0",  "answer",    "answer E",    "answer 9999",
                                       "answer 3",    "answer"};
    auto r = test::run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << r.transcript;
    std::size_t told = 0;
    for (std::size_t at = r.transcript.find(refusal); at != std::string::npos;
         at = r.transcript.find(refusal, at + 1))
      ++told;
    EXPECT_EQ(told, 2u) << test::utf8(r.transcript);
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u) << test::utf8(r.transcript);
    const auto stations = by_name(tables[0]);
    ASSERT_TRUE(stations.count("KA1-1") && stations.count("KE1-1") && stations.count("KE1-2"))
        << test::read_file(results_file(home));
    // The clothoid's length A^2 / R = 31.329; it turns 31.329 / 20 = 1.56645 rad, which
    // leaves the arc 150 degrees less that, 1.05154 rad, 10.515 long.
    EXPECT_NEAR(stations.at("KE1-1").chainage - stations.at("KA1-1").chainage, 31.329, 0.0015);
    EXPECT_NEAR(stations.at("KE1-2").chainage - stations.at("KE1-1").chainage, 10.515, 0.0015);
  }
  {
    SCOPED_TRACE("read: an alignment file with A1 20 (114.6 degrees) is refused at the IP");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, points);
    test::write_file(home.path() / "v.RSN",
                     "/ 0\r\n/ 20\r\n/ 1\r\n/ 0\r\n/ 1000\r\n/ 1 S\r\n/ 2 P1\r\n/ 10 R\r\n/ 20 A1\r\n"
                     "/ 0 A2\r\n/ 3 E\r\n/ 9999\r\n\x03\r\n");
    auto r = test::run_session(
        {"answer 3", "answer 7", "answer 2", "dialog v.RSN", "answer 6", "answer 3", "answer"}, home,
        home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, refusal)) << test::utf8(r.transcript);
    for (const StationTable& t : station_tables(results_file(home)))
      for (const Station& s : t) EXPECT_EQ(s.name.rfind("KE", 0), std::string::npos) << s.name;
  }
}

TEST(SeriesRouteSession, DamagedAlignmentFileValuesAreNamedAndLeftOut) {
  // The worked route of one IP, as the program writes it, with one slot damaged.
  auto route = [](const std::vector<std::string>& slots) {
    std::string text;
    for (const std::string& s : slots) text += "/" + s + "\r\n";
    return text + "\x03\r\n";
  };
  struct Case {
    const char* what;
    std::vector<std::string> slots;
    long line;
    std::string note;  // what the report says of that line
    bool ip_curve;     // the IP keeps its curve of R 100
  };
  const std::vector<Case> cases = {
      {"first IP number out of the names' 4 digits",
       {" 0", " 20", " 32767", " 0", " 1000", " 1 S", " 2 P1", " 100 R", " 0 A1", " 0 A2", " 3 E", " 9999"},
       3,
       "最初のIP番号",
       true},
      {"the flag's line repeated over the rounding",
       {" 0", " 20", " 1", " 0", " 0", " 1 S", " 2 P1", " 100 R", " 0 A1", " 0 A2", " 3 E", " 9999"},
       5,
       "距離丸め",
       true},
      {"radius beyond any curve",
       {" 0", " 20", " 1", " 0", " 1000", " 1 S", " 2 P1", "-2147483649 R", " 0 A1", " 0 A2", " 3 E",
        " 9999"},
       8,
       "半径",
       false},
      {"radius of 1E30",
       {" 0", " 20", " 1", " 0", " 1000", " 1 S", " 2 P1", " 1E30 R", " 0 A1", " 0 A2", " 3 E", " 9999"},
       8,
       "半径",
       false},
      {"an IP record written twice",
       {" 0", " 20", " 1", " 0", " 1000", " 1 S", " 2 P1", " 100 R", " 0 A1", " 0 A2", " 2 P1", " 50 R",
        " 0 A1", " 0 A2", " 3 E", " 9999"},
       11,
       "前の点と同じ点の記録です",
       true},
      {"clothoid parameter below single precision's least",
       {" 0", " 20", " 1", " 0", " 1000", " 1 S", " 2 P1", " 100 R", " 1E-45 A1", " 0 A2", " 3 E", " 9999"},
       9,
       "A1",
       true},
      {"clothoid parameter far below single precision",
       {" 0", " 20", " 1", " 0", " 1000", " 1 S", " 2 P1", " 100 R", " 0 A1", " 1D-300 A2", " 3 E", " 9999"},
       10,
       "A2",
       true},
      {"interval at the least double above 0",
       {" 0", " 4.9E-324", " 1", " 0", " 1000", " 1 S", " 2 P1", " 100 R", " 0 A1", " 0 A2", " 3 E", " 9999"},
       2,
       "測点間隔",
       true},
      {"interval far below a millimetre",
       {" 0", " 1E-9", " 1", " 0", " 1000", " 1 S", " 2 P1", " 100 R", " 0 A1", " 0 A2", " 3 E", " 9999"},
       2,
       "測点間隔",
       true},
      {"clothoid on an IP without a curve",
       {" 0", " 20", " 1", " 0", " 1000", " 1 S", " 2 P1", " 0 R", " 50 A1", " 0 A2", " 3 E", " 9999"},
       9,
       "A1",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}});
    test::write_file(home.path() / "v.RSN", route(c.slots));
    auto r = test::run_session(
        {"answer 3", "answer 7", "answer 2", "dialog v.RSN", "answer", "answer 6", "answer 3", "answer"},
        home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(r.transcript.find("行でエラー"), std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find(" v.RSN に読めない所があります"), std::string::npos);
    const std::size_t note = r.transcript.find(" " + std::to_string(c.line) + "行目: ");
    ASSERT_NE(note, std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find(c.note, note), std::string::npos) << r.transcript;
    // The rest of the file was kept: the route is computed to its end point, the IP with
    // its curve where that was not the damaged value, through the point itself otherwise.
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u) << test::utf8(r.transcript);
    const auto stations = by_name(tables[0]);
    ASSERT_EQ(stations.count("E"), 1u);
    EXPECT_EQ(stations.count("BC.1"), c.ip_curve ? 1u : 0u);
    EXPECT_EQ(stations.count("BC.3276"), 0u);
  }
}

// The vertical alignment slots of a line file: the values of its "^" lines in order.
std::vector<double> vertical_slots(const fs::path& path) {
  std::vector<double> v;
  std::istringstream in(test::read_file(path));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '^') v.push_back(std::stod(line.substr(1)));
  return v;
}

// The worked route of one IP typed at the series route menu (S, P1 with R 100, E), then
// the route menu again.
std::vector<std::string> typed_route() {
  return std::vector<std::string>{"answer 3", "answer 6"} + route_input("S", {{"P1", 100, 0, 0}}, "E") +
         std::vector<std::string>{"answer"};
}
// A vertical alignment typed at the vertical grade menu: (TD 0, Z 10), (100, 12, VCL 40),
// (200, 8, the last), then the route menu again.
std::vector<std::string> typed_alignment() {
  return {"answer 5",  "answer 1",  "answer", "answer 0",   "answer 10", "answer",      "answer 100",
          "answer 12", "answer 40", "answer", "answer 200", "answer 8",  "answer 9999", "answer"};
}
// From the route menu to the main menu.
const std::vector<std::string> kToMainMenu = {"answer", "answer"};

const std::string kEndBox = "[msgbox 測量カル: ", kCloseBox = "[msgbox 測量カルボ: ";
const std::string kRouteNotSaved = "路線・縦断データが保存されていません。保存してから終了しますか (?)]";
const std::string kPointsNotSaved = "登録・変更した点が保存されていません。保存してから終了しますか (?)]";
const std::string kGoOnUnsaved = "保存しないで終了しますか (?)]";
const std::string kPlainEnd = "[msgbox 測量カル: 終了します (i)]";

// The job S, P1, E as a point file written before the session: points 1, 2 and 3.
fs::path write_worked_job(const test::TempDir& home) {
  const fs::path job = home.path() / "job.PRN";
  write_job(job, {{"S", 0, 0}, {"P1", 100, 0}, {"E", 100 + 1000 * std::cos(kPi / 6), 500}});
  return job;
}

// The alignment file of the worked route with the vertical alignment (TD 0, Z 10),
// (100, 12, VCL 40), (200, 8, the last).
const char* const kWorkedVertical =
    "^ 0 \r\n^ 10 \r\n^ 0 \r\n^ 100 \r\n^ 12 \r\n^ 40 \r\n^ 200 \r\n^ 8 \r\n^ 9999 \r\n";

TEST(SeriesRouteSession, ConvertingWithARouteNotSavedAsksBeforeTheJobIsReplaced) {
  // The route and its alignment read from v.RSN live in memory only; the conversion makes
  // the profile the job, so it first offers to save them with the job, as END does.
  const std::string question =
      "[msgbox 測量カルボ: "
      "路線・縦断データが保存されていません。保存してから変換した点のファイルに切り替えますか (?)]";
  struct Case {
    const char* what;
    bool route_in_job;                 // the job's own line file already holds them
    std::vector<std::string> answers;  // after the start number
    bool asked, saved, handed_over;
  };
  const std::vector<Case> cases = {
      {"saved first", false, {"msgbox ok", "dialog job.PRN", "dialog prof.PRN"}, true, true, true},
      {"not saved, going on", false, {"msgbox cancel", "msgbox ok", "dialog prof.PRN"}, true, false, true},
      {"not saved, staying", false, {"msgbox cancel", "msgbox cancel"}, true, false, false},
      {"read with the job: no question", true, {"dialog prof.PRN"}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = write_route_with_vertical(home, kWorkedVertical);
    std::vector<std::string> script = {"answer 3"};
    if (c.route_in_job) {
      fs::copy_file(home.path() / "v.RSN", home.path() / "job.SEN");
    } else {
      script = script + std::vector<std::string>{"answer 7", "answer 2", "dialog v.RSN"};
    }
    script = script + std::vector<std::string>{"answer 6", "answer 4", "answer 2", "answer"} + c.answers;
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, question), c.asked) << r.transcript;
    const fs::path sen = home.path() / "job.SEN";
    if (!c.route_in_job) {
      EXPECT_EQ(fs::exists(sen), c.saved);
    }
    if (c.saved) {
      // The job's own line file holds the route and the alignment, its point file the
      // three points and none of the converted ones.
      EXPECT_EQ(route_slots(sen), route_slots(home.path() / "v.RSN"));
      EXPECT_EQ(vertical_slots(sen), (std::vector<double>{0, 10, 0, 100, 12, 40, 200, 8, 9999}));
      EXPECT_EQ(point_file(job).size(), 3u);
    }
    const auto profile = point_file(home.path() / "prof.PRN");
    EXPECT_EQ(!profile.empty(), c.handed_over);
    if (c.handed_over) {
      ASSERT_TRUE(find_point(profile, "no.5"));
      EXPECT_NEAR(find_point(profile, "no.5")->x, 11.7, 1e-9);
    }
  }
}

TEST(SeriesRouteSession, ConvertingWithParcelsNotSavedAsksBeforeTheWorkFileIsEmptied) {
  // A parcel recorded with "@" over S, P1 and E lives in the work file K.D, which the
  // converted points read in place empty: the hand-over offers the SIMA save of points and
  // parcels first, as END does. The job itself (points, lines, route) is saved first, so
  // only the parcels are asked about.
  const std::string question =
      "[msgbox 測量カルボ: 記録・変更した画地が保存されていません。座標+"
      "画地で保存してから変換した点のファイルに切り替えますか (?)]";
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // after the start number
    bool saved, handed_over;
  };
  const std::vector<Case> cases = {
      {"saved first", {"msgbox ok", "dialog job.SIM", "dialog prof.PRN"}, true, true},
      {"not saved, going on", {"msgbox cancel", "msgbox ok", "dialog prof.PRN"}, false, true},
      {"not saved, staying", {"msgbox cancel", "msgbox cancel"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = write_route_with_vertical(home, kWorkedVertical);
    fs::copy_file(home.path() / "v.RSN", home.path() / "job.SEN");
    std::vector<std::string> script = {"answer 6", "answer 4", "answer 0", "answer @A",
                                       "answer",   "answer 1", "answer 2", "answer 3",
                                       "answer",   "answer Q", "answer",   "answer",
                                       "answer 5", "answer 4", "answer 1", "dialog job.PRN"};
    script = script + std::vector<std::string>{"answer 3", "answer 6", "answer 4", "answer 2", "answer"} +
             c.answers;
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, question)) << r.transcript;
    const fs::path sim = home.path() / "job.SIM";
    EXPECT_EQ(fs::exists(sim), c.saved);
    if (c.saved) {
      // The three points of the job and the parcel over them; none of the converted points.
      const std::string text = test::read_file(sim);
      EXPECT_TRUE(test::contains(text, "D00, 1 ,A,1,\r\nB01, 1 ,S,\r\nB01, 2 ,P1,\r\nB01, 3 ,E,\r\nD99,"))
          << text;
      EXPECT_FALSE(test::contains(text, "NO.1")) << text;
    }
    EXPECT_EQ(!point_file(home.path() / "prof.PRN").empty(), c.handed_over);
  }
}

TEST(SeriesRouteSession, PlannedConversionsNameTheirStationLinesAsTheyStoreThem) {
  // Modes 2 and 4 store the stations under lower-case names, and the station table says
  // the same names; modes 1 and 3 keep the names as made.
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    test::TempDir home;
    const fs::path job = write_route_with_vertical(home, kWorkedVertical);
    fs::copy_file(home.path() / "v.RSN", home.path() / "job.SEN");
    auto r = test::run_session(
        {"answer 3", "answer 6", "answer 4", "answer " + std::to_string(mode), "answer", "dialog prof.PRN"},
        home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const bool lower = mode == 2 || mode == 4;
    const std::vector<std::string> made = {"NO.0", "NO.1", "NO.2", "NO.3", "BC.1",
                                           "NO.4", "SP.1", "NO.5", "NO.6", "EC.1"};
    std::vector<std::string> expected;
    for (std::string n : made) {
      if (lower)
        for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      expected.push_back(n);
    }
    const auto tables = station_tables(results_file(home));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(names_of(tables[0], expected.size()), expected);
    const auto profile = point_file(home.path() / "prof.PRN");
    ASSERT_GE(profile.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(profile[i].name, expected[i]);
  }
}

TEST(SeriesRouteSession, AProfileWhoseStartIsNoStationBeginsAtItsFirstStation) {
  // Start chainage 10 with stations every 20: no station lies on the start, and the first
  // one is NO.1 at 20. The profile line handed over with the profile job runs through
  // every station of the pass, from NO.1 on.
  test::TempDir home;
  const fs::path job = write_route_with_vertical(home, kWorkedVertical);
  std::string line_file = test::read_file(home.path() / "v.RSN");
  line_file.replace(0, line_file.find("\r\n"), "/ 10             ");
  test::write_file(home.path() / "job.SEN", line_file);
  auto r = test::run_session({"answer 3", "answer 6", "answer 4", "answer 2", "answer", "dialog prof.PRN"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const auto profile = point_file(home.path() / "prof.PRN");
  ASSERT_FALSE(profile.empty());
  EXPECT_EQ(profile[0].name, "no.1");
  EXPECT_EQ(profile[0].y, 20);
  std::vector<std::string> vertices;
  std::istringstream in(test::read_file(home.path() / "prof.SEN"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '\'') continue;
    std::istringstream name(line.substr(7, 16));
    std::string n;
    name >> n;
    vertices.push_back(n);
  }
  std::vector<std::string> names;
  for (const StoredPoint& p : profile) names.push_back(p.name);
  EXPECT_EQ(vertices, names);
}

TEST(SeriesRouteSession, ARouteOrAlignmentTypedIntoASavedJobIsOfferedItsSaveAtTheEnd) {
  // The route's slots as a save writes them: the header (start chainage 0, the interval
  // 20, the first IP number 1, no centre grade, rounding 1000, as the menu sets them for
  // a route without an interval), the start point 1 (S), the IP record of point 2 (P1)
  // with R 100 and no clothoids, the end record of point 3 (E) with R 9999.
  const std::vector<double> route = {0, 20, 1, 0, 1000, 1, 2, 100, 0, 0, 3, 9999};
  // The change points' chainage, height and curve length, 9999 on the last.
  const std::vector<double> alignment = {0, 10, 0, 100, 12, 40, 200, 8, 9999};
  const std::vector<std::string> end_saved = {"answer 11", "msgbox ok", "dialog job.PRN"};
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool asked, saved, has_route, has_alignment;
    std::string box;
  };
  const Case cases[] = {
      {"route and alignment, END: saved", typed_route() + typed_alignment() + kToMainMenu + end_saved, true,
       true, true, true, kEndBox},
      {"route alone, close box: saved",
       typed_route() + kToMainMenu + std::vector<std::string>{"close main", "msgbox ok", "dialog job.PRN"},
       true, true, true, false, kCloseBox},
      {"alignment alone, END: back, then ended without saving",
       std::vector<std::string>{"answer 3"} + typed_alignment() + kToMainMenu +
           std::vector<std::string>{"answer 11", "msgbox cancel", "msgbox cancel", "answer 11",
                                    "msgbox cancel", "msgbox ok"},
       true, false, false, true, kEndBox},
      {"route and alignment, close box: back, then ended without saving",
       typed_route() + typed_alignment() + kToMainMenu +
           std::vector<std::string>{"close main", "msgbox cancel", "msgbox cancel", "close main",
                                    "msgbox cancel", "msgbox ok"},
       true, false, true, true, kCloseBox},
      {"the series menu only visited: nothing to lose",
       {"answer 3", "answer 6", "answer", "answer", "answer 11", "msgbox ok"},
       false,
       false,
       false,
       false,
       kEndBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = write_worked_job(home);
    const std::string points_before = test::read_file(job);
    auto r = test::run_session(c.script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, c.box + kRouteNotSaved), c.asked) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, kPointsNotSaved)) << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, kPlainEnd), !c.asked) << r.transcript;
    if (c.asked && !c.saved) {
      EXPECT_TRUE(test::contains(r.transcript, c.box + kGoOnUnsaved)) << r.transcript;
    }
    const fs::path sen = home.path() / "job.SEN";
    EXPECT_EQ(fs::exists(sen), c.saved);
    if (!c.saved) {
      EXPECT_EQ(test::read_file(job), points_before);
      continue;
    }
    // The pair save: the three points again, and the line file with what was typed.
    const auto points = point_file(job);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].name, "P1");
    EXPECT_EQ(points[1].x, 100);
    EXPECT_EQ(route_slots(sen), c.has_route ? route : std::vector<double>{});
    EXPECT_EQ(vertical_slots(sen), c.has_alignment ? alignment : std::vector<double>{});
  }
}

// Another job read in place of one whose typed route is not saved: the same question
// first, about the route; saved there, the route is in the job's line file.
TEST(SeriesRouteSession, AReadInPlaceAsksFirstAboutATypedRoute) {
  const std::string kAskRead =
      "[msgbox 測量カルボ: 路線・縦断データが保存されていません。保存してから読み込みますか (?)]";
  const std::vector<double> route = {0, 20, 1, 0, 1000, 1, 2, 100, 0, 0, 3, 9999};
  const std::vector<std::string> read = {"answer 5", "answer 4", "answer 3"};
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    bool saved, read;
  };
  const Case cases[] = {
      {"saved first",
       {"msgbox ok", "dialog job.PRN", "dialog other.PRN", "answer 11", "msgbox ok"},
       true,
       true},
      {"back to the menu, then END without saving",
       {"msgbox cancel", "msgbox cancel", "answer", "answer 11", "msgbox cancel", "msgbox ok"},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = write_worked_job(home);
    write_job(home.path() / "other.PRN", {{"Q1", 1, 2}});
    // From the route menu to the main menu, then the read.
    auto r = test::run_session(typed_route() + std::vector<std::string>{"answer"} + read + c.answers, home,
                               home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, kAskRead)) << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, "other.PRN データ読込中"), c.read) << r.transcript;
    // The route is either in job.SEN, or still in the job at END, which asks about it.
    EXPECT_EQ(route_slots(home.path() / "job.SEN"), c.saved ? route : std::vector<double>{});
    EXPECT_EQ(test::contains(r.transcript, kEndBox + kRouteNotSaved), !c.saved) << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, kPlainEnd), c.saved) << r.transcript;
  }
}

TEST(SeriesRouteSession, AJobWithItsRouteAndAlignmentReadBackEndsWithoutTheSaveQuestion) {
  // The job saved with a typed route and alignment, then opened again: ended at once, and
  // after a change point's height was changed.
  test::TempDir home;
  const fs::path job = write_worked_job(home);
  auto first = test::run_session(typed_route() + typed_alignment() + kToMainMenu +
                                     std::vector<std::string>{"answer 11", "msgbox ok", "dialog job.PRN"},
                                 home, home.path(), {job.string()});
  ASSERT_EQ(first.status, 0) << first.stderr_text << first.transcript;
  ASSERT_TRUE(fs::exists(home.path() / "job.SEN"));
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool asked;
  };
  const Case cases[] = {
      {"opened and ended", {"answer 11", "msgbox ok"}, false},
      {"a change point's height changed",
       {"answer 3", "answer 5", "answer 1", "answer 1", "answer", "answer", "answer 12.5", "answer",
        "answer Q", "answer", "answer", "answer 11", "msgbox cancel", "msgbox ok"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = test::run_session(c.script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, kEndBox + kRouteNotSaved), c.asked) << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, kPlainEnd), !c.asked) << r.transcript;
  }
}

TEST(SeriesRouteSession, AConvertedProfileJobIsSavedAsItWasWrittenAndRead) {
  // The planned profile of the worked route (route item 6, item 4, 2) handed over as
  // prof.PRN: ended at once, and opened again and ended. The typed route is not in the
  // job's files: the hand-over asks first, and goes on without saving it.
  test::TempDir home;
  const fs::path job = write_worked_job(home);
  auto converted = test::run_session(
      typed_route() + std::vector<std::string>{"answer 6", "answer 4", "answer 2", "answer", "msgbox cancel",
                                               "msgbox ok", "dialog prof.PRN", "answer", "answer", "answer",
                                               "answer 11", "msgbox ok"},
      home, home.path(), {job.string()});
  ASSERT_EQ(converted.status, 0) << converted.stderr_text << converted.transcript;
  ASSERT_FALSE(point_file(home.path() / "prof.PRN").empty());
  auto opened =
      test::run_session({"answer 11", "msgbox ok"}, home, home.path(), {(home.path() / "prof.PRN").string()});
  ASSERT_EQ(opened.status, 0) << opened.stderr_text << opened.transcript;
  for (const std::string& t : {converted.transcript, opened.transcript}) {
    EXPECT_FALSE(test::contains(t, kPointsNotSaved)) << t;
    EXPECT_FALSE(test::contains(t, kRouteNotSaved)) << t;
    EXPECT_TRUE(test::contains(t, kPlainEnd)) << t;
  }
}

// The worked job saved with its typed route and alignment (END, save as job.PRN).
fs::path save_worked_job_with_route(const test::TempDir& home) {
  const fs::path job = write_worked_job(home);
  auto saved = test::run_session(typed_route() + typed_alignment() + kToMainMenu +
                                     std::vector<std::string>{"answer 11", "msgbox ok", "dialog job.PRN"},
                                 home, home.path(), {job.string()});
  EXPECT_EQ(saved.status, 0) << saved.stderr_text << saved.transcript;
  EXPECT_TRUE(fs::exists(home.path() / "job.SEN"));
  return job;
}

// The fields of a line file's profile record ("~1" .. "~5"), the mark left out.
std::vector<std::string> profile_record(const fs::path& sen, char record) {
  std::istringstream in(test::read_file(sen));
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != '~' || line[1] != record) continue;
    if (line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream f(line.substr(3));
    std::string field;
    while (std::getline(f, field, ',')) fields.push_back(field);
    return fields;
  }
  return {};
}

// The profile records of a line file, as they stand.
std::string profile_records(const fs::path& sen) {
  std::istringstream in(test::read_file(sen));
  std::string line, out;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '~') out += line + "\n";
  return out;
}

TEST(SeriesRouteSession, AConvertedProfileJobHoldsItsDrawingSetUp) {
  // The planned profile of the saved worked job handed over as prof.PRN: the drawing on
  // with the scales 1:100 and 1:500 and the settings of its first use (the settings
  // program's rows of the road type, the datum and scale top from the heights), all in
  // the new job's line file, so that END has nothing to ask.
  test::TempDir home;
  const fs::path job = save_worked_job_with_route(home);
  auto converted =
      test::run_session({"answer 3", "answer 6", "answer 4", "answer 2", "answer", "dialog prof.PRN",
                         "answer", "answer", "answer", "answer 11", "msgbox ok"},
                        home, home.path(), {job.string()});
  ASSERT_EQ(converted.status, 0) << converted.stderr_text << converted.transcript;
  EXPECT_TRUE(test::contains(converted.transcript, kPlainEnd)) << converted.transcript;
  EXPECT_FALSE(test::contains(converted.transcript, kRouteNotSaved)) << converted.transcript;
  EXPECT_FALSE(test::contains(converted.transcript, kPointsNotSaved)) << converted.transcript;
  const fs::path sen = home.path() / "prof.SEN";
  const std::vector<std::string> first = profile_record(sen, '1'), second = profile_record(sen, '2');
  ASSERT_EQ(first.size(), 16u) << test::read_file(sen);
  ASSERT_EQ(second.size(), 16u) << test::read_file(sen);
  auto value = [](const std::string& f) { return std::stod(f); };
  EXPECT_EQ(value(first[9]), 100);           // vertical scale
  EXPECT_EQ(value(first[10]), 500);          // horizontal scale
  EXPECT_NEAR(value(first[11]), 0.2, 1e-7);  // the ratio 100 / 500: 縦比率 5
  EXPECT_EQ(value(first[12]), 1);            // the drawing on
  EXPECT_EQ(first[8], "道路");               // the type of the first use
  EXPECT_EQ(value(first[15]), 8);            // its rows 0 to 8
  EXPECT_EQ(value(second[0]), 1);            // the first use done
  // The planned heights reach 11.7 at chainage 100 (the middle of the vertical curve) and
  // fall to 8 - 0.04 * (1098.770 - 200) = -27.951 at E. Multiples of 5 m would span more
  // than 30 m, so those of 10 m are taken: the datum 10 m below the multiple under the
  // lowest height (-30 - 10 = -40), the scale top 20 m above the one under the highest
  // (10 + 20 = 30).
  EXPECT_NEAR(value(first[0]), -40, 1e-5);
  EXPECT_NEAR(value(second[9]), 30, 1e-5);
  // The chainages from S (0) to E: 100 - T + R * IA + 1000 - T with R 100, IA 30 degrees
  // and T = R tan 15 degrees.
  EXPECT_EQ(value(second[1]), 0);
  EXPECT_NEAR(value(second[2]), 1100 - 200 * std::tan(kPi / 12) + 100 * kPi / 6, 0.001);
  const std::vector<std::string> rows = profile_record(sen, '5');
  ASSERT_EQ(rows.size(), 33u);  // every entry of the table
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 9),
            (std::vector<std::string>{" 14 ", " 13 ", " 12 ", " 11 ", " 4 ", " 3 ", " 2 ", " 1 ", " 10 "}));

  // Opened again: the settings show the drawing's ratio, and a save writes the set-up as
  // the file brought it, the drawing on.
  const fs::path profile = home.path() / "prof.PRN";
  auto reopened = test::run_session({"answer 9", "answer 2", "answer", "answer", "answer 5", "answer 4",
                                     "answer 1", "dialog again.PRN", "answer 11", "msgbox ok"},
                                    home, home.path(), {profile.string()});
  ASSERT_EQ(reopened.status, 0) << reopened.stderr_text << reopened.transcript;
  EXPECT_TRUE(test::contains(reopened.transcript, "   縦断描画  ON OFF   ﾀｲﾌﾟ=道路縦比率＝ 5 \r\n"))
      << reopened.transcript;
  EXPECT_EQ(profile_records(home.path() / "again.SEN"), profile_records(sen));

  // A set-up changed is offered its save at the end; one only looked at is not.
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool asked;
  };
  const Case cases[] = {
      {"the settings looked at",
       {"answer 9", "answer 2", "answer", "answer", "answer 11", "msgbox ok"},
       false},
      {"the horizontal scale 1:1000 (縦比率 10)",
       {"answer 9", "answer 2", "answer 2", "answer 100", "answer 1000", "answer", "answer", "answer 11",
        "msgbox cancel", "msgbox ok"},
       true},
      {"the drawing turned off",
       {"answer 9", "answer 2", "answer 1", "answer", "answer", "answer 11", "msgbox cancel", "msgbox ok"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = test::run_session(c.script, home, home.path(), {profile.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, kEndBox + kRouteNotSaved), c.asked) << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, kPlainEnd), !c.asked) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, kPointsNotSaved)) << r.transcript;
  }
}

TEST(SeriesRouteSession, AnEditOfTheLineFileReadBackIsNoUnsavedWork) {
  // The saved worked job; item 9 of the line editor, whose editor changes the IP's R from
  // 100 to 150 in the route's records, or adds the line S-P1, or both: the program reads
  // the file back, and END has nothing to ask.
  test::TempDir home;
  const fs::path job = save_worked_job_with_route(home);
  const std::string sen = test::read_file(home.path() / "job.SEN");
  const std::string r100 = "\r\n/ 100 ", r150 = "\r\n/ 150 ";
  ASSERT_TRUE(test::contains(sen, r100)) << sen;
  auto with_r150 = [&](std::string text) { return text.replace(text.find(r100), r100.size(), r150); };
  auto with_line = [](std::string text) {
    return text.insert(text.find("\r\n/") + 2,
                       "'    1=S                9  1 \r\n'    2=P1               0  1 \r\n");
  };
  struct Case {
    const char* what;
    std::string edited;
  };
  const Case cases[] = {
      {"R 150", with_r150(sen)},
      {"a line added", with_line(sen)},
      {"both", with_line(with_r150(sen))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path fixture = home.path() / "edited.SEN";
    test::write_file(fixture, c.edited);
    // Enter at the main menu: the line editor, item 9, then left to the main menu.
    auto r = test::run_session(
        {"answer", "edit " + fixture.string(), "answer 9", "answer", "answer 11", "msgbox ok"}, home,
        home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, "job.SEN\" (waited)]")) << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, kPlainEnd)) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, kRouteNotSaved)) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, kPointsNotSaved)) << r.transcript;
    // The editor's file stays as it left it.
    EXPECT_EQ(test::read_file(home.path() / "job.SEN"), c.edited);
  }
  // What was read back is what the program holds: saved under another name, the route
  // with R 150 and the line S-P1.
  auto r =
      test::run_session({"answer 5", "answer 4", "answer 1", "dialog again.PRN", "answer 11", "msgbox ok"},
                        home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(route_slots(home.path() / "again.SEN"),
            (std::vector<double>{0, 20, 1, 0, 1000, 1, 2, 150, 0, 0, 3, 9999}));
  EXPECT_TRUE(test::contains(test::read_file(home.path() / "again.SEN"),
                             "\r\n'    1=S                9  1 \r\n'    2=P1               0  1 \r\n"));
}

}  // namespace
}  // namespace kal
