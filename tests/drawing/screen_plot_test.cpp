// The screen plot: its fit and zoom keys, the sheet fitted to its selection when it is
// left, and the double clicks it arms switched off by an abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing/cad_menu.h"
#include "frame/numeric.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "results/finish.h"
#include "route/route_tables.h"
#include "support/program.h"

namespace kal {
namespace {

using test::JobProgram;

// Three points on an A4 sheet in the view as the backend sizes it, then the screen plot.
void plot_three_points(JobProgram& p) {
  p.set_point(1, "P1", 100, 200, 0, "90");
  p.set_point(2, "P2", 160, 280, 0, "90");
  p.set_point(3, "P3", 130, 240, 0, "90");
  TableWrites::count(p.k.points.point_count, 3);
  Work& w = p.k.work;
  w.paper_height = f32(0.279f);
  w.paper_width = f32(0.198f);
  const double h = p.backend.client_height(Win::View), wd = p.backend.client_width(Win::View);
  w.view_height_px = h;
  w.view_width_px = wd;
  w.view_half_height = h / 2;
  w.view_half_width = wd / 2;
  screen_plot(p.k);
}

TEST(ScreenPlot, FitZoomKeyAndTheSheetFittedOnLeaving) {
  JobProgram p({"answer 1", "answer 2", "answer 3", "answer", "key PgUp", "type q"});
  plot_three_points(p);
  Work& w = p.k.work;
  const double h = p.backend.client_height(Win::View), wd = p.backend.client_width(Win::View);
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

// PgDn doubles the plot's scale and PgUp halves it within the view's range (0.00001 to
// 10000 m per view unit), as the view's own keys do: the press that would pass the
// ceiling gives 2, the one that would pass the floor 0.5, and the plot goes on from there.
TEST(ScreenPlot, TheZoomKeysKeepToTheViewsScaleRange) {
  struct Case {
    const char* key;
    bool out;    // PgDn
    int beyond;  // presses past the one that leaves the range
  };
  const Case cases[] = {
      {"key PgDn", true, 0}, {"key PgDn", true, 3}, {"key PgUp", false, 0}, {"key PgUp", false, 2}};
  for (const Case& c : cases) {
    JobProgram probe;
    const double h = probe.backend.client_height(Win::View), wd = probe.backend.client_width(Win::View);
    // The fitted scale, as in the test above, and the presses that stay within the range.
    const double fitted = std::max(60 / h, 80 / wd) * f32(1.1f);
    int within = 0;
    for (double s = fitted; c.out ? s * 2 <= 10000 : s / 2 >= f32(1e-5f); s = c.out ? s * 2 : s / 2) ++within;
    std::vector<std::string> script = {"answer 1", "answer 2", "answer 3", "answer"};
    for (int i = 0; i < within + 1 + c.beyond; ++i) script.push_back(c.key);
    script.push_back("type q");
    JobProgram p(script);
    plot_three_points(p);
    const Work& w = p.k.work;
    const double expected = (c.out ? 2 : 0.5) * std::pow(c.out ? 2 : 0.5, c.beyond);
    EXPECT_DOUBLE_EQ(w.view_scale, expected) << c.key << " " << within + 1 + c.beyond;
  }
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

// A view that cannot be drawn (here a profile row past the table) does not end the plot: the
// failure is told once in the view's box, the plot's points are browsed, a redraw ("M")
// fails alike without a second box, and Q leaves to the sheet as ever.
TEST(ScreenPlot, AViewThatCannotBeDrawnIsToldOnceAndThePlotGoesOn) {
  JobProgram p({"answer 1", "answer 2", "answer 3", "answer", "msgbox ok", "type +", "type M", "type q"});
  Kalvori& k = p.k;
  Work& w = k.work;
  w.profile_drawing_on = 1;
  w.profile_horizontal_scale = w.profile_vertical_scale = 1000;
  k.route.profile_end_chainage = 100;
  load_profile_item_names(k);
  k.route.profile_last_row = 40;
  EXPECT_NO_THROW(plot_three_points(p));
  const std::string& t = p.backend.transcript();
  const std::string box = test::utf8("[msgbox ダイナミックビュー: ビューを描けません (");
  const std::size_t first = t.find(box);
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_EQ(t.find(box, first + 1), std::string::npos) << t;
  // After "+" the second point is in hand; after "M" it is shown again.
  const std::string second = "    2 P2           160.000     280.000      0.000 [+-/ZHQPM]";
  ASSERT_NE(t.find(second), std::string::npos) << t;
  EXPECT_NE(t.find(second, t.find(second) + 1), std::string::npos) << t;
  // Left: the sheet fitted to the plotted points, as in the first test.
  EXPECT_EQ(w.drawing_scale, 444);
}

// A lookup into a full selection (a table of 20 points: room for 21 entries, 20 of them
// the plotted points) shows the point without a run-time error and adds nothing more.
TEST(ScreenPlot, ALookupIntoAFullSelectionShowsThePoint) {
  test::TestProgram p({"answer 1-", "answer 20", "answer", "key Enter", "answer P2", "answer", "key Enter",
                       "answer P3", "answer", "type q"});
  Kalvori& k = p.k;
  test::configure(k, 20);
  p.pf.rt.arm(ErrorHandler::Main);
  for (int i = 1; i <= 20; ++i) {
    rename_point(k, i, "P" + std::to_string(i));
    CoordinateWrites::set(k.points.point_x, i, 100 + i);
    CoordinateWrites::set(k.points.point_y, i, 200 + 2 * i);
    TableWrites::codes(k.points.point_codes).at(i) = "90";
  }
  TableWrites::count(k.points.point_count, 20);
  Work& w = k.work;
  w.paper_height = f32(0.279f);
  w.paper_width = f32(0.198f);
  w.view_height_px = p.backend.client_height(Win::View);
  w.view_width_px = p.backend.client_width(Win::View);
  w.view_half_height = w.view_height_px / 2;
  w.view_half_width = w.view_width_px / 2;
  EXPECT_NO_THROW(screen_plot(k));
  EXPECT_EQ(w.selection_last, 20);
  EXPECT_EQ(k.points.point_selection.at(20), 2);
  const std::string& t = p.backend.transcript();
  EXPECT_NE(t.find(test::utf8(" 選択点が一杯なので加えません")), std::string::npos) << t;
  EXPECT_NE(t.find("    3 P3 "), std::string::npos) << t;
}

}  // namespace
}  // namespace kal
