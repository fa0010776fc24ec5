// The drawing sheet: the scale and origin fitted to the selection, the grid interval of
// a scale and the point-name abbreviation.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/cad_menu.h"
#include "frame/numeric.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"

namespace kal {
namespace {

using test::JobProgram;

TEST(DrawingSheet, FittedToTheSelectedPoints) {
  JobProgram p;
  p.set_point(1, "1", 100, 200, 0, "90");
  p.set_point(2, "2", 160, 280, 0, "90");
  p.set_point(3, "3", 130, 240, 0, "90");
  TableWrites::count(p.k.points.point_count, 3);
  Work& w = p.k.work;
  w.paper_height = f32(0.279f);
  w.paper_width = f32(0.198f);
  w.plot_names_flag = 1;
  test::select_all(p.k, 3);
  set_up_plot_view(p.k);
  // S = floor(1.1 x max(60 / 0.279, 80 / 0.198)) = floor(444.4); X0 = floor(100 - (0.279 x
  // 444 - 60) / 2) = floor(68.06); Y0 = floor(200 - (0.198 x 444 - 80) / 2) = floor(196.04).
  EXPECT_EQ(w.drawing_scale, 444);
  EXPECT_EQ(w.sheet_origin_x, 68);
  EXPECT_EQ(w.sheet_origin_y, 196);
  EXPECT_EQ(p.k.drawing.sheet_selection_last, 2);

  // One point has no extent to fit: the scale 1:444 stays and the point is centred,
  // X0 = floor(12.7 - 0.279 x 444 / 2) = floor(-49.24), Y0 = floor(-3.2 - 0.198 x 444 / 2)
  // = floor(-47.16).
  p.set_point(4, "4", 12.7, -3.2, 0, "90");
  p.k.points.point_selection[0] = 4;
  w.selection_last = 0;
  set_up_plot_view(p.k);
  EXPECT_EQ(w.drawing_scale, 444);
  EXPECT_EQ(w.sheet_origin_x, -50);
  EXPECT_EQ(w.sheet_origin_y, -48);
  // Two points 5 cm apart fit no whole scale either.
  p.set_point(5, "5", 12.75, -3.2, 0, "90");
  p.k.points.point_selection[1] = 5;
  w.selection_last = 1;
  set_up_plot_view(p.k);
  EXPECT_EQ(w.drawing_scale, 444);
  w.selection_last = 0;

  // A selection naming no point keeps the sheet.
  p.k.points.point_selection[0] = 0;
  set_up_plot_view(p.k);
  EXPECT_EQ(w.drawing_scale, 444);
  EXPECT_EQ(w.sheet_origin_x, -50);
  EXPECT_EQ(w.sheet_origin_y, -48);
}

TEST(DrawingSheet, OnePointOrPointsOnOneSpotTakeAWholeScaleWhoseSheetHoldsThem) {
  // The scale the drawing had stays when it is whole and its sheet holds the points with
  // a metre of room on each side for the origin's rounding; else 1:500.
  struct Case {
    double kept, scale, x0, y0;
  };
  const Case cases[] = {
      // A view scale: X0 = floor(12.7 - 0.279 x 500 / 2) = floor(-57.05),
      // Y0 = floor(-3.2 - 0.198 x 500 / 2) = floor(-52.7).
      {0.22, 500, -58, -53},
      // Sheets of 0.198 m and 1.386 m: too small to hold a point after the rounding.
      {1, 500, -58, -53},
      {7, 500, -58, -53},
      {0, 500, -58, -53},
      {-250, 500, -58, -53},
      {444.5, 500, -58, -53},
      // 3.96 m by 5.58 m: X0 = floor(12.7 - 2.79) = 9, Y0 = floor(-3.2 - 1.98) = -6.
      {20, 20, 9, -6},
  };
  // One point, two points on one spot, two points 5 cm apart.
  const std::vector<std::vector<long>> selections = {{4}, {4, 5}, {4, 6}};
  for (const Case& c : cases) {
    for (const std::vector<long>& selected : selections) {
      JobProgram p;
      p.set_point(4, "4", 12.7, -3.2, 0, "90");
      p.set_point(5, "5", 12.7, -3.2, 0, "90");
      p.set_point(6, "6", 12.75, -3.2, 0, "90");
      TableWrites::count(p.k.points.point_count, 6);
      Work& w = p.k.work;
      w.paper_height = f32(0.279f);
      w.paper_width = f32(0.198f);
      w.plot_names_flag = 1;
      w.drawing_scale = c.kept;
      for (std::size_t i = 0; i < selected.size(); ++i)
        p.k.points.point_selection[static_cast<long>(i)] = static_cast<std::int16_t>(selected[i]);
      w.selection_last = static_cast<double>(selected.size()) - 1;
      set_up_plot_view(p.k);
      SCOPED_TRACE(testing::Message() << "kept " << c.kept << ", " << selected.size() << " points");
      EXPECT_EQ(w.drawing_scale, c.scale);
      EXPECT_EQ(w.sheet_origin_x, c.x0);
      EXPECT_EQ(w.sheet_origin_y, c.y0);
      for (long n : selected) {
        EXPECT_GE(p.k.points.point_x[n], w.sheet_origin_x);
        EXPECT_LE(p.k.points.point_x[n], w.sheet_origin_x + w.paper_height * w.drawing_scale);
        EXPECT_GE(p.k.points.point_y[n], w.sheet_origin_y);
        EXPECT_LE(p.k.points.point_y[n], w.sheet_origin_y + w.paper_width * w.drawing_scale);
      }
    }
  }
}

TEST(DrawingSheet, WorldToSheetTurnedBy30Degrees30Minutes) {
  JobProgram p;
  Work& w = p.k.work;
  w.sheet_origin_x = 1000;
  w.sheet_origin_y = 2000;
  w.sheet_rotation = 30.30;  // 30.5 degrees
  w.view_axis_ratio = 2;
  // 10 m east and 20 m north of the origin at 1:500 on the printer (k = 20 units per m):
  // e = 200, n = 400; u = 200 cos 30.5 - 400 sin 30.5, v = 200 sin 30.5 + 400 cos 30.5.
  const double c = std::cos(30.5 * M_PI / 180), s = std::sin(30.5 * M_PI / 180);
  SheetPoint q = sheet_coordinates(p.k, 1020, 2010, 20, false);
  EXPECT_NEAR(q.u, 200 * c - 400 * s, 1e-9);
  EXPECT_NEAR(q.v, 200 * s + 400 * c, 1e-9);
  // The DXF drawing divides the northing by the axis ratio.
  q = sheet_coordinates(p.k, 1020, 2010, 20, true);
  EXPECT_NEAR(q.u, 200 * c - 200 * s, 1e-9);
  EXPECT_NEAR(q.v, 200 * s + 200 * c, 1e-9);
}

TEST(DrawingSheet, GridIntervalOfTheScale) {
  JobProgram p;
  const std::pair<double, double> cases[] = {{0.5, 0},  {1, 0.1},    {249, 10},    {250, 25},
                                             {999, 50}, {1000, 100}, {20000, 1000}};
  for (auto [s, grid] : cases) {
    p.k.work.drawing_scale = s;
    set_grid_interval_from_scale(p.k);
    EXPECT_EQ(p.k.work.grid_interval, grid) << s;
  }
}

TEST(DrawingSheet, NameAbbreviation) {
  JobProgram p;
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"-", "N25-15", "15"}, {"-", "N2515", "N2515"}, {"2", "N25-15", "5-15"}, {"", "N25-15", "N25-15"}};
  for (const auto& [cut, name, shown] : cases) {
    p.k.work.omitted_name_prefix = cut;
    EXPECT_EQ(abbreviated_point_name(p.k, name), shown) << cut << " " << name;
  }
}

}  // namespace
}  // namespace kal
