// The entity writers of the profile drawing (lines, texts, row circles) and the table
// cells that are not a station's: the column of a vertical change point, the height of a
// typed profile line at a station and the circles of a typed line's grade row. The
// profile is flat: no entity carries a height group.
#include <algorithm>
#include <cmath>

#include "dxf/dxf.h"
#include "dxf/dxf_profile.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

const double kTick = f32(0.7f);  // the boundary ticks and the circles' margin

void line_entity(Kalvori& k, const char* layer, double x1, double y1, double x2, double y2) {
  dxf_line(k, "  0");
  dxf_line(k, "LINE");
  dxf_value(k, "  8", layer);
  dxf_line(k, " 6");
  dxf_line(k, "CONTINUOUS");
  dxf_group(k, " 10", x1);
  dxf_group(k, " 20", y1);
  dxf_group(k, " 11", x2);
  dxf_group(k, " 21", y2);
}

void text_entity(Kalvori& k, const char* layer) {
  const Work& w = k.work;
  const DxfState& d = k.dxf;
  dxf_text_head(k, layer, w.cur_x, w.cur_y);
  dxf_group(k, " 40", d.profile_text_h);
  dxf_group(k, " 41", d.profile_text_w);
  dxf_group(k, " 50", d.profile_text_turn);
  dxf_text_tail(k, string_to_fullwidth(w.annotation_text));
}

bool is_station_code(const Sjis& code) {
  const Sjis mark = mid(code, 2, 1);
  return mark == "5" || mark == "7";
}

// The row's text right-aligned in the characters that fit, with `decimals`.
Sjis row_number_text(Kalvori& k, double row, double decimals, double value) {
  const long n = fit_row_text(k, row);
  return format_decimals_right(value, decimals, static_cast<double>(n));
}

}  // namespace

double profile_x(const Kalvori& k, double chainage) {
  const Work& w = k.work;
  return divide(chainage - w.sheet_origin_y, w.drawing_scale) * 1000;
}

double profile_y(const Kalvori& k, double height) {
  const Work& w = k.work;
  return divide(divide(height - w.sheet_origin_x, w.drawing_scale) * 1000, w.view_axis_ratio);
}

long fit_row_text(Kalvori& k, double row) {
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  d.row_text_capacity = divide(divide(r.profile_row_heights.at(row) - d.row_text_inset, r.profile_text_size),
                               r.profile_text_width);
  d.row_text_pad = (d.row_text_capacity - std::floor(d.row_text_capacity)) / 2;
  // A row lower than its inset holds no text at all.
  return std::max(0L, static_cast<long>(std::floor(d.row_text_capacity)));
}

void write_frame_line(Kalvori& k) {
  const Work& w = k.work;
  line_entity(k, "縦断枠", w.sheet_u2, w.sheet_v2, w.contour_level, w.work_o);
}

void write_plan_line(Kalvori& k) {
  const Work& w = k.work;
  line_entity(k, "計画線", w.sheet_u2, w.sheet_v2, w.contour_level, w.work_o);
}

void write_vertical_line(Kalvori& k) {
  const Work& w = k.work;
  line_entity(k, "縦断線", w.cur_x, w.cur_y, w.cur_x, w.work_o);
}

void write_frame_text(Kalvori& k) { text_entity(k, "縦断枠"); }
void write_value_text(Kalvori& k) { text_entity(k, "縦断値"); }

void profile_line(Kalvori& k, void (*writer)(Kalvori&), double x1, double y1, double x2, double y2) {
  Work& w = k.work;
  w.sheet_u2 = x1;
  w.sheet_v2 = y1;
  w.contour_level = x2;
  w.work_o = y2;
  writer(k);
}

void profile_text(Kalvori& k, void (*writer)(Kalvori&), double x, double y, double height, double width,
                  double turn, const Sjis& text) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  w.cur_x = x;
  w.cur_y = y;
  d.profile_text_h = height;
  d.profile_text_w = width;
  d.profile_text_turn = turn;
  w.annotation_text = text;
  writer(k);
}

void write_grade_segment(Kalvori& k) {
  Work& w = k.work;
  const DxfState& d = k.dxf;
  w.sheet_u2 = profile_x(k, d.grade_from_chainage);
  w.sheet_v2 = profile_y(k, d.grade_from_height);
  w.contour_level = profile_x(k, d.grade_to_chainage);
  w.work_o = profile_y(k, d.grade_to_height);
  write_plan_line(k);
}

void write_row_value_text(Kalvori& k) {
  const Work& w = k.work;
  const DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  const double width = w.char_size * r.profile_text_width;
  const double base = r.profile_dl_sheet_pos - d.profile_row_offset;
  const double y = r.profile_item_spacing != 0 ? base + r.profile_item_spacing + d.row_text_pad
                                               : base + d.row_text_pad + kTick;
  dxf_text_head(k, "縦断値", w.cur_x + width / 2 + d.value_text_shift * width, y);
  dxf_group(k, " 40", w.char_size);
  dxf_group(k, " 41", d.row_value_width_factor);
  dxf_line(k, " 50");
  dxf_line(k, "90");
  dxf_text_tail(k, string_to_fullwidth(w.annotation_text));
}

void write_row_circle(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  d.circle_row_half_height = r.profile_row_heights.at(d.profile_row_index) / 2.0;
  d.circle_row_base = w.work_o;
  if (r.profile_item_spacing == 0) w.work_o -= kTick;
  dxf_line(k, "  0");
  dxf_line(k, "CIRCLE");
  dxf_line(k, "  8");
  dxf_line(k, "計画線");
  dxf_line(k, " 6");
  dxf_line(k, "CONTINUOUS");
  dxf_group(k, " 10", w.cur_x);
  dxf_group(k, " 20", w.work_o + d.circle_row_half_height);
  dxf_group(k, " 40", d.circle_row_half_height - kTick);
}

void write_change_point_column(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  const PointTable& p = k.points;
  if (w.station_interval == 0) w.station_interval = 20;
  bool station = false;
  for (double i = 1; i <= p.point_count; i += 1) {
    if (p.point_y.at(i) == w.chainage_td && is_station_code(p.point_codes.at(i))) {
      station = true;
      break;
    }
  }
  const double dl = r.profile_dl_sheet_pos;
  const double s = r.profile_item_spacing;
  if (!station && d.vc_point_kind != -2) {
    w.sheet_u2 = w.contour_level = profile_x(k, w.chainage_td);
    w.sheet_v2 = profile_y(k, d.change_point_height);
    w.work_o = dl;
    write_frame_line(k);
  }
  d.profile_row_offset = r.profile_dl_line_spacing + r.profile_row_heights.at(0) + s;
  const double last = r.profile_last_row;
  for (d.profile_row_index = 0; d.profile_row_index <= last; d.profile_row_index += 1) {
    const double row = d.profile_row_index;
    const double item = r.profile_row_items.at(row);
    w.cur_y = dl - d.profile_row_offset - (s == 0 ? kTick : 0);
    w.work_o = s == 0 ? dl - d.profile_row_offset + kTick : dl - d.profile_row_offset + s;
    if (!station) {
      if (row < last) {
        write_vertical_line(k);
      } else if (s == 0) {
        w.cur_y = dl - d.profile_row_offset;
        write_vertical_line(k);
      }
      if (item == 1) {
        const double past =
            w.chainage_td - std::floor(divide(w.chainage_td, w.station_interval)) * w.station_interval;
        w.annotation_text = "+" + sjis_trim(row_number_text(k, row, r.profile_item_decimals.at(3), past));
        write_row_value_text(k);
      } else if (item == 3) {
        w.annotation_text = row_number_text(k, row, r.profile_item_decimals.at(3), w.chainage_td);
        write_row_value_text(k);
      } else if (item == 11) {
        // The planned height of the column, handed over in the grade line's height.
        const double& column_height = k.dxf.grade_from_height;
        w.annotation_text = row_number_text(k, row, r.profile_item_decimals.at(11), column_height);
        write_row_value_text(k);
      }
    }
    if (item == 14 && d.vc_point_kind != -2) {
      w.annotation_text = row_number_text(k, row, r.profile_item_decimals.at(14), d.change_point_height);
      write_row_value_text(k);
      write_row_circle(k);
    }
    d.profile_row_offset += r.profile_row_heights.at(row + 1) + s;
  }
}

void interpolate_line_height_text(Kalvori& k) {
  Work& w = k.work;
  const DxfState& d = k.dxf;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double c = p.point_y.at(w.point_index);
  for (double i = 1; i <= l.line_vertex_count; i += 1) {
    if (l.line_vertex_layer.at(i) != 14 || l.line_vertex_type.at(i) != d.profile_line_type) continue;
    const double a = l.line_vertex_point.at(i - 1), b = l.line_vertex_point.at(i);
    const double ca = p.point_y.at(a), cb = p.point_y.at(b);
    if (!((ca <= c && c <= cb) || (cb <= c && c <= ca))) continue;
    const double height =
        (p.point_x.at(b) - p.point_x.at(a)) / (cb - ca + f32(1e-16f)) * (c - ca) + p.point_x.at(a);
    const double row = d.profile_row_index;
    w.annotation_text =
        row_number_text(k, row, k.route.profile_item_decimals.at(k.route.profile_row_items.at(row)), height);
    return;
  }
  w.annotation_text.clear();
}

void write_line_grade_circles(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  w.annotation_text.clear();
  if (d.grade_circles_drawn == 1) return;
  // Every circle stands in the row: each is given the row's own lower edge.
  const double row_base = w.work_o;
  write_row_circle(k);
  // Then one more for each segment of the typed line (a vertex of its type ends one), at
  // the segment's end nearer the route's start: where the segment begins along the route.
  const double station_x = w.cur_x;
  for (double i = 1; i <= l.line_vertex_count; i += 1) {
    if (l.line_vertex_layer.at(i) != 14 || l.line_vertex_type.at(i) != d.profile_line_type) continue;
    const double from = p.point_y.at(l.line_vertex_point.at(i - 1));
    const double to = p.point_y.at(l.line_vertex_point.at(i));
    w.cur_x = profile_x(k, std::min(from, to));
    w.work_o = row_base;
    write_row_circle(k);
  }
  w.cur_x = station_x;
  d.grade_circles_drawn = 1;
}

}  // namespace kal
