#include "drawing/view_plot.h"

#include <cmath>

#include "area/area.h"
#include "console/view.h"
#include "drawing/cad_menu.h"
#include "drawing/point_plot.h"
#include "drawing/tool_palette.h"
#include "drawing/view_graphics.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "station/saved_station.h"

namespace kal {

void draw_view_grid_lines(Kalvori& k) {
  Work& w = k.work;
  const double sp = w.view_grid_spacing, s = w.view_scale, r = w.view_axis_ratio, h = w.view_height_px;
  const double width = w.view_width_px;
  const int colour = static_cast<int>(w.view_grid_colour);
  const double tolerance = f32(1e-9f);
  // The first line stands within one spacing of the edge. Far from the world origin the
  // multiples of a fine spacing are no longer told apart and the first "multiple" comes
  // out far off: such lines are left out rather than walked one by one to the edge.
  const double dx = (std::floor(w.view_origin_y / sp + tolerance) * sp - w.view_origin_y) / s;
  if (std::fabs(dx) <= sp / s)
    for (double x = dx; x <= width; x += sp / s) view_line(k, x, 0, x, h, colour);
  // The rows lie one view_scale (taken as view units) below the multiples of the spacing.
  const double dy = (std::floor(w.view_origin_x / sp + tolerance) * sp - w.view_origin_x) / (s * r);
  if (std::fabs(dy) <= sp / (s * r))
    for (double y = h - dy + s; y >= 0; y -= sp / (s * r)) view_line(k, 0, y, width, y, colour);
}

void draw_view_overlays(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  if (k.settings.ZEH == 1) {
    view_line_style(k, 2);
    struct Mesh {
      double spacing, below;
      int colour;
    };
    static const Mesh meshes[] = {
        {f32(0.1f), f32(0.001f), 12}, {1, f32(0.01f), 6}, {10, f32(0.1f), 2}, {100, 1, 8}, {1000, 10, 4}};
    for (const Mesh& m : meshes) {
      w.view_grid_spacing = m.spacing;
      if (!(w.view_scale < m.below) || !(w.view_scale > 0)) continue;
      w.view_grid_colour = m.colour;
      draw_view_grid_lines(k);
    }
  }
  draw_tool_palette(k);
  if (k.settings.ZE == 4 || w.guide_input_flag == 1) draw_direction_guide(k);
  if (const StationFigures station = saved_station_as_shown(k); station.y != 0) {
    view_line_style(k, 0);
    const double col = view_column_of(k, station.y), row = view_row_of(k, station.x);
    view_text_at(k, col, row, 4, station.name);
    const double d = station.direction;
    view_line(k, col, row, col + 200 * sin_degrees(d), row - 200 * cos_degrees(d), 6);
  }
  if (w.division_area_flag == 1) {
    view_line_style(k, 0);
    const double last = w.selection_pos;
    const double cs = w.view_char_size;
    for (double i = 0; i <= last; i += 1) {
      const double j = i == last ? 0 : i + 1;
      const double a = p.point_selection.at(i), b = p.point_selection.at(j);
      const double x2 = view_column_of(k, p.point_y.at(b)), y2 = view_row_of(k, p.point_x.at(b));
      view_line(k, view_column_of(k, p.point_y.at(a)), view_row_of(k, p.point_x.at(a)), x2, y2, 9);
      view_graphic_text(k, x2 + cs, y2 - cs, p.point_names.at(b), 9);
      if (w.lot_type == "2" && i == last - 2) break;
    }
  }
  if (w.cad_plot_flag == 1) draw_sheet_frame(k);
  if (w.calc_point_count != 0) {
    const Sjis answer = w.input_text;
    w.draw_colour = 2;
    w.input_text = w.marked_point_label;
    plot_point_at(k);
    w.input_text = answer;
  }
  plot_lot_labels(k);
  draw_profile_on_view(k);
  draw_route_polygon(k);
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
