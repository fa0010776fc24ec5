#include "drawing/line_store.h"

#include <memory>

#include "drawing/line_room.h"
#include "drawing/line_view.h"
#include "drawing/view_graphics.h"
#include "frame/kalvori.h"
#include "platform/number_text.h"

namespace kal {

// The one writer of the vertex store.
struct LineWrites {
  template <class T>
  static Table<T>& column(RecordTable<T, LineWrites>& t) {
    return t.table_;
  }
  static double& count(RecordCount<LineWrites>& c) { return c.value_; }
};

void set_vertex_point(LineStore& l, double v, std::int16_t point, VertexLoc loc) {
  LineWrites::column(l.line_vertex_point).at(v, loc) = point;
}
void set_vertex_name(LineStore& l, double v, std::string_view name, VertexLoc loc) {
  LineWrites::column(l.line_vertex_name).at(v, loc) = name;
}
void set_vertex_type(LineStore& l, double v, std::int16_t type, VertexLoc loc) {
  LineWrites::column(l.line_vertex_type).at(v, loc) = type;
}
void set_vertex_layer(LineStore& l, double v, std::int16_t layer, VertexLoc loc) {
  LineWrites::column(l.line_vertex_layer).at(v, loc) = layer;
}
void set_vertex_arc(LineStore& l, double v, std::string_view arc, VertexLoc loc) {
  LineWrites::column(l.line_vertex_arc).at(v, loc) = arc;
}
void set_vertex_count(LineStore& l, double n) { LineWrites::count(l.line_vertex_count) = n; }
namespace {

// A column emptied to `bound`: reused when already of that bound (its texts keep their
// storage), made anew otherwise.
template <class T>
void empty_column(Table<T>& t, long bound) {
  if (t.bound() != bound) {
    t.redim(bound);
    return;
  }
  for (T& x : t.raw()) x = T{};
}
void empty_column(Table<Sjis>& t, long bound) {
  if (t.bound() != bound) {
    t.redim(bound);
    return;
  }
  for (Sjis& x : t.raw()) x.clear();
}

}  // namespace

void put_vertices_back(LineStore& l, LineStore kept) {
  // (The columns' assignment is the writer's alone: the whole is made anew from the copy.)
  std::destroy_at(&l);
  std::construct_at(&l, std::move(kept));
}

void empty_vertices(LineStore& l, long bound) {
  empty_column(LineWrites::column(l.line_vertex_point), bound);
  empty_column(LineWrites::column(l.line_vertex_name), bound);
  empty_column(LineWrites::column(l.line_vertex_type), bound);
  empty_column(LineWrites::column(l.line_vertex_layer), bound);
  empty_column(LineWrites::column(l.line_vertex_arc), bound);
}

bool line_store_has_room(Kalvori& k, double vertices) {
  LineStore& l = k.lines;
  if (l.line_vertex_count + vertices <= l.line_vertex_point.bound()) return true;
  if (!l.full_told) k.pf.print("結線の数が上限を超えました", nl);
  l.full_told = true;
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
      set_vertex_type(l, i, 9);
      view_line_style(k, 0);
      w.plot_index = i;
      w.work_m = last_vertex_point;
      w.segment_end_point = w.last_point;
      w.segment_style = k.settings.RG;
      draw_line_segment(k);
      w.segment_style = w.current_layer;
      set_vertex_arc(l, i, Sjis());
    }
  }
  set_vertex_count(l, count + 1);
  const double v = l.line_vertex_count;
  set_vertex_point(l, v, store_int16(w.last_point));
  set_vertex_name(l, v, p.point_names.at(w.last_point));
  set_vertex_type(l, v, store_int16(w.current_line_type));
  set_vertex_layer(l, v, store_int16(w.current_layer));
  set_vertex_arc(l, v, Sjis());
  return true;
}

}  // namespace kal
