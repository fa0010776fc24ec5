// The check every session's text is held to, on lines a session may show: those it must
// fail (each as the program once showed it) and those it must pass.
#include "support/session_text.h"

#include <gtest/gtest.h>

#include "support/program.h"

namespace kal::test {
namespace {

struct Case {
  const char* line;
  const char* kind;   // the fault found, or "" for none
  const char* shown;  // the part at fault
};

// The texts given to the session in the cases: a code and names of the fixture's job, an
// answer typed.
QuotedTexts given() {
  QuotedTexts q;
  q.add("1  K1E-2        100.0000   0.0000 90境界杭石\r\n2  AＢＣＤＥＦＧ1   0.0000   0.0000 測量杭\r\n");
  q.add("1.5E+20");
  q.add("A_1");
  q.add("A測量現場ＡＢ アB12 AB12");
  return q;
}

// Each line: one fault of the kind named, at the part named; or none.
void expect_cases(const std::vector<Case>& cases, const QuotedTexts& q = given()) {
  for (const Case& c : cases) {
    const std::vector<TextFault> f = text_faults(c.line, q, {});
    if (*c.kind == '\0') {
      EXPECT_TRUE(f.empty()) << utf8(c.line) << ": " << (f.empty() ? "" : utf8(f[0].shown));
      continue;
    }
    ASSERT_EQ(f.size(), 1u) << utf8(c.line);
    EXPECT_STREQ(f[0].kind, c.kind) << utf8(c.line);
    EXPECT_EQ(f[0].shown, c.shown) << utf8(c.line);
  }
}

TEST(SessionTextCheck, FailsFiguresInExponentFormOrMarkedWider) {
  const std::vector<Case> cases = {
      {" 倍面積＝% 4D+016  面積＝% 2D+016 ㎡", "figure", "% 4D+016"},
      {" Z=1D+015", "figure", "1D+015"},
      {" 長さ 1.00000002004088D+020", "figure", "1.00000002004088D+020"},
      {" Ｌ1.5D+020", "figure", "1.5D+020"},
      {"L1.5d-020 m", "figure", "1.5d-020"},
      {" X=.5e+300", "figure", ".5e+300"},
      {"CL=1.745E+16", "figure", "1.745E+16"},
      {" s=% 12727922.061", "figure", "% 12727922.061"},
      {"  1 %-9999999.1234 % 123456.789", "figure", "%-9999999.1234"},
      {"L=2.23606797749979D+015\r", "figure", "2.23606797749979D+015"},
      // Figures of the one rule, words that hold the letters, a percent, what was given.
      {" 12345.679    -1.001     1.001", "", ""},
      {" 勾配 5% 100%", "", ""},
      {"ﾃﾝﾒｲ=? K1E-2", "", ""},
      {" 1 K1E-2  100.000", "", ""},
      {" H=? 1.5E+20", "", ""},
      {" TYPE-1 DE-9 3D-CAD K1E2 1E", "", ""},
      // An exponent without a sign is one too.
      {" Z=1E20", "figure", "1E20"},
      {" %= 2.5E21   -=", "figure", "2.5E21"},
  };
  expect_cases(cases);
}

TEST(SessionTextCheck, FailsCharactersCutOrMarked) {
  const std::vector<Case> cases = {
      // A lone lead byte, at the end and before a blank; a byte that is no character.
      {"ABC\x82", "character", "\x82"},
      {" X\x82 Y", "character", "\x82"},
      {" X\x80Y", "character", "\x80"},
      // The second half of a character cut at a column's edge ("い" cut: its trail byte
      // 0xA2 shows as "｢").
      {" A測点あ ｢うえお", "character", "｢う"},
      {" A測量現 ｹＢ", "character", "ｹＢ"},
      // The trail byte of "場" (0xEA) read with the lead byte of "Ａ" after it as "黷".
      {" A測量現 黷`Ｂ", "character", "黷`Ｂ"},
      // The mark of a half character.
      {" ｼﾞｮﾌﾞ 測量現場〓", "character", "〓"},
      // A mark where the given text has a double-byte character.
      {"AＢＣＤＥＦ_f2", "character", "_"},
      {"  2 90境界杭?  100.000", "character", "?"},
      {"ｺｰﾄﾞ ?5量杭", "character", "?"},
      {"ｺｰﾄﾞ _量杭", "character", "_"},
      // Half-width words, a prompt, marks where the given texts have none there.
      {" ﾃﾝﾒｲ=? ｱﾘﾏｾﾝ", "", ""},
      {"[dialog ﾌｧｲﾙ書込 job.PRN] ｱ 1", "", ""},
      {" [M,L,J,I,Q] NO.? 90境界杭石", "", ""},
      {" A_1 T_2 ?", "", ""},
      {" 測量杭 90境界杭石 AＢＣＤＥＦＧ1", "", ""},
      // The rest of "アB12" from its trail byte on, where a given word spells it whole.
      {"  7 AB12      100.000", "", ""},
  };
  expect_cases(cases);
}

// "〓" is the program's mark for bytes that came broken from another program's file:
// where a given file holds such bytes, the mark is the file's, not a cut's.
TEST(SessionTextCheck, PassesTheMarkOfAnotherProgramsBrokenBytes) {
  QuotedTexts q;
  EXPECT_EQ(text_faults("ABC〓\n", q, {}).size(), 1u);
  q.add("ABC\x82\r\n");
  EXPECT_TRUE(text_faults("ABC〓\n", q, {}).empty());
}

// A point name typed that reads as a figure ("1E20", "1E-300") is counted up by the
// automatic name: the names after it are the given name's, in a question's proposal and in
// a list; a smaller number, another text before the digits or a sign the given name has
// not is a figure all the same.
TEST(SessionTextCheck, PassesANameCountedUpFromAGivenOne) {
  QuotedTexts q;
  q.add("1E20");
  q.add("K7, 1E-300 ,2E400\r\n");
  const std::vector<Case> cases = {
      // Counted up from a given name.
      {" 31 ﾃﾝﾒｲ=  1E22 ? 9", "", ""},
      {" ﾃﾝﾒｲ= 1E26", "", ""},
      {"  7 1E-301  100.000", "", ""},
      {" 2E401 1E21", "", ""},
      // Not counted up from one.
      {" ﾃﾝﾒｲ=  1E19 ?", "figure", "1E19"},
      {" ﾃﾝﾒｲ=  1E+21 ?", "figure", "1E+21"},
      {" L=1D21", "figure", "1D21"},
      {" L=1.5E21", "figure", "1.5E21"},
      {" H=3E401", "figure", "3E401"},
  };
  expect_cases(cases, q);
}

// A known open fault is passed at the label it names (right before the part at fault) or
// in a line its words begin; the same figure after another label is a fault.
TEST(SessionTextCheck, PassesAKnownOpenFaultOnlyWhereItShows) {
  const std::vector<KnownOpenFault> known = {{"figure", "倍面積＝", "a mending"},
                                             {"figure", "計算書: ", "a mending"}};
  const QuotedTexts q;
  EXPECT_TRUE(text_faults("倍面積＝% 9D+020\n", q, known).empty());
  EXPECT_TRUE(text_faults(" 計算書: 底辺 1D+020 は 8 バイトの欄に入りません\n", q, known).empty());
  EXPECT_EQ(text_faults(" Ｌ1.5D+020\n", q, known).size(), 1u);
  EXPECT_EQ(text_faults(" 面積＝% 9D+020\n", q, known).size(), 1u);
  EXPECT_EQ(text_faults(" 底辺 1D+020 計算書: \n", q, known).size(), 1u);
  // (A fault of the other kind in the same line is not passed.)
  EXPECT_EQ(text_faults("倍面積＝\x82\n", q, known).size(), 1u);
}

}  // namespace
}  // namespace kal::test
