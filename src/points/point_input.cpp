#include "points/point_input.h"

#include <utility>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "platform/sjis.h"
#include "points/auto_names.h"
#include "points/coordinate_list.h"
#include "points/duplicates.h"
#include "points/names_marks.h"
#include "points/point_correction.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_links.h"
#include "points/point_lookup.h"
#include "points/point_name.h"
#include "points/simple_input.h"
#include "points/spreadsheet.h"
#include "results/results.h"

namespace kal {

bool text_is_one_number(const Sjis& typed) {
  const Sjis t = sjis_trim(number_chars_to_halfwidth(typed));
  const std::size_t end = number_end(t, 0);
  return end != 0 && end == t.size();
}

bool text_holds_no_number(const Sjis& typed) { return !typed.empty() && !text_is_one_number(typed); }

namespace {

// The coordinates and height of the point being entered: Enter at X leaves the point,
// at Y asks X again, at Z gives the point no height; a word or a value no coordinate
// may hold is asked again.
const Question kEntryX{.label = " X=",
                       .topic = 106,
                       .prompt = prompt_text,
                       .enter = Question::Enter::Leaves,
                       .below_low = " 座標が大きすぎます",
                       .above_high = " 座標が大きすぎます"};
const Question kEntryY{.label = " Y=",
                       .topic = 107,
                       .prompt = prompt_text,
                       .enter = Question::Enter::Leaves,
                       .below_low = " 座標が大きすぎます",
                       .above_high = " 座標が大きすぎます"};
const Question kEntryZ{.label = " Z=",
                       .topic = 108,
                       .prompt = prompt_text,
                       .enter = Question::Enter::Default,
                       .below_low = " 座標が大きすぎます",
                       .above_high = " 座標が大きすぎます"};
// The point's name (Enter: none) and the automatic name (Enter: the one proposed).
const Question kEntryName{.label = " ﾃﾝﾒｲ=",
                          .topic = 105,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default};
const Question kAutoName{.label = " ｵｰﾄﾃﾝﾒｲ= ",
                         .topic = 249,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Default};

// A name the job's file could not hold is asked again.
void ask_entry_name(Kalvori& k) {
  k.coordinates.entry_name.clear();
  do k.coordinates.entry_name = ask(k, kEntryName).word();
  while (refuse_typed_name(k, k.coordinates.entry_name));
}

// The automatic name of modes 2 and 4, then X and Y. cur_x = tiny_value when X was
// answered with nothing.
void ask_entry_xy(Kalvori& k, int mode) {
  Work& w = k.work;
  double& auto_names_asked = w.plot_lines_mode;
  Platform& pf = k.pf;
  bool asked = false;
  if ((mode == 2 || mode == 4) && auto_names_asked == 0) {
    auto_names_asked = 1;
    next_point_name(k);
    const Sjis proposed = w.cur_name;
    Answer name;
    do name = ask_labelled(k, kAutoName, [&] { pf.print(kAutoName.label, proposed); });
    while (refuse_typed_name(k, name.word()));
    if (!name.word().empty()) {
      k.coordinates.entry_name = name.word();
      w.cur_name = name.word();
      split_point_name(k);
      asked = true;
    }
  }
  if ((mode == 2 || mode == 4) && !asked && auto_names_asked == 1) {
    next_point_name(k);
    pf.print(" ﾃﾝﾒｲ=", w.cur_name, nl);
    k.coordinates.entry_name = w.cur_name;
  }
  // A value no coordinate may hold, or the job's file could not, is asked again.
  const Sjis& name = k.coordinates.entry_name;
  for (;;) {
    const Answer x = ask(k, kEntryX);
    if (!x.is_value()) {
      w.cur_x = w.tiny_value;
      return;
    }
    if (refuse_typed_figure(k, name, 0, x)) continue;
    w.cur_x = x.value;
    Answer y = ask(k, kEntryY);
    while (refuse_typed_figure(k, name, 1, y)) y = ask(k, kEntryY);
    if (!y.is_value()) continue;  // X is asked again
    w.cur_y = y.value;
    return;
  }
}

// The height; false for Enter (no height: cur_z = tiny_value).
bool ask_entry_z(Kalvori& k) {
  Work& w = k.work;
  Answer z = ask(k, kEntryZ);
  while (refuse_typed_figure(k, k.coordinates.entry_name, 2, z)) z = ask(k, kEntryZ);
  w.cur_z = z.is_value() ? z.value : w.tiny_value;
  return z.is_value();
}

}  // namespace

Answer classify_typed_coordinate(const Sjis& typed) { return classify_answer(kEntryZ, typed); }

// The input mode: only the modes offered are taken (a number that rounds to one of them);
// Enter goes back to the coordinate menu.
const Question kInputMode{.label = "10:簡易入力 11:ｴｸｾﾙ入力",
                          .topic = 247,
                          .prompt = prompt_number,
                          .low = -0.5,
                          .high = 11.4999999,
                          .enter = Question::Enter::Leaves,
                          .below_low = " 0-11 の番号です",
                          .above_high = " 0-11 の番号です"};

[[noreturn]] void point_input_menu(Kalvori& k) {
  Work& w = k.work;
  double& number_given = w.plot_names_flag;
  double& auto_names_asked = w.plot_lines_mode;
  Platform& pf = k.pf;
  auto_names_asked = 0;
  number_given = 0;
  pf.print(nl);
  pf.print(" 0:名XY      1:名       2:A名XY    3:Z         4:A名XYZ", nl);
  pf.print(" 5:名XYZ     6:訂正     7:ﾏｰｸ変更  8:点名置換  9:同点編集", nl);
  w.calculation_mode = 12;
  if (const Answer a = ask(k, kInputMode); a.is_value()) w.calculation_mode = a.value;
  int choice = menu_number(float_to_int16(w.calculation_mode + 1));
  if (choice >= 1 && choice <= 7) ask_entry_number(k);
  switch (choice) {
    case 8:
      change_point_marks(k);
    case 9:
      replace_point_names(k);
    case 10:
      edit_duplicate_points(k);
    case 11:
      simple_point_input(k);
    case 12:
      input_points_by_spreadsheet(k);
    default:
      back_to_coordinate_menu(k);
  }
}

// The number or name of the point to enter: Enter is the first free number at the first
// point of a visit, and the coordinate list after; M, J and Q as at every point lookup.
const Question kEntryNumber{.label = " ｲﾝ NO. ",
                            .topic = 104,
                            .prompt = prompt_point,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default,
                            .commands = {"M", "J", "Q"}};

[[noreturn]] void ask_entry_number(Kalvori& k) {
  Work& w = k.work;
  double& number_given = w.plot_names_flag;
  Platform& pf = k.pf;
  for (;;) {
    show_key_hint(k, 39, "[ENT =ﾘｽﾄ,M,J,Q]");
    if (float_floor(w.calculation_mode) == 6) {
      correct_point(k);
      continue;
    }
    w.cur_y = float_floor(w.direction_angle);
    const Answer entry_number_answer = ask_labelled(k, kEntryNumber, [&] {
      pf.print(kEntryNumber.label);
      if (number_given == 0) pf.print(k.points.point_count + 1);
    });
    Sjis entry = entry_number_answer.word();
    if (entry.empty()) {
      if (number_given != 0) list_coordinates_next(k);
      // The first number of a visit: the first number after the last point.
      entry = sjis_trim(number_to_string(k.points.point_count + 1));
    }
    number_given = 1;
    find_point_or_free_number(k, entry);
    // A number or name that gives no point starts no entry: the number is asked again.
    if (w.lookup_failed == w.tiny_value) continue;
    w.point_index = w.cur_y;
    enter_point_run(k);
  }
}

[[noreturn]] void enter_point(Kalvori& k) {
  enter_point_run(k);
  ask_entry_number(k);
}

void enter_point_run(Kalvori& k) {
  Work& w = k.work;
  double& auto_names_asked = w.plot_lines_mode;
  PointTable& p = k.points;
  Sjis& entry_name = k.coordinates.entry_name;
  for (;;) {
    w.direction_angle = w.point_index;
    show_point_line(k);
    entry_name = w.cur_name;
    int mode = menu_number(float_to_int16(w.calculation_mode));
    if (mode == 6) {
      // The correction proposes the point after the one it was given: the point shown.
      w.cur_y = w.direction_angle - 1;
      correct_point(k);
      return;
    }
    if (mode > 6) mode = 0;
    const double n = w.direction_angle;
    if (mode == 0 || mode == 1 || mode == 5) {
      ask_entry_name(k);
      if (entry_name.empty()) return;
    }
    if (mode != 1) {
      if (mode != 3) {
        ask_entry_xy(k, mode);
        if (w.cur_x == w.tiny_value) {
          auto_names_asked = 0;
          return;
        }
      }
      if (mode == 0 || mode == 2) {
        w.cur_z = 0;
      } else {
        if (!ask_entry_z(k) && mode == 3) return;
      }
      set_point_xyz(k, n, w.cur_x, w.cur_y, w.cur_z);
    }
    // A point typed over under another name keeps the lines and route points drawn to it.
    rename_point(k, n, entry_name);
    mark_point_stored(k, n);
    w.cur_name = entry_name;
    split_point_name(k);
    w.marked_point = n;
    w.cur_name = entry_name;
    w.draw_colour = 2;
    plot_current_point(k);
    w.pick_mode = 0;
    play_sound(k, "ding.wav");
    raise_point_count(k, n);
    w.point_index = n + 1;
    // The last number of the table is taken: the input ends there, the points kept.
    if (w.point_index > p.point_capacity) end_computation_at_full_table(k);
  }
}

}  // namespace kal
