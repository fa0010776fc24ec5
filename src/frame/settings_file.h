// The settings file KALVORI.DEF and the settings rows.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Reads the settings file open on channel 4 to its end.
void read_settings(Kalvori& k);
// settings_rows: each row's label, value and " /".
void build_settings_rows(Kalvori& k);
// The settings screen's save and load actions.
void save_settings(Kalvori& k);
void load_settings(Kalvori& k);
// The defaults when no settings file is read.
void set_default_settings(Kalvori& k);

// Whether a mouse correction (MOX, or the calibration's ratio) is one the view can work
// with: 0.5 to 2.
bool usable_mouse_factor(double v);

}  // namespace kal
