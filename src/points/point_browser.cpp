#include "points/point_browser.h"

#include <algorithm>
#include <set>
#include <utility>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/point_file.h"
#include "points/point_input.h"
#include "points/point_links.h"
#include "points/point_lookup.h"
#include "points/point_name.h"
#include "points/point_table.h"

namespace kal {

namespace {

constexpr int kLastEditColumn = 61;  // the last column a point row uses

enum class Next { Start, Wait, Return };

// The point the browser jumps to: a name or number, or J, M and Q as at every point
// lookup.
const Question kBrowserJump{.label = "NO.",
                            .topic = 102,
                            .prompt = prompt_text,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default,
                            .commands = {"J", "M", "Q"}};

struct Browser {
  Kalvori& k;
  int bottom = 0;
  // The cells (column, row) a character was typed into since edit mode was entered.
  std::set<std::pair<int, int>> typed_cells;
  // The key of the pass, or the one a mouse button stands for: "+" for the next row,
  // Enter to take the point. When the browser returns, the key that closed it.
  Sjis key_text;

  Platform& pf() { return k.pf; }
  Work& w() { return k.work; }

  void arm_buttons() {
    Runtime& rt = pf().rt;
    rt.on_mouse_event(2, [this] { key_text = "+"; });
    rt.on_mouse_event(4, [this] { key_text = "\r"; });
    rt.mouse_event_switch(2, true);
    rt.mouse_event_switch(4, true);
  }

  void disarm_buttons() {
    pf().rt.mouse_event_switch(2, false);
    pf().rt.mouse_event_switch(4, false);
  }

  void show_current() {
    const PointTable& p = k.points;
    double n = w().direction_angle;
    if (n <= 1) n = 1;
    n = float_floor(n + 0.5);
    int row = pf().screen.cursor_row();
    if (row > bottom) bottom = row;
    plot_stored_point(k);
    if (n > p.point_capacity) n = static_cast<double>(p.point_capacity);
    w().direction_angle = n;
    w().marked_point = n;
    plot_stored_point_highlighted(k);
    pf().print(browser_row(k, n), nl);
  }

  // One pass of a wait loop: the key read, then the activation (a safe point at which a
  // button handler may run), as the browser's loops do it.
  int read_pass() {
    pf().pause(1);
    int key = pf().read_key();
    return key;
  }

  Next wait_keys() {
    for (;;) {
      int key = read_pass();
      key_text = key < 0 ? Sjis() : pf().key_character();
      if (key < 0) pf().be.idle_pass();
      pf().be.activate(Win::Main);
      pf().safe_point();
      const Sjis t = key_text;
      if (t == "\x1f" || t == "+") {
        w().direction_angle += 1;
        pf().color(7);
        show_current();
      } else if (t == "\x1e" || t == "-") {
        w().direction_angle -= 1;
        pf().color(2);
        show_current();
      } else if (t == "\r" || t == "=" || t == "P" || t == "p") {
        pf().color(7);
        pf().locate(0, bottom);
        disarm_buttons();
        return Next::Return;
      } else if (t == "\x1d") {
        jump_prompt();
        return Next::Start;
      } else if (t == "\x1c") {
        Next n = edit_mode();
        if (n != Next::Wait) return n;
      }
    }
  }

  void jump_prompt() {
    pf().locate(48, -1);
    pf().print("[J,M,Q]");
    pf().color(5);
    pf().print(static_cast<double>(k.points.point_count));
    pf().color(7);
    pf().locate(0, -1);
    find_point_by_name(k, ask(k, kBrowserJump).word());
    w().direction_angle = w().cur_y;
  }

  // Edit mode. Returns Start after Esc or an accepted row, Wait after a refused row.
  Next edit_mode() {
    Platform& p = pf();
    int col = 6;
    int row = std::max(p.screen.cursor_row() - 1, 0);
    w().help_topic = 238;
    show_help(k);
    typed_cells.clear();
    int under = highlight(col, row);
    for (;;) {
      int key = read_pass();
      if (key < 0) p.be.idle_pass();
      p.be.activate(Win::Main);
      p.safe_point();
      if (key < 0) continue;
      if (key == 28 && col < kLastEditColumn) {
        write_back(col, row, under);
        under = highlight(++col, row);
      } else if (key == 29 && col > 0) {
        write_back(col, row, under);
        under = highlight(--col, row);
      } else if (key == 31 && row < bottom) {
        write_back(col, row, under);
        under = highlight(col, ++row);
      } else if (key == 30 && row > 0) {
        write_back(col, row, under);
        under = highlight(col, --row);
      } else if (key == 27) {
        p.locate(0, row);
        return Next::Start;
      } else if (key == 13) {
        return take_edited_row(row);
      } else if (key >= 32) {
        // A double-byte character is one key.
        const Sjis typed = p.key_character();
        // A character the row has no room left for is not typed.
        if (col + static_cast<int>(typed.size()) - 1 > kLastEditColumn) {
          under = highlight(col, row);
          continue;
        }
        col = type_whole(col, row, typed);
        // The highlight stops at the last column a point row uses.
        if (col > kLastEditColumn) col = kLastEditColumn;
        under = highlight(col, row);
      }
    }
  }

  // Types `typed` (one character) over the characters of the row that stand where it
  // goes, each whole: typed over either byte of a double-byte character, it takes that
  // character's place and what is left of it is blanked, so the row never holds half a
  // character. Returns the column after it.
  int type_whole(int col, int row, const Sjis& typed) {
    Platform& p = pf();
    // The typed character starts where the character it is typed over starts, and blanks
    // the rest of the last character it covers.
    const int from = character_at(col, row).first;
    const int at = from;
    const int to = character_at(at + static_cast<int>(typed.size()) - 1, row).second;
    p.color(7);
    p.locate(from, row);
    p.print(Sjis(static_cast<std::size_t>(to - from + 1), ' '));
    p.locate(at, row);
    p.print(typed);
    for (int c = from; c <= std::max(to, at + static_cast<int>(typed.size()) - 1); ++c)
      typed_cells.emplace(c, row);
    return at + static_cast<int>(typed.size());
  }

  // The columns of the whole character of the row that stands at `col` (both bytes of a
  // double-byte one, whichever the column is), so that the highlight and its undoing
  // print whole characters.
  std::pair<int, int> character_at(int col, int row) {
    const Sjis line = pf().screen.row_text(row);
    for (int i = 0; i < static_cast<int>(line.size()) && i <= col;) {
      const auto b = static_cast<std::size_t>(i);
      const bool pair = is_lead_byte(static_cast<unsigned char>(line[b])) && b + 1 < line.size() &&
                        static_cast<unsigned char>(line[b + 1]) >= 0x40;
      const int end = i + (pair ? 1 : 0);
      if (end >= col) return {i, end};
      i = end + 1;
    }
    return {col, col};
  }

  void paint_character(int col, int row, int color) {
    Platform& p = pf();
    const auto [from, to] = character_at(col, row);
    const Sjis line = p.screen.row_text(row);
    p.locate(from, row);
    p.color(color);
    p.print(from < static_cast<int>(line.size())
                ? line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1))
                : Sjis(" "));
    p.locate(col, row);
    p.color(7);
  }

  int highlight(int col, int row) {
    const int c = pf().screen.screen_char(col, row);
    paint_character(col, row, 14);
    return c;
  }

  // The character at the column shown again without the highlight.
  void write_back(int col, int row, int) { paint_character(col, row, 7); }

  Next take_edited_row(int row) {
    Platform& p = pf();
    PointTable& pts = k.points;
    p.locate(0, row);
    Sjis text = p.screen.row_text(row);
    // The number field as the user left it: one number, or none (refused).
    double n = number_spelled(mid(text, 1, 5)).value_or(0);
    bool refused = n == 0 || text.find('?') != Sjis::npos || text.find(':') != Sjis::npos ||
                   sjis_find(text, "：") != Sjis::npos || sjis_rtrim(text).size() < 40;
    // The number must name a slot of the table.
    if (n != float_floor(n) || n < 1 || n > pts.point_capacity) refused = true;
    if (refused) {
      show_current();
      return Next::Wait;
    }
    int kk = name_overflow(pts.point_names.at(n));
    // A character in a column between two fields (typed past a field's end) belongs to no
    // field: the row is refused with the reason, the point's row shown below it.
    for (int gap : {5, 18 + kk, 30 + kk, 42 + kk, 52 + kk}) {
      if (gap < static_cast<int>(text.size()) && text[static_cast<std::size_t>(gap)] != ' ') {
        const Sjis why = " 欄をはみ出した文字があります";
        p.print(why, Sjis(kLastEditColumn + 1 - why.size(), ' '), nl);
        show_current();
        return Next::Wait;
      }
    }
    // A row is a point of the table or the first free number after it, as the point input
    // takes them: a number past it (typed over, or a slot browsed beyond the last point) is
    // refused with the reason, the point's row shown below it.
    if (refuse_number_past_table(k, n)) {
      show_current();
      return Next::Wait;
    }
    // A field the user typed into is read from the row; any other keeps the stored value,
    // every digit and character of it (a value too long for its column, a name the row
    // shows otherwise than it is stored, a code whatever the row holds after it), unless
    // the number was typed over and the field reads otherwise than that point's row.
    const Sjis shown_row = browser_row(k, n);
    auto typed_into = [&](long col, long width) {  // col counts from 1, as mid does
      for (long c = col - 1; c < col - 1 + width; ++c)
        if (typed_cells.count({static_cast<int>(c), row})) return true;
      return false;
    };
    const bool number_typed = typed_into(1, 5);
    auto as_shown = [&](long col, long width) {
      if (typed_into(col, width)) return false;
      return !number_typed || sjis_rtrim(mid(text, col, width)) == sjis_rtrim(mid(shown_row, col, width));
    };
    // A field read from the row is taken as the point input takes a coordinate typed at
    // its question (a blank field is 0): a word, or a number with more after it
    // ("1,234.5"), or one no coordinate may hold, gives the reason instead.
    Sjis why;
    auto typed = [&](const CoordinateTable& t, long col, long width) {
      if (as_shown(col, width)) return t.at(n);
      const Answer a = classify_typed_coordinate(mid(text, col, width));
      if (a.kind == Answer::Kind::Refused && why.empty()) why = a.why;
      return a.is_value() ? a.value : 0.0;
    };
    const double shown_x = typed(pts.point_x, 19 + kk, 12);
    const double shown_y = typed(pts.point_y, 31 + kk, 12);
    const double shown_z = typed(pts.point_z, 43 + kk, 10);
    // A row with a value no coordinate may hold (nor the job's file), or no number where
    // one is read, changes nothing: the reason is shown over it, and the point's row below,
    // to be overtyped anew.
    auto held = [&](int axis, double v) { return usable_coordinate(v) && job_file_holds(k, axis, v); };
    if (why.empty() && (!held(0, shown_x) || !held(1, shown_y) || !held(2, shown_z)))
      why = " 座標が大きすぎます";
    if (!why.empty()) {
      p.print(why, Sjis(kLastEditColumn + 1 - why.size(), ' '), nl);
      show_current();
      return Next::Wait;
    }
    Sjis name = sjis_trim(mid(text, 6, 13 + kk));
    const Sjis& stored = pts.point_names.at(n);
    // A name field left as shown keeps the name whole (a longer one its rest too).
    if (as_shown(6, 13 + kk)) name = stored;
    else name = held_name(name);
    rename_point(k, n, name);
    set_point_xyz(k, n, shown_x, shown_y, shown_z);
    const Sjis& code = pts.point_codes.at(n);
    // A code field left as shown (the blanks after a short code included) keeps the code.
    if (!as_shown(54 + kk, 10 - kk) && sjis_rtrim(left_whole_chars(code, static_cast<std::size_t>(9 - kk))) !=
                                           sjis_rtrim(mid(text, 54 + kk, 9 - kk)))
      set_point_code(k, n, mid(text, 54 + kk, 10 - kk));
    // A row typed into is a point stored there, counted at once: a save or a lookup by
    // number before the next pass of the main menu finds it.
    if (typed_into(1, kLastEditColumn + 1)) mark_point_stored(k, n);
    if (point_slot_used(k, n)) raise_point_count(k, n);
    play_sound(k, "ding.wav");
    w().direction_angle = n;
    p.locate(0, row);
    return Next::Start;
  }

  void run() {
    Next next = Next::Start;
    for (;;) {
      if (next == Next::Start) {
        w().help_topic = 236;
        show_help(k);
        bottom = 0;
        arm_buttons();
        show_current();
      } else if (next == Next::Return) {
        return;
      }
      next = wait_keys();
    }
  }
};

Sjis rtrim_blanks(const Sjis& s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == Sjis::npos ? Sjis() : s.substr(0, e + 1);
}

}  // namespace

int name_overflow(const Sjis& name) {
  long len = static_cast<long>(rtrim_blanks(name).size());
  return static_cast<int>(std::min(std::max(len - 12, 0L), 4L));
}

Sjis browser_row(const Kalvori& k, double n) {
  const PointTable& p = k.points;
  int kk = name_overflow(p.point_names.at(n));
  // The name in its 12 columns and the kk after them, the code in the 9 - kk left for it,
  // each shortened to its columns before a character.
  const std::size_t name_width = 12 + static_cast<std::size_t>(kk);
  return print_using("##### @ #######.### #######.### #####.### @",
                     {n, pad_to_width(left_whole_chars(p.point_names.at(n), name_width), name_width),
                      p.point_x.at(n), p.point_y.at(n), p.point_z.at(n),
                      left_whole_chars(p.point_codes.at(n), static_cast<std::size_t>(9 - kk))});
}

void browse_points(Kalvori& k) {
  k.work.direction_angle = k.work.next_point_no;
  browse_points_from(k);
}

Sjis browse_points_from(Kalvori& k) {
  Browser b{k, 0, {}, {}};
  b.run();
  return b.key_text;
}

}  // namespace kal
