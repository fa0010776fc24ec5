// The full-station step, the vertices of the route's line and the last straight of the
// series route.
#include <cmath>

#include "drawing/line_room.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "route/route_tables.h"
#include "route/series_route.h"
#include "route/station_walk.h"

namespace kal {

void next_full_station(Kalvori& k) {
  RouteTables& r = k.route;
  const double c = r.straight_start_chainage;
  const double step = r.station_step;
  r.station_distance = std::floor(divide(c, step)) * step - c + step;
  r.station_number = std::floor(c / step + 1);
  r.station_chainage = r.station_distance + c;
}

double station_true_distance(const RouteTables& r) {
  return r.end_point_flag == 1 ? r.station_distance : r.station_distance - r.walk_lead;
}

void append_route_vertex(Kalvori& k, double point, const Sjis& name, double line_type, double layer,
                         const Sjis& arc_text) {
  LineStore& l = k.lines;
  // A full store takes no more of the route's line; its stations are still stored.
  if (!line_store_has_room(k)) return;
  const double v = l.line_vertex_count + 1;
  set_vertex_point(l, v, store_int16(point));
  set_vertex_name(l, v, name);
  set_vertex_type(l, v, store_int16(line_type));
  set_vertex_layer(l, v, store_int16(layer));
  set_vertex_arc(l, v, arc_text);
  set_vertex_count(l, v);
}

void append_route_line_node(Kalvori& k) {
  const RouteTables& r = k.route;
  if (k.settings.ZD == 1 || r.width_stake_mode != 0 || k.work.conversion_mode != 0) return;
  append_route_vertex(k, r.node_point, k.points.point_names.at(r.node_point), r.node_line_type, 4,
                      r.node_arc_text);
}

[[noreturn]] void final_straight(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  const long end_slot = static_cast<long>(r.record_cursor);
  const double end_point = r.route_data.at(end_slot);
  const Sjis end_name = k.points.point_names.at(end_point);
  r.node_point = end_point;
  r.node_line_type = 6;
  r.node_arc_text.clear();
  append_route_line_node(k);
  set_route_label(r, end_slot, route_point_label(k, end_name));
  set_route_label(r, end_slot + 1, "終了コード");
  // The last straight runs from the last IP along the outgoing bearing.
  const double start_x = w.occupied_x, start_y = w.occupied_y;
  // The plus points of the width stakes measure from it too.
  r.straight_start_x = start_x;
  r.straight_start_y = start_y;
  const double bearing = w.element_bearing;
  const bool simple = w.clothoid_a1 == 0 && w.clothoid_a2 == 0;
  const double curve_end = simple ? r.ec_chainage : r.ka2_chainage;
  r.straight_start_chainage =
      simple ? r.ec_chainage - w.tangent_length : r.ka2_chainage - w.exit_tangent_length;
  next_full_station(k);
  const double end_chainage = r.straight_start_chainage + w.horizontal_distance;
  for (;;) {
    k.pf.safe_point();
    // The end point is reached once both the curve's end and the end's chainage are passed.
    pass_idle_stations(k, r.straight_start_chainage, curve_end,
                       [&](double c) { return !(c < curve_end) && c > end_chainage; });
    if (!(r.station_chainage < curve_end)) {
      if (r.station_chainage > end_chainage) {
        if (r.end_point_flag == 1) break;
        r.end_point_flag = 1;
        r.station_distance += end_chainage - r.station_chainage;
        r.station_chainage = end_chainage;
      }
      const double along = station_true_distance(r);
      w.cur_x = start_x + along * cos_degrees(bearing);
      w.cur_y = start_y + along * sin_degrees(bearing);
      output_station(k);
      r.section_type = 1;
      width_stakes(k);
    }
    r.station_number += 1;
    r.station_distance += r.station_step;
    r.station_chainage = r.straight_start_chainage + r.station_distance;
  }
  r.end_point_flag = 0;
  w.last_point = end_point;
  w.cur_name = end_name;
  w.cur_x = k.points.point_x.at(end_point);
  w.cur_y = k.points.point_y.at(end_point);
  k.pf.fprint(5, nl);
  print_result_line(k);
  go_to(Entry::RouteMenu);
}

}  // namespace kal
