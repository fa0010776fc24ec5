// Simple point input (input mode 10): typed or clicked points registered under the next
// automatic names, without result lines.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Ends in the point input menu.
[[noreturn]] void simple_point_input(Kalvori& k);

}  // namespace kal
