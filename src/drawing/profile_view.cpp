// The longitudinal profile and the route polygon on the view. Profile points hold the
// height in X and the chainage in Y; the view shows chainage across and height upward,
// divided by the axis ratio. Sheet lengths (mm) are drawn as u = horizontal scale / 1000
// metres each.
#include <cmath>

#include "console/view.h"
#include "drawing/view_graphics.h"
#include "drawing/view_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "route/profile_settings.h"

namespace kal {

namespace {

constexpr int kProfileColour = 8;

struct ProfileSheet {
  Kalvori& k;
  double u = 0;  // metres of chainage per sheet millimetre
  double f = 1;  // label magnification

  double col(double chainage) const { return (chainage - k.work.view_origin_y) / k.work.view_scale; }
  // v: a height already divided by the axis ratio.
  double row(double v) const {
    const Work& w = k.work;
    return w.view_height_px - (v * w.view_axis_ratio - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
  }
  void line(double c1, double v1, double c2, double v2, int colour = kProfileColour) const {
    view_line(k, col(c1), row(v1), col(c2), row(v2), colour);
  }
  bool labels() const { return !(k.work.view_scale / u > 1); }
  void text(double c, double v, const Sjis& t, int turn = 0) const {
    if (!labels()) return;
    view_graphic_text(k, col(c), row(v), t, kProfileColour, turn, f, f);
  }
  void text_offset(double c, double v, const Sjis& t) const {
    if (!labels()) return;
    view_graphic_text(k, col(c) - 80 * f, row(v) - (20 * f + 1), t, kProfileColour, 0, f, f);
  }
};

Sjis bare(double v) { return sjis_trim(number_to_string(v)); }

}  // namespace

void draw_profile_on_view(Kalvori& k) {
  Work& w = k.work;
  const RouteTables& r = k.route;
  const PointTable& p = k.points;
  if (w.profile_drawing_on == 0 || w.view_scale == 0 || w.view_axis_ratio == 0 ||
      w.profile_horizontal_scale == 0)
    return;
  const double ratio = w.view_axis_ratio;
  const double dl = r.profile_datum_level;
  const double d = dl / ratio;
  view_line_style(k, 0);
  ProfileSheet sh{k};
  sh.u = w.profile_horizontal_scale / 1000;
  const double u = sh.u;
  sh.f = 1 + std::floor(f32(0.2f) * u / w.view_scale);
  const double height_decimals = r.profile_item_decimals.at(4);

  // Ground points dropped to the datum.
  for (double i = 1; i <= p.point_count; i += 1) {
    const double t = p.point_y.at(i);
    if (t < r.profile_start_chainage || t > r.profile_end_chainage) continue;
    const Sjis mark = mid(p.point_codes.at(i), 2, 1);
    if (mark == "5" || mark == "7") sh.line(t, p.point_x.at(i) / ratio, t, d);
  }

  // The datum line.
  const double left_end = r.profile_start_chainage - (r.profile_start_margin + 30) * u;
  const double right_end = r.profile_end_chainage + r.profile_end_margin * u;
  sh.line(left_end, d, right_end, d);
  sh.text_offset(left_end + 100 * u, d, "DL=" + sjis_trim(format_decimals_right(dl, height_decimals, 10)));

  // The item table.
  double y = d - r.profile_dl_line_spacing * u;
  const double c1 = left_end + (30 - r.profile_item_spacing) * u, c2 = left_end + 30 * u;
  for (double row = 0; row <= r.profile_last_row; row += 1) {
    const double row_height = r.profile_row_heights.at(row);
    sh.line(left_end, y, c1, y);
    sh.line(c2, y, right_end, y);
    const double y2 = y - row_height * u;
    sh.line(left_end, y2, c1, y2);
    sh.line(c2, y2, right_end, y2);
    for (double x : {left_end, c1, c2, right_end}) sh.line(x, y2, x, y);
    sh.text(left_end + 2 * u, y2 + (row_height / 2 + sh.f) * u,
            r.profile_item_names.at(static_cast<double>(r.profile_row_items.at(row))));
    y = y2 - r.profile_item_spacing * u;
  }

  // The height scale.
  const double step = profile_scale_step(w.view_scale * ratio);
  double last_tick = dl;
  for (double h = dl + 1, n = 0; n < 100000; h += 1, n += 1) {
    if (height_scale_label_tick(k, h, step)) {
      sh.line(c1, h / ratio, c1 - 15 * u, h / ratio);
      sh.text_offset(c1 - 15 * u, h / ratio, sjis_trim(format_decimals_right(h, height_decimals, 10)));
      last_tick = h;
    } else if (step == f32(0.2f)) {
      sh.line(c1, h / ratio, c1 - 5 * u, h / ratio);
      last_tick = h;
    }
    if (h >= r.profile_scale_top) break;
  }
  sh.line(c1, d, c1, last_tick / ratio);

  // The scale sign.
  sh.line(left_end - 5 * u, d + 10 * u, left_end + 10 * u, d + 10 * u);
  sh.text(left_end - 2 * u, d + f32(6.5f) * u, "1:" + bare(w.profile_horizontal_scale));
  sh.line(left_end + 10 * u, d + 30 * u, left_end + 10 * u, d + 10 * u);
  sh.text(left_end + 13 * u, d + 13 * u, "1:" + bare(w.profile_vertical_scale), 1);
  sh.line(left_end + 10 * u, d + 30 * u, left_end - 5 * u, d + 10 * u);

  // The station flags.
  if (w.station_interval == 0) w.station_interval = 20;
  double previous_t = 9999999, previous_top = 9999999;
  for (double i = p.point_count; i >= 1; i -= 1) {
    const Sjis& code = p.point_codes.at(i);
    if (mid(code, 2, 1) != "2") continue;
    const double t = p.point_y.at(i);
    const double b = p.point_x.at(i) / ratio + 50 * u;
    double top = b + 50 * u;
    if (std::fabs(t - previous_t) < 20 * u) top = previous_top + 5 * u;
    sh.line(t, b, t, top);
    const Sjis label = station_flag_text(k, t, code, 10, -1);
    sh.line(t + 20 * u * cos_degrees(20), top + 20 * u * sin_degrees(20), t, top);
    sh.text(t, top + 3 * sh.f * u, label);
    previous_t = t;
    previous_top = top + 3 * sh.f * u;
  }

  // The grade line of the vertical alignment.
  const Table<double>& va = k.route.vertical_alignment;
  if (va.at(0) == va.at(3) && va.at(3) == va.at(6)) return;
  view_line_style(k, 0);
  // A table filled to its end without the end marker ends at its last whole change point:
  // the line goes no further than the change points the table holds.
  const double last_slot = static_cast<double>(va.bound());
  for (double i = 0;; i += 1) {
    const double a = 3 * i, b = a + 3;
    const double x2 = view_column_of(k, va.at(b)), y2 = view_row_of(k, va.at(b + 1));
    view_line(k, view_column_of(k, va.at(a)), view_row_of(k, va.at(a + 1)), x2, y2, 7);
    view_text_at(k, x2, y2, 2, number_to_string(i + 1) + " ");
    if (va.at(b + 2) == 9999) break;
    if (b + 5 > last_slot) break;
    const bool next_empty = va.at(b + 3) == 0 && va.at(b + 4) == 0 && va.at(b + 5) == 0;
    if (next_empty && (b + 6 > last_slot || va.at(b + 6) == 0)) break;
  }
}

void draw_route_polygon(Kalvori& k) {
  Work& w = k.work;
  const Table<double>& rd = k.route.route_data;
  const PointTable& p = k.points;
  if (w.route_plot_flag == 0) return;
  view_line_style(k, 0);
  double previous = 5, slot = 6;
  for (;;) {
    const double a = rd.at(previous), b = rd.at(slot);
    const double x2 = view_column_of(k, p.point_y.at(b)), y2 = view_row_of(k, p.point_x.at(b));
    view_line(k, view_column_of(k, p.point_y.at(a)), view_row_of(k, p.point_x.at(a)), x2, y2, 7);
    const int colour = w.cur_y == a ? 2 : 4;
    view_text_at(k, x2, y2, colour, number_to_string(std::floor((slot - rd.at(2)) / 4 + 0.5)) + " ");
    if (rd.at(slot + 1) == 9999) break;
    if (rd.at(slot + 4) == 0 && rd.at(slot + 8) == 0) break;
    previous = slot;
    slot += 4;
  }
}

}  // namespace kal
