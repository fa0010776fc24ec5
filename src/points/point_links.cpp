#include "points/point_links.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "area/lot_file.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_file.h"
#include "points/point_name.h"

namespace kal {

namespace {

// A route label holds "$ " + the name in ten bytes (filled with blanks, cut beyond).
constexpr long kLabelNameBytes = 10;

bool in_table(const Kalvori& k, long n) { return n >= 1 && n <= static_cast<long>(k.points.point_count); }

// The label `label` (of a slot that held a point named `old_name`) naming `new_name`
// instead: the name field of a computed label, or a typed label as a whole.
Sjis relabel(const Sjis& label, const Sjis& old_name, const Sjis& new_name) {
  const std::size_t dollar = sjis_find(label, "$");
  if (dollar == Sjis::npos) return same_name(label, old_name) ? new_name : label;
  const Sjis field = mid(label, static_cast<long>(dollar) + 3, kLabelNameBytes);
  if (!same_name(field, left_whole_chars(old_name, kLabelNameBytes))) return label;
  const std::size_t rest = dollar + 2 + kLabelNameBytes;
  return label.substr(0, dollar) + records::route_label(new_name) +
         (rest < label.size() ? label.substr(rest) : Sjis());
}

}  // namespace

// The set-ups' points, in the order of set_up_point.
struct SetUpRecords {
  template <class K>
  static auto points(K& k) {
    auto& s = k.work.saved_station;
    auto& f = k.work.local_frame_record;
    return std::array{&s.station_, &s.backsight_, &f.origin, &f.height, &f.axis_from, &f.axis_to};
  }
};

namespace {

// The set-up points the table's edits carry: those taken from the table as it is (not
// before another job was read in place) whose point has not been deleted.
bool carried(const Kalvori& k, const LocalFramePoint& p) {
  return !p.deleted && p.number >= 1 && p.jobs_read == k.points.jobs_read;
}

}  // namespace

const LocalFramePoint& set_up_point(const Kalvori& k, std::size_t i) {
  return *SetUpRecords::points(k).at(i);
}

PointRef vertex_ref(const Kalvori& k, long v) {
  return {static_cast<double>(k.lines.line_vertex_point[v]), k.lines.line_vertex_name[v]};
}

long vertex_point(const Kalvori& k, long v) {
  const long held = held_point(k, vertex_ref(k, v), Namesake::First);
  return held > 0 ? held : k.lines.line_vertex_point[v];
}

std::string vertex_point_key(const Kalvori& k, long v) {
  std::string key;
  // A vertex whose name copy no point bears (a line file edited by hand) is known by that
  // name alone.
  const long n = held_point(k, vertex_ref(k, v), Namesake::First);
  if (n == 0) {
    key = 'N';
    key += sjis_trim_view(k.lines.line_vertex_name[v]);
    return key;
  }
  key = 'P';
  key += std::to_string(n);
  return key;
}

std::vector<long> route_point_slots(const Kalvori& k) {
  const Table<double>& d = k.route.route_data;
  std::vector<long> slots;
  if (!d.dimensioned() || d.bound() < 5) return slots;
  slots.push_back(5);
  for (long s = 6; s + 1 <= d.bound(); s += 4) {
    slots.push_back(s);
    if (d[s + 1] == 9999) break;
  }
  return slots;
}

PointLinks links_of_point(const Kalvori& k, long n) {
  PointLinks links;
  links.point = n;
  links.name = k.points.point_names[n];
  const long count = static_cast<long>(k.lines.line_vertex_count);
  for (long v = 1; v <= count; ++v)
    if (vertex_point(k, v) == n) links.vertices.push_back(v);
  for (long s : route_point_slots(k))
    if (k.route.route_data[s] == n) links.route_slots.push_back(s);
  for (std::size_t i = 0; i < kSetUpPoints; ++i) {
    const LocalFramePoint& p = set_up_point(k, i);
    if (carried(k, p) && p.number == static_cast<double>(n)) links.set_ups.push_back(i);
  }
  return links;
}

std::vector<PointLinks> links_of_points(const Kalvori& k, long last) {
  std::vector<PointLinks> links(static_cast<std::size_t>(std::max(last, 0L)) + 1);
  for (long i = 1; i <= last; ++i) {
    links[static_cast<std::size_t>(i)].point = i;
    links[static_cast<std::size_t>(i)].name = k.points.point_names[i];
  }
  const long count = static_cast<long>(k.lines.line_vertex_count);
  for (long v = 1; v <= count; ++v) {
    const long n = vertex_point(k, v);
    if (n >= 1 && n <= last) links[static_cast<std::size_t>(n)].vertices.push_back(v);
  }
  for (long s : route_point_slots(k)) {
    const double n = k.route.route_data[s];
    if (n >= 1 && n <= static_cast<double>(last) && n == static_cast<double>(static_cast<long>(n)))
      links[static_cast<std::size_t>(n)].route_slots.push_back(s);
  }
  for (std::size_t i = 0; i < kSetUpPoints; ++i) {
    const LocalFramePoint& p = set_up_point(k, i);
    if (carried(k, p) && p.number <= static_cast<double>(last) && p.number == std::floor(p.number))
      links[static_cast<std::size_t>(p.number)].set_ups.push_back(i);
  }
  return links;
}

void follow_rename(Kalvori& k, const PointLinks& links, bool with_lots) {
  if (with_lots) rename_lot_records(k, static_cast<double>(links.point), links.name);
  const Sjis& name = k.points.point_names[links.point];
  for (long v : links.vertices) set_vertex_name(k.lines, v, name);
  for (long s : links.route_slots)
    set_route_label(k.route, static_cast<double>(s), relabel(k.route.route_labels[s], links.name, name));
  const auto set_ups = SetUpRecords::points(k);
  for (std::size_t i : links.set_ups) set_ups[i]->name = name;
}

void move_links(Kalvori& k, const PointLinks& links, long to) {
  const Sjis& name = k.points.point_names[to];
  for (long v : links.vertices) {
    set_vertex_point(k.lines, v, store_int16(static_cast<double>(to)));
    set_vertex_name(k.lines, v, name);
  }
  for (long s : links.route_slots) {
    set_route_value(k.route, s, static_cast<double>(to));
    set_route_label(k.route, static_cast<double>(s), relabel(k.route.route_labels[s], links.name, name));
  }
  const auto set_ups = SetUpRecords::points(k);
  for (std::size_t i : links.set_ups) {
    set_ups[i]->number = static_cast<double>(to);
    set_ups[i]->name = name;
  }
}

std::vector<double> followed_numbers(const Kalvori& k, const std::vector<double>& new_number) {
  const PointTable& p = k.points;
  const long slots = static_cast<long>(new_number.size());
  using Place = std::tuple<Sjis, double, double, double>;
  auto place = [&p](long n) { return Place{p.point_names[n], p.point_x[n], p.point_y[n], p.point_z[n]}; };
  std::vector<double> to = new_number;
  std::map<Place, double> kept_at;
  bool places_made = false;
  for (long d = 1; d < slots; ++d) {
    if (to[static_cast<std::size_t>(d)] != 0) continue;
    if (!places_made) {
      for (long s = slots - 1; s >= 1; --s)  // the lowest of a place wins
        if (new_number[static_cast<std::size_t>(s)] != 0)
          kept_at[place(s)] = new_number[static_cast<std::size_t>(s)];
      places_made = true;
    }
    auto it = kept_at.find(place(d));
    if (it != kept_at.end()) to[static_cast<std::size_t>(d)] = it->second;
  }
  return to;
}

void renumber_links(Kalvori& k, const std::vector<double>& new_number) {
  LineStore& l = k.lines;
  const long count = static_cast<long>(l.line_vertex_count);
  const long slots = static_cast<long>(new_number.size());
  const std::vector<double> followed = followed_numbers(k, new_number);
  // The new number of point d; for a removed one the kept point of its name and place,
  // 0 when there is none.
  auto follow = [&](long d) { return followed[static_cast<std::size_t>(d)]; };
  // Every vertex's point before any of them changes: a vertex is found by its name copy
  // where its number names another point.
  std::vector<long> at(static_cast<std::size_t>(std::max(count, 0L)) + 1, 0);
  for (long v = 1; v <= count; ++v) at[static_cast<std::size_t>(v)] = vertex_point(k, v);
  for (long v = 1; v <= count; ++v) {
    const long d = at[static_cast<std::size_t>(v)];
    if (d < 1 || d >= slots) continue;
    const double to = follow(d);
    // A vertex at a removed point without a kept one keeps its number: its segments
    // were cut.
    if (to != 0) set_vertex_point(l, v, store_int16(to));
  }
  // A route point removed without a kept one leaves its slot without a point, which the
  // computation refuses, rather than on the point that moves into its number.
  const Table<double>& route = k.route.route_data;
  for (long s : route_point_slots(k)) {
    const double d = route[s];
    if (d < 1 || d >= static_cast<double>(slots) || d != static_cast<double>(static_cast<long>(d))) continue;
    set_route_value(k.route, s, follow(static_cast<long>(d)));
  }
  // A set-up point follows its point; one whose point was removed without a kept one is
  // deleted, and its set-up is dropped, with words, where it is next used.
  for (LocalFramePoint* p : SetUpRecords::points(k)) {
    const double d = p->number;
    if (!carried(k, *p) || d >= static_cast<double>(slots) || d != std::floor(d)) continue;
    const double to = follow(static_cast<long>(d));
    p->number = to;
    p->deleted = to == 0;
  }
}

namespace {

// The name a route label holds: its ten bytes after "$ " (`cut` when they are all taken,
// the name perhaps longer), or a typed label whole.
struct LabelName {
  Sjis field, bare;
  bool dollar = false, cut = false;
};

LabelName label_name(const Sjis& label) {
  LabelName n;
  const std::size_t dollar = sjis_find(label, "$");
  n.dollar = dollar != Sjis::npos;
  n.field = n.dollar ? mid(label, static_cast<long>(dollar) + 3, kLabelNameBytes) : Sjis(label);
  n.bare = sjis_trim(n.field);
  // (A name shortened before a double-byte character fills nine bytes and a blank.)
  const Sjis fill = sjis_rtrim(n.field);
  n.cut = n.dollar && static_cast<long>(n.field.size()) == kLabelNameBytes &&
          (n.field.back() != ' ' || (static_cast<long>(fill.size()) == kLabelNameBytes - 1 &&
                                     is_trail_position(fill, fill.size() - 1)));
  return n;
}

}  // namespace

long route_label_point(const Kalvori& k, const Sjis& label, double stored, bool point_slot) {
  const PointTable& p = k.points;
  const LabelName name = label_name(label);
  if (!name.dollar && !point_slot) return 0;
  const Sjis& bare = name.bare;
  if (bare.empty()) return 0;
  const std::vector<long> begun = name.cut ? points_named_from(p, name.field) : std::vector<long>();
  auto bears = [&](long n) {
    if (!in_table(k, n)) return false;
    return same_name(p.point_names[n], bare) || std::binary_search(begun.begin(), begun.end(), n);
  };
  // A point slot holds its point as every record does (the point reference): a slot
  // whose point was deleted (0) holds none, never another point of the name.
  if (point_slot && !name.cut) {
    const long held = held_point(k, {stored, bare}, Namesake::First);
    return held > 0 || stored == 0 ? held : -1;
  }
  const long n = static_cast<long>(stored);
  if (static_cast<double>(n) == stored && bears(n)) return n;
  const long found = first_point_named(p, bare, NameLookup::Record);
  if (found > 0) return found;
  if (!begun.empty()) return begun.front();
  return -1;
}

std::vector<SharedRouteLabel> relink_route_points(Kalvori& k, const std::vector<long>& slots,
                                                  bool numbers_of_job) {
  RouteTables& t = k.route;
  const std::vector<long> points = route_point_slots(k);
  std::vector<SharedRouteLabel> shared;
  for (long s : slots) {
    const bool at_point = std::binary_search(points.begin(), points.end(), s);
    // A name cut to the label's ten bytes that begins the names of several points names
    // none of them: the slot keeps its number while that is one of them (said when the
    // numbers are not the job's own); otherwise it holds no point, rather than one of them
    // guessed.
    const LabelName name = label_name(t.route_labels[s]);
    if (name.cut) {
      std::vector<long> begun = points_named_from(k.points, name.field);
      begun.erase(std::remove_if(begun.begin(), begun.end(), [&](long n) { return !in_table(k, n); }),
                  begun.end());
      if (begun.size() > 1) {
        const double stored = t.route_data[s];
        const bool held = stored >= 1 && stored <= static_cast<double>(k.points.point_count) &&
                          stored == std::floor(stored) &&
                          std::find(begun.begin(), begun.end(), static_cast<long>(stored)) != begun.end();
        if (held) {
          if (!numbers_of_job) shared.push_back({s, name.bare, std::move(begun), true});
          continue;
        }
        set_route_value(t, s, 0);
        shared.push_back({s, name.bare, std::move(begun), false});
        continue;
      }
    }
    const long found = route_label_point(k, t.route_labels[s], t.route_data[s], at_point);
    if (found > 0) set_route_value(t, s, static_cast<double>(found));
  }
  return shared;
}

}  // namespace kal
