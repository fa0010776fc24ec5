// The full-station step of the series route: the first station after a straight's start
// chainage, which the pass starts 0.0001 before the route's start chainage.
#include "route/series_route.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "frame/frame.h"
#include "frame/numeric.h"
#include "point_table_raw.h"
#include "route/station_walk.h"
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

// The stations a walk passes over are counted at once, to the same value that adding the
// interval once a station gives: with its rounding, its ties (a step half-way between two
// numbers of a binade), across zero and binades, and where a step no longer moves it.
TEST(SeriesRoute, AddingAStepManyTimesAtOnceGivesWhatAddingItOnceAStationGives) {
  struct Case {
    double x, step, count;
  };
  const Case cases[] = {
      {20, 20, 1e6},
      {0.0004, 0.001, 3e6},  // a millimetre is not a binary fraction
      {13.6999, 7.3, 1e6},
      {-30.5, 0.1, 2e6},                      // from below zero
      {1000, -0.7, 2e6},                      // backwards, across zero
      {1e-300, 1e-3, 1e5},                    // from next to nothing
      {std::ldexp(1, 52) - 100, 0.5, 1000},   // a half of the spacing 1 from 2^52 on: ties
      {std::ldexp(1, 50) * 1.2, 0.375, 1e6},  // one and a half spacings of 0.25: ties
      {std::ldexp(1, 53) - 5, 1, 100},        // a station number from 2^53 on stays
      {std::ldexp(1, 58) - 2000, 20, 1e5},    // 20 m from 2^58 m on: it stays too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " + " + std::to_string(c.step));
    double x = c.x;
    for (double n = 1; n <= c.count; n += 1) {
      x += c.step;
      if (n == 1 || n == 2 || n == 3 || n == 4 || n == 12345 || n == std::floor(c.count / 3) ||
          n == c.count) {
        ASSERT_EQ(add_repeatedly(c.x, c.step, n), x) << n;
      }
    }
    EXPECT_EQ(add_repeatedly(c.x, c.step, 0), c.x);
  }
}

// A job of 20 numbers with S, P1 and E stored, the route table `route` from slot 0, and
// the series computation run from its menu (item 3, stations stored from 4 on, or as the
// `script` answers); where it left for.
struct RouteJob {
  std::unique_ptr<test::TestProgram> p;
  Kalvori& k;
  RouteJob(const std::vector<double>& route, double e_y,
           const std::vector<std::string>& script = {"answer 3", "answer", "answer", "answer"})
      : p(test::configured_program(script)), k(p->k) {
    k.pf.rt.arm(ErrorHandler::Main);
    k.pf.files.open(k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
    const char* names[] = {"S", "P1", "E"};
    const double x[] = {0, 100, 200}, y[] = {0, 0, e_y};
    for (long i = 1; i <= 3; ++i) {
      const double n = static_cast<double>(i);
      rename_point(k, n, names[i - 1]);
      CoordinateWrites::set(k.points.point_x, n, x[i - 1]);
      CoordinateWrites::set(k.points.point_y, n, y[i - 1]);
    }
    TableWrites::count(k.points.point_count, 3);
    k.work.next_point_no = 4;
    for (std::size_t s = 0; s < route.size(); ++s) set_route_value(k.route, static_cast<double>(s), route[s]);
  }
  Entry compute() {
    try {
      series_route_menu(k);
    } catch (const Jump& j) {
      return j.to;
    }
  }
  bool shown(const std::string& sjis_text) {
    return p->backend.transcript().find(test::utf8(sjis_text)) != std::string::npos;
  }
};

// A route with more stations than the point table has numbers left: the computation
// stops at the table's end and says so, keeping the stations stored.
TEST(SeriesRoute, StationsBeyondThePointTableEndTheComputationWithAMessage) {
  // 2 m stations over 300 m.
  RouteJob job({0, 2, 1, 0, 1000, 1, 2, 50, 0, 0, 3, 9999}, 200);
  EXPECT_EQ(job.compute(), Entry::RouteMenu);
  EXPECT_EQ(job.k.points.point_count, 20);
  EXPECT_EQ(job.k.points.point_names.at(20), "NO.16");
  EXPECT_TRUE(job.shown(" 点の数が上限の 20 点に達したので、計算をここで終えました"))
      << job.p->backend.transcript();
}

// The stations are stored from the number typed: one past the next free number (10 in a
// job of S, P1, E and X at 4) is refused with the reason, as the registration refuses it,
// and asked again; a number of the table (4, X's) stores over the point there. Route S
// (0, 0), P1 (100, 0), E (200, 200), stations every 20 m: NO.0 to NO.4 along X at 4 to 8,
// IP.1 and NO.5 at (100, 0) at 9 and 10, then along the bearing of (100, 200), whose unit
// vector is (1, 2) / sqrt 5: NO.6 at 100 + 20 / sqrt 5 = 108.944, 40 / sqrt 5 = 17.889.
TEST(SeriesRoute, StationsAreStoredFromATableNumberAndNonePastTheNextFreeOne) {
  RouteJob job({0, 20, 1, 0, 1000, 1, 2, 0, 0, 0, 3, 9999}, 200,
               {"answer 3", "answer 10", "answer 4", "answer Y", "answer"});
  rename_point(job.k, 4, "X");
  CoordinateWrites::set(job.k.points.point_x, 4, 7);
  CoordinateWrites::set(job.k.points.point_y, 4, 7);
  TableWrites::count(job.k.points.point_count, 4);
  job.k.work.next_point_no = 5;
  EXPECT_EQ(job.compute(), Entry::RouteMenu);
  // From 4 on the stations go over X: the user is asked first.
  for (const char* told : {" 点番 10 は使えません。新しい点は 5 番までです", "始点登録 [L,N] No.  5 ? 4",
                           " 点番 4 には点 X があります", " 上書きしますか [Y,N] N? Y"})
    EXPECT_TRUE(job.shown(told)) << job.p->backend.transcript();
  const PointTable& t = job.k.points;
  struct Station {
    double n;
    const char* name;
    double x, y;
  } stations[] = {{4, "NO.0", 0, 0},    {5, "NO.1", 20, 0},
                  {8, "NO.4", 80, 0},   {9, "IP.1", 100, 0},
                  {10, "NO.5", 100, 0}, {11, "NO.6", 100 + 20 / std::sqrt(5.0), 40 / std::sqrt(5.0)},
                  {1, "S", 0, 0},       {3, "E", 200, 200}};
  for (const Station& st : stations) {
    EXPECT_EQ(t.point_names.at(st.n), st.name) << st.n;
    EXPECT_NEAR(t.point_x.at(st.n), st.x, 1e-9) << st.n;
    EXPECT_NEAR(t.point_y.at(st.n), st.y, 1e-9) << st.n;
  }
  EXPECT_EQ(t.point_count, 20);
}

// Clothoids that turn more than the IA leave no room for the curve: the IP on a straight
// line (IA 0), and clothoids of A 150 on R 100 (64 degrees each) at an IA of 45 degrees.
TEST(SeriesRoute, ClothoidsTurningMoreThanTheIpAreRefused) {
  for (const double e_y : {0.0, 100.0}) {
    SCOPED_TRACE(e_y);
    const double a = e_y == 0 ? 30 : 150;
    RouteJob job({0, 20, 1, 0, 1000, 1, 2, 100, a, a, 3, 9999}, e_y);
    EXPECT_EQ(job.compute(), Entry::RouteMenu);
    EXPECT_TRUE(job.shown("クロソイドの接線角が交角を超えるので計算できません"))
        << job.p->backend.transcript();
  }
}

// A vertex of the route's line that the full line store has no room for is refused with
// words, and the store's count stays on its last vertex.
TEST(SeriesRoute, AVertexPastAFullLineStoreLeavesTheCountOnTheStore) {
  auto p = test::configured_program();
  LineStore& l = p->k.lines;
  const double full = static_cast<double>(l.line_vertex_point.bound());
  set_vertex_count(l, full - 1);
  append_route_vertex(p->k, 1, "A", 6, 4, "");
  EXPECT_EQ(l.line_vertex_count, full);
  EXPECT_NO_THROW(append_route_vertex(p->k, 1, "A", 6, 4, ""));
  EXPECT_EQ(l.line_vertex_count, full);
  EXPECT_TRUE(test::contains(p->backend.transcript(), test::utf8("結線の数が上限を超えました")));
}

}  // namespace
}  // namespace kal
