#include "points/point_list.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_lookup.h"
#include "points/point_name.h"
#include "points/point_pick.h"
#include "points/point_ref.h"

namespace kal {

namespace {

constexpr double kNoBound = 387420489;  // 9 to the power 9
constexpr int kListChannel = 1;

bool ends_with(const Sjis& t, char c) { return !t.empty() && t.back() == c; }

// The list holds one entry for each position of the table: a command that would add one
// more stops there, and the input keeps the list as it stands and says so.
struct ListFull {};

// The position of the next entry.
double next_entry(const Kalvori& k) {
  const double pos = k.work.selection_last < 0 ? 0 : k.work.selection_last + 1;
  if (pos > k.points.point_selection.bound()) throw ListFull{};
  return pos;
}

// Appends point n to the list, marks it in the view and echoes its name.
void append_marked(Kalvori& k, double n) {
  Work& w = k.work;
  PointTable& p = k.points;
  double pos = next_entry(k);
  std::int16_t stored = store_int16(n);
  p.point_selection.at(pos) = stored;
  w.selection_last = pos;
  w.marked_point = stored;
  plot_stored_point_highlighted(k);
  k.pf.print(p.point_names.at(stored), ",");
}

void append(Kalvori& k, double n) {
  Work& w = k.work;
  double pos = next_entry(k);
  k.points.point_selection.at(pos) = store_int16(n);
  w.selection_last = pos;
}

void end_echo_row(Kalvori& k) { k.pf.print(nl); }

// The end of a range: Enter takes the END the question shows, the highest number in
// use. Blanks are looked up as the name they are: they never stand for that Enter.
const Question kRangeEnd{.label = "   ~ no.",
                         .topic = 129,
                         .prompt = prompt_point,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Default,
                         .blanks_are_text = true};

// A range of numbers: the start from the answer before its "-", the end asked.

void select_range(Kalvori& k, Sjis start) {
  Work& w = k.work;
  Platform& pf = k.pf;
  strip_command_character(k, start);
  find_point_by_name(k, start);
  // A start that names no point ends the command; the lookup has said so.
  if (w.lookup_failed == w.tiny_value) return;
  double first = w.cur_y;
  pf.locate(35, -1);
  pf.print("END=", static_cast<double>(k.points.point_count));
  pf.locate(0, -1);
  const double shown_end = k.points.point_count;
  const Answer range_end_answer = ask_labelled(k, kRangeEnd, [&] { pf.print(kRangeEnd.label); });
  double last = std::max(shown_end, 1.0);  // (an empty table shows 0: no point 0 is listed)
  if (!range_end_answer.is_enter()) {
    find_point_by_name(k, range_end_answer.word());
    // A typed end that names no point ends the command: no range runs to another point.
    if (w.lookup_failed == w.tiny_value) {
      end_echo_row(k);
      return;
    }
    last = w.cur_y;
  }
  if (last >= first) {
    for (double n = first; n <= last; n += 1) append_marked(k, n);
  } else {
    for (double n = first; n >= last; n -= 1) append_marked(k, n);
  }
  end_echo_row(k);
}

// A corner's X ("F" takes the clicked spot) and Y: Enter is 0, no bound on that side; a
// word is asked again (it was 0 as well).
const Question kCornerX{.label = "X=",
                        .prompt = prompt_coordinate_pick,
                        .enter = Question::Enter::Default,
                        .commands = {"F"},
                        .below_low = " 座標が大きすぎます",
                        .above_high = " 座標が大きすぎます"};
const Question kCornerY{.label = "Y=",
                        .prompt = prompt_text,
                        .enter = Question::Enter::Default,
                        .below_low = " 座標が大きすぎます",
                        .above_high = " 座標が大きすぎます"};

// One corner of the rectangle: "F" (a click) or X and Y typed.
void ask_corner(Kalvori& k, const char* title, double x_topic, double y_topic, double& x, double& y) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.print(title, nl);
  w.help_topic = x_topic;
  const Answer typed_x = ask(k, kCornerX);
  if (typed_x.is_command("F")) {
    x = w.mouse_x;
    y = w.mouse_y;
    return;
  }
  x = typed_x.is_value() ? typed_x.value : 0;
  w.help_topic = y_topic;
  y = ask(k, kCornerY).value_or(0);
}

void select_rectangle(Kalvori& k) {
  Work& w = k.work;
  w.cur_y = 0;
  w.read_line = "X=";
  w.y_text = "Y=";
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ask_corner(k, "領域１点目", 197, 199, x1, y1);
  ask_corner(k, "領域対角", 198, 200, x2, y2);
  if (x1 == 0) x1 = -kNoBound;
  if (y1 == 0) y1 = -kNoBound;
  if (x2 == 0) x2 = kNoBound;
  if (y2 == 0) y2 = kNoBound;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  select_points_in_window(k, x1, x2, y1, y2);
}

// Half the side of the square about a point: Enter is 0 (the centre's spot alone); a word
// is asked again.
const Question kSquareReach{.label = "[10,20,30,40,50,70,100]ﾊﾝｲ=",
                            .topic = 201,
                            .prompt = prompt_text,
                            .low = 0,
                            .enter = Question::Enter::Default,
                            .above_high = " 座標が大きすぎます"};

void select_square(Kalvori& k, Sjis centre_answer) {
  Work& w = k.work;
  const PointTable& p = k.points;
  strip_command_character(k, centre_answer);
  add_looked_up_point(k, centre_answer);
  // Without a centre there is no square.
  if (w.lookup_failed == w.tiny_value) return;
  double centre = w.cur_y;
  const double r = ask(k, kSquareReach).value_or(0);
  double x = p.point_x.at(centre), y = p.point_y.at(centre);
  w.cur_y = centre;
  select_points_in_window(k, x - r, x + r, y - r, y + r);
}

void unmark_all(Kalvori& k) {
  long last = static_cast<long>(k.points.point_count);
  for (long i = 1; i <= last; ++i) {
    k.work.marked_point = static_cast<double>(i);
    plot_stored_point(k);
  }
}

void invert_list(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  long count = static_cast<long>(p.point_count);
  // The flags are the DXF plotted-point flags: after "H" the points of the list before
  // the inversion count as plotted, so that the DXF line add trims lines at their marks.
  const double base = static_cast<double>(p.point_capacity);
  for (long i = 0; i <= count; ++i) p.calc_points.at(base + static_cast<double>(i)) = 0;
  for (double e = 0; e <= w.selection_last; e += 1) {
    long n = p.point_selection.at(e);
    if (n >= 0 && n <= count) p.calc_points.at(base + static_cast<double>(n)) = 1;
    w.marked_point = n;
    plot_stored_point(k);
  }
  w.selection_last = -1;
  for (long i = 1; i <= count; ++i)
    if (p.calc_points.at(base + static_cast<double>(i)) != 1) append_marked(k, static_cast<double>(i));
  end_echo_row(k);
}

// A line of the written form (the point list's table): blanks, the digits of the number,
// and blanks to the end of its zone, the name after it.
bool written_point_list_line(std::string_view line) {
  static const auto kPointListZone = static_cast<std::size_t>(records::kPointListLine["点番号"].width);
  if (line.size() < kPointListZone) return false;
  std::size_t i = 0;
  while (i < kPointListZone && line[i] == ' ') ++i;
  const std::size_t digits = i;
  while (i < kPointListZone && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == digits || i == kPointListZone) return false;
  while (i < kPointListZone && line[i] == ' ') ++i;
  return i == kPointListZone;
}

void read_result_point_file(Kalvori& k) {
  Work& w = k.work;
  Files& f = k.pf.files;
  // Choosing the list changes none of the job's names: a save that asks for the points
  // by a list still writes the file chosen for it.
  const Sjis job = k.settings.ZA;
  const Sjis extension = w.file_extension;
  const Sjis job_file = w.file_path;
  const Sjis job_folder = w.data_folder;
  const Sjis current = f.current_folder();
  auto restore_job = [&] {
    k.settings.ZA = job;
    w.file_extension = extension;
    w.file_path = job_file;
    w.data_folder = job_folder;
    return_to_folder(k, current);
  };
  w.file_extension = ".DD";
  choose_open_file(k);
  if (w.file_path.empty()) {
    restore_job();
    go_to(Entry::RepeatLastProgram);
  }
  // The list is read from the ".DD" file of the chosen name.
  Sjis path = sjis_upper(w.file_extension) == ".DD" ? w.file_path : w.data_folder + k.settings.ZA + ".DD";
  restore_job();
  // A list that is not there is named, as the job's readers name a missing file.
  if (!f.exists(path)) {
    k.pf.color(10);
    k.pf.print(nl);
    k.pf.print(" ファイルがありません: ", path, nl);
    k.pf.color(7);
    go_to(Entry::RepeatLastProgram);
  }
  f.open(path, FileMode::Input, kListChannel);
  TextCursor in(f.take_input(kListChannel));
  f.close({kListChannel});
  // Each line begins with a point number (a name may follow), several numbers may stand
  // in a line apart by commas. A line as the result menu writes it, the number and blanks
  // filling the first 14 columns, holds that number and its name, commas and all: the
  // point it stands for is worked out as listed_point says, a line that stands for none
  // left out with the reason. What is no number of the table is named and left out too; a
  // list longer than the table ends there.
  ReadReport report;
  const std::size_t slash = sjis_rfind_char(path, '/');
  report.file = slash == Sjis::npos ? path : path.substr(slash + 1);
  // The list written again under this name would lose what was not taken.
  report.of_file(f, path);
  report.take_ctrl_z(in);
  const PointTable& p = k.points;
  // The written lines taken whole first: whether the list shows its numbers moved is read
  // from all of them.
  std::vector<PointRef> written;
  const RecordLayout& list_line = records::kPointListLine;
  const LayoutField &number_field = list_line["点番号"], &name_field = list_line["点名"];
  // The name as the line holds it, its leading blank included.
  const auto name_place = static_cast<std::size_t>(name_field.place - 1);
  for (TextCursor lines(in); !lines.eof();)
    if (const std::string_view line = lines.line_view(); written_point_list_line(line))
      written.push_back({field_number(field_text(list_line, number_field, line)).value_or(-1),
                         Sjis(line.substr(name_place))});
  const ListedNames listed = listed_names(k, written);
  w.selection_last = -1;
  bool full = false;
  while (!in.eof() && !full) {
    std::string_view line = in.line_view();
    const long at = in.line_number();
    // The name a written line holds after its number: the list keeps the point of that
    // name where the number has since gone to another point.
    std::string_view name;
    if (written_point_list_line(line)) {
      name = line.substr(name_place);
      line = line.substr(0, name_place);
    }
    for (std::size_t from = 0; from <= line.size() && !full;) {
      std::size_t comma = line.find(',', from);
      if (comma == std::string_view::npos) comma = line.size();
      const std::string_view field = sjis_trim_view(line.substr(from, comma - from));
      from = comma + 1;
      if (field.empty()) continue;
      // A point number is read by its whole text up to a blank (a name may follow it
      // there): "1O", a letter O typed for a zero, is no point 1.
      const std::size_t end = number_end(field, 0);
      const std::string_view number = field.substr(0, end);
      const bool whole = end == field.size() || field[end] == ' ';
      const double n = end == 0 || !whole || !spells_number(number) ? -1 : full_value(number);
      if (n < 0 || n > p.point_capacity || n != std::floor(n)) {
        report.bad(at, "点番号でないので飛ばしました: " + quoted_line(field, "欄"));
        continue;
      }
      if (w.selection_last + 1 > p.point_selection.bound()) {
        report.bad(at, "点数が上限を超えたので、ここから後は読みません");
        full = true;
        break;
      }
      // A number alone stands for its point, and 0 for none: the numbers start at 1.
      Sjis why;
      long held = static_cast<long>(n);
      if (!name.empty()) held = listed_point(k, {n, Sjis(name)}, listed, why);
      else if (held == 0) why = "点番号でないので飛ばしました: " + quoted_line(field, "欄");
      if (held == 0) {
        report.bad(at, why);
        continue;
      }
      append_marked(k, static_cast<double>(held));
    }
    // The lines after a full list are not read.
    if (full && !in.eof()) {
      const long next = in.line_number() + 1;
      in.line_view();
      report.passed_over(next, lines_left(in));
    }
  }
  end_echo_row(k);
  show_read_report(k, report);
}

// Keys of the entries 0..selection_last. The order is that of an exchange sort that
// swaps an entry with every later one whose key is not beyond it (below it for a
// descending sort): sorted by key, and entries of equal keys in the reverse of the order
// they had. A stable sort of the reversed list gives it in n log n; keys that do not
// order (a NaN coordinate) take the exchange itself.
template <class Key>
void exchange_sort(Kalvori& k, std::vector<Key> keys, bool descending) {
  Table<std::int16_t>& sel = k.points.point_selection;
  long last = static_cast<long>(k.work.selection_last);
  if (last < 1) return;
  bool ordered = true;
  if constexpr (std::is_floating_point_v<Key>)
    for (const Key& key : keys) ordered = ordered && !std::isnan(key);
  if (!ordered) {
    for (long i = 0; i < last; ++i) {
      for (long j = i + 1; j <= last; ++j) {
        const Key& a = keys[static_cast<std::size_t>(i)];
        const Key& b = keys[static_cast<std::size_t>(j)];
        bool swap = descending ? !(b < a) /* a <= b */ : !(a < b) /* a >= b */;
        if (swap) {
          std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
          std::swap(sel[i], sel[j]);
        }
      }
    }
    return;
  }
  std::vector<std::size_t> order(static_cast<std::size_t>(last) + 1);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return descending ? keys[b] < keys[a] : keys[a] < keys[b];
  });
  std::vector<std::int16_t> entries(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) entries[i] = sel[static_cast<long>(order[i])];
  for (std::size_t i = 0; i < order.size(); ++i) sel[static_cast<long>(i)] = entries[i];
}

void remove_repeats(Kalvori& k) {
  Work& w = k.work;
  Table<std::int16_t>& sel = k.points.point_selection;
  long last = static_cast<long>(w.selection_last);
  std::vector<std::int16_t> kept;
  std::vector<char> seen(65536, 0);
  for (long i = 0; i <= last; ++i) {
    char& s = seen[static_cast<std::uint16_t>(sel[i])];
    if (!s) kept.push_back(sel[i]);
    s = 1;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) sel[static_cast<long>(i)] = kept[i];
  w.selection_last = static_cast<double>(kept.size()) - 1;
}

}  // namespace

void blank_leading_caret(Sjis& t) {
  if (!t.empty() && t[0] == '^') t = typed_name(t);
}

void strip_command_character(Kalvori& k, Sjis& text) {
  if (!text.empty()) text.pop_back();
  k.work.replace_from_text = text;
}

void add_looked_up_point(Kalvori& k, const Sjis& answer) {
  find_point_by_name(k, answer);
  if (k.work.lookup_failed != k.work.tiny_value) append(k, k.work.cur_y);
}

void select_points_in_window(Kalvori& k, double x_min, double x_max, double y_min, double y_max) {
  const PointTable& p = k.points;
  double skip = k.work.cur_y;
  long last = static_cast<long>(p.point_count);
  for (long i = 1; i <= last; ++i) {
    if (static_cast<double>(i) == skip) continue;
    double x = p.point_x[i], y = p.point_y[i];
    if (x >= x_min && x <= x_max && y >= y_min && y <= y_max) append_marked(k, static_cast<double>(i));
  }
  end_echo_row(k);
}

void select_points_by_match(Kalvori& k, const Sjis& t) {
  const PointTable& p = k.points;
  bool mark = t >= Sjis("0") && t <= Sjis("9");
  if (!mark) {
    for (long i : points_named_from(p, t)) append_marked(k, static_cast<double>(i));
    end_echo_row(k);
    return;
  }
  long last = static_cast<long>(p.point_count);
  for (long i = 1; i <= last; ++i)
    if (mid(p.point_codes[i], 2, 1) == t) append_marked(k, static_cast<double>(i));
  end_echo_row(k);
}

Sjis build_name_sort_key(const Sjis& name) {
  long p = 0;
  for (long pos = 1; pos <= 16; ++pos) {
    unsigned char c = pos <= static_cast<long>(name.size())
                          ? static_cast<unsigned char>(name[static_cast<std::size_t>(pos - 1)])
                          : '0';
    if (c < 48 || c > 59) p = pos;
  }
  Sjis rest = mid(name, p + 1, 16);
  double number = rest.empty() ? 0 : string_to_number(rest);
  return left(name, p) + right_aligned(number_to_string(number), 16);
}

namespace {

// The order of the list: the letter's case counts (a capital descends); Enter is "a",
// any other answer leaves the list as it is.
const Question kSortOrder{.label = "ソート種類  [ a A x X y Y z Z J (a=名,大=昇,小=降)] a ",
                          .topic = 16,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default};

}  // namespace

void sort_point_selection(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const Answer order = ask(k, kSortOrder);
  Sjis a = order.is_default() ? Sjis("a") : order.word();
  if (w.selection_last < 1) return;  // fewer than two entries
  if (a == "J") {
    remove_repeats(k);
    return;
  }
  if (a.size() != 1) return;
  char c = a[0];
  bool descending = c == 'A' || c == 'X' || c == 'Y' || c == 'Z';
  char lower = descending ? static_cast<char>(c - 'A' + 'a') : c;
  long last = static_cast<long>(w.selection_last);
  if (lower == 'a') {
    std::vector<Sjis> keys;
    for (long i = 0; i <= last; ++i)
      keys.push_back(build_name_sort_key(p.point_names.at(p.point_selection[i])));
    exchange_sort(k, std::move(keys), descending);
  } else if (lower == 'x' || lower == 'y' || lower == 'z') {
    const CoordinateTable& t = lower == 'x' ? p.point_x : lower == 'y' ? p.point_y : p.point_z;
    std::vector<double> keys;
    for (long i = 0; i <= last; ++i) keys.push_back(t.at(p.point_selection[i]));
    exchange_sort(k, std::move(keys), descending);
  }
}

KeptSelection::KeptSelection(Kalvori& k) : k_(k), last_(k.work.selection_last) {
  const auto& all = k.points.point_selection.raw();
  const long count = static_cast<long>(last_) + 1;
  if (count > 0)
    entries_.assign(all.begin(), all.begin() + std::min<long>(count, static_cast<long>(all.size())));
}

KeptSelection::~KeptSelection() {
  auto& all = k_.points.point_selection.raw();
  std::copy(entries_.begin(), entries_.begin() + std::min(entries_.size(), all.size()), all.begin());
  k_.work.selection_last = last_;
}

// An entry of the list: a point, a range "A-" or "A+", or one of the list's commands;
// Enter ends the list.
const Question kListEntry{.label = "no.",
                          .topic = 15,
                          .prompt = prompt_point,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Leaves,
                          .commands = {"*", "/", "H", "S", "F", "M", "L", "J", "I"}};

namespace {

// One answer of the list input other than Enter: the command it is, or the point it
// names. False for "*", which starts the input over.
bool run_list_command(Kalvori& k, const Sjis& t) {
  const Sjis u = sjis_upper(t);
  if (ends_with(t, '-')) {
    select_range(k, t);
  } else if (t == "/") {
    select_rectangle(k);
  } else if (ends_with(t, '+')) {
    select_square(k, t);
  } else if (t == "*") {
    unmark_all(k);
    return false;
  } else if (u == "H") {
    invert_list(k);
  } else if (u == "S") {
    sort_point_selection(k);
  } else if (ends_with(t, '=')) {
    Sjis match = t;
    strip_command_character(k, match);
    select_points_by_match(k, match);
  } else if (u == "F") {
    read_result_point_file(k);
  } else {
    add_looked_up_point(k, t);
  }
  return true;
}

}  // namespace

void prompt_point_list(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // A pick inside the list (a point typed by "I") takes no list of its own, which would
  // put its points in this one's place, nor an entry of this one as its point.
  const PickListPlace inside_the_list(k, kNoPickList);
  for (;;) {  // start over with an empty list
    w.selection_last = -1;
    w.cur_y = w.last_point;
    w.lookup_retry = 0;
    for (;;) {
      if (w.quiet_prompt_flag == 0) {
        pf.locate(26, -1);
        pf.color(3);
        pf.print("[[-,+,=],*,/,H,M,L,J,I,S,F,Q]");
        pf.color(5);
        pf.print(w.selection_last + 1);
        pf.color(7);
        pf.locate(0, -1);
      }
      pf.color(7);
      const Answer entry = ask(k, kListEntry);
      if (entry.leaves()) {
        w.selection_pos = 0;
        return;
      }
      Sjis t = entry.word();
      blank_leading_caret(t);
      try {
        if (!run_list_command(k, t)) break;
      } catch (const ListFull&) {
        end_echo_row(k);
        pf.print(" 一覧は ", sjis_trim(number_to_string(k.points.point_selection.bound() + 1)),
                 " 点までなので、ここから後は入れませんでした", nl);
      }
    }
  }
}

}  // namespace kal
