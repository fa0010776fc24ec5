// The routes to the questions of the area computations' menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/question_walk.h"

namespace kal {
namespace {

// A parcel L1 of A, B and C taken into the division.
const std::vector<std::string> kToDivision = {"answer 6", "answer 5", "answer L1", "answer A",
                                              "answer B", "answer C", "answer"};

// The coordinate triangles of a new parcel L1 on A, B and C.
const std::vector<std::string> kToCorners = {"answer 6", "answer 3", "answer",   "answer",   "answer @L1",
                                             "answer",   "answer A", "answer B", "answer C", "answer"};

// A land-survey table of one parcel: the head line ends at "備考２".
const std::string kSurveyTable = "印,町村,大字,字,地番,備考２\r\n,町,大字,字,1-1\r\n";

std::vector<std::string> with(std::vector<std::string> r, const std::vector<std::string>& more) {
  r.insert(r.end(), more.begin(), more.end());
  return r;
}

const test::QuestionRoutes kRoutes{{
    {" 7:面積結線削除 8:直線延長  9:土地調査 ", 122, {"answer 6"}},
    // Heron's table: the parcel number, then the sides.
    {"[Q] 地番＝", 65, {"answer 6", "answer 1"}},
    // Leaving the table closes it in the results with its total.
    {"a=", 124, {"answer 6", "answer 1", "answer L1"}, "", "", {}, "", {"work/PRINTR.DAT"}},
    {"b=", 125, {"answer 6", "answer 1", "answer L1", "answer 30"}},
    {"c=", 126, {"answer 6", "answer 1", "answer L1", "answer 30", "answer 40"}},
    // The triangle table: the rounding, then a base and its height.
    {"  三斜丸め[ 10 20 100 1000 ] T=100", 78, {"answer 6", "answer 2"}},
    {"底辺＝", 127, {"answer 6", "answer 2", "answer", "answer L1"}, "", "", {}, "", {"work/PRINTR.DAT"}},
    {"高さ＝", 128, {"answer 6", "answer 2", "answer", "answer L1", "answer 10"}},
    // The coordinate triangles: the sheet's form, the parcel and its corners.
    {" 様式   0:座標+三辺+三斜   1:三辺+三斜   2:三斜   0", 267, {"answer 6", "answer 3", "answer"}},
    {"地番= ", 123, {"answer 6", "answer 3", "answer", "answer"}, "", "", {}, "", {"work/PRINTR.DAT"}},
    // Leaving the corners ends the parcel's area links and its table in the results.
    {"ANO.", 130, kToCorners, "", "", {}, "", {"work/K.D", "work/PRINTR.DAT"}},
    {"BNO.", 131, with(kToCorners, {"answer A"})},
    {"CNO.", 132, with(kToCorners, {"answer A", "answer B"})},
    // The coordinate area's sheet form.
    {" 様式  0:簡易  1:直角  2:直角距離  3:倍横距  4:倍横距距離 0", 268, {"answer 6", "answer 4"}},
    // The division: a new parcel typed as "@L1", a parcel to delete, the division's menu,
    // its area and distance, the correction menu and the registration of the parcel.
    {"新規 [Y,W,N]Y ", 323, {"answer 6", "answer 5", "answer @L1"}},
    {"削除地番= ", 294, {"answer 6", "answer 5", "answer K"}},
    {" 5:平行面割  6:平行距割  7:１点分割  8:画地修正", 133, kToDivision},
    {"分割面積=", 136, with(kToDivision, {"answer 5"})},
    {"基準からの距離=", 137, with(kToDivision, {"answer 6"})},
    {" 1:点変更  2:点挿入  3:点除外  4:画地登録  5:ｴﾃﾞｨﾀ ", 138, with(kToDivision, {"answer 8"})},
    {"地番= ", 139, with(kToDivision, {"answer 8", "answer 4"})},
    {" 画地の種類選択    1:閉合  2:開放  ", 0, with(kToDivision, {"answer 8", "answer 4", "answer L2"})},
    // The land-survey table: its menu, the file's, where the items show, which parcels
    // show, the extraction with no table file.
    {" 1:新規   2:編集  3:読込&書込  4:標示切替  5:抽出印刷 ", 330, {"answer 6", "answer 9"}},
    {" 1:土地調査を読込  2:土地調査へ書込  3:ソート ", 326, {"answer 6", "answer 9", "answer 3"}},
    {"  Ent:次へ", 325, {"answer 6", "answer 9", "answer 4"}},
    {" 0:無し 1:全画地  2:指定画地  3:元地  4:用地  5:用残地 ",
     324,
     {"answer 6", "answer 9", "answer 4", "answer"},
     " 0:無し 1:全画地  2:指定画地  3:元地  4:用地  5:用残地  0  "},
    {" 出力方法選択　 1:スペース区切  2:Ｔａｂ区切  3:カンマ区切 ",
     331,
     {"answer 6", "answer 9", "answer 5"}},
    {"13:立者住所 14:立会者  15:備考２       16:SIMA順 ",
     327,
     {"answer 6", "answer 9", "answer 5", "answer 1"}},
    // The extraction by the village (a typed text) and by the parcel number (a name).
    {"抽出文字＝",
     328,
     {"answer 6", "answer 9", "answer 5", "answer 1", "answer 1"},
     "",
     "",
     {{"work/K.csv", kSurveyTable}}},
    {"抽出文字＝",
     329,
     {"answer 6", "answer 9", "answer 5", "answer 1", "answer 4"},
     "",
     "",
     {{"work/K.csv", kSurveyTable}}},
    {"土地調査表",
     333,
     {"answer 6", "answer 9", "answer 5", "answer 1", "answer 1"},
     "土地調査表 K.csv がありません"},
}};

TEST(QuestionWalk, Area) { test::walk_routes(kRoutes, 0, 2); }

TEST(QuestionWalk, AreaContinued) { test::walk_routes(kRoutes, 1, 2); }

}  // namespace
}  // namespace kal
