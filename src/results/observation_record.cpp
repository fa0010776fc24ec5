// The field-book record of a registered point: the observation it came from, its name,
// the note of a "+" offset and the station (or a reference to the station's first point).
#include "frame/numeric.h"
#include "platform/number_text.h"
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
// character (never inside a double-byte one) and told before the record is written.
Sjis observation_name(Kalvori& k, const Sjis& typed) {
  const Sjis instead = sjis_trim(typed).empty()
                           ? Sjis()
                           : name_to_write_instead(name_file_kind(NameFile::Observation), typed,
                                                   static_cast<long>(k.work.next_point_no));
  // (A name that fits without the blanks at its ends is written without them.)
  if (instead.empty()) return left((typed.size() > 9 ? sjis_trim(typed) : typed) + Sjis(9, ' '), 9);
  k.pf.print(" 観測記録の点名は9桁までなので、次の名前で記録します", nl);
  k.pf.print(" ", sjis_trim(typed), " → ", instead, nl);
  return left(instead + Sjis(9, ' '), 9);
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
  w.slope_distance_text = "'" + observation_field(k, observed_distance, traverse_data ? 4 : 3, 3);
  w.vertical_angle_text = observation_field(k, vertical_value, 4, 4);
  w.horizontal_angle_text = observation_field(k, horizontal_angle, 4, 4);
  w.target_height_text = observation_field(k, w.target_height, 3, traverse_data ? 3 : 4);
}

void write_observation_record(Kalvori& k) {
  Work& w = k.work;
  double n = w.next_point_no;
  if (w.field_book_count < n) w.field_book_count = n;
  format_observation_fields(k);
  if (w.obs_record_state == 0) {
    // The reference to the station's first point: its number in at least three
    // positions, whole (a number of four digits is not cut), and "=".
    Sjis digits = sjis_trim(number_to_string(n));
    w.station_reference = (digits.size() >= 3 ? digits : right("   " + number_to_string(n), 3)) + "=";
  }
  if (w.obs_record_state == 1) w.station_record = w.station_reference;
  w.record_note.clear();
  if (w.registration_offset != 0 || w.height_offset != 0) {
    double off = float_floor(w.registration_offset * 1000 + 0.5) / 1000;
    // The height offset as typed: a short answer is held in single precision, whose
    // widened digits would stand in the note in place of the figure the user gave.
    w.record_note =
        "(" + number_to_string(off) + "/" + number_to_string(typed_decimal(w.height_offset)) + ")";
  }
  w.obs_record_state = 1;
  k.fieldbook.field_book_records.at(n) = w.slope_distance_text + w.vertical_angle_text +
                                         w.horizontal_angle_text + w.target_height_text + " " +
                                         observation_name(k, w.cur_name) + w.record_note + w.station_record;
}

}  // namespace kal
