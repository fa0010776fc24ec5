// The levelling runs of the record store in the field-book calculation. A run is swept
// three times: the field table (height of instrument), the observation book (rise and
// fall) and the calculation book, which shares the misclosure equally among the
// sections and registers the decided heights. The driver's record index is set back to
// the run's start record between the sweeps.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_room.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_input.h"
#include "points/point_name.h"
#include "points/point_table.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using traverse_detail::without_blanks;

namespace {

// The heights a levelling run starts from and closes on, shown: Enter keeps the one shown.
const Question kStartHeight{.label = "     出発点    H=",
                            .topic = 302,
                            .prompt = prompt_number,
                            .enter = Question::Enter::Default,
                            .below_low = " 座標が大きすぎます",
                            .above_high = " 座標が大きすぎます"};
const Question kClosingHeight{.label = "   決定閉合点  H=",
                              .topic = 303,
                              .prompt = prompt_number,
                              .enter = Question::Enter::Default,
                              .below_low = " 座標が大きすぎます",
                              .above_high = " 座標が大きすぎます"};

constexpr int kResults = 5;

// The forms of the levelling books: the field table, the observation book and the
// calculation book.
const BookField kName{"点名"};
const BookField kNameRest{"点名の続き"};
const BookField kDistance{"距離", FieldKind::Number};
const BookForm kFieldBacksight{"水準 野帳 後視",
                               " &      & &      & ###.####            #####.####  ",
                               {kName, kDistance, {"後視"}, {"器械標高"}}};
const BookForm kFieldStartHeight{"水準 野帳 標高", "#####.####", {{"標高"}}};
const BookForm kFieldForesight{"水準 野帳 前視",
                               " &      & &      &           ###.####              #####.####",
                               {kName, kDistance, {"前視"}, {"標高"}}};
const BookForm kRise{"水準 観測簿 水準差＋", "  ###.### ", {{"水準差＋"}}};
const BookForm kFall{"水準 観測簿 水準差－", "            ###.### ", {{"水準差－"}}};
const BookForm kSums{"水準 観測簿 和",
                     "              [和] ###.###   ###.###   ###.###   ###.### ",
                     {{"後視の和"}, {"前視の和"}, {"水準差＋の和"}, {"水準差－の和"}}};
const BookForm kDistanceSum{"水準 観測簿 距離和",
                            "[距離和]  &      &           ###.###   ###.### ",
                            {{"距離和", FieldKind::Number}, {"後視の和"}, {"水準差－の和"}}};
const BookForm kDifferenceSums{"水準 観測簿 fn-bn",
                               "                     [fn-bn] ###.###   ###.### ",
                               {{"後視と前視の差"}, {"水準差の差"}}};
const BookForm kObservedStart{"水準 観測簿 始点", " &      &          ###.### ", {kName, {"後視"}}};
const BookForm kObservedForesight{
    "水準 観測簿 前視", " &      &&      &            ###.### ", {kName, kDistance, {"前視"}}};
const BookForm kObservedTurning{
    "水準 観測簿 盛替点", " &      &&      &  ###.###   ###.### ", {kName, kDistance, {"後視"}, {"前視"}}};
const BookForm kCalculationStart{"水準 計算簿 出発点",
                                 "&      &@" + std::string(64, ' ') + "#####.### ",
                                 {kName, kNameRest, {"出発点標高"}}};
const BookForm kCalculationLegs{
    "水準 計算簿 往復", "&      &@  ###.###   ###.### ", {kName, kNameRest, {"往"}, {"復"}}};
const BookForm kPositiveMean{"水準 計算簿 平均＋", "  ###.###           ", {{"平均＋"}}};
const BookForm kNegativeMean{"水準 計算簿 平均－", "            ###.### ", {{"平均－"}}};
const BookForm kCalculationHeights{
    "水準 計算簿 決定", "  ###.###   #####.###   #####.### ", {{"補正値"}, {"決定水準差"}, {"決定地盤高"}}};
const BookForm kMeanSums{"水準 計算簿 平均の和",
                         "                              ###.###   ###.###                   閉合点#####.### ",
                         {{"平均＋の和"}, {"平均－の和"}, {"閉合点標高"}}};
const BookForm kObservedDifference{
    "水準 計算簿 観測差",
    "                              ###.###                             出発点#####.### ",
    {{"観測高低差"}, {"出発点標高"}}};
const BookForm kOutward{"水準 計算簿 往",
                        "      往 ####.###             ###.###    辺数###                    差  #####.### ",
                        {{"往"}, {"既知高低差"}, {"辺数"}, {"差"}}};
const BookForm kReturn{"水準 計算簿 復",
                       "      復 ####.###       閉合差###.###   平均補正 ##.########",
                       {{"復"}, {"閉合差"}, {"平均補正"}}};
const BookForm kRegistered{"水準 計算簿 登録点", "  &      &@", {kName, kNameRest}};
const BookForm kRegisteredStored{"水準 計算簿 登録した点", " (&      &@)", {kName, kNameRest}};

const Sjis& record_at(const Kalvori& k, double i) { return k.fieldbook.field_book_records.at(i); }

// A sight record's point name as its columns hold it, and its staff reading.
Sjis name_field(const Sjis& record) {
  return pad_to_width(left_whole_chars(field_columns(records::kBookLevelSight["点名"], record), 8), 8);
}
double reading_of(const Sjis& record) {
  return answer_number(without_blanks(field_columns(records::kBookLevelSight["標尺"], record)));
}
bool is_sight(const Sjis& record) { return left(record, 1) == "^" || left(record, 1) == "'"; }

// The end point name of the start record (written there when the run was closed in the
// field book).
Sjis end_name(const Kalvori& k) {
  return pad_to_width(
      left_whole_chars(
          field_columns(records::kBookLevelStartClosed["終点"], record_at(k, k.traverse.level.run_start)), 8),
      8);
}

// Whether the record is the run's last sight: no backsight or foresight follows before
// the next station or the end of the store (a note after it does not prolong the run).
bool run_ends_after(const Kalvori& k, double i) {
  for (double j = i + 1; j <= k.work.field_book_count; j += 1) {
    const Sjis& r = record_at(k, j);
    if (left(r, 1) == "*") return true;
    if (is_sight(r)) return false;
  }
  return true;
}

// The point name of the run's first sight: its start point.
Sjis first_sight_name(const Kalvori& k) {
  for (double j = k.traverse.level.run_start + 1; j <= k.work.field_book_count; j += 1) {
    const Sjis& r = record_at(k, j);
    if (left(r, 1) == "*") break;
    if (is_sight(r)) return name_field(r);
  }
  return Sjis();
}

// Whether a foresight follows the record within its run (a backsight the run ends on,
// as the field book's end command writes it, has none after it).
bool foresight_follows(const Kalvori& k, double i) {
  for (double j = i + 1; j <= k.work.field_book_count; j += 1) {
    const Sjis& r = record_at(k, j);
    if (left(r, 1) == "*") return false;
    if (left(r, 1) == "'") return true;
  }
  return false;
}

// A decided height: rounded to the millimetre.
double decided(const TraverseState& t, double x) {
  return float_floor(x * t.level_rounding_factor + 0.5) / t.level_rounding_factor;
}

// A mean lying on half a millimetre goes to the even millimetre; others stay unrounded.
double even_millimetre(const TraverseState& t, double v) {
  const double scaled = v * t.level_rounding_factor;
  const double fraction = scaled - float_floor(scaled);
  if (fraction > 0.49 && fraction < 0.51)
    return float_floor(v * t.level_even_factor + 0.5) / t.level_even_factor;
  return v;
}

// Every stored point of the benchmark's name with its height; the last one's height
// becomes the closing height.
void find_closing_benchmark(Kalvori& k) {
  LevelRun& r = k.traverse.level;
  const PointTable& p = k.points;
  for (long n : points_named(p, r.benchmark_name, NameLookup::LevellingRun)) {
    const double i = static_cast<double>(n);
    const Sjis& name = p.point_names.at(i);
    k.pf.print(print_using("##### &      &@ H= #####.### ",
                           {i, left(name + Sjis(8, ' '), 8), mid(name, 9), p.point_z.at(i)}),
               nl);
    r.closing_height = p.point_z.at(i);
  }
}

// ---------------------------------------------------------------------------------
// Pass 1: the field table.

void field_table_line(Kalvori& k, const Sjis& name) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  if (w.annotation_text == "^") {
    if (name == end_name(k) && r.foresight_count > 0 && foresight_follows(k, w.field_book_index)) {
      // The backsight on the end point opens the return leg: only one taken there after
      // the outward leg's foresights, with the return leg's sights after it. A run that
      // ends on its start point is a closed loop, observed one way.
      r.return_leg_index = w.field_book_index + 1;
      r.end_point_height = w.cur_z;
      r.round_trip = 1;
      k.pf.fprint(kResults, nl);
    }
    k.pf.fprint(kResults, book_line(k, kFieldBacksight, {name, r.distance_text, r.record_reading, w.work_p}));
    t.level_step += 1;
    if (t.level_step == 1) k.pf.fprint(kResults, book_line(k, kFieldStartHeight, {w.cur_z}));
    k.pf.fprint(kResults, nl);
  } else if (w.annotation_text == "'") {
    r.foresight_count += 1;
    k.pf.fprint(kResults, book_line(k, kFieldForesight, {name, r.distance_text, r.record_reading, w.cur_z}),
                nl);
    k.pf.print(print_using("&      &  #####.####", {name, w.cur_z}), nl);
  }
  if (!run_ends_after(k, w.field_book_index)) return;
  k.pf.fprint(kResults, "_", nl);
  r.run_end = w.field_book_index;
  t.level_pass = 1;
  t.level_step = 0;
  w.field_book_index = r.run_start;
}

// ---------------------------------------------------------------------------------
// Closing the run: the height of the end point and the confirmed closing height.

void close_run(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  if (r.round_trip == 1) {
    const double outward = r.end_point_height - r.start_height;
    const double back = w.cur_z - r.end_point_height;
    k.pf.color(6);
    k.pf.print(print_using("往路差＝####.####  復路差＝####.####", {outward, back}), "  誤差＝",
               number_to_string(float_floor((outward + back) * 100000 + 0.5) / 100000), nl);
    k.pf.color(7);
    r.end_point_height = even_millimetre(t, (outward - back) / 2 + r.start_height);
    k.pf.print("   平均");
    r.benchmark_name = sjis_trim(end_name(k));
  } else {
    k.pf.print("   片道");
    r.end_point_height = w.cur_z;
    // A one-way run closes on its last point.
    r.benchmark_name = sjis_trim(name_field(record_at(k, r.run_end)));
  }
  k.pf.print(print_using("閉合点  H= #####.###  ", {r.end_point_height}));
  r.closing_height = r.end_point_height;
  if (r.round_trip == 0 && !r.benchmark_name.empty() && same_name(r.benchmark_name, first_sight_name(k))) {
    // A closed loop: it closes on its start point at the start height as it stands.
    r.closing_height = r.start_height;
  } else {
    find_closing_benchmark(k);
  }
  const Answer h = ask_labelled(k, kClosingHeight, [&] {
    k.pf.print(print_using("   決定閉合点  H= #####.###  ", {r.closing_height}));
  });
  if (h.is_value()) r.closing_height = h.value;
}

// ---------------------------------------------------------------------------------
// Pass 2: the observation book.

// The reading difference to the record before, ending the line: a rise or a fall.
void rise_or_fall(Kalvori& k) {
  LevelRun& r = k.traverse.level;
  const double d = r.previous_reading - r.record_reading;
  if (d >= 0) {
    k.pf.fprint(kResults, book_line(k, kRise, {d}), nl);
    r.rise_sum += d;
  } else {
    k.pf.fprint(kResults, book_line(k, kFall, {-d}), nl);
    r.fall_sum -= d;
  }
}

void print_level_sums(Kalvori& k) {
  LevelRun& r = k.traverse.level;
  r.distance_text = r.distance_sum == 0 ? Sjis(8, ' ') : format_decimals_right(r.distance_sum, 2, 8);
  r.foresight_sum += r.record_reading;
  k.pf.fprint(kResults, nl);
  k.pf.fprint(kResults, book_line(k, kSums, {r.backsight_sum, r.foresight_sum, r.rise_sum, r.fall_sum}), nl);
  k.pf.fprint(kResults, book_line(k, kDistanceSum, {r.distance_text, r.backsight_sum, r.fall_sum}), nl);
  k.pf.fprint(kResults,
              book_line(k, kDifferenceSums, {r.backsight_sum - r.foresight_sum, r.rise_sum - r.fall_sum}),
              nl);
  k.pf.fprint(kResults, "_", nl);
}

void observation_book_line(Kalvori& k, const Sjis& name) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  const bool foresight = w.annotation_text == "'";
  const bool on_end_point = name == end_name(k);
  const bool return_backsight = r.round_trip == 1 && w.field_book_index == r.return_leg_index - 1;
  if (t.level_step == 0 || return_backsight) {
    r.backsight_sum = r.record_reading;
    r.foresight_sum = r.rise_sum = r.fall_sum = r.distance_sum = 0;
    k.pf.fprint(kResults, "直接水準測量観測簿", nl);
    k.pf.fprint(kResults, "路線＝ ", r.route_name, t.level_leg_label, nl, nl);
    k.pf.fprint(kResults, "   地点    距離     後視      前視      水準差＋   水準差－", nl);
    k.pf.fprint(kResults, book_line(k, kObservedStart, {name, r.record_reading}), nl);
    t.level_step = 1;
    return;
  }
  const Sjis next =
      w.field_book_index < w.field_book_count ? left(record_at(k, w.field_book_index + 1), 1) : Sjis();
  // A foresight with no foresight after it closes the run's last block: a backsight the
  // run ends on (the end command's) adds nothing to it.
  const bool last =
      foresight ? !foresight_follows(k, w.field_book_index) : run_ends_after(k, w.field_book_index);
  // Only a run observed out and back has an outward leg that ends at the end point.
  const bool outward_end =
      foresight && on_end_point && r.round_trip == 1 && w.field_book_index < r.return_leg_index - 1;
  if ((foresight && next == "'") || last || outward_end) {
    k.pf.fprint(kResults, book_line(k, kObservedForesight, {name, r.distance_text, r.record_reading}));
    r.distance_sum += r.record_distance;
    rise_or_fall(k);
    if (outward_end) {
      print_level_sums(k);
      r.outward_difference = r.backsight_sum - r.foresight_sum;
      t.level_leg_label = "復路";
    }
    if (last) {
      w.field_book_index = r.run_start;
      t.level_step = 0;
      t.level_pass = 2;
      w.cur_z = r.start_height;
      r.distribution_ready = 0;
      print_level_sums(k);
      r.return_difference = r.backsight_sum - r.foresight_sum;
    }
    return;
  }
  if (foresight && next == "^") {
    // A turning point: its foresight and the next backsight on one line.
    w.field_book_index += 1;
    r.backsight_sum += r.next_reading;
    r.foresight_sum += r.record_reading;
    k.pf.fprint(kResults,
                book_line(k, kObservedTurning, {name, r.distance_text, r.next_reading, r.record_reading}));
    r.distance_sum += r.record_distance;
    rise_or_fall(k);
  }
}

// ---------------------------------------------------------------------------------
// Pass 3: the calculation book.

void register_level_heights(Kalvori& k);

void calculation_book_heading(Kalvori& k, const Sjis& name) {
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  k.pf.fprint(kResults, "直接水準測量計算簿", nl, "路線＝ ", r.route_name, nl, nl);
  k.pf.fprint(kResults, "   地点      往        復       平均＋    平均－    補正値   決定水準差  決定地盤高",
              nl);
  t.level_step = 1;
  r.previous_outward_height = r.start_height;
  r.previous_return_height = r.return_difference;
  r.known_difference = r.closing_height - r.start_height;
  r.corrected_height = r.start_height;
  r.previous_corrected_height = r.start_height;
  r.point_name = name;
  r.positive_mean_sum = r.negative_mean_sum = r.mean_sum = 0;
  r.section_count = 1;
  k.pf.fprint(kResults, book_line(k, kCalculationStart, {name, Sjis(), r.start_height}));
  register_level_heights(k);
  if (r.round_trip != 0) return;
  // A one-way run: the closure is the height difference of its only block.
  r.return_leg_index = r.run_end + 1;
  r.outward_difference = r.return_difference;
  r.return_difference = 0;
  r.observed_difference = r.outward_difference;
  r.misclosure = r.observed_difference - r.known_difference;
  r.section_count = r.foresight_count;
  if (r.section_count == 0) {
    // Backsights only (a damaged book): no section takes a share of the misclosure.
    k.pf.print(" 前視のない路線なので閉合差は配分しません", nl);
    r.section_correction = 0;
    return;
  }
  r.section_correction = divide(r.misclosure, r.section_count);
}

// The section ending at the current point: the running adjusted height and the decided
// difference.
void adjust_section(Kalvori& k) {
  const TraverseState& t = k.traverse;
  LevelRun& r = k.traverse.level;
  r.corrected_height += r.section_mean - r.section_correction;
  r.decided_difference = decided(t, r.corrected_height) - decided(t, r.previous_corrected_height);
  r.previous_corrected_height = r.corrected_height;
}

void calculation_book_line(Kalvori& k) {
  const TraverseState& t = k.traverse;
  LevelRun& r = k.traverse.level;
  k.pf.fprint(kResults,
              book_line(k, kCalculationLegs, {r.point_name, Sjis(), r.section_outward, r.section_return}));
  if (r.section_mean >= 0) {
    k.pf.fprint(kResults, book_line(k, kPositiveMean, {r.section_mean}));
    r.positive_mean_sum += r.section_mean;
  } else {
    k.pf.fprint(kResults, book_line(k, kNegativeMean, {r.section_mean}));
    r.negative_mean_sum += r.section_mean;
  }
  k.pf.fprint(kResults, book_line(k, kCalculationHeights,
                                  {float_floor((r.decided_difference - r.section_mean) * 10000 + 0.5) / 10000,
                                   r.decided_difference, decided(t, r.corrected_height)}));
  register_level_heights(k);
}

// A foresight of a round trip: its section out and back. False when the point is not
// found again on the return leg (no line, no share).
bool round_trip_section(Kalvori& k, const Sjis& name) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  r.return_height = 0;
  if (w.field_book_index == r.return_leg_index - 2) {
    r.point_name = name;
  } else {
    double carry = 0;
    bool found = false;
    for (double j = r.return_leg_index - 1; j <= r.run_end; j += 1) {
      const Sjis& rec = record_at(k, j);
      const double reading = reading_of(rec);
      if (left(rec, 1) == "^") {
        carry = r.return_height + reading;
        continue;
      }
      if (left(rec, 1) == "'") r.return_height = carry - reading;
      if (name_field(rec) == name) {
        found = true;
        break;
      }
    }
    if (!found) return false;
    r.point_name = name;
    r.section_count += 1;
  }
  r.section_outward = w.cur_z - r.previous_outward_height;
  r.previous_outward_height = w.cur_z;
  r.section_return = r.return_height - r.previous_return_height;
  r.previous_return_height = r.return_height;
  r.section_mean = even_millimetre(t, (r.section_outward + r.section_return) / 2);
  adjust_section(k);
  return true;
}

void calculation_book_step(Kalvori& k, const Sjis& name) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  if (t.level_step == 0) calculation_book_heading(k, name);
  if (w.annotation_text == "'") {
    if (r.round_trip == 0) {
      r.point_name = name;
      r.section_outward = w.cur_z - r.previous_outward_height;
      r.previous_outward_height = w.cur_z;
      r.section_return = 0;
      r.section_mean = r.section_outward;
      adjust_section(k);
      calculation_book_line(k);
    } else {
      if (!round_trip_section(k, name)) return;
      if (r.distribution_ready == 0) {
        // The first sweep only sums the means; at the end point the closure is settled
        // and the sweep starts again.
        r.mean_sum += r.section_mean;
        if (w.field_book_index == r.return_leg_index - 2) {
          r.distribution_ready = 1;
          r.observed_difference = r.mean_sum;
          r.known_difference = r.closing_height - r.start_height;
          r.misclosure = r.observed_difference - r.known_difference;
          r.section_correction = divide(r.misclosure, r.section_count);
          w.cur_z = r.start_height;
          r.previous_outward_height = r.start_height;
          r.previous_return_height = r.return_difference;
          r.corrected_height = r.start_height;
          r.previous_corrected_height = r.start_height;
          r.positive_mean_sum = r.negative_mean_sum = 0;
          r.section_count = 1;
          w.field_book_index = r.run_start;
        }
        return;
      }
      calculation_book_line(k);
    }
  }
  if (w.field_book_index != r.return_leg_index - 1) return;
  k.pf.fprint(kResults, nl);
  k.pf.fprint(kResults, book_line(k, kMeanSums, {r.positive_mean_sum, r.negative_mean_sum, r.closing_height}),
              nl);
  k.pf.fprint(kResults, book_line(k, kObservedDifference, {r.observed_difference, r.start_height}), nl);
  k.pf.fprint(
      kResults,
      book_line(k, kOutward, {r.outward_difference, r.known_difference, r.section_count, r.known_difference}),
      nl);
  k.pf.fprint(kResults,
              book_line(k, kReturn,
                        {r.return_difference, r.misclosure,
                         float_floor(r.section_correction * 100000000 + 0.5) / 100000000}),
              nl);
  k.pf.fprint(kResults, "_", nl);
  w.field_book_index = r.run_end;
}

// The decided height of the book line carried into the point store by the run's
// choice (2 onto the stored point of the name, 3 a new point X = height, 4 a new point
// Z = height); the book line is ended in every case.
void register_level_heights(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  PointTable& p = k.points;
  const double choice = t.level_registration_choice;
  const double height = decided(t, r.corrected_height);
  const Sjis bare_name = sjis_trim(r.point_name);
  const Sjis record = record_at(k, w.field_book_index);
  if (choice == 2) {
    k.pf.print(print_using(" &      &@ #####.### ", {r.point_name, Sjis(), height}));
    const std::vector<long> hits = points_named(p, bare_name, NameLookup::LevellingRun);
    if (hits.empty()) {
      k.pf.fprint(kResults, book_line(k, kRegistered, {r.point_name, Sjis()}));
    } else {
      const double i = static_cast<double>(hits.front());
      const Sjis& stored = p.point_names.at(i);
      k.pf.print(print_using("  --->  ##### &      &@ H= #####.### ",
                             {i, left(stored + Sjis(8, ' '), 8), mid(stored, 9), p.point_z.at(i)}));
      k.pf.fprint(kResults, book_line(k, kRegisteredStored, {r.point_name, Sjis()}));
      set_point_height(k, i, height);
      play_sound(k, "ding.wav");
    }
    k.pf.print(nl);
  }
  if (choice == 3 || choice == 4) {
    const double n = w.reg_start_no;
    if (n > p.point_capacity) end_computation_at_full_table(k);
    if (n < 1) throw_error(9);
    const double distance = answer_number(without_blanks(r.distance_text));
    store_point(k, n, bare_name, choice == 3 ? height : distance, choice == 3 ? distance : 0,
                choice == 3 ? 0 : height);
    const Sjis code_field = mid(record, 35, 99);
    set_point_code(k, n, code_field);
    // A point below the highest number keeps the points above it in view.
    raise_point_count(k, n);
    p.calc_points.at(w.calc_point_count) = store_int16(n);
    w.calc_point_count += 1;
    w.reg_start_no = n + 1;
    w.next_point_no = n + 1;
    const Sjis first = left(code_field, 1);
    if (first == "A") {
      // A levelling note, not a point code: no code, no line.
      set_point_code(k, n, "");
    } else if (line_store_has_room(k)) {
      LineStore& l = k.lines;
      set_vertex_count(l, l.line_vertex_count + 1);
      set_vertex_point(l, l.line_vertex_count, store_int16(n));
      set_vertex_name(l, l.line_vertex_count, bare_name);
      double type = 9;
      if (!first.empty() && first != " ") type = first[0] >= '0' && first[0] <= '9' ? first[0] - '0' : 0;
      set_vertex_type(l, l.line_vertex_count, store_int16(type));
      set_vertex_layer(l, l.line_vertex_count, 1);
    }
  }
  k.pf.fprint(kResults, nl);
}

// The provisional height of a run's start record, open or closed, read from its field
// by the record's table: the record ends with its height, so a height of a record kept
// from before, longer than the field, is read whole. A height that is no number is told
// with the record's number and the run starts from 0 (its start height is asked next).
double start_record_height(Kalvori& k, const Sjis& record) {
  const RecordLayout& layout = field_columns(records::kBookLevelStartClosed["矢印"], record) == "-->"
                                   ? records::kBookLevelStartClosed
                                   : records::kBookLevelStart;
  const LayoutField& field = layout["仮標高"];
  const Sjis text = without_blanks(mid(record, field.place));
  if (const auto height = field_number(text)) return *height;
  k.pf.color(2);
  k.pf.print(" 野帳 ", sjis_trim(number_to_string(k.work.field_book_index)), ": ",
             FieldMisfit{&field, text, Misfit::NotANumber}.message(), nl);
  k.pf.color(7);
  return 0;
}

}  // namespace

void start_level_block(Kalvori& k) {
  Work& w = k.work;
  LevelRun& r = k.traverse.level;
  const Sjis record = record_at(k, w.field_book_index);
  w.cur_z = start_record_height(k, record);
  // (The open record's start point columns, which the closed record fills with its start
  // point, arrow and end point: the route as the record names it.)
  r.route_name = field_columns(records::kBookLevelStart["出発点"], record);
  k.pf.print("路線＝ ", r.route_name, nl);
  r.run_start = w.field_book_index;
  r.run_end = 0;
  r.benchmark_name = w.field_book_index < w.field_book_count
                         ? sjis_trim(name_field(record_at(k, w.field_book_index + 1)))
                         : Sjis();
  find_closing_benchmark(k);
  const Answer h = ask_labelled(k, kStartHeight,
                                [&] { k.pf.print(print_using("     出発点    H= #####.### ", {w.cur_z})); });
  if (h.is_value()) w.cur_z = h.value;
  r.start_height = w.cur_z;
  r.round_trip = 0;
  r.foresight_count = 0;
  k.pf.fprint(kResults, "路線＝ ", r.route_name, nl, nl);
  k.pf.fprint(kResults, "   地点    距離     後視      前視       器械標高      標高", nl);
}

void process_level_record(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  LevelRun& r = t.level;
  const double i = w.field_book_index;
  const Sjis& record = record_at(k, i);
  const Sjis name = name_field(record);
  r.record_distance = answer_number(without_blanks(field_columns(records::kBookLevelSight["距離"], record)));
  r.record_reading = reading_of(record);
  r.previous_reading = i > 1 ? reading_of(record_at(k, i - 1)) : 0;
  r.next_reading = i < w.field_book_count ? reading_of(record_at(k, i + 1)) : 0;
  r.distance_text = r.record_distance == 0
                        ? Sjis(8, ' ')
                        : format_decimals_right(r.record_distance, t.level_pass == 0 ? 3 : 2, 8);
  if (t.level_pass == 0) {
    field_table_line(k, name);
  } else if (t.level_pass == 1) {
    if (t.level_step == 0) close_run(k);
    observation_book_line(k, name);
  } else {
    calculation_book_step(k, name);
  }
}

}  // namespace kal
