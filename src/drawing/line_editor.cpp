// The line editor: its menu, the bulk changes and deletions by layer and line type or at
// selected points, duplicate removal, the line file in the outside editor, and the layer
// and line-type prompts with the colour legend.
#include "drawing/line_editor.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cogo/cogo.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "points/names_marks.h"
#include "points/point_file.h"
#include "points/point_links.h"
#include "points/point_list.h"
#include "points/point_table.h"

namespace kal {

namespace {

// The editor changes the segments of a layer whose entry is switched on (1): hidden layers
// are left alone, and so is layer 15, whose entry is never switched on.
bool switched_on(const LineStore& l, double layer) {
  if (layer == 1) layer = 0;  // layer 1 answers to the visibility entry of layer 0
  if (layer < 0 || layer > 15) return false;
  return l.layer_flags.at(layer) == 1;
}

// Whether the job has a name for its line file: a job never saved has none, and its
// line file would be a bare ".SEN".
bool has_job_name(const Kalvori& k) { return file_name_of(job_file(k, ".SEN")) != ".SEN"; }

}  // namespace

// The line editor's menu: Enter, 0 or a number past the items leaves it.
const Question kLineEditorMenu{.label = " 9:ｴﾃﾞｨﾀ ",
                               .topic = 156,
                               .prompt = prompt_number,
                               .low = 0,
                               .high = kMenuAnswerCeiling,
                               .enter = Question::Enter::Leaves};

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
    if (const Answer answered = ask(k, kLineEditorMenu); answered.is_value()) choice = answered.value;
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

// A layer: one with a visibility entry (a layer past them would break every later
// redraw); a word is no layer 0 (which stands for 1), so it is asked again, never taken
// as the layer whose lines a bulk deletion drops. Enter keeps the layer shown.
const Question kLayer{.label = "ﾚｲﾔｰ",
                      .prompt = prompt_number,
                      .low = 0,
                      .high = 15,
                      .whole = true,
                      .enter = Question::Enter::Default,
                      .below_low = " レイヤーは 0 から 15 です",
                      .above_high = " レイヤーは 0 から 15 です"};

void input_layer_number(Kalvori& k) {
  Work& w = k.work;
  // Only a layer is offered: a value left from elsewhere gives way to layer 1.
  if (!(w.layer_input >= 0 && w.layer_input <= 15)) w.layer_input = 1;
  const Answer a = ask_labelled(k, kLayer, [&] {
    show_colour_legend(k);
    k.pf.print(" ", w.layer_input);
  });
  if (a.is_value()) w.layer_input = a.value == 0 ? 1 : a.value;
}

// A line type: only 0-10 mean something, and the line file keeps one digit; a word is no
// type 0. Enter is 10, every type.
const Question kLineType{.label = "線種",
                         .topic = 278,
                         .prompt = prompt_number,
                         .low = 0,
                         .high = 10,
                         .whole = true,
                         .enter = Question::Enter::Default,
                         .below_low = " 線種は 0 から 10 です",
                         .above_high = " 線種は 0 から 10 です"};

void input_line_type(Kalvori& k) {
  Platform& pf = k.pf;
  DrawingState& d = k.drawing;
  d.line_type_input = 10;
  const Answer a = ask_labelled(k, kLineType, [&] {
    pf.print("      線種", nl);
    pf.color(3);
    pf.print("[ 0── 1 2---- 3 4－－－ 5 6─-─ 7 8─--─ 10:", d.line_type_wildcard_label, " ] 10 ");
    pf.color(7);
  });
  if (a.is_value()) d.line_type_input = a.value;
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
    const std::int16_t type = l.line_vertex_type.at(i);
    if (t1 <= 8) {
      if (type != t1) continue;
      set_vertex_layer(l, i, store_int16(l2));
      if (t2 <= 8) set_vertex_type(l, i, store_int16(t2));
    } else if (t1 == 10) {
      if (t2 <= 8 && type != 9) {
        set_vertex_layer(l, i, store_int16(l2));
        set_vertex_type(l, i, store_int16(t2));
      }
      if (t2 == 10) set_vertex_layer(l, i, store_int16(l2));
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
      set_vertex_type(l, i, 9);
  w.redraw_request = 1;
  play_sound(k, "recycle.wav");
}

// Which lines at the chosen points: Enter is 1, both ends; 3 stops.
const Question kLineEndRule{.label = " 1:線の両端点  2:線の片端点  3:中止 1",
                            .topic = 291,
                            .prompt = prompt_number,
                            .takes = Question::Takes::Choice,
                            .enter = Question::Enter::Default,
                            .choices = {1, 2, 3}};

// The point list of the points whose lines change (it puts its own "no."); Enter ends it.
const Question kPartialPoints{.label = "no.",
                              .prompt = prompt_point_list,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default};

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
    ask_labelled(k, kPartialPoints, [] {});
    if (w.selection_last == -1) return;
    if (layer_change) {
      w.help_topic = 292;
      w.layer_input = 0;
      pf.print("変更レイヤー", nl);
      input_layer_number(k);
    }
    d.line_change_rule = 1;
    if (const Answer answered = ask(k, kLineEndRule); answered.is_value())
      d.line_change_rule = answered.value;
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
  const double rule = d.line_change_rule;
  // The chosen points, looked up by number: whether a point is chosen and, for a change
  // at either end, whether it is being deleted.
  constexpr long kNumbers = 65536;
  auto slot = [](double point) { return static_cast<std::size_t>(static_cast<long>(point) + 32768); };
  std::vector<std::uint8_t> chosen(kNumbers, 0), going(kNumbers, 0);
  if (count >= 1 && (rule == 1 || rule == 2)) {
    for (double e = 0; e <= w.selection_last; e += 1) {
      const double s = p.point_selection.at(e);
      chosen[slot(s)] = 1;
      // A point being deleted takes its segments with it on every layer, hidden ones and
      // layer 15 too: a vertex kept at it would name another point once the table is
      // compacted.
      if (rule == 2) going[slot(s)] = p.point_codes.at(s) == "NULL";
    }
  }
  auto layer_value = [&](double v) { set_vertex_layer(l, v, store_int16(w.layer_input)); };
  for (double i = 1; i <= count; i += 1) {
    k.pf.safe_point();
    // The vertex after the last one names no point (its slot is free).
    const bool has_next = i + 1 <= count;
    const double a = l.line_vertex_layer.at(i);
    const double b = has_next ? l.line_vertex_layer.at(i + 1) : -1;
    if (rule == 2) {
      // The segment ending at vertex i, chosen by its start; else the one ending at
      // vertex i + 1, chosen by its end (when its start is that same point, only when
      // the start alone did not already choose vertex i).
      const std::size_t start = slot(l.line_vertex_point.at(i - 1));
      const bool from_start = chosen[start] && (going[start] || switched_on(l, a));
      bool from_end = false;
      if (has_next) {
        const std::size_t end = slot(l.line_vertex_point.at(i + 1));
        from_end = chosen[end] && (going[end] || switched_on(l, b)) &&
                   !(end == start && (going[end] || switched_on(l, a)));
      }
      if (action == 6) {
        if (from_start) set_vertex_type(l, i, 9);
        if (from_end) set_vertex_type(l, i + 1, 9);
      } else if (action == 5) {
        if (from_start) layer_value(i);
        if (from_end) layer_value(i + 1);
      }
    } else if (rule == 1) {
      // Both ends chosen: the segment from vertex i to vertex i + 1.
      if (!has_next || !chosen[slot(l.line_vertex_point.at(i))] || !switched_on(l, a)) continue;
      if (!chosen[slot(l.line_vertex_point.at(i + 1))] || !switched_on(l, b)) continue;
      if (action == 6) set_vertex_type(l, i + 1, 9);
      if (action == 5) layer_value(i + 1);
    }
  }
  w.redraw_request = 1;
}

double delete_duplicate_lines(Kalvori& k) {
  Platform& pf = k.pf;
  LineStore& l = k.lines;
  double found = 0;
  const double count = l.line_vertex_count;
  // A later vertex repeats vertex i when it has the same layer and line type and draws
  // the same line: a straight segment joining the same two points in either direction,
  // or an arc of the same arc text from the same point to the same point (drawn the other
  // way, the same text is the arc on the other side of the chord). Points are told by
  // their slots, not their names or places: two points of one name, or at one place,
  // are two lines. Pen-up
  // vertices draw nothing: one repeats another when it has the same layer and the same
  // two points in either direction. The drawn segments are grouped by layer and line, and within a
  // group the vertices of each line type wait in order; the pen-up vertices are grouped
  // by layer and pair of names. A repeat becomes pen-up (type 9) and so joins the pen-up
  // vertices of its pair, which a later pen-up vertex of the pair finds again. (A repeat
  // made pen-up always lies past the vertex being looked at, so the pen-up vertices of a
  // pair up to that vertex are those already passed.)
  std::unordered_map<std::string, std::size_t> line_of_key, pair_of_key;
  std::vector<std::map<std::int16_t, std::deque<double>>> waiting;  // by line type, other than 9
  std::vector<std::set<double>> pen_up;
  std::vector<std::size_t> pen_up_passed;  // by pair: its pen-up vertices looked at so far
  const std::size_t slots = static_cast<std::size_t>(std::max(count, 0.0)) + 1;
  std::vector<std::size_t> line_of(slots), pair_of(slots);
  std::string key;
  auto append_name = [&key](const std::string& name) {
    const std::size_t size = name.size();
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key += name;
  };
  std::vector<std::string> place(slots);
  for (std::size_t v = 0; v < slots; ++v) place[v] = vertex_point_key(k, static_cast<long>(v));
  for (double i = 1; i <= count; i += 1) {
    const std::string& a0 = place[static_cast<std::size_t>(i) - 1];
    const std::string& a1 = place[static_cast<std::size_t>(i)];
    const Sjis& arc = l.line_vertex_arc.at(i);
    const std::int16_t layer = l.line_vertex_layer.at(i);
    const auto slot = static_cast<std::size_t>(i);
    key.assign(reinterpret_cast<const char*>(&layer), sizeof layer);
    append_name(a1 < a0 ? a1 : a0);
    append_name(a1 < a0 ? a0 : a1);
    auto [pair, new_pair] = pair_of_key.try_emplace(key, pen_up.size());
    if (new_pair) {
      pen_up.emplace_back();
      pen_up_passed.push_back(0);
    }
    pair_of[slot] = pair->second;
    const std::int16_t type = l.line_vertex_type.at(i);
    if (type == 9) {
      pen_up[pair->second].insert(i);
      continue;
    }
    if (!arc.empty()) {
      key.assign(reinterpret_cast<const char*>(&layer), sizeof layer);
      append_name(a0);
      append_name(a1);
      key += arc;
    }
    auto [line, new_line] = line_of_key.try_emplace(key, waiting.size());
    if (new_line) waiting.emplace_back();
    line_of[slot] = line->second;
    waiting[line->second][type].push_back(i);
  }
  auto report = [&](double i, double j) {
    pf.print(i, zone, j, zone, found);
    pf.locate(0, -1);
    found += 1;
  };
  for (double i = 1; i <= count; i += 1) {
    pf.safe_point();
    const auto slot = static_cast<std::size_t>(i);
    const std::int16_t type = l.line_vertex_type.at(i);
    if (type == 9) {
      // Every later pen-up vertex of the pair repeats this one. Each pair would be shown
      // over the one before on the same row: only the last of them is shown, and all are
      // counted (thousands of pen-up vertices of one pair make millions of pairs).
      const std::set<double>& of_pair = pen_up[pair_of[slot]];
      const std::size_t later = of_pair.size() - ++pen_up_passed[pair_of[slot]];
      if (later > 0) {
        found += static_cast<double>(later - 1);
        report(i, *of_pair.rbegin());
      }
      continue;
    }
    // Vertex i still has its type, so it is the first of its type on its line: every
    // later one repeats it.
    std::deque<double>& same = waiting[line_of[slot]][type];
    while (!same.empty() && same.front() <= i) same.pop_front();
    for (double j : same) {
      set_vertex_type(l, j, 9);
      pen_up[pair_of[static_cast<std::size_t>(j)]].insert(j);
      report(i, j);
    }
    same.clear();
  }
  play_sound(k, "recycle.wav");
  return found;
}

void edit_lines_in_editor(Kalvori& k) {
  // The editor shows the line file as last saved, and the reload replaces the store with
  // it. A job with points or lines not saved, or never saved under a name, is offered the
  // save of its point and line files together, as at the program's end: a line file
  // written alone could name points its point file lacks, or have no job name at all.
  const char* const title = "測量カルボ";
  // A route or a vertical alignment typed since the save is written into the line file by
  // the job's save, and the reload would replace it: it is offered the same save.
  const bool points_changed = points_unsaved(k);
  const bool unsaved = points_changed || route_tables_unsaved(k);
  const Sjis question = Sjis(points_changed ? "登録・変更した点が保存されていません。"
                                            : "路線・縦断データが保存されていません。") +
                        "保存してから編集しますか";
  if (!has_job_name(k)) {
    const bool saved =
        unsaved && k.pf.message_box(question, title, BoxKind::Question) == 0 && save_whole_job(k);
    if (!saved) {
      k.pf.message_box("座標ファイルを保存していないので、結線ファイルは編集できません", title,
                       BoxKind::Notice);
      return;
    }
  } else if (unsaved && !save_before_leaving_job(k, question, "保存しないで編集しますか", title)) {
    return;
  }
  // The job's line file as its reading finds it: a job j.prn has its lines in j.sen.
  Sjis file = job_file(k, ".SEN");
  if (const Sjis found = k.pf.files.resolve(file); file_name_of(found) != file_name_of(file)) file = found;
  k.work.help_topic = 273;
  show_help(k);
  windows_not_topmost(k);
  run_outside_program(k, k.settings.VZ, file, true);
  windows_topmost(k);
  // The reload gives the lines and the codes the file's: points and lines as the job's
  // files held them are then as they hold them now. The first vertex starts a line, as
  // the main menu makes it.
  const bool points_as_saved = !points_unsaved(k);
  read_line_file(k);
  set_vertex_type(k.lines, 1, 9);
  if (points_as_saved) mark_points_saved(k);
}

}  // namespace kal
