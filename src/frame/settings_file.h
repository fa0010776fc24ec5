// The settings file KALVORI.DEF and the settings rows.
#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// Reads the settings file open on channel 4 to its end. A settings file the user chose,
// `path`, that a later write of the settings may replace: what the reading did not take as
// written (a value told and not used as it stands, a line of no key) is noted in the file
// layer, so that such a write asks first.
void read_settings(Kalvori& k, Sjis path = {});
// The keys a line of a settings file gives values to, each with its value, in the order
// they stand: a key is its text followed by "=" (blanks or tabs between them) where no
// letter, digit, "$" or "_" stands before it; a number's value runs to the blank or tab after it, a text's
// (ZA$, VZ$, VX$) is the rest of the line, trimmed.
std::vector<std::pair<Sjis, Sjis>> settings_line_values(std::string_view line);
// Whether a line of a settings file gives the key its value, as read_settings takes it.
bool is_settings_row(std::string_view line, std::string_view key);
// The mouse correction's row ("MOX= 1.5 ") by its table.
Sjis mouse_factor_row(double factor);
// settings_rows: each row's label, value and " /".
void build_settings_rows(Kalvori& k);
// The rows of the settings screen, one a setting: its label, its value as it stands (a
// " /" in a path included) and a blank.
std::vector<Sjis> settings_screen_rows(const Settings& s);
// The settings screen's save and load actions.
void save_settings(Kalvori& k);
void load_settings(Kalvori& k);
// Writes the settings in force (the user's own where a program forces some) to `path`, as
// the save action does, with the mouse correction when there is one.
void write_settings_in_force(Kalvori& k, const Sjis& path);
// VV and ZE as the user set them. A program may force them for its run (VV 90 and ZE 3
// for the height columns of a reverse traverse, ZE 3 for a multi-angle section) and
// gives the values kept before back when it ends; while they are forced, these are the
// kept values, which a saved settings file holds.
double users_vv(const Kalvori& k);
double users_ze(const Kalvori& k);
// A VV or ZE the user sets (typed on the settings screen, or read from a settings file)
// stands at once and, while forced, also becomes the value given back at the end.
void set_users_vv(Kalvori& k, double v);
void set_users_ze(Kalvori& k, double v);
// The defaults when no settings file is read.
void set_default_settings(Kalvori& k);

// Whether a mouse correction (MOX, or the calibration's ratio) is one the view can work
// with: 0.5 to 2.
bool usable_mouse_factor(double v);
// Whether a rounding unit (TN, TZ, T) is one the roundings work with: 10, 20, 100, 1000.
bool is_rounding_unit(double v);

}  // namespace kal
