// The drawing on the printer page: connection lines with their pens and colours,
// contour texts along layer 10, arcs, the selected points with marks, names,
// elevations and code texts, the lots, the grid and the frame.
#include <cfloat>
#include <cmath>

#include "area/area.h"
#include "console/prompt.h"
#include "console/question.h"
#include "drawing/cad_menu.h"
#include "drawing/line_view.h"
#include "drawing/print.h"
#include "dxf/dxf.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"

namespace kal {

namespace {

// Font sizes: c / n rounded to the nearest whole number (halves up) or down.
double size_rounded(double v) { return std::floor(v + 0.5); }

// The height and width of the print area in printer units (the paper in metres x 10000).
double area_height(const Work& w) { return w.paper_height * w.drawing_scale * w.plot_factor; }
double area_width(const Work& w) { return w.paper_width * w.drawing_scale * w.plot_factor; }

struct PagePoint {
  double x = 0, y = 0;
};

// The printer position of a world point.
PagePoint page_point(const Kalvori& k, double north, double east) {
  SheetPoint s = sheet_coordinates(k, north, east, k.work.plot_factor, false);
  return {s.u, area_height(k.work) - s.v};
}

// A page position the printer can take (its drawing calls hold single precision).
// Anything further out lies far off the paper.
bool placeable(double x, double y) { return std::fabs(x) <= FLT_MAX && std::fabs(y) <= FLT_MAX; }

// Text with its top-left corner at (x, y): a white dot there makes it the current
// point, and the text follows. Text too far out to be placed is left out.
void text_at(Printer& printer, double x, double y, int colour, const Sjis& text) {
  if (!placeable(x, y)) return;
  printer.point(x, y, 15);
  printer.text(colour, text);
}

// The printable area of the page in printer units.
struct PageArea {
  double width = 0, height = 0;
  bool touches(double x1, double y1, double x2, double y2) const {
    return std::fmax(x1, x2) >= 0 && std::fmin(x1, x2) <= width && std::fmax(y1, y2) >= 0 &&
           std::fmin(y1, y2) <= height;
  }
};

PageArea page_area(Kalvori& k) {
  return PageArea{k.pf.printer.device_caps(4) * 10, k.pf.printer.device_caps(6) * 10};
}

// The part of the segment (x1, y1)-(x2, y2) that lies on the page, by its parameters
// t0 <= t1 along it; false when none does.
bool clip_to_page(const PageArea& page, double& x1, double& y1, double& x2, double& y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1, page.width - x1, y1, page.height - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::fmax(t0, t);
    else t1 = std::fmin(t1, t);
  }
  if (t0 > t1) return false;
  // Each end on the page, an end cut at an edge exactly on it.
  auto on_page = [&](double t, double& x, double& y) {
    const double px = x1 + t * dx, py = y1 + t * dy;
    x = std::fmin(std::fmax(px, 0.0), page.width);
    y = std::fmin(std::fmax(py, 0.0), page.height);
  };
  double ax = 0, ay = 0;
  on_page(t0, ax, ay);
  on_page(t1, x2, y2);
  x1 = ax;
  y1 = ay;
  return true;
}

// An angle in degrees brought into 0..360 whatever the sheet's turn.
double angle_in_turn(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  if (a >= 360) a = 0;
  return a;
}

int colour_code(double c) { return static_cast<int>(c); }

void set_colours_from_ink(Kalvori& k) {
  DrawingState& d = k.drawing;
  const bool colour = d.print_ink_mode == 1;
  d.print_height_colour = colour ? 1 : 0;
  d.print_info_colour = colour ? 2 : 0;
  d.print_name_colour = colour ? 3 : 0;
  d.print_mark_colour = colour ? 4 : 0;
  d.print_grid_colour = colour ? 8 : 0;
  d.print_line_colour = 0;
}

// The whole-metre contour crossings of the layer-10 segment of vertex plot_index.
void print_contour_texts(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  Printer& printer = k.pf.printer;
  const double c = w.char_size;
  compute_segment_geometry(k);
  const double xa = p.point_x.at(w.seg_from_point), ya = p.point_y.at(w.seg_from_point);
  const double za = p.point_z.at(w.seg_from_point), zb = p.point_z.at(w.seg_to_point);
  const double rise = zb - za + f32(0.001f);
  // A fall of exactly the 0.001 m of the rule has no crossing to mark.
  if (rise == 0) return;
  const double g = w.seg_length / rise;
  if (g == 0) return;
  // Whole metres, thinned where there would be more than the paper holds.
  const double pitch = contour_mark_pitch(k, za, zb);
  if (!std::isfinite(pitch)) return;
  double h = std::floor(za / pitch) * pitch;
  if (g >= 0) h += pitch;
  double d = (h - za) * g;
  const double sign = g > 0 ? 1 : -1;
  while (d <= w.seg_length) {
    Sjis text = sjis_trim(number_to_string(h));
    if (std::floor(h / 5) * 5 != h) text = right(text, 1);
    PagePoint at = page_point(k, xa + d * cos_degrees(w.work_aa), ya + d * sin_degrees(w.work_aa));
    const double n = static_cast<double>(text.size());
    text_at(printer, at.x - n * c / 4, at.y - c / 2, k.drawing.print_mark_colour, text);
    h += pitch * sign;
    d += std::fabs(pitch * g);
  }
}

// The straight segment that ends at vertex plot_index.
void print_straight_segment(Kalvori& k) {
  Work& w = k.work;
  const LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double i = w.plot_index;
  const double layer = l.line_vertex_layer.at(i);
  // A layer without a visibility entry (a hand-edited file) is printed nowhere.
  if (layer < 0 || layer > 15) return;
  if (l.layer_flags.at(layer) == -1) return;
  const double from = l.line_vertex_point.at(i - 1), to = l.line_vertex_point.at(i);
  if (from > p.point_count || to > p.point_count || from < 0 || to < 0) return;
  const double type = l.line_vertex_type.at(i);
  if (layer != 10 || type == 9) {
    // Type 9 (and any type without a pen) keeps the invisible pen: nothing to put on
    // the page.
    if (type < 0 || type > 8) return;
    PagePoint a = page_point(k, p.point_x.at(from), p.point_y.at(from));
    PagePoint b = page_point(k, p.point_x.at(to), p.point_y.at(to));
    print_page_line(k, a.x, a.y, b.x, b.y, k.drawing.print_line_colour);
    return;
  }
  print_contour_texts(k);
}

// The arc of vertex plot_index with radius arc_radius. Whatever lies on the page is
// printed: small arcs as one circle call, arcs of 800 mm radius or more in chords of
// about a third of a degree.
void print_arc(Kalvori& k, const PageArea& page) {
  Work& w = k.work;
  Printer& printer = k.pf.printer;
  const int colour = k.drawing.print_line_colour;
  compute_arc_geometry(k);
  PagePoint centre = page_point(k, w.work_ab, w.work_b);
  const double turn = dms_to_degrees(w.sheet_rotation);
  const double start = angle_in_turn(w.arc_start_angle - turn);
  const double end = angle_in_turn(w.arc_end_angle - turn);
  const double r = std::fabs(w.arc_radius) * w.plot_factor;
  if (r < 8000) {
    if (placeable(centre.x, centre.y) && page.touches(centre.x - r, centre.y - r, centre.x + r, centre.y + r))
      printer.circle(centre.x, centre.y, r, colour, start / 360, end / 360);
    return;
  }
  double end2 = start > end ? end + 360 : end;
  const double delta = end2 - start;
  double step = delta / (std::floor(3 * std::fabs(delta)) + 0.0000001);
  if (step == 0) {
    step = 0.2;
    end2 = start + 360;
  }
  bool first = true;
  PagePoint last;
  for (double a = start + 0.00001; a <= end2 + 0.00002; a += step) {
    PagePoint q{centre.x + r * cos_degrees(a), centre.y + r * sin_degrees(a)};
    if (!first && page.touches(last.x, last.y, q.x, q.y))
      print_page_line(k, last.x, last.y, q.x, q.y, colour);
    first = false;
    last = q;
  }
}

// Whether the lines drawn before this drawing's own are printed too: "N" leaves them out.
const Question kBackgroundLines = yes_or_no_question("背景の線も描画しますか[Y,N]Y", 370);

void print_connection_lines(Kalvori& k, const PageArea& page) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const LineStore& l = k.lines;
  DrawingState& d = k.drawing;
  double first = 1;
  if (l.line_vertex_count > w.start_vertex_count && w.start_vertex_count > 0) {
    if (!ask_yes_or_no(k, kBackgroundLines)) first = w.start_vertex_count + 1;
  }
  for (w.plot_index = first; w.plot_index <= l.line_vertex_count; w.plot_index += 1) {
    const double i = w.plot_index;
    pf.printer.line_style(5);
    w.line_type_text = sjis_trim(number_to_string(l.line_vertex_type.at(i)));
    set_print_line_style(k);
    d.print_line_colour = colour_code(w.layer_input);
    if (d.print_ink_mode == 0) d.print_line_colour = 0;
    if (w.plot_lines_mode == 2 && d.print_ink_mode == 1) d.print_line_colour = l.line_vertex_layer.at(i);
    const Sjis& arc = l.line_vertex_arc.at(i);
    if (arc.empty() || arc_short_of_chord(k, i)) {
      print_straight_segment(k);
      continue;
    }
    w.arc_radius = string_to_number(arc);
    const double type = l.line_vertex_type.at(i);
    if (w.arc_radius != 0 && type >= 0 && type <= 8) print_arc(k, page);
  }
}

// The print glyph of a mark code "1".."9".
Sjis print_mark_glyph(char code) {
  static const char* const glyphs[9] = {"・", "◇・", "□＋", "△・", "○・", "§", "×", "＋", "＊"};
  return glyphs[code - '1'];
}

void print_points(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const DrawingState& d = k.drawing;
  Printer& printer = k.pf.printer;
  const double c = w.char_size;
  printer.font_size(size_rounded(c / 2.5));
  for (double j = 0; j <= w.selection_last; j += 1) {
    const double n = p.point_selection.at(j);
    const PagePoint at = page_point(k, p.point_x.at(n), p.point_y.at(n));
    const Sjis& code = p.point_codes.at(n);
    Sjis mark = w.mark_char;
    if (w.plot_mark_mode() == "10" && code.size() >= 2 && code[1] >= '1' && code[1] <= '9')
      mark = print_mark_glyph(code[1]);
    // Each character of the mark at the same place: "□＋" is a square with a cross in it.
    const Sjis wide = string_to_fullwidth(mark);
    for (std::size_t b = 0; b + 1 < wide.size(); b += 2)
      text_at(printer, at.x - c / 1.5, at.y - c / 1.25, d.print_mark_colour, wide.substr(b, 2));
    if (w.plot_names_flag == 1) {
      w.drawn_point_name = abbreviated_point_name(k, p.point_names.at(n));
      text_at(printer, at.x + 2 * c / 1.5, at.y - c / 1.25, d.print_name_colour, w.drawn_point_name);
    }
    const double z = p.point_z.at(n);
    if (w.plot_height_decimals() != 0 && z != 0)
      text_at(printer, at.x + c / 1.5, at.y + 0.5 * c / 1.25, d.print_height_colour,
              sjis_trim(format_decimals(z, w.plot_height_decimals())));
    if (w.plot_codes_flag() == 1) {
      // The code after its mark digit, or after its first character.
      const CodeParts parts = code_parts(code);
      const bool digit = parts.mark.size() == 1 && parts.mark[0] >= '0' && parts.mark[0] <= '9';
      const Sjis info = left_whole_chars(digit ? parts.proper : parts.mark + parts.proper, 99);
      text_at(printer, at.x + c / 1.5, at.y - 2.5 * c / 1.25, d.print_info_colour, info);
    }
  }
}

// The land-survey fields of a lot name's row under its label at (x, y).
void print_lot_fields(Kalvori& k, const Sjis& label, double x, double y) {
  Work& w = k.work;
  const LotTables& a = k.lots;
  const auto& t = a.survey_table;
  Printer& printer = k.pf.printer;
  const double c = w.char_size;
  if (!t[4].dimensioned()) return;
  const long last = std::min(static_cast<long>(a.land_survey_row_count), t[4].bound());
  long row = -1;
  for (long i = 0; i <= last && row < 0; ++i)
    if (t[4][i] == label && survey_row_shown(k, i)) row = i;
  if (row < 0) return;
  double position = 0;
  for (long column = 0; column <= 15; ++column) {
    if (column == 4 || t[column][1] != "*") continue;
    const Sjis& cell = t[column][row];
    w.lot_area_label = cell;
    if (column == 5) w.lot_area_label = "(" + cell + ")";
    if (column == 7) w.lot_area_label = "(" + sjis_trim(cell) + "㎡)";
    if (column == 8) w.lot_area_label = sjis_trim(cell) + "㎡";
    position += 2 * c;
    printer.font_size(size_rounded(c / 1.5));
    const double n = static_cast<double>(w.lot_area_label.size());
    text_at(printer, x - 6 * n, y - c + position, 2, w.lot_area_label);
  }
}

void print_lots(Kalvori& k) {
  Work& w = k.work;
  const LotTables& a = k.lots;
  Printer& printer = k.pf.printer;
  const double c = w.char_size;
  const double height = area_height(w), width = area_width(w);
  if (!a.label_x.dimensioned()) return;
  printer.font_size(size_rounded(c / 1.3));
  for (double i = 0; i < w.lot_label_count; i += 1) {
    SheetPoint s = sheet_coordinates(k, a.label_x.at(i), a.label_y.at(i), w.plot_factor, false);
    if (s.u < 0 || s.u > width || s.v < 0 || s.v > height) continue;
    const double x = s.u, y = height - s.v;
    const Sjis& text = a.label_texts.at(i);
    if (!text.empty() && text[0] == '^') {
      printer.line_style(0);
      printer.font_size(std::floor(c / 2));
      w.label_caption = left_whole_chars(mid(text, 2), 3);
      text_at(printer, x - 5 * static_cast<double>(w.label_caption.size()), y - 9, 0, w.label_caption);
      printer.circle(x, y, 1.1 * c, 0);
      continue;
    }
    printer.font_size(size_rounded(c / 1.3));
    text_at(printer, x - 6 * static_cast<double>(text.size()), y - c, 0, text);
    if (w.lot_display_mode != 0 && w.show_items_in_drawings == 0) print_lot_fields(k, text, x, y);
  }
}

// One clipped grid line with its label at both ends.
void print_grid_line(Kalvori& k, const Sjis& label) {
  Work& w = k.work;
  Printer& printer = k.pf.printer;
  const int colour = k.drawing.print_grid_colour;
  const double height = w.paper_height * 10000, width_mm = w.paper_width * 1000;
  const double ua = w.sheet_u2, va = w.sheet_v2, ub = w.contour_level, vb = w.work_o;
  auto turn_at = [&](double u) { return u == 0 || u > width_mm - 1 ? 1 : 0; };
  printer.graphic_text(ua * 10, height - va * 10, label, colour, turn_at(ua));
  printer.line_style(2);
  printer.line(ua * 10, height - va * 10, ub * 10, height - vb * 10, colour);
  printer.graphic_text(ub * 10, height - vb * 10, label, colour, turn_at(ub));
}

void print_grid(Kalvori& k) {
  Work& w = k.work;
  Printer& printer = k.pf.printer;
  const double s = w.drawing_scale, g = w.grid_interval;
  const double h = w.paper_height, wd = w.paper_width;
  const double x0 = w.sheet_origin_x, y0 = w.sheet_origin_y;
  // A negative spacing would never reach the end of its run.
  if (!(g > 0)) return;
  printer.line_style(2);
  printer.font_size(6);
  // A family whose lines would fall closer on the paper than a pen draws them apart, or
  // so far out that the interval no longer moves the value on, is left out: the work
  // follows the paper, not the coordinates.
  const double x_first = (std::floor((x0 - 5 * h * s) / g) + 1) * g, x_last = x0 + 5 * h * s;
  if (paper_walk_bounded(x_first, x_last, g, 10 * h * 1000))
    for (double v = x_first; v <= x_last; v += g) {
      w.sheet_u2 = -5 * wd * 1000;
      w.sheet_v2 = (v - x0) / s * 1000;
      w.contour_level = 50 * wd * 1000;
      w.work_o = w.sheet_v2;
      clip_grid_line_to_sheet(k);
      if (w.occupied_x != 0) print_grid_line(k, " X=" + number_to_string(v));
    }
  const double y_first = (std::floor((y0 - 5 * wd * s) / g) + 1) * g, y_last = y0 + 5 * wd * s;
  if (!paper_walk_bounded(y_first, y_last, g, 10 * wd * 1000)) return;
  for (double v = y_first; v <= y_last; v += g) {
    w.sheet_u2 = (v - y0) / s * 1000;
    w.sheet_v2 = 5 * h * 1000;
    w.contour_level = w.sheet_u2;
    w.work_o = -5 * h * 1000;
    clip_grid_line_to_sheet(k);
    if (w.occupied_x != 0) print_grid_line(k, " Y=" + number_to_string(v));
  }
}

// The ink: 0 black, 1 colours by kind (and lines by layer), another number lines in one
// colour; Enter is 0, and a word (which was 0) is asked again.
const Question kInkColour{
    .label = "ｲﾝｸｶﾗｰ[0,1] 0 ", .topic = 178, .prompt = prompt_text, .enter = Question::Enter::Default};

}  // namespace

void print_drawing(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  Printer& printer = pf.printer;
  if (w.print_setup_flag == 0) {
    d.print_ink_mode = 0;
    if (const Answer answered = ask(k, kInkColour); answered.is_value()) d.print_ink_mode = answered.value;
  }
  set_colours_from_ink(k);
  const PageArea page = page_area(k);
  printer.font_size(std::floor(w.char_size / 3.5));
  printer.line_width(1);
  if (w.plot_lines_mode >= 1) print_connection_lines(k, page);
  print_points(k);
  if (w.additional_plot == 0 && w.lot_label_count != 0) print_lots(k);
  if (w.grid_interval != 0) print_grid(k);
  if (w.plot_frame_flag == 1) {
    printer.line_style(0);
    printer.box(0, 0, w.paper_width * 10000, w.paper_height * 10000, 0, false);
  }
}

void print_drawing_with_defaults(Kalvori& k) {
  Work& w = k.work;
  if (w.print_setup_flag == 0) {
    w.plot_lines_mode = 2;
    w.char_size = 12;
    w.plot_height_decimals() = 0;
    w.plot_names_flag = 1;
    w.plot_codes_flag() = 0;
    w.plot_mark_mode() = "10";
    w.plot_mark_choice() = "+";
    w.mark_char = "+";
    set_grid_interval_from_scale(k);
    w.plot_frame_flag = 0;
  }
  print_drawing(k);
  w.print_setup_flag = 1;
}

void print_page_line(Kalvori& k, double x1, double y1, double x2, double y2, int colour) {
  Printer& printer = k.pf.printer;
  if (placeable(x1, y1) && placeable(x2, y2)) {
    printer.line(x1, y1, x2, y2, colour);
    return;
  }
  // An end too far out for the printer: only the part on the page is drawn.
  if (clip_to_page(page_area(k), x1, y1, x2, y2)) printer.line(x1, y1, x2, y2, colour);
}

void print_line_legend(Kalvori& k) {
  k.pf.color(3);
  k.pf.print("[ 0:実線 1,2:破線 3,4:点線 5,6:一点鎖線 7,8:二点鎖線 ]", nl);
  k.pf.color(7);
}

void sheet_segment_ends(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  SheetPoint a = sheet_coordinates(k, p.point_x.at(w.work_x), p.point_y.at(w.work_x), w.plot_factor, false);
  SheetPoint b =
      sheet_coordinates(k, p.point_x.at(w.point_index), p.point_y.at(w.point_index), w.plot_factor, false);
  w.marked_point = a.u;
  w.sheet_v1 = a.v;
  w.cur_x = w.sheet_u2 = b.u;
  w.cur_y = w.sheet_v2 = b.v;
}

double print_area_height(const Kalvori& k) { return area_height(k.work); }

void set_print_line_style(Kalvori& k) {
  const Sjis& t = k.work.line_type_text;
  if (t.size() != 1) return;
  static const int styles[9] = {0, 2, 2, 1, 1, 3, 3, 4, 4};
  if (t[0] >= '0' && t[0] <= '8') k.pf.printer.line_style(styles[t[0] - '0']);
}

}  // namespace kal
