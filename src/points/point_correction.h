// Correction of stored points (input mode 6): name, coordinates, mark and code of one
// point at a time, each kept when answered with nothing.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// One pass for one point: proposes the point after cur_y, then asks its fields by the
// correction kind in plot_names_flag (asked while it is 0). Returns.
void correct_point(Kalvori& k);

}  // namespace kal
