// The waiting pass of a prompt: follows the pointer over the view and the main window,
// redraws on request, keeps the view and the navigator minimised with the main window,
// draws the feedback of a left drag and shows the position under the pointer in the
// view's caption.
#include "console/waiting_pass.h"

#include <algorithm>
#include <cmath>

#include "area/lot_polygon.h"
#include "console/view.h"
#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"
#include "drawing/view_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

constexpr double kTinyDistance = f32(1e-20f);

// The free number text padded with 9 blanks up to `width` characters; a text as wide as
// the field or wider is whole, one blank after it keeping it apart from the next label;
// blanks for a value that is no finite number (a pointer far beyond what the view can
// place), which has no text.
Sjis caption_field(double v, int width = 12) {
  const auto room = static_cast<std::size_t>(width);
  if (!std::isfinite(v)) return Sjis(room, ' ');
  const Sjis text = number_to_string(v);
  if (text.size() >= room) return text + " ";
  return text + Sjis(std::min<std::size_t>(9, room - text.size()), ' ');
}

double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void view_label(Kalvori& k, int colour, const Sjis& text) {
  view_text_at(k, k.console.press_view_x, k.console.press_view_y, colour, text, -1);
}

void drag_feedback(Kalvori& k, double px, double py) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  double dy = py * w.mouse_y_factor - c.press_view_y;
  double dx = c.press_view_x - px;
  c.drag_factor = std::sqrt(dy * dy + dx * dx) / 50;
  const double d = c.drag_factor;
  if (d > 0.5) {
    c.drag_circles_shown = 1;
    DrawOp style{DrawOp::LineStyle};
    style.colour = 2;
    k.pf.draw(Win::View, style);
    // The arcs are drawn by fractions of a turn: 0.5 radian is 0.5 / (2 pi) of one.
    double cut = 0.5 / (2 * w.pi);
    view_circle(k, c.press_view_x, c.press_view_y, 26, 11);
    view_circle(k, c.press_view_x, c.press_view_y, 52, 9, 1, cut, 1);
    view_circle(k, c.press_view_x, c.press_view_y, 52, 7, 1, 0, cut);
  }
  if (c.drag_circles_shown == 1 && d < 0.5) {
    int bg = static_cast<int>(k.settings.RG);
    view_circle(k, c.press_view_x, c.press_view_y, 26, bg);
    view_circle(k, c.press_view_x, c.press_view_y, 52, bg);
    c.drag_circles_shown = 0;
  }
  if (d > 0.5 && d <= 1) {
    w.drag_label_shown = 1;
    view_label(k, 13, "中心移動 ");
  }
  if (d > 1) {
    w.drag_label_shown = 1;
    if (c.press_view_y - py * w.mouse_y_factor > 0) view_label(k, 12, print_using("拡大=##.#", {d}));
    else view_label(k, 11, print_using("縮小=##.#", {d}));
  }
  if (d < 0.5 && w.drag_label_shown == 1) {
    w.drag_label_shown = 0;
    DrawOp move{DrawOp::Point};
    move.x1 = c.press_view_x;
    move.y1 = c.press_view_y;
    move.colour = -1;
    k.pf.draw(Win::View, move);
    view_label(k, 8 + static_cast<int>(w.fg_colour), Sjis(9, ' '));
  }
}

PassResult from_redraw(Kalvori& k, double px, double py) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  Backend& be = k.pf.be;
  if (w.redraw_request == 1) {
    idle_redraw(k);
    return PassResult::Rearm;
  }
  if (be.is_minimized(Win::Main)) {
    be.minimize(Win::View);
    if (w.no_help_file != 1) be.minimize(Win::Nav);
  }
  if (w.mouse_x != c.last_view_mouse_x || w.mouse_y != c.last_view_mouse_y)
    c.view_mouse_time = static_cast<std::int32_t>(be.time_of_day_ms());
  if (c.text_mouse_x != c.last_text_mouse_x || c.text_mouse_y != c.last_text_mouse_y)
    c.text_mouse_time = static_cast<std::int32_t>(be.time_of_day_ms());
  if (w.left_drag_armed == 1 && w.coordinate_pick_pressed != 1) drag_feedback(k, px, py);
  caption_readout(k);
  be.set_caption(Win::View, c.view_caption);
  return PassResult::Continue;
}

// The pointer position in the view and the world point under it.
void follow_pointer(Kalvori& k, double& px, double& py) {
  Work& w = k.work;
  Backend& be = k.pf.be;
  px = be.mouse_state(Win::View, 0);
  py = be.mouse_state(Win::View, 1);
  w.mouse_y = world_y_of_pointer(k, px);
  w.mouse_x = world_x_of_pointer(k, py);
  k.console.text_mouse_x = be.mouse_state(Win::Main, 0);
  k.console.text_mouse_y = be.mouse_state(Win::Main, 1);
}

bool names_stored_point(const Kalvori& k, double n) {
  return n >= 1 && n <= k.points.point_count && n <= static_cast<double>(k.points.point_capacity);
}

}  // namespace

void local_coordinates(const Kalvori& k, double x, double y, double& lx, double& ly) {
  const Work& w = k.work;
  long double dx = static_cast<long double>(x) - w.local_origin_x;
  long double dy = static_cast<long double>(y) - w.local_origin_y;
  double r = static_cast<double>(std::sqrt(dx * dx + dy * dy) + kTinyDistance);
  double t = acos_degrees(static_cast<double>(dx / (r + kTinyDistance))) *
                 sign(static_cast<double>(dy + w.tiny_value)) -
             w.local_rotation;
  double a = cos_degrees(t) * r;
  double b = sin_degrees(t) * r;
  if (w.local_curve_radius != 0) {
    double R = w.local_curve_radius;
    double r2 = static_cast<double>(
        std::sqrt(static_cast<long double>(a) * a + static_cast<long double>(b) * b) + kTinyDistance);
    double t2 = acos_degrees(a / r2) * sign(b);
    a = static_cast<double>(static_cast<long double>(w.pi) * R * t2 / 180);
    b = R - r2 * sign(R);
  }
  lx = a;
  ly = b;
}

void caption_readout(Kalvori& k) {
  Work& w = k.work;
  const double& polygon_area = w.plot_names_flag;
  ConsoleState& c = k.console;
  Sjis& cap = c.view_caption;
  cap = "X=" + caption_field(round_coordinate(k, w.mouse_x)) +
        "Y=" + caption_field(round_coordinate(k, w.mouse_y));
  c.last_view_mouse_x = w.mouse_x;
  c.last_view_mouse_y = w.mouse_y;
  c.last_text_mouse_x = c.text_mouse_x;
  c.last_text_mouse_y = c.text_mouse_y;

  if (w.readout_mode >= 1) {
    if (w.readout_mode == 1) {
      c.readout_point = w.marked_point;
      w.readout_mode = 2;
    }
    // A search that found nothing leaves a number that names no stored point: then there
    // is no reference to measure from.
    bool have_ref = true;
    if (w.pick_mode == 0) {
      if (names_stored_point(k, c.readout_point)) {
        c.readout_ref_x = k.points.point_x.at(c.readout_point);
        c.readout_ref_y = k.points.point_y.at(c.readout_point);
      } else {
        have_ref = false;
      }
    } else {
      c.readout_ref_x = w.click_x;
      c.readout_ref_y = w.click_y;
    }
    if (have_ref) {
      long double dx = static_cast<long double>(w.mouse_x) - c.readout_ref_x;
      long double dy = static_cast<long double>(w.mouse_y) - c.readout_ref_y;
      cap += "l=" + caption_field(
                        round_distance(k, static_cast<double>(std::sqrt(dx * dx + dy * dy) + kTinyDistance)));
      if (w.live_area_mode == 1) {
        w.saved_x = w.cur_x;
        w.saved_y = w.cur_y;
        for (long i = 0; i <= static_cast<long>(w.selection_pos); ++i) {
          if (k.points.point_selection[i] != c.readout_point) continue;
          w.readout_mode = 3;
          w.shoelace_state = 0;
          w.plot_factor = 0;
          w.cur_x = w.mouse_x;
          w.cur_y = w.mouse_y;
          w.direction_angle = static_cast<double>(i);
          accumulate_polygon_area(k);
          do {
            next_lot_point_cyclic(k);
            accumulate_polygon_area(k);
            w.plot_factor = w.plot_factor + 1;
          } while (w.plot_factor < w.selection_pos);
        }
      }
      if (w.readout_mode == 3) {
        cap += "S=" + caption_field(round_coordinate(k, std::fabs(polygon_area)), 9);
        w.cur_x = w.saved_x;
        w.cur_y = w.saved_y;
        w.point_in_lot = 1;
      }
    }
  }

  if (w.guide_input_flag == 1) {
    double x = 0, y = 0;
    local_coordinates(k, w.mouse_x, w.mouse_y, x, y);
    x = x + w.local_chainage_offset;
    c.readout_local_x = x;
    c.readout_local_y = y;
    cap += "x=" + caption_field(round_coordinate(k, x)) + "y=" + caption_field(round_coordinate(k, y));
  }

  if (w.distance_prompt_flag == 1 || w.direction_prompt_flag == 1) {
    c.angle_label = "A=";
    long double dx = static_cast<long double>(w.mouse_x) - w.occupied_x;
    long double dy = static_cast<long double>(w.mouse_y) - w.occupied_y;
    c.readout_distance = static_cast<double>(std::sqrt(dx * dx + dy * dy) + kTinyDistance);
    w.angle_deg = acos_degrees(static_cast<double>(dx / c.readout_distance));
    if (dy < 0) w.angle_deg = 360 - w.angle_deg;
    if (w.angle_prompt_flag == 1) {
      c.angle_label = "H=";
      w.angle_deg = w.angle_deg - w.direction_angle;
    }
    w.angle_deg = angle_in_circle(w.angle_deg);
    // A direction that is no number has no text either.
    if (std::isfinite(w.angle_deg)) angle_to_dms_text(k);
    else w.angle_text = Sjis(11, ' ');
    cap +=
        "  L=" + caption_field(round_distance(k, c.readout_distance)) + "  " + c.angle_label + w.angle_text;
  }
}

void idle_redraw(Kalvori& k) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  Backend& be = k.pf.be;
  DrawOp bg{DrawOp::Background};
  bg.colour = -1;
  std::uint32_t g = static_cast<std::uint32_t>(k.settings.RG * 17) & 0xff;
  bg.rgb = (g << 16) | (g << 8) | g;
  k.pf.draw(Win::View, bg);
  w.marker_shown = 1;
  w.drag_label_shown = 0;
  c.drag_circles_shown = 0;
  w.view_height_px = be.client_height(Win::View);
  w.view_width_px = be.client_width(Win::View);
  w.view_half_height = w.view_height_px / 2;
  w.view_half_width = w.view_width_px / 2;
  w.answer_ready = 0;
  w.redraw_request = 0;
  draw_view_whole(k, [](Kalvori& k) {
    Work& w = k.work;
    Backend& be = k.pf.be;
    k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
    be.set_mouse_pointer(Win::View, 2);
    w.view_char_size = (w.view_font_size + w.view_font_offset) * f32(1.43f);
    draw_background_picture(k);
    plot_every_stored_point(k);
    w.marked_point = w.last_point;
    draw_connection_lines(k);
    draw_view_overlays(k);
    if (k.points.point_x.dimensioned()) plot_stored_point_highlighted(k);
    be.set_mouse_pointer(Win::View, 0);
  });
}

PassResult waiting_pass(Kalvori& k) {
  Work& w = k.work;
  double px = 0, py = 0;
  follow_pointer(k, px, py);
  if (w.answer_ready == 1) {
    k.pf.be.set_mouse_pointer(Win::View, 0);
    return PassResult::EndPrompt;
  }
  return from_redraw(k, px, py);
}

PassResult waiting_pass_from_redraw(Kalvori& k) {
  Backend& be = k.pf.be;
  return from_redraw(k, be.mouse_state(Win::View, 0), be.mouse_state(Win::View, 1));
}

bool view_key(Kalvori& k, int code) {
  Work& w = k.work;
  switch (code) {
    case 9:
    case '\\': {
      w.view_font_offset = w.view_font_offset == 4 ? 0 : w.view_font_offset + 1;
      DrawOp font{DrawOp::FontSize};
      font.r = w.view_font_size + w.view_font_offset;
      k.pf.draw(Win::View, font);
      w.redraw_request = 1;
      return true;
    }
    case 18:
      w.view_origin_x = w.found_x - w.view_half_height * w.view_scale * w.view_axis_ratio;
      w.view_origin_y = w.found_y - w.view_half_width * w.view_scale;
      return true;
    case 11:
    case ':':
      w.view_scale = w.view_scale / 0.5;
      zoom_view_in(k);
      w.redraw_request = 1;
      return true;
    case 19:
    case '[':
      zoom_view_in(k);
      w.redraw_request = 1;
      return true;
    case 20:
    case ']':
      zoom_view_out(k);
      return true;
    case 21:
    case ';':
      fit_view_to_all_points(k);
      return true;
    case 28:
      w.view_origin_y += w.view_half_width * w.view_scale / 2;
      return true;
    case 29:
      w.view_origin_y -= w.view_half_width * w.view_scale / 2;
      return true;
    case 30:
      w.view_origin_x += w.view_half_height * w.view_scale * w.view_axis_ratio / 2;
      return true;
    case 31:
      w.view_origin_x -= w.view_half_height * w.view_scale * w.view_axis_ratio / 2;
      return true;
    default:
      return false;
  }
}

}  // namespace kal
