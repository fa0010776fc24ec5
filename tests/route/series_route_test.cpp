// The full-station step of the series route: the first station after a straight's start
// chainage, which the pass starts 0.0001 before the route's start chainage.
#include "route/series_route.h"

#include <gtest/gtest.h>

#include "frame/numeric.h"
#include "support/program.h"

namespace kal {
namespace {

TEST(SeriesRoute, FirstFullStationAfterTheStartOfAStraight) {
  struct Case {
    double start, interval, number, chainage;
  };
  // A start on a whole multiple of the interval is itself the first station, exactly.
  const Case cases[] = {{0, 20, 0, 0},     {0, 25, 0, 0},         {5, 20, 1, 20},  {20, 20, 1, 20},
                        {100, 25, 4, 100}, {1000, 100, 10, 1000}, {10, 25, 1, 25}, {-30, 20, -1, -20}};
  auto p = test::configured_program();
  RouteTables& r = p->k.route;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    r.straight_start_chainage = c.start - f32(0.0001f);
    r.station_step = c.interval;
    next_full_station(p->k);
    EXPECT_EQ(r.station_number, c.number);
    EXPECT_EQ(r.station_chainage, c.chainage);
    EXPECT_EQ(r.station_distance + r.straight_start_chainage, r.station_chainage);
  }
}

}  // namespace
}  // namespace kal
