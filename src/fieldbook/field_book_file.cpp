// The field-book file: the ".Y" files the user saves and loads, and the edit file "T.D"
// in the work folder in which the observation fields are moved so that the horizontal
// angle comes first.
#include <algorithm>
#include <cmath>
#include <optional>

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kChannel = 2;

Sjis blank_trim(const Sjis& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == Sjis::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

bool is_edit_file(const Kalvori& k) { return k.work.file_path == k.work.work_folder + "T.D"; }

bool moves_fields(const Sjis& s) { return !s.empty() && (s[0] == 'T' || s[0] == '\''); }

void write_line(Kalvori& k, const Sjis& line) {
  k.pf.files.print(kChannel, line);
  k.pf.files.newline(kChannel);
}

// A leg: a sight turned into the way to the next station, its height after column 44.
bool is_leg(const Sjis& record) { return record.size() > 44 && record[0] == 'T'; }

// A leg's line with its note by the file's leg line table, its record's height parted
// into the sign column and the figures; none when the record's height is no number (a
// record not written by this program), which is then written as it stands.
std::optional<Sjis> leg_line(const Sjis& record, const Sjis& note) {
  const RecordLayout& layout = records::kBookFileLegLine;
  const Sjis height = mid(record, layout["符号"].place);
  const std::vector<Sjis> values{left(record, layout["記録"].width), left(height, 1), mid(height, 2), note};
  Sjis line;
  if (write_record(layout, values, line)) return std::nullopt;
  return line;
}

// A registered record's line taken apart (its record and its note), none for another line.
std::optional<FieldBookLine> registered_line(const Sjis& line);

// The record's line by the file's line table: a record of 36 to 44 bytes filled to its 44
// columns and its note after them; a shorter one with eight blanks and its note; a longer
// one alone, but for a leg, whose note follows eight blanks after its height, and for a
// registered point's record, whose note follows eight blanks after its station part or
// its reference. A note is written without the control bytes that would end or break its
// line.
void write_plain(Kalvori& k, const Sjis& record, const Sjis& note) {
  const RecordLayout& layout = records::kBookFileLine;
  Sjis kept = note;
  if (check_field(layout, layout["備考"], note)) {
    kept.clear();
    for (std::size_t i = 0; i < note.size(); ++i) {
      const auto c = static_cast<unsigned char>(note[i]);
      if (is_lead_byte(c) && i + 1 < note.size()) {
        kept += note.substr(i, 2);
        ++i;
      } else if (c >= 0x20) {
        kept += note[i];
      }
    }
  }
  Sjis line;
  // A leg without a height (44 columns) has its note after the height's columns too.
  const bool leg = record.size() >= 44 && record[0] == 'T' && !kept.empty();
  if (leg && leg_line(record, kept)) {
    write_line(k, *leg_line(record, kept));
  } else if (!leg && record.size() >= 36 && record.size() <= 44 &&
             !write_record(layout, std::vector<Sjis>{record, kept}, line)) {
    write_line(k, line);
  } else if (const auto registered = registered_line(record + Sjis(8, ' ') + kept);
             registered && !kept.empty() && registered->record == record && registered->note == kept) {
    write_line(k, record + Sjis(8, ' ') + kept);
  } else if (record.size() < 45 || (is_leg(record) && !kept.empty())) {
    write_line(
        k, left(record + "        ", 44) + (record.size() > 44 ? mid(record, 45) + "        " : "") + kept);
  } else {
    write_line(k, record);
  }
}

// Where the reference to a station's first point starts in a record that ends in "=":
// after the point's name (9 characters after the observation fields, one more with
// level data, whose target height has four decimals) and the note of an offset in
// brackets, if any, so that a number of four digits or more is taken whole. A record not
// so laid out: the digits before the "=" and the blanks before them.
std::size_t reference_start(const Sjis& r) {
  std::size_t fallback = r.empty() ? 0 : r.size() - 1;
  while (fallback > 0 && r[fallback - 1] >= '0' && r[fallback - 1] <= '9') --fallback;
  while (fallback > 0 && r[fallback - 1] == ' ') --fallback;
  if (r.size() < 36) return fallback;
  std::size_t at = (r[34] == ' ' ? 35 : 36) + 9;
  if (at < r.size() && r[at] == '(') {
    const std::size_t close = r.find(')', at);
    if (close == Sjis::npos) return fallback;
    at = close + 1;
  }
  if (at >= r.size()) return fallback;
  // Blanks and digits up to the "=": anything else is no reference of this layout.
  for (std::size_t j = at; j + 1 < r.size(); ++j)
    if (r[j] != ' ' && (r[j] < '0' || r[j] > '9')) return fallback;
  return at;
}

// The reference of a registered record to its station's first point: where it starts
// and the record it names, read whole from its digits (never from the record's last
// characters, which would take "1003=" for 3). None for a record without one.
struct StationReference {
  std::size_t start;
  double first;
};
std::optional<StationReference> station_reference(const Sjis& r) {
  if (r.empty() || r.back() != '=') return std::nullopt;
  const std::size_t start = reference_start(r);
  const std::string_view digits = sjis_trim_view(std::string_view(r).substr(start, r.size() - 1 - start));
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::optional<double> first = field_number(digits);
  if (!first) return std::nullopt;
  return StationReference{start, *first};
}

// Where the station part a record ends with starts (kRegisteredStation: "*", the station
// and the backsight in nine columns each, then the height from the part's column 20 to the
// record's end, its sign column and figure in six bytes at least, a wider figure whole),
// or npos when the record ends with none. The height's figure is read back from the end,
// whole: a part with a height of 10 m or more is 26 bytes or more, never its last 25.
std::size_t find_station_part(std::string_view record) {
  // (Only the figure's width is found here, never its value.)
  const std::size_t before = record.find_last_not_of("0123456789.");
  std::size_t figure = before == std::string_view::npos ? 0 : before + 1;
  if (figure > 0 && record[figure - 1] == '-') --figure;
  const bool sign = figure < record.size() && record[figure] == '-';
  const std::size_t height_width = std::max<std::size_t>(6, record.size() - figure + (sign ? 0 : 1));
  const auto head = static_cast<std::size_t>(records::kRegisteredStation["器械高"].place - 1);
  if (record.size() < head + height_width) return std::string_view::npos;
  const std::size_t start = record.size() - head - height_width;
  return record[start] == '*' ? start : std::string_view::npos;
}

// The station part a registered record carries after its sight (its last 25 characters,
// more with a height of 10 m or more), as it stands, or none.
std::optional<Sjis> carried_part(const Sjis& record) {
  if (record.size() < 43 + 25 || record[0] != '\'') return std::nullopt;
  const std::size_t start = find_station_part(record);
  if (start == Sjis::npos || start < 43) return std::nullopt;
  return record.substr(start);
}

// The same without the blanks after it.
std::optional<Sjis> carried_station(const Sjis& record) {
  const std::optional<Sjis> part = carried_part(record);
  if (!part) return std::nullopt;
  return blank_trim(*part);
}

// The records as the registration of radial observations stores them: a station's
// first point carries the station, the others refer to it by its number.
void write_grouped(Kalvori& k) {
  const Table<Sjis>& records = k.fieldbook.field_book_records;
  double station = -1;
  for (double i = 1; i <= k.work.field_book_count; ++i) {
    const Sjis& r = records.at(i);
    if (r.empty()) continue;
    if (r.back() == '=') {
      const std::optional<StationReference> ref = station_reference(r);
      const std::size_t start = ref ? ref->start : reference_start(r);
      const double s = ref ? ref->first : 0;
      if (s != station && s >= 0 && s <= records.bound()) {
        const Sjis& first = records.at(s);
        const std::size_t part = find_station_part(first);
        write_line(k, part == Sjis::npos ? Sjis() : blank_trim(first.substr(part)));
      }
      write_line(k, blank_trim(r.substr(0, start)));
    } else {
      // A registered record's station part is its last 25 characters (more with a height
      // of 10 m or more); what stands before it (the point's name whole and the note of
      // an offset) is the point's line. A record that carries none is the point's line.
      const std::size_t part = find_station_part(r);
      if (part != Sjis::npos) write_line(k, blank_trim(r.substr(part)));
      write_line(k, blank_trim(r.substr(0, part)));
      station = i;
    }
  }
}

// Fills a short record of the edit file so that its fields can be moved and its note
// comes back apart from it.
Sjis filled_for_edit(const Sjis& record) {
  std::size_t width = record[0] == '\'' ? 36 : 27;
  return record.size() < width ? record + Sjis(width - record.size(), ' ') : record;
}

bool all_blank(const Sjis& s) { return s.find_first_not_of(' ') == Sjis::npos; }

// A level sight or backsight: 26 characters (the name, the distance, the staff reading);
// in the file the eight blanks after it stand where a traverse sight has its target height.
constexpr std::size_t kLevelRecord = 26;

bool is_level_line(const Sjis& line) {
  return !line.empty() && (line[0] == '\'' || line[0] == '^') && line.size() > kLevelRecord &&
         all_blank(mid(line, kLevelRecord + 1, 8));
}

// The bytes of a registered record's part after its name (the registered record table's
// station field, from column 45) at the start of `tail`: the note of an offset
// "(d/h)", then the station part (kRegisteredStation: "*", the station and the backsight
// in nine columns each, the height from its column 20, six bytes at least) or the
// reference to the station's first point (blanks and digits, "="). An offset note alone
// is taken only as the registration writes it, each number with its sign column (" 1.5",
// "-.25"), which a note typed after a sight does not hold. None for any other text.
std::optional<std::size_t> registered_part_bytes(std::string_view tail) {
  std::size_t at = 0;
  bool signed_offset = false;
  if (!tail.empty() && tail[0] == '(') {
    const std::size_t close = tail.find(')'), slash = tail.find('/');
    if (close == std::string_view::npos || slash > close) return std::nullopt;
    const std::string_view d = tail.substr(1, slash - 1), h = tail.substr(slash + 1, close - slash - 1);
    if (sjis_trim_view(d).empty() || sjis_trim_view(h).empty() || !field_number(d) || !field_number(h))
      return std::nullopt;
    signed_offset = (d[0] == ' ' || d[0] == '-') && (h[0] == ' ' || h[0] == '-');
    at = close + 1;
  }
  const std::string_view part = tail.substr(at);
  const RecordLayout& station = records::kRegisteredStation;
  if (is_record(station, part)) {
    const auto height_at = static_cast<std::size_t>(station["器械高"].place - 1);
    if (part.size() <= height_at) return std::nullopt;
    // The height with its sign column, six bytes at least (a shorter one filled with
    // blanks), a higher one whole.
    const std::string_view rest = part.substr(height_at);
    const std::size_t first = std::min(rest.find_first_not_of(' '), rest.size());
    const std::size_t end = std::min(rest.find(' ', first), rest.size());
    if (first == end || !field_number(rest.substr(first, end - first))) return std::nullopt;
    return at + height_at + std::min(std::max<std::size_t>(end, 6), rest.size());
  }
  const std::size_t equals = part.find('=');
  if (equals != std::string_view::npos) {
    const std::string_view number = part.substr(0, equals);
    if (number.find_first_not_of(" 0123456789") != std::string_view::npos ||
        number.find_first_of("0123456789") == std::string_view::npos)
      return std::nullopt;
    return at + equals + 1;
  }
  if (at > 0 && signed_offset) return at;
  return std::nullopt;
}

// A registered record's line taken apart: the record (a sight's 44 columns and the
// registered part after them) and its note, which stands after eight blanks; none when
// the line is no registered record's.
std::optional<FieldBookLine> registered_line(const Sjis& line) {
  const auto from = static_cast<std::size_t>(records::kBookRegistered["器械点"].place - 1);
  if (line.size() <= from || line[0] != '\'' || is_level_line(line) ||
      left_whole_chars(line, from).size() != from)
    return std::nullopt;
  const auto bytes = registered_part_bytes(std::string_view(line).substr(from));
  if (!bytes) return std::nullopt;
  const std::size_t end = from + *bytes;
  if (end == line.size()) return FieldBookLine{line, Sjis()};
  if (line.size() <= end + 8 || !all_blank(line.substr(end, 8))) return std::nullopt;
  return FieldBookLine{line.substr(0, end), line.substr(end + 8)};
}

// A leg's line with its note taken apart by the leg line table: the record (its 44
// columns, then the sign column and the figures when it has a height) and the note, all
// of it from its place after the figures and eight blanks (a blank it starts with
// included); none when the line holds no note there.
std::optional<FieldBookLine> leg_with_note(const Sjis& line) {
  if (line.size() <= 44 || line[0] != 'T') return std::nullopt;
  const RecordLayout& layout = records::kBookFileLegLine;
  const LayoutField &figures = layout["器械高"], &note = layout["備考"];
  const Sjis height = field_text(layout, figures, line);
  const std::size_t run_on =
      height.size() > static_cast<std::size_t>(figures.width) ? height.size() - figures.width : 0;
  const std::size_t at = static_cast<std::size_t>(note.place - 1) + run_on;
  if (line.size() <= at || !all_blank(line.substr(at - 8, 8))) return std::nullopt;
  const Sjis record = left_whole_chars(line, static_cast<std::size_t>(layout["記録"].width));
  if (height.empty())
    return all_blank(mid(line, layout["符号"].place, 1))
               ? std::optional(FieldBookLine{record, line.substr(at)})
               : std::nullopt;
  return FieldBookLine{record + mid(line, layout["符号"].place, 1) + height, line.substr(at)};
}

// The record kinds a file line is told apart by, each with the way its record and note
// are taken apart again: a record shorter than 36 characters went out with eight blanks
// and its note, one of 36 to 44 filled with blanks to 44 and its note, a longer one alone.
const std::vector<FieldBookLineKind> kLineKinds = {
    {"level sight", is_level_line,
     [](const Sjis& line) {
       // Filled to 44 in the edit file, its note then after column 44.
       const bool filled = line.size() > 44 && all_blank(mid(line, kLevelRecord + 1, 44 - kLevelRecord));
       return FieldBookLine{left(line, kLevelRecord), mid(line, filled ? 45 : kLevelRecord + 9)};
     }},
    // A registered point's record: the sight, the registered part after its name (an
    // offset's note, the station part or the reference to the station's first point) and
    // its note after eight blanks.
    {"registered sight", [](const Sjis& line) { return registered_line(line).has_value(); },
     [](const Sjis& line) { return *registered_line(line); }},
    {"traverse sight", [](const Sjis& line) { return !line.empty() && line[0] == '\''; },
     [](const Sjis& line) { return split_sight_line(line); }},
    // A leg with its note: the height after column 44 (a sign column and figures), eight
    // blanks and the note. A leg of a file written without its note is its line whole.
    {"leg with note", [](const Sjis& line) { return leg_with_note(line).has_value(); },
     [](const Sjis& line) { return *leg_with_note(line); }},
    // Stations, a level run's start, note records, legs and empty records carry no note: a
    // short one is the line without the eight blanks, any other the line whole.
    {"record without note", [](const Sjis&) { return true; },
     [](const Sjis& line) {
       if (line.size() < 44 && line.size() >= 8 && all_blank(right(line, 8)))
         return FieldBookLine{left(line, line.size() - 8), Sjis()};
       return FieldBookLine{line, Sjis()};
     }},
};

void store_line(Kalvori& k, double index, const Sjis& line) {
  const FieldBookLine read = split_field_book_line(line);
  set_field_book_record(k.fieldbook, index, read.record);
  set_field_book_note(k.fieldbook, index, read.note);
}

}  // namespace

void fieldbook_detail::choose_book_to_read(Kalvori& k) {
  Work& w = k.work;
  const Sjis name = k.settings.ZA, folder = w.data_folder, current = k.pf.files.current_folder();
  // The job's kind is its own file's (the caller has set the kind of the file asked for).
  const Sjis own = file_name_of(w.job_file_path);
  const std::size_t dot = own.find('.');
  const Sjis extension = w.job_file_path.empty() ? w.file_extension
                         : dot == Sjis::npos     ? Sjis()
                                                 : left_whole_chars(own.substr(dot), 4);
  choose_open_file(k);
  if (w.file_path.empty()) return;
  k.settings.ZA = name;
  w.file_extension = extension;
  w.data_folder = folder;
  return_to_folder(k, folder.empty() ? current : folder);
}

std::optional<Sjis> registered_record_station(const Kalvori& k, double index) {
  const Table<Sjis>& records = k.fieldbook.field_book_records;
  const Sjis& r = records.at(index);
  if (r.size() < 43 + 4 || r[0] != '\'') return std::nullopt;
  if (r.back() != '=') return carried_station(r);
  const std::optional<StationReference> ref = station_reference(r);
  if (!ref) return std::nullopt;
  const double first = ref->first;
  if (first < 1 || first > records.bound() || first != std::floor(first)) return std::nullopt;
  return carried_station(records.at(first));
}

Sjis station_reference_text(double index) {
  Sjis digits = sjis_trim(number_to_string(index));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return digits + "=";
}

std::optional<double> referred_station_record(const Sjis& record) {
  const std::optional<StationReference> ref = station_reference(record);
  if (!ref) return std::nullopt;
  return ref->first;
}

Sjis keep_station_for_others(Kalvori& k, double index) {
  const Table<Sjis>& records = k.fieldbook.field_book_records;
  const double count = k.work.field_book_count;
  if (index < 1 || index > count) return {};
  const Sjis old = records.at(index);
  const std::optional<Sjis> carried = carried_part(old);
  if (!carried) return {};
  const Sjis& part = *carried;
  double carrier = 0;
  for (double i = 1; i <= count; ++i) {
    if (i == index) continue;
    const Sjis& r = records.at(i);
    const std::optional<StationReference> ref = station_reference(r);
    if (!ref || ref->first != index) continue;
    if (carrier == 0) {
      // The first of them carries the station from now on.
      carrier = i;
      set_field_book_record(k.fieldbook, i, pad_to_width(r.substr(0, ref->start), 44) + part);
    } else {
      set_field_book_record(k.fieldbook, i, r.substr(0, ref->start) + station_reference_text(carrier));
    }
  }
  return carrier == 0 ? part : station_reference_text(carrier);
}

const std::vector<FieldBookLineKind>& field_book_line_kinds() { return kLineKinds; }

FieldBookLine split_sight_line(const Sjis& line) {
  const RecordLayout& layout = records::kBookFileLine;
  const auto width = static_cast<std::size_t>(layout["記録"].width);
  const Sjis record = left_whole_chars(line, width);
  if (record.size() == width || line.size() <= width) return {record, mid(line, layout["備考"].place)};
  return {record + " ", line.substr(record.size())};
}

std::optional<Sjis> sight_cut_inside_character(const Sjis& line) {
  if (line.empty() || line[0] != '\'' || is_level_line(line)) return std::nullopt;
  const RecordLayout& layout = records::kBookFileLine;
  const auto width = static_cast<std::size_t>(layout["記録"].width);
  if (line.size() <= width || left_whole_chars(line, width).size() == width) return std::nullopt;
  const LayoutField& name = records::kBookObservation["点名"];
  return "記録の " + sjis_trim(number_to_string(static_cast<double>(width))) +
         " バイト目が文字の途中なので観測を飛ばしました: " + sjis_trim(mid(line, name.place));
}

FieldBookLine split_field_book_line(const Sjis& line) {
  for (const FieldBookLineKind& kind : field_book_line_kinds())
    if (kind.is(line)) return kind.split(line);
  return {line, Sjis()};
}

namespace {
// The observation record's fields the edit moves: the horizontal angle goes before the
// distance and the vertical angle; the target height and what follows stay.
struct MovedFields {
  long first, angle, angle_width, rest;
};
MovedFields moved_fields() {
  const RecordLayout& o = records::kBookObservation;
  return {o["斜距離"].place, o["水平角"].place, o["水平角"].width, o["目標高"].place};
}
}  // namespace

Sjis move_fields_for_edit(const Sjis& record) {
  const MovedFields m = moved_fields();
  return left(record, m.first - 1) + mid(record, m.angle, m.angle_width) +
         mid(record, m.first, m.angle - m.first) + mid(record, m.rest);
}

Sjis restore_moved_fields(const Sjis& line) {
  const MovedFields m = moved_fields();
  return left(line, m.first - 1) + mid(line, m.first + m.angle_width, m.angle - m.first) +
         mid(line, m.first, m.angle_width) + mid(line, m.rest);
}

void write_field_book_file(Kalvori& k, WritePurpose purpose) {
  Work& w = k.work;
  if (w.field_book_count == 0) return;
  const bool edit = is_edit_file(k);
  k.pf.files.recreate(w.file_path, kChannel, purpose);
  write_line(k, "");
  if (w.ZJ != 0) {
    write_grouped(k);
  } else {
    for (double i = 1; i <= w.field_book_count; ++i) {
      Sjis record = k.fieldbook.field_book_records.at(i);
      if (edit && moves_fields(record)) record = move_fields_for_edit(filled_for_edit(record));
      write_plain(k, record, k.fieldbook.field_book_notes.at(i));
    }
  }
  k.pf.files.close({kChannel});
  play_sound(k, "ding.wav");
  w.ZJ = 0;
}

void read_field_book_file(Kalvori& k, bool replacing) {
  Work& w = k.work;
  if (!k.pf.files.exists(w.file_path)) throw_error(53);
  const bool edit = is_edit_file(k);
  // The text whole first: a refused read changes nothing of the memory.
  TextCursor in(read_file_bytes(k, w.file_path));
  if (replacing) clear_field_book(k);
  const double start = w.field_book_count;
  const double last = static_cast<double>(k.fieldbook.field_book_records.bound());
  ReadReport report;
  std::size_t slash = w.file_path.rfind('/');
  report.file = slash == Sjis::npos ? w.file_path : w.file_path.substr(slash + 1);
  // A save over the file would lose what the memory did not take.
  report.of_file(k.pf.files, w.file_path);
  double count = start;
  long left_out = 0, first_left_out = 0;
  bool first = true, station_left_out = false;
  while (!in.eof()) {
    Sjis line = in.line();
    if (edit && moves_fields(line)) line = restore_moved_fields(line);
    k.pf.print(line, nl);
    if (first) {
      // The first line stands for the station line; it replaces no record.
      first = false;
      if (start == 0) store_line(k, 0, line);
      continue;
    }
    if (count >= last) {
      if (left_out++ == 0) first_left_out = in.line_number();
      continue;
    }
    // A station whose height the calculation could not read stays out of the memory with
    // its sights, which would otherwise be taken from the station before it.
    if (const auto bad = unreadable_station_height(line)) {
      report.bad(in.line_number(), "読めない数値のある器械点とその観測を飛ばしました: " + *bad);
      station_left_out = true;
      continue;
    }
    if (station_left_out && !line.empty() && line[0] != '*') {
      report.passed_over(in.line_number());
      continue;
    }
    station_left_out = false;
    // An observation the calculation could not read stays out of the memory.
    if (moves_fields(line)) {
      if (const auto bad = unreadable_observation_value(line)) {
        // A leg left out leaves out the sights of the station it leads to as well, which
        // would otherwise be computed from the station before it.
        const bool leg = line[0] == 'T';
        report.bad(in.line_number(), (leg ? "読めない数値のある移器記録とその後の観測を飛ばしました: "
                                          : "読めない数値のある観測を飛ばしました: ") +
                                         *bad);
        station_left_out = station_left_out || leg;
        continue;
      }
      if (const auto cut = sight_cut_inside_character(line)) {
        report.bad(in.line_number(), *cut);
        continue;
      }
    }
    count += 1;
    store_line(k, count, line);
  }
  set_field_book_count(w, count);
  report.take_ctrl_z(in);
  if (left_out > 0) {
    report.told(first_left_out, "ここから後の " + sjis_trim(number_to_string(static_cast<double>(left_out))) +
                                    " 行は野帳メモリーに入らないので読みませんでした");
    report.passed_over(first_left_out, left_out);
  }
  play_sound(k, "notify.wav");
  show_read_report(k, report);
}

void field_book_file_menu(Kalvori& k) {
  k.work.file_extension = ".Y";
  file_menu(k);
}

// The file items: any other number does nothing, as Enter and Q do.
const Question kFileMenu{.label = " ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ﾂｲｶ  4:ｴﾃﾞｨﾀ ",
                         .topic = 24,
                         .prompt = prompt_number,
                         .enter = Question::Enter::Leaves,
                         .commands = {"Q"}};

void file_menu(Kalvori& k) {
  Work& w = k.work;
  const Answer item = ask(k, kFileMenu);
  if (item.leaves()) return;
  const double choice = std::round(item.value);
  if (choice == 1) {
    choose_save_file(k,
                     sjis_upper(w.file_extension) == ".SD" ? WriteRoad::FieldBookAsSd : WriteRoad::FieldBook);
    if (w.file_path.empty()) go_to(Entry::RepeatLastProgram);
    write_field_book_file(k);
    mark_field_book_saved(k);
  } else if (choice == 2 || choice == 3) {
    // A read in place of a memory that holds records kept in no file asks first, as its
    // clearing does.
    if (choice == 2 && !may_replace_field_book(k)) go_to(Entry::RepeatLastProgram);
    fieldbook_detail::choose_book_to_read(k);
    if (w.file_path.empty()) go_to(Entry::RepeatLastProgram);
    read_field_book_file(k, choice == 2);
    // A file read whole into an emptied memory is what the memory holds.
    if (choice == 2) mark_field_book_saved(k);
  } else if (choice == 4) {
    edit_job_file(k);
  }
}

}  // namespace kal
