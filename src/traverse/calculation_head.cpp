// The head of a station in the calculation book: the print mode of the book (asked at
// the first head of a calculation), the station and backsight of the station record
// looked up by name and set up, and the station line.
#include "console/prompt.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

constexpr int kResults = 5;

bool simple_print(const Kalvori& k) { return k.work.calculation_print_mode <= 1; }

// "基準点  " or "ﾊﾞｯｸ点  " before a point's result line: a line of its own in the simple
// print, the start of the point's line in the column prints.
void write_point_label(Kalvori& k, const Sjis& label) {
  k.pf.fprint(kResults, label);
  if (simple_print(k)) k.pf.fprint(kResults, nl);
}

void ask_print_mode(Kalvori& k) {
  Work& w = k.work;
  k.traverse.print_mode_asked = 1;
  w.calculation_print_mode = 0;
  const double mode = traverse_detail::ask_print_mode_answer(k);
  if (mode > 1) {
    w.calculation_print_mode = mode;
    set_up_calculation_items(k);
  }
}

// A closed traverse closes on its start station, whether found by name or picked.
void keep_closing_point(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  if (w.recorded_traverse_kind != 4) return;
  t.closing_known_x = w.occupied_x;
  t.closing_known_y = w.occupied_y;
  t.closing_known_z = w.station_height;
}

// The station of the record: looked up by name and set up, or picked when the name is
// not among the points. False when nothing was picked.
bool set_up_record_station(Kalvori& k) {
  Work& w = k.work;
  Sjis& station_name = w.file_path;
  double& station_by_coordinates = w.drawing_scale;
  k.pf.print("ｷｼﾞｭﾝﾃﾝ=", station_name);
  w.work_text_d = station_name;
  find_point_for_record(k);
  station_name = w.work_text_d;
  if (w.last_point == 0) {
    k.pf.print(" ｱﾘﾏｾﾝ ", nl);
    pick_first_point(k);
    if (pick_ended(k)) return false;
    k.traverse.head_set_up.given_by_hand = true;
    w.set_up_station_point = w.picked_coordinates ? 0 : w.last_point;
    w.station_height = w.occupied_z;
    station_by_coordinates = w.pick_mode;
    keep_closing_point(k);
    return true;
  }
  w.cur_y = w.last_point;
  w.set_up_station_point = w.last_point;
  take_point(k);
  load_point(k);
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  w.station_height = w.found_z;
  w.occupied_z = w.found_z;
  w.occupied_name = w.cur_name;
  w.station_print_name = w.cur_name;
  keep_closing_point(k);
  restore_current_point(k);
  return true;
}

// The backsight of the record: its direction becomes the zero of the horizontal angles.
void set_up_record_backsight(Kalvori& k) {
  Work& w = k.work;
  double& angles_are_directions = w.plot_names_flag;
  const Sjis& backsight = w.work_text_b;
  w.direction_angle = 0;
  angles_are_directions = 0;
  w.set_up_backsight_point = 0;
  if (backsight == "ｵｳﾀﾞﾝ   ") {
    // A station observed without a backsight: the angles are direction angles.
    angles_are_directions = w.tiny_value;
    return;
  }
  w.cur_z = 0;
  w.station_point_no = w.last_point;
  w.back_direction = 180;
  if (k.settings.ZD <= 2) write_point_label(k, "ﾊﾞｯｸ点  ");
  k.pf.print("ﾊﾞｯｸ=", backsight);
  w.work_text_d = backsight;
  find_point_for_record(k);
  const auto by_hand = [&] {
    k.traverse.head_set_up.given_by_hand = true;
    take_backsight_leg(k);
    finish_backsight_setup(k);
  };
  if (w.last_point == 0) {
    k.pf.print(" ｱﾘﾏｾﾝ ", nl);
    by_hand();
    return;
  }
  w.cur_y = w.last_point;
  w.set_up_backsight_point = w.last_point;
  take_point(k);
  load_point(k);
  show_leg_to_target(k);
  if (backsight_on_station(k)) {
    // The record's backsight stands on the station: it gives no direction, and one is
    // asked for by hand.
    k.pf.print(" 計算出来ません", nl);
    by_hand();
    return;
  }
  w.cur_z = 0;
}

// A set-up given by hand is asked once per adjustment: the heads of its later passes
// take it again, so that every pass works from the same station and orientation.
void keep_head_set_up(Kalvori& k) {
  const Work& w = k.work;
  TraverseState::HeadSetUp& h = k.traverse.head_set_up;
  h.x = w.occupied_x;
  h.y = w.occupied_y;
  h.z = w.occupied_z;
  h.station_height = w.station_height;
  h.station_point_no = w.station_point_no;
  h.by_coordinates = w.drawing_scale;
  h.pick_mode = w.pick_mode;
  h.direction = w.direction_angle;
  h.angles_are_directions = w.plot_names_flag;
  h.back_direction = w.back_direction;
  h.name = w.occupied_name;
  h.print_name = w.station_print_name;
}

void take_head_set_up_again(Kalvori& k) {
  Work& w = k.work;
  const TraverseState::HeadSetUp& h = k.traverse.head_set_up;
  k.pf.print("ｷｼﾞｭﾝﾃﾝ=", w.file_path, "  ﾊﾞｯｸ=", w.work_text_b, nl);
  w.occupied_x = h.x;
  w.occupied_y = h.y;
  w.occupied_z = h.z;
  w.station_height = h.station_height;
  w.station_point_no = h.station_point_no;
  w.drawing_scale = h.by_coordinates;
  w.pick_mode = h.pick_mode;
  w.direction_angle = h.direction;
  w.plot_names_flag = h.angles_are_directions;
  w.back_direction = h.back_direction;
  w.occupied_name = h.name;
  w.station_print_name = h.print_name;
}

}  // namespace

bool print_calculation_head(Kalvori& k) {
  Work& w = k.work;
  double& station_by_coordinates = w.drawing_scale;
  w.pick_mode = 0;
  station_by_coordinates = 0;
  w.station_setup_flag = 1;
  TraverseState::HeadSetUp& given = k.traverse.head_set_up;
  if (k.traverse.adjustment_pass >= 2 && given.given_by_hand) {
    take_head_set_up_again(k);
    finish_calculation_head(k);
    return true;
  }
  given.given_by_hand = false;
  if (k.settings.ZD <= 2) {
    if (w.field_book_index != 1) k.pf.fprint(kResults, "_", nl);
    if (k.traverse.print_mode_asked == 0) ask_print_mode(k);
    w.print_each_point = 1;
    write_point_label(k, "基準点  ");
  }
  if (!set_up_record_station(k)) {
    w.station_setup_flag = 0;
    w.print_each_point = 0;
    return false;
  }
  w.station_point_no = w.last_point;
  if (w.instrument_height_set != 0) ask_station_height(k);
  set_up_record_backsight(k);
  finish_calculation_head(k);
  if (given.given_by_hand) keep_head_set_up(k);
  return true;
}

void finish_calculation_head(Kalvori& k) {
  Work& w = k.work;
  const double zd = k.settings.ZD;
  if (zd <= 2) {
    if (simple_print(k)) {
      k.pf.fprint(kResults, nl);
    } else {
      k.pf.fprint(kResults, Sjis(7, ' '));
    }
  }
  print_station_line(k);
  // A connecting traverse gets its heading from the adjustment.
  if (w.calculation_print_mode > 1 && w.recorded_traverse_kind != 3 && zd != 5)
    k.pf.fprint(kResults, w.print_heading_line, nl);
  w.station_setup_flag = 0;
  w.print_each_point = 0;
  k.traverse.closing_row_direction = w.direction_angle;
}

}  // namespace kal
