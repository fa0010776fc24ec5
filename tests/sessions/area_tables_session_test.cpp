// Whole sessions of the area program's triangle sheets: the Heron table (three sides),
// the triangle table (base and height) and the coordinate triangles (corners picked,
// recorded in K.D and computed again from it). The expected sheets are worked out here
// from whole millimetres: Heron's formula in integers, the area of a triangle from the
// cross product of its sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>

#include "support/fixed_text.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::at_half;
using test::fixed;
using test::rjust;
using test::round_units;

using test::contains;

struct Pt {
  std::string name;
  std::int64_t x, y, z;  // millimetres
};

struct AreaTables : ::testing::Test {
  test::TempDir home;
  fs::path work(const char* f) const { return home.path() / "work" / f; }
  test::SessionResult run(const std::vector<std::string>& script, const std::vector<Pt>& points = {}) {
    if (points.empty()) return test::run_session(script, home, home.path());
    std::string prn;
    for (const Pt& p : points)
      prn += p.name + " " + fixed(p.x, 3) + " " + fixed(p.y, 3) + " " + fixed(p.z, 3) + " \r\n";
    fs::path job = home.path() / "job.PRN";
    test::write_file(job, prn + "\x1a\r\n");
    return test::run_session(script, home, home.path(), {job.string()});
  }
};

// ---- Heron table ----------------------------------------------------------------------

// A Heron row: the sides in millimetres and the area in square micrometres... that is,
// units of 10^-6 m², rounded half up.
struct HeronRow {
  std::int64_t a, b, c;
  std::int64_t area;
};

std::int64_t heron_micro(std::int64_t a, std::int64_t b, std::int64_t c, bool* near_half = nullptr) {
  // 16 A² in mm^4; A in mm² is then 10^-6 m², the unit the table rounds to.
  __int128 p = static_cast<__int128>(a + b + c) * (-a + b + c) * (a - b + c) * (a + b - c);
  long double area = std::sqrt(static_cast<long double>(p)) / 4;
  long double frac = area - std::floor(area);
  if (near_half) *near_half = std::fabs(frac - 0.5L) < 1e-3L;
  return static_cast<std::int64_t>(std::floor(area + 0.5L));
}

std::string heron_line(int n, const HeronRow& r) {
  return rjust(std::to_string(n), 3) + "  " + rjust(fixed(r.a, 3), 8) + "  " + rjust(fixed(r.b, 3), 8) +
         "  " + rjust(fixed(r.c, 3), 8) + " " + "  " + rjust(fixed(r.area, 6), 14) + "\r\n";
}

TEST_F(AreaTables, HeronTableAgainstHeronsFormulaInWholeMillimetres) {
  std::mt19937 gen(120);
  std::uniform_int_distribution<std::int64_t> side(1000, 99999);
  std::vector<HeronRow> random_rows;
  while (random_rows.size() < 8) {
    std::int64_t a = side(gen), b = side(gen), c = side(gen);
    if (a >= b + c || b >= a + c || c >= a + b) continue;
    bool near_half = false;
    std::int64_t area = heron_micro(a, b, c, &near_half);
    if (!near_half) random_rows.push_back({a, b, c, area});
  }
  auto typed = [](std::int64_t mm) { return "answer " + fixed(mm, 3); };
  std::vector<std::string> script = {"answer 6", "answer 1", "answer 12-1",
                                     // 3, 4, 5: area 6.
                                     "answer 3", "answer 4", "answer 5",
                                     // 1, 1, 3 is no triangle; 1, 2, 3 is a flat one.
                                     "answer 1", "answer 1", "answer 3", "answer 1", "answer 2", "answer 3",
                                     // An empty "b=" asks "a=" again, an empty "c=" asks "b=".
                                     "answer 9", "answer", "answer 9", "answer 9", "answer", "answer 9",
                                     "answer 9"};
  for (std::size_t i = 0; i < 4; ++i) {
    const HeronRow& r = random_rows[i];
    script.insert(script.end(), {typed(r.a), typed(r.b), typed(r.c)});
  }
  // The parcel ends; an empty parcel number and no rows; then the other rows.
  script.insert(script.end(), {"answer", "answer", "answer", "answer 13"});
  for (std::size_t i = 4; i < random_rows.size(); ++i) {
    const HeronRow& r = random_rows[i];
    script.insert(script.end(), {typed(r.a), typed(r.b), typed(r.c)});
  }
  script.insert(script.end(), {"answer", "answer q"});
  auto r = run(script);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;

  const std::string header = "番号    A-B       B-C       C-A          面積\r\n";
  auto total_line = [](std::int64_t micro) {
    return "                           合計  " + rjust(fixed(micro, 6), 17) + " ㎡\r\n";
  };
  const HeronRow equilateral{9000, 9000, 9000, heron_micro(9000, 9000, 9000)};
  std::vector<HeronRow> first = {{3000, 4000, 5000, 6000000}, {1000, 2000, 3000, 0}, equilateral};
  first.insert(first.end(), random_rows.begin(), random_rows.begin() + 4);
  std::string expected = " 地番  12-1\r\n" + header;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    expected += heron_line(static_cast<int>(i + 1), first[i]);
    total += first[i].area;
  }
  expected += total_line(total);
  // The empty parcel: a heading, no rows, the total unchanged; no "_" after it.
  expected += "_\r\n 地番  \r\n" + header + total_line(total) + " 地番  13\r\n" + header;
  for (std::size_t i = 4; i < random_rows.size(); ++i) {
    expected += heron_line(static_cast<int>(i - 3), random_rows[i]);
    total += random_rows[i].area;
  }
  // The total runs on over every parcel of the table.
  expected += total_line(total) + "_\r\n";
  EXPECT_EQ(test::read_file(work("PRINTR.DAT")), expected);
  EXPECT_TRUE(contains(r.transcript, "s= 6 \r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "計算出来ません\r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "合計＝" + rjust(fixed(total, 6), 18) + " ㎡")) << r.transcript;
}

// ---- Triangle table --------------------------------------------------------------------

struct Range {
  int length_decimals, product_decimals, area_decimals;
  const char* between;  // between the fields of a row
};
Range range_of(int t) {
  if (t > 100) return {3, 6, 7, " "};
  if (t > 10) return {2, 4, 5, "　"};
  return {1, 2, 3, "　 "};
}

// A row's base, height and product (base and height in mm, product in 10^-6 m²) in T's
// picture.
std::string sheet_row(int t, std::int64_t base, std::int64_t height) {
  Range g = range_of(t);
  const int width = g.length_decimals + 5;
  std::int64_t product = base * height;
  EXPECT_FALSE(at_half(base, 3, g.length_decimals) || at_half(height, 3, g.length_decimals) ||
               at_half(product, 6, g.product_decimals));
  return rjust(fixed(round_units(base, 3, g.length_decimals), g.length_decimals),
               static_cast<std::size_t>(width)) +
         g.between +
         rjust(fixed(round_units(height, 3, g.length_decimals), g.length_decimals),
               static_cast<std::size_t>(width)) +
         g.between +
         rjust(fixed(round_units(product, 6, g.product_decimals), g.product_decimals),
               static_cast<std::size_t>(g.product_decimals + 8)) +
         "\r\n";
}

// The totals lines of a double area in 10^-6 m², moved to `column`.
std::string sheet_totals(int t, std::int64_t twice, int column) {
  Range g = range_of(t);
  std::string pad(static_cast<std::size_t>(column), ' ');
  std::int64_t area = twice * 5;  // 10^-7 m²
  EXPECT_FALSE(at_half(twice, 6, g.product_decimals) || at_half(area, 7, g.area_decimals));
  return pad + "倍面積              " +
         rjust(fixed(round_units(twice, 6, g.product_decimals), g.product_decimals),
               static_cast<std::size_t>(g.product_decimals + 11)) +
         "\r\n" + pad + "面積　              " +
         rjust(fixed(round_units(area, 7, g.area_decimals), g.area_decimals),
               static_cast<std::size_t>(g.area_decimals + 11)) +
         "㎡\r\n";
}

TEST_F(AreaTables, TriangleTableInEveryRoundingRange) {
  // T as answered, and as the sheet takes it (0 gives 100).
  for (auto [answer, t] : {std::pair{"1000", 1000}, {"100", 100}, {"20", 20}, {"10", 10}, {"0", 100}}) {
    SCOPED_TRACE(answer);
    test::TempDir fresh;
    auto r = test::run_session({"answer 6", "answer 2", std::string("answer ") + answer, "answer S1",
                                // Two rows and the totals.
                                "answer 12.346", "answer 6.789", "answer 5.2", "answer 3.117", "answer",
                                // A row, then an empty height: the parcel is dropped.
                                "answer S2", "answer 40.004", "answer 6.789", "answer 7", "answer",
                                // No rows at all.
                                "answer S3", "answer", "answer Q"},
                               fresh, fresh.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::string header = " 番号   底辺     高さ         積\r\n";
    std::string expected = " 地番  S1\r\n" + header + "   1 " + sheet_row(t, 12346, 6789) + "   2 " +
                           sheet_row(t, 5200, 3117) + sheet_totals(t, 12346 * 6789 + 5200 * 3117, 0) +
                           "_\r\n 地番  S2\r\n" + header + "   1 " + sheet_row(t, 40004, 6789) +
                           "_\r\n 地番  S3\r\n" + header + sheet_totals(t, 0, 0);
    EXPECT_EQ(test::read_file(fresh.path() / "work" / "PRINTR.DAT"), expected);
    // The screen row always shows three, three and six decimals.
    EXPECT_TRUE(contains(r.transcript, "   12.346 ×    6.789 ＝       83.816994\r\n")) << r.transcript;
  }
}

// ---- Coordinate triangles --------------------------------------------------------------

// The row of a triangle on the sheet of form 0 or 1 with T = 100: number, names, the sides
// C-A, A-B, B-C (mm, rounded to centimetres), base and height (mm).
std::string coordinate_row(int n, const std::string& a, const std::string& b, const std::string& c,
                           std::array<std::int64_t, 3> sides, std::int64_t base, std::int64_t height) {
  auto name = [](const std::string& s) { return s + std::string(8 - s.size(), ' '); };
  std::string row = rjust(std::to_string(n), 4) + "  " + name(a) + " " + name(b) + " " + name(c);
  std::string sides_text = " ";
  for (std::int64_t s : sides) sides_text += rjust(fixed(round_units(s, 3, 2), 2), 7) + "  ";
  return row + sides_text + sheet_row(100, base, height);
}

TEST_F(AreaTables, CoordinateTrianglesRecordedAndComputedAgainFromTheParcelFile) {
  const std::vector<Pt> points = {
      {"A", 0, 0, 0}, {"B", 0, 3000, 0}, {"C", 4000, 0, 0}, {"D", 4000, 3000, 0}, {"E", 0, 6000, 0}};
  auto r = run({"answer 6",
                // A parcel of the coordinate area: it has no triangles.
                "answer 4", "answer 0", "answer @Z", "answer", "answer 1", "answer 2", "answer 3", "answer",
                "answer Q", "answer 3", "answer 100", "answer 1", "answer @Z",
                // A new parcel: its perimeter, two triangles and one on a straight line.
                "answer @Q1", "answer", "answer 1", "answer 2", "answer 4", "answer 3", "answer", "answer 1",
                "answer 2", "answer 3", "answer 2", "answer D", "answer 3", "answer 1", "answer 2",
                "answer 5", "answer",
                // The same parcel again, from the parcel file: nothing is picked.
                "answer @Q1", "answer Q"},
               points);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "三斜データはありません")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "計算出来ません")) << r.transcript;
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,Z,1,\r\nB01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nD99,\r\n"
            "D00, 2 ,Q1,1,\r\nB01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 4 ,D,\r\nB01, 3 ,C,\r\nE00,\r\n"
            "E01, 1 ,A, 2 ,B, 3 ,C,\r\nE01, 2 ,B, 4 ,D, 3 ,C,\r\nE99,\r\nD99,\r\n");
  // Both triangles: base 5.00, height 2 x 6 / 5 = 2.40.
  const std::string header =
      " 番号   A        B        C         C-A      A-B      B-C      底辺     高さ         積\r\n";
  const std::string sheet = header + coordinate_row(1, "A", "B", "C", {4000, 3000, 5000}, 5000, 2400) +
                            coordinate_row(2, "B", "D", "C", {5000, 4000, 3000}, 5000, 2400) +
                            sheet_totals(100, 24000000, 55);
  std::string results = test::read_file(work("PRINTR.DAT"));
  std::size_t first = results.find(" 地番  @Q1\r\n" + sheet);
  ASSERT_NE(first, std::string::npos) << results;
  EXPECT_NE(results.find(" 地番  @Q1\r\n" + sheet, first + 1), std::string::npos) << results;
  // The area lines: the parcel Z (4 vertices), then twice the perimeter of Q1 (5) and its
  // two triangles' sides (6 each); the triangle on a straight line stored nothing.
  EXPECT_TRUE(contains(r.screen, "[SEN= 38 / ")) << r.screen;
}

TEST_F(AreaTables, CoordinateTriangleOnTheSlopeInThreeDimensionalMode) {
  // A at height 0, B 4 m up, C at 0: AB = 5, BC = √41, CA = 4, area 10 on the slope.
  const std::vector<Pt> points = {{"A", 0, 0, 0}, {"B", 0, 3000, 4000}, {"C", 4000, 0, 0}};
  auto r = run({"answer ZE=", "answer ZE=", "answer ZE=", "answer 6", "answer 3", "answer 100", "answer 2",
                "answer T", "answer 1", "answer 2", "answer 3", "answer", "answer Q", "answer 0"},
               points);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "斜面  三斜丸め[ 10 20 100 1000 ] T=100")) << r.transcript;
  // Base √41 = 6.40, height floor(2 x 10 x 100 / 6.40 + 0.5) / 100 = 3.13: area 10.016.
  EXPECT_EQ(test::read_file(work("PRINTR.DAT")), "\r\n 地番  T\r\n 番号   底辺     高さ         積\r\n   1 " +
                                                     sheet_row(100, 6400, 3130) +
                                                     sheet_totals(100, 6400 * 3130, 0) + "\r\n");
  EXPECT_TRUE(contains(r.transcript, "面積＝         10.0160000 ㎡")) << r.transcript;
}

TEST_F(AreaTables, RandomCoordinateTrianglesAgainstTheCrossProduct) {
  std::mt19937 gen(122);
  std::uniform_int_distribution<std::int64_t> coordinate(-60000, 60000);
  std::vector<Pt> points;
  std::vector<std::string> script = {"answer 6", "answer 3", "answer 1000", "answer 2", "answer R"};
  std::string rows;
  std::int64_t twice_total = 0;
  int n = 0;
  while (n < 12) {
    Pt c[3];
    for (Pt& p : c) p = {"", coordinate(gen), coordinate(gen), 0};
    std::int64_t cross = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x);
    cross = cross < 0 ? -cross : cross;  // twice the area, mm²
    long double longest = 0;
    for (int i = 0; i < 3; ++i) {
      long double dx = static_cast<long double>(c[i].x - c[(i + 1) % 3].x);
      long double dy = static_cast<long double>(c[i].y - c[(i + 1) % 3].y);
      longest = std::max(longest, std::sqrt(dx * dx + dy * dy));
    }
    // Base and height to the millimetre, away from the halves where a rounding of the
    // program's binary values could fall either way.
    if (std::fabs(longest - std::floor(longest) - 0.5L) < 1e-3L) continue;
    std::int64_t base = static_cast<std::int64_t>(std::floor(longest + 0.5L));
    long double h = static_cast<long double>(cross) / static_cast<long double>(base);
    if (base == 0 || std::fabs(h - std::floor(h) - 0.5L) < 1e-3L) continue;
    std::int64_t height = static_cast<std::int64_t>(std::floor(h + 0.5L));
    ++n;
    for (Pt& p : c) {
      p.name = "P" + std::to_string(points.size() + 1);
      points.push_back(p);
      script.push_back("answer " + std::to_string(points.size()));
    }
    rows += rjust(std::to_string(n), 4) + " " + sheet_row(1000, base, height);
    twice_total += base * height;
  }
  script.insert(script.end(), {"answer", "answer Q", "answer 0"});
  auto r = run(script, points);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // A parcel not recorded: no perimeter, and nothing written to K.D.
  EXPECT_EQ(test::read_file(work("PRINTR.DAT")), "\r\n 地番  R\r\n 番号   底辺     高さ         積\r\n" +
                                                     rows + sheet_totals(1000, twice_total, 0) + "\r\n");
  EXPECT_EQ(test::read_file(work("K.D")), "");
}

}  // namespace
}  // namespace kal
