// The point search of the main menu and the lookup's W command, as whole sessions.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

struct PointSearch : ::testing::Test {
  test::TempDir home;
  test::SessionResult run(const std::vector<std::string>& script) {
    return test::run_session(script, home, home.path());
  }
};

TEST_F(PointSearch, AsksThePointAndTheRangeAndComesBackToTheMenu) {
  auto r = run({"answer 12", "answer 3", "answer 50", "answer 11", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 検索点  1\r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[[=],P,M,L,J,I,O,=,Q] 0 ")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "NO. 3 -----  3   ")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[5,10,20,30,50,100,200,500,1000]\r\n 範囲 ＝")) << r.transcript;
  // Back at the main menu, then END.
  EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カル: 終了します (?)]")) << r.transcript;
}

TEST_F(PointSearch, WAtAPointPromptStartsTheSearch) {
  auto r = run({"answer 12", "answer W", "answer", "answer", "answer 11", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::size_t first = r.transcript.find(" 検索点 ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.transcript.find(" 検索点 ", first + 1), std::string::npos) << r.transcript;
}

}  // namespace
}  // namespace kal
