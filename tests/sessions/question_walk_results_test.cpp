// The routes to the questions of the end of a computation: the result menu and its items,
// the registration of a computed point and the print of the results.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/question_walk.h"

namespace kal {
namespace {

// One side and one angle from A and B (L = 50, H = 30): one point registered on its
// offered name and number, then Enter at A and at the menu.
std::vector<std::string> to_result_menu(std::vector<std::string> more = {}) {
  std::vector<std::string> r = {"answer 2",  "answer 1", "answer A", "answer B", "answer 50",
                                "answer 30", "answer",   "answer",   "answer",   "answer"};
  r.insert(r.end(), more.begin(), more.end());
  return r;
}

const std::vector<std::string> kToPointName = {"answer 2", "answer 1",  "answer A",
                                               "answer B", "answer 50", "answer 30"};

// The transformation by reference lines A-B and A-B at a scale of 1E149: C lands past
// every coordinate, and the computation ends there.
const std::vector<std::string> kToUnusablePoint = {"answer 7",     "answer 1", "answer A",
                                                   "answer B",     "answer A", "answer B",
                                                   "answer 1E149", "answer 1", "answer C"};

// A job of A, B, C and points 4 to 9999: every number of the table in use.
std::string full_job() {
  std::string job = kal::test::kRouteJob;
  job.resize(job.size() - 3);  // the end mark
  char row[80];
  for (int i = 4; i <= 9999; ++i) {
    std::snprintf(row, sizeof row, "P%-20d%10.4f%14.4f%14.4f \r\n", i, 1000.0 + i, 2000.0, 0.0);
    job += row;
  }
  return job + "\x1a\r\n";
}

std::vector<std::string> with(std::vector<std::string> r, const std::vector<std::string>& more) {
  r.insert(r.end(), more.begin(), more.end());
  return r;
}

const test::QuestionRoutes kRoutes{{
    {" 計算をここで終えます [Enter] ", -1, kToUnusablePoint},
    // The point offered as 10000 in a full table, on its name and number.
    {" この点の前までに計算した点は登録しました [Enter] ",
     -1,
     {"answer 2", "answer 1", "answer A", "answer B", "answer 50", "answer 30", "answer", "answer"},
     "",
     full_job()},
    // The transformation names no work: the print asks for it.
    {"作業名＝ ", 253, with(kToUnusablePoint, {"answer", "answer 1"})},
    // Heron's area of one triangle: the computation picked no point.
    {" 結果 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  ENT:ﾊﾟｽ ",
     23,
     {"answer 6", "answer 1", "answer L1", "answer 30", "answer 40", "answer 50", "answer", "answer Q"},
     "",
     "",
     {},
     "",
     {"work/PRINTR.DAT"}},
    // The columns of the coordinate list's print (座標管理 3) of point A.
    {"ﾌﾟﾘﾝﾄ出力項目選択", 179, {"answer 5", "answer 3", "answer A", "answer"}, "ﾏｰｸ  ｺｰﾄﾞ "},
    // Passing the results on keeps them in the results file.
    {" 7:継続   ENT:ﾊﾟｽ", 14, to_result_menu(), "", "", {}, "", {"work/PRINTR.DAT"}},
    {" 1:ﾌﾟﾘﾝﾄﾃﾞｰﾀ   2:入力結果ﾃﾞｰﾀ  1 ", 293, to_result_menu({"answer 3", "dialog cancel"})},
    {" 1:結線削除   2:結線＋新点削除  3:ｷｬﾝｾﾙ ", 248, to_result_menu({"answer 6"})},
    {" ﾃﾝﾒｲ= ", 12, kToPointName, " 4 ﾃﾝﾒｲ= T.1 "},
    {"z=", 194, with(kToPointName, {"answer +"})},
    {" ﾃﾝﾊﾞﾝ=",
     13,
     {"answer 2", "answer 1", "answer A", "answer B", "answer 50", "answer 30", "answer"},
     "T.1 ﾃﾝﾊﾞﾝ= 4 "},
    {"年月日＝ ", 190, to_result_menu({"answer 1"}), "年月日＝ 2026/01/01"},
    {" _ 毎改ﾍﾟｰｼﾞ[0,1] 0 ", 191, to_result_menu({"answer 1", "answer"})},
    {"ﾌｫﾝﾄ,ｻｲｽﾞ", 193, to_result_menu({"answer 1", "answer", "answer", "print cancel"}),
     "ﾌｫﾝﾄ,ｻｲｽﾞ[ 明 ｺﾞｼ ][ 7 8 9 10 11 12 ] 11 "},
}};

TEST(QuestionWalk, Results) { test::walk_routes(kRoutes); }

// A number with letters after it at the point number is a new name, never the number it
// starts with: "2abc" stored the point over B. From A (100, 0) along A-B (east, 100 long)
// with A-C = 50 and the angle at C 30: the sine rule gives B = asin(0.25) = 14.4775, so
// A = 135.5225 and C = A + 50 (cos 225.5225, sin 225.5225) = (64.9685, -35.6763).
TEST(QuestionSession, APointNumberWithLettersAfterItIsANameAndReplacesNoPoint) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, test::kRouteJob);
  const std::string out = (home.path() / "out.PRN").string();
  const auto r =
      test::run_session(with(kToPointName, {"answer", "answer 2abc", "answer", "answer", "answer", "answer",
                                            "answer 5", "answer 4", "answer 1", "dialog " + out}),
                        home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("2abc ﾃﾝﾊﾞﾝ= 4 ? "), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(out),
            "A                     100.0000        0.0000       10.0000 \r\n"
            "B                     100.0000      100.0000       20.0000 \r\n"
            "C                       0.0000      200.0000        0.0000 \r\n"
            "2abc                   64.9685      -35.6763        0.0000 91\r\n\x1a\r\n");
}

}  // namespace
}  // namespace kal
