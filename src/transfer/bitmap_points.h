// Transfer item 8: points digitized with the mouse from a bitmap shown as the view's
// background picture.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Loads the chosen ".BMP" as the background picture, fitted once to the view, then
// stores a point (Z = 0, automatic name) at every click until "Q" at the name prompt.
// A file that is not a bitmap is reported and the transfer program comes back.
[[noreturn]] void read_bmp_points(Kalvori& k);

}  // namespace kal
