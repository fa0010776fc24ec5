// One sight or leg record of the store turned into a computed point during the
// calculation: parsed, printed, reduced, registered by the calculation mode, given a
// connection vertex when it is new, and for a leg the instrument moved on to it.
#include "fieldbook/fieldbook.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kResults = 5;

// Whether the name is among the points below point_count (point 1 is always compared).
bool name_stored_below_count(const Kalvori& k, const Sjis& name) {
  const PointTable& p = k.points;
  double i = 1;
  do {
    if (p.point_names.at(i) == name) return true;
    i += 1;
  } while (i <= p.point_count - 1);
  return false;
}

// A connection vertex for a point that did not exist before: line type from the first
// character of its code text (9, pen up, when there is none), layer 1.
void append_record_vertex(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  if (name_stored_below_count(k, w.input_text)) return;
  l.line_vertex_count += 1;
  l.line_vertex_point.at(l.line_vertex_count) = store_int16(k.points.point_count);
  l.line_vertex_name.at(l.line_vertex_count) = w.input_text;
  const double type = w.point_code_text.empty() ? 9 : string_to_number(left(w.point_code_text, 1));
  l.line_vertex_type.at(l.line_vertex_count) = store_int16(type);
  l.line_vertex_layer.at(l.line_vertex_count) = 1;
}

// The point stored without a prompt at the registration start number, which then moves
// on. Past the last number of the table nothing is stored (error 9).
void store_at_start_number(Kalvori& k) {
  Work& w = k.work;
  const double capacity = k.points.point_capacity;
  if (w.point_index < 1 || w.point_index > capacity) throw_error(9);
  store_point_at(k);
  // next_point_no stays at the capacity after the last number; the next point must not
  // overwrite it.
  w.reg_start_no = w.point_index >= capacity ? capacity + 1 : w.next_point_no;
}

void register_record_point(Kalvori& k, bool closing_record) {
  Work& w = k.work;
  Settings& s = k.settings;
  TraverseState& t = k.traverse;
  w.register_x = w.cur_x;
  w.register_y = w.cur_y;
  k.pf.print(k.fieldbook.field_book_records.at(w.field_book_index), nl);
  w.point_index = w.reg_start_no;
  if (s.ZD == 5) return;
  if (closing_record) {
    // The leg to the known closing point is printed, not stored.
    s.ZD = 1;
    if (w.calculation_print_mode <= 1) k.pf.fprint(kResults, "     ", t.closing_point_name);
    register_point(k);
    return;
  }
  if (s.ZD == 1) {
    register_field_book_point(k);
    return;
  }
  if (w.calculation_mode == 1 || w.calculation_mode == 2) {
    store_at_start_number(k);
  } else {
    if (w.calculation_mode == 3) register_field_book_point(k);
    w.reg_start_no = w.next_point_no;
  }
  append_record_vertex(k);
}

// At a leg record: the instrument moves to the computed point, with the direction back
// to the old station as zero and the instrument height of the record.
void turn_to_next_station(Kalvori& k, bool closing_record) {
  Work& w = k.work;
  const Sjis& point_name = w.work_text_d;
  w.direction_angle = w.leg_direction + 180;
  while (w.direction_angle >= 360) w.direction_angle -= 360;
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  w.station_height = w.observed_z;
  w.station_print_name = point_name;
  w.instrument_height = string_to_number(mid(k.fieldbook.field_book_records.at(w.field_book_index), 45, 7));
  k.pf.print("ﾀ-ﾝ  ");
  if (k.settings.ZD > 2 || closing_record) return;
  const bool simple = w.calculation_print_mode <= 1;
  const bool no_station_column = !simple && k.print_columns.print_column_flags.at(0) == -1;
  if (simple) k.pf.fprint(kResults, nl);
  if (simple || no_station_column) {
    k.pf.fprint(kResults, "ﾀ-ﾝ ");
    if (w.instrument_height_set != 0) k.pf.fprint(kResults, print_using("  i=##.###", {w.instrument_height}));
  }
  if (no_station_column) k.pf.fprint(kResults, nl);
}

}  // namespace

void reduce_record_observation(Kalvori& k) {
  Work& w = k.work;
  const TraverseState& t = k.traverse;
  parse_observation_record(k);
  w.print_name_field = w.input_text;
  print_observation_line(k);
  // Without heights the point gets none (not one left from an earlier point).
  if (w.instrument_height_set == 0) w.cur_z = 0;
  // The adjustment's passes 2 and 3 give the legs of connecting and closed traverses
  // their angle and coordinate corrections here; every other record is reduced as it
  // was observed.
  reduce_observation(k);
  const bool closing_record = w.recorded_traverse_kind >= 3 && w.field_book_index == t.closing_record_index;
  register_record_point(k, closing_record);
  if (w.annotation_text == "T") turn_to_next_station(k, closing_record);
}

}  // namespace kal
