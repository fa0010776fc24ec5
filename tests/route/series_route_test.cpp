// The full-station step of the series route: the first station after a straight's start
// chainage, which the pass starts 0.0001 before the route's start chainage.
#include "route/series_route.h"

#include <gtest/gtest.h>

#include "frame/frame.h"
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

// A route with more stations than the point table has numbers left: the computation
// stops at the table's end and says so, keeping the stations stored.
TEST(SeriesRoute, StationsBeyondThePointTableEndTheComputationWithAMessage) {
  // 20 numbers; S, P1 and E stored, the stations from 4 on: 2 m stations over 300 m.
  auto p = test::configured_program({"answer 3", "answer", "answer", "answer"});
  Kalvori& k = p->k;
  k.pf.rt.arm(ErrorHandler::Main);
  k.pf.files.open(k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  const char* names[] = {"S", "P1", "E"};
  const double x[] = {0, 100, 200}, y[] = {0, 0, 200};
  for (long i = 1; i <= 3; ++i) {
    const double n = static_cast<double>(i);
    k.points.point_names.at(n) = names[i - 1];
    k.points.point_x.at(n) = x[i - 1];
    k.points.point_y.at(n) = y[i - 1];
  }
  k.points.point_count = 3;
  k.work.next_point_no = 4;
  const double route[] = {0, 2, 1, 0, 1000, 1, 2, 50, 0, 0, 3, 9999};
  for (long s = 0; s < 12; ++s) k.route.route_data.at(s) = route[s];
  Entry left = Entry::MainMenu;
  try {
    series_route_menu(k);
  } catch (const Jump& j) {
    left = j.to;
  }
  EXPECT_EQ(left, Entry::RouteMenu);
  EXPECT_EQ(k.points.point_count, 20);
  EXPECT_EQ(k.points.point_names.at(20), "NO.16");
  EXPECT_NE(
      p->backend.transcript().find(test::utf8(" 点の数が上限の 20 点に達したので、計算をここで終えました")),
      std::string::npos)
      << p->backend.transcript();
}

}  // namespace
}  // namespace kal
