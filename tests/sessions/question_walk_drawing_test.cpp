// The routes to the questions of the CAD program, the line editor, the print and the
// screen plot, walked with the hurried answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

const std::vector<std::string> kCad = {"answer 9"};
const std::vector<std::string> kSheet = {"answer 9", "answer 4"};
const std::vector<std::string> kPrint = {"answer 9", "answer 5"};
const std::vector<std::string> kPrintSettings = {"answer 9", "answer 5", "answer 1"};

std::vector<std::string> plus(std::vector<std::string> reach, const std::vector<std::string>& more) {
  reach.insert(reach.end(), more.begin(), more.end());
  return reach;
}

const test::QuestionRoutes kRoutes{{
    // The CAD menu and the drawing settings.
    {"6:点名省略", 167, kSheet},
    {"ﾀﾃ=", 162, plus(kSheet, {"answer 2", "print cancel"}), "ﾀﾃ= .594 "},
    {"ﾖｺ=", 163, plus(kSheet, {"answer 2", "print cancel", "answer"}), "ﾖｺ= .841 "},
    {"縮尺=", 164, plus(kSheet, {"answer 3"}), "縮尺= 1111 ﾏﾃﾞ"},
    {"X0=", 165, plus(kSheet, {"answer 3", "answer"}), "X0=-158 "},
    {"Y0=", 166, plus(kSheet, {"answer 3", "answer", "answer"}), "Y0=-15 "},
    {"ｲﾄﾞｳ x=", 214, plus(kSheet, {"answer 4"})},
    {"ｲﾄﾞｳ y=", 215, plus(kSheet, {"answer 4", "answer 10"})},
    {"原点 X=", 363, plus(kSheet, {"answer 4", "answer"})},
    {"原点 Y=", 364, plus(kSheet, {"answer 4", "answer", "answer 10"})},
    {"回転角＝", 315, plus(kSheet, {"answer 5"})},
    {"省略点名= ", -1, plus(kSheet, {"answer 6"})},
    // The line editor (Enter at the main menu).
    {" 9:ｴﾃﾞｨﾀ ", 156, {"answer"}},
    {" 1:線の両端点  2:線の片端点  3:中止 1", 291, {"answer", "answer 6", "answer A", "answer"}},
    // An arc on the last segment of a run, its radius typed.
    {"R=", 29, {"answer", "answer 1", "answer A", "answer B", "click view 40 470", "answer"}},
    {"[ 0:小 1:大 ] 0 ",
     30,
     {"answer", "answer 1", "answer A", "answer B", "click view 40 470", "answer", "answer 100"}},
    // A line file that cannot be read (a folder of its name) when the job is read.
    {" 結線ファイルなしで読込みました [Enter] ", 1090, {}, "", "", {{"job.SEN/x", ""}}},
    // The screen plot.
    {"NO.   ", 110, {"answer 9", "answer 3", "answer A", "answer", "answer"}, "NO.   A"},
    {" ﾊﾞｲﾘﾂ=1", 141, {"answer 9", "answer 3", "answer A", "answer", "answer", "answer"}},
    // The print.
    {" 1:設定  2:追加ﾌﾟﾛｯﾄ  3:追加結線  4:ﾌﾟﾘﾝﾄ出力 ", 168, kPrint},
    {"登録結線[0:なし 1:一色 2:ﾚｲﾔｰ色] 0 ", 169, kPrintSettings},
    {"ﾓｼﾞｻｲｽﾞ[10,12,15,17,20] 12 ", 170, plus(kPrintSettings, {"answer"})},
    {"標高  [0,1,2,3] 0 ", 171, plus(kPrintSettings, {"answer", "answer"})},
    {"点名  [0,1]", 172, plus(kPrintSettings, {"answer", "answer", "answer"}), "点名  [0,1] 1 "},
    {"点情報[0,1] 0 ", 173, plus(kPrintSettings, {"answer", "answer", "answer", "answer"})},
    {"マスメ[5,10,20,25,50,100,200]", 176,
     plus(kPrintSettings, {"answer", "answer", "answer", "answer", "answer", "answer"})},
    {"枠線  [0,1] 0 ", 252,
     plus(kPrintSettings, {"answer", "answer", "answer", "answer", "answer", "answer", "answer"})},
    {"OK=[Y,N]Y ", 209,
     plus(kPrintSettings, {"answer", "answer", "answer", "answer", "answer", "answer", "answer", "answer"})},
    {"ｲﾝｸｶﾗｰ[0,1] 0 ", 178, plus(kPrint, {"answer 4"})},
    // The results kept (7, continue, at the result menu of a point computed from A and B)
    // are printed below the drawing.
    {"[0,6,7,8,9,10,11,12,13,14,15] 9",
     254,
     {"answer 2", "answer 1", "answer A", "answer B", "answer 50", "answer 30", "answer", "answer", "answer",
      "answer", "answer 7", "answer 9", "answer 5", "answer 4", "answer"}},
    {"線 [END= Q ] =", 183, plus(kPrint, {"answer 3"}), "線 [END= Q ] =0"},
    {"OK=[Y,N]Y ",
     17,
     plus(kPrint, {"answer 3", "answer", "answer A", "answer B", "answer"}),
     "",
     "",
     {},
     "src/drawing/print_output.cpp"},
    // The points of the extra line, the points added to the print, the screen plot's.
    {"no.", -1, plus(kPrint, {"answer 3", "answer"}), "", "", {}, "src/drawing/print_output.cpp"},
    {"no.", -1, plus(kPrint, {"answer 2", "answer"}), "", "", {}, "src/drawing/print_menu.cpp"},
    {"no.", -1, {"answer 9", "answer 3"}, "", "", {}, "src/drawing/screen_plot.cpp"},
    // A line drawn in the CAD program beside the job's own (A-B from the line editor, B-C
    // from the CAD menu): the print may leave the job's out.
    {"背景の線も描画しますか[Y,N]Y",
     370,
     {"answer", "answer 1", "answer A", "answer B", "answer",   "answer",   "answer",
      "answer", "answer 9", "answer 1", "answer 1", "answer B", "answer C", "answer",
      "answer", "answer 5", "answer 1", "answer 1", "answer",   "answer",   "answer",
      "answer", "answer",   "answer",   "answer",   "answer",   "answer",   "answer"},
     "",
     "",
     {},
     "src/drawing/printed_drawing.cpp"},
}};

TEST(QuestionWalk, Drawing) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, DrawingContinued) { test::walk_routes(kRoutes, 1, 2); }

// The menu and the layer and line-type questions put their labels across the text
// window, and the point list writes its list line over the answer: walked at the edge.
const test::QuestionRoutes kNarrowRoutes{{
    {" 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ  4:図面設定  5:ﾌﾟﾘﾝﾄ  6:DXF ", 155, kCad},
    {"ﾚｲﾔｰ", -1, {"answer", "answer 4"}, "15   0 "},
    // The point list writes its own line over the answer.
    {"no.", -1, {"answer", "answer 6"}, "", "", {}, "src/drawing/line_editor.cpp"},
    {"線種", 278, {"answer", "answer 4", "answer"}, "[ 0── 1 2---- 3 4－－－ 5 6─-─ 7 8─--─ 10:全て ] 10 "},
}};

TEST(QuestionWalk, DrawingAtTheWindowsEdge) { test::walk_routes_at_the_edge(kNarrowRoutes); }

}  // namespace
}  // namespace kal
