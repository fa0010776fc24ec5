// The settings screen: F4, and item 10 of coordinate management.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Shows every setting on a row of the main window in layout 0 and changes them until
// "3:終了"; the layout before it comes back afterwards.
void settings_screen(Kalvori& k);

}  // namespace kal
