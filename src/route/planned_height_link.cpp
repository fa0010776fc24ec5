#include "route/planned_height_link.h"

#include "route/vertical_alignment.h"

namespace kal {

bool route_planned_height(Kalvori& k) {
  if (vertical_alignment_end(k) < 0) return false;
  return planned_height_at_chainage(k);
}

}  // namespace kal
