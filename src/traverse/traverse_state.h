// State of the traverse and levelling programs that no other subsystem keeps.
#pragma once
#include <vector>

#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

// A levelling run of the record store as its three passes compute it: the field table,
// the observation book (rise and fall) and the calculation book with the distribution
// of the misclosure.
struct LevelRun {
  // The run: its start and last record, one past the backsight that opens the return
  // leg, 1 for an out-and-back run; the route name and the name the closing point is
  // looked up by.
  double run_start = 0, run_end = 0, return_leg_index = 0, round_trip = 0;
  Sjis route_name, benchmark_name;
  // The start height, the height reached at the end point (then the proposed closing
  // height), the confirmed closing height and the number of foresights.
  double start_height = 0, end_point_height = 0, closing_height = 0, foresight_count = 0;
  // The record in hand: distance, staff reading, the readings of the records just
  // before and after it, and its distance as printed (blank without one).
  double record_distance = 0, record_reading = 0, previous_reading = 0, next_reading = 0;
  Sjis distance_text;
  // The sums of the block of the observation book in hand, and the height differences
  // of the outward and of the last block.
  double backsight_sum = 0, foresight_sum = 0, rise_sum = 0, fall_sum = 0, distance_sum = 0;
  double outward_difference = 0, return_difference = 0;
  // The calculation book: the name of the line's point; the heights of the previous
  // point out and back; the section in hand; the closure and its share per section; the
  // running adjusted height (unrounded); the sums of the means by sign; 1 once a round
  // trip's first sweep has settled the closure.
  Sjis point_name;
  double previous_outward_height = 0, previous_return_height = 0, return_height = 0, section_count = 0;
  double section_outward = 0, section_return = 0, section_mean = 0, mean_sum = 0;
  double observed_difference = 0, known_difference = 0, misclosure = 0, section_correction = 0;
  double corrected_height = 0, previous_corrected_height = 0, decided_difference = 0;
  double positive_mean_sum = 0, negative_mean_sum = 0, distribution_ready = 0;
};

struct TraverseState {
  // The raw field of the last total-station reply: characters 1-8 the slope distance in
  // millimetres, 9-16 the zenith angle, 17-24 the horizontal angle (element 0 used).
  Table<Sjis> instrument_reply;
  // The column rows of the open reverse traverse: the finished row held back until the
  // next leg gives its included angle, that angle's text, and where column 9 begins.
  Sjis pending_result_line, pending_included_angle;
  long angle_column_position = 0;
  // 1 once an observation from the station set up last has been registered: the point
  // that "*" takes again with another target height.
  bool point_observed = false;
  // The open traverse stands on that point (it was observed with "h="): a new height
  // given to it with "*" is the station's height.
  bool observed_point_is_station = false;
  // The open traverse stands on a point reached by a leg without a height: the heights
  // after it are not computed (there is none to compute them from).
  bool station_height_unknown = false;
  // The last observation gave its point a height.
  bool leg_height_given = false;

  // The field-book calculation. traverse_type: 1 open, 2 radial, 3 connecting, 4 closed
  // from the last traverse-kind record, 0 before one. level_registration_choice: the
  // choice of the current block (0 skips it; for a traverse station 2 asks the zero
  // direction; for a levelling run 1 none, 2 import, 3 XY, 4 XZ). print_mode_asked: 1
  // once the first head of the pass has asked the print mode.
  double traverse_type = 0, level_registration_choice = 0, print_mode_asked = 0;
  // The station of the current block was neither found nor picked: its records are
  // passed over up to the next station.
  bool block_without_station = false;
  // The registration start: point_count when it was settled, and the first number a
  // discard of the adjustment empties.
  double start_no_point_count = 0, discard_from_no = 0;
  // The adjustment of connecting and closed traverses: its pass (0 outside it), the
  // record of the leg to the closing point and that point's name, the closing point of a
  // closed traverse (its start station) and the direction the head left.
  double adjustment_pass = 0, closing_record_index = 0;
  Sjis closing_point_name;
  double closing_known_x = 0, closing_known_y = 0, closing_known_z = 0, closing_row_direction = 0;
  // The set-up of the head that began the adjustment in hand when its station or its
  // backsight was not found by name and was given by hand: the heads of the later passes
  // take it again instead of asking once more.
  struct HeadSetUp {
    bool given_by_hand = false;
    double x = 0, y = 0, z = 0, station_height = 0, station_point_no = 0;
    double by_coordinates = 0, pick_mode = 0;
    double direction = 0, angles_are_directions = 0, back_direction = 0;
    Sjis name, print_name;
  } head_set_up;
  // The run of the adjusted traverse: its first record after the station record, the
  // number of its legs (less one for a closed traverse after the first pass) and the
  // count printed after the label; the closing backsight's name.
  double first_record_index = 0, traverse_leg_count = 0, shown_leg_count = 0;
  Sjis leg_count_label, closing_backsight_name;
  // The known closing direction (connecting), the first leg's direction (closed), the
  // angular misclosure (known less carried, within -180..180) and the share per angle.
  double closing_direction = 0, closed_reference_direction = 0, angle_misclosure = 0, angle_correction = 0;
  // The coordinate misclosure (known less carried, rounded), what pass 3 has given of it
  // so far and the sums of the corrections as printed, in whole millimetres.
  double closure_dx = 0, closure_dy = 0, closure_dz = 0;
  double applied_angle_correction = 0, distributed_dx = 0, distributed_dy = 0, distributed_dz = 0;
  double correction_sum_dx_mm = 0, correction_sum_dy_mm = 0, correction_sum_dz_mm = 0;
  // Where the station's block of the results file begins, and the points the adjustment
  // in hand has stored: what a discarded result takes back.
  long results_block_start = 0;
  std::vector<double> adjusted_points;
  // What a slot held before the adjustment in hand stored into it (a point it overwrote,
  // or nothing), in the order stored, so that a discard gives it back.
  struct SlotBefore {
    double number = 0;
    Sjis name, code;
    double x = 0, y = 0, z = 0;
    bool stored = false;
  };
  std::vector<SlotBefore> adjusted_slots_before;
  // The connection-line vertex count, the count of the calculation's points, the table's
  // count and the next number when the adjustment in hand began to store.
  double adjusted_vertex_start = 0, adjusted_calc_start = 0, adjusted_point_count = 0, adjusted_next_no = 0;
  // The series of automatic names then (a point stored past the table's end moves it on).
  Sjis adjusted_name_prefix;
  double adjusted_name_number = 0;
  // The start values of a levelling run, set at its start record.
  double level_rounding_factor = 0, level_even_factor = 0, level_step = 0, level_pass = 0;
  Sjis level_leg_label;
  LevelRun level;
};

}  // namespace kal
