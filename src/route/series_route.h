// The series route: its menu, the route input, the alignment-file menu, and the pass
// that computes the route from its start point through every intersection point (IP) to
// its end, station by station, with the key points of each curve.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Route item 6. Loads the header's working copies from route_data slots 0..4 (defaults
// for an empty table) and shows " 1:路線入力 ... 6:クリア ". Its items come back here;
// any other answer starts the route program again.
[[noreturn]] void series_route_menu(Kalvori& k);
// Route item 7: write, read or edit the alignment file (".RSN"). Ends at the route menu.
[[noreturn]] void alignment_file_menu(Kalvori& k);

// Series items 1, 2 and 6: the route table typed record by record, the header settings
// and the clearing of the route memory. Each returns to the series route menu.
void input_route(Kalvori& k);
void input_route_settings(Kalvori& k);
void clear_route_memory(Kalvori& k);

// Series items 3 and 4 (menu_k): one pass over the route table. It ends through the
// final straight at the route menu, or through the re-run point; it returns (to the
// series route menu) only when the start number is answered "N" or the table or the
// station interval cannot be computed.
void compute_series_route(Kalvori& k);
// The heading of the station table in the results file (none in a width-stake pass).
void print_station_table_heading(Kalvori& k);

// The IP before the record at record_cursor: its curve, key points and the stations from
// the start of the incoming straight to the curve's end.
void compute_ip(Kalvori& k);

// Point routines on the route's elements, for the IP computation, the width stakes and
// the final straight. Offsets (instrument_height) are positive to the right of the
// direction of travel; each leaves the point in cur_x, cur_y.
void route_clothoid_series(Kalvori& k);
void point_on_clothoid_section(Kalvori& k);
void clothoid_point_past_station(Kalvori& k);
void arc_point(Kalvori& k);
void arc_point_at_angle(Kalvori& k);
void arc_point_with_offset(Kalvori& k);
void straight_point_with_offset(Kalvori& k);

// Station output: a full station (named "NO." + station_number, or the end point's name
// while end_point_flag is 1) or a key point named in cur_name, at cur_x, cur_y with
// its chainage in chainage_td: shown, stored by the conversion mode and written as a
// line of the station table.
void output_station(Kalvori& k);
void output_key_point(Kalvori& k);
// The name a station or key point is shown and stored by: the blank after its three
// letters taken out, with the first four characters after it ("NO. 5" NO.5, "BC. 12"
// BC.12, "NO. 12345" NO.1234).
Sjis short_station_name(const Sjis& name);
// cur_z := the height of the first stored point named station_name, else 0.
void ground_height_by_name(Kalvori& k);
// cur_z := the planned height at chainage_td while centre_grade_flag is 1, else 0.
void station_planned_height(Kalvori& k);

// The distance of the station in hand from the true start of its element: station_distance
// without the walk's lead (the route's end point is measured to its own place).
double station_true_distance(const RouteTables& r);

// The first full station after straight_start_chainage at the interval station_step.
void next_full_station(Kalvori& k);
// Appends one connection vertex (point, name, line type, layer, arc text).
void append_route_vertex(Kalvori& k, double point, const Sjis& name, double line_type, double layer,
                         const Sjis& arc_text);
// One vertex of the route's line (node_point, node_line_type, node_arc_text, layer 4),
// only in a plain pass that stores (ZD not 1, no width stakes, no conversion).
void append_route_line_node(Kalvori& k);
// The last straight from the last curve's end to the end point, then the route menu.
[[noreturn]] void final_straight(Kalvori& k);
// Called at every station and key point of a pass: keeps the station as the base of
// the width stakes. The stakes themselves are set out only in a width-stake pass: the
// offsets ("W=") at every station and key point, and at full stations the plus points
// ("L=") along the route, each registered as a point.
void width_stakes(Kalvori& k);
// After the cross-section at a typed start chainage: the header loaded again, a new
// width-stake pass from its start question, then the series route menu.
[[noreturn]] void restart_width_stake_pass(Kalvori& k);
// The header's working copies from route_data slots 0..4 (defaults for an empty table).
void load_route_header(Kalvori& k);

}  // namespace kal
