// Whole sessions of answers typed in haste where an item once read the typed text on its
// own: every prompt gives a way out or the value the question takes, a full-width letter
// is the command it shows, a question offering letters takes only those, and a click on
// the settings screen changes the row drawn where it lands. The coordinates and areas
// expected are worked out in the comments.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

using test::run_session;

using test::point_line;

// A (100, 0, 10), B (100, 100, 20), C (0, 200, 0): the line A to B runs east (+Y).
const std::string kJob = test::abc_job();

struct HastyAnswers : ::testing::Test {
  test::TempDir home;
  std::string prn() const { return (home.path() / "job.PRN").string(); }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job = kJob) {
    test::write_file(prn(), job);
    std::vector<std::string> utf8_script;
    for (const std::string& line : script) utf8_script.push_back(test::utf8(line));  // scripts are UTF-8
    test::SessionResult r = run_session(utf8_script, home, home.path(), {prn()}, {.seconds = 60});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    return r;
  }
};

// The sheet-origin move (ＣＡＤ 4 図面設定, 4 原点移動): "Q" at "ｲﾄﾞｳ x=" and, after Enter
// there, at "原点 X=" leaves the origin as it is and gives the drawing settings' menu back;
// only Enter goes round between the two.
TEST_F(HastyAnswers, TheSheetOriginMoveLeavesOnQ) {
  auto r = run(
      {"answer 9", "answer 4", "answer 4", "answer Q", "answer 4", "answer", "answer Q", "answer", "answer"});
  const std::string menu = "1:用紙設定  2:ｻｲｽﾞ変更  3:縮尺変更  4:原点移動  5:回転";
  EXPECT_TRUE(test::contains(r.transcript, "ｲﾄﾞｳ x=? Q\r\n" + menu)) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "ｲﾄﾞｳ x=? \r\n原点 X=? Q\r\n" + menu)) << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, " 数値ではありません")) << test::utf8(r.transcript);
}

// The height tool's slope command "W" (直線延長 A to B, "P" at L=): "Q" at the ratio or at a
// height leaves the command with the height, the length and the ratio as they were. Then
// 5 walks 5 m along the line and Enter registers the point there: A (100, 0) plus 5 east
// is (100, 5), at A's height 10.
TEST_F(HastyAnswers, TheSlopeCommandOfTheHeightToolLeavesOnQ) {
  auto r = run({"answer 2", "answer 12", "answer A", "answer B", "answer P", "answer W", "answer 2",
                "answer Q", "answer W", "answer Q", "answer W", "answer", "answer", "answer Q", "answer 5",
                "answer", "answer X5", "answer Q"});
  const std::string& t = r.transcript;
  // The ratio typed before "Q" is not kept: the second "W" shows 0 again.
  EXPECT_TRUE(test::contains(t, "z=? Q\r\n(Z= 10   L= 0 )\r\n")) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, "ﾜﾘ= 0 ? Q\r\n(Z= 10   L= 0 )\r\n")) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, "\r\nZ=? Q\r\n(Z= 10   L= 0 )\r\n")) << test::utf8(t);
  EXPECT_EQ(test::occurrences(t, "ﾜﾘ= 2 "), 0u) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, " X=    100.000  Y=      5.000  Z=    10.000")) << test::utf8(t);
  EXPECT_FALSE(test::contains(t, " 数値ではありません")) << test::utf8(t);
}

// The set-out command of the line extension's "L=" takes a full-width letter as the letter
// it shows, never as the letter its last byte spells: "Ｔ" (no command; its last byte
// spells "s", a point at length 0) and "Ｒ" are refused and the 10 typed next registers
// X10 10 m east of A, at (100, 10); "Ｂ" is B, the backsight taken again (not "a", the
// turn by 90 degrees); "Ｑ" ends the program as "Q" does (not "p", the height tool). At the height tool's
// "Tool=" "Ｗ" is the slope command.
TEST_F(HastyAnswers, AFullWidthLetterAtASetOutPromptIsTheCommandItShows) {
  struct Case {
    const char* typed;
    const char* then;  // what follows the answer's row
  } cases[] = {
      {"Ｔ", " 数値ではありません\r\n"},
      {"Ｒ", " 数値ではありません\r\n"},
      {"Ｂ", "ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]"},
      {"Ｑ", " 1:一辺一角"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto r = run({"answer 2", "answer 12", "answer A", "answer B", std::string("answer ") + c.typed,
                  "answer 10", "answer X10", "answer", "answer"});
    const std::string asked = std::string("L=? ") + c.typed;
    const std::size_t at = r.transcript.find(asked);
    ASSERT_NE(at, std::string::npos) << test::utf8(r.transcript);
    // What the answer does shows before the next question is put.
    const std::size_t row_end = r.transcript.find("\r\n", at) + 2;
    EXPECT_LT(r.transcript.find(c.then, row_end), r.transcript.find("? ", row_end))
        << test::utf8(r.transcript.substr(row_end, 300));
    const bool refused = std::string(c.then).find("数値") != std::string::npos;
    EXPECT_EQ(test::contains(r.transcript, " X=    100.000  Y=     10.000"), refused)
        << test::utf8(r.transcript);
  }
  auto r = run({"answer 2", "answer 12", "answer A", "answer B", "answer P", "answer Ｗ", "answer Q",
                "answer", "answer", "answer"});
  EXPECT_TRUE(test::contains(r.transcript, "Tool=? Ｗ")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "ﾜﾘ= 0 ? Q")) << test::utf8(r.transcript);
}

// The point browser's row (座標管理 2, edit mode): a coordinate typed over B's X is read as
// the point input reads one, so "1,234.5" and a word are refused with the reason and the
// row is not taken; "250.500" is taken. The job saved afterwards holds what was taken.
TEST_F(HastyAnswers, ThePointBrowserRowTakesOnlyANumberForACoordinate) {
  struct Case {
    const char* typed;
    double x;
    bool refused;
  } cases[] = {{"1,234.5", 100, true}, {"ABCDEFG", 100, true}, {"250.500", 250.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> script = {"answer 5", "answer 2", "answer", "key Right"};
    for (int i = 0; i < 17; ++i) script.push_back("key Right");  // to column 23, X's digits
    for (const std::string& s : {std::string("type ") + c.typed, std::string("key Enter"),
                                 std::string("key Enter"), std::string("answer Q"), std::string("answer 4"),
                                 std::string("answer 1"), "dialog " + prn(), std::string("answer")})
      script.push_back(s);
    auto r = run(script);
    EXPECT_EQ(test::contains(r.transcript, " 数値ではありません"), c.refused) << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(prn()), point_line("A", 100, 0, 10) + point_line("B", c.x, 100, 20) +
                                          point_line("C", 0, 200, 0) + "\x1a\r\n");
  }
}

// The profile's "OK=[Y,N]Y" (座標変換 4 多角断面, after the profile file is written) takes
// only Y and N: "NO", "Ｑ" and "Q" are asked again with the reason. Y then reads the
// profile in place of the job, and the point D typed in this session, in no file yet, is
// offered its save first: the job saved holds A, B, C and D, without the profile's own
// points.
TEST_F(HastyAnswers, TheProfileReadTakesOnlyYOrNAndOffersTheUnsavedPointsASave) {
  const std::string saved = (home.path() / "saved.PRN").string();
  auto r = run({"answer 5",
                "answer 1",
                "answer 0",
                "answer",
                "answer D",
                "answer 50",
                "answer 50",
                "answer",
                "answer Q",
                "answer",
                "answer 7",
                "answer 4",
                "answer",
                "answer A",
                "answer B",
                "answer",
                "dialog " + (home.path() / "prof.PRN").string(),
                "answer NO",
                "answer Ｑ",
                "answer Q",
                "answer Y",
                "msgbox ok",
                "dialog " + saved,
                "answer"});
  EXPECT_EQ(test::occurrences(r.transcript, "OK=[Y,N]Y ? "), 4u) << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " Y か N を入れて下さい\r\nOK=[Y,N]Y ? "), 3u)
      << test::utf8(r.transcript);
  EXPECT_TRUE(
      test::contains(r.transcript, "登録・変更した点が保存されていません。保存してから読み込みますか"))
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved), point_line("A", 100, 0, 10) + point_line("B", 100, 100, 20) +
                                        point_line("C", 0, 200, 0) + point_line("D", 50, 50, 0) + "\x1a\r\n");
  EXPECT_TRUE(test::contains(r.transcript, "prof.PRN データ読込中")) << test::utf8(r.transcript);
}

// Recording parcel A (面積計算 4, "@A"): "P1" typed in haste at "新規 [Y,W,N]Y" is asked
// again; Enter then records a new closed parcel on P1, P2, P3, P4, the square of 10 m:
// 100 ㎡.
TEST_F(HastyAnswers, TheNewParcelQuestionTakesOnlyYWOrN) {
  const std::string job = point_line("P1", 0, 0, 0) + point_line("P2", 10, 0, 0) +
                          point_line("P3", 10, 10, 0) + point_line("P4", 0, 10, 0) + "\x1a\r\n";
  auto r = run({"answer 6", "answer 4", "answer", "answer @A", "answer P1", "answer", "answer P1",
                "answer P2", "answer P3", "answer P4", "answer", "answer Q", "answer", "answer"},
               job);
  EXPECT_TRUE(test::contains(r.transcript,
                             "新規 [Y,W,N]Y ? P1\r\n Y か W か N を入れて下さい\r\n新規 [Y,W,N]Y ? \r\n"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "面積=     100.00㎡")) << test::utf8(r.transcript);
}

// The settings screen after F3, whose text window shows its last eight rows: a click on
// the "-1" of the row in sight as ZEF's sets ZEF, and ZD (the row a click there would be
// on the full screen) keeps 2; a click on "3:終了" in sight leaves.
TEST_F(HastyAnswers, AClickOnTheSettingsScreenChangesTheRowDrawnWhereItLands) {
  // Eight rows of 18 pixels: ZEF is the third in sight (row 2), the menu the last (row 7);
  // column 13 is the "-" of "[ 1 -1 ]", column 25 the "3" of "3:終了".
  auto r =
      run({"key F4", "key F3", "click main 107 41", "click main 203 131", "key F4", "click main 203 131"});
  const std::string& t = r.transcript;
  EXPECT_TRUE(test::contains(t, "結線標示 [ 1 -1 ] ZEF=-1 ")) << test::utf8(t);
  EXPECT_FALSE(test::contains(t, "ZD= 1 ")) << test::utf8(t);
  // The screen was left, and opened again.
  EXPECT_EQ(test::occurrences(t, "ＺＤモード   [ 1 2 3 4 ] ZD= 2 "), 3u) << test::utf8(t);
}

}  // namespace
}  // namespace kal
