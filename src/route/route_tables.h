// The route tables and the settings of the longitudinal-profile drawing as the job files
// carry them: route_data and route_labels (slots 0..999), vertical_alignment (change
// points of three slots: chainage, height, vertical-curve length, 9999 on the last one),
// the profile rows (indexes 0..32) and the profile-drawing variables below. The route program itself comes
// later; the connection-line and route files store and read back what it leaves here.
#pragma once
#include <cstdint>

#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct Kalvori;

// Profile-drawing variables that only the route and profile programs and the job files
// use. profile_vertical_scale, profile_horizontal_scale, view_axis_ratio,
// profile_drawing_on and profile_pending are shared work variables (k.work).
struct RouteTables {
  Table<double> route_data;  // header slots 0..4, then the alignment's elements
  Table<Sjis> route_labels;  // the label of each route_data slot
  Table<double> vertical_alignment;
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
};

// profile_item_names 0..27: the names of the profile row items.
void load_profile_item_names(Kalvori& k);

// The alignment file: item 1 writes the route, vertical and profile records to a chosen
// ".RSN" file; item 2 reads the route and vertical records (and the profile settings)
// back. Both end at the route menu.
[[noreturn]] void write_route_file(Kalvori& k);
[[noreturn]] void read_route_file(Kalvori& k);

}  // namespace kal
