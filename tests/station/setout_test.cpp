// The set-out command interpreter on single answers: the split into value and command
// character, the commands that change the line, and the height rule.
#include "station/setout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/files.h"
#include "support/program.h"

namespace kal {
namespace {

struct Answer {
  const char* text;
  double ze;
  double handled, distance, z;
};

TEST(SetoutCommands, LengthsAndTheHeightRule) {
  // Grade 2 % from the height 10: a plain number gets a height only in three-dimensional
  // mode; a number ending in a point or a letter always gets one. "S" takes the
  // horizontal length of 10.2 along a 20 % grade.
  const double slope = 10.2 * std::cos(std::atan(0.2));
  for (const Answer a :
       {Answer{"10", 0, 0, 10, 0}, Answer{"10", 3, 0, 10, 10.2}, Answer{"10.", 0, 0, 10, 10.2},
        Answer{"-3", 3, 0, -3, 9.94}, Answer{"10.2s", 0, 0, slope, 10 + slope * 0.02},
        Answer{"v", 0, 0, 25, 10.5}, Answer{"2%", 0, 1, 2, 0}, Answer{"c", 0, 1, 0, 0}}) {
    auto p = test::configured_program();
    Kalvori& k = p->k;
    Work& w = k.work;
    k.settings.ZE = a.ze;
    k.settings.ZD = 4;
    w.setout_grade = 2;
    w.line_grade = 20;
    w.setout_start_z = 10;
    w.work_u = 50;
    w.setout_command = a.text;
    execute_setout_command(k);
    EXPECT_EQ(w.setout_cmd_handled, a.handled) << a.text;
    EXPECT_NEAR(w.instrument_height, a.distance, 1e-12) << a.text;
    EXPECT_NEAR(w.cur_z, a.z, 1e-12) << a.text;
  }
}

TEST(SetoutCommands, TurnsGradeAndOffsetMode) {
  auto p = test::configured_program({"answer 1"});
  Kalvori& k = p->k;
  Work& w = k.work;
  auto run = [&](const char* text) {
    w.setout_command = text;
    execute_setout_command(k);
    EXPECT_EQ(w.setout_cmd_handled, 1) << text;
  };
  w.direction_angle = 350;
  run("30a");
  EXPECT_NEAR(w.direction_angle, 20, 1e-9);
  run("a");
  EXPECT_NEAR(w.direction_angle, 110, 1e-9);
  run("-45.30A");  // 45 degrees 30 minutes back
  EXPECT_NEAR(w.direction_angle, 64.5, 1e-9);
  run("2.5%");
  EXPECT_EQ(w.line_grade, 2.5);
  EXPECT_EQ(k.settings.ZE, 3);
  run("C");
  EXPECT_EQ(w.work_text_f, "W");
  run("c");
  EXPECT_EQ(w.work_text_f, "");
  // "3V" and 1 at the number input: a third of the reference length.
  w.work_u = 30;
  k.settings.ZD = 4;  // no results file here
  w.setout_command = "3V";
  execute_setout_command(k);
  EXPECT_EQ(w.setout_cmd_handled, 0);
  EXPECT_NEAR(w.instrument_height, 10, 1e-12);
}

TEST(SetoutCommands, TheLengthLineFollowsTheResultMode) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  Work& w = k.work;
  k.pf.files.open(w.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  w.x_text = "WL=";
  for (double zd : {2.0, 3.0}) {
    k.settings.ZD = zd;
    w.setout_command = "12.3456";
    execute_setout_command(k);
  }
  w.setout_print_off = 1;
  k.settings.ZD = 1;
  execute_setout_command(k);
  k.pf.files.close({5});
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "PRINTR.DAT"), "  L=     12.346\r\n");
}

TEST(HeightTool, LevellingChangePointAndSlopeRatio) {
  // From the height 5 under a line of sight at 10: the levelling line shown, a change
  // point (foresight 1.2 gives the point 8.8, backsight 0.8 the new line 9.6), then 2 m
  // down at a ratio of 1.5, which walks 3.
  auto p = test::configured_program(
      {"answer h", "answer F", "answer 1.2", "answer 0.8", "answer W", "answer 1.5", "answer -2", "answer"});
  Kalvori& k = p->k;
  Work& w = k.work;
  k.settings.ZD = 4;
  w.levelling_status = 1;
  w.instrument_line_height = 10;
  w.cur_z = 5;
  height_tool(k);
  EXPECT_DOUBLE_EQ(w.instrument_line_height, 9.6);
  EXPECT_DOUBLE_EQ(w.cur_z, 3);
  EXPECT_DOUBLE_EQ(w.setout_start_z, 3);
  EXPECT_DOUBLE_EQ(w.instrument_height, 3);
  const std::string s = test::sjis(p->backend.transcript());
  EXPECT_NE(s.find("Z= 8.8 \r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("IH= 9.6  FS= 6.6   tp= 3 \r\n(Z= 3   L= 3 )\r\n"), std::string::npos) << s;
}

}  // namespace
}  // namespace kal
