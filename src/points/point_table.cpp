#include "points/point_table.h"

#include "frame/kalvori.h"
#include "platform/number_text.h"

namespace kal {

namespace {

constexpr long kRouteSlots = 999;

void name_every_point(Kalvori& k) {
  PointTable& p = k.points;
  for (long i = 1; i <= p.point_capacity; ++i) p.point_names[i] = default_point_name(static_cast<double>(i));
}

bool is_scan_digit(unsigned char c) { return c >= '0' && c <= ';'; }  // 0-9 and ":" ";"

}  // namespace

Sjis default_point_name(double i) { return number_to_string(i); }

void dimension_point_tables(Kalvori& k) {
  recreate_point_arrays(k);
  k.points.point_selection.redim(k.points.point_capacity);
}

void recreate_point_arrays(Kalvori& k) {
  PointTable& p = k.points;
  long cap = p.point_capacity;
  p.point_names.redim(cap);
  p.point_x.redim(cap);
  p.point_y.redim(cap);
  p.point_z.redim(cap);
  p.point_codes.redim(cap);
  name_every_point(k);
}

void empty_point_slot(Kalvori& k, double i) {
  PointTable& p = k.points;
  Sjis name = default_point_name(i);
  p.point_names.at(i) = name;
  p.point_x.at(i) = 0;
  p.point_y.at(i) = 0;
  p.point_z.at(i) = 0;
  p.point_codes.at(i).clear();
}

bool point_slot_used(const Kalvori& k, double i) {
  const PointTable& p = k.points;
  return p.point_x.at(i) != 0 || p.point_names.at(i) != default_point_name(i);
}

void recount_points(Kalvori& k) {
  PointTable& p = k.points;
  p.point_count = 0;
  for (long i = p.point_capacity; i >= 1; --i) {
    if (point_slot_used(k, static_cast<double>(i))) {
      p.point_count = static_cast<double>(i);
      break;
    }
  }
  k.work.next_point_no = p.point_count + 1;
}

namespace {

// FNV-1a over every field of the used points and of the connection-line vertices.
std::uint64_t points_digest(const Kalvori& k) {
  std::uint64_t h = 14695981039346656037ull;
  auto bytes = [&h](const void* p, std::size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  auto text = [&](const Sjis& s) {
    std::size_t n = s.size();
    bytes(&n, sizeof n);
    bytes(s.data(), n);
  };
  const PointTable& p = k.points;
  long count = static_cast<long>(p.point_count);
  bytes(&count, sizeof count);
  for (long i = 1; i <= count && i <= p.point_capacity; ++i) {
    text(p.point_names[i]);
    text(p.point_codes[i]);
    for (double v : {p.point_x[i], p.point_y[i], p.point_z[i]}) bytes(&v, sizeof v);
  }
  const LineStore& l = k.lines;
  long vertices = static_cast<long>(l.line_vertex_count);
  bytes(&vertices, sizeof vertices);
  for (long v = 1; v <= vertices && v <= l.line_vertex_point.bound(); ++v) {
    for (std::int16_t n : {l.line_vertex_point[v], l.line_vertex_type[v], l.line_vertex_layer[v]})
      bytes(&n, sizeof n);
    text(l.line_vertex_name[v]);
    text(l.line_vertex_arc[v]);
  }
  return h;
}

}  // namespace

void mark_points_saved(Kalvori& k) { k.points.saved_digest = points_digest(k); }

bool points_unsaved(const Kalvori& k) {
  if (k.points.point_count < 1 && k.lines.line_vertex_count < 1) return false;
  return points_digest(k) != k.points.saved_digest;
}

void clear_point_table(Kalvori& k) {
  recreate_point_arrays(k);
  long cap = k.points.point_capacity;
  LineStore& l = k.lines;
  l.line_vertex_count = 0;
  l.line_vertex_name.redim(2 * cap);
  l.line_vertex_point.redim(2 * cap);
  l.line_vertex_type.redim(2 * cap);
  l.line_vertex_layer.redim(2 * cap);
  l.line_vertex_arc.redim(2 * cap);
  k.route.route_data.redim(kRouteSlots);
  k.route.vertical_alignment.redim(kRouteSlots);
}

void split_point_name(Kalvori& k) {
  Work& w = k.work;
  if (!w.input_text.empty() && w.input_text[0] >= '1' && w.input_text[0] <= '9') {
    w.name_prefix = " ";
    w.name_number = string_to_number(w.input_text);
    w.input_text = " " + w.input_text;
  }
  split_trailing_number(k);
}

void split_trailing_number(Kalvori& k) {
  Work& w = k.work;
  w.input_text = sjis_rtrim(w.input_text);
  const Sjis& name = w.input_text;
  if (name.empty() || name.back() < '0' || name.back() > '9') return;
  // Only the first 16 bytes are scanned; a shorter name is scanned from its true end.
  Sjis scan = name + "8888888888888888";
  for (std::size_t pos = 16; pos >= 1; --pos) {
    if (!is_scan_digit(static_cast<unsigned char>(scan[pos - 1]))) {
      w.name_prefix = name.substr(0, pos);
      w.name_number = string_to_number(mid(name, static_cast<long>(pos) + 1, 16));
      return;
    }
  }
  // All digits (a name such as 0123): the series goes on as it was.
}

}  // namespace kal
