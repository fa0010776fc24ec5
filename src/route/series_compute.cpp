// The series route computation: the pass over the route table from the start point
// through every IP to the end record, and the station table's heading.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_browser.h"
#include "points/point_file.h"
#include "points/point_lookup.h"
#include "points/point_table.h"
#include "results/results.h"
#include "route/curves.h"
#include "route/route_tables.h"
#include "route/series_route.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// The point of the record at slot s taken as the point in hand: its name, X and Y, and
// its number as last_point and in the computation's point list.
void take_record_point(Kalvori& k, long slot) {
  Work& w = k.work;
  PointTable& p = k.points;
  const double n = k.route.route_data.at(slot);
  w.cur_x = p.point_x.at(n);
  w.cur_y = p.point_y.at(n);
  w.cur_name = p.point_names.at(n);
  w.last_point = n;
  p.calc_points.at(w.calc_point_count) = store_int16(n);
  w.calc_point_count += 1;
}

// The table can be computed: a start point, at least one IP and an end record (R 9999)
// after it, every record with a stored point.
bool route_table_computable(Kalvori& k) {
  const RouteTables& r = k.route;
  auto stored = [&](double n) { return n >= 1 && n <= k.points.point_capacity; };
  if (!stored(r.route_data.at(5))) return false;
  for (long s = 6; s + 3 <= r.route_data.bound(); s += 4) {
    if (!stored(r.route_data.at(s))) return false;
    if (r.route_data.at(s + 1) == 9999) return s >= 10;
  }
  return false;
}

constexpr double kPi = 3.14159265358979;

// How far a curve may reach past its leg's room, below the millimetre the stations are
// printed to.
constexpr double kCurveFitTolerance = 0.0005;

// Why the route's curves do not fit its legs (empty when they do): a curve that starts
// before the route's start or before the previous curve's end, or ends past the end point,
// would put stations behind the start or a second time over the same chainage. Each IP's
// curve takes its entry tangent from the leg before it and its exit tangent from the leg
// after it. The table is judged up to the first curve that cannot be computed at all,
// which the pass itself refuses when it gets there.
Sjis misfit_route_curve(Kalvori& k) {
  const RouteTables& r = k.route;
  const PointTable& p = k.points;
  auto place = [&](long slot) {
    const double n = r.route_data.at(slot);
    return std::pair{p.point_x.at(n), p.point_y.at(n)};
  };
  auto leg = [&](long from, long to, double& bearing) {
    const auto [x0, y0] = place(from);
    const auto [x1, y1] = place(to);
    bearing = std::atan2(y1 - y0, x1 - x0) * 180 / kPi;
    return std::hypot(x1 - x0, y1 - y0);
  };
  double in_bearing = 0;
  double in_length = leg(5, 6, in_bearing);
  double previous_exit = 0;
  double number = r.first_ip_number;
  for (long s = 6;; s += 4) {
    double out_bearing = 0;
    const double out_length = leg(s, s + 4, out_bearing);
    const double h = std::fmod(std::fmod(out_bearing - in_bearing + 180, 360) + 360, 360);
    const CurveTangents t = curve_tangent_lengths(std::fabs(h - 180), r.route_data.at(s + 1),
                                                  r.route_data.at(s + 2), r.route_data.at(s + 3));
    if (!t.computable) return {};
    const Sjis ip = "IP." + sjis_trim(number_to_string(number));
    if (in_length - previous_exit - t.entry < -kCurveFitTolerance)
      return " " + ip + " の曲線が" +
             (s == 6 ? Sjis("始点") : " IP." + sjis_trim(number_to_string(number - 1)) + " の曲線の終わり") +
             "より手前から始まるので計算できません";
    const bool last = r.route_data.at(s + 5) == 9999;
    if (last && out_length - t.exit < -kCurveFitTolerance)
      return " " + ip + " の曲線が終点を越えるので計算できません";
    if (last) return {};
    previous_exit = t.exit;
    in_bearing = out_bearing;
    in_length = out_length;
    number += 1;
  }
}

// The leg lines of the results file use the route's rounding in place of T.
void print_route_leg(Kalvori& k) {
  Settings& st = k.settings;
  const double kept_t = st.T;
  st.T = k.work.route_rounding;
  print_setout_leg(k);
  st.T = kept_t;
}

// The most stations a width-stake walk to a typed chainage may pass before it reaches the
// chainage or the route's end: those of a 10 km route at the smallest station interval the
// route settings take (1 mm), walked in about a second.
constexpr double kMostStakeWalkStations = 1e7;
// The smallest station interval the route settings take (metres): a negative chainage
// closer to 0 is refused as a step too small, a farther one for its side.
constexpr double kSmallestStakeStep = 0.001;

// The length of the route's legs, from the start point through every IP to the end point:
// the route's curves cut the corners, so no chainage lies further beyond the start.
double route_leg_length(Kalvori& k) {
  const RouteTables& r = k.route;
  const PointTable& p = k.points;
  double length = 0;
  double from = r.route_data.at(5);
  for (long s = 6;; s += 4) {
    const double to = r.route_data.at(s);
    length += std::hypot(p.point_x.at(to) - p.point_x.at(from), p.point_y.at(to) - p.point_y.at(from));
    if (r.route_data.at(s + 1) == 9999) return length;
    from = to;
  }
}

// Why the width stakes cannot be set out at the typed chainage `chainage` (empty when
// they can). The walk puts its stations on the multiples of the chainage, numbered up
// from the first one at the start as next_full_station numbers them, and sets out the one
// numbered 1, which lies on the chainage itself. It never gets there when the chainage is
// negative and lies at or after the start (the walk goes backwards while the numbers go
// up), nor when that station falls before the first straight's mark (-9999, or the start
// when it lies before), before which no station is set out; nor in time when it would
// pass more stations than any walk may, as a tiny chainage asks (down to steps that no
// longer change a station's number or chainage).
Sjis unreachable_stake_chainage(Kalvori& k, double chainage) {
  const RouteTables& r = k.route;
  const double c = r.straight_start_chainage;
  const double first = std::floor(c / chainage + 1);
  double stations = first <= 1 ? 1 - first : std::numeric_limits<double>::infinity();
  // A forward walk also ends at the route's end.
  if (chainage > 0) stations = std::min(stations, route_leg_length(k) / chainage);
  if (!(stations <= kMostStakeWalkStations)) {
    if (chainage < r.previous_curve_end) return "追加距離が小さすぎます";
    if (chainage < 0 && first > 1 && std::fabs(chainage) >= kSmallestStakeStep)
      return "負の追加距離は始点追加距離より前にして下さい";
    return "測点間隔が小さすぎます";
  }
  if (chainage < 0) {
    // Where the walk backwards puts its station 1, added up step by step as it adds.
    double distance = std::floor(c / chainage) * chainage - c + chainage;
    for (double n = first; n < 1; n += 1) distance += chainage;
    if (distance + c < r.previous_curve_end) return "追加距離が小さすぎます";
  }
  return {};
}

// The conversion of the computed stations (Enter: back to the menu), the width stakes'
// start (a point's name or a chainage; Enter the route's start, Q back to the menu) and
// the first number of the stations stored (L picks it, N stores none).
const Question kConversionMode{.label = " 1:地盤縦断化 2:計画縦断化 3:中心座標地盤  4:中心座標計画 ",
                               .topic = 319,
                               .prompt = prompt_number,
                               .low = 0,
                               .high = 4,
                               .enter = Question::Enter::Leaves};
const Question kStakeStart{.label = " スタート点名 or 追加距離 ",
                           .topic = 83,
                           .prompt = prompt_point,
                           .takes = Question::Takes::NameOrNumber,
                           .enter = Question::Enter::Default,
                           .commands = {"Q"}};
const Question kStationStartNumber{.label = "始点登録 [L,N] No. ",
                                   .topic = 21,
                                   .prompt = prompt_text,
                                   .enter = Question::Enter::Default,
                                   .commands = {"L", "N"}};

}  // namespace

void print_station_table_heading(Kalvori& k) {
  const RouteTables& r = k.route;
  if (r.width_stake_mode == 1) return;
  Sjis heading = "  点名     単距離   追加距離      Ｘ          Ｙ    ";
  if (r.centre_grade_flag == 1) heading += "   計画高";
  heading += "      弦長";
  k.pf.fprint(5, nl);
  k.pf.fprint(5, heading, nl);
}

void compute_series_route(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Platform& pf = k.pf;
  const long item = std::lround(w.menu_k);
  w.back_direction = 180;
  // The width stakes' set-out command "K" intersects along the local x axis.
  w.second_inst_angle = 0;
  r.station_step = w.station_interval;
  r.stake_start_name.clear();
  r.record_cursor = 6;
  r.straight_start_chainage = r.route_start_chainage - f32(0.0001f);
  // The first straight's mark: no station before -9999 is set out, nor one before the
  // start when the route starts before it (every station from the start is).
  r.previous_curve_end = std::min(-9999.0, r.straight_start_chainage);
  r.walk_lead = r.route_start_chainage - r.straight_start_chainage;
  r.end_point_flag = 0;
  // The station loops count forward: an interval of 0 or less would never reach a curve.
  if (r.station_step <= 0) {
    pf.print(nl, " 測点間隔は 0 より大きくして下さい", nl);
    return;
  }
  if (!route_table_computable(k)) {
    pf.print(nl, "データミス", nl);
    return;
  }
  if (const Sjis why = misfit_route_curve(k); !why.empty()) {
    pf.print(nl, why, nl);
    return;
  }
  if (item == 5) r.width_stake_mode = 1;
  if (item == 4) {
    for (;;) {
      const Answer a = ask(k, kConversionMode);
      if (a.leaves()) repeat_last_program(k);
      const long mode = std::lround(a.value);
      if (mode >= 0 && mode <= 4) {
        w.conversion_mode = static_cast<double>(mode);
        break;
      }
    }
  }
  if (w.conversion_mode == 2 || w.conversion_mode == 4) r.centre_grade_flag = 1;
  if (r.width_stake_mode == 1) {
    for (;;) {
      r.stake_chainage_state = 0;
      r.stake_restart_flag = 0;
      pf.print(nl);
      pf.locate(52, -1);
      pf.print("[Q]");
      pf.locate(0, -1);
      const Answer start = ask(k, kStakeStart);
      if (start.leaves()) repeat_last_program(k);
      // A name (Enter: none), or the added distance of the first stake.
      r.stake_start_name = start.word();
      if (!start.number || start.value == 0) break;
      // A chainage whose walk would never end is asked again.
      const Sjis why = unreachable_stake_chainage(k, start.value);
      if (why.empty()) {
        r.station_step = start.value;
        r.stake_start_name = "NO.1";
        r.stake_chainage_state = 1;
        r.stake_restart_flag = 1;
        break;
      }
      pf.print(" ", why, nl);
    }
  } else {
    w.point_index = w.next_point_no;
    r.station_count = 1;
    if (k.settings.ZD != 1) {
      for (;;) {
        const Answer a = ask(k, kStationStartNumber, w.point_index);
        const Sjis answer = sjis_upper(a.word());
        double start = w.point_index;
        if (answer == "N") {
          // Nothing was computed: no conversion is left for the route menu.
          w.conversion_mode = 0;
          return;
        }
        if (answer == "L") {
          w.direction_angle = w.point_index;
          browse_points_from(k);
          start = w.direction_angle;
        } else if (!answer.empty()) {
          start = a.value;
        }
        // The stations are stored from this number on; over the job's points only with the
        // user's word.
        if (start >= 1 && start <= k.points.point_capacity && start == std::floor(start) &&
            !refuse_number_past_table(k, start) && may_replace_points(k, start)) {
          w.point_index = start;
          break;
        }
      }
    }
    w.first_attribute_point = w.point_index;
    w.first_line_record = k.lines.line_vertex_count + 2;
    // A route or vertical alignment not saved would reach only the converted job's line
    // file: it is offered the save as unsaved points are.
    r.points_unsaved_before_conversion = w.conversion_mode >= 1 && points_unsaved(k);
    r.unsaved_before_conversion =
        r.points_unsaved_before_conversion || (w.conversion_mode >= 1 && route_tables_unsaved(k));
    r.points_before_conversion = k.points.point_count;
    r.vertices_before_conversion = k.lines.line_vertex_count;
  }
  // The start point.
  take_record_point(k, 5);
  print_result_line(k);
  r.ip_number = r.first_ip_number;
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  w.pick_mode = 0;
  r.node_point = w.last_point;
  r.node_line_type = 9;
  r.node_arc_text.clear();
  append_route_line_node(k);
  static const char* const header_labels[5] = {"始点追加距離", "測点間隔", "最初のIP番号", "中心+縦勾",
                                               "距離丸め"};
  for (long i = 0; i < 5; ++i) set_route_label(r, i, header_labels[i]);
  set_route_label(r, 5, route_point_label(k, w.cur_name) + " ｽﾀｰﾄ点");
  for (long s = 6;; s += 4) {
    r.record_cursor = static_cast<double>(s);
    take_record_point(k, s);
    const double point_x = w.cur_x, point_y = w.cur_y;
    const double point_no = w.last_point;
    const Sjis point_name = w.cur_name;
    show_leg_to_target(k);
    print_route_leg(k);
    const double leg_bearing = w.direction_angle, leg_length = w.horizontal_distance;
    if (s == 6) {
      print_result_line(k);
    } else {
      compute_ip(k);
      w.direction_angle = leg_bearing;
      w.horizontal_distance = leg_length;
      if (r.route_data.at(s + 1) == 9999) final_straight(k);
      if (w.curve_kind == "IA") {
        r.straight_start_chainage = r.ec_chainage - w.tangent_length;
        r.previous_curve_end = r.ec_chainage;
      } else {
        r.straight_start_chainage = r.ka2_chainage - w.exit_tangent_length;
        r.previous_curve_end = r.ka2_chainage;
      }
      r.ip_number += 1;
    }
    // The leg just shown is the incoming leg of the next IP.
    r.incoming_tangent_length = w.horizontal_distance;
    r.straight_start_x = w.occupied_x;
    r.straight_start_y = w.occupied_y;
    w.element_bearing = w.direction_angle;
    w.occupied_x = point_x;
    w.occupied_y = point_y;
    w.back_direction = w.direction_angle;
    if (s != 6) {
      pf.fprint(5, nl);
      w.last_point = point_no;
      w.cur_name = point_name;
      w.cur_x = point_x;
      w.cur_y = point_y;
      print_result_line(k);
    }
  }
}

}  // namespace kal
