#include "platform/drawing_records.h"

#include <charconv>
#include <system_error>

#include "platform/number_text.h"

namespace kal::records {

using K = FieldKind;

// Each DXF group as a record of two lines: its code and its value.
const RecordLayout kDxfKindGroup{"DXF 群 0, 9", '\n', {{"群コード", K::Code, 1}, {"図形", K::Code, 2}}};
const RecordLayout kDxfNameGroup{"DXF 群 2, 6, 7, 8", '\n', {{"群コード", K::Code, 1}, {"名前", K::Name, 2}}};
const RecordLayout kDxfTextGroup{"DXF 群 1, 3", '\n', {{"群コード", K::Code, 1}, {"文字", K::Text, 2}}};
const RecordLayout kDxfNumberGroup{
    "DXF 群 10-59", '\n', {{"群コード", K::Code, 1}, {"座標値", K::Number, 2}}};
const RecordLayout kDxfIntegerGroup{
    "DXF 群 60-79", '\n', {{"群コード", K::Code, 1}, {"整数値", K::Number, 2}}};

const RecordLayout& dxf_group_layout(int code) {
  if (code == 0 || code == 9) return kDxfKindGroup;
  if (code == 2 || code == 6 || code == 7 || code == 8) return kDxfNameGroup;
  if (code >= 10 && code <= 59) return kDxfNumberGroup;
  if (code >= 60 && code <= 79) return kDxfIntegerGroup;
  return kDxfTextGroup;
}

std::optional<int> dxf_group_code(std::string_view line) {
  const std::string_view t = sjis_trim_view(line);
  if (t.empty() || t.size() > 4) return std::nullopt;
  int code = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + (c - '0');
  }
  return code;
}

std::optional<double> dxf_number_value(std::string_view text) {
  const std::string_view t = sjis_trim_view(text);
  if (const auto v = field_number(t)) return v;
  // A number beyond 15 digits: a decimal and an exponent, "E" as the writer puts it, or
  // "D" as drawings of earlier builds may hold it.
  const std::size_t e = t.find_first_of("EeDd");
  if (e == std::string_view::npos || e == 0 || !field_number(t.substr(0, e))) return std::nullopt;
  std::size_t i = e + 1;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size() || t.size() - i > 3) return std::nullopt;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  // Read exactly, as the writer wrote its 15 digits.
  Sjis exact(t.substr(t[0] == '+' ? 1 : 0));
  if (const std::size_t d = exact.find_first_of("Dd"); d != Sjis::npos) exact[d] = 'E';
  double v = 0;
  const auto [end, error] = std::from_chars(exact.data(), exact.data() + exact.size(), v);
  if (error != std::errc() || end != exact.data() + exact.size()) return std::nullopt;  // beyond a double
  return v;
}

const RecordLayout kResultCoordinates{"計算書 座標",
                                      0,
                                      {{"X欄", K::Code, 1, 2},
                                       {"X", K::Number, 3, 11, 0, true, false, 3},
                                       {"Y欄", K::Code, 16, 2},
                                       {"Y", K::Number, 18, 11, 0, true, false, 3}},
                                      28};
const RecordLayout kResultHeight{
    "計算書 標高", 0, {{"Z欄", K::Code, 3, 2}, {"Z", K::Number, 5, 11, 0, true, false, 3}}, 15};
const RecordLayout kBookNameColumn{"計算書 点名欄", 0, {{"点名", K::Name, 3, 8, 0, false, true}}, 10};

LayoutField book_name_field(long width) { return {"点名", K::Name, 3, width, 0, false, true}; }

LayoutField book_number_field(const char* label, long width, int decimals) {
  return {label, K::Number, 1, width, 0, true, false, decimals};
}

namespace {
const RecordLayoutEntry kEntries[] = {
    RecordLayoutEntry(&kDxfKindGroup),    RecordLayoutEntry(&kDxfNameGroup),
    RecordLayoutEntry(&kDxfTextGroup),    RecordLayoutEntry(&kDxfNumberGroup),
    RecordLayoutEntry(&kDxfIntegerGroup), RecordLayoutEntry(&kResultCoordinates),
    RecordLayoutEntry(&kResultHeight),    RecordLayoutEntry(&kBookNameColumn),
};
}  // namespace

}  // namespace kal::records
