// The output of one station of the series route: its name, planned height, screen line,
// the point stored by the conversion mode, the profile line's vertex and the line of
// the station table.
#include <cmath>

#include "frame/frame.h"
#include "frame/numeric.h"
#include "frame/program_state.h"
#include "platform/number_text.h"
#include "points/point_name.h"
#include "results/results.h"
#include "route/planned_height_link.h"
#include "route/route_tables.h"
#include "route/series_route.h"

namespace kal {

namespace {

// A-Z to a-z; the trail bytes of double-byte characters are left alone.
Sjis lower_name(const Sjis& s) {
  Sjis out = s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (is_lead_byte(c)) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A vertex of the profile line at the station stored under point_index.
void add_profile_vertex(Kalvori& k, double line_type, double layer) {
  append_route_vertex(k, k.work.point_index, k.work.cur_name, line_type, layer, {});
}

// The picture of a station line: the distances and the chainage with the decimals of the
// route's rounding (1000 three, 100 two, 10 one; a unit between them the decimals of the
// next finer of these, a unit of 1 or less none), X and Y with three, and the planned
// height's column when the route carries one. Every rounding the route takes gets its
// lines.
int station_decimals(double rounding) {
  return rounding > 100 ? 3 : rounding > 10 ? 2 : rounding > 1 ? 1 : 0;
}

std::string station_picture(double rounding, bool with_height) {
  const int decimals = station_decimals(rounding);
  const std::string fraction = decimals == 0 ? "" : "." + std::string(decimals, '#');
  const std::string pad(3 - decimals + (decimals == 0 ? 1 : 0), ' ');
  std::string picture =
      "&        &@####" + fraction + pad + " #####" + fraction + pad + " #######.### #######.### ";
  if (with_height) picture += "#####.### ";
  return picture + "#####" + fraction;
}

// The station line's forms by the route's rounding (0 to 3 decimals), without and with
// the planned height.
const BookForm kStationLines[4][2] = {
    {{"路線 測点 0",
      station_picture(1, false),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"弦長"}}},
     {"路線 測点 0 標高",
      station_picture(1, true),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"計画高"}, {"弦長"}}}},
    {{"路線 測点 1",
      station_picture(10, false),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"弦長"}}},
     {"路線 測点 1 標高",
      station_picture(10, true),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"計画高"}, {"弦長"}}}},
    {{"路線 測点 2",
      station_picture(100, false),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"弦長"}}},
     {"路線 測点 2 標高",
      station_picture(100, true),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"計画高"}, {"弦長"}}}},
    {{"路線 測点 3",
      station_picture(1000, false),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"弦長"}}},
     {"路線 測点 3 標高",
      station_picture(1000, true),
      {{"測点"}, {"測点の続き"}, {"単距離"}, {"追加距離"}, {"X"}, {"Y"}, {"計画高"}, {"弦長"}}}}};

// The route's own point stored under number n (its start, an IP or its end point), or 0.
double route_point_at(const Kalvori& k, double n) {
  const RouteTables& r = k.route;
  if (r.route_data.at(5) == n) return n;
  for (long s = 6; s + 1 <= r.route_data.bound(); s += 4) {
    if (r.route_data.at(s) == n) return n;
    if (r.route_data.at(s + 1) == 9999) break;
  }
  return 0;
}

}  // namespace

Sjis short_station_name(const Sjis& name) {
  // "NO. 5" is named "NO.5" and "BC. 12" "BC.12": the blank goes and at most four bytes
  // follow the first three. A name of the user's (the end point's "EP1 A測量") is cut
  // before a character, never inside one.
  if (name.size() < 4 || name[3] != ' ') return name;
  return left_whole_chars(name, 3) + left_whole_chars(mid(name, 5), 4);
}

void output_station(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  if (r.end_point_flag == 1) w.cur_name = k.points.point_names.at(r.route_data.at(r.record_cursor));
  else w.cur_name = "NO." + number_to_string(r.station_number);
  w.chainage_td = r.station_chainage;
  output_key_point(k);
}

void output_key_point(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Settings& st = k.settings;
  Platform& pf = k.pf;
  r.station_name = short_station_name(w.cur_name);
  w.cur_name = r.station_name;
  r.station_base_name = r.station_name;
  if (r.width_stake_mode != 0) return;
  const Sjis head = left(r.station_name, 2);
  // An angle point has no BC and EC, a clothoid of length 0 no KA at its end.
  if (w.curve_radius == 0 && (head == "BC" || head == "EC")) return;
  if (w.clothoid_distance == 0 && head == "KA") return;
  // A route with more stations than the point table has numbers left ends at the table's
  // end, the stations stored until then kept.
  if (w.point_index > k.points.point_capacity) {
    tell_point_table_full(k, "計算");
    go_to(Entry::RouteMenu);
  }
  // Stations stored from a start number below the route's points would be stored over
  // them, and the route's start, IPs or end point lost: the pass ends before such a
  // number, the stations stored until then kept.
  if (const double n = route_point_at(k, w.point_index); n != 0) {
    play_sound(k, "chord.wav");
    pf.color(6);
    pf.print(nl, " 点番", n, "は路線の点 ", k.points.point_names.at(n), " なので、計算をここで終えました",
             nl);
    pf.color(7);
    go_to(Entry::RouteMenu);
  }
  station_planned_height(k);
  pf.print(nl);
  pf.print(w.point_index, r.station_name, nl);
  show_point_on_screen(k);
  w.register_x = w.cur_x;
  w.register_y = w.cur_y;
  hold_setting(k, &Settings::ZD, 4);
  r.station_z = w.cur_z;
  const double mode = w.conversion_mode;
  const double layer = mode == 1 ? 14 : 13;
  // The profile line starts at the start chainage, and at the pass's first station when
  // no station falls on the start chainage (the line would otherwise hang on whatever
  // vertex the store held last, and the profile handed over would lose its first segment).
  if ((w.chainage_td == r.route_start_chainage || r.station_count == 1) && (mode == 1 || mode == 2)) {
    if (mode == 2) w.cur_name = lower_name(w.cur_name);
    add_profile_vertex(k, 9, layer);
    w.cur_name = r.station_name;
  }
  if (mode == 0) {
    store_point_at(k);
  } else {
    const double station_x = w.cur_x, station_y = w.cur_y;
    double ground = 0;
    if (mode == 1 || mode == 3) {
      ground_height_by_name(k);
      ground = w.cur_z;
    }
    const double height = mode == 1 || mode == 3 ? ground : r.station_z;
    if (mode == 1 || mode == 2) {
      w.cur_x = height;
      w.cur_y = w.chainage_td;
      w.cur_z = 0;
    } else {
      w.cur_x = w.chainage_td;
      w.cur_y = 0;
      w.cur_z = height;
    }
    if (mode == 2 || mode == 4) w.cur_name = lower_name(w.cur_name);
    store_point_at(k);
    w.cur_x = station_x;
    w.cur_y = station_y;
    if (mode == 1 || mode == 2) add_profile_vertex(k, 0, layer);
  }
  give_back_setting(k, &Settings::ZD);
  if (st.ZD != 1) k.points.point_codes.at(w.point_index) = mode == 2 || mode == 4 ? "92" : "95";
  // The single distance and the chord from the station output before.
  r.single_distance = w.chainage_td - r.previous_station_chainage;
  const double dx = w.cur_x - r.previous_station_x, dy = w.cur_y - r.previous_station_y;
  r.chord_length = round_route_unit(k, std::sqrt(dx * dx + dy * dy));
  if (r.chord_length > r.single_distance) r.chord_length = r.single_distance;
  r.previous_station_x = w.cur_x;
  r.previous_station_y = w.cur_y;
  r.previous_station_chainage = w.chainage_td;
  if (r.station_count == 1) r.single_distance = r.chord_length = 0;
  const bool with_height = r.centre_grade_flag == 1;
  {
    // The line names the station as it is stored.
    const Sjis line_name = mode == 2 || mode == 4 ? lower_name(r.station_name) : r.station_name;
    // Its first 16 bytes, whole characters: ten in the name's columns, the rest after them,
    // so a character across the tenth byte is written whole.
    const Sjis shown = left_whole_chars(line_name, 16);
    std::vector<UsingItem> items{left(shown, 10),   mid(shown, 11, 6),
                                 r.single_distance, round_route_unit(k, w.chainage_td),
                                 w.cur_x,           w.cur_y};
    if (with_height) items.emplace_back(r.station_z);
    items.emplace_back(r.chord_length);
    pf.fprint(5, book_line(k, kStationLines[station_decimals(w.route_rounding)][with_height ? 1 : 0], items),
              nl);
  }
  w.point_index += 1;
  r.station_count += 1;
}

void ground_height_by_name(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const Sjis& name = k.route.station_name;
  w.cur_z = 0;
  if (const long i = first_point_named(p, name, NameLookup::TypedAnswer); i > 0) w.cur_z = p.point_z.at(i);
}

void station_planned_height(Kalvori& k) {
  Work& w = k.work;
  w.cur_z = 0;
  if (k.route.centre_grade_flag != 1) return;
  w.turning_point_length = 0;
  w.setout_length = 0;
  if (!route_planned_height(k)) w.cur_z = 0;
  w.setout_start_z = w.cur_z;
}

}  // namespace kal
