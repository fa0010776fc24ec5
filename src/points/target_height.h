// The target height f of an observation.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// "f=" with the current target height; asked only for traverse data with an instrument
// height and a vertical angle. "-" or an empty answer keeps the height; true for "-"
// (one step back).
bool ask_target_height(Kalvori& k);

}  // namespace kal
