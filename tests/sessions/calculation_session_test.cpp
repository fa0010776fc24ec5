// The calculation of a record store written by hand in the store's fixed columns: an
// open traverse (two legs and a side shot, with heights) and a radial traverse from a
// station without backsight, computed from item 10 of the various-traverse menu in the
// continuous, single and manual modes. Registered coordinates are checked against
// bearings and distances worked out here; the calculation book against its columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "frame/frame.h"
#include "platform/files.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

constexpr double kDeg = M_PI / 180;

struct Pt {
  double x, y, z;
};

// A (1000, 1000, 10) with its backsight B at (1100, 1100): the zero direction is 45.
// C (2000, 2000) is the radial station.
constexpr Pt kA{1000, 1000, 10};
constexpr Pt kC{2000, 2000, 0};

// The target of a sight from `from` along bearing `bearing` with slope distance s,
// zenith angle v, instrument height i and target height f; the horizontal distance is
// multiplied by `factor`.
Pt sight(Pt from, double bearing, double s, double v, double i, double f, double factor = 1) {
  double d = s * std::sin(v * kDeg) * factor;
  return {from.x + d * std::cos(bearing * kDeg), from.y + d * std::sin(bearing * kDeg),
          from.z + s * std::cos(v * kDeg) + i - f};
}

// The open traverse: T1 at 90 from the backsight (bearing 135), 100 m at zenith 80;
// at T1 (instrument 1.55) 270 from the back direction 315 gives 225, 50 m at 95-30;
// at T2 (instrument 1.4) the side shot S1 45 from the back direction 45: bearing 90.
struct OpenTraverse {
  Pt t1, t2, s1;
  explicit OpenTraverse(double factor = 1) {
    t1 = sight(kA, 135, 100, 80, 1.5, 1.45, factor);
    t2 = sight(t1, 225, 50, 95.5, 1.55, 1.6, factor);
    s1 = sight(t2, 90, 30, 90, 1.4, 1.4, factor);
  }
};

// Radial sights from C, horizontal angles taken as bearings (less the zero direction).
Pt radial(double bearing, double d) {
  return {kC.x + d * std::cos(bearing * kDeg), kC.y + d * std::sin(bearing * kDeg), 0};
}

const char* const kOpenBlock[] = {
    "1",
    "*A                B                 1.500",
    "T 100.000  80.0000  90.0000  1.450 T1        1.550",
    "T  50.000  95.3000 270.0000  1.600 T2        1.400",
    "'  30.000  90.0000  45.0000  1.400 S1       ",
};
const char* const kRadialBlock[] = {
    "2",
    "*C        ｵｳﾀﾞﾝ    0.000",
    "'  40.000  90.0000  30.0000  0.000 R1       ",
    "'  25.000  90.0000 300.0000  0.000 R2       ",
};

std::string f3(double v, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.3f", width, v);
  return buf;
}

bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

struct CalculationSession : test::TraverseFixture {
  Kalvori& start(std::vector<std::string> script) {
    Kalvori& k = TraverseFixture::start(std::move(script));
    prepare_run();
    set_point(1, "A", kA.x, kA.y, kA.z);
    set_point(2, "B", 1100, 1100, 0);
    set_point(3, "C", kC.x, kC.y, kC.z);
    return k;
  }
  void add(const Sjis& record, const Sjis& note = "") {
    append_field_book_record(p->k, record);
    p->k.fieldbook.field_book_notes.at(p->k.work.field_book_count) = note;
  }
  void add_open_block() {
    for (const char* r : kOpenBlock) add(r);
  }
  void add_radial_block() {
    add(kRadialBlock[0]);
    add(kRadialBlock[1]);
    add(kRadialBlock[2], "15ABC");
    add(kRadialBlock[3], "9");
  }
  // The traverse program from the main menu's start, until it leaves for another entry.
  Entry run() {
    Entry left = run_until_jump(traverse_menu);
    p->k.pf.files.close_all();
    return left;
  }
  std::string book() { return test::read_file(p->home.path() / "work" / "PRINTR.DAT"); }
  std::string transcript() { return p->backend.transcript(); }
  void expect_point(double i, const char* name, Pt e) {
    const PointTable& t = p->k.points;
    EXPECT_EQ(t.point_names.at(i), name) << i;
    EXPECT_NEAR(t.point_x.at(i), e.x, 1e-6) << name;
    EXPECT_NEAR(t.point_y.at(i), e.y, 1e-6) << name;
    EXPECT_NEAR(t.point_z.at(i), e.z, 1e-6) << name;
  }
  // A simple result line's coordinates.
  static std::string xyz(Pt e) {
    return "X=" + f3(e.x, 11) + "  Y=" + f3(e.y, 11) + (e.z != 0 ? "  Z=" + f3(e.z, 11) : "");
  }
};

TEST_F(CalculationSession, ContinuousSimpleBookRegistersFromTheStartNumber) {
  Kalvori& k = start({
      "answer 3", "answer 10",  // various traverses, calculation
      "answer 1",               // continuous
      "answer",                 // start number: the next free one (4)
      "answer",                 // print mode: simple
      "answer",                 // leave the various-traverse menu
  });
  add_open_block();
  add_radial_block();
  run();

  OpenTraverse o;
  expect_point(4, "T1", o.t1);
  expect_point(5, "T2", o.t2);
  expect_point(6, "S1", o.s1);
  expect_point(7, "R1", radial(30, 40));
  expect_point(8, "R2", radial(300, 25));
  EXPECT_EQ(k.points.point_count, 8);
  // A sight's note is its point's code; its first character the line type of its vertex.
  EXPECT_EQ(k.points.point_codes.at(7), "15ABC");
  ASSERT_EQ(k.lines.line_vertex_count, 5);
  EXPECT_EQ(k.lines.line_vertex_point.at(4), 7);
  EXPECT_EQ(k.lines.line_vertex_type.at(4), 1);
  EXPECT_EQ(k.lines.line_vertex_type.at(1), 9);
  EXPECT_EQ(k.lines.line_vertex_name.at(5), "R2");

  const std::string r = book();
  // The head: both points of the station record, then the station line.
  EXPECT_EQ(r.rfind("_\r\n基準点  \r\n", 0), 0u) << r;
  EXPECT_TRUE(contains(r, "\r\nﾊﾞｯｸ点  \r\n")) << r;
  EXPECT_TRUE(contains(r, "\r\n\r\n               A=   45-00-00  Z=     10.000  i=      1.500\r\n")) << r;
  // Each leg: its observation, its point, the turn with the new instrument height.
  EXPECT_TRUE(
      contains(r, "\r\n\r\n               h=   90-00-00  S=    100.000  V=   80-00-00  f= 1.450\r\n   4 T1 "))
      << r;
  EXPECT_TRUE(contains(r, xyz(o.t1) +
                              "\r\n\r\nﾀ-ﾝ   i= 1.550\r\n               h=  270-00-00  S=     50.000  V=   "
                              "95-30-00  f= 1.600\r\n"))
      << r;
  EXPECT_TRUE(contains(r, xyz(o.t2) + "\r\n\r\nﾀ-ﾝ   i= 1.400\r\n               H=   45-00-00")) << r;
  EXPECT_TRUE(contains(r, xyz(o.s1))) << r;
  // The radial block after a separator: no heights, no target heights.
  EXPECT_TRUE(contains(r, "\r\n_\r\n基準点  \r\n")) << r;
  EXPECT_TRUE(
      contains(r,
               "\r\n\r\n               A=    0-00-00\r\n\r\n               H=   30-00-00  S=     40.000  "
               "V=   90-00-00\r\n"))
      << r;
  EXPECT_TRUE(contains(r, xyz(radial(30, 40)))) << r;
  EXPECT_TRUE(contains(transcript(), test::utf8("ｹｲｻﾝ ｵﾜﾘ"))) << transcript();
  EXPECT_TRUE(contains(transcript(), "[sound chimes.wav]")) << transcript();
}

TEST_F(CalculationSession, StandardBookHasTheDefaultColumnsOfAnOpenTraverse) {
  start({"answer 3", "answer 10", "answer 1", "answer", "answer 2", "answer"});
  add_open_block();
  run();
  OpenTraverse o;
  expect_point(4, "T1", o.t1);
  const std::string r = book();
  // Items 0-6 and 17-20 for an open traverse with heights, millimetre units.
  // Each title one right of its field's centre (an odd spare blank to the left).
  const std::string heading = std::string("  機械点") + "   機高" + "   視準点 " + "   視高" + "    水平角 " +
                              "   斜距離 " + "   高度角 " + "      Ｘ    " + "      Ｙ    " + "     Ｚ   " +
                              "    点名  ";
  EXPECT_EQ(heading.size(), 107u);
  EXPECT_TRUE(contains(r,
                       "\r\n       "
                       "               A=   45-00-00  Z=     10.000  i=      1.500\r\n" +
                           heading + "\r\n"))
      << r;
  // The head's points stand on the lines of their labels.
  EXPECT_TRUE(contains(r, "基準点     1 A")) << r;
  const std::string t1_row = "A         1.500  T1        1.450   90-00-00   100.000  80-00-00" +
                             f3(o.t1.x, 12) + f3(o.t1.y, 12) + f3(o.t1.z, 10) + "  T1      \r\n";
  EXPECT_TRUE(contains(r, t1_row)) << r;
  // The next rows show the station they were observed from.
  const std::string s1_row = "T2        1.400  S1        1.400   45-00-00    30.000  90-00-00" +
                             f3(o.s1.x, 12) + f3(o.s1.y, 12) + f3(o.s1.z, 10) + "  S1      \r\n";
  EXPECT_TRUE(contains(r, s1_row)) << r;
  // With the station column on, the turns are not written.
  EXPECT_FALSE(contains(r, "ﾀ-ﾝ")) << r;
}

TEST_F(CalculationSession, ChosenItemsWithTheGridScaleFactor) {
  Kalvori& k = start({
      "answer 3",
      "answer 10",
      "answer 1",
      "answer",
      "answer 3",  // print mode: items changed
      "answer DX",
      "answer DY",
      "answer " + test::utf8("高度角"),
      "answer " + test::utf8("球面距離"),
      "answer " + test::utf8("方向角"),
      "answer X",       // a half-width X is no title
      "answer",         // end of the selection
      "answer",         // zone 0 kept
      "answer 0.9999",  // the factor typed
      "answer",
  });
  add_open_block();
  run();
  EXPECT_EQ(k.work.grid_scale_factor, 0.9999);
  OpenTraverse o(0.9999);
  expect_point(4, "T1", o.t1);
  expect_point(6, "S1", o.s1);
  const std::string r = book();
  EXPECT_EQ(r.rfind("_\r\n縮尺係数＝ .9999 \r\n基準点  ", 0), 0u) << r;
  EXPECT_TRUE(contains(r, std::string("   斜距離 ") + "    方向角 " + "  球面距離" + "     DX   " +
                              "     DY   " + "      Ｘ    "))
      << r;
  EXPECT_FALSE(contains(r, "高度角")) << r;
  // Item 10 is the horizontal distance on the grid; DX and DY from the station.
  const double d1 = std::round(100 * std::sin(80 * kDeg) * 0.9999 * 1000) / 1000;
  const double dx = std::round(o.t1.x * 1000) / 1000 - kA.x, dy = std::round(o.t1.y * 1000) / 1000 - kA.y;
  // Item 8: the bearing of the sight (135), not the station's zero direction (45).
  const std::string t1_row = "   100.000  135-00-00" + f3(d1, 10) + f3(dx, 10) + f3(dy, 10) + f3(o.t1.x, 12);
  EXPECT_TRUE(contains(r, t1_row)) << r;
  // At T1 the bearing 315 + 270 is printed within the circle.
  EXPECT_TRUE(contains(r, "    50.000  225-00-00")) << r;
  EXPECT_TRUE(contains(transcript(), test::utf8("ﾌﾟﾘﾝﾄ出力項目選択"))) << transcript();
}

TEST_F(CalculationSession, SingleModePassesABlockAndTakesAZeroDirection) {
  Kalvori& k = start({
      "answer 3",
      "answer 10",
      "answer 2",   // single
      "answer",     // station A: passed over
      "answer 2",   // station C: H-h
      "answer 10",  // the zero of the horizontal angles
      "answer",     // print mode: simple
      "answer 15",  // start number
      "answer",
  });
  add_open_block();
  add_radial_block();
  run();
  // 30 and 300 less the zero direction 10.
  expect_point(15, "R1", radial(20, 40));
  expect_point(16, "R2", radial(290, 25));
  EXPECT_EQ(k.points.point_count, 16);
  EXPECT_EQ(k.points.point_names.at(4), " 4");
  EXPECT_EQ(k.work.zero_direction, 10);
  EXPECT_EQ(k.work.backsight_name, "ｵｳﾀﾞﾝ    ");
  const std::string r = book();
  EXPECT_FALSE(contains(r, "T1")) << r;
  EXPECT_TRUE(contains(r, "_\r\n基準点  \r\n")) << r;
  EXPECT_TRUE(contains(r, "               H=   20-00-00  S=     40.000")) << r;
  // The order of the questions: the block's, the zero direction, the head's, the start.
  const std::string t = transcript();
  std::size_t h = t.find(test::utf8("0°方向角度＝")), m = t.find(test::utf8(" 印刷ﾓｰﾄﾞ選択")),
              s = t.find(test::utf8("始点登録[L,N] No.  4 "));
  EXPECT_LT(h, m) << t;
  EXPECT_LT(m, s) << t;
  EXPECT_NE(s, std::string::npos) << t;
}

TEST_F(CalculationSession, ManualModeRegistersEachPointByHand) {
  start({
      "answer 3",
      "answer 10",
      "answer 3",  // manual
      "answer 1",  // station A: computed
      "answer A",
      "answer B",
      "answer",  // instrument height: the record's 1.5
      "answer T1",
      "answer",
      "answer T2",
      "answer",
      "answer S1",
      "answer",
      "answer",  // station C: passed over
      "answer",
  });
  add_open_block();
  add_radial_block();
  run();
  OpenTraverse o;
  expect_point(4, "T1", o.t1);
  expect_point(5, "T2", o.t2);
  expect_point(6, "S1", o.s1);
  EXPECT_EQ(p->k.points.point_count, 6);
  const std::string r = book();
  // The station line from the set-up by hand, the distance line of each registration.
  EXPECT_TRUE(contains(r, "               A=   45-00-00  Z=     10.000  i=      1.500\r\n")) << r;
  EXPECT_TRUE(contains(r, "               L=" + f3(100 * std::sin(80 * kDeg), 11) + "\r\n")) << r;
  EXPECT_FALSE(contains(r, "R1")) << r;
}

TEST_F(CalculationSession, ContinuousTraverseAfterALevellingRunIsATraverseAgain) {
  Kalvori& k = start({
      "answer 3",
      "answer 10",
      "answer 1",
      "answer",
      "answer",  // levelling run: no registration
      "answer",  // print mode
      "answer",
  });
  add("*_BM1                 H=  10.0000");
  add("^BM1         0.000  1.2345");
  add("'P1          0.000  1.5000");
  add_radial_block();
  run();
  // The radial sights after the run are traverse sights, not levelling foresights.
  expect_point(4, "R1", radial(30, 40));
  expect_point(5, "R2", radial(300, 25));
  EXPECT_EQ(k.work.field_book_data_type, 0);
  EXPECT_TRUE(contains(transcript(), test::utf8("路線名＝*_BM1"))) << transcript();
}

TEST_F(CalculationSession, StartNumberOutsideTheTableIsAskedAgainAndNothingIsStoredPastIt) {
  // The table holds 20 points: T1 and T2 take the last two numbers, S1 has none left.
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer 0", "answer 21", "answer 3.5", "answer 19",
                      "answer", "answer"});
  add_open_block();
  try {
    run();
    FAIL() << "a point past the table must raise an error";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 9);
  }
  OpenTraverse o;
  expect_point(19, "T1", o.t1);
  expect_point(20, "T2", o.t2);
  EXPECT_EQ(k.points.point_count, 20);
  const std::string t = transcript();
  std::size_t n = 0;
  for (std::size_t at = t.find(test::utf8("点番が許容範囲を超えています")); at != std::string::npos;
       at = t.find(test::utf8("点番が許容範囲を超えています"), at + 1))
    ++n;
  EXPECT_EQ(n, 3u) << t;
}

TEST_F(CalculationSession, UnknownStationAndBacksightArePickedAndRegisterOnlyWritesNothing) {
  Kalvori& k = start({
      "answer 3",
      "answer 10",
      "answer 1",
      "answer",
      "answer A",   // the station Q is no stored point: A picked
      "answer",     // the backsight W neither: none picked
      "answer 45",  // the direction angle typed instead
      "answer",
  });
  k.settings.ZD = 3;
  add("1");
  add("*Q                W                 1.500");
  add(kOpenBlock[2]);
  run();
  expect_point(4, "T1", OpenTraverse().t1);
  const std::string t = transcript();
  // The names are shown as the record holds them.
  EXPECT_NE(t.find(test::utf8("ｷｼﾞｭﾝﾃﾝ=Q") + std::string(15, ' ') + test::utf8(" ｱﾘﾏｾﾝ ")), std::string::npos)
      << t;
  EXPECT_NE(t.find(test::utf8("ﾊﾞｯｸ=W") + std::string(15, ' ') + test::utf8(" ｱﾘﾏｾﾝ ")), std::string::npos)
      << t;
  EXPECT_EQ(t.find(test::utf8("印刷ﾓｰﾄﾞ")), std::string::npos) << t;
  EXPECT_EQ(book(), "");
}

TEST_F(CalculationSession, PrintOnlyWritesTheBookAndStoresNothing) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer"});
  k.settings.ZD = 1;
  add_open_block();
  run();
  EXPECT_EQ(k.points.point_count, 3);
  OpenTraverse o;
  const std::string r = book();
  EXPECT_TRUE(contains(r, "\r\nT1\r\n               L=" + f3(100 * std::sin(80 * kDeg), 11) + "\r\n")) << r;
  EXPECT_TRUE(contains(r, xyz(o.t1))) << r;
  EXPECT_TRUE(contains(r, xyz(o.s1))) << r;
}

TEST_F(CalculationSession, EmptyStoreEndsWithTheEndMessageAlone) {
  start({"answer 3", "answer 10", "answer 1", "answer", "answer"});
  run();
  EXPECT_EQ(book(), "");
  EXPECT_TRUE(contains(transcript(), test::utf8("ｹｲｻﾝ ｵﾜﾘ"))) << transcript();
}

}  // namespace
}  // namespace kal
