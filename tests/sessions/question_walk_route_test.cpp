// The walk of the hurried answers at the questions of the route programs: the route menu,
// the series route, the vertical alignment, the profile drawing's settings and the width
// stakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

using Lines = std::vector<std::string>;

Lines joined(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kSeries = {"answer 3", "answer 6"};
// The route A, IP.1 B with R = 100, ending at C.
const Lines kRouteTyped = {"answer 3", "answer 6", "answer 1",   "answer", "answer A",
                           "answer",   "answer B", "answer 100", "answer", "answer",
                           "answer",   "answer C", "answer 9999"};
const Lines kVertical = {"answer 3", "answer 5", "answer 1"};
const Lines kProfile = {"answer 9", "answer 2"};

const test::QuestionRoutes kRoutes{{
    {" 5:縦断勾配計算   6:一連路線計算   7:線形ﾌｧｲﾙ     8:結線 ", 63, {"answer 3"}},
    {"L=",
     69,
     {"answer 3", "answer 3", "answer A", "answer B", "answer 100", "answer 200", "answer KE", "answer",
      "answer CM", "answer"}},
    {"IA=", 70, {"answer 3", "answer 4"}, "IA= 0 "},
    {"R =", 67, {"answer 3", "answer 4", "answer 30"}, "R = 0 "},
    {"A1=", 280, {"answer 3", "answer 4", "answer 30", "answer 100"}, "A1= 0 "},
    {"A2=", 281, {"answer 3", "answer 4", "answer 30", "answer 100", "answer 20"}, "A2= 0 "},
    {" 6:クリア ", 246, kSeries},
    {"始点追加距離=  ", 75, joined(kSeries, {"answer 2"}), "始点追加距離=   0 "},
    {"測点間隔    =  ", 76, joined(kSeries, {"answer 2", "answer"}), "測点間隔    =   20 "},
    {"中心+縦勾[0,1] ", 77, joined(kSeries, {"answer 2", "answer", "answer"}), "中心+縦勾[0,1]  0 "},
    {"距離丸[1000,100,10] ", 78, joined(kSeries, {"answer 2", "answer", "answer", "answer"}),
     "距離丸[1000,100,10]  1000 "},
    {"最初の IP 番号＝ ", 79, joined(kSeries, {"answer 1"}), "最初の IP 番号＝  1 "},
    {"ｽﾀｰﾄ点＝", 80, joined(kSeries, {"answer 1", "answer"})},
    {" 入力 IP 番号  ", 361, joined(kSeries, {"answer 1", "answer", "answer A"}), " 入力 IP 番号  1 "},
    {" の点＝", 81, joined(kSeries, {"answer 1", "answer", "answer A", "answer"}), "IP.1 の点＝"},
    {"半径   Ｒ＝", 82, joined(kSeries, {"answer 1", "answer", "answer A", "answer", "answer B"}),
     "半径   Ｒ＝ 0 "},
    {"ﾊﾟﾗﾒｰﾀ  Ａ１＝", 280,
     joined(kSeries, {"answer 1", "answer", "answer A", "answer", "answer B", "answer 100"}),
     "ﾊﾟﾗﾒｰﾀ  Ａ１＝ 0 "},
    {"ﾊﾟﾗﾒｰﾀ  Ａ２＝", 281,
     joined(kSeries, {"answer 1", "answer", "answer A", "answer", "answer B", "answer 100", "answer"}),
     "ﾊﾟﾗﾒｰﾀ  Ａ２＝ 0 "},
    {" 線形ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ｴﾃﾞｨﾀ ", 282, {"answer 3", "answer 7"}},
    {" 1:地盤縦断化 2:計画縦断化 3:中心座標地盤  4:中心座標計画 ", 319, joined(kRouteTyped, {"answer 4"})},
    {"始点登録 [L,N] No. ", 21, joined(kRouteTyped, {"answer 3"}), "始点登録 [L,N] No.  4 "},
    {" スタート点名 or 追加距離 ", 83, joined(kRouteTyped, {"answer 5"})},
    {"L=", 207, joined(kRouteTyped, {"answer 5", "answer", "answer"})},
    {" 1:データ入力  2:計算  3:クリア ", 317, {"answer 3", "answer 5"}},
    {"変化点NO.", 335, kVertical, "変化点NO. 0 "},
    {"追加距離      TD=", 72, joined(kVertical, {"answer"}), "追加距離      TD= 0 "},
    {"標高           Z=", 73, joined(kVertical, {"answer", "answer 0"}), "標高           Z= 0 "},
    {"曲長         VCL=", 74,
     joined(kVertical, {"answer", "answer 0", "answer 100", "answer", "answer", "answer 100"}),
     "曲長         VCL= 0 "},
    {"追加距離 TD=", 72, {"answer 3", "answer 5", "answer 2"}},
    {" 1:描画ON,OFF  2:縮尺  3:位置設定  4:項目変更  5:縦断勾配 ", 340, kProfile},
    {" 縮尺 縦 [20,50,100,200,400,500,1000,2000]=", 313, joined(kProfile, {"answer 2"}),
     " 縮尺 縦 [20,50,100,200,400,500,1000,2000]= 1000 "},
    {" 縮尺 横 [20,50,100,200,400,500,1000,2000]=", 341, joined(kProfile, {"answer 2", "answer"}),
     " 縮尺 横 [20,50,100,200,400,500,1000,2000]= 1000 "},
    {"ＤＬ＝", 342, joined(kProfile, {"answer 3"}), "ＤＬ＝ 0 "},
    {"ＤＬｽｹｰﾙ天高＝", 343, joined(kProfile, {"answer 3", "answer"}), "ＤＬｽｹｰﾙ天高＝ 0 "},
    {"始点追加距離＝", 344, joined(kProfile, {"answer 3", "answer", "answer"}), "始点追加距離＝ 0 "},
    {"終点追加距離＝", 345, joined(kProfile, {"answer 3", "answer", "answer", "answer"}),
     "終点追加距離＝ 0 "},
    {" 1:タイプ  2:項目間隔  3:文字設定 ", 346, joined(kProfile, {"answer 4"})},
    {"始点空間mm ＝", 351, joined(kProfile, {"answer 4", "answer 2"}), "始点空間mm ＝ 20 "},
    {"終点空間mm ＝", 352, joined(kProfile, {"answer 4", "answer 2", "answer"}), "終点空間mm ＝ 20 "},
    {"ＤＬﾗｲﾝ間mm＝", 353, joined(kProfile, {"answer 4", "answer 2", "answer", "answer"}),
     "ＤＬﾗｲﾝ間mm＝ 5 "},
    {"項目間隔mm ＝", 354, joined(kProfile, {"answer 4", "answer 2", "answer", "answer", "answer"}),
     "項目間隔mm ＝ 1 "},
    {"ﾊﾞｰﾁｶﾙ y値引出長mm＝", 355,
     joined(kProfile, {"answer 4", "answer 2", "answer", "answer", "answer", "answer"}),
     "ﾊﾞｰﾁｶﾙ y値引出長mm＝ 60 "},
    {"ﾊﾞｰﾁｶﾙ補助点間隔m[0,5,10]＝", 356,
     joined(kProfile, {"answer 4", "answer 2", "answer", "answer", "answer", "answer", "answer"}),
     "ﾊﾞｰﾁｶﾙ補助点間隔m[0,5,10]＝ 0 "},
    {"値文字ｻｲｽﾞmm [1.8  2  2.2  2.5  3]＝", 357, joined(kProfile, {"answer 4", "answer 3"}),
     "値文字ｻｲｽﾞmm [1.8  2  2.2  2.5  3]＝ 2.4 "},
    {"値文字幅％[50,60,70,80,90,100]＝", 358, joined(kProfile, {"answer 4", "answer 3", "answer"}),
     "値文字幅％[50,60,70,80,90,100]＝ 70 "},
    {"点名プラス杭に置換[0,1]＝ ", 359, joined(kProfile, {"answer 4", "answer 3", "answer", "answer"}),
     "点名プラス杭に置換[0,1]＝  0 "},
    {"旗揚げ NO. 付き[0,1]＝ ", 360, joined(kProfile, {"answer 4", "answer 3", "answer", "answer", "answer"}),
     "旗揚げ NO. 付き[0,1]＝  1 "},
    {" 1:道路  2:道路mm  3:簡易  4:渓流  5:山腹  6:多線種  7:修正 ", 347,
     joined(kProfile, {"answer 4", "answer 1"})},
    // Q leaves the rows as they were, and the editor's end works out the table's lower edge
    // again, now with the DL line spacing that the first use sets after it.
    {" 行目の項目＝ ",
     348,
     joined(kProfile, {"answer 4", "answer 1", "answer 7"}),
     " 行目の項目＝ 14:勾　　配",
     "",
     {},
     "",
     {"job.SEN"}},
    {"項目幅 [10,12,15,17,18,20]＝", 349, joined(kProfile, {"answer 4", "answer 1", "answer 7", "answer"}),
     "項目幅 [10,12,15,17,18,20]＝ 15 mm "},
    {"数値丸め [1,2,3]＝", 350, joined(kProfile, {"answer 4", "answer 1", "answer 7", "answer", "answer"}),
     "数値丸め [1,2,3]＝ 3 桁 "},
}};

TEST(QuestionWalk, Route) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, RouteContinued) { test::walk_routes(kRoutes, 1, 2); }

}  // namespace
}  // namespace kal
