// Whole sessions over text that other programs wrote: a book the outside editor saved in
// UTF-8, a land-survey table a spreadsheet saved in UTF-8, a table and a point sheet with a
// stray double quote, and a table with one very long cell. What they hold is read as
// written, or told with its line, and nothing is lost on the way back to the files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/csv_fields.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::run_session;

std::string u8text(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The lines of a text ended by CR LF (the last one's end optional).
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find("\r\n", from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

struct OutsideTextSession : ::testing::Test {
  test::TempDir home;
  fs::path work() const { return home.path() / "work"; }
  std::string at(const std::string& f) const { return (home.path() / f).string(); }
  test::SessionResult run(
      const std::vector<std::string>& script, test::SessionLimits limits = {},
      const std::string& job = "K1                     10.0000       20.0000        0.0000 10\r\n") {
    test::write_file(at("job.PRN"), job + "\x1a\r\n");
    auto r = run_session(script, home, home.path(), {at("job.PRN")}, limits);
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    return r;
  }
  // K.csv read into the table (面積計算 9 → 3 → 1) and written back (9 → 3 → 2); `told`:
  // the read tells something, which takes an Enter, and the write over a file it did not
  // take as written asks first (OK).
  test::SessionResult read_and_write_table(const std::string& table, bool told,
                                           test::SessionLimits limits = {}) {
    fs::create_directories(work());
    test::write_file(work() / "K.csv", table);
    std::vector<std::string> script = {"answer 6", "answer 9", "answer 3", "answer 1"};
    if (told) script.push_back("answer");
    for (const char* a : {"answer", "answer", "answer 9", "answer 3", "answer 2"}) script.push_back(a);
    if (told) script.push_back("msgbox ok");
    for (const char* a : {"answer", "answer"}) script.push_back(a);
    return run(script, limits);
  }
};

// The observation records edited in the outside editor and saved in UTF-8 (as a Linux
// editor saves a file it opened as plain ASCII once Japanese is typed): the title and the
// sight's name come back as typed, and the field-book file written afterwards holds them
// in Shift-JIS. (The session runner fails any broken character on the screen or in a
// file.)
TEST_F(OutsideTextSession, ABookTheEditorSavedInUtf8IsReadAsTyped) {
  test::write_file(at("edited.TD"),
                   u8text(u8"\r\n1 ROUTE 測線\r\n*A                B                 1.550   \r\n"
                          u8"T  90.3020  50.123  91.1530  1.300 測点9       0.000\r\n"));
  auto r =
      run({"answer 1", "answer 3", "answer 1 ROUTE", "answer A", "answer B", "answer 1.55", "answer 90.3020",
           "answer 50.123", "answer 91.1530", "answer 1.3", "answer P9", "answer", "answer",
           "edit " + at("edited.TD"), "answer 5", "answer 7", "answer 1", "dialog " + at("out.Y")},
          {},
          "A                       0.0000        0.0000       10.0000 \r\n"
          "B                     100.0000        0.0000       12.0000 \r\n");
  const std::string book = test::read_file(at("out.Y"));
  EXPECT_TRUE(contains(book, "1 ROUTE 測線")) << test::utf8(book);
  EXPECT_TRUE(contains(book, "測点9")) << test::utf8(book);
  EXPECT_FALSE(contains(book, "P9")) << test::utf8(book);
  EXPECT_TRUE(contains(r.transcript, "1 ROUTE 測線")) << test::utf8(r.transcript);
}

// The field book read (1 → 3 → 7 → 2) and written as A.Y, then edited (5 修正) into a T.D
// the editor saved in UTF-8; after the edit's read, the memory written as B.Y.
const std::string kPlainBook =
    "\r\n' 123.456  90.0000  45.3000  1.500 A1       N1\r\n*ST1              BS1                1.450  \r\n"
    "        \r\n'P1         12.345  1.2345        A\r\nT 123.456  90.0000 180.0000  1.500 B2        1.500   "
    "     "
    "97\r\n";
std::vector<std::string> book_edit(const std::string& plain, const std::string& edited,
                                   const std::vector<std::string>& after_edit) {
  std::vector<std::string> s = {"answer 1", "answer 3", "answer 7",   "answer 2",       "dialog " + plain,
                                "answer 7", "answer 1", "dialog A.Y", "edit " + edited, "answer 5"};
  s.insert(s.end(), after_edit.begin(), after_edit.end());
  for (const char* a : {"answer 7", "answer 1", "dialog B.Y"}) s.push_back(a);
  return s;
}

// The edited T.D holds a character Shift-JIS has no form for (😀 in a sight's name): its
// read is refused with the character named, and the memory keeps every record it had (B.Y
// as A.Y), where it was emptied before the read.
TEST_F(OutsideTextSession, ARefusedReadOfTheEditedBookKeepsTheRecords) {
  test::write_file(at("plain.Y"), kPlainBook);
  test::write_file(at("edited.TD"),
                   u8text(u8"\r\n'  46.0000 123.456  90.0000  1.500 測点\U0001F600       N9\r\n"
                          u8"*ST1              BS1                1.450  \r\n        \r\n"
                          u8"'  1.2345 P1         12.345                 A\r\n"
                          u8"T 180.0000 123.456  90.0000  1.500 B2        1.500\r\n"));
  auto r = run(book_edit(at("plain.Y"), at("edited.TD"), {"answer", "answer 1", "answer 3"}));
  EXPECT_TRUE(contains(r.transcript, "U+1F600 はシフトJISにないので読込めません"))
      << test::utf8(r.transcript);
  const std::string before = test::read_file(at("A.Y"));
  EXPECT_TRUE(contains(before, "A1")) << test::utf8(before);
  EXPECT_EQ(test::read_file(at("B.Y")), before) << test::utf8(r.transcript);
}

// A text that reads whole both as UTF-8 and as Shift-JIS is read in one of them with a
// word saying which: the edited T.D in UTF-8 naming a sight 𠮷田 (𠮷 has no Shift-JIS form)
// is read as Shift-JIS, the character named; a job file in Shift-JIS whose one name
// "窶ｻ1" is also the UTF-8 of "※1" is taken for UTF-8, and said so.
TEST_F(OutsideTextSession, ATextThatReadsAsBothSaysWhichItWasReadAs) {
  test::write_file(at("plain.Y"), kPlainBook);
  test::write_file(at("edited.TD"),
                   u8text(u8"\r\n'  46.0000 123.456  90.0000  1.500 \U00020BB7田       N9\r\n"
                          u8"*ST1              BS1                1.450  \r\n        \r\n"
                          u8"'  1.2345 P1         12.345                 A\r\n"
                          u8"T 180.0000 123.456  90.0000  1.500 B2        1.500\r\n"));
  auto r = run(book_edit(at("plain.Y"), at("edited.TD"), {"answer"}));
  EXPECT_TRUE(contains(r.transcript,
                       "UTF-8 としても読めますが、2行目の文字 U+20BB7 "
                       "がシフトJISにないので、シフトJISのテキストとして読みました"))
      << test::utf8(r.transcript);
  auto job = run({"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer"}, {},
                 "\xE2\x80\xBB"
                 "1              100.0000      200.0000       10.0000 \r\n");
  EXPECT_TRUE(contains(job.transcript, "シフトJISとしても読めますが、UTF-8 のテキストとして読みました"))
      << test::utf8(job.transcript);
}

// The land-survey table saved by a spreadsheet in UTF-8 without a byte-order mark is
// read and written back as the same table saved in Shift-JIS is.
TEST_F(OutsideTextSession, ATableSavedInUtf8IsReadAsTheSameTableInShiftJis) {
  const std::string table = u8text(
      u8"ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'\r\n出力図中,,,,*,,*,,*,,,*,,,,,'\r\n"
      u8"出力表中,,,*,*,*,*,*,,,*,*,,,,,'\r\n"
      u8"出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
      u8"立会者,備考２,\r\n"
      u8"*,町,大字A,字B, 12-10,宅地,宅地,12.5,99.999,元地,\"東京都1-2,3\",山田,\"10:30\",,,,aa1\r\n");
  read_and_write_table(test::sjis(table), false);
  const std::string from_shift_jis = test::read_file(work() / "K.csv");
  auto r = read_and_write_table(table, false);
  EXPECT_EQ(test::read_file(work() / "K.csv"), from_shift_jis) << test::utf8(r.transcript);
  EXPECT_TRUE(contains(from_shift_jis, "大字A,字B")) << test::utf8(from_shift_jis);
}

// One stray quote in the table ('"山田', a cell that never closes) takes no row after it
// into its cell: every row is read and written back, and the line is told.
TEST_F(OutsideTextSession, AStrayQuoteInTheTableLosesNoRow) {
  std::vector<std::string> rows = {"地番,地目,所有者", "1-1,宅地,\"山田"};
  for (int i = 2; i <= 7; ++i) rows.push_back(std::to_string(i) + "-1,畑,鈴木" + std::to_string(i));
  rows.push_back("9-9,田,\"a,b\"");
  rows.push_back("10-1,畑,佐藤");
  std::string table;
  for (const std::string& row : rows) table += row + "\r\n";
  auto r = read_and_write_table(table, true);
  EXPECT_TRUE(contains(
      r.transcript, " 2行目: 引用符（\"）で始まる欄が閉じていないので、この行だけを一つの行として読みました"))
      << test::utf8(r.transcript);
  const std::vector<std::string> written = crlf_lines(test::read_file(work() / "K.csv"));
  const std::vector<std::pair<std::string, std::string>> want = {
      {"地番", "所有者"}, {"1-1", "山田"},  {"2-1", "鈴木2"}, {"3-1", "鈴木3"}, {"4-1", "鈴木4"},
      {"5-1", "鈴木5"},   {"6-1", "鈴木6"}, {"7-1", "鈴木7"}, {"9-9", "a,b"},   {"10-1", "佐藤"}};
  ASSERT_EQ(written.size(), want.size()) << test::utf8(test::read_file(work() / "K.csv"));
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::vector<Sjis> cells = comma_fields(written[i]);
    ASSERT_GE(cells.size(), 3u) << written[i];
    EXPECT_EQ(sjis_trim(cells[0]), want[i].first);
    EXPECT_EQ(cells[2], want[i].second);
  }
}

// The point sheet given back with an attribute '"90' on row B2: the rows after it stay
// points of their own (C3 to G7, F6 with its quoted attribute "x,y"), and the line is told.
TEST_F(OutsideTextSession, AStrayQuoteInThePointSheetDeletesNoPoint) {
  const std::string sheet =
      "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
      "A1, 1 , 2 , 3 , 90\r\nB2, 10 , 20 , 30 , \"90\r\nC3, 11 , 21 , 31 , 90\r\nD4, 12 , 22 , 32 , 90\r\n"
      "E5, 13 , 23 , 33 , 90\r\nF6, 14 , 24 , 34 , \"x,y\"\r\nG7, 15 , 25 , 35 , 90\r\n";
  test::write_file(at("sheet.csv"), sheet);
  auto r = run({"answer 5", "answer 1", "edit " + at("sheet.csv"), "answer 11", "answer", "answer 5",
                "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer", "answer"});
  EXPECT_TRUE(contains(
      r.transcript, " 3行目: 引用符（\"）で始まる欄が閉じていないので、この行だけを一つの行として読みました"))
      << test::utf8(r.transcript);
  const std::string saved = test::read_file(at("out.PRN"));
  const test::SavedPoints points = test::saved_points(saved);
  const std::map<std::string, std::pair<double, double>> xy = {
      {"A1", {1, 2}},   {"B2", {10, 20}}, {"C3", {11, 21}}, {"D4", {12, 22}},
      {"E5", {13, 23}}, {"F6", {14, 24}}, {"G7", {15, 25}}};
  ASSERT_EQ(points.size(), xy.size()) << test::utf8(saved);
  for (const auto& [name, value] : xy) {
    ASSERT_TRUE(points.count(name)) << name << "\n" << test::utf8(saved);
    EXPECT_DOUBLE_EQ(points.at(name).x, value.first) << name;
    EXPECT_DOUBLE_EQ(points.at(name).y, value.second) << name;
  }
  EXPECT_TRUE(contains(saved, "x,y")) << test::utf8(saved);
}

// A table holding one cell of a megabyte is read and written back whole; the work of the
// write grows with the cell's length, not with its square (which would take the run far
// past its bound of processor time).
TEST_F(OutsideTextSession, ATableWithAVeryLongCellIsWrittenBackWhole) {
  const std::string cell(1 << 20, 'A');
  const std::string head = "地番,地目,所有者\r\n1-1,宅地,山田\r\n";
  read_and_write_table(head + cell + "\r\n", false, {.seconds = 120});
  const std::vector<std::string> written = crlf_lines(test::read_file(work() / "K.csv"));
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(comma_fields(written[2]).front(), cell);
}

}  // namespace
}  // namespace kal
