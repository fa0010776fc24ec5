#include "points/point_ref.h"

#include <algorithm>
#include <cmath>

#include "frame/kalvori.h"
#include "points/point_name.h"

namespace kal {

namespace {

long table_last(const Kalvori& k) {
  const PointTable& p = k.points;
  return std::min(static_cast<long>(p.point_count), p.point_capacity);
}

bool in_table(const Kalvori& k, double n) {
  return n >= 1 && n <= static_cast<double>(table_last(k)) && n == std::floor(n);
}

}  // namespace

bool point_bears(const Kalvori& k, double n, std::string_view name) {
  return in_table(k, n) && same_name(k.points.point_names.at(n), name);
}

long held_point(const Kalvori& k, const PointRef& ref, Namesake which) {
  const std::string_view bare = sjis_trim_view(ref.name);
  if (bare.empty()) return in_table(k, ref.number) ? static_cast<long>(ref.number) : 0;
  if (point_bears(k, ref.number, bare)) return static_cast<long>(ref.number);
  if (ref.number == 0) return 0;
  const std::vector<long> found =
      points_named(k.points, ref.name, which == Namesake::Only ? NameLookup::PointList : NameLookup::Record);
  if (found.empty()) return 0;
  if (which == Namesake::Only) return found.size() == 1 ? found.front() : 0;
  return which == Namesake::First ? found.front() : found.back();
}

}  // namespace kal
