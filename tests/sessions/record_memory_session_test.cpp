// Values of the field-book memory's records that must go whole into their columns: the
// target height typed for a sight, the figures of a point registered with its record, the
// start of a levelling run, the height of a leg.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

// A sight typed at the field book (S 100, V 90, H 30): a target height wider than the
// record's seven columns (three places before the point, the sign among them) is refused
// naming the field and asked again, never recorded cut; the height typed next is the
// record's.
TEST(RecordMemorySession, ATargetHeightWiderThanItsRecordIsAskedAgain) {
  test::TempDir home, start;
  const test::SessionResult r =
      test::run_session({"answer 10", "answer 3", "answer 0", "answer ST1", "answer BS1", "answer 1.5",
                         "answer 100", "answer 90", "answer 30", "answer 1234.5", "answer -123.4",
                         "answer -12.5", "answer Q1", "answer", "answer 4", "key Down", "key Enter"},
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "目標高 1234.5 は 7 バイトの欄に入りません")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "目標高 -123.4 は 7 バイトの欄に入りません")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "と記録します")) << r.transcript;
  // S in columns 2-9, V 10-18, H 19-27, f 28-34, the name from 36.
  EXPECT_TRUE(test::contains(r.transcript, "    2 ' 100.000  90.0000  30.0000-12.500 Q1")) << r.transcript;
}

// Radial sights of the station program registered with the option ZJ 1 from station A
// (backsight B due east, instrument 1.5 m): P1 at 12,345.6 m does not fit the record's
// eight columns of distance (four places before the point), so it is registered
// (bearing 90° + 120° = 210°: X = 12345.6·cos 210° = -10691.6032, Y = -6172.8) but its
// record is not written, and the user is told; P2 (25.5 m at 30°) carries the station in
// its place, and the field-book file holds the station line and P2's sight alone.
TEST(RecordMemorySession, ARegisteredPointWhoseFigureDoesNotFitItsRecordIsToldAndNotRecorded) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "A 0.0000 0.0000 10.0000 \r\nB 0.0000 100.0000 10.0000 \r\n\x1a\r\n");
  const test::SessionResult r = test::run_session(
      {"answer 10",      "answer 8",  "answer 1",  "answer",     "answer",        "answer 4",
       "answer 1",       "answer A",  "answer B",  "answer 1.5", "answer 2",      "answer 120",
       "answer 12345.6", "answer 90", "answer",    "answer P1",  "answer",        "answer 30",
       "answer 25.5",    "answer 90", "answer",    "answer P2",  "answer",        "answer",
       "answer",         "answer",    "answer 10", "answer 6",   "answer 1",      "dialog r.Y",
       "answer",         "answer 5",  "answer 4",  "answer 1",   "dialog out.PRN"},
      home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(
      r.transcript, "斜距離 12345.6 は 8 バイトの欄に入りません（この点の観測記録は書きませんでした）"))
      << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "と記録します")) << r.transcript;
  EXPECT_EQ(test::read_file(home.path() / "r.Y"),
            "\r\n*A        B         1.500\r\n'  25.500  90.0000  30.0000  1.500 P2\r\n");
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_TRUE(test::contains(saved, "P1                 -10691.6032    -6172.8000       10.0000")) << saved;
  EXPECT_TRUE(test::contains(saved, "P2                    -12.7500       22.0836       10.0000")) << saved;
}

// A levelling run started on a name longer than the backsight record's eight bytes is
// asked again (the program stopped on it), and a provisional height wider than the start
// record's columns too. Start BM1 at -12.5, backsight reading 1.2345 at 20 m, foresight
// X9 1.111 at 30 m: the start record holds BM1 in 20 columns, "H= " and the height from
// its sign column.
TEST(RecordMemorySession, ALevelRunStartsOnANameAndHeightItsRecordsHold) {
  test::TempDir home, start;
  const test::SessionResult r =
      test::run_session({"answer 10", "answer 3", "answer 2", "answer ABCDEFGHIJ", "answer BM1",
                         "answer 1234567890.5", "answer -12.5", "answer 1.2345", "answer 20", "answer 1.111",
                         "answer 30", "answer X9", "answer", "answer 6", "answer 1", "dialog lv.Y"},
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "点名 ABCDEFGHIJ は 8 バイトの欄に入りません")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "仮標高 1234567890.5 は 14 バイトの欄に入りません"))
      << r.transcript;
  const std::string y = test::read_file(start.path() / "lv.Y");
  EXPECT_TRUE(test::contains(y,
                             "\r\n*_BM1                 H= -12.5000        \r\n"
                             "^BM1        20.000  1.2345        \r\n'X9         30.000  1.1110"))
      << y;
}

// A sight (S 10, V 90, H 30, f 1.5) turned into the leg to P1 by P: the instrument height
// at P1 goes into the leg's record from column 45, seven columns that the calculation
// reads; 1234.5 is refused naming the field and asked again, never recorded nor taken for
// the next target height, and the leg takes the 1.6 typed next.
TEST(RecordMemorySession, ALegsInstrumentHeightWiderThanItsRecordIsAskedAgain) {
  test::TempDir home, start;
  const test::SessionResult r =
      test::run_session({"answer 10", "answer 3", "answer 0", "answer ST1", "answer BS1", "answer 1.5",
                         "answer 10", "answer 90", "answer 30", "answer 1.5", "answer P1", "answer P",
                         "answer 1234.5", "answer 1.6", "answer", "answer 4", "key Down", "key Enter"},
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "器械高 1234.5 は 7 バイトの欄に入りません")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "    2 T  10.000  90.0000  30.0000  1.500 P1        1.600 "))
      << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "1234.500")) << r.transcript;
}

// The calculation starts a levelling run from the height its start record holds, every
// figure of it: runs typed with the start heights below (BM1, backsight 1.5, foresight X1
// 1.0: X1 lies 0.5 above the start), and a closed start record read from a file
// (-1234567.1234 - 1.0 + 1.5). The start record's fourteen columns hold 12345678.1234; the
// calculation read ten of them and took 12345678.1. A height wider than its picture is
// shown whole with the picture's decimals.
TEST(RecordMemorySession, ALevelRunIsCalculatedFromEveryFigureOfItsStartHeight) {
  struct Case {
    const char* start;
    const char* shown;  // the start height offered, then X1's height in the run's list
    const char* x1;
  };
  const Case cases[] = {{"12345678.1234", "出発点    H= 12345678.123 ?", "X1        12345678.6234\r\n"},
                        {"-12.5", "出発点    H=   -12.500 ?", "X1          -12.0000\r\n"},
                        {"7", "出発点    H=     7.000 ?", "X1            7.5000\r\n"}};
  const std::vector<std::string> calculate = {"answer Q", "answer 2", "answer 1", "answer",
                                              "answer",   "answer",   "answer",   "answer"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    test::TempDir home, start;
    std::vector<std::string> script = {"answer 10",
                                       "answer 1",
                                       "answer",
                                       "answer 3",
                                       "answer 1",
                                       "answer BM1",
                                       std::string("answer ") + c.start,
                                       "answer 1.5",
                                       "answer 1.0",
                                       "answer X1"};
    script.insert(script.end(), calculate.begin(), calculate.end());
    const test::SessionResult r = test::run_session(script, home, start.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, c.shown)) << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, c.x1)) << r.transcript;
  }
  test::TempDir home;
  test::write_file(home.path() / "lv.Y",
                   "\r\n*_BM1     -->X1         H= -1234567.1234\r\n"
                   "^BM1         0.000  1.5000        \r\n'X1          0.000  1.0000        \r\n");
  std::vector<std::string> script = {"answer 10", "answer 6", "answer 2", "dialog lv.Y"};
  script.insert(script.end(), calculate.begin() + 1, calculate.end());
  const test::SessionResult r = test::run_session(script, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "出発点    H= -1234567.123 ?")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "X1        -1234566.6234\r\n")) << r.transcript;
}

// A staff reading that fills all eight columns of its field (from column 19) is read
// whole by the calculation: start BM1 at 0, foresight X1 1.0 after the backsight below
// (X1 = 0 + backsight - 1.0). The calculation read columns 20-27 and took -12.3456 for
// 12.3456 (X1 11.3456) and 100.1234 for 0.1234 (X1 -0.8766).
TEST(RecordMemorySession, AStaffReadingFillingItsFieldIsCalculatedWhole) {
  struct Case {
    const char* backsight;
    const char* x1;
  };
  const Case cases[] = {{"-12.3456", "X1          -13.3456\r\n"}, {"100.1234", "X1           99.1234\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backsight);
    test::TempDir home, start;
    const test::SessionResult r = test::run_session(
        {"answer 10", "answer 1", "answer", "answer 3", "answer 1", "answer BM1", "answer 0",
         std::string("answer ") + c.backsight, "answer 1.0", "answer X1", "answer Q", "answer 2", "answer 1",
         "answer", "answer", "answer", "answer", "answer"},
        home, start.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, c.x1)) << r.transcript;
  }
}

// The recorded traverse's records hold the names the calculation registers its points
// under: a station longer than the station record's 16 bytes is refused naming the field
// and the set-up asked again (the record held its first 17 bytes run into the backsight,
// and the calculation did not find the station), and a sight's name longer than the
// sight record's 8 bytes is refused and asked again (the record held 9 of them and the
// calculation registered PQRSTUVW). A (0, 0) to B due east: P1 100 m at h 90, (-100, 0).
TEST(RecordMemorySession, ARecordedTraverseAsksAgainForANameItsRecordCannotHold) {
  test::TempDir home, start;
  const test::SessionResult r = test::run_session({"answer 5",
                                                   "answer 1",
                                                   "answer 0",
                                                   "answer",
                                                   "answer ABCDEFGHIJKLMNOPQRST",
                                                   "answer 0",
                                                   "answer 0",
                                                   "answer A",
                                                   "answer 0",
                                                   "answer 0",
                                                   "answer B",
                                                   "answer 0",
                                                   "answer 100",
                                                   "answer",
                                                   "answer Q",
                                                   "answer",
                                                   "answer 1",
                                                   "answer 3",
                                                   "answer 6",
                                                   "answer",
                                                   "answer 1",
                                                   "answer ABCDEFGHIJKLMNOPQRST",
                                                   "answer B",
                                                   "answer A",
                                                   "answer B",
                                                   "answer",
                                                   "answer 90",
                                                   "answer 100",
                                                   "answer 90",
                                                   "answer PQRSTUVWXYZ12",
                                                   "answer P1",
                                                   "answer",
                                                   "answer 10",
                                                   "answer 1",
                                                   "answer",
                                                   "answer",
                                                   "answer",
                                                   "answer",
                                                   "answer"},
                                                  home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "器械点 ABCDEFGHIJKLMNOPQRST は 16 バイトの欄に入りません"))
      << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "点名 PQRSTUVWXYZ12 は 8 バイトの欄に入りません")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "*ABCDEFGHIJKLMNOPQ")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "0.000 PQRSTUVW")) << r.transcript;
  // The calculation's records: the station, then the sight to P1 and its point.
  EXPECT_TRUE(test::contains(r.transcript, "*A                B                 0.000\r\n")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "T 100.000  90.0000  90.0000  0.000 P1       \r\n"))
      << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, " X=   -100.000  Y=      0.000")) << r.transcript;
}

namespace {
// The job of the traverse sessions below: ST1 at (0, 0, 10), its backsight BS1 due east
// (bearing 90°).
const char* const kStationJob = "ST1 0.0000 0.0000 10.0000 \r\nBS1 0.0000 100.0000 10.0000 \r\n\x1a\r\n";
const std::vector<std::string> kCalculateAndSave = {"answer 2", "answer 1",      "answer",   "answer",
                                                    "answer",   "answer",        "answer 5", "answer 4",
                                                    "answer 1", "dialog out.PRN"};
}  // namespace

// An instrument height of 100 m or more typed at the field book's station goes into the
// station record whole, without the blank of its sign column (its seven columns hold
// "123.456"); one wider still is refused naming the field and asked again. The sight to
// Q1 (S 10, V 90, H 30, f 1.5) lies at bearing 120°: (-5, 8.6603), Z = 10 + 123.456 - 1.5
// = 131.956. The record held " 123.45" and the calculation took 123.4.
TEST(RecordMemorySession, AStationHeightOfThreeWholeDigitsIsRecordedAndCalculatedWhole) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kStationJob);
  std::vector<std::string> script = {
      "answer 10", "answer 3",  "answer 0",  "answer ST1", "answer BS1", "answer -1234.5", "answer 123.456",
      "answer 10", "answer 90", "answer 30", "answer 1.5", "answer Q1",  "answer Q"};
  script.insert(script.end(), kCalculateAndSave.begin(), kCalculateAndSave.end());
  const test::SessionResult r =
      test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "器械高 -1234.5 は 7 バイトの欄に入りません")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "*ST1              BS1              123.456\r\n")) << r.transcript;
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_TRUE(test::contains(saved, "Q1                     -5.0000        8.6603      131.9560")) << saved;
}

// A leg of a field-book file whose instrument height runs past the record's seven columns
// (as the recorded traverse writes a height of 100 m and more) is calculated with the
// whole height: ST1 to P1 at bearing 120°, 10 m: (-5, 8.6603, 10); at P1 the direction
// back to ST1 (300°) is zero, so Q1 lies at bearing 30°, 10 m: (3.6603, 13.6603), Z = 10 +
// 123.456 - 2.0 = 131.456. The calculation read columns 45-51 and took 123.45.
TEST(RecordMemorySession, ALegsHeightPastItsColumnsIsCalculatedWhole) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kStationJob);
  test::write_file(home.path() / "lg.Y",
                   "\r\n*ST1              BS1               1.500\r\n"
                   "T  10.000  90.0000  30.0000  1.500 P1        123.456\r\n"
                   "'  10.000  90.0000  90.0000  2.000 Q1\r\n");
  std::vector<std::string> script = {"answer 10", "answer 6", "answer 2", "dialog lg.Y"};
  script.insert(script.end(), kCalculateAndSave.begin(), kCalculateAndSave.end());
  const test::SessionResult r =
      test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_TRUE(test::contains(saved, "P1                     -5.0000        8.6603       10.0000")) << saved;
  EXPECT_TRUE(test::contains(saved, "Q1                      3.6603       13.6603      131.4560")) << saved;
}

}  // namespace
}  // namespace kal
