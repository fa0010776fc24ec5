// Prompts answered and views moved by scripted clicks, drags, the wheel and the function
// keys: what each leaves in the answer and in the view state.
#include <gtest/gtest.h>

#include <cmath>

#include "console/function_keys.h"
#include "console/mouse_handlers.h"
#include "console/prompt.h"
#include "console/view.h"
#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal {
namespace {

struct Mouse : ::testing::Test {
  std::unique_ptr<test::TestProgram> p;
  Kalvori& start(std::vector<std::string> script) {
    p = test::configured_program(std::move(script));
    Kalvori& k = p->k;
    Work& w = k.work;
    for (int i = 0; i <= 15; ++i) k.lines.layer_flags[i] = 1;
    w.mouse_y_factor = 1;
    w.view_height_px = k.pf.be.client_height(Win::View);
    w.view_width_px = k.pf.be.client_width(Win::View);
    w.view_half_height = w.view_height_px / 2;
    w.view_half_width = w.view_width_px / 2;
    return k;
  }
  // World X, Y under view position (u, v) at scale 1 and origin 0.
  double world_x(double v) const { return p->k.work.view_height_px - v; }
  void put_point(int i, double x, double y, const char* name) {
    Kalvori& k = p->k;
    CoordinateWrites::set(k.points.point_x, i, x);
    CoordinateWrites::set(k.points.point_y, i, y);
    rename_point(k, i, name);
    if (i > k.points.point_count) TableWrites::count(k.points.point_count, i);
  }
  const std::string& transcript() const { return p->backend.transcript(); }
};

TEST_F(Mouse, LeftDragZoomsOrCentresOnThePressPoint) {
  struct Case {
    double du, dv;  // pointer movement from the press at (1000, 1000)
    double scale;   // view_scale afterwards
    bool centred;   // the press point now in the middle of the view
  } cases[] = {
      {0, -100, 0.5, true},  // 100 up: zoom in by 2
      {0, 100, 2, true},     // 100 down: zoom out by 2
      {40, 0, 1, true},      // 40 aside: centre only
      {0, -25, 1, false},    // 25 or less: nothing
      {100, 0, 1, false},    // 100 aside: nothing
  };
  for (const Case& c : cases) {
    std::string to = std::to_string(1000 + c.du) + " " + std::to_string(1000 + c.dv);
    Kalvori& k = start({"press view left 1000 1000", "move view " + to, "release view left " + to, "answer"});
    Work& w = k.work;
    double press_x = world_x(1000), press_y = 1000;
    prompt_text(k);
    EXPECT_EQ(w.view_scale, c.scale) << c.du << "," << c.dv;
    if (c.centred) {
      EXPECT_DOUBLE_EQ(w.view_origin_x, press_x - w.view_half_height * w.view_scale) << c.du << "," << c.dv;
      EXPECT_DOUBLE_EQ(w.view_origin_y, press_y - w.view_half_width * w.view_scale);
    } else {
      EXPECT_EQ(w.view_origin_x, 0) << c.du << "," << c.dv;
      EXPECT_EQ(w.view_origin_y, 0);
    }
  }
}

TEST_F(Mouse, DragFeedbackShowsWhatTheReleaseWillDo) {
  struct Case {
    const char* to;
    const char* label;
  } cases[] = {{"1030 1000", "中心移動 "}, {"1000 920", "拡大= 1.6"}, {"1000 1080", "縮小= 1.6"}};
  for (const Case& c : cases) {
    Kalvori& k = start({"press view left 1000 1000", std::string("move view ") + c.to, "move view 1000 990"});
    EXPECT_THROW(prompt_text(k), EndProgram);
    std::vector<std::string> texts;
    int circles = 0;
    for (const DrawOp& op : p->backend.ops(Win::View)) {
      if (op.kind == DrawOp::Text) texts.push_back(op.text);
      if (op.kind == DrawOp::Circle && op.r == 52) ++circles;
    }
    // The label, then 9 blanks over it once the pointer is back within 25 units.
    ASSERT_GE(texts.size(), 2u) << c.to;
    EXPECT_EQ(texts[texts.size() - 2], c.label) << c.to;
    EXPECT_EQ(texts.back(), std::string(9, ' ')) << c.to;
    EXPECT_EQ(circles, 3) << c.to;  // two arcs, then the whole circle erased
    EXPECT_EQ(k.work.drag_label_shown, 0);
  }
}

TEST_F(Mouse, DragBeyondTheUpperLimitResetsTheView) {
  Kalvori& k =
      start({"press view left 1000 1000", "move view 1000 1300", "release view left 1000 1300", "answer"});
  k.work.view_scale = 2000;  // x 6 = 12000
  prompt_text(k);
  EXPECT_EQ(k.work.view_scale, 1);
  EXPECT_EQ(k.work.view_origin_x, 0);
  EXPECT_EQ(k.work.view_origin_y, 0);
}

TEST_F(Mouse, WheelZoomsAboutThePointer) {
  struct Case {
    int turn;
    double scale;
  } cases[] = {{120, 2.5}, {-120, 0.625}};
  for (const Case& c : cases) {
    Kalvori& k = start({"wheel view 1000 800 " + std::to_string(c.turn), "answer"});
    double mx = world_x(800), my = 1000;
    prompt_text(k);
    EXPECT_DOUBLE_EQ(k.work.view_scale, c.scale) << c.turn;
    EXPECT_DOUBLE_EQ(k.work.view_origin_x, mx - k.work.view_half_height * k.work.view_scale);
    EXPECT_DOUBLE_EQ(k.work.view_origin_y, my - k.work.view_half_width * k.work.view_scale);
  }
  // Two notches at once (240): 1 - 240/200 < 0 resets, the origin comes to the middle.
  Kalvori& k = start({"wheel view 1000 800 240", "answer"});
  prompt_text(k);
  EXPECT_EQ(k.work.view_scale, 1);
  EXPECT_DOUBLE_EQ(k.work.view_origin_x, -k.work.view_half_height);
  EXPECT_DOUBLE_EQ(k.work.view_origin_y, -k.work.view_half_width);
}

TEST_F(Mouse, MiddleDragPansTheAnchorUnderThePointer) {
  Kalvori& k =
      start({"press view middle 1000 1000", "move view 1200 800", "release view middle 1200 800",
             "press view middle 500 500", "move view 700 700", "release view middle 700 700", "answer"});
  prompt_text(k);
  // Each release redraws and the prompt arms again, so each drag has its own anchor.
  // The first brings world Y 1000 under u 1200 (origin Y -200) and X h - 1000 under v 800
  // (origin X -200); the second brings what then stood under (500, 500), Y 300 and
  // X h - 700, to (700, 700): origin Y 300 - 700, origin X (h - 700) - (h - 700).
  Work& w = k.work;
  EXPECT_DOUBLE_EQ(w.view_origin_y, -400);
  EXPECT_DOUBLE_EQ(w.view_origin_x, 0);
  EXPECT_EQ(w.pan_state, 0);
}

TEST_F(Mouse, DefaultClickOffersTheLowestPointInTheBox) {
  Kalvori& k = start({"click view 1000 1000", "answer"});
  double x = world_x(1000);
  put_point(2, x + 5, 1003, "B2");
  put_point(3, x - 2, 998, "C3");
  put_point(5, x + 20, 1000, "FAR");
  k.work.last_point = 0;
  k.pf.print("P");
  prompt_point(k);
  EXPECT_EQ(k.work.input_text, "B2");
  EXPECT_NE(transcript().find("B2 OK?    C3,"), std::string::npos) << transcript();
  EXPECT_EQ(k.work.last_offered_point, 2);
  EXPECT_EQ(k.work.pick_box_x_min, x - 8);
  EXPECT_EQ(k.work.pick_box_y_max, 1008);
}

TEST_F(Mouse, DefaultClickWithoutPointLeavesAut) {
  Kalvori& k = start({"click view 1000 1000", "answer"});
  put_point(1, 5, 5, "A");
  prompt_point(k);
  EXPECT_EQ(k.work.input_text, "");
  EXPECT_NE(transcript().find(test::utf8("ｱｳﾄ")), std::string::npos);
  EXPECT_EQ(k.work.marked_point, 2);  // one past point_count
}

TEST_F(Mouse, RightClickAcceptsTheLineAsEnterDoes) {
  Kalvori& k = start({"type 12.5", "rclick view 10 10"});
  prompt_number(k);
  EXPECT_EQ(k.work.input_text, "12.5");
  EXPECT_EQ(k.work.input_value, 12.5);
  Kalvori& k2 = start({"rclick main 10 10"});
  prompt_text(k2);
  EXPECT_EQ(k2.work.input_text, "");
}

TEST_F(Mouse, WordsAndNumbersClickedInTheTextWindow) {
  struct Case {
    const char* line;  // printed on row 0
    int column;        // clicked cell
    bool number_mode;
    const char* answer;
  } cases[] = {
      {"1:結線 ABC", 0, false, "1:"},  {"1:結線 ABC", 0, true, " 1"},
      {"1:結線 ABC", 8, false, "ABC"}, {"1:結線 ABC", 10, false, "ABC"},  // the blank right of the word
      {"X -5 Y", 3, true, "-5"},       {"X Q Y", 2, true, "Q"},
      {"X ABC Y", 3, true, " 0"},      {"ab,cd", 1, false, "ab"},
  };
  for (const Case& c : cases) {
    int x = c.column * 8 + 3, y = 5;
    Kalvori& k = start({"click main " + std::to_string(x) + " " + std::to_string(y)});
    k.pf.print(c.line, nl);
    k.pf.print("?");
    if (c.number_mode) prompt_number(k);
    else prompt_text(k);
    EXPECT_EQ(k.work.input_text, c.answer) << c.line << " @" << c.column;
    EXPECT_EQ(k.work.click_row, 0);
  }
}

TEST_F(Mouse, ClickOnBlankWithBlankLeftTakesNothing) {
  Kalvori& k = start({"click main 43 5", "answer 7"});
  k.pf.print("AB    CD", nl);
  prompt_text(k);
  EXPECT_EQ(k.work.input_text, "7");
}

TEST_F(Mouse, DistanceAndDirectionClicks) {
  // Occupied point at the world origin; the pointer 30 north and 40 east of it.
  Kalvori& k = start({"click view 1040 1000", "answer"});
  k.work.view_origin_x = -(k.work.view_height_px - 1000) + 30;
  k.work.occupied_x = 0;
  k.work.occupied_y = 0;
  k.work.view_origin_y = 1000 - 1040 + 0;
  // pointer u = 1040 -> Y = 1040 + origin_y = 0 + 40
  k.work.view_origin_y = -1000;
  prompt_distance(k);
  EXPECT_EQ(k.work.input_text, " 50");
  EXPECT_EQ(k.work.input_value, 50);

  // Due east is 90 degrees; 45 degrees 29 minutes 59.7 seconds gives the seconds field 60.
  Kalvori& k2 = start({"click view 1040 1000", "answer"});
  k2.work.view_origin_x = -(k2.work.view_height_px - 1000);
  k2.work.view_origin_y = -1000;
  prompt_direction(k2);
  EXPECT_EQ(k2.work.input_text, " 90");
}

TEST_F(Mouse, CoordinatePickAnswersFAndKeepsThePosition) {
  Kalvori& k = start({"click view 600 700"});
  k.work.read_line = "X=";
  k.work.y_text = "Y=";
  prompt_coordinate_pick(k);
  EXPECT_EQ(k.work.input_text, "F");
  EXPECT_DOUBLE_EQ(k.work.mouse_x, world_x(700));
  EXPECT_DOUBLE_EQ(k.work.mouse_y, 600);
  EXPECT_EQ(k.work.view_scale, 1);  // the release of a pick changes no view
}

TEST_F(Mouse, ToolColumnCells) {
  struct Case {
    double u, v;
    double line_type, layer, mark, erase;
    int flag2;  // layer_flags(2)
    bool offered_point;
  } cases[] = {
      {30, 100, 1, 1, 0, -1, 1, false},  {30, 430, 9, 1, 0, -1, 1, false},
      {100, 100, 9, 1, 1, -1, 1, false}, {100, 300, 9, 1, 6, -1, 1, false},
      {30, 590, 9, 1, 0, -1, 1, false},  {30, 630, 9, 2, 0, -1, 1, false},
      {70, 630, 9, 1, 0, -1, -1, false}, {30, 550, 9, 1, 0, 1, 1, false},
      {30, 450, 9, 1, 0, -1, 1, true},  // on a bound: no cell, the point offer follows
      {60, 630, 9, 1, 0, -1, 1, true},
  };
  for (const Case& c : cases) {
    std::string at = std::to_string(c.u) + " " + std::to_string(c.v);
    Kalvori& k = start({"click view " + at, "answer"});
    Work& w = k.work;
    k.settings.ZEF = 1;
    w.palette_mode = 1;
    w.current_line_type = 9;
    w.current_layer = 1;
    w.point_mark = 0;
    w.erase_line_mode = -1;
    put_point(1, world_x(c.v), c.u, "NEAR");
    prompt_point(k);
    EXPECT_EQ(w.current_line_type, c.line_type) << at;
    EXPECT_EQ(w.current_layer, c.layer) << at;
    EXPECT_EQ(w.point_mark, c.mark) << at;
    EXPECT_EQ(w.erase_line_mode, c.erase) << at;
    EXPECT_EQ(k.lines.layer_flags[2], c.flag2) << at;
    EXPECT_EQ(w.input_text, c.offered_point ? "NEAR" : "") << at;
  }
}

TEST_F(Mouse, BackRemovesTheLastSegmentAndItsRunStart) {
  Kalvori& k = start({});
  LineStore& l = k.lines;
  const int types[] = {9, 9, 1, 1, 1, 9, 1};  // vertices 0..6
  for (int i = 0; i <= 6; ++i) {
    set_vertex_type(l, i, static_cast<std::int16_t>(types[i]));
    set_vertex_point(l, i, static_cast<std::int16_t>(i));
    set_vertex_arc(l, i, "arc");
  }
  set_vertex_count(l, 6);
  remove_last_line_vertex(k);
  EXPECT_EQ(l.line_vertex_count, 4);
  EXPECT_EQ(l.line_vertex_point[6], 0);
  EXPECT_EQ(l.line_vertex_point[5], 0);
  EXPECT_EQ(l.line_vertex_arc[5], "");
  EXPECT_EQ(l.line_vertex_point[4], 4);
  EXPECT_EQ(k.work.redraw_request, 1);
  // An empty store removes nothing and still asks for the redraw.
  set_vertex_count(l, 0);
  k.work.redraw_request = 0;
  remove_last_line_vertex(k);
  EXPECT_EQ(l.line_vertex_count, 0);
  EXPECT_EQ(k.work.redraw_request, 1);
}

TEST_F(Mouse, FunctionKeysSwitchTheView) {
  Kalvori& k =
      start({"key F7", "key F8", "key F8", "key F9", "key F10", "key F11", "key F12", "key F5", "answer"});
  Settings& s = k.settings;
  s.RG = 0;
  s.ZEH = 1;
  s.ZEE = 1;
  s.ZEI = -1;
  s.ZEG = 1;
  s.ZEF = 1;
  k.work.background_picture_on = 1;
  prompt_text(k);
  EXPECT_EQ(s.RG, 15);
  EXPECT_EQ(k.work.fg_colour, 7);
  EXPECT_EQ(k.work.accent_colour, 12);
  EXPECT_EQ(s.ZEH, 1);
  EXPECT_EQ(s.ZEE, -1);
  EXPECT_EQ(s.ZEI, 1);
  EXPECT_EQ(s.ZEG, -1);
  EXPECT_EQ(s.ZEF, -1);
  EXPECT_EQ(k.work.background_picture_on, -1);
  toggle_background_colour(k);
  EXPECT_EQ(s.RG, 0);
  EXPECT_EQ(k.work.fg_colour, 0);
  EXPECT_EQ(k.work.accent_colour, 13);
}

TEST_F(Mouse, HardCopyAsksUntilCancelled) {
  Kalvori& k = start({"key F6", "msgbox ok", "msgbox ok", "msgbox ok", "msgbox cancel", "answer"});
  prompt_text(k);
  std::size_t copies = 0, at = 0;
  while ((at = transcript().find("[hard copy view]", at)) != std::string::npos) ++copies, ++at;
  EXPECT_EQ(copies, 3u);
  // The box offers Cancel, with the information icon.
  EXPECT_NE(transcript().find(test::utf8("ダイナミックビュー: ハードコピーします (i)]")), std::string::npos);
}

TEST_F(Mouse, AbortGoesToTheEndOfTheComputation) {
  Kalvori& k = start({"key F2"});
  try {
    prompt_text(k);
    FAIL() << "F2 returned";
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::FinishComputation);
  }
  EXPECT_NE(transcript().find(test::utf8(" 強制中止しました")), std::string::npos);
}

TEST_F(Mouse, F3StepsTheLayoutAndF1OpensTheManualBelowOthers) {
  Kalvori& k = start({"key F3", "key F1", "answer"});
  k.work.view_initial_width = 3000;
  k.work.view_initial_height = 2600;
  k.work.work_folder = p->home.str();
  k.settings.GAMEN = 0;
  windows_topmost(k);
  prompt_text(k);
  EXPECT_EQ(k.settings.GAMEN, 1);
  EXPECT_FALSE(p->backend.topmost(Win::Main));
  EXPECT_NE(transcript().find("[run xdg-open \""), std::string::npos) << transcript();
  EXPECT_NE(transcript().find("KALVORI.TXT\"]"), std::string::npos) << transcript();
}

}  // namespace
}  // namespace kal
