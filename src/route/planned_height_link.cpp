#include "route/planned_height_link.h"

#include "route/vertical_alignment.h"

namespace kal {

bool route_planned_height(Kalvori& k) {
  const long end = vertical_alignment_end(k);
  if (end < 0 || !change_points_distinct(k, end)) return false;
  return planned_height_at_chainage(k);
}

}  // namespace kal
