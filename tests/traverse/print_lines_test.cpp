// The station, observation and leg lines of the results file in the simple layout.
#include <gtest/gtest.h>

#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

using test::TraverseFixture;

struct PrintLines : TraverseFixture {};

TEST_F(PrintLines, StationLine) {
  Kalvori& k = start();
  Work& w = k.work;
  w.direction_angle = 725;
  w.station_height = 10.123;
  w.instrument_height = 1.5;
  w.occupied_x = 1;
  w.occupied_y = 2;
  w.occupied_name = "ST";
  w.station_point_no = 4;
  print_station_line(k);
  EXPECT_EQ(results(), "               A=    5-00-00  Z=     10.123  i=      1.500\r\n");
  EXPECT_EQ(w.direction_angle, 5);
  // The station becomes the point in hand.
  EXPECT_EQ(w.cur_x, 1);
  EXPECT_EQ(w.cur_y, 2);
  EXPECT_EQ(w.found_z, 10.123);
  EXPECT_EQ(w.cur_name, "ST");
  EXPECT_EQ(w.last_point, 4);
}

TEST_F(PrintLines, StationLineWithoutHeightsAndOutsidePrintModes) {
  Kalvori& k = start();
  k.work.direction_angle = 360;
  print_station_line(k);
  EXPECT_EQ(results(), "               A=  360-00-00\r\n");
  k.settings.ZD = 3;
  k.work.direction_angle = 725;
  print_station_line(k);
  EXPECT_EQ(k.work.direction_angle, 725);
  EXPECT_EQ(results(), "               A=  360-00-00\r\n");
}

TEST_F(PrintLines, ObservationLines) {
  struct Case {
    double mode;
    const char* prompt;
    double h, dist, vert, f;
    const char* answer;
    const char* line;
  } cases[] = {
      {0, "H=", 45.3, 123.456, 89.3, 1.5, "89.3",
       "\r\n               H=   45-30-00  S=    123.456  V=   89-30-00  f= 1.500\r\n"},
      {0, "H=", 45.3, 123.456, 89.3, 0, "89.3",
       "\r\n               H=   45-30-00  S=    123.456  V=   89-30-00\r\n"},
      {0, "h=", 45.3, 123.456, 90, 1.5, "", "\r\n               h=   45-30-00  S=    123.456\r\n"},
      {1, "h=", 90, 100, -2.5, 1.5, "-2.5",
       "\r\n               h=   90-00-00  L=    100.000  z=     -2.500  f= 1.500\r\n"},
      {0, "H=", 10, 5, 1e-8, 0, "x", "\r\n               H=   10-00-00  S=      5.000\r\n"},
      {0, "H=", 10, 5, 90, 123, "90",
       "\r\n               H=   10-00-00  S=      5.000  V=   90-00-00  f=123.000\r\n"},
  };
  for (const Case& c : cases) {
    Kalvori& k = start();
    Work& w = k.work;
    w.distance_mode = c.mode;
    w.angle_prompt = c.prompt;
    w.sheet_origin_x = c.h;
    w.drawing_scale = c.dist;
    w.char_size = c.vert;
    w.target_height = c.f;
    w.vertical_answer = c.answer;
    print_observation_line(k);
    EXPECT_EQ(results(), c.line) << c.h << " " << c.answer;
  }
}

TEST_F(PrintLines, SetoutLegPlaneAnd3D) {
  Kalvori& k = start();
  Work& w = k.work;
  w.direction_angle = 90;
  w.sheet_origin_x = 90;
  w.horizontal_distance = 100.0004;
  print_setout_leg(k);
  EXPECT_EQ(results(), "               A=   90-00-00  H=   90-00-00  L=    100.000\r\n\r\n");

  Kalvori& k3 = start();
  Work& w3 = k3.work;
  k3.settings.ZE = 3;
  w3.direction_angle = 0.5;
  w3.sheet_origin_x = 180;
  w3.horizontal_distance = 50;
  w3.height_difference = -1.25;
  w3.leg_slope_distance = 50.016;
  w3.leg_vertical_angle = 91.2534;
  w3.contour_gradient = -2.5;
  print_setout_leg(k3);
  EXPECT_EQ(results(),
            "               A=    0-30-00  H=  180-00-00  L=     50.000\r\n"
            "               z=     -1.250  s=     50.016  V=   91-25-34\r\n"
            "               %=     -2.500\r\n\r\n");
  w3.cum_slope_distance = 150.5;
  w3.total_distance = 150.25;
  print_setout_leg(k3);
  std::string r = results();
  EXPECT_NE(r.find("               %=     -2.500  -=    150.250  /=    150.500\r\n\r\n"), std::string::npos)
      << r;
}

}  // namespace
}  // namespace kal
