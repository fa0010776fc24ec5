// The point pick service: by number and name, by coordinates, from a list given
// beforehand, and the A, B, C picks.
#include "points/point_pick.h"

#include "point_fixture.h"

namespace kal {
namespace {

struct Pick : test::PointFixture {
  Kalvori& table(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    put(k, 1, "BM1", 100, 200, 5.5, "90");
    put(k, 2, "B2", 110, 230);
    put(k, 4, "C4", 500, 600, 0, "93");
    put(k, 12, "A1", 12.5, 34.25, 0, "90");
    k.work.last_point = 1;
    k.work.cur_x = 7, k.work.cur_y = 8, k.work.cur_z = 9;
    return k;
  }
};

TEST_F(Pick, TakesAPointByNumber) {
  Kalvori& k = table({"answer 12"});
  get_point(k);
  std::string t = transcript();
  EXPECT_TRUE(contains(t, "NO. 12 ----- A1   90\r\n")) << t;
  EXPECT_EQ(k.work.input_raw, "");
  EXPECT_EQ(k.work.cur_name, "A1");
  EXPECT_EQ(k.work.cur_x, 12.5);
  EXPECT_EQ(k.work.cur_y, 34.25);
  EXPECT_EQ(k.work.cur_z, 0);
  EXPECT_EQ(k.work.found_x, 12.5);
  EXPECT_EQ(k.work.found_y, 34.25);
  EXPECT_EQ(k.work.last_point, 12);
  EXPECT_EQ(k.work.calc_point_count, 1);
  EXPECT_EQ(k.points.calc_points[0], 12);
  EXPECT_EQ(k.work.prev_x, 7);
  EXPECT_EQ(k.work.prev_target_z, 9);
  // The key hint of the prompt.
  EXPECT_TRUE(contains(t, "[[=],P,M,L,J,I,O,=,Q] 12 ")) << t;
}

TEST_F(Pick, TakesTheHeightOfThePoint) {
  Kalvori& k = table({"answer BM1"});
  get_point(k);
  EXPECT_EQ(k.work.cur_z, 5.5);
  EXPECT_EQ(k.work.found_z, 5.5);
  EXPECT_EQ(k.work.cur_name, "BM1");
}

TEST_F(Pick, EmptyAnswerEndsAndPutsThePointInHandBack) {
  Kalvori& k = table({"answer"});
  get_point(k);
  EXPECT_EQ(k.work.input_raw, "%");
  EXPECT_EQ(k.work.cur_x, 7);
  EXPECT_EQ(k.work.cur_y, 8);
  EXPECT_EQ(k.work.cur_z, 9);
  EXPECT_EQ(k.work.calc_point_count, 0);
  EXPECT_EQ(k.work.last_point, 1);
}

TEST_F(Pick, AnUnknownNameAsksAgain) {
  Kalvori& k = table({"answer XX", "answer B2"});
  get_point(k);
  EXPECT_TRUE(contains(transcript(), "ｱﾘﾏｾﾝ"));
  EXPECT_EQ(k.work.last_point, 2);
}

TEST_F(Pick, CoordinateAnswers) {
  struct Case {
    std::vector<std::string> script;
    double x, y, z;
    const char* raw;
  } cases[] = {
      {{"answer P", "answer 5", "answer 7"}, 5, 7, 0, ""},
      {{"answer p", "answer 0", "answer 7"}, 0, 7, 0, ""},   // "0" is X = 0
      {{"answer P", "answer 12A", "answer"}, 7, 8, 9, "%"},  // 12A is a name (unknown), never X = 12
      {{"answer P", "answer 5", "answer", "answer 6", "answer 8"}, 6, 8, 0, ""},  // empty Y: X again
      {{"answer P", "answer"}, 7, 8, 9, "%"},                                     // ended
      {{"answer P", "answer BM1"}, 100, 200, 5.5, ""},                            // a name at the X prompt
      {{"answer P", "answer 0.0", "answer"}, 7, 8, 9, "%"},  // 0.0 is a name, and unknown
  };
  for (const Case& c : cases) {
    Kalvori& k = table(c.script);
    get_point(k);
    EXPECT_EQ(k.work.input_raw, c.raw) << c.script[1];
    EXPECT_EQ(k.work.cur_x, c.x) << c.script[1];
    EXPECT_EQ(k.work.cur_y, c.y) << c.script[1];
    EXPECT_EQ(k.work.cur_z, c.z) << c.script[1];
    EXPECT_EQ(k.work.pick_mode, 1) << c.script[1];  // the next pick asks for coordinates
  }
}

TEST_F(Pick, CoordinateModeStaysUntilPIsAnswered) {
  Kalvori& k = table({"answer 3", "answer 4", "answer P", "answer 2"});
  k.work.pick_mode = 1;
  get_point(k);
  EXPECT_EQ(k.work.cur_x, 3);
  EXPECT_EQ(k.work.cur_y, 4);
  EXPECT_EQ(k.work.cur_name, "");
  get_point(k);
  EXPECT_EQ(k.work.pick_mode, 0);
  EXPECT_EQ(k.work.cur_x, 110);
}

TEST_F(Pick, HeightIsAskedWithZE3) {
  Kalvori& k = table({"answer 3", "answer 4", "answer 9.5"});
  k.settings.ZE = 3;
  k.work.pick_mode = 1;
  get_point(k);
  EXPECT_EQ(k.work.cur_z, 9.5);
  EXPECT_EQ(k.work.found_z, 9.5);
  EXPECT_TRUE(contains(transcript(), "Z="));
}

TEST_F(Pick, TypedFTakesTheMousePosition) {
  Kalvori& k = table({"answer F"});
  k.work.pick_mode = 1;
  get_point(k);
  // The position under the pointer as the prompt's readout left it.
  EXPECT_EQ(k.work.cur_x, k.work.mouse_x);
  EXPECT_EQ(k.work.cur_y, k.work.mouse_y);
  EXPECT_EQ(k.work.cur_z, 9);  // as before the call
  EXPECT_EQ(k.work.found_z, 0);
}

TEST_F(Pick, AListGivenBeforehandIsTakenOneByOne) {
  Kalvori& k = table({"answer O", "answer 4", "answer 1", "answer 2", "answer", "answer"});
  get_point(k);
  EXPECT_EQ(k.work.last_point, 4);
  get_point(k);
  EXPECT_EQ(k.work.last_point, 1);
  get_point(k);
  EXPECT_EQ(k.work.last_point, 2);
  EXPECT_EQ(k.work.selection_last, -1);
  get_point(k);  // prompts again
  EXPECT_EQ(k.work.input_raw, "%");
  EXPECT_EQ(k.work.calc_point_count, 3);
}

TEST_F(Pick, NoPendingEntryAfterAProgramStart) {
  Kalvori& k = table({"answer 2"});
  k.work.selection_last = static_cast<double>(-1e20f);
  k.work.selection_pos = 0;
  get_point(k);
  EXPECT_EQ(k.work.last_point, 2);
}

TEST_F(Pick, ITypesAPointRegistersItAndTakesIt) {
  Kalvori& k = table({"answer I", "answer 50", "answer 60", "answer NEW", "answer"});
  k.settings.ZD = 2;
  k.work.current_line_type = 4;
  std::string results = p->home.str() + "PRINTR.DAT";
  k.pf.files.open(results, FileMode::Output, 5);
  get_point(k);
  k.pf.files.close({5});
  // One result line: that of the taking, none for the typed coordinates.
  std::string file = test::read_file(results);
  EXPECT_EQ(file.find("NEW"), file.rfind("NEW")) << file;
  EXPECT_NE(file.find("NEW"), std::string::npos) << file;
  long n = static_cast<long>(k.work.last_point);
  EXPECT_GT(n, 12);
  EXPECT_EQ(k.points.point_names[n], "NEW");
  EXPECT_EQ(k.points.point_x[n], 50);
  EXPECT_EQ(k.points.point_y[n], 60);
  EXPECT_EQ(k.work.cur_x, 50);
  EXPECT_EQ(k.work.cur_y, 60);
  EXPECT_EQ(k.settings.ZD, 2);
  EXPECT_EQ(k.work.current_line_type, 4);
  EXPECT_EQ(k.work.pick_mode, 0);
  // Once from the registration and once from the taking.
  ASSERT_EQ(k.work.calc_point_count, 2);
  EXPECT_EQ(k.points.calc_points[0], n);
  EXPECT_EQ(k.points.calc_points[1], n);
  EXPECT_TRUE(contains(transcript(), "NO. " + std::to_string(n) + " ----- NEW   ")) << transcript();
}

TEST_F(Pick, QEndsTheComputation) {
  Kalvori& k = table({"answer q"});
  EXPECT_EQ(test::jump_of([&] { get_point(k); }), Entry::FinishComputation);
  Kalvori& k2 = table({"answer P", "answer Q"});
  EXPECT_EQ(test::jump_of([&] { get_point(k2); }), Entry::FinishComputation);
}

TEST_F(Pick, ABCPicksRepeatTheOffsetOfB) {
  Kalvori& k = table({"answer 1", "answer 2", "answer 4", "answer 4", "answer", "answer"});
  put(k, 4, "C4", 500, 600);
  pick_points_abc(k);
  EXPECT_EQ(k.work.occupied_x, 100);
  EXPECT_EQ(k.work.occupied_y, 200);
  EXPECT_EQ(k.work.point_a_name, "BM1");
  EXPECT_EQ(k.work.station_height, 110);
  EXPECT_EQ(k.work.leg_direction, 230);
  EXPECT_EQ(k.work.offset_b_x, 10);
  EXPECT_EQ(k.work.offset_b_y, 30);
  EXPECT_EQ(k.work.back_direction, 500);
  EXPECT_EQ(k.work.point_c_y, 600);
  EXPECT_EQ(k.work.point_c_name, "C4");
  EXPECT_EQ(k.work.cur_x, 7);  // the point in hand is put back
  // Next time: A is point 4 and B is left empty: B lies at the same offset.
  pick_points_abc(k);
  EXPECT_EQ(k.work.station_height, 510);
  EXPECT_EQ(k.work.leg_direction, 630);
  EXPECT_EQ(k.work.input_raw, "%");  // C was left empty
  std::string t = transcript();
  EXPECT_TRUE(contains(t, "Aﾃﾝ\r\n")) << t;
  EXPECT_TRUE(contains(t, "Bﾃﾝ\r\n"));
  EXPECT_TRUE(contains(t, "Cﾃﾝ\r\n"));
}

TEST_F(Pick, EmptyBBeforeAnyBIsA) {
  Kalvori& k = table({"answer 2", "answer", "answer"});
  pick_points_abc(k);
  EXPECT_EQ(k.work.station_height, 110);
  EXPECT_EQ(k.work.leg_direction, 230);
}

TEST_F(Pick, EmptyALeavesForTheMenu) {
  Kalvori& k = table({"answer"});
  EXPECT_EQ(test::jump_of([&] { pick_points_abc(k); }), Entry::CoordinateGeometryMenu);
}

}  // namespace
}  // namespace kal
