#include "points/point_pick.h"

#include <algorithm>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "points/point_list.h"
#include "points/point_lookup.h"
#include "results/results.h"

namespace kal {

namespace {

// Where the pick goes on: the number prompt, the answer of the number prompt from its
// "=" test on, or the coordinate prompt.
enum class Path { Number, NumberAnswer, Coordinates };

// After a taken point or coordinates: the result line of the pick.
void finish_pick(Kalvori& k) {
  Work& w = k.work;
  note_pick_answer(k, "");
  if (k.settings.ZD <= 2) {
    if (w.pick_mode == 0) print_result_line(k);
    else if (w.pick_mode == 1) print_result_columns(k);
  }
}

void end_pick(Kalvori& k) {
  note_pick_answer(k, "%");
  k.work.cur_name.clear();  // no point was taken
  restore_current_point(k);
}

// The point by its number or name, or one of the pick's commands; Enter gives none.
const Question kPickNumber{.label = "NO.",
                           .topic = 3,
                           .prompt = prompt_point,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Leaves,
                           .commands = {"Q", "P", "M", "L", "J", "I", "O", "="}};
// The coordinates of a pick: X (the label as set up; "F" the clicked spot, P the number
// prompt, a name the point of that name; Enter gives none), Y (Enter asks X again) and,
// where heights are asked, Z (Enter is 0). A word or a value no coordinate may hold is
// asked again at Y and Z.
const Question kPickX{.label = "X=",
                      .topic = 4,
                      .prompt = prompt_coordinate_pick,
                      .takes = Question::Takes::Text,
                      .enter = Question::Enter::Leaves,
                      .commands = {"Q", "P", "F"},
                      .capitals_only = "F"};
const Question kPickY{.label = "Y=",
                      .topic = 204,
                      .prompt = prompt_text,
                      .enter = Question::Enter::Leaves,
                      .below_low = " 座標が大きすぎます",
                      .above_high = " 座標が大きすぎます"};
const Question kPickZ{.label = "Z=",
                      .topic = 57,
                      .prompt = prompt_text,
                      .enter = Question::Enter::Default,
                      .below_low = " 座標が大きすぎます",
                      .above_high = " 座標が大きすぎます"};

// The point list of an "O" answer, put where pick_list_from says; false where no list
// may be typed (told). A list typed after entries the item holds is typed as any list is,
// from entry 0, and then moved after them, those entries put back: a list longer than
// the room after them keeps the points that fit, and says so.
bool take_pick_list(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Table<std::int16_t>& sel = k.points.point_selection;
  const double from = w.pick_list_from;
  if (from < 0) {
    pf.color(5);
    pf.print(" ここでは点の一覧は使えません", nl);
    pf.color(7);
    return false;
  }
  if (from == 0) {
    prompt_point_list(k);
    return true;
  }
  const auto held_end = static_cast<long>(std::min(from, static_cast<double>(sel.bound()) + 1));
  const std::vector<std::int16_t> held(sel.raw().begin(), sel.raw().begin() + held_end);
  prompt_point_list(k);
  const long typed = w.selection_last < 0 ? 0 : static_cast<long>(w.selection_last) + 1;
  std::vector<std::int16_t> list(sel.raw().begin(), sel.raw().begin() + typed);
  std::copy(held.begin(), held.end(), sel.raw().begin());
  const long room = std::max(0L, static_cast<long>(sel.bound()) + 1 - held_end);
  if (static_cast<long>(list.size()) > room) {
    list.resize(static_cast<std::size_t>(room));
    pf.print(" 一覧は ", static_cast<double>(room), " 点までなので、ここから後は入れませんでした", nl);
  }
  std::copy(list.begin(), list.end(), sel.raw().begin() + held_end);
  w.selection_pos = static_cast<double>(held_end);
  w.selection_last = list.empty() ? -1 : static_cast<double>(held_end + static_cast<long>(list.size()) - 1);
  return true;
}

void pick(Kalvori& k, Path path) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // The prompt the latest answer was given at.
  Path asked = path == Path::Coordinates ? Path::Coordinates : Path::Number;
  w.picked_coordinates = false;
  // The latest answer, a name or a command, at either prompt.
  Sjis answer;
  for (;;) {
    if (path == Path::Number) {
      asked = Path::Number;
      w.lookup_retry = 0;
      w.local_mode = 1;
      if (w.pick_list_from != kNoPickList && w.selection_pos <= w.selection_last) {
        const double n = k.points.point_selection.at(w.selection_pos);
        w.selection_pos += 1;
        // An entry that holds no point of the job (0, or a number past the last point) is
        // passed over: no point is taken without the user's word.
        if (n < 1 || n > k.points.point_count) continue;
        w.cur_y = n;
        take_point(k);
        return;
      }
      show_point_prompt_keys(k);
      const Answer number = ask(k, kPickNumber);
      if (number.is_command("")) {
        end_pick(k);
        return;
      }
      answer = number.word();
      path = Path::NumberAnswer;
    }
    if (path == Path::NumberAnswer) {
      const Sjis u = sjis_upper(answer);
      if (answer == "=") {
        measure_station_point(k);
        w.saved_target_height = w.saved_instrument_height;
        // A measurement ended with "P" gave no point: the point is asked again.
        if (w.field_command == "P") {
          path = asked;
          continue;
        }
        return;
      }
      if (u == "O") {
        take_pick_list(k);
        path = Path::Number;
        continue;
      }
      if (u == "Q") go_to(Entry::FinishComputation);
      find_point_or_pick(k, answer);
      if (w.cur_y == w.tiny_value) {
        w.pick_mode = 1;
        restore_current_point(k);
        path = Path::Coordinates;
        continue;
      }
      if (w.lookup_failed == w.tiny_value) {
        path = Path::Number;
        continue;
      }
      take_point(k);
      return;
    }
    // Path::Coordinates
    asked = Path::Coordinates;
    w.lookup_retry = 0;
    set_coordinate_labels(k);
    show_point_prompt_keys(k);
    const Answer pick_x_answer = ask_labelled(k, kPickX, [&] { pf.print(w.read_line); });
    Sjis a = pick_x_answer.word();
    Sjis u = sjis_upper(a);
    if (a.empty()) {
      end_pick(k);
      return;
    }
    if (u == "Q") go_to(Entry::FinishComputation);
    if (u == "P") {
      w.pick_mode = 0;
      path = Path::Number;
      continue;
    }
    if (a != "F") {
      // The X read as the Y is: a number, a coordinate out of range refused.
      const Answer x = classify_answer(kPickY, a);
      if (a != "0" && (!text_is_one_number(a) || (x.is_value() && x.value == 0))) {
        // A name or a command: handled as at the number prompt; the mode stays. So is an
        // answer that starts with a number and has more after it ("12A", "1,234.5"):
        // never the number it starts with.
        note_pick_answer(k, a);
        answer = a;
        path = Path::NumberAnswer;
        continue;
      }
      // Coordinates no point may have are asked again, as at the coordinate input.
      if (!x.is_value()) {
        pf.print(x.why, nl);
        continue;
      }
      w.cur_x = x.value;
      const Answer y = ask_labelled(k, kPickY, [&] { pf.print(w.y_text); });
      w.cur_z = 0;
      w.found_z = 0;
      w.cur_y = y.value;
      if (y.is_enter()) continue;  // the X is asked again
    } else {
      w.cur_x = w.mouse_x;
      w.cur_y = w.mouse_y;
    }
    w.cur_name.clear();
    w.picked_coordinates = true;
    plot_current_point(k);
    if (k.settings.ZE == 3) {
      const Answer pick_z_answer = ask(k, kPickZ);
      w.found_z = pick_z_answer.value;
      w.cur_z = w.found_z;
    }
    finish_pick(k);
    return;
  }
}

}  // namespace

PickListPlace::PickListPlace(Kalvori& k, double from) : k_(k), kept_(k.work.pick_list_from) {
  k.work.pick_list_from = from;
}

PickListPlace::~PickListPlace() { k_.work.pick_list_from = kept_; }

void get_point(Kalvori& k) {
  Work& w = k.work;
  w.found_z = 0;
  w.prev_x = w.cur_x;
  w.prev_y = w.cur_y;
  w.prev_target_x = w.cur_x;
  w.prev_target_y = w.cur_y;
  w.prev_target_z = w.cur_z;
  w.prev_z = w.cur_z;
  pick(k, w.pick_mode == 1 ? Path::Coordinates : Path::Number);
}

void get_point_by_number(Kalvori& k) { pick(k, Path::Number); }

void get_point_by_coordinates(Kalvori& k) { pick(k, Path::Coordinates); }

void take_point(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  if (w.selection_pos == w.selection_last + 1) w.selection_last = -1;
  double n = w.cur_y;
  // A point of the table, even one registered by "I" through a coordinate pick.
  w.picked_coordinates = false;
  w.found_z = p.point_z.at(n);
  w.cur_name = p.point_names.at(n);
  pf.color(6);
  pf.print("NO.", number_to_string(n), " ----- ", w.cur_name, "   ");
  pf.color(4);
  pf.print(p.point_codes.at(n), nl);
  k.points.calc_points.at(w.calc_point_count) = store_int16(n);
  w.calc_point_count += 1;
  w.last_point = n;
  w.cur_x = p.point_x.at(n);
  w.cur_y = p.point_y.at(n);
  w.cur_z = w.found_z;
  w.found_x = w.cur_x;
  w.found_y = w.cur_y;
  show_point_on_screen(k);
  finish_pick(k);
}

void show_point_prompt_keys(Kalvori& k) {
  show_key_hint(k, 34, "[[=],P,M,L,J,I,O,=,Q]");
  k.work.cur_y = k.work.last_point;
}

void restore_current_point(Kalvori& k) {
  Work& w = k.work;
  w.cur_x = w.prev_x;
  w.cur_y = w.prev_y;
  w.cur_z = w.prev_z;
}

void pick_first_point(Kalvori& k) {
  Work& w = k.work;
  get_point(k);
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  w.occupied_z = w.found_z;
  w.occupied_name = w.cur_name;
  restore_current_point(k);
}

void pick_points_abc(Kalvori& k) {
  pick_points_ab(k);
  pick_point_c(k);
}

void pick_points_ab(Kalvori& k) {
  Work& w = k.work;
  double& b_x = w.station_height;
  double& b_y = w.leg_direction;
  Platform& pf = k.pf;
  pf.print("Aﾃﾝ", nl);
  w.help_topic = 286;
  show_help_framed(k);
  pick_first_point(k);
  w.point_a_name = w.cur_name;
  if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
  pf.print("Bﾃﾝ", nl);
  get_point(k);
  if (pick_ended(k)) {
    // B at the offset the last B had from its A.
    w.cur_x = w.occupied_x + w.offset_b_x;
    w.cur_y = w.occupied_y + w.offset_b_y;
  }
  b_x = w.cur_x;
  b_y = w.cur_y;
  w.offset_b_x = b_x - w.occupied_x;
  w.offset_b_y = b_y - w.occupied_y;
  restore_current_point(k);
}

void pick_point_c(Kalvori& k) {
  k.pf.print("Cﾃﾝ", nl);
  pick_point_c_quiet(k);
}

void pick_point_c_quiet(Kalvori& k) {
  Work& w = k.work;
  double& c_x = w.back_direction;
  get_point(k);
  w.point_c_name = w.cur_name;
  c_x = w.cur_x;
  w.point_c_y = w.cur_y;
  restore_current_point(k);
}

}  // namespace kal
