// One sight or leg record of the store turned into a computed point during the
// calculation: parsed, printed, reduced, registered by the calculation mode, given a
// connection vertex when it is new, and for a leg the instrument moved on to it.
#include <cmath>

#include "console/prompt.h"
#include "drawing/line_room.h"
#include "fieldbook/fieldbook.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_layout.h"
#include "platform/record_tables.h"
#include "points/point_name.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

constexpr int kResults = 5;

// The forms of the correction line of the traverse book.
const BookForm kCorrectionLine{"トラバース 補正量",
                               "m=&         &  x=#######.###  y=#######.###",
                               {{"m", FieldKind::Angle}, {"x"}, {"y"}}};
const BookForm kCorrectionHeight{"トラバース 補正量 標高", "  z=#######.###", {{"z"}}};
const BookForm kTurningHeight{"トラバース 器械高", "  i=##.###", {{"i"}}};

// Whether the name is among the points below point_count (point 1 is always compared).
bool name_stored_below_count(const Kalvori& k, const Sjis& name) {
  const std::vector<long> found = points_named(k.points, name, NameLookup::FieldBook);
  return !found.empty() && static_cast<double>(found.front()) <= std::max(1.0, k.points.point_count - 1);
}

// A connection vertex for a point that did not exist before: line type from the first
// character of its code text (9, pen up, when there is none), layer 1.
void append_record_vertex(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  if (name_stored_below_count(k, w.cur_name) || !line_store_has_room(k)) return;
  set_vertex_count(l, l.line_vertex_count + 1);
  set_vertex_point(l, l.line_vertex_count, store_int16(k.points.point_count));
  set_vertex_name(l, l.line_vertex_count, w.cur_name);
  const double type = w.point_code_text.empty() ? 9 : string_to_number(left(w.point_code_text, 1));
  set_vertex_type(l, l.line_vertex_count, store_int16(type));
  set_vertex_layer(l, l.line_vertex_count, 1);
}

// The point stored without a prompt at the registration start number, which then moves
// on. Past the last number of the table nothing is stored and the calculation ends.
void store_at_start_number(Kalvori& k) {
  Work& w = k.work;
  const double capacity = k.points.point_capacity;
  if (w.point_index > capacity) end_computation_at_full_table(k);
  if (w.point_index < 1) throw_error(9);
  store_point_at(k);
  // next_point_no stays at the capacity after the last number; the next point must not
  // overwrite it.
  w.reg_start_no = w.point_index >= capacity ? capacity + 1 : w.next_point_no;
}

bool column_on(const Kalvori& k, int c) { return k.print_columns.print_column_flags.at(c) == 1; }

// A decimal column: w characters with w - 7 decimals.
Sjis decimal_column(Kalvori& k, int c, double v) { return print_column_number(k, c, v, 7); }

// A correction in whole millimetres: the rounded value after the share less before.
double correction_mm(double after, double before) { return float_floor((after - before) * 1000 + 0.5); }

// A leg of an adjusted traverse in its last pass: turned by the share of the angular
// misclosure, reduced, its corrections printed, then moved by its share of the
// coordinate misclosure in proportion to its length (compass rule).
void distribute_to_leg(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  // The correction as the printed directions show it, in whole seconds.
  const double shown_correction =
      dms_to_degrees_coarse(degrees_to_dms(w.direction_angle + t.angle_correction)) -
      dms_to_degrees_coarse(degrees_to_dms(w.direction_angle));
  const Sjis correction_text = traverse_detail::angle_text_of(k, shown_correction);
  w.direction_angle += t.angle_correction;
  reduce_observation(k);
  w.leg_direction = angle_in_circle(w.leg_direction);

  const double length = w.horizontal_distance;
  const double share_x = divide(t.closure_dx, w.total_distance) * length;
  const double share_y = divide(t.closure_dy, w.total_distance) * length;
  const double share_z = divide(t.closure_dz, w.total_distance) * length;
  // Each leg's correction is what the rounded running sum of the shares gains on it, so
  // that the printed corrections add up to the closure the summary shows.
  const double mm_x =
      correction_mm(round_coordinate(k, t.distributed_dx + share_x), round_coordinate(k, t.distributed_dx));
  const double mm_y =
      correction_mm(round_coordinate(k, t.distributed_dy + share_y), round_coordinate(k, t.distributed_dy));
  const double mm_z =
      correction_mm(round_height(k, t.distributed_dz + share_z), round_height(k, t.distributed_dz));
  if (k.settings.ZD <= 2) {
    if (w.calculation_print_mode <= 1) {
      Sjis line = book_line(
          k, kCorrectionLine,
          {correction_text,
           round_coordinate(k, t.distributed_dx + share_x) - round_coordinate(k, t.distributed_dx),
           round_coordinate(k, t.distributed_dy + share_y) - round_coordinate(k, t.distributed_dy)});
      if (w.instrument_height_set != 0)
        line += book_line(k, kCorrectionHeight,
                          {round_height(k, t.distributed_dz + share_z) - round_height(k, t.distributed_dz)});
      k.pf.fprint(kResults, line, nl);
    } else {
      Sjis& row = w.result_line;
      if (column_on(k, 7))
        row += print_column_figure(k, 7, number_to_string(float_floor(-shown_correction * 3600 + 0.5)));
      if (column_on(k, 8))
        row += print_column_figure(k, 8, traverse_detail::angle_text_of(k, w.leg_direction));
      if (column_on(k, 9)) row += decimal_column(k, 9, round_distance(k, w.reduced_distance));
      if (column_on(k, 10)) row += decimal_column(k, 10, round_distance(k, w.horizontal_distance));
      if (column_on(k, 11))
        row += decimal_column(k, 11, round_coordinate(k, w.cur_x) - round_coordinate(k, w.occupied_x));
      if (column_on(k, 12))
        row += decimal_column(k, 12, round_coordinate(k, w.cur_y) - round_coordinate(k, w.occupied_y));
      if (column_on(k, 13))
        row += decimal_column(k, 13, round_height(k, w.cur_z) - round_height(k, w.station_height));
      if (column_on(k, 14)) row += print_column_figure(k, 14, number_to_string(mm_x));
      if (column_on(k, 15)) row += print_column_figure(k, 15, number_to_string(mm_y));
      if (column_on(k, 16)) row += print_column_figure(k, 16, number_to_string(mm_z));
    }
  }
  t.correction_sum_dx_mm += mm_x;
  t.correction_sum_dy_mm += mm_y;
  t.correction_sum_dz_mm += mm_z;

  w.cur_x += share_x;
  w.cur_y += share_y;
  w.cur_z += share_z;
  w.observed_z = w.cur_z;
  t.applied_angle_correction += t.angle_correction;
  t.distributed_dx += share_x;
  t.distributed_dy += share_y;
  t.distributed_dz += share_z;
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
    if (t.adjustment_pass == 3) traverse_detail::remember_slot_before_adjustment(k, w.point_index);
    store_at_start_number(k);
    // Kept so that a discarded adjustment takes back these numbers and no others.
    if (t.adjustment_pass == 3) t.adjusted_points.push_back(w.last_point);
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
  if (w.direction_angle >= 360) w.direction_angle = angle_in_circle(w.direction_angle);
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  w.station_height = w.observed_z;
  w.station_print_name = point_name;
  // The leg's record ends with the height, which a height wider than its columns runs past.
  const LayoutField& height = records::kBookLeg["器械高"];
  w.instrument_height = answer_number(
      value_as_written(k.fieldbook.field_book_records.at(w.field_book_index), height.place, height.width));
  k.pf.print("ﾀ-ﾝ  ");
  if (k.settings.ZD > 2 || closing_record) return;
  const bool simple = w.calculation_print_mode <= 1;
  const bool no_station_column = !simple && k.print_columns.print_column_flags.at(0) == -1;
  if (simple) k.pf.fprint(kResults, nl);
  if (simple || no_station_column) {
    k.pf.fprint(kResults, "ﾀ-ﾝ ");
    if (w.instrument_height_set != 0)
      k.pf.fprint(kResults, book_line(k, kTurningHeight, {w.instrument_height}));
  }
  if (no_station_column) k.pf.fprint(kResults, nl);
}

}  // namespace

void reduce_record_observation(Kalvori& k) {
  Work& w = k.work;
  const TraverseState& t = k.traverse;
  parse_observation_record(k);
  w.print_name_field = w.cur_name;
  print_observation_line(k);
  // A name longer than the computation takes is taken shortened before a character, and said.
  if (const auto said = sight_name_shortened(k.fieldbook.field_book_records.at(w.field_book_index))) {
    k.pf.print(" ", *said, nl);
    if (k.settings.ZD <= 2 && w.calculation_print_mode <= 1) k.pf.fprint(kResults, " ", *said, nl);
  }
  // A sight of no distance gives a direction only: no point is registered for it.
  if (w.annotation_text == "'" && w.drawing_scale == 0) {
    const Sjis said = " " + sjis_trim(w.cur_name) + " は距離の無い観測なので点にしません";
    k.pf.print(said, nl);
    if (k.settings.ZD <= 2 && w.calculation_print_mode <= 1) k.pf.fprint(kResults, said, nl);
    return;
  }
  // Without heights the point gets none (not one left from an earlier point).
  if (w.instrument_height_set == 0) w.cur_z = 0;
  // The adjustment's passes 2 and 3 give the legs of connecting and closed traverses
  // their angle and coordinate corrections here; every other record is reduced as it
  // was observed (a side shot follows its corrected station without a share of its own).
  const bool adjusted_leg = w.recorded_traverse_kind >= 3 && w.annotation_text == "T";
  if (adjusted_leg && t.adjustment_pass == 3) {
    distribute_to_leg(k);
  } else {
    if (adjusted_leg && t.adjustment_pass == 2) w.direction_angle += t.angle_correction;
    reduce_observation(k);
  }
  const bool closing_record = w.recorded_traverse_kind >= 3 && w.field_book_index == t.closing_record_index;
  register_record_point(k, closing_record);
  if (w.annotation_text == "T") turn_to_next_station(k, closing_record);
}

}  // namespace kal
