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
// After a point file is read as the job: when it is the profile a conversion just handed
// over, its drawing is turned on with the settings of its first use, as the main menu's
// next pass and the settings program would, and the job's line file is written again
// with the drawing's records, so that the new job holds what the conversion set up.
void save_handed_over_profile_set_up(Kalvori& k);

}  // namespace kal
