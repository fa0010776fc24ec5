// The headless backend keeps the drawing calls of its windows only when asked: a session
// that nobody inspects keeps none of them.
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

namespace kal {
namespace {

TEST(HeadlessBackend, DrawingCallsAreKeptOnlyWhenAsked) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    HeadlessBackend be;
    if (keep) be.keep_drawing(true);
    DrawOp line{DrawOp::Line};
    line.x1 = 10, line.y1 = 20, line.x2 = 30, line.y2 = 40;
    DrawOp next{DrawOp::Line};  // from where the first line ended
    next.follow = true;
    next.x2 = 50, next.y2 = 60;
    be.draw(Win::View, line);
    be.draw(Win::View, next);
    const std::vector<DrawOp>& ops = be.ops(Win::View);
    if (!keep) {
      EXPECT_TRUE(ops.empty());
      continue;
    }
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].x1, 30);
    EXPECT_EQ(ops[1].y1, 40);
    EXPECT_FALSE(ops[1].follow);
    be.draw(Win::View, DrawOp{DrawOp::Clear});
    EXPECT_EQ(be.ops(Win::View).size(), 1u);  // the clear alone
  }
}

}  // namespace
}  // namespace kal
