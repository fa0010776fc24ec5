// The settings screen (F4, and item 10 of coordinate management): every setting on one
// row of the main window, changed by a click in its row or a typed value, with saving to
// and loading from settings files. The windows stand in layout 0 while it runs.
#include "frame/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/help.h"
#include "frame/program_state.h"
#include "frame/settings_file.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_input.h"

namespace kal {

namespace {

// The program whose settings screen is up (none: null).
const Kalvori* shown_in = nullptr;

// The widest row shown: one column short of the screen's, so that no row runs on into
// the next and every row stays where a click finds it.
constexpr std::size_t kShownRow = TextScreen::kCols - 1;
// Stands before the end of a value too long for its row.
constexpr const char* kCutMark = "…";

// A row as shown: whole when it fits; else its label, the mark and as much of the end of
// its value as the row holds (never half a double-byte character). The value itself is
// kept whole.
Sjis shown_row(const Sjis& row, std::size_t value_at) {
  if (row.size() <= kShownRow) return row;
  Sjis shown = row;
  if (!shown.empty() && shown.back() == ' ') shown.pop_back();
  const std::size_t room =
      kShownRow - std::min(kShownRow, value_at + std::char_traits<char>::length(kCutMark));
  std::size_t from = shown.size() - room;
  if (from < shown.size() && is_trail_position(shown, from)) ++from;
  return shown.substr(0, value_at) + kCutMark + shown.substr(from);
}

void draw_settings(Kalvori& k) {
  Platform& pf = k.pf;
  pf.screen.console_area(0, main_window_text_rows(k));
  pf.cls();
  build_settings_rows(k);
  pf.print(nl);
  for (const Sjis& whole : settings_screen_rows(k.settings)) {
    std::size_t eq = whole.find('=');
    const Sjis row = shown_row(whole, eq == Sjis::npos ? 0 : eq + 1);
    Sjis value = eq == Sjis::npos ? Sjis() : sjis_trim(left_whole_chars(row.substr(eq + 1), 100));
    std::size_t at = value.empty() ? Sjis::npos : row.find(value);
    if (at == Sjis::npos) {
      pf.color(7);
      pf.print(row, nl);
      continue;
    }
    pf.print(row.substr(0, at));
    pf.color(13);
    pf.print(value);
    pf.color(7);
    pf.print(row.substr(at + value.size()), nl);
  }
}

// The values a numbered row takes, as its brackets list them (the roundings also 20, as a
// settings file may hold); ZAKE the plane coordinate zones and 0 (no zone).
struct RowValues {
  const char* key;
  std::vector<double> values;
  bool range = false;  // values holds the first and the last of a run of whole numbers
};

const RowValues* row_values(int row) {
  static const RowValues rows[] = {
      {"ZD", {1, 2, 3, 4}},
      {"ZE", {0, 1, 2, 3, 4}},
      {"TN", {10, 20, 100, 1000}},
      {"TZ", {10, 20, 100, 1000}},
      {"T", {10, 20, 100, 1000}},
      {"VV", {0, 90}},
      {"ZAKE", {0, 19}, true},
      {"GAMEN", {0, 1, 2}},
      {"RG", {0, 15}},
      {"ZEH", {1, -1}},
      {"ZEE", {1, -1}},
      {"ZEI", {1, -1}},
      {"ZEG", {1, -1}},
      {"ZEF", {1, -1}},
      {"COX", {1, 2, 3, 4, 5}},
  };
  return row >= 2 && row <= 16 ? &rows[row - 2] : nullptr;
}

// Whether the row takes v.
bool row_takes(const RowValues& r, double v) {
  if (r.range) return v == std::floor(v) && v >= r.values.front() && v <= r.values.back();
  return std::find(r.values.begin(), r.values.end(), v) != r.values.end();
}

// Why a number is not taken for the row: one the row does not list (a fraction, a
// negative, one past them); the reason names what the row takes.
Sjis row_refusal(const RowValues& r) {
  Sjis why = Sjis(" ") + r.key + "= は ";
  if (r.range) {
    why += sjis_trim(number_to_string(r.values.front())) + " から " +
           sjis_trim(number_to_string(r.values.back())) + " までです";
  } else {
    for (const double v : r.values) why += sjis_trim(number_to_string(v)) + " ";
    why += "のどれかです";
  }
  return why;
}

}  // namespace

Sjis setting_refusal(std::string_view key, double v) {
  for (int row = 2; row <= 16; ++row) {
    const RowValues& values = *row_values(row);
    if (key == values.key) return row_takes(values, v) ? Sjis() : row_refusal(values);
  }
  return Sjis();
}

namespace {

// The answers typed at a row of the screen: the job's name, and the plane coordinate
// zone (one of 0 to 19: a word or another number is asked again). Enter keeps what the
// row holds.
const Question kJobNameRow{.label = "ZA$=",
                           .topic = 115,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};
const Question kZoneRow{.label = "ZAKE=",
                        .topic = 117,
                        .prompt = prompt_text,
                        .takes = Question::Takes::Choice,
                        .enter = Question::Enter::Default,
                        .choices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
                        .above_high = " ZAKE= は 0 から 19 までです"};
// The menu under the rows: a typed value goes to the row clicked last (the row names what
// it does not take on the screen drawn next); after a click on the menu row or below, or
// in the plain line input, a number is the menu's item. Either way the answer is a number
// (a click gives the value of the text clicked): a word, or a number with more after it
// ("3abc", "1,234.5"), is asked again.
const Question kSettingsMenu{.label = " 1:設定保存  2:設定読込  3:終了 ",
                             .topic = 120,
                             .prompt = prompt_number,
                             .low = -std::numeric_limits<double>::max(),
                             .high = std::numeric_limits<double>::max(),
                             .enter = Question::Enter::Default};
// The reason a menu choice that is none of its items is not taken.
constexpr const char* kNoMenuItem = " 示された番号を入れて下さい";

Answer take_text_at_row(Kalvori& k, int row, const Question& q) {
  Platform& pf = k.pf;
  return ask_labelled(k, q, [&] {
    pf.color(15);
    pf.print(Sjis(16, ' '));
    pf.locate(30, row);
  });
}

// A program file for VZ$ or VX$ from the open dialog; "" when cancelled.
Sjis choose_program(Kalvori& k, double topic) {
  k.work.help_topic = topic;
  show_help(k);
  return choose_program_file(k);
}

// The row's setting changed by the answer given at the menu (`given`); the reason the
// answer is not taken (shown on the screen drawn next), empty when it is. `shown_at` is
// the text row the setting's row stands on now.
Sjis edit_row(Kalvori& k, int row, int shown_at, const Answer& given) {
  Work& w = k.work;
  Settings& s = k.settings;
  if (row < 1 || row > 19) return Sjis();
  k.pf.locate(30, shown_at);
  if (row == 1) {
    const Answer name = take_text_at_row(k, shown_at, kJobNameRow);
    if (!name.name().empty()) s.ZA = name.name();
    return Sjis();
  }
  if (row == 17 || row > 17) {
    Sjis path = choose_program(k, row == 17 ? 118 : 119);
    if (!path.empty()) (row == 17 ? s.VZ : s.VX) = path;
    return Sjis();
  }
  const Answer answer = row == 8 ? take_text_at_row(k, shown_at, kZoneRow) : given;
  // An answer that is no number the row lists is not taken: Enter (or a click on a
  // blank) keeps what the row shows, another number is named with the reason.
  if (!answer.is_value()) return Sjis();
  const RowValues& values = *row_values(row);
  // A click on the row's label (a word, read as 0) chooses the row: it sets 0 where the
  // row lists 0, and otherwise changes nothing and says nothing.
  const bool label_clicked = answer.label_clicked();
  if (label_clicked && !row_takes(values, 0)) return Sjis();
  const double v = answer.value;
  if (!row_takes(values, v)) return row_refusal(values);
  switch (row) {
    case 2:
      set_users_setting(k, &Settings::ZD, v);
      break;
    case 3:
      set_users_ze(k, v);
      break;
    case 4:
      s.TN = v;
      break;
    case 5:
      s.TZ = v;
      break;
    case 6:
      s.T = v;
      break;
    case 7:
      set_users_vv(k, v);
      break;
    case 8:
      s.ZAKE = v;
      break;
    case 9:
      s.GAMEN = v;
      w.saved_gamen = v;
      break;
    case 10:
      s.RG = v;
      break;
    case 11:
      s.ZEH = v;
      break;
    case 12:
      s.ZEE = v;
      break;
    case 13:
      s.ZEI = v;
      break;
    case 14:
      s.ZEG = v;
      break;
    case 15:
      s.ZEF = v;
      break;
    default:
      s.COX = v;
      break;
  }
  return Sjis();
}

}  // namespace

void settings_screen(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  Settings& s = k.settings;
  const double click_row_before = w.click_row;
  // Shown until it is left, or abandoned (F2, an error): no second screen opens inside it
  // (its questions leave F4 off), and the question it was opened from has F4 as before.
  struct Shown {
    const Kalvori* before;
    Runtime& rt;
    const bool f4_on;
    Shown(const Kalvori& k, Runtime& r) : before(shown_in), rt(r), f4_on(r.function_key_on(4)) {
      shown_in = &k;
    }
    ~Shown() {
      shown_in = before;
      rt.function_key_switch(4, f4_on);
    }
  } shown(k, pf.rt);
  w.saved_gamen = s.GAMEN;
  s.GAMEN = 2;
  next_window_layout(k);
  // A typed value goes to the row clicked last, and a typed number is a menu choice
  // after a click on the menu row or below it. Clicks made before the screen was
  // entered are none of its rows: with no row chosen a typed value changes nothing.
  // The rows are numbered as drawn (the menu is row 20); a text window with fewer rows
  // shows the last of them, scrolled up, and a click chooses the row drawn where it
  // lands.
  double chosen_row = 0;
  Sjis refused;  // why the last answer was not taken
  for (;;) {
    const long drawn_at = pf.screen.rows_scrolled();
    const auto shown_at = [&](double row) {
      const long at = static_cast<long>(row) - (pf.screen.rows_scrolled() - drawn_at);
      return static_cast<int>(std::clamp(at, 0L, static_cast<long>(pf.screen.area_rows() - 1)));
    };
    draw_settings(k);
    double choice = 0;
    if (!refused.empty()) {
      pf.color(2);
      pf.print(refused);
      pf.color(7);
    }
    pf.print(nl);
    const double clicks = w.click_count;
    const Answer a = ask(k, kSettingsMenu);
    if (w.click_count != clicks)
      chosen_row = w.click_row + (w.click_scrolled - static_cast<double>(drawn_at));
    const bool menu_choice = a.is_value() && (chosen_row > 19 || w.plain_input_mode == -1);
    if (menu_choice) choice = a.value;
    refused.clear();
    // Only 1, 2 and 3 are items, never a number rounded to one ("2.6"); any other goes to
    // the row clicked last, and after a click on the menu row it is named on the screen
    // drawn next.
    const int n = choice == 1 || choice == 2 || choice == 3 ? static_cast<int>(choice) : 0;
    if (n == 1) {
      save_settings(k);
    } else if (n == 2) {
      load_settings(k);
    } else if (n == 3) {
      break;
    } else {
      refused = edit_row(k, static_cast<int>(chosen_row), shown_at(chosen_row), a);
      if (refused.empty() && menu_choice && chosen_row > 19) refused = kNoMenuItem;
      pf.cls();
    }
  }
  w.click_row = click_row_before;
  forget_answer(k);
  s.GAMEN = w.saved_gamen - 1;
  pf.cls();
  pf.locate(0, 0);
  next_window_layout(k);
}

bool settings_screen_shown(const Kalvori& k) { return shown_in == &k; }

void settings_screen_from_key(Kalvori& k) {
  const TextScreen::Snapshot screen = k.pf.screen.snapshot();
  const Work before = k.work;
  // The screen's questions take clicks as their own prompts do: the modes of the question
  // the key was pressed at (a coordinate's, which reads a click as the word under it) are
  // its own again when it is put back.
  clear_prompt_mode_flags(k);
  settings_screen(k);
  // The question the key was pressed at is put again, unanswered.
  resume_prompt_after_key(k, before, screen);
}

}  // namespace kal
