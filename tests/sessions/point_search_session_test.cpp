// The point search of the main menu and the lookup's W command, as whole sessions.
#include <gtest/gtest.h>

#include "frame/session.h"
#include "support/program.h"

namespace kal {
namespace {

using test::contains;

// A job of three points, point 3 named C: the search takes a point of the job (a number
// past the last point names none).
struct PointSearch : ::testing::Test {
  test::TempDir home;
  test::SessionResult run(const std::vector<std::string>& script) {
    const auto job = home.path() / "job.PRN";
    test::write_file(job,
                     "A                       0.0000        0.0000        0.0000 \r\n"
                     "B                       0.0000      100.0000        0.0000 \r\n"
                     "C                     100.0000      100.0000        0.0000 \r\n"
                     "\x1a\r\n");
    return test::run_session(script, home, home.path(), {job.string()});
  }
};

TEST_F(PointSearch, AsksThePointAndTheRangeAndComesBackToTheMenu) {
  auto r = run({"answer 12", "answer 3", "answer 50", "answer 11", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " 検索点 A\r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[[=],P,M,L,J,I,O,=,Q] 3 ")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "NO. 3 ----- C   ")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[5,10,20,30,50,100,200,500,1000]\r\n 範囲 ＝")) << r.transcript;
  // Back at the main menu, then END.
  EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]")) << r.transcript;
}

TEST_F(PointSearch, TranscriptHoldsEachAnswerOnceAsItWasEntered) {
  // Typed key by key, with a mistake taken back: the transcript reads like the session.
  auto r = run({"answer 12", "answer 3", "type 5", "key Backspace", "answer 100.000"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, " (m) ? 100.000\r\n")) << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "? 5")) << r.transcript;
  // No keystrokes run together into an answer (the folder names in the transcript may
  // hold any digits, so only answers are looked at).
  EXPECT_FALSE(contains(r.transcript, "? 110")) << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "? 5100")) << r.transcript;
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
  // The point found is one typed and registered at the search's prompt ("I"), named 3.
  test::TestProgram p({"answer 12", "answer I", "answer 10", "answer 20", "answer 3", "answer", "answer 50"});
  EXPECT_EQ(run_kalvori(p.pf), 0);
  // Back at the main menu the view shows the found point with the mark of the point in
  // hand: a red "+" set half a text cell left and a cell up from the centre of the view,
  // and its name in red right after it.
  const std::vector<DrawOp>& ops = p.backend.ops(Win::View);
  const DrawOp* plus = nullptr;
  const DrawOp* name = nullptr;
  for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
    if (ops[i].kind == DrawOp::Text && ops[i].colour == 2 && ops[i].text == "+" &&
        ops[i + 1].kind == DrawOp::Text) {
      plus = &ops[i];
      name = &ops[i + 1];
    }
  }
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(name->text, " 3");  // the name as the lookup gave it (a number name with its blank)
  EXPECT_EQ(name->colour, 2);
  EXPECT_EQ(name->y1, plus->y1);
  EXPECT_GT(name->x1, plus->x1);
  // The marker stands at the centre: the "+" starts a text cell cs up and 0.3 cs left of
  // it, cs = (font size 8 + offset 0) x 1.43 view units.
  const double cs = 8 * static_cast<double>(1.43f);
  EXPECT_NEAR(plus->x1, p.backend.client_width(Win::View) / 2 - 0.3 * cs, 1e-3);
  EXPECT_NEAR(plus->y1, p.backend.client_height(Win::View) / 2 - cs, 1e-3);
}

}  // namespace
}  // namespace kal
