// The route program: its menu of eight items.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Main-menu program 3: shows the route menu and starts the item chosen. Items not in this
// version say so and show the menu again; an empty answer, 0 or a number above 8 goes
// to the end of the computation.
[[noreturn]] void route_menu(Kalvori& k);

}  // namespace kal
