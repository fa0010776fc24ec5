// The route menu's hand-over of converted points: saved as a point file of their own that
// becomes the job, or left in the table when the save is cancelled.
#include "route/route_menu.h"

#include <gtest/gtest.h>

#include "support/program.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

struct RouteHandOver : test::TraverseFixture {
  void three_old_points_and_two_converted() {
    prepare_run();
    set_point(1, "A", 1, 1);
    set_point(2, "B", 2, 2);
    set_point(3, "NO.0", 0, 10, 5);
    set_point(4, "NO.1", 0, 30, 6);
    p->k.settings.ZA = "job";
    p->k.work.first_attribute_point = 3;
    p->k.work.point_index = 5;  // one past the last station registered
  }
};

TEST_F(RouteHandOver, ProfilePointsBecomeTheJobWithTheProfileScalesPreset) {
  test::TempDir dir;
  const std::string path = (dir.path() / "job_profile.PRN").string();
  Kalvori& k = start({"dialog " + path});
  three_old_points_and_two_converted();
  k.work.conversion_mode = 2;
  run_until_jump(route_menu);
  const std::string saved = test::read_file(path);
  EXPECT_EQ(saved.find("A "), std::string::npos) << saved;
  EXPECT_NE(saved.find("NO.0"), std::string::npos) << saved;
  EXPECT_NE(saved.find("NO.1"), std::string::npos) << saved;
  EXPECT_EQ(k.work.conversion_mode, 0);
  EXPECT_EQ(k.work.profile_pending, 1);
  // The profile's ratio 0.2 is the single-precision value, as the saved settings show it.
  EXPECT_EQ(k.work.view_axis_ratio, 0.20000000298023224);
  EXPECT_EQ(k.work.profile_vertical_scale, 100);
  EXPECT_EQ(k.work.profile_horizontal_scale, 500);
  // The job is now the new file: its two points from number 1.
  EXPECT_EQ(k.points.point_names.at(1), "NO.0");
  EXPECT_EQ(k.points.point_names.at(2), "NO.1");
}

TEST_F(RouteHandOver, CancelledSaveKeepsTheJobAndShowsTheMenu) {
  Kalvori& k = start({"dialog cancel"});
  three_old_points_and_two_converted();
  k.work.conversion_mode = 3;
  run_until_jump(route_menu);
  EXPECT_EQ(k.settings.ZA, "job");
  EXPECT_EQ(k.work.conversion_mode, 0);
  EXPECT_EQ(k.work.profile_pending, 0);
  EXPECT_EQ(k.points.point_names.at(1), "A");
  EXPECT_NE(test::sjis(p->backend.transcript()).find("8:結線 "), std::string::npos);
}

}  // namespace
}  // namespace kal
