// The duplicate-point edit: on tables full of repeated names, copies and names that
// renaming makes equal to others, each answer gives the names, the removals and the
// echo that the plain pairwise walk gives.
#include "points/duplicates.h"

#include <random>

#include "point_fixture.h"

namespace kal {
namespace {

struct Point {
  std::string name;
  double x, y, z;
  std::string code;
  bool marked = false;  // removed by the edit; a point's own code text "NULL" is no mark
};

// The pairwise walk: every pair i < j in the order of i, then j.
std::string pairwise(std::vector<Point>& pts, double v, double& removed) {
  std::string echo;
  removed = 0;
  for (std::size_t i = 0; i < pts.size(); ++i)
    for (std::size_t j = i + 1; j < pts.size(); ++j) {
      if (pts[i].name != pts[j].name) continue;
      if (v >= 2) {
        pts[j].name = "*" + pts[j].name;
        echo += pts[j].name + ",";
      }
      if (v != 2 && pts[i].x == pts[j].x && pts[i].y == pts[j].y && pts[i].z == pts[j].z && !pts[j].marked) {
        pts[j].marked = true;
        removed += 1;
        echo += pts[i].name + ",";
      }
    }
  return echo;
}

struct Duplicates : test::PointFixture {};

TEST_F(Duplicates, EveryAnswerMatchesThePairwiseWalk) {
  std::mt19937 rng(3);
  const char* names[] = {"A", "*A", "**A", "B", "*B", "C"};
  const double coords[] = {0.0, -0.0, 1.5};
  for (int round = 0; round < 60; ++round) {
    const double v = round % 3 + 1;
    std::vector<Point> pts;
    std::size_t n = 1 + rng() % 14;
    for (std::size_t i = 0; i < n; ++i)
      pts.push_back(
          {names[rng() % 6], coords[rng() % 3], coords[rng() % 2], 0, rng() % 5 == 0 ? "NULL" : "91"});
    Kalvori& k = start({"answer " + std::to_string(static_cast<int>(v))});
    for (std::size_t i = 0; i < n; ++i) {
      const Point& q = pts[i];
      put(k, static_cast<long>(i) + 1, q.name, q.x, q.y, q.z, q.code);
    }
    double removed = 0;
    std::string echo = pairwise(pts, v, removed);
    EXPECT_EQ(test::jump_of([&] { edit_duplicate_points(k); }), Entry::RepeatLastProgram);
    EXPECT_EQ(k.work.selection_last, removed) << round;
    if (!echo.empty()) {
      EXPECT_TRUE(contains(transcript(), "\n" + echo + "\n")) << round << " " << echo;
    }
    std::vector<std::string> kept;
    for (const Point& q : pts)
      if (!q.marked) kept.push_back(q.name);
    ASSERT_EQ(k.points.point_count, static_cast<double>(kept.size())) << round;
    for (std::size_t i = 0; i < kept.size(); ++i)
      ASSERT_EQ(k.points.point_names[static_cast<long>(i) + 1], kept[i]) << round;
  }
}

}  // namespace
}  // namespace kal
