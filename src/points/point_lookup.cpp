#include "points/point_lookup.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "frame/program_state.h"
#include "platform/number_text.h"
#include "points/point_browser.h"
#include "points/point_file.h"
#include "points/point_list.h"
#include "points/point_name.h"
#include "points/point_pick.h"
#include "results/results.h"

namespace kal {

namespace {

// Where a pass of the lookup starts: the full entry, the number test, the commands, or
// the "Q" test of the command table (after the "J" listing has run out). Only the full
// entry takes "P", for a caller whose own question offers it: an answer to a question of
// the lookup's own (asked again, the hundreds of "J") starts at the number test, so that
// "P" there is a name like any other and never stands for a point.
enum class Stage { OrPick, ByName, ByCommand, QTest };

bool is_p(const Sjis& t) { return t == "P" || t == "p"; }

Sjis bare_number_text(double v) {
  Sjis s = number_to_string(v);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

// A point number as the table reads it: whole, halves away from zero.
double whole_point_number(double v) { return static_cast<double>(float_to_int32(v)); }

// Digits, with an exponent or a point followed by zeros at most: 12, 12.0, 1E1.
std::optional<double> whole_number_spelled(const Sjis& text) {
  const std::optional<double> v = number_spelled(text, true);
  if (v && *v == float_floor(*v)) return v;
  return std::nullopt;
}

// The point numbered cur_y is found; `typed` is the answer as it was given.
void found_point(Kalvori& k, const Sjis& typed) {
  Work& w = k.work;
  const PointTable& p = k.points;
  double n = w.cur_y;
  w.work_text_g = typed;
  w.cur_name = p.point_names.at(n);
  w.marked_point = n;
  w.found_x = p.point_x.at(n);
  w.found_y = p.point_y.at(n);
  if (w.work_text_b != "\r") plot_stored_point_highlighted(k);
}

// "NO. " asked again by the lookup itself, after a name no point has (at the point
// prompt) or after the browser was closed with "P" (at the general one, whose help the
// caller has set to the same). Its key hint offers M, L, J, I and Q: "P" is no command
// here but a name, so an answer to it is looked up from the number test on, never taken
// as the caller's own "P" (which would give no point).
const Question kLookupAgain{.label = "NO. ",
                            .topic = 206,
                            .prompt = prompt_point,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default,
                            .commands = {"Q", "M", "L", "J", "I"}};
const Question kLookupAgainGeneral{.label = "NO. ",
                                   .prompt = prompt_text,
                                   .takes = Question::Takes::Text,
                                   .enter = Question::Enter::Default,
                                   .commands = {"Q", "M", "L", "J", "I"}};

// The answer to the lookup's own question.
Sjis ask_again(Kalvori& k, bool general) {
  show_pick_keys(k);
  k.work.help_topic = 206;
  return ask(k, general ? kLookupAgainGeneral : kLookupAgain).word();
}

// A failed lookup: true when it asks again (lookup_retry 1, the answer in `answer`),
// false when it returns.
bool lookup_failure(Kalvori& k, Sjis& answer) {
  Work& w = k.work;
  w.cur_y = w.last_point;
  w.lookup_failed = w.tiny_value;
  if (w.lookup_retry == 0) return false;
  answer = ask_again(k, false);
  return true;
}

// The prefix listing of an answer ending in "=": the answer is used up.
void prefix_listing(Kalvori& k, Sjis& answer) {
  Platform& pf = k.pf;
  Work& w = k.work;
  const PointTable& p = k.points;
  Sjis prefix = answer.substr(0, answer.size() - 1);
  pf.color(3);
  double count = 0;
  for (long i : points_named_from(p, prefix)) {
    w.marked_point = static_cast<double>(i);
    plot_stored_point_highlighted(k);
    pf.print(p.point_names[i], ",");
    count += 1;
  }
  pf.color(7);
  answer.clear();
  pf.print("(", count, ")", nl);
}

// The hundred listed next: Enter the next, 0 the first, a number that hundred, and a
// name the point of that name.
const Question kHundreds{.label = " ]*100 ",
                         .topic = 205,
                         .prompt = prompt_point,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Default};

// The names by hundreds ("J"). Returns the stage the lookup goes on with; `answer`
// holds the answer to go on with.
Stage names_by_hundreds(Kalvori& k, Sjis& answer) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  double count = p.point_count;
  double s = float_floor(w.last_point / 100) * 100;
  if (s + 1 > count) s -= 100;
  double n = s + 1;
  // An empty table or a current point below 100 would start outside the table.
  if (n < 1) n = 1;
  if (n > p.point_capacity) n = static_cast<double>(p.point_capacity);
  bool narrow = pf.be.window_height(Win::Main) / 18 < 17;
  for (;;) {
    const Sjis& name = p.point_names.at(n);
    // The name in its two columns of 8 bytes, shortened to them before a character.
    if (narrow) pf.print(name, " ");
    else pf.print(pad_to_width(left_whole_chars(name, 16), 8), " ");
    bool stop = n == count || (n >= 1 && n == float_floor(n / 100) * 100);
    if (stop && n <= count) {
      pf.print("(", float_floor((n - 0.1) / 100) * 100 + 1, "～", n, ")", nl);
      pf.print("[");
      double top = float_floor((count - 1) / 100);
      for (double h = 0; h <= top; ++h) pf.print(h);
      const Answer hundreds_answer =
          ask_labelled(k, kHundreds, [&] { pf.print(kHundreds.label, float_floor(n / 100)); });
      answer = hundreds_answer.word();
      // A number is a hundred; a name (or a number with more after it) is looked up.
      const std::optional<double> hundred = number_spelled(answer);
      if (answer.empty()) {
        n += 1;
      } else if (answer == "0") {
        n = 1;
      } else if (!hundred || *hundred == 0) {
        return Stage::ByName;
      } else if (!(std::fabs(*hundred) * 100 <= p.point_capacity)) {
        n = count + 1;  // a hundred past the table (1E300 too): no listing
      } else {
        n = whole_point_number(*hundred) * 100 + 1;
      }
    } else {
      n += 1;
    }
    if (n > count || n < 1) return Stage::QTest;
  }
}

// The typed point ("I"): coordinates, then the registration. False when the coordinate
// answer was empty and nothing was registered.
bool typed_point(Kalvori& k) {
  Work& w = k.work;
  Settings& s = k.settings;
  double palette = w.palette_mode, zef = s.ZEF, line_type = w.current_line_type;
  w.current_line_type = 9;
  hold_setting(k, &Settings::ZD, 3);
  get_point_by_coordinates(k);
  bool ended = pick_ended(k);
  double z = w.found_z;
  w.cur_z = z;
  if (!ended) register_point(k);
  w.palette_mode = palette;
  s.ZEF = zef;
  w.current_line_type = line_type;
  give_back_setting(k, &Settings::ZD);
  w.cur_z = z;
  if (ended) return false;
  w.cur_y = w.point_index;
  w.reg_start_no += 1;
  return true;
}

// The choice among the points of one name: only a number offered names one of them;
// Enter takes the one proposed, and Q none (the point is not found).
const Question kPointOfName{.label = " の点番に NAME あり No.",
                            .topic = 283,
                            .prompt = prompt_number,
                            .takes = Question::Takes::Choice,
                            .enter = Question::Enter::Default,
                            .commands = {"Q"},
                            .above_high = " 示された点番を入れて下さい"};

// The exact-name search. Returns true when a point was found (number in cur_y).
bool exact_name_search(Kalvori& k, Sjis& typed) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  blank_leading_caret(typed);
  const Sjis answer = typed;
  double found = 0, count = 0, chosen = 0;
  long last = static_cast<long>(p.point_count);
  std::vector<double> offered;
  // Every point of that name in ascending order; the colour goes back to 7 after each.
  auto list_points = [&](bool choose) {
    for (long i : points_named(p, answer, NameLookup::TypedAnswer)) {
      found = static_cast<double>(i);
      count += 1;
      if (choose) offered.push_back(found);
      pf.color(1);
      if (count == 1 && choose) chosen = found;
      if (count == 2) pf.print(number_to_string(offered.front()));
      if (count >= 2) pf.print(number_to_string(found));
      pf.color(7);
      if (choose && w.help_topic == 270 && w.pick_box_x_min < p.point_x[i] &&
          p.point_x[i] < w.pick_box_x_max && w.pick_box_y_min < p.point_y[i] &&
          p.point_y[i] < w.pick_box_y_max)
        chosen = static_cast<double>(i);
    }
    if (last >= 1) pf.color(7);
  };
  list_points(true);
  if (count >= 2) {
    found = chosen;
    bool again = false;
    const Answer a = ask_labelled(
        k, kPointOfName,
        [&] {
          // Asked again: the points offered are listed again before the question.
          if (again) {
            count = 0;
            list_points(false);
          }
          again = true;
          pf.print(" の点番に ", answer, " あり No.", bare_number_text(chosen));
        },
        offered);
    found = a.is_value() ? a.value : a.leaves() ? 0 : chosen;
  }
  w.cur_y = found;
  if (found == 0 && !answer.empty()) pf.print("ｱﾘﾏｾﾝ", nl);
  return found != 0;
}

// `free_numbers`: a number up to the table's end is taken even where no point is stored
// yet (the number a new point is entered at); otherwise a number past the last point
// names no point by its number and is looked up as a name.
void lookup(Kalvori& k, Stage stage, Sjis answer, bool free_numbers = false) {
  Work& w = k.work;
  Sjis typed;
  for (;;) {
    typed = answer;
    if (stage == Stage::OrPick) {
      if (is_p(answer)) {
        w.cur_y = w.tiny_value;
        return;
      }
      stage = Stage::ByName;
    }
    if (stage == Stage::ByName) {
      w.lookup_failed = 0;
      const Sjis t = answer;
      if (held_behind_blank(t)) {
        if (const std::optional<double> whole = whole_number_spelled(t)) {
          const double v = *whole;
          const double end = free_numbers ? next_free_number(k) : k.points.point_count;
          if (v <= static_cast<double>(k.points.point_capacity) && whole_point_number(v) <= end) {
            w.cur_y = whole_point_number(v);
            found_point(k, typed);
            return;
          }
          // A number further on would leave the numbers between without points: it is
          // refused, unless a point bears it as its name; past the last point it is the
          // name it spells (a point named 12 read in a job of fewer points), as below.
          if (free_numbers && v <= static_cast<double>(k.points.point_capacity) &&
              first_point_named(k.points, t, NameLookup::TypedAnswer) == 0) {
            refuse_number_past_table(k, whole_point_number(v));
            if (lookup_failure(k, answer)) {
              stage = Stage::ByName;
              continue;
            }
            return;
          }
        }
        // Only a whole number is a point number: "1-2", "9AB" or "3.5" is a name, never the
        // point its leading digits happen to number. Such a name is held behind a blank.
        const Sjis held = typed_name(t);
        const bool as_held = t.back() == '=' || first_point_named(k.points, t, NameLookup::TypedAnswer) != 0;
        answer = as_held ? held : sjis_trim(t);
      }
      if (!answer.empty() && answer.back() == '=') {
        prefix_listing(k, answer);
        stage = Stage::ByName;
        continue;
      }
      stage = Stage::ByCommand;
    }
    if (stage == Stage::ByCommand) {
      Sjis u = sjis_upper(answer);
      if (u == "L") {
        w.point_index = w.direction_angle;
        w.direction_angle = w.cur_y;
        const Sjis closing = browse_points_from(k);
        w.cur_y = w.direction_angle;
        w.direction_angle = w.point_index;
        if (is_p(closing)) {
          answer = ask_again(k, true);
          stage = Stage::ByName;
          continue;
        }
        found_point(k, typed);
        return;
      }
      if (u == "J") {
        stage = names_by_hundreds(k, answer);
        continue;
      }
      stage = Stage::QTest;
    }
    // Stage::QTest: the rest of the command table, then the exact name.
    Sjis u = sjis_upper(answer);
    if (u == "Q") go_to(Entry::RepeatLastProgram);
    if (u == "W") go_to(Entry::Program, 12);
    if (u == "Z") go_to(Entry::ShowAllPoints);
    if (u == "I") {
      if (typed_point(k)) return;
      answer.clear();
      if (lookup_failure(k, answer)) {
        stage = Stage::ByName;
        continue;
      }
      return;
    }
    if (!exact_name_search(k, answer)) {
      if (lookup_failure(k, answer)) {
        stage = Stage::ByName;
        continue;
      }
      return;
    }
    found_point(k, typed);
    return;
  }
}

}  // namespace

void find_point_or_pick(Kalvori& k, const Sjis& answer) { lookup(k, Stage::OrPick, answer); }
void find_point_by_name(Kalvori& k, const Sjis& answer) { lookup(k, Stage::ByName, answer); }
void find_point_or_free_number(Kalvori& k, const Sjis& answer) { lookup(k, Stage::ByName, answer, true); }
void find_point_by_command(Kalvori& k, const Sjis& answer) { lookup(k, Stage::ByCommand, answer); }

double next_free_number(const Kalvori& k) {
  const PointTable& p = k.points;
  return std::min(float_floor(p.point_count) + 1, static_cast<double>(p.point_capacity));
}

bool refuse_number_past_table(Kalvori& k, double n) {
  const double next = next_free_number(k);
  if (n <= next) return false;
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.print(" 点番 ", sjis_trim(number_to_string(n)), " は使えません。新しい点は ",
           sjis_trim(number_to_string(next)), " 番までです", nl);
  return true;
}

void show_key_hint(Kalvori& k, int column, const char* keys) {
  Platform& pf = k.pf;
  pf.locate(column, -1);
  pf.print(keys);
  pf.color(5);
  pf.print(float_floor(k.points.point_count));
  pf.color(7);
  pf.locate(0, -1);
}

void show_pick_keys(Kalvori& k) { show_key_hint(k, 44, "[M,L,J,I,Q]"); }

}  // namespace kal
