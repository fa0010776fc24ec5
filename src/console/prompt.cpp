#include "console/prompt.h"

#include <algorithm>
#include <cmath>

#include "console/function_keys.h"
#include "console/mouse_handlers.h"
#include "console/question.h"
#include "console/view.h"
#include "console/waiting_pass.h"
#include "drawing/tool_palette.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"

namespace kal {

namespace {

enum class Stage { Start, Mode, Arm };

void print_blanks_at_prompt(Kalvori& k) {
  Platform& pf = k.pf;
  pf.locate(static_cast<int>(k.work.prompt_col), static_cast<int>(k.work.prompt_row));
  pf.print("        ");
  pf.locate(static_cast<int>(k.work.prompt_col), static_cast<int>(k.work.prompt_row));
}

void arm_events(Kalvori& k) {
  Work& w = k.work;
  Runtime& rt = k.pf.rt;
  k.pf.be.set_mouse_pointer(Win::View, 3);
  auto arm_mouse = [&](int n, void (*h)(Kalvori&)) {
    rt.on_mouse_event(n, [&k, h] { h(k); });
    rt.mouse_event_switch(n, true);
  };
  arm_mouse(2, on_click_default);
  if (w.direction_prompt_flag == 1) {
    arm_mouse(2, on_click_direction);
    w.readout_mode = 0;
  }
  if (w.distance_prompt_flag == 1) {
    arm_mouse(2, on_click_distance);
    w.readout_mode = 0;
  }
  if (w.guide_input_flag == 1) {
    arm_mouse(2, on_click_coordinate_value);
    w.readout_mode = 0;
  }
  if (w.coordinate_pick_flag == 1) arm_mouse(2, on_click_coordinate_pick);
  if (w.number_prompt_flag == 1) {
    arm_mouse(2, on_click_number);
    w.readout_mode = 0;
  }
  if (w.text_prompt_flag == 1) {
    arm_mouse(2, on_click_text);
    w.readout_mode = 0;
  }
  arm_mouse(3, on_left_release);
  arm_mouse(4, on_right_click);
  arm_mouse(6, on_middle_press);
  arm_mouse(7, on_middle_release);
  arm_mouse(11, on_wheel);

  arm_function_keys(k);

  w.pan_state = 0;
  w.answer_ready = 0;
  w.last_offered_point = static_cast<double>(k.points.point_capacity);
  Platform& pf = k.pf;
  pf.color(2);
  pf.locate(static_cast<int>(w.prompt_col), static_cast<int>(w.prompt_row));
  pf.print("? ");
  pf.color(7);
  w.edit_line.clear();
  draw_tool_palette(k);
}

// The first byte of the character that holds byte i of a text (a row of the text window
// or a typed line): i itself, or the lead byte before it when i is a trail byte.
int character_start(std::string_view text, int i) {
  return is_trail_position(text, static_cast<std::size_t>(i)) ? i - 1 : i;
}

// The bytes (cells) of the character that starts at byte i: 2 for a double-byte one.
int character_width(std::string_view text, int i) {
  return is_trail_position(text, static_cast<std::size_t>(i) + 1) ? 2 : 1;
}

// Takes the last character off a typed line: both bytes of a double-byte character, the
// one byte of anything else (a lone lead byte too). Returns the bytes taken.
int take_back_last_character(Sjis& line) {
  const int size = static_cast<int>(line.size());
  const int n = size - character_start(line, size - 1);
  line.resize(line.size() - n);
  return n;
}

// The view keys that are characters a typed answer may hold.
bool view_character(int key) { return key == ':' || key == ';' || key == '[' || key == ']' || key == '\\'; }

// Prints edit_line from the column after "? " on the current row.
void show_edit_line(Kalvori& k, const Sjis& tail = "") {
  Platform& pf = k.pf;
  int col = static_cast<int>(k.work.prompt_col) + 2;
  if (col > TextScreen::kCols - 1) col = TextScreen::kCols - 1;
  pf.locate(col, -1);
  TextScreen::EchoScope echo(pf.screen);
  pf.print(k.work.edit_line + tail);
}

// The next key, waiting for it (a double-byte character is one key).
int wait_for_key(Platform& pf) {
  for (;;) {
    pf.pause(1);
    const int key = pf.read_key();
    if (key >= 0) return key;
    pf.be.idle_pass();
  }
}

// The character of the key just read: its byte, or a double-byte character whole (a
// trail byte can read as "\", "[" or "]" and never acts as a key of its own).
Sjis read_character(Platform& pf) { return pf.key_character(); }

// Screen editing: a highlight moves over the text on the screen; Enter takes the word.
// The highlight always covers a whole character (both cells of a double-byte one), so
// Left, Right and Backspace step over whole characters and an overtype replaces whole
// characters: where the new character covers only half of an old double-byte one, the
// other half becomes a blank, and the rest of the row keeps its columns.
void screen_editing(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  // The highlight never passes this column to the right.
  constexpr int last_col = 61;
  int c = pf.screen.cursor_column() - 2;
  if (c < 0) c = 0;
  pf.locate(c, -1);
  TextScreen::EchoScope echo(pf.screen);
  pf.print("  ");
  pf.locate(c, -1);
  for (;;) {
    // The cursor stands right of the highlighted cell; the highlight takes the whole
    // character that holds the cell left of the cursor.
    c = pf.screen.cursor_column();
    const int row = pf.screen.cursor_row();
    const Sjis cells = pf.screen.row_text(row);
    const int hl = character_start(cells, std::clamp(c - 1, 0, last_col));
    const int width = character_width(cells, hl);
    w.screen_cursor_col = hl + 1;
    w.screen_cursor_row = row;
    w.edit_cursor_char = cells.substr(static_cast<std::size_t>(hl), static_cast<std::size_t>(width));
    pf.locate(hl, -1);
    pf.color(14);
    pf.print(w.edit_cursor_char);
    pf.locate(hl, -1);
    pf.color(7);
    const int key = wait_for_key(pf);
    w.screen_cursor_key = read_character(pf);
    int next = hl;  // where the highlight goes
    if (key == 28 && hl + width <= last_col) {
      pf.print(w.edit_cursor_char);
      next = hl + width;
    } else if (key == 29 && hl > 0) {
      pf.print(w.edit_cursor_char);
      next = character_start(cells, hl - 1);
    } else if (key == 8 && hl > 0) {
      pf.print(Sjis(static_cast<std::size_t>(width), ' '));
      next = character_start(cells, hl - 1);
    } else if (key == 13) {
      break;
    } else if (key >= 32 && key != 127) {
      Sjis typed = read_character(pf);
      const int end = hl + static_cast<int>(typed.size());
      // A trail byte after the new character is what is left of the one it half covered.
      if (end < TextScreen::kCols && is_trail_position(cells, static_cast<std::size_t>(end)))
        typed.push_back(' ');
      pf.print(typed);
      if (end <= last_col) next = end;
    }
    pf.locate(next + 1, -1);
  }
  // Take the word in the highlight's row.
  const int row = static_cast<int>(w.screen_cursor_row);
  int s = static_cast<int>(w.screen_cursor_col);
  int e = 0;
  auto cell = [&](int col) { return pf.screen.screen_char(col, row); };
  while (cell(s) == 32) s = s - 1;
  while (cell(s + e) != 32 && cell(s + e) != 0 && s + e < 63) e = e + 1;
  e = e - 1;
  w.input_text.clear();
  while (s + e >= 0 && cell(s + e) != 32 && cell(s + e) != 61) {
    w.input_text.insert(w.input_text.begin(), static_cast<char>(cell(s + e)));
    e = e - 1;
  }
  w.edit_col = e;
  w.input_copy = w.input_text;
  w.edit_line = w.input_text;
}

// Returns true when the prompt ends, false when it must ask again ("M").
bool end_of_prompt(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  if (sjis_upper(w.input_text) == "M") {
    w.plain_input_mode = -w.plain_input_mode;
    return false;
  }
  if (k.settings.ZEF == 1 && w.readout_mode >= 1 && w.palette_mode >= 1) {
    DrawOp a{DrawOp::FilledBox};
    a.x1 = 0, a.y1 = 20, a.x2 = 80, a.y2 = 890;
    a.colour = static_cast<int>(k.settings.RG);
    pf.draw(Win::View, a);
    a.x1 = 80, a.y1 = 20, a.x2 = 120, a.y2 = 450;
    pf.draw(Win::View, a);
  }
  pf.print(nl);
  w.input_raw = w.input_text;
  answer_to_value(k);
  clear_prompt_mode_flags(k);
  for (int e : {2, 3, 4, 6, 7, 11}) pf.rt.mouse_event_switch(e, false);
  return true;
}

void prompt_body(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Stage stage = Stage::Start;
  // The typed line a view key found, shown and taken again once the prompt is armed anew.
  Sjis kept_line;
  for (;;) {
    if (stage == Stage::Start) {
      show_help(k);
      w.input_text.clear();
      w.prompt_col = pf.screen.cursor_column() > 62 ? 62 : pf.screen.cursor_column();
      w.prompt_row = pf.screen.cursor_row();
      w.readout_mode = 1;
      w.marked_point = w.last_point;
      w.arc_mode = 0;
      // What the answer starts may tell a full line store again.
      k.lines.full_told = false;
      w.offer_list_end_col = 0;
      w.coordinate_pick_pressed = 0;
      w.drag_label_shown = 0;
      w.left_drag_armed = 0;
      w.intersection_mode = 0;
      double h = pf.be.client_height(Win::Main);
      if (h != 729) {
        // A tall window would ask for more rows than the buffer has.
        const int rows = main_window_text_rows(k);
        pf.screen.console_area(0, rows);
        int row = static_cast<int>(w.prompt_row);
        if (row >= rows) row = rows - 1;
        pf.locate(static_cast<int>(w.prompt_col), row);
        w.prompt_row = row;
      }
      stage = Stage::Mode;
    }
    if (stage == Stage::Mode) {
      if (w.plain_input_mode == -1) {
        print_blanks_at_prompt(k);
        w.input_raw = line_input(k);
        w.input_text = w.input_raw;
        answer_to_value(k);
        w.input_copy = w.input_text;
        if (sjis_upper(w.input_raw) == "M") {
          w.plain_input_mode = -w.plain_input_mode;
          print_blanks_at_prompt(k);
          stage = Stage::Start;
          continue;
        }
        clear_prompt_mode_flags(k);
        for (int e : {2, 3, 4, 6, 7, 11}) pf.rt.mouse_event_switch(e, false);
        return;
      }
      stage = Stage::Arm;
    }
    // Arming and the key loop. A redraw asked for before the prompt (a menu shown again
    // after an item that changed the view) is made before the arming, so that the prompt
    // arms once and shows its "? " once.
    if (w.redraw_request == 1) idle_redraw(k);
    arm_events(k);
    if (!kept_line.empty()) {
      w.edit_line = kept_line;
      kept_line.clear();
      show_edit_line(k);
    }
    bool ended = false;
    bool rearm = false;
    while (!ended && !rearm) {
      pf.pause(1);
      int key = pf.read_key();
      pf.be.activate(Win::Main);
      PassResult r = PassResult::Continue;
      if (key < 0) {
        // Nothing to wait for when an answer or a redraw is due in this pass.
        if (w.answer_ready != 1 && w.redraw_request != 1) pf.be.idle_pass();
        r = waiting_pass(k);
      } else {
        w.prompt_key = read_character(pf);
        w.prompt_key_code = key;
        w.redraw_request = 1;
        // A double-byte character is typed, never a view key. Once an answer has begun, a
        // view key that is a character is part of it ("A1:2", "0:ﾅｼ"), and any other view
        // key keeps what is typed, as the screen keeps showing it.
        const bool typed_character = !w.edit_line.empty() && view_character(key);
        if (key != Platform::kCharacterKey && !typed_character && view_key(k, key)) {
          kept_line = w.edit_line;
          r = waiting_pass_from_redraw(k);
        } else {
          w.redraw_request = 0;
          if (key == 127) {
            redraw_view(k);
            r = waiting_pass_from_redraw(k);
          } else if (key == 27) {
            w.edit_line.clear();
            show_edit_line(k, "               ");
            pf.locate(static_cast<int>(w.prompt_col) + 2 > 62 ? 62 : static_cast<int>(w.prompt_col) + 2, -1);
            r = waiting_pass_from_redraw(k);
          } else if (key == 8 && !w.edit_line.empty()) {
            const int taken = take_back_last_character(w.edit_line);
            show_edit_line(k, Sjis(taken, ' '));
            pf.locate(std::max(pf.screen.cursor_column() - taken, 0), -1);
            r = waiting_pass_from_redraw(k);
          } else if (key == 8 && pf.screen.cursor_column() > 5) {
            screen_editing(k);
            ended = end_of_prompt(k);
            if (!ended) stage = Stage::Mode;
            break;
          } else if (key == 13) {
            w.input_text = w.edit_line;
            w.input_copy = w.input_text;
            w.edit_line.clear();
            w.answer_ready = 1;
            continue;
          } else if (key == 8) {
            continue;
          } else {
            w.edit_line += read_character(pf);
            pf.color(7);
            show_edit_line(k);
            continue;
          }
        }
      }
      if (r == PassResult::EndPrompt) {
        ended = end_of_prompt(k);
        if (!ended) {
          stage = Stage::Mode;
          break;
        }
      } else if (r == PassResult::Rearm) {
        rearm = true;
      }
    }
    if (ended) return;
    if (rearm) stage = Stage::Arm;
  }
}

}  // namespace

void clear_prompt_mode_flags(Kalvori& k) {
  Work& w = k.work;
  w.angle_prompt_flag = w.direction_prompt_flag = w.distance_prompt_flag = 0;
  w.guide_input_flag = w.coordinate_pick_flag = w.number_prompt_flag = w.text_prompt_flag = 0;
}

void prompt_angle(Kalvori& k) {
  k.work.angle_prompt_flag = 1;
  prompt_direction(k);
}
void prompt_direction(Kalvori& k) {
  k.work.direction_prompt_flag = 1;
  prompt_body(k);
}
void prompt_distance(Kalvori& k) {
  k.work.distance_prompt_flag = 1;
  prompt_body(k);
}
void prompt_text(Kalvori& k) {
  k.work.text_prompt_flag = 1;
  prompt_body(k);
}
void prompt_number(Kalvori& k) {
  k.work.number_prompt_flag = 1;
  prompt_body(k);
}
void prompt_coordinate_value(Kalvori& k) {
  k.work.guide_input_flag = 1;
  prompt_body(k);
}
void prompt_coordinate_pick(Kalvori& k) {
  k.work.coordinate_pick_flag = 1;
  prompt_body(k);
}
void prompt_point(Kalvori& k) { prompt_body(k); }

// The title after the number is the item's to write as typed (a book's title, a line of
// the results, a recorded traverse's kind record): it stays in input_copy.
void prompt_item_with_title(Kalvori& k) {
  prompt_number(k);
  Sjis& typed = k.work.input_text;
  const Sjis item = sjis_trim(typed);
  // The number ends at the first blank, half- or full-width (the input method's blank).
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (item[i] == ' ' || item.compare(i, 2, "　") == 0) {
      typed = item.substr(0, i);
      return;
    }
    if (is_lead_byte(static_cast<unsigned char>(item[i]))) ++i;
  }
}

Question yes_or_no_question(const char* label, double topic, Question::Enter enter, std::source_location at) {
  return {.label = label,
          .topic = topic,
          .prompt = prompt_text,
          .takes = Question::Takes::Text,
          .enter = enter,
          .commands = {kYesOrNoAnswers.begin(), kYesOrNoAnswers.end()},
          .text_refusal = kYesOrNoRefusal,
          .declared_at = at};
}

bool ask_yes_or_no(Kalvori& k, const Question& question) {
  const Answer a = ask(k, question);
  return command_letter(a) == 'Y' || a.is_default();
}

std::vector<Sjis> letter_commands(std::string_view letters) {
  std::vector<Sjis> out;
  for (const char c : letters) {
    const char lower = static_cast<char>(c - 'A' + 'a');
    out.push_back(Sjis(1, c));
    out.push_back(string_to_fullwidth(std::string_view(&c, 1)));
    out.push_back(string_to_fullwidth(std::string_view(&lower, 1)));
  }
  return out;
}

char command_letter(const Answer& a) {
  if (a.kind != Answer::Kind::Command) return 0;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const char lower = static_cast<char>(c - 'A' + 'a');
    if (a.command == Sjis(1, c) || a.command == string_to_fullwidth(std::string_view(&c, 1)) ||
        a.command == string_to_fullwidth(std::string_view(&lower, 1)))
      return c;
  }
  return 0;
}

double answer_number(const Sjis& text) {
  // A number typed with the input method left on reads as the digits it shows.
  const Sjis t = sjis_trim(number_chars_to_halfwidth(text));
  // Seven zeros make a text of one significant digit ("0.0005") eight digits long: a
  // figure kept in a record is held in double precision, never as a short single-precision
  // text, so one reading gives one figure wherever it is printed.
  return string_to_number(t + (t.find('.') != Sjis::npos ? "0000000" : ".0000000"));
}

namespace {

// The position of the exponent letter of the number a trimmed answer starts with (digits
// before it, and after it a sign or none and digits); npos when it has none.
std::size_t exponent_letter_at(const Sjis& t) {
  const std::size_t i = decimal_mantissa_end(t, 0);
  if (i == Sjis::npos || i >= t.size()) return Sjis::npos;
  const char c = static_cast<char>(t[i] & ~0x20);
  if (c != 'E' && c != 'D') return Sjis::npos;
  std::size_t j = i + 1;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
  if (j >= t.size() || t[j] < '0' || t[j] > '9') return Sjis::npos;
  return i;
}

}  // namespace

double typed_text_value(const Sjis& text) {
  Sjis t = sjis_trim(text);
  if (const std::size_t e = exponent_letter_at(t); e != Sjis::npos) t[e] = 'D';
  return string_to_number(t);
}

double typed_answer_number(const Sjis& text) {
  const Sjis answer = number_chars_to_halfwidth(text);
  // A number with an exponent is read as written, in full precision whichever letter it
  // has: 3.5E38 and 1E300 are doubles as 1D300 is, and no zeros are added to its exponent.
  const Sjis t = sjis_trim(answer);
  if (exponent_letter_at(t) != Sjis::npos) return typed_text_value(answer);
  // Six zeros: a typed number of two or more significant digits is a double, one of a single
  // significant digit ("0.1") the single-precision value its text spells.
  return string_to_number(t + (t.find('.') != Sjis::npos ? "000000" : ".000000"));
}

void note_pick_answer(Kalvori& k, const Sjis& mark) { k.work.input_raw = mark; }

bool pick_ended(const Kalvori& k) { return k.work.input_raw == "%"; }

void answer_to_value(Kalvori& k) {
  Work& w = k.work;
  // A number too large to hold ("1E400", 400 nines) is no error here: the question the
  // line answers reads the text itself and refuses it with words, or takes it as a name.
  try {
    w.input_value = typed_answer_number(w.input_text);
  } catch (const ProgramError&) {
    w.input_value = 0;
  }
}

void test_word_answer(Kalvori& k) {
  Work& w = k.work;
  int c = w.input_text.empty() ? 0 : static_cast<unsigned char>(w.input_text[0]);
  w.word_test_result = ((c >= 35 && c <= 90) || (c >= 94 && c <= 122)) ? 1 : 0;
}

void test_word_character(Kalvori& k) {
  Work& w = k.work;
  int c = static_cast<int>(w.cell_code);
  w.word_test_result = (((c >= 35 && c <= 90) && c != 44) || (c >= 94 && c <= 122)) ? 1 : 0;
}

void forget_answer(Kalvori& k) { k.work.input_text.clear(); }

void resume_prompt_after_key(Kalvori& k, const Work& before, const TextScreen::Snapshot& screen) {
  Work& w = k.work;
  w.input_text = before.input_text;
  w.input_raw = before.input_raw;
  w.input_copy = before.input_copy;
  w.input_value = before.input_value;
  w.help_topic = before.help_topic;
  w.prompt_col = before.prompt_col;
  w.prompt_row = before.prompt_row;
  w.angle_prompt_flag = before.angle_prompt_flag;
  w.direction_prompt_flag = before.direction_prompt_flag;
  w.distance_prompt_flag = before.distance_prompt_flag;
  w.guide_input_flag = before.guide_input_flag;
  w.coordinate_pick_flag = before.coordinate_pick_flag;
  w.number_prompt_flag = before.number_prompt_flag;
  w.text_prompt_flag = before.text_prompt_flag;
  w.readout_mode = before.readout_mode;
  w.marked_point = before.marked_point;
  w.prompt_key = before.prompt_key;
  w.prompt_key_code = before.prompt_key_code;
  w.arc_mode = before.arc_mode;
  w.offer_list_end_col = before.offer_list_end_col;
  w.coordinate_pick_pressed = before.coordinate_pick_pressed;
  w.drag_label_shown = before.drag_label_shown;
  w.left_drag_armed = before.left_drag_armed;
  w.intersection_mode = before.intersection_mode;
  k.pf.screen.restore(screen);
  fit_text_region_to_main_window(k);  // the layout may have been changed on the screen
  show_help(k);
  // A waiting prompt arms itself again and puts its "? " back; what was typed before the
  // key no longer counts, so it is blanked. (A plain one-line input keeps its own line.)
  if (!before.edit_line.empty() && w.plain_input_mode != -1) {
    const int col = std::min(k.pf.screen.cursor_column(), TextScreen::kCols - 1);
    const int row = k.pf.screen.cursor_row();
    int from = static_cast<int>(w.prompt_col) + 2;
    if (from > TextScreen::kCols - 1) from = TextScreen::kCols - 1;
    k.pf.locate(from, static_cast<int>(w.prompt_row));
    k.pf.print(Sjis(before.edit_line.size(), ' '));
    k.pf.locate(col, row);
  }
  w.edit_line.clear();
  w.answer_ready = 0;
  w.redraw_request = 1;
}

void stop_and_wait_key(Kalvori& k) {
  Platform& pf = k.pf;
  pf.print("中断しました", nl);
  pf.print("任意のキーを押してください", nl);
  wait_for_key(pf);
}

Sjis line_input(Kalvori& k) {
  Platform& pf = k.pf;
  pf.print("? ");
  int col = pf.screen.cursor_column();
  Sjis line;
  TextScreen::EchoScope echo(pf.screen);
  for (;;) {
    const int key = wait_for_key(pf);
    if (key == 13) break;
    if (key == 8) {
      if (!line.empty()) {
        const int taken = take_back_last_character(line);
        pf.locate(col, -1);
        pf.print(line, Sjis(taken, ' '));
        pf.locate(std::max(pf.screen.cursor_column() - taken, 0), -1);
      }
      continue;
    }
    if (key < 32 || key == 127) continue;
    line += read_character(pf);
    pf.locate(col, -1);
    pf.print(line);
  }
  pf.print(nl);
  return line;
}

}  // namespace kal
