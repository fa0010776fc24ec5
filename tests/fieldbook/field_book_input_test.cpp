// Main-menu program 10 driven as a surveyor types it: traverse and level observations
// entered record by record with the loop's commands, the autosave, the field-book file
// and the computation of what was typed, checked against coordinates and heights worked
// out here from bearings, distances and staff readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "fieldbook/field_book_fixture.h"
#include "fieldbook/fieldbook.h"
#include "support/instrument_simulator.h"
#include "traverse/traverse.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::FieldBookInput;
constexpr double kDeg = M_PI / 180;

struct Pt {
  double x, y, z;
};

// The target of a sight with slope distance s, zenith angle v, instrument height i and
// target height f.
Pt sight(Pt from, double bearing, double s, double v, double i, double f) {
  double d = s * std::sin(v * kDeg);
  return {from.x + d * std::cos(bearing * kDeg), from.y + d * std::sin(bearing * kDeg),
          from.z + s * std::cos(v * kDeg) + i - f};
}

// Station A with backsight B, instrument height 1.5: T1 at H 90, 100 m at zenith 80,
// target 1.45; turning point (1.55); T2 at H 270, 50 m at zenith 95-30, target 1.6;
// turning point (1.4); the side shot S1 at H 45, 30 m level, target 1.4.
const std::vector<std::string> kTraverseEntry = {
    "answer 3",   "answer 0",                                               // data input, traverse
    "answer A",   "answer B",    "answer 1.5",                              // station
    "answer 100", "answer 80",   "answer 90",  "answer 1.45", "answer T1",  // sight
    "answer P",   "answer 1.55",                                            // turning point
    "answer 50",  "answer 95.3", "answer 270", "answer 1.6",  "answer T2",  //
    "answer P",   "answer 1.4",                                             //
    "answer 30",  "answer 90",   "answer 45",  "answer",      "answer S1",  // f kept at 1.4
    "answer",                                                               // back to the menu
};

const char* const kTraverseRecords[] = {
    "*A                B                 1.500 ",
    "T 100.000  80.0000  90.0000  1.450 T1        1.550",
    "T  50.000  95.3000 270.0000  1.600 T2        1.400",
    "'  30.000  90.0000  45.0000  1.400 S1",
};

TEST_F(FieldBookInput, TypedTraverseIsSavedReadBackAndComputed) {
  test::TempDir dir;
  const std::string job = (dir.path() / "job.Y").string();
  std::vector<std::string> script = kTraverseEntry;
  script.insert(script.end(), {
                                  "answer 6", "answer 1", "dialog " + job,     // saved
                                  "answer 1", "answer",                        // cleared
                                  "answer 6", "answer 2", "dialog " + job,     // read back
                                  "answer 2", "answer 1", "answer", "answer",  // computed: continuous
                              });
  Kalvori& k = begin(script);
  const Pt a{1000, 1000, 10};
  set_point(1, "A", a.x, a.y, a.z);
  set_point(2, "B", 1100, 1100, 0);
  rerun();

  // The file: an empty line, then each record (filled to 44 characters when shorter).
  std::string want = "\r\n";
  for (const char* r : kTraverseRecords)
    want += (std::string(r) + Sjis(44, ' ')).substr(0, std::max<std::size_t>(44, std::strlen(r))) + "\r\n";
  EXPECT_EQ(test::read_file(job), want);
  // The autosave of the last pass holds the same, in the work folder.
  EXPECT_EQ(test::read_file(work("klvb.y")), want);
  EXPECT_FALSE(fs::exists(dir.path() / "klvb.y"));
  ASSERT_EQ(k.work.field_book_count, 4);

  // Zero direction 45 (B from A); T1 at 135, T2 at 315 + 270 = 225, S1 at 45 + 45.
  const Pt t1 = sight(a, 135, 100, 80, 1.5, 1.45);
  const Pt t2 = sight(t1, 225, 50, 95.5, 1.55, 1.6);
  const Pt s1 = sight(t2, 90, 30, 90, 1.4, 1.4);
  const Pt want_points[] = {t1, t2, s1};
  const char* names[] = {"T1", "T2", "S1"};
  ASSERT_EQ(k.points.point_count, 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(k.points.point_names.at(3 + i), names[i]);
    EXPECT_NEAR(k.points.point_x.at(3 + i), want_points[i].x, 1e-3) << names[i];
    EXPECT_NEAR(k.points.point_y.at(3 + i), want_points[i].y, 1e-3) << names[i];
    EXPECT_NEAR(k.points.point_z.at(3 + i), want_points[i].z, 1e-3) << names[i];
  }
}

// A backsight that reads as a number is written with a blank before it: one that fills
// its sixteen bytes would not come back whole, and is asked again, the field named.
TEST_F(FieldBookInput, ANumberBacksightThatWouldNotFitWithItsBlankIsAskedAgain) {
  std::vector<std::string> script = kTraverseEntry;
  script.insert(std::find(script.begin(), script.end(), "answer B"), "answer 1234567890123456");
  Kalvori& k = begin(script);
  rerun();
  ASSERT_GE(k.work.field_book_count, 1);
  EXPECT_EQ(sjis_rtrim(record(1)), sjis_rtrim(kTraverseRecords[0]));
  EXPECT_NE(transcript().find(test::utf8("後視点 1234567890123456 は 16 バイトの欄に入りません")),
            std::string::npos)
      << transcript();
}

// The traverse above with a word typed at "V=" and at "H=" of T1: each is asked again,
// and the records are those of the entry without the slips.
TEST_F(FieldBookInput, AWordAtASightAngleIsAskedAgain) {
  std::vector<std::string> script = kTraverseEntry;
  const auto t1 = std::find(script.begin(), script.end(), "answer 80");
  script.insert(t1, "answer X");
  script.insert(std::find(script.begin(), script.end(), "answer 90"), "answer Y");
  Kalvori& k = begin(script);
  rerun();
  ASSERT_EQ(k.work.field_book_count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sjis_rtrim(record(i + 1)), sjis_rtrim(kTraverseRecords[i])) << i;
  EXPECT_NE(transcript().find(test::utf8(" 数値ではありません")), std::string::npos) << transcript();
}

TEST_F(FieldBookInput, LevelRunWithTurningPointAndEnd) {
  // BM1 at 12.5 in the point table; backsight 1.2345, X9 1.111; turning point on X9
  // (1.5), X10 0.8; the run closed on X10 (backsight 0.9).
  Kalvori& k = begin({"answer 3", "answer 1", "answer BM1", "answer", "answer 1.2345",  //
                      "answer 1.111", "answer X9", "answer P", "answer 1.5",            //
                      "answer 0.8", "answer X10", "answer E", "answer 0.9", "answer"});
  set_point(1, "BM1", 0, 0, 12.5);
  rerun();
  ASSERT_EQ(k.work.field_book_count, 6);
  EXPECT_EQ(record(1), "*_BM1     -->X10        H=  12.5000");
  EXPECT_EQ(record(2), "^BM1         0.000  1.2345");
  EXPECT_EQ(record(3), "'X9          0.000  1.1110");
  EXPECT_EQ(record(4), "^X9          0.000  1.5000");
  EXPECT_EQ(record(5), "'X10         0.000  0.8000");
  EXPECT_EQ(record(6), "^X10         0.000  0.9000");
  // Without note prompts each foresight gets its elevation as note: 12.5 + 1.2345 -
  // 1.111 and then + 1.5 - 0.8.
  EXPECT_EQ(note(3), "A   12.6235");
  EXPECT_EQ(note(5), "A   13.3235");
  EXPECT_EQ(k.fieldbook.field_book_point_total, 4);
  EXPECT_NE(transcript().find("[R]         12.6235"), std::string::npos) << transcript();
}

// The run above with slips at the backsight and foresight prompts: the minus key at a
// turning point's "BS=" (as typed, full width, or the long-vowel key beside it) takes the
// turning point back with nothing written; at the run's first backsight it takes nothing
// back; an empty answer or a word at "BS=", and a word at "FS=", are no reading of 0. The
// records are those of the run typed without slips, and X10 is 12.5 + 1.2345 - 1.111 +
// 1.5 - 0.8 = 13.3235.
TEST_F(FieldBookInput, NoSlipAtASightPromptIsAReadingOfZero) {
  for (const char* minus : {"-", "－", "ｰ"}) {
    SCOPED_TRACE(minus);
    const std::string take_back = "answer " + test::utf8(minus);         // scripts are typed as UTF-8
    Kalvori& k = begin({"answer 3", "answer 1", "answer BM1", "answer",  //
                        take_back, "answer", "answer 1.2345",            // the first backsight
                        "answer X", "answer 1.111", "answer X9",         // a word at FS=
                        "answer P", take_back,                           // turning point taken back
                        "answer P", "answer Z", "answer", "answer 1.5",  // and made
                        "answer 0.8", "answer X10", "answer"});
    set_point(1, "BM1", 0, 0, 12.5);
    rerun();
    ASSERT_EQ(k.work.field_book_count, 5);
    EXPECT_EQ(record(2), "^BM1         0.000  1.2345");
    EXPECT_EQ(record(3), "'X9          0.000  1.1110");
    EXPECT_EQ(record(4), "^X9          0.000  1.5000");
    EXPECT_EQ(record(5), "'X10         0.000  0.8000");
    EXPECT_EQ(note(5), "A   13.3235");
    const std::string t = transcript();
    for (const char* shown : {"BSﾊｹｾﾏｾﾝ", "ﾀ-ﾝﾃﾝｦﾄﾘｹｼﾏｼﾀ", " 後視の読みを入れて下さい"})
      EXPECT_NE(t.find(test::utf8(shown)), std::string::npos) << shown << t;
    std::size_t words = 0;
    for (std::size_t at = t.find(test::utf8(" 数値ではありません")); at != std::string::npos;
         at = t.find(test::utf8(" 数値ではありません"), at + 1))
      ++words;
    EXPECT_EQ(words, 2u) << t;
  }
}

// Level data with distances: a word at the backsight's "S=" was recorded as a distance of
// 0 (the foresight's asked again); now it is asked again too, and Enter keeps the
// distance shown.
TEST_F(FieldBookInput, AWordAtTheBacksightDistanceIsAskedAgain) {
  Kalvori& k = begin({"answer 3", "answer 2", "answer BM1", "answer", "answer 1.2345", "answer X",
                      "answer 12abc", "answer 30", "answer 1.111", "answer 40", "answer X9", "answer"});
  set_point(1, "BM1", 0, 0, 12.5);
  rerun();
  ASSERT_GE(k.work.field_book_count, 3);
  EXPECT_EQ(record(2), "^BM1        30.000  1.2345");
  const std::string t = transcript();
  for (const char* shown :
       {"S= 0 ? X\r\n 数値ではありません\r\n", "S= 0 ? 12abc\r\n 数値ではありません\r\n", "S= 0 ? 30\r\n"})
    EXPECT_NE(t.find(test::utf8(shown)), std::string::npos) << shown << t;
}

// A level record with distances keeps seven characters of a distance (999.999 at most):
// a longer one, at the backsight's "S=" and at the foresight's, is refused naming the
// field and asked again, never recorded cut (1234.5 would stand as 234.500); so is a
// distance on the left whose sign would not fit, and a staff reading past 999.9999.
TEST_F(FieldBookInput, ALevelDistanceTooLongForItsRecordIsAskedAgain) {
  begin({"answer 3", "answer 2", "answer BM1", "answer", "answer 1.2345", "answer 1234.5", "answer 234.5",
         "answer 1.111", "answer 12345.6", "answer 345.6", "answer X9", "answer C", "answer 1234.5",
         "answer 2.5", "answer 123.4", "answer 12.3", "answer X10", "answer"});
  set_point(1, "BM1", 0, 0, 12.5);
  rerun();
  EXPECT_EQ(record(2), "^BM1       234.500  1.2345");
  EXPECT_EQ(record(3), "'X9        345.600  1.1110");
  // On the left: -12.300.
  EXPECT_EQ(record(4), "'X10       -12.300  2.5000");
  const std::string t = transcript();
  for (const char* told :
       {"距離 1234.5 は 7 バイトの欄に入りません", "距離 12345.6 は 7 バイトの欄に入りません",
        "標尺 1234.5 は 8 バイトの欄に入りません", "距離 123.4 は 7 バイトの欄に入りません"})
    EXPECT_NE(t.find(test::utf8(told)), std::string::npos) << test::utf8(told) << t;
  EXPECT_EQ(t.find(test::utf8("と記録します")), std::string::npos) << t;
}

TEST_F(FieldBookInput, ReturnLegShowsTheDifferenceToTheOutwardHeightRounded) {
  // The run above, closed on X10, and back onto X9 with 1.6014: X9 is now 13.3235 + 0.9 -
  // 1.6014 = 12.6221, against 12.6235 on the way out: 0.0014, both to four decimals.
  Kalvori& k = begin({"answer 3", "answer 1", "answer BM1", "answer", "answer 1.2345",  //
                      "answer 1.111", "answer X9", "answer P", "answer 1.5",            //
                      "answer 0.8", "answer X10", "answer E", "answer 0.9",             //
                      "answer 1.6014", "answer X9", "answer"});
  set_point(1, "BM1", 0, 0, 12.5);
  rerun();
  ASSERT_EQ(k.work.field_book_count, 7);
  EXPECT_EQ(record(7), "'X9          0.000  1.6014");
  EXPECT_NE(transcript().find("[R]  .0014  12.6221"), std::string::npos) << transcript();
}

TEST_F(FieldBookInput, LoopCommandsAtACrossSectionStation) {
  Kalvori& k = begin({
      "answer 8",         "answer",     "answer 2",  // ZN 2: point information and line kind
      "answer 3",         "answer 0",   "answer 12", "answer",   "answer 0",  // cross-section station 12
      "answer -5.2",      "answer 1.6",                           // left of the line; V < 10 is the target
      "answer ABCDEFGHI", "answer K3",  "answer",    "answer 1",  // nine letters refused; note 18
      "answer N",         "answer ABC",                           // a note record
      "answer -",                                                 // removed again
      "answer C",         "answer 7",   "answer",    "answer",   "answer",  // L= 7 under the offered name
      "answer C",                                                           // S= again
      "answer *",         "answer P",                                       // correction given up: K3 removed
      "answer",
  });
  rerun();
  ASSERT_EQ(k.work.field_book_count, 2);
  EXPECT_EQ(record(1), "*12               ｵｳﾀﾞﾝ             0.000 ");
  EXPECT_EQ(record(2), "'   5.200  90.0001 180.0000  1.600 K3");
  EXPECT_EQ(note(2), "18");
  // The removed records stay above the count: the note, then the horizontal sight that
  // took the name K3 again after the "-".
  EXPECT_EQ(record(3), "'   7.000  90.0000   0.0000  1.600 K3");
  EXPECT_EQ(note(3), "18");
  const std::string t = transcript();
  for (const char* shown : {"文字数を8文字以内にして下さい", "ﾏｴﾉﾃﾝｹｼﾏｼﾀ", "ﾃｲｾｲ ", "L="})
    EXPECT_NE(t.find(test::utf8(shown)), std::string::npos) << test::utf8(shown);
}

TEST_F(FieldBookInput, AFailedAutosaveIsReportedAndLosesNothing) {
  // The autosave's name is taken by a folder: every pass reports it, the input goes on.
  Kalvori& k = begin({"answer 3", "answer 0", "answer A", "answer B", "answer 0",  //
                      "answer 10", "answer", "answer 30", "answer P1",             //
                      "answer 20", "answer", "answer 60", "answer", "answer"});
  fs::create_directory(work("klvb.y"));
  EXPECT_EQ(rerun(), Entry::MainMenu);  // the script ran to its end
  ASSERT_EQ(k.work.field_book_count, 3);
  EXPECT_EQ(record(2), "'  10.000  90.0000  30.0000  0.000 P1");
  EXPECT_EQ(record(3), "'  20.000  90.0000  60.0000  0.000 P2");
  EXPECT_NE(transcript().find(test::utf8("自動保存できませんでした")), std::string::npos) << transcript();
  EXPECT_FALSE(k.pf.files.is_open(2));
}

TEST_F(FieldBookInput, MeasuredWithTheTotalStationAndTheDigitalLevel) {
  using Sim = test::InstrumentSimulator;
  Sim sim;
  // "@": 100 m at zenith 80 and H 30, target 1.2; then an error reply: nothing stored,
  // no name asked. A level run read from the digital level: backsight and foresight.
  sim.run({Sim::expect("\x11\r\n"), Sim::send("001000000080000000300000\r\n"), Sim::expect("\x12\r\n"),
           Sim::expect("\x11\r\n"), Sim::send("E0000123\r\n"), Sim::expect("\x12\r\n\x12\r\n"),
           Sim::expect("LM\r\n"), Sim::send("xxx  1.4000,5.0\r\n"), Sim::expect("LM\r\n"),
           Sim::send("xxx  0.9000,5.0\r\n")});
  Kalvori& k = begin({"answer 3", "answer 0", "answer A", "answer B", "answer 1.5",  //
                      "answer @", "answer 1.2", "answer P1", "answer @", "answer",   //
                      "answer 3", "answer 1", "answer BM", "answer 10", "answer @", "answer @", "answer F1",
                      "answer"});
  k.settings.COX = 1;
  sim.map_port(p->home.path(), 0);
  p->pf.serial.timeout_scale = 0.2;
  p->pf.serial.clock_for_test = sim.silence_clock();
  rerun();
  EXPECT_EQ(sim.fault(), "");
  ASSERT_EQ(k.work.field_book_count, 5);
  EXPECT_EQ(record(2), "' 100.000  80.0000  30.0000  1.200 P1");
  EXPECT_EQ(record(4), "^BM          0.000  1.4000");
  EXPECT_EQ(record(5), "'F1          0.000  0.9000");
}

TEST_F(FieldBookInput, CorrectionStoresTheLastSightAgainWithANewTargetHeight) {
  Kalvori& k = begin({"answer 3", "answer 0", "answer A", "answer B", "answer 1.5",      //
                      "answer 10", "answer 80", "answer 30", "answer 1.2", "answer P1",  //
                      "answer *", "answer 1.3", "answer",                                // f again, same name
                      "answer"});
  rerun();
  ASSERT_EQ(k.work.field_book_count, 2);
  EXPECT_EQ(record(2), "'  10.000  80.0000  30.0000  1.300 P1");
  EXPECT_EQ(k.fieldbook.field_book_point_total, 1);
  EXPECT_EQ(k.fieldbook.field_book_setup_points, 1);
  EXPECT_NE(transcript().find(test::utf8("ﾃｲｾｲ [P,L,=]ﾃﾝﾒｲ=P1 ")), std::string::npos) << transcript();
}

TEST_F(FieldBookInput, ABacksightIsNeverTakenBackAsAForesight) {
  // BM1 at 10 (typed), backsight 1.5; "-" and "*" at the first FS= are refused, so the
  // foresight P1 (1.2) is read against that backsight: 10 + 1.5 - 1.2 = 10.3 on the
  // screen, in the record's note and in the levelling computation.
  Kalvori& k = begin({"answer 3", "answer 1", "answer BM1", "answer 10", "answer 1.5",  //
                      "answer -", "answer *", "answer 1.2", "answer P1", "answer",      //
                      "answer 2", "answer 1", "answer", "answer", "answer", "answer"});
  rerun();
  ASSERT_EQ(k.work.field_book_count, 3);
  EXPECT_EQ(record(1), "*_BM1                 H=  10.0000");
  EXPECT_EQ(record(2), "^BM1         0.000  1.5000");
  EXPECT_EQ(record(3), "'P1          0.000  1.2000");
  EXPECT_EQ(note(3), "A   10.3000");
  EXPECT_EQ(k.fieldbook.field_book_point_total, 1);
  const std::string t = transcript();
  for (const char* shown : {"BSﾊｹｾﾏｾﾝ", "BSﾊﾃｲｾｲﾃﾞｷﾏｾﾝ", "P1           10.3000"})
    EXPECT_NE(t.find(test::utf8(shown)), std::string::npos) << test::utf8(shown) << t;
  EXPECT_EQ(t.find(test::utf8("ﾏｴﾉﾃﾝｹｼﾏｼﾀ")), std::string::npos) << t;

  // A turning point's backsight is taken back with "-" (the foresights go on in the
  // set-up before it) but is not corrected as a foresight with "*": Q1 (0.5) after the
  // turning point on P1 was taken back is 10 + 1.5 - 0.5 = 11.0.
  Kalvori& k2 = begin({"answer 3", "answer 1", "answer BM1", "answer 10", "answer 1.5",  //
                       "answer 1.2", "answer P1", "answer P", "answer 0.8",              //
                       "answer *", "answer -", "answer 0.5", "answer Q1", "answer"});
  rerun();
  ASSERT_EQ(k2.work.field_book_count, 4);
  EXPECT_EQ(record(4), "'Q1          0.000  0.5000");
  EXPECT_EQ(note(4), "A   11.0000");
  const std::string t2 = transcript();
  EXPECT_NE(t2.find(test::utf8("BSﾊﾃｲｾｲﾃﾞｷﾏｾﾝ")), std::string::npos) << t2;
  EXPECT_NE(t2.find(test::utf8("ﾏｴﾉﾃﾝｹｼﾏｼﾀ")), std::string::npos) << t2;
}

TEST_F(FieldBookInput, ANoteRecordInALevelRunKeepsItsOwnText) {
  // BM1 at 10 (typed), backsight 1.2345, P1 0.5: P1 lies at 10 + 1.2345 - 0.5 = 10.7345,
  // its note. The note record "N ABC" typed after it is no sighting: the height reached
  // there is the line of sight 11.2345, no point's height, and its note stays empty.
  Kalvori& k = begin({"answer 3", "answer 1", "answer BM1", "answer 10", "answer 1.2345",  //
                      "answer 0.5", "answer P1", "answer N", "answer ABC", "answer"});
  rerun();
  ASSERT_EQ(k.work.field_book_count, 4);
  EXPECT_EQ(record(3), "'P1          0.000  0.5000");
  EXPECT_EQ(note(3), "A   10.7345");
  EXPECT_EQ(sjis_rtrim(record(4)), "N ABC");
  EXPECT_EQ(note(4), "");
}

TEST_F(FieldBookInput, ATurningPointIsTheLastForesightInTheBook) {
  // BM1 at 10, backsight 1.5; P1 (1.2) and P2 (1.4), P2 taken back with "-": the turning
  // point is P1, 10 + 1.5 - 1.2 = 10.3, so Q1 (1.0) after the backsight 0.8 on P1 lies
  // at 10.3 + 0.8 - 1.0 = 10.1. "P" right after that backsight has no foresight to turn.
  Kalvori& k = begin({"answer 3", "answer 1", "answer BM1", "answer 10", "answer 1.5",   //
                      "answer 1.2", "answer P1", "answer 1.4", "answer P2", "answer -",  //
                      "answer P", "answer 0.8", "answer P", "answer 1.0", "answer Q1", "answer"});
  rerun();
  ASSERT_EQ(k.work.field_book_count, 5);
  EXPECT_EQ(record(3), "'P1          0.000  1.2000");
  EXPECT_EQ(record(4), "^P1          0.000  0.8000");
  EXPECT_EQ(record(5), "'Q1          0.000  1.0000");
  EXPECT_EQ(note(5), "A   10.1000");
  EXPECT_NE(transcript().find(test::utf8("ﾀ-ﾝﾃﾝﾆﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ")), std::string::npos) << transcript();

  // The same in traverse data: T2 taken back, the next station is T1.
  Kalvori& k2 = begin({"answer 3", "answer 0", "answer A", "answer B", "answer 1.5",  //
                       "answer 10", "answer", "answer 30", "answer T1",               //
                       "answer 20", "answer", "answer 60", "answer T2",               //
                       "answer -", "answer P", "answer 1.6", "answer"});
  rerun();
  ASSERT_EQ(k2.work.field_book_count, 2);
  EXPECT_EQ(left(record(2), 9), "T  10.000");
  EXPECT_EQ(mid(record(2), 36, 3), "T1 ");
  EXPECT_EQ(right(record(2), 6), " 1.600");
  EXPECT_EQ(left(record(0), 6), "T1   A");
}

}  // namespace
}  // namespace kal
