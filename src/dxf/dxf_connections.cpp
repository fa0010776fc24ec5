// The registered connection lines in the drawing: straight segments as LINEs (or contour
// marks on the contour layer), circles and arcs as CIRCLEs and ARCs, or as polylines on
// a sheet whose north scale is stretched.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/cad_menu.h"
#include "drawing/line_view.h"
#include "dxf/dxf.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_links.h"

namespace kal {

namespace {

void figure_head(Kalvori& k, const char* kind) {
  const Work& w = k.work;
  dxf_line(k, "  0");
  dxf_line(k, kind);
  dxf_value(k, "  8", sjis_trim(number_to_string(w.vertex_layer)));
  dxf_value(k, " 6", w.dxf_linetype_name);
}

// Later copies of drawn lines on the traverse and area layers are left out of the
// drawing: the same line (joining the same two points, either way round for a straight
// segment, with the same line type and arc text) on the same layer as an earlier one
// still drawn. Points are told as the line editor tells them: two points of one name, or
// at one place, are two points, so a line between namesakes is drawn. The job's lines
// stay as they are. True for each vertex left out, from `first` on; one pass that
// remembers the lines drawn finds them all.
std::vector<bool> duplicate_segments(const Kalvori& k) {
  const Work& w = k.work;
  const LineStore& l = k.lines;
  const double count = l.line_vertex_count;
  const double first = w.plot_result_text == 1 ? 1 : w.start_vertex_count;
  std::vector<bool> left_out(static_cast<std::size_t>(std::max(count, 0.0)) + 1, false);
  std::unordered_set<std::string> drawn;
  std::string key;
  for (double v = first; v <= count; v += 1) {
    const double layer = l.line_vertex_layer.at(v);
    if (layer != 6 && layer != 8) continue;
    const std::string n0 = vertex_point_key(k, static_cast<long>(v) - 1),
                      n1 = vertex_point_key(k, static_cast<long>(v));
    const Sjis& arc = l.line_vertex_arc.at(v);
    // An arc drawn the other way round is another arc.
    const bool ordered = !arc.empty() || n0 <= n1;
    const std::string &low = ordered ? n0 : n1, &high = ordered ? n1 : n0;
    const std::int16_t type = l.line_vertex_type.at(v);
    key.assign(1, layer == 6 ? '6' : '8');
    key += std::to_string(type);
    key += ':';
    key += std::to_string(low.size());
    key += ':';
    key += std::to_string(high.size());
    key += ':';
    key += low;
    key += high;
    key += arc;
    if (drawn.count(key) != 0) {
      left_out[static_cast<std::size_t>(v)] = true;
    } else if (type != 9) {
      drawn.insert(key);
    }
  }
  return left_out;
}

// Whether point p was plotted with a circle mark.
bool plotted_with_circle(const Kalvori& k, double p) {
  const Work& w = k.work;
  const PointTable& t = k.points;
  if (t.calc_points.at(static_cast<double>(t.point_capacity) + p) != 1) return false;
  if (w.work_text_c == "10") return mid(t.point_codes.at(p), 2, 1) == "5";
  return w.plot_mark_text.starts_with("○") || w.plot_mark_text.starts_with("◎");
}

// The figure of the vertex point_index whose arc text gives radius arc_radius.
void write_figure(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const PointTable& p = k.points;
  const double s = w.drawing_scale;
  const double r = w.arc_radius;
  w.plot_index = w.point_index;
  compute_arc_geometry(k);
  w.marked_point = divide(w.work_b - w.sheet_origin_y, s) * 1000;
  w.sheet_v1 = divide(divide(w.work_ab - w.sheet_origin_x, s) * 1000, w.view_axis_ratio);
  d.figure_z = divide(p.point_z.at(w.seg_from_point), s) * 1000;
  const double turn = w.sheet_rotation;
  const double t = dms_to_degrees(turn);
  auto centre_and_radius = [&] {
    dxf_group(k, " 10", rotated_x(w.marked_point, w.sheet_v1, turn));
    dxf_group(k, " 20", rotated_y(w.marked_point, w.sheet_v1, turn));
    if (w.dxf_3d == 1) dxf_group(k, " 30", d.figure_z);
    dxf_group(k, " 40", std::fabs(r) / s * 1000);
  };
  if (w.seg_from_point == w.seg_to_point) {
    if (w.view_axis_ratio == 1) {
      figure_head(k, "CIRCLE");
      centre_and_radius();
    } else {
      w.arc_end_angle = 0;
      w.arc_start_angle = 360;
      write_dxf_polyline(k);
    }
    return;
  }
  if (w.view_axis_ratio != 1) {
    w.arc_end_angle = round_6_decimals(360 - w.arc_end_angle);
    w.arc_start_angle = round_6_decimals(360 - w.arc_start_angle);
    if (w.arc_end_angle > w.arc_start_angle) w.arc_start_angle += 360;
    write_dxf_polyline(k);
    return;
  }
  // Ends at points plotted with a circle mark are pulled into the arc by the angle that
  // half the mark subtends; an arc too short for its trims is written whole.
  const double trim = 180 * w.dxf_mark_size * s / (2 * 1000 * w.pi * std::fabs(r));
  const bool trim_to = plotted_with_circle(k, w.seg_to_point);
  const bool trim_from = plotted_with_circle(k, w.seg_from_point);
  double sweep = w.arc_end_angle - w.arc_start_angle;
  if (sweep < 0) sweep += 360;
  if ((trim_to ? trim : 0) + (trim_from ? trim : 0) < sweep) {
    const bool positive = r > 0;
    if (trim_to) (positive ? w.arc_end_angle -= trim : w.arc_start_angle += trim);
    if (trim_from) (positive ? w.arc_start_angle += trim : w.arc_end_angle -= trim);
  }
  figure_head(k, "ARC");
  centre_and_radius();
  dxf_group(k, " 50", 360 - w.arc_end_angle + t);
  dxf_group(k, " 51", 360 - w.arc_start_angle + t);
}

// The marks of a drawn segment on the contour layer: a POINT and a height text at every
// whole metre between its ends (at every multiple of a larger step where there would be
// more than the paper holds).
void write_contour_marks(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const double s = w.drawing_scale;
  w.plot_index = w.point_index;
  compute_segment_geometry(k);
  const double z1 = p.point_z.at(w.seg_from_point), z2 = p.point_z.at(w.seg_to_point);
  const double x1 = p.point_x.at(w.seg_from_point), y1 = p.point_y.at(w.seg_from_point);
  const double length = w.seg_length;
  // Horizontal metres per metre of height; 0.001 keeps a level segment finite.
  w.contour_gradient = length / (z2 - z1 + f32(0.001f));
  if (!std::isfinite(w.contour_gradient)) return;
  // Whole metres, thinned where there would be more than the paper holds.
  const double pitch = contour_mark_pitch(k, z1, z2);
  if (!std::isfinite(pitch)) return;
  w.contour_level = (std::floor(z1 / pitch) + (w.contour_gradient >= 0 ? 1 : 0)) * pitch;
  w.contour_distance = (w.contour_level - z1) * w.contour_gradient;
  const double step = w.contour_gradient >= 0 ? pitch : -pitch;
  for (;;) {
    const double y = y1 + w.contour_distance * sin_degrees(w.work_aa);
    const double x = x1 + w.contour_distance * cos_degrees(w.work_aa);
    const double u = divide(y - w.sheet_origin_y, s) * 1000;
    const double v = divide(divide(x - w.sheet_origin_x, s) * 1000, w.view_axis_ratio);
    const double dx = rotated_x(u, v, w.sheet_rotation), dy = rotated_y(u, v, w.sheet_rotation);
    if (length < w.contour_distance) return;
    const Sjis level = sjis_trim(number_to_string(w.contour_level));
    const Sjis label =
        std::floor(w.contour_level / 5) * 5 == w.contour_level ? level : level.substr(level.size() - 1);
    const double z = w.contour_level / s * 1000;
    dxf_line(k, "  0");
    dxf_line(k, "POINT");
    dxf_line(k, "  8");
    dxf_line(k, "ポイント");
    dxf_group(k, " 10", dx);
    dxf_group(k, " 20", dy);
    if (w.dxf_3d == 1) dxf_group(k, " 30", z);
    dxf_line(k, "  0");
    dxf_line(k, "TEXT");
    dxf_line(k, "  8");
    dxf_line(k, "コンタ");
    dxf_group(k, " 10", dx - static_cast<double>(label.size()) * w.char_size * 0.25 / 2);
    dxf_group(k, " 20", dy - w.char_size * 0.25);
    if (w.dxf_3d == 1) dxf_group(k, " 30", z);
    dxf_group(k, " 40", w.char_size / 2);
    dxf_line(k, " 41");
    dxf_line(k, "0.5");
    dxf_value(k, "  1", label);
    const double next = round_6_decimals(w.contour_level + step);
    // A height too large to move on by its step ends the walk.
    if (next == w.contour_level) return;
    w.contour_level = next;
    w.contour_distance = w.contour_distance + std::fabs(pitch * w.contour_gradient);
  }
}

}  // namespace

// Whether the lines drawn before this drawing's own are written too: "N" leaves them out.
const Question kBackgroundLines = yes_or_no_question("背景の線も描画しますか[Y,N]Y", 370);

void write_dxf_connection_lines(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  if (w.plot_lines_mode != 1) return;
  const std::vector<bool> left_out = duplicate_segments(k);
  double first = 1;
  if (l.line_vertex_count > w.start_vertex_count && w.start_vertex_count > 0) {
    if (!ask_yes_or_no(k, kBackgroundLines)) first = w.start_vertex_count + 1;
  }
  for (w.point_index = first; w.point_index <= l.line_vertex_count; w.point_index += 1) {
    // A line left out is drawn as a pen-up vertex.
    w.dxf_line_type =
        left_out.at(static_cast<std::size_t>(w.point_index)) ? 9 : l.line_vertex_type.at(w.point_index);
    w.vertex_layer = l.line_vertex_layer.at(w.point_index);
    set_dxf_linetype_name(k);
    const Sjis& arc = l.line_vertex_arc.at(w.point_index);
    if (arc.empty() || arc_short_of_chord(k, w.point_index)) {
      write_dxf_segment(k);
      continue;
    }
    w.arc_radius = string_to_number(arc);
    if (w.arc_radius != 0) write_figure(k);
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
  if (layer == 10 && l.line_vertex_type.at(v) != 9) {
    write_contour_marks(k);
    return;
  }
  dxf_sheet_end(k, first, w.sheet_u2, w.sheet_v2, w.work_p);
  dxf_sheet_end(k, second, w.contour_level, w.work_o, w.work_s);
  write_dxf_line(k);
}

void write_dxf_polyline(Kalvori& k) {
  const Work& w = k.work;
  const DxfState& d = k.dxf;
  const double turn = w.sheet_rotation;
  figure_head(k, "POLYLINE");
  dxf_line(k, " 66");
  dxf_line(k, "1");
  dxf_group(k, " 10", 0);
  dxf_group(k, " 20", 0);
  if (w.dxf_3d == 1) dxf_group(k, " 30", d.figure_z);
  const double r = std::fabs(w.arc_radius) / w.drawing_scale * 1000;
  const double step = (w.arc_start_angle - w.arc_end_angle) / 20;
  const double last = w.arc_start_angle + f32(0.00002f);
  double angle = w.arc_end_angle + f32(0.00001f);
  for (;;) {
    const double du = r * cos_degrees(angle);
    const double s = sin_degrees(angle);
    const double dv =
        std::sqrt(std::max(0.0, r * r - du * du)) / w.view_axis_ratio * (s > 0 ? 1 : (s < 0 ? -1 : 0));
    const double u = w.marked_point + du, v = w.sheet_v1 + dv;
    figure_head(k, "VERTEX");
    dxf_group(k, " 10", rotated_x(u, v, turn));
    dxf_group(k, " 20", rotated_y(u, v, turn));
    if (w.dxf_3d == 1) dxf_group(k, " 30", d.figure_z);
    const double next = angle + step;
    // A figure without sweep is one vertex.
    if (next == angle) break;
    angle = next;
    if (!(angle <= last)) break;
  }
  dxf_line(k, "  0");
  dxf_line(k, "SEQEND");
}

}  // namespace kal
