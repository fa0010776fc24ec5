// The adjustment of recorded connecting and closed traverses.
#include "traverse/traverse.h"

namespace kal {

void adjust_traverse(Kalvori& k) {
  // Open and radial traverses are not adjusted. Connecting and closed traverses are
  // computed leg by leg like open ones until their adjustment passes are in place.
  if (k.work.recorded_traverse_kind < 3) return;
}

}  // namespace kal
