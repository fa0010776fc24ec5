// Whole sessions of the straight-line extension (program 2, item 12) that answer the
// set-out prompts as a hurried surveyor does: what stands in the results file afterwards
// is worked out by hand for each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

struct SetoutCase {
  const char* what;
  std::vector<std::string> answers;  // after the line A -> B is taken
  const char* registered;            // the line the results file must hold
  const char* refusal;               // a reason the transcript must show (or null)
};

// A (100, 0, 10) and B (100, 100, 20): the line runs along +Y from A, and the first point
// registered is number 4 (C is 3). Each case ends with Enter until the menus are left.
TEST(SetoutAnswersSession, HurriedAnswersAtTheSetOutPromptsRegisterOnlyWhatWasTyped) {
  const SetoutCase cases[] = {
      // "3V" asks how many thirds: Enter gives none, so no point at the length 0 (a copy
      // of A); the next length, 10, is registered at (100, 10) with no height (2D).
      {"Enter at the division's parts",
       {"answer 3V", "answer", "answer 10", "answer X1", "answer"},
       "   4 X1        X=    100.000  Y=     10.000\r\n",
       nullptr},
      // The height tool's slope: a ratio too large to read is asked again (it stopped the
      // computation with error 6), then 1.5 and a drop of 2: Z = 10 - 2 = 8 at the
      // length 2 x 1.5 = 3.
      {"a ratio past what a number holds",
       {"answer P", "answer W", "answer 1E400", "answer 1.5", "answer -2", "answer", "answer X1", "answer"},
       "   4 X1        X=    100.000  Y=      3.000  Z=      8.000\r\n",
       " 数値が大きすぎます\r\n"},
      // Q at the height tool's Z= leaves the height as it was (A's 10), where it took a
      // point's height as if nothing had been typed; Enter then hands back the length 0.
      {"Q at the typed height",
       {"answer P", "answer Z", "answer Q", "answer", "answer X1", "answer"},
       "   4 X1        X=    100.000  Y=      0.000  Z=     10.000\r\n",
       nullptr},
      // "Ｑ" is Q as well.
      {"full-width Q at the typed height",
       {"answer P", "answer Z", "answer Ｑ", "answer", "answer X1", "answer"},
       "   4 X1        X=    100.000  Y=      0.000  Z=     10.000\r\n",
       nullptr},
      // A height typed at Z= is taken as typed: 5, at the length 0.
      {"a typed height",
       {"answer P", "answer Z", "answer 5", "answer", "answer X1", "answer"},
       "   4 X1        X=    100.000  Y=      0.000  Z=      5.000\r\n",
       nullptr},
  };
  for (const SetoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job,
                     "A                     100.0000        0.0000       10.0000 \r\n"
                     "B                     100.0000      100.0000       20.0000 \r\n"
                     "C                       0.0000      200.0000        0.0000 \r\n"
                     "\x1a\r\n");
    std::vector<std::string> script = {"answer 2", "answer 12", "answer A", "answer B"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    for (int i = 0; i < 4; ++i) script.push_back("answer");
    for (std::string& line : script) line = test::utf8(line);  // scripts are UTF-8
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string results = test::read_file(home.path() / "work" / "PRINTR.DAT");
    EXPECT_NE(results.find(c.registered), std::string::npos) << test::utf8(results);
    // Nothing but the one point is registered.
    EXPECT_EQ(results.find("   5 "), std::string::npos) << test::utf8(results);
    EXPECT_EQ(test::occurrences(r.transcript, "行でエラー"), 0u) << test::utf8(r.transcript);
    if (c.refusal) {
      EXPECT_EQ(test::occurrences(r.transcript, c.refusal), 1u) << test::utf8(r.transcript);
    }
  }
}

}  // namespace
}  // namespace kal
