// The mouse calibration of the coordinate-management menu.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Measures mouse_y_factor on a cross drawn in the view, keeps it on request and stores it
// as the "MOX=" line of the settings file; then the menu runs again.
[[noreturn]] void calibrate_mouse(Kalvori& k);
// Rewrites the settings file with the line "MOX= <mouse_y_factor> ": every other line is
// kept as it stands; the first "MOX=" line is replaced, or the line is added at the end.
// The new content is written to a temporary file that then replaces the settings file.
// A missing settings file is made with the settings in force and the line, as the
// settings screen's save makes it. False (nothing changed) when it cannot be replaced.
bool store_mouse_factor(Kalvori& k);

}  // namespace kal
