// A closed traverse recorded without the legs that close it is refused by the
// calculation: no misclosure is given out of nothing and no point registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> sights;  // answers after the station K1, backsight K2, Enter at the height
};

// Station K1 (10, 20), backsight K2 (40, 50). With no leg the run has no angle to share
// a misclosure over (n = -1); with one leg (P1, 10 m at 90° from the backsight) there is
// no turning angle at all (n = 0, a share of 0/0). Each is told, nothing is computed and
// the saved job holds K1 and K2 alone.
TEST(ClosedTraverse, ARunWithoutItsClosingLegsIsRefusedAndRegistersNothing) {
  const std::vector<Case> cases = {
      {"no leg", {""}},
      {"one leg", {"90", "10", "", "P1", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job,
                     "K1                     10.0000       20.0000        0.0000 10\r\n"
                     "K2                     40.0000       50.0000        0.0000 10\r\n"
                     "\x1a\r\n");
    // Traverse, the recorded traverses, closed; station and backsight by number.
    std::vector<std::string> script = {"answer 1", "answer 3", "answer 4", "answer 1", "answer 2", "answer"};
    for (const std::string& a : c.sights) script.push_back("answer " + a);
    // The continuous calculation, Enter at its questions; out to the main menu; the job
    // saved as T.PRN.
    for (const char* a : {"10", "1", "", "", "", ""}) script.push_back(std::string("answer ") + a);
    for (const char* a : {"answer 5", "answer 4", "answer 1", "dialog T.PRN"}) script.push_back(a);
    auto r = test::run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, "閉合する辺がありません: 計算出来ません")) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "精度")) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "エラー")) << r.transcript;
    EXPECT_EQ(test::read_file(home.path() / "T.PRN"),
              "K1                     10.0000       20.0000        0.0000 10\r\n"
              "K2                     40.0000       50.0000        0.0000 10\r\n"
              "\x1a\r\n");
  }
}

}  // namespace
}  // namespace kal
