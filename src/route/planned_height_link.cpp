#include "route/planned_height_link.h"

namespace kal {

bool route_planned_height(Kalvori&) { return false; }

}  // namespace kal
