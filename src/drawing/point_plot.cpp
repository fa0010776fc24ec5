#include "drawing/point_plot.h"

#include <cmath>

#include "console/view.h"
#include "drawing/view_graphics.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

int code_of(double colour) { return static_cast<int>(std::floor(colour)); }

// Half a text cell left and a cell up from the marker: where its "+" starts.
void marker_anchor(Kalvori& k, double col, double row) {
  const double cs = k.work.view_char_size;
  view_point(k, col - f32(0.3f) * cs, row - cs, 0);
}

}  // namespace

void plot_point_at(Kalvori& k) {
  Work& w = k.work;
  w.marker_col = view_column_of(k, w.cur_y);
  w.marker_row = view_row_of(k, w.cur_x);
  marker_anchor(k, w.marker_col, w.marker_row);
  view_text(k, 2, "+");
  view_text(k, code_of(w.draw_colour), w.input_text);
  w.marked_point_label = w.input_text;
}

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

void set_line_style_for_type(Kalvori& k) {
  const Sjis& t = k.work.line_type_text;
  if (t.size() != 1 || t[0] < '0' || t[0] > '9') return;
  static const int styles[10] = {0, 2, 2, 1, 1, 3, 3, 4, 4, 5};
  view_line_style(k, styles[t[0] - '0']);
}

void plot_stored_point_in_colours(Kalvori& k) {
  Work& w = k.work;
  const Settings& s = k.settings;
  const PointTable& p = k.points;
  const double& name_colour = w.marker_style;
  const double i = w.marked_point;
  const double x = p.point_x.at(i), y = p.point_y.at(i);
  if (!(w.view_origin_x < x && x < w.view_origin_x + w.view_height_px * w.view_scale * w.view_axis_ratio &&
        w.view_origin_y < y && y < w.view_origin_y + w.view_width_px * w.view_scale))
    return;
  const double c = view_column_of(k, y), r = view_row_of(k, x);
  const double cs = w.view_char_size;
  if (s.ZEG == -1) view_circle(k, c, r, 2, code_of(w.draw_colour), 1, 0, 0, true);
  if (s.ZEE == 1) view_text_at(k, c + cs, r - cs, code_of(name_colour), p.point_names.at(i));
  if (s.ZEG == 1) {
    const Sjis& code = p.point_codes.at(i);
    w.mark_code_text.assign(mid_view(code, 2, 1));
    mark_code_to_symbol(k);
    view_text_at(k, c - cs, r - cs, code_of(w.draw_colour / 2), w.mark_char);
    const bool digit =
        w.mark_code_text.size() == 1 && w.mark_code_text[0] >= '0' && w.mark_code_text[0] <= '9';
    view_text_at(k, c + f32(1.3f) * cs, r + cs, 4, mid(code, digit ? 3 : 2, 20));
  }
  const double z = p.point_z.at(i);
  if (s.ZEI == 1 && z != 0)
    view_graphic_text(k, c + f32(0.3f) * cs, r - 3 * cs, format_decimals(z, 2), code_of(w.accent_colour));
}

void plot_stored_point(Kalvori& k) {
  k.work.draw_colour = k.settings.RG == 15 ? 0 : 11;
  k.work.marker_style = 1;
  plot_stored_point_in_colours(k);
}

void plot_stored_point_highlighted(Kalvori& k) {
  k.work.draw_colour = 5;
  k.work.marker_style = 3;
  plot_stored_point_in_colours(k);
}

Sjis mark_glyph(const Sjis& m) {
  static const char* const glyphs[8] = {"◇", "□", "△", "○", "§", "×", "＋", "＊"};
  return m.size() == 1 && m[0] >= '2' && m[0] <= '9' ? glyphs[m[0] - '2'] : "・";
}

void mark_code_to_symbol(Kalvori& k) { k.work.mark_char = mark_glyph(k.work.mark_code_text); }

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
