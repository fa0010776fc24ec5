// The mouse handlers armed by the prompt: the click answers, the drag zoom, the pan, the
// wheel and the tool column. A handler never ends a prompt itself: it
// sets answer_ready (with the answer in input_text and edit_line) or redraw_request, and
// the prompt acts on them at its next waiting pass.
#include "console/mouse_handlers.h"

#include <cmath>

#include "console/prompt.h"
#include "console/view.h"
#include "console/waiting_pass.h"
#include "drawing/point_plot.h"
#include "drawing/tool_palette.h"
#include "drawing/view_plot.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_name.h"

namespace kal {

namespace {

constexpr double kTinyDistance = f32(1e-20f);

int col_of(double v) { return static_cast<int>(v); }

void pick_sound(Kalvori& k) { play_sound(k, "start.wav"); }

// True when the last click counts for the text window: the pointer moved there last.
bool text_window_click(const Kalvori& k) { return k.console.text_mouse_time >= k.console.view_mouse_time; }

void set_click_cell(Kalvori& k) {
  Backend& be = k.pf.be;
  k.work.click_column = std::floor(be.mouse_state(Win::Main, 0) / 8 + 0.1);
  k.work.click_row = std::floor(be.mouse_state(Win::Main, 1) / 18 + 0.1);
  k.work.click_scrolled = static_cast<double>(k.pf.screen.rows_scrolled());
  k.work.click_count += 1;
}

int cell(const Kalvori& k, double col, double row) {
  return k.pf.screen.screen_char(static_cast<int>(col), static_cast<int>(row));
}

bool word_character(Kalvori& k, int code) {
  k.work.cell_code = code;
  test_word_character(k);
  return k.work.word_test_result == 1;
}

// The 8-unit search box around the pointer.
void set_search_box(Kalvori& k) {
  Work& w = k.work;
  double d = 8 * w.view_scale;
  w.box_x_min = w.mouse_x - d * w.view_axis_ratio;
  w.box_x_max = w.mouse_x + d * w.view_axis_ratio;
  w.box_y_min = w.mouse_y - d;
  w.box_y_max = w.mouse_y + d;
}

bool in_box(const Kalvori& k, double i) {
  const Work& w = k.work;
  double x = k.points.point_x.at(i), y = k.points.point_y.at(i);
  return w.box_x_min <= x && x <= w.box_x_max && w.box_y_min <= y && y <= w.box_y_max;
}

bool strictly_in_box(const Kalvori& k, double i) {
  const Work& w = k.work;
  double x = k.points.point_x.at(i), y = k.points.point_y.at(i);
  return w.box_x_min < x && x < w.box_x_max && w.box_y_min < y && y < w.box_y_max;
}

// Searches the points 1..point_count with marked_point as the counter; true when one lies
// in the box (marked_point holds it), else marked_point is one past point_count.
bool search_box(Kalvori& k) {
  Work& w = k.work;
  for (w.marked_point = 1; w.marked_point <= k.points.point_count; w.marked_point += 1)
    if (in_box(k, w.marked_point)) return true;
  return false;
}

void at_prompt(Kalvori& k, int offset) {
  k.pf.locate(col_of(k.work.prompt_col) + offset, col_of(k.work.prompt_row));
}

void at_prompt_column(Kalvori& k, int offset) { k.pf.locate(col_of(k.work.prompt_col) + offset, -1); }

// Offers what a click found as the answer: the help topic, the text over the prompt's
// field in cyan and the question after it; Enter takes it.
void offer_answer(Kalvori& k, const Sjis& text, double topic, const char* question) {
  Platform& pf = k.pf;
  pf.color(6);
  k.work.help_topic = topic;
  show_help(k);
  at_prompt(k, 2);
  pf.print(text);
  pf.color(4);
  pf.print(question);
  k.work.input_text = text;
  k.work.edit_line = text;
}

// Left click that found a word: the word is the answer.
bool word_answers(Kalvori& k) {
  take_word_under_click(k);
  k.work.answer_ready = 0;
  test_word_answer(k);
  if (k.work.word_test_result == 1) {
    k.work.answer_ready = 1;
    return true;
  }
  return false;
}

void finish_view_reset_after_drag(Kalvori& k) {
  Work& w = k.work;
  if (w.view_scale > kViewScaleCeiling || w.view_scale < kViewScaleFloor) reset_view(k);
}

}  // namespace

void record_left_press(Kalvori& k) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  Backend& be = k.pf.be;
  w.left_drag_armed = 1;
  c.press_view_x = be.mouse_state(Win::View, 0);
  c.press_view_y = be.mouse_state(Win::View, 1) * w.mouse_y_factor;
  w.click_y = c.press_view_x * w.view_scale + w.view_origin_y;
  w.click_x = w.view_origin_x + (w.view_height_px - c.press_view_y) * w.view_scale * w.view_axis_ratio;
}

void take_word_under_click(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.input_text.clear();
  w.answer_ready = 1;
  set_click_cell(k);
  if (!text_window_click(k)) return;
  double c = w.click_column;
  while (word_character(k, cell(k, c, w.click_row))) c += 1;
  c -= 1;
  while (c >= 0 && word_character(k, cell(k, c, w.click_row))) {
    w.input_text.insert(w.input_text.begin(), static_cast<char>(cell(k, c, w.click_row)));
    c -= 1;
  }
  if (w.input_text.empty()) {
    w.answer_ready = 0;
    return;
  }
  pf.locate(col_of(c + 1), col_of(w.click_row));
  pf.color(12);
  pf.print(w.input_text);
  pf.color(4);
  pf.print(nl);
  w.edit_line = w.input_text;
  at_prompt(k, 2);
  pf.print("        ");
  at_prompt(k, 2);
  pf.color(4);
  pf.print(w.input_text);
  pf.color(7);
}

void on_click_default(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  record_left_press(k);
  if (word_answers(k)) return;
  if (k.settings.ZEF == 1 && w.readout_mode >= 1 && w.palette_mode >= 1 && tool_column_click(k)) return;
  set_search_box(k);
  at_prompt(k, 2);
  pf.color(10);
  pf.print("ｱｳﾄ");
  at_prompt_column(k, 2);
  pf.color(7);
  if (!search_box(k)) {
    w.input_text.clear();
    w.edit_line.clear();
    w.answer_ready = 0;
    return;
  }
  const double candidate = w.marked_point;
  const Sjis name = k.points.point_names.at(candidate);
  w.drag_label_shown = 0;
  pick_sound(k);
  plot_stored_point_highlighted(k);
  offer_answer(k, name, 270, " OK?    ");
  if (w.last_offered_point != candidate) {
    w.marked_point = w.last_offered_point;
    if (w.marked_point <= static_cast<double>(k.points.point_capacity)) plot_stored_point(k);
    w.marked_point = candidate;
  }
  w.last_offered_point = candidate;
  w.readout_mode = 1;
  // The name lookup proposes, among the points of the offered name, one inside this
  // offer's box: every offer gives it its box, also one that lists no further point, so
  // that a box of an earlier click elsewhere never proposes a point far from this one.
  w.pick_box_x_min = w.box_x_min;
  w.pick_box_x_max = w.box_x_max;
  w.pick_box_y_min = w.box_y_min;
  w.pick_box_y_max = w.box_y_max;
  for (double j = candidate + 1; j <= k.points.point_count; j += 1) {
    if (!strictly_in_box(k, j)) continue;
    if (pf.screen.cursor_column() > 54) continue;
    pf.color(1);
    if (same_name(k.points.point_names.at(j), name)) pf.print(number_to_string(j) + ",");
    else pf.print(k.points.point_names.at(j) + ",");
  }
  int col = pf.screen.cursor_column();
  if (w.offer_list_end_col > col) pf.print(Sjis(static_cast<std::size_t>(w.offer_list_end_col - col), ' '));
  w.offer_list_end_col = col;
  pf.color(7);
}

void on_click_coordinate_pick(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  record_left_press(k);
  w.coordinate_pick_pressed = 1;
  w.left_drag_armed = 0;
  take_word_under_click(k);
  test_word_answer(k);
  if (w.word_test_result == 1) return;
  pick_sound(k);
  pf.color(6);
  pf.locate(0, -1);
  pf.print(print_using("&&########.###", {left(w.read_line, 2), w.mouse_x}), nl);
  pf.locate(0, -1);
  pf.print(print_using("&&########.###", {left(w.y_text, 2), w.mouse_y}));
  pf.color(7);
  w.answer_ready = 1;
  w.input_text = "F";
  DrawOp mark{DrawOp::Text};
  mark.x1 = pf.be.mouse_state(Win::View, 0) - 10;
  mark.y1 = pf.be.mouse_state(Win::View, 1) * w.mouse_y_factor - 10;
  mark.colour = 3;
  mark.text = "×";
  pf.draw(Win::View, mark);
}

void on_click_coordinate_value(Kalvori& k) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  Platform& pf = k.pf;
  record_left_press(k);
  if (word_answers(k)) return;
  set_search_box(k);
  at_prompt(k, 2);
  pf.color(6);
  pf.print(Sjis(9, ' '));
  if (w.marked_point >= 1 && w.marked_point <= k.points.point_count) plot_stored_point(k);
  double x = c.readout_local_x, y = c.readout_local_y;
  if (w.setout_print_off == 1) x = round_4_decimals(x - w.chainage_td);
  if (w.pick_axis == 0) {
    x = round_distance(k, x);
    at_prompt_column(k, 2);
    pf.print(x);
    w.input_text = number_to_string(x);
  } else {
    y = round_distance(k, y);
    at_prompt_column(k, 2);
    pf.print(y);
    w.input_text = number_to_string(y);
  }
  at_prompt_column(k, 2);
  const bool found = search_box(k);
  if (found) {
    w.input_text.clear();
    w.edit_line.clear();
    pf.print(Sjis(9, ' '));
    pick_sound(k);
    pf.color(4);
    at_prompt_column(k, 2);
    w.draw_colour = 9;
    w.marker_style = 4;
    plot_stored_point_in_colours(k);
    local_coordinates(k, k.points.point_x.at(w.marked_point), k.points.point_y.at(w.marked_point), x, y);
    x = round_4_decimals(x + w.local_chainage_offset);
    y = round_4_decimals(y);
    if (w.setout_print_off == 1) x = round_4_decimals(x - w.chainage_td);
    double v = w.pick_axis == 0 ? x : y;
    at_prompt_column(k, 2);
    pf.print(v);
    w.input_text = number_to_string(v);
  }
  if (w.intersection_mode == 1) {
    long double x0 = c.previous_pick_x, y0 = c.previous_pick_y;
    double xi = round_4_decimals(static_cast<double>(x0 - y0 * (x - x0) / (y - y0 + kTinyDistance)));
    pf.color(3);
    at_prompt_column(k, 2);
    pf.print(xi);
    w.input_text = number_to_string(xi);
    if (found) {
      w.draw_colour = 15;
      w.marker_style = 4;
      plot_stored_point_in_colours(k);
    }
    w.intersection_mode = 0;
  }
  if ((w.help_topic == 187 || w.help_topic == 188 || w.help_topic == 207) && x == c.previous_pick_x &&
      y == c.previous_pick_y && w.local_curve_radius == 0) {
    w.intersection_mode = 1;
    pf.color(5);
    at_prompt_column(k, 2);
    pf.print("ｺｳﾃﾝﾓｰﾄﾞ");
    w.help_topic = 287;
    show_help(k);
  }
  c.previous_pick_x = x;
  c.previous_pick_y = y;
  pf.color(7);
  w.edit_line = w.input_text;
}

// A value a click answers with: the pick sound, the value over the prompt's field in
// cyan, and the value as the typed line.
static void answer_clicked_value(Kalvori& k, const Sjis& value) {
  Platform& pf = k.pf;
  pick_sound(k);
  pf.color(6);
  at_prompt_column(k, 2);
  pf.print(Sjis(9, ' '));
  at_prompt_column(k, 2);
  pf.print(value);
  pf.color(7);
  k.work.input_text = value;
  k.work.edit_line = value;
}

void on_click_distance(Kalvori& k) {
  record_left_press(k);
  if (word_answers(k)) return;
  double d = std::floor(k.console.readout_distance * 100 + 0.5) / 100;
  k.console.readout_distance = d;
  answer_clicked_value(k, number_to_string(d));
}

void on_click_direction(Kalvori& k) {
  record_left_press(k);
  if (word_answers(k)) return;
  long double dms = degrees_to_dms(k.work.angle_deg);
  answer_clicked_value(k, number_to_string(static_cast<double>(std::floor(dms * 10000 + 0.5L) / 10000)));
}

void on_click_number(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  record_left_press(k);
  w.input_text.clear();
  w.input_copy.clear();
  set_click_cell(k);
  if (!text_window_click(k)) return;
  auto in_run = [&](double col) {
    int code = cell(k, col, w.click_row);
    return code != 32 && code != 0;
  };
  double c = w.click_column;
  while (in_run(c) && c < 63) c += 1;
  c -= 1;
  Sjis run;
  while (c >= 0 && in_run(c)) {
    run.insert(run.begin(), static_cast<char>(cell(k, c, w.click_row)));
    c -= 1;
  }
  w.input_copy = run;
  if (run.empty()) {
    w.answer_ready = 0;
    return;
  }
  pf.locate(col_of(c + 1), col_of(w.click_row));
  pf.color(12);
  pf.print(run);
  pf.color(4);
  pf.print(nl);
  if (run == "Q") {
    w.edit_line = "Q";
  } else {
    // A number too large to hold ("1E400" on the screen) is answered as it is shown: the
    // question refuses it with words.
    w.edit_line = run;
    try {
      const long double v = string_to_number(run);
      const auto r = static_cast<double>(std::floor(v * 10000 + 0.5L) / 10000);
      if (std::isfinite(r)) w.edit_line = number_to_string(r);
    } catch (const ProgramError&) {
    }
  }
  w.input_text = w.edit_line;
  w.answer_ready = 1;
  at_prompt(k, 0);
  pf.print(w.input_text);
  pf.color(7);
  pick_sound(k);
}

void on_click_text(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.answer_ready = 1;
  record_left_press(k);
  take_word_under_click(k);
  if (w.input_text.empty()) w.answer_ready = 0;
  if (!w.input_text.empty()) return;
  if (w.object_pick_mode != 1) return;
  w.box_x_max = w.mouse_x + 64 * w.view_scale * w.view_axis_ratio;
  w.box_x_min = w.mouse_x - 5 * w.view_scale * w.view_axis_ratio;
  w.box_y_max = w.mouse_y + 20 * w.view_scale;
  w.box_y_min = w.mouse_y - 20 * w.view_scale;
  at_prompt(k, 5);
  pf.color(6);
  pf.print(Sjis(19, ' '));
  bool offered = false;
  LotTables& t = k.lots;
  for (long i = 0; i < static_cast<long>(w.lot_label_count); ++i) {
    double x = t.label_x[i], y = t.label_y[i];
    if (!(w.box_x_min <= x && x <= w.box_x_max && w.box_y_min <= y && y <= w.box_y_max)) continue;
    const Sjis& text = t.label_texts[i];
    if (!text.empty() && text[0] == '^') continue;
    pick_sound(k);
    offer_answer(k, text, 336, "    OK?    ");
    w.marked_point = static_cast<double>(i);
    offered = true;
    break;
  }
  if (!offered) {
    w.input_text.clear();
    w.edit_line.clear();
  }
  pf.color(7);
}

void on_right_click(Kalvori& k) {
  Work& w = k.work;
  w.input_text = w.edit_line;
  w.input_copy = w.input_text;
  w.edit_line.clear();
  w.answer_ready = 1;
}

void on_left_release(Kalvori& k) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  Backend& be = k.pf.be;
  if (w.left_drag_armed == 0) return;
  w.left_drag_armed = 0;
  if (w.coordinate_pick_pressed == 1) {
    w.coordinate_pick_pressed = 0;
    return;
  }
  double u = be.mouse_state(Win::View, 0);
  double v = be.mouse_state(Win::View, 1) * w.mouse_y_factor;
  double dy = c.press_view_y - v, dx = c.press_view_x - u;
  c.drag_factor = std::sqrt(dy * dy + dx * dx) / 50;
  const double d = c.drag_factor;
  if (d > 0.5 && d <= 1) {
    centre_view_on(k, w.click_x, w.click_y);
    w.redraw_request = 1;
  } else if (d > 1 && v > c.press_view_y) {
    w.view_scale = w.view_scale * d;
    centre_view_on(k, w.click_x, w.click_y);
    w.redraw_request = 1;
  } else if (d > 1 && v < c.press_view_y) {
    w.view_scale = w.view_scale / d;
    centre_view_on(k, w.click_x, w.click_y);
    w.redraw_request = 1;
  }
  finish_view_reset_after_drag(k);
}

void on_middle_press(Kalvori& k) {
  Work& w = k.work;
  if (w.pan_state == 0) {
    w.pan_start_x = w.mouse_x;
    w.pan_start_y = w.mouse_y;
  }
  w.pan_state = 1;
}

void on_middle_release(Kalvori& k) {
  Work& w = k.work;
  if (w.pan_state != 1) return;
  w.view_origin_x = w.view_origin_x + (w.pan_start_x - w.mouse_x);
  w.view_origin_y = w.view_origin_y + (w.pan_start_y - w.mouse_y);
  w.redraw_request = 1;
}

void on_wheel(Kalvori& k) {
  Work& w = k.work;
  // A reset reads the wheel again; that reading is normally 0. A third round ends at
  // scale 1 with the world origin in the middle whatever the wheel says.
  for (int round = 0;; ++round) {
    double divisor = 1 - k.pf.be.mouse_state(Win::Main, 14) / 200;
    if (divisor > 0) {
      w.view_scale = w.view_scale / divisor;
      centre_view_on(k, w.mouse_x, w.mouse_y);
      if (w.view_scale >= kViewScaleFloor && w.view_scale <= kViewScaleCeiling) break;
    }
    reset_view(k);
    if (round == 2) {
      centre_view_on(k, 0, 0);
      break;
    }
  }
  w.redraw_request = 1;
}

bool tool_column_click(Kalvori& k) {
  Work& w = k.work;
  ConsoleState& c = k.console;
  Backend& be = k.pf.be;
  c.palette_click_x = be.mouse_state(Win::View, 0);
  c.palette_click_y = be.mouse_state(Win::View, 1) * w.mouse_y_factor;
  const double u = c.palette_click_x, v = c.palette_click_y;
  auto inside = [&](double u0, double u1, double v0, double v1) {
    return u0 < u && u < u1 && v0 < v && v < v1;
  };
  if (inside(0, 80, 50, 450)) {
    w.current_line_type = std::floor((v - 10) / 40) - 1;
    draw_tool_palette(k);
  } else if (inside(0, 80, 450, 490)) {
    w.arc_mode = 1;
    w.help_topic = 28;
    show_help_framed(k);
    DrawOp b{DrawOp::Box};
    b.x1 = 0, b.y1 = 450, b.x2 = 80, b.y2 = 490;
    b.colour = static_cast<int>(w.tool_frame_colour);
    k.pf.draw(Win::View, b);
  } else if (inside(0, 80, 490, 530)) {
    remove_last_line_vertex(k);
  } else if (inside(0, 80, 530, 570)) {
    w.erase_line_mode = -w.erase_line_mode;
    draw_tool_palette(k);
  } else if (inside(0, 60, 570, 890)) {
    w.current_layer = 2 * std::floor((v - 570) / 40);
    draw_tool_palette(k);
  } else if (inside(60, 80, 570, 890)) {
    double layer = 2 * std::floor((v - 570) / 40);
    std::int16_t& flag = k.lines.layer_flags.at(layer);
    flag = static_cast<std::int16_t>(-flag);
    w.redraw_request = 1;
  } else if (inside(80, 120, 50, 450)) {
    w.point_mark = std::floor((v - 10) / 40) - 1;
    draw_tool_palette(k);
  } else {
    if (w.current_layer == 0) w.current_layer = 1;
    return false;
  }
  return true;
}

void remove_last_line_vertex(Kalvori& k) {
  LineStore& l = k.lines;
  while (l.line_vertex_count >= 1) {
    set_vertex_point(l, l.line_vertex_count, 0);
    set_vertex_arc(l, l.line_vertex_count, Sjis());
    set_vertex_count(l, l.line_vertex_count - 1);
    if (l.line_vertex_type.at(l.line_vertex_count) != 9) break;
  }
  k.work.redraw_request = 1;
  DrawOp b{DrawOp::Box};
  b.x1 = 0, b.y1 = 490, b.x2 = 80, b.y2 = 530;
  b.colour = 9;
  k.pf.draw(Win::View, b);
}

}  // namespace kal
