#include "drawing/line_store.h"

#include "drawing/line_room.h"
#include "drawing/line_view.h"
#include "drawing/view_graphics.h"
#include "frame/kalvori.h"
#include "platform/number_text.h"

namespace kal {

bool line_store_has_room(Kalvori& k, double vertices) {
  const LineStore& l = k.lines;
  if (l.line_vertex_count + vertices <= l.line_vertex_point.bound()) return true;
  k.pf.print("結線の数が上限を超えました", nl);
  return false;
}

bool append_line_vertex(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double count = l.line_vertex_count;
  if (!line_store_has_room(k)) return false;
  if (w.palette_mode == 1 && k.settings.ZEF == 1) {
    const double last_vertex_point = l.line_vertex_point.at(count);
    for (double i = 1; i <= count; i += 1) {
      if (!(l.line_vertex_layer.at(i) == w.current_layer || w.erase_line_mode == 1)) continue;
      const double a = l.line_vertex_point.at(i - 1), b = l.line_vertex_point.at(i);
      if (!((a == last_vertex_point && b == w.last_point) || (b == last_vertex_point && a == w.last_point)))
        continue;
      l.line_vertex_type.at(i) = 9;
      view_line_style(k, 0);
      w.plot_index = i;
      w.work_m = last_vertex_point;
      w.segment_end_point = w.last_point;
      w.segment_style = k.settings.RG;
      draw_line_segment(k);
      w.segment_style = w.current_layer;
      l.line_vertex_arc.at(i).clear();
    }
  }
  l.line_vertex_count = count + 1;
  const double v = l.line_vertex_count;
  l.line_vertex_point.at(v) = store_int16(w.last_point);
  l.line_vertex_name.at(v) = p.point_names.at(w.last_point);
  l.line_vertex_type.at(v) = store_int16(w.current_line_type);
  l.line_vertex_layer.at(v) = store_int16(w.current_layer);
  l.line_vertex_arc.at(v).clear();
  return true;
}

}  // namespace kal
