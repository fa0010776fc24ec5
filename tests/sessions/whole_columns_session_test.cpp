// Names and codes in the program's own columns are shown whole, as they are stored: a
// character across a column's edge is never parted into a blank and a stray byte, and an
// edit of the row keeps what the row showed. Every expected line is made by hand from the
// columns' widths.
#include <gtest/gtest.h>

#include "support/session_fixtures.h"

namespace kal {
namespace {

using test::point_line;

// T1, a name whose 測 (bytes 8 and 9) crosses the edge of the first 8-byte column, L2, and
// a name of 14 bytes whose Ｇ (bytes 12 and 13) crosses the browser's 12-column field.
std::string four_names_job() {
  return point_line("T1", 1, 2, 3) + point_line("A測量現場ＡＢ", 10, 20, 3) + point_line("L2", 40, 0, 0) +
         point_line("AＢＣＤＥＦＧ1", 30, 40, 5) + "\x1a\r\n";
}

// A point file line with a code after the coordinates.
std::string coded_line(const std::string& name, double x, double y, double z, const std::string& code) {
  return point_line(name, x, y, z).substr(0, 59) + code + "\r\n";
}

struct WholeColumns : test::HomeSession {};

// The names by hundreds (J) in the tall window, the point browser's row, and the parcel
// division's list of the parcel's points: each name whole, in a column of 8 (the
// browser's: 12 and the 2 the name runs over) padded with blanks.
TEST_F(WholeColumns, AListedNameIsWholeWhereACharacterCrossesAColumnEdge) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool on_screen;
    const char* line;
  };
  const Case cases[] = {
      {"names by hundreds",
       {"key F3", "key F3", "answer 5", "answer 2", "answer J", "answer", "answer"},
       true,
       "T1       A測量現場ＡＢ L2       AＢＣＤＥＦＧ1 ("},
      {"point browser",
       {"key F3", "key F3", "answer 5", "answer 2", "answer L", "key Down", "key Down", "key Down", "key Esc",
        "answer", "answer"},
       true,
       "    4 AＢＣＤＥＦＧ1      30.000      40.000     5.000"},
      {"parcel division",
       {"answer 6", "answer 5", "answer L", "answer 2", "answer 3", "answer 4", "answer 1", "answer",
        "answer", "answer", "answer", "answer"},
       false,
       " A測量現場ＡＢ L2       AＢＣＤＥＦＧ1 T1      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(home.path() / "j.PRN", four_names_job());
    const test::SessionResult r = run(c.script, "j.PRN");
    const std::string& text = c.on_screen ? r.screen : r.transcript;
    EXPECT_TRUE(test::contains(text, c.line)) << test::utf8(text);
  }
}

// Typing 2 over the last character of AＢＣＤＥＦＧ1 in the browser (14 steps right reach
// the 1) stores AＢＣＤＥＦＧ2: the edit starts from the whole name the row shows.
TEST_F(WholeColumns, ABrowserEditOfANameAcrossTheFieldEdgeKeepsTheWholeName) {
  test::write_file(home.path() / "e.PRN",
                   point_line("T1", 1, 2, 3) + point_line("AＢＣＤＥＦＧ1", 30, 40, 5) + "\x1a\r\n");
  std::vector<std::string> script = {"answer 5", "answer 3", "answer L", "key Down"};
  for (int i = 0; i < 14; ++i) script.push_back("key Right");
  script = test::then(script, {"type 2", "key Enter", "key Enter", "answer", "answer", "answer", "answer 5",
                               "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer", "answer"});
  run(script, "e.PRN");
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_TRUE(test::contains(saved, "\r\nAＢＣＤＥＦＧ2  ")) << test::utf8(saved);
}

// The code column of the browser's row holds 9 bytes less the 2 a 14-byte name runs over:
// "90境界杭石" is shown "90境界杭" (石 would take bytes 9 and 10) under a short name, and
// "95測量杭ＡＢ" "95測量" under AＢＣＤＥＦＧ1.
TEST_F(WholeColumns, ACodeInTheBrowserRowIsShortenedBeforeACharacter) {
  test::write_file(home.path() / "c.PRN",
                   point_line("T1", 1, 2, 3) + coded_line("K1", 1, 2, 3, "90境界杭石") +
                       coded_line("AＢＣＤＥＦＧ1", 30, 40, 5, "95測量杭ＡＢ") + "\x1a\r\n");
  const test::SessionResult r = run({"key F3", "key F3", "answer 5", "answer 2", "answer L", "key Down",
                                     "key Down", "key Esc", "answer", "answer"},
                                    "c.PRN");
  // Each row shows its code up to the column's end, and nothing of the character cut.
  for (const char* row : {"    2 K1                 1.000       2.000     3.000 90境界杭",
                          "    3 AＢＣＤＥＦＧ1      30.000      40.000     5.000 95測量"}) {
    const std::size_t at = r.screen.find(row);
    ASSERT_NE(at, std::string::npos) << row << "\n" << test::utf8(r.screen);
    const std::size_t after = at + std::string(row).size();
    EXPECT_TRUE(after == r.screen.size() || r.screen[after] == ' ' || r.screen[after] == '\r' ||
                r.screen[after] == '\n')
        << test::utf8(r.screen);
  }
}

// A code that begins with a double-byte character (as a peer's file gives it) is taken
// apart by whole characters: 測 its first, 量 its mark (no digit: shown 8), 杭 the code
// proper. The correction's mark 5, its code ABC, and the mark change to mark 1 each
// replace whole characters and keep 測.
TEST_F(WholeColumns, TheMarkAndCodeEditsKeepACodesFirstCharacterWhole) {
  struct Case {
    const char* what;
    std::vector<std::string> edit;
    const char* saved;
  };
  const Case cases[] = {
      {"mark 5", {"answer 6", "answer 4", "answer 2", "answer 5", "answer", "answer Q"}, "測5杭"},
      {"code ABC", {"answer 6", "answer 4", "answer 2", "answer", "answer ABC", "answer Q"}, "測8ABC"},
      {"mark change", {"answer 7", "answer 2", "answer", "answer"}, "測1杭"},
      // A mark answer of several characters: the first is the mark, the rest comes before
      // the code proper, which the code question shows and a typed code replaces.
      {"mark ABC, code P",
       {"answer 6", "answer 4", "answer 2", "answer ABC", "answer P", "answer Q"},
       "測AP"},
      {"mark ABC, Enter",
       {"answer 6", "answer 4", "answer 2", "answer ABC", "answer", "answer Q"},
       "測ABC杭"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(home.path() / "j.PRN",
                     point_line("T1", 1, 2, 3) + coded_line("P2", 10, 20, 3, "測量杭") + "\x1a\r\n");
    std::filesystem::remove(home.path() / "o.PRN");
    run(test::then(test::then({"answer 5", "answer 1"}, c.edit),
                   {"answer 4", "answer 1", "dialog " + at("o.PRN"), "answer", "answer"}),
        "j.PRN");
    const std::string saved = test::read_file(home.path() / "o.PRN");
    EXPECT_TRUE(test::contains(saved, std::string(" ") + c.saved + "\r\n")) << test::utf8(saved);
  }
}

// The status line shows the job's name in the 21 columns before ZD=, shortened before
// the character that would cross them (Ｆ); the station heading's Z= at column 24 covers
// the second byte of the backsight's Ａ, which is blanked whole.
TEST_F(WholeColumns, TheStatusLineAndTheStationHeadingKeepNoHalfCharacter) {
  const std::string job = test::utf8("AB測量現場ＡＢＣＤＥＦＧ.PRN");  // as the system names the file
  test::write_file(home.path() / job, point_line("T1", 1, 2, 3) + "\x1a\r\n");
  const test::SessionResult status = run({"answer"}, job);
  EXPECT_TRUE(test::contains(status.screen, "仕事名 =AB測量現場ＡＢＣＤＥ ZD= 2 ZE= 0 T= 1000 (1/9999)"))
      << test::utf8(status.screen);

  test::write_file(home.path() / "s.PRN", point_line("T1", 1, 2, 3) +
                                              point_line("AA測量現場ＡＢＣ", 0, 0, 10) +
                                              point_line("ＡＢＣＤ", 100, 0, 0) + "\x1a\r\n");
  const test::SessionResult heading =
      run({"answer 4", "answer 1", "answer 2", "answer 3", "answer"}, "s.PRN");
  EXPECT_TRUE(test::contains(heading.screen, "  AA測量現場ＡＢＣ -->  Z=    10.000   I=   0.000"))
      << test::utf8(heading.screen);
}

// A settings value holding " /" (a path with a folder ending in a blank) is one row of
// the settings screen, as the file keeps it; the rows after it stay in their places.
TEST_F(WholeColumns, ASettingsValueHoldingBlankSlashIsShownOnItsOneRow) {
  test::write_file(home.path() / "j.PRN", point_line("T1", 1, 2, 3) + "\x1a\r\n");
  std::filesystem::create_directories(home.path() / "work");
  test::write_file(home.path() / "work" / "KALVORI.DEF",
                   "仕事名 ZA$=j \r\nＺＤモード   [ 1 2 3 4 ] ZD= 2 \r\n"
                   "使用ｴﾃﾞｨﾀ VZ$=/usr/bin/my editor /x \r\n使用CAD VX$=/opt/cad /bin/cad \r\n");
  const test::SessionResult r = run({"key F4", "answer 3", "answer"}, "j.PRN");
  EXPECT_TRUE(test::contains(r.transcript,
                             "使用ｴﾃﾞｨﾀ VZ$=/usr/bin/my editor /x \r\n使用CAD VX$=/opt/cad /bin/cad \r\n"))
      << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
