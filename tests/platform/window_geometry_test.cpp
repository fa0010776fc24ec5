// Where a window stands: as placed on the headless backend's virtual screen, within the
// screen where windows are kept there (the desktop's work area): a window that fits is
// moved in whole, a larger one cut to the screen.
#include "platform/window_geometry.h"

#include <gtest/gtest.h>

namespace kal {
namespace {

TEST(WindowGeometry, KeptWithinTheScreenCutAtTheFarEdgesAndMovedInFromBeyondThem) {
  struct Case {
    const char* what;
    double left, top, w, h;          // as placed (pixels)
    double s_left, s_top, s_w, s_h;  // as it stands on a screen of 1366 x 768
  } cases[] = {
      {"within", 100, 50, 500, 300, 100, 50, 500, 300},
      {"past the right and bottom edges: moved in whole", 700, 300, 705, 507, 661, 261, 705, 507},
      {"larger than the screen: cut at the far edges", 0, 0, 1404, 820, 0, 0, 1366, 768},
      {"wider than the screen, past the bottom: cut to the width, moved up", 20, 700, 1400, 300, 0, 468, 1366,
       300},
      {"above and left of the screen: moved in", -50, -20, 300, 200, 0, 0, 300, 200},
      {"beyond the right edge: moved in whole", 1300, 700, 313, 300, 1053, 468, 313, 300},
      {"beyond the edge and smaller than 160 px: all of it", 1400, 0, 100, 50, 1266, 0, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowGeometry g;
    g.screen = {1366, 768, true};
    g.move(Win::Main, c.left, c.top);
    g.resize(Win::Main, c.w, c.h);
    const WindowGeometry::Rect r = g.on_screen();
    EXPECT_DOUBLE_EQ(r.left, c.s_left);
    EXPECT_DOUBLE_EQ(r.top, c.s_top);
    EXPECT_DOUBLE_EQ(r.width, c.s_w);
    EXPECT_DOUBLE_EQ(r.height, c.s_h);
    EXPECT_DOUBLE_EQ(g.client_width(Win::Main), c.s_w - 8);
    EXPECT_DOUBLE_EQ(g.client_height(Win::Main), c.s_h - 30);
    // Where windows are not kept within the screen, a window stands as placed.
    g.screen.keep_within = false;
    EXPECT_DOUBLE_EQ(g.client_width(Win::Main), c.w - 8);
    EXPECT_DOUBLE_EQ(g.on_screen().top, c.top);
  }
}

TEST(WindowGeometry, MaximisedOnTheWholeScreenItStandsOn) {
  WindowGeometry g;
  g.screen = {1366, 738, true};
  g.move(Win::View, 254, 254);  // 96 px
  g.maximize();
  EXPECT_DOUBLE_EQ(g.client_width(Win::View), 1366 * 254.0 / 96);
  EXPECT_DOUBLE_EQ(g.client_height(Win::View), (738 - 30) * 254.0 / 96);
  g.restore();
  EXPECT_DOUBLE_EQ(g.on_screen().left, 96);
  // The virtual screen of the headless backend.
  WindowGeometry v;
  v.maximize();
  EXPECT_DOUBLE_EQ(v.client_width(Win::Main), 1280);
  EXPECT_DOUBLE_EQ(v.client_height(Win::Main), 994);
}

}  // namespace
}  // namespace kal
