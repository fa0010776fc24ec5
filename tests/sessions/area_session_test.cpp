// Whole sessions of the area program (program 6 of the main menu): parcel boundaries
// typed point by point, recorded in the parcel file K.D and computed again from it; the
// results file's sheets compared with areas worked out here by the shoelace formula on
// whole millimetres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "support/fixed_text.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::fixed;
using test::rjust;
using test::run_session;

struct Pt {
  std::string name;
  std::int64_t x, y;  // millimetres
};

std::string mm(std::int64_t v, std::size_t w) { return rjust(fixed(v, 3), w); }
std::string length(const Pt& a, const Pt& b) {
  double dx = static_cast<double>(a.x - b.x), dy = static_cast<double>(a.y - b.y);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%9.3f", std::sqrt(dx * dx + dy * dy) / 1000);
  return buf;
}
// The name columns of a sheet row: 10 bytes, or up to 16 when longer.
std::string name_columns(const std::string& n) {
  return n.size() < 10 ? n + std::string(10 - n.size(), ' ') : n;
}

// Twice the area by the shoelace formula, in square millimetres (10^-6 m²), positive
// when the points run clockwise on the map (X north, Y east).
std::int64_t twice_area(const std::vector<Pt>& p) {
  std::int64_t s = 0;
  std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) s += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  return s;
}

std::string totals(int column, std::int64_t sum) {
  std::string pad(static_cast<std::size_t>(column), ' ');
  std::int64_t area = (sum < 0 ? -sum : sum) * 5;  // |sum| / 2 in 10^-7 m²
  return pad + "合計     " + rjust(fixed(sum, 6), 20) + "\r\n" + pad + "面積     " +
         rjust(fixed(area, 7), 21) + " ㎡\r\n";
}

std::string rectangular_sheet(const std::vector<Pt>& p, bool lengths) {
  std::string out = std::string("  測点          Ｘ           Ｙ       Yn+1-Yn-1      Xn･(Yn+1-Yn-1)") +
                    (lengths ? "   距離" : "") + "\r\n";
  std::size_t n = p.size();
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Pt &a = p[(i + n - 1) % n], &c = p[i], &b = p[(i + 1) % n];
    std::int64_t d = b.y - a.y, t = c.x * d;
    sum += t;
    out += name_columns(c.name) + mm(c.x, 12) + " " + mm(c.y, 12) + " " + mm(d, 12) + " " +
           rjust(fixed(t, 6), 18);
    if (lengths) out += length(a, c);
    out += "\r\n";
  }
  EXPECT_EQ(sum, twice_area(p));
  return out + totals(38, sum);
}

std::string dmd_sheet(const std::vector<Pt>& p, bool lengths) {
  std::string out = std::string("   測点         Ｘ           Ｙ         X-X       倍横距          倍面積") +
                    (lengths ? "       距離" : "") + "\r\n";
  std::size_t n = p.size();
  std::int64_t sum = 0, dmd = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Pt &a = p[(i + n - 1) % n], &c = p[i];
    const Pt& b = p[i < 2 ? n - 1 : i - 2];
    std::int64_t dx = c.x - a.x;
    dmd += c.y - b.y;
    std::int64_t e = dmd * dx;
    sum += e;
    out += name_columns(c.name) + mm(c.x, 12) + " " + mm(c.y, 12) + " " + mm(dx, 10) + " " + mm(dmd, 10) +
           " " + rjust(fixed(e, 6), 18);
    if (lengths) out += length(a, c);
    out += "\r\n";
  }
  EXPECT_EQ(sum, -twice_area(p));
  return out + totals(47, sum);
}

std::string prn_line(const Pt& p) {
  return p.name + " " + fixed(p.x, 3) + " " + fixed(p.y, 3) + " 0.000 \r\n";
}

struct AreaSession : ::testing::Test {
  test::TempDir home;
  fs::path job() const { return home.path() / "job.PRN"; }
  fs::path work(const char* f) const { return home.path() / "work" / f; }
  test::SessionResult run(const std::vector<Pt>& points, const std::vector<std::string>& script) {
    std::string prn;
    for (const Pt& p : points) prn += prn_line(p);
    test::write_file(job(), prn + "\x1a\r\n");
    return run_session(script, home, home.path(), {job().string()});
  }
};

// The five-point lot, clockwise, with a name longer than 10 bytes and one whose 16th
// byte is the first half of a double-byte character (that character is left out).
const std::vector<Pt> kLot = {{"K-1", 1000000, 2000000},
                              {"K-2", 1045321, 2010456},
                              {"K-3", 1060789, 2055012},
                              {"KUI-1234567890", 1020555, 2080333},
                              {"A境界点１２３４５６７", 990111, 2040999}};

TEST_F(AreaSession, FivePointLotThroughBothSheets) {
  auto r = run(kLot, {"answer 6", "answer 4", "answer 2", "answer @LOT-5", "answer", "answer 1", "answer 2",
                      "answer 3", "answer 4", "answer 5", "answer", "answer Q",
                      // The same parcel again, from the parcel file: its points come by themselves.
                      "answer 4", "answer 4", "answer @LOT-5", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(twice_area(kLot), 7247327627);  // 3623.6638135 m²
  std::vector<Pt> shown = kLot;
  shown[4].name = "A境界点１２３４ ";
  std::string heading = "\r\n 地番  @LOT-5\r\n";
  EXPECT_EQ(test::read_file(work("PRINTR.DAT")),
            heading + rectangular_sheet(shown, true) + "\r\n" + heading + dmd_sheet(shown, true) + "\r\n");
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,LOT-5,1,\r\nB01, 1 ,K-1,\r\nB01, 2 ,K-2,\r\nB01, 3 ,K-3,\r\nB01, 4 ,KUI-1234567890,\r\n"
            "B01, 5 ,A境界点１２３４５６７,\r\nD99,\r\n");
  EXPECT_NE(r.transcript.find("S=      3623.6638135 ㎡"), std::string::npos) << r.transcript;
  // The status line counts the area lines: five points and the closing vertex, twice.
  EXPECT_NE(r.screen.find("[SEN= 12 / "), std::string::npos) << r.screen;
}

// Random star-shaped (hence simple) polygons, typed in one direction or the other.
std::vector<std::vector<Pt>> random_polygons(int count) {
  std::mt19937 gen(20260101);
  std::vector<std::vector<Pt>> out;
  for (int i = 1; i <= count; ++i) {
    int n = std::uniform_int_distribution<int>(3, 12)(gen);
    std::int64_t cx = std::uniform_int_distribution<std::int64_t>(-9000000, 9000000)(gen);
    std::int64_t cy = std::uniform_int_distribution<std::int64_t>(-9000000, 9000000)(gen);
    std::vector<double> angles;
    for (int j = 0; j < n; ++j)
      angles.push_back(std::uniform_real_distribution<double>(0, 2 * 3.14159265358979)(gen));
    std::sort(angles.begin(), angles.end());
    if (gen() % 2) std::reverse(angles.begin(), angles.end());
    std::vector<Pt> poly;
    for (int j = 0; j < n; ++j) {
      double radius = std::uniform_real_distribution<double>(5000, 250000)(gen);
      poly.push_back({"R" + std::to_string(i) + "-" + std::to_string(j + 1),
                      cx + static_cast<std::int64_t>(std::llround(radius * std::cos(angles[j]))),
                      cy + static_cast<std::int64_t>(std::llround(radius * std::sin(angles[j])))});
    }
    out.push_back(poly);
  }
  return out;
}

// The numbers after `label` in the lines that hold it, in file order.
std::vector<std::string> values_after(const std::string& text, const std::string& label) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::size_t at = line.find(label);
    if (at == std::string::npos) continue;
    std::istringstream rest(line.substr(at + label.size()));
    std::string v;
    rest >> v;
    out.push_back(v);
  }
  return out;
}

TEST_F(AreaSession, RandomPolygonsAgreeWithTheShoelaceFormula) {
  const int count = 15;
  std::vector<std::vector<Pt>> polys = random_polygons(count);
  std::vector<Pt> points;
  std::vector<std::string> script = {"answer 6", "answer 4", "answer 3"};
  for (int i = 0; i < count; ++i) {
    script.push_back("answer @P" + std::to_string(i + 1));
    script.push_back("answer");
    for (const Pt& p : polys[static_cast<std::size_t>(i)]) {
      points.push_back(p);
      script.push_back("answer " + std::to_string(points.size()));
    }
    script.push_back("answer");
  }
  // Every parcel again from the parcel file, in the coordinate method, then in the
  // simple form; the last one listed twice in a row.
  for (const char* form : {"1", "0"}) {
    script.insert(script.end(), {"answer Q", "answer 4", std::string("answer ") + form});
    for (int i = 0; i < count; ++i) script.push_back("answer @P" + std::to_string(i + 1));
  }
  script.push_back("answer Q");
  auto r = run(points, script);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;

  std::string results = test::read_file(work("PRINTR.DAT"));
  std::vector<std::string> sums = values_after(results, "合計"), areas = values_after(results, "面積     ");
  std::vector<std::string> simple = values_after(results, "               S=");
  ASSERT_EQ(sums.size(), 2u * count);
  ASSERT_EQ(areas.size(), 2u * count);
  ASSERT_EQ(simple.size(), static_cast<std::size_t>(count));
  std::int64_t total = 0;
  for (int i = 0; i < count; ++i) {
    std::int64_t s = twice_area(polys[static_cast<std::size_t>(i)]);
    std::string area = fixed((s < 0 ? -s : s) * 5, 7);
    EXPECT_EQ(sums[static_cast<std::size_t>(i)], fixed(-s, 6))
        << "double meridian distances, polygon " << i + 1;
    EXPECT_EQ(sums[static_cast<std::size_t>(count + i)], fixed(s, 6))
        << "coordinate method, polygon " << i + 1;
    EXPECT_EQ(areas[static_cast<std::size_t>(i)], area);
    EXPECT_EQ(areas[static_cast<std::size_t>(count + i)], area);
    EXPECT_EQ(simple[static_cast<std::size_t>(i)], area);
    total += (s < 0 ? -s : s) / 20000;  // the area cut to whole hundredths
  }
  // The running total of the last pass, shown with the last parcel.
  EXPECT_NE(r.transcript.find("累積=" + rjust(fixed(total, 2), 11) + "㎡  " + std::to_string(count) + "筆"),
            std::string::npos)
      << r.transcript;
}

// The parcel file as the editor left it: block A lost its D99 and holds a point named
// D99; block B follows it.
TEST_F(AreaSession, ParcelFileBlocksAndPrompt) {
  const std::vector<Pt> points = {{"P1", 0, 0},           {"D99", 0, 30000},      {"P3", 40000, 0},
                                  {"Q1", 100000, 100000}, {"Q2", 100000, 110000}, {"Q3", 110000, 110000},
                                  {"Q4", 110000, 100000}};
  const std::string edited =
      "D00, 1 ,A,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,D99,\r\nB01, 3 ,P3,\r\n"
      "D00, 2 ,B,1,\r\nB01, 4 ,Q1,\r\nB01, 5 ,Q2,\r\nB01, 6 ,Q3,\r\nB01, 7 ,Q4,\r\nD99,\r\n";
  fs::path fixture = home.path() / "edited.D";
  test::write_file(fixture, edited);
  auto r = run(points, {"answer 6", "answer 4", "answer 0", "edit " + fixture.string(), "answer V",
                        // Both blocks come from the file with their own points.
                        "answer @A", "answer @B",
                        // A new parcel left at its first point leaves nothing in the file.
                        "answer @C", "answer", "answer",
                        // An open parcel, recorded.
                        "answer @O", "answer W", "answer 1", "answer 2", "answer 3", "answer",
                        // A parcel that is not recorded.
                        "answer N1", "answer 4", "answer 5", "answer 6", "answer",
                        // The parcels whose names begin with A, one after another.
                        "answer @A=",
                        // "12=" is the parcel 12, not a listing: the prompt asks again after it.
                        "answer 12=", "answer", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::string results = test::read_file(work("PRINTR.DAT"));
  EXPECT_EQ(values_after(results, "               S="),
            (std::vector<std::string>{"600.0000000", "100.0000000", "50.0000000", "600.0000000"}))
      << results;
  EXPECT_NE(results.find("(開放画地)"), std::string::npos);
  EXPECT_EQ(test::read_file(work("K.D")),
            edited + "D00, 3 ,O,2,\r\nB01, 1 ,P1,\r\nB01, 2 ,D99,\r\nB01, 3 ,P3,\r\nD99,\r\n");
  // The open parcel counts for nothing; the parcel listed last is counted once.
  EXPECT_NE(r.transcript.find("累積=    1350.00㎡   4筆"), std::string::npos) << r.transcript;
  EXPECT_EQ(r.transcript.find("累積=    1950.00㎡"), std::string::npos) << r.transcript;
  EXPECT_NE(results.find("\r\n 地番  12\r\n"), std::string::npos) << results;
  EXPECT_NE(r.screen.find(" 7:面積結線削除 8:直線延長  9:土地調査 ?"), std::string::npos) << r.screen;
}

// A recorded parcel names its points: the recorded number while that point bears the
// recorded name, else (a number that names another point, as in a file edited by hand)
// the later point of the name; a number name is found without the blank the job puts
// before it.
TEST_F(AreaSession, RecordedParcelTakesItsRecordedPointElseTheLastOfTheName) {
  const std::vector<Pt> points = {{"P1", 0, 0},         {"Q1", 0, 30000},    {"12", 40000, 30000},
                                  {"P1", 40000, 10000}, {"Q2", 20000, 5000}, {"P1", 60000, 70000}};
  // Q1's and 12's numbers name other points; P1's and Q2's are their own.
  const std::string lots =
      "D00, 1 ,A,1,\r\nB01, 6 ,Q1,\r\nB01, 1 ,12,\r\nB01, 1 ,P1,\r\nB01, 5 ,Q2,\r\nD99,\r\n";
  fs::path fixture = home.path() / "lots.D";
  test::write_file(fixture, lots);
  auto r = run(points, {"answer 6", "answer 4", "answer 1", "edit " + fixture.string(), "answer V",
                        "answer @A", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // P1 is the recorded point 1, not the last P1 of the job (60, 70).
  const std::vector<Pt> parcel = {{"Q1", 0, 30000}, {" 12", 40000, 30000}, {"P1", 0, 0}, {"Q2", 20000, 5000}};
  // The editor's V stands in the results file before the parcel's sheet.
  const std::string results = test::read_file(work("PRINTR.DAT"));
  const std::size_t sheet = results.find("\r\n 地番  @A\r\n");
  ASSERT_NE(sheet, std::string::npos) << results;
  EXPECT_EQ(results.substr(sheet), "\r\n 地番  @A\r\n" + rectangular_sheet(parcel, false) + "\r\n");
}

// A parcel recorded by point numbers among points of one name is recalled on the points
// it was recorded with. A(0,0), B(20,0), C(20,15), D(0,15) is the 20 m by 15 m rectangle:
// 300 m². The triangle A(100,100), B, C: twice its area is
// |100 (0 - 15) + 20 (15 - 100) + 20 (100 - 0)| = |-1500 - 1700 + 2000| = 1200, so 600 m².
// (The rectangle with the other A would be 1450 m².)
TEST_F(AreaSession, ARecalledParcelKeepsItsPointsAmongNamesakes) {
  const std::vector<Pt> points = {
      {"A", 0, 0}, {"B", 20000, 0}, {"C", 20000, 15000}, {"D", 0, 15000}, {"A", 100000, 100000}};
  auto r = run(points, {"answer 6", "answer 4", "answer 0", "answer @P", "answer", "answer 1", "answer 2",
                        "answer 3", "answer 4", "answer", "answer @T", "answer", "answer 5", "answer 2",
                        "answer 3", "answer", "answer @P", "answer @T", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(values_after(test::read_file(work("PRINTR.DAT")), "               S="),
            (std::vector<std::string>{"300.0000000", "600.0000000", "300.0000000", "600.0000000"}));
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,P,1,\r\nB01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nB01, 4 ,D,\r\nD99,\r\n"
            "D00, 2 ,T,1,\r\nB01, 5 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nD99,\r\n");
}

// A recorded point renamed afterwards stays the parcel's point: the triangle T of
// A(100,100), B(20,0), C(20,15) (600 m², worked above) keeps its corner when that A is
// renamed F by the correction (5, 1, 6, item 2); the other A(0,0) would give the right
// triangle of legs 20 and 15, 150 m².
TEST_F(AreaSession, ARecalledParcelKeepsARenamedPoint) {
  const std::vector<Pt> points = {
      {"A", 0, 0}, {"B", 20000, 0}, {"C", 20000, 15000}, {"D", 0, 15000}, {"A", 100000, 100000}};
  auto r = run(points, {"answer 6", "answer 4", "answer 0",  "answer @T", "answer",   "answer 5", "answer 2",
                        "answer 3", "answer",   "answer Q",  "answer",    "answer",   "answer 5", "answer 1",
                        "answer 6", "answer 2", "answer 5",  "answer F",  "answer Q", "answer",   "answer 6",
                        "answer 4", "answer 0", "answer @T", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,T,1,\r\nB01, 5 ,F,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nD99,\r\n");
  EXPECT_EQ(values_after(r.transcript, "S="), (std::vector<std::string>{"600.0000000", "600.0000000"}))
      << test::utf8(r.transcript);
}

// A point deleted after a parcel was recorded: the table closes up, and the parcel's
// records follow their points. The job is X(50,50), then the rectangle A(0,0), B(20,0),
// C(20,15), D(0,15) recorded as points 2..5, then another A(100,100) as point 6.
// Deleting X moves the rectangle to points 1..4: recalled, it is still 300 m². Deleting
// one of its corners leaves a record of no point: the parcel is not computed (not with
// the other A, nor with the point moved into the corner's number), the user is told, and
// the saved SIMA file leaves the corner out.
TEST_F(AreaSession, ARecalledParcelFollowsItsPointsThroughADeletion) {
  const std::vector<Pt> points = {{"X", 50000, 50000}, {"A", 0, 0},     {"B", 20000, 0},
                                  {"C", 20000, 15000}, {"D", 0, 15000}, {"A", 100000, 100000}};
  struct Case {
    const char* deleted;
    std::string records;             // K.D's boundary records after the deletion
    std::vector<std::string> areas;  // S= shown: the recording, then the recall
    const char* missing;             // the point named as missing, or nullptr
    std::vector<std::string> sima;   // the parcel's records in the SIMA file
  };
  const Case cases[] = {
      {"1",
       "B01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nB01, 4 ,D,\r\n",
       {"300.0000000", "300.0000000"},
       nullptr,
       {"B01, 1 ,A,", "B01, 2 ,B,", "B01, 3 ,C,", "B01, 4 ,D,"}},
      {"4",
       "B01, 2 ,A,\r\nB01, 3 ,B,\r\nB01, 0 ,C,\r\nB01, 4 ,D,\r\n",
       {"300.0000000"},
       "C",
       {"B01, 2 ,A,", "B01, 3 ,B,", "B01, 4 ,D,"}},
      {"2",
       "B01, 0 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nB01, 4 ,D,\r\n",
       {"300.0000000"},
       "A",
       {"B01, 2 ,B,", "B01, 3 ,C,", "B01, 4 ,D,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    fs::remove_all(home.path() / "work");
    std::vector<std::string> script = {
        "answer 6", "answer 4", "answer 0", "answer @P", "answer", "answer 2", "answer 3", "answer 4",
        "answer 5", "answer", "answer Q", "answer", "answer",
        // 座標管理, data deletion of one point.
        "answer 5", "answer 6", std::string("answer ") + c.deleted, "answer", "answer", "answer 6",
        "answer 4", "answer 0", "answer @P", "answer Q", "answer"};
    // A computed parcel leaves the result menu to pass; a parcel not computed does not.
    if (c.missing == nullptr) script.push_back("answer");
    script.insert(script.end(), {"answer 5", "answer 5", "answer 1",
                                 "dialog " + (home.path() / "out.SIM").string(), "answer"});
    auto r = run(points, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(work("K.D")), "D00, 1 ,P,1,\r\n" + c.records + "D99,\r\n");
    // The area lines of the window (the results file is emptied when the results pass).
    EXPECT_EQ(values_after(r.transcript, "S="), c.areas) << test::utf8(r.transcript);
    if (c.missing != nullptr) {
      EXPECT_TRUE(
          test::contains(r.transcript, std::string("画地の点 ") + c.missing + " がないので計算しません"))
          << test::utf8(r.transcript);
    }
    std::vector<std::string> sima;
    std::istringstream in(test::read_file(home.path() / "out.SIM"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("B01,", 0) == 0) sima.push_back(line.substr(0, line.find('\r')));
    EXPECT_EQ(sima, c.sima);
  }
}

// The job of the test above, its rectangle recorded as parcel P on points 2..5, then the
// points edited in the spreadsheet: a row deleted, rows moved, a row inserted. The
// parcel's records follow their points as through a deletion: recalled, it is still the
// rectangle of 20 m by 15 m, 300 m², not the figure with the other A at (100, 100):
// (100 * 0 - 20 * 100 + 20 * 15 - 20 * 0 + 20 * 15 - 0 * 15 + 0 * 100 - 100 * 15) / 2,
// 1450 m² by its size.
TEST_F(AreaSession, ARecalledParcelFollowsItsPointsThroughTheSpreadsheet) {
  const std::vector<Pt> points = {{"X", 50000, 50000}, {"A", 0, 0},     {"B", 20000, 0},
                                  {"C", 20000, 15000}, {"D", 0, 15000}, {"A", 100000, 100000}};
  auto row = [](const char* name, double x, double y) {
    char line[96];
    std::snprintf(line, sizeof line, "%s, %13.5f , %13.5f , %10.4f , '\r\n", name, x, y, 0.0);
    return std::string(line);
  };
  const std::string x = row("X", 50, 50), a = row("A", 0, 0), b = row("B", 20, 0), c = row("C", 20, 15),
                    d = row("D", 0, 15), far_a = row("A", 100, 100), y = row("Y", 70, 70);
  struct Case {
    const char* what;
    std::string rows;
    std::string records;  // K.D's boundary records after the edit
  };
  const Case cases[] = {
      {"X deleted", a + b + c + d + far_a, "B01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nB01, 4 ,D,\r\n"},
      {"the rectangle turned round", x + d + c + b + a + far_a,
       "B01, 5 ,A,\r\nB01, 4 ,B,\r\nB01, 3 ,C,\r\nB01, 2 ,D,\r\n"},
      {"Y inserted first", y + x + a + b + c + d + far_a,
       "B01, 3 ,A,\r\nB01, 4 ,B,\r\nB01, 5 ,C,\r\nB01, 6 ,D,\r\n"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    fs::remove_all(home.path() / "work");
    const fs::path edited = home.path() / "edited.csv";
    test::write_file(
        edited,
        std::string("  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n") + t.rows);
    const std::vector<std::string> script = {
        "answer 6", "answer 4", "answer 0", "answer @P", "answer", "answer 2", "answer 3", "answer 4",
        "answer 5", "answer", "answer Q", "answer", "answer",
        // The spreadsheet input (5, 1, 11).
        "answer 5", "answer 1", "edit " + edited.string(), "answer 11",
        // The parcel recalled.
        "answer 6", "answer 4", "answer 0", "answer @P", "answer Q", "answer", "answer"};
    auto r = run(points, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(work("K.D")), "D00, 1 ,P,1,\r\n" + t.records + "D99,\r\n");
    EXPECT_EQ(values_after(r.transcript, "S="), (std::vector<std::string>{"300.0000000", "300.0000000"}))
        << test::utf8(r.transcript);
  }
}

// A point typed with a blank after its name ("K1 "), K1 (0, 0), K2 (0, 10), K3 (10, 10),
// recorded as parcel P and recalled: the recall finds K1 by its record "B01, 1 ,K1 ," and
// computes the triangle again, 10 * 10 / 2 = 50 m², rather than saying K1 is gone.
TEST_F(AreaSession, AParcelOnANameTypedWithATrailingBlankIsRecalled) {
  const std::vector<std::string> script = {
      "answer 5", "answer 1", "answer 0", "answer", "answer K1 ", "answer 0", "answer 0", "answer K2",
      "answer 0", "answer 10", "answer K3", "answer 10", "answer 10", "answer", "answer Q", "answer",
      // Recorded, then recalled.
      "answer 6", "answer 4", "answer 0", "answer @P", "answer", "answer 1", "answer 2", "answer 3", "answer",
      "answer Q", "answer", "answer", "answer 6", "answer 4", "answer 0", "answer @P", "answer Q", "answer",
      "answer"};
  auto r = test::run_session(script, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,P,1,\r\nB01, 1 ,K1 ,\r\nB01, 2 ,K2,\r\nB01, 3 ,K3,\r\nD99,\r\n");
  EXPECT_EQ(values_after(r.transcript, "S="), (std::vector<std::string>{"50.0000000", "50.0000000"}))
      << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "がないので計算しません")) << test::utf8(r.transcript);
}

// The total line under a parcel names it as it was answered: a lot number typed plainly
// whole (also one that begins with a double-byte character), a parcel of the file less
// its "@". The parcel is a rectangle of 10 m by 20 m: 200 m².
TEST_F(AreaSession, TheTotalLineNamesTheParcelAsAnswered) {
  const std::vector<Pt> points = {{"K1", 0, 0}, {"K2", 0, 20000}, {"K3", 10000, 20000}, {"K4", 10000, 0}};
  struct Case {
    const char* answer;
    std::vector<std::string> before_points;  // the new parcel's question for "@"
    const char* shown;
  };
  const Case cases[] = {
      {"123-4", {}, "123-4       "},
      {"567", {}, "567         "},
      {"甲1", {}, "甲1         "},
      {"@A1", {"answer"}, "A1          "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::vector<std::string> script = {"answer 6", "answer 4", "answer 0", "answer " + test::utf8(c.answer)};
    script.insert(script.end(), c.before_points.begin(), c.before_points.end());
    script.insert(script.end(), {"answer K1", "answer K2", "answer K3", "answer K4", "answer", "answer Q"});
    auto r = run(points, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(
        r.transcript, std::string("地番＝") + c.shown + "面積=     200.00㎡  累積=     200.00㎡   1筆"))
        << r.transcript;
  }
}

// A corner given by its coordinates has no point of the job that a parcel record could
// name: the parcel's area takes the corner, but the parcel is not recorded, and the user
// is told so, whether the corner comes last or first. A parcel recorded before stays.
// A, the 20 m square, is 400 m²; B and C have the corner (40, 0) in place of (20, 0):
// by the shoelace formula on (0, 0), (0, 20), (20, 20), (40, 0) twice the area is
// 0·20 − 0·0 + 0·20 − 20·20 + 20·0 − 40·20 + 40·0 − 0·0 = −1200, so 600 m².
TEST_F(AreaSession, ACornerGivenByCoordinatesIsNeverRecordedAsAnotherPoint) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  auto r = run(square, {"answer 6", "answer 4", "answer 0", "answer @A", "answer", "answer 1", "answer 2",
                        "answer 3", "answer 4", "answer",
                        // The corner last: "P" switches the prompt to coordinates.
                        "answer @B", "answer", "answer 1", "answer 2", "answer 3", "answer P", "answer 40",
                        "answer 0", "answer",
                        // The corner first (the prompt is still at coordinates), then points.
                        "answer @C", "answer", "answer 40", "answer 0", "answer P", "answer 1", "answer 2",
                        "answer 3", "answer", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,A,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\nD99,\r\n");
  const std::string told = " 座標で入力した点は画地に記録できないので、この画地は記録しません";
  std::size_t first = r.transcript.find(told);
  ASSERT_NE(first, std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find(told, first + 1), std::string::npos) << r.transcript;
  EXPECT_EQ(values_after(test::read_file(work("PRINTR.DAT")), "               S="),
            (std::vector<std::string>{"400.0000000", "600.0000000", "600.0000000"}));
}

// Parcels recorded with "@" live in the work file K.D, which ends with the program and
// which a read in place empties; a point file does not keep them, a SIMA file saved with
// its parcels does. Every road that would drop parcels not kept so asks first, with the
// same save and Cancel roads as for unsaved points.
TEST_F(AreaSession, RecordedParcelsAreOfferedASaveBeforeTheyAreLost) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  const std::string sim = (home.path() / "job.SIM").string();
  // Parcel A recorded, the area program left for the main menu, and the job saved as a
  // point file: the points and lines are saved, the parcel is not.
  const std::vector<std::string> recorded = {"answer 6",
                                             "answer 4",
                                             "answer 0",
                                             "answer @A",
                                             "answer",
                                             "answer 1",
                                             "answer 2",
                                             "answer 3",
                                             "answer 4",
                                             "answer",
                                             "answer Q",
                                             "answer",
                                             "answer",
                                             "answer 5",
                                             "answer 4",
                                             "answer 1",
                                             "dialog " + job().string()};
  const std::string block =
      "D00, 1 ,A,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\nD99,\r\n";
  const std::string at_end =
      "[msgbox 測量カル: 記録・変更した画地が保存されていません。座標+画地で保存してから終了しますか (?)]";
  const std::string at_read =
      "[msgbox 測量カルボ: 記録・変更した画地が保存されていません。座標+画地で保存してから読み込みますか "
      "(?)]";
  struct Case {
    const char* what;
    std::vector<std::string> then;
    std::string question;
    std::size_t asked;
    bool kept_in_sima, plain_end, parcels_in_work_file;
  };
  const Case cases[] = {
      {"END: stays, then saves them",
       {"answer 11", "msgbox cancel", "msgbox cancel", "answer 11", "msgbox ok", "dialog " + sim},
       at_end,
       2,
       true,
       false,
       false},
      {"END without saving", {"answer 11", "msgbox cancel", "msgbox ok"}, at_end, 1, false, false, false},
      {"saved with the parcels first",
       {"answer 5", "answer 5", "answer 1", "dialog " + sim, "answer", "answer 11", "msgbox ok"},
       at_end,
       0,
       true,
       true,
       false},
      {"read in place: stays",
       {"answer 5", "answer 4", "answer 3", "msgbox cancel", "msgbox cancel"},
       at_read,
       1,
       false,
       false,
       true},
      {"read in place after saving them",
       {"answer 5", "answer 4", "answer 3", "msgbox ok", "dialog " + sim, "dialog " + job().string()},
       at_read,
       1,
       true,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(sim);
    std::vector<std::string> script = recorded;
    script.insert(script.end(), c.then.begin(), c.then.end());
    auto r = run(square, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    std::size_t asked = 0;
    for (std::size_t at = r.transcript.find(c.question); at != std::string::npos;
         at = r.transcript.find(c.question, at + 1))
      ++asked;
    EXPECT_EQ(asked, c.asked) << r.transcript;
    EXPECT_EQ(test::contains(test::read_file(sim), "A99,\r\n" + block), c.kept_in_sima)
        << test::read_file(sim);
    EXPECT_EQ(test::contains(r.transcript, "[msgbox 測量カル: 終了します (i)]"), c.plain_end) << r.transcript;
    EXPECT_EQ(test::read_file(work("K.D")) == block, c.parcels_in_work_file);
  }
}

// The 20 m square P1 (0, 0), P2 (0, 20), P3 (20, 20), P4 (20, 0), and a corner typed at
// (40, 0) in place of P4: by the shoelace formula on (0, 0), (0, 20), (20, 20), (40, 0)
// the parcel is 600 m² (see above). Its point list cannot hold the typed corner (it would
// hold P3 again, a triangle of 200 m²), so nothing is made of the list: no area lines in
// the job's line file, no rectangular sheet, no division; the user is told so.
TEST_F(AreaSession, ABoundaryWithATypedCornerMakesNoFigureOfAnotherPoint) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  const std::string told = " 座標で入力した点があるので、面積図・面積結線・分割には使いません";
  const std::vector<std::string> boundary = {"answer 1",  "answer 2", "answer 3", "answer P",
                                             "answer 40", "answer 0", "answer"};
  auto with_boundary = [&](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), boundary.begin(), boundary.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  {
    SCOPED_TRACE("the area lines of a parcel left unrecorded, then the job saved");
    const fs::path saved = home.path() / "saved.PRN";
    auto r = run(square, with_boundary({"answer 6", "answer 4", "answer 0", "answer @B", "answer"},
                                       {"answer Q", "answer", "answer", "answer 5", "answer 4", "answer 1",
                                        "dialog " + saved.string()}));
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, "S=       600.0000000 ㎡")) << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, told)) << r.transcript;
    // The job had no lines: none was added.
    EXPECT_EQ(test::read_file(home.path() / "saved.SEN").find("=P"), std::string::npos)
        << test::read_file(home.path() / "saved.SEN");
    EXPECT_NE(r.screen.find("[SEN= 0 / "), std::string::npos) << r.screen;
  }
  {
    SCOPED_TRACE("the rectangular sheet");
    auto r = run(square, with_boundary({"answer 6", "answer 4", "answer 1", "answer @B", "answer"}, {}));
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, told)) << r.transcript;
    const std::string results = test::read_file(work("PRINTR.DAT"));
    EXPECT_EQ(results.find("面積"), std::string::npos) << results;
    EXPECT_EQ(results.find("200.0000000"), std::string::npos) << results;
  }
  {
    SCOPED_TRACE("the division");
    auto r = run(square, with_boundary({"answer 6", "answer 5", "answer @D", "answer"}, {}));
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, told)) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "分割対象")) << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, "地番＝D           面積=     600.00㎡")) << r.transcript;
  }
}

// The correction of a stored parcel: an inserted or changed corner given by coordinates is
// refused with a word and asked again, and a corner not given leaves the list as it was:
// the parcel registered after it is the square P4, P3, P2, P1 (400 m²) with no corner
// taken twice. "I" and coordinates registers the corner as a point of its own, which the
// parcel then holds.
TEST_F(AreaSession, AParcelCorrectionNeverTakesAnotherPointForACorner) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  const std::string refused = " 座標で入力した点は画地に入れられません。I で点を登録してください";
  const std::string recorded = "answer @A,answer ,answer 1,answer 2,answer 3,answer 4,answer ,answer Q,";
  struct Case {
    const char* what;
    std::vector<std::string> correction;
    std::string block_b;
    bool told;
  } cases[] = {
      {"an insertion by coordinates, then none",
       {"answer 2", "answer 1", "answer P", "answer 40", "answer 0", "answer"},
       "B01, 4 ,P4,\r\nB01, 3 ,P3,\r\nB01, 2 ,P2,\r\nB01, 1 ,P1,\r\n",
       true},
      {"an insertion not given",
       {"answer 2", "answer 1", "answer"},
       "B01, 4 ,P4,\r\nB01, 3 ,P3,\r\nB01, 2 ,P2,\r\nB01, 1 ,P1,\r\n",
       false},
      {"a change by coordinates, then none",
       {"answer 1", "answer 1", "answer P", "answer 90", "answer 90", "answer"},
       "B01, 4 ,P4,\r\nB01, 3 ,P3,\r\nB01, 2 ,P2,\r\nB01, 1 ,P1,\r\n",
       true},
      {"an insertion registered with I",
       {"answer 2", "answer 1", "answer I", "answer 40", "answer 0", "answer K5", "answer", "answer"},
       "B01, 4 ,P4,\r\nB01, 3 ,P3,\r\nB01, 2 ,P2,\r\nB01, 1 ,P1,\r\nB01, 5 ,K5,\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> script = {"answer 6", "answer 4", "answer 0"};
    std::istringstream in(recorded);
    for (std::string a; std::getline(in, a, ',');) script.push_back(a == "answer " ? "answer" : a);
    for (const char* a : {"answer 5", "answer @A", "answer 8"}) script.push_back(a);
    script.insert(script.end(), c.correction.begin(), c.correction.end());
    for (const char* a : {"answer 4", "answer B", "answer"}) script.push_back(a);
    auto r = run(square, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::string kd = test::read_file(work("K.D"));
    EXPECT_NE(kd.find("D00, 2 ,B,1,\r\n" + c.block_b + "D99,\r\n"), std::string::npos) << kd;
    EXPECT_EQ(test::contains(r.transcript, refused), c.told) << r.transcript;
  }
}

// Coordinate triangles of the square: a corner that names no point ("ZZ") is asked again,
// and the triangle is P1, P2, P3 as named, recorded once in K.D.
TEST_F(AreaSession, ATriangleCornerThatIsNoPointIsAskedAgain) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  auto r = run(square,
               {"answer 6", "answer 3", "answer", "answer", "answer @T", "answer", "answer 1", "answer 2",
                "answer 3", "answer 4", "answer", "answer 1", "answer 2", "answer ZZ", "answer 3", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,T,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\n"
            "E00,\r\nE01, 1 ,P1, 2 ,P2, 3 ,P3,\r\nE99,\r\nD99,\r\n");
  EXPECT_TRUE(test::contains(r.transcript, "ｱﾘﾏｾﾝ"));
}

// A parcel name with a comma would split its record (the type read from the name's second
// half): it is refused with a word and the parcel number asked again.
TEST_F(AreaSession, AParcelNameWithACommaIsAskedAgain) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  auto r = run(square,
               {"answer 6", "answer 3", "answer", "answer", "answer @T,X", "answer @T", "answer", "answer 1",
                "answer 2", "answer 3", "answer 4", "answer", "answer 1", "answer 2", "answer 3", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, " 地番に , は使えません")) << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,T,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\n"
            "E00,\r\nE01, 1 ,P1, 2 ,P2, 3 ,P3,\r\nE99,\r\nD99,\r\n");
}

// The parcels question is asked only where a parcel would be lost: not after the only
// parcel recorded was deleted, nor after a parcel saved to SIMA was deleted and recorded
// again the same. A parcel recorded and not saved is still asked for.
TEST_F(AreaSession, TheParcelsQuestionOnlyWhereAParcelWouldBeLost) {
  const std::vector<Pt> square = {{"P1", 0, 0}, {"P2", 0, 20000}, {"P3", 20000, 20000}, {"P4", 20000, 0}};
  const std::string sim = (home.path() / "job.SIM").string();
  const std::vector<std::string> record = {"answer @A", "answer",   "answer 1", "answer 2",
                                           "answer 3",  "answer 4", "answer"};
  const std::vector<std::string> remove = {"answer K", "answer A", "answer"};
  const std::string question =
      "[msgbox 測量カル: 記録・変更した画地が保存されていません。座標+画地で保存してから終了しますか (?)]";
  auto area = [&](std::vector<std::string>& s, std::initializer_list<const std::vector<std::string>*> steps) {
    for (const char* a : {"answer 6", "answer 4", "answer 0"}) s.push_back(a);
    for (const auto* step : steps) s.insert(s.end(), step->begin(), step->end());
    for (const char* a : {"answer Q", "answer", "answer"}) s.push_back(a);
  };
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool asked;
  };
  std::vector<Case> cases(3);
  cases[0].what = "recorded and deleted, the points saved";
  area(cases[0].script, {&record, &remove});
  for (const std::string& a :
       {std::string("answer 5"), std::string("answer 4"), std::string("answer 1"), "dialog " + job().string(),
        std::string("answer 11"), std::string("msgbox ok")})
    cases[0].script.push_back(a);
  cases[1].what = "saved to SIMA, deleted and recorded again the same";
  area(cases[1].script, {&record});
  for (const std::string& a : {std::string("answer 5"), std::string("answer 5"), std::string("answer 1"),
                               "dialog " + sim, std::string("answer")})
    cases[1].script.push_back(a);
  area(cases[1].script, {&remove, &record});
  for (const char* a : {"answer 11", "msgbox cancel", "msgbox ok"}) cases[1].script.push_back(a);
  cases[2].what = "recorded and not saved";
  area(cases[2].script, {&record});
  for (const char* a : {"answer 11", "msgbox cancel", "msgbox ok", "msgbox cancel", "msgbox ok"})
    cases[2].script.push_back(a);
  cases[2].asked = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = run(square, c.script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::contains(r.transcript, question), c.asked) << r.transcript;
  }
}

// A point list ("O", offered by the boundary prompt's hint) typed during a boundary gives
// the points of the boundary where the "O" was typed, after those taken before it. The
// pentagon Q1 (0, 0), Q2 (30, 5), Q3 (45, 30), Q4 (20, 50), Q5 (-5, 25) by the shoelace
// formula: twice the area is (0·5 - 30·0) + (30·30 - 45·5) + (45·50 - 20·30)
// + (20·25 + 5·50) + (-5·0 - 0·25) = 0 + 675 + 1650 + 750 + 0 = 3075, so 1537.5 m². The
// calculation sheet, the parcel's records, the division and the area lines saved with the
// job all hold that boundary, wherever the list was typed.
const std::vector<Pt> kPentagon = {
    {"Q1", 0, 0}, {"Q2", 30000, 5000}, {"Q3", 45000, 30000}, {"Q4", 20000, 50000}, {"Q5", -5000, 25000}};

TEST_F(AreaSession, APointListTypedInABoundaryGoesWhereItsOWasTyped) {
  ASSERT_EQ(twice_area(kPentagon), 3075000000);
  const std::string records =
      "D00, 1 ,P5,1,\r\nB01, 1 ,Q1,\r\nB01, 2 ,Q2,\r\nB01, 3 ,Q3,\r\nB01, 4 ,Q4,\r\nB01, 5 ,Q5,\r\nD99,\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> boundary;  // the answers up to the one that ends the boundary
  } cases[] = {
      {"the list after three points",
       {"answer 1", "answer 2", "answer 3", "answer O", "answer 4", "answer 5", "answer", "answer"}},
      {"the list at the first point", {"answer O", "answer 1-", "answer 5", "answer", "answer"}},
      {"the list at the second point",
       {"answer 1", "answer o", "answer 2", "answer 3", "answer", "answer 4", "answer 5", "answer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto with_boundary = [&](std::vector<std::string> head, const std::vector<std::string>& tail) {
      head.insert(head.end(), c.boundary.begin(), c.boundary.end());
      head.insert(head.end(), tail.begin(), tail.end());
      return head;
    };
    {
      SCOPED_TRACE("the calculation sheet and the parcel's records");
      auto r =
          run(kPentagon, with_boundary({"answer 6", "answer 4", "answer 1", "answer @P5", "answer"}, {}));
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      EXPECT_TRUE(test::contains(r.transcript, "S=      1537.5000000 ㎡")) << r.transcript;
      EXPECT_EQ(test::read_file(work("PRINTR.DAT")),
                "\r\n 地番  @P5\r\n" + rectangular_sheet(kPentagon, false));
      EXPECT_EQ(test::read_file(work("K.D")), records);
    }
    {
      SCOPED_TRACE("the area lines saved with the job");
      const fs::path saved = home.path() / "saved.PRN";
      auto r = run(kPentagon, with_boundary({"answer 6", "answer 4", "answer 1", "answer @P5", "answer"},
                                            {"answer Q", "answer", "answer", "answer 5", "answer 4",
                                             "answer 1", "dialog " + saved.string()}));
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      // One run on the area layer 6 round the boundary: Q1 to Q5 and back to Q1.
      std::vector<std::string> area_run;
      std::istringstream sen(test::read_file(home.path() / "saved.SEN"));
      for (std::string line; std::getline(sen, line);)
        if (line.size() > 27 && line[0] == '\'' && line.substr(26, 2) == " 6")
          area_run.push_back(line.substr(7, 2));
      EXPECT_EQ(area_run, (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4", "Q5", "Q1"}))
          << test::read_file(home.path() / "saved.SEN");
    }
    {
      SCOPED_TRACE("the division");
      auto r = run(kPentagon, with_boundary({"answer 6", "answer 5", "answer R"}, {}));
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      EXPECT_TRUE(test::contains(r.transcript, " Q1       Q2       Q3       Q4       Q5      \r\n"))
          << r.transcript;
      EXPECT_TRUE(test::contains(r.transcript, "分割対象  地番＝     面積＝ 1537.5 ㎡")) << r.transcript;
    }
  }
}

// The division holds its parcel in the point list while its items pick their points: a
// list typed there is refused with a word, and the parcel stays the pentagon (1537.5 m²,
// worked above) through the correction that follows; before, the list took the parcel's
// place (a parcel of one point, 0 m²).
TEST_F(AreaSession, NoPointListIsTypedWhileTheDivisionHoldsItsParcel) {
  const std::string refused = " ここでは点の一覧は使えません";
  struct Case {
    const char* what;
    std::vector<std::string> item;
  } cases[] = {
      {"the point to change", {"answer 8", "answer 1", "answer O", "answer 2", "answer", "answer"}},
      {"the point to insert", {"answer 8", "answer 2", "answer O", "answer", "answer"}},
      {"the base line", {"answer 1", "answer O", "answer 1", "answer 2", "answer", "answer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> script = {"answer 6", "answer 5", "answer R", "answer 1", "answer 2",
                                       "answer 3", "answer 4", "answer 5", "answer"};
    script.insert(script.end(), c.item.begin(), c.item.end());
    auto r = run(kPentagon, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, refused)) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "[[-,+,=],*,/,H,M,L,J,I,S,F,Q] 0 no.?")) << r.transcript;
    EXPECT_EQ(test::occurrences(r.transcript, "分割対象  地番＝     面積＝ 1537.5 ㎡"),
              test::occurrences(r.transcript, "分割対象"))
        << r.transcript;
    EXPECT_GE(test::occurrences(r.transcript, "分割対象"), 2u) << r.transcript;
  }
}

}  // namespace
}  // namespace kal
