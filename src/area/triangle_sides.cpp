#include "area/triangle_sides.h"

#include <algorithm>
#include <cmath>

namespace kal {

void triangle_half_perimeter(Kalvori& k) {
  Work& w = k.work;
  const double& a = w.plot_factor;
  const double& b = w.point_index;
  const double& c = w.horizontal_distance;
  w.work_w = (std::fabs(a) + b + c) / 2;
  w.target_height = std::max({b, std::fabs(a), c});
}

}  // namespace kal
