// The route program: its menu of eight items and the hand-over of converted points.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Main-menu program 3. A conversion left by the series route computation is first handed
// over: its points saved as a point file of their own that becomes the job (a cancelled
// save keeps the job and shows the menu). Otherwise it shows the route menu and starts the item chosen. Items
// not in this version say so and show the menu again; an empty answer, 0 or a number above 8 goes to the end
// of the computation.
[[noreturn]] void route_menu(Kalvori& k);

}  // namespace kal
