// The plot into the drawing: the plotted-point flags of the selection, the grid and the
// registered connection lines.
#include "dxf/dxf.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

void write_dxf_plot(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  reopen_dxf_for_append(k);
  w.dxf_plotted = 1;
  k.pf.print(nl);
  k.pf.print(k.dxf.drawing_path, " 出力しています", nl);
  const double base = static_cast<double>(p.point_capacity);
  for (double i = 1; i <= p.point_count; i += 1) p.calc_points.at(base + i) = 0;
  // The mark every point is drawn with, in its full-width form, unless each point shows
  // its own.
  if (w.work_text_c != "10") w.plot_mark_text = string_to_fullwidth(w.work_text_h);
  const double last = w.selection_last;
  for (w.selection_pos = 0; w.selection_pos <= last; w.selection_pos += 1) {
    w.point_index = p.point_selection.at(w.selection_pos);
    p.calc_points.at(base + w.point_index) = 1;
  }
  if (w.grid_interval != 0) write_dxf_grid(k);
  if (w.plot_lines_mode == 1) write_dxf_connection_lines(k);
}

void write_dxf_connection_lines(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  if (w.plot_lines_mode != 1) return;
  for (w.point_index = 1; w.point_index <= l.line_vertex_count; w.point_index += 1) {
    w.dxf_line_type = l.line_vertex_type.at(w.point_index);
    w.vertex_layer = l.line_vertex_layer.at(w.point_index);
    set_dxf_linetype_name(k);
    if (l.line_vertex_arc.at(w.point_index).empty()) write_dxf_segment(k);
  }
}

void write_dxf_segment(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const double v = w.point_index;
  const double layer = l.line_vertex_layer.at(v);
  if (l.layer_flags.at(layer) == -1) return;
  const double first = l.line_vertex_point.at(v - 1), second = l.line_vertex_point.at(v);
  if (first > k.points.point_count || second > k.points.point_count) return;
  // A drawn segment on the contour layer is marked at its whole metres, never drawn.
  if (layer == 10 && l.line_vertex_type.at(v) != 9) return;
  dxf_sheet_end(k, first, w.sheet_u2, w.sheet_v2, w.work_p);
  dxf_sheet_end(k, second, w.contour_level, w.work_o, w.work_s);
  write_dxf_line(k);
}

}  // namespace kal
