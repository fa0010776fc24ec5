// The routes to the questions of the DXF output, walked with the hurried answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"
#include "support/question_walk.h"

namespace kal {
namespace {

const std::vector<std::string> kDxf = {"answer 9", "answer 6", "dialog out.DXF"};

// The DXF menu's answers, then `enters` Enters.
std::vector<std::string> dxf(std::vector<std::string> more, int enters = 0) {
  std::vector<std::string> reach = kDxf;
  reach.insert(reach.end(), more.begin(), more.end());
  for (int i = 0; i < enters; ++i) reach.push_back("answer");
  return reach;
}

// More answers: `more`, then `enters` Enters.
std::vector<std::string> dxf_more(std::vector<std::string> more, int enters = 0) {
  for (int i = 0; i < enters; ++i) more.push_back("answer");
  return more;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A point computed from A and B by a side and an angle, its results plotted on the screen
// (4 at the result menu) and the plot left (Q) for the CAD menu.
const std::vector<std::string> kToResultsPlot = {"answer 2",  "answer 1",  "answer A", "answer B",
                                                 "answer 50", "answer 30", "answer",   "answer",
                                                 "answer",    "answer",    "answer 4", "type Q"};

// Four stations (code "05") from chainage 0 to 245.6: a profile to draw.
const char* const kProfileJob =
    "NO.0                  100.3000        0.0000        0.0000 05\r\n"
    "NO.1                  106.5000       20.0000        0.0000 05\r\n"
    "NO.2                  112.7000       40.0000        0.0000 05\r\n"
    "END                   104.0000      245.6000        0.0000 05\r\n"
    "\x1a\r\n";

const test::QuestionRoutes kRoutes{{
    // Leaving the menu writes the drawing, and its work copy goes.
    {" 1:初期設定  2:ﾌﾟﾛｯﾄ追加  3:線追加  4:CAD起動 ", 180, kDxf, "", "", {}, "", {"work/K.DXF", "out.DXF"}},
    // The settings of item 1, one Enter further each.
    {"登録結線[0,1]", 314, dxf({"answer 1"}), "登録結線[0,1] 1 "},
    {"ﾓｼﾞｻｲｽﾞ[1.4,1.6,1.8,2.0,2.2,2.4,2.6] 1.8 ", 170, dxf({"answer 1"}, 1)},
    {"Z[0,1,2,3] 0 ", 171, dxf({"answer 1"}, 2)},
    {"ﾒｲ[0,1] 1 ", 172, dxf({"answer 1"}, 3)},
    {"ｺｰﾄﾞ[0,1] 0 ", 173, dxf({"answer 1"}, 4)},
    {"ﾎﾟｲﾝﾄ[0,1] 0 ", 334, dxf({"answer 1"}, 5)},
    {"マーク = ＋", 174, dxf({"answer 1"}, 6)},
    {"ﾏｰｸｻｲｽﾞ[0.8,1.0,1.2,1.5,1.7,2.0,2.5,3.0] 1.5 ", 362, dxf({"answer 1"}, 7)},
    {"距離丸め[0,1,2,3]", 373, dxf({"answer 1"}, 8), "距離丸め[0,1,2,3]  3 "},
    {"ﾏｽﾒ[5,10,25,50,100,200] ", 176, dxf({"answer 1"}, 9)},
    {"３次元出力[0,1] 1 ", 307, dxf({"answer 1"}, 10)},
    {"OK=[Y,N]Ｙ", 209, dxf({"answer 1"}, 11)},
    // "N" at the second settings: what was plotted is written, and told.
    {" [Enter] ",
     0,
     dxf({"answer 1"}, 12) + dxf_more({"answer 1"}, 11) + dxf_more({"answer N"}),
     "",
     "",
     {},
     "src/dxf/dxf_file.cpp"},
    // The points added to the plot, and those of a line.
    {"no.", -1, dxf({"answer 2"}), "", "", {}, "src/dxf/plot_settings.cpp"},
    {"no.", -1, dxf({"answer 3"}, 2), "", "", {}, "src/dxf/dxf_lines.cpp"},
    // The lines of item 3.
    {"[EXIT= 9 ] ｾﾝｼｭ=", 231, dxf({"answer 3"}), "[EXIT= 9 ] ｾﾝｼｭ= 0 "},
    {"[1ﾓﾄﾞﾙ= 99] ﾚｲﾔｰ=", 232, dxf({"answer 3"}, 1), "[1ﾓﾄﾞﾙ= 99] ﾚｲﾔｰ= 0 "},
    // A line to points plotted with a circle: the line may stop at the circle.
    {"マーク内の線を抜く[Y,N]Y", 374,
     dxf({"answer 1"}, 6) + dxf_more({test::utf8("answer ◎")}, 5) +
         dxf_more({"answer 3", "answer", "answer", "answer A", "answer B", "answer", "answer"})},
    // Lines drawn in the CAD program beside the job's own: the job's lines may be left out.
    {"背景の線も描画しますか[Y,N]Y",
     370,
     dxf_more({"answer", "answer 1", "answer A", "answer B"}, 4) +
         dxf_more({"answer 9", "answer 1", "answer 1", "answer B", "answer C", "answer", "answer", "answer 6",
                   "dialog out.DXF", "answer 1"},
                  12),
     "",
     "",
     {},
     "src/dxf/dxf_connections.cpp"},
    {"OK [NO= 9,YES= ENT]", 233, dxf({"answer 3", "answer", "answer", "answer A", "answer B", "answer"})},
    // A point computed from A and B, its results plotted (4 at the result menu) and the plot
    // left for the CAD menu: the DXF plot writes the work results beside the drawing.
    {"[1.5 2 2.3 2.6 3.3 3.6 4] 3", 254,
     kToResultsPlot + dxf_more({"answer 6", "dialog out.DXF", "answer 1"}, 12)},
    {"漢字文字幅80%  [0,1] 0", 308,
     kToResultsPlot + dxf_more({"answer 6", "dialog out.DXF", "answer 1"}, 13)},
    // The profile drawing switched on at the profile settings: the drawing's close plots it.
    {" 文字列   1:Rodidモード  2:汎用CADモード  1",
     144,
     {"answer 9", "answer 2", "answer 1", "answer", "answer 6", "dialog out.DXF", "answer"},
     "",
     kProfileJob},
}};

TEST(QuestionWalk, Dxf) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, DxfContinued) { test::walk_routes(kRoutes, 1, 2); }

}  // namespace
}  // namespace kal
