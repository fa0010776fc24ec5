// Values that do not fit their place, in the files of the field book and the land-survey
// table: the extraction print's cells, the SDR3P file's names, the field-book file's
// notes and the typed sight of a level run.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

std::string line_after(const std::string& text, const std::string& mark, const std::string& start) {
  const std::size_t at = text.find(start, text.find(mark));
  if (at == std::string::npos) return std::string();
  return text.substr(at, text.find('\n', at) - at);
}

// A cell holding ":" (a time or an address the spreadsheet saved without quotes) and one
// in quotes holding doubled quotes are each one cell: the rows after them keep their
// columns.
TEST(RecordFilesSession, ExtractedRowsKeepTheirColumnsWhateverTheirCellsHold) {
  test::TempDir home, start;
  test::write_file(start.path() / "J.PRN",
                   "A1                      0.0000        0.0000        0.0000 \r\n\x1a\r\n");
  test::write_survey_table(home,
                           ",A町,大字X,字Y,12-1,宅地,宅地,123.4,,元地,中央1:2,Haaki,,,,,aa1\r\n"
                           ",A町,大字X,字Y,12-2,田,田,500,,用地,\"北 \"\"2\"\", 3\",佐藤,,,,,aa2\r\n"
                           ",B村,大字Z,字W,13,畑,畑,5,,残地,住所3,山田,10:30,,,,aa3\r\n");
  const test::SessionResult r = test::run_session(
      {"answer 6", "answer 9", "answer 5", "answer 1", "answer 4", "answer 12-1", "answer", "answer 11",
       test::utf8("answer 佐藤"), "answer", "answer 12", "answer 10:30", "answer", "answer"},
      home, start.path(), {"J.PRN"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  // 12-1: 公簿面積 of a 宅地 in two decimals after its sign column, the address whole, then its own owner.
  EXPECT_TRUE(test::contains(line_after(r.transcript, "抽出文字＝? 12-1", " A町 "),
                             " A町 大字X 字Y  12-1 宅地 宅地  123.40  元地 中央1:2 Haaki "))
      << r.transcript;
  // The owners of column 11 are the three owners, no part of an address.
  EXPECT_TRUE(test::contains(r.transcript, " Haaki 佐藤 山田 無し")) << r.transcript;
  EXPECT_TRUE(test::contains(line_after(r.transcript, "抽出文字＝? 佐藤", " A町 "),
                             " 12-2 田 田 500  用地 北 \"2\", 3 佐藤 "))
      << r.transcript;
  // The note 10:30 is found in its own column, parcel 13's row.
  EXPECT_TRUE(test::contains(line_after(r.transcript, "抽出文字＝? 10:30", " B村 "),
                             " 13 畑 畑  5.00  残地 住所3 山田 10:30 "))
      << r.transcript;
}

// A station ST1 with its backsight and instrument height, one sight P1 at S 10, V 90,
// H 30 and the target height given, typed at the field book; then the memory written as
// an SDR3P file.
test::SessionResult sdr3p_session(const test::TempDir& home, const test::TempDir& start,
                                  const std::string& backsight, const std::string& height,
                                  const std::string& target, const std::string& file) {
  return test::run_session({"answer 10", "answer 3", "answer 0", "answer ST1", "answer " + backsight,
                            "answer " + height, "answer 10", "answer 90", "answer 30", "answer " + target,
                            "answer P1", "answer", "answer 7", "answer 4", "dialog " + file, "answer"},
                           home, start.path());
}

// A backsight longer than the 8 columns of its line is written under its first 8 bytes
// and told, as a sight's name is: the file is written, not refused.
TEST(RecordFilesSession, Sdr3pBacksightLongerThanItsColumnsIsRenamedAndTold) {
  test::TempDir home, start;
  test::write_file(start.path() / "a.S3P", "OLD\r\n");
  const test::SessionResult r = sdr3p_session(home, start, "BS-000012", "1.5", "1.5", "a.S3P");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, " BS-000012 → BS-00001")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "SDR3Pファイルは書きません")) << r.transcript;
  EXPECT_TRUE(test::contains(test::read_file(start.path() / "a.S3P"),
                             "\r\nD27R0001   BS-00001         0.000     0.0000    90.0000      0.000"));
}

TEST(RecordFilesSession, Sdr3pLinesHoldTheirValuesWholeAndTheJobNameShortenedAtACharacter) {
  test::TempDir home, start;
  const std::string file = test::utf8("現場名称テスト.S3P");
  const test::SessionResult r = sdr3p_session(home, start, "BS1", "12.345", "-1.5", file);
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string s3p = test::read_file(start.path() / file);
  // The height ends in column 33, its five digits whole.
  EXPECT_TRUE(test::contains(s3p, "\r\nK01        ST1             12.345 B=P=C                \r\n")) << s3p;
  EXPECT_TRUE(test::contains(
      s3p, "\r\nD27R0001   BS1              0.000     0.0000    90.0000      0.000             \r\n"))
      << s3p;
  // Target height in 28-33, H in 37-44, V in 48-55, S in 59-66.
  EXPECT_TRUE(test::contains(
      s3p, "\r\nD27R0002   P1              -1.500    30.0000    90.0000     10.000             \r\n"))
      << s3p;
  // Eleven columns hold 現場名称テ and a blank: the sixth character would be cut in two.
  EXPECT_TRUE(test::contains(s3p, "\r\nJ01        現場名称テ \r\n")) << s3p;
  EXPECT_TRUE(
      test::contains(r.transcript, " ジョブ名 現場名称テスト は 11 バイトまでなので 現場名称テ と記録します"))
      << r.transcript;
}

// A levelling run with distances typed at the field book: a distance or a staff reading
// wider than its field of the record is refused naming the field and asked again, and the
// record holds the value typed next, in the field-book file as in the memory.
TEST(RecordFilesSession, LevelReadingsWiderThanTheirRecordAreAskedAgain) {
  test::TempDir home, start;
  const test::SessionResult r =
      test::run_session({"answer 10", "answer 3", "answer 2", "answer BM1", "answer 12.5", "answer 1.2345",
                         "answer 1234.5", "answer 234.5", "answer 1234.5", "answer 1.111", "answer 12345.6",
                         "answer 345.6", "answer X9", "answer", "answer 6", "answer 1", "dialog lv.Y"},
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "距離 1234.5 は 7 バイトの欄に入りません")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "標尺 1234.5 は 8 バイトの欄に入りません")) << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "距離 12345.6 は 7 バイトの欄に入りません")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "と記録します"));
  const std::string y = test::read_file(start.path() / "lv.Y");
  // Name in 2-11, distance ending in column 18, reading in 19-26.
  EXPECT_TRUE(test::contains(y, "\r\n^BM1       234.500  1.2345        \r\n")) << y;
  EXPECT_TRUE(test::contains(y, "\r\n'X9        345.600  1.1110        ")) << y;
}

// A sight with its note (ZN 1: "9" and the point information 7) turned into a leg by P:
// the leg's note is written after its height in the field-book file, not lost, and read
// back as the note apart from the record.
TEST(RecordFilesSession, ALegKeepsItsNoteInTheFieldBookFile) {
  test::TempDir home, start;
  const test::SessionResult r = test::run_session(
      {"answer 10",  "answer 8",   "answer 0",    "answer 1",  "answer 3",  "answer 0",   "answer ST1",
       "answer BS1", "answer 1.5", "answer 10",   "answer 90", "answer 30", "answer 1.5", "answer P1",
       "answer 7",   "answer P",   "answer",      "answer",    "answer 6",  "answer 1",   "dialog lg.Y",
       "answer 6",   "answer 2",   "dialog lg.Y", "answer 9",  "answer"},
      home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string leg = "T  10.000  90.0000  30.0000  1.500 P1        0.000";
  EXPECT_EQ(test::read_file(start.path() / "lg.Y"),
            "\r\n*ST1              BS1               1.500   \r\n" + leg + "        97\r\n");
  // Read back, the input shows the last record and its note apart.
  EXPECT_TRUE(test::contains(r.transcript.substr(r.transcript.rfind("dialog")), leg + " 97\r\n"))
      << r.transcript;
}

}  // namespace
}  // namespace kal
