// The plot into the drawing: the selected points with their POINT entities, marks,
// names, elevations and codes, then the parcel labels, the grid, the registered
// connection lines and the work-results text, each under its own switch.
#include <cmath>

#include "drawing/cad_menu.h"
#include "dxf/dxf.h"
#include "dxf/dxf_profile.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"
#include "points/point_name.h"

namespace kal {

namespace {

// The outline of a mark symbol in shape units (a tenth of the mark size): concentric
// circles by their radii, or a polyline through its vertices, written once or, for the
// filled shapes, again and again smaller inside one polyline.
struct MarkShape {
  const char* symbol;
  char kind;                   // 'R' circles, 'L' outline, 'P' filled outline
  std::vector<double> values;  // radii, or x, y pairs
};

const MarkShape* shape_of(const Sjis& symbol) {
  static const MarkShape shapes[] = {
      {"・", 'R', {0.5}},
      {"○", 'R', {5}},
      {"●", 'R', {5, 4, 3, 2, 1}},
      {"◎", 'R', {5, 3}},
      {"□", 'L', {5, 5, 5, -5, -5, -5, -5, 5, 5, 5}},
      {"■", 'P', {5, 5, 5, -5, -5, -5, -5, 5, 5, 5}},
      {"◇", 'L', {0, 5, 5, 0, 0, -5, -5, 0, 0, 5}},
      {"◆", 'P', {0, 5, 5, 0, 0, -5, -5, 0, 0, 5}},
      {"△", 'L', {0, 5, 4.33, -2.5, -4.33, -2.5, 0, 5}},
      {"▽", 'L', {4.33, 2.5, 0, -5, -4.33, 2.5, 4.33, 2.5}},
      {"×", 'L', {5, 5, -5, -5, 0, 0, -5, 5, 5, -5}},
      {"＋", 'L', {0, 5, 0, -5, 0, 0, -5, 0, 5, 0}},
      {"＊", 'L', {5, 4, -5, -4, 0, 0, -5, 4, 5, -4, 0, 0, 0, 5, 0, -5}},
  };
  for (const MarkShape& s : shapes)
    if (symbol == s.symbol) return &s;
  return nullptr;
}

// The symbols the print and the drawing give the mark digits 1 to 9.
const char* const kMarkSymbols[] = {"・", "◇・", "□＋", "△・", "○・", "§", "×", "＋", "＊"};

void z_group(Kalvori& k, double z) {
  if (k.work.dxf_3d == 1) dxf_group(k, " 30", z);
}

void mark_entity_head(Kalvori& k, const char* kind) {
  dxf_line(k, "  0");
  dxf_line(k, kind);
  dxf_line(k, "  8");
  dxf_line(k, "マ-ク");
}

// A TEXT of the point in hand at (cur_x, cur_y, cur_z), its height char_size.
void point_text(Kalvori& k, const char* layer, const char* width, const Sjis& text) {
  const Work& w = k.work;
  dxf_text_head(k, layer, w.cur_x, w.cur_y);
  z_group(k, w.cur_z);
  dxf_group(k, " 40", w.char_size);
  dxf_line(k, " 41");
  dxf_line(k, width);
  dxf_text_tail(k, text);
}

// The entities of the point in hand, point_index.
void write_point(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const double n = w.point_index;
  const double s = w.drawing_scale;
  const double north = divide(divide(p.point_x.at(n) - w.sheet_origin_x, s) * 1000, w.view_axis_ratio);
  const double east = divide(p.point_y.at(n) - w.sheet_origin_y, s) * 1000;
  w.cur_z = divide(p.point_z.at(n), s) * 1000;
  w.cur_x = rotated_x(east, north, w.sheet_rotation);
  w.cur_y = rotated_y(east, north, w.sheet_rotation);
  choose_point_mark(k);
  if (w.dxf_point_entities == 1) {
    dxf_line(k, "  0");
    dxf_line(k, "POINT");
    dxf_line(k, "  8");
    dxf_line(k, "ポイント");
    dxf_group(k, " 10", w.cur_x);
    dxf_group(k, " 20", w.cur_y);
    z_group(k, w.cur_z);
  }
  write_dxf_point_mark(k);
  // The name centred on the point's height, the elevation one text height below it and
  // the code one above, all 0.8 text heights to the right.
  w.cur_x = w.cur_x + w.char_size * f32(0.8f);
  w.cur_y = w.cur_y - w.char_size / 2;
  if (w.plot_names_flag != 0) {
    w.drawn_point_name = abbreviated_point_name(k, p.point_names.at(n));
    // A start below the first byte (the setting takes any number) starts at the first.
    point_text(k, "点名", "0.7",
               dxf_name_text(p.point_names.at(n), w.omitted_name_prefix, float_to_int32(w.plot_names_flag)));
  }
  w.cur_y = w.cur_y - w.char_size;
  const double& elevation_decimals = w.menu_k;
  if (elevation_decimals != 0 && p.point_z.at(n) != 0) {
    point_text(k, "標高", "0.5", sjis_trim(format_decimals(p.point_z.at(n), elevation_decimals)));
  }
  w.cur_y = (w.cur_y + w.char_size) + w.char_size;
  const double& codes_flag = w.target_height;
  if (codes_flag == 1) {
    const Sjis& code = p.point_codes.at(n);
    // The code after its mark digit, or after its first character.
    const CodeParts parts = code_parts(code);
    const bool digit = parts.mark.size() == 1 && parts.mark[0] >= '0' && parts.mark[0] <= '9';
    point_text(k, "コ-ド", "0.5", left_whole_chars(digit ? parts.proper : parts.mark + parts.proper, 99));
  }
}

// The plot proper, in the order of its sections.
void write_plot_sections(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  w.dxf_plotted = 1;
  k.pf.print(nl);
  k.pf.print(k.dxf.drawing_path, " 出力しています", nl);
  const double base = static_cast<double>(p.point_capacity);
  for (double i = 1; i <= p.point_count; i += 1) p.calc_points.at(base + i) = 0;
  const double last = w.selection_last;
  for (w.selection_pos = 0; w.selection_pos <= last; w.selection_pos += 1) {
    w.point_index = p.point_selection.at(w.selection_pos);
    p.calc_points.at(base + w.point_index) = 1;
    write_point(k);
  }
  if (w.profile_drawing_on == 1) write_dxf_route(k);
  if (w.additional_plot == 0) write_dxf_lot_labels(k);
  if (w.grid_interval != 0) write_dxf_grid(k);
  if (w.plot_lines_mode == 1) write_dxf_connection_lines(k);
  if (w.plot_result_text == 0) write_dxf_results_text(k);
}

}  // namespace

void write_dxf_plot(Kalvori& k) {
  reopen_dxf_for_append(k);
  // A plot that does not come to its end (a run-time error, F2 at one of its questions,
  // the program closed there) is taken out of the drawing again, and the drawing is
  // completed: it is never left with half an entity section. The error or jump goes on
  // to the main loop as it came.
  try {
    write_plot_sections(k);
  } catch (const Jump&) {
    complete_broken_off_dxf(k, true);
    throw;
  } catch (...) {
    complete_broken_off_dxf(k);
    throw;
  }
  // The plot is whole: it is kept whatever comes next, with the title height it leaves.
  reopen_dxf_for_append(k);
  k.dxf.whole_plot = true;
  k.dxf.whole_plot_title_height = k.work.char_size;
  tell_named_dxf_values(k);
}

void choose_point_mark(Kalvori& k) {
  Work& w = k.work;
  const Sjis& mode = w.work_text_c;
  const Sjis& choice = w.work_text_h;
  w.plot_mark_text = string_to_fullwidth(choice);
  const Sjis mark_number = mid(k.points.point_codes.at(w.point_index), 2, 1);
  const double digit = string_to_number(mark_number);
  if (mode == "10" && digit >= 1 && digit <= 9) {
    w.plot_mark_text = string_to_fullwidth(kMarkSymbols[static_cast<int>(digit) - 1]);
  }
}

void write_dxf_point_mark(Kalvori& k) {
  const Work& w = k.work;
  const double size = w.dxf_mark_size;
  const Sjis& mark = w.plot_mark_text;
  for (std::size_t at = 0; at < mark.size();) {
    const std::size_t bytes =
        is_lead_byte(static_cast<unsigned char>(mark[at])) && at + 1 < mark.size() ? 2 : 1;
    const Sjis symbol = mark.substr(at, bytes);
    at += bytes;
    const MarkShape* shape = shape_of(symbol);
    if (!shape) {
      mark_entity_head(k, "TEXT");
      dxf_group(k, " 10", w.cur_x - 0.5 * size);
      dxf_group(k, " 20", w.cur_y - 0.5 * size);
      z_group(k, w.cur_z);
      dxf_group(k, " 40", size);
      dxf_line(k, " 41");
      dxf_line(k, "1");
      dxf_value(k, "  1", symbol);
      dxf_line(k, "  7");
      dxf_line(k, "KANJI");
      continue;
    }
    if (shape->kind == 'R') {
      for (double radius : shape->values) {
        mark_entity_head(k, "CIRCLE");
        dxf_group(k, " 10", w.cur_x);
        dxf_group(k, " 20", w.cur_y);
        z_group(k, w.cur_z);
        dxf_group(k, " 40", radius * size / 10);
      }
      continue;
    }
    mark_entity_head(k, "POLYLINE");
    dxf_line(k, " 66");
    dxf_line(k, "1");
    dxf_group(k, " 10", 0);
    dxf_group(k, " 20", 0);
    z_group(k, w.cur_z);
    // A filled outline is drawn again at 0.8, 0.6, ... of its size, down to the point.
    for (double f = 1;; f -= f32(0.2f)) {
      for (std::size_t i = 0; i + 1 < shape->values.size(); i += 2) {
        mark_entity_head(k, "VERTEX");
        dxf_group(k, " 10", w.cur_x + shape->values[i] * size / 10 * f);
        dxf_group(k, " 20", w.cur_y + shape->values[i + 1] * size / 10 * f);
        z_group(k, w.cur_z);
      }
      if (!(shape->kind == 'P' && f > 0)) break;
    }
    dxf_line(k, "  0");
    dxf_line(k, "SEQEND");
  }
}

}  // namespace kal
