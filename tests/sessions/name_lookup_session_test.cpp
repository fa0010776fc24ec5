// Whole sessions on the roads that find a point by a name: the levelling run's heights
// and its closing benchmark, the registration's search for the points of a new point's
// name, a saved point list among namesakes, a name typed in the point browser, and the
// spreadsheet pass given a sheet in UTF-8 or with a name cell emptied. Every name is the
// held name of the point it stands for, however it is given.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

using test::run_session;

// A point file's line (every coordinate here fits the columns as the files write it).
using test::point_line;

struct NameLookupSession : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& f) const { return (home.path() / f).string(); }
  // The script's lines are written in UTF-8, as a script file holds them.
  test::SessionResult run(const std::string& prn, const std::vector<std::string>& script) {
    test::write_file(at("job.PRN"), prn + "\x1a\r\n");
    std::vector<std::string> lines;
    for (const std::string& line : script) lines.push_back(test::utf8(line));
    return run_session(lines, home, home.path(), {at("job.PRN")});
  }
  // The names of a saved point file, in its order.
  std::vector<std::string> saved_names(const std::string& file) const {
    const std::string saved = test::read_file(at(file));
    std::vector<std::string> names;
    for (std::size_t p = 0; p < saved.size() && saved[p] != '\x1a'; p = saved.find('\n', p) + 1)
      names.push_back(saved.substr(p, saved.find(' ', p) - p));
    return names;
  }
};

// The manual's one-way levelling: BM1 (H 10.000) to P1, P2 and the closing benchmark,
// backsight and foresight 1.532/0.874, 1.215/1.603, 1.408/0.671, the heights imported
// onto the stored points of the run's names (registration 2). By hand: P1 = 10.000 +
// 1.532 - 0.874 = 10.658, P2 = 10.658 + 1.215 - 1.603 = 10.270, the benchmark observed
// 10.270 + 1.408 - 0.671 = 11.007 against its stored 11.004: the 0.003 shared over the
// three set-ups, P1 10.657, P2 10.268, the benchmark 11.004. The point P1 named 12 takes
// its height; a closing benchmark named 102 is found, so the misclosure is shared.
TEST_F(NameLookupSession, TheLevellingRunFindsNamesThatBeginWithADigit) {
  for (const auto& [p1, bm2] : {std::pair<std::string, std::string>{"12", "BM2"}, {"P1", "102"}}) {
    SCOPED_TRACE(p1 + " " + bm2);
    const std::string prn = point_line("BM1", 0, 0, 10) + point_line(p1, 0, 100, 0) +
                            point_line("P2", 0, 200, 0) + point_line(bm2, 0, 300, 11.004);
    auto r = run(prn, {"answer 10",
                       "answer 1",
                       "answer",
                       "answer 3",
                       "answer 1",
                       "answer BM1",
                       "answer",
                       "answer 1.532",
                       "answer 0.874",
                       "answer " + p1,
                       "answer P",
                       "answer 1.215",
                       "answer 1.603",
                       "answer P2",
                       "answer P",
                       "answer 1.408",
                       "answer 0.671",
                       "answer " + bm2,
                       "answer Q",
                       "answer 2",
                       "answer 1",
                       "answer",
                       "answer 2",
                       "answer",
                       "answer",
                       "answer",
                       "answer Q",
                       "answer 5",
                       "answer 4",
                       "answer 1",
                       "dialog " + at("out.PRN"),
                       "answer"});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const test::SavedPoints saved = test::saved_points(test::read_file(at("out.PRN")));
    ASSERT_EQ(saved.size(), 4u) << test::utf8(r.transcript);
    EXPECT_NEAR(saved.at(p1).z, 10.657, 1e-9);
    EXPECT_NEAR(saved.at("P2").z, 10.268, 1e-9);
    EXPECT_NEAR(saved.at(bm2).z, 11.004, 1e-9);
  }
}

// Registering a point (a straight extension from A through B, 10 m on) under a name
// that a stored point bears: the registration names that point and proposes its number,
// whether the name is typed as it is written ("12"), with the caret ("^12"), or is no
// number ("P1").
TEST_F(NameLookupSession, TheRegistrationFindsThePointOfTheNameItIsGiven) {
  for (const auto& [typed, shown, number] :
       {std::tuple<std::string, std::string, std::string>{"12", " 12", "3"},
        {"^12", " 12", "3"},
        {"P1", "P1", "4"}}) {
    SCOPED_TRACE(typed);
    const std::string prn = point_line("A", 100, 0, 10) + point_line("B", 100, 100, 20) +
                            point_line("12", 0, 200, 0) + point_line("P1", 50, 50, 0);
    auto r = run(prn, {"answer 2", "answer 12", "answer A", "answer B", "answer 10", "answer " + typed});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(
        test::contains(r.transcript, "    " + number + " ﾆ " + shown + std::string(16 - shown.size(), ' ')))
        << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, " ﾃﾝﾊﾞﾝ= " + number + " ?")) << test::utf8(r.transcript);
  }
}

// A saved point list whose line's number no longer bears its name, among two points
// named A: the deletion by the list deletes no point the list did not name, and says
// why the line was passed over. (a) Point 2 (A) renamed AA since the list was saved:
// the list's point may be AA or the other A. (b) Point 1 deleted first, the table closed
// up: the list's number 4 is past it, and two points bear A.
TEST_F(NameLookupSession, ASavedListFindsAPointByAnUnambiguousNameOnly) {
  const std::string prn = point_line("X", 50, 50, 0) + point_line("A", 0, 0, 0) + point_line("B", 20, 0, 0) +
                          point_line("A", 100, 100, 0);
  struct Case {
    std::string list;
    std::vector<std::string> edit;
    std::vector<std::string> kept;
    std::string why;
  } cases[] = {
      {" 2            A\r\n",
       {"answer 5", "answer 1", "answer 6", "answer 2", "answer 2", "answer AA", "answer Q"},
       {"X", "AA", "B", "A"},
       "点番2 の名が AA に変わっていて、A の点と決められないので飛ばしました"},
      {" 4            A\r\n",
       {"answer 5", "answer 6", "answer 1", "answer"},
       {"A", "B", "A"},
       "この名の点が2つあるので、どれか決められず飛ばしました: A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    test::write_file(at("list.DD"), c.list);
    std::vector<std::string> script = c.edit;
    script.insert(script.end(), {"answer 6", "answer F", "dialog " + at("list.DD"), "answer", "answer",
                                 "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer"});
    auto r = run(prn, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, c.why)) << test::utf8(r.transcript);
    EXPECT_EQ(saved_names("out.PRN"), c.kept) << test::utf8(test::read_file(at("out.PRN")));
  }
}

// A saved list " 2 A", " 4 C" of the job X, A, B, C; X deleted, the table closes up to A
// (1), B (2), C (3). The list shows its numbers moved (4 is past the table), so each of
// its unambiguous names is followed: the deletion by the list deletes A and C, leaving B.
// The list " 2 A" alone shows no move: point 2 (B) may be its point renamed, so the line
// is passed over with the reason and nothing is deleted.
TEST_F(NameLookupSession, ASavedListFollowsItsUnambiguousNamesWhereItShowsItsNumbersMoved) {
  const std::string prn = point_line("X", 50, 50, 0) + point_line("A", 0, 0, 0) + point_line("B", 20, 0, 0) +
                          point_line("C", 20, 20, 0);
  struct Case {
    std::string list;
    std::vector<std::string> kept;
    bool told;
  } cases[] = {
      {" 2            A\r\n 4            C\r\n", {"B"}, false},
      {" 2            A\r\n", {"A", "B", "C"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    test::write_file(at("list.DD"), c.list);
    std::vector<std::string> script = {
        "answer 5", "answer 6", "answer 1", "answer", "answer 6", "answer F", "dialog " + at("list.DD")};
    if (c.told) script.push_back("answer");
    script.insert(script.end(), {"answer", "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer"});
    auto r = run(prn, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(
        test::contains(r.transcript, "点番2 の名が B に変わっていて、A の点と決められないので飛ばしました"),
        c.told)
        << test::utf8(r.transcript);
    EXPECT_EQ(saved_names("out.PRN"), c.kept) << test::utf8(r.transcript);
  }
}

// A name typed over B in the point browser is held as the point input holds it: typed at
// a point prompt it then finds point 2.
TEST_F(NameLookupSession, ANameTypedInTheBrowserIsFoundByTypingIt) {
  for (const std::string name : {"007", "0.5", "-5", ".5", "12"}) {
    SCOPED_TRACE(name);
    const std::string prn =
        point_line("A", 100, 0, 10) + point_line("B", 100, 100, 20) + point_line("C", 0, 200, 0);
    // The browser at point 1; Enter takes row 1, Right the name of row 2 ... as the
    // repro: Enter, Right, the name, Enter; Enter again ends the browser.
    auto r = run(prn, {"answer 5", "answer 2", "answer", "key Right", "type " + name, "key Enter",
                       "key Enter", "answer Q", "answer", "answer 2", "answer 1", "answer " + name});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "NO. 2 ----- ")) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "ｱﾘﾏｾﾝ")) << test::utf8(r.transcript);
  }
}

// Typing in the browser's edit mode acts on whole characters: a byte typed over either
// byte of 点 (ｶﾅ点) replaces the whole 点; a double-byte character typed over the second
// byte of one replaces it, and typed over two one-byte characters takes their cells.
TEST_F(NameLookupSession, TheBrowserTypesOverWholeCharacters) {
  struct Case {
    std::string name;
    int rights;  // cells right of the name's first
    std::string typed, saved;
  } cases[] = {
      {"ｶﾅ点", 3, "1", "ｶﾅ1"},  // over the second byte of 点
      {"ｶﾅ点", 2, "X", "ｶﾅX"},  // over its first
      {"AB点C", 3, "店", "AB店C"},
      {"ABCD", 1, "店", "A店D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    const std::string prn = point_line("T1", 1, 2, 3) + point_line(c.name, 20, 10, 3);
    std::vector<std::string> script = {"answer 5", "answer 3", "answer L", "key Down", "key Right"};
    for (int i = 0; i < c.rights; ++i) script.push_back("key Right");
    script.insert(script.end(), {"type " + c.typed, "key Enter", "key Enter", "answer", "answer", "answer 5",
                                 "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer"});
    auto r = run(prn, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(saved_names("out.PRN"), (std::vector<std::string>{"T1", c.saved}))
        << test::utf8(test::read_file(at("out.PRN")));
  }
}

// The spreadsheet gives x.csv back in UTF-8 (a spreadsheet saving "CSV UTF-8"): it is
// read as UTF-8, the heading passed over and every row on its point. Given back with a
// character Shift-JIS has no form for, it is refused whole with the reason (its line and
// the character) and the points stay as they were.
TEST_F(NameLookupSession, ASheetGivenBackInUtf8IsReadAsUtf8OrRefusedWhole) {
  const std::string prn = point_line("T1", 12345.678, -234.5, 12.3) + point_line("ｶﾅ点", 20, 10, 3);
  const std::string heading = "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n";
  const std::string rows =
      "T1,   12345.67800 ,    -234.50000 ,    12.3000 , '95\r\nｶﾅ点,      21.00000 ,      "
      "10.00000 ,     3.0000 , '93XY\r\n";
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    std::string sheet = test::utf8(heading + rows);
    // U+1F600, which Shift-JIS has no form for, at the end of the second row's name.
    if (!shown) sheet.insert(sheet.find(",      21."), "\xF0\x9F\x98\x80");
    test::write_file(at("given.csv"), sheet);
    // (The refusal is an error of the reading, which takes an Enter.)
    std::vector<std::string> script = {"answer 5", "answer 1", "edit given.csv", "answer 11"};
    if (!shown) script.push_back("answer");
    for (const char* a : {"answer 5", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + at("out.PRN"));
    script.push_back("answer");
    auto r = run(prn, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(saved_names("out.PRN"), (std::vector<std::string>{"T1", "ｶﾅ点"})) << test::utf8(r.transcript);
    const test::SavedPoints saved = test::saved_points(test::read_file(at("out.PRN")));
    // The sheet moved ｶﾅ点 1 m; refused, it stays at 20.
    EXPECT_NEAR(saved.at("ｶﾅ点").x, shown ? 21 : 20, 1e-9);
    EXPECT_EQ(test::contains(r.transcript, "3行目の文字 U+1F600 はシフトJISにないので読込めません"), !shown)
        << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "読めた所だけ")) << test::utf8(r.transcript);
  }
}

// A row of x.csv whose name cell was emptied keeps its values in their columns: the
// point is X 20, Y 10, Z 3 under the name of its number, and the note says so.
TEST_F(NameLookupSession, ASheetRowWithItsNameEmptiedKeepsItsValues) {
  const std::string prn = point_line("T1", 12345.678, -234.5, 12.3) + point_line("ｶﾅ点", 20, 10, 3);
  test::write_file(at("given.csv"),
                   "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
                   "T1,   12345.67800 ,    -234.50000 ,    12.3000 , '95\r\n"
                   ",      20.00000 ,      10.00000 ,     3.0000 , '93XY\r\n");
  auto r = run(prn, {"answer 5", "answer 1", "edit given.csv", "answer 11", "answer", "answer 5", "answer 4",
                     "answer 1", "dialog " + at("out.PRN"), "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "3行目: 点名の欄が空なので、点番の名 2 にしました"))
      << test::utf8(r.transcript);
  const test::SavedPoints saved = test::saved_points(test::read_file(at("out.PRN")));
  ASSERT_EQ(saved.count("2"), 1u) << test::utf8(test::read_file(at("out.PRN")));
  EXPECT_NEAR(saved.at("2").x, 20, 1e-9);
  EXPECT_NEAR(saved.at("2").y, 10, 1e-9);
  EXPECT_NEAR(saved.at("2").z, 3, 1e-9);
}

}  // namespace
}  // namespace kal
