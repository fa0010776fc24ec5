// Values that do not fit their place, in the files of the field book and the land-survey
// table: the extraction print's cells, the SDR3P file's names, the field-book file's
// notes and the typed sight of a level run.
#include <gtest/gtest.h>

#include "support/program.h"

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
  std::filesystem::create_directories(home.path() / "work");
  test::write_file(home.path() / "work" / "K.csv",
                   "ｸﾞﾗﾌｨｯｸ,,,,,,,,,,,,,,,,'\r\n"
                   "出力図中,,,,,,,,,,,,,,,,'\r\n"
                   "出力表中,,,,,,,,,,,,,,,,'\r\n"
                   "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,"
                   "立会者住所,立会者,備考２,\r\n"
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

}  // namespace
}  // namespace kal
