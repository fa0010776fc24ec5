// Passing over the stations of a series route walk that give nothing: a width-stake pass
// that starts at a named station, or the stations of a straight before the previous
// curve's end. A walk to a far point at a small interval has more such stations than can
// be visited one by one; their number, distance and chainage are computed instead,
// exactly as the walk would have added them up.
#include "route/station_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/frame.h"
#include "platform/number_text.h"
#include "route/route_tables.h"
#include "route/series_route.h"

namespace kal {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// The farthest a walk is looked ahead, in stations: beyond it the walk is taken as one
// that never ends (a step that no longer moves the chainage stays there for ever).
constexpr double kFarthestLook = 0x1p62;
// Station numbers are written with all their digits below this; beyond it the names
// lose digits and no longer tell the stations apart.
constexpr double kLargestNamedNumber = 1e15;

// The whole number a full station's name ends with ("NO.12", "NO.-3"): digits with a sign
// or none, at most 15 of them; NaN for any other name.
double named_number(const Sjis& name) {
  if (name.size() < 4 || left(name, 3) != "NO.") return std::nan("");
  const std::string_view tail = std::string_view(name).substr(3);
  const std::size_t first = tail[0] == '-' ? 1 : 0;
  if (tail.size() == first || tail.size() - first > 15) return std::nan("");
  double v = 0;
  for (std::size_t i = first; i < tail.size(); ++i) {
    if (tail[i] < '0' || tail[i] > '9') return std::nan("");
    v = v * 10 + (tail[i] - '0');
  }
  return first == 1 ? -v : v;
}

// The first station number from `from` on and below `to` named `name`, or NaN. A full
// station is named by its number, a number of more than four digits by its first four
// (NO.1234 names 1234, 12340 to 12349, 123400 to 123499, ...).
double first_number_named(const Sjis& name, double from, double to) {
  const double v = named_number(name);
  if (std::isnan(v)) return v;
  double found = std::nan("");
  auto consider = [&](double n) {
    if (n >= from && n < to && std::fabs(n) < kLargestNamedNumber && full_station_name(n) == name &&
        !(n >= found))
      found = n;
  };
  consider(v);
  if (v >= 1000 && v <= 9999) {
    for (double scale = 10; v * scale < kLargestNamedNumber; scale *= 10)
      consider(std::max(v * scale, std::min(from, (v + 1) * scale - 1)));
  }
  return found;
}

}  // namespace

double add_repeatedly(double x, double step, double count) {
  // Rounding to nearest is the same on both sides of zero: a walk backwards is the walk
  // forwards turned round.
  if (step < 0) return -add_repeatedly(-x, -step, count);
  while (count > 0) {
    const double next = x + step;
    if (next == x) return x;
    x = next;
    count -= 1;
    // Within one binade every sum is rounded to the binade's spacing, so that each
    // addition after the first from a value of the binade adds the same amount (where the
    // step lies half-way between two multiples of the spacing, the first sum is even and
    // every later one keeps it so). The additions that stay well inside the binade are
    // taken at once.
    if (count < 3) continue;
    const double a = x + step, b = a + step;
    if (!std::isnormal(x) || !std::isnormal(b) || std::signbit(x) != std::signbit(b) ||
        std::ilogb(x) != std::ilogb(b))
      continue;
    const double each = b - a;
    const int e = std::ilogb(a);
    const double spacing = std::ldexp(1.0, e - 52);
    const double edge = a > 0 ? std::ldexp(1.0, e + 1) : -std::ldexp(1.0, e);
    const double room = edge - a - 2 * (step + spacing);
    if (!(room > 0)) continue;
    const double more = std::min(std::floor(room / each), count - 1);
    if (!(more >= 1)) continue;
    x = a + more * each;
    count -= 1 + more;
  }
  return x;
}

Sjis full_station_name(double number) { return short_station_name("NO." + number_to_string(number)); }

void pass_idle_stations(Kalvori& k, double base, double active_from,
                        const std::function<bool(double)>& stop) {
  RouteTables& r = k.route;
  const double step = r.station_step;
  const bool named = r.width_stake_mode == 1 && !r.stake_start_name.empty();
  const double here = r.station_chainage;
  if (stop(here)) return;
  const bool active = !(here < active_from);
  if (active && (!named || full_station_name(r.station_number) == r.stake_start_name)) return;
  // The chainage of the station `n` (1 or more) stations ahead, as the walk computes it.
  auto chainage_ahead = [&](double n) { return add_repeatedly(r.station_distance, step, n) + base; };
  // How many stations ahead `holds` (false here and, once true, true from there on) first
  // holds; kNever when not within the look.
  auto first_ahead = [&](const std::function<bool(double)>& holds) {
    double low = 0, high = 1;
    while (!holds(chainage_ahead(high))) {
      low = high;
      high *= 2;
      if (high > kFarthestLook) return kNever;
    }
    while (high - low > 1) {
      const double middle = std::floor((low + high) / 2);
      (holds(chainage_ahead(middle)) ? high : low) = middle;
    }
    return high;
  };
  const double to_stop = first_ahead(stop);
  double ahead = active ? 0 : first_ahead([&](double c) { return !(c < active_from); });
  if (named && ahead < to_stop) {
    // Station numbers go up by one a station.
    const double from = r.station_number + ahead, to = r.station_number + to_stop;
    const double found = first_number_named(r.stake_start_name, from, to);
    if (!std::isnan(found)) ahead = found - r.station_number;
    else if (to > kLargestNamedNumber || from < -kLargestNamedNumber) ahead = kNever;
    else ahead = to_stop;
  }
  ahead = std::min(ahead, to_stop);
  if (ahead == kNever) {
    k.pf.print(nl, " 測点間隔が小さすぎます", nl);
    if (r.width_stake_mode == 1) {
      k.work.setout_print_off = 0;
      k.work.route_plot_flag = 0;
      go_to(Entry::WidthStakePass);
    }
    go_to(Entry::RouteMenu);
  }
  r.station_number = add_repeatedly(r.station_number, 1, ahead);
  r.station_distance = add_repeatedly(r.station_distance, step, ahead);
  r.station_chainage = r.station_distance + base;
}

}  // namespace kal
