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

const test::QuestionRoutes kRoutes{{
    {"11:円の延長 12:直線延長 13:機械放射 14:結線 ", 25, {"answer 2"}},
    {"11:日本測地2000 ", 140, {"answer 7"}},
    {"ﾊﾞｲﾘﾂ=", 141, kToScale, "ﾊﾞｲﾘﾂ= 1  "},
    {" 1:ﾚﾝｿﾞｸ  2:ｷﾘｶｴ  3:ﾀﾝﾄﾞｸ  ENT:END ", 142, with(kToScale, {"answer"})},
    {"ｼｮﾃﾝﾄｳﾛｸ[U,L,N] No. ", 309, with(kToScale, {"answer", "answer 3"}), "ｼｮﾃﾝﾄｳﾛｸ[U,L,N] No.  4 "},
}};

TEST(QuestionWalk, CoordinateGeometryMenus) { test::walk_routes(kRoutes); }

}  // namespace
}  // namespace kal
