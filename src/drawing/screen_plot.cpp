// The screen plot: the selected points with their marks and names and the connection
// lines on a white view, in plan or as a profile, panned by dragging, zoomed by double
// clicks and keys, turned, refitted, and browsed point by point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "console/function_keys.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/cad_menu.h"
#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"
#include "drawing/view_plot.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_list.h"
#include "points/point_lookup.h"

namespace kal {

namespace {

bool north_up(const Work& w) { return w.char_size != 1; }

// Row cur_x and column cur_y of point occupied_y.
void compute_plot_position(Kalvori& k) {
  Work& w = k.work;
  const double& s = w.leg_direction;
  plot_coordinates_of_point(k);
  const double h = w.back_direction, v = w.point_c_y;
  if (north_up(w)) {
    w.cur_y = (h - w.sheet_origin_y) / s;
    w.cur_x = w.view_height_px - (v - w.sheet_origin_x) / s;
  } else {
    w.cur_x = (h - w.sheet_origin_x) / s;
    w.cur_y = (v - w.sheet_origin_y) / s;
  }
}

// The position back_direction (horizontal), point_c_y (vertical) in the middle.
void centre_plot_on_position(Kalvori& k) {
  Work& w = k.work;
  const double& s = w.leg_direction;
  const double h = w.back_direction, v = w.point_c_y;
  if (north_up(w)) {
    w.sheet_origin_x = v - w.view_half_height * s;
    w.sheet_origin_y = h - w.view_half_width * s;
  } else {
    w.sheet_origin_y = v - w.view_half_width * s;
    w.sheet_origin_x = h - w.view_half_height * s;
  }
  w.station_height = k.drawing.browse_pos;
}

void centre_plot_on_point(Kalvori& k) {
  plot_coordinates_of_point(k);
  centre_plot_on_position(k);
}

// The plot zooms within the view's scale range as the view's zoom keys do: a step in
// that takes the scale below the floor, or a step out that takes it above the ceiling,
// starts again from scale 1 (a plot turned half round by a negative magnification
// counts by its size).
double plot_scale_zoomed_in(double s, double factor) {
  const double zoomed = s * factor;
  return std::fabs(zoomed) < kViewScaleFloor ? factor : zoomed;
}
double plot_scale_zoomed_out(double s, double factor) {
  const double zoomed = s * factor;
  return !(std::fabs(zoomed) <= kViewScaleCeiling) ? factor : zoomed;
}

void remember_drag_start(Kalvori& k) {
  Work& w = k.work;
  if (w.answer_ready == 0) {
    w.pan_start_x = w.mouse_x;
    w.pan_start_y = w.mouse_y;
  }
  w.answer_ready = 1;
}

void pan_by_drag(Kalvori& k) {
  Work& w = k.work;
  if (w.answer_ready == 1) {
    w.redraw_request = 1;
    k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
    if (north_up(w)) {
      w.sheet_origin_x += w.pan_start_x - w.mouse_x;
      w.sheet_origin_y += w.pan_start_y - w.mouse_y;
    } else {
      w.sheet_origin_y += w.pan_start_x - w.mouse_x;
      w.sheet_origin_x += w.pan_start_y - w.mouse_y;
    }
  }
  w.station_height = k.drawing.browse_pos;
  k.pf.be.activate(Win::Main);
}

void zoom_in_at_cursor(Kalvori& k) {
  Work& w = k.work;
  w.back_direction = w.mouse_y;
  w.point_c_y = w.mouse_x;
  w.leg_direction = plot_scale_zoomed_in(w.leg_direction, f32(0.6f));
  centre_plot_on_position(k);
  w.redraw_request = 1;
  k.pf.be.activate(Win::Main);
}

void zoom_out_at_cursor(Kalvori& k) {
  Work& w = k.work;
  if (north_up(w)) {
    w.sheet_origin_x -= (w.mouse_x - w.sheet_origin_x) / 2;
    w.sheet_origin_y -= (w.mouse_y - w.sheet_origin_y) / 2;
  } else {
    w.sheet_origin_y -= (w.mouse_x - w.sheet_origin_y) / 2;
    w.sheet_origin_x -= (w.mouse_y - w.sheet_origin_x) / 2;
  }
  w.leg_direction = plot_scale_zoomed_out(w.leg_direction, 1.5);
  w.station_height = k.drawing.browse_pos;
  k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
  w.redraw_request = 1;
  k.pf.be.activate(Win::Main);
}

void arm_plot_mouse(Kalvori& k) {
  Runtime& rt = k.pf.rt;
  auto arm = [&](int n, void (*h)(Kalvori&)) {
    rt.on_mouse_event(n, [&k, h] { h(k); });
    rt.mouse_event_switch(n, true);
  };
  arm(2, remember_drag_start);
  arm(3, pan_by_drag);
  arm(8, zoom_in_at_cursor);
  arm(9, zoom_out_at_cursor);
}

// The segments of every layer (hidden or not), straight or as arcs in plan, straight
// from (X, Z) to (X, Z) in profile.
void draw_plot_lines(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  const PointTable& p = k.points;
  const double s = w.leg_direction;
  const bool plan = w.plot_names_flag == 1;
  for (double i = 2; i <= l.line_vertex_count; i += 1) {
    const int type = l.line_vertex_type.at(i);
    if (type == 9) continue;
    const int colour = l.line_vertex_layer.at(i);
    if (colour < 0 || colour > 15) continue;
    w.line_type_text = sjis_trim(number_to_string(type));
    set_line_style_for_type(k);
    const double a = l.line_vertex_point.at(i - 1), b = l.line_vertex_point.at(i);
    if (a > p.point_count || b > p.point_count || a < 0 || b < 0) continue;
    if (!plan) {
      view_line(k, (p.point_x.at(a) - w.sheet_origin_y) / s,
                w.view_height_px - (p.point_z.at(a) - w.sheet_origin_x) / s,
                (p.point_x.at(b) - w.sheet_origin_y) / s,
                w.view_height_px - (p.point_z.at(b) - w.sheet_origin_x) / s, colour);
      continue;
    }
    const Sjis& arc = l.line_vertex_arc.at(i);
    if (arc.empty() || arc_short_of_chord(k, i)) {
      view_line(k, (p.point_y.at(a) - w.sheet_origin_y) / s,
                w.view_height_px - (p.point_x.at(a) - w.sheet_origin_x) / s,
                (p.point_y.at(b) - w.sheet_origin_y) / s,
                w.view_height_px - (p.point_x.at(b) - w.sheet_origin_x) / s, colour);
      continue;
    }
    w.arc_radius = string_to_number(arc);
    if (w.arc_radius == 0) continue;
    w.plot_index = i;
    compute_arc_geometry(k);
    const double cc = (w.work_b - w.view_origin_y) / w.view_scale;
    const double cr = w.view_height_px - (w.work_ab - w.view_origin_x) / (w.view_scale * w.view_axis_ratio);
    view_circle(k, cc, cr, std::fabs(w.arc_radius) / w.view_scale, colour, 1 / w.view_axis_ratio,
                w.arc_start_angle / 360, w.arc_end_angle / 360);
  }
}

// One point of the plot: its mark and (when shown) its name in the given text colours.
void write_plot_point(Kalvori& k, int anchor, int mark_colour, int name_colour, bool name) {
  Work& w = k.work;
  compute_plot_position(k);
  point_mark_symbol(k);
  view_point(k, w.cur_y - 8, w.cur_x - 10, anchor);
  view_text(k, mark_colour, w.mark_char + " ");
  if (name) view_text(k, name_colour, k.points.point_names.at(w.occupied_y));
}

void redraw_plot(Kalvori& k) {
  Work& w = k.work;
  w.view_scale = w.leg_direction;
  w.view_origin_x = w.sheet_origin_x;
  w.view_origin_y = w.sheet_origin_y;
  w.answer_ready = 0;
  w.help_topic = 160;
  show_help(k);
  // Drawn as every drawing of the view is: a run-time error while drawing leaves the plot
  // as far as it was drawn, is told once, and the plot goes on with its keys.
  draw_view_whole(k, [](Kalvori& k) {
    Work& w = k.work;
    DrawingState& d = k.drawing;
    const PointTable& p = k.points;
    DrawOp width{DrawOp::LineWidth};
    width.r = 1;
    k.pf.draw(Win::View, width);
    k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
    draw_view_overlays(k);
    draw_plot_lines(k);
    draw_view_overlays(k);
    const bool chain = w.work_text_b == "S";
    bool first = true;
    for (double e = 0; e <= w.selection_last; e += 1) {
      k.pf.safe_point();
      w.occupied_y = p.point_selection.at(e);
      write_plot_point(k, 15, 0, 1, w.reg_start_no == 1);
      if (chain && !first) view_line(k, d.chain_col, d.chain_row, w.cur_y, w.cur_x, 12);
      d.chain_col = w.cur_y;
      d.chain_row = w.cur_x;
      first = false;
    }
  });
  k.drawing.browse_pos = w.station_height;
  play_sound(k, "ding.wav");
}

// The position of point occupied_y and its information line with the key hint.
void print_plot_point_line(Kalvori& k) {
  const Work& w = k.work;
  const PointTable& p = k.points;
  compute_plot_position(k);
  const double n = w.occupied_y;
  // The name in its two columns of 8 bytes, shortened to them before a character.
  const Sjis shown = left_whole_chars(p.point_names.at(n), 16);
  k.pf.print(
      print_using("##### &      &@ #######.### #######.### ######.###",
                  {n, left(shown, 8), mid(shown, 9, 8), p.point_x.at(n), p.point_y.at(n), p.point_z.at(n)}));
  k.pf.color(3);
  k.pf.print(" [+-/ZHQPM]", nl);
}

// The current point after a redraw or a move: its position and its information line.
void show_current_point(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const Sjis& key = w.work_text_b;
  if (!(key == "*" || key == "/" || key == "Z" || key == "S"))
    w.occupied_y = p.point_selection.at(k.drawing.browse_pos);
  else w.occupied_y = w.point_index;
  print_plot_point_line(k);
}

void refit_plot(Kalvori& k) {
  k.work.char_size = -1;
  fit_view_to_point_list(k);
}

// The factor of the magnification: Enter or 0 is 1.
const Question kMagnification{.label = " ﾊﾞｲﾘﾂ=1",
                              .topic = 141,
                              .prompt = prompt_text,
                              .low = -std::numeric_limits<double>::max(),
                              .high = std::numeric_limits<double>::max(),
                              .enter = Question::Enter::Default};
// The point the plot is centred on: Enter keeps the point shown.
const Question kPlotCentre{.label = "NO.   ",
                           .topic = 110,
                           .prompt = prompt_point,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};

// The point list of the points plotted (it puts its own "no."); Enter ends it.
const Question kPlotPoints{.label = "no.",
                           .prompt = prompt_point_list,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};

// The magnification: the plot's scale divided by the factor. A factor that would take
// the scale out of the view's range (or further out, for a plot fitted beyond it) is
// named and asked again.
void ask_magnification(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    const Answer a = ask(k, kMagnification);
    double factor = a.is_value() ? a.value : 0;
    if (factor == 0) factor = 1;
    const double now = std::fabs(w.leg_direction), zoomed = w.leg_direction / factor;
    if (!(std::fabs(zoomed) <= std::max(kViewScaleCeiling, now))) {
      k.pf.print(" 倍率が小さすぎます", nl);
    } else if (std::fabs(zoomed) < std::min(kViewScaleFloor, now)) {
      k.pf.print(" 倍率が大きすぎます", nl);
    } else {
      w.leg_direction = zoomed;
      break;
    }
  }
  centre_plot_on_point(k);
  w.point_index = w.occupied_y;
  k.drawing.lookup_pending = false;
}

void look_up_point(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  const Sjis name = p.point_names.at(w.occupied_y);
  const Answer a = ask_labelled(k, kPlotCentre, [&] { k.pf.print("NO.   ", name); });
  find_point_by_name(k, a.is_default() ? name : a.word());
  w.occupied_y = w.cur_y;
  // A full selection takes no more entries: the point is shown all the same.
  if (w.selection_last + 1 <= static_cast<double>(p.point_selection.bound())) {
    w.selection_last += 1;
    p.point_selection.at(w.selection_last) = store_int16(w.occupied_y);
  } else {
    k.pf.print(" 選択点が一杯なので加えません", nl);
  }
  k.drawing.lookup_pending = true;
  print_plot_point_line(k);
}

void leave_plot(Kalvori& k) {
  Work& w = k.work;
  Runtime& rt = k.pf.rt;
  k.drawing.sheet_selection_last = w.selection_last;
  for (int n : {2, 3, 8, 9}) rt.mouse_event_switch(n, false);
  DrawOp back{DrawOp::Background};
  back.colour = static_cast<int>(k.settings.RG);
  k.pf.draw(Win::View, back);
  redraw_view(k);
  set_up_plot_view(k);
}

// The loop from its set-up to the user's leaving with Q or Esc.
void run_plot(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  const double& s = w.leg_direction;
  bool redraw = true;
  arm_plot_mouse(k);
  for (;;) {
    if (redraw) {
      redraw_plot(k);
      show_current_point(k);
      redraw = false;
    }
    // The idle pass.
    pf.be.activate(Win::Main);
    write_plot_point(k, 0, 2, 3, true);
    const double px = pf.be.mouse_state(Win::View, 0), py = pf.be.mouse_state(Win::View, 1);
    w.mouse_y = px * s + w.sheet_origin_y;
    w.mouse_x = w.sheet_origin_x + (w.view_height_px - py * w.mouse_y_factor) * s;
    if (w.redraw_request == 1) {
      w.point_index = w.occupied_y;
      w.answer_ready = 0;
      w.redraw_request = 0;
      redraw = true;
      continue;
    }
    auto field = [&](double v) { return pad_to_width(number_to_string(round_coordinate(k, v)), 12); };
    pf.be.set_caption(Win::View, "X=" + field(w.mouse_x) + "Y=" + field(w.mouse_y));
    if (d.lookup_pending) {
      ask_magnification(k);
      arm_plot_mouse(k);
      redraw = true;
      continue;
    }
    pf.pause(1);
    const int code = pf.read_key();
    if (code < 0) {
      pf.be.idle_pass();
      continue;
    }
    // A double-byte character is one key and no command.
    const Sjis key = sjis_upper(pf.key_character());
    w.work_text_b = key;
    w.cur_z = code;
    auto move = [&] {
      write_plot_point(k, 0, 0, 1, true);
      show_current_point(k);
    };
    if (key == "+" || code == 31) {
      if (d.browse_pos < w.selection_last) d.browse_pos += 1;
      w.station_height = d.browse_pos;  // kept by the redraws that do not refit
      pf.color(7);
      move();
    } else if (key == "-" || code == 30) {
      if (d.browse_pos > 0) d.browse_pos -= 1;
      w.station_height = d.browse_pos;
      pf.color(2);
      move();
    } else if (key == "Z" || key == "S") {
      w.point_index = w.occupied_y;
      refit_plot(k);
      d.browse_pos = 0;
      arm_plot_mouse(k);
      redraw = true;
    } else if (key == "H") {
      w.plot_names_flag = -w.plot_names_flag;
      refit_plot(k);
      d.browse_pos = 0;
      arm_plot_mouse(k);
      redraw = true;
    } else if (key == "Q" || code == 27) {
      leave_plot(k);
      return;
    } else if (key == "P") {
      print_hard_copy(k);
      move();
    } else if (key == "M") {
      w.reg_start_no = -w.reg_start_no;
      redraw = true;
    } else if (code == 13) {
      look_up_point(k);
    } else if (code == 19 || code == 20) {
      w.leg_direction =
          code == 19 ? plot_scale_zoomed_in(w.leg_direction, 0.5) : plot_scale_zoomed_out(w.leg_direction, 2);
      centre_plot_on_point(k);
      redraw = true;
    } else if (key == "/") {
      w.char_size = -w.char_size;
      centre_plot_on_point(k);
      w.point_index = w.occupied_y;
      redraw = true;
    }
  }
}

}  // namespace

void screen_plot(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  ask_labelled(k, kPlotPoints, [] {});
  if (w.selection_last == -1) return;
  w.cad_plot_flag = 0;
  w.plot_names_flag = 1;
  w.reg_start_no = 1;
  w.work_text_b.clear();
  w.cur_z = 0;
  k.drawing.lookup_pending = false;
  pf.draw(Win::View, DrawOp{DrawOp::Clear});
  pf.cls();
  pf.color(7);
  DrawOp back{DrawOp::Background};
  back.colour = 15;
  pf.draw(Win::View, back);
  refit_plot(k);
  k.drawing.browse_pos = 0;
  run_plot(k);
}

[[noreturn]] void screen_plot_loop(Kalvori& k) {
  k.work.work_text_b.clear();
  k.work.cur_z = 0;
  k.drawing.lookup_pending = false;
  run_plot(k);
  cad_menu(k);
}

}  // namespace kal
