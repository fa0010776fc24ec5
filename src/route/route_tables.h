// The route tables and the settings of the longitudinal-profile drawing as the job files
// carry them: route_data and route_labels (slots 0..999), vertical_alignment (change
// points of three slots: chainage, height, vertical-curve length, 9999 on the last one),
// the profile rows (indexes 0..32) and the profile-drawing variables below. The route program itself comes
// later; the connection-line and route files store and read back what it leaves here.
#pragma once
#include <cstdint>
#include <source_location>
#include <string_view>
#include <vector>

#include "platform/job_records.h"
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct Kalvori;
// The writer of the route: defined in route_tables.cpp alone, behind the roads below.
struct RouteWrites;

// Profile-drawing variables that only the route and profile programs and the job files
// use. profile_vertical_scale, profile_horizontal_scale, view_axis_ratio,
// profile_drawing_on and profile_pending are shared work variables (k.work).
struct RouteTables {
  // Read freely: each slot is written only through the roads below
  // (scripts/check-point-writes.sh keeps it so).
  RecordTable<double, RouteWrites> route_data;  // header slots 0..4, then the alignment's elements
  RecordTable<Sjis, RouteWrites> route_labels;  // the label of each route_data slot
  RecordTable<double, RouteWrites> vertical_alignment;
  // A digest of route_data and vertical_alignment as the job's line file last held them.
  std::uint64_t saved_digest = 0;
  std::uint64_t saved_route_digest = 0;  // the same of route_data and vertical_alignment alone
  // The profile rows: the names of the item codes 0..27, and per row (0 directly under
  // the DL line) its item code, height in millimetres and decimals.
  Table<Sjis> profile_item_names;
  Table<std::int16_t> profile_row_items, profile_row_heights, profile_item_decimals;
  double profile_datum_level = 0, profile_dl_sheet_pos = 0, profile_round_step = 0, profile_table_bottom = 0;
  double profile_reserved_1 = 0, profile_reserved_2 = 0;  // kept from the last file read
  double profile_setting_b = 0, profile_setting_c = 0, profile_setting_d = 0;
  Sjis profile_type_name = "道路";
  double profile_start_margin = 0, profile_end_margin = 0, profile_last_row = 0;
  double profile_settings_initialised = 0, profile_start_chainage = 0, profile_end_chainage = 0;
  double profile_dl_line_spacing = 0, profile_item_spacing = 0, profile_setting_e = 0;
  double profile_text_size = 0, profile_text_width = 0, profile_scale_top = 0;
  double profile_setting_f = 0, profile_leader_length = 0, profile_aux_interval = 0, profile_setting_g = 0;
  double profile_plus_stake_names = 0, profile_flag_numbers = 0;
  // The profile records as the settings' first use set them up, while nobody has changed
  // them since: a set-up still so is no work of the surveyor's and is not saved on its
  // own. Empty once a set-up was read from a file.
  std::vector<Sjis> profile_first_use_records;

  // The route header's working copies (slots 0, 2 and 3; the interval and the rounding
  // are k.work.station_interval and k.work.route_rounding), loaded by the series route
  // menu. centre_grade_flag is also set by a planned-profile conversion for its pass.
  double route_start_chainage = 0, first_ip_number = 0, centre_grade_flag = 0;

  // The series route computation's pass state, shared by the IP computation, the
  // station output, the width stakes and the final straight. The width stakes and the
  // final straight know some of them by other names: record_cursor (work_w),
  // straight_start_chainage (reference_chainage), station_distance (station_height),
  // section_type (route_element_type), curve_centre_x/y (arc_centre_x/y),
  // arc_point_angle (sheet_origin_y), clothoid_base_bearing (work_y), bc_chainage
  // (curve_start_chainage), ke1_chainage (entry_clothoid_end_chainage), ke2_chainage
  // (exit_clothoid_start_chainage), ka2_chainage (clothoid_curve_end_chainage),
  // ec_chainage (work_n), station_name and station_base_name (station_label,
  // station_base_label), stake_start_name (width_start_label), stake_chainage_state
  // (plus_start_state), stake_restart_flag (width_restart_flag), stake_base_x/y
  // (width_station_x/y), node_point, node_line_type, node_arc_text (route_node_point,
  // route_node_type, route_node_arc_text).
  // How far the pass's chainages run behind the route's own: the pass starts a hair
  // before the start chainage so that a station on it is found, and every element's
  // chainage carries that hair. The stations are placed at their true chainage.
  double walk_lead = 0;
  double station_step = 0;             // distance between the stations of the pass
  double straight_start_chainage = 0;  // chainage of the current straight's start
  double previous_curve_end = 0;       // stations before it were output with the last curve
  double ip_number = 0;                // number of the IP being computed
  double station_count = 0;            // stations output so far in the pass, plus 1
  double record_cursor = 0;            // first route_data slot of the record visited
  double incoming_tangent_length = 0;  // length of the leg that ends at the next IP
  double straight_start_x = 0, straight_start_y = 0;
  double width_stake_mode = 0;  // 1 during a width-stake pass
  Sjis stake_start_name;        // where the width stakes begin ("" = every station)
  double stake_chainage_state = 0, stake_restart_flag = 0;
  double stake_base_x = 0, stake_base_y = 0;  // the station the width stakes offset from
  // The curve in hand: unrounded key chainages and the centre of its arc.
  double bc_chainage = 0, ec_chainage = 0, ke1_chainage = 0, ke2_chainage = 0, ka2_chainage = 0;
  double curve_centre_x = 0, curve_centre_y = 0;
  // The next full station: its number, distance from the start of its element and chainage.
  double station_number = 0, station_distance = 0, station_chainage = 0;
  double section_type = 0;     // 1 straight, 2 arc, 3 entry clothoid, 4 exit clothoid
  double arc_point_angle = 0;  // angle at the centre from the arc's first point
  double clothoid_base_x = 0, clothoid_base_y = 0, clothoid_base_bearing = 0;
  double node_point = 0, node_line_type = 0;  // the next vertex of the route's line
  Sjis node_arc_text;
  double end_point_flag = 0;  // 1 while the route's end point is output
  Sjis station_name, station_base_name;
  double previous_station_x = 0, previous_station_y = 0, previous_station_chainage = 0;
  double single_distance = 0, chord_length = 0, station_z = 0;
  // Whether the job had changes not saved when a conversion pass began (the hand-over
  // then offers to save them before the converted points become the job).
  bool unsaved_before_conversion = false;
  bool points_unsaved_before_conversion = false;  // points or lines among those changes
  // The number of points and of connection vertices when that pass began.
  double points_before_conversion = 0, vertices_before_conversion = 0;
  // The point file a profile conversion handed over as the new job, until it is read.
  Sjis handed_over_profile;
};

// The ways into the route: a slot of route_data, its label and a slot of
// vertical_alignment (error 9 outside the table); and each table emptied, made to indexes
// 0..bound.
using RouteLoc = std::source_location;
// (set_route_value gives back the value stored, for a working copy set with it.)
double set_route_value(RouteTables& r, double slot, double v, RouteLoc loc = RouteLoc::current());
void set_route_label(RouteTables& r, double slot, std::string_view label, RouteLoc loc = RouteLoc::current());
void set_alignment_value(RouteTables& r, double slot, double v, RouteLoc loc = RouteLoc::current());
void empty_route_data(RouteTables& r, long bound);
void empty_route_labels(RouteTables& r, long bound);
void empty_vertical_alignment(RouteTables& r, long bound);
// The route and its settings as they were kept (a read or a set-up that failed half way).
void put_route_back(RouteTables& r, RouteTables kept);

// profile_item_names 0..27: the names of the profile row items.
void load_profile_item_names(Kalvori& k);

// The point part of a route slot's label for a point's name ("$ " and ten bytes); a
// longer name is shortened at a character boundary, and the user is told.
Sjis route_point_label(Kalvori& k, const Sjis& name);

// "メモリーをクリアします[Y,N]Y ": true unless the answer is N (either case).
bool confirm_route_memory_clear(Kalvori& k);

// The alignment file: item 1 writes the route, vertical and profile records to a chosen
// ".RSN" file; item 2 reads the route and vertical records (and the profile settings)
// back. Both end at the route menu.
[[noreturn]] void write_route_file(Kalvori& k);
[[noreturn]] void read_route_file(Kalvori& k);

}  // namespace kal
