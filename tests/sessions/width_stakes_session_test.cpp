// Whole sessions of the series route's width stakes (series item 5) and of the route's
// line vertices: stakes set out square to a straight and to an arc, plus points along
// them, and the connection-line vertices a plain pass appends. Every coordinate is
// worked out here from the route's plain geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

const double kPi = std::acos(-1.0);

// A job of three points: the start S at the origin, the IP P1 at (ip_x, 0) and the end E
// `end_length` (1000) along the outgoing bearing (degrees, clockwise from north; X north,
// Y east). Values too wide for their columns are written apart by a blank.
void write_route_job(const fs::path& path, double out_bearing, double ip_x = 100, double end_length = 1000) {
  const double b = out_bearing * kPi / 180;
  const bool wide = end_length > 1e7;
  char text[512];
  std::snprintf(
      text, sizeof text,
      wide ? "%-16s %.4f %.4f %.4f \r\n%-16s %.4f %.4f %.4f \r\n%-16s %.4f %.4f %.4f \r\n\x1a\r\n"
           : "%-16s%14.4f%14.4f%14.4f \r\n%-16s%14.4f%14.4f%14.4f \r\n%-16s%14.4f%14.4f%14.4f \r\n\x1a\r\n",
      "S", 0.0, 0.0, 0.0, "P1", ip_x, 0.0, 0.0, "E", ip_x + end_length * std::cos(b),
      end_length * std::sin(b), 0.0);
  test::write_file(path, text);
}

// Main menu 3 (route), series route menu (6), the route S - P1 (R, A1 = A2 = a) - E.
std::vector<std::string> typed_route(double radius, double a = 0) {
  char r[32], aa[32];
  std::snprintf(r, sizeof r, "answer %g", radius);
  std::snprintf(aa, sizeof aa, "answer %g", a);
  return {"answer 3", "answer 6", "answer 1", "answer", "answer S", "answer",     "answer P1",
          r,          aa,         aa,         "answer", "answer E", "answer 9999"};
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = text.find(part, p)) != std::string::npos; p += part.size()) ++n;
  return n;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Xy {
  double x = 0, y = 0;
};

// The registered points of the results file: "<number> <name>  X= <x>  Y= <y>".
std::map<std::string, Xy> registered(const fs::path& results) {
  std::map<std::string, Xy> m;
  std::istringstream in(test::read_file(results));
  std::string line;
  while (std::getline(in, line)) {
    const auto xat = line.find("X=");
    const auto yat = line.find("Y=");
    if (xat == std::string::npos || yat == std::string::npos || yat < xat) continue;
    std::istringstream head(line.substr(0, xat));
    double number;
    std::string name;
    if (!(head >> number >> name)) continue;
    m[name] = {std::stod(line.substr(xat + 2, yat - xat - 2)), std::stod(line.substr(yat + 2))};
  }
  return m;
}

fs::path results_file(const test::TempDir& home) { return home.path() / "work" / "PRINTR.DAT"; }

void expect_at(const std::map<std::string, Xy>& points, const std::string& name, Xy want) {
  SCOPED_TRACE(name);
  ASSERT_TRUE(points.count(name));
  // The results file shows millimetres.
  EXPECT_NEAR(points.at(name).x, want.x, 0.001);
  EXPECT_NEAR(points.at(name).y, want.y, 0.001);
}

// The route job's curve (R 100, turning through 30 degrees to the right for side 1, to the
// left for -1): its tangent length is 100 tan 15°, so BC lies at chainage 100 - TL on the
// first straight. A point phi radians into the arc (or before it, phi negative) lies at
// BC + R (sin phi, side (1 - cos phi)); the travel there has the bearing side * phi, and
// an offset w lies along the right-hand normal (-sin, cos) of it.
Xy stake_on_arc(double side, double chainage, double w) {
  const double radius = 100, bc = 100 - radius * std::tan(15 * kPi / 180);
  const double phi = (chainage - bc) / radius, theta = side * phi;
  return Xy{bc + radius * std::sin(phi) - w * std::sin(theta),
            side * radius * (1 - std::cos(phi)) + w * std::cos(theta)};
}

TEST(WidthStakesSession, OffsetsAndPlusPointsOnTheStraight) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_route_job(job, 30);
  // From NO.2 (chainage 40 on the first straight, bearing 0): 3 to the right, 2.5 to the
  // left, then the plus point 5 ahead with 1.5 to its right, and 4 behind the station.
  auto r = test::run_session(
      typed_route(100) + std::vector<std::string>{"answer 5",   "answer NO.2", "answer 3",   "answer R3",
                                                  "answer",     "answer -2.5", "answer L25", "answer",
                                                  "answer",     "answer 5",    "answer P5",  "answer",
                                                  "answer 1.5", "answer P5R",  "answer",     "answer",
                                                  "answer -4",  "answer M4",   "answer",     "answer",
                                                  "answer",     "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const auto points = registered(results_file(home));
  if (getenv("DUMP"))
    std::cerr << test::utf8(r.transcript) << test::utf8(test::read_file(results_file(home)));
  // Each point's name, then Enter at its number. The station is (40, 0); the right-hand
  // normal of bearing 0 is (0, 1).
  expect_at(points, "R3", {40, 3});
  expect_at(points, "L25", {40, -2.5});
  expect_at(points, "P5", {45, 0});
  expect_at(points, "P5R", {45, 1.5});
  expect_at(points, "M4", {36, 0});
  const std::string results = test::read_file(results_file(home));
  EXPECT_NE(results.find("NO.2                         TD=     40.000    W=     3.000\r\n"),
            std::string::npos)
      << results;
  EXPECT_NE(results.find("NO.2        +5.000    TD=   45.000\r\n"), std::string::npos) << results;
  EXPECT_NE(results.find("NO.2        -4.000    TD=   36.000\r\n"), std::string::npos) << results;
  // The offsets at the plus point are written under its own label.
  EXPECT_NE(results.find("NO.2 L= 5                    TD=     45.000    W=     1.500\r\n"),
            std::string::npos)
      << results;
  // No station of a width-stake pass is stored as a point of its own.
  EXPECT_EQ(points.count("NO.2"), 0u);
}

// At a full station's "L=" the frame runs along the route with the station's chainage as
// its x: "+" gives a point its chainage and its offset, and "-" puts it back. NO.2 is at
// chainage 40 on the first straight (bearing 0, from S at the origin), so K (45, 2) is
// x = 40 + 5 = 45, y = 2 (right of travel, east) and M (30, -1) is x = 30, y = -1; "-"
// takes the 40 off again: K 5 past the station, (45, 2), and M (30, -1), not 45 and 30
// past the station at (85, 2) and (70, -1). Both lists are put back into their points.
TEST(WidthStakesSession, MinusAtAPlusDistanceGivesBackWhatPlusGave) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN", saved = home.path() / "out.PRN";
  test::write_file(job,
                   "S                       0.0000        0.0000        0.0000 \r\n"
                   "P1                    100.0000        0.0000        0.0000 \r\n"
                   "E                     966.0254      500.0000        0.0000 \r\n"
                   "K                      45.0000        2.0000        0.0000 \r\n"
                   "M                      30.0000       -1.0000        0.0000 \r\n"
                   "\x1a\r\n");
  // K and M are points 4 and 5, given as a list by number; "U" puts each back.
  const std::vector<std::string> convert_list = {"answer O", "answer 4", "answer 5", "answer", "answer U"};
  auto r = test::run_session(
      typed_route(100) + std::vector<std::string>{"answer 5", "answer NO.2", "answer", "answer +"} +
          convert_list + std::vector<std::string>{"answer", "answer -"} + convert_list +
          std::vector<std::string>{"answer", "answer Q", "answer", "answer", "answer", "answer", "answer 5",
                                   "answer 4", "answer 1", "dialog " + saved.string()},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" x=     45.000  y=      2.000\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  const test::SavedPoints points = test::saved_points(test::read_file(saved));
  ASSERT_TRUE(points.count("K") && points.count("M")) << test::read_file(saved);
  EXPECT_NEAR(points.at("K").x, 45, 1e-4);
  EXPECT_NEAR(points.at("K").y, 2, 1e-4);
  EXPECT_NEAR(points.at("M").x, 30, 1e-4);
  EXPECT_NEAR(points.at("M").y, -1, 1e-4);
}

// The offset "W=" and the plus point's "L=" read full-width digits as the coordinate
// prompts do, and refuse "1,234.5" and "12,5" with the reason instead of setting out at 1
// or 12: R3 lies 3 right of NO.2 (40, 0), P5 5 ahead of it, on bearing 0.
TEST(WidthStakesSession, FullWidthDigitsAreReadAndAFragmentIsRefused) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_route_job(job, 30);
  auto r = test::run_session(
      typed_route(100) + std::vector<std::string>{"answer 5", "answer NO.2", "answer 1,234.5",
                                                  test::utf8("answer ３"), "answer R3", "answer", "answer",
                                                  "answer 12,5", test::utf8("answer ５"), "answer P5",
                                                  "answer", "answer", "answer", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 数値ではありません\r\n"), 2u) << test::utf8(r.transcript);
  const auto points = registered(results_file(home));
  expect_at(points, "R3", {40, 3});
  expect_at(points, "P5", {45, 0});
  // The route's own S and P1, then R3 and P5: no point at 1 or 12.
  EXPECT_EQ(points.size(), 4u) << test::utf8(test::read_file(results_file(home)));
}

TEST(WidthStakesSession, OffsetsLieOnTheRadiusOfRightAndLeftCurves) {
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side > 0 ? "right-hand curve" : "left-hand curve");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_route_job(job, 30 * side);
    auto r = test::run_session(
        typed_route(100) + std::vector<std::string>{"answer 5", "answer NO.4", "answer 2", "answer A2R",
                                                    "answer", "answer -2", "answer A2L", "answer", "answer",
                                                    "answer 10", "answer Q10", "answer", "answer 2",
                                                    "answer Q10R", "answer", "answer", "answer", "answer"},
        home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const auto points = registered(results_file(home));
    auto stake = [side](double chainage, double w) { return stake_on_arc(side, chainage, w); };
    expect_at(points, "A2R", stake(80, 2));
    expect_at(points, "A2L", stake(80, -2));
    expect_at(points, "Q10", stake(90, 0));
    expect_at(points, "Q10R", stake(90, 2));
    // On the right-hand curve an offset to the right goes towards the centre, on the
    // left-hand one away from it.
    const Xy centre{100 - 100 * std::tan(15 * kPi / 180), side * 100};
    const double to_centre = std::hypot(points.at("A2R").x - centre.x, points.at("A2R").y - centre.y);
    EXPECT_NEAR(to_centre, side > 0 ? 98 : 102, 0.002);
  }
}

// A plus distance from a station on the arc back past BC goes on along the arc, on a
// curve turning right as on one turning left: from NO.4 (chainage 80, 6.795 into the arc)
// 10 back is chainage 70, 3.205 before BC, on the arc continued backwards, not 3.205 into
// the arc; the offset 2 there lies square to it, to the right of travel.
TEST(WidthStakesSession, APlusDistanceBackPastTheArcsStartGoesOnAlongTheArcOnBothCurves) {
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side > 0 ? "right-hand curve" : "left-hand curve");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_route_job(job, 30 * side);
    auto r = test::run_session(
        typed_route(100) + std::vector<std::string>{"answer 5", "answer NO.4", "answer", "answer -10",
                                                    "answer B10", "answer", "answer 2", "answer B10R",
                                                    "answer", "answer", "answer", "answer"},
        home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const auto points = registered(results_file(home));
    auto stake = [side](double chainage, double w) { return stake_on_arc(side, chainage, w); };
    // (70.0005, ±0.0514) and 2 to the right of it.
    expect_at(points, "B10", stake(70, 0));
    expect_at(points, "B10R", stake(70, 2));
    const std::string results = test::read_file(results_file(home));
    EXPECT_NE(results.find("NO.4       -10.000    TD=   70.000\r\n"), std::string::npos) << results;
  }
}

// The same on the arc of a clothoid curve: A = 60, R = 100, IA = 40 degrees, KA-1 at
// chainage 145.426 and KE1-1 36 further at 181.426 (the clothoid's end (35.884, 2.155)
// from KA-1 in its own frame, its tangent turned 0.18 rad). From NO.10 (200) 25 back is
// chainage 175, 6.426 before KE1-1 on the arc continued backwards, round the centre R
// square from KE1-1: (174.9548, 1.2084) on the curve turning right, mirrored on the left.
TEST(WidthStakesSession, APlusDistanceBackPastTheArcOfAClothoidCurveGoesOnAlongTheArc) {
  for (const double side : {1.0, -1.0}) {
    SCOPED_TRACE(side > 0 ? "right-hand curve" : "left-hand curve");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_route_job(job, 40 * side, 200);
    auto r = test::run_session(
        typed_route(100, 60) + std::vector<std::string>{"answer 5", "answer NO.10", "answer", "answer -25",
                                                        "answer B25", "answer", "answer", "answer", "answer"},
        home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    expect_at(registered(results_file(home)), "B25", {174.9548, side * 1.2084});
  }
}

TEST(WidthStakesSession, OnBothClothoidsAPositiveOffsetLiesSquareToTheRightOfTravel) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_route_job(job, 40, 200);
  // A = 60, R = 100 turning right: NO.8 lies on the entry clothoid, NO.11 on the exit
  // clothoid. At each: 2 right (nR), 2 left (nL), plus points 0.5 ahead (nF) and behind
  // (nB) on the centre line.
  auto station = [](const std::string& n) {
    return std::vector<std::string>{"answer 2",
                                    "answer " + n + "R",
                                    "answer",
                                    "answer -2",
                                    "answer " + n + "L",
                                    "answer",
                                    "answer",
                                    "answer 0.5",
                                    "answer " + n + "F",
                                    "answer",
                                    "answer",
                                    "answer -0.5",
                                    "answer " + n + "B",
                                    "answer",
                                    "answer",
                                    "answer"};
  };
  const std::vector<std::string> pass_over = {"answer", "answer"};  // W= and L= of a full station
  auto r = test::run_session(typed_route(100, 60) + std::vector<std::string>{"answer 5", "answer NO.8"} +
                                 station("C8") + pass_over +           // NO.9
                                 std::vector<std::string>{"answer"} +  // KE1-1
                                 pass_over +                           // NO.10
                                 std::vector<std::string>{"answer"} +  // KE1-2
                                 station("C11"),
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const auto points = registered(results_file(home));
  for (const std::string n : {"C8", "C11"}) {
    SCOPED_TRACE(n);
    for (const char* suffix : {"R", "L", "F", "B"}) ASSERT_TRUE(points.count(n + suffix)) << suffix;
    const Xy right = points.at(n + "R"), left = points.at(n + "L");
    const Xy ahead = points.at(n + "F"), behind = points.at(n + "B");
    // The tangent by the chord of the two plus points, its right-hand normal (-ty, tx).
    const double tx = (ahead.x - behind.x), ty = (ahead.y - behind.y), t = std::hypot(tx, ty);
    EXPECT_NEAR(t, 1, 0.002);
    const Xy mid{(right.x + left.x) / 2, (right.y + left.y) / 2};
    const Xy centre{(ahead.x + behind.x) / 2, (ahead.y + behind.y) / 2};
    // The chord's middle lies off the curve by its sagitta, 0.5^2 / 2R, about 1.3 mm.
    EXPECT_NEAR(mid.x, centre.x, 0.003);
    EXPECT_NEAR(mid.y, centre.y, 0.003);
    const double dx = right.x - mid.x, dy = right.y - mid.y;
    EXPECT_NEAR((dx * tx + dy * ty) / t, 0, 0.002);   // square to the route
    EXPECT_NEAR((-dx * ty + dy * tx) / t, 2, 0.002);  // 2 to the right of travel
  }
}

// A plus distance back past the start of the entry clothoid lands on the straight before
// it. A = 60, R = 100, IA = 40 degrees: the clothoid is A^2 / R = 36 long, its shift
// 36^2 / 2400 - 36^4 / 2688000000 = 0.5394 and its abscissa of the centre 18 - 36^3 /
// 2400000 = 17.9806, so the tangent length is 100.5394 tan 20 + 17.9806 = 54.574 and KA-1
// lies at chainage 145.426 on the first straight (bearing 0 from S at the origin). NO.8
// (160) is on the clothoid; 20 behind it, chainage 140 is 5.426 before KA-1: the point
// (140, 0) of the straight, labelled TD 140.
TEST(WidthStakesSession, APlusDistanceBackPastTheClothoidsStartLiesOnTheStraight) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_route_job(job, 40, 200);
  auto r = test::run_session(
      typed_route(100, 60) + std::vector<std::string>{"answer 5", "answer NO.8", "answer", "answer -20",
                                                      "answer P140", "answer", "answer", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const auto points = registered(results_file(home));
  expect_at(points, "P140", {140, 0});
  const std::string results = test::read_file(results_file(home));
  EXPECT_NE(results.find("-20.000    TD=  140.000\r\n"), std::string::npos) << results;
}

TEST(WidthStakesSession, ATypedChainageStakesThatCrossSectionAndAsksForTheStartAgain) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  write_route_job(job, 30);
  // Chainage 150 lies on the outgoing straight; 3 to its right, then Q at the start
  // question that comes back.
  auto r = test::run_session(
      typed_route(100) + std::vector<std::string>{"answer 5", "answer 150", "answer 3", "answer X3", "answer",
                                                  "answer", "answer Q"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // EC lies TL = 100 tan 15° beyond the IP on the outgoing bearing 30, at chainage
  // BC + R pi / 6 with BC = 100 - TL.
  const double tl = 100 * std::tan(15 * kPi / 180), ec = 100 - tl + 100 * kPi / 6, b = kPi / 6;
  const double along = tl + 150 - ec;
  const Xy want{100 + along * std::cos(b) - 3 * std::sin(b), along * std::sin(b) + 3 * std::cos(b)};
  expect_at(registered(results_file(home)), "X3", want);
  // The cross-section is named by its full station and the distance beyond it.
  const std::string results = test::read_file(results_file(home));
  EXPECT_NE(results.find("NO. 7+ 10                    TD=    150.000    W=     3.000\r\n"),
            std::string::npos)
      << results;
  const std::string start = " スタート点名 or 追加距離 ";
  const auto first = r.transcript.find(start);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.transcript.find(start, first + 1), std::string::npos);
}

TEST(WidthStakesSession, ATypedChainageIsStakedWhenTheWalkReachesItAndAskedAgainWhenNot) {
  struct Case {
    const char* answer;
    double start;        // the start chainage of the route settings
    const char* reason;  // empty: staked
  };
  // The stations of a typed chainage C lie on the multiples of C, numbered from the one
  // before the start chainage; the walk sets out NO.1, at C itself. A negative C walks
  // backwards from the start, and before -9999 no station is set out; a tiny one takes
  // more steps than any walk may (or steps that do not move a number).
  const std::vector<Case> cases = {
      {"20", 0, ""},
      {"-1000", 0, ""},
      {"0.001", 0, ""},
      {"-600", -500, ""},
      {"1E-45", 0, "測点間隔が小さすぎます"},
      {"4.9E-324", 0, "測点間隔が小さすぎます"},
      {"-1E-9", 0, "測点間隔が小さすぎます"},
      {"-1E-9", 100, "測点間隔が小さすぎます"},
      {"1E-9", 100, "測点間隔が小さすぎます"},
      {"-10000", 0, "追加距離が小さすぎます"},
      {"-1E9", 0, "追加距離が小さすぎます"},
      {"-1D308", 0, "追加距離が小さすぎます"},
      {"-20", -500, "負の追加距離は始点追加距離より前にして下さい"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " from " + std::to_string(c.start));
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_route_job(job, 30);
    std::vector<std::string> script = typed_route(100);
    if (c.start != 0)
      script = script + std::vector<std::string>{"answer 2", "answer " + std::to_string(c.start), "answer",
                                                 "answer", "answer"};
    script = script + std::vector<std::string>{"answer 5", std::string("answer ") + c.answer};
    const bool staked = *c.reason == 0;
    // Staked: 3 to the right, then the start question again. Then Q there, the route
    // program's menu passed (and the result menu of the stake), and END, which offers to
    // save the stake point first. Not staked: END offers to save the typed route, and the
    // program ends without.
    const fs::path saved = home.path() / "saved.PRN";
    if (staked)
      script = script + std::vector<std::string>{
                            "answer 3", "answer X3", "answer",    "answer",    "answer Q",
                            "answer",   "answer",    "answer 11", "msgbox ok", "dialog " + saved.string()};
    else
      script =
          script + std::vector<std::string>{"answer Q", "answer", "answer 11", "msgbox cancel", "msgbox ok"};
    // A walk that does not end is stopped here.
    auto r = test::run_session(script, home, home.path(), {job.string()}, {20, std::size_t{2} << 30});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(staked ? "登録・変更した点が保存されていません。保存してから終了しますか"
                                       : "路線・縦断データが保存されていません。保存してから終了しますか"),
              std::string::npos)
        << test::utf8(r.transcript);
    EXPECT_EQ(fs::exists(saved), staked);
    const std::string question = " スタート点名 or 追加距離 ? ";
    const auto asked = r.transcript.find(question + c.answer);
    ASSERT_NE(asked, std::string::npos) << test::utf8(r.transcript);
    const std::string after = r.transcript.substr(r.transcript.find("\r\n", asked) + 2);
    if (staked) {
      // The stake point as saved with the job ("X3", then X, Y, Z): on the first
      // straight, north from S at chainage `start`, 3 to the right.
      std::istringstream in(test::read_file(saved));
      std::string name;
      double x = 0, y = 0, z = 0;
      while (in >> name && name != "X3") in.ignore(1 << 10, '\n');
      ASSERT_TRUE(in >> x >> y >> z) << test::read_file(saved);
      EXPECT_NEAR(x, std::stod(c.answer) - c.start, 0.001);
      EXPECT_NEAR(y, 3, 0.001);
    } else {
      EXPECT_EQ(after.substr(0, std::string(c.reason).size() + 3), std::string(" ") + c.reason + "\r\n")
          << test::utf8(after);
      EXPECT_NE(after.find(question + "Q"), std::string::npos) << test::utf8(after);
      EXPECT_EQ(r.transcript.find("TD="), std::string::npos) << test::utf8(r.transcript);
    }
  }
}

TEST(WidthStakesSession, AWalkToAFarStationPassesTheStationsBeforeItAndAnEndTheFileCannotHoldIsTold) {
  struct Case {
    double end_length;     // of the last straight, from P1 on the bearing 30
    const char* start;     // the route's start chainage, empty: 0
    const char* interval;  // empty: 20
    const char* name;      // answered at the start question
    const char* outcome;   // "end": the pass ends, "stake": X3 is set out, "told": E is not read
  };
  // A station name the route does not have walks to the route's end; one that it has,
  // to that station: on a route 1e8 m long (its end, at X = 86602640.4, one the job's file
  // holds), also from the largest start chainage, 1e6. An end 1e19 m out, which no job's file holds (and
  // where a 20 m interval would no longer move the chainage), is told with its line when the
  // job is read and not taken (never as (0, 0)): the route's end E is then not found.
  const std::vector<Case> cases = {
      {1e8, "", "", "X", "end"},
      {1e8, "1000000", "", "X", "end"},
      {1e19, "", "", "X", "told"},
      {1e5, "500000", "0.001", "X", "end"},
      // Stations from 500000 on at 1 mm are numbered from 500,000,000, and named by their
      // first four digits: NO.5999 is the first of 599,900,000 to 599,999,999.
      {1e5, "500000", "0.001", "NO.5999", "stake"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.end_length) + " " + c.interval + " " + c.name);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_route_job(job, 30, 100, c.end_length);
    std::vector<std::string> script = typed_route(100);
    // The reader's note on E waits for Enter.
    if (std::string(c.outcome) == "told") script.insert(script.begin(), "answer");
    if (*c.start)
      script = script + std::vector<std::string>{"answer 2", std::string("answer ") + c.start,
                                                 std::string("answer ") + c.interval, "answer", "answer"};
    script = script + std::vector<std::string>{"answer 5", std::string("answer ") + c.name};
    const std::string outcome = c.outcome;
    if (outcome == "told") {
      auto r = test::run_session(script, home, home.path(), {job.string()}, {20, std::size_t{2} << 30});
      ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
      EXPECT_EQ(count_of(r.transcript, " 3行目: 大きすぎて扱えない数値のある点を読みませんでした: "), 1u)
          << test::utf8(r.transcript);
      EXPECT_EQ(r.transcript.find("行でエラー"), std::string::npos) << test::utf8(r.transcript);
      EXPECT_NE(r.transcript.find("IP.2 の点＝? E"), std::string::npos) << test::utf8(r.transcript);
      EXPECT_NE(r.transcript.find("ｱﾘﾏｾﾝ"), std::string::npos) << test::utf8(r.transcript);
      continue;
    }
    if (outcome == "stake") script = script + std::vector<std::string>{"answer 3", "answer X3", "answer"};
    // A walk that does not end is stopped here.
    auto r = test::run_session(script, home, home.path(), {job.string()}, {20, std::size_t{2} << 30});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string question = " スタート点名 or 追加距離 ? ";
    const auto asked = r.transcript.find(question + c.name);
    ASSERT_NE(asked, std::string::npos) << test::utf8(r.transcript);
    const std::string after = r.transcript.substr(asked);
    const auto refused = after.find("\r\n 測点間隔が小さすぎます\r\n");
    EXPECT_EQ(refused, std::string::npos) << test::utf8(after);
    if (outcome != "stake") {
      // The route program's menu after the pass.
      EXPECT_NE(after.find(" 1:直線延長/2,3"), std::string::npos) << test::utf8(after);
      EXPECT_EQ(after.find("TD="), std::string::npos) << test::utf8(after);
      continue;
    }
    // The curve at P1 turns through 30 degrees with R 100, so that the last straight
    // starts at EC, TL = 100 tan 15° beyond P1, at chainage 500000 + 100 - TL + R pi / 6.
    // The walk adds the interval station by station: a hundred million millimetres come
    // to a few centimetres more than their sum.
    const double tl = 100 * std::tan(15 * kPi / 180), ec = 500000 + 100 - tl + 100 * kPi / 6, b = kPi / 6;
    const double along = tl + 599900 - ec;
    const Xy want{100 + along * std::cos(b) - 3 * std::sin(b), along * std::sin(b) + 3 * std::cos(b)};
    const auto points = registered(results_file(home));
    ASSERT_TRUE(points.count("X3")) << test::utf8(after);
    EXPECT_NEAR(points.at("X3").x, want.x, 0.05);
    EXPECT_NEAR(points.at("X3").y, want.y, 0.05);
    // Square to the route: the drift lies along it.
    EXPECT_NEAR(-(points.at("X3").x - 100) * std::sin(b) + points.at("X3").y * std::cos(b), 3, 0.001);
    EXPECT_NE(after.find("NO.5999  TD= 599900.0"), std::string::npos) << test::utf8(after);
  }
}

// The vertices of the connection-line file: name, line type, layer and arc text.
std::vector<std::string> route_vertices(const fs::path& sen) {
  std::vector<std::string> v;
  std::istringstream in(test::read_file(sen));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '\'') continue;
    if (line.back() == '\r') line.pop_back();
    std::istringstream fields(line.substr(line.find('=') + 1));
    std::string name, arc, word;
    int type = 0, layer = 0;
    fields >> name >> type >> layer;
    while (fields >> word) arc += (arc.empty() ? "" : " ") + word;
    v.push_back(name + " " + std::to_string(type) + " " + std::to_string(layer) +
                (arc.empty() ? "" : " " + arc));
  }
  return v;
}

TEST(WidthStakesSession, APlainPassAppendsTheRouteLineOnLayerFour) {
  struct Case {
    const char* title;
    double out_bearing, r, a;
    std::vector<std::string> pass;  // the pass's answers after the series menu
    std::vector<std::string> vertices;
  };
  // The start opens the run; the curve's first key point and its last close the centre
  // line (the arc's radius, signed by its turn, on the vertex that closes it); then the
  // tangent lines through the IP as a run of their own, and the end point continues the
  // centre line. Stations on clothoids are vertices of the centre line; those on the
  // arc are not.
  const std::vector<Case> cases = {
      {"right-hand circular curve",
       30,
       100,
       0,
       {"answer 3", "answer"},
       {"S 9 4", "BC.1 6 4", "EC.1 6 4 100 0", "BC.1 9 4", "P1 0 4", "EC.1 0 4", "E 6 4"}},
      {"left-hand circular curve",
       -30,
       100,
       0,
       {"answer 3", "answer"},
       {"S 9 4", "BC.1 6 4", "EC.1 6 4 -100 0", "BC.1 9 4", "P1 0 4", "EC.1 0 4", "E 6 4"}},
      {"clothoid curve",
       40,
       100,
       60,
       {"answer 3", "answer"},
       {"S 9 4", "KA1-1 6 4", "NO.8 6 4", "NO.9 6 4", "KE1-1 6 4", "KE1-2 6 4 100 0", "NO.11 6 4",
        "NO.12 6 4", "KA1-2 6 4", "KA1-1 9 4", "P1 0 4", "KA1-2 0 4", "E 6 4"}},
      // A width-stake pass from a station the route does not have stakes nothing and
      // draws nothing.
      {"width-stake pass", 30, 100, 0, {"answer 5", "answer NO.99"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    write_route_job(job, c.out_bearing, c.out_bearing == 40 ? 200 : 100);
    const std::string saved = (home.path() / "out.PRN").string();
    // After the pass: the route menu and the result menu passed, the job saved from the
    // coordinate management.
    auto r = test::run_session(typed_route(c.r, c.a) + c.pass +
                                   std::vector<std::string>{"answer", "answer", "answer 5", "answer 4",
                                                            "answer 1", "dialog " + saved},
                               home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(route_vertices(home.path() / "out.SEN"), c.vertices);
  }
}

}  // namespace
}  // namespace kal
