#include "points/point_ref.h"

#include <algorithm>
#include <cmath>

#include "frame/kalvori.h"
#include "platform/number_text.h"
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
  if (point_bears(k, ref.number, ref.name)) return static_cast<long>(ref.number);
  if (ref.number == 0) return 0;
  const std::vector<long> found = points_named(k.points, ref.name, NameLookup::Record);
  if (found.empty()) return 0;
  return which == Namesake::First ? found.front() : found.back();
}

ListedNames listed_names(const Kalvori& k, const std::vector<PointRef>& lines) {
  // A line without a name tells nothing of where its point went.
  auto named = [](const PointRef& line) { return !sjis_trim_view(line.name).empty(); };
  ListedNames list;
  for (const PointRef& line : lines)
    if (named(line)) list.names.insert(held_name(line.name));
  for (const PointRef& line : lines) {
    if (!named(line) || point_bears(k, line.number, line.name)) continue;
    if (!in_table(k, line.number) || list.names.contains(held_name(k.points.point_names.at(line.number))))
      list.moved = true;
  }
  return list;
}

long listed_point(const Kalvori& k, const PointRef& ref, const ListedNames& list, Sjis& why) {
  if (point_bears(k, ref.number, ref.name)) return static_cast<long>(ref.number);
  const std::vector<long> named = points_named(k.points, ref.name, NameLookup::PointList);
  const Sjis shown(sjis_trim_view(ref.name));
  if (named.empty()) {
    why = "この名の点がないので飛ばしました: " + shown;
    return 0;
  }
  if (named.size() > 1) {
    why = "この名の点が" + sjis_trim(number_to_string(static_cast<double>(named.size()))) +
          "つあるので、どれか決められず飛ばしました: " + shown;
    return 0;
  }
  if (in_table(k, ref.number) && !list.moved) {
    const Sjis& now = k.points.point_names.at(ref.number);
    why = "点番" + sjis_trim(number_to_string(ref.number)) + " の名が " + sjis_trim(now) +
          " に変わっていて、" + shown + " の点と決められないので飛ばしました";
    return 0;
  }
  return named.front();
}

LocalFramePoint point_as_it_stands(const Kalvori& k, double n) {
  const PointTable& p = k.points;
  LocalFramePoint s;
  s.jobs_read = p.jobs_read;
  if (n < 1 || n > p.point_count) return s;
  s.number = n;
  s.name = p.point_names.at(n);
  s.x = p.point_x.at(n);
  s.y = p.point_y.at(n);
  s.z = p.point_z.at(n);
  return s;
}

LocalFramePoint point_found_again(const Kalvori& k, const LocalFramePoint& was, Sjis& why) {
  const PointTable& p = k.points;
  const Sjis shown = sjis_trim(was.name);
  if (!was.deleted) {
    if (point_bears(k, was.number, was.name)) return point_as_it_stands(k, was.number);
    // Another job was read in place since: the table's edits never reached the record.
    if (was.jobs_read != p.jobs_read) {
      const std::vector<long> named = points_named(p, was.name, NameLookup::Record);
      if (named.size() == 1) return point_as_it_stands(k, static_cast<double>(named.front()));
      if (named.size() > 1) {
        why = shown + " が" + sjis_trim(number_to_string(static_cast<double>(named.size()))) +
              "点あり、どれか決められません";
        return {};
      }
    }
  }
  why = shown + " がありません";
  return {};
}

bool find_points_again(const Kalvori& k, std::initializer_list<LocalFramePoint*> points, bool skip_none,
                       bool& moved, bool& shifted, Sjis& why) {
  for (LocalFramePoint* src : points) {
    if (skip_none && src->number == 0 && !src->deleted) continue;
    const LocalFramePoint at = point_found_again(k, *src, why);
    if (at.number == 0) return false;
    // A point found under another number (another job read) is followed there.
    if (at.number != src->number || at.jobs_read != src->jobs_read) moved = true;
    if (at.x != src->x || at.y != src->y || at.z != src->z) shifted = true;
    *src = at;
  }
  return true;
}

}  // namespace kal
