#include "points/point_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "results/results.h"

namespace kal {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kNameField = 16;

// The name as files are given it.
Sjis bare_name(const Sjis& name) { return Sjis(written_name(name)); }

// The point file's columns, as its table places them.
const LayoutField& prn_field(const char* label) { return records::kPointFileLine[label]; }

// What the point file writes before a code: its reader takes one apostrophe off the head
// of a code (the spreadsheet's mark of a text cell), so a code that begins with one is
// written behind one more, and comes back whole.
std::string_view code_guard(std::string_view code) { return !code.empty() && code[0] == '\'' ? "'" : ""; }

// The point file's line of point i, under `name`, with its line end, built in place at
// `d` when it is of the usual size (kLine bytes at most) and each value fits its field:
// gives the byte after it, or null (the bytes at d are then of no use). The bytes are
// those write_record gives for the same values (a name longer than its columns written
// whole up to its room, the later columns moved), without building the values' texts.
char* put_point_file_line(const PointTable& p, long i, std::string_view name, char* d) {
  static const std::size_t name_columns = static_cast<std::size_t>(prn_field("点名").width);
  static const std::size_t name_room = static_cast<std::size_t>(prn_field("点名").bytes());
  static const std::size_t value_columns = static_cast<std::size_t>(prn_field("X").width);
  static const bool laid_out =
      prn_field("X").place == static_cast<long>(name_columns) + 2 &&
      prn_field("Y").place == prn_field("X").place + static_cast<long>(value_columns) + 1 &&
      prn_field("Z").place == prn_field("Y").place + static_cast<long>(value_columns) + 1 &&
      prn_field("記号").place == prn_field("Z").place + static_cast<long>(value_columns) + 1 &&
      value_columns == 13 && prn_field("X").decimals == 4 && name_columns <= kNameField;
  const Sjis& code = p.point_codes[i];
  if (!laid_out || name.size() > name_room || name.find(' ') != std::string_view::npos ||
      !is_whole_sjis(code))
    return nullptr;
  const std::size_t guard = code_guard(code).size();
  if (name.size() + guard + code.size() > LineBlock::kLine - kNameField - 3 * (value_columns + 1) - 3)
    return nullptr;
  const double xyz[3] = {p.point_x[i], p.point_y[i], p.point_z[i]};
  char* const start = d;
  std::memcpy(d, "                 ", name_columns + 1);
  d = put_text(d, name);
  if (d < start + name_columns) d = start + name_columns;
  *d++ = ' ';
  // Each value rounded to 4 decimals, written from its whole number of ten-thousandths.
  for (double v : xyz) {
    std::int64_t units = 0;
    if (!round_4_decimals_scaled(v, units) ||
        !put_scaled_field<8, 4>(d, static_cast<std::uint64_t>(units < 0 ? -units : units), units < 0))
      return nullptr;
    d += value_columns;
    *d++ = ' ';
  }
  d = put_text(d, code_guard(code));
  d = put_text(d, code);
  *d++ = '\r';
  *d++ = '\n';
  return d;
}

// The text of a point file's value: rounded to 4 decimals, as its field writes it.
Sjis prn_value_text(double v) {
  Sjis field;
  std::int64_t units = 0;
  if (!round_4_decimals_scaled(v, units) ||
      !append_scaled_field(field, static_cast<std::uint64_t>(units < 0 ? -units : units), units < 0, 8, 4)) {
    const double value = round_4_decimals(v);
    if (!append_plain_field(field, value, 8, 4)) PictureFormat("########.####").append_number(field, value);
  }
  return sjis_trim(field);
}

// The same line of any size, placed by the point file's table, appended to `line`. The
// code follows from its column as it stands: its reader takes it from there, a comma or
// a tab in it included. The save has refused the names and values no field takes.
void append_point_file_line(const PointTable& p, long i, std::string_view name, Sjis& line) {
  const std::vector<Sjis> values{Sjis(name), prn_value_text(p.point_x[i]), prn_value_text(p.point_y[i]),
                                 prn_value_text(p.point_z[i]), Sjis()};
  line += record_line(records::kPointFileLine, values, "PRN");
  line += code_guard(p.point_codes[i]);
  line += sjis_shown(p.point_codes[i]);  // half a character as "?"
  line += "\r\n";
}

// The short list's line of point i under `name` (at most 8 bytes: the name rule's name
// for the D stream), placed by the D stream's table; the code follows from its column as
// it stands. The send has refused the values no field takes.
Sjis short_list_line(Kalvori& k, long i, std::string_view name) {
  PointTable& p = k.points;
  auto value = [&k](double v) { return sjis_trim(print_using("#######.###", {round_coordinate(k, v)})); };
  const std::vector<Sjis> values{Sjis(name), value(p.point_x[i]), value(p.point_y[i]), value(p.point_z[i]),
                                 Sjis()};
  return record_line(records::kDStreamLine, values, "D") +
         sjis_shown(p.point_codes[i]);  // half a character as "?"
}

// Sets `word` to the text up to and including the first blank of `rest`; `rest` becomes
// what follows, trimmed (with a blank appended when `more`). The buffers keep their room
// from line to line.
void take_word(Sjis& rest, bool more, Sjis& word) {
  std::size_t b = rest.find(' ');
  if (b == Sjis::npos) b = rest.size() - 1;
  word.assign(rest, 0, b + 1);
  const std::string_view kept = sjis_trim_view(std::string_view(rest).substr(b));
  const std::size_t from = static_cast<std::size_t>(kept.data() - rest.data());
  rest.erase(from + kept.size());
  rest.erase(0, from);
  if (more) rest += ' ';
}

// The text holds an exponent letter.
bool has_exponent(std::string_view t) {
  for (char c : t)
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') return true;
  return false;
}

// A number field of a point line: the text trimmed with "000000" appended (".000000"
// without a point), so that its precision follows from the digits it then holds. An
// exponent is read as written.
double point_text_value(std::string_view field) {
  std::string_view t = sjis_trim_view(field);
  std::size_t end = number_end(t, 0);
  if (end < t.size() && end > 0) t = t.substr(0, end);
  if (has_exponent(t)) return value_or_zero(t);
  const std::string_view more = t.find('.') == std::string_view::npos ? ".000000" : "000000";
  char buf[64];
  if (t.size() + more.size() > sizeof buf) return value_or_zero(Sjis(t) + Sjis(more));
  t.copy(buf, t.size());
  more.copy(buf + t.size(), more.size());
  return value_or_zero(std::string_view(buf, t.size() + more.size()));
}

// A point line of plain words (as this program writes them): the name from the first
// byte up to a blank, then three plain decimals separated by blanks, then the code. Gives
// the same name, values and code as the general reading below; false for anything it is
// not sure of (a line starting or a name ending in a blank of either width, a word that
// is not a plain decimal, fewer than three words), which the general reading then takes.
bool plain_point_line(std::string_view line, std::string_view& name, double (&xyz)[3],
                      std::string_view& code) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  if (line.empty() || sjis_ltrim_view(line).size() != line.size()) return false;
  const auto* blank = static_cast<const char*>(std::memchr(begin, ' ', line.size()));
  if (!blank) return false;
  name = std::string_view(begin, static_cast<std::size_t>(blank - begin));
  if (sjis_rtrim_view(name).size() != name.size()) return false;
  const char* q = blank;
  for (double& value : xyz) {
    while (q != end && *q == ' ') ++q;
    const char* stop = nullptr;
    const auto v = leading_plain_decimal(q, end, stop, 6);
    if (!v || (stop != end && *stop != ' ')) return false;
    value = *v;
    q = stop;
  }
  code = sjis_trim_view(std::string_view(q, static_cast<std::size_t>(end - q)));
  return true;
}

// The point file's columns as its table places them (from 0): the name's columns, the
// first column of X, Y and Z, the columns and decimals each has, and the code's column;
// `usual`: laid out as the one-pass writer and reader take it (the name in 16 columns,
// each value right-aligned in 13 with 4 decimals, one blank column between the fields).
struct PointFileColumns {
  std::size_t name, value[3], value_width, code;
  int decimals;
  bool usual;
};

const PointFileColumns& point_file_columns() {
  static const PointFileColumns c = [] {
    const RecordLayout& r = records::kPointFileLine;
    auto at = [](const LayoutField& f) { return static_cast<std::size_t>(f.place - 1); };
    const LayoutField &name = r["点名"], &x = r["X"], &y = r["Y"], &z = r["Z"], &code = r["記号"];
    PointFileColumns out{static_cast<std::size_t>(name.width),
                         {at(x), at(y), at(z)},
                         static_cast<std::size_t>(x.width),
                         at(code),
                         x.decimals,
                         false};
    out.usual = name.grows && x.right && y.right && z.right && y.width == x.width && z.width == x.width &&
                y.decimals == x.decimals && z.decimals == x.decimals && at(x) == out.name + 1 &&
                at(y) == at(x) + out.value_width + 1 && at(z) == at(y) + out.value_width + 1 &&
                at(code) == at(z) + out.value_width + 1 && out.name == kNameField && out.value_width == 13 &&
                out.decimals == 4;
    return out;
  }();
  return c;
}

// The end of a point line's name as the point file's table places it: its first blank;
// but a name that holds a blank within its columns ("R 1", as another program may write
// it), the text in those columns before the blank column after them, is read whole.
std::size_t written_name_end(std::string_view line) {
  const PointFileColumns& c = point_file_columns();
  const std::size_t b = line.find(' ');
  if (b == 0 || b == std::string_view::npos || b >= c.name || line.size() <= c.name || line[c.name] != ' ')
    return b;
  const std::size_t next = line.find_first_not_of(' ', b);
  if (next >= c.name) return b;
  const std::size_t end = line.find_last_not_of(' ', c.name - 1) + 1;
  // (A name of half a character is no name of the table: the words read the line.)
  return is_whole_sjis(line.substr(0, end)) ? end : b;
}

// A point line laid out as append_point_file_line writes it, by the point file's table:
// the name filled with blanks to its columns (or longer: the fields after it move right
// by as much), the blank column, then X, Y and Z each right-aligned in its columns with
// its decimals and a blank column after it (an editor may have dropped the last), then
// the code. Gives the column the code starts in (the line's length or beyond when it has
// none), or 0 for a line laid out otherwise.
std::size_t written_code_column(std::string_view line) {
  const PointFileColumns& c = point_file_columns();
  const std::size_t b = written_name_end(line);
  if (b == 0 || b == std::string_view::npos) return 0;
  // The name runs to its first blank; past its columns it moves the rest right.
  const std::size_t shift = b > c.name ? b - c.name : 0;
  const std::size_t gap = c.value[0] + shift;  // the first column after the blanks
  if (line.size() <= gap - 1 || line.find_first_not_of(' ', b) < gap) return 0;
  std::size_t at = 0;
  const std::size_t point = static_cast<std::size_t>(c.decimals) + 1;
  for (const std::size_t first : c.value) {
    at = first + shift;
    if (line.size() < at + c.value_width) return 0;
    // Right-aligned: blanks, a "-" or none, digits with the point before the decimals.
    std::string_view v = line.substr(at, c.value_width);
    v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
    if (!v.empty() && v[0] == '-') v.remove_prefix(1);
    if (v.size() < point || v[v.size() - point] != '.') return 0;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (i != v.size() - point && (v[i] < '0' || v[i] > '9')) return 0;
    at += c.value_width;
    if (at < line.size() && line[at] != ' ') return 0;
  }
  return c.code + shift;
}

// A point line laid out as the point file's table places it (written_code_column), each
// field read whole from its columns: the name (to its first blank), X, Y and Z, and the
// code from its column (as it stands in a file of blanks, else without the blanks around
// it). Gives what the general reading gives such a line; false for any other line, and
// for one that reading takes otherwise (a name beginning or ending in a double-byte
// blank, a value it does not read in one pass), which it then reads.
bool table_point_line(std::string_view line, bool blanks, std::string_view& name, double (&xyz)[3],
                      std::string_view& code) {
  const std::size_t column = written_code_column(line);
  if (column == 0 || sjis_ltrim_view(line).size() != line.size()) return false;
  const PointFileColumns& c = point_file_columns();
  const std::size_t b = written_name_end(line);
  name = line.substr(0, b);
  if (sjis_rtrim_view(name).size() != name.size()) return false;
  const std::size_t shift = b > c.name ? b - c.name : 0;
  for (int j = 0; j < 3; ++j) {
    const std::string_view field = line.substr(c.value[j] + shift, c.value_width);
    const std::string_view text = sjis_ltrim_view(field);
    const char* stop = nullptr;
    const auto v = leading_plain_decimal(text.data(), text.data() + text.size(), stop, 6);
    if (!v || stop != text.data() + text.size()) return false;
    xyz[j] = *v;
  }
  const std::string_view rest = column < line.size() ? line.substr(column) : std::string_view();
  code = sjis_trim_view(rest);
  if (blanks && !code.empty()) code = sjis_rtrim_view(rest);
  return true;
}

// Whether the n bytes from p (16 at most) are all blanks: two words that may overlap.
bool blanks_only(const char* p, std::size_t n) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
    return a == kBlanks && b == kBlanks;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != ' ') return false;
  return true;
}

// The value of eight digit bytes (each already less '0'), the first the highest.
std::uint64_t eight_digits(std::uint64_t d) {
  d = ((d & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
  d = ((d & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  return ((d & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// The digit bytes less '0' of a word whose bytes are all digits; false when one is not
// (a byte below "0" borrows its top bit, one above "9" carries into it; the bytes before
// the first such are digits and pass nothing on, so that one is always marked).
bool digit_word(std::uint64_t w, std::uint64_t& d) {
  d = w - 0x3030303030303030ull;
  return ((d | (w + 0x4646464646464646ull)) & 0x8080808080808080ull) == 0;
}

// A value field of a point line as append_point_file_line writes it: 13 columns of
// blanks, a "-" or none, digits, the point in the ninth column and four decimals. Gives
// its whole number of ten-thousandths; false for a field laid out otherwise (and on a
// machine that does not keep its bytes lowest first).
bool written_value_field(const char* f, std::uint64_t& units, bool& negative) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (f[8] != '.') return false;
  std::uint64_t w, d;
  // The four decimals.
  std::uint32_t w4;
  std::memcpy(&w4, f + 9, 4);
  if (!digit_word(static_cast<std::uint64_t>(w4) << 32 | 0x30303030u, d)) return false;
  const std::uint64_t decimals = eight_digits(d);
  // The eight columns before the point: blanks, then a "-" or none, then digits.
  std::memcpy(&w, f, 8);
  const std::uint64_t not_blank = w ^ 0x2020202020202020ull;
  int k = not_blank == 0 ? 8 : std::countr_zero(not_blank) / 8;
  negative = k < 8 && f[k] == '-';
  if (negative) ++k;
  std::uint64_t whole = 0;
  if (k < 8) {
    // The columns before the digits read as "0", so that nothing is borrowed from them.
    const std::uint64_t digits = ~std::uint64_t{0} << (8 * k);
    if (!digit_word((w & digits) | (0x3030303030303030ull & ~digits), d)) return false;
    whole = eight_digits(d);
  }
  units = whole * 10000 + decimals;
  return true;
}

// A point line as append_point_file_line writes it, read in one pass: the layout
// written_code_column accepts, with the three values read from their digits, and the code
// from its column. Gives the name, values and code that plain_point_line and the code's
// column give such a line (a line of blank-separated words): the name is the text up to
// the first blank, and each value is its digits over 10^4 rounded once, as the plain
// reading of a decimal of more than seven digits (the four decimals and the six zeros the
// reading adds) gives it; 0 for no digit but zeros. False for any other line, and for a
// value of one digit, which is read in single precision: the usual roads then take it.
bool written_point_line(std::string_view line, std::string_view& name, double (&xyz)[3],
                        std::string_view& code) {
  // (The columns of the table, which the one pass reads as the usual layout only.)
  const PointFileColumns& c = point_file_columns();
  const std::size_t kValueField = c.value_width;
  const std::size_t size = line.size();
  if (size == 0 || !c.usual) return false;
  const auto first = static_cast<unsigned char>(line[0]);
  if (first == ' ' || (first == 0x81 && sjis_ltrim_view(line).size() != size)) return false;
  const auto* blank = static_cast<const char*>(std::memchr(line.data(), ' ', size));
  if (!blank) return false;
  const auto b = static_cast<std::size_t>(blank - line.data());
  name = line.substr(0, b);
  if (sjis_rtrim_view(name).size() != b) return false;
  // Blanks from the name's end through the column before X's field.
  std::size_t at = std::max(b, c.name);
  if (size <= at || !blanks_only(line.data() + b, at + 1 - b)) return false;
  ++at;
  for (double& value : xyz) {
    if (size < at + kValueField) return false;
    std::uint64_t units = 0;
    bool negative = false;
    if (!written_value_field(line.data() + at, units, negative)) return false;
    if (units != 0 && units < 10) return false;
    const double v = static_cast<double>(units) / 1e4;  // below 10^12: exact, one rounding
    value = units == 0 ? 0.0 : negative ? -v : v;
    at += kValueField;
    if (at < size && line[at] != ' ') return false;
    ++at;
  }
  // The code as written in its column; none when only blanks follow Z.
  code = at < size ? line.substr(at) : std::string_view();
  code = sjis_trim_view(code).empty() ? std::string_view() : sjis_rtrim_view(code);
  return true;
}

bool skipped_line(std::string_view line) {
  if (line.size() < 2) return true;
  if (static_cast<unsigned char>(line[0]) < 32) return true;
  return line.substr(0, 6) == "  点名";
}

}  // namespace

Sjis bad_number_note(std::string_view field, double taken) {
  const std::string_view t = sjis_trim_view(field);
  const std::size_t end = number_end(t, 0);
  if (end == 0) return "数値でない欄を0にしました: " + Sjis(t);
  return "数値の後ろを読み捨てて " + sjis_trim(number_to_string(taken)) + " としました: " + Sjis(t);
}

namespace {

// A value field of a point line (its text without the blanks about it), read with the
// point file's precision rule: a plain decimal in one pass; any other text checked and
// read as written, a field that is no number read as 0 (or as its leading number) and
// reported under line `n`.
double point_value(std::string_view v, ReadReport& report, long n) {
  if (const auto quick = plain_decimal_value(v, 6)) return *quick;
  double value = point_text_value(v);
  const std::string_view lead = v.substr(0, number_end(v, 0));
  if (!usable_coordinate(value) || (!lead.empty() && !spells_number(lead))) {
    // A number no coordinate may hold, or beyond what a double holds (alone or before
    // other text): the point is not taken, its figure named as the file holds it.
    value = figure_not_taken(v, report, n);
  } else if (!v.empty() && !spells_number(v)) {
    report.bad(n, bad_number_note(v, value));
  }
  return value;
}

// Any point line: the name up to the first blank, X, Y and Z (read with the point
// file's precision rule, a field that is no number read as 0 and reported) and the
// code. False for a line without a blank (reported).
bool general_point_line(std::string_view line, long n, ReadReport& report, PointWords& words,
                        std::string_view& name, double (&xyz)[3], std::string_view& code) {
  line = sjis_trim_view(line);
  std::size_t b = line.find(' ');
  if (b == std::string_view::npos) {
    report.bad(n, "座標のない行を飛ばしました");
    return false;
  }
  name = sjis_rtrim_view(line.substr(0, b));
  // X, Y, Z and the code. Words of single bytes are looked at in place, where only a
  // blank separates and trims; others go through the buffers.
  const std::string_view after = sjis_trim_view(line.substr(b));
  std::string_view texts[3];
  // Words cut at blanks from single-byte text hold no blank: they need no trimming.
  const bool single_bytes = all_single_byte(after);
  if (single_bytes) {
    std::string_view r = after;
    for (std::string_view& word : texts) {
      const std::size_t end = std::min(r.find(' '), r.size());
      word = r.substr(0, end);
      r = sjis_ltrim_view(r.substr(end));
    }
    code = r;
  } else {
    Sjis& rest = words.rest;
    rest.assign(after);
    rest += ' ';
    take_word(rest, true, words.x_text);
    take_word(rest, true, words.y_text);
    take_word(rest, false, words.z_text);
    texts[0] = words.x_text;
    texts[1] = words.y_text;
    texts[2] = words.z_text;
    code = rest;
    for (std::string_view& word : texts) word = sjis_trim_view(word);
  }
  if (texts[1].empty()) report.bad(n, "Yがありません");
  for (int j = 0; j < 3; ++j) xyz[j] = point_value(texts[j], report, n);
  return true;
}

// The comma-separated fields of a spreadsheet line from `at` on: the next field without
// the blanks before it and the blanks of either width after it (a full-width blank that
// begins it is its text: a name may begin with one), a field in double quotes without
// them (a doubled quote is one); `at` moves past the comma after it (to the end when
// there is none).
Sjis next_sheet_field(std::string_view line, std::size_t& at) {
  while (at < line.size() && line[at] == ' ') ++at;
  Sjis field;
  if (at < line.size() && line[at] == '"') {
    ++at;
    while (at < line.size()) {
      if (line[at] == '"') {
        if (at + 1 < line.size() && line[at + 1] == '"') {
          field += '"';
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      field += line[at++];
    }
    const std::size_t comma = line.find(',', at);
    at = comma == std::string_view::npos ? line.size() : comma + 1;
    return field;
  }
  const std::size_t comma = line.find(',', at);
  const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
  field = sjis_rtrim(line.substr(at, end - at));
  at = comma == std::string_view::npos ? line.size() : comma + 1;
  return field;
}

// The pauses after the reports of a save or a read: any answer goes on.
const Question kNothingSent{.label = " 何も送信しませんでした。座標を直してから送信してください [Enter] ",
                            .prompt = prompt_text,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Leaves};
const Question kNothingSaved{.label = " 保存しませんでした。座標を直してから保存してください [Enter] ",
                             .prompt = prompt_text,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Leaves};
const Question kNamesNotSaved{.label = " 保存しませんでした。点名を直してから保存してください [Enter] ",
                              .prompt = prompt_text,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Leaves};
const Question kRenamedPoints{.label = " [Enter] ",
                              .prompt = prompt_text,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Leaves};
const Question kPartlyRead{.label = " 読めた所だけ取り込みました [Enter] ",
                           .topic = 1090,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Leaves};
const Question kNoneTaken{.label = " 読めない行があるので、点データは変更していません [Enter] ",
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Leaves};

}  // namespace

bool read_written_point_line(std::string_view line, PointLineFields& f) {
  return written_point_line(line, f.name, f.xyz, f.code);
}

bool read_point_line(std::string_view line, bool blanks, long n, ReadReport& report, PointWords& words,
                     PointLineFields& f) {
  return table_point_line(line, blanks, f.name, f.xyz, f.code) ||
         read_point_words(line, blanks, n, report, words, f);
}

bool read_point_words(std::string_view line, bool blanks, long n, ReadReport& report, PointWords& words,
                      PointLineFields& f) {
  if (!plain_point_line(line, f.name, f.xyz, f.code) &&
      !general_point_line(line, n, report, words, f.name, f.xyz, f.code))
    return false;
  if (blanks && !f.code.empty()) {
    // The writer puts the code text in the column after Z's field as it is: in a line
    // so laid out the code is taken from there, so that a code that begins with a blank
    // keeps it, and with it its line digit and mark digit in their places.
    const std::size_t column = written_code_column(line);
    if (column != 0 && column < line.size()) f.code = sjis_rtrim_view(line.substr(column));
  }
  return true;
}

// ---- writing ----

CoordinateFields point_file_fields() {
  return {"########.####", "########.####", [](const Kalvori&, double v) { return round_4_decimals(v); }};
}

CoordinateFields sima_file_fields() {
  return {"########.######", "#######.####", [](const Kalvori&, double v) { return v; }};
}

namespace {

// Whether the job is kept in a SIMA file (the table's figures_file), else in a point file.
bool job_kept_in_sima(const Kalvori& k) {
  const Sjis& file = k.points.figures_file;
  return file.size() >= 4 && sjis_upper(file.substr(file.size() - 4)) == ".SIM";
}

}  // namespace

bool job_file_holds(const Kalvori& k, int axis, double v) {
  // Both files' fields hold eight whole digits, or seven and a sign (the SIMA file's Z one
  // fewer): a value short of that always fits, whichever file the job is kept in.
  if (axis == 2 ? (v > -999999.99 && v < 9999999.99) : (v > -9999999.99 && v < 99999999.99)) return true;
  if (!std::isfinite(v)) return false;
  const bool sima = job_kept_in_sima(k);
  const CoordinateFields fields = sima ? sima_file_fields() : point_file_fields();
  PictureFormat field(axis == 2 ? fields.z_picture : fields.xy_picture);
  return field.fits_number(fields.round(k, v));
}

std::optional<FieldMisfit> job_file_name_misfit(const Kalvori& k, std::string_view name) {
  // The save writes a name no longer than it is held (a byte its file's reader would cut
  // at written as another byte): a name within both files' room always fits.
  static const long room =
      std::min(records::kPointFileLine["点名"].bytes(), records::kSimaPoint["点名"].bytes());
  if (static_cast<long>(name.size()) <= room) return std::nullopt;
  const bool sima = job_kept_in_sima(k);
  const RecordLayout& layout = sima ? records::kSimaPoint : records::kPointFileLine;
  const LayoutField& field = layout["点名"];
  const Sjis instead =
      name_to_write_instead(name_file_kind(sima ? NameFile::Sima : NameFile::PointFile), name, 0);
  auto misfit = check_field(layout, field, instead.empty() ? written_name(name) : std::string_view(instead));
  if (misfit) misfit->value = sjis_trim(name);
  return misfit;
}

// (What a save tells about its points before it goes on or stops.)
void list_points_for_save(Kalvori& k, const char* heading, const std::vector<Sjis>& lines) {
  Platform& pf = k.pf;
  constexpr std::size_t kShown = 10;
  pf.print(nl);
  pf.color(10);
  pf.print(heading, nl);
  pf.color(7);
  for (std::size_t j = 0; j < lines.size() && j < kShown; ++j) pf.print(lines[j], nl);
  if (lines.size() > kShown) pf.print(" ほか", static_cast<double>(lines.size() - kShown), "点", nl);
}

namespace {

// Below this size a figure always fits the number field of `picture`: its whole digits
// less one for a sign and one for a figure the rounding carries up (a field of six
// whole digits holds every figure below 99999).
double always_fits_below(std::string_view picture) {
  const std::string_view whole = picture.substr(0, picture.find('.'));
  const auto digits = std::count(whole.begin(), whole.end(), '#');
  return digits < 2 ? 0 : std::pow(10.0, static_cast<double>(digits - 1)) - 1;
}

}  // namespace

void refuse_points_not_fitting(Kalvori& k, const CoordinateFields& fields, bool sending) {
  const PointTable& p = k.points;
  std::vector<Sjis> refused;
  long last = static_cast<long>(k.work.selection_last);
  long e = 0;
  // Each picture holds one field, so a value printed with it is printed as alone.
  PictureFormat xy_field(fields.xy_picture), z_field(fields.z_picture);
  const double xy_sure = always_fits_below(fields.xy_picture), z_sure = always_fits_below(fields.z_picture);
  while (e <= last) {
    long i = p.point_selection[e];
    const double xyz[] = {p.point_x[i], p.point_y[i], p.point_z[i]};
    if (std::fabs(xyz[0]) < xy_sure && std::fabs(xyz[1]) < xy_sure && std::fabs(xyz[2]) < z_sure) {
      ++e;
      continue;
    }
    Sjis values;
    for (int a = 0; a < 3; ++a) {
      const double v = xyz[a];
      if (std::fabs(v) < (a == 2 ? z_sure : xy_sure)) continue;
      // A value that is no finite number fits no field, and is named as it is.
      if (!std::isfinite(v)) values += Sjis(" ") + "XYZ"[a] + "=" + value_text(v);
      else if (!(a == 2 ? z_field : xy_field).fits_number(fields.round(k, v)))
        values += Sjis(" ") + "XYZ"[a] + "=" + sjis_trim(number_to_string(v));
    }
    if (!values.empty()) refused.push_back(" " + sjis_trim(p.point_names[i]) + values);
    ++e;
  }
  if (refused.empty()) return;
  if (sending) {
    list_points_for_save(k, " 座標が数値でないか桁数が多すぎて送れない点があります", refused);
    ask(k, kNothingSent);
  } else {
    list_points_for_save(k, " 座標が数値でないか桁数が多すぎてファイルに書けない点があります", refused);
    ask(k, kNothingSaved);
  }
  go_to(Entry::FinishComputation);
}

void refuse_names_not_fitting(Kalvori& k, const std::vector<RenamedPoint>& renamed,
                              const RecordLayout& layout) {
  const PointTable& p = k.points;
  const LayoutField& field = layout["点名"];
  std::vector<Sjis> refused;
  std::size_t next_renamed = 0;
  const long last = static_cast<long>(k.work.selection_last);
  for (long e = 0; e <= last; ++e) {
    std::string_view name = written_name(p.point_names[p.point_selection[e]]);
    if (next_renamed < renamed.size() && renamed[next_renamed].entry == e)
      name = renamed[next_renamed++].written;
    if (const auto misfit = check_field(layout, field, name)) refused.push_back(" " + misfit->message());
  }
  if (refused.empty()) return;
  list_points_for_save(k, " 点名が長すぎてファイルに書けない点があります", refused);
  ask(k, kNamesNotSaved);
  go_to(Entry::FinishComputation);
}

void write_point_file(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  PointTable& p = k.points;
  if (w.short_name_mode == 1) {
    refuse_points_not_fitting(k, {"#######.###", "#######.###", round_coordinate});
  } else {
    refuse_points_not_fitting(k, point_file_fields());
  }
  long cut = 0;
  // The D send has named its renamed points before it opened the port.
  const bool short_list = w.short_name_mode == 1;
  std::vector<RenamedPoint> renamed =
      points_to_rename(k, short_list ? NameFile::SerialD : NameFile::PointFile);
  if (!short_list) tell_renamed_points(k, renamed);
  if (!short_list) refuse_names_not_fitting(k, renamed, records::kPointFileLine);
  std::size_t next_renamed = 0;
  LineBlock block(pf, 1);
  Sjis long_line;
  long last = static_cast<long>(w.selection_last);
  for (long e = 0; e <= last; ++e) {
    long i = p.point_selection.at(static_cast<double>(e));
    if (short_list) {
      Sjis name = bare_name(p.point_names.at(i));
      Sjis sent = name;
      if (next_renamed < renamed.size() && renamed[next_renamed].entry == e)
        sent = renamed[next_renamed++].written;
      pf.fprint(1, short_list_line(k, i, sent), nl);
      if (name.size() > 8) {
        ++cut;
        log_cut_name(k, e + 1, name, sent, true);
      }
    } else {
      // The names are only read: their lookup indexes stay as they are.
      std::string_view name = written_name(std::as_const(p).point_names[i]);
      if (next_renamed < renamed.size() && renamed[next_renamed].entry == e)
        name = renamed[next_renamed++].written;
      if (char* end = put_point_file_line(p, i, name, block.line())) {
        block.end_line(end);
      } else {
        long_line.clear();
        append_point_file_line(p, i, name, long_line);
        block.add(long_line);
      }
    }
  }
  block.flush();
  pf.fprint(1, Sjis(1, kCtrlZ), nl);
  if (short_list) end_cut_name_log(k, cut);
}

std::vector<RenamedPoint> points_to_rename(const Kalvori& k, NameFile file) {
  const NameFileKind& kind = name_file_kind(file);
  const PointTable& p = k.points;
  std::vector<RenamedPoint> renamed;
  // Each written under a name no other point bears.
  WrittenNames names(p);
  const long last = static_cast<long>(k.work.selection_last);
  for (long e = 0; e <= last; ++e) {
    const long i = p.point_selection[e];
    const Sjis& name = p.point_names[i];
    const Sjis written = name_to_write_instead(kind, name, i);
    if (!written.empty()) renamed.push_back({e, name, names.written_for(name, written, kind.width)});
  }
  return renamed;
}

void tell_renamed_points(Kalvori& k, const std::vector<RenamedPoint>& renamed, bool sending) {
  if (renamed.empty()) return;
  std::vector<Sjis> lines;
  for (const RenamedPoint& r : renamed) {
    // (A name read from another program's file may hold half a character: shown as "?".)
    const Sjis shown = sjis_shown(sjis_trim(r.name));
    lines.push_back(" " + (shown.empty() ? Sjis("(名前なし)") : shown) + " → " + sjis_shown(r.written));
  }
  list_points_and_wait(k,
                       sending ? " 名前がそのままでは送れない点は、次の名前で送ります"
                               : " 名前がそのままでは読み返せない点は、次の名前で保存します",
                       lines);
}

void list_points_and_wait(Kalvori& k, const char* heading, const std::vector<Sjis>& lines) {
  list_points_for_save(k, heading, lines);
  ask(k, kRenamedPoints);
}

Sjis file_head_record(Kalvori& k, const RecordLayout& layout, std::vector<Sjis> values) {
  for (std::size_t i = 0; i < values.size() && i < layout.fields.size(); ++i) {
    const LayoutField& field = layout.fields[i];
    const Sjis written = value_without_delimiters(layout, field, values[i]);
    if (written == values[i]) continue;
    // (A control byte is shown as "?": the screen would act on it.)
    Sjis shown = values[i];
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    k.pf.print(" ", field.label, " ", shown, " は区切りや制御の文字を含むので ", written, " にしました", nl);
    values[i] = written;
  }
  return record_line(layout, values, layout.format);
}

void log_cut_name(Kalvori& k, long position, const Sjis& name, const Sjis& sent, bool full_stop) {
  // Both names cut at a character boundary.
  k.pf.fprint(
      5,
      print_using(full_stop ? "##### の &              & は &      & で送りました。"
                            : "##### の &              & は &      & で送りました",
                  {static_cast<double>(position), left_whole_chars(name, 16), left_whole_chars(sent, 8)}),
      nl);
}

void end_cut_name_log(Kalvori& k, long cut) {
  if (cut > 0) k.pf.fprint(5, Sjis(99, ' '), nl);
}

void show_loading_message(Kalvori& k) {
  k.pf.print(nl);
  // A file appended is named as it is read; the job keeps its own name.
  const Sjis read = k.work.direction_angle == 4 && !k.work.file_path.empty()
                        ? file_name_of(k.work.file_path)
                        : k.settings.ZA + k.work.file_extension;
  k.pf.print(" ", read, " データ読込中  しばらくお待ちください。", nl);
}

Sjis unreadable_file_text(Kalvori& k, const Sjis& path, int number) {
  const auto& failure = k.pf.files.last_failure();
  const bool known = failure && failure->number == number;
  Sjis text = " ファイルを読めないので飛ばしました: " + (known ? failure->name : path);
  if (known) text += "（" + failure->reason + "）";
  k.pf.files.clear_last_failure();
  return text;
}

void tell_unreadable_file(Kalvori& k, const Sjis& text) {
  k.pf.print(nl);
  k.pf.color(10);
  k.pf.print(text, nl);
  k.pf.color(7);
}

// ---- reading ----

long read_point_text(Kalvori& k, Sjis bytes, bool sheet) {
  Platform& pf = k.pf;
  Work& w = k.work;
  PointTable& p = k.points;
  LineStore& l = k.lines;
  ReadReport report;
  // The report names the file read, which need not be the job's (the spreadsheet's text).
  report.file = file_name_of(w.file_path);
  // (The spreadsheet's text is the program's work file, which it makes anew.)
  if (!sheet) report.of_file(pf.files, w.file_path);
  TextCursor in(std::move(bytes));
  report.take_ctrl_z(in);
  int mode = 0;  // 0 undecided, 1 blanks, 2 commas and tabs too
  // The first point line tells whether this program wrote the file, with its end line.
  bool written_here = false;
  long last_line = 0;
  bool stopped = false;
  // Points not taken for a figure or a name beyond what their job's file holds, and lines
  // not read as points at all (each told, and noted, by the report).
  long points_not_taken = 0, names_not_taken = 0, lines_not_taken = 0;
  // Buffers kept from line to line: a line with its commas and tabs made blanks, and
  // the words of the general reading.
  Sjis converted;
  PointWords words;
  // A spreadsheet line's name and code as its fields give them.
  Sjis sheet_name, sheet_code, sheet_values[3];
  // A spreadsheet row whose cell holds line ends, those made blanks.
  Sjis joined;
  while (!in.eof()) {
    // A spreadsheet's quoted cell of several lines is one cell of its row: a name or a
    // code holds no line end, so each is read as a blank, and said.
    std::string_view line = sheet ? in.record_view() : in.line_view();
    long n = last_line = in.line_number();
    if (sheet) report.take_open_quote(in);
    if (sheet && line.find_first_of("\r\n") != std::string_view::npos) {
      joined.clear();
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') continue;
        joined += line[i] == '\r' || line[i] == '\n' ? ' ' : line[i];
      }
      report.bad(n, "セルの中の改行を空白として読みました");
      line = joined;
    }
    if (skipped_line(line)) continue;
    if (mode == 0) {
      // A line laid out as this program writes it is read by its columns: a comma or a
      // tab in its code (from the code's column on) is part of the code, not a separator.
      const std::size_t column = written_code_column(line);
      const std::string_view fields = column != 0 ? line.substr(0, std::min(column, line.size())) : line;
      mode =
          (fields.find(',') != std::string_view::npos || fields.find('\t') != std::string_view::npos) ? 2 : 1;
      written_here = mode == 1 && column != 0;
    }
    bool sheet_line = false;
    if (mode == 2 && sheet && line.find(',') != std::string_view::npos) {
      std::size_t at = 0;
      sheet_name = next_sheet_field(line, at);
      // A row whose name cell was emptied keeps its values in their columns.
      bool unnamed = false;
      if (sheet_name.empty()) {
        std::size_t look = at;
        for (int j = 0; j < 3 && !unnamed; ++j) unnamed = !sjis_trim(next_sheet_field(line, look)).empty();
      }
      if (!sheet_name.empty() || unnamed) {
        // X, Y and Z each read whole from its own cell (a blank inside a cell is no
        // separator: the cell is told, and the cells after it stay in their columns); a
        // value too long for its column was written whole after a "%".
        for (Sjis& value : sheet_values) {
          value = sjis_trim(next_sheet_field(line, at));
          if (!value.empty() && value[0] == '%') value.erase(0, 1);
        }
        // The code: a field in quotes as it stands, else what follows, commas made blanks.
        std::size_t from = at;
        while (from < line.size() && line[from] == ' ') ++from;
        if (from < line.size() && line[from] == '"') {
          sheet_code = next_sheet_field(line, at);
        } else {
          sheet_code = line.substr(std::min(at, line.size()));
          std::replace(sheet_code.begin(), sheet_code.end(), ',', ' ');
          sheet_code = sjis_trim(sheet_code);
        }
        sheet_line = true;
      }
    }
    if (mode == 2 && !sheet_line) {
      converted.assign(line);
      for (std::size_t i = 0; i < converted.size(); ++i) {
        if (is_lead_byte(static_cast<unsigned char>(converted[i])) && i + 1 < converted.size()) {
          ++i;
          continue;
        }
        if (converted[i] == ',' || converted[i] == '\t') converted[i] = ' ';
      }
      line = converted;
    }
    PointLineFields f;
    if (sheet_line) {
      if (sheet_values[0].empty() && sheet_values[1].empty() && sheet_values[2].empty()) {
        report.bad(n, "座標のない行を飛ばしました");
        ++lines_not_taken;
        continue;
      }
      if (sheet_values[0].empty()) report.bad(n, "Xがありません");
      if (sheet_values[1].empty()) report.bad(n, "Yがありません");
      for (int j = 0; j < 3; ++j) f.xyz[j] = point_value(sheet_values[j], report, n);
    } else if (!(mode == 1 && read_written_point_line(line, f)) &&
               !read_point_line(line, mode == 1, n, report, words, f)) {
      // A line of blanks and separators alone (the empty rows a spreadsheet writes) holds
      // no point.
      if (line.find_first_not_of(" ,\t") != std::string_view::npos) ++lines_not_taken;
      continue;
    }
    Sjis unnamed_name;
    if (sheet_line) {
      f.name = sheet_name;
      f.code = sheet_code;
      // A row of no name is a point under the name of its number.
      if (sheet_name.empty()) {
        unnamed_name = default_point_name(w.point_index);
        f.name = unnamed_name;
        report.bad(n, "点名の欄が空なので、点番の名 " + sjis_trim(unnamed_name) + " にしました");
      }
    }
    const std::string_view name = f.name, code = f.code;
    double(&xyz)[3] = f.xyz;
    if (w.point_index > p.point_capacity) {
      report.bad(n, "点数が上限を超えたので、ここから後は読みません");
      // The file is not the job's whole: a save over it would lose the rest.
      report.passed_over(n, lines_left(in) - 1);
      stopped = true;
      break;
    }
    const double i = w.point_index;
    const auto slot = static_cast<long>(std::nearbyint(i));  // as a subscript is rounded
    // (A point not taken is told, and noted, by its figure or its name.)
    if (!hold_read_figures(k, xyz, report, n)) {
      ++points_not_taken;
      continue;
    }
    if (!hold_read_name(k, name, report, n)) {
      ++names_not_taken;
      continue;
    }
    store_point(k, i, Sjis(name), xyz[0], xyz[1], xyz[2]);
    if (!code.empty() && code[0] == '\'') {
      // The spreadsheet's code after its apostrophe: its field's bytes, cut before a
      // character, and said.
      const LayoutField& field = records::kSheetCode["記号"];
      const std::string_view text = code.substr(1);
      set_point_code(k, static_cast<double>(slot), fitted_value(field, text));
      if (shortens(field, text)) report.bad(n, shortened_message(field, text));
    } else {
      set_point_code(k, static_cast<double>(slot), Sjis(code));
    }
    const Sjis& stored_code = p.point_codes[slot];
    if (l.line_file_loaded == 0 && !stored_code.empty() &&
        l.line_vertex_count + 1 <= l.line_vertex_point.bound()) {
      double v = l.line_vertex_count + 1;
      // The line type is the code's first byte read as a number (a digit is its own).
      double type = stored_code[0] - '0';
      if (type < 0 || type > 9) {
        const std::string_view type_text = sjis_trim_view(std::string_view(stored_code).substr(0, 1));
        const auto quick_type = plain_decimal_value(type_text);
        type = quick_type ? *quick_type : string_to_number(type_text);
      }
      set_vertex_point(l, v, store_int16(i));
      set_vertex_name(l, v, name);
      set_vertex_type(l, v, store_int16(type));
      set_vertex_layer(l, v, 1);
      set_vertex_count(l, v);
    }
    w.point_index += 1;
  }
  // A point file this program wrote ends with its Ctrl+Z line; point text of other
  // programs has no end mark, even under the name of a point file.
  const std::size_t dot = report.file.rfind('.');
  if (!stopped && written_here && !in.ended_by_ctrl_z() && dot != Sjis::npos &&
      sjis_upper(report.file.substr(dot)) == ".PRN")
    report.cut_short(last_line);
  pf.files.close_all();
  set_point_count(k, w.point_index - 1);
  const long not_taken = points_not_taken + names_not_taken + lines_not_taken + (stopped ? 1 : 0);
  // The sheet's edit is taken whole or not at all: its caller puts the table back.
  report.none_taken = sheet && not_taken > 0;
  show_read_report(k, report);
  return not_taken;
}

// ---- helpers ----

Sjis read_file_bytes(Kalvori& k, const Sjis& path) {
  k.pf.files.look_at_job(path);
  return k.pf.files.read_file(path);
}

TextCursor::TextCursor(std::string_view bytes) {
  // NUL bytes are dropped.
  text_.reserve(bytes.size());
  for (std::size_t from = 0; from < bytes.size();) {
    std::size_t nul = bytes.find('\0', from);
    if (nul == std::string_view::npos) nul = bytes.size();
    text_.append(bytes.substr(from, nul - from));
    from = nul + 1;
  }
  take_ends();
}

TextCursor::TextCursor(Sjis&& bytes) {
  if (bytes.find('\0') != Sjis::npos) {
    *this = TextCursor(std::string_view(bytes));
    return;
  }
  text_ = std::move(bytes);
  take_ends();
}

void TextCursor::take_ends() {
  // A Ctrl+Z followed only by line ends (or other Ctrl+Z) is the end of the file.
  std::size_t end = text_.size();
  while (end > 0 && (text_[end - 1] == '\r' || text_[end - 1] == '\n' || text_[end - 1] == kCtrlZ)) --end;
  std::size_t z = text_.find(kCtrlZ, end);
  ended_by_ctrl_z_ = z != Sjis::npos;
  if (ended_by_ctrl_z_) text_.resize(z);
  if (text_.find(kCtrlZ) == Sjis::npos) return;
  // Any other Ctrl+Z ends its line.
  long line = 1;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == kCtrlZ) {
      ctrl_z_lines_.push_back(line);
      text_[i] = '\r';
    }
    if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) ++line;
  }
}

void TextCursor::take_line_end() {
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  ++line_;
  ended_line_ = true;
}

namespace {

// The first position from p on whose byte is a CR or an LF (the size when none): sixteen
// bytes at a time where the machine compares them so and sixteen remain.
std::size_t line_end(std::string_view text, std::size_t p) {
  const char* const data = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (found != 0) return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#endif
  while (p < n && data[p] != '\r' && data[p] != '\n') ++p;
  return p;
}

}  // namespace

std::string_view TextCursor::line_view() {
  last_line_ = line_;
  const std::string_view text = text_;
  const std::size_t end = line_end(text, pos_);
  std::string_view out = text.substr(pos_, end - pos_);
  pos_ = end;
  take_line_end();
  return out;
}

Sjis TextCursor::line() { return Sjis(line_view()); }

std::string_view TextCursor::record_view() {
  const std::string_view text = text_;
  const std::size_t start = pos_;
  std::size_t p = pos_;
  long breaks = 0;  // the line ends inside quoted cells
  bool field_start = true;
  quote_left_open_ = false;
  while (p < text.size() && text[p] != '\r' && text[p] != '\n') {
    const char c = text[p];
    if (field_start && c == ' ') {
      ++p;
      continue;
    }
    if (field_start && c == '"') {
      // The quoted cell, line ends and all, to its closing quote (a doubled one is a
      // quote), which a comma or the line's end follows (blanks between them passed over).
      // A quote followed by anything else, or none, leaves the cell unclosed: the record is
      // its line alone, so that no row after it goes into the cell.
      // (The quotes are looked up in a list of them made once, so that cells left unclosed
      // on many lines never make the reading look at the same text again and again.)
      if (!quotes_listed_) {
        for (std::size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at + 1))
          quotes_.push_back(at);
        quotes_listed_ = true;
      }
      auto quote = std::upper_bound(quotes_.begin(), quotes_.end(), p);
      while (quote != quotes_.end() && quote + 1 != quotes_.end() && *(quote + 1) == *quote + 1) quote += 2;
      const std::size_t q = quote == quotes_.end() ? text.size() : *quote;
      std::size_t after = q + 1;
      while (after < text.size() && text[after] == ' ') ++after;
      if (q >= text.size() ||
          (after < text.size() && text[after] != ',' && text[after] != '\r' && text[after] != '\n')) {
        const std::string_view line = line_view();
        quote_left_open_ = true;
        return line;
      }
      for (std::size_t i = p + 1; i < q; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++breaks;
      p = after;
      field_start = false;
      continue;
    }
    field_start = c == ',';
    ++p;
  }
  last_line_ = line_;
  pos_ = p;
  line_ += breaks;
  take_line_end();
  return text.substr(start, p - start);
}

Sjis TextCursor::field() { return Sjis(field_view()); }

namespace {

// The first position from p on whose byte is a CR, an LF, a "," or (with `colon`) a ":"
// (the size when none): eight bytes at a time where eight remain, each of the bytes found
// as a zero byte once xor'ed with it (the lowest such byte is exact).
std::size_t field_end(std::string_view text, std::size_t p, bool colon) {
  static constexpr auto kEnds = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'\r', '\n', ','}) t[c] = true;
    return t;
  }();
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto zero_bytes = [](std::uint64_t x, unsigned char c) {
    const std::uint64_t y = x ^ (kOnes * c);
    return (y - kOnes) & ~y & kHighs;
  };
  const std::size_t n = text.size();
  for (; p + 8 <= n; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + p, 8);
    std::uint64_t found = zero_bytes(w, '\r') | zero_bytes(w, '\n') | zero_bytes(w, ',');
    if (colon) found |= zero_bytes(w, ':');
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little) return p + std::countr_zero(found) / 8;
      else break;  // the byte loop below finds it
    }
  }
  while (p < n && !kEnds[static_cast<unsigned char>(text[p])] && !(colon && text[p] == ':')) ++p;
  return p;
}

}  // namespace

std::string_view TextCursor::field_view() {
  ended_line_ = false;
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  last_line_ = line_;
  const std::string_view text = text_;
  auto at_line_end = [&] { return pos_ >= text.size() || text[pos_] == '\r' || text[pos_] == '\n'; };
  if (pos_ < text.size() && text[pos_] == '"') {
    const std::size_t first = ++pos_;
    while (!at_line_end() && text[pos_] != '"') ++pos_;
    const std::string_view out = text.substr(first, pos_ - first);
    if (!at_line_end()) ++pos_;  // the closing quote
    while (pos_ < text.size() && text[pos_] == ' ') ++pos_;
    if (at_line_end()) {
      take_line_end();
    } else {
      ++pos_;  // a separator, or any other byte, which is lost
    }
    return out;
  }
  // The field ends at the first CR, LF, "," or ":"; trailing blanks dropped.
  const std::size_t end = field_end(text, pos_, colon_ends_field_);
  std::size_t last = end;
  while (last > pos_ && text[last - 1] == ' ') --last;
  const std::string_view out = text.substr(pos_, last - pos_);
  pos_ = end;
  if (at_line_end()) {
    take_line_end();
  } else {
    ++pos_;
  }
  return out;
}

long lines_left(TextCursor& rest) {
  long count = 1;
  while (!rest.eof()) {
    rest.line_view();
    ++count;
  }
  return count;
}

namespace {

// A byte of a figure's text: digits, point, signs, exponent letters.
bool figure_byte(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e' || c == 'D' ||
         c == 'd';
}

}  // namespace

Sjis quoted_line(std::string_view text, const char* unit) {
  // The bytes of a long line quoted: with the note's words, a note stays within two rows.
  constexpr std::size_t kQuoted = 32;
  // The longest figure quoted whole: a double's widest text with its decimals, and more.
  constexpr std::size_t kWholeFigure = 512;
  if (text.size() <= kQuoted) return Sjis(text);
  std::size_t cut = left_whole_chars(text, kQuoted).size();
  if (figure_byte(text[cut - 1]) && figure_byte(text[cut])) {
    std::size_t from = cut - 1, to = cut;
    while (from > 0 && figure_byte(text[from - 1])) --from;
    // A trail byte that looks like an exponent letter belongs to the character before it.
    if (is_trail_position(text, from)) ++from;
    while (to < text.size() && figure_byte(text[to])) ++to;
    bool digit = false;
    for (std::size_t i = from; i < to && !digit; ++i) digit = text[i] >= '0' && text[i] <= '9';
    if (digit) cut = from > 0 ? from : to;
  }
  const Sjis length = sjis_trim(number_to_string(static_cast<double>(text.size()))) + " バイトの" + unit;
  if (cut > kWholeFigure) return "数字で始まる " + length;
  if (cut >= text.size()) return Sjis(text);
  return "「" + sjis_rtrim(left_whole_chars(text, cut)) + "」で始まる " + length;
}

void ReadReport::of_file(Files& f, const Sjis& read_path) {
  files = &f;
  path = read_path;
  f.forget_partly_read(read_path);
}

void ReadReport::bad(long line, const Sjis& what) {
  told(line, what);
  passed_over(line);
}

void ReadReport::told(long line, const Sjis& what) {
  notes.push_back(" " + sjis_trim(number_to_string(static_cast<double>(line))) + "行目: " + what);
}

void ReadReport::passed_over(long line, long count) {
  if (files) files->note_not_taken(path, line, count);
}

void ReadReport::cut_short(long last) {
  bad(last + 1, "終わりの印がありません。ファイルはここで途切れています（その前までを読みました）");
}

void ReadReport::take_ctrl_z(const TextCursor& c) {
  for (long n : c.ctrl_z_lines()) bad(n, "途中の Ctrl+Z を行の終わりとしました");
}

void ReadReport::take_open_quote(const TextCursor& c) {
  if (c.quote_left_open())
    bad(c.line_number(), "引用符（\"）で始まる欄が閉じていないので、この行だけを一つの行として読みました");
}

void show_read_report(Kalvori& k, const ReadReport& r) {
  if (r.notes.empty()) return;
  Platform& pf = k.pf;
  constexpr std::size_t kShown = 15;
  pf.print(nl);
  pf.color(10);
  if (r.heading.empty()) {
    pf.print(" ", r.file, " に読めない所があります", nl);
  } else {
    pf.print(r.heading, nl);
  }
  pf.color(7);
  for (std::size_t i = 0; i < r.notes.size() && i < kShown; ++i) pf.print(r.notes[i], nl);
  if (r.notes.size() > kShown) pf.print(" ほか", static_cast<double>(r.notes.size() - kShown), "件", nl);
  // A report longer than the rows the window shows (at the start, before the window is
  // laid out) scrolls up, so that its question is answered on its own row and no line of
  // the report is written over.
  if (pf.screen.cursor_row() >= main_window_text_rows(k)) fit_text_region_to_main_window(k);
  ask(k, r.none_taken ? kNoneTaken : kPartlyRead);
}

bool spells_number(std::string_view t) {
  std::string_view s = sjis_trim_view(t);
  std::size_t end = number_end(s, 0);
  if (end == 0 || end != s.size()) return false;
  // Digits with a point and no exponent, 30 bytes at most, stay below 10^30: such a
  // value is never out of range.
  if (s.size() <= 30 && !has_exponent(s)) return true;
  try {
    string_to_number(s);
  } catch (ProgramError&) {
    return false;
  }
  return true;
}

double value_or_zero(std::string_view t) {
  try {
    return string_to_number(t);
  } catch (ProgramError&) {
    return 0;
  }
}

std::size_t number_end(std::string_view t, std::size_t from) {
  std::size_t i = from;
  while (i < t.size() && t[i] == ' ') ++i;
  i = decimal_mantissa_end(t, i);
  if (i == std::string_view::npos) return from;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    std::size_t k = j;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
    if (k > j) i = k;
  }
  return i;
}

namespace {

// The leading number of a text with every digit it holds; error 6 when it is beyond
// what a double holds.
double leading_full_value(std::string_view t) {
  Sjis s = sjis_trim(t);
  std::size_t end = number_end(s, 0);
  s = s.substr(0, end);
  if (s.empty()) return 0;
  for (char& c : s) {
    if (c == 'E' || c == 'e' || c == 'd') c = 'D';
  }
  // Ten digits at least: the value is never taken in single precision.
  if (s.find('D') == Sjis::npos) s += s.find('.') == Sjis::npos ? ".0000000000" : "0000000000";
  return string_to_number(s);
}

}  // namespace

double received_number(std::string_view t, ReadReport& report, long line) {
  double v = 0;
  try {
    v = leading_full_value(t);
  } catch (ProgramError&) {
    v = HUGE_VAL;
  }
  if (usable_coordinate(v)) return v;
  report.bad(line, kTooLargeNote + Sjis(sjis_trim_view(t)));
  return 0;
}

bool hold_read_figures(const Kalvori& k, const double (&xyz)[3], ReadReport& report, long line) {
  for (int a = 0; a < 3; ++a) {
    if (job_file_holds(k, a, xyz[a])) continue;
    if (!std::isnan(xyz[a])) {
      static constexpr const char* kAxis[] = {"X=", "Y=", "Z="};
      report.bad(line, kPointNotTakenNote + Sjis(kAxis[a]) + sjis_trim(number_to_string(xyz[a])));
    }
    return false;
  }
  return true;
}

double figure_not_taken(std::string_view text, ReadReport& report, long line) {
  report.bad(line, kPointNotTakenNote + Sjis(sjis_trim_view(text)));
  return std::numeric_limits<double>::quiet_NaN();
}

bool hold_read_name(const Kalvori& k, std::string_view name, ReadReport& report, long line) {
  const auto misfit = job_file_name_misfit(k, name);
  if (!misfit) return true;
  report.bad(line, kLongNameNotTakenNote + misfit->message());
  return false;
}

double received_coordinate(std::string_view t, ReadReport& report, long line) {
  const std::string_view s = sjis_trim_view(t);
  const double v = full_value_or_infinite(s);
  if (!usable_coordinate(v)) return figure_not_taken(s, report, line);
  if (!s.empty() && number_end(s, 0) != s.size()) report.bad(line, kNotANumberNote + Sjis(s));
  return v;
}

double full_value(std::string_view t) {
  try {
    return leading_full_value(t);
  } catch (ProgramError&) {
    return 0;
  }
}

double full_value_or_infinite(std::string_view t) {
  try {
    return leading_full_value(t);
  } catch (ProgramError&) {
    return HUGE_VAL;
  }
}

namespace {

Sjis beside(const Kalvori& k, const Sjis& path, const Sjis& ext) {
  if (path.empty()) return k.work.data_folder + k.settings.ZA + ext;
  std::size_t slash = sjis_rfind_char(path, '/');
  std::size_t start = slash == Sjis::npos ? 0 : slash + 1;
  std::size_t dot = sjis_rfind_char(path, '.');
  if (dot == Sjis::npos || dot < start) return path + ext;
  return path.substr(0, dot) + ext;
}

}  // namespace

Sjis companion_file(const Kalvori& k, const Sjis& ext) { return beside(k, k.work.file_path, ext); }

Sjis job_file(const Kalvori& k, const Sjis& ext) { return beside(k, k.work.job_file_path, ext); }

void name_job_after_chosen_file(Kalvori& k) { k.work.job_file_path = k.work.file_path; }

}  // namespace kal
