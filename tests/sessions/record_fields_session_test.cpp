// Values that do not fit a record's field, in the program itself: names longer than the
// field book's columns going into and out of SD files, SD numbers without a decimal
// point, a sight of no distance, a typed distance wider than its record, a route label
// cut inside a character and the land-survey table's row tag.
//
// The figures are worked by hand: station ST1 at (0, 0), a backsight 100 m north (bearing
// 0), a sight at H 90 and V 90 with S 10 lies at bearing 90, 10 m away: X 0, Y 10.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

const std::string kJob =
    "ST1                     0.0000        0.0000       10.0000 \r\n"
    "BS1                   100.0000        0.0000        0.0000 \r\n\x1a\r\n";

// Field-book item 7, 2: the SD file read (mode 1), then item 2 computes the memory by
// the radial computation and the result menu prints it.
const std::vector<std::string> kReadAndCompute = {
    "answer 10", "answer 7", "answer 2", "dialog in.SD", "answer 1", "answer 2", "answer 2",
    "answer 1",  "answer",   "answer",   "answer",       "answer 5", "answer",   "answer"};

test::SessionResult read_and_compute(const std::string& job, const std::string& sd,
                                     const std::vector<std::string>& script = kReadAndCompute) {
  test::TempDir home, start;
  test::write_file(start.path() / "job.PRN", job);
  test::write_file(start.path() / "in.SD", sd);
  return test::run_session(script, home, start.path(), {"job.PRN"});
}

std::string sd_with(const std::string& backsight, const std::string& sight) {
  return "A00NM,1\r\nC00TP,ST1,0,0,0,1.500,\r\nD00TP,ST1," + backsight + ",0,0\r\n" + sight + "\x03" +
         "00000\r\n";
}

TEST(RecordFieldsSession, SdNumbersWithoutDecimalPointAreTheNumbersTheySpell) {
  struct Case {
    const char* h;
    const char* v;
    const char* s;
  };
  for (const Case& c : {Case{"90.0000", "90.0000", "10.000"}, Case{"90.0000", "90.0000", "10"},
                        Case{"90.0000", "90", "10.000"}, Case{"90", "90", "10"}}) {
    SCOPED_TRACE(std::string(c.h) + " " + c.v + " " + c.s);
    const test::SessionResult r = read_and_compute(
        kJob, sd_with("BS1", std::string("E00TP,ST1,P1,R,") + c.h + "," + c.v + "," + c.s + ",1.5,,\r\n"));
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, "     3 P1        X=      0.000  Y=     10.000"))
        << r.transcript;
  }
}

// A number with an exponent is the number it spells (1e1: P1 10 m east of the backsight's
// line, 2.5E1 at V 9.0E1: P3 25 m); one whose plain digits its field cannot hold (1e300)
// or that spells no number (1x) is told with its line, and the rest is read.
TEST(RecordFieldsSession, SdNumberWithExponentIsTheNumberItSpellsOrTold) {
  const test::SessionResult r =
      read_and_compute(kJob, sd_with("BS1",
                                     "E00TP,ST1,P1,R,90.0000,90.0000,1e1,1.5,,\r\n"
                                     "E00TP,ST1,P2,R,90.0000,90.0000,1e300,1.5,,\r\n"
                                     "E00TP,ST1,P3,R,90.0000,9.0E1,2.5E1,1.5,,\r\n"
                                     "E00TP,ST1,P4,R,90.0000,90.0000,1x,1.5,,\r\n"));
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(
      r.transcript, " 5行目: 読めない数値のある観測を飛ばしました: P2 (斜距離 1e300 は数値として読めません)"))
      << r.transcript;
  EXPECT_TRUE(test::contains(
      r.transcript, " 7行目: 読めない数値のある観測を飛ばしました: P4 (斜距離 1x は数値として読めません)"))
      << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "エラー 6"));
  EXPECT_TRUE(test::contains(r.transcript, "     3 P1        X=      0.000  Y=     10.000")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "P3        X=      0.000  Y=     25.000")) << r.transcript;
}

TEST(RecordFieldsSession, LongSdBacksightOrientsOnItsOwnPointAndWritesBackWhole) {
  // ABCDEFGHIJ lies 100 m north, ABCDEFGH (its first eight bytes) 100 m east: oriented on
  // the right one, P1 at H 90 lies east.
  const std::string job =
      "ST1                     0.0000        0.0000       10.0000 \r\n"
      "ABCDEFGHIJ            100.0000        0.0000        0.0000 \r\n"
      "ABCDEFGH                0.0000      100.0000        0.0000 \r\n\x1a\r\n";
  std::vector<std::string> script = {"answer 10", "answer 7", "answer 2", "dialog in.SD",
                                     "answer 1",  "answer 7", "answer 1", "dialog c.SD"};
  script.insert(script.end(), kReadAndCompute.begin() + 5, kReadAndCompute.end());
  test::TempDir home, start;
  test::write_file(start.path() / "job.PRN", job);
  test::write_file(start.path() / "in.SD",
                   sd_with("ABCDEFGHIJ", "E00TP,ST1,P1,R,90.0000,90.0000,10.000,1.5,,\r\n"));
  const test::SessionResult r = test::run_session(script, home, start.path(), {"job.PRN"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "P1        X=      0.000  Y=     10.000")) << r.transcript;
  const std::string c = test::read_file(start.path() / "c.SD");
  EXPECT_TRUE(test::contains(c, "\r\nC00TP,ST1,0.000,0.000,0.000, 1.500,\r\n")) << c;
  EXPECT_TRUE(test::contains(c, "\r\nD00TP,ST1,ABCDEFGHIJ,0.0000,0.0000\r\n")) << c;
}

TEST(RecordFieldsSession, TypedLongBacksightIsWrittenWholeToTheSdFile) {
  test::TempDir home, start;
  const test::SessionResult r =
      test::run_session({"answer 10", "answer 3", "answer 0", "answer ST1", "answer BS-000012", "answer 1.5",
                         "answer 10", "answer 90", "answer 0", "answer 1.5", "answer P1", "answer",
                         "answer 7", "answer 1", "dialog a.SD", "answer"},
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string a = test::read_file(start.path() / "a.SD");
  EXPECT_TRUE(test::contains(a, "\r\nE10NM,ST1,BS-000012,,,\r\n")) << a;
  EXPECT_TRUE(test::contains(a, "\r\nD00TP,ST1,BS-000012,0.0000,0.0000\r\n")) << a;
}

TEST(RecordFieldsSession, SdSightNameLongerThanItsFieldIsToldNotCut) {
  // P123456789 would be read by the computation as P1234567, the name of another point.
  const test::SessionResult r =
      read_and_compute(kJob, sd_with("BS1",
                                     "E00TP,ST1,P123456789,R,90.0000,90.0000,10.000,1.5,,\r\n"
                                     "E00TP,ST1,P2,R,90.0000,90.0000,20.000,1.5,,\r\n"));
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, " 4行目: 点名 P123456789 は 8 バイトの欄に入りません"))
      << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "P1234567 "));
  EXPECT_TRUE(test::contains(r.transcript, "P2        X=      0.000  Y=     20.000")) << r.transcript;
}

TEST(RecordFieldsSession, SightOfNoDistanceRegistersNoPoint) {
  const std::string sd = sd_with("BS1",
                                 "E00TP,ST1,P1,R,90.0000,90.0000,10.000,1.5,,\r\n"
                                 "E00TP,ST1,P3,R,45.0000,90.0000,0.000,1.5,,\r\n");
  const test::SessionResult r = read_and_compute(kJob, sd);
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "P1        X=      0.000  Y=     10.000")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, " P3 は距離の無い観測なので点にしません")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "P3        X=")) << r.transcript;
}

TEST(RecordFieldsSession, TypedDistanceWiderThanItsRecordIsAskedAgain) {
  test::TempDir home, start;
  const test::SessionResult r =
      test::run_session({"answer 10", "answer 3", "answer 0", "answer ST1", "answer BS1", "answer 1.5",
                         "answer 12345.6789", "answer 2345.6789", "answer 90", "answer 30", "answer 1.5",
                         "answer Q1", "answer", "answer 4", "key Down", "key Enter"},
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "斜距離 12345.6789 は 8 バイトの欄に入りません")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "と記録します"));
  // The record holds the distance typed the second time.
  EXPECT_TRUE(test::contains(r.transcript, "    2 '2345.678")) << r.transcript;
}

TEST(RecordFieldsSession, RouteEndLabelShortenedAtACharacterAndSaid) {
  test::TempDir home, start;
  test::write_file(start.path() / "J.PRN",
                   "S                       0.0000        0.0000        0.0000 \r\n"
                   "P1                    100.0000        0.0000        0.0000 \r\n"
                   "A終点ポイント         100.0000       40.0000        0.0000 \r\n\x1a\r\n");
  const test::SessionResult r =
      test::run_session({"answer 3",    "answer 6", "answer 1",
                         "answer",      "answer S", "answer",
                         "answer P1",   "answer 0", "answer 0",
                         "answer 0",    "answer",   "answer 3",
                         "answer 9999", "answer 3", "answer",
                         "answer",      "answer",   "answer 5",
                         "answer 4",    "answer 1", "dialog " + start.str() + "OUT.PRN"},
                        home, start.path(), {"J.PRN"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(
      test::contains(r.transcript, " 路線の点名 A終点ポイント は 10 バイトまでなので A終点ポイ と記録します"))
      << r.transcript;
  const std::string sen = test::read_file(start.path() / "OUT.SEN");
  // "$ " and the name's first nine bytes (the tenth would be half of ン), then a blank.
  EXPECT_TRUE(test::contains(sen, "$ A終点ポイ \r\n")) << sen;
  EXPECT_FALSE(test::contains(sen, "$ A終点ポイ\x83\r\n"));
}

TEST(RecordFieldsSession, LandSurveyRowTagIsItsOwnColumn) {
  test::TempDir home, start;
  test::write_file(start.path() / "J.PRN",
                   "A1                      0.0000        0.0000        0.0000 \r\n\x1a\r\n");
  test::write_survey_table(home,
                           ",A町,大字X,字Y,12-1,宅地,宅地,123.4,,元地,Baaden 1,Haaki,,,,,aa1\r\n"
                           ",A町,大字X,字Y,12-2,田,田,500,,用地,住所2,佐藤,,,,,aa2\r\n"
                           ",B村,大字Z,字W,13,畑,畑,5,,残地,住所3,山田,,,,,aa3\r\n");
  const test::SessionResult r = test::run_session({"answer 6", "answer 9", "answer 5", "answer 1", "answer 4",
                                                   "answer 12-1", "answer", "answer 11", "answer", "answer"},
                                                  home, start.path(), {"J.PRN"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  // Parcel 12-1's row printed with its own address and owner, and the owners of column 11.
  const std::size_t row = r.transcript.find(" 12-1 ", r.transcript.find("抽出文字＝? 12-1"));
  ASSERT_NE(row, std::string::npos) << r.transcript;
  const std::string line = r.transcript.substr(row, r.transcript.find('\n', row) - row);
  EXPECT_TRUE(test::contains(line, "元地 Baaden 1 Haaki ")) << line;
  EXPECT_FALSE(test::contains(line, "山田")) << line;
  EXPECT_TRUE(test::contains(r.transcript, " Haaki 佐藤 山田")) << r.transcript;
}

}  // namespace
}  // namespace kal
