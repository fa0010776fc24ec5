// Whole sessions of the menus whose item writes the answer as typed: a title typed after
// the item number, apart from it by a blank or the input method's full-width blank, runs
// the item of that number and reaches the results as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

using test::contains;

const char* const kJob =
    "A                    1000.0000     1000.0000        0.0000 \r\n"
    "BK                   1100.0000     1000.0000        0.0000 \r\n"
    "\x1a\r\n";

// The coordinate geometry's menu writes its answer as a line of the results; the station
// menu the same; the various traverses keep it as the recorded traverse's first record
// (listed into the results by item 9). Each runs the item of the number typed: item 3
// of the coordinate geometry asks its first point, the station menu's item 2 (radial)
// its first angle, and the connecting traverse one leg A - BK - T1 (h 90, S 100) before
// item 9.
TEST(MenuTitleSession, ATitleAfterTheItemNumberRunsTheItemAndIsWrittenAsTyped) {
  const struct {
    const char* what;
    std::vector<std::string> script;
    const char* item_prompt;  // shown once the item runs
    const char* written;      // the results file holds it
  } cases[] = {
      {"coordinate geometry", {"answer 2", "answer 3 垂線ﾃｽﾄ"}, "NO.?", "3 垂線ﾃｽﾄ\r\n"},
      {"coordinate geometry, full-width blank", {"answer 2", "answer 3　垂線"}, "NO.?", "3　垂線\r\n"},
      {"station", {"answer 4", "answer 2　杭打ち"}, "]H=", "2　杭打ち\r\n"},
      {"various traverses",
       {"answer 1", "answer 3", "answer 3 ROUTE2", "answer A", "answer BK", "answer", "answer 90",
        "answer 100", "answer", "answer T1", "answer", "answer 9"},
       "ｶｲﾎｳ h=",
       "3 ROUTE2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    test::write_file(home.path() / "J.PRN", kJob);
    std::vector<std::string> script = c.script;
    for (std::string& line : script) line = test::utf8(line);
    const test::SessionResult r =
        test::run_session(script, home, home.path(), {(home.path() / "J.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_FALSE(contains(r.transcript, " 数値ではありません")) << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, c.item_prompt)) << test::utf8(r.transcript);
    const std::string results = test::read_file(home.path() / "work" / "PRINTR.DAT");
    EXPECT_TRUE(contains(results, c.written)) << test::utf8(results);
  }
}

}  // namespace
}  // namespace kal
