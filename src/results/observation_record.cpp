// The field-book record of a registered point: the observation it came from, its name,
// the note of a "+" offset and the station (or a reference to the station's first point).
#include <utility>

#include "fieldbook/fieldbook.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_name.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// One fixed-column field of an observation record, cut by the record's field rule
// (`before_point` characters before the decimal point, `decimals` after it). A number with
// more characters before its point loses its leading ones, and the user is told, since the
// record then holds another value.
Sjis observation_field(Kalvori& k, double v, int before_point, int decimals) {
  const Sjis field = record_number_field(v, before_point, decimals);
  if (!record_field_fits(v, before_point))
    k.pf.print(" ", number_to_string(v), " は記録の桁を超えるので ", sjis_trim(field), " と記録します", nl);
  return field;
}

// The point's name in the record's 9 columns: as typed, or where it is longer, cut at a
// character (never inside a double-byte one) to a name no other point bears, and told
// before the record is written.
Sjis observation_name(Kalvori& k, const Sjis& typed) {
  const NameFileKind& kind = name_file_kind(NameFile::Observation);
  const Sjis cut = sjis_trim(typed).empty()
                       ? Sjis()
                       : name_to_write_instead(kind, typed, static_cast<long>(k.work.next_point_no));
  const Sjis instead = cut.empty() ? cut : WrittenNames(k.points).written_for(typed, cut, kind.width);
  // (A name that fits without the blanks at its ends is written without them.)
  if (instead.empty())
    return pad_to_width(left_whole_chars(typed.size() > 9 ? sjis_trim(typed) : typed, 9), 9);
  k.pf.print(" 観測記録の点名は9桁までなので、次の名前で記録します", nl);
  k.pf.print(" ", sjis_trim(typed), " → ", instead, nl);
  return pad_to_width(left_whole_chars(instead, 9), 9);
}

}  // namespace

void format_observation_fields(Kalvori& k) {
  Work& w = k.work;
  const double& observed_distance = w.drawing_scale;
  const double& vertical_value = w.char_size;
  const double& horizontal_angle = w.sheet_origin_x;
  const bool traverse_data = w.field_book_data_type == 0;
  // A level record keeps seven characters of its distance (999.999 at most), a traverse
  // record eight.
  w.slope_distance_text = observation_field(k, observed_distance, traverse_data ? 4 : 3, 3);
  w.vertical_angle_text = observation_field(k, vertical_value, 4, 4);
  w.horizontal_angle_text = observation_field(k, horizontal_angle, 4, 4);
  w.target_height_text = observation_field(k, w.target_height, 3, traverse_data ? 3 : 4);
}

void write_observation_record(Kalvori& k) {
  Work& w = k.work;
  double n = w.next_point_no;
  const Table<Sjis>& records = k.fieldbook.field_book_records;
  // A figure wider than its field would leave another figure in the record, from which the
  // calculation would compute another point: the record is not written, and the user is
  // told. The point is registered all the same; the next point of the station carries
  // the station part in its place.
  const bool traverse_data = w.field_book_data_type == 0;
  const RecordLayout& layout = records::kBookRegistered;
  const struct {
    const char* label;
    double value;
    int before_point;
  } figures[] = {{"斜距離", w.drawing_scale, traverse_data ? 4 : 3},
                 {"鉛直角", w.char_size, 4},
                 {"水平角", w.sheet_origin_x, 4},
                 {"目標高", w.target_height, 3}};
  // A point observed again and stored under its number replaces (or clears) its record:
  // where that record carried a station, the other points of that station keep it, and
  // where it is the station observed from now, its next points refer to what carries it.
  bool station_kept = false;
  auto keep_station_for_other_points = [&] {
    if (std::exchange(station_kept, true)) return;
    const Sjis kept = keep_station_for_others(k, n);
    if (kept.empty() || w.obs_record_state != 1 || referred_station_record(w.station_reference) != n) return;
    if (kept[0] == '*') {
      w.station_record = kept;
      w.obs_record_state = 0;
    } else {
      w.station_reference = kept;
    }
  };
  auto refuse = [&](const FieldMisfit& misfit) {
    k.pf.color(2);
    k.pf.print(" ", misfit.message(), "（この点の観測記録は書きませんでした）", nl);
    k.pf.color(7);
    if (n <= w.field_book_count) {
      keep_station_for_other_points();
      set_field_book_record(k.fieldbook, n, Sjis());
    }
  };
  for (const auto& f : figures) {
    if (record_field_fits(f.value, f.before_point)) continue;
    refuse(FieldMisfit{&layout[f.label], sjis_trim(number_to_string(f.value)), Misfit::TooLong});
    return;
  }
  format_observation_fields(k);
  keep_station_for_other_points();
  Sjis station_record = w.station_record;
  if (w.obs_record_state == 0) {
    // The reference to the station's first point: its number in at least three
    // positions, whole (a number of four digits is not cut), and "=".
    w.station_reference = station_reference_text(n);
  }
  if (w.obs_record_state == 1) station_record = w.station_reference;
  Sjis note;
  if (w.registration_offset != 0 || w.height_offset != 0) {
    double off = float_floor(w.registration_offset * 1000 + 0.5) / 1000;
    // The height offset as typed: a short answer is held in single precision, whose
    // widened digits would stand in the note in place of the figure the user gave.
    note = "(" + number_to_string(off) + "/" + number_to_string(typed_decimal(w.height_offset)) + ")";
  }
  const std::vector<Sjis> values{
      layout.code,          w.slope_distance_text,           w.vertical_angle_text, w.horizontal_angle_text,
      w.target_height_text, observation_name(k, w.cur_name), note + station_record};
  Sjis record;
  if (const auto misfit = write_record(layout, values, record)) {
    refuse(*misfit);
    return;
  }
  w.station_record = station_record;
  w.record_note = note;
  w.obs_record_state = 1;
  if (w.field_book_count < n) set_field_book_count(w, n);
  set_field_book_record(k.fieldbook, n, record);
}

}  // namespace kal
