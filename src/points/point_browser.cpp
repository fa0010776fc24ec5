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
#include "points/point_links.h"
#include "points/point_lookup.h"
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

  Platform& pf() { return k.pf; }
  Work& w() { return k.work; }

  void arm_buttons() {
    Runtime& rt = pf().rt;
    Kalvori* kp = &k;
    rt.on_mouse_event(2, [kp] { kp->work.input_text = "+"; });
    rt.on_mouse_event(4, [kp] { kp->work.input_text = "\r"; });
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
      w().input_text = key < 0 ? Sjis() : Sjis(1, static_cast<char>(key));
      if (key < 0) pf().be.idle_pass();
      pf().be.activate(Win::Main);
      pf().safe_point();
      const Sjis& t = w().input_text;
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
    pf().print(k.points.point_count);
    pf().color(7);
    pf().locate(0, -1);
    ask(k, kBrowserJump);
    find_point_by_name(k);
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
        p.locate(col, row);
        p.color(7);
        p.print(Sjis(1, static_cast<char>(key)));
        typed_cells.emplace(col, row);
        // The highlight stops at the last column a point row uses.
        if (col < kLastEditColumn) ++col;
        under = highlight(col, row);
      }
    }
  }

  int highlight(int col, int row) {
    Platform& p = pf();
    int c = p.screen.screen_char(col, row);
    p.locate(col, row);
    p.color(14);
    p.print(Sjis(1, static_cast<char>(c)));
    p.locate(col, row);
    p.color(7);
    return c;
  }

  void write_back(int col, int row, int c) {
    Platform& p = pf();
    p.locate(col, row);
    p.color(7);
    p.print(Sjis(1, static_cast<char>(c)));
    p.locate(col, row);
  }

  // The value of a coordinate field as shown: a decimal is read in full precision.
  static double field_value(const Sjis& field) {
    Sjis t = sjis_trim(field);
    if (t.find('.') != Sjis::npos) t += "000000";
    return string_to_number(t);
  }

  Next take_edited_row(int row) {
    Platform& p = pf();
    PointTable& pts = k.points;
    p.locate(0, row);
    Sjis text = p.screen.row_text(row);
    double n = string_to_number(text);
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
    auto typed = [&](const CoordinateTable& t, long col, long width) {
      return as_shown(col, width) ? t.at(n) : field_value(mid(text, col, width));
    };
    const double shown_x = typed(pts.point_x, 19 + kk, 12);
    const double shown_y = typed(pts.point_y, 31 + kk, 12);
    const double shown_z = typed(pts.point_z, 43 + kk, 10);
    // A row with a value no coordinate may hold changes nothing: the reason is shown over
    // it, and the point's row below, to be overtyped anew.
    if (!usable_coordinate(shown_x) || !usable_coordinate(shown_y) || !usable_coordinate(shown_z)) {
      const Sjis why = " 座標が大きすぎます";
      p.print(why, Sjis(kLastEditColumn + 1 - why.size(), ' '), nl);
      show_current();
      return Next::Wait;
    }
    Sjis name = sjis_trim(mid(text, 6, 13 + kk));
    const Sjis& stored = pts.point_names.at(n);
    // A name field left as shown keeps the name whole (a longer one its rest too).
    if (as_shown(6, 13 + kk)) name = stored;
    else if (string_to_number(name) != 0) name = " " + name;
    rename_point(k, n, name);
    set_point_xyz(k, n, shown_x, shown_y, shown_z);
    Sjis& code = pts.point_codes.at(n);
    // A code field left as shown (the blanks after a short code included) keeps the code.
    if (!as_shown(54 + kk, 10 - kk) &&
        sjis_rtrim(left(code, 9 - kk)) != sjis_rtrim(mid(text, 54 + kk, 9 - kk)))
      code = mid(text, 54 + kk, 10 - kk);
    // A row typed into is a point stored there, counted at once: a save or a lookup by
    // number before the next pass of the main menu finds it.
    if (typed_into(1, kLastEditColumn + 1)) mark_point_stored(k, n);
    if (n > pts.point_count && point_slot_used(k, n)) pts.point_count = n;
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
  const Sjis& name = p.point_names.at(n);
  int kk = name_overflow(name);
  return print_using("##### &          &@ #######.### #######.### #####.### @",
                     {n, name, mid(name, 13, kk), p.point_x.at(n), p.point_y.at(n), p.point_z.at(n),
                      left(p.point_codes.at(n), 9 - kk)});
}

void browse_points(Kalvori& k) {
  k.work.direction_angle = k.work.next_point_no;
  browse_points_from(k);
}

void browse_points_from(Kalvori& k) {
  Browser b{k, 0, {}};
  b.run();
}

}  // namespace kal
