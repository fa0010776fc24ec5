// The view's overlays: the mesh lines and which meshes a scale shows, and the drawing
// sheet's frame, as the operations the view receives.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/cad_menu.h"
#include "drawing/view_plot.h"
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
