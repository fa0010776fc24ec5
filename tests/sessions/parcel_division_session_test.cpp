// Whole sessions of the parcel division (area item 5): a parcel cut parallel to its base
// line for a given area or at a given distance, cut through the base point, corrected
// and registered, and parcels deleted from the parcel prompt. The cut points are read
// back from the results file; the areas of both parts are worked out here with the
// shoelace formula on those points.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

struct P {
  double x, y;  // X north, Y east
};

// Twice the signed area, positive when the points run clockwise on the map.
double shoelace(const std::vector<P>& p) {
  double s = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const P &a = p[i], &b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

// The part of a convex polygon on one side of the line through `on` with bearing
// `bearing` (degrees, clockwise from north): the left side looking along the bearing,
// or the right side.
std::vector<P> clip(const std::vector<P>& poly, P on, double bearing, bool left) {
  const double r = (bearing + 90) * 3.14159265358979 / 180;
  const double nx = std::cos(r), ny = std::sin(r);  // towards the right of the line
  auto side = [&](const P& p) {
    double o = (p.x - on.x) * nx + (p.y - on.y) * ny;
    return left ? -o : o;
  };
  std::vector<P> out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const P &a = poly[i], &b = poly[(i + 1) % poly.size()];
    double sa = side(a), sb = side(b);
    if (sa >= 0) out.push_back(a);
    if ((sa >= 0) != (sb >= 0)) {
      double t = sa / (sa - sb);
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
  return out;
}

double bearing_of(P from, P to) { return std::atan2(to.y - from.y, to.x - from.x) * 180 / 3.14159265358979; }

std::string prn(const std::vector<std::pair<std::string, P>>& points) {
  std::string out;
  char buf[128];
  for (const auto& [name, p] : points) {
    std::snprintf(buf, sizeof buf, "%s %.4f %.4f 0.0000 \r\n", name.c_str(), p.x, p.y);
    out += buf;
  }
  return out + "\x1a\r\n";
}

// The numbers after `label`, in order of appearance.
std::vector<double> numbers_after(const std::string& text, const std::string& label) {
  std::vector<double> out;
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    std::istringstream in(text.substr(at + label.size(), 40));
    double v = 0;
    if (in >> v) out.push_back(v);
  }
  return out;
}

// The areas of the divisions' result lines ("   面積＝" without the parcel's line).
std::vector<double> division_areas(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.find("分割対象") == std::string::npos && line.find("   面積＝") != std::string::npos)
      out.push_back(numbers_after(line, "   面積＝").at(0));
  return out;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct DivisionSession : ::testing::Test {
  test::TempDir home;
  fs::path work(const char* f) const { return home.path() / "work" / f; }
  std::string results() const { return test::read_file(work("PRINTR.DAT")); }
  test::SessionResult run(const std::vector<std::pair<std::string, P>>& points,
                          const std::vector<std::string>& script) {
    fs::path job = home.path() / "job.PRN";
    test::write_file(job, prn(points));
    return run_session(script, home, home.path(), {job.string()});
  }
  // The coordinates of the registered point `name` from its result line.
  P registered(const std::string& name) const {
    std::string r = results();
    std::string key = " " + name + " ";
    std::size_t at = r.rfind(key);
    EXPECT_NE(at, std::string::npos) << name << " not registered:\n" << r;
    if (at == std::string::npos) return {1e9, 1e9};
    std::vector<double> x = numbers_after(r.substr(at), "X="), y = numbers_after(r.substr(at), "Y=");
    return {x.at(0), y.at(0)};
  }
  void expect_point(const std::string& name, P want, double tolerance = 0.0005) const {
    P got = registered(name);
    EXPECT_NEAR(got.x, want.x, tolerance) << name;
    EXPECT_NEAR(got.y, want.y, tolerance) << name;
  }
};

const std::vector<std::pair<std::string, P>> kRectangle = {
    {"P1", {0, 0}}, {"P2", {40, 0}}, {"P3", {40, 20}}, {"P4", {0, 20}}, {"B", {20, -10}}};

// The area menu's item 5 on the rectangle, the parcel not recorded.
std::vector<std::string> rectangle_division() {
  return {"answer 6", "answer 5", "answer R", "answer 1", "answer 2", "answer 3", "answer 4", "answer"};
}
// Division item 1: base point P1, direction towards P2, no shift, no rotation.
const std::vector<std::string> kBaseLineP1P2 = {"answer 1", "answer P1", "answer P2", "answer", "answer"};

void append(std::vector<std::string>& a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

TEST_F(DivisionSession, RectangleCutByAreaAndAtDistances) {
  std::vector<std::string> s = rectangle_division();
  append(s, kBaseLineP1P2);
  // 4.5 is item 5.
  append(s, {"answer 4.5",
             // 200 from the strip next to the base line; -200 leaves 200 on the far side.
             "answer 200", "answer A1", "answer", "answer A2", "answer", "answer -200", "answer B1", "answer",
             "answer B2", "answer",
             // Nothing, all, more than all and the whole complement fail.
             "answer 0", "answer 800", "answer -800", "answer",
             // At 5 m from the base line; offsets outside the parcel fail.
             "answer 6", "answer 5", "answer D1", "answer", "answer D2", "answer", "answer -1", "answer 25",
             "answer"});
  auto r = run(kRectangle, s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find("分割対象  地番＝     面積＝ 800 ㎡"), std::string::npos) << r.transcript;
  // C1 is the end farther along the base direction.
  expect_point("A1", {40, 5});
  expect_point("A2", {0, 5});
  expect_point("B1", {40, 15});
  expect_point("B2", {0, 15});
  expect_point("D1", {40, 5});
  expect_point("D2", {0, 5});
  EXPECT_NE(r.transcript.find(" 800 － 200 ＝ 600 ㎡"), std::string::npos) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 計算出来ません"), 5u) << r.transcript;
  // The first trials halve the offset range and then its lower half; the second shows
  // the first one's area.
  std::vector<double> trials = numbers_after(r.transcript, "分割面積=? 200\r\n");
  ASSERT_EQ(trials.size(), 1u);
  EXPECT_NEAR(trials[0], 10, 1e-6);
  // 200 m2 of a 40 m wide parcel lies 200 / 40 = 5 m from the base line, exactly.
  EXPECT_NE(r.transcript.find("\r\n 5             400 \r\n"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("距離＝ 5    面積＝ 200 ㎡"), std::string::npos) << r.transcript;
  std::vector<double> cuts = division_areas(r.transcript);
  ASSERT_EQ(cuts.size(), 3u);
  EXPECT_GE(cuts[0], 200);
  EXPECT_LT(cuts[0], 200.001);
  EXPECT_GE(cuts[1], 600);
  EXPECT_LT(cuts[1], 600.001);
  EXPECT_NEAR(cuts[2], 200, 0.001);
  EXPECT_NE(r.transcript.find("距離＝ 5    面積＝"), std::string::npos) << r.transcript;
}

// A job with every number of the table in use: the first cut point has no number left,
// so the division says the table is full and ends; no point of the job is replaced.
TEST_F(DivisionSession, FullTableEndsTheDivisionWithAMessage) {
  std::vector<std::pair<std::string, P>> points = kRectangle;
  for (int i = 6; i <= 9999; ++i) points.push_back({"F" + std::to_string(i), {static_cast<double>(i), 1}});
  const std::string saved = (home.path() / "out.PRN").string();
  std::vector<std::string> s = rectangle_division();
  append(s, kBaseLineP1P2);
  append(s, {"answer 4.5", "answer 200", "answer A1", "answer",  // the cut point's name and number
             "answer", "answer",                                 // the message, the result menu
             "answer 5", "answer 4", "answer 1", "dialog " + saved});
  auto r = run(points, s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(" 点の数が上限の 9999 点に達したので、計算をここで終えました"),
            std::string::npos)
      << r.transcript;
  EXPECT_EQ(r.transcript.find("点番が許容範囲を超えています"), std::string::npos);
  std::string expected;
  char line[96];
  for (const auto& [name, p] : points) {
    std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), p.x, p.y, 0.0);
    expected += line;
  }
  EXPECT_EQ(test::read_file(saved), expected + "\x1a\r\n");
}

// A convex pentagon, the base line along its first side turned by 30 degrees: each
// division by area leaves the asked area on the left of the cut line and the rest on
// its right, as the shoelace formula gives them from the registered cut points.
TEST_F(DivisionSession, PentagonPartsAgreeWithTheShoelaceFormula) {
  const std::vector<P> lot = {{0, 0}, {30, 5}, {45, 30}, {20, 50}, {-5, 25}};
  std::vector<std::pair<std::string, P>> points;
  for (std::size_t i = 0; i < lot.size(); ++i) points.push_back({"Q" + std::to_string(i + 1), lot[i]});
  std::vector<std::string> s = {"answer 6", "answer 5", "answer R", "answer 1", "answer 2", "answer 3",
                                "answer 4", "answer 5", "answer",
                                // Base point Q1 towards Q2, then turned by 30 degrees.
                                "answer 1", "answer Q1", "answer Q2", "answer", "answer", "answer 2",
                                "answer 30", "answer 5", "answer 300", "answer E1", "answer", "answer E2",
                                "answer", "answer -250", "answer F1", "answer", "answer F2", "answer",
                                "answer"};
  auto r = run(points, s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const double whole = std::fabs(shoelace(lot));
  const double bearing = bearing_of(lot[0], lot[1]) + 30;
  struct Case {
    const char *c1, *c2;
    double left;
  };
  for (const Case& c : {Case{"E1", "E2", 300}, Case{"F1", "F2", whole - 250}}) {
    const P c1 = registered(c.c1), c2 = registered(c.c2);
    // Both ends lie on one line in the base direction.
    EXPECT_NEAR(std::fmod(bearing_of(c2, c1) - bearing + 720, 180), 0, 1e-3) << c.c1;
    const double left = std::fabs(shoelace(clip(lot, c1, bearing, true)));
    const double right = std::fabs(shoelace(clip(lot, c1, bearing, false)));
    EXPECT_NEAR(left, c.left, 0.05) << c.c1;
    EXPECT_NEAR(right, whole - c.left, 0.05) << c.c1;
  }
}

// The L-shaped lot cut at -21.213 from a base line in direction 135 (typed): the line
// X + Y = 30 crosses both arms; the 150 of the long arm beyond it are kept.
TEST_F(DivisionSession, LShapedLotAtADistance) {
  const std::vector<std::pair<std::string, P>> points = {{"L1", {0, 0}},   {"L2", {40, 0}},  {"L3", {40, 10}},
                                                         {"L4", {10, 10}}, {"L5", {10, 30}}, {"L6", {0, 30}}};
  // Typed counter-clockwise: the showing turns the list round.
  auto r = run(points, {"answer 6", "answer 5", "answer L", "answer 6", "answer 5", "answer 4", "answer 3",
                        "answer 2", "answer 1", "answer",
                        // Base point L1, no backsight point: the direction typed.
                        "answer 1", "answer L1", "answer", "answer 135", "answer", "answer", "answer 6",
                        "answer -21.213", "answer G1", "answer", "answer G2", "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(" L1       L2       L3       L4       L5       L6      \r\n"),
            std::string::npos)
      << r.transcript;
  EXPECT_NE(r.transcript.find("分割対象  地番＝     面積＝ 600 ㎡"), std::string::npos) << r.transcript;
  std::vector<double> shown = division_areas(r.transcript);
  ASSERT_EQ(shown.size(), 1u) << r.transcript;
  EXPECT_NEAR(shown[0], 150, 0.02);
  expect_point("G1", {20, 10}, 0.002);
  expect_point("G2", {30, 0}, 0.002);
}

// Through the base point: from B west of the rectangle the line is turned about B; from
// the vertex P1 one point on the far side is enough.
TEST_F(DivisionSession, OnePointAndVertexDivisions) {
  std::vector<std::string> s = rectangle_division();
  append(s, {"answer 3", "answer B", "answer 7", "answer 200", "answer H1", "answer", "answer H2", "answer",
             "answer", "answer 3", "answer P1", "answer 7", "answer 200", "answer V1", "answer", "answer"});
  auto r = run(kRectangle, s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // The bearings from B to (40, 0) and to (0, 0) bound the search; the first trial
  // direction is east, which keeps the northern half.
  std::vector<double> bounds = numbers_after(r.transcript, "分割面積=? 200\r\n");
  ASSERT_GE(bounds.size(), 1u);
  EXPECT_NEAR(bounds[0], std::atan2(10.0, 20.0) * 180 / 3.14159265358979, 1e-6);
  EXPECT_NE(r.transcript.find(" 90            800"), std::string::npos) << r.transcript;
  expect_point("H1", {35, 20}, 0.002);
  expect_point("H2", {25, 0}, 0.002);
  // From the vertex: the fan P1, P2, P3 has 400; the cut lies 10 from P3 towards P2.
  EXPECT_NE(r.transcript.find("P3 ｶﾗ L=    10.000"), std::string::npos) << r.transcript;
  expect_point("V1", {40, 10});
  EXPECT_NE(results().find("               L=     10.000\r\n"), std::string::npos) << results();
}

const std::vector<std::pair<std::string, P>> kSquare = {
    {"P1", {0, 0}}, {"P2", {40, 0}}, {"P3", {40, 20}}, {"P4", {0, 20}}, {"B", {20, -10}}};

// The parcel corrected point by point and registered: the older block of its number
// goes, the new one stays.
TEST_F(DivisionSession, CorrectedParcelIsRegisteredInPlaceOfTheOldOne) {
  auto r = run(kSquare, {"answer 6", "answer 5", "answer @R", "answer", "answer 1", "answer 2", "answer 3",
                         "answer 4", "answer", "answer 8.4",
                         // P4 out, a name that is no point, then P4 back after P3.
                         "answer 3", "answer P4", "answer", "answer 2", "answer P3", "answer P4", "answer",
                         // B is no point of the parcel; P1 changed to B.
                         "answer 1", "answer B", "answer P1", "answer B", "answer",
                         // Registered under R: the block recorded on entry is the older one.
                         "answer 4", "answer R", "answer", "answer",
                         // A number longer than 20 bytes is registered as its first 20,
                         // under which it can be found again.
                         "answer 4", "answer 12345678901234567890XY", "answer 2",
                         // 8.6 at the division menu is no item: back to the area menu.
                         "answer 0", "answer 8.6"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.screen.find(" 7:面積結線削除 8:直線延長  9:土地調査 ?"), std::string::npos) << r.screen;
  EXPECT_NE(r.transcript.find("分割対象  地番＝ R    面積＝ 400 ㎡"), std::string::npos) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, "画地の点ではありません"), 1u) << r.transcript;
  EXPECT_NE(r.transcript.find(" B        P2       P3       P4      \r\n"), std::string::npos) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, "同じ地番があります。前画地削除 [Y,N]Y"), 1u) << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,R,1,\r\nB01, 5 ,B,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\nD99,\r\n"
            "D00, 2 ,12345678901234567890,2,\r\nB01, 5 ,B,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 "
            ",P4,\r\nD99,\r\n");
}

// Two older blocks of R in the file, then two registrations under R without the file
// being read in between: each registration asks once per older block as the file then
// stands, so neither removes the block it has just written.
TEST_F(DivisionSession, RegistrationNeverRemovesItsOwnBlock) {
  const std::string older =
      "D00, 1 ,R,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\nD99,\r\n"
      "D00, 2 ,R,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nD99,\r\n"
      "D00, 3 ,S,2,\r\nB01, 5 ,B,\r\nD99,\r\n";
  const fs::path fixture = home.path() / "older.D";
  test::write_file(fixture, older);
  auto r = run(kSquare, {"answer 6", "answer 5", "edit " + fixture.string(), "answer V", "answer @R",
                         "answer 8", "answer 4", "answer R", "answer", "answer", "answer",
                         // P4 out, registered again as an open parcel.
                         "answer 3", "answer P4", "answer", "answer 4", "answer R", "answer 2", "answer",
                         "answer 0", "answer 0"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(count_of(r.transcript, "同じ地番があります。前画地削除 [Y,N]Y"), 3u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, "Rを削除しました"), 3u) << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 3 ,S,2,\r\nB01, 5 ,B,\r\nD99,\r\n"
            "D00, 3 ,R,2,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nD99,\r\n");
}

// "K" at the parcel prompt deletes parcels one after another: only the block of the
// very number, not one whose number begins with it nor one whose type is that number;
// a block whose D99 was lost ends at the next block.
TEST_F(DivisionSession, ParcelsDeletedFromThePrompt) {
  const std::string file =
      "D00, 1 ,1,1,\r\nB01, 1 ,P1,\r\nD99,\r\n"
      "D00, 2 ,12,1,\r\nB01, 2 ,P2,\r\nD99,\r\n"
      "D00, 3 ,X,2,\r\nB01, 3 ,P3,\r\nD99,\r\n"
      "D00, 4 ,2,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nD99,\r\n"
      "D00, 5 ,7,1,\r\nB01, 4 ,P4,\r\n"
      "D00, 6 ,8,1,\r\nB01, 5 ,B,\r\nD99,\r\n";
  const fs::path fixture = home.path() / "lots.D";
  test::write_file(fixture, file);
  auto r = run(kSquare, {"answer 6", "answer 4", "answer", "edit " + fixture.string(), "answer V", "answer K",
                         "answer 2", "answer 7", "answer 9", "answer", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,1,1,\r\nB01, 1 ,P1,\r\nD99,\r\n"
            "D00, 2 ,12,1,\r\nB01, 2 ,P2,\r\nD99,\r\n"
            "D00, 3 ,X,2,\r\nB01, 3 ,P3,\r\nD99,\r\n"
            "D00, 6 ,8,1,\r\nB01, 5 ,B,\r\nD99,\r\n");
  EXPECT_NE(r.transcript.find(" 1            P1\r\n 2            P2\r\n 3            P3\r\n2を削除しました"),
            std::string::npos)
      << r.transcript;
  EXPECT_NE(r.transcript.find("7を削除しました"), std::string::npos);
  EXPECT_EQ(r.transcript.find("9を削除しました"), std::string::npos);
  EXPECT_NE(r.transcript.find("削除地番= "), std::string::npos);
}

// A parcel of 1,200 points, a regular polygon about C, cut twice through C along the
// north direction: the boundary list keeps all its points, so both cuts keep the same
// western half and the parcel's area stays the same.
TEST_F(DivisionSession, ParcelOfMoreThanAThousandPoints) {
  const int n = 1200;
  std::vector<std::pair<std::string, P>> points;
  std::vector<P> lot;
  std::string block = "D00, 1 ,BIG,1,\r\n";
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979 * i / n;
    // Rounded to the tenth of a millimetre, as the point file holds them.
    P p{std::round(100 * std::cos(a) * 10000) / 10000, std::round(100 * std::sin(a) * 10000) / 10000};
    lot.push_back(p);
    points.push_back({"V" + std::to_string(i + 1), p});
    block += "B01, " + std::to_string(i + 1) + " ,V" + std::to_string(i + 1) + ",\r\n";
  }
  points.push_back({"C", {0, 0}});
  const fs::path fixture = home.path() / "big.D";
  test::write_file(fixture, block + "D99,\r\n");
  auto r = run(points, {"answer 6", "answer 5", "edit " + fixture.string(), "answer V", "answer @BIG",
                        // Base point C, direction 0 typed.
                        "answer 1", "answer C", "answer", "answer 0", "answer", "answer", "answer 6",
                        "answer 0", "answer W1", "answer", "answer W2", "answer", "answer 0", "answer W3",
                        "answer", "answer W4", "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const double whole = std::fabs(shoelace(lot));
  const double west = std::fabs(shoelace(clip(lot, {0, 0}, 0, true)));
  std::vector<double> cuts = division_areas(r.transcript);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_NEAR(cuts[0], west, 0.001);
  EXPECT_EQ(cuts[0], cuts[1]);
  std::vector<double> shown = numbers_after(r.transcript, "分割対象  地番＝ BIG    面積＝");
  ASSERT_EQ(shown.size(), 3u);
  for (double a : shown) EXPECT_NEAR(a, whole, 1e-6);
  expect_point("W1", {100, 0});
  expect_point("W2", {-100, 0});
  expect_point("W3", {100, 0});
}

// A parcel file of more parcels than the label table holds: the labels that fit are
// made, the rest refused with a message, and the prompt goes on.
TEST_F(DivisionSession, MoreParcelsThanLabels) {
  std::string file;
  for (int i = 1; i <= 2003; ++i)
    file += "D00, " + std::to_string(i) + " ,N" + std::to_string(i) + ",1,\r\nB01, 1 ,P1,\r\nD99,\r\n";
  const fs::path fixture = home.path() / "many.D";
  test::write_file(fixture, file);
  auto r = run(kSquare, {"answer 6", "answer 4", "answer", "edit " + fixture.string(), "answer V",
                         "answer @N2003", "answer", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(count_of(r.transcript, "ラベルが一杯なので地番を表示できません"), 1u);
  EXPECT_NE(r.transcript.find("N2003"), std::string::npos);
}

}  // namespace
}  // namespace kal
