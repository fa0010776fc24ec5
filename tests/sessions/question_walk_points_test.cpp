// The walks of the questions of the point store, the program's frame and the console's
// own questions: each route types the answers that reach its question from the start of
// the program, and the walk types every hurried answer there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

// Two points named A (1 and 3): a lookup of A asks which.
const char* const kTwoNamedA =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "B                     100.0000      100.0000       20.0000 \r\n"
    "A                       0.0000      200.0000        0.0000 \r\n"
    "\x1a\r\n";

using Reach = std::vector<std::string>;
const Reach kInput = {"answer 5", "answer 1"};                // the point input's modes
const Reach kPrint = {"answer 5", "answer 3"};                // the coordinate print's list
const Reach kCorrect = {"answer 5", "answer 1", "answer 6"};  // the correction
Reach then(Reach r, const std::vector<std::string>& more) {
  r.insert(r.end(), more.begin(), more.end());
  return r;
}

const test::QuestionRoutes kPointRoutes{{
    // The coordinate menu and its file menus.
    {"11:新規 ", 103, {"answer 5"}, "11:新規     12:ﾏｳｽ調整 "},
    {"メモリーをクリアします [Y,N] N", 318, {"answer 5", "answer 11"}},
    {" ﾌｧｲﾙ 1:ｶｷｺﾐ  2:1ﾌﾞｶｷｺﾐ  3:ﾖﾐｺﾐ  4:ﾂｲｶﾖﾐｺﾐ  5:ｴﾃﾞｨﾀ ", 113, {"answer 5", "answer 4"}},
    {" 5:ｴﾃﾞｨﾀ ", 114, {"answer 5", "answer 5"}},
    // The point input.
    {"10:簡易入力 11:ｴｸｾﾙ入力", 247, kInput},
    {" ｲﾝ NO. ", 104, then(kInput, {"answer 0"}), " ｲﾝ NO.  4 "},
    {" ﾃﾝﾒｲ=", 105, then(kInput, {"answer 0", "answer"})},
    {" X=", 106, then(kInput, {"answer 0", "answer", "answer P"})},
    {" Y=", 107, then(kInput, {"answer 0", "answer", "answer P", "answer 10"})},
    {" Z=", 108, then(kInput, {"answer 5", "answer", "answer P", "answer 10", "answer 20"})},
    {" ｵｰﾄﾃﾝﾒｲ= ", 249, then(kInput, {"answer 2", "answer"}), " ｵｰﾄﾃﾝﾒｲ= T.1"},
    {" Z 入力なし[Y,N]Y", 17, then(kInput, {"answer 10"})},
    {"置換前文字＝ ", 239, then(kInput, {"answer 8", "answer A", "answer"}), "置換前文字＝  "},
    {"置換後文字＝ ", 240, then(kInput, {"answer 8", "answer A", "answer", "answer A"})},
    // The correction.
    {" 訂正  1:全部  2:点名  3:名XYZ  4:ﾏｰｸ,ｺｰﾄﾞ 1", 339, kCorrect},
    {" ｲﾝ NO. ", 109, then(kCorrect, {"answer"}), " ｲﾝ NO. 1"},
    {" ﾃﾝﾒｲ= ", 110, then(kCorrect, {"answer", "answer"}), " NO. 1  ﾃﾝﾒｲ= A"},
    {" X= ", 106, then(kCorrect, {"answer", "answer", "answer"}), " X=  100 "},
    {" Y= ", 107, then(kCorrect, {"answer", "answer", "answer", "answer"}), " Y=  0 "},
    {" Z= ", 108, then(kCorrect, {"answer", "answer", "answer", "answer", "answer"}), " Z=  10 "},
    {" マークNO= ", 337, then(kCorrect, {"answer", "answer", "answer", "answer", "answer", "answer"}),
     " マークNO= 0"},
    {" コード= ", 338,
     then(kCorrect, {"answer", "answer", "answer", "answer", "answer", "answer", "answer"})},
    // The list of points and its commands.
    {"no.", 15, kPrint},
    {"   ~ no.", 129, then(kPrint, {"answer A-"})},
    {"X=", -1, then(kPrint, {"answer /"})},
    {"Y=", -1, then(kPrint, {"answer /", "answer 10"})},
    {"[10,20,30,40,50,70,100]ﾊﾝｲ=", 201, then(kPrint, {"answer A+"})},
    // The coordinate list and the lookups.
    {" ﾘｽﾄ NO.", 203, {"answer 5", "answer 2"}},
    {" ]*100 ", 205, {"answer 5", "answer 2", "answer J"}, " ]*100  0 "},
    {"NO. ", 206, {"answer 5", "answer 2", "answer ZZZ"}},
    {" の点番に NAME あり No.",
     283,
     {"answer 5", "answer 2", "answer A"},
     " 1 3 の点番に A あり No.1",
     kTwoNamedA},
    {"NO.", 102, {"answer 5", "answer 2", "answer L", "key Left"}},
    {"NO. ", -1, {"answer 5", "answer 2", "answer L", "type P"}},
    // The start number of points received, and the choice at points on one spot.
    {"登録開始[L] No. ", 255, {"answer 8", "answer 2", "answer 2"}, "登録開始[L] No.  4 "},
    // The points received stored from 2 on, over B and C: the user is asked first.
    {" 上書きしますか [Y,N] N", 17, {"answer 8", "answer 2", "answer 2", "answer 2"}},
    {"1:同点削除  2:同名変更  3:１＋２ ", 260, then(kInput, {"answer 9"}), "", kTwoNamedA},
    // The pick of a point: its number, or its coordinates.
    {"NO.", 3, {"answer 12"}},
    {"X=", 4, then(kInput, {"answer 10", "answer"})},
    {"Y=", 204, then(kInput, {"answer 10", "answer", "answer 5"})},
    {"Z=",
     57,
     then(kInput, {"answer 10", "answer N", "answer 5", "answer 5"}),
     "",
     "",
     {},
     "src/points/point_pick.cpp"},
}};

// A SIMA job holding a point whose name (a lead byte before a blank) a point file cannot
// hold as it is.
const char* const kCutNameJob =
    "G00,1,J,\r\nA00,\r\n"
    "A01,    1 ,A\x82 B           ,      40.062500 ,     -50.750000 ,      6.0000 ,\r\n"
    "A99,\r\n";

const test::QuestionRoutes kPointFileRoutes{{
    // The save of a point file names the points it writes under other names.
    {" [Enter] ",
     -1,
     {"answer 5", "answer 5", "answer 3", "dialog J.SIM", "answer 5", "answer 4", "answer 1", "dialog P.PRN"},
     "",
     "",
     {{"J.SIM", kCutNameJob}},
     "src/points/point_file.cpp",
     // The pause is read, and the save goes on.
     {"P.PRN", "P.SEN"}},
}};

TEST(QuestionWalk, Points) { test::walk_routes(kPointRoutes, 0, 2); }

TEST(QuestionWalk, PointsContinued) { test::walk_routes(kPointRoutes, 1, 2); }

TEST(QuestionWalk, PointFiles) { test::walk_routes(kPointFileRoutes); }

const test::QuestionRoutes kFrameRoutes{{
    {"  プログラムＮＯ=", 2, {}},
    // The job named at the start is missing.
    {" [Enter] ", -1, {}, "", test::kNoJobFile, {}, "src/frame/startup.cpp"},
    {" 範囲 ＝", 101, {"answer 12", "answer A"}, " 範囲 ＝ 38  (m) "},
}};

TEST(QuestionWalk, Frame) { test::walk_routes(kFrameRoutes); }

// A yes-or-no question, and the mouse calibration's: a click far from the cross gives a
// factor that is not used, one on it the factor offered.
const test::QuestionRoutes kConsoleRoutes{{
    {"本当にすべての面積結線を削除しますか？[Y,N]Y ", 17, {"answer 6", "answer 7"}},
    {" [Enter] ",
     -1,
     {"answer 5", "answer 12", "click view 100 100"},
     "",
     "",
     {},
     "src/frame/calibration.cpp"},
    {"調整率を保存しますか[Y,N] Y ", -1, {"answer 5", "answer 12", "click view 1000 1576"}},
}};

TEST(QuestionWalk, Console) { test::walk_routes(kConsoleRoutes); }

}  // namespace
}  // namespace kal
