// The line editor: its menu, the bulk changes and deletions by layer and line type or at
// selected points, duplicate removal, the line file in the outside editor, and the layer
// and line-type prompts with the colour legend.
#include "drawing/line_editor.h"

#include "cogo/cogo.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/view.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/names_marks.h"
#include "points/point_file.h"
#include "points/point_list.h"

namespace kal {

namespace {

// The editor changes the segments of a layer whose entry is switched on (1): hidden layers
// are left alone, and so is layer 15, whose entry is never switched on.
bool switched_on(const LineStore& l, double layer) {
  if (layer == 1) layer = 0;  // layer 1 answers to the visibility entry of layer 0
  if (layer < 0 || layer > 15) return false;
  return l.layer_flags.at(layer) == 1;
}

}  // namespace

[[noreturn]] void line_editor_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  for (;;) {
    double choice = 0;
    w.current_layer = 1;
    d.line_type_wildcard_label = "全て";
    begin_program(k);
    pf.print(" 1:結線          2:直線の延長  3:一括線変更    4:一括線削除", nl);
    pf.print(" 5:部分ﾚｲﾔｰ変更  6:部分線削除  7:重複結線削除  8:ﾏｰｸ変更   ", nl);
    pf.print(" 9:ｴﾃﾞｨﾀ ");
    w.help_topic = 156;
    prompt_number(k);
    if (!w.input_text.empty()) choice = w.input_value;
    d.line_change_action = choice;
    if (choice == 2) {
      w.menu_k = 1;
      w.nav_picture_row = 4;
      w.nav_picture_col = 2;
      repaint_navigator(k);
    }
    switch (menu_number(float_to_int16(choice))) {
      case 1:
        connect_lines(k);
      case 2:
        extend_straight_line(k);
      case 3:
        batch_change_lines(k);
        continue;
      case 4:
        batch_delete_lines(k);
        continue;
      case 5:
      case 6:
        partial_line_change(k);
        continue;
      case 7:
        delete_duplicate_lines(k);
        continue;
      case 8:
        change_point_marks(k);
      case 9:
        edit_lines_in_editor(k);
        continue;
      default:
        if (w.menu_enter_flag == 1) go_to(Entry::FinishComputation);
        go_to(Entry::RepeatLastProgram);
    }
  }
}

void show_colour_legend(Kalvori& k) {
  TextScreen& screen = k.pf.screen;
  const int background = screen.back_color();
  k.pf.print("  ");
  for (int d = 0; d <= 14; d += 2) {
    // Layers 0 and 1 draw in black and grey, which the window's black would swallow:
    // their numbers stand on white.
    const int back = d == 0 ? 15 : background;
    screen.set_color(d / 2, back, 1);
    k.pf.print(d);
    screen.set_color(d / 2 + 8, back, 4);
    k.pf.print(d + 1);
  }
  screen.set_color(7, background, 4);
}

void input_layer_number(Kalvori& k) {
  Work& w = k.work;
  // A layer without a visibility entry would break every later redraw: asked again.
  for (;;) {
    show_colour_legend(k);
    // Only a layer is offered: a value left from elsewhere gives way to layer 1.
    if (!(w.layer_input >= 0 && w.layer_input <= 15)) w.layer_input = 1;
    k.pf.print(" ", w.layer_input);
    prompt_number(k);
    double layer = w.layer_input;
    if (!w.input_text.empty()) {
      layer = w.input_value;
      if (layer == 0) layer = 1;
    }
    if (layer >= 0 && layer <= 15) {
      w.layer_input = layer;
      return;
    }
    k.pf.print(nl);
  }
}

void input_line_type(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  // Only 0-10 mean something, and the line file keeps one digit: others are asked again.
  for (;;) {
    pf.print("      線種", nl);
    pf.color(3);
    pf.print("[ 0── 1 2---- 3 4－－－ 5 6─-─ 7 8─--─ 10:", d.line_type_wildcard_label, " ] 10 ");
    pf.color(7);
    d.line_type_input = 10;
    w.help_topic = 278;
    prompt_number(k);
    if (!w.input_text.empty()) d.line_type_input = w.input_value;
    if (d.line_type_input >= 0 && d.line_type_input <= 10) return;
  }
}

void batch_change_lines(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  LineStore& l = k.lines;
  pf.print("変更前ﾚｲﾔｰ", nl);
  w.help_topic = 157;
  input_layer_number(k);
  const double l1 = w.layer_input;
  input_line_type(k);
  const double t1 = d.line_type_input;
  d.line_type_wildcard_label = "同線";
  pf.print("変更後ﾚｲﾔｰ", nl);
  w.help_topic = 158;
  input_layer_number(k);
  const double l2 = w.layer_input;
  input_line_type(k);
  const double t2 = d.line_type_input;
  for (double i = 1; i <= l.line_vertex_count; i += 1) {
    if (l.line_vertex_layer.at(i) != l1) continue;
    std::int16_t& type = l.line_vertex_type.at(i);
    if (t1 <= 8) {
      if (type != t1) continue;
      l.line_vertex_layer.at(i) = store_int16(l2);
      if (t2 <= 8) type = store_int16(t2);
    } else if (t1 == 10) {
      if (t2 <= 8 && type != 9) {
        l.line_vertex_layer.at(i) = store_int16(l2);
        type = store_int16(t2);
      }
      if (t2 == 10) l.line_vertex_layer.at(i) = store_int16(l2);
    }
  }
  w.redraw_request = 1;
}

void batch_delete_lines(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  k.pf.print("削除ﾚｲﾔｰ", nl);
  w.help_topic = 159;
  input_layer_number(k);
  const double layer = w.layer_input;
  input_line_type(k);
  const double type = k.drawing.line_type_input;
  for (double i = 1; i <= l.line_vertex_count; i += 1)
    if (l.line_vertex_layer.at(i) == layer && (type == 10 || l.line_vertex_type.at(i) == type))
      l.line_vertex_type.at(i) = 9;
  w.redraw_request = 1;
  play_sound(k, "recycle.wav");
}

void partial_line_change(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  const bool layer_change = d.line_change_action == 5;
  for (;;) {
    pf.print(layer_change ? "レイヤー変更対象点" : "削除対象点", nl);
    w.palette_mode = 1;
    w.help_topic = 290;
    show_help_framed(k);
    w.selection_last = -1;
    prompt_point_list(k);
    if (w.selection_last == -1) return;
    if (layer_change) {
      w.help_topic = 292;
      w.layer_input = 0;
      pf.print("変更レイヤー", nl);
      input_layer_number(k);
    }
    d.line_change_rule = 1;
    pf.print(" 1:線の両端点  2:線の片端点  3:中止 1");
    w.help_topic = 291;
    prompt_number(k);
    if (!w.input_text.empty()) d.line_change_rule = w.input_value;
    if (d.line_change_rule != 3) {
      change_lines_at_selected_points(k);
      if (!layer_change) play_sound(k, "recycle.wav");
    }
  }
}

void change_lines_at_selected_points(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  const DrawingState& d = k.drawing;
  const PointTable& p = k.points;
  const double count = l.line_vertex_count;
  const double action = d.line_change_action;
  const double last = w.selection_last;
  auto layer_value = [&](std::int16_t& field) { field = store_int16(w.layer_input); };
  for (double i = 1; i <= count; i += 1) {
    k.pf.safe_point();
    // The vertex after the last one names no point (its slot is free).
    const bool has_next = i + 1 <= count;
    const double a = l.line_vertex_layer.at(i);
    const double b = has_next ? l.line_vertex_layer.at(i + 1) : -1;
    for (double e = 0; e <= last; e += 1) {
      const double s = p.point_selection.at(e);
      // A point being deleted takes its segments with it on every layer, hidden ones and
      // layer 15 too: a vertex kept at it would name another point once the table is
      // compacted.
      const bool going = p.point_codes.at(s) == "NULL";
      if (d.line_change_rule == 2) {
        const bool from_start = l.line_vertex_point.at(i - 1) == s && (going || switched_on(l, a));
        const bool from_end = has_next && l.line_vertex_point.at(i + 1) == s && (going || switched_on(l, b));
        if (from_start && action == 6) {
          l.line_vertex_type.at(i) = 9;
        } else if (from_start && action == 5) {
          layer_value(l.line_vertex_layer.at(i));
        } else if (from_end && action == 6) {
          l.line_vertex_type.at(i + 1) = 9;
        } else if (from_end && action == 5) {
          layer_value(l.line_vertex_layer.at(i + 1));
        }
      } else if (d.line_change_rule == 1) {
        if (!has_next || l.line_vertex_point.at(i) != s || !switched_on(l, a)) continue;
        for (double f = 0; f <= last; f += 1) {
          if (l.line_vertex_point.at(i + 1) != p.point_selection.at(f) || !switched_on(l, b)) continue;
          if (action == 6) {
            l.line_vertex_type.at(i + 1) = 9;
            break;
          }
          if (action == 5) layer_value(l.line_vertex_layer.at(i + 1));
        }
      }
    }
  }
  w.redraw_request = 1;
}

double delete_duplicate_lines(Kalvori& k) {
  Platform& pf = k.pf;
  LineStore& l = k.lines;
  double found = 0;
  const double count = l.line_vertex_count;
  for (double i = 1; i <= count; i += 1) {
    pf.safe_point();
    const Sjis& a0 = l.line_vertex_name.at(i - 1);
    const Sjis& a1 = l.line_vertex_name.at(i);
    for (double j = i + 1; j <= count; j += 1) {
      if (l.line_vertex_layer.at(j) != l.line_vertex_layer.at(i)) continue;
      if (l.line_vertex_type.at(j) != l.line_vertex_type.at(i)) continue;
      const Sjis& b0 = l.line_vertex_name.at(j - 1);
      const Sjis& b1 = l.line_vertex_name.at(j);
      if (!((b0 == a0 && b1 == a1) || (b0 == a1 && b1 == a0))) continue;
      l.line_vertex_type.at(j) = 9;
      pf.print(i, zone, j, zone, found);
      pf.locate(0, -1);
      found += 1;
    }
  }
  play_sound(k, "recycle.wav");
  return found;
}

void edit_lines_in_editor(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  // Lines entered or changed since the file was last written would be lost by the reload:
  // they are saved first unless the user says no.
  if (l.line_vertex_count >= 1) {
    k.pf.print("結線を保存してから編集しますか？[Y,N]Y ");
    w.help_topic = 273;
    prompt_text(k);
    if (sjis_upper(w.input_text) != "N") {
      double& save_choice = w.direction_angle;
      save_choice = 1;
      w.first_line_record = 1;
      w.first_attribute_point = 1;
      write_line_file(k);
    }
  }
  const Sjis file = companion_file(k, ".SEN");
  w.help_topic = 273;
  show_help(k);
  windows_not_topmost(k);
  run_outside_program(k, k.settings.VZ, file, true);
  windows_topmost(k);
  read_line_file(k);
}

}  // namespace kal
