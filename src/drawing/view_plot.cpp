#include "drawing/view_plot.h"

#include <cmath>

#include "area/area.h"
#include "console/view.h"
#include "drawing/tool_palette.h"
#include "platform/number_text.h"

namespace kal {

void draw_view_overlays(Kalvori& k) {
  Work& w = k.work;
  if (k.settings.ZEH == 1 && w.view_scale > 0) {
    struct Grid {
      double spacing, below;
      int colour;
    };
    static const Grid grids[] = {{0.1, 0.001, 12}, {1, 0.01, 6}, {10, 0.1, 2}, {100, 1, 8}, {1000, 10, 4}};
    double x_top = w.view_origin_x + w.view_height_px * w.view_scale * w.view_axis_ratio;
    double y_right = w.view_origin_y + w.view_width_px * w.view_scale;
    for (const Grid& g : grids) {
      if (!(w.view_scale < g.below)) continue;
      for (double y = std::ceil(w.view_origin_y / g.spacing) * g.spacing; y <= y_right; y += g.spacing) {
        DrawOp op{DrawOp::Line};
        op.x1 = op.x2 = view_column_of(k, y);
        op.y1 = 0;
        op.y2 = w.view_height_px;
        op.colour = g.colour;
        k.pf.draw(Win::View, op);
      }
      for (double x = std::ceil(w.view_origin_x / g.spacing) * g.spacing; x <= x_top; x += g.spacing) {
        DrawOp op{DrawOp::Line};
        op.y1 = op.y2 = view_row_of(k, x);
        op.x1 = 0;
        op.x2 = w.view_width_px;
        op.colour = g.colour;
        k.pf.draw(Win::View, op);
      }
    }
  }
  draw_tool_palette(k);
  if (k.settings.ZE == 4 || w.guide_input_flag == 1) draw_direction_guide(k);
  plot_lot_labels(k);
}

void compute_plot_extents(Kalvori& k) {
  Work& w = k.work;
  const double& plan_view = w.plot_names_flag;
  double& extent_max_x = w.calculation_mode;
  double& extent_max_y = w.horizontal_distance;
  PointTable& p = k.points;
  double min_x = 99999999999.0, max_x = -99999999999.0, min_y = 99999999999.0, max_y = -99999999999.0;
  for (long i = 0; i <= static_cast<long>(w.selection_last); ++i) {
    double n = p.point_selection[i];
    if (n == 0) continue;
    double x = plan_view == 1 ? p.point_x.at(n) : p.point_z.at(n);
    double y = plan_view == 1 ? p.point_y.at(n) : p.point_x.at(n);
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
  }
  w.sheet_origin_x = min_x;
  extent_max_x = max_x;
  w.sheet_origin_y = min_y;
  extent_max_y = max_y;
}

}  // namespace kal
