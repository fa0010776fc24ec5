#include "console/view.h"

#include <algorithm>
#include <cmath>

#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "drawing/view_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "route/profile_values.h"

namespace kal {

namespace {

// The navigator measures in 0.01 inch, the main window in pixels of a 96 DPI screen.
constexpr double kNavUnitsPerPixel = 100.0 / 96.0;

// Sizes and positions go to the platform in single precision.
void place(Kalvori& k, Win w, double left, double top) {
  k.pf.be.move_window(w, static_cast<float>(left), static_cast<float>(top));
}
void size(Kalvori& k, Win w, double width, double height) {
  k.pf.be.resize_window(w, static_cast<float>(width), static_cast<float>(height));
}

}  // namespace

void view_text(Kalvori& k, double x, double y, int colour, const Sjis& text) {
  DrawOp t{DrawOp::Text};
  t.x1 = x;
  t.y1 = y;
  t.colour = colour;
  t.text = text;
  k.pf.draw(Win::View, t);
}

double view_column_of(const Kalvori& k, double y) { return (y - k.work.view_origin_y) / k.work.view_scale; }

double view_row_of(const Kalvori& k, double x) {
  const Work& w = k.work;
  return w.view_height_px - (x - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
}

double world_x_of_pointer(const Kalvori& k, double v) {
  const Work& w = k.work;
  return w.view_origin_x + (w.view_height_px - v * w.mouse_y_factor) * w.view_scale * w.view_axis_ratio;
}

double world_y_of_pointer(const Kalvori& k, double u) { return u * k.work.view_scale + k.work.view_origin_y; }

void centre_view_on(Kalvori& k, double x, double y) {
  Work& w = k.work;
  w.view_origin_x = x - w.view_half_height * w.view_scale * w.view_axis_ratio;
  w.view_origin_y = y - w.view_half_width * w.view_scale;
}

void reset_view(Kalvori& k) {
  Work& w = k.work;
  w.view_scale = 1;
  w.view_origin_x = w.view_origin_y = 0;
  w.mouse_x = w.mouse_y = 0;
}

void draw_background_picture(Kalvori& k) {
  Work& w = k.work;
  if (w.background_loaded != 1 || w.background_picture_on != 1) return;
  DrawOp p{DrawOp::Picture};
  p.text = w.background_picture;
  p.x1 = 0;
  p.y1 = 0;
  // background_bmp_height holds the picture's width, background_bmp_width its height.
  p.x2 = w.background_bmp_height * w.background_scale;
  p.y2 = w.background_bmp_width * w.background_scale;
  k.pf.draw(Win::View, p);
}

void redraw_view(Kalvori& k) {
  draw_view_whole(k, [](Kalvori& k) {
    Work& w = k.work;
    Backend& be = k.pf.be;
    w.marker_col = 0;
    w.marker_row = 0;
    w.marker_shown = 1;  // cleared with the rest: no old marker to draw back
    k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
    draw_background_picture(k);
    be.set_mouse_pointer(Win::Main, 2);
    draw_connection_lines(k);
    draw_view_overlays(k);
    plot_every_stored_point(k);
    be.set_mouse_pointer(Win::Main, 0);
  });
}

void draw_view_whole(Kalvori& k, void (*draw)(Kalvori&)) {
  ConsoleState& c = k.console;
  Sjis told;
  try {
    draw(k);
    c.view_fault_told.clear();
    return;
  } catch (const ProgramError& e) {
    // Only the error is caught here: a jump still leaves for its entry.
    auto bare = [](double v) { return sjis_trim(number_to_string(v)); };
    told = "ビューを描けません (" + bare(e.line) + " 行でエラー " + bare(e.number) + ")";
    const double topic = e.number + 900;
    const Table<Sjis>& help = k.frame.help_texts;
    if (help.dimensioned() && topic <= help.bound() && !help.at(topic).empty()) told += "\n" + help.at(topic);
    for (const Sjis& value : unusable_profile_settings(k)) told += "\n描けない値: " + value;
  }
  k.pf.be.set_mouse_pointer(Win::Main, 0);
  k.pf.be.set_mouse_pointer(Win::View, 0);
  if (told == c.view_fault_told) return;
  c.view_fault_told = told;
  k.pf.message_box(told + "\n値を直して描き直すまで、ビューはこのままです。", "ダイナミックビュー",
                   BoxKind::Notice);
}

void next_window_layout(Kalvori& k) {
  Settings& st = k.settings;
  Work& w = k.work;
  Backend& be = k.pf.be;
  st.GAMEN = st.GAMEN + 1;
  if (st.GAMEN == 3) st.GAMEN = 0;
  const bool nav = w.no_help_file != 1;
  const double W0 = w.view_initial_width, H0 = w.view_initial_height;
  const double f396 = f32(0.396f), f251 = f32(2.51f), f248 = f32(2.48f);
  if (w.old_windows_flag != 0) {
    if (st.GAMEN == 0) {
      size(k, Win::Main, 512, f396 * H0);
      size(k, Win::View, W0 - 1290, H0 + 60);
      place(k, Win::Main, 0, 0);
      place(k, Win::View, 1350, 0);
      if (nav) {
        size(k, Win::Nav, 239, 185);
        if (W0 < 2500) place(k, Win::Nav, W0 / f251 - 220, 0);
        else place(k, Win::Nav, 833, 0);
      }
    } else if (st.GAMEN == 1) {
      size(k, Win::Main, 512, 177);
      size(k, Win::View, W0 + 100, H0 + 140);
      place(k, Win::View, 0, 0);
      place(k, Win::Main, 290, 0);
      if (nav) {
        size(k, Win::Nav, 239, 185);
        if (W0 < 2500) place(k, Win::Nav, W0 / f251 - 220, 183);
        else place(k, Win::Nav, 833, 0);
      }
    } else if (st.GAMEN == 2) {
      size(k, Win::Main, 512, 177);
      be.restore(Win::View);
      size(k, Win::View, W0 + 100, H0 - 350);
      place(k, Win::View, 0, 465);
      place(k, Win::Main, 0, 0);
      if (nav) {
        place(k, Win::Nav, 532, 0);
        size(k, Win::Nav, W0 / f248 - 532, 185);
      }
    }
  } else {
    // Without a navigator start-up leaves the scale and the mouse factor unset: use 1.
    const double s = w.layout_scale != 0 ? w.layout_scale : 1;
    const double m = w.mouse_y_factor != 0 ? w.mouse_y_factor : 1;
    if (st.GAMEN == 0) {
      size(k, Win::Main, 512, f396 * H0 / s / m);
      size(k, Win::View, W0 - 1290 * s, H0 + 60 * s * m);
      place(k, Win::Main, 0, 0);
      place(k, Win::View, 1350 * s, 0);
      if (nav) {
        size(k, Win::Nav, 241 * s, 185 * s * m);
        if (W0 < 2500 * s) place(k, Win::Nav, W0 / f251 - 220 * s, 0);
        else place(k, Win::Nav, 833 * s, 0);
      }
    } else if (st.GAMEN == 1) {
      size(k, Win::Main, 512, 177);
      size(k, Win::View, W0 + 100, H0 + 140 * m);
      place(k, Win::View, 0, 0);
      place(k, Win::Main, 290, 0);
      if (nav) {
        size(k, Win::Nav, 241 * s, 185 * s * m);
        if (W0 < 2500 * s) place(k, Win::Nav, W0 / f251 - 220 * s, 183 * s);
        else place(k, Win::Nav, 833 * s, 0);
      }
    } else if (st.GAMEN == 2) {
      size(k, Win::Main, 512, 177);
      be.restore(Win::View);
      size(k, Win::View, W0 + 100, H0 - 350 * s * m);
      place(k, Win::View, 0, 465 * s * m);
      place(k, Win::Main, 0, 0);
      if (nav) {
        // The navigator stands right of the main window and ends at the screen's right
        // edge (the maximised navigator's width): a window reaching past the screen is
        // pushed back by the window manager, and under the main window, which stays on
        // top, the first characters of every help line would be hidden.
        const double main_right = 512 * kNavUnitsPerPixel;
        const double left = std::max(534 * s, main_right);
        double width = W0 / 2.5 - 532 * s - (left - 534 * s);
        if (w.navigator_width > 0) width = std::min(width, w.navigator_width - left);
        place(k, Win::Nav, left, 0);
        size(k, Win::Nav, width, 185 * s * m);
      }
    }
  }
  w.redraw_request = 1;
  w.view_height_px = be.client_height(Win::View);
  w.view_width_px = be.client_width(Win::View);
  w.view_half_height = w.view_height_px / 2;
  w.view_half_width = w.view_width_px / 2;
}

int main_window_text_rows(Kalvori& k) {
  const int rows = static_cast<int>(std::floor(k.pf.be.client_height(Win::Main) / 18));
  return std::clamp(rows, 1, TextScreen::kRows);
}

void fit_text_region_to_main_window(Kalvori& k) {
  const int scrolled = k.pf.screen.fit_region(main_window_text_rows(k));
  k.work.prompt_row = std::max(0.0, k.work.prompt_row - scrolled);
}

void next_window_layout_key(Kalvori& k) {
  next_window_layout(k);
  fit_text_region_to_main_window(k);
}

void repaint_navigator(Kalvori& k) {
  Work& w = k.work;
  if (w.no_help_file != 0 || k.pf.be.window_width(Win::Nav) <= 270) return;
  double s = 1, m = 1;
  if (w.old_windows_flag == 0) {
    s = w.layout_scale != 0 ? w.layout_scale : 1;
    m = w.mouse_y_factor != 0 ? w.mouse_y_factor : 1;
  }
  DrawOp fill{DrawOp::FilledBox};
  fill.x1 = 228 * s;
  fill.y1 = 0;
  fill.x2 = 501 * s;
  fill.y2 = 156 * s * m;
  fill.colour = 15;
  k.pf.draw(Win::Nav, fill);
  // The tile is drawn from the navigator picture: its source rectangle travels in
  // start/end (left, top) and r/aspect (width, height).
  const double spacing = f32(136.79f);
  DrawOp tile{DrawOp::Picture};
  tile.text = k.pf.folders.program + "kalvori.png";
  tile.piece_x = std::floor(230 + spacing * w.nav_picture_row) * s;
  tile.piece_y = std::floor(22 + spacing * w.nav_picture_col) * s * m;
  tile.piece_w = 137 * s;
  tile.piece_h = 114 * s * m;
  tile.x1 = 225 * s;
  tile.y1 = 0;
  tile.x2 = tile.x1 + 180 * s;
  tile.y2 = 157 * s * m;
  k.pf.draw(Win::Nav, tile);
  w.nav_picture_drawn = 1;
}

void windows_topmost(Kalvori& k) {
  k.pf.be.set_topmost(Win::Main, true);
  if (k.work.no_help_file != 1) k.pf.be.set_topmost(Win::Nav, true);
}

void windows_not_topmost(Kalvori& k) {
  k.pf.be.set_topmost(Win::Main, false);
  if (k.work.no_help_file != 1) k.pf.be.set_topmost(Win::Nav, false);
}

void main_window_not_topmost(Kalvori& k) {
  k.pf.be.set_topmost(Win::Main, false);
  if (k.work.no_help_file != 1) k.pf.be.set_topmost(Win::Nav, true);
}

void draw_navigator_picture(Kalvori& k) {
  // Always at the size of the maximised navigator, as at start-up: the text strip,
  // the illustration beside it and the tiles copied from the picture then stand where
  // the layouts put them, whatever size the navigator has now.
  const Work& w = k.work;
  DrawOp p{DrawOp::Picture};
  p.text = k.pf.folders.program + "kalvori.png";
  p.x1 = 0;
  p.y1 = 0;
  p.x2 = w.navigator_width > 0 ? w.navigator_width : k.pf.be.client_width(Win::Nav);
  p.y2 = w.navigator_height > 0 ? w.navigator_height : k.pf.be.client_height(Win::Nav);
  k.pf.draw(Win::Nav, p);
}

void zoom_view_in(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.view_scale = w.view_scale * 0.5;
    centre_view_on(k, w.mouse_x, w.mouse_y);
    w.redraw_request = 0;
    if (!(w.view_scale < kViewScaleFloor)) return;
    reset_view(k);
  }
}

void zoom_view_out(Kalvori& k) {
  Work& w = k.work;
  for (int pass = 0; pass < 2; ++pass) {
    w.view_origin_x = w.view_origin_x - (w.mouse_x - w.view_origin_x) / 2;
    w.view_origin_y = w.view_origin_y - (w.mouse_y - w.view_origin_y) / 2;
    w.view_scale = w.view_scale * 2;
    w.redraw_request = 1;
    if (!(w.view_scale > kViewScaleCeiling) || pass == 1) return;
    reset_view(k);
  }
}

void fit_view_to_all_points(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  if (p.point_count == 0) return;
  // A minimised view has no size to fit into.
  if (!(w.view_height_px > 0) || !(w.view_width_px > 0)) return;
  double min_x = 9000000, min_y = 9000000, max_x = -9000000, max_y = -9000000;
  for (long i = 1; i <= static_cast<long>(p.point_count); ++i) {
    double x = p.point_x[i], y = p.point_y[i];
    if (x > max_x) max_x = x;
    if (x < min_x) min_x = x;
    if (y > max_y) max_y = y;
    if (y < min_y) min_y = y;
  }
  double scale = (max_x - min_x) / w.view_height_px;
  double width_ratio = (max_y - min_y) / w.view_width_px;
  if (width_ratio >= scale) scale = width_ratio;
  if (scale == 0) scale = f32(0.2f);
  scale = scale * f32(1.1f);
  const double origin_x = min_x - (w.view_height_px * scale * w.view_axis_ratio - (max_x - min_x)) / 2;
  const double origin_y = min_y - (w.view_width_px * scale - (max_y - min_y)) / 2;
  // Extents beyond what a double holds (no stored coordinate reaches them) would leave a
  // view that no point and no pointer position can be placed in: it stays as it was.
  if (!std::isfinite(scale) || !std::isfinite(origin_x) || !std::isfinite(origin_y)) return;
  w.view_scale = scale;
  w.redraw_request = 1;
  w.view_origin_x = origin_x;
  w.view_origin_y = origin_y;
}

void fit_view_to_point_list(Kalvori& k) {
  Work& w = k.work;
  double& plot_scale = w.leg_direction;
  double& scale_by_width = w.menu_k;
  const double& extent_max_x = w.calculation_mode;
  const double& extent_max_y = w.horizontal_distance;
  w.char_size = -1;
  compute_plot_extents(k);
  const double min_x = w.sheet_origin_x, max_x = extent_max_x;
  const double min_y = w.sheet_origin_y, max_y = extent_max_y;
  // A list that names no point leaves the view as it is.
  if (max_x < min_x || max_y < min_y) return;
  if (!(w.view_height_px > 0) || !(w.view_width_px > 0)) return;
  plot_scale = (max_x - min_x) / w.view_height_px;
  scale_by_width = (max_y - min_y) / w.view_width_px;
  k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
  if (scale_by_width >= plot_scale) plot_scale = scale_by_width;
  if (plot_scale == 0) plot_scale = f32(0.2f);
  plot_scale = plot_scale * f32(1.1f);
  w.sheet_origin_x = min_x - (w.view_height_px * plot_scale * w.view_axis_ratio - (max_x - min_x)) / 2;
  w.sheet_origin_y = min_y - (w.view_width_px * plot_scale - (max_y - min_y)) / 2;
  w.station_height = 0;
  w.view_scale = plot_scale;
  w.view_origin_y = w.sheet_origin_y;
  w.view_origin_x = w.sheet_origin_x;
}

void draw_direction_guide(Kalvori& k) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  DrawOp style{DrawOp::LineStyle};
  style.colour = 0;
  k.pf.draw(Win::View, style);
  const int background = static_cast<int>(k.settings.RG);
  auto draw_guide = [&](int colour) {
    if (c.guide_curve != 0) {
      DrawOp circle{DrawOp::Circle};
      circle.x1 = c.guide_u;
      circle.y1 = c.guide_v;
      circle.r = c.guide_radius;
      circle.aspect = w.view_axis_ratio != 0 ? 1 / w.view_axis_ratio : 1;
      circle.colour = colour;
      k.pf.draw(Win::View, circle);
    } else {
      DrawOp line{DrawOp::Line};
      line.x1 = c.guide_u;
      line.y1 = c.guide_v;
      line.x2 = c.guide_u + c.guide_du;
      line.y2 = c.guide_v + c.guide_dv;
      line.colour = colour;
      k.pf.draw(Win::View, line);
    }
  };
  draw_guide(background);
  c.guide_u = (w.local_origin_y - w.view_origin_y) / w.view_scale;
  c.guide_v = w.view_height_px - (w.local_origin_x - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
  c.guide_curve = w.local_curve_radius;
  if (w.local_curve_radius != 0) {
    c.guide_radius = std::fabs(w.local_curve_radius) / w.view_scale;
  } else {
    c.guide_du = 300 * sin_degrees(w.local_rotation);
    c.guide_dv = -300 * cos_degrees(w.local_rotation) / w.view_axis_ratio;
  }
  draw_guide(10);
}

}  // namespace kal
