// One IP of the series route: its labels, its curve (simple, or clothoid-arc-clothoid),
// the key points and the stations from the start of the incoming straight to the end of
// the curve; and the point routines on straights, arcs and clothoid sections.
#include <cmath>

#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "route/curves.h"
#include "route/route_tables.h"
#include "route/series_route.h"
#include "route/station_walk.h"

namespace kal {

namespace {

const BookForm kCurveCentre{"路線 曲線 中心", "RX=#######.###  RY=#######.###", {{"RX"}, {"RY"}}};

constexpr double kPi = 3.14159265358979;

struct Place {
  double x = 0, y = 0;
};

Place along(double x, double y, double distance, double bearing) {
  return {x + distance * cos_degrees(bearing), y + distance * sin_degrees(bearing)};
}

void put(Kalvori& k, Place p) {
  k.work.cur_x = p.x;
  k.work.cur_y = p.y;
}

// The text of a number without blanks.
Sjis plain_number(double v) { return sjis_trim(number_to_string(v)); }

// A key point named `name` at chainage `chainage` (rounded) through the station output
// and the width stakes.
void key_point(Kalvori& k, const Sjis& name, double chainage) {
  k.work.cur_name = name;
  k.work.chainage_td = chainage;
  output_key_point(k);
  width_stakes(k);
}

void node(Kalvori& k, double point, double line_type, const Sjis& arc_text = {}) {
  RouteTables& r = k.route;
  r.node_point = point;
  r.node_line_type = line_type;
  r.node_arc_text = arc_text;
  append_route_line_node(k);
}

// The next full station: number, distance from its element's start, and its chainage
// counted from `base`.
void advance_station(Kalvori& k, double base) {
  RouteTables& r = k.route;
  r.station_number += 1;
  r.station_distance += r.station_step;
  r.station_chainage = r.station_distance + base;
}

// The stations of the incoming straight up to the curve's first key point: a station
// before the previous curve's end is passed over; one beyond `limit` (at or beyond it
// when `limit_included` is false) ends the straight.
void straight_stations(Kalvori& k, double limit, bool limit_included, double bearing) {
  RouteTables& r = k.route;
  const double c0 = r.straight_start_chainage;
  auto beyond = [&](double c) { return limit_included ? c > limit : c >= limit; };
  for (;;) {
    k.pf.safe_point();
    pass_idle_stations(k, c0, r.previous_curve_end, beyond);
    const double c = r.station_chainage;
    if (beyond(c)) break;
    if (!(c < r.previous_curve_end)) {
      put(k, along(r.straight_start_x, r.straight_start_y, station_true_distance(r), bearing));
      output_station(k);
      r.section_type = 1;
      width_stakes(k);
    }
    advance_station(k, c0);
  }
}

// The section of the entry clothoid (from KA-1) or of the exit clothoid (traced back from
// KA-2) at clothoid_distance.
void clothoid_section(Kalvori& k, double parameter, Place base, double base_bearing) {
  Work& w = k.work;
  RouteTables& r = k.route;
  w.instrument_height = 0;
  w.clothoid_parameter = parameter;
  r.clothoid_base_x = base.x;
  r.clothoid_base_y = base.y;
  r.clothoid_base_bearing = base_bearing;
  point_on_clothoid_section(k);
}

}  // namespace

void route_clothoid_series(Kalvori& k) {
  Work& w = k.work;
  const double a = w.clothoid_parameter;
  const double length = w.clothoid_distance;
  if (a == 0) {
    w.cur_x = w.cur_y = w.clothoid_chord = w.clothoid_tau = w.chord_bearing = 0;
    return;
  }
  const double lead = f32(0.00001f);
  if (length + lead < 0) {
    // Before the clothoid's origin (a plus distance back past KA-1, or on past KA-2 for
    // the exit clothoid traced back from its end) the route is the straight the
    // clothoid leaves along its base bearing: the series would give the point mirrored.
    w.cur_x = length;
    w.cur_y = 0;
    w.clothoid_chord = -length;
    w.clothoid_tau = 0;
    w.chord_bearing = k.route.clothoid_base_bearing + 180;
    return;
  }
  // The small addition keeps the chord's direction defined at the section's start.
  clothoid_series_at(k, (length + lead) / a, k.route.clothoid_base_bearing);
}

void point_on_clothoid_section(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  double& offset = w.instrument_height;
  route_clothoid_series(k);
  if (r.section_type == 4) offset = -offset;
  const double across = r.clothoid_base_bearing + 90 + w.clothoid_tau;
  w.cur_x =
      r.clothoid_base_x + w.clothoid_chord * cos_degrees(w.chord_bearing) + offset * cos_degrees(across);
  w.cur_y =
      r.clothoid_base_y + w.clothoid_chord * sin_degrees(w.chord_bearing) + offset * sin_degrees(across);
}

void clothoid_point_past_station(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  double& length = w.instrument_height;
  if (r.section_type == 4)
    w.clothoid_distance = r.ka2_chainage - r.ke2_chainage - length - station_true_distance(r);
  else w.clothoid_distance = station_true_distance(r) + length;
  length = 0;
  point_on_clothoid_section(k);
}

void arc_point(Kalvori& k) {
  Work& w = k.work;
  const RouteTables& r = k.route;
  const double bearing = w.element_bearing - r.arc_point_angle;
  const double reach = w.curve_radius + w.instrument_height;
  w.cur_x = r.curve_centre_x + reach * cos_degrees(bearing);
  w.cur_y = r.curve_centre_y + reach * sin_degrees(bearing);
}

void arc_point_at_angle(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  const double& ip_angle = w.sheet_origin_x;
  if (ip_angle > 180) r.arc_point_angle = -std::fabs(r.arc_point_angle);
  w.instrument_height = 0;
  arc_point(k);
}

void arc_point_with_offset(Kalvori& k) {
  Work& w = k.work;
  const double& ip_angle = w.sheet_origin_x;
  if (ip_angle > 180) w.instrument_height = -w.instrument_height;
  arc_point(k);
}

void straight_point_with_offset(Kalvori& k) {
  Work& w = k.work;
  const RouteTables& r = k.route;
  put(k, along(r.stake_base_x, r.stake_base_y, w.instrument_height, w.element_bearing + 90));
}

void compute_ip(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Platform& pf = k.pf;
  const double& ip_angle = w.sheet_origin_x;  // H, DDD.MMSS
  const long ip_slot = static_cast<long>(r.record_cursor) - 4;
  const double ip_point = r.route_data.at(ip_slot);
  const Place ip{w.occupied_x, w.occupied_y};
  const double incoming = w.element_bearing;
  const double outgoing = w.direction_angle;
  const double h = dms_to_degrees(ip_angle);
  // +1 on a curve turning right (and for H = 180), -1 on one turning left.
  const double side = sign_of(ip_angle - 180 + f32(1e-8f));
  const double other_side = sign_of(180 - ip_angle + f32(1e-8f));
  const double d = r.incoming_tangent_length;
  const double c0 = r.straight_start_chainage;
  const double kk = r.ip_number;
  const Sjis number = number_to_string(kk);

  w.setout_start_z = 0;
  w.cur_z = 0;
  w.intersection_angle = std::fabs(h - 180);
  const double ia = w.intersection_angle;
  w.curve_radius = r.route_data.at(ip_slot + 1);
  w.clothoid_a1 = r.route_data.at(ip_slot + 2);
  w.clothoid_a2 = r.route_data.at(ip_slot + 3);
  const double radius = w.curve_radius, a1 = w.clothoid_a1, a2 = w.clothoid_a2;
  pf.print("IP.", kk, nl);
  pf.fprint(5, "IP.", kk, nl);
  // A route that turns back on itself at a curved IP has a tangent length beyond any
  // route (none at all at IA = 180 degrees): its stations could never be reached.
  if ((radius != 0 || a1 != 0 || a2 != 0) && !(std::fabs(radius * std::tan(ia * kPi / 360)) <= 1e7)) {
    pf.print(nl, " 交角が180度に近く接線長が求まらないので計算できません", nl);
    go_to(Entry::RouteMenu);
  }
  // A clothoid that turns a right angle or more into its circle (A*A / 2R*R radians) has
  // no tangent lengths and its series no longer gives its points.
  for (const double a : {a1, a2})
    if (radius != 0 && a != 0 && past_right_angle(a, a * a / radius)) {
      pf.print(nl, kPastRightAngle, nl);
      go_to(Entry::RouteMenu);
    }

  const Sjis ip_name = k.points.point_names.at(ip_point);
  // "IP." and the number in ten bytes: the angle stands at the 26th byte, where the
  // profile drawing reads it. The first IP number is 0 to 9999 (typed or read from the
  // alignment file) and the table holds some 250 IPs, so the number never fills them.
  set_route_label(r, ip_slot,
                  route_point_label(k, ip_name) + pad_to_width("IP." + plain_number(kk), 10) +
                      "IA=" + format_4_decimals(degrees_to_dms(h - 180)));
  set_route_label(r, ip_slot + 1, "R");
  set_route_label(r, ip_slot + 2, "A1");
  set_route_label(r, ip_slot + 3, "A2");
  const Sjis arc_text = number_to_string(radius * side) + " 0";

  if (a1 == 0 && a2 == 0) {
    simple_curve_elements(k);
    const double tl = w.tangent_length, cl = w.arc_length, sl = w.secant_length;
    const double to_centre = h < 180 ? outgoing - h / 2 : (360 - h) / 2 + outgoing;
    const Place centre = along(ip.x, ip.y, sl + radius, to_centre);
    r.curve_centre_x = centre.x;
    r.curve_centre_y = centre.y;
    bool sp_pending = true;
    if (radius != 0) pf.fprint(5, book_line(k, kCurveCentre, {centre.x, centre.y}), nl);
    const double bc_rounded = round_route_unit(k, d) - round_route_unit(k, tl) + round_route_unit(k, c0);
    const double sp_rounded = round_route_unit(k, cl) / 2 + bc_rounded;
    const double ec_rounded = bc_rounded + round_route_unit(k, cl);
    if (radius != 0)
      pf.print(
          print_using("BC=#######.###  SP=#######.###  EC=#######.###", {bc_rounded, sp_rounded, ec_rounded}),
          nl);
    else pf.print(nl, print_using("IP=#######.###", {bc_rounded}), nl);
    next_full_station(k);
    r.bc_chainage = d - tl + c0;
    const double sp_chainage = cl / 2 + r.bc_chainage;
    r.ec_chainage = r.bc_chainage + cl;
    print_station_table_heading(k);
    straight_stations(k, r.bc_chainage, true, incoming);
    put(k, along(r.straight_start_x, r.straight_start_y, r.bc_chainage - c0, incoming));
    r.section_type = 1;
    key_point(k, "BC." + number, bc_rounded);
    r.section_type = 2;
    r.station_distance += c0 - r.bc_chainage;
    w.element_bearing = incoming + (h > 180 ? 270 : 90);  // from the centre to the BC
    const double first_node = radius != 0 ? w.last_point : ip_point;
    node(k, first_node, 6);
    const double bc = r.bc_chainage, ec = r.ec_chainage;
    for (;;) {
      pf.safe_point();
      pass_idle_stations(k, bc, kFromAnyChainage,
                         [&](double c) { return (c > sp_chainage && sp_pending) || c > ec; });
      if (r.station_chainage > sp_chainage && sp_pending) {
        r.arc_point_angle = ia / 2;
        arc_point_at_angle(k);
        sp_pending = false;
        key_point(k, (radius != 0 ? "SP." : "IP.") + number, sp_rounded);
      }
      if (r.station_chainage > r.ec_chainage) break;
      r.arc_point_angle = divide(ia, cl) * station_true_distance(r);
      arc_point_at_angle(k);
      output_station(k);
      width_stakes(k);
      advance_station(k, r.bc_chainage);
    }
    put(k, along(ip.x, ip.y, tl, outgoing));
    w.cur_name = "EC." + number;
    w.chainage_td = ec_rounded;
    output_key_point(k);
    r.section_type = 1;
    w.element_bearing = outgoing;
    width_stakes(k);
    if (radius != 0) {
      const double ec_point = w.last_point;
      node(k, ec_point, 6, arc_text);
      node(k, first_node, 9);
      node(k, ip_point, 0);
      node(k, ec_point, 0);
    }
    return;
  }

  // A curve with clothoids: the circle is anchored on the exit side.
  compute_curve_elements(k);
  w.curve_kind = "θ";
  const double t1 = w.entry_tangent_length, t2 = w.exit_tangent_length;
  const double l1 = w.entry_clothoid_length, l2 = w.clothoid_distance;
  const double cl = w.arc_length, theta = w.arc_central_angle;
  const double tau1 = w.entry_tau, tau2 = w.clothoid_tau;
  const double exit_chord = w.clothoid_chord, exit_chord_bearing = w.chord_bearing;
  const double ka1_rounded = round_route_unit(k, d) - round_route_unit(k, t1) + round_route_unit(k, c0);
  const double ke1_rounded = ka1_rounded + round_route_unit(k, l1);
  const double ke2_rounded = ke1_rounded + round_route_unit(k, cl);
  const double ka2_rounded = ke2_rounded + round_route_unit(k, l2);
  const double ka1 = d - t1 + c0;
  r.ke1_chainage = ka1 + l1;
  r.ke2_chainage = r.ke1_chainage + cl;
  r.ka2_chainage = r.ke2_chainage + l2;
  const double ke1 = r.ke1_chainage, ke2 = r.ke2_chainage, ka2 = r.ka2_chainage;
  next_full_station(k);
  const Place ka1_point = along(r.straight_start_x, r.straight_start_y, ka1 - c0, incoming);
  const Place ka2_point = along(ip.x, ip.y, t2, outgoing);
  const Place ke2_point = along(ka2_point.x, ka2_point.y, exit_chord, exit_chord_bearing + 180);
  const Place centre = along(ke2_point.x, ke2_point.y, radius, outgoing + 90 * side + tau2);
  r.curve_centre_x = centre.x;
  r.curve_centre_y = centre.y;
  pf.fprint(5, book_line(k, kCurveCentre, {centre.x, centre.y}), nl);
  print_station_table_heading(k);
  straight_stations(k, ka1, false, incoming);

  const Sjis trimmed = plain_number(kk);
  const double entry_parameter = a1 * side, exit_parameter = a2 * other_side;
  r.section_type = 3;
  w.clothoid_distance = f32(0.00001f);
  clothoid_section(k, entry_parameter, ka1_point, incoming);
  key_point(k, "KA" + trimmed + "-1", ka1_rounded);
  r.station_distance += c0 - ka1;
  const double first_node = w.last_point;
  node(k, first_node, 6);
  for (;;) {
    pf.safe_point();
    pass_idle_stations(k, ka1, kFromAnyChainage, [&](double c) { return !(c < ke1); });
    if (!(r.station_chainage < ke1)) break;
    w.chainage_td = r.station_chainage;
    w.clothoid_distance = station_true_distance(r);
    clothoid_section(k, entry_parameter, ka1_point, incoming);
    output_station(k);
    node(k, w.last_point, 6);
    width_stakes(k);
    advance_station(k, ka1);
  }

  // The arc, on the circle about the centre; element_bearing holds the bearing from the
  // centre to KE-1 while its points are computed.
  const double to_ke1 = 90 * other_side + incoming + tau1;
  r.section_type = 2;
  r.arc_point_angle = 0;
  w.element_bearing = to_ke1;
  arc_point_at_angle(k);
  key_point(k, "KE" + trimmed + "-1", ke1_rounded);
  w.element_bearing = incoming;
  r.station_distance += ka1 - ke1;
  node(k, w.last_point, 6);
  for (;;) {
    pf.safe_point();
    pass_idle_stations(k, ke1, kFromAnyChainage, [&](double c) { return !(c < ke2); });
    if (!(r.station_chainage < ke2)) break;
    w.instrument_height = 0;
    w.chainage_td = r.station_chainage;
    r.arc_point_angle = divide(theta, cl) * station_true_distance(r);
    w.element_bearing = to_ke1;
    arc_point_at_angle(k);
    output_station(k);
    width_stakes(k);
    w.element_bearing = incoming;
    advance_station(k, ke1);
  }

  r.section_type = 4;
  w.clothoid_distance = ka2 - ke2;
  clothoid_section(k, exit_parameter, ka2_point, outgoing + 180);
  key_point(k, "KE" + trimmed + "-2", ke2_rounded);
  r.station_distance += ke1 - ke2;
  node(k, w.last_point, 6, arc_text);
  for (;;) {
    pf.safe_point();
    pass_idle_stations(k, ke2, kFromAnyChainage, [&](double c) { return !(c < ka2); });
    if (!(r.station_chainage < ka2)) break;
    w.clothoid_distance = ka2 - ke2 - station_true_distance(r);
    w.chainage_td = r.station_chainage;
    clothoid_section(k, exit_parameter, ka2_point, outgoing + 180);
    output_station(k);
    node(k, w.last_point, 6);
    width_stakes(k);
    advance_station(k, ke2);
  }

  put(k, ka2_point);
  w.cur_name = "KA" + trimmed + "-2";
  w.chainage_td = ka2_rounded;
  output_key_point(k);
  r.section_type = 1;
  w.element_bearing = outgoing;
  width_stakes(k);
  const double ka2_node = w.last_point;
  node(k, ka2_node, 6);
  node(k, first_node, 9);
  node(k, ip_point, 0);
  node(k, ka2_node, 0);
}

}  // namespace kal
