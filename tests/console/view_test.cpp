// The view state: the world/view mapping, zooming with its limits, fitting, the window
// layouts and the caption readout, with numbers worked out by hand.
#include "console/view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/waiting_pass.h"
#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/point_table.h"
#include "route/route_tables.h"
#include "support/program.h"

namespace kal {
namespace {

// A caption field worked out by hand: the text, 9 blanks, cut to `width`.
std::string field(const std::string& text, std::size_t width = 12) {
  return (text + std::string(9, ' ')).substr(0, width);
}

struct View : ::testing::Test {
  test::TestProgram p;
  Kalvori& k = p.k;
  Work& w = k.work;
  void SetUp() override {
    test::configure(k);
    w.mouse_y_factor = 1;
    w.layout_scale = 1;
    set_size(1000, 2000);
  }
  void set_size(double h, double wd) {
    w.view_height_px = h;
    w.view_width_px = wd;
    w.view_half_height = h / 2;
    w.view_half_width = wd / 2;
  }
  void put_point(int i, double x, double y) {
    CoordinateWrites::set(k.points.point_x, i, x);
    CoordinateWrites::set(k.points.point_y, i, y);
    if (i > k.points.point_count) TableWrites::count(k.points.point_count, i);
  }
};

TEST_F(View, WorldAndPointerMapping) {
  w.view_scale = 0.5;
  w.view_origin_x = 100;
  w.view_origin_y = 200;
  w.view_axis_ratio = 2;
  w.mouse_y_factor = 1.25;
  // Y 300 lies 100 m east of the left edge: 200 units; X 150 lies 50 m north of the
  // bottom: 50 / (0.5 x 2) = 50 units up from row 1000.
  EXPECT_DOUBLE_EQ(view_column_of(k, 300), 200);
  EXPECT_DOUBLE_EQ(view_row_of(k, 150), 950);
  // A pointer reported at row 760 stands at true row 950.
  EXPECT_DOUBLE_EQ(world_x_of_pointer(k, 760), 150);
  EXPECT_DOUBLE_EQ(world_y_of_pointer(k, 200), 300);
}

TEST_F(View, ZoomInCentresThePointerAndResetsBelowTheLimit) {
  w.view_scale = 1;
  w.mouse_x = 500;
  w.mouse_y = 700;
  w.redraw_request = 1;
  zoom_view_in(k);
  EXPECT_EQ(w.view_scale, 0.5);
  EXPECT_DOUBLE_EQ(w.view_origin_x, 500 - 500 * 0.5);
  EXPECT_DOUBLE_EQ(w.view_origin_y, 700 - 1000 * 0.5);
  EXPECT_EQ(w.redraw_request, 0);

  // 1.5e-5 halves to 7.5e-6, below 1e-5: reset to 1 and zoom again about the origin.
  w.view_scale = 1.5e-5;
  zoom_view_in(k);
  EXPECT_EQ(w.view_scale, 0.5);
  EXPECT_EQ(w.mouse_x, 0);
  EXPECT_EQ(w.mouse_y, 0);
  EXPECT_DOUBLE_EQ(w.view_origin_x, -250);
  EXPECT_DOUBLE_EQ(w.view_origin_y, -500);
}

TEST_F(View, ZoomOutAndItsUpperLimit) {
  w.view_scale = 1;
  w.view_origin_x = 0;
  w.view_origin_y = 0;
  w.mouse_x = 100;
  w.mouse_y = 200;
  zoom_view_out(k);
  EXPECT_EQ(w.view_scale, 2);
  EXPECT_DOUBLE_EQ(w.view_origin_x, -50);
  EXPECT_DOUBLE_EQ(w.view_origin_y, -100);
  EXPECT_EQ(w.redraw_request, 1);
  // The world point under the pointer now lies 0.75 d from the corner: 150 m / 2.
  EXPECT_DOUBLE_EQ(view_column_of(k, 200), 150);

  w.view_scale = 6000;
  w.mouse_x = 10;
  zoom_view_out(k);
  EXPECT_EQ(w.view_scale, 2);
  EXPECT_EQ(w.view_origin_x, 0);
  EXPECT_EQ(w.view_origin_y, 0);
  EXPECT_EQ(w.mouse_x, 0);
}

TEST_F(View, FitToAllPoints) {
  // No point: nothing changes.
  w.view_scale = 3;
  fit_view_to_all_points(k);
  EXPECT_EQ(w.view_scale, 3);

  // One point: 0.2 and 1.1 in single precision, the point in the middle.
  put_point(1, 100, 200);
  fit_view_to_all_points(k);
  EXPECT_DOUBLE_EQ(w.view_scale, 0.22000000804662712);
  EXPECT_DOUBLE_EQ(view_row_of(k, 100), 500);
  EXPECT_DOUBLE_EQ(view_column_of(k, 200), 1000);

  // Point 3 far away with slot 2 empty: the origin of the empty slot is included.
  // Extents X 0..1000 (scale 1000/1000 = 1), Y 0..1000 (ratio 0.5): scale 1 x 1.1f.
  put_point(1, 1000, 1000);
  put_point(3, 1000, 1000);
  fit_view_to_all_points(k);
  const double s = static_cast<double>(1.1f);
  EXPECT_DOUBLE_EQ(w.view_scale, s);
  EXPECT_DOUBLE_EQ(w.view_origin_x, 0 - (1000 * s - 1000) / 2);
  EXPECT_DOUBLE_EQ(w.view_origin_y, 0 - (2000 * s - 1000) / 2);
}

TEST_F(View, FitKeepsNineMillionAsTheLowestMinimum) {
  put_point(1, 9000100, 0);
  put_point(2, 9000300, 0);
  fit_view_to_all_points(k);
  // Minimum X stays 9000000, so the X extent is 300 m over 1000 units.
  EXPECT_DOUBLE_EQ(w.view_scale, 0.3 * static_cast<double>(1.1f));
  EXPECT_DOUBLE_EQ(w.view_origin_x, 9000000 - (1000 * w.view_scale - 300) / 2);
}

TEST_F(View, FitToPointListForPlots) {
  put_point(1, 10, 20);
  put_point(2, 110, 420);
  put_point(3, 5000, 5000);
  k.points.point_selection[0] = 1;
  k.points.point_selection[1] = 0;  // skipped
  k.points.point_selection[2] = 2;
  w.selection_last = 2;
  w.plot_names_flag = 1;
  fit_view_to_point_list(k);
  // X 10..110 over 1000 units: 0.1; Y 20..420 over 2000: 0.2, the larger.
  const double s = 0.2 * static_cast<double>(1.1f);
  EXPECT_DOUBLE_EQ(w.leg_direction, s);
  EXPECT_DOUBLE_EQ(w.view_scale, s);
  EXPECT_DOUBLE_EQ(w.menu_k, 0.2);
  EXPECT_DOUBLE_EQ(w.view_origin_x, 10 - (1000 * s - 100) / 2);
  EXPECT_DOUBLE_EQ(w.view_origin_y, 20 - (2000 * s - 400) / 2);
  EXPECT_EQ(w.calculation_mode, 110);
  EXPECT_EQ(w.horizontal_distance, 420);
  EXPECT_EQ(w.char_size, -1);

  // A list that names no point leaves the view as it was.
  w.selection_last = 1;
  k.points.point_selection[0] = 0;
  double before = w.view_scale;
  fit_view_to_point_list(k);
  EXPECT_EQ(w.view_scale, before);
}

TEST_F(View, LayoutsScaledByScreen) {
  w.view_initial_width = 3000;
  w.view_initial_height = 2600;
  w.layout_scale = 1.2;
  w.mouse_y_factor = 1.25;
  w.no_help_file = 0;
  const double s = 1.2, m = 1.25, W0 = 3000, H0 = 2600;
  auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  struct Expect {
    double gamen;
    double main_w, main_h, main_l, main_t;
    double view_w, view_h, view_l, view_t;
    double nav_w, nav_h, nav_l, nav_t;
  } cases[] = {
      {0, 512, f(static_cast<double>(0.396f) * H0 / s / m), 0, 0, f(W0 - 1290 * s), f(H0 + 60 * s * m),
       f(1350 * s), 0, f(241 * s), f(185 * s * m), f(833 * s), 0},
      {1, 512, 177, 290, 0, W0 + 100, f(H0 + 140 * m), 0, 0, f(241 * s), f(185 * s * m), f(833 * s), 0},
      {2, 512, 177, 0, 0, W0 + 100, f(H0 - 350 * s * m), 0, f(465 * s * m), f(W0 / 2.5 - 532 * s),
       f(185 * s * m), f(534 * s), 0},
  };
  for (const Expect& e : cases) {
    k.settings.GAMEN = e.gamen - 1;
    if (e.gamen == 0) k.settings.GAMEN = 2;
    next_window_layout(k);
    ASSERT_EQ(k.settings.GAMEN, e.gamen);
    HeadlessBackend& be = p.backend;
    EXPECT_NEAR(be.window_width(Win::Main), e.main_w, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_height(Win::Main), e.main_h, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_left(Win::Main), e.main_l, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_top(Win::Main), e.main_t, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_width(Win::View), e.view_w, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_height(Win::View), e.view_h, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_left(Win::View), e.view_l, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_top(Win::View), e.view_t, 1e-6) << e.gamen;
    EXPECT_NEAR(be.window_width(Win::Nav), e.nav_w, 1e-4) << e.gamen;
    EXPECT_NEAR(be.window_height(Win::Nav), e.nav_h, 1e-4) << e.gamen;
    EXPECT_NEAR(be.window_left(Win::Nav), e.nav_l, 1e-4) << e.gamen;
    EXPECT_NEAR(be.window_top(Win::Nav), e.nav_t, 1e-4) << e.gamen;
    // The view's size variables follow its client area and a redraw is asked for.
    EXPECT_EQ(w.view_height_px, be.client_height(Win::View));
    EXPECT_EQ(w.view_half_width, be.client_width(Win::View) / 2);
    EXPECT_EQ(w.redraw_request, 1);
  }
}

TEST_F(View, LayoutsCycleAndNarrowViewMovesTheNavigator) {
  w.view_initial_width = 2000;  // narrower than 2500 x s
  w.view_initial_height = 1500;
  w.no_help_file = 0;
  k.settings.GAMEN = 0;
  next_window_layout(k);
  EXPECT_EQ(k.settings.GAMEN, 1);
  EXPECT_NEAR(p.backend.window_left(Win::Nav), static_cast<float>(2000 / static_cast<double>(2.51f) - 220),
              1e-4);
  EXPECT_NEAR(p.backend.window_top(Win::Nav), 183, 1e-4);
  next_window_layout(k);
  next_window_layout(k);
  EXPECT_EQ(k.settings.GAMEN, 1 - 1);
  next_window_layout(k);
  EXPECT_EQ(k.settings.GAMEN, 1);  // three steps bring the start layout back

  // Fixed numbers on an old system: the navigator is 239 wide.
  w.old_windows_flag = 1;
  k.settings.GAMEN = 2;
  next_window_layout(k);
  EXPECT_NEAR(p.backend.window_width(Win::Nav), 239, 1e-4);
  EXPECT_NEAR(p.backend.window_height(Win::Main), static_cast<float>(static_cast<double>(0.396f) * 1500),
              1e-4);
}

TEST_F(View, LayoutWithoutNavigatorLeavesItAlone) {
  w.view_initial_width = 3000;
  w.view_initial_height = 2600;
  double nav_left = p.backend.window_left(Win::Nav), nav_w = p.backend.window_width(Win::Nav);
  for (int i = 0; i < 3; ++i) next_window_layout(k);
  EXPECT_EQ(p.backend.window_left(Win::Nav), nav_left);
  EXPECT_EQ(p.backend.window_width(Win::Nav), nav_w);
}

// Points beyond any coordinate (stored around the readers and prompts, which refuse
// them) at both ends of the doubles: their extent has no double, so the fit leaves the
// view as it was, and the read-out that follows has numbers to show.
TEST_F(View, FitLeavesTheViewWhenTheExtentsHaveNoDouble) {
  // Extents that have no double (coordinates near the largest double at either end) can
  // no longer be held: the table refuses every such value and keeps what it held.
  const double largest = 1.7976931348623157e308;
  for (const double v :
       {-largest, largest, -1.6e308, 1.79e308, std::nextafter(kLargestCoordinate, largest)}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(CoordinateWrites::set(k.points.point_x, 1, v));
    EXPECT_FALSE(CoordinateWrites::set(k.points.point_y, 1, v));
    EXPECT_EQ(k.points.point_x[1], 0);
    EXPECT_EQ(k.points.point_y[1], 0);
  }
  // The largest coordinates either way as the extent fit: the view, twice as wide as
  // high, then spans 1.1 times it up and 2.2 times it across.
  w.redraw_request = 0;
  put_point(1, -kLargestCoordinate, 0);
  put_point(2, kLargestCoordinate, 0);
  fit_view_to_all_points(k);
  EXPECT_DOUBLE_EQ(w.view_scale, 2 * kLargestCoordinate / 1000 * static_cast<double>(1.1f));
  EXPECT_EQ(w.redraw_request, 1);
}

// A pointer position with no finite number (a view set up beyond what its numbers hold)
// shows blank fields, and a direction from it none either: the read-out never fails.
TEST_F(View, CaptionOfAPositionThatIsNoNumberIsBlank) {
  const double inf = HUGE_VAL, nan = std::nan("");
  w.mouse_x = inf;
  w.mouse_y = nan;
  w.readout_mode = 0;
  caption_readout(k);
  EXPECT_EQ(k.console.view_caption, "X=" + std::string(12, ' ') + "Y=" + std::string(12, ' '));
  put_point(2, 100, 100);
  w.marked_point = 2;
  w.readout_mode = 1;
  w.distance_prompt_flag = 1;
  w.occupied_x = 100;
  w.occupied_y = 100;
  w.guide_input_flag = 1;
  w.local_origin_x = 0;
  w.local_origin_y = 0;
  caption_readout(k);
  EXPECT_EQ(k.console.view_caption, "X=" + std::string(12, ' ') + "Y=" + std::string(12, ' ') +
                                        "l=" + std::string(12, ' ') + "x=" + std::string(12, ' ') +
                                        "y=" + std::string(12, ' ') + "  L=" + std::string(12, ' ') +
                                        "  A=" + std::string(11, ' '));
}

TEST_F(View, CaptionFieldsAreTwelveWide) {
  w.mouse_x = 1234.5678;
  w.mouse_y = -5;
  w.readout_mode = 0;
  caption_readout(k);
  EXPECT_EQ(k.console.view_caption, "X= 1234.568   Y=-5         ");
  // A text of 12 characters or more is whole, a blank keeping it from the next label.
  w.mouse_x = 123456789.1234;
  caption_readout(k);
  EXPECT_EQ(k.console.view_caption.substr(0, 19), "X= 123456789.123 Y=");
}

TEST_F(View, CaptionDistanceFromTheMarkedPoint) {
  put_point(2, 100, 100);
  w.marked_point = 2;
  w.readout_mode = 1;
  w.mouse_x = 130;
  w.mouse_y = 140;
  caption_readout(k);
  EXPECT_EQ(w.readout_mode, 2);
  EXPECT_EQ(k.console.view_caption, "X=" + field(" 130") + "Y=" + field(" 140") + "l=" + field(" 50"));
  // A marked number that names no stored point gives no "l=".
  w.marked_point = 7;
  w.readout_mode = 1;
  caption_readout(k);
  EXPECT_EQ(k.console.view_caption, "X=" + field(" 130") + "Y=" + field(" 140"));
}

TEST_F(View, CaptionRunningAreaOfTheEditedParcel) {
  // A 10 x 10 square of points 1..4 whose point 3 is dragged to (20, 20): the polygon
  // (0,0) (10,0) (20,20) (0,10) has the area (0 + 200 + 200 + 0) / 2 = 200.
  put_point(1, 0, 0);
  put_point(2, 10, 0);
  put_point(3, 10, 10);
  put_point(4, 0, 10);
  for (int i = 0; i < 4; ++i) k.points.point_selection[i] = static_cast<std::int16_t>(i + 1);
  w.selection_pos = 3;
  w.live_area_mode = 1;
  w.marked_point = 3;
  w.readout_mode = 1;
  w.cur_x = 7;
  w.cur_y = 8;
  w.mouse_x = 20;
  w.mouse_y = 20;
  caption_readout(k);
  EXPECT_EQ(w.readout_mode, 3);
  EXPECT_NE(k.console.view_caption.find("S=" + field(" 200", 9)), std::string::npos)
      << k.console.view_caption;
  EXPECT_EQ(w.cur_x, 7);
  EXPECT_EQ(w.cur_y, 8);
  EXPECT_EQ(w.point_in_lot, 1);
}

TEST_F(View, CaptionAngleAndLocalValues) {
  w.direction_prompt_flag = 1;
  w.angle_prompt_flag = 1;
  w.direction_angle = 350;
  w.occupied_x = 100;
  w.occupied_y = 100;
  w.mouse_x = 100;
  w.mouse_y = 130;  // due east
  caption_readout(k);
  EXPECT_DOUBLE_EQ(w.angle_deg, 100);
  EXPECT_NE(k.console.view_caption.find("  L=" + field(" 30") + "  H="), std::string::npos)
      << k.console.view_caption;

  w.direction_prompt_flag = 0;
  w.angle_prompt_flag = 0;
  w.guide_input_flag = 1;
  w.local_origin_x = 1000;
  w.local_origin_y = 2000;
  w.local_rotation = 30;
  w.local_chainage_offset = 5;
  w.mouse_x = 1000 + 10 * std::cos(30 * w.pi / 180);
  w.mouse_y = 2000 + 10 * std::sin(30 * w.pi / 180);
  caption_readout(k);
  EXPECT_NEAR(k.console.readout_local_x, 15, 1e-9);
  EXPECT_NEAR(k.console.readout_local_y, 0, 1e-9);
  EXPECT_NE(k.console.view_caption.find("x=" + field(" 15") + "y=" + field(" 0")), std::string::npos)
      << k.console.view_caption;
}

TEST_F(View, FullRedrawPlotsEveryPointAndLeavesTheCounterPastThem) {
  put_point(1, 100, 100);
  put_point(2, 200, 200);
  w.view_origin_x = 0;
  w.view_origin_y = 0;
  k.settings.ZEG = -1;
  k.settings.ZEF = -1;
  redraw_view(k);
  EXPECT_EQ(w.marked_point, 3);
  int circles = 0;
  for (const DrawOp& op : p.backend.ops(Win::View)) circles += op.kind == DrawOp::Circle;
  EXPECT_EQ(circles, 2);
}

// Profile settings no drawing can take (a routine past its checks could leave one): the
// redraw at the main menu and at a prompt is not the end of the program's work. The failure
// is told once in a box, with the value; drawn whole again, a new failure is told again.
TEST(ViewRedraw, AnErrorWhileDrawingIsToldOnceAndTheRedrawGoesOn) {
  struct Fault {
    const char* what;
    void (*set)(Kalvori& k);
    const char* named;
    const char* error;
  };
  const Fault faults[] = {
      {"last row past the table", [](Kalvori& k) { k.route.profile_last_row = 40; }, "最終行 40",
       "行でエラー 9"},
      {"row item past the names", [](Kalvori& k) { k.route.profile_row_items[0] = 40; }, "項目(1 行目) 40",
       "行でエラー 9"},
      {"height decimals", [](Kalvori& k) { k.route.profile_item_decimals[4] = 32767; },
       "数値丸め(項目 4) 32767", "行でエラー 6"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    auto p = test::configured_program({"msgbox ok", "msgbox ok"});
    Kalvori& k = p->k;
    Work& w = k.work;
    w.view_height_px = 1000;
    w.view_width_px = 2000;
    w.profile_drawing_on = 1;
    w.profile_horizontal_scale = w.profile_vertical_scale = 1000;
    k.route.profile_end_chainage = 100;
    k.route.profile_last_row = 8;
    load_profile_item_names(k);
    redraw_view(k);
    f.set(k);
    auto boxes = [&] {
      const std::string& t = p->backend.transcript();
      const std::string box = test::utf8("[msgbox ダイナミックビュー");
      int n = 0;
      for (std::size_t at = t.find(box); at != std::string::npos; at = t.find(box, at + 1)) ++n;
      return n;
    };
    // The main menu's redraw, then a prompt's, then the main menu's again.
    EXPECT_NO_THROW(redraw_view(k));
    EXPECT_NO_THROW(idle_redraw(k));
    EXPECT_NO_THROW(redraw_view(k));
    EXPECT_EQ(boxes(), 1) << p->backend.transcript();
    EXPECT_NE(p->backend.transcript().find(test::utf8(f.named)), std::string::npos)
        << p->backend.transcript();
    EXPECT_NE(p->backend.transcript().find(test::utf8(f.error)), std::string::npos)
        << p->backend.transcript();
    // Put right, drawn whole; the same value again is told again.
    k.route.profile_last_row = 8;
    k.route.profile_row_items[0] = 14;
    k.route.profile_item_decimals[4] = 2;
    EXPECT_NO_THROW(redraw_view(k));
    f.set(k);
    EXPECT_NO_THROW(redraw_view(k));
    EXPECT_EQ(boxes(), 2);
  }
}

}  // namespace
}  // namespace kal
