// The point search of the main menu and the lookup's W command, as whole sessions.
#include <gtest/gtest.h>

#include "frame/session.h"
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

TEST_F(PointSearch, TranscriptHoldsEachAnswerOnceAsItWasEntered) {
  // Typed key by key, with a mistake taken back: the transcript reads like the session.
  auto r = run({"answer 12", "answer 3", "type 5", "key Backspace", "answer 100.000"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " (m) ? 100.000\r\n")) << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "? 5")) << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "110")) << r.transcript;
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

namespace kal {
namespace {

TEST(PointSearchView, FoundPointIsMarkedAsThePointInHand) {
  test::TestProgram p({"answer 12", "answer 3", "answer 50"});
  EXPECT_EQ(run_kalvori(p.pf), 0);
  // Back at the main menu the view shows the found point with the mark of the point in
  // hand: a "+" and its name in colour 2 at the centre of the view.
  const std::vector<DrawOp>& ops = p.backend.ops(Win::View);
  const DrawOp* name = nullptr;
  int arms = 0;
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOp::Text && op.colour == 2) name = &op;
    if (op.kind == DrawOp::Line && op.colour == 2) ++arms;
  }
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, " 3");  // the name as the lookup gave it
  EXPECT_GE(arms, 2);
  EXPECT_NEAR(name->x1, p.backend.client_width(Win::View) / 2, 1);
  EXPECT_NEAR(name->y1, p.backend.client_height(Win::View) / 2, 1);
}

}  // namespace
}  // namespace kal
