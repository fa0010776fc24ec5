// Line entities of the drawing: the line-type names, one segment as a LINE trimmed at the
// marks of plotted points with its distance and direction texts, and the line add of the
// DXF menu.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_editor.h"
#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"
#include "dxf/dxf.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_list.h"

namespace kal {

namespace {

// 1e-20 as the drawing's arithmetic holds it: keeps a zero length from dividing by zero.
constexpr double kEpsilon = f32(1e-20f);

Sjis without_blanks(const Sjis& s) {
  Sjis out;
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// The first character of a text (two bytes for a double-byte one).
Sjis first_character(const Sjis& s) {
  if (s.empty()) return s;
  return s.substr(0, is_lead_byte(static_cast<unsigned char>(s[0])) && s.size() > 1 ? 2 : 1);
}

// The side normal of a square or diamond for direction d (0 <= d < 360).
double square_side(double d) {
  if (45 < d && d < 135) return 90;
  if (225 < d && d < 315) return 270;
  return 0;
}

bool plotted(const Kalvori& k, double point) {
  const PointTable& p = k.points;
  return p.calc_points.at(static_cast<double>(p.point_capacity) + point) == 1;
}

void text_entity(Kalvori& k, const char* layer, double x, double y, double z, double rotation,
                 const Sjis& text) {
  const Work& w = k.work;
  dxf_text_head(k, layer, x, y);
  if (w.dxf_3d == 1) dxf_group(k, " 30", z);
  dxf_group(k, " 40", w.char_size);
  dxf_line(k, " 41");
  dxf_line(k, "0.6");
  dxf_line(k, " 50");
  dxf_number_unrounded(k, rotation);
  dxf_text_tail(k, text);
}

// Whether a line stops at the outline of a point's mark: "N" draws every line to the
// point itself; "Y" (Enter) trims.
const Question kTrimInMark = yes_or_no_question("マーク内の線を抜く[Y,N]Y", 374);

// The segment from point `a` to point `b`; `labels` says whether its texts are due.
void write_segment(Kalvori& k, double a, double b, bool labels) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const PointTable& p = k.points;
  if (w.dxf_line_type == 9) return;
  double& u1 = w.sheet_u2;
  double& v1 = w.sheet_v2;
  double& u2 = w.contour_level;
  double& v2 = w.work_o;
  const double z1 = w.work_p, z2 = w.work_s;
  const double turn = w.sheet_rotation;
  const double t = dms_to_degrees(turn);

  // Trimming at plotted marks: both lengths are worked out first, and a segment too short
  // for them stays whole (trimmed, its ends would cross).
  if (d.dxf_trim_off == 0) {
    const double du = u1 - u2, dv = v1 - v2;
    const double length = std::sqrt(du * du + dv * dv);
    double bearing = acos_degrees(dv / (length + kEpsilon));
    if (du < 0) bearing = 360 - bearing;
    double trim[2] = {0, 0};
    const double ends[2] = {a, b};
    for (int end = 0; end < 2 && d.dxf_trim_off == 0; ++end) {
      if (!plotted(k, ends[end])) continue;
      w.occupied_x = ends[end];
      w.occupied_y = end;
      w.angle_deg = bearing;
      shorten_line_in_mark(k);
      if (d.dxf_trim_length != 0 && d.dxf_trim_asked == 0) {
        d.dxf_trim_asked = 1;
        if (!ask_yes_or_no(k, kTrimInMark)) {
          d.dxf_trim_off = 1;
          d.dxf_trim_length = 0;
        }
      }
      trim[end] = d.dxf_trim_length;
    }
    if (d.dxf_trim_off == 0 && trim[0] + trim[1] < length) {
      const double s = sin_degrees(bearing), c = cos_degrees(bearing);
      u1 -= trim[0] * s;
      v1 -= trim[0] * c;
      u2 += trim[1] * s;
      v2 += trim[1] * c;
    }
  }

  dxf_line(k, "  0");
  dxf_line(k, "LINE");
  dxf_value(k, "  8", sjis_trim(number_to_string(w.vertex_layer)));
  dxf_value(k, " 6", w.dxf_linetype_name);
  dxf_group(k, " 10", rotated_x(u1, v1, turn));
  dxf_group(k, " 20", rotated_y(u1, v1, turn));
  if (w.dxf_3d == 1) dxf_group(k, " 30", z1);
  dxf_group(k, " 11", rotated_x(u2, v2, turn));
  dxf_group(k, " 21", rotated_y(u2, v2, turn));
  if (w.dxf_3d == 1) dxf_group(k, " 31", z2);

  if (!labels || (w.vertex_layer != 8 && w.vertex_layer != 6)) return;
  const bool distance_text = w.distance_decimals != 0;
  const bool direction_text = w.vertex_layer == 8;
  if (!distance_text && !direction_text) return;
  // The ground distance and bearing from a to b, the text turned along the line so that
  // it reads upright, centred on the midpoint of the ends as trimmed.
  const double dx = p.point_x.at(b) - p.point_x.at(a), dy = p.point_y.at(b) - p.point_y.at(a);
  double distance = std::sqrt(dx * dx + dy * dy) + kEpsilon;
  w.horizontal_distance = distance;
  double bearing = acos_degrees(dx / distance);
  if (dy < 0) bearing = 360 - bearing;
  w.angle_deg = bearing;
  angle_to_dms_text(k);
  double a_text = 360 - bearing - 90 + t;
  if (90 < a_text && a_text < 270) a_text += 180;
  if (a_text < 0) a_text += 360;
  if (a_text > 360) a_text -= 360;
  w.angle_deg = a_text;
  const double mu = (u1 + u2) / 2, mv = (v1 + v2) / 2, mz = (z1 + z2) / 2;
  w.marked_point = mu;
  w.sheet_v1 = mv;
  const double rx = rotated_x(mu, mv, turn), ry = rotated_y(mu, mv, turn);
  const double h = w.char_size;
  const double ca = cos_degrees(a_text), sa = sin_degrees(a_text);
  if (distance_text) {
    const double n = w.distance_decimals;
    const double ld = static_cast<double>(without_blanks(format_decimals(distance, n)).size());
    Sjis text;
    if (float_floor(n * 100) == 130) {
      // The 0.05 m rounding.
      distance = float_floor(distance * 20 + 0.5) / 20;
      w.horizontal_distance = distance;
      text = format_decimals(distance, 2);
    } else {
      text = format_decimals(distance, n);
    }
    text_entity(k, "距離", round_6_decimals(rx - ca * ld * h * f32(0.3f)),
                round_6_decimals(ry - sa * ld * h * f32(0.3f)), mz, a_text,
                string_to_fullwidth(without_blanks(text)));
  }
  if (direction_text) {
    const Sjis angle = without_blanks(w.angle_text);
    const double la = static_cast<double>(angle.size());
    text_entity(k, "方向角", round_6_decimals(rx - ca * la * h * f32(0.3f) + cos_degrees(a_text - 90) * h),
                round_6_decimals(ry - sa * la * h * f32(0.3f) + sin_degrees(a_text - 90) * h), mz, a_text,
                string_to_fullwidth(angle));
  }
}

}  // namespace

// A point's ends on the sheet in mm before the turn: u (east), v (north) and z.
void dxf_sheet_end(Kalvori& k, double point, double& u, double& v, double& z) {
  const Work& w = k.work;
  const PointTable& p = k.points;
  const double s = w.drawing_scale;
  u = divide(p.point_y.at(point) - w.sheet_origin_y, s) * 1000;
  v = divide(divide(p.point_x.at(point) - w.sheet_origin_x, s) * 1000, w.view_axis_ratio);
  z = divide(p.point_z.at(point), s) * 1000;
}

void set_dxf_linetype_name(Kalvori& k) {
  static const char* const names[] = {"CONTINUOUS", "DOT",    "HIDDEN2", "HIDDEN",  "HIDDENX2",
                                      "DASHDOT",    "CENTER", "DIVIDE",  "DIVIDEX2"};
  const double t = k.work.dxf_line_type;
  for (int i = 0; i < 9; ++i)
    if (t == i) k.work.dxf_linetype_name = names[i];
}

void write_dxf_line(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const double first = l.line_vertex_point.at(w.point_index - 1);
  const double second = l.line_vertex_point.at(w.point_index);
  // The area lines that were there before the current program get no texts while the
  // results text of the last computation has not been drawn.
  const bool labels =
      !(w.vertex_layer == 6 && w.point_index < w.start_vertex_count && w.plot_result_text == 0);
  write_segment(k, first, second, labels);
}

void write_dxf_line_between(Kalvori& k, double first_point, double second_point) {
  write_segment(k, first_point, second_point, true);
}

void shorten_line_in_mark(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const double m = w.dxf_mark_size;
  const double a = w.angle_deg;
  const double t = dms_to_degrees(w.sheet_rotation);
  Sjis digit, first;
  if (w.work_text_c == "10") {
    digit = mid(k.points.point_codes.at(w.occupied_x), 2, 1);
  } else {
    first = first_character(w.plot_mark_text);
  }
  double s = 0;
  if (digit == "5" || first == "○" || first == "◎") {
    s = m / 2;
  } else if (digit == "3" || first == "□") {
    const double dir = angle_in_circle(a - t);
    s = (m / 2) / std::fabs(cos_degrees(dir - square_side(dir)));
  } else if (digit == "2" || first == "◇") {
    const double dir = angle_in_circle(a - t - 45);
    s = 0.35355339 * m / std::fabs(cos_degrees(dir - square_side(dir)));
  } else if (digit == "4" || first == "△" || first == "▽") {
    double dir = w.occupied_y == 0 ? a - t - 180 : a - t;
    if (first_character(w.plot_mark_text) == "▽") dir -= 180;
    dir = angle_in_circle(dir);
    const double c = dir < 120 ? 60 : (dir < 240 ? 180 : 300);
    s = 0.25 * m / std::fabs(cos_degrees(dir - c));
  }
  d.dxf_trim_length = s;
}

void set_line_style_for_dxf_type(Kalvori& k) {
  const double t = k.work.direction_angle;
  static const int styles[9] = {0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int i = 0; i < 9; ++i)
    if (t == i) view_line_style(k, styles[i]);
}

// The line type: one of the nine of the line-type table (Enter keeps the type shown), or 9
// back to the DXF menu; another number would write lines naming no line type.
const Question kDxfLineType{.label = "[EXIT= 9 ] ｾﾝｼｭ=",
                            .topic = 231,
                            .prompt = prompt_number,
                            .takes = Question::Takes::Choice,
                            .enter = Question::Enter::Default,
                            .choices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
// The layer: Enter keeps the layer shown, "99" asks the line type again.
const Question kDxfLineLayer{.label = "[1ﾓﾄﾞﾙ= 99] ﾚｲﾔｰ=",
                             .topic = 232,
                             .prompt = prompt_text,
                             .enter = Question::Enter::Default,
                             .commands = {"99"}};
// The chain drawn: "9" (or "NO=") takes it back, Enter writes it; any other answer is
// asked again.
const Question kDxfLineOk{.label = "OK [NO= 9,YES= ENT]",
                          .topic = 233,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default,
                          .commands = {"9", "NO="},
                          .text_refusal = " 9 か Enter を入れて下さい"};

// The point list of the points of a DXF line (it puts its own "no."); Enter ends it.
const Question kDxfLinePoints{.label = "no.",
                              .prompt = prompt_point_list,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default};

void add_dxf_lines(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  // The points of each line are a list of their own: the drawing's points stay the
  // selection the user made.
  const KeptSelection drawing_points(k);
  for (;;) {
    reopen_dxf_for_append(k);
    pf.color(3);
    pf.print("[ 0──  1----  2,3,4－－－  5,6─-─  7,8─--─ ]", nl);
    pf.color(7);
    const Answer type = ask(k, kDxfLineType, w.dxf_line_type);
    if (type.is_value() && type.value == 9) return;
    if (type.is_value()) w.dxf_line_type = type.value;
    show_colour_legend(k);
    const Answer layer = ask(k, kDxfLineLayer, w.vertex_layer);
    pf.color(7);
    if (layer.is_command("99")) continue;
    if (layer.is_value()) w.vertex_layer = layer.value;
    if (w.vertex_layer == 0) w.vertex_layer = 1;
    ask_labelled(k, kDxfLinePoints, [] {});
    w.direction_angle = w.dxf_line_type;
    set_line_style_for_dxf_type(k);
    const bool chain = w.selection_last >= 0;
    if (chain) draw_point_chain(k);
    const Answer ok = ask(k, kDxfLineOk);
    if (ok.is_command("9") || ok.is_command("NO=")) {
      // The chain wiped from the view in black.
      const double layer = w.vertex_layer;
      w.vertex_layer = 0;
      if (chain) draw_point_chain(k);
      w.vertex_layer = layer;
      continue;
    }
    set_dxf_linetype_name(k);
    // The texts take the size of the DXF plot settings, not what another program (the
    // view, a print) left in char_size.
    const double kept_size = w.char_size;
    w.char_size = k.dxf.plot_text_size;
    for (double i = 1; i <= w.selection_last; i += 1) {
      const double a = p.point_selection.at(i - 1), b = p.point_selection.at(i);
      dxf_sheet_end(k, a, w.sheet_u2, w.sheet_v2, w.work_p);
      dxf_sheet_end(k, b, w.contour_level, w.work_o, w.work_s);
      write_dxf_line_between(k, a, b);
    }
    w.char_size = kept_size;
  }
}

}  // namespace kal
