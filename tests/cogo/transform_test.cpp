// The coordinate-transformation menu's items that change points in place or write
// files: axis swaps, the height shift, the cross sections along a base line and their
// placing, the SIMA section files and the 3-D entry forced by the polygonal section.
#include "cogo/transform.h"

#include "cogo/cogo_fixture.h"
#include "platform/number_text.h"
#include "points/job_fixture.h"
#include "points/point_file.h"
#include "results/finish.h"
#include "transfer/sima_file.h"

namespace kal {
namespace {

using test::contains;

struct Transform : test::CogoFixture {
  // Runs the menu, entering the cross-section menu again when a base-line operation
  // goes back to it; returns the re-entry point it left for.
  Entry run() {
    bool cross_sections = false;
    for (;;) {
      try {
        if (cross_sections) cross_section_transform_menu(p->k);
        else coordinate_transformation_menu(p->k);
      } catch (const Jump& j) {
        if (j.to != Entry::CrossSectionMenu) return j.to;
        cross_sections = true;
      } catch (const EndProgram&) {
        return Entry::MainMenu;
      }
    }
  }
  // The line A1-B1 along X from (0, 0), the same line C1-D1 moved to (100, 100), and K1.
  void set_reference_points() {
    set_point(1, "A1", 0, 0, 10);
    set_point(2, "B1", 10, 0, 0);
    set_point(3, "C1", 100, 100, 12.5);
    set_point(4, "D1", 110, 100, 0);
    set_point(5, "K1", 5, 5, 3);
  }
};

// A line along X from (0, 0) onto the same line moved to (100, 100): a pure shift, so the
// mirror about the line shows plainly; with 3-D entry the heights follow the base points.
TEST_F(Transform, ReferenceLinesMirrorOnlyForSixAndCarryHeightsIn3D) {
  struct Case {
    const char* item;
    double ze;
    double x, y, z;
  };
  const Case cases[] = {
      {"1", 3, 105, 105, 5.5},
      {"6", 0, 105, 95, 3},
      // 6.3 runs item 6 (each set-up storing itself as the saved station) but does not
      // mirror.
      {"6.3", 0, 105, 105, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const bool eccentric = std::string(c.item).find('.') != std::string::npos;
    std::vector<std::string> s = {"answer " + std::string(c.item), "answer 1", "answer 2"};
    if (eccentric) s.push_back("answer");  // the instrument height
    s.insert(s.end(), {"answer 3", "answer 4"});
    if (eccentric) s.push_back("answer");
    s.insert(s.end(), {"answer", "answer 3", "answer", "answer 5", "answer", "answer"});
    Kalvori& k = start(s);
    k.settings.ZE = c.ze;
    set_reference_points();
    EXPECT_EQ(run(), Entry::FinishComputation);
    expect_point(6, "K1", c.x, c.y, c.z, 1e-9);
  }
}

TEST_F(Transform, ListModeLeavesNoListPendingForTheNextLines) {
  // K1 listed across the shift A1-B1 onto C1-D1 (+100, +100); then new lines, typed,
  // for the shift back (C1-D1 onto A1-B1), and C1 listed: it lands on (0, 0).
  Kalvori& k =
      start({"answer 1", "answer 1", "answer 2", "answer 3", "answer 4", "answer",   "answer 3", "answer",
             "answer 5", "answer",   "answer 2", "answer 3", "answer 4", "answer 1", "answer 2", "answer",
             "answer 3", "answer",   "answer 3", "answer",   "answer",   "answer"});
  set_reference_points();
  EXPECT_EQ(run(), Entry::FinishComputation);
  expect_point(6, "K1", 105, 105, 3, 1e-9);
  expect_point(7, "C1", 0, 0, 12.5, 1e-9);
  EXPECT_EQ(k.points.point_count, 7);
}

TEST_F(Transform, AxisSwapsTurnTheListedPointsInPlace) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    double x, y, z;
  };
  const Case cases[] = {
      {"Z,X->X,Y", {"answer 2", "answer 1", "answer"}, 3, 1, 0},
      {"ZXY->XYZ", {"answer 3", "answer 1", "answer"}, 3, 1, 2},
      {"listed twice", {"answer 3", "answer 1", "answer 1", "answer"}, 2, 3, 1},
      {"three times over",
       {"answer 3", "answer 1", "answer", "answer 3", "answer 1", "answer", "answer 3", "answer 1", "answer"},
       1,
       2,
       3},
      {"empty list", {"answer 3", "answer"}, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = c.script;
    s.push_back("answer");
    start(s);
    set_point(1, "P1", 1, 2, 3);
    EXPECT_EQ(run(), Entry::FinishComputation);
    expect_point(1, "P1", c.x, c.y, c.z);
  }
}

TEST_F(Transform, HeightShiftMovesTheOthersByTheReferencePointsChange) {
  for (double zd : {2, 1}) {
    SCOPED_TRACE(zd);
    // H5 is to read 12.5: the others rise by 2.5; H5 itself stays where it is first
    // listed and moves like the others where it is listed again; H8 is not listed.
    Kalvori& k = start(
        {"answer 5", "answer 5", "answer 6", "answer 7", "answer 5", "answer", "answer 12.5", "answer"});
    k.settings.ZD = zd;
    set_point(5, "H5", 0, 0, 10);
    set_point(6, "H6", 0, 0, 11);
    set_point(7, "H7", 0, 0, 12);
    set_point(8, "H8", 0, 0, 13);
    // The empty list restarts the program chosen last (none here).
    EXPECT_EQ(run(), Entry::FinishComputation);
    const bool stored = zd != 1;
    expect_point(5, "H5", 0, 0, stored ? 12.5 : 10);
    expect_point(6, "H6", 0, 0, stored ? 13.5 : 11);
    expect_point(7, "H7", 0, 0, stored ? 14.5 : 12);
    expect_point(8, "H8", 0, 0, 13);
    EXPECT_TRUE(contains(screen(), "H5        Z=    10.000   ﾍﾝｶﾝｺﾞ Z=? 12.5")) << screen();
    // Number, name in 12 columns, old and new height.
    EXPECT_EQ(results(),
              "    6  H6               11.000  --->      13.500\r\n"
              "    7  H7               12.000  --->      14.500\r\n"
              "    5  H5               10.000  --->      12.500\r\n");
  }
}

TEST_F(Transform, CrossSectionsAlongABaseLineAreStoredAsHeightAndDistance) {
  Kalvori& k = start({
      "answer 9",
      // Base point 1 with a typed direction of 90 degrees (east), no shift, no turn.
      "answer 1",
      "answer 1",
      "answer",
      "answer 90",
      "answer",
      "answer",
      // Height as X: point 2 stored as point 3.
      "answer 5",
      "answer 2",
      "answer",
      "answer",
      "answer",
      // Pitch 20: the next section (point 4) is still at 0, the one after it 20 higher.
      "answer 4",
      "answer",
      "answer 20",
      "answer 5",
      "answer 2",
      "answer",
      "answer",
      "answer",
      // Distance along as X: point 5 at 20 + 30, 5 to the right, its height kept.
      "answer 4",
      "answer 0",
      "answer 5",
      "answer",
      "answer 2",
      "answer",
      "answer",
      "answer",
      // Leaving the menu.
      "answer",
  });
  set_point(1, "BS", 100, 100, 7);
  set_point(2, "S1", 95, 130, 12);
  EXPECT_EQ(run(), Entry::FinishComputation);
  expect_point(3, "S1", 12, 30, 0);
  expect_point(4, "S1", 12, 30, 0);
  expect_point(5, "S1", 50, 5, 12);
  EXPECT_EQ(k.settings.ZD, 2);
  EXPECT_TRUE(contains(screen(), "配置 DH= 20 ? ")) << screen();
  std::string r = results();
  EXPECT_TRUE(contains(r,
                       "     BS        X=    100.000  Y=    100.000\r\n"
                       "               A=   90-00-00  H=      7.000\r\n"
                       "\r\n"
                       "     S1        L=     30.000  H=     12.000\r\n"
                       "_\r\n"))
      << r;
  // The distance-along layout prints the usual result line in local coordinates.
  EXPECT_TRUE(contains(r, "   2 S1        X=     30.000  Y=      5.000  Z=     12.000\r\n_\r\n")) << r;
}

// Every number of the table in use: the first free number proposed for the sections is
// past the table, so the section ends saying the table is full and replaces no point.
TEST_F(Transform, CrossSectionOnAFullTableEndsWithAMessage) {
  Kalvori& k = start({"answer 9", "answer 1", "answer 1", "answer", "answer 90", "answer", "answer",
                      "answer 5", "answer 2", "answer", "answer", "answer"});
  set_point(1, "BS", 100, 100, 7);
  set_point(2, "S1", 95, 130, 12);
  const double capacity = k.points.point_capacity;
  for (double i = 3; i <= capacity; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i, i);
  EXPECT_EQ(run(), Entry::FinishComputation);
  EXPECT_TRUE(contains(screen(), " 点の数が上限の " + std::to_string(static_cast<int>(capacity)) +
                                     " 点に達したので、計算をここで終えました"))
      << screen();
  EXPECT_EQ(k.points.point_count, capacity);
  for (double i = 3; i <= capacity; ++i) expect_point(i, "F" + std::to_string(static_cast<int>(i)), i, i, i);
}

TEST_F(Transform, PlacingSectionsStepsTheShift) {
  start({"answer 10", "answer 10", "answer", "answer 1", "answer", "answer", "answer 1", "answer", "answer",
         "answer 1", "answer", "answer", "answer"});
  set_point(1, "S1", 5, 0, 0);
  EXPECT_EQ(run(), Entry::FinishComputation);
  expect_point(1, "S1", 5 + 10 + 20 + 30, 0, 0);
}

// The SIMA section file: profile records sorted by Y, then the cross sections.
TEST_F(Transform, SimaProfileAndCrossSections) {
  struct Case {
    const char* sort;
    std::string profile;
  };
  const Case cases[] = {
      {"",
       "H01,N1              ,    10.000 ,     1.000 ,    0.100 ,1,\r\n"
       "H01,N2              ,    20.000 ,     2.000 ,    0.200 ,1,\r\n"
       "H01,N3              ,    30.000 ,     3.000 ,    0.300 ,1,\r\n"},
      {"n",
       "H01,N3              ,    30.000 ,     3.000 ,    0.300 ,1,\r\n"
       "H01,N1              ,    10.000 ,     1.000 ,    0.100 ,1,\r\n"
       "H01,N2              ,    20.000 ,     2.000 ,    0.200 ,1,\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    const std::string sort = std::string("answer ") + c.sort;
    Kalvori& k = start({"answer 7", "dialog sec.SIM", sort, "answer 3", "answer 1", "answer 2", "answer",
                        // On to the cross sections: a centre alone, then a centre with two points.
                        "answer", sort, "answer 4", "answer", "answer 1", "answer 3", "answer 5", "answer",
                        "answer", "answer"});
    set_point(1, "N1", 1, 10, 0.1);
    set_point(2, "N2", 2, 20, 0.2);
    set_point(3, "N3", 3, 30, 0.3);
    set_point(4, " 4", 4, 40, 0.4);
    set_point(5, "N5", 5, -5, 0.5);
    k.settings.ZA = "job";
    EXPECT_EQ(run(), Entry::FinishComputation);
    // The header names the section file; the job keeps its own name.
    EXPECT_EQ(k.settings.ZA, "job");
    const auto path = p->home.path() / "sec.SIM";
    EXPECT_EQ(test::read_file(path),
              "G00,02,sec,\r\n"
              "Z00,/  縦断面  /\r\n"
              "H00,,,\r\n" +
                  c.profile +
                  "H99,\r\n"
                  "Z00,/  横断面  /\r\n"
                  "I00,,,\r\n"
                  "I01,4               ,    40.000 ,     4.000 ,     0.400 ,\r\n"
                  "I01,N1              ,    10.000 ,     1.000 ,     0.100 ,\r\n" +
                  (c.sort[0] ? std::string("I02,N3              ,    30.000 ,     3.000 ,\r\n"
                                           "I02,N5              ,    -5.000 ,     5.000 ,\r\n")
                             : std::string("I02,N5              ,    -5.000 ,     5.000 ,\r\n"
                                           "I02,N3              ,    30.000 ,     3.000 ,\r\n")) +
                  "I99,\r\n");
    // The results file is open again for the items that follow.
    EXPECT_TRUE(k.pf.files.is_open(5));
  }
}

// The profile file's head record names the file chosen: a name holding a comma is
// written with "_" for it (as a point's name is) and said, so that the record keeps its
// three fields.
TEST_F(Transform, AFileNameWithACommaGoesIntoTheProfileHeadRecordAsOneField) {
  Kalvori& k =
      start({"answer 7", "dialog s,c.SIM", "answer N", "answer 1", "answer 2", "answer", "answer N"});
  set_point(1, "N1", 1, 10, 0.1);
  set_point(2, "N2", 2, 20, 0.2);
  k.settings.ZA = "job";
  run();
  const std::string text = test::read_file(p->home.path() / "s,c.SIM");
  EXPECT_EQ(text.substr(0, text.find("Z00")), "G00,02,s_c,\r\n") << text;
  EXPECT_TRUE(test::contains(test::sjis(p->backend.transcript()),
                             " 仕事名 s,c は区切りや制御の文字を含むので s_c にしました"))
      << p->backend.transcript();
}

// The profile and cross-section records written from names and coordinates the prompts
// take and read back by the program's own SIMA reader: a name whose "," or ":" would end
// its field is written as the coordinate SIMA save writes it ("P_1"), a name of zeros
// as it is, a name longer than the field whole; the coordinates come back to
// the millimetre the records hold. The reader takes the profile points (H01) and the
// section points (I02, no height); a section's centre (I01) that is a profile point of the
// file already read is that point, not a second one.
TEST_F(Transform, SimaProfileAndCrossSectionsReadBackAsWritten) {
  // Coordinates as typed, held as the prompts hold them.
  struct Pt {
    const char* name;
    const char *x, *y, *z;
    const char* read_as;
  };
  const std::vector<std::vector<Pt>> cases = {
      {{"P,1", "101.25", "10", "0", "P_1"},
       {"P:1", "1", "2", "3", "P:1"},
       {"A B", "4", "5", "6", "A B"},
       {"A99", "-50", "5", "1.5", "A99"},
       {"NULL", "7", "8", "9", "NULL"},
       {"境界杭境界杭境界杭境", "10.001", "20.002", "30.003", "境界杭境界杭境界杭境"},
       {"007", "11", "12", "13", "007"},
       {"0", "14", "15", "16", "0"}},
      {{"Z1", "0", "0", "0", "Z1"},
       {"F1", "999999.999", "-99999.999", "99999.999", "F1"},
       {"F2", "-.001", ".001", "-9999.999", "F2"}},
  };
  auto held = [](const char* typed) {
    const std::string t(typed);
    return string_to_number(t + (t.find('.') != std::string::npos ? "000000" : ".000000"));
  };
  for (const std::vector<Pt>& pts : cases) {
    SCOPED_TRACE(pts[0].name);
    // The profile of every point in order, then one section: the first point as its
    // centre and the others; each list's renamed points told and Enter typed.
    std::vector<std::string> lines = {"answer 7", "dialog sec.SIM", "answer N"};
    for (std::size_t i = 1; i <= pts.size(); ++i) lines.push_back("answer " + std::to_string(i));
    for (const char* l : {"answer", "answer", "answer", "answer N"}) lines.push_back(l);
    for (std::size_t i = 1; i <= pts.size(); ++i) lines.push_back("answer " + std::to_string(i));
    for (const char* l : {"answer", "answer", "answer", "answer"}) lines.push_back(l);
    start(lines);
    for (std::size_t i = 0; i < pts.size(); ++i)
      set_point(static_cast<double>(i + 1), pts[i].name, held(pts[i].x), held(pts[i].y), held(pts[i].z));
    EXPECT_EQ(run(), Entry::FinishComputation) << test::utf8(screen());
    const std::string text = test::read_file(p->home.path() / "sec.SIM");
    if (std::string(pts[0].name) == "P,1") {
      EXPECT_TRUE(contains(text, "H01,P_1             ,    10.000 ,   101.250 ,    0.000 ,1,\r\n")) << text;
      EXPECT_TRUE(contains(text, "I01,P_1             ,    10.000 ,   101.250 ,     0.000 ,\r\n")) << text;
      EXPECT_TRUE(contains(text, "I02,P:1             ,     2.000 ,     1.000 ,\r\n")) << text;
      EXPECT_TRUE(contains(screen(), " P,1 → P_1")) << test::utf8(screen());
    }
    test::JobProgram q;
    q.k.work.point_index = 1;
    ReadReport report;
    read_sima_records(q.k, text, report);
    EXPECT_TRUE(report.notes.empty()) << (report.notes.empty() ? "" : test::utf8(report.notes[0]));
    // The profile points, then the section's points but its centre.
    const std::size_t n = pts.size();
    ASSERT_EQ(q.k.work.point_index, static_cast<double>(2 * n));
    for (std::size_t e = 0; e < 2 * n - 1; ++e) {
      const Pt& pt = pts[e < n ? e : e - n + 1];
      const double i = static_cast<double>(e + 1);
      SCOPED_TRACE(pt.name);
      EXPECT_EQ(q.k.points.point_names.at(i), std::string(pt.read_as));
      // Each value as typed (the records hold the millimetre, and every value here is one).
      EXPECT_EQ(q.k.points.point_x.at(i), held(pt.x));
      EXPECT_EQ(q.k.points.point_y.at(i), held(pt.y));
      EXPECT_EQ(q.k.points.point_z.at(i), e < n ? held(pt.z) : 0);
    }
  }
}

// A section's centre is a point of its own with the height the user gave it: read back
// from the section file, in its place before its section points, unless it is a profile
// point of the same file (then it is that point, read once).
TEST_F(Transform, ASectionCentreComesBackWithItsHeight) {
  start({"answer 7", "dialog sec.SIM", "answer", "answer 1", "answer 2", "answer",
         // Section 1: C3 (no profile point) with L3 and R3; section 2: C1 (a profile point)
         // with R3.
         "answer", "answer", "answer 3", "answer 4", "answer 5", "answer", "answer 1", "answer 5", "answer",
         "answer", "answer"});
  set_point(1, "C1", 100, 200, 55.25);
  set_point(2, "C2", 110, 201, 56.5);
  set_point(3, "C3", 120, 200, 57.75);
  set_point(4, "L3", 121, 190, 1);
  set_point(5, "R3", 119, 210, 2);
  EXPECT_EQ(run(), Entry::FinishComputation) << test::utf8(screen());
  const std::string text = test::read_file(p->home.path() / "sec.SIM");
  ASSERT_TRUE(contains(text, "I01,C3              ,   200.000 ,   120.000 ,    57.750 ,\r\n")) << text;
  test::JobProgram q;
  q.k.work.point_index = 1;
  ReadReport report;
  read_sima_records(q.k, text, report);
  EXPECT_TRUE(report.notes.empty()) << (report.notes.empty() ? "" : test::utf8(report.notes[0]));
  struct Back {
    const char* name;
    double x, y, z;
  } const back[] = {{"C1", 100, 200, 55.25}, {"C2", 110, 201, 56.5}, {"C3", 120, 200, 57.75},
                    {"L3", 121, 190, 0},     {"R3", 119, 210, 0},    {"R3", 119, 210, 0}};
  ASSERT_EQ(q.k.work.point_index, 7);
  for (double i = 1; i <= 6; ++i) {
    const Back& b = back[static_cast<std::size_t>(i) - 1];
    SCOPED_TRACE(b.name);
    EXPECT_EQ(q.k.points.point_names.at(i), std::string(b.name));
    EXPECT_EQ(q.k.points.point_x.at(i), b.x);
    EXPECT_EQ(q.k.points.point_y.at(i), b.y);
    EXPECT_EQ(q.k.points.point_z.at(i), b.z);
  }
}

// A coordinate too long for its field would shift the record's fields: the save is
// refused with the point named, and the file chosen keeps what it held.
TEST_F(Transform, SimaProfileRefusesACoordinateItsFieldCannotHold) {
  start({"answer 7", "dialog sec.SIM", "answer N", "answer 1", "answer 2", "answer", "answer"});
  test::write_file(p->home.path() / "sec.SIM", "old\r\n");
  set_point(1, "N1", 1, 10, 0.1);
  set_point(2, "FAR", 1234567, 20, 0.2);
  EXPECT_EQ(run(), Entry::FinishComputation);
  EXPECT_TRUE(contains(screen(), " FAR X=1234567")) << test::utf8(screen());
  EXPECT_TRUE(contains(screen(), " 保存しませんでした")) << test::utf8(screen());
  EXPECT_EQ(test::read_file(p->home.path() / "sec.SIM"), "old\r\n");
}

TEST_F(Transform, CrossSectionFileAloneKeepsTheJobName) {
  Kalvori& k = start({"answer 8", "dialog sec.SIM", "answer", "answer", "answer"});
  k.settings.ZA = "job";
  EXPECT_EQ(run(), Entry::FinishComputation);
  EXPECT_EQ(k.settings.ZA, "job");
  EXPECT_EQ(test::read_file(p->home.path() / "sec.SIM"), "Z00,/  横断面  /\r\nI00,,,\r\nI99,\r\n");
}

// The polygonal section on a full table: its start point has no number left, so the
// section ends saying so and replaces no point.
TEST_F(Transform, PolygonalSectionOnAFullTableEndsWithAMessage) {
  Kalvori& k = start({"answer 4", "answer", "answer 5", "answer", "answer", "answer", "answer"});
  const double capacity = k.points.point_capacity;
  for (double i = 1; i <= capacity; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i, i);
  k.work.next_point_no = capacity + 1;
  EXPECT_EQ(run(), Entry::FinishComputation) << screen();
  EXPECT_TRUE(contains(screen(), " 点の数が上限の " + std::to_string(static_cast<int>(capacity)) +
                                     " 点に達したので、計算をここで終えました"))
      << screen();
  for (double i = 1; i <= capacity; ++i) expect_point(i, "F" + std::to_string(static_cast<int>(i)), i, i, i);
}

TEST_F(Transform, ThreeDimensionalEntryForcedByThePolygonalSectionIsGivenBack) {
  // Broken off at its first point, then left at the end-of-computation point.
  Kalvori& k = start({"answer 4", "answer", "answer"});
  k.settings.ZE = 2;
  EXPECT_EQ(run(), Entry::RepeatLastProgram);
  EXPECT_EQ(k.settings.ZE, 3);
  try {
    finish_computation(k);
  } catch (const Jump&) {
  } catch (const EndProgram&) {
  }
  EXPECT_EQ(k.settings.ZE, 2);
  // "N" at the start number starts the program again, whose menu gives it back.
  Kalvori& k2 = start({"answer 4", "answer N", "answer"});
  k2.settings.ZE = 1;
  k2.work.last_program = 7;
  EXPECT_EQ(run(), Entry::RepeatLastProgram);
  EXPECT_EQ(run(), Entry::FinishComputation);  // the menu shown again
  EXPECT_EQ(k2.settings.ZE, 1);
}

}  // namespace
}  // namespace kal
