// Whole sessions of coordinate management (program 5 of the main menu): points typed and
// points edited in the spreadsheet, each job saved as a point file and checked there.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::run_session;

struct CoordinateSession : ::testing::Test {
  test::TempDir home;
  test::SessionResult run(const std::vector<std::string>& script) {
    return run_session(script, home, home.path());
  }
  std::string prn() const { return (home.path() / "job.PRN").string(); }
};

TEST_F(CoordinateSession, TypedPointsAreSavedAsAPointFile) {
  auto r =
      run({"answer 5", "answer 1", "answer 0", "answer", "answer A1", "answer 100", "answer 200", "answer B2",
           "answer 110.5", "answer 210.25", "answer", "answer Q", "answer 4", "answer 1", "dialog " + prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(prn()),
            "A1                    100.0000      200.0000        0.0000 \r\n"
            "B2                    110.5000      210.2500        0.0000 \r\n"
            "\x1a\r\n");
}

TEST_F(CoordinateSession, SpreadsheetRoundTrip) {
  fs::path edited = home.path() / "edited.csv";
  test::write_file(edited,
                   std::string("  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
                               "A1,       1.00000 ,       2.00000 ,     3.0000 , '95\r\n"
                               "C3,       5.00000 ,       6.00000 ,     0.0000 , '\r\n"));
  auto r =
      run({"answer 5", "answer 1", "answer 0", "answer", "answer A1", "answer 100", "answer 200", "answer B2",
           "answer 110", "answer 210", "answer", "answer Q", "answer 1", "edit " + edited.string(),
           "answer 11", "answer 5", "answer 4", "answer 1", "dialog " + prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(prn()),
            "A1                      1.0000        2.0000        3.0000 95\r\n"
            "C3                      5.0000        6.0000        0.0000 \r\n"
            "\x1a\r\n")
      << r.transcript;
  EXPECT_FALSE(fs::exists(home.path() / "work" / "x.csv"));
  EXPECT_NE(r.transcript.find("x.csv\" (waited)"), std::string::npos) << r.transcript;
}

// Typing two points, then the coordinate menu left for the main menu.
const std::vector<std::string> kTwoPoints = {
    "answer 5",  "answer 1",   "answer 0",   "answer", "answer A1", "answer 100", "answer 200",
    "answer B2", "answer 110", "answer 210", "answer", "answer Q",  "answer"};

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kNotSaved = ": 登録・変更した点が保存されていません。保存してから終了しますか (?)]";
const std::string kPlain = "[msgbox 測量カル: 終了します (i)]";

TEST_F(CoordinateSession, EndingWithPointsNotSavedSaysSoAndOffersTheSave) {
  // The save question comes under the title of the box it stands for: END's or the close
  // box's.
  const std::string kEnd = "[msgbox 測量カル", kCloseBox = "[msgbox 測量カルボ";
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool asked_not_saved, plain, saved;
    std::string title;
  };
  const Case cases[] = {
      {"nothing typed", {"answer 11", "msgbox ok"}, false, true, false, kEnd},
      {"saved first at the question", then(kTwoPoints, {"answer 11", "msgbox ok", "dialog " + prn()}), true,
       false, true, kEnd},
      {"ended without saving", then(kTwoPoints, {"answer 11", "msgbox cancel", "msgbox ok"}), true, false,
       false, kEnd},
      {"saved before",
       then(kTwoPoints, {"answer 5", "answer 4", "answer 1", "dialog " + prn(), "answer 11", "msgbox ok"}),
       false, true, true, kEnd},
      {"close box: back, then ended without saving",
       then(kTwoPoints,
            {"close main", "msgbox cancel", "msgbox cancel", "close main", "msgbox cancel", "msgbox ok"}),
       true, false, false, kCloseBox},
      {"Ctrl+C: the same question; back, then ended without saving",
       then(kTwoPoints,
            {"key Ctrl+C", "msgbox cancel", "msgbox cancel", "key Ctrl+C", "msgbox cancel", "msgbox ok"}),
       true, false, false, kCloseBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(prn());
    auto r = run(c.script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(r.transcript.find(kNotSaved) != std::string::npos, c.asked_not_saved) << r.transcript;
    if (c.asked_not_saved) {
      EXPECT_TRUE(contains(r.transcript, c.title + kNotSaved)) << r.transcript;
    }
    EXPECT_EQ(r.transcript.find(kPlain) != std::string::npos, c.plain) << r.transcript;
    EXPECT_EQ(test::read_file(prn()).rfind("A1                    100.0000      200.0000", 0) == 0, c.saved)
        << r.transcript;
  }
}

// A job just loaded is saved as it stands, numbered names included (their leading blank
// is the table's own form of the name), and so is one whose names all stay as read.
TEST_F(CoordinateSession, JobJustLoadedWithNumberedPointsEndsWithoutTheSaveQuestion) {
  const char* const jobs[] = {
      "12                    100.0000      200.0000        0.0000 \r\n"
      "A1                    110.0000      210.0000        0.0000 \r\n"
      "\x1a\r\n",
      "B7                    100.0000      200.0000        0.0000 \r\n"
      "A1                    110.0000      210.0000        0.0000 \r\n"
      "\x1a\r\n"};
  for (const char* job : jobs) {
    SCOPED_TRACE(job);
    test::write_file(prn(), job);
    auto r = run_session({"answer 11", "msgbox ok"}, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_NE(r.transcript.find("(2/9999)"), std::string::npos) << r.transcript;
    EXPECT_EQ(r.transcript.find(kNotSaved), std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find(kPlain), std::string::npos) << r.transcript;
  }
}

// A job read in keeps its names with their leading zeros: 007 stays another point than 7,
// 0A1 than A1, 012A than 12A, and 00B stays 00B. Saved under another name, the file holds
// the names so.
TEST_F(CoordinateSession, NamesThatAreNoNumbersKeepTheirLeadingZeros) {
  test::write_file(prn(),
                   "A1                    100.0000      200.0000        0.0000 \r\n"
                   "0A1                   110.0000      210.0000        0.0000 \r\n"
                   "007                   120.0000      220.0000        0.0000 \r\n"
                   "012A                  130.0000      230.0000        0.0000 \r\n"
                   "00B                   140.0000      240.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string saved = (home.path() / "out.PRN").string();
  auto r = run_session({"answer 5", "answer 4", "answer 1", "dialog " + saved}, home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(saved),
            "A1                    100.0000      200.0000        0.0000 \r\n"
            "0A1                   110.0000      210.0000        0.0000 \r\n"
            "007                   120.0000      220.0000        0.0000 \r\n"
            "012A                  130.0000      230.0000        0.0000 \r\n"
            "00B                   140.0000      240.0000        0.0000 \r\n"
            "\x1a\r\n")
      << r.transcript;
}

// The coordinate menu's answer 0 lists slot 0, which holds no point; "P" there would have
// a point typed into it that no count, list or save ever sees. The slot is shown again
// and the list asks again instead; "P" after point 1 re-enters point 1.
TEST_F(CoordinateSession, SlotZeroOfTheListTakesNoTypedPoint) {
  auto r = run({"answer 5", "answer 0", "answer P"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_FALSE(contains(r.transcript, " ﾃﾝﾒｲ=")) << r.transcript;
  std::size_t asked = 0;
  for (std::size_t at = r.transcript.find(" ﾘｽﾄ NO."); at != std::string::npos;
       at = r.transcript.find(" ﾘｽﾄ NO.", at + 1))
    ++asked;
  EXPECT_EQ(asked, 2u) << r.transcript;
  r = run({"answer 5", "answer 2", "answer P", "answer A1", "answer 100", "answer 200", "answer", "answer Q",
           "answer", "answer 5", "answer 4", "answer 1", "dialog " + prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(prn()),
            "A1                    100.0000      200.0000        0.0000 \r\n"
            "\x1a\r\n")
      << r.transcript;
}

// A row of the point browser taken with Enter in edit mode as it stands changes nothing:
// a name longer than the 16 bytes the row shows keeps its rest, and a short code gains
// no blanks from the row (the code field printed after it). The list opens the browser
// at point 3 (Enter), Up twice reaches point 1, Right edits, Enter takes the row, Enter
// takes the point.
TEST_F(CoordinateSession, BrowserRowTakenAsShownKeepsALongNameAndAShortCode) {
  const std::string job =
      "ABCDEFGHIJKLMNOPQRST      100.0000      200.0000        0.0000 90\r\n"
      "B                     110.0000      210.0000        0.0000 91\r\n"
      "\x1a\r\n";
  test::write_file(prn(), job);
  const std::string saved = (home.path() / "out.PRN").string();
  auto r =
      run_session({"answer 5", "answer 2", "answer", "key Up", "key Up", "key Right", "key Enter",
                   "key Enter", "answer Q", "answer", "answer 5", "answer 4", "answer 1", "dialog " + saved},
                  home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[sound ding.wav]")) << r.transcript;
  EXPECT_EQ(test::read_file(saved), job) << r.transcript;
}

// The spreadsheet's text is read as what it is: no end mark is asked of it, whatever kind
// of file the job was loaded from.
TEST_F(CoordinateSession, SpreadsheetInputOnAJobLoadedFromAPointFileReportsNothing) {
  test::write_file(prn(),
                   "A1                    100.0000      200.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const fs::path edited = home.path() / "edited.csv";
  test::write_file(edited, "A1,1,2,3,'95\r\nC3,5,6,0,'\r\n");
  auto r = run_session({"answer 5", "answer 1", "edit " + edited.string(), "answer 11", "answer 5",
                        "answer 4", "answer 1", "dialog " + prn()},
                       home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(r.transcript.find("読めない所があります"), std::string::npos) << r.transcript;
  EXPECT_EQ(test::read_file(prn()),
            "A1                      1.0000        2.0000        3.0000 95\r\n"
            "C3                      5.0000        6.0000        0.0000 \r\n"
            "\x1a\r\n")
      << r.transcript;
}

// Point text of other programs, opened as a point file, loads whole without an end line
// (comma, blank or tab separated); a point file of this program that lost its end line is
// still reported where it stops.
TEST_F(CoordinateSession, PointTextOfOtherProgramsLoadsWithoutTheCutReport) {
  const char* const texts[] = {
      "A1,100.5,200.25,3\r\nB2,110,210,4\r\n",
      "A1 100.5 200.25 3\r\nB2 110 210 4\r\n",
      "A1\t100.5\t200.25\t3\nB2\t110\t210\t4\n",
  };
  for (const char* text : texts) {
    test::write_file(prn(), text);
    auto r = run_session({"answer 5", "answer 2"}, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(r.transcript.find("読めない所があります"), std::string::npos) << text << r.transcript;
    EXPECT_NE(r.transcript.find("(2/9999)"), std::string::npos) << text << r.transcript;
    EXPECT_NE(r.transcript.find("座標ﾘｽﾄ"), std::string::npos) << text << r.transcript;
  }
  test::write_file(prn(),
                   "A1                    100.5000      200.2500        3.0000 \r\n"
                   "B2                    110.0000      210.0000        4.0000 \r\n");
  auto r = run_session({"answer"}, home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(" 3行目: 終わりの印がありません"), std::string::npos) << r.transcript;
}

// The point line a point file holds: the name in 16 bytes, a blank, then X, Y and Z in
// 13 columns with 4 decimals, each followed by a blank, and the code.
std::string point_line(const std::string& name, double x, double y, double z) {
  char line[120];
  std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f \r\n", name.c_str(), x, y, z);
  return line;
}

// The point input's number prompt, given a name no point has (003), says ｱﾘﾏｾﾝ and the
// lookup asks "[M,L,J,I,Q] NO." itself. "P" is none of its letters: it is a name there
// like any other, in either case, so it finds the point named P (which is then typed
// over) or none, and is asked again; it never starts an entry at a slot that holds no
// point, whose typed point the save would not hold.
TEST_F(CoordinateSession, PAtTheLookupsOwnQuestionIsANameAndStartsNoEntry) {
  struct Case {
    const char* what;
    std::string job;
    std::vector<std::string> numbers;  // answered after 003 at the lookup's question
    std::string saved;                 // the job as saved, ZZ (1, 2) typed at the number found
  } cases[] = {
      {"no point named P: asked again, then the next free number",
       point_line("S", 0, 0, 0) + point_line("P1", 100, 0, 0) + point_line("E", 186.6025, 50, 0),
       {"answer P", "answer 4"},
       point_line("S", 0, 0, 0) + point_line("P1", 100, 0, 0) + point_line("E", 186.6025, 50, 0) +
           point_line("ZZ", 1, 2, 0)},
      {"p names no point, P names point 2",
       point_line("S", 0, 0, 0) + point_line("P", 100, 0, 0) + point_line("E", 186.6025, 50, 0),
       {"answer p", "answer P"},
       point_line("S", 0, 0, 0) + point_line("ZZ", 1, 2, 0) + point_line("E", 186.6025, 50, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(prn(), c.job + "\x1a\r\n");
    const std::string saved = (home.path() / "out.PRN").string();
    std::vector<std::string> script = {"answer 5", "answer 1", "answer 0", "answer 003"};
    script.insert(script.end(), c.numbers.begin(), c.numbers.end());
    for (const char* a : {"answer ZZ", "answer 1", "answer 2", "answer", "answer Q", "answer 4", "answer 1"})
      script.push_back(a);
    script.push_back("dialog " + saved);
    auto r = run_session(script, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(saved), c.saved + "\x1a\r\n") << test::utf8(r.transcript);
  }
}

// "P" at the coordinate list enters a point at the slot shown. Past the next free number
// (14 on a job of 13 points) it would leave the numbers between without points, which the
// save writes at (0, 0), and slot 9999 would fill the table at once: it is refused as the
// point input's own number prompt refuses it, and the slot is shown again. At slot 14 the
// point is entered. (The coordinate menu lists the slot of a number past its items.)
TEST_F(CoordinateSession, PAtAListSlotPastTheNextFreeNumberIsRefused) {
  std::string job;
  for (int i = 1; i <= 13; ++i) job += point_line("A" + std::to_string(i), i, 2 * i, 0);
  struct Case {
    const char* slot;
    bool refused;
  } cases[] = {{"15", true}, {"9999", true}, {"14", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    test::write_file(prn(), job + "\x1a\r\n");
    const std::string saved = (home.path() / "out.PRN").string();
    std::vector<std::string> script = {"answer 5", std::string("answer ") + c.slot, "answer P"};
    if (!c.refused) script.insert(script.end(), {"answer Z", "answer 1", "answer 2", "answer"});
    for (const char* a : {"answer Q", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + saved);
    auto r = run_session(script, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(
        contains(r.transcript, std::string(" 点番 ") + c.slot + " は使えません。新しい点は 14 番までです"),
        c.refused)
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(saved), job + (c.refused ? "" : point_line("Z", 1, 2, 0)) + "\x1a\r\n")
        << test::utf8(r.transcript);
  }
}

// A figure typed for a point that the point file's columns cannot hold (eight whole
// digits; 99999999.99995 rounds to 100000000.0000 in four decimals) is named with the
// point's name and the figure as typed, and the figure is asked again: the point input
// and the correction go on, and what was typed before is kept. (a)-(c): point 4 named
// NEWP at the point input; (d) point 2 (B) corrected. So is a name the point file's name
// field cannot hold (400 nines; the field holds 115 bytes), named with the field's room as
// a question names a name too long for its field (ﾃﾝﾒｲ=, ｵｰﾄﾃﾝﾒｲ= and the correction).
TEST_F(CoordinateSession, AFigureOrNameThePointFileCannotHoldIsAskedAgainNamedAsTyped) {
  const std::string nines(400, '9');
  const std::string too_many = " 桁数が多すぎてファイルに書けません。入れ直してください\r\n";
  const std::string job =
      point_line("A", 0, 0, 0) + point_line("B", 0, 100, 0) + point_line("C", 100, 100, 1);
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::string told;
    std::string saved;
  } cases[] = {
      {"X past eight digits",
       {"answer 1", "answer 0", "answer", "answer NEWP", "answer 123456789", "answer 600", "answer 700",
        "answer"},
       too_many + " NEWP  X=123456789",
       job + point_line("NEWP", 600, 700, 0)},
      {"X that rounds past eight digits",
       {"answer 1", "answer 0", "answer", "answer NEWP", "answer 99999999.99995", "answer 600", "answer 700",
        "answer"},
       too_many + " NEWP  X=99999999.99995",
       job + point_line("NEWP", 600, 700, 0)},
      {"Y past eight digits",
       {"answer 1", "answer 0", "answer", "answer NEWP", "answer 600", "answer -123456789", "answer 700",
        "answer"},
       too_many + " NEWP  Y=-123456789",
       job + point_line("NEWP", 600, 700, 0)},
      {"X of a correction",
       {"answer 1", "answer 6", "answer 1", "answer 2", "answer", "answer 123456789", "answer 5", "answer",
        "answer", "answer", "answer"},
       too_many + " B  X=123456789",
       point_line("A", 0, 0, 0) + point_line("B", 5, 100, 0) + point_line("C", 100, 100, 1)},
      {"the name of the point input",
       {"answer 1", "answer 0", "answer", "answer " + nines, "answer NEWP", "answer 600", "answer 700",
        "answer"},
       "点名 " + nines + " は 115 バイトの欄に入りません\r\n",
       job + point_line("NEWP", 600, 700, 0)},
      {"the automatic name",
       {"answer 1", "answer 2", "answer", "answer " + nines, "answer NEWP", "answer 600", "answer 700",
        "answer"},
       "点名 " + nines + " は 115 バイトの欄に入りません\r\n",
       job + point_line("NEWP", 600, 700, 0)},
      {"the name of a correction",
       {"answer 1", "answer 6", "answer 1", "answer 2", "answer " + nines, "answer BB", "answer", "answer",
        "answer", "answer", "answer"},
       "点名 " + nines + " は 115 バイトの欄に入りません\r\n",
       point_line("A", 0, 0, 0) + point_line("BB", 0, 100, 0) + point_line("C", 100, 100, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(prn(), job + "\x1a\r\n");
    const std::string saved = (home.path() / "out.PRN").string();
    std::vector<std::string> script = {"answer 5"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    for (const char* a : {"answer Q", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + saved);
    auto r = run_session(script, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, c.told)) << test::utf8(r.transcript);
    EXPECT_FALSE(contains(r.transcript, "計算をここで終えます")) << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(saved), c.saved + "\x1a\r\n") << test::utf8(r.transcript);
  }
}

// Typing on a job of 9,998 points: the point typed as number 9,999 fills the table, and
// the input ends with the full-table message instead of running on past the last number.
// Every mode that asks X and Y stores the point before it says so.
TEST_F(CoordinateSession, InputThatFillsTheTableEndsWithTheFullTableMessage) {
  std::string job;
  for (int i = 1; i <= 9998; ++i) job += point_line("F" + std::to_string(i), i, 1, 0);
  struct Case {
    const char* mode;
    std::vector<std::string> answers;  // after the number prompt
    const char* name;
    double z;
  };
  const Case cases[] = {
      {"0", {"answer LAST", "answer 123.4", "answer -56.75"}, "LAST", 0},
      {"2", {"answer Z7", "answer 123.4", "answer -56.75"}, "Z7", 0},
      {"4", {"answer Z7", "answer 123.4", "answer -56.75", "answer 8.5"}, "Z7", 8.5},
      {"5", {"answer LAST", "answer 123.4", "answer -56.75", "answer 8.5"}, "LAST", 8.5},
  };
  const std::string saved = (home.path() / "out.PRN").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    test::write_file(prn(), job + "\x1a\r\n");
    // The mode, Enter at the number prompt (the first free number), the point's answers,
    // Enter at the message, and the points saved.
    std::vector<std::string> script = {"answer 5", "answer 1", std::string("answer ") + c.mode, "answer"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    for (const char* a : {"answer", "answer 5", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + saved);
    auto r = run_session(script, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_NE(r.transcript.find(" 点の数が上限の 9999 点に達したので、計算をここで終えました"),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << r.screen;
    EXPECT_EQ(test::read_file(saved), job + point_line(c.name, 123.4, -56.75, c.z) + "\x1a\r\n");
  }
  // The correction walks on to the last number of the table and ends there the same way:
  // point 9,998 renamed, 9,999 (free) passed with Enter.
  test::write_file(prn(), job + "\x1a\r\n");
  auto r = run_session({"answer 5", "answer 1", "answer 6", "answer 2", "answer 9998", "answer LAST",
                        "answer", "answer", "answer", "answer 5", "answer 4", "answer 1", "dialog " + saved},
                       home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(" 点の数が上限の 9999 点に達したので、計算をここで終えました"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << r.screen;
  std::string renamed = job;
  const std::string old_line = point_line("F9998", 9998, 1, 0);
  renamed.replace(renamed.rfind(old_line), old_line.size(), point_line("LAST", 9998, 1, 0));
  EXPECT_EQ(test::read_file(saved), renamed + "\x1a\r\n");
}

// The correction's X answered with no number: the value is kept and X is asked again,
// with the reason; a number, in full-width digits too, is taken. Point 2 (B at 100, 200)
// corrected with every other answer Enter, then the job saved.
TEST_F(CoordinateSession, ACorrectionAnswerWithNoNumberKeepsTheValueAndAsksAgain) {
  struct Case {
    const char* what;
    std::vector<std::string> x_answers;
    double x;
    bool refused;
  } cases[] = {
      {"a word, then Enter", {"answer abc", "answer"}, 100, true},
      {"a word, then a number", {"answer abc", "answer 150"}, 150, true},
      {"full-width digits", {"answer １５０"}, 150, false},
      {"a number", {"answer 150"}, 150, false},
  };
  const std::string job = point_line("A", 10, 20, 0) + point_line("B", 100, 200, 0);
  const std::string saved = (home.path() / "out.PRN").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(prn(), job + "\x1a\r\n");
    // Correction of every field, point 2, its name kept.
    std::vector<std::string> script = {"answer 5", "answer 1", "answer 6", "answer 1", "answer 2", "answer"};
    for (const std::string& x : c.x_answers) script.push_back(test::utf8(x));  // scripts are UTF-8
    // Y, Z, mark and code kept; out at the next number; the job saved.
    for (const char* a : {"answer", "answer", "answer", "answer", "answer Q", "answer 4", "answer 1"})
      script.push_back(a);
    script.push_back("dialog " + saved);
    auto r = run_session(script, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(contains(r.transcript, " 数値ではありません"), c.refused) << test::utf8(r.transcript);
    const test::SavedPoints pts = test::saved_points(test::read_file(saved));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_DOUBLE_EQ(pts.at("B").x, c.x);
    EXPECT_DOUBLE_EQ(pts.at("B").y, 200);
    EXPECT_DOUBLE_EQ(pts.at("A").x, 10);
  }
}

// Deleting one point (Z, number 2) of a job that has two points named A and a point whose
// own code text is "NULL": only Z goes. The points above it move down one number each
// (B 3 -> 2, the second A 4 -> 3, N 5 -> 4, C 6 -> 5), and the saved lines stay on the
// points they were drawn to: B to the second A, N to C.
TEST_F(CoordinateSession, ADeletionRemovesOnlyTheListedPointsAndKeepsEveryLineOnItsPoint) {
  test::write_file(prn(),
                   "A                       0.0000        0.0000        0.0000 90\r\n"
                   "Z                      50.0000       50.0000        0.0000 90\r\n"
                   "B                      10.0000        0.0000        0.0000 90\r\n"
                   "A                       0.0000       10.0000        0.0000 90\r\n"
                   "N                      10.0000       10.0000        0.0000 NULL\r\n"
                   "C                      20.0000        0.0000        0.0000 90\r\n"
                   "\x1a\r\n");
  test::write_file(home.path() / "job.SEN",
                   "'    3=B                9  1 \r\n'    4=A                0  1 \r\n"
                   "'    5=N                9  1 \r\n'    6=C                0  1 \r\n\x03\r\n");
  const std::string saved = (home.path() / "out.PRN").string();
  auto r =
      run_session({"answer 5", "answer 6", "answer 2", "answer", "answer 4", "answer 1", "dialog " + saved},
                  home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved),
            "A                       0.0000        0.0000        0.0000 90\r\n"
            "B                      10.0000        0.0000        0.0000 90\r\n"
            "A                       0.0000       10.0000        0.0000 90\r\n"
            "N                      10.0000       10.0000        0.0000 NULL\r\n"
            "C                      20.0000        0.0000        0.0000 90\r\n"
            "\x1a\r\n");
  const std::string sen = test::read_file(home.path() / "out.SEN");
  EXPECT_TRUE(contains(sen,
                       "'    2=B                9  1 \r\n'    3=A                0  1 \r\n"
                       "'    4=N                9  1 \r\n'    5=C                0  1 \r\n"))
      << sen;
}

// A menu shown again after an item that changed the view (the coordinate menu after a
// deletion, the area menu after its item 7) shows its "? " once, as at its first showing.
TEST_F(CoordinateSession, AMenuShownAgainAfterAnItemAsksOnce) {
  test::write_file(prn(),
                   "A                       0.0000        0.0000        0.0000 90\r\n"
                   "B                      10.0000        0.0000        0.0000 90\r\n"
                   "\x1a\r\n");
  struct Case {
    const char* what;
    std::vector<std::string> script;
    const char* menu_end;
  } cases[] = {
      {"coordinate menu", {"answer 5", "answer 6", "answer 2", "answer"}, "12:ﾏｳｽ調整 ? "},
      {"area menu", {"answer 6", "answer 7", "answer"}, "9:土地調査 ? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = run_session(c.script, home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string shown = c.menu_end;
    // The menu twice, each with one "? " and nothing after the second.
    const std::size_t first = r.transcript.find(shown), second = r.transcript.rfind(shown);
    ASSERT_NE(first, std::string::npos) << test::utf8(r.transcript);
    ASSERT_NE(second, first) << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.substr(second + shown.size()).find("? "), std::string::npos)
        << test::utf8(r.transcript);
  }
}

// A read answered with a fraction reads as its item does: 3.3 in place of the job, 4.2
// after its points. The job A, B, C; the file read X, Y.
TEST_F(CoordinateSession, AReadAnsweredWithAFractionReadsAsItsItem) {
  const std::string job = point_line("A", 1, 1, 0) + point_line("B", 2, 2, 0) + point_line("C", 3, 3, 0);
  const std::string other = point_line("X", 10, 10, 0) + point_line("Y", 20, 20, 0);
  test::write_file(home.path() / "other.PRN", other + "\x1a\r\n");
  struct Case {
    const char* answer;
    std::string saved;
  } cases[] = {{"answer 3.3", other}, {"answer 4.2", job + other}};
  const std::string saved = (home.path() / "out.PRN").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test::write_file(prn(), job + "\x1a\r\n");
    auto r = run_session({"answer 5", "answer 4", c.answer, "dialog " + (home.path() / "other.PRN").string(),
                          "answer 5", "answer 4", "answer 1", "dialog " + saved},
                         home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(saved), c.saved + "\x1a\r\n");
  }
}

// The browser's row with its number typed over is stored at that number only where a
// point may be stored: point 2's row (B) retyped as point 9 of a job of three points is
// refused with the reason, and retyped as point 4, the first free number, is a point at
// once: the job saved straight after holds it, with the row's name, values and its code
// field (the code and the blanks after it up to the row's end, ten columns).
TEST_F(CoordinateSession, ABrowserRowRetypedAsAnotherNumberIsStoredOnlyWithinTheTable) {
  test::write_file(prn(),
                   "A                      10.0000        1.0000        0.0000 90\r\n"
                   "B                      20.0000        2.0000        0.5000 90\r\n"
                   "C                      30.0000        3.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::vector<std::string> to_number = {"key Right", "key Left", "key Left", "key Left",
                                              "key Left",  "key Left", "key Left"};
  std::vector<std::string> script = {"answer 5", "answer 2", "answer"};
  script = then(script, to_number);
  script = then(script, {"type     9", "key Enter"});
  script = then(script, to_number);
  script = then(script, {"type     4", "key Enter", "key Enter", "answer Q", "answer 4", "answer 1",
                         "dialog " + prn()});
  auto r = run_session(script, home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 点番 9 は使えません。新しい点は 4 番までです"))
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(prn()),
            "A                      10.0000        1.0000        0.0000 90\r\n"
            "B                      20.0000        2.0000        0.5000 90\r\n"
            "C                      30.0000        3.0000        0.0000 \r\n"
            "B                      20.0000        2.0000        0.5000 90        \r\n"
            "\x1a\r\n")
      << r.transcript;
}

// A point list holds one entry for each of the table's 10,000 positions: on a job of
// 5,000 points "=" twice fills it, and a point more is left out with the reason while
// the list stays as it was and is written, P1 to P5000 twice.
TEST_F(CoordinateSession, AFullPointListKeepsItsEntriesAndSaysSo) {
  std::string job, once;
  for (int i = 1; i <= 5000; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f \r\n", ("P" + std::to_string(i)).c_str(),
                  static_cast<double>(i), 2.0 * i, 0.0);
    job += line;
  }
  once = job;
  test::write_file(prn(), job + "\x1a\r\n");
  const std::string chosen = (home.path() / "chosen.PRN").string();
  auto r = run_session(
      {"answer 5", "answer 4", "answer 2", "dialog " + chosen, "answer =", "answer =", "answer 1", "answer"},
      home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(contains(r.transcript, " 一覧は 10000 点までなので、ここから後は入れませんでした"));
  EXPECT_EQ(test::read_file(chosen), once + once + "\x1a\r\n");
}

// A point typed by "I" while a list is typed (the deletion's list of Q1 and Q2) takes no
// list of its own ("O", refused with a word: its points took the outer list's place, and
// the deletion removed Q5 for Q1 and Q2), nor an entry of the list being typed ("P" and
// the number prompt: Q1 was taken as the typed point and registered again). Either way
// nothing is typed; the list stays Q1, Q2, and only those two go.
TEST_F(CoordinateSession, APointTypedInsideAPointListTakesNoListOfItsOwn) {
  const std::string others =
      "Q3                     45.0000       30.0000        0.0000 \r\n"
      "Q4                     20.0000       50.0000        0.0000 \r\n"
      "Q5                     -5.0000       25.0000        0.0000 \r\n";
  const std::string refused = " ここでは点の一覧は使えません";
  struct Case {
    const char* at_x;  // the answer to the typed point's X
    bool told;
  } cases[] = {{"O", true}, {"o", true}, {"P", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at_x);
    test::write_file(prn(),
                     "Q1                      0.0000        0.0000        0.0000 \r\n"
                     "Q2                     30.0000        5.0000        0.0000 \r\n" +
                         others + "\x1a\r\n");
    const std::string saved = (home.path() / "out.PRN").string();
    auto r = run_session(
        {"answer 5", "answer 6", "answer 1", "answer 2", "answer I", std::string("answer ") + c.at_x,
         "answer", "answer", "answer 4", "answer 1", "dialog " + saved},
        home, home.path(), {prn()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(contains(r.transcript, refused), c.told) << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(saved), others + "\x1a\r\n") << test::utf8(r.transcript);
  }
}

// P at the coordinate list in correction mode (2.6) corrects the point listed: P3 (Y 1)
// proposes P3, and P1 (Y -20) proposes P1, where the build before proposed the point
// numbered by the listed point's Y + 1 (P2) or ended in "error 9".
TEST_F(CoordinateSession, PAtTheCorrectionListTakesTheListedPoint) {
  test::write_file(home.path() / "J.PRN",
                   "P1                     10.0000      -20.0000        0.0000 90\r\n"
                   "P2                     30.0000       40.0000        0.0000 90\r\n"
                   "P3                     50.0000        1.0000        0.0000 90\r\n\x1a\r\n");
  auto r = run_session({"answer 5", "answer 2.6", "answer 3", "answer P", "answer", "answer", "answer 99",
                        "answer", "answer", "answer", "answer", "answer Q", "answer 2.6", "answer P"},
                       home, home.path(), {(home.path() / "J.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, "P3    ｲﾝ NO. 3")) << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, " NO. 3  ﾃﾝﾒｲ= P3")) << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, " X=  50 ? 99")) << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, "P1    ｲﾝ NO. 1")) << test::utf8(r.transcript);
  EXPECT_FALSE(contains(r.transcript, "P2    ｲﾝ NO. 2")) << test::utf8(r.transcript);
  EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
