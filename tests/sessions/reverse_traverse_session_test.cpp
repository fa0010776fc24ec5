// Reverse traverses typed as a surveyor would: points picked in order, the legs and rows
// of the calculation book compared with bearings and distances worked out by hand, the
// contour crossings of a leg, and the profile file of the multi-angle section.
#include <gtest/gtest.h>

#include <cmath>

#include "area/lot_file.h"
#include "cogo/cogo.h"
#include "cogo/transform.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/point_table.h"
#include "support/program.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

struct ReverseSession : test::TraverseFixture {
  // A (0, 0, 10), B 100 m east (15), C 100 m north of B (12).
  Kalvori& begin(std::vector<std::string> script, double ze = 0) {
    Kalvori& k = start(std::move(script));
    prepare_run();
    k.settings.ZE = ze;
    set_point(1, "A", 0, 0, 10);
    set_point(2, "B", 0, 100, 15);
    set_point(3, "C", 100, 100, 12);
    mark_points_saved(k);  // the job as read from its file
    return k;
  }
  Entry run(void (*entry)(Kalvori&)) { return run_until_jump(entry); }
  // As the transformation program hands the open run over for the multi-angle section:
  // profile points from 11 on, ZE 3 to restore, the job "JOB".
  void hand_over_profile() {
    Work& w = p->k.work;
    w.section_profile_mode = 1;
    w.reg_point_no = w.first_attribute_point = 11;
    w.saved_ze = 3;
    p->k.settings.ZA = "JOB";
  }
  std::string screen_text() { return test::sjis(p->backend.transcript()); }
};

using test::contains;

TEST_F(ReverseSession, OpenRunInThreeDimensionsWithRunningSums) {
  Kalvori& k = begin({"answer 4", "answer", "answer A", "answer B", "answer C", "answer", "answer"}, 3);
  EXPECT_EQ(run(traverse_menu), Entry::RepeatLastProgram);
  std::string r = results();
  // A -> B: due east, 100 m, 5 m up: slope sqrt(10025) = 100.125, zenith 90 - atan(0.05)
  // = 87-08-15, grade 5 %.
  EXPECT_TRUE(contains(r,
                       "               A=   90-00-00  H=   90-00-00  L=    100.000\r\n"
                       "               z=      5.000  s=    100.125  V=   87-08-15\r\n"
                       "               %=      5.000  -=    100.000  /=    100.125\r\n\r\n"))
      << r;
  // B -> C: due north, turned 90 at B (from A's direction); 3 m down: slope 100.045,
  // zenith 90 + atan(0.03) = 91-43-06, grade -3 %; the sums grow.
  EXPECT_TRUE(contains(r,
                       "               A=    0-00-00  H=   90-00-00  L=    100.000\r\n"
                       "               z=     -3.000  s=    100.045  V=   91-43-06\r\n"
                       "               %=     -3.000  -=    200.000  /=    200.170\r\n\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "\r\n_\r\n")) << r;
  EXPECT_EQ(k.work.report_title, "開放逆ﾄﾗﾊﾞｰｽ");
}

TEST_F(ReverseSession, EachOpenRunStartsItsSumsAtZero) {
  // A first run A -> B -> C, then a second run B -> C: 100 m with 3 m down, its sums
  // those of its own single leg.
  begin({"answer 4", "answer", "answer A", "answer B", "answer C", "answer", "answer B", "answer C", "answer",
         "answer"},
        3);
  run(traverse_menu);
  std::string r = results();
  const std::string second = r.substr(r.find("\r\n_\r\n"));
  EXPECT_TRUE(contains(second, "               %=     -3.000  -=    100.000  /=    100.045\r\n")) << r;
}

TEST_F(ReverseSession, CoordinateGeometryItemTenRunsTheOpenRun) {
  // The coordinate-geometry menu's "ＳＴ計算" goes straight into the open run (no
  // print-mode question): A -> B due east, 100 m.
  begin({"answer 10", "answer A", "answer B", "answer", "answer"});
  EXPECT_EQ(run(coordinate_geometry_menu), Entry::RepeatLastProgram);
  std::string r = results();
  EXPECT_TRUE(contains(r, "               A=   90-00-00  H=   90-00-00  L=    100.000\r\n")) << r;
  EXPECT_EQ(p->k.work.report_title, "開放逆ﾄﾗﾊﾞｰｽ");
}

TEST_F(ReverseSession, ContourCrossingsOfALeg) {
  // 4.1: pitch 1. A leg from 12.34 up to 17.80 over 50 m: g = 50 / 5.461; the levels 13
  // and 14 on the first line, 15 (a multiple of five pitches) starts the next.
  Kalvori& k = begin(
      {"answer 4.1", "answer", "answer A", "answer B", "answer", "answer D", "answer 0", "answer", "answer"},
      3);
  CoordinateWrites::set(k.points.point_z, 1, 12.34);
  CoordinateWrites::set(k.points.point_y, 2, 50);
  CoordinateWrites::set(k.points.point_z, 2, 17.80);
  set_point(4, "D", 0, 50, 20);  // D on B: a leg of no length, its distance typed as 0
  run(traverse_menu);
  std::string s = screen_text();
  double g = 50 / (17.80 - 12.34 + 0.001);
  auto at = [&](double level) { return std::floor((level - 12.34) * g * 10) / 10; };
  EXPECT_EQ(at(13), 6.0);
  EXPECT_TRUE(contains(s, "Z=   12.34  ---  Z=  17.80  \r\n L=  50.0 ? \r\n")) << s;
  EXPECT_TRUE(
      contains(s, "  6.0 --  13.0   15.1 --  14.0  \r\n 24.3 --  15.0   33.5 --  16.0   42.6 --  17.0  \r\n"))
      << s;
  // The leg of no length lists nothing and the run goes on.
  EXPECT_TRUE(contains(s, "Z=   17.80  ---  Z=  20.00  \r\n L=   0.0 ? 0\r\n\r\n")) << s;
}

// The contour listing of a leg from A to B, 50 m apart, in a whole session: a leg whose
// listing would pass twenty thousand levels (some two seconds on the desktop) lists none,
// says why at once and the run goes on to END; a leg of fewer lists every level once.
TEST(ReverseTraverseContourSession, ALegOfMoreLevelsThanTheListingHoldsListsNoneAndSaysWhy) {
  struct Case {
    const char* menu;  // the traverse menu's answer: item and pitch
    const char* za;
    const char* zb;
    bool refused;
    long levels;      // listed: the levels 1 to `levels` (of 1 m)
    const char* top;  // and the top one as the listing shows it
  };
  const Case cases[] = {
      {"4.1", "0", "1000001", true, 0, ""},                // levels 1 to 1,000,001
      {"4.1", "0", "100000", true, 0, ""},                 // levels 1 to 100,000
      {"4.1", "0", "20001", true, 0, ""},                  // levels 1 to 20,001
      {"4.1", "12.34", "1E7", true, 0, ""},                // ten million levels of 1 m
      {"4.1", "12.34", "99999999.9999", true, 0, ""},      // to the largest Z the point file holds
      {"4.1", "12.34", "9.99999999999D7", true, 0, ""},    // the same written with D
      {"4.1", "12.34", "-9999999.9999", true, 0, ""},      // down to the lowest Z it holds
      {"4.0000001", "100", "105", true, 0, ""},            // a pitch of a micrometre (10 x 0.0000001)
      {"5.1", "12.34", "1E7", true, 0, ""},                // the radial run
      {"4.1", "0", "20000", false, 20000, "--20000.0  "},  // levels 1 to 20,000, the top one whole
      {"4.1", "0", "1001", false, 1001, "--1001.0  "},     // levels 1 to 1001
      {"4.1", "0", "1000", false, 1000, "--1000.0  "},     // levels 1 to 1000
      {"4.1", "1000", "0", false, 1000, "--1000.0  "},     // 1000 down to 1, the crossing at B not reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + c.za + " " + c.zb);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, std::string("A                       0.0000        0.0000 ") + c.za + " \r\n" +
                              "B                       0.0000       50.0000 " + c.zb + " \r\n\x1a\r\n");
    // Traverse program, the run with its pitch, A to B, the distance kept; the run and
    // the program left, then END.
    auto r = test::run_session({"answer 1", std::string("answer ") + c.menu, "answer", "answer A", "answer B",
                                "answer", "answer", "answer", "answer", "answer", "answer 11", "msgbox ok"},
                               home, home.path(), {job.string()},
                               {20, std::size_t{1} << 30, std::size_t{8} << 20});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー"));
    EXPECT_TRUE(test::contains(r.transcript, "[sound tada.wav]"));  // END reached
    const std::string why = " L=  50.0 ? \r\n 等高線が多すぎて表示できません\r\n";
    EXPECT_EQ(test::contains(r.transcript, why), c.refused);
    if (c.refused) {
      EXPECT_LT(r.transcript.size(), std::size_t{64} << 10);
      continue;
    }
    // Each level is a distance to the tenth and "--" before its height: counted once.
    long listed = 0;
    for (std::size_t at = r.transcript.find(".");; at = r.transcript.find(".", at + 1)) {
      if (at == std::string::npos) break;
      if (at + 5 <= r.transcript.size() && r.transcript.compare(at + 2, 3, " --") == 0 &&
          r.transcript[at + 1] >= '0' && r.transcript[at + 1] <= '9')
        ++listed;
    }
    EXPECT_EQ(listed, c.levels);
    EXPECT_TRUE(test::contains(r.transcript, c.top)) << r.transcript.size();
    EXPECT_TRUE(test::contains(r.transcript, "--   1.0  ")) << r.transcript.size();
  }
}

TEST_F(ReverseSession, OpenRunInColumnsHoldsEachRowForItsIncludedAngle) {
  Kalvori& k = begin({"answer 4", "answer 2", "answer A", "answer B", "answer C", "answer", "answer"});
  run(traverse_menu);
  (void)k;
  std::string r = results();
  // A at once; B when the leg to C has given the angle at B; C at the end, column 9 blank.
  std::string a = "  A       " + std::string("       0.000       0.000") + "\r\n";
  std::string b = "  B       " + std::string("       0.000     100.000") + "    90-00-00" + "    90-00-00" +
                  "   100.000\r\n";
  std::string c = "  C       " + std::string("     100.000     100.000") + "     0-00-00" +
                  std::string(12, ' ') + "   100.000\r\n";
  EXPECT_TRUE(contains(r, a + b + c + "_\r\n")) << r;
}

TEST_F(ReverseSession, RadialGroupsInColumnsAndSimpleLines) {
  // Backsight A, station B, targets C and A again: C lies 90 degrees right of A seen
  // from B... measured clockwise from the direction B -> A (west): north is 90.
  Kalvori& k = begin({"answer 5", "answer 2", "answer A", "answer B", "answer C", "answer", "answer"});
  run(traverse_menu);
  (void)k;
  std::string r = results();
  std::string a = "  A       " + std::string("       0.000       0.000");
  EXPECT_TRUE(contains(r, a + std::string(12, ' ') + "   (後視点)\r\n")) << r;  // blanks for column 8
  EXPECT_TRUE(contains(r, "  B       " + std::string("       0.000     100.000") + "    90-00-00" +
                              "   (基準点) " + "   100.000\r\n"))
      << r;
  EXPECT_TRUE(contains(r, "  C       " + std::string("     100.000     100.000") + "     0-00-00" +
                              "    90-00-00" + "   100.000\r\n_\r\n"))
      << r;
}

TEST_F(ReverseSession, RadialSimpleAnglesCountFromTheBacksight) {
  begin({"answer 5", "answer", "answer A", "answer B", "answer C", "answer A", "answer", "answer"});
  run(traverse_menu);
  std::string r = results();
  // At B, from the backsight A (west): C (north) at 90, A itself at 0.
  EXPECT_TRUE(contains(r, "               A=    0-00-00  H=   90-00-00  L=    100.000\r\n\r\n")) << r;
  EXPECT_TRUE(contains(r, "               A=  270-00-00  H=    0-00-00  L=    100.000\r\n\r\n")) << r;
}

TEST_F(ReverseSession, MultiAngleSectionSavesAndLoadsItsProfile) {
  test::TempDir data;
  std::string prn = data.str() + "JOB縦断.PRN";
  test::write_file(data.path() / test::utf8("JOB縦断.SEN"), "old lines\r\n");
  Kalvori& k =
      begin({"answer A", "answer B", "answer C", "answer", "dialog " + test::utf8(prn), "answer Y"}, 3);
  hand_over_profile();
  EXPECT_EQ(run(open_reverse_traverse), Entry::AfterPointFileRead);
  // The profile: A at chainage 0 and height 10, B at 100 (15), C at 200 (12); the angle
  // turned at B goes into its code.
  EXPECT_EQ(k.points.point_names.at(1), "A");
  EXPECT_NEAR(k.points.point_x.at(1), 10, 1e-9);
  EXPECT_NEAR(k.points.point_y.at(1), 0, 1e-9);
  EXPECT_NEAR(k.points.point_x.at(2), 15, 1e-9);
  EXPECT_NEAR(k.points.point_y.at(2), 100, 1e-9);
  EXPECT_NEAR(k.points.point_x.at(3), 12, 1e-9);
  EXPECT_NEAR(k.points.point_y.at(3), 200, 1e-9);
  EXPECT_EQ(k.points.point_codes.at(2), "05H=90-00-00");
  EXPECT_EQ(k.points.point_codes.at(3), "05");
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_FALSE(std::filesystem::exists(data.path() / test::utf8("JOB縦断.SEN")));
  EXPECT_NE(test::read_file(test::utf8(prn)).find("A"), std::string::npos);
}

TEST_F(ReverseSession, TransformationItemFourRunsTheSectionFromItsStartNumber) {
  // Menu 7, item 4: 3-D entry forced, the profile stored from point 4 (the next free
  // one): A at chainage 0 (height 10), B at 100 (15), C at 200 (12); saved and loaded as
  // the job.
  test::TempDir data;
  std::string prn = data.str() + "SEC.PRN";
  Kalvori& k = begin(
      {"answer 4", "answer 4", "answer A", "answer B", "answer C", "answer", "dialog " + prn, "answer Y"}, 0);
  EXPECT_EQ(run(coordinate_transformation_menu), Entry::AfterPointFileRead);
  ASSERT_EQ(k.points.point_count, 3);
  const double want[3][2] = {{10, 0}, {15, 100}, {12, 200}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(k.points.point_x.at(i + 1), want[i][0], 1e-9) << i;
    EXPECT_NEAR(k.points.point_y.at(i + 1), want[i][1], 1e-9) << i;
  }
  EXPECT_EQ(k.points.point_names.at(2), "B");
  EXPECT_EQ(k.settings.ZE, 0);  // given back when the section ended
}

// The section's profile is handed over as a job of its own with its line file NAME.SEN
// beside it: a name ending in .SEN (the line file's own) is refused and asked again.
TEST_F(ReverseSession, TheSectionsHandOverRefusesANameItsLineFileWouldTake) {
  test::TempDir data;
  Kalvori& k = begin({"answer 4", "answer 4", "answer A", "answer B", "answer C", "answer",
                      "dialog " + data.str() + "SEC.SEN", "dialog " + data.str() + "SEC.PRN", "answer Y"},
                     0);
  EXPECT_EQ(run(coordinate_transformation_menu), Entry::AfterPointFileRead);
  EXPECT_TRUE(contains(screen_text(), ".SEN は結線ファイルの名前です")) << screen_text();
  // The profile (A at chainage 0 and height 10, B at 100, C at 200) is the job's file.
  ASSERT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names.at(3), "C");
  EXPECT_NEAR(k.points.point_y.at(3), 200, 1e-9);
  EXPECT_EQ(k.work.job_file_path, data.str() + "SEC.PRN");
  EXPECT_FALSE(std::filesystem::exists(data.path() / "SEC.SEN~"));
  const std::string written = test::read_file(data.path() / "SEC.PRN");
  EXPECT_TRUE(contains(written, "C ")) << written;
}

// The profile read in place empties the parcel file K.D: a parcel no file keeps is
// offered its save first. Declining both the save and the read keeps the job and the
// parcel; declining the save only reads the profile; with no parcel nothing is asked.
TEST_F(ReverseSession, MultiAngleSectionAsksBeforeItsProfileEmptiesTheParcels) {
  const std::string question =
      "記録・変更した画地が保存されていません。座標+画地で保存してから読み込みますか";
  struct Case {
    const char* what;
    bool parcel;
    std::vector<std::string> answers;
    Entry left;
    std::size_t blocks_left;
    bool asked;
  } cases[] = {
      {"the read declined", true, {"msgbox cancel", "msgbox cancel"}, Entry::RepeatLastProgram, 1, true},
      {"read without saving", true, {"msgbox cancel", "msgbox ok"}, Entry::AfterPointFileRead, 0, true},
      {"no parcel", false, {}, Entry::AfterPointFileRead, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data;
    std::vector<std::string> script = {"answer 4",
                                       "answer 4",
                                       "answer A",
                                       "answer B",
                                       "answer C",
                                       "answer",
                                       "dialog " + data.str() + "SEC.PRN",
                                       "answer Y"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    Kalvori& k = begin(script, 0);
    if (c.parcel) append_lot_block(k, 1, "A", "1", {1, 2, 3});
    EXPECT_EQ(run(coordinate_transformation_menu), c.left);
    EXPECT_EQ(parse_lot_blocks(read_lot_file_text(k)).size(), c.blocks_left);
    EXPECT_EQ(contains(screen_text(), question), c.asked) << screen_text();
  }
}

TEST_F(ReverseSession, MultiAngleSectionRefusesAChainagePastTheLargestCoordinate) {
  // Menu 7, item 4 from D at X = -9,999,999.9999 to E at X = 99,999,999.9999, the ends of
  // what the job's point file holds: the leg is 109,999,999.9998 long, 110,000,000.000 as
  // the book rounds it to the millimetre, and so would be the chainage stored as E's Y in
  // the profile, one whole digit past the file's "########.####". The point is refused
  // with that figure named and the computation ends; nothing the file cannot hold is in
  // the table. The profile is stored from 6, the next free number.
  Kalvori& k = begin({"answer 4", "answer 6", "answer D", "answer E", "answer"}, 0);
  set_point(4, "D", -9999999.9999, 0);
  set_point(5, "E", 99999999.9999, 0);
  EXPECT_EQ(run(coordinate_transformation_menu), Entry::FinishComputation);
  const std::string t = screen_text();
  EXPECT_TRUE(contains(t,
                       " 桁数が多すぎてファイルに書けない点は登録しません\r\n"
                       " E  Y=110000000.0000\r\n"))
      << p->backend.transcript();
  EXPECT_FALSE(contains(t, "行でエラー")) << p->backend.transcript();
  for (long i = 0; i <= k.points.point_capacity; ++i)
    for (double v : {k.points.point_x.at(i), k.points.point_y.at(i), k.points.point_z.at(i)}) {
      EXPECT_LE(v, 99999999.9999) << i;
      EXPECT_GE(v, -9999999.9999) << i;
    }
  // The start of the profile at chainage 0 is kept; the job's own points are as they were.
  EXPECT_EQ(k.points.point_names.at(6), "D");
  EXPECT_EQ(k.points.point_y.at(6), 0);
  EXPECT_EQ(k.points.point_x.at(4), -9999999.9999);
  EXPECT_EQ(k.points.point_x.at(5), 99999999.9999);
}

TEST_F(ReverseSession, MultiAngleSectionKeepsTheJobWhenTheLoadIsRefused) {
  test::TempDir data;
  std::string prn = data.str() + "P.PRN";
  test::write_file(data.path() / "P.SEN", "old lines\r\n");
  Kalvori& k = begin({"answer A", "answer B", "answer", "dialog " + prn, "answer N"}, 3);
  hand_over_profile();
  EXPECT_EQ(run(open_reverse_traverse), Entry::RepeatLastProgram);
  // The old line file belongs to another drawing: it goes aside with the profile's save,
  // told, so that the profile's points are never read with its lines.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "P.SEN"));
  EXPECT_EQ(test::read_file(data.path() / "P.SEN~"), "old lines\r\n");
  EXPECT_TRUE(contains(screen_text(), "　古い結線ファイルを " + data.str() + "P.SEN~ に移しました"))
      << p->backend.transcript();
  EXPECT_TRUE(std::filesystem::exists(prn));
  EXPECT_EQ(k.points.point_names.at(1), "A");  // the job's own points are still there
  EXPECT_EQ(k.points.point_count, 12);         // with the profile after them
  EXPECT_EQ(k.settings.ZA, "JOB");
}

TEST_F(ReverseSession, ObservationsStartedByTheCoordinateGeometryGoBackToItsMenu) {
  // The radial observation handed over by the coordinate-geometry program (return mode 4)
  // ends with an empty answer in that program, not silently at the end of the computation.
  Kalvori& k = begin({"answer"});
  Work& w = k.work;
  w.obs_return_mode = 4;
  w.angle_prompt = "H=";
  try {
    traverse_observation_loop(k);
    ADD_FAILURE();
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::Program);
    EXPECT_EQ(j.arg, 2);
  }
}

}  // namespace
}  // namespace kal
