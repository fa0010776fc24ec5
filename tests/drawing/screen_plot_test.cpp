// The screen plot: its fit and zoom keys, the sheet fitted to its selection when it is
// left, and the double clicks it arms switched off by an abort.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/cad_menu.h"
#include "frame/numeric.h"
#include "points/job_fixture.h"
#include "results/finish.h"

namespace kal {
namespace {

using test::JobProgram;

TEST(ScreenPlot, FitZoomKeyAndTheSheetFittedOnLeaving) {
  JobProgram p({"answer 1", "answer 2", "answer 3", "answer", "key PgUp", "type q"});
  p.set_point(1, "P1", 100, 200, 0, "90");
  p.set_point(2, "P2", 160, 280, 0, "90");
  p.set_point(3, "P3", 130, 240, 0, "90");
  p.k.points.point_count = 3;
  Work& w = p.k.work;
  w.paper_height = f32(0.279f);
  w.paper_width = f32(0.198f);
  const double h = p.backend.client_height(Win::View), wd = p.backend.client_width(Win::View);
  w.view_height_px = h;
  w.view_width_px = wd;
  w.view_half_height = h / 2;
  w.view_half_width = wd / 2;
  screen_plot(p.k);
  // Fitted: 1.1 x the larger of 60 m over the height and 80 m over the width; PgUp halves it.
  EXPECT_NEAR(w.leg_direction, std::max(60 / h, 80 / wd) * f32(1.1f) / 2, 1e-12);
  EXPECT_EQ(w.view_scale, w.leg_direction);
  // Left: the sheet fitted to the plotted points (S 444, origin 68 / 196).
  EXPECT_EQ(w.drawing_scale, 444);
  EXPECT_EQ(w.sheet_origin_x, 68);
  EXPECT_EQ(w.sheet_origin_y, 196);
  EXPECT_FALSE(p.pf.rt.mouse_event_on(8));
  EXPECT_FALSE(p.pf.rt.mouse_event_on(9));
}

TEST(ScreenPlot, AnAbortSwitchesTheDoubleClicksOff) {
  JobProgram p;
  for (int n : {8, 9}) {
    p.pf.rt.on_mouse_event(n, [] {});
    p.pf.rt.mouse_event_switch(n, true);
  }
  p.run([&] { finish_computation(p.k); });
  EXPECT_FALSE(p.pf.rt.mouse_event_on(8));
  EXPECT_FALSE(p.pf.rt.mouse_event_on(9));
}

}  // namespace
}  // namespace kal
