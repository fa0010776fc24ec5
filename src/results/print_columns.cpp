// The print-column table: the reverse traverses' column layout, the selection screen
// and the heading line above the columns.
#include <cmath>
#include <functional>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/settings_file.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

struct ColumnLayout {
  const char* title;
  bool on;
};

const ColumnLayout kResultColumns[18] = {
    {"点番", false},    {"点名", true},      {"Ｘ", true},        {"Ｙ", true},      {"Ｚ", false},
    {"ｘ", false},      {"ｙ", false},       {"ｚ", false},       {"方向角", true},  {"夾角", true},
    {"水平距離", true}, {"球面距離", false}, {"追加距離", false}, {"斜距離", false}, {"斜追距", false},
    {"斜角", false},    {"勾配％", false},   {"点名.", false},
};

// A column's title (typed or clicked) turns it on or off; Enter ends the choice.
const Question kPrintColumn{.label = "ﾌﾟﾘﾝﾄ出力項目選択",
                            .topic = 179,
                            .prompt = prompt_number,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Leaves};

double decimals_of(double unit) { return std::log(unit) / std::log(10.0); }

}  // namespace

Sjis heading_segment(const Sjis& title, double width) {
  Sjis padded = Sjis(10, ' ') + title + Sjis(10, ' ');
  double start = float_floor((static_cast<double>(title.size()) + 20) / 2 - width / 2);
  long n = float_to_int32(width);
  Sjis seg = mid(padded, static_cast<long>(start), n);
  // A segment that ends inside a double-byte character keeps its width: the lone first
  // byte becomes a blank.
  std::size_t after = static_cast<std::size_t>(start - 1) + seg.size();
  if (!seg.empty() && left_whole_chars(padded, after).size() < after) seg.back() = ' ';
  return seg;
}

void build_print_heading(Kalvori& k, int last_column) {
  PrintColumnTable& t = k.print_columns;
  Sjis& h = k.work.print_heading_line;
  h.clear();
  for (int c = 0; c <= last_column; ++c)
    if (t.print_column_flags.at(c) == 1)
      h += heading_segment(t.print_column_titles.at(c), t.print_column_widths.at(c));
}

void choose_print_columns(Kalvori& k, int last_column, const std::function<bool(int)>& listed,
                          bool blank_line_after_title) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PrintColumnTable& t = k.print_columns;
  double kept_mode = w.plain_input_mode;
  w.plain_input_mode = 1;
  for (;;) {
    pf.cls();
    pf.print("ﾌﾟﾘﾝﾄ出力項目選択", nl);
    if (blank_line_after_title) pf.print(nl);
    const Answer a = ask_labelled(k, kPrintColumn, [&] {
      for (int c = 0; c <= last_column; ++c) {
        if (!listed(c)) continue;
        pf.print(" ");
        pf.color(float_to_int32(3 * t.print_column_flags.at(c) + 10));
        pf.print(t.print_column_titles.at(c));
        pf.color(7);
        pf.print(" ");
      }
    });
    if (a.leaves()) break;
    // Every title is compared, also those not listed.
    for (int c = 0; c <= last_column; ++c)
      if (t.print_column_titles.at(c) == a.recorded_line())
        t.print_column_flags.at(c) = -t.print_column_flags.at(c);
  }
  w.plain_input_mode = kept_mode;
}

void choose_print_columns(Kalvori& k, int last_column, bool hide_running_sums) {
  choose_print_columns(
      k, last_column, [hide_running_sums](int c) { return !(hide_running_sums && (c == 12 || c == 14)); },
      true);
}

void select_print_columns(Kalvori& k) {
  Work& w = k.work;
  Settings& s = k.settings;
  PrintColumnTable& t = k.print_columns;
  // The longest point name, at least 8 and at most 16 bytes (point 1 is measured even
  // when the table is empty).
  double longest = 8;
  for (double i = 1;; ++i) {
    double len = static_cast<double>(k.points.point_names.at(i).size());
    if (len > longest) longest = len;
    if (i + 1 > k.points.point_count) break;
  }
  if (longest > 16) longest = 16;

  double xy = 9 + decimals_of(s.TN), z = 7 + decimals_of(s.TZ), d = 7 + decimals_of(s.T);
  const double widths[18] = {7, longest + 2, xy, xy, z, z, z, z, 12, 12, d, d, d, d, d, 12, 10, longest + 2};
  for (int c = 0; c < 18; ++c) {
    t.print_column_titles.at(c) = kResultColumns[c].title;
    t.print_column_widths.at(c) = widths[c];
    t.print_column_flags.at(c) = kResultColumns[c].on ? 1 : -1;
  }
  if (s.ZE == 3)
    for (int c : {4, 13, 15}) t.print_column_flags.at(c) = 1;

  if (w.reverse_traverse_print_mode != 2) choose_print_columns(k, 17, std::lround(w.menu_k) == 5);
  build_print_heading(k, 17);

  bool heights = false;
  for (int c : {7, 12, 13, 14, 15, 16}) heights = heights || t.print_column_flags.at(c) == 1;
  if (heights) {
    // The values kept are the user's own, also when they are forced already (columns
    // chosen a second time before they were given back).
    w.saved_vv = users_vv(k);
    w.saved_ze = users_ze(k);
    w.heights_forced = 1;
    s.VV = 90;
    s.ZE = 3;
  }
  bool sphere = t.print_column_flags.at(11) == 1;
  if (sphere) offer_scale_factor(k);
  k.pf.fprint(5, w.print_heading_line, nl);
}

}  // namespace kal
