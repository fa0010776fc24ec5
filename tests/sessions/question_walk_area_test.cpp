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

std::vector<std::string> with(std::vector<std::string> r, const std::vector<std::string>& more) {
  r.insert(r.end(), more.begin(), more.end());
  return r;
}

const test::QuestionRoutes kRoutes{{
    {" 7:面積結線削除 8:直線延長  9:土地調査 ", 122, {"answer 6"}},
    {" 1:新規   2:編集  3:読込&書込  4:標示切替  5:抽出印刷 ", 330, {"answer 6", "answer 9"}},
    {" 1:土地調査を読込  2:土地調査へ書込  3:ソート ", 326, {"answer 6", "answer 9", "answer 3"}},
    {" 5:平行面割  6:平行距割  7:１点分割  8:画地修正", 133, kToDivision},
    {" 1:点変更  2:点挿入  3:点除外  4:画地登録  5:ｴﾃﾞｨﾀ ", 138, with(kToDivision, {"answer 8"})},
}};

TEST(QuestionWalk, Area) { test::walk_routes(kRoutes); }

}  // namespace
}  // namespace kal
