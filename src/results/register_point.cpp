// Registering a computed point: the name prompt with its commands, the number prompt,
// the duplicate check, the connection-vertex pair and the store.
#include <limits>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_room.h"
#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/point_input.h"
#include "points/point_lookup.h"
#include "points/point_name.h"
#include "results/finish.h"
#include "results/results.h"
#include "station/stake_out.h"

namespace kal {

namespace {

constexpr const char* kKeyHint = "[[=],P,M,L,/,=,*,+,Q]";

// The book's line of the horizontal distance before a registered point.
const BookForm kDistanceLine{"登録 水平距離", "               L=#######.###", {{"L"}}};

// A leading "^" typed for a blank.
void leading_caret_to_blank(Work& w) {
  if (!w.cur_name.empty() && w.cur_name[0] == '^') w.cur_name = typed_name(w.cur_name);
}

// The key hint at column 34 of the current row with the point count, cursor back to 0.
void show_key_hint(Kalvori& k) {
  Platform& pf = k.pf;
  int row = pf.screen.cursor_row();
  pf.locate(34, row);
  pf.print(kKeyHint);
  pf.color(5);
  pf.print(float_floor(k.points.point_count));
  pf.color(7);
  pf.locate(0, row);
}

bool is_whole(double v) { return v == float_floor(v); }

// The connection-vertex pair of a registration from the view's line palette.
void append_vertex_pair(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  LineStore& l = k.lines;
  w.line_type_text = sjis_trim(number_to_string(w.current_line_type));
  w.point_code_text = w.line_type_text + sjis_trim(number_to_string(w.point_mark));
  set_line_style_for_type(k);
  double last = p.point_count;
  // A full store takes no segment; the point is still registered.
  if (!line_store_has_room(k, 2)) return;
  set_vertex_count(l, l.line_vertex_count + 1);
  set_vertex_point(l, l.line_vertex_count, store_int16(last));
  set_vertex_name(l, l.line_vertex_count, p.point_names.at(last));
  set_vertex_type(l, l.line_vertex_count, 9);
  set_vertex_count(l, l.line_vertex_count + 1);
  set_vertex_point(l, l.line_vertex_count, store_int16(last + 1));
  set_vertex_name(l, l.line_vertex_count, w.cur_name);
  set_vertex_type(l, l.line_vertex_count, store_int16(w.current_line_type));
  set_vertex_layer(l, l.line_vertex_count, store_int16(w.current_layer));
  if (w.view_scale != 0 && w.view_axis_ratio != 0)
    view_line(k, view_column_of(k, p.point_y.at(last)), view_row_of(k, p.point_x.at(last)),
              view_column_of(k, w.cur_y), view_row_of(k, w.cur_x), float_to_int32(w.current_layer));
}

// The number typed at the point-number prompt (full-width digits too); 0 for a word or a
// number with more after it, which are a new name, and past every number of the table for
// one too large to read.
double typed_point_number(const Sjis& answer) { return number_spelled(answer).value_or(0); }

// The height offset of a point registered at the same spot ("+"): Enter is 0; a word is
// asked again.
// The registered point's name: Enter takes the one offered; the words "Q", "+", "=", "*"
// and others are the item's, read from the name as typed.
const Question kPointName{.label = " ﾃﾝﾒｲ= ",
                          .topic = 12,
                          .prompt = prompt_point,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default,
                          .commands = {"Q"}};
// The number the point is stored on: Enter takes the one offered, a word is a new name.
const Question kPointNumber{.label = " ﾃﾝﾊﾞﾝ=",
                            .topic = 13,
                            .prompt = prompt_point,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default};
const Question kHeightOffset{
    .label = "z=", .topic = 194, .prompt = prompt_text, .enter = Question::Enter::Default};

}  // namespace

void show_point_on_screen(Kalvori& k) {
  plot_current_point(k);
  show_point_coordinates(k);
}

void print_distance_and_register(Kalvori& k) {
  Work& w = k.work;
  const double& vertical_value = w.char_size;
  if (vertical_value != 90 + k.settings.VV && w.distance_mode == 0) {
    double d = round_distance(k, w.horizontal_distance);
    k.pf.print("L=", picture_or_whole(d, 6, 3), nl);
    if (k.settings.ZD <= 2) k.pf.fprint(5, book_line(k, kDistanceLine, {d}), nl);
  }
  register_point(k);
}

void register_point(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  Platform& pf = k.pf;
  const double zd = k.settings.ZD;
  Sjis last_answer, offered, name, answer;
  // Whether the name stored under was typed (not the one offered, taken with Enter), and
  // whether the number was typed; a point of the job found under an offered name.
  bool name_typed = false, number_typed = false, offered_namesake = false;

  w.registration_offset = 0;
  w.height_offset = 0;
restart:  // step 1; "+" comes back here with its offsets kept
  // A point only printed (ZD 1) is never stored: it is printed as it is.
  if (zd != 1) refuse_unusable_point(k, w.cur_x, w.cur_y, w.cur_z);
  w.reg_point_no = 0;
  w.register_x = w.cur_x;
  w.register_y = w.cur_y;
  w.local_offset_y = 0;
  w.found_x = w.cur_x;
  w.found_y = w.cur_y;
frame:  // step 2
  if (w.local_mode == -1) convert_to_local(k);
  next_point_name(k);
  if (zd == 1) {
    set_coordinate_labels(k);
    print_point_screen_line(k);
    print_result_columns(k);
    registration_closing_steps(k);
    return;
  }
prompt:  // step 5
  w.point_index = w.next_point_no;
  if (zd != 4 && last_answer != "=") next_point_name(k);
  if (k.settings.ZE == 4 && w.local_mode == 1) {
    Sjis kept_name = w.cur_name;
    convert_to_local(k);
    w.local_mode = -1;
    show_point_on_screen(k);
    if (zd <= 2) print_result_columns(k);
    w.cur_x = w.register_x;
    w.cur_y = w.register_y;
    w.local_mode = 1;
    w.cur_name = kept_name;
  }
  show_point_on_screen(k);
  show_key_hint(k);
  w.pick_mode = 1;
  if (w.recorded_traverse_kind == 0) {
    w.palette_mode = 2;
    plot_point_at(k);
  }
  offered = w.cur_name;
ask_name:  // a name asked again
  const Answer name_answer = ask_labelled(
      k, kPointName, [&] { pf.print(number_to_string(w.point_index), kPointName.label, offered, " "); });
  w.cur_name = name_answer.is_enter() ? offered : name_answer.word();
  name_typed = !name_answer.is_enter();
  number_typed = false;
  leading_caret_to_blank(w);
  last_answer = w.cur_name;
  // A name the job's file could not hold is asked again.
  if (refuse_typed_name(k, w.cur_name)) goto ask_name;

  if (w.recorded_traverse_kind != 0 && w.station_setup_flag != 1) {
    // The point is registered by the calculation of its record, under the name the record
    // holds: a name longer than the sight record's field is refused and asked again.
    const RecordLayout& sight = records::kBookObservation;
    if (const auto bad = check_field(sight, sight["点名"], w.cur_name)) {
      pf.color(2);
      pf.print(bad->message(), nl);
      pf.color(7);
      play_sound(k, "chord.wav");
      goto ask_name;
    }
    split_trailing_number(k);
    play_sound(k, "chord.wav");
    return;
  }
  if (name_answer.is_command("Q") && zd == 4) {
    w.point_index = w.tiny_value;
    registration_closing_steps(k);
    return;
  }

answer:  // step 12
  if (w.horizontal_angle_text != "*") {
    // Duplicate search: every stored point of that name.
    bool found = false;
    const PointTable& stored = p;
    for (long n : points_named(stored, w.cur_name, NameLookup::Registration)) {
      const double i = static_cast<double>(n);
      pf.screen.set_color(5, -1, 1);
      pf.print(print_using(
          "##### ﾆ &              & #######.### #######.### #####.### ｱﾘ",
          {i, stored.point_names.at(i), stored.point_x.at(i), stored.point_y.at(i), stored.point_z.at(i)}));
      pf.screen.set_color(7, -1, 4);
      pf.print(nl);
      if (!found) w.point_index = i;
      found = true;
    }
    if (!found) w.point_index = p.point_count + 1;
    offered_namesake = found && !name_typed;
    if (w.reg_point_no != 0) w.point_index = w.reg_point_no;

    // The view: the offered name in the foreground colour, then the answer in red.
    answer = w.cur_name;
    w.cur_name = offered;
    w.draw_colour = w.fg_colour;
    plot_point_at(k);
    w.cur_name = answer;
    w.draw_colour = 2;
    plot_point_at(k);
    w.pick_mode = 0;

    Sjis upper = sjis_upper(answer);
    if (upper == "P") {
      print_result_by_mode(k);
      registration_closing_steps(k);
      return;
    }
    if (upper == "L") {
      double kx = w.cur_x, ky = w.cur_y, kz = w.cur_z;
      w.cur_y = w.point_index;
      find_point_by_command(k, answer);
      w.reg_point_no = w.cur_y;
      w.next_point_no = w.cur_y;
      w.cur_x = kx;
      w.cur_y = ky;
      w.cur_z = kz;
      goto prompt;
    }
    if (answer == "+") {
      w.height_offset = ask(k, kHeightOffset).value_or(0);
      w.cur_z = w.cur_z + w.height_offset;
      offset_point(k);
      goto restart;
    }
    if (answer == "*") {
      w.local_mode = -w.local_mode;
      w.cur_x = w.register_x;
      w.cur_y = w.register_y;
      goto frame;
    }
    if (answer == "=" || answer == "/") {
      w.cur_x = w.register_x;
      w.cur_y = w.register_y;
      w.local_mode = 1;
      w.stake_out_mode = answer == "=" ? 1 : -1;
      // The target is the point being registered, under the name offered; it has no
      // number in the table yet, so a height taken by the guidance stays with it.
      w.cur_name = offered;
      w.pick_mode = 1;
      stake_out_point(k);
      next_point_name(k);
      if (answer == "=") pf.print("ﾓﾄﾞﾘﾏｼﾀ", nl);
      goto prompt;
    }
    if (answer.size() > 1 && answer.back() == '=' && !is_trail_position(answer, answer.size() - 1)) {
      Sjis prefix = answer.substr(0, answer.size() - 1);
      const PointTable& stored = p;
      std::vector<long> hits = points_named_from(stored, prefix);
      if (!hits.empty()) {
        w.cur_name = stored.point_names.at(static_cast<double>(hits.back()));
        split_point_name(k);
        next_point_name(k);
        goto prompt;
      }
      pf.print("ｱﾘﾏｾﾝ", nl);
      goto prompt;
    }
    if (upper == "Q") go_to(Entry::FinishComputation);
  }

  // Step 16: the name takes its held form (a name beginning with a digit that of the
  // default names).
  w.cur_name = held_name(w.cur_name);
  name = w.cur_name;
  if (name != number_to_string(w.point_index)) {
    show_key_hint(k);
    const Answer point_number_answer = ask_labelled(
        k, kPointNumber, [&] { pf.print(name, kPointNumber.label, number_to_string(w.point_index), " "); });
    answer = point_number_answer.word();
    w.cur_name = name;
    // A number with more after it ("12abc", "1,234.5") is a name too, never the number it
    // starts with.
    if (!answer.empty()) w.point_index = typed_point_number(answer);
    if (w.point_index == 0) {
      // Not a number: a new answer to the name prompt.
      w.cur_name = answer;
      w.point_index = w.next_point_no;
      last_answer = answer;
      name_typed = true;
      goto answer;
    }
    number_typed = !answer.empty();
  }
  // With every number of the table in use the number after the last one is no number: only
  // a stored point can be replaced.
  if (w.point_index > p.point_capacity && p.point_count >= p.point_capacity) end_computation_at_full_table(k);
  if (w.point_index > p.point_capacity || w.point_index < 0 || !is_whole(w.point_index)) {
    pf.print("点番が許容範囲を超えています", nl);
    play_sound(k, "chord.wav");
    goto prompt;
  }
  if (refuse_number_past_table(k, w.point_index)) goto prompt;
  // The point of the job bearing the name the program offered is not replaced by Enter
  // alone: the user is asked, and N (or Enter) asks the name again. A name or a number
  // typed, or a number chosen in the list, names the point to replace.
  if (offered_namesake && !number_typed && w.reg_point_no == 0 &&
      !may_replace_points(k, w.point_index, w.point_index))
    goto prompt;
  // The vertices follow the point: a point the store refuses draws none.
  store_point_at(k, [&] {
    if (w.palette_mode == 2) append_vertex_pair(k);
  });
}

}  // namespace kal
