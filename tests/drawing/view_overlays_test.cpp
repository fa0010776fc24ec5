// The view's overlays: the mesh lines and which meshes a scale shows, and the drawing
// sheet's frame, as the operations the view receives.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/cad_menu.h"
#include "drawing/view_plot.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"

namespace kal {
namespace {

using test::JobProgram;

std::vector<DrawOp> lines_in(const JobProgram& p, int colour) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : p.backend.ops(Win::View))
    if (op.kind == DrawOp::Line && op.colour == colour) out.push_back(op);
  return out;
}

void set_view(JobProgram& p, double scale, double origin) {
  Work& w = p.k.work;
  w.view_scale = scale;
  w.view_origin_x = w.view_origin_y = origin;
  w.view_axis_ratio = 1;
  w.view_height_px = 1000;
  w.view_width_px = 1000;
}

TEST(ViewOverlays, MeshLinesAndTheMeshesOfAScale) {
  JobProgram p;
  set_view(p, 0.05, -100);
  p.k.work.view_grid_spacing = 10;
  p.k.work.view_grid_colour = 2;
  draw_view_grid_lines(p.k);
  std::vector<double> columns, rows;
  for (const DrawOp& op : lines_in(p, 2))
    (op.x1 == op.x2 ? columns : rows).push_back(op.x1 == op.x2 ? op.x1 : op.y1);
  // Lines of Y every 200 units from the left edge; lines of X every 200 units up from
  // the bottom, each a view_scale (0.05) lower.
  EXPECT_EQ(columns, (std::vector<double>{0, 200, 400, 600, 800, 1000}));
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i], 1000.05 - 200.0 * i, 1e-9);

  struct Case {
    double scale;
    std::vector<int> colours;  // the meshes drawn, finest first
  };
  const Case cases[] = {{0.0005, {12, 6, 2, 8, 4}}, {0.05, {2, 8, 4}}, {10, {}}};
  for (const Case& c : cases) {
    JobProgram q;
    set_view(q, c.scale, -100);
    q.k.settings.ZEH = 1;
    draw_view_overlays(q.k);
    std::vector<int> seen;
    for (const DrawOp& op : q.backend.ops(Win::View))
      if (op.kind == DrawOp::Line && (seen.empty() || seen.back() != op.colour)) seen.push_back(op.colour);
    EXPECT_EQ(seen, c.colours) << c.scale;
  }
}

// A view far from the world origin at the finest scale the zoom keeps (0.00001 m per
// unit): where the multiples of 0.1 m are no longer told apart, the first line would
// stand a long way left of (or below) the view, and the mesh is left out rather than
// walked line by line to the edge; where they are, the lines come as ever.
TEST(ViewOverlays, AMeshFarFromTheOriginStaysWithinTheView) {
  struct Case {
    double origin;
    std::size_t lines;  // of the 0.1 m mesh (colour 12): one column and one row each 10,000 units
  };
  // 5.239353226050663e20 / 0.1, taken down to a whole number and times 0.1, comes out
  // 655,360 spacings below it; 1e20 comes back as itself.
  const Case cases[] = {{5.239353226050663e20, 0}, {-5.239353226050663e20, 0}, {1e20, 2}};
  for (const Case& c : cases) {
    JobProgram p;
    set_view(p, static_cast<double>(1e-5f), c.origin);
    p.k.work.view_grid_spacing = static_cast<double>(0.1f);
    p.k.work.view_grid_colour = 12;
    draw_view_grid_lines(p.k);
    EXPECT_EQ(lines_in(p, 12).size(), c.lines) << c.origin;
  }
}

TEST(ViewOverlays, SheetFrameTurnedAndWiped) {
  JobProgram p;
  set_view(p, 1, 0);
  Work& w = p.k.work;
  w.sheet_origin_x = 100;
  w.sheet_origin_y = 200;
  w.paper_height = 0.2;
  w.paper_width = 0.1;
  w.drawing_scale = 1000;
  // Not turned: origin at column 200, row 900; 0.2 m of paper at 1:1000 is 200 units up,
  // 0.1 m is 100 units across.
  draw_sheet_frame(p.k);
  std::vector<DrawOp> frame = lines_in(p, 13);
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(std::vector<double>({frame[0].x1, frame[0].y1, frame[0].x2, frame[0].y2}),
            std::vector<double>({200, 900, 200, 700}));
  EXPECT_EQ(std::vector<double>({frame[1].x2, frame[1].y2, frame[2].x2, frame[2].y2}),
            std::vector<double>({300, 700, 300, 900}));
  // Turned by 90 degrees (DDD.MMSS): the sheet's upward axis points east.
  JobProgram q;
  set_view(q, 1, 0);
  q.k.work = w;
  q.k.work.sheet_rotation = 90;
  draw_sheet_frame(q.k);
  frame = lines_in(q, 13);
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_NEAR(frame[0].x2, 400, 1e-9);
  EXPECT_NEAR(frame[0].y2, 900, 1e-9);
  EXPECT_NEAR(frame[1].x2, 400, 1e-9);
  EXPECT_NEAR(frame[1].y2, 1000, 1e-9);
  // Wiping draws the last frame again in the background colour.
  q.k.settings.RG = 15;
  erase_sheet_frame(q.k);
  EXPECT_EQ(lines_in(q, 15).size(), 4u);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(ViewOverlays, RoutePolygonWithItsIpNumbers) {
  JobProgram p;
  set_view(p, 1, 0);
  for (long i = 1; i <= 4; ++i) p.set_point(i, "R" + std::to_string(i), 10.0 * i, 20.0 * i, 0, "90");
  TableWrites::count(p.k.points.point_count, 4);
  set_route_value(p.k.route, 2, 1);   // the first IP number
  set_route_value(p.k.route, 5, 1);   // the start point
  set_route_value(p.k.route, 6, 2);   // IP 1
  set_route_value(p.k.route, 10, 3);  // IP 2
  set_route_value(p.k.route, 14, 4);  // the end point
  set_route_value(p.k.route, 15, 9999);
  p.k.work.cur_y = 1;
  draw_route_polygon(p.k);
  EXPECT_TRUE(lines_in(p, 7).empty());  // nothing without a computed route
  p.k.work.route_plot_flag = 1;
  draw_route_polygon(p.k);
  EXPECT_EQ(lines_in(p, 7).size(), 3u);
  std::vector<std::pair<std::string, int>> labels;
  for (const DrawOp& op : p.backend.ops(Win::View))
    if (op.kind == DrawOp::Text) labels.push_back({op.text, op.colour});
  // The label at the first IP is red (text colour 2) while the start point is in hand.
  EXPECT_EQ(labels, (std::vector<std::pair<std::string, int>>{{" 1 ", 2}, {" 2 ", 4}, {" 3 ", 4}}));
}

TEST(ViewOverlays, ProfileHeightScaleTicks) {
  JobProgram p;
  set_view(p, 1, 0);
  Work& w = p.k.work;
  RouteTables& r = p.k.route;
  w.profile_horizontal_scale = 1000;  // one sheet millimetre is one metre
  r.profile_datum_level = 100;
  r.profile_scale_top = 112.5;
  r.profile_last_row = -1;
  draw_profile_on_view(p.k);
  EXPECT_TRUE(lines_in(p, 8).empty());  // nothing while the profile drawing is off
  w.profile_drawing_on = 1;
  draw_profile_on_view(p.k);
  // The scale at C1 = L + 30 with L = -30: ticks at 101 ... 113, 15 long at 105 and 110,
  // 5 long elsewhere; the spine from the datum (100) to 113.
  int major = 0, minor = 0;
  bool spine = false;
  for (const DrawOp& op : lines_in(p, 8)) {
    if (op.x1 != 0) continue;
    if (op.y1 == op.y2 && op.x2 == -15) ++major;
    if (op.y1 == op.y2 && op.x2 == -5) ++minor;
    if (op.x2 == 0 && op.y1 == 1000 - 100 && op.y2 == 1000 - 113) spine = true;
  }
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 11);
  EXPECT_TRUE(spine);
  EXPECT_EQ(w.station_interval, 20);
}

// The grade line of an alignment that fills the table (333 change points, slots 0 to 998)
// without an end marker, and of one whose slot 999 holds a value as well: a segment from
// each change point to the next, numbered 1 to 332, and nothing read past the table.
TEST(ViewOverlays, AGradeLineFillingTheTableEndsAtItsLastChangePoint) {
  for (const bool slot_999 : {false, true}) {
    SCOPED_TRACE(slot_999);
    JobProgram p;
    set_view(p, 1, 0);
    Work& w = p.k.work;
    w.profile_horizontal_scale = 1000;
    w.profile_drawing_on = 1;
    RouteTables& r = p.k.route;
    r.profile_datum_level = 100;
    r.profile_scale_top = 100;
    r.profile_last_row = -1;
    const Table<double>& va = r.vertical_alignment;
    ASSERT_EQ(va.bound(), 999);
    for (long i = 0; i < 333; ++i) {
      set_alignment_value(r, 3 * i, 10.0 * static_cast<double>(i));
      set_alignment_value(r, 3 * i + 1, 100 + static_cast<double>(i % 2));
      set_alignment_value(r, 3 * i + 2, 0);
    }
    if (slot_999) set_alignment_value(r, 999, 3330);
    EXPECT_NO_THROW(draw_profile_on_view(p.k));
    const std::vector<DrawOp> grade = lines_in(p, 7);
    ASSERT_EQ(grade.size(), 332u);
    for (std::size_t i = 0; i < grade.size(); ++i) {
      // Chainage across at one view unit a metre; heights 100 and 101 upward from row 1000.
      const double a = 10.0 * static_cast<double>(i), b = a + 10;
      EXPECT_EQ(grade[i].x1, a);
      EXPECT_EQ(grade[i].x2, b);
      EXPECT_EQ(grade[i].y2, 1000 - (100 + static_cast<double>((i + 1) % 2)));
    }
    std::vector<std::string> numbers;
    for (const DrawOp& op : p.backend.ops(Win::View))
      if (op.kind == DrawOp::Text && op.colour == 2) numbers.push_back(op.text);
    ASSERT_EQ(numbers.size(), 332u);
    EXPECT_EQ(numbers.front(), " 1 ");
    EXPECT_EQ(numbers.back(), " 332 ");
  }
}

}  // namespace
}  // namespace kal
