// The observation record store: fixed-column records of the field book and the
// routines that take a record apart for the calculation.
#include <algorithm>
#include <optional>

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/view.h"
#include "fieldbook/fieldbook.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_layout.h"
#include "platform/record_tables.h"
#include "points/point_name.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

Sjis traverse_detail::without_blanks(const Sjis& s) {
  Sjis out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

using traverse_detail::without_blanks;

namespace {

// Leading and trailing blanks off, the full-width blank (0x81 0x40) counted as one.
Sjis trim_both_blanks(const Sjis& s) {
  std::size_t a = 0, b = s.size();
  for (;;) {
    if (a < b && s[a] == ' ') {
      ++a;
    } else if (a + 1 < b && static_cast<unsigned char>(s[a]) == 0x81 &&
               static_cast<unsigned char>(s[a + 1]) == 0x40) {
      a += 2;
    } else {
      break;
    }
  }
  for (;;) {
    if (b > a && s[b - 1] == ' ') {
      --b;
    } else if (b >= a + 2 && static_cast<unsigned char>(s[b - 2]) == 0x81 &&
               static_cast<unsigned char>(s[b - 1]) == 0x40 && !is_trail_position(s, b - 2)) {
      b -= 2;
    } else {
      break;
    }
  }
  return s.substr(a, b - a);
}

}  // namespace

Sjis record_number_field(double v, int k_positions, int decimals) {
  Sjis text = "   " + format_4_decimals(v);
  std::size_t p = text.find('.');
  if (p == Sjis::npos) p = text.size();
  std::size_t from = p >= static_cast<std::size_t>(k_positions) ? p - k_positions : 0;
  Sjis field = text.substr(from, p - from) + ".";
  if (p + 1 <= text.size()) field += text.substr(p + 1, static_cast<std::size_t>(decimals));
  return field;
}

Sjis target_height_field(double v) {
  const LayoutField& field = records::kBookObservation["目標高"];
  const Sjis height = sjis_trim(record_number_field(v, 3, field.decimals));
  return right_aligned(height, static_cast<std::size_t>(field.width));
}

bool record_field_fits(double v, int k_positions) {
  Sjis text = format_4_decimals(v);
  std::size_t p = text.find('.');
  Sjis whole = sjis_ltrim(text.substr(0, p == Sjis::npos ? text.size() : p));
  return static_cast<int>(whole.size()) <= k_positions;
}

void append_field_book_record(Kalvori& k, const Sjis& record) {
  Work& w = k.work;
  set_field_book_count(w, w.field_book_count + 1);
  set_field_book_record(k.fieldbook, w.field_book_count, record);
  // A note left at this index by an earlier, longer store must not stick to the record.
  set_field_book_note(k.fieldbook, w.field_book_count, Sjis());
}

void get_record_kind(Kalvori& k) {
  k.work.annotation_text = left(k.fieldbook.field_book_records.at(k.work.field_book_index), 1);
}

bool is_long_station_record(const Sjis& record) { return trim_both_blanks(record).size() > 40; }

namespace {

// The instrument height of a station record as written, whole where it runs past its
// columns; the short record's from the sign column before them, where the record without
// a backsight and the set-up program's record put it.
Sjis station_height_text(const Sjis& rec) {
  const bool long_record = is_long_station_record(rec);
  const RecordLayout& layout = long_record ? records::kBookStationLong : records::kBookStationShort;
  const LayoutField& height = layout["器械高"];
  const long first = long_record ? height.place : records::kBookStationNoBacksight["器械高"].place;
  return value_as_written(rec, first, height.place + height.width - first);
}

double station_height(const Sjis& rec) { return answer_number(station_height_text(rec)); }

}  // namespace

void parse_station_record(Kalvori& k) {
  Work& w = k.work;
  const Sjis rec = k.fieldbook.field_book_records.at(w.field_book_index);
  const RecordLayout& layout =
      is_long_station_record(rec) ? records::kBookStationLong : records::kBookStationShort;
  w.file_path = field_columns(layout["器械点"], rec);
  w.work_text_b = field_columns(layout["後視点"], rec);
  w.instrument_height = station_height(rec);
  w.instrument_height_set = w.instrument_height;
}

namespace {
// A number field of a record as the one number rule reads it: blanks around it aside, a
// sign or none and digits with one decimal point at most (full-width digits, as an
// input method leaves them, taken as their one-byte forms). A field holding a figure and
// more (a letter, a second number, an exponent) is no number, never its leading digits;
// one without any digit is read as 0, as it always was.
bool reads_as_number(const Sjis& text) {
  const Sjis t = number_chars_to_halfwidth(text);
  return t.find_first_of("0123456789") == Sjis::npos || field_number(t).has_value();
}
}  // namespace

std::optional<Sjis> unreadable_station_height(const Sjis& record) {
  if (record.empty() || record[0] != '*') return std::nullopt;
  // (A level run's start "*_" holds its height in a layout of its own.)
  if (left(record, 2) != "*_" && !reads_as_number(station_height_text(record)))
    return sjis_trim(station_height_text(record));
  try {
    if (usable_coordinate(station_height(record))) return std::nullopt;
  } catch (const ProgramError&) {
  }
  return sjis_trim(station_height_text(record));
}

namespace {

// A numeric field of an observation record: its field of the record's table and the zeros
// added to its text (blanks taken out) so that a short text is not taken in single
// precision; the target height is read as a typed answer.
struct ObservationField {
  const char* label;
  const char* zeros;
  long start() const { return records::kBookObservation[label].place; }
  long width() const { return records::kBookObservation[label].width; }
};
constexpr ObservationField kDistanceField{"斜距離", "0000"}, kVerticalField{"鉛直角", "00000"},
    kHorizontalField{"水平角", "00000"}, kTargetHeightField{"目標高", ""};

// Zeros go after the decimals, so that a short text is not taken in single precision; a
// plain decimal without a point is the number it spells (its point goes first), and any
// other text is read as before, so that its fault is still told.
double field_value(const Sjis& rec, const ObservationField& f) {
  Sjis text = without_blanks(mid(rec, f.start(), f.width()));
  if (field_number(text) && text.find('.') == Sjis::npos) text += ".";
  return string_to_number(text + f.zeros);
}

double target_height_value(const Sjis& rec) {
  return answer_number(mid(rec, kTargetHeightField.start(), kTargetHeightField.width()));
}

// Whether a field's columns hold a blank between figures: a number of the field before run
// into them (one column wider than its own, 12345.678 into the vertical angle), or two
// numbers in one, which would be read as one number of both figures.
bool holds_inner_blank(const Sjis& record, const ObservationField& f) {
  return sjis_trim(mid(record, f.start(), f.width())).find(' ') != Sjis::npos;
}

}  // namespace

std::optional<Sjis> unreadable_observation_value(const Sjis& record) {
  // A level sight has its name, distance and staff reading in the first 26 columns and
  // blanks after them, where a traverse sight has its angles and target height.
  const bool level_sight =
      !record.empty() && record[0] != 'T' && (record.size() <= 26 || sjis_trim(mid(record, 27, 8)).empty());
  if (level_sight) {
    for (const char* label : {"距離", "標尺"}) {
      const LayoutField& f = records::kBookLevelSight[label];
      if (!reads_as_number(without_blanks(field_columns(f, record))))
        return value_as_written(record, f.place, f.width);
    }
    return std::nullopt;
  }
  const ObservationField fields[] = {kDistanceField, kVerticalField, kHorizontalField, kTargetHeightField};
  for (const ObservationField& f : fields) {
    // Each field by the one rule: "5O.000" (a letter O for a zero) is no distance of 5.
    if (!reads_as_number(without_blanks(mid(record, f.start(), f.width()))))
      return value_as_written(record, f.start(), f.width());
    try {
      if (&f == &fields[3]) target_height_value(record);
      else field_value(record, f);
    } catch (const ProgramError&) {
      return value_as_written(record, f.start(), f.width());
    }
  }
  // A number that ran on into the next field's columns (every field reading as a number, the
  // two taken as one) is named as it is written, from its own columns on.
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (!holds_inner_blank(record, fields[i])) continue;
    const ObservationField& f =
        i > 0 && record[static_cast<std::size_t>(fields[i].start() - 2)] != ' ' ? fields[i - 1] : fields[i];
    return value_as_written(record, f.start(), f.width());
  }
  // A leg's instrument height, read as written from its column on (a figure run on from
  // the sight's columns into it among them).
  if (!record.empty() && record[0] == 'T') {
    const LayoutField& height = records::kBookLeg["器械高"];
    const Sjis text = value_as_written(record, height.place, height.width);
    if (!reads_as_number(text)) return text;
  }
  return std::nullopt;
}

std::optional<Sjis> sight_name_shortened(const Sjis& record) {
  const RecordLayout& layout = records::kBookObservation;
  const LayoutField& name = layout["点名"];
  const Sjis written = field_text(layout, name, record);
  if (static_cast<long>(written.size()) <= name.bytes()) return std::nullopt;
  return shortened_message(name, written);
}

void parse_observation_record(Kalvori& k) {
  Work& w = k.work;
  double& observed_distance = w.drawing_scale;
  double& vertical_value = w.char_size;
  double& horizontal_angle = w.sheet_origin_x;
  const Sjis rec = k.fieldbook.field_book_records.at(w.field_book_index);
  observed_distance = field_value(rec, kDistanceField);
  vertical_value = field_value(rec, kVerticalField);
  horizontal_angle = field_value(rec, kHorizontalField);
  w.target_height = target_height_value(rec);
  w.work_text_d = field_columns(records::kBookObservation["点名"], rec);
  if (w.zero_direction != 0) {
    double h;
    if (w.zero_direction == 999) {
      h = -dms_to_degrees(horizontal_angle);
    } else {
      h = dms_to_degrees(horizontal_angle) - dms_to_degrees(w.zero_direction);
    }
    if (h < 0) h += 360;
    horizontal_angle = degrees_to_dms(h);
  }
  if (w.annotation_text != "T") w.point_code_text = k.fieldbook.field_book_notes.at(w.field_book_index);
  trim_trailing_blanks(k);
  w.cur_name = w.work_text_d;
}

void trim_trailing_blanks(Kalvori& k) {
  Sjis& s = k.work.work_text_d;
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

void find_point_for_record(Kalvori& k) {
  Work& w = k.work;
  trim_trailing_blanks(k);
  w.last_point = static_cast<double>(first_point_named(k.points, w.work_text_d, NameLookup::FieldBook));
}

void load_point(Kalvori& k) {
  Work& w = k.work;
  w.cur_x = k.points.point_x.at(w.last_point);
  w.cur_y = k.points.point_y.at(w.last_point);
  w.found_z = k.points.point_z.at(w.last_point);
  w.cur_name = k.points.point_names.at(w.last_point);
}

void edit_observations(Kalvori& k) {
  Work& w = k.work;
  w.file_path = w.work_folder + "T.D";
  // A file left by an earlier edit that broke off is no part of this one.
  if (k.pf.files.exists(w.file_path)) k.pf.files.kill(w.file_path, WritePurpose::ProgramFile);
  write_field_book_file(k, WritePurpose::ProgramFile);
  w.help_topic = 251;
  show_help(k);
  windows_not_topmost(k);
  run_outside_program(k, k.settings.VZ, w.file_path, true);
  windows_topmost(k);
  // Nothing saved in the editor: the records stay as they were.
  if (!k.pf.files.exists(w.file_path)) return;
  // The edited records replace the memory's once the text is read whole.
  read_field_book_file(k, true);
  k.pf.files.kill(w.file_path, WritePurpose::ProgramFile);
}

}  // namespace kal
