// Whole sessions of the land-survey table K.csv: the template, the round trip through a
// scripted stand-in for the spreadsheet program (the `edit` line replaces the file while
// the program waits for the spreadsheet), the sort, the measured areas and the sheet
// headings of the coordinate area, and the extraction print.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

using test::contains;

std::string lines(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += r + "\r\n";
  return out;
}

// The head rows as the spreadsheet program saves them: 17 fields on every line.
const std::vector<std::string> kHead = {
    "ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'",
    "出力図中,,,,*,,*,,*,,,*,,,,,'",
    "出力表中,,,*,*,*,*,*,,,*,*,,,,,'",
    "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
    "立会者,備考２,",
};
// The same as the program writes them: the parcel number's column after a blank.
const std::vector<std::string> kHeadWritten = {
    "ｸﾞﾗﾌｨｯｸ,,,, *,,,,,,,*,,,,,'",
    "出力図中,,,, *,,*,,*,,,*,,,,,'",
    "出力表中,,,*, *,*,*,*,,,*,*,,,,,'",
    "出有＼項,町村,大字,字, "
    "地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,立会者,備考２,",
};

struct SurveySession : ::testing::Test {
  test::TempDir home;
  fs::path work(const char* f) const { return home.path() / "work" / f; }
  fs::path fixture(const std::string& bytes) const {
    fs::path f = home.path() / "edited.csv";
    test::write_file(f, bytes);
    return f;
  }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& prn = "") {
    if (prn.empty()) return test::run_session(script, home, home.path());
    fs::path job = home.path() / "job.PRN";
    test::write_file(job, prn + "\x1a\r\n");
    return test::run_session(script, home, home.path(), {job.string()});
  }
};

TEST_F(SurveySession, TemplateHeaderHasAsManyFieldsAsItsRows) {
  auto r = run({"answer 6", "answer 9", "answer 1", "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::vector<std::string> rows = kHead;
  for (int i = 1; i <= 10; ++i) rows.push_back("*,,,,,,,,,元地,,,,,,,aa" + std::to_string(i));
  const std::string path = test::sjis((home.path() / "work" / "K.csv").string());
  rows.insert(
      rows.end(),
      {"  ********  入力値から下は、読んだ後、速やかに消してください ********", "",
       " 各データの最後の Ｑ列 に aa+番号 を付けてください。番号は順番でなくてもよい",
       " 項目に * "
       "を付けるとその場面で出力します,,,,,書込終了は、右上の[×]で[はい][保存][はい][はい]で終了保存します",
       " Ａ列に * を入れると *行 だけ出力,,,,,ﾌｧｲﾙは必ず " + path + " で保存して下さい",
       " 実測面積は計算のあと3:読込&書込で書込,,,,,3:読込&書込で読み込まないと反映しません",
       " 用地は地番の後に (A)(B)･･･を付ける,,,,,用途は元地，用地，残地の何れかを入れてください",
       " 地番に枝番がある時は、頭にスペースを付けてください。(付けないと日付になる時がある）",
       " 地番順に並び替えは、3:読込&書込 のソートで出来ます。（読込んでソートした後は書込んでください）"});
  EXPECT_EQ(test::read_file(work("K.csv")), lines(rows));
  EXPECT_TRUE(contains(r.transcript, "地番以外項目有効場面選択")) << r.transcript;

  // Read back unchanged and written: every parcel row stays in its columns.
  auto w = run({"answer 6", "answer 9", "answer 3", "answer 1", "answer", "answer", "answer 9", "answer 3",
                "answer 2"});
  ASSERT_EQ(w.status, 0) << w.stderr_text << w.transcript;
  std::vector<std::string> written = kHeadWritten;
  for (int i = 1; i <= 10; ++i) written.push_back("*,,,, ,,,,,元地,,,,,,,aa" + std::to_string(i));
  std::string file = test::read_file(work("K.csv"));
  EXPECT_EQ(file.substr(0, lines(written).size()), lines(written)) << file;
}

TEST_F(SurveySession, RoundTripThroughTheSpreadsheetKeepsEveryCellInItsColumn) {
  // As the spreadsheet saves them: a cell with a comma and one with a colon quoted.
  std::vector<std::string> rows = kHead;
  rows.insert(rows.end(),
              {
                  "*,町,大字A,字B, 12-10,宅地,宅地,12.5,99.999,元地,\"東京都1-2,3\",山田,\"10:30\",,,,aa1",
                  ",町,大字A,字B, 9,田,田,8,,元地,,佐藤,,,,,aa2",
                  ",町,大字A,字B, 12,畑,畑,1234,,元地,,鈴木,,,,,aa3",
                  ",町,大字A,字B, 12-3,山林,山林,１２,,残地,,高橋,,,,,aa4",
                  ",町,大字A,字B, 12(A),宅地,宅地,50,,用地,,伊藤,,,,,aa5",
                  ",町,大字A,字A, 30,,,,,,,,,,,,aa6",
              });
  fs::path edited = fixture(lines(rows) + "\x1a");
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer", "answer",
                // Sorted, then written.
                "answer 9", "answer 3", "answer 3", "answer 3", "answer 2"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "EXCEL") || contains(r.transcript, "libreoffice")) << r.transcript;
  // By use, then town, 大字, 字 and the parcel number by value, each a key of its own: no
  // use first, then 元地 (8C B3), 残地 (8E 63), 用地 (97 70); the row of no use does not
  // fall among the uses by its town 町 (92 AC). The registered area
  // gets two decimals under 10 or for 宅地 (full-width digits are no plain number and stay
  // as written); the measured area always.
  std::vector<std::string> sorted = kHeadWritten;
  sorted.insert(
      sorted.end(),
      {
          ",町,大字A,字A, 30,,,,,,,,,,,,aa6",
          ",町,大字A,字B, 9,田,田, 8.00,,元地,,佐藤,,,,,aa2",
          ",町,大字A,字B, 12,畑,畑,1234,,元地,,鈴木,,,,,aa3",
          "*,町,大字A,字B, 12-10,宅地,宅地, 12.50, 100.00,元地,\"東京都1-2,3\",山田,\"10:30\",,,,aa1",
          ",町,大字A,字B, 12-3,山林,山林,１２,,残地,,高橋,,,,,aa4",
          ",町,大字A,字B, 12(A),宅地,宅地, 50.00,,用地,,伊藤,,,,,aa5",
      });
  const std::string first = test::read_file(work("K.csv"));
  EXPECT_EQ(first, lines(sorted));

  // Read again and written again: the same file, no cell shifted.
  auto again = run({"answer 6", "answer 9", "answer 3", "answer 1", "answer", "answer", "answer 9",
                    "answer 3", "answer 2"});
  ASSERT_EQ(again.status, 0) << again.stderr_text << again.transcript;
  EXPECT_EQ(test::read_file(work("K.csv")), first);
}

// Cells as the spreadsheet saves them come back from a read and a write each in its
// column and whole: a time not quoted (10:30), a cell with a comma and quotes, one that
// begins with a quote, names like "NULL" and "A99", a parcel number with a leading zero
// and 20 double-byte bytes; and a second read and write gives the same file.
TEST_F(SurveySession, CellsComeBackWholeFromAReadAndAWrite) {
  std::vector<std::string> rows = kHead;
  rows.push_back(
      "*,町,NULL,A99, 012,宅地,宅地,12.5,,元地,\"a,\"\"b\"\"\",基準点基準点基準点基準,10:30,\"\"\"q\",,,aa1");
  test::write_file(work("K.csv"), lines(rows));
  const std::vector<std::string> read_and_write = {"answer 6", "answer 9", "answer 3", "answer 1", "answer",
                                                   "answer",   "answer 9", "answer 3", "answer 2"};
  auto r = run(read_and_write);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::vector<std::string> written = kHeadWritten;
  written.push_back(
      "*,町,NULL,A99, 012,宅地,宅地, "
      "12.50,,元地,\"a,\"\"b\"\"\",基準点基準点基準点基準,\"10:30\",\"\"\"q\",,,aa1");
  const std::string first = test::read_file(work("K.csv"));
  EXPECT_EQ(first, lines(written));
  auto again = run(read_and_write);
  ASSERT_EQ(again.status, 0) << again.stderr_text << again.transcript;
  EXPECT_EQ(test::read_file(work("K.csv")), first);
}

// A cell holding a control byte (a tab the spreadsheet left unquoted) cannot be written
// as one cell: the write names its row and column and leaves K.csv as it was.
TEST_F(SurveySession, ACellTheFileCannotHoldIsNamedAndTheTableKept) {
  std::vector<std::string> rows = kHead;
  rows.push_back(",町,大字,字,12,宅地,宅地,12.5,,元地,住所,所有者,a\tb,,,,aa1");
  const std::string before = lines(rows);
  test::write_file(work("K.csv"), before);
  auto r = run({"answer 6", "answer 9", "answer 3", "answer 1", "answer", "answer", "answer 9", "answer 3",
                "answer 2", "answer", "answer", "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(
      contains(r.transcript, " 土地調査表 5 行目: 備考１ a\tb は区切りや制御の文字を含むので書けません"))
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work("K.csv")), before);
}

TEST_F(SurveySession, MissingOrUnreadTableIsSaidNotAnError) {
  auto r = run({"answer 6", "answer 9",
                // Written before any read.
                "answer 3", "answer 2", "answer",
                // Read without K.csv.
                "answer 1", "answer",
                // The extraction without K.csv.
                "answer 5", "answer 1", "answer 9", "answer", "answer 9", "answer 3"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "土地調査表が読込まれていません")) << r.transcript;
  std::size_t missing = r.transcript.find("土地調査表 K.csv がありません");
  ASSERT_NE(missing, std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("土地調査表 K.csv がありません", missing + 1), std::string::npos)
      << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "ｴﾗ-")) << r.transcript;
  EXPECT_FALSE(fs::exists(work("K.csv")));
  // The menus go on: the area menu after the extraction, the land-survey menu again.
  EXPECT_TRUE(contains(r.screen, " 1:土地調査を読込  2:土地調査へ書込  3:ソート ?")) << r.screen;
}

// Areas beyond single precision (the spreadsheet writes the largest float rounded up) are
// named with their line and left empty; the rest of the row is read and written back.
TEST_F(SurveySession, AreaBeyondSinglePrecisionIsNamedAndLeftEmpty) {
  std::vector<std::string> rows = kHead;
  rows.insert(rows.end(), {
                              ",町,大字A,字B, 9,田,田,3.4028236e38,,元地,,佐藤,,,,,aa1",
                              ",町,大字A,字B, 12,畑,畑,1234,3.4028236E+38,元地,,鈴木,,,,,aa2",
                          });
  fs::path edited = fixture(lines(rows));
  // The table written over a file whose areas were left empty asks first: OK writes it.
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer", "answer", "answer 1",
                "answer 9", "answer 3", "answer 2", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "行でエラー")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " K.csv に読めない所があります")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 5行目: 公簿面積が読めないので空けました: 3.4028236e38"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 6行目: 実測面積が読めないので空けました: 3.4028236E+38"))
      << r.transcript;
  const std::string csv = test::read_file(work("K.csv"));
  EXPECT_TRUE(contains(csv, "\r\n,町,大字A,字B, 9,田,田,,,元地,,佐藤,,,,,aa1\r\n")) << csv;
  EXPECT_TRUE(contains(csv, "\r\n,町,大字A,字B, 12,畑,畑,1234,,元地,,鈴木,,,,,aa2\r\n")) << csv;
}

// Areas the register gives in words (不明, full-width digits, 約1200) are read and written
// back as they stand, under 宅地 too, where a number takes two decimals; the plain numbers
// beside them as before (8 as 8.00, 1200 under 宅地 as 1200.00).
TEST_F(SurveySession, AnAreaInWordsIsKeptAsWritten) {
  std::vector<std::string> rows = kHead;
  rows.insert(rows.end(), {
                              ",町,大字A,字B, 1,宅地,宅地,不明,不明,元地,,佐藤,,,,,aa1",
                              ",町,大字A,字B, 2,宅地,宅地,１２３４,,元地,,鈴木,,,,,aa2",
                              ",町,大字A,字B, 3,宅地,宅地,約1200,,元地,,高橋,,,,,aa3",
                              ",町,大字A,字B, 4,宅地,宅地,1200,8,元地,,伊藤,,,,,aa4",
                          });
  fs::path edited = fixture(lines(rows));
  // Read as the spreadsheet closes, then written (3:読込&書込, 2).
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer", "answer", "answer 9",
                "answer 3", "answer 2"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string csv = test::read_file(work("K.csv"));
  EXPECT_TRUE(contains(csv, "\r\n,町,大字A,字B, 1,宅地,宅地,不明,不明,元地,,佐藤,,,,,aa1\r\n")) << csv;
  EXPECT_TRUE(contains(csv, "\r\n,町,大字A,字B, 2,宅地,宅地,１２３４,,元地,,鈴木,,,,,aa2\r\n")) << csv;
  EXPECT_TRUE(contains(csv, "\r\n,町,大字A,字B, 3,宅地,宅地,約1200,,元地,,高橋,,,,,aa3\r\n")) << csv;
  EXPECT_TRUE(contains(csv, "\r\n,町,大字A,字B, 4,宅地,宅地, 1200.00, 8.00,元地,,伊藤,,,,,aa4\r\n")) << csv;
  EXPECT_FALSE(contains(csv, "0.00,,元地")) << csv;
}

// A table the spreadsheet saved as UTF-16 text is said to be unreadable as it is.
TEST_F(SurveySession, TableSavedAsUtf16IsSaidUnreadable) {
  std::string utf16 = "\xFF\xFE";
  for (char c : lines(kHead)) utf16 += std::string(1, c) + '\0';  // the bytes stand for the text
  fs::path edited = fixture(utf16);
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "行でエラー")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "土地調査表 K.csv は UTF-16 で保存されているので読めません"))
      << r.transcript;
  EXPECT_TRUE(contains(r.screen, " 1:新規   2:編集  3:読込&書込  4:標示切替  5:抽出印刷 ?")) << r.screen;
}

TEST_F(SurveySession, MeasuredAreasSheetHeadingsAndExtraction) {
  std::vector<std::string> rows = kHead;
  rows.insert(rows.end(), {
                              "*,町,大字A,字B, P1,宅地,宅地,123.4,,元地,住所1,山田,,,,,aa1",
                              "*,町,大字A,字B, P2,田,田,8,,元地,住所2,佐藤,,,,,aa2",
                              "*,町,大字A,字B, P2(A),田,田,3,,用地,住所2,佐藤,,,,,aa3",
                          });
  fs::path edited = fixture(lines(rows));
  // P2 a 10 m square, P1 a 3-4-5 triangle.
  const std::string prn =
      "1 0.000 0.000 0.000 \r\n2 0.000 10.000 0.000 \r\n3 10.000 10.000 0.000 \r\n4 10.000 0.000 0.000 \r\n"
      "5 20.000 0.000 0.000 \r\n6 20.000 3.000 0.000 \r\n7 24.000 0.000 0.000 \r\n";
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1",
                // Items for every parcel.
                "answer", "answer 1",
                // P2 recorded; P1 not recorded; back to the area menu.
                "answer 4", "answer 0", "answer @P2", "answer", "answer 1", "answer 2", "answer 3",
                "answer 4", "answer", "answer P1", "answer 5", "answer 6", "answer 7", "answer", "answer Q",
                // The areas written to K.csv.
                "answer 9", "answer 3", "answer 2",
                // Rows of 用地, separated by blanks; then every parcel in parcel-file order.
                "answer 5", "answer 1", "answer 9", "answer " + test::utf8("用地"), "answer", "answer 16"},
               prn);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::string csv = test::read_file(work("K.csv"));
  EXPECT_TRUE(contains(csv, "\r\n*,町,大字A,字B, P1,宅地,宅地, 123.40,6.00,元地,住所1,山田,,,,,aa1\r\n"))
      << csv;
  EXPECT_TRUE(contains(csv, "\r\n*,町,大字A,字B, P2,田,田, 8.00,100.00,元地,住所2,佐藤,,,,,aa2\r\n")) << csv;
  EXPECT_TRUE(contains(csv, "\r\n*,町,大字A,字B, P2(A),田,田, 3.00,,用地,住所2,佐藤,,,,,aa3\r\n")) << csv;

  std::string results = test::read_file(work("PRINTR.DAT"));
  // A parcel named with "@" is looked up with it in the table, and has no items; the
  // parcel P1 has its row: the columns flagged for sheets, 0 to 7 on the first line.
  EXPECT_TRUE(contains(results, "\r\n 地番  @P2\r\n")) << results;
  EXPECT_TRUE(contains(results,
                       "\r\n字 字B    地番 P1    公簿地目 宅地    現況地目 宅地    公簿面積 123.40 ㎡    \r\n"
                       "住所 住所1    所有者 山田    \r\n"))
      << results;
  // The extraction reads K.csv as written.
  EXPECT_TRUE(contains(results, "* 町 大字A 字B  P2(A) 田 田  3.00  用地 住所2 佐藤     \r\n")) << results;
  EXPECT_FALSE(contains(results, "\r\n* 町 大字A 字B  P1 ")) << results;
  // Parcel-file order, from the table in memory, with the tag.
  EXPECT_TRUE(contains(results, "* 町 大字A 字B  P2 田 田  8.00 100.00 元地 住所2 佐藤     aa2 \r\n"))
      << results;
  EXPECT_TRUE(contains(r.transcript, " 元地 用地 無し")) << r.transcript;
}

// Each row is read from its own line: a head row of 16 fields (the column names without
// the tag's empty name), a row cut short and a row with a field past the tag keep every
// later row in its columns.
TEST_F(SurveySession, EveryRowIsReadFromItsOwnLine) {
  std::vector<std::string> rows = kHead;
  rows[3].pop_back();  // "…,備考２": 16 fields
  rows.insert(rows.end(), {
                              "*,町,大字A,字B, 9,田,田,8,,元地,住所1,佐藤,,,,,aa1",
                              ",町,大字A,字B, 12,畑,畑,1234,,元地,住所2,鈴木",
                              ",町,大字A,字B, 13,畑,畑,20,,元地,住所3,高橋,,,,,aa3,余り",
                              "*,,,,,,,,,元地,,,,,,,aa4",
                          });
  fs::path edited = fixture(lines(rows));
  const std::string prn = "1 0.000 0.000 0.000 \r\n2 0.000 10.000 0.000 \r\n3 10.000 10.000 0.000 \r\n";
  // The read report waits for Enter before the display switch.
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer", "answer", "answer 1",
                // The coordinate area's parcel prompt, left at once; then the table written over
                // the file whose cells past the last column were not read (asked: OK).
                "answer 4", "answer 0", "answer Q", "answer 9", "answer 3", "answer 2", "msgbox ok"},
               prn);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 7行目: 17列より後の欄は読みませんでした")) << r.transcript;
  std::vector<std::string> written = kHeadWritten;
  written.insert(written.end(), {
                                    "*,町,大字A,字B, 9,田,田, 8.00,,元地,住所1,佐藤,,,,,aa1",
                                    ",町,大字A,字B, 12,畑,畑,1234,,元地,住所2,鈴木,,,,,",
                                    ",町,大字A,字B, 13,畑,畑,20,,元地,住所3,高橋,,,,,aa3",
                                    "*,,,, ,,,,,元地,,,,,,,aa4",
                                });
  EXPECT_EQ(test::read_file(work("K.csv")), lines(written));
}

// The parcel prompt stores the area of the parcel computed before it, and nothing when no
// parcel was computed since: not at the first prompt (not even into a row whose parcel
// number is empty), and not when the prompt comes back after a deletion (the parcel
// computed last keeps its area).
TEST_F(SurveySession, OnlyAnAreaJustComputedIsStored) {
  std::vector<std::string> rows = kHead;
  rows.insert(rows.end(), {"*,,,,,,,,,元地,,,,,,,aa1", "*,町,大字A,字B, P1,田,田,300,,元地,,佐藤,,,,,aa2"});
  fs::path edited = fixture(lines(rows));
  // P1: the right triangle with legs 10 m and 20 m, 100 m².
  const std::string prn = "1 0.000 0.000 0.000 \r\n2 0.000 10.000 0.000 \r\n3 20.000 0.000 0.000 \r\n";
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer", "answer 1",
                "answer 4", "answer 0", "answer P1", "answer 1", "answer 2", "answer 3", "answer", "answer K",
                "answer", "answer Q", "answer 9", "answer 3", "answer 2"},
               prn);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::vector<std::string> written = kHeadWritten;
  written.insert(written.end(),
                 {"*,,,, ,,,,,元地,,,,,,,aa1", "*,町,大字A,字B, P1,田,田,300,100.00,元地,,佐藤,,,,,aa2"});
  EXPECT_EQ(test::read_file(work("K.csv")), lines(written));
}

// A parcel recorded before it has a row of the table gets one from its label, and the
// area computed for it goes into that row; land taken from a parcel (12(A) from 12) gets
// the register data of its parcel's row but its own measured area, never its parcel's.
TEST_F(SurveySession, AParcelsNewRowTakesItsOwnArea) {
  std::vector<std::string> rows = kHead;
  rows.push_back("*,町,大字A,字B, 12,田,田,300,,元地,,佐藤,,,,,aa1");
  fs::path edited = fixture(lines(rows));
  // 12 the 10 m square 1-2-3-4 (100 m²), 15 its half 1-2-3 (50 m²), 12(A) the triangle
  // 2-5-3 with base 6 m and height 10 m (30 m²).
  const std::string prn =
      "1 0.000 0.000 0.000 \r\n2 0.000 10.000 0.000 \r\n3 10.000 10.000 0.000 \r\n4 10.000 0.000 0.000 \r\n"
      "5 0.000 16.000 0.000 \r\n";
  auto r = run({"answer 6",   "edit " + edited.string(),
                "answer 9",   "answer 1",
                "answer",     "answer 1",
                "answer 4",   "answer 0",
                "answer @12", "answer",
                "answer 1",   "answer 2",
                "answer 3",   "answer 4",
                "answer",     "answer @15",
                "answer",     "answer 1",
                "answer 2",   "answer 3",
                "answer",     "answer @12(A)",
                "answer",     "answer 2",
                "answer 5",   "answer 3",
                "answer",     "answer Q",
                "answer 9",   "answer 3",
                "answer 2"},
               prn);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::vector<std::string> written = kHeadWritten;
  written.insert(written.end(),
                 {"*,町,大字A,字B, 12,田,田,300,100.00,元地,,佐藤,,,,,aa1", ",,,, 15,,,,50.00,元地,,,,,,,aa1",
                  "*,町,大字A,字B, 12(A),田,田,300,30.00,用地,,佐藤,,,,,aa1"});
  EXPECT_EQ(test::read_file(work("K.csv")), lines(written));
}

// The extraction reads K.csv as it stands: a head line of 16 fields (without the tag
// column's empty name) still has its first parcel row read in its own columns.
TEST_F(SurveySession, ExtractionReadsTheFirstRowAfterAShortHeadLine) {
  std::vector<std::string> rows = kHead;
  rows[3].pop_back();  // "…,備考２": 16 fields
  rows.insert(rows.end(), {"*,町,大字A,字B, P1,宅地,宅地,123.4,,元地,住所1,山田,,,,,aa1",
                           ",町,大字A,字B, P2,田,田,8,,元地,住所2,佐藤,,,,,aa2"});
  fs::path edited = fixture(lines(rows));
  auto r =
      run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer", "answer 1", "answer 9",
           "answer 5", "answer 1", "answer 9", "answer " + test::utf8("元地"), "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string results = test::read_file(work("PRINTR.DAT"));
  // Columns 0 to 15, each followed by a blank; the parcel number after a blank, the
  // registered area of 宅地 and one below 10 with two decimals.
  EXPECT_TRUE(contains(results,
                       "* 町 大字A 字B  P1 宅地 宅地  123.40  元地 住所1 山田     \r\n"
                       " 町 大字A 字B  P2 田 田  8.00  元地 住所2 佐藤     \r\n"))
      << results;
}

// One short row extracted (about 70 bytes, fewer than the 100 a computation's results
// must hold to be offered) is offered by the result menu as three rows are: saved as
// the print's text it is the row as printed, columns 0 to 15 each followed by a blank,
// the parcel number after a blank and the registered area of 宅地 with two decimals.
TEST_F(SurveySession, OneShortRowExtractedIsOfferedForPrintingAndSaving) {
  test::write_survey_table(home,
                           ",東町,本郷,上,12-1,宅地,宅地,123.4,120.55,元地,住所1,山田,,,,,aa1\r\n"
                           ",東町,本郷,下,13,田,畑,5.5,,用地,住所2,鈴木,,,,,aa2\r\n");
  const fs::path saved = home.path() / "row.TXT";
  auto r = run({"answer 6", "answer 9", "answer 5", "answer 1", "answer 4", "answer 12-1", "answer", "answer",
                "answer", "answer 3", "answer 1", "dialog " + saved.string(), "answer"},
               "A                       0.0000        0.0000       10.0000 \r\n");
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, " 結果 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  ENT:ﾊﾟｽ ")) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved), " 東町 本郷 上  12-1 宅地 宅地  123.40 120.55 元地 住所1 山田     \r\n")
      << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
