#include "points/point_ref.h"

#include <algorithm>
#include <cmath>

#include "frame/kalvori.h"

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
  return in_table(k, n) && sjis_trim_view(k.points.point_names.at(n)) == sjis_trim_view(name);
}

long held_point(const Kalvori& k, const PointRef& ref, Namesake which) {
  const std::string_view bare = sjis_trim_view(ref.name);
  if (bare.empty()) return in_table(k, ref.number) ? static_cast<long>(ref.number) : 0;
  if (point_bears(k, ref.number, bare)) return static_cast<long>(ref.number);
  if (ref.number == 0) return 0;
  const NameTable& names = k.points.point_names.table();
  const long last = table_last(k);
  const std::vector<long> exact = names.named(ref.name, last);
  if (!exact.empty()) return which == Namesake::First ? exact.front() : exact.back();
  const long first = names.first_bare(bare, last);
  if (first == 0 || which == Namesake::First) return first;
  for (long i = last; i > first; --i)
    if (sjis_trim_view(names[i]) == bare) return i;
  return first;
}

}  // namespace kal
