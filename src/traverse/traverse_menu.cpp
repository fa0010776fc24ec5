// The traverse menu, the menu of the various (recorded) traverses and the open and
// radial traverse run observed point by point.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_editor.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "results/finish.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using namespace traverse_detail;

namespace {

const BookForm kNextInstrumentHeightLine{"トラバース 次の器械高", "    i=##.###", {{"i"}}};

// The entries of the traverse program that fall into each other; each runs to the
// point where it hands over to the next.
enum class Step { Menu, MenuAgain, VariousMenu, Input, ObservationLoop };

// The menus: the items offered (7, the print columns, is not shown) and 0, Enter or Q for
// the end of the computation; the decimal part is the item's sub-option. A title typed
// after the number ("3 ROUTE2") titles the book and, at the various traverses, stands in
// the kind record.
const Question kTraverseMenu{.label = " 4:開放逆ﾄﾗﾊﾞｰｽ/ﾋﾟ  5:放射逆ﾄﾗﾊﾞｰｽ/ﾋﾟ   6:結線 ",
                             .topic = 18,
                             .prompt = prompt_item_with_title,
                             .low = 0,
                             .high = 32767,  // a number past the items ends as before
                             .enter = Question::Enter::Leaves,
                             .commands = {"Q"}};
const Question kVariousTraverseMenu{.label = " 編集  6:新規   7:Yﾌｧｲﾙ  8:ﾃﾞｰﾀ  9:ﾌﾟﾘﾝﾄ  10:計算 ",
                                    .topic = 19,
                                    .prompt = prompt_item_with_title,
                                    .low = 0,
                                    .high = 32767,  // a number past the items ends as before
                                    .enter = Question::Enter::Leaves,
                                    .commands = {"Q"}};

// The instrument height at the next station of an open traverse (Enter: none).
const Question kNextInstrumentHeight{.label = "i=",
                                     .topic = 5,
                                     .prompt = prompt_text,
                                     .enter = Question::Enter::Default,
                                     .below_low = " 機械高が大きすぎます",
                                     .above_high = " 機械高が大きすぎます"};

Sjis padded(const Sjis& s, long n) {
  const Sjis cut = left_whole_chars(s, static_cast<std::size_t>(n));
  return cut + Sjis(static_cast<std::size_t>(n) - cut.size(), ' ');
}

Step run_traverse_menu(Kalvori& k, bool again) {
  Work& w = k.work;
  if (!again) begin_program(k);
  w.current_layer = 8;
  k.pf.print(" 1:開放ﾄﾗﾊﾞｰｽ       2:放射ﾄﾗﾊﾞｰｽ/1,3    3:各種ﾄﾗﾊﾞｰｽ", nl);
  const Answer item = ask(k, kTraverseMenu);
  w.menu_k = item.is_value() ? item.value : 0;
  w.obs_return_mode = 1;
  double whole = std::floor(w.menu_k);
  if (whole == 1) show_navigator_tile(k, 0);
  if (whole == 2) {
    w.angle_prompt = "H=";
    show_navigator_tile(k, 1);
  }
  switch (menu_number(float_to_int16(w.menu_k))) {
    case 1:
    case 2:
      // The calculation book is titled with the menu answer as typed.
      w.report_title = item.recorded_line();
      return Step::Input;
    case 3:
      return Step::VariousMenu;
    case 7:
      // The print-column selection returns here; the menu comes again.
      select_print_columns(k);
      return Step::MenuAgain;
    case 4:
      open_reverse_traverse_entry(k);
    case 5:
      radial_reverse_traverse(k);
    case 6:
      connect_lines(k);
    default:
      finish_computation(k);
  }
}

// The recorded traverse's first record, and the calculation book's title, is the menu
// line as typed.
Step run_start_input(Kalvori& k, const Answer& kind) {
  Work& w = k.work;
  w.report_title = kind.recorded_line();
  append_field_book_record(k, kind.recorded_line());
  show_navigator_tile(k, w.recorded_traverse_kind - 1);
  return Step::Input;
}

Step run_various_menu(Kalvori& k) {
  Work& w = k.work;
  k.pf.print(nl);
  k.pf.print(" 入力  1:開放   2:放射   3:結合   4:閉合   5:修正", nl);
  const Answer kind = ask(k, kVariousTraverseMenu);
  w.recorded_traverse_kind = kind.is_value() ? kind.value : 0;
  w.return_menu_selector = 3;
  w.obs_return_mode = 3;
  w.distance_mode = 0;
  if (w.recorded_traverse_kind == 2) w.angle_prompt = "H=";
  int item = menu_number(float_to_int16(w.recorded_traverse_kind));
  if (item >= 1 && item <= 4) return run_start_input(k, kind);
  if (item == 5) {
    edit_observations(k);
    return Step::VariousMenu;
  }
  switch (item) {
    case 6:
      ask_clear_field_book(k);
      return Step::VariousMenu;
    case 7:
      field_book_file_menu(k);
      return Step::VariousMenu;
    case 8:
      browse_raw_data(k);
      return Step::VariousMenu;
    case 9:
      print_raw_data(k);
    case 10:
      compute_field_book_records(k);
      return Step::VariousMenu;
    default:
      break;
  }
  finish_computation(k);
}

// The station and backsight that the station record names: those of the set-up the
// observations are made from. An eccentric set-up that stays on the eccentric point
// leaves the instrument on the point it has just registered (its name the last answer),
// oriented on the reference point, so that the calculation of the record starts where
// the observations did.
void name_recorded_station(Kalvori& k) {
  Work& w = k.work;
  w.station_backsight_text = w.cur_name;
  if (!set_up_stays_eccentric(k)) return;
  w.station_backsight_text = w.occupied_name;
  w.occupied_name = w.cur_name;
}

// A set-up whose station or backsight is longer than the station record's field: named,
// and the set-up asked again.
bool station_fits_record(Kalvori& k) {
  const Work& w = k.work;
  const RecordLayout& layout = records::kBookStationLong;
  for (const auto& [label, name] :
       {std::pair<const char*, const Sjis&>{"器械点", w.occupied_name},
        std::pair<const char*, const Sjis&>{"後視点", w.station_backsight_text}}) {
    const auto bad = check_field(layout, layout[label], name);
    if (!bad) continue;
    k.pf.color(2);
    k.pf.print(bad->message(), nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
    return false;
  }
  return true;
}

Step run_input(Kalvori& k) {
  set_up_station(k);
  if (pick_ended(k)) go_to(Entry::RepeatLastProgram);
  name_recorded_station(k);
  if (k.work.recorded_traverse_kind != 0 && !station_fits_record(k)) return Step::Input;
  ask_instrument_height(k);
  return Step::ObservationLoop;
}

// The station record by its table, ending with the height (the names were refused at the
// set-up where they do not fit); a height wider than its field is appended whole, as ever.
void append_station_record(Kalvori& k) {
  Work& w = k.work;
  const Sjis height = format_3_decimals(w.instrument_height);
  const std::vector<Sjis> values{"*", w.occupied_name, w.station_backsight_text, height};
  Sjis record;
  if (write_record(records::kBookStationLong, values, record))
    record = "*" + padded(w.occupied_name, 17) + padded(w.station_backsight_text, 17) + height;
  append_field_book_record(k, sjis_rtrim(record));
}

void append_observation_record(Kalvori& k) {
  Work& w = k.work;
  format_observation_fields(k);
  if (w.angle_prompt == "h=") {
    Sjis height =
        w.instrument_height_set == 0 ? Sjis() : format_3_decimals(round_height(k, w.instrument_height));
    append_field_book_record(k, observation_leg_record(w, height));
  } else {
    append_field_book_record(k, observation_sight_record(w));
  }
}

}  // namespace

Sjis observation_sight_record(const Work& w) {
  // The figures as formatted go into their fields by the record's table, the target
  // height (asked so that it fits) and the name (refused at its prompt where longer) too.
  // A record the table would lay out otherwise than the figures were formatted (a figure
  // wider than its field, a level distance of seven characters, a name of nine bytes) is
  // kept as it is written, as ever: the code, the figures one after another and the name
  // after a blank.
  const RecordLayout& layout = records::kBookObservation;
  const Sjis target = target_height_field(w.target_height);
  const struct {
    const char* label;
    const Sjis& text;
  } figures[] = {{"斜距離", w.slope_distance_text},
                 {"鉛直角", w.vertical_angle_text},
                 {"水平角", w.horizontal_angle_text},
                 {"目標高", target}};
  std::vector<Sjis> values{layout.code};
  bool as_formatted = true;
  for (const auto& f : figures) {
    values.push_back(sjis_trim(f.text));
    as_formatted = as_formatted && static_cast<long>(f.text.size()) == layout[f.label].width;
  }
  values.push_back(w.observed_point_name);
  Sjis record;
  if (as_formatted && !write_record(layout, values, record)) return record;
  record = layout.code;
  for (const auto& f : figures) record += f.text;
  return record + " " + padded(w.observed_point_name, layout["点名"].width);
}

Sjis observation_leg_record(const Work& w, const Sjis& height) {
  const Sjis sight = observation_sight_record(w);
  // (A height wider than the leg's field is appended whole, as ever, after the sight's
  // fields.)
  const Sjis leg = records::leg_record(sight, height);
  const RecordLayout& layout = records::kBookLeg;
  return leg.empty() ? layout.code + mid(sight, layout["観測"].place) + height : leg;
}

namespace {

Step run_observation_loop(Kalvori& k) {
  Work& w = k.work;
  print_station_line(k);
  if (w.recorded_traverse_kind != 0) append_station_record(k);
  k.traverse.point_observed = false;
  k.traverse.observed_point_is_station = false;
  k.traverse.station_height_unknown = false;
  for (;;) {
    k.pf.locate(32, -1);
    k.pf.print("[H-h= P, @,S,^,M,*,V,Q]");
    k.pf.locate(0, -1);
    input_polar_observation(k);
    if (w.horizontal_angle_text.empty()) {
      switch (static_cast<int>(w.obs_return_mode)) {
        case 1:
          // A new set-up: the empty answer that ended the series leaves the book
          // untitled, so that its print-out asks for the work name.
          w.report_title.clear();
          return Step::Input;
        case 2:
          go_to(Entry::Program, 4);
        case 3:
          return Step::VariousMenu;
        case 4:
          // The coordinate-geometry program (main-menu program 2) started the radial
          // observation: back to its menu.
          go_to(Entry::Program, 2);
        default:
          finish_computation(k);
      }
    }
    // From a station without a height no height is computed.
    if (k.traverse.station_height_unknown) w.cur_z = 0;
    print_observation_line(k);
    w.found_z = w.cur_z;
    print_distance_and_register(k);
    k.traverse.point_observed = true;
    k.traverse.observed_point_is_station = w.angle_prompt == "h=";
    w.observed_point_name = w.cur_name;
    if (w.angle_prompt == "h=") {
      w.direction_angle = w.leg_direction + 540;
      w.occupied_x = w.cur_x;
      w.occupied_y = w.cur_y;
      w.station_height = w.found_z;
      if (w.instrument_height_set != 0 && !k.traverse.leg_height_given &&
          !k.traverse.station_height_unknown) {
        // A leg without a height: the station it reaches has none to go on from.
        k.traverse.station_height_unknown = true;
        k.pf.print(" 高さのない点なので、ここからの高さは求めません", nl);
      }
      if (w.instrument_height_set != 0) {
        const Answer i = ask(k, kNextInstrumentHeight);
        w.instrument_height = i.is_value() ? i.value : 0;
        if (k.settings.ZD <= 2)
          k.pf.fprint(5, book_line(k, kNextInstrumentHeightLine, {w.instrument_height}));
      }
    }
    if (w.recorded_traverse_kind != 0) append_observation_record(k);
  }
}

[[noreturn]] void run_from(Kalvori& k, Step step) {
  for (;;) {
    switch (step) {
      case Step::Menu:
        step = run_traverse_menu(k, false);
        break;
      case Step::MenuAgain:
        step = run_traverse_menu(k, true);
        break;
      case Step::VariousMenu:
        step = run_various_menu(k);
        break;
      case Step::Input:
        step = run_input(k);
        break;
      case Step::ObservationLoop:
        step = run_observation_loop(k);
        break;
    }
  }
}

}  // namespace

[[noreturn]] void traverse_menu(Kalvori& k) { run_from(k, Step::Menu); }
[[noreturn]] void various_traverse_menu(Kalvori& k) { run_from(k, Step::VariousMenu); }
[[noreturn]] void traverse_observation_loop(Kalvori& k) { run_from(k, Step::ObservationLoop); }

}  // namespace kal
