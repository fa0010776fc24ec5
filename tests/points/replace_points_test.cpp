// The store's word before points of the job are replaced where the user did not name them:
// the points standing at the numbers are named and the user asked; only Y replaces them.
#include "points/point_fixture.h"

namespace kal::test {
namespace {

struct ReplacePoints : PointFixture {};

// A, B, C, D at 1..4 (slot 3 emptied again): a store from 5 on replaces nothing and asks
// nothing; from 2 on it names 2 to 4 (the empty slot 3 not counted), from 4 to 4 the one
// point; N, Enter and Y answer it.
TEST_F(ReplacePoints, ThePointsStandingThereAreNamedAndOnlyYReplacesThem) {
  struct Case {
    double first, last;
    const char* answer;  // "" for no question at all
    bool replaced;
    const char* words;
  };
  const Case cases[] = {
      {5, 0, "", true, ""},
      {2, 0, "N", false, " 点番 2 から 4 までには点が 2 点あります（B … D）"},
      {2, 0, "", false, " 点番 2 から 4 までには点が 2 点あります（B … D）"},
      {2, 0, "Y", true, " 点番 2 から 4 までには点が 2 点あります（B … D）"},
      {4, 4, "y", true, " 点番 4 には点 D があります"},
      {1, 1, "N", false, " 点番 1 には点 A があります"},
      {3, 3, "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const bool asked = *c.words != 0;
    Kalvori& k = start(asked ? std::vector<std::string>{*c.answer ? std::string("answer ") + c.answer
                                                                  : std::string("answer")}
                             : std::vector<std::string>{});
    put(k, 1, "A", 10, 10);
    put(k, 2, "B", 20, 10);
    put(k, 4, "D", 40, 10);
    EXPECT_EQ(may_replace_points(k, c.first, c.last), c.replaced);
    const std::string said = transcript();
    if (asked) {
      EXPECT_TRUE(contains(said, c.words)) << utf8(said);
      EXPECT_TRUE(contains(said, " 上書きしますか [Y,N] N")) << utf8(said);
    } else {
      EXPECT_FALSE(contains(said, "上書きしますか")) << utf8(said);
    }
  }
}

}  // namespace
}  // namespace kal::test
