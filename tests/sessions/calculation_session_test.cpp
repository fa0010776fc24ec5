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
#include "points/point_file_menu.h"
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

using test::contains;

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
    set_field_book_note(p->k.fieldbook, p->k.work.field_book_count, note);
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
  void expect_point(double i, const char* name, Pt e, double tolerance = 1e-6) {
    const PointTable& t = p->k.points;
    EXPECT_EQ(t.point_names.at(i), name) << i;
    EXPECT_NEAR(t.point_x.at(i), e.x, tolerance) << name;
    EXPECT_NEAR(t.point_y.at(i), e.y, tolerance) << name;
    EXPECT_NEAR(t.point_z.at(i), e.z, tolerance) << name;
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
      "answer 4",   // start number: the next free one
      "answer",
  });
  add_open_block();
  add_radial_block();
  run();
  // 30 and 300 less the zero direction 10.
  expect_point(4, "R1", radial(20, 40));
  expect_point(5, "R2", radial(290, 25));
  EXPECT_EQ(k.points.point_count, 5);
  EXPECT_EQ(k.points.point_names.at(6), " 6");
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
      "answer",  // start height kept
      "answer",  // closing height kept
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
  // The table holds 20 points, 18 of them in use: T1 and T2 take the last two numbers, S1
  // has none left and the calculation ends there, saying so.
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer 0", "answer 21", "answer 3.5", "answer 19",
                      "answer", "answer"});
  for (double i = 4; i <= 18; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i);
  k.work.next_point_no = 19;
  add_open_block();
  EXPECT_EQ(run(), Entry::FinishComputation);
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
  EXPECT_TRUE(contains(t, test::utf8(" 点の数が上限の 20 点に達したので、計算をここで終えました"))) << t;
}

// Every number of the table in use: the proposed start number is the one after the last,
// so the first point ends the calculation with the message and no point is replaced.
TEST_F(CalculationSession, FullTableEndsTheCalculationWithAMessage) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer"});
  for (double i = 4; i <= 20; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i);
  k.work.next_point_no = 21;
  add_open_block();
  EXPECT_EQ(run(), Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 20);
  for (double i = 4; i <= 20; ++i) EXPECT_EQ(k.points.point_x.at(i), i) << i;
  EXPECT_TRUE(contains(transcript(), test::utf8(" 点の数が上限の 20 点に達したので、計算をここで終えました")))
      << transcript();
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

TEST_F(CalculationSession, ContinuousBlockWithoutAStationIsPassedOver) {
  // The station Q is no stored point and none is picked: its leg is not computed, and
  // the radial block after it is.
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer"});
  k.settings.ZD = 3;
  add("1");
  add("*Q                B                 1.500");
  add(kOpenBlock[2]);
  add_radial_block();
  run();
  expect_point(4, "R1", radial(30, 40));
  expect_point(5, "R2", radial(300, 25));
  EXPECT_EQ(k.points.point_count, 5);
  EXPECT_TRUE(contains(transcript(), test::utf8("基準点なし: この観測をパスします"))) << transcript();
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

// ---------------------------------------------------------------------------------
// Connecting and closed traverses, adjusted. The expected points come from the
// textbook compass rule worked out here from the recorded observations: bearings
// carried from the backsight, the angular misclosure in equal shares (one more share
// for each later angle), then the coordinate closure, rounded to the millimetre, shared
// over the legs in proportion to their lengths.

// A record of a sight or leg in the store's columns.
std::string obs(char kind, double s, double v_dms, double h_dms, double f, const std::string& name,
                const std::string& next_i = "") {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%c%8.3f%9.4f%9.4f%7.3f %-9s%s", kind, s, v_dms, h_dms, f, name.c_str(),
                next_i.c_str());
  return buf;
}

double dms(double d, double m, double sec) { return d + m / 60 + sec / 3600; }
double bearing_of(Pt from, Pt to) {
  double b = std::atan2(to.y - from.y, to.x - from.x) / kDeg;
  return b < 0 ? b + 360 : b;
}
double mm(double v) { return std::round(v * 1000) / 1000; }
Pt along(Pt from, double bearing, double d) {
  return {from.x + d * std::cos(bearing * kDeg), from.y + d * std::sin(bearing * kDeg), from.z};
}

struct Compass {
  std::vector<Pt> points;       // the adjusted stations after the start
  std::vector<double> bearing;  // the corrected bearings of the legs
  double angle_misclosure = 0, ex = 0, ey = 0, ez = 0, total = 0;
};

// h: the horizontal angles (degrees) of every leg record, the closing-direction one last;
// l: the lengths of the legs onto the closing point; known_bearing < 0: a closed
// traverse (its first leg's direction is the reference and one angle fewer is counted).
Compass compass_rule(Pt start, double back_bearing, const std::vector<double>& h,
                     const std::vector<double>& l, Pt known_end, double known_bearing) {
  Compass c;
  std::vector<double> carried;
  double b = back_bearing - 180;
  for (double a : h) {
    b = std::fmod(b + 180 + a, 360.0);
    carried.push_back(b);
  }
  const bool closed = known_bearing < 0;
  const double reference = closed ? carried.front() : known_bearing;
  double w = reference - carried.back();
  while (w > 180) w -= 360;
  while (w <= -180) w += 360;
  c.angle_misclosure = w;
  const double n = closed ? h.size() - 1.0 : h.size();
  Pt end = start;
  for (std::size_t i = 0; i < l.size(); ++i) {
    c.bearing.push_back(carried[i] + (i + 1) * w / n);
    end = along(end, c.bearing[i], l[i]);
    c.total += l[i];
  }
  c.ex = mm(known_end.x - end.x);
  c.ey = mm(known_end.y - end.y);
  c.ez = mm(known_end.z - start.z);
  Pt p = start;
  double run = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    p = along(p, c.bearing[i], l[i]);
    run += l[i];
    c.points.push_back(
        {p.x + c.ex * run / c.total, p.y + c.ey * run / c.total, start.z + c.ez * run / c.total});
  }
  return c;
}

// A connecting traverse A - P1 - P2 - K observed toward L at K. The directions are
// carried to 719-59-50 (bearings 80, 130, 179-59-55 and 359-59-50 at K) against a known
// 0-00-10: the misclosure is +20 seconds, 5 seconds per angle. K lies 12 mm north and
// 5 mm west of where the corrected legs end, 30 mm above.
struct ConnectingTraverse {
  std::vector<double> h{35, 230, dms(229, 59, 55), dms(359, 59, 55)};
  std::vector<double> l{120, 150, 100};
  Pt k_point, l_point;
  Compass expected;
  explicit ConnectingTraverse(double north = 0.012, double east = -0.005) {
    Pt end = kA;
    const double b[] = {80 + 5.0 / 3600, 130 + 10.0 / 3600, 180 - 5.0 / 3600 + 15.0 / 3600};
    for (int i = 0; i < 3; ++i) end = along(end, b[i], l[i]);
    k_point = {mm(end.x + north), mm(end.y + east), 10.030};
    l_point = {mm(k_point.x + 200 * std::cos(dms(0, 0, 10) * kDeg)),
               mm(k_point.y + 200 * std::sin(dms(0, 0, 10) * kDeg)), 0};
    expected = compass_rule(kA, 45, h, l, k_point, bearing_of(k_point, l_point));
  }
  std::vector<std::string> records() const {
    return {"3",
            "*A                B                 1.500",
            obs('T', 120, 90, 35, 1.5, "P1", "1.500"),
            obs('T', 150, 90, 230, 1.5, "P2", "1.500"),
            obs('T', 100, 90, 229.5955, 1.5, "K", "1.500"),
            obs('T', 200, 90, 359.5955, 1.5, "L", "1.500")};
  }
};

struct AdjustmentSession : CalculationSession {
  void add_points(const ConnectingTraverse& c) {
    set_point(4, "K", c.k_point.x, c.k_point.y, c.k_point.z);
    set_point(5, "L", c.l_point.x, c.l_point.y, 0);
  }
  void add_records(const std::vector<std::string>& records) {
    for (const std::string& r : records) add(r);
  }
  // The open traverse kept (T1, T2, S1 at 6-8), then the connecting one (P1, P2 at 9 and
  // 10) discarded with "N".
  Kalvori& open_kept_then_connecting_discarded() {
    Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer N", "answer"});
    ConnectingTraverse c;
    add_points(c);
    add_open_block();
    add_records(c.records());
    run();
    return k;
  }
};

TEST_F(AdjustmentSession, ConnectingTraverseFollowsTheCompassRule) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer", "answer"});
  ConnectingTraverse c;
  add_points(c);
  add_records(c.records());
  run();

  const Compass& e = c.expected;
  // The wrap: +20 seconds, not -359-59-40.
  EXPECT_NEAR(e.angle_misclosure * 3600, 20, 0.5);
  expect_point(6, "P1", e.points[0], 1e-6);
  expect_point(7, "P2", e.points[1], 1e-6);
  // The closing point is printed, not stored again; the corrected legs reach it.
  EXPECT_EQ(k.points.point_count, 7);
  EXPECT_NEAR(e.points[2].x, c.k_point.x, 5e-4);
  EXPECT_NEAR(e.points[2].y, c.k_point.y, 5e-4);
  EXPECT_EQ(k.settings.ZD, 2);

  // The window's summary: carried less known, from the rounded closure.
  const std::string t = transcript();
  EXPECT_TRUE(contains(t, "     n=  4  dm=  - 0-00-20")) << t;
  EXPECT_TRUE(contains(t, "   n-1=  3  dx=" + f3(-e.ex, 10) + "  dy=" + f3(-e.ey, 10))) << t;
  EXPECT_TRUE(contains(t, "            dz=" + f3(-e.ez, 10))) << t;
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "1/ %.0f", std::floor(370 / std::hypot(e.ex, e.ey)));
  EXPECT_TRUE(contains(t, test::utf8("       精度＝") + ratio)) << t;

  // The book: the closing data, the corrections per leg (each the difference of rounded
  // running sums, so they add up to the closure) and the closing row.
  const std::string r = book();
  EXPECT_TRUE(contains(r, "\r\n結合点  \r\n   4 K       ")) << r;
  EXPECT_TRUE(contains(r, "\r\nﾊﾞｯｸ点  \r\n   5 L       ")) << r;
  double sum_x = 0, sum_y = 0;
  int legs = 0;
  for (std::size_t at = r.find("\r\nm="); at != std::string::npos; at = r.find("\r\nm=", at + 1)) {
    const std::string line = r.substr(at + 2, r.find("\r\n", at + 2) - at - 2);
    if (line.find("x=") == std::string::npos) continue;
    EXPECT_EQ(line.substr(0, 13), "m=    0-00-05") << line;
    sum_x += std::stod(line.substr(line.find("x=") + 2, 12));
    sum_y += std::stod(line.substr(line.find("y=") + 2, 12));
    ++legs;
  }
  EXPECT_EQ(legs, 3) << r;
  EXPECT_NEAR(sum_x, e.ex, 1e-9);
  EXPECT_NEAR(sum_y, e.ey, 1e-9);
  EXPECT_TRUE(contains(r, "m=    0-00-05  h=  359-59-55\r\n     L\r\n")) << r;
  EXPECT_TRUE(contains(r, "  総距離＝   370.000\r\n")) << r;
  EXPECT_TRUE(contains(r, "     n=  4   dm=  - 0-00-20\r\n   n-1=  3   dx=")) << r;
}

TEST_F(AdjustmentSession, AStationOrBacksightGivenByHandIsAskedOnceForEveryPass) {
  // The station record names points the job does not hold: the surveyor picks A and B
  // at the head, and every pass of the adjustment works from them. The answers after the
  // picks (Enter: the result kept) must not be taken as picks of the later passes.
  struct Case {
    const char* record;
    std::vector<std::string> picks;
  };
  const Case cases[] = {
      {"*Q                B                 1.500", {"answer A"}},
      {"*A                W                 1.500", {"answer B"}},
      {"*Q                W                 1.500", {"answer A", "answer B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::vector<std::string> script = {"answer 3", "answer 10", "answer 1", "answer", "answer"};
    script.insert(script.end(), c.picks.begin(), c.picks.end());
    script.insert(script.end(), {"answer", "answer"});
    Kalvori& k = start(script);
    ConnectingTraverse t;
    add_points(t);
    std::vector<std::string> records = t.records();
    records[1] = c.record;
    add_records(records);
    run();
    const Compass& e = t.expected;
    expect_point(6, "P1", e.points[0], 1e-6);
    expect_point(7, "P2", e.points[1], 1e-6);
    EXPECT_EQ(k.points.point_count, 7);
    const std::string tr = transcript();
    std::size_t asked = 0;
    for (std::size_t at = tr.find(test::utf8(" ｱﾘﾏｾﾝ ")); at != std::string::npos;
         at = tr.find(test::utf8(" ｱﾘﾏｾﾝ "), at + 1))
      ++asked;
    EXPECT_EQ(asked, c.picks.size()) << tr;
    EXPECT_TRUE(contains(tr, "   n-1=  3  dx=" + f3(-e.ex, 10) + "  dy=" + f3(-e.ey, 10))) << tr;
  }
}

TEST_F(AdjustmentSession, BookAndWindowGiveOneClosureSummary) {
  // K 20 mm north and 2 mm east of where the corrected legs end: the window and the book
  // both give the closure of the compass rule and its precision ratio.
  start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer", "answer"});
  ConnectingTraverse c(0.020, 0.002);
  add_points(c);
  add_records(c.records());
  run();
  const Compass& e = c.expected;
  char ratio[64];
  std::snprintf(ratio, sizeof ratio, "1/ %.0f", std::floor(370 / std::hypot(e.ex, e.ey)));
  const std::string t = transcript(), r = book();
  EXPECT_TRUE(contains(t, "   n-1=  3  dx=" + f3(-e.ex, 10) + "  dy=" + f3(-e.ey, 10))) << t;
  EXPECT_TRUE(contains(r, "   n-1=  3   dx=" + f3(-e.ex, 10) + "   dy=" + f3(-e.ey, 10))) << r;
  EXPECT_TRUE(contains(t, test::utf8("       精度＝") + ratio)) << t;
  EXPECT_TRUE(contains(r, std::string("       精度＝") + ratio + "\r\n")) << r;
}

TEST_F(AdjustmentSession, ClosedTraverseClosesOnItsFirstLegAndKeepsSideShotsOutOfTheReference) {
  // A - Q1 - Q2 - A without heights, Q1 observed again at the end; a side shot S at Q1
  // between the legs must not become the reference direction.
  start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer", "answer"});
  // Nearly equilateral: bearings 100, 220, 340, each angle 300 degrees at the stations.
  const std::vector<double> h{55, dms(300, 0, 7), dms(299, 59, 50), 300};
  const std::vector<double> l{100.004, 99.995, 100.003};
  add("4");
  add("*A                B                 0.000");
  add(obs('T', l[0], 90, 55, 0, "Q1", "0.000"));
  add(obs('\'', 30, 90, 10, 0, "S"));
  add(obs('T', l[1], 90, 300.0007, 0, "Q2", "0.000"));
  add(obs('T', l[2], 90, 299.5950, 0, "A", "0.000"));
  add(obs('T', 100, 90, 300, 0, "Q1", "0.000"));
  run();
  const Pt a_flat{kA.x, kA.y, 0};
  const Compass e = compass_rule(a_flat, 45, h, l, a_flat, -1);
  EXPECT_NEAR(e.angle_misclosure * 3600, 3, 1e-6);
  expect_point(4, "Q1", e.points[0]);
  expect_point(5, "S", along(e.points[0], e.bearing[0] + 180 + 10, 30));
  expect_point(6, "Q2", e.points[1]);
  EXPECT_EQ(p->k.points.point_count, 6);
  const std::string t = transcript();
  EXPECT_TRUE(contains(t, "     n=  3")) << t;
  EXPECT_TRUE(contains(t, "     n=  3  dx=")) << t;
  EXPECT_FALSE(contains(t, "dz=")) << t;
  // The closing row of a closed traverse has no angle correction.
  EXPECT_TRUE(contains(book(), "\r\n" + std::string(13, ' ') + "  h=  300-00-00\r\n     Q1\r\n")) << book();
}

TEST_F(AdjustmentSession, PerfectClosureHasNoPrecisionRatio) {
  start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer", "answer"});
  ConnectingTraverse c;
  // K and L where the observations put them (L far off, so that K's rounding to the
  // millimetre leaves no closure).
  Pt k_point = kA;
  double b = 45 - 180;
  for (int i = 0; i < 3; ++i) {
    b = std::fmod(b + 180 + c.h[i], 360.0);
    k_point = along(k_point, b, c.l[i]);
  }
  k_point = {mm(k_point.x), mm(k_point.y), 10};
  b = std::fmod(b + 180 + c.h[3], 360.0);
  const Pt l_point = along(k_point, b, 1000);
  set_point(4, "K", k_point.x, k_point.y, k_point.z);
  set_point(5, "L", l_point.x, l_point.y, 0);
  add_records(c.records());
  run();
  const std::string t = transcript();
  EXPECT_TRUE(contains(t, test::utf8("       精度＝1/∞"))) << t;
  EXPECT_TRUE(contains(t, test::utf8(" 結果ＯＫ [Y,N]Y"))) << t;
  EXPECT_TRUE(contains(book(), "       精度＝1/∞\r\n")) << book();
}

TEST_F(AdjustmentSession, DiscardTakesBackOnlyThisTraverse) {
  // An open traverse first, then the connecting one, discarded.
  Kalvori& k = open_kept_then_connecting_discarded();
  OpenTraverse o;
  expect_point(6, "T1", o.t1);
  expect_point(8, "S1", o.s1);
  EXPECT_EQ(k.points.point_names.at(9), " 9");
  EXPECT_EQ(k.points.point_x.at(9), 0);
  EXPECT_EQ(k.points.point_names.at(10), " 10");
  EXPECT_EQ(k.points.point_names.at(4), "K");
  const std::string r = book();
  EXPECT_TRUE(contains(r, xyz(o.s1))) << r;
  EXPECT_FALSE(contains(r, "結合点")) << r;
  // The open block ends where the connecting one began.
  EXPECT_EQ(r.substr(r.size() - 2), "\r\n") << r;
  EXPECT_EQ(r.find("\r\n_\r\n"), std::string::npos) << r;
  EXPECT_TRUE(contains(transcript(), test::utf8(" 破棄しました"))) << transcript();
}

// The open traverse stores T1, T2, S1 at 6-8; the connecting one P1, P2 at 9 and 10 and
// is discarded. Its slots are no points: the result menu's print and plot (the points of
// the calculation) hold neither, the table ends at 8 so a whole-job save writes eight
// points, no connection line runs to 9 or 10, and the next traverse starts at 9 again.
TEST_F(AdjustmentSession, DiscardedTraverseLeavesNoPointToDrawOrSave) {
  Kalvori& k = open_kept_then_connecting_discarded();
  EXPECT_EQ(k.points.point_count, 8);
  // The calculation's points: the stations and backsights it took, T1, T2 and S1.
  std::vector<double> drawn;
  for (double e = 0; e < k.work.calc_point_count; ++e) drawn.push_back(k.points.calc_points.at(e));
  EXPECT_EQ(drawn, (std::vector<double>{1, 2, 6, 7, 8, 1, 2, 1, 2, 1, 2}));
  for (double v = 1; v <= k.lines.line_vertex_count; ++v) EXPECT_LT(k.lines.line_vertex_point.at(v), 9) << v;
  EXPECT_EQ(k.work.reg_start_no, 9);
  select_every_point(k);
  EXPECT_EQ(k.work.selection_last, 7);
}

// A job of ten points, Q6..Q10 at (100 i, 200 i, i) after A, B, C, K, L, and a
// start number of 7 typed inside the table. Alone, the connecting traverse stores P1
// and P2 over Q7 and Q8; after the open traverse (T1, T2, S1 over Q7..Q9, kept) it
// stores P1 over Q10 and P2 at the new number 11. Discarded, every slot it stored into
// holds again what it held before: the points it overwrote with their names and
// coordinates, a new number nothing; the name series is as it was; the table ends at
// 10 as before, so a whole-job
// save writes ten points and none at 0, 0; nothing of the traverse is drawn and the
// next traverse takes its first number again.
TEST_F(AdjustmentSession, DiscardInsideTheTableGivesBackTheOverwrittenPoints) {
  struct Case {
    const char* what;
    bool open_first;
    std::vector<const char*> names;  // slots 6 to 11 after the discard
    double next_start;
  };
  const Case cases[] = {
      {"the connecting traverse alone", false, {"Q6", "Q7", "Q8", "Q9", "Q10", " 11"}, 7},
      {"after an open traverse kept", true, {"Q6", "T1", "T2", "S1", "Q10", " 11"}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start number 7 over the job's points asks first: Y stores over them.
    Kalvori& k =
        start({"answer 3", "answer 10", "answer 1", "answer 7", "answer Y", "answer", "answer N", "answer"});
    ConnectingTraverse ct;
    add_points(ct);
    for (int i = 6; i <= 10; ++i) set_point(i, "Q" + std::to_string(i), 100.0 * i, 200.0 * i, i);
    const double vertices_before = k.lines.line_vertex_count;
    const Sjis prefix_before = k.work.name_prefix;
    const double number_before = k.work.name_number;
    if (c.open_first) add_open_block();
    add_records(ct.records());
    run();
    ASSERT_TRUE(contains(transcript(), test::utf8(" 破棄しました"))) << transcript();
    // P2 stored at 11 past the table's end moved the name series on; it is as it was.
    EXPECT_EQ(k.work.name_prefix, prefix_before);
    EXPECT_EQ(k.work.name_number, number_before);
    EXPECT_EQ(k.points.point_count, 10);
    OpenTraverse o;
    for (int i = 6; i <= 11; ++i) {
      const std::string name = c.names[i - 6];
      SCOPED_TRACE(name);
      if (name[0] == 'Q') expect_point(i, name.c_str(), {100.0 * i, 200.0 * i, double(i)});
      else if (name == "T1") expect_point(i, "T1", o.t1);
      else if (name == "T2") expect_point(i, "T2", o.t2);
      else if (name == "S1") expect_point(i, "S1", o.s1);
      else expect_point(i, name.c_str(), {0, 0, 0});
    }
    // Drawn: the stations and backsights taken, and the open traverse's points only.
    std::vector<double> drawn;
    for (double e = 0; e < k.work.calc_point_count; ++e) drawn.push_back(k.points.calc_points.at(e));
    const std::vector<double> expected_drawn = c.open_first
                                                   ? std::vector<double>{1, 2, 7, 8, 9, 1, 2, 1, 2, 1, 2}
                                                   : std::vector<double>{1, 2, 1, 2, 1, 2};
    EXPECT_EQ(drawn, expected_drawn);
    // No connection line of the discarded traverse.
    for (double v = vertices_before + 1; v <= k.lines.line_vertex_count; ++v)
      EXPECT_LT(k.lines.line_vertex_point.at(v), 10) << v;
    EXPECT_EQ(k.work.reg_start_no, c.next_start);
    select_every_point(k);
    EXPECT_EQ(k.work.selection_last, 9);
  }
}

TEST_F(AdjustmentSession, PrintOnlyStaysPrintOnlyAndZdComesBack) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer"});
  k.settings.ZD = 1;
  ConnectingTraverse c;
  add_points(c);
  add_records(c.records());
  run();
  EXPECT_EQ(k.points.point_count, 5);
  EXPECT_EQ(k.settings.ZD, 1);
  const std::string r = book();
  EXPECT_TRUE(contains(r, "\r\nP1\r\n")) << r;
  EXPECT_TRUE(contains(r, xyz(c.expected.points[0]))) << r;
}

TEST_F(AdjustmentSession, ManualModeComputesAConnectingTraverseLegByLeg) {
  start({"answer 3", "answer 10", "answer 3",           // manual
         "answer 1", "answer A", "answer B", "answer",  // station, backsight, instrument height
         "answer P1", "answer", "answer P2", "answer", "answer K2", "answer", "answer L2", "answer",
         "answer"});
  ConnectingTraverse c;
  add_points(c);
  add_records(c.records());
  run();
  // Not adjusted: the legs as observed.
  Pt p1 = along(kA, 80, 120);
  p1.z = 10;
  expect_point(6, "P1", p1);
  EXPECT_EQ(p->k.points.point_names.at(7), "P2");
  EXPECT_EQ(p->k.points.point_names.at(9), "L2");
  EXPECT_FALSE(contains(transcript(), test::utf8("結果ＯＫ"))) << transcript();
}

// ---------------------------------------------------------------------------------
// Levelling runs.

// A level record: kind, name in 10, distance in 7, staff reading in 8.
std::string level(char kind, const std::string& name, double distance, double reading) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c%-10s%7.3f%8.4f", kind, name.c_str(), distance, reading);
  return buf;
}

TEST_F(AdjustmentSession, OneWayLevellingSharesTheMisclosureEqually) {
  // Start 10.000; foresight heights 10.512, 11.003, 12.006; BM2 stored at 12.001.
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer",  // continuous, start number 5
                      "answer 4",                                     // XZ registration
                      "answer",                                       // start height 10.000 kept
                      "answer",                                       // closing height: BM2's
                      "answer"});
  set_point(4, "BM2", 500, 600, 12.001);
  add("*_BM1                 H=  10.0000");
  add(level('^', "BM1", 30, 1.5));
  add(level('\'', "P1", 30, 0.988));
  add(level('^', "P1", 25, 1.491));
  add(level('\'', "P2", 25, 1.0));
  add(level('^', "P2", 0, 2.0));
  add(level('\'', "BM2", 0, 0.997));
  add("N end of run");
  run();

  const std::string t = transcript();
  EXPECT_TRUE(contains(t, test::utf8("   片道閉合点  H=    12.006  "))) << t;
  EXPECT_TRUE(contains(t, "    4 BM2      H=    12.001 ")) << t;
  const std::string r = book();
  // The field table: the first backsight with the ground height.
  EXPECT_TRUE(contains(r, " BM1        30.000   1.5000               11.5000     10.0000\r\n")) << r;
  // The observation book: a turning point on one line, rise and fall, the sums.
  EXPECT_TRUE(contains(r, " P1         30.00    1.491     0.988     0.512 \r\n")) << r;
  EXPECT_TRUE(contains(r, "              [和]   4.991     2.985     2.006     0.000 \r\n")) << r;
  // The calculation book: corrections, decided differences and heights of the worked case.
  const char* rows[][2] = {{"P1      ", "   -0.002       0.510      10.510 "},
                           {"P2      ", "   -0.001       0.490      11.000 "},
                           {"BM2     ", "   -0.002       1.001      12.001 "}};
  for (auto& row : rows)
    EXPECT_TRUE(contains(r, std::string(row[0]) + "  ") && contains(r, row[1])) << row[1] << r;
  // The share per section: 0.005 / 3 to eight decimals.
  EXPECT_TRUE(contains(r, "閉合差  0.005   平均補正  0.00166667")) << r;
  // The note after the last foresight is copied, and did not keep the run open.
  EXPECT_TRUE(contains(r, "N end of run\r\n")) << r;
  // XZ registration from the start number: X the distance, Z the decided height.
  expect_point(5, "BM1", {30, 0, 10});
  expect_point(6, "P1", {30, 0, 10.51});
  expect_point(7, "P2", {25, 0, 11});
  expect_point(8, "BM2", {0, 0, 12.001});
  EXPECT_EQ(k.lines.line_vertex_type.at(k.lines.line_vertex_count), 9);
}

// The registration choice of a levelling run answered with a word or a number that is
// no item is asked again: the run is not passed over (as the item 0 the word gave).
TEST_F(AdjustmentSession, LevellingRegistrationChoiceThatIsNoItemIsAskedAgain) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer",  // continuous, start number 4
                      "answer X", "answer 2.5", "answer 4",           // XZ registration at last
                      "answer", "answer 10.5", "answer"});
  add("*_BM1                 H=  10.0000");
  add(level('^', "BM1", 0, 1.5));
  add(level('\'', "P1", 0, 1.0));
  run();
  const std::string t = transcript();
  EXPECT_TRUE(contains(t, test::utf8(" 数値ではありません"))) << t;
  EXPECT_TRUE(contains(t, test::utf8(" 1-4 の番号です"))) << t;
  // 10 + 1.5 - 1.0 = 10.5, registered with Z as its height.
  expect_point(4, "BM1", {0, 0, 10});
  expect_point(5, "P1", {0, 0, 10.5});
  EXPECT_EQ(k.points.point_count, 5);
}

TEST_F(AdjustmentSession, AOneWayRunOfRepeatedBacksightsSaysItHasNoSection) {
  // A damaged book: the run's backsight record repeated over and over and no
  // foresight. Nothing can be shared: the calculation says so and the book goes on.
  start({"answer 3", "answer 10", "answer 1", "answer", "answer 4", "answer", "answer", "answer"});
  add("*_BM1                 H=  10.0000");
  for (int i = 0; i < 15; ++i) add(level('^', "BM1", 0, 1.5));
  EXPECT_NO_THROW(run());
  const std::string t = transcript();
  EXPECT_FALSE(contains(t, test::utf8("行でエラー"))) << t;
  EXPECT_TRUE(contains(t, test::utf8(" 前視のない路線なので閉合差は配分しません"))) << t;
  const std::string r = book();
  EXPECT_TRUE(contains(r, "辺数  0")) << r;
}

TEST_F(AdjustmentSession, RoundTripLevellingMeansAndImportsHeights) {
  // Out BM1 - P1 - E and back E - P1 - BM1 from -5.000; the start record closed on E.
  // The outward differences +0.502 and +1.000, the return ones -1.001 and -0.504.
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer",
                      "answer 2",       // import onto stored points
                      "answer",         // start height as recorded (negative kept)
                      "answer -3.495",  // closing height typed
                      "answer"});
  set_point(4, "P1", 10, 20, 0);
  add(std::string("*_BM1     -->E          ") + "H= -5.0000");
  add(level('^', "BM1", 0, 1.5));
  add(level('\'', "P1", 0, 0.998));
  add(level('^', "P1", 0, 1.2));
  add(level('\'', "E", 0, 0.2));
  add(level('^', "E", 0, 0.3));
  add(level('\'', "P1", 0, 1.301));
  add(level('^', "P1", 0, 0.9));
  add(level('\'', "BM1", 0, 1.404));
  run();
  const std::string t = transcript();
  EXPECT_TRUE(contains(t, test::utf8("     出発点    H=    -5.000 "))) << t;
  // Out +1.502, back -1.505: the end point's mean -3.4965 goes to the even -3.496.
  EXPECT_TRUE(contains(t, test::utf8("往路差＝   1.5020  復路差＝  -1.5050  誤差＝-.003"))) << t;
  EXPECT_TRUE(contains(t, test::utf8("   平均閉合点  H=    -3.496  "))) << t;
  const std::string r = book();
  // Section means 0.503 and 1.0005 (to the even 1.000): observed 1.503 against the
  // known 1.505, so each section gets +0.001.
  EXPECT_TRUE(
      contains(r, "P1          0.502     0.504     0.503               0.001       0.504      -4.496 "))
      << r;
  EXPECT_TRUE(
      contains(r, "E           1.000     1.001     1.000               0.001       1.001      -3.495 "))
      << r;
  EXPECT_TRUE(contains(r, "辺数  2")) << r;
  EXPECT_TRUE(contains(r, "閉合差 -0.002")) << r;
  // P1 gets its decided height; E is no stored point.
  EXPECT_NEAR(k.points.point_z.at(4), -4.496, 1e-9);
  EXPECT_TRUE(contains(r, " (P1      )\r\n")) << r;
  EXPECT_TRUE(contains(r, "  E       \r\n")) << r;
}

// The start and closing heights typed as values no point may have (past the largest
// coordinate, and the largest doubles) are asked again; the heights then decided are
// those of the answers taken, as in the round trip above.
TEST_F(AdjustmentSession, LevellingHeightsPastTheLargestCoordinateAreAskedAgain) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer 2",  // import onto stored points
                      "answer 1D300", "answer -1.7976931348623157D308",
                      "answer",  // start height as recorded
                      "answer 1.8D306", "answer 1.7976931348623157D308", "answer -3.495", "answer"});
  set_point(4, "P1", 10, 20, 0);
  add(std::string("*_BM1     -->E          ") + "H= -5.0000");
  add(level('^', "BM1", 0, 1.5));
  add(level('\'', "P1", 0, 0.998));
  add(level('^', "P1", 0, 1.2));
  add(level('\'', "E", 0, 0.2));
  add(level('^', "E", 0, 0.3));
  add(level('\'', "P1", 0, 1.301));
  add(level('^', "P1", 0, 0.9));
  add(level('\'', "BM1", 0, 1.404));
  run();
  const std::string t = transcript();
  EXPECT_FALSE(contains(t, test::utf8("行でエラー"))) << t;
  std::size_t refusals = 0;
  for (std::size_t at = t.find(test::utf8(" 座標が大きすぎます\r\n")); at != std::string::npos;
       at = t.find(test::utf8(" 座標が大きすぎます\r\n"), at + 1))
    ++refusals;
  EXPECT_EQ(refusals, 4u) << t;
  EXPECT_TRUE(contains(t, test::utf8("   平均閉合点  H=    -3.496  "))) << t;
  EXPECT_NEAR(k.points.point_z.at(4), -4.496, 1e-9);
}

// Heights stored as new points from the start number on a full table: the first one has
// no number left, so the levelling ends saying so and no stored point is replaced.
TEST_F(AdjustmentSession, LevellingOntoNewPointsOfAFullTableEndsWithAMessage) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer",
                      "answer 3",  // stored as new points from the start number
                      "answer", "answer -3.495", "answer", "answer"});
  for (double i = 4; i <= 20; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i, i);
  k.work.next_point_no = 21;
  add(std::string("*_BM1     -->E          ") + "H= -5.0000");
  add(level('^', "BM1", 0, 1.5));
  add(level('\'', "P1", 0, 0.998));
  add(level('^', "P1", 0, 1.2));
  add(level('\'', "E", 0, 0.2));
  EXPECT_EQ(run(), Entry::FinishComputation);
  EXPECT_TRUE(contains(transcript(), test::utf8(" 点の数が上限の 20 点に達したので、計算をここで終えました")))
      << transcript();
  EXPECT_EQ(k.points.point_count, 20);
  for (double i = 4; i <= 20; ++i) EXPECT_EQ(k.points.point_z.at(i), i) << i;
}

TEST_F(AdjustmentSession, RoundTripDecidesAHalfMillimetreByTheReadingsAsWritten) {
  // Out BM1 - P1 - E and back, from 10.000: section means 0.5027 and 1.0000 against a
  // known 1.5023, so each section gives up 0.0002. P1's running height is then
  // 10 + 0.5027 - 0.0002 = 10.5025, which the millimetre rounding takes up to 10.503;
  // E closes on 11.5023, decided 11.502.
  start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer", "answer 11.5023", "answer"});
  add(std::string("*_BM1     -->E          ") + "H=  10.0000");
  add(level('^', "BM1", 0, 1.5));
  add(level('\'', "P1", 0, 0.9973));
  add(level('^', "P1", 0, 1.2));
  add(level('\'', "E", 0, 0.2));
  add(level('^', "E", 0, 0.3));
  add(level('\'', "P1", 0, 1.3));
  add(level('^', "P1", 0, 0.9));
  add(level('\'', "BM1", 0, 1.4027));
  run();
  const std::string r = book();
  EXPECT_TRUE(
      contains(r, "P1          0.503     0.503     0.503               0.000       0.503      10.503 "))
      << r;
  EXPECT_TRUE(
      contains(r, "E           1.000     1.000     1.000              -0.001       0.999      11.502 "))
      << r;
  EXPECT_TRUE(contains(r, "平均補正  0.00020000")) << r;
}

TEST_F(AdjustmentSession, StandardBookShowsEachLegsCorrections) {
  start({"answer 3", "answer 10", "answer 1", "answer", "answer 2", "answer", "answer"});
  ConnectingTraverse c;
  add_points(c);
  add_records(c.records());
  run();
  const Compass& e = c.expected;
  const std::string r = book();
  // The closing data on the lines of their labels, the heading after the direction.
  EXPECT_TRUE(contains(r, "\r\n結合点     4 K        X=")) << r;
  EXPECT_TRUE(contains(r, "                      A=    0-00-10\r\n  機械点")) << r;
  // Every angle turned by 5 seconds ("ea" the correction with its sign turned), the
  // closing angle included.
  std::size_t rows = 0;
  for (std::size_t at = r.find("90-00-00   -5 "); at != std::string::npos;
       at = r.find("90-00-00   -5 ", at + 1))
    ++rows;
  EXPECT_EQ(rows, 3u) << r;
  EXPECT_TRUE(contains(r, "K                L                359-59-55                       -5")) << r;
  // The corrections as printed add up to the closure.
  EXPECT_TRUE(contains(r, "   n-1=  3   dx=" + f3(-e.ex, 10) + "   dy=" + f3(-e.ey, 10))) << r;
  EXPECT_TRUE(contains(r, "\r\n             dz=" + f3(-e.ez, 10) + "\r\n")) << r;
}

// The standard book's correction columns ex, ey, ez of the three legs add up to the
// closure of the compass rule (worked out above, in millimetres), which the summary
// shows: each leg's correction is what the rounded running sum of the shares gains on
// it. K 20 mm north and 3 mm east of the corrected legs' end gives the shares 6.49,
// 8.11 and 5.41 mm in X: corrections 6, 9, 5 (not three roundings of their own that
// leave 19 of the 20).
TEST_F(AdjustmentSession, StandardBookCorrectionsAddUpToTheClosure) {
  const double closures[][2] = {{0.012, -0.005}, {0.020, 0.002}, {0.008, 0.008}};
  for (const auto& at : closures) {
    SCOPED_TRACE(at[0]);
    start({"answer 3", "answer 10", "answer 1", "answer", "answer 2", "answer", "answer"});
    ConnectingTraverse c(at[0], at[1]);
    add_points(c);
    add_records(c.records());
    run();
    const Compass& e = c.expected;
    const std::string r = book();
    const std::size_t heading = r.find("  機械点");
    ASSERT_NE(heading, std::string::npos) << r;
    const std::string head = r.substr(heading, r.find("\r\n", heading) - heading);
    const std::size_t ex = head.find("   ex   ey   ez");
    ASSERT_NE(ex, std::string::npos) << head;
    long sum[3] = {0, 0, 0};
    std::size_t line = r.find("\r\n", heading) + 2;
    for (int leg = 0; leg < 3; ++leg) {
      const std::string row = r.substr(line, r.find("\r\n", line) - line);
      for (int i = 0; i < 3; ++i) sum[i] += std::stol(row.substr(ex + 5 * i, 5));
      line += row.size() + 2;
    }
    EXPECT_EQ(sum[0], std::lround(e.ex * 1000)) << r;
    EXPECT_EQ(sum[1], std::lround(e.ey * 1000)) << r;
    EXPECT_EQ(sum[2], std::lround(e.ez * 1000)) << r;
    EXPECT_TRUE(contains(r, "   n-1=  3   dx=" + f3(-e.ex, 10) + "   dy=" + f3(-e.ey, 10))) << r;
  }
}

TEST_F(AdjustmentSession, UnclosedRunKeepsANegativeStartHeight) {
  // Before the run is closed in the field book the sign stands in column 26.
  start({"answer 3", "answer 10", "answer 1", "answer", "answer", "answer", "answer", "answer"});
  add("*_BM1                 H= -5.0000");
  add(level('^', "BM1", 0, 1.0));
  add(level('\'', "P1", 0, 0.5));
  run();
  EXPECT_TRUE(contains(transcript(), test::utf8("     出発点    H=    -5.000 "))) << transcript();
  EXPECT_TRUE(contains(book(), "     -4.5000\r\n")) << book();
  EXPECT_TRUE(contains(book(), "閉合差  0.000")) << book();
}

// A loop BM1 - TP1 - BM1 from 10.000, closed in the field book on BM1: the heights reached
// are 11.500 - 0.500 = 11.000 and 12.200 - 2.197 = 10.003, so the loop misses its start
// by 0.003, shared over its two sections, 0.0015 each: TP1 10.9985 decided 10.999 (a
// correction of -0.001 on the rise 1.000), BM1 back on 10.000 (-0.002 on the fall
// -0.997). Whether or not the end command's backsight on BM1 (which opens no return leg:
// no foresight follows it) ends the run, and although the first backsight carries the
// end name, the loop is one run observed one way, not out and back.
TEST_F(AdjustmentSession, LevellingLoopClosedOnItsStartSharesItsMisclosure) {
  for (const bool end_backsight : {true, false}) {
    SCOPED_TRACE(end_backsight ? "closed with the end command's backsight" : "ending on the foresight");
    Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer",  // continuous, start number 4
                        "answer 4",                                     // XZ registration
                        "answer",                                       // start height 10.000 kept
                        "answer",                                       // closing height proposed
                        "answer"});
    add("*_BM1     -->BM1        H=  10.0000");
    add(level('^', "BM1", 0, 1.5));
    add(level('\'', "TP1", 0, 0.5));
    add(level('^', "TP1", 0, 1.2));
    add(level('\'', "BM1", 0, 2.197));
    if (end_backsight) add(level('^', "BM1", 0, 1.0));
    run();
    const std::string t = transcript();
    EXPECT_FALSE(contains(t, test::utf8("往路差"))) << t;
    // The loop closes on its start point: the start height is proposed.
    EXPECT_TRUE(contains(t, test::utf8("   片道閉合点  H=    10.003     決定閉合点  H=    10.000  "))) << t;
    const std::string r = book();
    EXPECT_FALSE(contains(r, test::utf8("復路"))) << r;
    EXPECT_TRUE(
        contains(r, "TP1         1.000     0.000     1.000              -0.001       0.999      10.999 "))
        << r;
    EXPECT_TRUE(
        contains(r, "BM1        -0.997     0.000              -0.997    -0.002      -0.999      10.000 "))
        << r;
    EXPECT_TRUE(contains(r, "辺数  2")) << r;
    EXPECT_TRUE(contains(r, "閉合差  0.003   平均補正  0.00150000")) << r;
    expect_point(4, "BM1", {0, 0, 10});
    expect_point(5, "TP1", {0, 0, 10.999});
    expect_point(6, "BM1", {0, 0, 10});
    EXPECT_EQ(k.points.point_count, 6);
  }
}

// A closed traverse of one leg has no angle to share the misclosure among (n = 0): it is
// refused with words, no point is registered and the user's ZD is given back.
TEST_F(AdjustmentSession, ClosedTraverseOfOneLegIsRefusedAndGivesZdBack) {
  Kalvori& k = start({"answer 3", "answer 10", "answer 1", "answer", "answer"});
  k.settings.ZD = 3;
  add("4");
  add("*A                B                 0.000");
  add(obs('T', 100, 90, 55, 0, "Q1", "0.000"));
  const double points_before = k.points.point_count;
  run();
  EXPECT_TRUE(contains(test::sjis(transcript()), "閉合する辺がありません: 計算出来ません")) << transcript();
  EXPECT_EQ(k.points.point_count, points_before);
  EXPECT_EQ(k.settings.ZD, 3);
  EXPECT_EQ(k.traverse.adjustment_pass, 0);
}

}  // namespace
}  // namespace kal
