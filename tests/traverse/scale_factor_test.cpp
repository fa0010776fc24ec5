// The grid scale factor: the zone radii, the worked cases and the zone and factor
// prompts, including the answers that must be refused.
#include <gtest/gtest.h>

#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

using test::TraverseFixture;

TEST(ScaleFactor, ZoneRadii) {
  struct Case {
    double zone, r;
  } cases[] = {{1, 6368687.889},
               {2, 6368687.889},
               {4, 6368687.889},
               {3, 6370769.563},
               {9, 6370769.563},
               {10, 6373655.53},
               {11, 6376616.253},
               {13, 6376616.253},
               {14, 6364241.795},
               {17, 6364241.795},
               {19, 6364241.795},
               {18, 6361045.374},
               {0, 0},
               {20, 0},
               {-3, 0},
               {9.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(zone_mean_earth_radius(c.zone), c.r) << c.zone;
}

TEST(ScaleFactor, WorkedCases) {
  // Zone 9 at y = 50 000 m: t = 3.08044e-5, m = 0.99993078, six decimals 0.999931.
  EXPECT_DOUBLE_EQ(grid_scale_factor_at(50000, 6370769.563), 0.999931);
  // Zone 3 at y = 6 400 m: m = 0.99990048806 with the single-precision 0.9999
  // (0.99990050465 with 0.9999 itself, which would round to 0.999901).
  EXPECT_DOUBLE_EQ(grid_scale_factor_at(6400, 6370769.563), 0.9999);
  // On the origin meridian every zone gives 0.9999; the side of the meridian is not seen.
  for (double zone = 1; zone <= 19; ++zone)
    EXPECT_DOUBLE_EQ(grid_scale_factor_at(0, zone_mean_earth_radius(zone)), 0.9999) << zone;
  EXPECT_EQ(grid_scale_factor_at(-50000, 6370769.563), grid_scale_factor_at(50000, 6370769.563));
}

struct ScaleFactorPrompt : TraverseFixture {
  Kalvori& view_at(std::vector<std::string> script, double origin_y, double half_width, double scale) {
    Kalvori& k = start(std::move(script));
    k.work.view_origin_y = origin_y;
    k.work.view_half_width = half_width;
    k.work.view_scale = scale;
    return k;
  }
};

TEST_F(ScaleFactorPrompt, ZoneFromTheViewsQuarterPoint) {
  // y = 6000 + 400 x 2 / 2 = 6400.
  Kalvori& k = view_at({"answer 3"}, 6000, 400, 2);
  compute_scale_factor(k);
  EXPECT_EQ(k.settings.ZAKE, 3);
  EXPECT_DOUBLE_EQ(k.work.grid_scale_factor, 0.9999);
  EXPECT_EQ(k.work.mean_earth_radius, 6370769.563);
}

TEST_F(ScaleFactorPrompt, ZoneZeroGivesOne) {
  Kalvori& k = view_at({"answer 0"}, 50000, 400, 2);
  k.work.grid_scale_factor = 0.9995;
  compute_scale_factor(k);
  EXPECT_EQ(k.work.grid_scale_factor, 1);
}

TEST_F(ScaleFactorPrompt, EmptyAnswerKeepsTheZoneSetting) {
  Kalvori& k = view_at({"answer"}, 49600, 400, 2);  // y = 50 000
  k.settings.ZAKE = 9;
  compute_scale_factor(k);
  EXPECT_EQ(k.settings.ZAKE, 9);
  EXPECT_DOUBLE_EQ(k.work.grid_scale_factor, 0.999931);
}

TEST_F(ScaleFactorPrompt, ZoneOutsideTheTableWithoutARadiusIsAskedAgain) {
  Kalvori& k = view_at({"answer 25", "answer 9"}, 49600, 400, 2);
  compute_scale_factor(k);
  EXPECT_EQ(k.settings.ZAKE, 9);
  EXPECT_DOUBLE_EQ(k.work.grid_scale_factor, 0.999931);
  EXPECT_NE(p->backend.transcript().find(test::utf8("座標系は 1-19 です")), std::string::npos);
}

TEST_F(ScaleFactorPrompt, ZoneOutsideTheTableKeepsTheLastRadius) {
  Kalvori& k = view_at({"answer 9", "answer 9.5"}, 49600, 400, 2);
  compute_scale_factor(k);
  compute_scale_factor(k);
  EXPECT_EQ(k.settings.ZAKE, 9.5);
  EXPECT_DOUBLE_EQ(k.work.grid_scale_factor, 0.999931);
}

TEST_F(ScaleFactorPrompt, OfferedFactorRefusesZeroAndNegative) {
  Kalvori& k = view_at({"answer 3", "answer 0", "answer -1", "answer 0.9998"}, 6000, 400, 2);
  offer_scale_factor(k);
  EXPECT_NEAR(k.work.grid_scale_factor, 0.9998, 1e-7);
  std::string t = p->backend.transcript();
  const std::string refused = test::utf8("縮尺係数は 0 より大きい数です");
  std::size_t first = t.find(refused);
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(refused, first + 1), std::string::npos);
  EXPECT_EQ(results(), "縮尺係数＝ .9998 \r\n");
}

TEST_F(ScaleFactorPrompt, OfferedFactorAcceptedAsComputed) {
  Kalvori& k = view_at({"answer 3", "answer"}, 6000, 400, 2);
  offer_scale_factor(k);
  EXPECT_DOUBLE_EQ(k.work.grid_scale_factor, 0.9999);
  EXPECT_EQ(results(), "縮尺係数＝ .9999 \r\n");
}

}  // namespace
}  // namespace kal
