// The routes to the questions of the coordinate-geometry and transformation menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

// The transformation by reference lines A-B before and A-B after: a scale of 1.
const std::vector<std::string> kToScale = {"answer 7", "answer 1", "answer A",
                                           "answer B", "answer A", "answer B"};

std::vector<std::string> with(std::vector<std::string> r, const std::vector<std::string>& more) {
  r.insert(r.end(), more.begin(), more.end());
  return r;
}

// The cross sections' menu, from the transformation menu's item 9.
const std::vector<std::string> kToSectionMenu = {"answer 7", "answer 9"};

// The programs.ini that names the stand-in of the datum-conversion tool.
const std::string kDatumTool = std::string("TKY2JGD.EXE=") + KALVORI_FAKE_DATUM_TOOL + "\n";

const test::QuestionRoutes kRoutes{{
    {"11:円の延長 12:直線延長 13:機械放射 14:結線 ", 25, {"answer 2"}},
    {"<ADC H=", 196, {"answer 2", "answer 2", "answer A", "answer B", "answer C", "answer 45"}},
    // The chain of circles about A and B.
    {"AR=", 36, {"answer 2", "answer 6", "answer A", "answer B"}},
    {"BR=", 37, {"answer 2", "answer 6", "answer A", "answer B", "answer 80"}},
    {"ﾍﾝ A B C =",
     38,
     {"answer 2", "answer 6", "answer A", "answer B", "answer 80", "answer 70", "answer", "answer"}},
    // The circle about C cutting the line A-B moved by W.
    {"W=", 284, {"answer 2", "answer 7", "answer A", "answer B", "answer C"}, "W= 0 "},
    {"R=", 43, {"answer 2", "answer 7", "answer A", "answer B", "answer C", "answer 5"}, "R=  0  "},
    {" 1:ＡＢ点変更  2:すべて変更  3:ＷとＲ変更  4:終了 ",
     378,
     {"answer 2", "answer 7", "answer A", "answer B", "answer C", "answer 5", "answer 200", "answer",
      "answer"},
     " 1:ＡＢ点変更  2:すべて変更  3:ＷとＲ変更  4:終了  1  "},
    {"[直線＝＋L，円＝－L] L= ", 44, {"answer 2", "answer 9", "answer A", "answer B", "answer C"}},
    // The offset of the continuous parallel.
    {"W=", 35, {"answer 2", "answer 8", "answer A", "answer B"}, "", "", {}, "src/cogo/line_frame.cpp"},
    // The offset of its next segment (the first at 0, C the next vertex).
    {"W=",
     35,
     {"answer 2", "answer 8", "answer A", "answer B", "answer 0", "answer C"},
     "W= 0 ",
     "",
     {},
     "src/cogo/line_items.cpp"},
    // The extensions: along A-B, and along the arc of radius 100 from A.
    {"L=", 188, {"answer 2", "answer 12", "answer A", "answer B"}},
    {"(ﾁｭｳｼﾝ= ENT) R=", 29, {"answer 2", "answer 11", "answer A", "answer B", "answer"}},
    {"L=", 47, {"answer 2", "answer 11", "answer A", "answer B", "answer", "answer 100"}},
    {"11:日本測地2000 ", 140, {"answer 7"}},
    {"ﾊﾞｲﾘﾂ=", 141, kToScale, "ﾊﾞｲﾘﾂ= 1  "},
    {" 1:ﾚﾝｿﾞｸ  2:ｷﾘｶｴ  3:ﾀﾝﾄﾞｸ  ENT:END ", 142, with(kToScale, {"answer"})},
    {"ｼｮﾃﾝﾄｳﾛｸ[U,L,N] No. ", 309, with(kToScale, {"answer", "answer 3"}), "ｼｮﾃﾝﾄｳﾛｸ[U,L,N] No.  4 "},
    // The cross sections: the menu, the base line on A-B, its turn, the attributes, the
    // placing of a pass (point A at a pitch of 5, stored from 4, the next free number) and
    // the moves of item 10.
    {" 1:基準設定  2:方向変更  3:基点移動  4:属性変更  5:変換開始 ", 146, kToSectionMenu},
    {"ｼﾌﾄ L= 0 ", 134, with(kToSectionMenu, {"answer 1", "answer A", "answer B"})},
    {"ｶｲﾃﾝｶｸ= ", 135, with(kToSectionMenu, {"answer 2"})},
    {"ZX->XY[0,1]", 147, with(kToSectionMenu, {"answer 4"}), "ZX->XY[0,1] 1 "},
    {"配置ﾋﾟｯﾁ= ", 143, with(kToSectionMenu, {"answer 4", "answer 1"}), "配置ﾋﾟｯﾁ=  0 "},
    {"配置 DH=", 143,
     with(kToSectionMenu, {"answer 4", "answer 1", "answer 5", "answer 5", "answer A", "answer", "answer 4",
                           "answer", "answer 5"}),
     "配置 DH= 5 "},
    {"ｲﾄﾞｳﾋﾟｯﾁ=", 143, {"answer 7", "answer 10"}},
    {"ｲﾄﾞｳDH=", 145, {"answer 7", "answer 10", "answer 5"}, "ｲﾄﾞｳDH= 5 "},
    // The SIMA profile: sorted or not, then on to the cross sections.
    {"ソートしますか[Y,N]Y ", 17, {"answer 7", "answer 7", "dialog out.sim"}},
    {"横断面SIMAへ行きますか[Y,N]Y ",
     17,
     {"answer 7", "answer 7", "dialog out.sim", "answer", "answer B", "answer"}},
    // The datum conversion by the stand-in tool: its files kept or deleted.
    {" このﾌｧｲﾙを消しますか[Y,N]Y",
     377,
     {"answer 7", "execute", "answer 11"},
     "",
     "",
     {{"windows/programs.ini", kDatumTool}}},
}};

TEST(QuestionWalk, CoordinateGeometryMenus) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, CoordinateGeometryMenusContinued) { test::walk_routes(kRoutes, 1, 2); }

}  // namespace
}  // namespace kal
