// Whole sessions at the menus and number prompts of the instrument-station program, its
// height tool and the field book: a negative number or a word is asked again with its
// reason (a negative number ran into error 5, a large one into error 6), a number with
// more after it is never read as its first digits, and Enter or Q leave as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"
#include "support/question_walk.h"

namespace kal {
namespace {

test::SessionResult run(const std::vector<std::string>& script) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, test::kRouteJob);
  return test::run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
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

const std::string kMainMenu = "  プログラムＮＯ=? ";
const std::string kStationMenu = " 5:xy設/2,3    6:xy移動   7:1/2角   8:杭打 ? ";
const std::string kFieldBookMenu = " 6:野帳ﾌｧｲﾙ  7:SD変換  8:ｵﾌﾟｼｮﾝ    9:追加入力 ? ";
const std::string kDataType = "  0:トラバース   1:レベル   2:レベル＋Ｓ  0 ? ";
const std::string kSdMenu = " 4:Yﾃﾞｰﾀ-->SDR3Pﾌｧｲﾙ  5:SDR3Pﾌｧｲﾙ計算 ? ";

TEST(StationFieldBookAnswers, TheMenusRefuseANegativeNumberAndAWordAndKeepTheirWayOut) {
  struct Case {
    std::vector<std::string> script;
    std::vector<std::string> shown;
  } cases[] = {
      // -1 was error 5 and 40000 error 6; a word ended the calculation as 0 does.
      {{"answer 4", "answer -1", "answer X", "answer 40000"},
       {kStationMenu + "-1\r\n 数値が小さすぎます\r\n", kStationMenu + "X\r\n 数値ではありません\r\n",
        kStationMenu + "40000\r\n", kMainMenu}},
      {{"answer 4", "answer 0"}, {kStationMenu + "0\r\n", kMainMenu}},
      {{"answer 4", "answer q"}, {kStationMenu + "q\r\n", kMainMenu}},
      {{"answer 10", "answer -1", "answer Q"},
       {kFieldBookMenu + "-1\r\n 数値が小さすぎます\r\n", kFieldBookMenu + "Q\r\n", kMainMenu}},
      // -2 was error 5; any other type still leads to the data-collector conversions.
      {{"answer 10", "answer 3", "answer -2", "answer 3", "answer -1", "answer"},
       {kDataType + "-2\r\n 数値が小さすぎます\r\n", kDataType + "3\r\n",
        kSdMenu + "-1\r\n 数値が小さすぎます\r\n", kSdMenu + "\r\n", kFieldBookMenu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.back());
    const test::SessionResult r = run(c.script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("メインメニューに戻ります"), std::string::npos) << test::utf8(r.transcript);
    expect_in_order(r.transcript, c.shown);
  }
}

// The height tool from A (height 10) along A-B: "%" with a grade of 2 % over 10 m raises
// the height by 10 * 2 / 100 = 0.2 to 10.2. "1,5" for the grade was read as 1 (10.1);
// now it is refused, as "12abc" at the length is.
TEST(StationFieldBookAnswers, TheHeightToolReadsNoNumberFromItsFirstDigits) {
  const test::SessionResult r = run({"answer 2", "answer 12", "answer A", "answer B", "answer P", "answer %",
                                     "answer 1,5", "answer 2", "answer 12abc", "answer 10", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  expect_in_order(r.transcript, {"%=? 1,5\r\n 数値ではありません\r\n%=? 2\r\n",
                                 "L=? 12abc\r\n 数値ではありません\r\nL=? 10\r\n", "Z=    10.200"});
}

// The stake-out's "1:ﾄｳﾛｸｽﾙ" takes only the choices it offers; Q registers nothing, as
// Enter does.
TEST(StationFieldBookAnswers, TheRegistrationOfAMeasurementTakesOnlyItsChoices) {
  const std::string asked = " 1:ﾄｳﾛｸｽﾙ  2:Zﾀﾞｹ  ENT:ｼﾅｲ ? ";
  const test::SessionResult r =
      run({"answer 4", "answer 4", "answer C", "answer 10", "answer 90", "answer 3", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  expect_in_order(r.transcript,
                  {asked + "3\r\n 示された番号を入れて下さい\r\n", asked + "Q\r\n", "ｸｲｳﾁ ﾕｳﾄﾞｳ"});
}

// X,Y --> x,y for the points A and C listed: the number they are registered from was
// error 9 for a word or 0 (no slot 0); now both are asked again, and Enter takes the
// number shown.
TEST(StationFieldBookAnswers, TheConversionStartNumberRefusesAWordAndZero) {
  const std::string asked = "ｼｮﾃﾝﾄｳﾛｸ[U] No.  4 ? ";
  const test::SessionResult r = run({"answer 2", "answer 12", "answer A", "answer B", "answer +", "answer O",
                                     "answer A", "answer C", "answer", "answer X", "answer 0", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
  expect_in_order(r.transcript, {asked + "X\r\n 数値ではありません\r\n",
                                 asked + "0\r\n 点番は 1 から入れて下さい\r\n", asked + "\r\n"});
}

// A huge number at the field book's backsight name, its distance and at the set-out and
// height-tool command lines ended in error 6; now the name is a name as any that reads as
// a number (written with a blank before it), and the numbers are refused. "12abc" at the
// height tool was a length of 12.
TEST(StationFieldBookAnswers, TheCommandLinesRefuseAHugeNumber) {
  struct Case {
    std::vector<std::string> script;
    std::vector<std::string> shown;
  } cases[] = {
      {{"answer 10", "answer 3", "answer 0", "answer A", "answer 1E400", "answer 1.5", "answer 1E400",
        "answer Q"},
       {"*A                 1E400            1.500 \r\n", "S=? 1E400\r\n 数値が大きすぎます\r\n", "S=? Q\r\n",
        kFieldBookMenu}},
      {{"answer 2", "answer 12", "answer A", "answer B", "answer P", "answer 1E400", "answer 12abc",
        "answer"},
       {"Tool=? 1E400", "\r\n 数値が大きすぎます\r\n", "Tool=? 12abc", "\r\n 数値ではありません\r\n",
        " X=    100.000  Y=      0.000  Z=    10.000"}},
      {{"answer 2", "answer 12", "answer A", "answer B", "answer C", "answer 10", "answer", "answer",
        "answer 1E400"},
       {"W=? 1E400", "\r\n 数値が大きすぎます\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.back());
    const test::SessionResult r = run(c.script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
    expect_in_order(r.transcript, c.shown);
  }
}

}  // namespace
}  // namespace kal
