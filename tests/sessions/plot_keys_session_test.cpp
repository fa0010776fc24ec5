// The screen plot as typed by hand: its information line shows a long double-byte name
// whole to a character, and a double-byte character typed into it (an input method left
// on) is one key that is no command, whatever its second byte reads as.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

// SP1 and SP2, and point 3 named "A" and eight hiragana (17 bytes: the sixteenth is the
// first byte of "く").
const char* const kJob =
    "SP1                   100.0000      200.0000        1.0000 \r\n"
    "SP2                   160.0000      280.0000        2.0000 \r\n";

std::string job_text() {
  return std::string(kJob) + "Aあいうえおかきく" +
         "             120.0000      250.0000        4.5000 \r\n\x1a\r\n";
}

const std::string kHint = " [+-/ZHQPM]";

test::SessionResult plot(const std::vector<std::string>& keys) {
  test::TempDir home;
  test::write_file(home.path() / "SP.PRN", job_text());
  // CAD, screen plot of the three points.
  std::vector<std::string> script = {"answer 9", "answer 3", "answer 1-", "answer 3", "answer"};
  script.insert(script.end(), keys.begin(), keys.end());
  return test::run_session(script, home, home.path(), {(home.path() / "SP.PRN").string()});
}

// The name is shown to its first 16 bytes, shortened before the character the sixteenth
// byte begins: "Aあいうえおかき" (15 bytes) and then the coordinates.
TEST(PlotKeysSession, TheInformationLineShortensALongNameBeforeACharacter) {
  const auto r = plot({"type +", "type +", "type Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string line = "    3 Aあいうえおかき     120.000     250.000      4.500" + kHint;
  EXPECT_TRUE(test::contains(r.transcript, line)) << test::utf8(r.transcript);
}

// "Ｑ" (82 70: "p"), "ケ" (83 50: "P"), "ゲ" (83 51: "Q"), "セ" (83 5A: "Z") and "ア"
// (83 41) typed into the plot make no hard copy, do not leave and do not refit: the next
// "+" still moves to point 2 (the view as fitted at the start: one fit, one drawing
// sound), and only the plain Q leaves to the CAD menu.
TEST(PlotKeysSession, ADoubleByteCharacterIsOneKeyAndNoCommand) {
  const auto r = plot({test::utf8("type Ｑ"), test::utf8("type ケ"), test::utf8("type ゲ"),
                       test::utf8("type セ"), test::utf8("type ア"), "type +", "type Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string t = test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(t, "hard copy")) << t;
  const std::string second = "    2 SP2          160.000     280.000      2.000" + kHint;
  const std::size_t at = r.transcript.find(second);
  ASSERT_NE(at, std::string::npos) << t;
  // The same plot: no redraw between the first point's line and the second's.
  const std::string first = "    1 SP1          100.000     200.000      1.000" + kHint;
  EXPECT_EQ(test::occurrences(r.transcript.substr(0, at), first), 1u) << t;
  const std::string menu = " 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ  4:図面設定  5:ﾌﾟﾘﾝﾄ  6:DXF ";
  EXPECT_GT(r.transcript.rfind(menu), at) << t;
}

}  // namespace
}  // namespace kal
