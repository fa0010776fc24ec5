// The settings of the longitudinal-profile drawing: the settings program (on/off, scales
// and axis ratio, position), the item rows with their seven types, the proposal of the
// datum level, scale top and chainage range from the profile points, the table bottom,
// and the spacing and text screens. The fields live in k.route (RouteTables) and, for
// the scales, the axis ratio and the switches, in k.work.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The settings program: entered from the main menu after a profile conversion and from
// the CAD menu. Leaves by starting the last main-menu program again or into the
// vertical grade menu.
[[noreturn]] void profile_drawing_settings(Kalvori& k);
// The settings of the first use (the flag "~2," field 1 at 0): the road type's rows, the
// position proposed from the profile points, the margins, spacings and texts; the flag
// then 1. Settings used before are left as they are.
void set_up_first_profile_settings(Kalvori& k);
// The fields of one profile record ('1' .. '5', as the line file holds them) set to the
// values the settings' first use gives them (those it leaves, to their start values); the
// other settings stay as they are.
void set_first_profile_record(Kalvori& k, char record);
// "   縦断描画  ON OFF   ﾀｲﾌﾟ=..." with the vertical exaggeration at column 36.
void show_profile_status(Kalvori& k);
// Menu item 2: vertical and horizontal scale, the axis ratio V / H, then the position
// proposed anew from the points and the view fitted. Scales whose ratio would be 0 (a
// scale of 0, or V below H / 2000) are refused and the old ones kept.
void profile_scale_settings(Kalvori& k);
// Menu item 3: datum level, scale top and chainage range typed, then the table bottom.
void profile_position_settings(Kalvori& k);

// Menu item 4: types, spacings and texts; returns to the settings menu.
void profile_item_menu(Kalvori& k);
// The seven types: six presets of rows, heights and decimals, and the row editor.
void choose_profile_type(Kalvori& k);
// The road type, also the rows of the first use.
void apply_default_profile_rows(Kalvori& k);
// Rows 0 to 20 one by one: item code, row height and the code's decimals.
void edit_profile_rows(Kalvori& k);

// DL, scale top and chainage range proposed from the profile points (code with "5" as
// its second character: height in X, chainage in Y), then the table bottom. A job
// without profile points keeps the values it had.
void profile_extents(Kalvori& k);
// The lower edge of the row table below the DL line, in sheet millimetres.
void compute_profile_table_bottom(Kalvori& k);
void profile_spacing_settings(Kalvori& k);
void profile_text_settings(Kalvori& k);

}  // namespace kal

namespace kal {

// The step of the height scale's tick test: 0.2 (a label every 5 m, short ticks between)
// or, for a vertical scale denominator of 400 or more, 0.1 (a label every 10 m only).
double profile_scale_step(double vertical_scale_denominator);
// Whether the tick of the height scale at the whole height h is a labelled one.
bool height_scale_label_tick(const Kalvori& k, double h, double step);
// The text of a station flag at `chainage`: "NO." with the station number and the plus
// distance (decimals of item 3, in `width` characters) when flags are numbered, then the
// code text from its third character (at most `code_bytes` bytes, -1 for all).
Sjis station_flag_text(const Kalvori& k, double chainage, const Sjis& code, double width, long code_bytes);

}  // namespace kal
