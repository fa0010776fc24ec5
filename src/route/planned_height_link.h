// Where the series route computation takes the planned height of a station from the
// route's vertical alignment.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The planned height at chainage_td, left in cur_z; false (cur_z untouched) when the
// vertical alignment gives none, because it holds no change point list closed by its
// end marker (VCL 9999).
bool route_planned_height(Kalvori& k);

}  // namespace kal
