// The station walks of the series route: the stations that a walk visits without giving
// anything are passed over at once, to where the walk gives something again or ends.
#pragma once
#include <functional>
#include <limits>

#include "frame/kalvori.h"

namespace kal {

// `x` after `count` (a whole number) additions of `step`, each sum rounded as a loop that
// adds the step once a station rounds it; it stays where an addition no longer moves it.
double add_repeatedly(double x, double step, double count);

// The name of the full station numbered `number` ("NO.5"; the first four digits of a
// longer number, as output_key_point names it).
Sjis full_station_name(double number);

// The `active_from` of a walk whose every station gives something.
inline constexpr double kFromAnyChainage = -std::numeric_limits<double>::infinity();

// At the top of a station loop whose station in hand is station_number at
// station_distance from its element's start `base` and at station_chainage: passes over
// the stations that give nothing, those before `active_from` and, while the width stakes
// wait for a named start station, those of another name, up to the first that gives
// something or for which `stop` (false before some chainage, true from it on) holds. The
// loop then goes on as if it had visited each. A walk that would never reach such a
// station (its step no longer moves the chainage, or it would name more stations than a
// name can tell apart) is refused: " 測点間隔が小さすぎます", and the width stakes' start
// question again, or the route menu.
void pass_idle_stations(Kalvori& k, double base, double active_from, const std::function<bool(double)>& stop);

}  // namespace kal
