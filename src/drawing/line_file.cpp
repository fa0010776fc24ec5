#include "drawing/line_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_view.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_links.h"
#include "points/point_name.h"
#include "route/curves.h"
#include "route/profile_settings.h"
#include "route/profile_values.h"
#include "route/route_tables.h"

namespace kal {

namespace {

constexpr long kLastSlot = 999;
constexpr char kEndMark = 3;
// The bytes of a point's name a vertex record holds; a longer name is cut to them at a
// character boundary.
constexpr std::size_t kVertexNameField = 16;

// Blanks (not full-width ones) off both ends, as a field is read. A blank that a lead
// byte before it takes as its second byte stays with it, as the point file's reader
// keeps it: a code text ending so comes back as it was saved.
std::string_view trim_blanks(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  if (b > a && b < s.size() && is_lead_byte(static_cast<unsigned char>(s[b - 1])) && is_trail_position(s, b))
    ++b;
  return s.substr(a, b - a);
}

// A number field with only blanks (not full-width ones) around a plain decimal, as this
// program writes it: its value, the same plain_decimal_value gives the field trimmed; or
// nothing for any other field, which is then trimmed and read the general way.
std::optional<double> plain_field(std::string_view f) {
  const char* p = f.data();
  const char* const end = p + f.size();
  while (p != end && *p == ' ') ++p;
  const char* stop = nullptr;
  const auto v = leading_plain_decimal(p, end, stop);
  while (stop != end && *stop == ' ') ++stop;
  if (stop != end) return std::nullopt;
  return v;
}

double slot(const Table<double>& t, long s) { return s <= t.bound() ? t[s] : 0; }

// The last route slot to write: up to the first run of four zero slots, but never
// short of the end record (the radius slot 7, 11, 15 ... that holds 9999), so that a
// route whose header holds zeros is written whole.
long last_route_slot(const Table<double>& r) {
  long last = r.bound();
  for (long s = 0; s <= r.bound(); ++s) {
    if (slot(r, s) == 0 && slot(r, s + 1) == 0 && slot(r, s + 2) == 0 && slot(r, s + 3) == 0) {
      last = s - 1;
      break;
    }
  }
  for (long s = 7; s <= r.bound(); s += 4)
    if (r[s] == 9999) return std::max(last, s);
  return last;
}

// The last vertical slot: up to the first two zero slots in a row, but never short of
// the vertical-curve length 9999 of the last change point (slots 2, 5, 8 ...), so that
// a change point at chainage 0 and height 0 does not end the records.
long last_vertical_slot(const Table<double>& v) {
  long last = v.bound();
  for (long s = 0; s <= v.bound(); ++s) {
    if (slot(v, s) == 0 && slot(v, s + 1) == 0) {
      last = s - 1;
      break;
    }
  }
  for (long s = 2; s <= v.bound(); s += 3)
    if (v[s] == 9999) return std::max(last, s);
  return last;
}

// The route and vertical values a save writes, as bytes: the route's slots when it holds
// a point (slot 5 on), the alignment's when it holds a change point, each value by its
// bits; `holds` when either does. Then the profile-drawing records as the save writes
// them (none while the drawing is neither on nor pending); `profile` when there are any.
struct RouteTablesImage {
  bool holds = false;
  bool profile = false;
  std::string bytes;
  std::size_t route_part = 0;  // the bytes of the route and the alignment, before the profile's
};
RouteTablesImage route_tables_image(Kalvori& k) {
  RouteTablesImage image;
  auto take = [&image](const Table<double>& table, long first_value, long last) {
    bool holds = false;
    for (long s = first_value; s <= last && !holds; ++s) holds = table[s] != 0;
    // A table that holds nothing is one byte, so that the route's values never run on
    // into the alignment's.
    image.bytes += holds ? '\1' : '\0';
    if (!holds) return;
    image.holds = true;
    for (long s = 0; s <= last; ++s) {
      const double v = table[s] == 0 ? 0.0 : table[s];  // a zero of either sign is 0
      char b[sizeof v];
      std::memcpy(b, &v, sizeof v);
      image.bytes.append(b, sizeof v);
    }
  };
  take(k.route.route_data, 5, last_route_slot(k.route.route_data));
  take(k.route.vertical_alignment, 0, last_vertical_slot(k.route.vertical_alignment));
  image.route_part = image.bytes.size();
  // The profile records as a save writes them (the writer of the line file's tables itself
  // says whether it writes them), but for the values a drawing works out for itself: a
  // drawing is no change of the surveyor's. The route and vertical lines, which carry the
  // labels, are left to the values above.
  const Sjis tables = k.pf.files.capture_output(1, [&k] { write_line_file_tables(k, false); });
  for (std::size_t at = 0; at < tables.size();) {
    std::size_t end = tables.find('\n', at);
    end = end == Sjis::npos ? tables.size() : end + 1;
    if (tables[at] == '~') image.profile = true;
    at = end;
  }
  if (image.profile)
    for (const Sjis& line : profile_record_lines(k, false)) image.bytes += line + "\n";
  return image;
}

std::uint64_t route_tables_digest(const RouteTablesImage& image) {
  return std::hash<std::string_view>{}(image.bytes);
}

Sjis free_number(double v) { return number_to_string(v) + " "; }

// The value of a number field that free_number wrote: a value held in single precision
// (as the settings' first use holds its text size and width) is written as the 15 digits
// of its widened value, which read as a double differ from it past the 15th digit; such
// a text is read as the single value it was written from, so that what is read back is
// what was held. Any other text (a typed 2.4 held as a double) is read as it stands.
double value_as_held(std::string_view text, double v) {
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return v;
  const double single = static_cast<double>(static_cast<float>(v));
  if (single == v || !std::isfinite(single)) return v;
  return sjis_trim_view(number_to_string(single)) == sjis_trim_view(text) ? single : v;
}

// A record by its table; a value the record cannot hold (a control byte in a code or a
// label) is written as it stands, as it always was.
// (`as_before`: the line as it was written before, where the fields are not simply
// one after the other.)
Sjis table_line(const RecordLayout& layout, const std::vector<Sjis>& values,
                const std::function<Sjis()>& as_before = nullptr) {
  Sjis line;
  if (write_record(layout, values, line)) {
    if (as_before) return as_before();
    line.clear();
    for (const Sjis& v : values) line += v;
    // (The fields are written one after the other: a profile record's after its comma.)
    if (!layout.fixed()) line.insert(values.front().size(), 1, layout.delimiter);
  }
  return line;
}

std::vector<Sjis> split_fields(std::string_view line) {
  std::vector<Sjis> out;
  TextCursor c(line);
  do {
    out.push_back(c.field());
  } while (!c.ended_line());
  return out;
}

// The fields of a "~1" record whose type name holds a comma or a colon (which the field
// reading also takes for a separator): its eight numbers before the name and its seven
// after it stand between commas as written (numbers hold none), the name is the text
// between them, whole. None when the record is not so.
std::optional<std::vector<Sjis>> fields_around_type_name(std::string_view line) {
  std::vector<std::size_t> commas;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == ',') commas.push_back(i);
  if (commas.size() < 16) return std::nullopt;
  auto between = [&](std::size_t from, std::size_t to) { return Sjis(line.substr(from + 1, to - from - 1)); };
  std::vector<Sjis> out{Sjis(line.substr(0, commas[0]))};
  for (std::size_t i = 0; i < 8; ++i) out.push_back(between(commas[i], commas[i + 1]));
  const std::size_t after = commas.size() - 7;
  out.push_back(between(commas[8], commas[after]));
  for (std::size_t i = after; i < commas.size(); ++i)
    out.push_back(between(commas[i], i + 1 < commas.size() ? commas[i + 1] : line.size()));
  return out;
}

// The profile records a line file brought: whether it held any, which of "~1" .. "~5"
// were taken, and the line of "~2".
struct ProfileRecordsRead {
  bool present = false;
  bool taken[6] = {};
  long second_line = 0;
};

// The profile records of a file that holds some: a record missing or skipped, and the
// value texts of no size or width in a set-up "~2", give way to the values of the
// settings' first use, each named; the records read are then as the file holds them, and
// a save writes all five back.
void complete_profile_records(Kalvori& k, const ProfileRecordsRead& read, ReadReport& report) {
  k.route.profile_first_use_records.clear();  // a set-up read is the job's
  RouteTables& r = k.route;
  Work& w = k.work;
  for (char record = '1'; record <= '5'; ++record) {
    if (read.taken[record - '0']) continue;
    set_first_profile_record(k, record);
    report.notes.push_back(Sjis(" 縦断設定 ~") + record + " が読めないので、最初の値にしました");
  }
  // Records were saved only with the drawing on (or a conversion under way).
  if (!read.taken[1]) w.profile_drawing_on = 1;
  if (read.taken[2] && r.profile_settings_initialised != 0 &&
      (r.profile_text_size == 0 || r.profile_text_width == 0)) {
    const Sjis size = sjis_trim(number_to_string(r.profile_text_size));
    const Sjis width = sjis_trim(number_to_string(r.profile_text_width));
    if (r.profile_text_size == 0) r.profile_text_size = profile_value_default({'2', 8});
    if (r.profile_text_width == 0) r.profile_text_width = profile_value_default({'2', 9});
    report.bad(read.second_line,
               "縦断設定 値文字ｻｲｽﾞ・幅が 0 なので最初の値にしました: " + size + " " + width);
  }
  load_profile_item_names(k);
}

// New vertices b (saved + 1 .. count) whose segment from b - 1 repeats an old segment
// (a - 1 to a, a = 1 .. saved) get line type 9: the same line, with the same layer, line
// type and arc text, between the same two points, never two that merely share a name or a place (either way
// round for a straight; an arc drawn the other way round is another arc). A vertex once marked stays so, so
// each new segment is looked up among the old ones by these.
void mark_repeated_segments(Kalvori& k, long saved, long count) {
  LineStore& l = k.lines;
  using Segment = std::tuple<std::int16_t, std::int16_t, std::string, std::string, std::string_view>;
  std::set<Segment> old;
  // The old vertices may run past the store (fewer vertices than the file gave).
  const long last = std::max(saved, count);
  std::vector<std::string> point(static_cast<std::size_t>(last) + 1);
  for (long v = 0; v <= last; ++v) point[static_cast<std::size_t>(v)] = vertex_point_key(k, v);
  auto at = [&point](long v) -> const std::string& { return point[static_cast<std::size_t>(v)]; };
  for (long a = 1; a <= saved; ++a) {
    k.pf.safe_point();
    old.emplace(l.line_vertex_layer[a], l.line_vertex_type[a], at(a - 1), at(a), l.line_vertex_arc[a]);
  }
  for (long b = saved + 1; b <= count; ++b) {
    const std::int16_t layer = l.line_vertex_layer[b], type = l.line_vertex_type[b];
    const Sjis& arc = l.line_vertex_arc[b];
    if (old.count(Segment(layer, type, at(b - 1), at(b), arc)) ||
        (arc.empty() && old.count(Segment(layer, type, at(b), at(b - 1), arc))))
      set_vertex_type(l, b, 9);
  }
}

// The longest length (metres) a route value may hold: a start chainage, an interval, a
// radius or a clothoid parameter beyond it would have the computation stake stations
// past any point table.
constexpr double kLongestRouteLength = 1e6;
// The smallest radius (metres) other than 0: a curve's points are computed and staked to
// the millimetre, and far below it the curve's lengths and angles leave what a number
// holds.
constexpr double kSmallestRadius = 0.001;
// The smallest station interval (metres): the station lines give chainages to the
// millimetre (the finest distance rounding with a station line is 1000), so stations
// closer than this cannot be told apart; and a step far below it is lost when added to
// a chainage, which would leave the station walk standing where it is.
constexpr double kSmallestStationInterval = 0.001;

}  // namespace

std::optional<UnusableRouteValue> unusable_route_value(long s, double v, const Table<double>& route) {
  const bool whole = std::isfinite(v) && v == std::floor(v);
  const bool length = std::isfinite(v) && std::fabs(v) <= kLongestRouteLength;
  switch (s) {
    case 0:
      if (!length) return UnusableRouteValue{"始点追加距離が大きすぎます", 0};
      return std::nullopt;
    case 1:
      if (!length) return UnusableRouteValue{"測点間隔が大きすぎます", 20};
      // 0 or less is left to the series computation, which refuses it when it starts.
      if (v > 0 && v < kSmallestStationInterval) return UnusableRouteValue{"測点間隔が小さすぎます", 20};
      return std::nullopt;
    case 2:
      // Key points are named by the IP number in four digits at most (BC.12).
      if (!whole || v < 0 || v > 9999) return UnusableRouteValue{"最初のIP番号は 0 から 9999 までです", 1};
      return std::nullopt;
    case 3:
      if (!std::isfinite(v)) return UnusableRouteValue{"中心+縦勾が大きすぎます", 0};
      return std::nullopt;
    case 4:
      // 0 only in an empty header (interval 0), which the series menu fills with defaults.
      if (v == 0 && route[1] == 0) return std::nullopt;
      // The roundings offered: to the millimetre, the centimetre, the decimetre. Any other
      // divisor rounds to no unit of length (7 to sevenths of a metre).
      if (v != 1000 && v != 100 && v != 10)
        return UnusableRouteValue{"距離丸めは 1000, 100, 10 のどれかです", 1000};
      return std::nullopt;
    default:
      break;
  }
  const long field = (s - 2) % 4;  // 0 point, 1 R, 2 A1, 3 A2 (slot 5: the start point)
  if (s == 5 || field == 0) {
    if (!whole || v < 0 || v > 32767) return UnusableRouteValue{"点番号が読めません", 0};
    // A record on the point of the record before it (a record written twice) has no leg
    // to turn from.
    if (s >= 6 && v != 0 && v == route[s == 6 ? 5 : s - 4])
      return UnusableRouteValue{"前の点と同じ点の記録です", 0, true};
    return std::nullopt;
  }
  if (field == 1) {
    if (!length) return UnusableRouteValue{"半径が大きすぎます", 0};
    if (v != 0 && std::fabs(v) < kSmallestRadius) return UnusableRouteValue{"半径が小さすぎます", 0};
    return std::nullopt;
  }
  const Sjis name = field == 2 ? "A1" : "A2";
  if (!length) return UnusableRouteValue{name + " が大きすぎます", 0};
  if (v != 0 && std::fabs(v) < kSmallestClothoidParameter)
    return UnusableRouteValue{name + " が小さすぎます", 0};
  // A clothoid runs into a circle: its length is A^2 / R.
  if (v != 0 && route[s - field + 1] == 0) return UnusableRouteValue{"半径のない IP の " + name + " です", 0};
  return std::nullopt;
}

bool read_vertex_record(std::string_view line, long n, ReadReport& report, VertexFields& f) {
  // Plain decimals are read in one pass; other texts are checked and read as written.
  std::string_view number;
  const LayoutField& point_field = records::kLineVertex["点番号"];
  const std::string_view point_text = mid_view(line, point_field.place, point_field.width);
  auto quick_pt = plain_field(point_text);
  if (!quick_pt) {
    number = sjis_trim_view(point_text);
    quick_pt = plain_decimal_value(number);
  }
  const bool pt_read = quick_pt || spells_number(number);
  f.point = quick_pt ? *quick_pt : pt_read ? string_to_number(number) : 0;
  if (!pt_read || f.point < -32768 || f.point > 32767) {
    report.bad(n, "点番号が読めない結線を飛ばしました");
    return false;
  }
  const long form_column = records::kLineVertex["形"].place;
  const char layout = line.size() >= static_cast<std::size_t>(form_column) ? line[form_column - 1] : '\0';
  if (layout != '=' && layout != ' ') {
    report.bad(n, "形の分からない結線を飛ばしました");
    return false;
  }
  // The record's fields in the columns of its table (the line type's with the blank
  // before it, the layer's with the one after it).
  const RecordLayout& r = layout == '=' ? records::kLineVertex : records::kLineVertexShort;
  const LayoutField &name = r["点名"], &type = r["線種"], &layer = r["レイヤー"];
  f.name = sjis_trim_view(mid_view(line, name.place, name.width));
  std::string_view type_text = mid_view(line, type.place - 1, type.width + 1);
  std::string_view layer_text = mid_view(line, layer.place, layer.width + 1);
  f.arc = mid_view(line, r["円弧"].place);
  auto quick_type = plain_field(type_text);
  if (!quick_type) {
    type_text = sjis_trim_view(type_text);
    quick_type = plain_decimal_value(type_text);
  }
  const bool type_read = quick_type || spells_number(type_text);
  f.type = quick_type ? *quick_type : type_read ? string_to_number(type_text) : 9;
  if (!type_read || f.type < 0 || f.type > 9 || f.type != float_floor(f.type)) {
    report.bad(n, "線種が読めないので 9 (線なし)にしました");
    f.type = 9;
  }
  auto quick_layer = plain_field(layer_text);
  if (!quick_layer) {
    layer_text = sjis_trim_view(layer_text);
    quick_layer = plain_decimal_value(layer_text);
  }
  bool layer_ok = quick_layer || layer_text.empty() || spells_number(layer_text);
  f.layer = quick_layer ? *quick_layer : layer_ok ? string_to_number(layer_text) : 0;
  if (layer_ok && f.layer == 0) f.layer = 1;
  if (!layer_ok || f.layer < 1 || f.layer > 15 || f.layer != float_floor(f.layer)) {
    report.bad(n, "レイヤーが読めないので 1 にしました");
    f.layer = 1;
  }
  // An arc radius must be a number that can be drawn and written again.
  bool arc_ok = true;
  try {
    string_to_number(f.arc);
  } catch (ProgramError&) {
    arc_ok = false;
  }
  if (!arc_ok) {
    report.bad(n, "描けない円弧の半径の結線を飛ばしました: " + Sjis(sjis_trim_view(f.arc)));
    return false;
  }
  return true;
}

// A record as write_line_file writes it, its last blank trimmed: "'", the point number
// right-aligned in five columns, "=", the name in 16, a blank, the line type's digit, a
// blank, the layer in two columns, and no arc. Each field is then a plain whole number,
// whose value the general reading takes as it stands (a layer of 0 as 1).
// The places of that record's fields (from 0), taken once from the record's table.
struct WrittenVertexColumns {
  std::size_t number, number_end, form, name, name_width, type, layer, length;
};
const WrittenVertexColumns& written_vertex_columns() {
  static const WrittenVertexColumns c = [] {
    const RecordLayout& r = records::kLineVertex;
    const LayoutField &number = r["点番号"], &name = r["点名"], &layer = r["レイヤー"];
    auto at = [](const LayoutField& f) { return static_cast<std::size_t>(f.place - 1); };
    return WrittenVertexColumns{at(number),
                                at(number) + static_cast<std::size_t>(number.width),
                                at(r["形"]),
                                at(name),
                                static_cast<std::size_t>(name.width),
                                at(r["線種"]),
                                at(layer),
                                at(layer) + static_cast<std::size_t>(layer.width)};
  }();
  return c;
}

bool read_written_vertex_record(std::string_view line, VertexFields& f) {
  const WrittenVertexColumns& k = written_vertex_columns();
  // The line type's digit and the layer each after a blank.
  if (line.size() != k.length || line[k.form] != '=' || line[k.type - 1] != ' ' || line[k.layer - 1] != ' ')
    return false;
  auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
  // The number: blanks, a "-" or none, then digits to its field's end.
  std::size_t c = k.number;
  while (c < k.number_end && line[c] == ' ') ++c;
  const bool negative = c < k.number_end && line[c] == '-';
  if (negative) ++c;
  if (c == k.number_end) return false;
  long number = 0;
  for (; c < k.number_end; ++c) {
    if (!digit(line[c])) return false;
    number = number * 10 + (line[c] - '0');
  }
  if (number > 32767 + (negative ? 1 : 0)) return false;
  if (!digit(line[k.type])) return false;
  // The layer: a digit, or a blank and a digit.
  const char tens = line[k.layer], ones = line[k.layer + 1];
  if (!digit(ones) || !(tens == ' ' || digit(tens))) return false;
  const long layer_number = (tens == ' ' ? 0 : (tens - '0') * 10) + (ones - '0');
  if (layer_number > 15) return false;
  f.point = negative && number != 0 ? -static_cast<double>(number) : static_cast<double>(number);
  f.name = sjis_trim_view(line.substr(k.name, k.name_width));
  f.type = line[k.type] - '0';
  f.layer = layer_number == 0 ? 1 : static_cast<double>(layer_number);
  return true;
}

// ---- writing ----

char* put_usual_vertex(char* d, std::int16_t point, std::string_view name, std::int16_t type,
                       std::int16_t layer) {
  // (The columns are those of records::kLineVertex, which the tests hold it to.)
  if (name.size() > kVertexNameField) return nullptr;
  auto magnitude = [](std::int16_t n) { return static_cast<std::uint64_t>(n < 0 ? -n : n); };
  *d++ = '\'';
  if (!put_scaled_field<5, 0>(d, magnitude(point), point < 0)) return nullptr;
  d += 5;
  *d++ = '=';
  // The name's field and a blank, the name over them.
  std::memcpy(d, "                 ", kVertexNameField + 1);
  put_text(d, name);
  d += kVertexNameField + 1;
  if (!put_scaled_field<1, 0>(d, magnitude(type), type < 0)) return nullptr;
  d += 1;
  *d++ = ' ';
  if (!put_scaled_field<2, 0>(d, magnitude(layer), layer < 0)) return nullptr;
  d += 2;
  *d++ = ' ';
  return d;
}

std::optional<Sjis> vertex_record_by_table(std::int16_t point, std::string_view name, std::int16_t type,
                                           std::int16_t layer, std::string_view arc,
                                           std::vector<Sjis>& told) {
  const RecordLayout& r = records::kLineVertex;
  const LayoutField& point_field = r["点番号"];
  const LayoutField& type_field = r["線種"];
  const Sjis number = std::to_string(point);
  // The point is the vertex: with no room for its number, nothing of it is written.
  if (const auto misfit = check_field(r, point_field, number)) {
    told.push_back(misfit->message() + "（この点を結線から外しました）");
    return std::nullopt;
  }
  std::vector<Sjis> values{r.code,   number, "=", Sjis(name), std::to_string(type), std::to_string(layer),
                           Sjis(arc)};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const LayoutField& f = r.fields[i];
    Sjis& v = values[i];
    if (const auto misfit = check_field(r, f, v)) {
      Sjis instead;
      if (misfit->why == Misfit::HoldsDelimiter) {
        instead = value_without_delimiters(r, f, v);
      } else {
        // A line type or a layer wider than its columns: as the reader takes one it
        // cannot read.
        instead = &f == &type_field ? "9" : "1";
      }
      // (A control byte is shown as "?": the screen would act on it.)
      Sjis shown = v;
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      told.push_back(FieldMisfit{&f, shown, misfit->why}.message() + "（" + instead +
                     (&f == &type_field ? " (線なし)" : "") + " と書きました）");
      v = std::move(instead);
    }
    // (A name longer than its field is shortened at a character boundary without a word:
    // the reader takes the vertex by its point's number, whose point bears the name whole.)
  }
  return record_line(r, values, r.format);
}

namespace {

// What the vertex records could not hold as they stood, each said once: the first ten,
// then how many more.
void tell_vertex_values(Kalvori& k, const std::vector<Sjis>& told) {
  if (told.empty()) return;
  std::set<Sjis> seen;
  std::vector<Sjis> lines;
  for (const Sjis& t : told)
    if (seen.insert(t).second) lines.push_back(t);
  Platform& pf = k.pf;
  constexpr std::size_t kShown = 10;
  pf.print(nl);
  pf.color(10);
  pf.print(" 結線ファイルの欄にそのままでは入らない値を、次のように書きました", nl);
  pf.color(7);
  for (std::size_t j = 0; j < lines.size() && j < kShown; ++j) pf.print(" ", lines[j], nl);
  if (lines.size() > kShown) pf.print(" ほか", static_cast<double>(lines.size() - kShown), "件", nl);
}

}  // namespace

void write_line_file(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  LineStore& l = k.lines;
  PointTable& p = k.points;
  if (float_floor(w.direction_angle + f32(0.1f)) != 1) {
    // A save of chosen points writes no lines. A line file of the same name left from an
    // earlier save would give the new points its codes and lines at the next load: it
    // is put aside as NAME~, when the save is made (beside the chosen file: never the
    // job's own, which only the job's whole save replaces).
    Sjis sen = companion_file(k, ".SEN");
    pf.files.look_at_job(sen);
    if (pf.files.exists(sen) && side_file_may_be_written(k, WriteRoad::LineFileAside, sen))
      pf.files.set_aside_at_commit(
          sen, [&pf, sen] { pf.print(nl, "　古い結線ファイルを ", sen, "~ に移しました", nl); });
    return;
  }
  long count = static_cast<long>(l.line_vertex_count);
  long saved = static_cast<long>(l.line_count_saved);
  if (count != saved) {
    pf.print(nl);
    pf.print("　保存中　しばらくお待ちください。", nl);
    if (saved >= 1) {
      mark_repeated_segments(k, saved, count);
    } else {
      // No old vertex: vertex 1 is compared with every vertex from itself on.
      long a = 1;
      pf.safe_point();
      const std::string a0 = vertex_point_key(k, a - 1), a1 = vertex_point_key(k, a);
      for (long b = saved + 1; b <= count; ++b) {
        if (l.line_vertex_layer[b] != l.line_vertex_layer[a]) continue;
        const std::string b0 = vertex_point_key(k, b - 1), b1 = vertex_point_key(k, b);
        if (l.line_vertex_type[b] == l.line_vertex_type[a] && a0 == b0 && a1 == b1) set_vertex_type(l, b, 9);
        if (l.line_vertex_type[b] == l.line_vertex_type[a] && a1 == b0 && a0 == b1) set_vertex_type(l, b, 9);
      }
    }
  }
  pf.files.recreate(job_file(k, ".SEN"), 1, WritePurpose::JobSave);
  double q = w.first_attribute_point;
  // Lines of the usual size are built in place; any other is put together in `line`.
  LineBlock block(pf, 1);
  Sjis line;
  // One code line a point: none for an empty job.
  for (; q <= p.point_count; q += 1) {
    const Sjis& code = std::as_const(p).point_codes.at(q);
    if (code.size() <= LineBlock::kLine - 3 && is_whole_sjis(code)) {
      char* d = block.line();
      *d++ = '*';
      d = put_text(d, code);
      *d++ = '\r';
      *d++ = '\n';
      block.end_line(d);
    } else {
      line = table_line(records::kLineCode,
                        {records::kLineCode.code, sjis_shown(code)});  // half a character as "?"
      line += "\r\n";
      block.add(line);
    }
  }
  if (count > 1) {
    const NameCuts point_file_cuts = name_file_kind(NameFile::PointFile).cuts;
    std::vector<Sjis> told;
    // A vertex left out (its number has no room): the next written starts a line, so that
    // the line is broken there as the vertex broke it.
    bool start_next = false;
    for (long v = static_cast<long>(w.first_line_record); v <= count; ++v) {
      if (v < 1) continue;
      // A vertex that starts a run and is followed by another start (or by nothing)
      // draws nothing: a lone vertex.
      int next = v < count ? l.line_vertex_type[v + 1] : 9;
      const std::int16_t type = start_next ? std::int16_t{9} : l.line_vertex_type[v];
      if (type == 9 && next == 9) {
        start_next = false;
        continue;
      }
      // The name as the point file writes it ("P,1" as "P_1"), so that the reader finds
      // the point under the name it comes back with.
      const Sjis& held = l.line_vertex_name[v];
      const Sjis instead =
          sjis_trim_view(held).empty() ? Sjis() : name_to_write_instead(point_file_cuts, held, 0);
      const Sjis& name = instead.empty() ? held : instead;
      const Sjis& arc = l.line_vertex_arc[v];
      // The usual vertex's 29 bytes, then the arc text and the line end: in place, or
      // after the record in `line` for an arc too long for the room. A name longer than
      // its field, or a number wider than its columns, goes through the table.
      char* const record = block.line();
      char* end = put_usual_vertex(record, l.line_vertex_point[v], name, type, l.line_vertex_layer[v]);
      if (end && arc.size() <= LineBlock::kLine - 31) {
        end = put_text(end, arc);
        *end++ = '\r';
        *end++ = '\n';
        block.end_line(end);
      } else if (end) {
        line.assign(record, end);
        line += arc;
        line += "\r\n";
        block.add(line);
      } else if (auto by_table = vertex_record_by_table(l.line_vertex_point[v], name, type,
                                                        l.line_vertex_layer[v], arc, told)) {
        line = std::move(*by_table);
        line += "\r\n";
        block.add(line);
      } else {
        start_next = true;
        continue;
      }
      start_next = false;
    }
    tell_vertex_values(k, told);
  }
  block.flush();
  write_line_file_tables(k);
}

namespace {

// The type name as the "~1" record holds it. A double quote at its head (after blanks)
// would be read as the opening of a quoted field, as the records of earlier builds are
// read (another program's "道路" as 道路), and the name lost: it is written as "_".
Sjis written_type_name(const Sjis& name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == Sjis::npos || name[first] != '"') return name;
  Sjis written = name;
  written[first] = '_';
  return written;
}

}  // namespace

std::vector<Sjis> profile_record_lines(const Kalvori& k, bool work_values) {
  const RouteTables& r = k.route;
  std::vector<Sjis> out;
  // A value the reader would refuse is written as the value the reader would give it, so
  // that the file reads back without a word; only a drawing's own work values (beyond
  // the bounds at the far ends of a sheet) can be such.
  auto field_text = [&](ProfileField f, double v) -> Sjis {
    if (!work_values && drawing_work_value(f)) return "";
    if (!unset_profile_value(f, v) && unusable_profile_value(f, v)) v = profile_value_default(f);
    return free_number(v);
  };
  // "~1" and "~2": the fields in the order the reader takes them, each number followed by
  // a blank, the type name as it is.
  for (char record : {'1', '2'}) {
    Sjis values;
    for (int field = 1; field <= 16; ++field) {
      if (field > 1) values += ",";
      const double* v = profile_scalar(k, {record, field});
      values += v ? field_text({record, field}, *v) : written_type_name(r.profile_type_name);
    }
    out.push_back(table_line(records::kLineProfile, {Sjis("~") + record, values}));
  }
  // "~3" .. "~5": every entry of the decimals, row heights and row items.
  const Table<std::int16_t>* rows[3] = {&r.profile_item_decimals, &r.profile_row_heights,
                                        &r.profile_row_items};
  const char marks[3] = {'3', '4', '5'};
  for (int i = 0; i < 3; ++i) {
    Sjis values;
    for (long j = 0; j <= rows[i]->bound(); ++j)
      values += (j > 0 ? "," : "") + field_text({marks[i], static_cast<int>(j) + 1}, (*rows[i])[j]);
    out.push_back(table_line(records::kLineProfile, {Sjis("~") + marks[i], values}));
  }
  return out;
}

void write_line_file_tables(Kalvori& k, bool tell) {
  Platform& pf = k.pf;
  Work& w = k.work;
  RouteTables& t = k.route;
  long last = last_route_slot(t.route_data);
  for (long s = 0; s <= last; ++s) {
    // The value's sign column and digits fill 16 columns; a longer value is written whole
    // with a blank after it.
    const Sjis value = number_to_string(t.route_data[s]);
    const Sjis& label = t.route_labels.at(static_cast<double>(s));
    pf.fprint(
        1,
        table_line(
            records::kLineRoute, {records::kLineRoute.code, value.substr(0, 1), value.substr(1), label},
            [&] { return "/" + value + (value.size() < 16 ? Sjis(16 - value.size(), ' ') : " ") + label; }),
        nl);
  }
  last = last_vertical_slot(t.vertical_alignment);
  for (long s = 0; s <= last; ++s)
    pf.fprint(1,
              table_line(records::kLineVertical,
                         {records::kLineVertical.code, free_number(t.vertical_alignment[s])}),
              nl);
  // The profile set-up is the job's whenever it holds one (one read from a file or changed
  // in the settings, or a conversion's drawing to come), the drawing on or off: "~1" says
  // whether to draw. The first use's set-up no one has changed is not.
  const bool own_set_up =
      t.profile_settings_initialised != 0 &&
      (t.profile_first_use_records.empty() || profile_record_lines(k, false) != t.profile_first_use_records);
  if (w.profile_pending == 1 || w.profile_drawing_on == 1 || own_set_up) {
    for (const Sjis& line : profile_record_lines(k)) pf.fprint(1, line, nl);
    if (const Sjis written = written_type_name(t.profile_type_name); tell && written != t.profile_type_name)
      pf.print(nl, " 縦断設定 ﾀｲﾌﾟ名 ", t.profile_type_name, " は区切りの文字で始まるので書けません（",
               written, " と書きました）", nl);
  }
  pf.fprint(1, Sjis(1, kEndMark), nl);
  pf.files.close({1});
}

// ---- reading ----

namespace {

void read_line_file_marking(Kalvori& k, bool profile_counts);

}  // namespace

void read_line_file_on_load(Kalvori& k) {
  if (k.work.direction_angle == 4) {
    k.lines.line_file_loaded = 0;
    return;
  }
  // The job read replaces the one before whole: a line file without profile records (or
  // none at all) leaves no profile set-up of the job before, only a conversion's drawing
  // still to come keeps its own.
  if (k.work.profile_pending != 1) start_profile_values(k);
  read_line_file_marking(k, false);
}

namespace {

std::uint64_t route_part_digest(const RouteTablesImage& image) {
  return std::hash<std::string_view>{}(std::string_view(image.bytes).substr(0, image.route_part));
}

}  // namespace

void mark_route_tables_saved(Kalvori& k) {
  const RouteTablesImage image = route_tables_image(k);
  k.route.saved_digest = route_tables_digest(image);
  k.route.saved_route_digest = route_part_digest(image);
}

bool route_or_alignment_unsaved(Kalvori& k) {
  const RouteTablesImage image = route_tables_image(k);
  return image.holds && route_part_digest(image) != k.route.saved_route_digest;
}

bool route_tables_unsaved(Kalvori& k) {
  const RouteTablesImage image = route_tables_image(k);
  return (image.holds || image.profile) && route_tables_digest(image) != k.route.saved_digest;
}

namespace {

// The line file could not be read: any answer goes on without it.
const Question kReadWithoutLines{.label = " 結線ファイルなしで読込みました [Enter] ",
                                 .topic = 1090,
                                 .prompt = prompt_text,
                                 .takes = Question::Takes::Text,
                                 .enter = Question::Enter::Default};

// With `replace_route_tables`, the route and the vertical alignment read are the file's
// alone: a record the file no longer holds (deleted in the editor) leaves nothing behind.
void read_job_line_file(Kalvori& k, bool replace_route_tables) {
  Platform& pf = k.pf;
  Work& w = k.work;
  LineStore& l = k.lines;
  l.line_file_loaded = 1;
  w.point_index = w.plot_factor = w.plot_names_flag = w.calculation_mode = 0;
  Sjis path = job_file(k, ".SEN");
  // A missing line file is none; one that is there but cannot be read is named.
  Sjis unreadable;
  try {
    pf.files.open(path, FileMode::Input, 1);
  } catch (ProgramError& e) {
    pf.files.close({1});
    if (e.number != 63) unreadable = unreadable_file_text(k, path, e.number);
  }
  if (!pf.files.is_open(1)) {
    l.line_file_loaded = 0;
    if (unreadable.empty()) return;
    tell_unreadable_file(k, unreadable);
    ask(k, kReadWithoutLines);
    return;
  }
  if (replace_route_tables) {
    RouteTables& t = k.route;
    empty_route_data(t, t.route_data.bound());
    empty_route_labels(t, t.route_labels.bound());
    empty_vertical_alignment(t, t.vertical_alignment.bound());
  }
  pf.print(nl);
  // The job's file as its name and kind stand; the job's own file when a dialog for
  // another file (a drawing, a field book) has changed them since.
  Sjis shown = k.settings.ZA + w.file_extension;
  const Sjis own = file_name_of(w.job_file_path);
  if (!own.empty() && sjis_upper(own).rfind(sjis_upper(shown), 0) != 0) shown = own;
  pf.print(" ", shown, " 結線データ読込中  しばらくお待ちください。", nl);
  ReadReport report;
  std::size_t slash = sjis_rfind_char(path, '/');
  report.file = slash == Sjis::npos ? path : path.substr(slash + 1);
  // The job's save writes its line file again: it asks first where that would lose what
  // the tables did not take as the file wrote it.
  report.of_file(pf.files, path);
  LineFileCounts n = read_line_records(k, pf.files.take_input(1), true, report);
  pf.files.close({1});
  set_vertex_count(l, static_cast<double>(n.vertices));
  l.line_count_saved = static_cast<double>(n.vertices);
  w.point_index = static_cast<double>(n.vertices);
  w.plot_factor = static_cast<double>(n.codes);
  w.plot_names_flag = static_cast<double>(n.route);
  w.calculation_mode = static_cast<double>(n.vertical);
  show_read_report(k, report);
}

}  // namespace

void read_line_file(Kalvori& k) { read_line_file_marking(k, true); }

namespace {

// Tables that held no route and no alignment take the file's (or stay empty), and tables
// as the job's line file held them take what it holds now (the file edited by hand):
// either way they are then as the file holds them. Tables changed since the save keep
// their mark, and so what the file did not replace. With `profile_counts` (the job's own
// line file read again) a profile set-up is among them: one changed since the save is
// kept as it is, not replaced by the file's, and stays unsaved. A job read whole has
// none left to keep.
void read_line_file_marking(Kalvori& k, bool profile_counts) {
  const RouteTablesImage before = route_tables_image(k);
  const bool held = before.holds || (profile_counts && before.profile);
  const bool as_file = !held || route_tables_digest(before) == k.route.saved_digest;
  std::vector<Sjis> kept_profile;
  if (profile_counts && !as_file && before.profile) kept_profile = profile_record_lines(k);
  read_job_line_file(k, as_file);
  if (!kept_profile.empty()) {
    Sjis records;
    for (const Sjis& line : kept_profile) records += line + "\r\n";
    records += Sjis(1, kEndMark) + "\r\n";
    ReadReport unused;
    read_line_records(k, std::move(records), true, unused);
  }
  if (as_file) mark_route_tables_saved(k);
}

}  // namespace

namespace {

// Whether point `number` of the job bears the name a vertex record holds: its name, as
// the point file writes it ("P_1" for "P,1" or "P_1"), or cut to the record's field.
bool number_bears_vertex_name(const Kalvori& k, long number, std::string_view name) {
  const PointTable& p = k.points;
  const long last = std::min(static_cast<long>(p.point_count), p.point_capacity);
  return number >= 1 && number <= last && bears_written_name(p.point_names[number], name, kVertexNameField);
}

// The point a vertex read from a file is on: the point of its number while that point
// bears its name, else the first point that bears it (`bearers`: the points that bear it as
// a file writes it, points_written_as). 0: no point bears it.
long point_bearing_vertex_name(const Kalvori& k, long number, std::string_view name,
                               const std::vector<long>& bearers) {
  if (number_bears_vertex_name(k, number, name)) return number;
  if (const long found = first_point_named(k.points, name, NameLookup::Record); found > 0) return found;
  return bearers.empty() ? 0 : bearers.front();
}

// The names of `points` for a message: the first five, then how many more.
Sjis listed_point_names(const PointTable& p, const std::vector<long>& points) {
  Sjis names;
  const std::size_t listed = std::min<std::size_t>(points.size(), 5);
  for (std::size_t i = 0; i < listed; ++i) names += (i > 0 ? ", " : "") + sjis_trim(p.point_names[points[i]]);
  if (points.size() > listed) names += " ほか " + std::to_string(points.size() - listed) + " 点";
  return names;
}

// Whether the points that bear a vertex's name are several, one of them by its name cut to
// the record's field: the record cannot tell them apart by the name.
bool cut_shared(const PointTable& p, const std::vector<long>& bearers, std::string_view name) {
  return bearers.size() > 1 && std::any_of(bearers.begin(), bearers.end(), [&](long i) {
           return !bears_written_name(p.point_names[i], name, 0);
         });
}

// The point a vertex record is on, and the words where the file cannot tell it for sure
// (the vertex then kept on its number's point, or left out with point 0).
struct VertexPoint {
  long point = 0;
  Sjis why;
};

// The vertex records of a line file looked at whole, against the job's points. A record
// holds its point's number and its name cut to 16 bytes: the name alone cannot tell
// points whose names share those bytes, and the number alone fails once the points were
// renumbered (a point deleted or put in, the point file edited elsewhere).
struct VertexNumbering {
  // Every vertex whose name some point bears is on a point of its number that bears it:
  // the numbers are still the points' as they were when the file was written.
  bool numbers_kept = true;
  // The numbers the file gives each name that several points bear, one by its cut, in order.
  std::map<Sjis, std::set<long>> shared;
  // Whether some point's name is longer than the record's field, so that a record's name
  // may be borne by a point whose name is cut to it. Where none is, the point of a record's
  // number that bears its name is the one point by the name that the record can mean.
  bool cut_names = true;
  // The points that bear each name the records hold (points_written_as), looked up once a
  // name.
  mutable std::unordered_map<Sjis, std::vector<long>> bearers_of;

  const std::vector<long>& bearers(const Kalvori& k, std::string_view name) const {
    Sjis key(name);
    auto it = bearers_of.find(key);
    if (it == bearers_of.end())
      it = bearers_of.emplace(std::move(key), points_written_as(k.points, name, kVertexNameField)).first;
    return it->second;
  }

  VertexNumbering() = default;
  VertexNumbering(const Kalvori& k, std::string_view bytes)
      : cut_names(names_longer_than(k.points, kVertexNameField)) {
    TextCursor in(bytes);
    ReadReport unused;  // (the records are told when they are read)
    while (!in.eof()) {
      const std::string_view line = trim_blanks(in.line_view());
      if (line.size() == 1 && line[0] == kEndMark) break;
      VertexFields f;
      if (line.empty() || !is_record(records::kLineVertex, line) ||
          (!read_written_vertex_record(line, f) && !read_vertex_record(line, in.line_number(), unused, f)) ||
          f.name.empty())
        continue;
      const long number = static_cast<long>(f.point);
      if (!cut_names && number_bears_vertex_name(k, number, f.name)) continue;
      const std::vector<long>& borne = bearers(k, f.name);
      if (borne.empty()) continue;  // a name no point bears says nothing of the numbers
      if (!number_bears_vertex_name(k, number, f.name)) numbers_kept = false;
      if (cut_shared(k.points, borne, f.name)) shared[Sjis(f.name)].insert(number);
    }
  }

  VertexPoint point_of(const Kalvori& k, long number, std::string_view name) const {
    if (!cut_names && number_bears_vertex_name(k, number, name)) return {number, {}};
    const PointTable& p = k.points;
    const std::vector<long>& borne = bearers(k, name);
    if (!cut_shared(p, borne, name)) return {point_bearing_vertex_name(k, number, name, borne), {}};
    const bool on_number = number_bears_vertex_name(k, number, name);
    if (numbers_kept && on_number) return {number, {}};
    // Renumbered points keep their order: where the file names as many points under the
    // name as bear it now, its numbers in their order are those points in theirs.
    const auto numbers = shared.find(Sjis(name));
    if (numbers != shared.end() && numbers->second.size() == borne.size() && numbers->second.count(number)) {
      const auto rank = std::distance(numbers->second.begin(), numbers->second.find(number));
      return {borne[static_cast<std::size_t>(rank)], {}};
    }
    const Sjis shared_by = "点名 " + Sjis(name) + " は " + listed_point_names(p, borne) + " に共通で、";
    if (on_number)
      return {number, shared_by + "どの点か決まりません。ファイルの点番号 " + std::to_string(number) +
                          " の点につなぎました。結線を確かめてください"};
    return {0, shared_by + "どの点か決まらないので、結線から外しました"};
  }
};

}  // namespace

void VertexRuns::start(const Kalvori& k, LineFileCounts& n, long at, ReadReport& report) {
  end(k, n, at, report);
  cut = start_next;
  start_next = false;
  first = n.vertices + 1;
}

void VertexRuns::leave_out(const Kalvori& k, LineFileCounts& n, long at, ReadReport& report) {
  cut = true;
  end(k, n, at, report);
  start_next = true;
}

void VertexRuns::end(const Kalvori& k, LineFileCounts& n, long at, ReadReport& report) {
  // A line left with one vertex by a vertex left out draws nothing: it is dropped.
  if (cut && first > 0 && first == n.vertices) {
    report.bad(
        at, "点が1つだけになった線 (点名 " + sjis_trim(k.lines.line_vertex_name[first]) + ") を消しました");
    --n.vertices;
  }
  first = 0;
  cut = false;
}

LineFileCounts read_line_records(Kalvori& k, Sjis bytes, bool relink, ReadReport& report) {
  PointTable& p = k.points;
  LineStore& l = k.lines;
  RouteTables& t = k.route;
  RouteTables& r = k.route;
  LineFileCounts n;
  // The vertices' numbers and names looked at whole first: whether the file's numbers are
  // still the points', and which numbers it gives each name that several points bear.
  const VertexNumbering numbering = relink ? VertexNumbering(k, bytes) : VertexNumbering();
  TextCursor in(std::move(bytes));
  report.take_ctrl_z(in);
  long last_line = 0;
  bool route_ended = false;
  bool vertical_ended = false;
  long route_lines_left_out = 0;     // the rest of a route record left out
  long vertical_lines_left_out = 0;  // the rest of a change point's record left out
  std::vector<long> route_line;      // the line of each route slot read
  ProfileRecordsRead profile;
  VertexRuns runs;
  while (!in.eof()) {
    std::string_view line = trim_blanks(in.line_view());
    long at = in.line_number();
    if (line.empty()) continue;
    last_line = at;
    if (line.size() == 1 && line[0] == kEndMark) {
      n.end_line = true;
      break;
    }
    // A record is known by its code field as its table places it (each of one byte, the
    // route's and the alignment's told apart by it below).
    const char mark = line[0];
    const bool code_line = is_record(records::kLineCode, line);
    if (code_line && relink) {
      if (n.codes + 1 > p.point_capacity) {
        report.bad(at, "点数を超える属性を飛ばしました");
        continue;
      }
      ++n.codes;
      set_point_code(k, n.codes, field_columns(records::kLineCode["属性"], line));
    } else if (is_record(records::kLineVertex, line) && relink) {
      if (n.vertices + 1 > l.line_vertex_point.bound()) {
        report.bad(at, "結線の数が上限を超えました");
        continue;
      }
      VertexFields f;
      if (!read_written_vertex_record(line, f) && !read_vertex_record(line, at, report, f)) continue;
      const double pt = f.point, layer = f.layer;
      double type = f.type;
      const std::string_view name = f.name, arc = f.arc;
      std::int16_t number_stored = store_int16(pt);
      if (!name.empty()) {
        const VertexPoint found = numbering.point_of(k, number_stored, name);
        long on = found.point;
        if (!found.why.empty()) {
          report.bad(at, found.why);
          if (on == 0) {
            runs.leave_out(k, n, at, report);
            continue;
          }
        }
        // No point bears the name, but its number is a point of the job's point file: the
        // name is one the point had when the line file was written (a rename the earlier
        // build did not carry into it). The vertex stays on its number, the name told.
        if (on == 0 && number_stored >= 1 && number_stored <= static_cast<long>(p.point_count) &&
            point_slot_used(k, number_stored)) {
          on = number_stored;
          report.bad(at, "点名 " + Sjis(name) + " の点がないので、点番号 " +
                             sjis_trim(number_to_string(static_cast<double>(on))) + " の点 (" +
                             sjis_trim(p.point_names[on]) + ") につなぎました");
        }
        if (on == 0) {
          // No point bears the name, and its number is no point: the vertex is left out
          // and its line broken there.
          report.bad(at, "点名 " + Sjis(name) + " の点がないので、結線から外しました");
          runs.leave_out(k, n, at, report);
          continue;
        }
        number_stored = static_cast<std::int16_t>(on);
      }
      if (runs.start_next) type = 9;
      if (type == 9) runs.start(k, n, at, report);
      long v = ++n.vertices;
      set_vertex_name(l, v, name);
      // A name the file holds in another form ("P,1" for "P_1", cut to its field) takes
      // the name of its point.
      // (Read through the table as it stands: the lookups' index stays current.)
      if (const Sjis& held = std::as_const(p).point_names[number_stored];
          !name.empty() && !same_name(held, name))
        set_vertex_name(l, v, held);
      set_vertex_point(l, v, number_stored);
      set_vertex_type(l, v, static_cast<std::int16_t>(type));
      set_vertex_layer(l, v, static_cast<std::int16_t>(layer));
      set_vertex_arc(l, v, arc);
      if (v > 1 && type != 9 && arc_short_of_chord(k, static_cast<double>(v)))
        report.told(at, "円弧の半径が弦の半分より小さいので直線で描きます");
    } else if (is_record(records::kLineRoute, line) || is_record(records::kLineVertical, line)) {
      long& count = mark == '/' ? n.route : n.vertical;
      const Table<double>& table = mark == '/' ? t.route_data : t.vertical_alignment;
      const auto store = [&](long s, double value) {
        if (mark == '/') set_route_value(t, static_cast<double>(s), value);
        else set_alignment_value(t, static_cast<double>(s), value);
      };
      if (count > table.bound()) {
        report.bad(at, "表の上限を超えた行を飛ばしました");
        n.not_kept_at(at);
        continue;
      }
      // The value is its word whole: from the sign's column to the first blank after it. A
      // word holding more than a number ("5O", a letter O for a zero) is never taken as the
      // number it starts with: the record it belongs to is told and left out.
      std::size_t start = 1;
      while (start < line.size() && line[start] == ' ') ++start;
      const std::size_t end = std::min(line.find(' ', start), line.size());
      const std::string_view number = line.substr(start, end - start);
      if (number.empty()) {
        report.bad(at, "数値がないので 0 にしました");
        n.not_kept_at(at);
      } else if (number_end(number, 0) != number.size()) {
        if (mark == '/' && route_lines_left_out > 0) {
          --route_lines_left_out;
          continue;
        }
        if (mark == '^' && vertical_lines_left_out > 0) {
          --vertical_lines_left_out;
          continue;
        }
        n.not_kept_at(at);
        const Sjis shown = sjis_shown(number);
        const long s = count;
        if (mark == '/' && !route_ended && s <= 5) {
          // A value of the route's head or its start point: the one an unusable value gives.
          const double instead =
              unusable_route_value(s, std::numeric_limits<double>::infinity(), table)->instead;
          report.bad(at, "数値でない値 " + shown + " は読めません。" + sjis_trim(number_to_string(instead)) +
                             " にしました");
          store(count++, instead);
          set_route_label(t, s,
                          sjis_trim(line.substr(std::min(line.size(), std::max<std::size_t>(end, 17)))));
          route_line.resize(static_cast<std::size_t>(s) + 1);
          route_line[static_cast<std::size_t>(s)] = at;
        } else if (mark == '/' && !route_ended) {
          // An IP's record: its point, R, A1 and A2.
          const long taken = (s - 2) % 4;
          count -= taken;
          route_lines_left_out = 3 - taken;
          report.bad(at, "数値でない値 " + shown + " は読めません。この記録(4行)を飛ばしました");
        } else if (mark == '^' && !vertical_ended) {
          // A change point's record: its chainage, height and curve length.
          const long taken = s % 3;
          count -= taken;
          vertical_lines_left_out = 2 - taken;
          report.bad(at, "数値でない値 " + shown + " は読めません。この変化点(3行)を飛ばしました");
        } else {
          report.bad(at, "数値でない値 " + shown + " は読めないので飛ばしました");
        }
        continue;
      }
      // A change point's chainage, height and curve length are held as a coordinate is; a
      // route value beyond what a double holds is none of the route's and is told below.
      const std::size_t notes_before = report.notes.size();
      double value = number.empty() ? 0
                     : mark == '^'  ? received_number(number, report, at)
                                    : full_value_or_infinite(number);
      if (report.notes.size() != notes_before) n.not_kept_at(at);
      if (mark == '/' && route_lines_left_out > 0) {
        --route_lines_left_out;
        continue;
      }
      if (mark == '^' && vertical_lines_left_out > 0) {
        --vertical_lines_left_out;
        continue;
      }
      if (mark == '/' && !route_ended) {
        auto bad = unusable_route_value(count, value, table);
        if (bad && bad->record_left_out) {
          report.bad(at, bad->why + "。この記録(4行)を飛ばしました");
          n.not_kept_at(at);
          route_lines_left_out = 3;
          continue;
        }
      }
      long s = count++;
      if (mark == '/' && !route_ended) {
        if (auto bad = unusable_route_value(s, value, table)) {
          report.bad(at, bad->why + "。" + sjis_trim(number_to_string(bad->instead)) +
                             " にしました: " + Sjis(sjis_trim_view(line.substr(1, end - 1))));
          n.not_kept_at(at);
          value = bad->instead;
        }
        route_ended = s >= 7 && (s - 7) % 4 == 0 && value == 9999;
      }
      store(s, value);
      if (mark == '^' && !vertical_ended) {
        // Change points are triples TD, Z, VCL up to the VCL of 9999 that ends them; two
        // at one chainage leave the grade between them without a run.
        if (s >= 3 && s % 3 == 0 && value == table[s - 3])
          report.told(at, "変化点の追加距離が前の変化点と同じなので縦断の計画高は計算できません");
        vertical_ended = s % 3 == 2 && value == 9999;
      }
      if (mark == '/') {
        set_route_label(t, s, sjis_trim(line.substr(std::min(line.size(), std::max<std::size_t>(end, 17)))));
        route_line.resize(static_cast<std::size_t>(s) + 1);
        route_line[static_cast<std::size_t>(s)] = at;
      }
    } else if (const Sjis code = record_code(records::kLineProfile, line);
               code.size() == 2 && code[0] == '~' && code[1] >= '1' && code[1] <= '5') {
      // The profile records are the job's settings: the alignment file's reading (no
      // relink) passes over them and leaves the job's as they are.
      if (!relink) continue;
      const char record = line[1];
      const int slot = record - '0';
      profile.present = true;
      // A value told below (left out, or given another in its place) is not kept as written.
      const std::size_t notes_before = report.notes.size();
      std::vector<Sjis> f = split_fields(line);
      // A type name holding a comma or a colon is read whole, as written (a record that
      // only ends in a comma is read as before).
      if (record == '1' && f.size() > 17 && !sjis_trim_view(f.back()).empty())
        if (auto whole = fields_around_type_name(line)) f = std::move(*whole);
      // "~1" and "~2" hold 16 fields; the row records every entry of their tables, at
      // least the first 17 (all a file of an earlier build holds).
      const Table<std::int16_t>& table = record == '3'   ? t.profile_item_decimals
                                         : record == '4' ? t.profile_row_heights
                                                         : t.profile_row_items;
      const int want =
          record <= '2'
              ? 16
              : static_cast<int>(std::clamp<long>(static_cast<long>(f.size()) - 1, 17, table.bound() + 1));
      bool ok = f.size() >= static_cast<std::size_t>(want) + 1;
      std::vector<double> v(static_cast<std::size_t>(want) + 1, 0);
      for (int i = 1; ok && i <= want; ++i) {
        if (record == '1' && i == 9) continue;  // the type name is text
        // A number of any exponent letter; one beyond what a double holds is infinite,
        // and named below.
        const std::string_view number = sjis_trim_view(f[i]);
        if (number.empty() || number_end(number, 0) != number.size()) ok = false;
        else v[i] = value_as_held(number, full_value_or_infinite(number));
      }
      if (!ok) {
        report.bad(at, "読めない縦断設定を飛ばしました");
        n.not_kept_at(at);
        continue;
      }
      profile.taken[slot] = true;
      // Each value held to what its prompt takes: one outside is named and gives way to
      // the field's default.
      for (int i = 1; i <= want; ++i) {
        if (record == '1' && i == 9) continue;
        // The datum is a height as a point's is.
        if (record == '1' && i == 1) {
          v[1] = received_number(f[1], report, at);
          continue;
        }
        if (unset_profile_value({record, i}, v[i])) continue;
        if (auto why = unusable_profile_value({record, i}, v[i])) {
          const double instead = profile_value_default({record, i});
          report.bad(at, "縦断設定 " + *why + "。" + sjis_trim(number_to_string(round_4_decimals(instead))) +
                             " にしました: " + Sjis(sjis_trim_view(f[i])));
          v[i] = instead;
        }
      }
      if (record == '1' || record == '2') {
        for (int i = 1; i <= 16; ++i)
          if (double* d = profile_scalar(k, {record, i})) *d = v[i];
        if (record == '1') {
          r.profile_type_name = held_profile_type_name(f[9]);
          if (r.profile_type_name != f[9])
            report.bad(
                at, "縦断設定 ﾀｲﾌﾟ名は 10 バイトまでです。" + r.profile_type_name + " にしました: " + f[9]);
        }
        if (record == '2') profile.second_line = at;
      } else {
        Table<std::int16_t>& row = record == '3'   ? t.profile_item_decimals
                                   : record == '4' ? t.profile_row_heights
                                                   : t.profile_row_items;
        for (long j = 0; j < want; ++j) row[j] = store_int16(v[j + 1]);
      }
      if (report.notes.size() != notes_before) n.not_kept_at(at);
    } else if (relink || (!code_line && !is_record(records::kLineVertex, line))) {
      report.bad(at, "知らない記録を飛ばしました");
      n.not_kept_at(at);
    }
  }
  runs.end(k, n, last_line, report);
  if (!n.end_line) report.cut_short(last_line);
  if (profile.present) complete_profile_records(k, profile, report);
  // The route's points found again by the names their labels hold, so that the route
  // stays on its points when they were renumbered; a slot keeps its number while that
  // point bears the name, and when no point does. The numbers of the job's own line file
  // are its points'; an alignment file's may be another table's, so a label that several
  // points share is said, its slot kept on the file's number while that is one of them,
  // else left without a point.
  std::vector<long> route_slots;
  for (long s = 0; s < n.route; ++s) route_slots.push_back(s);
  for (const SharedRouteLabel& shared : relink_route_points(k, route_slots, relink)) {
    const Sjis names = listed_point_names(p, shared.points);
    const std::size_t slot = static_cast<std::size_t>(shared.slot);
    if (!shared.kept) n.not_kept_at(slot < route_line.size() ? route_line[slot] : last_line);
    // (A label kept on the file's number is written back as it was.)
    std::invoke(shared.kept ? &ReadReport::told : &ReadReport::bad, report,
                slot < route_line.size() ? route_line[slot] : last_line,
                "路線のラベル " + t.route_labels[shared.slot] + " の点名 " + shared.name + " は " + names +
                    (shared.kept ? " の頭に共通です。ファイルの点番号 " +
                                       sjis_trim(number_to_string(k.route.route_data[shared.slot])) +
                                       " のままにしました。路線の点を確かめてください"
                                 : Sjis(" の頭に共通で、どの点か決まらないので点なしにしました。"
                                        "路線の点を入れ直してください")));
  }
  return n;
}

}  // namespace kal
