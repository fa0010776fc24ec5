#include "points/coordinate_printout.h"

#include <cmath>

#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_list.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

namespace {

constexpr int kLastColumn = 6;

double decimals_of(double unit) { return std::log(unit) / std::log(10.0); }

}  // namespace

CodeParts code_parts(std::string_view code) {
  const std::size_t head = bytes_of_chars(code, 1);
  const std::size_t mark = bytes_of_chars(code, 2);
  return {Sjis(code.substr(0, head)), Sjis(code.substr(head, mark - head)), Sjis(code.substr(mark))};
}

Sjis mark_text_of(const Sjis& code) {
  static const char* const kMarks[10] = {"0 　", "1 ・", "2 ◇", "3 □",  "4 △",
                                         "5 ○",  "6 §",  "7 ×", "8 ＋", "9 ＊"};
  const Sjis mark = code_parts(code).mark;
  if (mark.size() != 1 || mark[0] < '0' || mark[0] > '9') return {};
  return kMarks[mark[0] - '0'];
}

[[noreturn]] void print_coordinate_list(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  PrintColumnTable& t = k.print_columns;
  w.report_title = "座標リスト";
  prompt_point_list(k);
  if (w.selection_last < 0) go_to(Entry::FinishComputation);

  double longest = 8;
  for (double e = w.selection_pos; e <= w.selection_last; ++e) {
    double len = static_cast<double>(p.point_names.at(p.point_selection.at(e)).size());
    if (len > longest) longest = len;
  }
  if (longest > 16) longest = 16;

  const double xy = 9 + decimals_of(k.settings.TN), z = 7 + decimals_of(k.settings.TZ);
  const char* const titles[7] = {"点番", "点名", "Ｘ", "Ｙ", "Ｚ", "ﾏｰｸ", "ｺｰﾄﾞ"};
  const double widths[7] = {7, longest + 2, xy, xy, z, 8, 8};
  const double flags[7] = {-1, 1, 1, 1, 1, -1, -1};
  for (int c = 0; c <= kLastColumn; ++c) {
    t.print_column_titles.at(c) = titles[c];
    t.print_column_widths.at(c) = widths[c];
    t.print_column_flags.at(c) = flags[c];
  }
  choose_print_columns(k, kLastColumn, false);
  build_print_heading(k, kLastColumn);
  pf.fprint(5, w.print_heading_line, nl);

  auto on = [&t](int c) { return t.print_column_flags.at(c) == 1; };
  // Widths and decimals as whole numbers (LOG(1000)/LOG(10) is just below 3).
  auto width = [&t](int c) { return static_cast<double>(float_to_int32(t.print_column_widths.at(c))); };
  for (double e = w.selection_pos; e <= w.selection_last; ++e) {
    const double n = p.point_selection.at(e);
    const Sjis& name = p.point_names.at(n);
    const Sjis& code = p.point_codes.at(n);
    Sjis line;
    if (on(0)) line = right_aligned(number_to_string(n), static_cast<std::size_t>(width(0)));
    if (on(1)) {
      if (name.size() <= 16) {
        // The name and 16 blanks in its column, shortened to it before a character (a blank
        // for the part of one).
        const Sjis text = name + Sjis(16, ' ');
        const std::size_t room =
            std::min(text.size(), static_cast<std::size_t>(std::max(float_to_int32(width(1) - 2), 0)));
        const Sjis shown = left_whole_chars(text, room);
        line += "  " + shown + Sjis(room - shown.size(), ' ');
      } else {
        // A long name takes a line of its own; the values follow under it.
        pf.fprint(5, line, "  ", name, nl);
        line = on(0) ? Sjis(7, ' ') : Sjis();
        line += "  " + string_of_blanks(width(1) - 2);
      }
    }
    // A coordinate wider than its column is written whole and named.
    if (on(2)) line += print_column_number(k, 2, p.point_x.at(n), 9);
    if (on(3)) line += print_column_number(k, 3, p.point_y.at(n), 9);
    if (on(4)) line += print_column_number(k, 4, p.point_z.at(n), 7);
    const Sjis mark = mark_text_of(code);
    if (on(5))
      line += left_whole_chars("  " + mark + Sjis(8, ' '), static_cast<std::size_t>(std::max(0.0, width(5))));
    if (on(6)) {
      const CodeParts parts = code_parts(code);
      line += "  " + left_whole_chars(mark.empty() ? parts.mark + parts.proper : parts.proper, 99);
    }
    pf.fprint(5, line, nl);
    w.last_point = n;
    k.points.calc_points.at(e) = store_int16(n);
  }
  w.calc_point_count = w.selection_last + 1;
  w.selection_pos = w.selection_last + 1;
  go_to(Entry::FinishComputation);
}

}  // namespace kal
