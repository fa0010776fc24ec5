// Whole sessions at the prompts read through the one reader: a word is asked again with
// its reason, never taken as 0, and a prompt that refuses words keeps its way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/question.h"
#include "support/program.h"
#include "support/question_walk.h"

namespace kal {
namespace {

const std::string kAbc =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "B                     100.0000      100.0000       20.0000 \r\n"
    "C                       0.0000      200.0000        0.0000 \r\n";

// The session's answers, then the job's points saved (座標管理 4 → 1) from the main
// menu; `to_main_menu` are the answers that get there. Returns the run with the saved
// file's bytes in `saved`.
struct SavedRun {
  test::SessionResult run;
  std::string saved;
};
SavedRun run_and_save(std::vector<std::string> script, const std::vector<std::string>& to_main_menu) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kAbc + "\x1a\r\n");
  const std::string out = (home.path() / "out.PRN").string();
  script.insert(script.end(), to_main_menu.begin(), to_main_menu.end());
  for (const char* a : {"answer 5", "answer 4", "answer 1"}) script.push_back(a);
  script.push_back("dialog " + out);
  SavedRun r{test::run_session(script, home, home.path(), {job.string()}), ""};
  r.saved = test::read_file(out);
  return r;
}

// In order in the transcript.
void expect_in_order(const std::string& transcript, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    at = transcript.find(part, at);
    ASSERT_NE(at, std::string::npos) << test::utf8(part) << "\n" << test::utf8(transcript);
    at += part.size();
  }
}

// A zone outside the table, with no zone before it, is asked again with the zone it had:
// Enter then keeps that one and the computation goes on (the refused number was kept as
// the proposal, so Enter was refused again and again).
TEST(QuestionSession, AZoneOutsideTheTableIsAskedAgainWithTheZoneItHad) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kAbc + "\x1a\r\n");
  const test::SessionResult r = test::run_session(
      {"answer 1", "answer 4", "answer 3", test::utf8("answer 球面距離"), "answer", "answer 25", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  expect_in_order(r.transcript,
                  {"座標系＝ 0 ? 25\r\n", "座標系は 1-19 です\r\n", "座標系＝ 0 ? \r\n", "縮尺係数＝"});
}

// A data type past the field book's three leads to the conversions and leaves the type of
// the last entry as it was: the next entry proposes 0 again (3 was kept, and every later
// sight became a staff reading with its angles kept nowhere).
TEST(QuestionSession, ADataTypeLeadingToTheConversionsLeavesTheEntrysType) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kAbc + "\x1a\r\n");
  const test::SessionResult r = test::run_session({"answer 10", "answer 3", "answer 3", "answer", "answer 3"},
                                                  home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  expect_in_order(r.transcript, {"レベル＋Ｓ  0 ? 3\r\n", "SDR3P", "レベル＋Ｓ  0 ? "});
}

// One side and one angle, three points and two angles: a word is refused, and Enter or
// Q at the length or at an angle leaves the item for the menu with no point registered
// (Enter was refused there with no way out at all).
TEST(QuestionSession, TheTriangleNumbersRefuseWordsAndKeepTheirWayOut) {
  const std::string menu = " 1:一辺一角  2:三点二角";
  struct Case {
    const char* item;
    std::vector<std::string> answers;  // after A and B
    std::vector<std::string> shown;
  } cases[] = {
      {"1", {"answer X", "answer"}, {"A-C L=? X\r\n 数値ではありません\r\nA-C L=? \r\n", menu}},
      {"1", {"answer 12abc", "answer Q"}, {"A-C L=? 12abc\r\n 数値ではありません\r\nA-C L=? Q\r\n", menu}},
      {"1",
       {"answer 50", "answer 360", "answer q"},
       {"<ACB H=? 360\r\n 角度は 360 度未満です\r\n<ACB H=? q\r\n", menu}},
      {"1", {"answer 50", "answer"}, {"<ACB H=? \r\n", menu}},
      {"2", {"answer C", "answer X", "answer"}, {"<ADB H=? X\r\n 数値ではありません\r\n<ADB H=? \r\n", menu}},
      {"2", {"answer C", "answer 45", "answer Q"}, {"<ADC H=? Q\r\n", menu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::utf8(c.shown[0]));
    std::vector<std::string> script = {"answer 2", std::string("answer ") + c.item, "answer A", "answer B"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    // The coordinate-geometry menu's Enter and the result menu's.
    const SavedRun r = run_and_save(script, {"answer", "answer"});
    ASSERT_EQ(r.run.status, 0) << r.run.stderr_text << test::utf8(r.run.transcript);
    expect_in_order(r.run.transcript, c.shown);
    EXPECT_EQ(r.saved, kAbc + "\x1a\r\n") << test::utf8(r.run.transcript);
  }
}

// The clothoid set-out from A along A-B: Enter at the parameter or the radius used to end
// in error 5, and 0 in a division; now Enter or Q sets nothing out and asks a new start
// point (whose Enter leaves), 0 is refused, and A = 100, R = 200 still give KE at
// CL = 100^2 / 200 = 50: x = 50 (1 - 1/16/40 + ...) = 49.9219, y = 2.0810 (to the right
// of A-B, which runs east: KE = (100 - 2.081, 49.922)).
TEST(QuestionSession, TheClothoidParameterAndRadiusRefuseZeroAndKeepTheirWayOut) {
  const std::vector<std::string> script = {
      "answer 3", "answer 3", "answer A",   "answer B",
      "answer",  // Enter at the parameter: a new start point
      "answer A", "answer B", "answer 0",   "answer 100", "answer Q",             // Q at R
      "answer A", "answer B", "answer X",   "answer 100", "answer 0",  "answer",  // Enter at R
      "answer A", "answer B", "answer 100", "answer 200", "answer KE", "answer", "answer CM", "answer",
  };
  // The length's Enter, the start point's, the route menu's and the result menu's.
  const SavedRun r = run_and_save(script, {"answer", "answer", "answer", "answer"});
  ASSERT_EQ(r.run.status, 0) << r.run.stderr_text << test::utf8(r.run.transcript);
  EXPECT_EQ(r.run.transcript.find("エラー"), std::string::npos) << test::utf8(r.run.transcript);
  expect_in_order(r.run.transcript,
                  {"ﾊﾟﾗﾒ-ﾀ=? \r\nｷｼﾞｭﾝﾃﾝ", "ﾊﾟﾗﾒ-ﾀ=? 0\r\n パラメータが 0 なので計算できません\r\n",
                   "R=? Q\r\nｷｼﾞｭﾝﾃﾝ", "ﾊﾟﾗﾒ-ﾀ=? X\r\n 数値ではありません\r\n",
                   "R=? 0\r\n 半径が 0 なので計算できません\r\nR=? \r\nｷｼﾞｭﾝﾃﾝ", "CL= 50 "});
  EXPECT_NE(r.saved.find("KE                     97.9190       49.9219        0.0000 91\r\n"),
            std::string::npos)
      << r.saved;
}

// Ｚ変換: the new height of the first point of the list sets the shift of the others. A
// word was taken as 0 (B moved from 20 to 10) and Enter too; now a word is refused and
// Enter moves nothing and asks the list again. 15 for A (10) moves B by 5, to 25.
TEST(QuestionSession, TheNewHeightRefusesWordsAndEnterMovesNothing) {
  const SavedRun r = run_and_save({"answer 7", "answer 5", "answer A", "answer B", "answer", "answer X",
                                   "answer", "answer A", "answer B", "answer", "answer 15", "answer Q"},
                                  {"answer"});
  ASSERT_EQ(r.run.status, 0) << r.run.stderr_text << test::utf8(r.run.transcript);
  expect_in_order(r.run.transcript, {"ﾍﾝｶﾝｺﾞ Z=? X\r\n 数値ではありません\r\n",
                                     "ﾍﾝｶﾝｺﾞ Z=? \r\nﾍﾝｶﾝﾏｴﾉﾃﾝ+ｿｸﾃﾝ IN", "ﾍﾝｶﾝｺﾞ Z=? 15\r\nB\r\n"});
  EXPECT_EQ(r.saved,
            "A                     100.0000        0.0000       10.0000 \r\n"
            "B                     100.0000      100.0000       25.0000 \r\n"
            "C                       0.0000      200.0000        0.0000 \r\n\x1a\r\n");
}

// The routes to the questions of the triangle items, the clothoid extension and the
// height change, walked with the hurried answers.
const test::QuestionRoutes kRoutes{{
    {"A-C L=", 33, {"answer 2", "answer 1", "answer A", "answer B"}},
    {"<ACB H=", 34, {"answer 2", "answer 1", "answer A", "answer B", "answer 50"}},
    {"<ADB H=", 195, {"answer 2", "answer 2", "answer A", "answer B", "answer C"}},
    {"[右＋,左－] ﾊﾟﾗﾒ-ﾀ=", 66, {"answer 3", "answer 3", "answer A", "answer B"}},
    {"R=", 67, {"answer 3", "answer 3", "answer A", "answer B", "answer 100"}},
    {"ﾍﾝｶﾝｺﾞ Z=", 234, {"answer 7", "answer 5", "answer A", "answer B", "answer"}},
}};

TEST(QuestionWalk, CoordinateGeometry) { test::walk_routes(kRoutes); }

}  // namespace
}  // namespace kal
