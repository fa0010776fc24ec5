// The adjustment of recorded connecting and closed traverses: the angular misclosure in
// equal shares per angle, the coordinate misclosure over the legs in proportion to their
// lengths (compass rule), the corrected points registered and printed, the summary, and
// the result kept or discarded.
#include <algorithm>
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_name.h"
#include "points/point_pick.h"
#include "points/point_table.h"
#include "results/finish.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using traverse_detail::angle_text_of;

namespace {

constexpr int kResults = 5;

// The forms of the closing lines of the traverse book.
const BookForm kClosingAngle{
    "トラバース 閉合 方向角", "               A=&         &", {{"A", FieldKind::Angle}}};
const BookForm kClosingAngleColumns{
    "トラバース 閉合 方向角 項目", "                      A=&         &", {{"A", FieldKind::Angle}}};
const BookForm kAngleCorrection{"トラバース 閉合 補正", "m=&         &", {{"m", FieldKind::Angle}}};
const BookForm kClosureCount{
    "トラバース 閉合差 角", "     n=###   dm=&         &", {{"n"}, {"dm", FieldKind::Angle}}};
const BookForm kClosure{"トラバース 閉合差",
                        "&    &=###   dx=######.###   dy=######.###   誤差＝######.#####",
                        {{"辺数の記号", FieldKind::Text}, {"辺数"}, {"dx"}, {"dy"}, {"誤差"}}};
const BookForm kClosureHeight{"トラバース 閉合差 標高", "             dz=######.###", {{"dz"}}};
const BookForm kTotalDistance{"トラバース 総距離", "  総距離＝######.###", {{"総距離"}}};

bool simple_print(const Kalvori& k) { return k.work.calculation_print_mode <= 1; }

// One record of the run handed to the reduction, with the prompt of its kind.
void reduce_run_record(Kalvori& k) {
  Work& w = k.work;
  get_record_kind(k);
  w.angle_prompt = w.annotation_text == "T" ? "h=" : "H=";
  reduce_record_observation(k);
}

// Pass 1: the observations as they are, carrying the directions to the closing point.
// Leaves field_book_index one past the run's last record.
void carry_directions(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  for (;;) {
    w.field_book_index += 1;
    if (w.field_book_index > w.field_book_count) return;
    get_record_kind(k);
    if (w.annotation_text != "T" && w.annotation_text != "'") return;
    const bool leg = w.annotation_text == "T";
    if (leg) t.traverse_leg_count += 1;
    reduce_run_record(k);
    t.closing_point_name = t.closing_backsight_name;
    t.closing_backsight_name = w.work_text_d;
    // A closed traverse closes on the direction of its first leg; side shots taken at
    // the first station after it are no reference.
    if (leg && t.traverse_leg_count == 1) t.closed_reference_direction = w.leg_direction;
  }
}

// A known point of the closing data by name, its result line after `label`; picked when
// no point has the name. Leaves the point in cur_x, cur_y, cur_z.
void closing_point_by_name(Kalvori& k, const Sjis& name, bool rounded) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const std::vector<long> hits = points_named(p, name, NameLookup::FieldBook);
  if (hits.empty()) {
    k.pf.print(name, " は、ありません", nl);
    w.station_setup_flag = 1;
    get_point_by_number(k);
    w.station_setup_flag = 0;
    // Without a point the traverse cannot be closed.
    if (pick_ended(k)) go_to(Entry::FinishComputation);
    return;
  }
  const double i = static_cast<double>(hits.front());
  w.last_point = i;
  w.cur_x = rounded ? round_coordinate(k, p.point_x.at(i)) : p.point_x.at(i);
  w.cur_y = rounded ? round_coordinate(k, p.point_y.at(i)) : p.point_y.at(i);
  w.cur_z = rounded ? round_height(k, p.point_z.at(i)) : p.point_z.at(i);
  w.cur_name = name;
  print_result_line(k);
}

// The label of a closing-data point: a line of its own in the simple print.
void write_closing_label(Kalvori& k, const char* label) {
  k.pf.fprint(kResults, label);
  if (simple_print(k)) k.pf.fprint(kResults, nl);
}

// The closing point and closing backsight of a connecting traverse, and the known
// direction between them.
void connecting_closing_data(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  w.print_each_point = 1;
  write_closing_label(k, "結合点  ");
  closing_point_by_name(k, t.closing_point_name, true);
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  t.closing_known_x = w.cur_x;
  t.closing_known_y = w.cur_y;
  t.closing_known_z = w.cur_z;
  write_closing_label(k, "ﾊﾞｯｸ点  ");
  closing_point_by_name(k, t.closing_backsight_name, false);
  traverse_detail::bearing_and_distance(k);
  const Sjis text = angle_text_of(k, w.direction_angle);
  t.closing_direction = w.direction_angle;
  if (simple_print(k)) {
    k.pf.fprint(kResults, nl, book_line(k, kClosingAngle, {text}), nl);
  } else {
    k.pf.fprint(kResults, book_line(k, kClosingAngleColumns, {text}), nl);
  }
  w.print_each_point = 0;
  if (!simple_print(k)) k.pf.fprint(kResults, w.print_heading_line, nl);
}

// The start station and its backsight set up again for the next pass.
void restart_from_station(Kalvori& k) {
  Work& w = k.work;
  w.field_book_index = k.traverse.first_record_index - 1;
  // The names of the station and its backsight as the station record gives them.
  parse_station_record(k);
  print_calculation_head(k);
  w.instrument_height = w.instrument_height_set;
}

// Pass 2: the legs turned by the angle correction, their lengths summed, and the
// coordinate misclosure at the closing point.
void find_coordinate_misclosure(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  t.adjustment_pass = 2;
  restart_from_station(k);
  w.field_book_index = t.first_record_index;
  do {
    reduce_run_record(k);
    if (w.annotation_text == "T") w.total_distance += w.horizontal_distance;
    w.field_book_index += 1;
  } while (w.field_book_index <= t.closing_record_index);
  t.closure_dx = round_coordinate(k, t.closing_known_x - w.cur_x);
  t.closure_dy = round_coordinate(k, t.closing_known_y - w.cur_y);
  t.closure_dz = round_height(k, t.closing_known_z - w.cur_z);
}

// Pass 3: the corrections given, the points printed and registered.
void distribute_and_register(Kalvori& k, double saved_start_no, double pass_mode) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  restart_from_station(k);
  t.adjustment_pass = 3;
  w.reg_start_no = saved_start_no;
  k.settings.ZD = pass_mode;
  t.applied_angle_correction = 0;
  t.distributed_dx = 0;
  t.distributed_dy = 0;
  t.distributed_dz = 0;
  if (w.instrument_height_set == 0) t.closure_dz = 0;
  t.correction_sum_dx_mm = 0;
  t.correction_sum_dy_mm = 0;
  t.correction_sum_dz_mm = 0;
  t.adjusted_points.clear();
  t.adjusted_slots_before.clear();
  t.adjusted_vertex_start = k.lines.line_vertex_count;
  t.adjusted_calc_start = w.calc_point_count;
  t.adjusted_point_count = k.points.point_count;
  t.adjusted_next_no = w.next_point_no;
  t.adjusted_name_prefix = w.name_prefix;
  t.adjusted_name_number = w.name_number;
  // Points stored since the start number was settled are not overwritten.
  if (k.points.point_count != t.start_no_point_count) w.reg_start_no = k.points.point_count + 1;
  w.field_book_index = t.first_record_index;
  do {
    reduce_run_record(k);
    w.field_book_index += 1;
  } while (w.field_book_index <= t.closing_record_index);
}

// The row of the closing-direction observation, with the correction of the last angle.
void closing_row(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  const PrintColumnTable& c = k.print_columns;
  const double& horizontal_angle = w.sheet_origin_x;
  const bool connecting = w.recorded_traverse_kind == 3;
  get_record_kind(k);
  parse_observation_record(k);
  const bool simple = simple_print(k);
  if (simple) k.pf.fprint(kResults, nl);
  double last_correction = 0;
  Sjis correction_text;
  if (connecting) {
    t.closing_row_direction = t.closing_direction;
    last_correction = dms_to_degrees(degrees_to_dms(t.applied_angle_correction + t.angle_correction)) -
                      dms_to_degrees(degrees_to_dms(t.applied_angle_correction));
    correction_text = angle_text_of(k, last_correction);
    if (simple) k.pf.fprint(kResults, book_line(k, kAngleCorrection, {correction_text}));
  } else if (simple) {
    k.pf.fprint(kResults, Sjis(13, ' '));
  }
  const Sjis angle = angle_text_of(k, dms_to_degrees(horizontal_angle));
  if (simple) {
    k.pf.fprint(kResults, "  h=", angle, nl, "     ", t.closing_backsight_name, nl);
    return;
  }
  auto width = [&](int i) { return std::lround(c.print_column_widths.at(i)); };
  auto on = [&](int i) { return c.print_column_flags.at(i) == 1; };
  const Sjis blanks(12, ' ');
  Sjis& row = w.result_line;
  row.clear();
  // A name and eight blanks in its column, shortened to it before a character (a blank for
  // the part of one).
  const auto name_column = [](const Sjis& name, long room) {
    const Sjis text = sjis_trim(name) + Sjis(8, ' ');
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(room, 0L)));
    const Sjis cut = left_whole_chars(text, n);
    return cut + Sjis(n - cut.size(), ' ');
  };
  if (on(0)) row += name_column(w.station_print_name, width(0));
  if (on(1)) row += left(Sjis(7, ' '), width(1));
  if (on(2)) row += "  " + name_column(t.closing_backsight_name, width(2) - 2);
  if (on(3)) row += left(Sjis(7, ' '), width(3));
  if (on(4)) row += print_column_figure(k, 4, angle);
  if (on(5)) row += left(blanks, width(5));
  if (on(6)) row += left(blanks, width(6));
  if (on(7))
    row += connecting
               ? print_column_figure(k, 7, number_to_string(float_floor(-last_correction * 3600 + 0.5)))
               : left(Sjis(7, ' '), width(7));
  if (on(8)) row += print_column_figure(k, 8, angle_text_of(k, t.closing_row_direction));
  k.pf.fprint(kResults, row, nl);
}

// The precision 1 : total / closure (closure in metres times `scale`); a closure of
// nothing has no ratio.
Sjis precision_text(double total, double closure, double scale) {
  if (closure == 0) return "       精度＝1/∞";
  return "       精度＝1/" + number_to_string(float_floor(total / closure * scale));
}

// The closure summary, worked out once from the rounded closure and shown in the window
// and in the file alike (as carried less known), so that the book agrees with the screen
// and with its own corrections, which add up to the closure.
void summary(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  const Sjis dm = angle_text_of(k, -t.angle_misclosure);
  t.adjustment_pass = 0;
  const bool heights = w.instrument_height_set != 0;
  const double total = round_coordinate(k, w.total_distance);
  const double dx = -t.closure_dx, dy = -t.closure_dy, dz = -t.closure_dz;
  const double closure = std::sqrt(t.closure_dx * t.closure_dx + t.closure_dy * t.closure_dy);
  const Sjis precision = precision_text(total, closure, 1);

  k.pf.print(nl);
  k.pf.print(print_using("     n=###  dm=&         &", {t.traverse_leg_count, dm}), nl);
  k.pf.print(print_using("&    &=###  dx=######.###  dy=######.###  誤差＝#####.######",
                         {t.leg_count_label, t.shown_leg_count, dx, dy, closure}),
             nl);
  if (heights) k.pf.print(print_using("            dz=######.###", {dz}), nl);
  k.pf.print(print_using("  総距離＝######.###", {w.total_distance}), nl);
  k.pf.print(precision, nl);

  k.pf.fprint(kResults, nl);
  k.pf.fprint(kResults, book_line(k, kClosureCount, {t.traverse_leg_count, dm}), nl);
  k.pf.fprint(kResults, book_line(k, kClosure, {t.leg_count_label, t.shown_leg_count, dx, dy, closure}), nl);
  if (heights) k.pf.fprint(kResults, book_line(k, kClosureHeight, {dz}), nl);
  k.pf.fprint(kResults, book_line(k, kTotalDistance, {w.total_distance}), nl);
  k.pf.fprint(kResults, precision, nl);
}

// The points a discarded adjustment stored: each slot given back what it held before
// (the point it overwrote, or nothing), taken out of the points the result menu draws
// and of the connection lines, and the table's count, next number and name series as
// they were, so that no whole-job save writes them as points at 0, 0 and no point they
// overwrote is lost. The next traverse of the run then takes their numbers.
void discard_adjusted_points(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  PointTable& p = k.points;
  LineStore& l = k.lines;
  if (t.adjusted_points.empty()) return;
  const auto adjusted = [&](double n) {
    return std::find(t.adjusted_points.begin(), t.adjusted_points.end(), n) != t.adjusted_points.end();
  };
  // Last stored first, so that a slot stored twice gets back what it held at the start.
  for (auto s = t.adjusted_slots_before.rbegin(); s != t.adjusted_slots_before.rend(); ++s) {
    // The records on a point it overwrote under another name follow it back.
    store_point(k, s->number, s->name, s->x, s->y, s->z);
    set_point_code(k, s->number, s->code);
    mark_point_stored(k, s->number, s->stored);
  }
  double kept = t.adjusted_calc_start;
  for (double i = t.adjusted_calc_start; i < w.calc_point_count; i += 1) {
    const double n = p.calc_points.at(i);
    if (adjusted(n)) continue;
    p.calc_points.at(kept) = store_int16(n);
    kept += 1;
  }
  w.calc_point_count = kept;
  for (double v = l.line_vertex_count; v > t.adjusted_vertex_start; v -= 1) {
    set_vertex_point(l, v, 0);
    set_vertex_type(l, v, 0);
    set_vertex_layer(l, v, 0);
    set_vertex_name(l, v, Sjis());
  }
  set_vertex_count(l, std::min<double>(l.line_vertex_count, t.adjusted_vertex_start));
  const double first = *std::min_element(t.adjusted_points.begin(), t.adjusted_points.end());
  t.adjusted_points.clear();
  t.adjusted_slots_before.clear();
  set_point_count(k, t.adjusted_point_count);
  w.next_point_no = t.adjusted_next_no;
  w.name_prefix = t.adjusted_name_prefix;
  w.name_number = t.adjusted_name_number;
  w.reg_start_no = first;
}

// " 結果ＯＫ [Y,N]Y": "N" empties the points this adjustment stored and takes its block
// out of the results file.
const Question kResultsTaken = yes_or_no_question(" 結果ＯＫ [Y,N]Y", 42);

void confirm_or_discard(Kalvori& k) {
  TraverseState& t = k.traverse;
  if (ask_yes_or_no(k, kResultsTaken)) return;
  discard_adjusted_points(k);
  cut_results_file(k, t.results_block_start);
  k.pf.print(" 破棄しました", nl);
}

// The user's result mode and no adjustment pass once the adjustment is left, also when
// an abort or a run-time error leaves it.
struct AdjustmentScope {
  Kalvori& k;
  double user_zd;
  explicit AdjustmentScope(Kalvori& kal) : k(kal), user_zd(kal.settings.ZD) {}
  AdjustmentScope(const AdjustmentScope&) = delete;
  AdjustmentScope& operator=(const AdjustmentScope&) = delete;
  ~AdjustmentScope() {
    k.settings.ZD = user_zd;
    k.traverse.adjustment_pass = 0;
  }
};

}  // namespace

void traverse_detail::remember_slot_before_adjustment(Kalvori& k, double n) {
  const PointTable& p = k.points;
  // A number outside the table stores nothing: the store itself says so.
  if (n < 1 || n > p.point_capacity) return;
  TraverseState::SlotBefore s;
  s.number = n;
  s.name = p.point_names.at(n);
  s.code = p.point_codes.at(n);
  s.x = p.point_x.at(n);
  s.y = p.point_y.at(n);
  s.z = p.point_z.at(n);
  const auto slot = static_cast<std::size_t>(std::nearbyint(n));
  s.stored = slot < p.point_stored.size() && p.point_stored[slot];
  k.traverse.adjusted_slots_before.push_back(std::move(s));
}

void adjust_traverse(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  // Open and radial traverses are computed record by record by the calculation.
  if (w.recorded_traverse_kind < 3) return;
  const bool closed = w.recorded_traverse_kind == 4;
  const AdjustmentScope scope(k);
  // Print only stays print only; everything else prints and registers.
  const double pass_mode = scope.user_zd == 1 ? 1 : 2;

  t.first_record_index = w.field_book_index + 1;
  t.traverse_leg_count = 0;
  t.angle_correction = 0;
  w.total_distance = 0;
  w.horizontal_distance = 0;
  t.closure_dz = 0;
  t.adjustment_pass = 1;
  const double saved_start_no = w.reg_start_no;
  t.closing_point_name.clear();
  t.closing_backsight_name.clear();
  t.adjusted_points.clear();
  k.settings.ZD = 5;

  carry_directions(k);
  const double carried_direction = w.leg_direction;
  t.closing_record_index = w.field_book_index - 2;
  t.shown_leg_count = t.traverse_leg_count - 1;
  k.settings.ZD = pass_mode;
  w.direction_angle = t.closed_reference_direction;
  t.leg_count_label = "   n-1";
  if (closed) {
    t.traverse_leg_count -= 1;
    t.shown_leg_count = t.traverse_leg_count;
    t.leg_count_label = "     n";
    // A closed traverse without a leg has no misclosure to give out: nothing is worked
    // from it and no point registered.
    if (t.traverse_leg_count < 1) {
      k.pf.print(" 閉合する辺がありません: 計算出来ません", nl);
      play_sound(k, "chord.wav");
      return;
    }
  }
  if (!closed) connecting_closing_data(k);

  k.settings.ZD = 5;
  const double misclosure = angle_in_half_turn(w.direction_angle - carried_direction);
  t.angle_misclosure = misclosure;
  t.angle_correction = divide(misclosure, t.traverse_leg_count);

  find_coordinate_misclosure(k);
  distribute_and_register(k, saved_start_no, pass_mode);
  closing_row(k);
  summary(k);
  k.settings.ZD = pass_mode;
  confirm_or_discard(k);
  t.start_no_point_count = k.points.point_count;
  t.discard_from_no = w.reg_start_no;
}

}  // namespace kal
