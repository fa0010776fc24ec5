// The width stakes of a series route pass (series item 5): at each station and key point
// the user sets out offset points square to the route ("W="), and at full stations plus
// points along it ("L="), each plus point followed by its own offsets. Every point goes
// through the set-out command interpreter and is registered like any computed point.
#include <cmath>
#include <limits>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "route/route_tables.h"
#include "route/series_route.h"
#include "station/setout.h"

namespace kal {

namespace {

// The forms of the stakes' lines in the book.
const BookForm kWidthStake{
    "路線 幅杭", "&                &           TD=#######.###    W=######.###", {{"測点"}, {"TD"}, {"W"}}};
const BookForm kPlusStake{
    "路線 プラス杭", "&      &@+#####.###    TD=#####.###", {{"測点"}, {"測点の続き"}, {"プラス"}, {"TD"}}};

// The station in hand on its element with the offset instrument_height (0 = the station
// itself), right of the direction of travel.
void stake_on_element(Kalvori& k) {
  switch (static_cast<int>(k.route.section_type)) {
    case 1:
      straight_point_with_offset(k);
      break;
    case 2:
      arc_point_with_offset(k);
      break;
    default:
      point_on_clothoid_section(k);
      break;
  }
}

// The point on the centre line at instrument_height beyond the full station in hand,
// measured along the station's element (continued past its end when need be).
void plus_point_on_element(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  const double along = station_true_distance(r) + w.instrument_height;
  switch (static_cast<int>(r.section_type)) {
    case 1:
      w.cur_x = r.straight_start_x + along * cos_degrees(w.element_bearing);
      w.cur_y = r.straight_start_y + along * sin_degrees(w.element_bearing);
      break;
    case 2: {
      const bool simple = w.clothoid_a1 == 0 && w.clothoid_a2 == 0;
      const double angle = simple ? w.intersection_angle : w.arc_central_angle;
      // The angle runs negative on a curve turning right; a plus distance back past the
      // arc's start turns it the other way, so the arc goes on backwards there.
      r.arc_point_angle = divide(angle, w.arc_length) * along;
      if (w.sheet_origin_x > 180) r.arc_point_angle = -r.arc_point_angle;
      w.instrument_height = 0;
      arc_point(k);
      break;
    }
    default:
      clothoid_point_past_station(k);
      break;
  }
}

// The set-out frame square to the route at the station in hand: its x axis runs from
// the station to the right of the direction of travel, so that a click in the view
// answers "W=" with the clicked spot's offset. Leaves the station in cur_x, cur_y.
void frame_across_route(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  const double& ip_angle = w.sheet_origin_x;
  w.instrument_height = 0;
  stake_on_element(k);
  switch (static_cast<int>(r.section_type)) {
    case 1:
      w.local_rotation = w.element_bearing + 90;
      break;
    case 2:
      w.local_rotation = w.element_bearing - r.arc_point_angle + (ip_angle > 180 ? 180 : 0);
      break;
    case 3:
      w.local_rotation = r.clothoid_base_bearing + 90 + w.clothoid_tau;
      break;
    default:
      // The exit clothoid is traced back from its end: its tangent points against travel.
      w.local_rotation = r.clothoid_base_bearing - 90 + w.clothoid_tau;
      break;
  }
  w.local_origin_x = w.cur_x;
  w.local_origin_y = w.cur_y;
}

// The frame along the route at the full station in hand, so that a click answers "L="
// with its plus distance: on a straight or clothoid the square frame turned back by 90
// degrees, on an arc the curve's own frame about its centre.
void frame_along_route(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  const double& ip_angle = w.sheet_origin_x;
  w.local_rotation -= 90;
  w.local_chainage_offset = w.chainage_td;
  if (r.section_type != 2) return;
  w.local_origin_x = r.curve_centre_x;
  w.local_origin_y = r.curve_centre_y;
  w.local_rotation = w.element_bearing;
  w.local_curve_radius = ip_angle < 180 ? -w.curve_radius : w.curve_radius;
  const bool simple = w.clothoid_a1 == 0 && w.clothoid_a2 == 0;
  // The arc's true start: a click answers with the plus distance from the station placed
  // at its true chainage.
  w.local_chainage_offset = (simple ? r.bc_chainage : r.ke1_chainage) + r.walk_lead;
}

// The label of a station reached by a typed start chainage: "NO." + the number of the
// last full station of the route's interval before it, "+" and the distance beyond it.
Sjis plus_station_label(Kalvori& k) {
  const double x = k.route.station_chainage, interval = k.work.station_interval;
  const double n = std::floor(divide(x, interval) + 0.00001);
  const double p = round_distance(k, x - std::floor(x / interval) * interval);
  return "NO." + number_to_string(n) + "+" + number_to_string(p);
}

void show_station_heading(Kalvori& k) {
  Platform& pf = k.pf;
  pf.color(4);
  pf.print(k.route.station_name);
  pf.color(7);
  pf.print(print_using("  TD=#######.###", {k.work.chainage_td}), nl);
}

// The offsets at the station in hand until an empty answer.
void offset_loop(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Platform& pf = k.pf;
  for (;;) {
    show_station_heading(k);
    input_setout_command(k);
    // The interpreter writes no length line of its own; the stake line below says it all.
    w.setout_print_off = 1;
    if (w.setout_command.empty()) return;
    station_planned_height(k);
    execute_setout_command_again(k);
    w.setout_print_off = 0;
    if (w.setout_cmd_handled == 1) continue;
    stake_on_element(k);
    pf.fprint(5, book_line(k, kWidthStake, {r.station_name, w.chainage_td, w.setout_turn_angle}), nl);
    register_point(k);
    pf.fprint(5, nl);
  }
}

// The distance of a plus point, or a set-out command: the set-out interpreter reads it, and
// an answer it cannot is asked again; Enter goes on to the next station.
const Question kPlusDistance{.label = "L=",
                             .topic = 207,
                             .prompt = prompt_coordinate_value,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Leaves};

// "L=" at a full station: false on an empty answer, else the answer taken through the
// set-out interpreter with chainage_td at the plus point.
bool ask_plus_distance(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Platform& pf = k.pf;
  pf.color(4);
  pf.print(r.station_name);
  pf.color(7);
  if (r.section_type == 3) pf.print("  A1=", w.clothoid_a1);
  else if (r.section_type == 4) pf.print("  A2=", w.clothoid_a2);
  else pf.print("   R=", w.local_curve_radius);
  pf.print(nl);
  // An answer that is no length nor command is asked again before any chainage is taken
  // from it.
  Answer plus_distance_answer;
  SetoutAnswer plus_distance;
  for (;;) {
    plus_distance_answer = ask_labelled(k, kPlusDistance, [&] {
      const int row = pf.screen.cursor_row();
      pf.locate(36, row);
      pf.print("[P,M,*,/,+,-,=,K,Q]");
      pf.locate(0, row);
      pf.print(kPlusDistance.label);
    });
    plus_distance = read_setout_answer(plus_distance_answer.word());
    const char* why = plus_distance.refusal;
    // A plus distance past what a chainage holds (single precision) is no station's.
    if (!why && !(std::fabs(plus_distance.value) <= std::numeric_limits<float>::max()))
      why = " 数値が大きすぎます";
    if (!why) break;
    pf.print(why, nl);
  }
  w.setout_command = plus_distance_answer.word();
  if (w.setout_command.empty()) {
    w.setout_print_off = 0;
    return false;
  }
  w.chainage_td = r.station_chainage + plus_distance.value;
  station_planned_height(k);
  execute_setout_command_again(k);
  w.setout_print_off = 0;
  return true;
}

}  // namespace

void width_stakes(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Platform& pf = k.pf;
  // Until the start station is reached, stations of another name are passed over.
  if (!r.stake_start_name.empty() && r.stake_start_name != r.station_name) return;
  for (;;) {
    r.stake_base_x = w.cur_x;
    r.stake_base_y = w.cur_y;
    r.stake_start_name.clear();
    // Every pass calls in here; only a width-stake pass sets anything out.
    if (r.width_stake_mode == 0) return;
    if (r.stake_chainage_state == 1) {
      r.stake_chainage_state = 0;
      r.station_name = plus_station_label(k);
    }
    frame_across_route(k);
    offset_loop(k);
    if (r.stake_restart_flag == 1) {
      // A single cross-section at a typed chainage: the pass starts over from its
      // start question.
      w.setout_print_off = 0;
      w.route_plot_flag = 0;
      go_to(Entry::WidthStakePass);
    }
    if (left(r.station_name, 1) != "N") {
      w.setout_print_off = 0;
      return;
    }
    frame_along_route(k);
    if (!ask_plus_distance(k)) return;
    if (w.setout_cmd_handled == 1) {
      w.cur_x = r.stake_base_x;
      w.cur_y = r.stake_base_y;
      continue;
    }
    plus_point_on_element(k);
    pf.fprint(
        5,
        book_line(k, kPlusStake,
                  {left(left_whole_chars(r.station_base_name, 16), 8),
                   mid(left_whole_chars(r.station_base_name, 16), 9, 8), w.setout_turn_angle, w.chainage_td}),
        nl);
    register_point(k);
    pf.fprint(5, nl);
    r.station_name = r.station_base_name + " L=" + number_to_string(round_distance(k, w.setout_turn_angle));
  }
}

[[noreturn]] void restart_width_stake_pass(Kalvori& k) {
  load_route_header(k);
  k.work.menu_k = 5;
  compute_series_route(k);
  series_route_menu(k);
}

}  // namespace kal
