// Whole sessions at the menus and prompts of the traverses and the route programs read
// through the one reader: a number no item has is asked again with its reason (a negative
// one was error 5), Enter still leaves, and an observation typed after a slip stores the
// point the observation gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

const std::string kAbc =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "B                     100.0000      100.0000       20.0000 \r\n"
    "C                       0.0000      200.0000        0.0000 \r\n";

// The session's answers from the program's start, then the job's points saved from the
// main menu (座標管理 4 → 1); the run and the saved file's bytes.
struct SavedRun {
  test::SessionResult run;
  std::string saved;
};
SavedRun run_and_save(std::vector<std::string> script) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kAbc + "\x1a\r\n");
  const std::string out = (home.path() / "out.PRN").string();
  for (const char* a : {"answer 5", "answer 4", "answer 1"}) script.push_back(a);
  script.push_back("dialog " + out);
  SavedRun r{test::run_session(script, home, home.path(), {job.string()}), ""};
  r.saved = test::read_file(out);
  return r;
}

// Each menu: -1 and 1E9 are no item (they ended in error 5 or 6), a word is no number; Enter
// still goes back, to the main menu in the end (the second Enter, where the first is
// there, draws nothing).
TEST(QuestionSession, TheTraverseAndRouteMenusTakeOnlyTheirItems) {
  struct Case {
    std::vector<std::string> reach;
    std::string menu;                // what stands before "? "
    std::vector<std::string> leave;  // the Enters that reach the main menu
  } cases[] = {
      {{"answer 1"}, " 4:開放逆ﾄﾗﾊﾞｰｽ/ﾋﾟ  5:放射逆ﾄﾗﾊﾞｰｽ/ﾋﾟ   6:結線 ", {"answer", "answer"}},
      {{"answer 1", "answer 3"}, " 編集  6:新規   7:Yﾌｧｲﾙ  8:ﾃﾞｰﾀ  9:ﾌﾟﾘﾝﾄ  10:計算 ", {"answer", "answer"}},
      {{"answer 3"}, " 5:縦断勾配計算   6:一連路線計算   7:線形ﾌｧｲﾙ     8:結線 ", {"answer", "answer"}},
      {{"answer 3", "answer 6"}, " 6:クリア ", {"answer", "answer"}},
      {{"answer 3", "answer 7"}, " 線形ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ｴﾃﾞｨﾀ ", {"answer", "answer"}},
      {{"answer 3", "answer 5"}, " 1:データ入力  2:計算  3:クリア ", {"answer", "answer"}},
      {{"answer 9", "answer 2"},
       " 1:描画ON,OFF  2:縮尺  3:位置設定  4:項目変更  5:縦断勾配 ",
       {"answer", "answer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::utf8(c.menu));
    std::vector<std::string> script = c.reach;
    for (const char* a : {"answer -1", "answer 1E9", "answer X"}) script.push_back(a);
    script.insert(script.end(), c.leave.begin(), c.leave.end());
    const SavedRun r = run_and_save(script);
    ASSERT_EQ(r.run.status, 0) << r.run.stderr_text << test::utf8(r.run.transcript);
    EXPECT_EQ(r.run.transcript.find("エラー"), std::string::npos) << test::utf8(r.run.transcript);
    const std::string asked = c.menu + "? ";
    const std::string told = asked + "-1\r\n 数値が小さすぎます\r\n" + asked +
                             "1E9\r\n 数値が大きすぎます\r\n" + asked + "X\r\n 数値ではありません\r\n" +
                             asked + "\r\n";
    const std::size_t at = r.run.transcript.find(told);
    ASSERT_NE(at, std::string::npos) << test::utf8(r.run.transcript);
    EXPECT_NE(r.run.transcript.find("プログラムＮＯ=? ", at), std::string::npos)
        << test::utf8(r.run.transcript);
  }
}

// A radial traverse from A (100, 0, 10) with the backsight B due east (direction 90°):
// H = 30 gives the direction 120°, L = 100 the point X = 100 + 100 cos 120° = 50,
// Y = 100 sin 120° = 86.6025, and z = 2 with i = f = 1.5 the height 10 + 2 = 12. A slip
// at the menu and a comma at L= are asked again and change nothing.
TEST(QuestionSession, ARadialObservationAfterSlipsStoresThePointItGives) {
  const SavedRun r = run_and_save({"answer 1", "answer -1", "answer 2", "answer A", "answer B", "answer 1.5",
                                   "answer 30", "answer 1,00", "answer 100", "answer 2", "answer 1.5",
                                   "answer P1", "answer", "answer", "answer", "answer", "answer"});
  ASSERT_EQ(r.run.status, 0) << r.run.stderr_text << test::utf8(r.run.transcript);
  EXPECT_NE(r.run.transcript.find("L=? 1,00\r\n 数値ではありません\r\nL=? 100\r\n"), std::string::npos)
      << test::utf8(r.run.transcript);
  EXPECT_EQ(r.saved, kAbc +
                         "P1                     50.0000       86.6025       12.0000 91\r\n"
                         "\x1a\r\n");
}

}  // namespace
}  // namespace kal
