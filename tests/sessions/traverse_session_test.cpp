// Whole traverse runs on a small job, driven by scripts as a surveyor would type them:
// the registered points and the calculation book are checked against coordinates
// worked out by hand from bearings and distances.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/frame.h"
#include "platform/files.h"
#include "points/point_table.h"
#include "support/program.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

constexpr double kDeg = M_PI / 180;

// The traverse fixture with the view's origin at (-100, -100), point 1 as the last one
// taken, no selection and no connection line.
struct TraverseSession : test::TraverseFixture {
  Kalvori& start(std::vector<std::string> script) {
    Kalvori& k = TraverseFixture::start(std::move(script));
    prepare_run();
    return k;
  }

  // Runs the traverse program until the script is used up or the program leaves it.
  Entry run(void (*entry)(Kalvori&)) {
    Entry left = run_until_jump(entry);
    p->k.pf.files.close_all();
    return left;
  }

  // The results file after the run (which closed every channel).
  std::string results() { return test::read_file(p->home.path() / "work" / "PRINTR.DAT"); }
  std::string transcript() { return p->backend.transcript(); }
};

void expect_point(const Kalvori& k, double i, const char* name, double x, double y, double z) {
  EXPECT_EQ(k.points.point_names.at(i), name) << i;
  EXPECT_NEAR(k.points.point_x.at(i), x, 1e-6) << name;
  EXPECT_NEAR(k.points.point_y.at(i), y, 1e-6) << name;
  EXPECT_NEAR(k.points.point_z.at(i), z, 1e-6) << name;
}

using test::contains;

TEST_F(TraverseSession, RadialTraverseFromAStationWithABacksight) {
  // Station A (1000, 1000, 50), backsight B due east: direction angle 90. Horizontal
  // distances with height differences, instrument and target height 1.5.
  Kalvori& k = start({
      "answer 2",    // traverse menu: radial traverse
      "answer A",    // station
      "answer B",    // backsight
      "answer 1.5",  // instrument height
      // angle, distance, height difference, target height kept, name, number offered
      "answer 30", "answer 100", "answer 2.5", "answer", "answer P1", "answer", "answer 90", "answer 50",
      "answer -1", "answer", "answer P2", "answer",
      "answer",  // end of the series
      "answer",  // no new station
  });
  set_point(1, "A", 1000, 1000, 50);
  set_point(2, "B", 1000, 1100, 0);
  EXPECT_EQ(run(traverse_menu), Entry::RepeatLastProgram);
  // P1: bearing 90 + 30 = 120, 100 m; P2: bearing 180, 50 m. The station stays.
  expect_point(k, 3, "P1", 1000 + 100 * std::cos(120 * kDeg), 1000 + 100 * std::sin(120 * kDeg), 52.5);
  expect_point(k, 4, "P2", 950, 1000, 49);
  EXPECT_EQ(k.points.point_count, 4);
  // (P2 lies 50 m south of A, so it was observed from A, not from P1.)
  EXPECT_EQ(k.work.field_book_count, 0);  // nothing recorded

  std::string r = results();
  // The station line, then each observation with its height difference and target
  // height, and the registered point.
  EXPECT_TRUE(contains(r, "               A=   90-00-00  Z=     50.000  i=      1.500\r\n")) << r;
  EXPECT_TRUE(contains(r, "\r\n               H=   30-00-00  L=    100.000  z=      2.500  f= 1.500\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "\r\n               H=   90-00-00  L=     50.000  z=     -1.000  f= 1.500\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "   3 P1")) << r;
  EXPECT_TRUE(contains(r, "X=    950.000  Y=   1086.603  Z=     52.500")) << r;
  EXPECT_TRUE(contains(r, "   4 P2")) << r;
  EXPECT_TRUE(contains(r, "X=    950.000  Y=   1000.000  Z=     49.000")) << r;
  // The end of the series.
  EXPECT_TRUE(contains(r, "\r\n_\r\n")) << r;
}

TEST_F(TraverseSession, BacksightsOnTheAxesGiveWholeBearings) {
  // From A (1000, 1000) a backsight due north, east, south and west is 0, 90, 180 and
  // 270 degrees exactly; 30 degrees turned from it lands 100 m along the bearing A + 30.
  struct Case {
    double bx, by, bearing;
    const char* line;
  } cases[] = {{1100, 1000, 0, "A=    0-00-00"},
               {1000, 1100, 90, "A=   90-00-00"},
               {900, 1000, 180, "A=  180-00-00"},
               {1000, 900, 270, "A=  270-00-00"}};
  for (const Case& c : cases) {
    Kalvori& k = start({"answer 2", "answer A", "answer B", "answer", "answer 30", "answer 100", "answer R1",
                        "answer", "answer", "answer"});
    set_point(1, "A", 1000, 1000);
    set_point(2, "B", c.bx, c.by);
    run(traverse_menu);
    const double a = (c.bearing + 30) * kDeg;
    EXPECT_NEAR(k.points.point_x.at(3), 1000 + 100 * std::cos(a), 1e-9) << c.bearing;
    EXPECT_NEAR(k.points.point_y.at(3), 1000 + 100 * std::sin(a), 1e-9) << c.bearing;
    EXPECT_TRUE(contains(results(), c.line)) << results();
  }
}

TEST_F(TraverseSession, AWordAtTheAnglePromptIsAskedAgain) {
  // A letter typed for the angle (and "V", no command while nothing is recorded) is
  // asked again rather than taken as the angle 0: from A (1000, 1000) with the backsight
  // due north, 30 degrees and 100 m land at (1000 + 100 cos 30, 1000 + 100 sin 30).
  Kalvori& k = start({"answer 2", "answer A", "answer B", "answer", "answer X", "answer V", "answer 30",
                      "answer 100", "answer R1", "answer", "answer", "answer"});
  set_point(1, "A", 1000, 1000);
  set_point(2, "B", 1100, 1000);
  run(traverse_menu);
  EXPECT_NEAR(k.points.point_x.at(3), 1086.6025403784, 1e-9);
  EXPECT_NEAR(k.points.point_y.at(3), 1050, 1e-9);
  EXPECT_EQ(k.points.point_names.at(3), "R1");
  const std::string t = test::sjis(transcript());
  const std::size_t first = t.find(" 数値ではありません");
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(" 数値ではありません", first + 1), std::string::npos) << t;
}

TEST_F(TraverseSession, RepeatWithAnotherTargetHeightTakesOnlyAPointObservedHere) {
  // "*" before any observation from the station has no point to take again; after P1
  // (bearing 120, 100 m, z 2.5, f 1.5) it stores P1 again with the target height 1.8.
  Kalvori& k = start({
      "answer 2",
      "answer A",
      "answer B",
      "answer 1.5",
      "answer *",  // nothing observed yet: the angle is asked again
      "answer 30",
      "answer 100",
      "answer 2.5",
      "answer",
      "answer P1",
      "answer",
      "answer *",
      "answer 1.8",
      "answer",
      "answer",  // P1 again, name and number kept
      "answer",
      "answer",
  });
  set_point(1, "A", 1000, 1000, 50);
  set_point(2, "B", 1000, 1100, 0);
  set_point(3, "QQ", 1200, 2300, 9);
  run(traverse_menu);
  expect_point(k, 3, "QQ", 1200, 2300, 9);
  const double x = 1000 + 100 * std::cos(120 * kDeg), y = 1000 + 100 * std::sin(120 * kDeg);
  expect_point(k, 4, "P1", x, y, 50 + 2.5 + 1.5 - 1.8);
  EXPECT_EQ(k.points.point_count, 4) << transcript();
}

TEST_F(TraverseSession, APickedBacksightOrientsTheSetUpAfterOneWithoutDirection) {
  // First from A with neither backsight nor direction: 30 is a bearing. Then from A on
  // the backsight B due east: 45 is turned from it, bearing 135.
  Kalvori& k = start({"answer 2", "answer A", "answer", "answer", "answer", "answer 30", "answer 100",
                      "answer R1", "answer", "answer", "answer A", "answer B", "answer", "answer 45",
                      "answer 100", "answer R2", "answer", "answer", "answer"});
  set_point(1, "A", 1000, 1000);
  set_point(2, "B", 1000, 1100);
  run(traverse_menu);
  expect_point(k, 3, "R1", 1000 + 100 * std::cos(30 * kDeg), 1000 + 100 * std::sin(30 * kDeg), 0);
  expect_point(k, 4, "R2", 1000 + 100 * std::cos(135 * kDeg), 1000 + 100 * std::sin(135 * kDeg), 0);
}

TEST_F(TraverseSession, OpenTraverseMovesTheStationToEachPoint) {
  // Station A (1000, 1000, 10), direction angle typed as 0, instrument height 1.5.
  Kalvori& k = start({
      "answer 1",    // open traverse
      "answer A",    // station
      "answer",      // no backsight point
      "answer 0",    // direction angle
      "answer 1.5",  // instrument height
      // T1: 90 degrees, 100 m, z = 2, f kept at 1.5; the new station's height 1.6
      "answer 90", "answer 100", "answer 2", "answer", "answer T1", "answer", "answer 1.6",
      // T2: 180 degrees at T1 (straight on), 100 m, z = -1, f = 1.2; next height 1.4
      "answer 180", "answer 100", "answer -1", "answer 1.2", "answer T2", "answer", "answer 1.4",
      // T3: 90 degrees at T2 turns to the north, 50 m, z = 0.5, f = 1.4 kept
      "answer 90", "answer 50", "answer 0.5", "answer", "answer T3", "answer", "answer",
      "answer",  // end of the series
      "answer",  // no new station
  });
  set_point(1, "A", 1000, 1000, 10);
  EXPECT_EQ(run(traverse_menu), Entry::RepeatLastProgram);
  // T1 due east of A; at T1 the zero direction points back to A (630), so 180 goes on
  // east; at T2 the angle 90 is turned clockwise from the direction back to T1 (west):
  // north. Heights: 10 + 2 + 1.5 - 1.5; 12 - 1 + 1.6 - 1.2; 11.4 + 0.5 + 1.4 - 1.2.
  expect_point(k, 2, "T1", 1000, 1100, 12);
  expect_point(k, 3, "T2", 1000, 1200, 11.4);
  expect_point(k, 4, "T3", 1050, 1200, 12.1);

  std::string r = results();
  EXPECT_TRUE(contains(r, "               A=    0-00-00  Z=     10.000  i=      1.500\r\n")) << r;
  EXPECT_TRUE(contains(r, "\r\n               h=   90-00-00  L=    100.000  z=      2.000  f= 1.500\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "X=   1000.000  Y=   1100.000  Z=     12.000")) << r;
  // The new instrument height continues the point's line; the next observation ends it.
  EXPECT_TRUE(
      contains(r, "    i= 1.600\r\n               h=  180-00-00  L=    100.000  z=     -1.000  f= 1.200\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "X=   1000.000  Y=   1200.000  Z=     11.400")) << r;
  EXPECT_TRUE(
      contains(r, "    i= 1.400\r\n               h=   90-00-00  L=     50.000  z=      0.500  f= 1.200\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "X=   1050.000  Y=   1200.000  Z=     12.100")) << r;
}

// The open traverse goes on from the station's height as it stands. From A (Z 100,
// instrument 1.5, direction 0) P1 due east at 90, 100 m, z 0, f 1.5: Z 100; "*"
// with the target height 1.85 stores P1 again at 100 + 1.5 - 1.85 = 99.65, the height of
// the station the traverse now stands on; P2 straight on, 100 m, z 90, i 1.5, f 1.5:
// 99.65 + 90 = 189.65. A leg whose height difference is left empty gives its point no
// height, and the point after it none either (not 0 + 2 + 1.5 - 1.5 = 2).
TEST_F(TraverseSession, OpenTraverseGoesOnFromTheStationHeightThatStands) {
  const std::vector<std::string> set_up = {"answer 1", "answer A", "answer", "answer 0", "answer 1.5"};
  const std::vector<std::string> end = {"answer", "answer"};
  struct Case {
    const char* what;
    std::vector<std::string> legs;
    double p1_z, p2_z;
    bool told;
  };
  const Case cases[] = {
      {"P1 stored again with another target height",
       {"answer 90", "answer 100", "answer 0", "answer", "answer P1", "answer", "answer 1.5",  //
        "answer *", "answer 1.85", "answer", "answer",                                         //
        "answer 180", "answer 100", "answer 90", "answer 1.5", "answer P2", "answer", "answer 1.5"},
       99.65,
       189.65,
       false},
      {"P1 without a height difference",
       {"answer 90", "answer 100", "answer", "answer P1", "answer", "answer 1.5",  //
        "answer 180", "answer 100", "answer 2", "answer", "answer P2", "answer", "answer 1.5"},
       0,
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> script = set_up;
    script.insert(script.end(), c.legs.begin(), c.legs.end());
    script.insert(script.end(), end.begin(), end.end());
    Kalvori& k = start(script);
    set_point(1, "A", 1000, 1000, 100);
    EXPECT_EQ(run(traverse_menu), Entry::RepeatLastProgram) << transcript();
    expect_point(k, 2, "P1", 1000, 1100, c.p1_z);
    expect_point(k, 3, "P2", 1000, 1200, c.p2_z);
    EXPECT_EQ(contains(transcript(), test::utf8(" 高さのない点なので、ここからの高さは求めません")), c.told)
        << transcript();
  }
}

// Words typed at the set-up's direction angle and at the height of a station without one
// are asked again: the direction 0 and the height 10 typed after them give T1 due east
// of A at 10 + 2 + 1.5 - 1.5 = 12, and A keeps the height 10.
TEST_F(TraverseSession, AWordAtTheSetUpsDirectionOrStationHeightIsAskedAgain) {
  Kalvori& k = start({
      "answer 1",
      "answer A",
      "answer",
      "answer X",
      "answer 0",  // ﾎｳｺｳｶｸ=
      "answer 1.5",
      "answer Y",
      "answer 10",  // ｷｶｲﾀﾞｶ=, Z=
      "answer 90",
      "answer 100",
      "answer 2",
      "answer",
      "answer T1",
      "answer",
      "answer",
      "answer",
      "answer",
  });
  set_point(1, "A", 1000, 1000, 0);
  run(traverse_menu);
  expect_point(k, 1, "A", 1000, 1000, 10);
  expect_point(k, 2, "T1", 1000, 1100, 12);
  const std::string t = transcript();
  EXPECT_EQ(test::occurrences(t, test::utf8(" 数値ではありません")), 2u) << t;
}

// A letter typed for the instrument height, at the set-up and at a new station, is asked
// again and the heights follow the height then typed: the traverse above with T1 at
// 10 + 2 + 1.5 - 1.5 = 12 and T2 at 12 - 1 + 1.6 - 1.2 = 11.4.
TEST_F(TraverseSession, ALetterForTheInstrumentHeightIsAskedAgain) {
  Kalvori& k = start({
      "answer 1",
      "answer A",
      "answer",
      "answer 0",
      "answer X",
      "answer 1.5",  // the set-up's
                     // instrument height
      "answer 90",
      "answer 100",
      "answer 2",
      "answer",
      "answer T1",
      "answer",
      "answer Y",
      "answer 1.6",  // T1's
      "answer 180",
      "answer 100",
      "answer -1",
      "answer 1.2",
      "answer T2",
      "answer",
      "answer",
      "answer",
      "answer",
  });
  set_point(1, "A", 1000, 1000, 10);
  run(traverse_menu);
  expect_point(k, 2, "T1", 1000, 1100, 12);
  expect_point(k, 3, "T2", 1000, 1200, 11.4);
  const std::string t = transcript();
  EXPECT_EQ(test::occurrences(t, test::utf8(" 数値ではありません")), 2u) << t;
  EXPECT_TRUE(contains(results(), "    i= 1.600\r\n")) << results();
}

// Words typed for a distance, a vertical reading or a height difference are asked again,
// never taken as 0: T1 by L 100 and z 2 (10 + 2 + 1.5 - 1.5 = 12), T2 straight on by
// S 100 at V 90 with f 1.2 (12 + 0 + 1.6 - 1.2 = 12.4).
TEST_F(TraverseSession, AWordForADistanceOrReadingIsAskedAgain) {
  Kalvori& k = start({
      "answer 1",   "answer A",   "answer",     "answer 0",   "answer 1.5",  //
      "answer 90",  "answer X",   "answer 100", "answer Y",   "answer 2",   "answer",
      "answer T1",                                                                        // L=, z=
      "answer",     "answer 1.6",                                                         //
      "answer 180", "answer",     "answer Z",   "answer 100", "answer W",   "answer 90",  // S=, V=
      "answer 1.2", "answer T2",  "answer",     "answer",                                 //
      "answer",     "answer",
  });
  set_point(1, "A", 1000, 1000, 10);
  run(traverse_menu);
  expect_point(k, 2, "T1", 1000, 1100, 12);
  expect_point(k, 3, "T2", 1000, 1200, 12.4);
  const std::string t = transcript();
  EXPECT_EQ(test::occurrences(t, test::utf8(" 数値ではありません")), 4u) << t;
}

TEST_F(TraverseSession, OpenTraverseWithSlopeDistancesAndScaleFactor) {
  // An empty "L=" leads to "S="; a zenith angle of 60 degrees over 100 m gives
  // 86.6025 m, which the grid scale factor shortens to 86.5939 m.
  Kalvori& k = start({
      "answer 1",
      "answer A",
      "answer",
      "answer 45",
      "answer",  // direction 45, no heights
      "answer 0",
      "answer",
      "answer 100",
      "answer 60",
      "answer U1",
      "answer",
      "answer",
      "answer",
  });
  k.work.grid_scale_factor = 0.9999;
  set_point(1, "A", 0, 0, 0);
  run(traverse_menu);
  // L first (empty), then S = 100 and V = 60: 0.9999 x 100 x sin 60 along 45 degrees.
  double d = 0.9999 * 100 * std::sin(60 * kDeg);
  expect_point(k, 2, "U1", d * std::cos(45 * kDeg), d * std::sin(45 * kDeg), 0);
  std::string r = results();
  EXPECT_TRUE(contains(r, "\r\n               h=    0-00-00  S=    100.000  V=   60-00-00\r\n")) << r;
  // The horizontal distance on the grid.
  EXPECT_TRUE(contains(r, "               L=     86.594\r\n")) << r;
}

TEST_F(TraverseSession, RecordedOpenTraverseAppendsItsRecords) {
  Kalvori& k = start({
      "answer 3",  // various traverses
      "answer 1",  // record an open traverse
      "answer A", "answer B", "answer 1.45",
      // 90 degrees, S = 100, V = 90, f kept; the name only; the next instrument height
      "answer 90", "answer 100", "answer 90", "answer", "answer T1", "answer 1.5",
      // a side shot: P switches to H=, then 270 degrees, 20 m level
      "answer P", "answer 270", "answer 20", "answer 90", "answer", "answer S1",
      "answer",  // end: back to the various-traverse menu
      "answer",  // leave
  });
  set_point(1, "A", 1000, 1000, 10);
  set_point(2, "B", 1100, 1000, 0);
  run(traverse_menu);
  EXPECT_EQ(k.points.point_count, 2);  // nothing stored while recording
  ASSERT_EQ(k.work.field_book_count, 4);
  const Table<Sjis>& rec = k.fieldbook.field_book_records;
  EXPECT_EQ(rec.at(1), "1");
  EXPECT_EQ(rec.at(2), "*A" + Sjis(16, ' ') + "B" + Sjis(16, ' ') + " 1.450");
  EXPECT_EQ(rec.at(3), "T 100.000  90.0000  90.0000  1.450 T1        1.500");
  EXPECT_EQ(rec.at(4), "'  20.000  90.0000 270.0000  1.450 S1       ");
}

// "*" while a traverse is recorded: nothing is stored, so the observation's record takes
// the new target height (1.6 for T1) and no number of the job is taken back.
TEST_F(TraverseSession, RecordedTraverseTakesAnotherTargetHeightIntoItsRecord) {
  Kalvori& k = start({
      "answer 3",  "answer 1",   "answer A",  "answer B",  "answer 1.45",                //
      "answer 90", "answer 100", "answer 90", "answer",    "answer T1",   "answer 1.5",  // T1, f 1.45
      "answer *",  "answer 1.6",                                                         // f 1.6 after all
      "answer P",  "answer 270", "answer 20", "answer 90", "answer",      "answer S1",   // f 1.6 kept
      "answer",    "answer",
  });
  set_point(1, "A", 1000, 1000, 10);
  set_point(2, "B", 1100, 1000, 0);
  run(traverse_menu);
  EXPECT_EQ(k.points.point_count, 2);
  EXPECT_EQ(k.work.next_point_no, 3);
  ASSERT_EQ(k.work.field_book_count, 4);
  const Table<Sjis>& rec = k.fieldbook.field_book_records;
  EXPECT_EQ(rec.at(3), "T 100.000  90.0000  90.0000  1.600 T1        1.500");
  EXPECT_EQ(rec.at(4), "'  20.000  90.0000 270.0000  1.600 S1       ");
}

// While a traverse is recorded a target height must go whole into the record's seven
// columns: 1234.5 and -123.4 are refused naming the field and asked again, and the
// records take the 1.6 typed next.
TEST_F(TraverseSession, RecordedTargetHeightWiderThanItsFieldIsAskedAgain) {
  Kalvori& k = start({
      "answer 3",  "answer 1",      "answer A",      "answer B",   "answer 1.45",                //
      "answer 90", "answer 100",    "answer 90",     "answer",     "answer T1",   "answer 1.5",  // T1, f 1.45
      "answer *",  "answer 1234.5", "answer -123.4", "answer 1.6",  // f 1.6 at last
      "answer P",  "answer 270",    "answer 20",     "answer 90",  "answer",      "answer S1",  // f 1.6 kept
      "answer",    "answer",
  });
  set_point(1, "A", 1000, 1000, 10);
  set_point(2, "B", 1100, 1000, 0);
  run(traverse_menu);
  ASSERT_EQ(k.work.field_book_count, 4);
  const Table<Sjis>& rec = k.fieldbook.field_book_records;
  EXPECT_EQ(rec.at(3), "T 100.000  90.0000  90.0000  1.600 T1        1.500");
  EXPECT_EQ(rec.at(4), "'  20.000  90.0000 270.0000  1.600 S1       ");
  EXPECT_TRUE(contains(transcript(), test::utf8("目標高 1234.5 は 7 バイトの欄に入りません")))
      << transcript();
  EXPECT_TRUE(contains(transcript(), test::utf8("目標高 -123.4 は 7 バイトの欄に入りません")))
      << transcript();
}

TEST_F(TraverseSession, RecordedDistanceTooLongForItsFieldIsAskedAgain) {
  Kalvori& k = start({
      "answer 3",
      "answer 2",
      "answer A",
      "answer B",
      "answer",
      "answer 10",
      "answer 12345.678",
      "answer 2345.678",
      "answer 90",
      "answer R1",
      "answer",
      "answer",
  });
  set_point(1, "A", 1000, 1000, 10);
  set_point(2, "B", 1100, 1000, 0);
  run(traverse_menu);
  ASSERT_EQ(k.work.field_book_count, 3);
  EXPECT_EQ(k.fieldbook.field_book_records.at(3), "'2345.678  90.0000  10.0000  0.000 R1       ");
  EXPECT_TRUE(contains(transcript(), test::utf8("距離が記録の桁を超えます"))) << transcript();
}

TEST_F(TraverseSession, StationHeightAskedAndStoredForATableStation) {
  Kalvori& k = start({"answer 1", "answer A", "answer B", "answer 1.5", "answer 12.5", "answer", "answer"});
  set_point(1, "A", 1000, 1000, 0);
  set_point(2, "B", 1100, 1000, 0);
  run(traverse_menu);
  EXPECT_EQ(k.points.point_z.at(1), 12.5);
  EXPECT_EQ(k.work.station_height, 12.5);
  EXPECT_EQ(k.work.instrument_height_set, 1.5);
  EXPECT_EQ(k.work.target_height, 1.5);
  EXPECT_TRUE(contains(transcript(), "[sound ding.wav]")) << transcript();
  // Backsight due north: the direction angle is 0 exactly.
  EXPECT_EQ(k.work.direction_angle, 0);
  EXPECT_TRUE(contains(results(), "               A=    0-00-00  Z=     12.500  i=      1.500\r\n"));
}

TEST_F(TraverseSession, MenuItemIsRoundedWhileTheTileFollowsTheWholePart) {
  struct Case {
    const char* answer;
    const char* prompt;
    double row;
    bool various;
  } cases[] = {{"1.5", "h=", 0, false}, {"2", "H=", 1, false}, {"2.5", "H=", 1, true}};
  for (const Case& c : cases) {
    Kalvori& k = start({std::string("answer ") + c.answer, "answer", "answer"});
    k.work.nav_picture_row = -1;
    run(traverse_menu);
    EXPECT_EQ(k.work.angle_prompt, c.prompt) << c.answer;
    EXPECT_EQ(k.work.nav_picture_row, c.row) << c.answer;
    EXPECT_EQ(contains(transcript(), test::utf8(" 入力  1:開放")), c.various) << c.answer;
    EXPECT_TRUE(contains(transcript(), test::utf8("ｷｼﾞｭﾝﾃﾝ")) != c.various) << c.answer;
  }
}

// A negative item is no item: it is asked again with its reason (it was error 5).
TEST(TraverseProgram, NegativeMenuNumberIsAskedAgain) {
  test::TempDir home;
  auto r = test::run_session({"answer 1", "answer -2"}, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "6:結線 ? -2\r\n 数値が小さすぎます\r\n 4:開放逆ﾄﾗﾊﾞｰｽ/ﾋﾟ"))
      << r.transcript;
}

TEST(TraverseProgram, MainMenuOneOpensBothTraverseMenus) {
  test::TempDir home;
  auto r =
      test::run_session({"answer 1", "answer 3", "answer 11", "answer 11", "msgbox ok"}, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 1:開放ﾄﾗﾊﾞｰｽ       2:放射ﾄﾗﾊﾞｰｽ/1,3    3:各種ﾄﾗﾊﾞｰｽ")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 4:開放逆ﾄﾗﾊﾞｰｽ/ﾋﾟ  5:放射逆ﾄﾗﾊﾞｰｽ/ﾋﾟ   6:結線 "));
  EXPECT_TRUE(contains(r.transcript, " 入力  1:開放   2:放射   3:結合   4:閉合   5:修正"));
  EXPECT_TRUE(contains(r.transcript, " 編集  6:新規   7:Yﾌｧｲﾙ  8:ﾃﾞｰﾀ  9:ﾌﾟﾘﾝﾄ  10:計算 "));
  // 11 at the various-traverse menu ends the computation; the main menu comes back.
  std::size_t various = r.transcript.find(" 入力  1:開放");
  EXPECT_NE(r.transcript.find("  プログラムＮＯ=", various), std::string::npos);
}

}  // namespace
}  // namespace kal
