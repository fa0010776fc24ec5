// The worked examples of the manual (data/KALVORI.TXT, "14. 計算の例"), typed into the
// program as the manual writes them, from a new job. The numbers checked are the ones the
// manual prints; they were worked out by hand from the observations (the compass rule
// with the angular misclosure shared equally, the levelling misclosure shared equally
// over the sections, the parcel cut where the strip next to the base line has the area
// asked for), not taken from the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;

using Script = std::vector<std::string>;

void append(Script& a, const Script& b) { a.insert(a.end(), b.begin(), b.end()); }

struct Known {
  std::string name, x, y, z;
};

// 14.1: 座標管理 1 → 0 (名XY), or 5 (名XYZ) when the points have heights; point 1 first.
Script known_points(const std::vector<Known>& points) {
  const bool heights = !points.front().z.empty();
  Script s = {"answer 5", "answer 1", heights ? "answer 5" : "answer 0", "answer"};
  for (const Known& p : points) {
    append(s, {"answer " + p.name, "answer " + p.x, "answer " + p.y});
    if (heights) s.push_back("answer " + p.z);
  }
  append(s, {"answer", "answer Q", "answer"});
  return s;
}

// One observation of the recorded traverses: h=, S=, V=, ﾃﾝﾒｲ=.
Script sight(const std::string& h, const std::string& s, const std::string& name) {
  return {"answer " + h, "answer " + s, "answer 90", "answer " + name};
}

struct ManualExample : ::testing::Test {
  test::TempDir home;
  fs::path file(const char* name) const { return home.path() / name; }
  // The result menu's 3:保存 (the print data) into book.TXT, back to the main menu, and
  // the job saved as job.PRN from 座標管理 4 → 1.
  Script keep_book_and_job() const {
    return {"answer 3", "answer",   "dialog " + file("book.TXT").string(), "answer", "answer 5",
            "answer 4", "answer 1", "dialog " + file("job.PRN").string()};
  }
  test::SessionResult run(const Script& script) {
    test::SessionResult r = test::run_session(script, home, home.path());
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    return r;
  }
  std::string book() const { return test::read_file(file("book.TXT")); }
  void expect_saved(const std::string& name, double x, double y, double z = 0) const {
    const test::SavedPoints saved = test::saved_points(test::read_file(file("job.PRN")));
    auto it = saved.find(name);
    ASSERT_NE(it, saved.end()) << name;
    // The manual gives millimetres, the file four decimals.
    EXPECT_NEAR(it->second.x, x, 0.00055) << name;
    EXPECT_NEAR(it->second.y, y, 0.00055) << name;
    EXPECT_NEAR(it->second.z, z, 0.00055) << name;
  }
};

// 14.2: A - P1 - P2 - P3 - A from the backsight B; the angles carried give 90-00-20 for
// A→P1 against 90-00-00, the legs corrected by 5 seconds each then end at A + (5, 12) mm.
TEST_F(ManualExample, ClosedTraverse) {
  Script s = known_points({{"A", "1000", "1000", ""}, {"B", "1200", "800", ""}});
  append(s, {"answer 1", "answer 3", "answer 6", "answer", "answer 4", "answer A", "answer B", "answer"});
  append(s, sight("135", "100.004", "P1"));
  append(s, sight("90.0010", "100.002", "P2"));
  append(s, sight("89.5955", "99.997", "P3"));
  append(s, sight("90.0005", "99.995", "A"));
  append(s, sight("90.0010", "100.004", "P1"));
  append(s, {"answer",                                     // end of the records
             "answer 10", "answer 1", "answer", "answer",  // continuous, from 3, simple
             "answer",                                     // 結果ＯＫ
             "answer"});                                   // the menu left: the result menu
  append(s, keep_book_and_job());
  const test::SessionResult r = run(s);
  const std::string t = r.transcript;
  EXPECT_TRUE(contains(t, "     n=  4  dm=    0-00-20\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "     n=  4  dx=     0.005  dy=     0.012  誤差＝    0.013000\r\n"))
      << test::utf8(t);
  EXPECT_TRUE(contains(t, "  総距離＝   399.998\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "       精度＝1/ 30769\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, " A=  315-00-00")) << test::utf8(t);

  const std::string b = book();
  EXPECT_TRUE(contains(b, "   3 P1        X=   1000.001  Y=   1100.001")) << test::utf8(b);
  EXPECT_TRUE(contains(b, "   4 P2        X=   1100.002  Y=   1099.998")) << test::utf8(b);
  EXPECT_TRUE(contains(b, "   5 P3        X=   1099.996  Y=    999.998")) << test::utf8(b);
  // Each leg's share of the closure, as the manual lists them.
  for (const char* leg : {"m=  - 0-00-05  x=     -0.001  y=     -0.003\r\n   3 P1",
                          "m=  - 0-00-05  x=     -0.002  y=     -0.003\r\n   4 P2",
                          "m=  - 0-00-05  x=     -0.001  y=     -0.003\r\n   5 P3",
                          "m=  - 0-00-05  x=     -0.001  y=     -0.003\r\n     A "})
    EXPECT_TRUE(contains(b, leg)) << leg << test::utf8(b);

  expect_saved("A", 1000, 1000);
  expect_saved("B", 1200, 800);
  expect_saved("P1", 1000.001, 1100.001);
  expect_saved("P2", 1100.002, 1099.998);
  expect_saved("P3", 1099.996, 999.998);
}

// 14.3: A (backsight B) - P1 - P2 - C, closing on D; carried 119-44-47 against 119-44-41.6.
TEST_F(ManualExample, ConnectingTraverse) {
  Script s = known_points({{"A", "1000", "1000", ""},
                           {"B", "1200", "800", ""},
                           {"C", "1080", "1360", ""},
                           {"D", "1000", "1500", ""}});
  append(s, {"answer 1", "answer 3", "answer 6", "answer", "answer 3", "answer A", "answer B", "answer"});
  append(s, sight("112.2250", "130.003", "P1"));
  append(s, sight("211.2155", "131.527", "P2"));
  append(s, sight("146.4840", "120.832", "C"));
  append(s, sight("234.1122", "161.245", "D"));
  append(s, {"answer", "answer 10", "answer 1", "answer", "answer", "answer", "answer"});
  append(s, keep_book_and_job());
  const test::SessionResult r = run(s);
  const std::string t = r.transcript;
  EXPECT_TRUE(contains(t, "     n=  4  dm=    0-00-05\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "   n-1=  3  dx=     0.005  dy=     0.002  誤差＝    0.005385\r\n"))
      << test::utf8(t);
  EXPECT_TRUE(contains(t, "  総距離＝   382.362\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "       精度＝1/ 71002\r\n")) << test::utf8(t);

  const std::string b = book();
  // The shares of the 5 seconds in whole seconds, as the manual lists them: P1, P2, C and
  // the closing sight on D.
  std::size_t at = 0;
  for (const char* m : {"m=  - 0-00-02", "m=  - 0-00-01", "m=  - 0-00-01", "m=  - 0-00-01  h=  234-11-22"}) {
    at = b.find(m, at);
    ASSERT_NE(at, std::string::npos) << m << test::utf8(b);
    at += 1;
  }
  EXPECT_TRUE(contains(b, "   5 P1        X=   1049.999  Y=   1120.002")) << test::utf8(b);
  EXPECT_TRUE(contains(b, "   6 P2        X=   1030.000  Y=   1249.999")) << test::utf8(b);
  // The known closing point is printed, not registered again.
  EXPECT_TRUE(contains(b, "     C         X=   1080.000  Y=   1360.000")) << test::utf8(b);

  expect_saved("P1", 1049.999, 1120.002);
  expect_saved("P2", 1030.000, 1249.999);
  expect_saved("C", 1080, 1360);
  EXPECT_EQ(test::saved_points(test::read_file(file("job.PRN"))).size(), 6u);
}

// 14.4: BM1 10.000 - P1 - P2 - BM2, observed 1.007 against the known 1.004.
TEST_F(ManualExample, OneWayLevelling) {
  Script s = known_points({{"BM1", "0", "0", "10"}, {"BM2", "0", "300", "11.004"}});
  append(s, {"answer 10",    "answer 1",   "answer",       "answer 3",     "answer 1",  // clear, level data
             "answer BM1",   "answer",     "answer 1.532",                  // start, its height, BS
             "answer 0.874", "answer P1",  "answer P",     "answer 1.215",  // P1, turning
             "answer 1.603", "answer P2",  "answer P",     "answer 1.408",  // P2, turning
             "answer 0.671", "answer BM2", "answer Q",                      // BM2, back to the menu
             "answer 2",     "answer 1",   "answer",                        // compute, from 3
             "answer",       "answer",     "answer",                        // no registration, heights
             "answer"});                                                    // the menu left
  append(s, keep_book_and_job());
  const test::SessionResult r = run(s);
  const std::string t = r.transcript;
  EXPECT_TRUE(contains(t, "P1           10.6580\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "P2           10.2700\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "BM2          11.0070\r\n")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "   片道閉合点  H=    11.007      2 BM2      H=    11.004 ")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "   決定閉合点  H=    11.004  ")) << test::utf8(t);
  // Right of "FS=": after BM1's backsight the line of sight, 10 + 1.532; after a
  // foresight the point's height (10 + 1.532 - 0.874 for P1), which stays there after the
  // turning point's backsight.
  EXPECT_TRUE(contains(t, "[R]         11.532FS=? 0.874")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "[R]         10.658FS=? P")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "[R]         10.658FS=? 1.603")) << test::utf8(t);

  const std::string b = book();
  // Rise and fall: 0.658, -0.388, 0.737, sum 1.007.
  EXPECT_TRUE(contains(b, "                     [fn-bn]   1.007     1.007 \r\n")) << test::utf8(b);
  const char* rows[] = {"BM1                                                                        10.000 ",
                        "P1          0.658     0.000     0.658              -0.001       0.657      10.657 ",
                        "P2         -0.388     0.000              -0.388    -0.001      -0.389      10.268 ",
                        "BM2         0.737     0.000     0.737              -0.001       0.736      11.004 "};
  for (const char* row : rows) EXPECT_TRUE(contains(b, row)) << row << test::utf8(b);
  EXPECT_TRUE(contains(b, "      復    0.000       閉合差  0.003   平均補正  0.00100000")) << test::utf8(b);
  // No registration was chosen: the known points keep their heights.
  expect_saved("BM1", 0, 0, 10);
  expect_saved("BM2", 0, 300, 11.004);
}

// 14.5: the lot K1 K2 K3 K4 (1350 m2) cut parallel to K1-K4, 465 m2 next to it (15.5 m
// from the line), then 465 m2 on the far side (885 m2 kept, 29.5 m from the line).
TEST_F(ManualExample, ParcelDivision) {
  Script s = known_points({{"K1", "100", "100", ""},
                           {"K2", "100", "140", ""},
                           {"K3", "130", "150", ""},
                           {"K4", "130", "100", ""}});
  append(
      s,
      {"answer 6",  "answer 5",    "answer @12-1",
       "answer",  // 新規 [Y,W,N]Y
       "answer K1", "answer K2",   "answer K3",    "answer K4", "answer",
       "answer 1",  "answer K1",   "answer K4",    "answer",    "answer",  // the base line
       "answer 5",  "answer 465",  "answer A1",    "answer",    "answer A2",
       "answer",    "answer -465", "answer B1",    "answer",    "answer B2",
       "answer",    "answer",      "answer",       "answer"});  // division menu, area menu: the result menu
  append(s, keep_book_and_job());
  const test::SessionResult r = run(s);
  const std::string t = r.transcript;
  EXPECT_TRUE(contains(t, "新規 [Y,W,N]Y ? ")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "S=      1350.0000000 ㎡")) << test::utf8(t);
  EXPECT_TRUE(contains(t, " K4       K3       K2       K1      ")) << test::utf8(t);
  EXPECT_TRUE(contains(t, "分割対象  地番＝ 12-1    面積＝ 1350 ㎡")) << test::utf8(t);
  EXPECT_TRUE(contains(t, " 1350 － 465 ＝ 885 ㎡")) << test::utf8(t);
  // Each trial line: the offset tried (the middle of 0..50, then of 0..25) and the area of
  // the trial before it: the whole lot first, then the 25 m strip, 25 x 30 = 750.
  EXPECT_TRUE(contains(t, "分割面積=? 465\r\n 25            1350 \r\n 12.5          ")) << test::utf8(t);
  const std::size_t second = t.find(" 12.5          ");
  ASSERT_NE(second, std::string::npos);
  EXPECT_NEAR(std::stod(t.substr(second + 15, 20)), 750, 1e-9) << test::utf8(t);
  // The areas found lie from the area asked up to 0.001 more.
  for (const char* found : {"距離＝ 15.5    面積＝ 465.000", "距離＝ 29.5    面積＝ 885.000"})
    EXPECT_TRUE(contains(t, found)) << found << test::utf8(t);
  // The far end along the base line first.
  EXPECT_LT(t.find(" X=    130.000  Y=    115.500"), t.find(" X=    100.000  Y=    115.500"))
      << test::utf8(t);

  const std::string b = book();
  EXPECT_TRUE(contains(b, "   5 A1        X=    130.000  Y=    115.500")) << test::utf8(b);
  EXPECT_TRUE(contains(b, "   6 A2        X=    100.000  Y=    115.500")) << test::utf8(b);
  EXPECT_TRUE(contains(b, "   7 B1        X=    130.000  Y=    129.500")) << test::utf8(b);
  EXPECT_TRUE(contains(b, "   8 B2        X=    100.000  Y=    129.500")) << test::utf8(b);
  expect_saved("A1", 130, 115.5);
  expect_saved("A2", 100, 115.5);
  expect_saved("B1", 130, 129.5);
  expect_saved("B2", 100, 129.5);
  // The lot is recorded in the parcel file as a closed lot.
  EXPECT_TRUE(contains(test::read_file(home.path() / "work" / "K.D"), "D00, 1 ,12-1,1,\r\n"));
}

}  // namespace
}  // namespace kal
