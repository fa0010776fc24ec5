#include "drawing/point_plot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/view.h"
#include "drawing/view_graphics.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"
#include "results/results.h"

namespace kal {

namespace {

int code_of(double colour) { return static_cast<int>(std::floor(colour)); }

// Half a text cell left and a cell up from the marker: where its "+" starts.
void marker_anchor(Kalvori& k, double col, double row) {
  const double cs = k.work.view_char_size;
  view_point(k, col - f32(0.3f) * cs, row - cs, 0);
}

}  // namespace

void plot_point_labelled(Kalvori& k, const Sjis& label) {
  Work& w = k.work;
  w.marker_col = view_column_of(k, w.cur_y);
  w.marker_row = view_row_of(k, w.cur_x);
  marker_anchor(k, w.marker_col, w.marker_row);
  view_text(k, 2, "+");
  view_text(k, code_of(w.draw_colour), label);
  w.marked_point_label = label;
}

void plot_point_at(Kalvori& k) { plot_point_labelled(k, k.work.cur_name); }

void plot_current_point(Kalvori& k) {
  Work& w = k.work;
  double& marker_cleared = w.marker_shown;
  w.draw_colour = 2;
  if (marker_cleared == 0) {
    marker_anchor(k, w.marker_col, w.marker_row);
    view_text(k, 6, "+");
    view_text(k, 3, w.marked_point_label);
  } else {
    marker_cleared = 0;
  }
  plot_point_at(k);
}

void plot_point_with_line(Kalvori& k) {
  k.work.leg_colour = 9;
  plot_point_with_line_in_colour(k);
}

void plot_point_with_line_in_colour(Kalvori& k) {
  Work& w = k.work;
  view_line_style(k, 0);
  plot_current_point(k);
  view_line(k, view_column_of(k, w.occupied_y), view_row_of(k, w.occupied_x), w.marker_col, w.marker_row,
            code_of(w.leg_colour));
}

int line_style_of_type(int type) {
  static const int styles[10] = {0, 2, 2, 1, 1, 3, 3, 4, 4, 5};
  return styles[type];
}

void set_line_style_for_type(Kalvori& k) {
  const Sjis& t = k.work.line_type_text;
  if (t.size() != 1 || t[0] < '0' || t[0] > '9') return;
  view_line_style(k, line_style_of_type(t[0] - '0'));
}

namespace {

std::string_view mark_glyph_text(std::string_view m) {
  static constexpr std::string_view glyphs[8] = {"◇", "□", "△", "○", "§", "×", "＋", "＊"};
  return m.size() == 1 && m[0] >= '2' && m[0] <= '9' ? glyphs[m[0] - '2'] : "・";
}

// The drawing calls of stored points, made once for a run of points and filled in for
// each (every call sets the fields its drawing routine sets, the others keep their
// defaults), with the colours and display switches, which stay as they are meanwhile.
struct PointOps {
  explicit PointOps(const Kalvori& k)
      : frame(k.work),
        char_size(k.work.view_char_size),
        dot_on(k.settings.ZEG == -1),
        names_on(k.settings.ZEE == 1),
        marks_on(k.settings.ZEG == 1),
        heights_on(k.settings.ZEI == 1),
        name_colour(code_of(k.work.marker_style)),
        mark_colour(code_of(k.work.draw_colour / 2)),
        direct_last(std::min({k.points.point_x.bound(), k.points.point_y.bound(), k.points.point_z.bound(),
                              k.points.point_names.bound(), k.points.point_codes.bound()})) {
    anchor.colour = kFormColour;
    dot.r = 2;
    dot.filled = true;
    dot.colour = code_of(k.work.draw_colour);
    height.colour = code_of(k.work.accent_colour);
  }
  ViewFrame frame;
  double char_size;
  bool dot_on, names_on, marks_on, heights_on;
  int name_colour, mark_colour;
  // Points up to here are within every table and read straight from them.
  long direct_last;
  DrawOp anchor{DrawOp::Point};
  DrawOp label{DrawOp::Text};
  DrawOp dot{DrawOp::Circle};
  DrawOp height{DrawOp::GraphicText};
  // The code of the last point drawn with its mark; null when none was.
  const Sjis* last_marked = nullptr;
};

// What view_text_at draws: the anchor point in the form's colour, then the text there.
void label_at(Kalvori& k, PointOps& ops, double x, double y, int colour, std::string_view text) {
  ops.anchor.x1 = x;
  ops.anchor.y1 = y;
  k.pf.draw(Win::View, ops.anchor);
  ops.label.x1 = x;
  ops.label.y1 = y;
  ops.label.colour = colour;
  ops.label.text.assign(text);
  k.pf.draw(Win::View, ops.label);
}

// The mark digit of a code text (its second byte), as mid$(code, 2, 1).
// The code's second character, whole (a code that begins with a double-byte character has
// that character whole as its first).
std::string_view mark_digit_of(std::string_view code) {
  const std::size_t head = bytes_of_chars(code, 1);
  return code.substr(head, bytes_of_chars(code, 2) - head);
}

// Point i as plot_stored_point_in_colours draws it, but for the mark code and glyph it
// leaves in mark_code_text and mark_char (see PointOps::last_marked).
void plot_point(Kalvori& k, long i, PointOps& ops) {
  const PointTable& p = k.points;
  // i is never below 0; beyond a table the checked reads give error 9 where they meet it.
  const bool direct = i <= ops.direct_last;
  const auto at = static_cast<std::size_t>(i);
  const double x = direct ? p.point_x.raw()[at] : p.point_x[i];
  const double y = direct ? p.point_y.raw()[at] : p.point_y[i];
  if (!ops.frame.holds(x, y)) return;
  const double c = ops.frame.column(y), r = ops.frame.row(x);
  const double cs = ops.char_size;
  if (ops.dot_on) {
    ops.dot.x1 = c;
    ops.dot.y1 = r;
    k.pf.draw(Win::View, ops.dot);
  }
  if (ops.names_on) label_at(k, ops, c + cs, r - cs, ops.name_colour, p.point_names[i]);
  if (ops.marks_on) {
    const Sjis& code = direct ? p.point_codes.raw()[at] : p.point_codes[i];
    const std::string_view mark = mark_digit_of(code);
    ops.last_marked = &code;
    label_at(k, ops, c - cs, r - cs, ops.mark_colour, mark_glyph_text(mark));
    const bool digit = mark.size() == 1 && mark[0] >= '0' && mark[0] <= '9';
    // The code after its mark digit, or after its first character, in 20 bytes.
    const CodeParts parts = code_parts(code);
    label_at(k, ops, c + f32(1.3f) * cs, r + cs, 4,
             left_whole_chars(digit ? parts.proper : parts.mark + parts.proper, 20));
  }
  const double z = direct ? p.point_z.raw()[at] : p.point_z[i];
  if (ops.heights_on && z != 0) {
    ops.height.x1 = c + f32(0.3f) * cs;
    ops.height.y1 = r - 3 * cs;
    // A height that is no finite number has no decimals to show: it is drawn as named.
    ops.height.text = std::isfinite(z) ? format_decimals(z, 2) : value_text(z);
    k.pf.draw(Win::View, ops.height);
  }
}

// Leaves the mark code and glyph of the last point drawn with its mark in mark_code_text
// and mark_char, as drawing each in turn leaves them, also when a drawing call fails.
struct LastMarkLeft {
  ~LastMarkLeft() {
    if (!ops.last_marked) return;
    w.mark_code_text.assign(mark_digit_of(*ops.last_marked));
    w.mark_char.assign(mark_glyph_text(w.mark_code_text));
  }
  Work& w;
  const PointOps& ops;
};

}  // namespace

void plot_stored_point_in_colours(Kalvori& k) {
  // The number as the tables round it, once it is known to be within them.
  const double i = k.work.marked_point;
  k.points.point_x.at(i);
  PointOps ops(k);
  LastMarkLeft left{k.work, ops};
  plot_point(k, static_cast<long>(__builtin_nearbyint(i)), ops);
}

void plot_stored_point(Kalvori& k) {
  k.work.draw_colour = k.settings.RG == 15 ? 0 : 11;
  k.work.marker_style = 1;
  plot_stored_point_in_colours(k);
}

void plot_every_stored_point(Kalvori& k) {
  Work& w = k.work;
  const double count = k.points.point_count;
  w.marked_point = 1;
  if (!(w.marked_point <= count)) return;
  // The colours stay as they are while the points are drawn: set once.
  w.draw_colour = k.settings.RG == 15 ? 0 : 11;
  w.marker_style = 1;
  PointOps ops(k);
  LastMarkLeft left{w, ops};
  long n = 1;
  for (; w.marked_point <= count; w.marked_point += 1, ++n) plot_point(k, n, ops);
}

void plot_stored_point_highlighted(Kalvori& k) {
  k.work.draw_colour = 5;
  k.work.marker_style = 3;
  plot_stored_point_in_colours(k);
}

Sjis mark_glyph(const Sjis& m) { return Sjis(mark_glyph_text(m)); }

void mark_code_to_symbol(Kalvori& k) { k.work.mark_char.assign(mark_glyph_text(k.work.mark_code_text)); }

void point_mark_symbol(Kalvori& k) {
  Work& w = k.work;
  w.mark_code_text = mid(k.points.point_codes.at(w.occupied_y), 2, 1);
  mark_code_to_symbol(k);
}

void draw_point_chain(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  double first = p.point_selection.at(0);
  w.occupied_x = p.point_x.at(first);
  w.occupied_y = p.point_y.at(first);
  for (w.selection_pos = 0; w.selection_pos <= w.selection_last; w.selection_pos += 1) {
    w.point_index = p.point_selection.at(w.selection_pos);
    w.cur_x = p.point_x.at(w.point_index);
    w.cur_y = p.point_y.at(w.point_index);
    plot_current_point(k);
    const double oc = view_column_of(k, w.occupied_y), orow = view_row_of(k, w.occupied_x);
    view_line(k, oc, orow, w.marker_col, w.marker_row, code_of(w.vertex_layer));
    view_point(k, oc, orow, 11);
    w.occupied_x = w.cur_x;
    w.occupied_y = w.cur_y;
  }
}

}  // namespace kal
