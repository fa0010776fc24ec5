#include "platform/record_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/csv_fields.h"
#include "platform/number_text.h"

namespace kal {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

Sjis decimal_text(long n) {
  Sjis s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + n % 10));
    n /= 10;
  } while (n > 0);
  return s;
}

// A byte no record may hold inside a value: a line end or another control byte, and in
// slots without quotes the delimiter, and a double quote where a reader of comma fields
// takes it for an opening one (the first byte after blanks; later it is a byte as any
// other). A trail byte is never looked at. An open field takes the delimiter and the quote
// as any other byte.
std::optional<std::size_t> loose_byte(const RecordLayout& layout, const LayoutField& field,
                                      std::string_view value) {
  const std::size_t first = std::min(value.find_first_not_of(' '), value.size());
  // Character by character from the start, so that a long value is walked once.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (is_lead_byte(c) && i + 1 < value.size()) {
      ++i;
      continue;
    }
    if (layout.cells_of_lines && (c == '\r' || c == '\n')) continue;
    if (c < 0x20 || c == 0x7F) return i;
    if (!layout.fixed() && !layout.quotes && !field.open &&
        (value[i] == layout.delimiter || (value[i] == '"' && layout.delimiter == ',' && i == first)))
      return i;
  }
  return std::nullopt;
}

bool plain_decimal(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (is_digit(t[i])) {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

Sjis placed(const LayoutField& f, std::string_view value) {
  const Sjis v = fitted_value(f, value);
  const auto width = static_cast<std::size_t>(f.width);
  if (v.size() >= width) return v;
  return f.right ? Sjis(width - v.size(), ' ') + v : v + Sjis(width - v.size(), ' ');
}

// The slots of a record line: comma fields (quoted as the reader takes them), or for any
// other delimiter the text between two of them as it stands.
bool has_open_fields(const RecordLayout& layout) {
  return std::any_of(layout.fields.begin(), layout.fields.end(), [](const LayoutField& f) { return f.open; });
}

std::vector<Sjis> slots_of(const RecordLayout& layout, std::string_view line) {
  // (A layout with open fields has no quotes: its slots are the text between delimiters.)
  if (layout.delimiter == ',' && !has_open_fields(layout)) return comma_fields(line);
  std::vector<Sjis> out;
  for (std::size_t from = 0;;) {
    const std::size_t end = line.find(layout.delimiter, from);
    out.emplace_back(line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return out;
    from = end + 1;
  }
}

// Where a field of a fixed layout stands in `line`: its first byte and its bytes (npos: to
// the line end). A growing field before it that runs on past its columns (no blank after
// them) moves it right by as much; a growing field itself runs on to the next blank.
std::pair<std::size_t, std::size_t> field_span(const RecordLayout& layout, const LayoutField& field,
                                               std::string_view line) {
  std::size_t shift = 0, run_on = 0;
  for (const LayoutField& f : layout.fields) {
    run_on = 0;
    if (f.grows) {
      const std::size_t end = static_cast<std::size_t>(f.place - 1 + f.width) + shift;
      if (end < line.size() && line[end] != ' ') run_on = std::min(line.find(' ', end), line.size()) - end;
    }
    if (&f == &field) break;
    shift += run_on;
  }
  const std::size_t at = static_cast<std::size_t>(field.place - 1) + shift;
  if (field.width <= 0) return {at, std::string_view::npos};
  return {at, static_cast<std::size_t>(field.width) + run_on};
}

// The `bytes` bytes of a line from byte `at` on, ending before a character that runs past
// them (the characters reckoned from the line's start).
Sjis whole_columns(std::string_view line, std::size_t at, std::size_t bytes) {
  if (bytes == std::string_view::npos || at + bytes >= line.size()) return Sjis(line.substr(at));
  const Sjis cut = left_whole_chars(line, at + bytes);
  return cut.size() > at ? cut.substr(at) : Sjis();
}

}  // namespace

const LayoutField& RecordLayout::operator[](std::string_view label) const {
  for (const LayoutField& f : fields)
    if (label == f.label) return f;
  throw std::logic_error("record layout " + Sjis(format) + " has no field " + Sjis(label));
}

Sjis FieldMisfit::message() const {
  const Sjis shown = value.empty() ? Sjis("(空)") : value;
  switch (why) {
    case Misfit::TooLong:
      return Sjis(field->label) + " " + shown + " は " + decimal_text(field->bytes()) +
             " バイトの欄に入りません";
    case Misfit::HoldsDelimiter:
      return Sjis(field->label) + " " + shown + " は区切りや制御の文字を含むので書けません";
    case Misfit::NotANumber:
      return Sjis(field->label) + " " + shown + " は数値として読めません";
  }
  return Sjis();
}

std::optional<FieldMisfit> check_field(const RecordLayout& layout, const LayoutField& field,
                                       std::string_view value) {
  // A record's own code is written as its format has it (the byte 26 of an end line).
  if (&field == &layout.fields.front() && field.kind == FieldKind::Code && *layout.code != '\0' &&
      value == layout.code)
    return std::nullopt;
  if (loose_byte(layout, field, value)) return FieldMisfit{&field, Sjis(value), Misfit::HoldsDelimiter};
  // A value running on past its columns ends at the first blank after them.
  if (field.grows && static_cast<long>(value.size()) > field.width &&
      value.find(' ') != std::string_view::npos)
    return FieldMisfit{&field, Sjis(value), Misfit::HoldsDelimiter};
  if ((field.kind == FieldKind::Number || field.kind == FieldKind::Angle) && !sjis_trim_view(value).empty() &&
      !field_number(value))
    return FieldMisfit{&field, Sjis(value), Misfit::NotANumber};
  if (field.bytes() > 0 && !field.shortened && static_cast<long>(value.size()) > field.bytes())
    return FieldMisfit{&field, Sjis(value), Misfit::TooLong};
  return std::nullopt;
}

Sjis fitted_value(const LayoutField& field, std::string_view value) {
  if (!shortens(field, value)) return Sjis(value);
  return left_whole_chars(value, static_cast<std::size_t>(field.bytes()));
}

bool shortens(const LayoutField& field, std::string_view value) {
  return field.shortened && field.bytes() > 0 && static_cast<long>(value.size()) > field.bytes();
}

Sjis value_without_delimiters(const RecordLayout& layout, const LayoutField& field, std::string_view value) {
  Sjis out(value);
  while (const auto at = loose_byte(layout, field, out)) out[*at] = '_';
  return out;
}

Sjis shortened_message(const LayoutField& field, std::string_view value) {
  return Sjis(field.label) + " " + Sjis(value) + " を " + decimal_text(field.bytes()) +
         " バイトまでに縮めました";
}

std::optional<FieldMisfit> write_record(const RecordLayout& layout, std::span<const Sjis> values,
                                        Sjis& line) {
  if (values.size() != layout.fields.size())
    throw std::logic_error("record layout " + Sjis(layout.format) + ": wrong count of values");
  for (std::size_t i = 0; i < values.size(); ++i)
    if (auto misfit = check_field(layout, layout.fields[i], values[i])) return misfit;
  Sjis out;
  if (layout.fixed()) {
    std::size_t shift = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const LayoutField& f = layout.fields[i];
      const auto at = static_cast<std::size_t>(f.place - 1) + shift;
      if (out.size() < at) out.append(at - out.size(), ' ');
      const Sjis p = placed(f, values[i]);
      out.replace(at, std::min(p.size(), out.size() - at), p);
      if (f.grows && p.size() > static_cast<std::size_t>(f.width)) shift += p.size() - f.width;
    }
    if (out.size() < static_cast<std::size_t>(layout.length)) out.append(layout.length - out.size(), ' ');
  } else {
    long slot = 1;
    const Sjis quote_also = Sjis(layout.quote_also) + (layout.cells_of_lines ? "\r\n" : "");
    for (std::size_t i = 0; i < values.size(); ++i) {
      const LayoutField& f = layout.fields[i];
      for (; slot < f.place; ++slot) {
        out += layout.delimiter;
        out += layout.gap;
      }
      out += layout.quotes ? comma_field(fitted_value(f, values[i]), quote_also) : fitted_value(f, values[i]);
    }
    if (layout.ends_with_delimiter) out += layout.delimiter;
  }
  line = std::move(out);
  return std::nullopt;
}

void refuse_record(std::string_view record, const FieldMisfit& misfit) {
  throw RecordRefused(Sjis(record) + ": " + misfit.message());
}

Sjis record_line(const RecordLayout& layout, std::span<const Sjis> values, std::string_view record) {
  Sjis line;
  if (const auto misfit = write_record(layout, values, line)) refuse_record(record, *misfit);
  return line;
}

Sjis field_text(const RecordLayout& layout, const LayoutField& field, std::string_view line) {
  if (layout.fixed()) {
    const auto [at, bytes] = field_span(layout, field, line);
    if (at >= line.size()) return Sjis();
    return sjis_trim(whole_columns(line, at, bytes));
  }
  if (has_open_fields(layout))
    return read_record(layout, line)[static_cast<std::size_t>(&field - layout.fields.data())];
  const std::vector<Sjis> slots = slots_of(layout, line);
  const auto at = static_cast<std::size_t>(field.place - 1);
  return at < slots.size() ? slots[at] : Sjis();
}

Sjis field_columns(const LayoutField& field, std::string_view line) {
  const auto at = static_cast<std::size_t>(field.place - 1);
  if (at >= line.size()) return Sjis();
  return whole_columns(line, at,
                       field.width <= 0 ? std::string_view::npos : static_cast<std::size_t>(field.bytes()));
}

Sjis value_as_written(std::string_view line, long first, long width) {
  std::size_t from = static_cast<std::size_t>(first - 1);
  const std::size_t last = std::min(line.size(), from + static_cast<std::size_t>(width));
  while (from < last && line[from] == ' ') ++from;
  if (from >= last) return Sjis();
  std::size_t to = from;
  while (to < line.size() && line[to] != ' ') ++to;
  return Sjis(line.substr(from, to - from));
}

Sjis record_code(const RecordLayout& layout, std::string_view line) {
  const LayoutField& code = layout.fields.front();
  if (layout.fixed() || !has_open_fields(layout)) return field_text(layout, code, line);
  // (The code is the record's first slot, whatever the open fields after it take.)
  return Sjis(line.substr(0, std::min(line.find(layout.delimiter), line.size())));
}

bool is_record(const RecordLayout& layout, std::string_view line) {
  if (*layout.code == '\0') return false;
  const Sjis code = record_code(layout, line);
  if (layout.code_bytes <= 0) return code == layout.code;
  const auto n = static_cast<std::size_t>(layout.code_bytes);
  return code.size() >= n &&
         std::string_view(code).substr(0, n) == std::string_view(layout.code).substr(0, n);
}

Sjis code_record(const RecordLayout& layout) {
  const std::vector<Sjis> values{Sjis(layout.code)};
  return record_line(layout, values, layout.format);
}

std::vector<Sjis> read_record(const RecordLayout& layout, std::string_view line) {
  if (has_open_fields(layout)) return read_record(layout, line, nullptr);
  std::vector<Sjis> out;
  if (layout.fixed()) {
    for (const LayoutField& f : layout.fields) out.push_back(field_text(layout, f, line));
    return out;
  }
  const std::vector<Sjis> slots = slots_of(layout, line);
  for (const LayoutField& f : layout.fields) {
    const auto at = static_cast<std::size_t>(f.place - 1);
    out.push_back(at < slots.size() ? slots[at] : Sjis());
  }
  return out;
}

std::vector<Sjis> read_record(const RecordLayout& layout, std::string_view line,
                              const std::function<int(const std::vector<Sjis>&)>& weigh) {
  if (!has_open_fields(layout)) return read_record(layout, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::vector<Sjis> slots = slots_of(layout, line);
  // The delimiter that closes the record.
  if (layout.ends_with_delimiter && slots.size() > 1 && slots.back().empty()) slots.pop_back();
  const std::size_t n = layout.fields.size();
  std::vector<Sjis> out(n);
  if (slots.size() <= n) {
    for (std::size_t i = 0; i < slots.size(); ++i) out[i] = slots[i];
    return out;
  }
  // The slots left over go to the open fields: every way of sharing them, the first
  // field taking the fewest first, weighed; the first of the highest weight is kept.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < n; ++i)
    if (layout.fields[i].open) open.push_back(i);
  const std::size_t extra = slots.size() - n;
  std::vector<std::size_t> share(open.size(), 0), best_share;
  int best = -1;
  auto fields_of = [&](const std::vector<std::size_t>& sh) {
    std::vector<Sjis> f(n);
    std::size_t at = 0;
    for (std::size_t i = 0, o = 0; i < n; ++i) {
      std::size_t take = 1;
      if (o < open.size() && open[o] == i) take += sh[o++];
      for (std::size_t t = 0; t < take; ++t)
        f[i] += (t > 0 ? Sjis(1, layout.delimiter) : Sjis()) + slots[at + t];
      at += take;
    }
    return f;
  };
  auto weight = [&](const std::vector<Sjis>& f) {
    int w = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const FieldKind kind = layout.fields[i].kind;
      if ((kind == FieldKind::Number || kind == FieldKind::Angle) && !sjis_trim_view(f[i]).empty() &&
          field_number(f[i]))
        w += 1;
    }
    return weigh ? w + weigh(f) : w;
  };
  const std::function<void(std::size_t, std::size_t)> share_out = [&](std::size_t o, std::size_t left) {
    if (o + 1 == open.size()) {
      share[o] = left;
      const std::vector<Sjis> f = fields_of(share);
      if (const int w = weight(f); w > best) {
        best = w;
        best_share = share;
      }
      return;
    }
    for (std::size_t t = 0; t <= left; ++t) {
      share[o] = t;
      share_out(o + 1, left - t);
    }
  };
  share_out(0, extra);
  return fields_of(best_share);
}

std::size_t slots_in(const RecordLayout& layout, std::string_view line) {
  return layout.fixed() ? layout.fields.size() : slots_of(layout, line).size();
}

std::optional<double> field_number(std::string_view text) {
  const std::string_view t = sjis_trim_view(text);
  if (t.empty()) return 0.0;
  if (!plain_decimal(t)) return std::nullopt;
  // No field holds a whole part of more than fifteen digits: such a text is no number of
  // the record (it would overflow where it is used), not an error of the program.
  const std::string_view whole = t.substr(0, std::min(t.find('.'), t.size()));
  const std::size_t first = whole.find_first_not_of("+-0");
  if (first != std::string_view::npos && whole.size() - first > 15) return std::nullopt;
  // Read with zeros after its decimals, so that a short text keeps every digit it spells.
  if (const auto v = plain_decimal_value(t, 7)) return v;
  return string_to_number(Sjis(t) + (t.find('.') == std::string_view::npos ? "." : "") + "0000000");
}

std::optional<Sjis> exponent_as_plain_decimal(std::string_view text) {
  const std::string_view t = sjis_trim_view(text);
  const std::size_t e = t.find_first_of("eE");
  if (e == std::string_view::npos || !plain_decimal(t.substr(0, e))) return std::nullopt;
  std::string_view power = t.substr(e + 1);
  if (!power.empty() && (power[0] == '+' || power[0] == '-')) power.remove_prefix(1);
  // (Four digits of power at most: past them no value is finite or other than 0.)
  if (power.empty() || power.size() > 4 || !std::all_of(power.begin(), power.end(), is_digit))
    return std::nullopt;
  const std::string_view number = t[0] == '+' ? t.substr(1) : t;
  double v = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(v)) return std::nullopt;
  char digits[400];
  const auto written = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed);
  if (written.ec != std::errc()) return std::nullopt;
  return Sjis(digits, written.ptr);
}

std::vector<const RecordLayout*>& record_layouts() {
  static std::vector<const RecordLayout*> all;
  return all;
}

}  // namespace kal
