// The coordinate list: one point at a time, the next chosen at " ﾘｽﾄ NO.".
#include "points/coordinate_list.h"

#include "point_fixture.h"

namespace kal {
namespace {

struct CoordinateList : test::PointFixture {
  Kalvori& table(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    put(k, 2, "A1", 110, 230, 0, "91");
    put(k, 3, "A2", 120, 240, 7.25, "90");
    k.work.lookup_retry = 1;
    return k;
  }
};

TEST_F(CoordinateList, StartsAtPointOneAndHandsPToThePointInput) {
  Kalvori& k = table({"answer 3", "answer P"});
  EXPECT_EQ(test::jump_of([&] { list_coordinates(k); }), Entry::EnterPoint);
  EXPECT_EQ(k.work.point_index, 3);  // the point just shown
  std::string t = transcript();
  EXPECT_TRUE(contains(t, " 1   1    \r\n")) << t;  // point 1, an empty slot
  EXPECT_TRUE(contains(t, " X=      0.000  Y=      0.000\r\n")) << t;
  EXPECT_TRUE(contains(t, " 3  A2    90\r\n")) << t;
  EXPECT_TRUE(contains(t, " X=    120.000  Y=    240.000  Z=     7.250\r\n")) << t;
  EXPECT_TRUE(contains(t, "[ENT=ﾂｷﾞ P =ｲﾝ,J,M,Q] 3 ")) << t;
  EXPECT_TRUE(contains(t, " ﾘｽﾄ NO.")) << t;
}

TEST_F(CoordinateList, PRightAfterTheStartReentersPointOne) {
  Kalvori& k = table({"answer p"});
  EXPECT_EQ(test::jump_of([&] { list_coordinates(k); }), Entry::EnterPoint);
  EXPECT_EQ(k.work.point_index, 1);
}

TEST_F(CoordinateList, EnterGoesOnThroughTheBrowser) {
  // Enter opens the browser at point 2; Enter there takes it, and point 2 is shown.
  Kalvori& k = table({"answer", "key Enter", "answer P"});
  EXPECT_EQ(test::jump_of([&] { list_coordinates(k); }), Entry::EnterPoint);
  EXPECT_EQ(k.work.point_index, 2);
  EXPECT_TRUE(contains(transcript(), " 2  A1    91\r\n")) << transcript();
}

TEST_F(CoordinateList, ShowPointLineLeavesThePoint) {
  Kalvori& k = table({});
  k.work.direction_angle = 3;
  show_point_line(k);
  EXPECT_EQ(k.work.cur_name, "A2");
  EXPECT_EQ(k.work.cur_x, 120);
  EXPECT_EQ(k.work.cur_y, 240);
  EXPECT_EQ(k.work.cur_z, 7.25);
  EXPECT_EQ(k.pf.screen.cursor_column(), 0);
  EXPECT_EQ(k.pf.screen.cursor_row(), 2);
}

TEST_F(CoordinateList, LocalCoordinatesFirstWithZE4) {
  Kalvori& k = table({});
  k.settings.ZE = 4;
  k.work.local_origin_x = 100;
  k.work.local_origin_y = 200;
  k.work.local_origin_z = 5;
  k.work.local_mode = 1;
  k.work.direction_angle = 3;
  show_point_line(k);
  std::string t = transcript();
  // Local x 20, y 40 from the origin with the axis to the north; height 2.25 above it.
  EXPECT_TRUE(contains(t, " x=     20.000  y=     40.000  Z=     2.250\r\n")) << t;
  EXPECT_TRUE(contains(t, " X=    120.000  Y=    240.000  Z=     7.250\r\n")) << t;
  EXPECT_EQ(k.work.cur_x, 120);
  EXPECT_EQ(k.work.cur_z, 7.25);
  EXPECT_EQ(k.work.local_mode, 1);
}

}  // namespace
}  // namespace kal
