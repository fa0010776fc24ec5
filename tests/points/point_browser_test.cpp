// The point browser: leafing, jumping, taking, buttons and the correction of a row.
#include "points/point_browser.h"

#include "point_fixture.h"

namespace kal {
namespace {

struct Browser : test::PointFixture {
  Kalvori& table(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    put(k, 1, "BM1", 100, 200, 5.5, "90");
    put(k, 2, "A1", 110.1234, 230, 0, "91ABC");
    put(k, 3, "A2", 120, 240);
    put(k, 5, "ABCDEFGHIJKLMNOP", 1, 2, 3, "9012345678");
    k.work.direction_angle = 2;
    return k;
  }
  static std::vector<std::string> enter_after(std::vector<std::string> s) {
    s.push_back("key Enter");
    return s;
  }
};

TEST_F(Browser, RowsOfThePointTable) {
  Kalvori& k = table({});
  // Columns: number 0-4, name 6-17, X 19-29, Y 31-41, Z 43-51, code from 53.
  EXPECT_EQ(browser_row(k, 2), "    2 A1" + std::string(15, ' ') + "110.123     230.000     0.000 91ABC");
  EXPECT_EQ(browser_row(k, 4), "    4  4" + std::string(17, ' ') + "0.000       0.000     0.000 ");
  // A name of 16 characters pushes the fields 4 columns right; the code keeps 5.
  EXPECT_EQ(browser_row(k, 5), "    5 ABCDEFGHIJKLMNOP       1.000       2.000     3.000 90123");
  EXPECT_EQ(name_overflow("ABCDEFGHIJKLM"), 1);
  EXPECT_EQ(name_overflow("ABCDEFGHIJKL   "), 0);
  EXPECT_EQ(name_overflow("ABCDEFGHIJKLMNOPQRS"), 4);
}

TEST_F(Browser, LeafsAndTakes) {
  struct Case {
    std::vector<std::string> script;
    double start, taken;
    const char* key;
  } cases[] = {
      {{"key Down", "key Down", "key Enter"}, 2, 4, "\r"},
      {{"type +", "type -", "type -", "type ="}, 2, 1, "="},
      {{"key Up", "key Up", "type p"}, 2, 1, "p"},  // up at point 1 stays at 1
      {{"key Down", "type P"}, 20, 20, "P"},        // down at the capacity stays
      {{"key Enter"}, 0, 1, "\r"},                  // a start below 1
      {{"key Enter"}, 25, 20, "\r"},                // a start above the capacity
      {{"click main 10 10", "click main 10 10", "rclick main 10 10"}, 2, 4, "\r"},  // buttons
  };
  for (const Case& c : cases) {
    Kalvori& k = table(c.script);
    k.work.direction_angle = c.start;
    const Sjis closing = browse_points_from(k);
    EXPECT_EQ(k.work.direction_angle, c.taken) << c.script[0];
    EXPECT_EQ(closing, c.key) << c.script[0];
    EXPECT_EQ(k.work.marked_point, c.taken);
    EXPECT_EQ(k.pf.screen.cursor_column(), 0);
    EXPECT_EQ(k.pf.screen.text_color(), 7);
    EXPECT_FALSE(k.pf.rt.mouse_event_on(2));  // a later press changes nothing
  }
}

TEST_F(Browser, StepsBackInColour2) {
  Kalvori& k = table({"key Up", "key Enter"});
  browse_points_from(k);
  // Row 0: point 2 (the colour in force), row 1: point 1 after a step back.
  EXPECT_EQ(k.pf.screen.row_text(1).substr(0, 9), "    1 BM1");
  EXPECT_EQ(k.pf.screen.cell(4, 1).fg, 2)
      << k.pf.screen.row_text(0) << "|" << k.pf.screen.row_text(1) << "|" << k.pf.screen.row_text(2);
  EXPECT_EQ(k.pf.screen.cursor_row(), 1);  // the row of the point taken
}

TEST_F(Browser, JumpsByName) {
  Kalvori& k = table({"key Left", "answer A2", "key Enter"});
  browse_points_from(k);
  EXPECT_EQ(k.work.direction_angle, 3);
  EXPECT_TRUE(contains(transcript(), "[J,M,Q] 5 ")) << transcript();
}

TEST_F(Browser, StartsAtTheNextNumber) {
  Kalvori& k = table({"key Enter"});
  k.work.next_point_no = 6;
  browse_points(k);
  EXPECT_EQ(k.work.direction_angle, 6);
}

TEST_F(Browser, CorrectsTheNameInPlace) {
  // Right: edit mode on the name of point 2; "BZ" over "A1"; Enter takes the row.
  Kalvori& k = table(enter_after({"key Right", "type BZ", "key Enter"}));
  set_vertex_count(k.lines, 2);
  set_vertex_point(k.lines, 1, 2);
  set_vertex_name(k.lines, 1, "A1");
  set_vertex_point(k.lines, 2, 3);
  set_vertex_name(k.lines, 2, "A2");
  browse_points_from(k);
  EXPECT_EQ(k.points.point_names[2], "BZ");
  EXPECT_EQ(k.lines.line_vertex_name[1], "BZ");
  EXPECT_EQ(k.lines.line_vertex_name[2], "A2");
  // Fields left as shown keep every stored digit.
  EXPECT_EQ(k.points.point_x[2], 110.1234);
  // A short code left as shown keeps its text: the blanks after it on the row are no part
  // of it.
  EXPECT_EQ(k.points.point_codes[2], "91ABC");
  EXPECT_TRUE(contains(p->backend.transcript(), "[sound ding.wav]")) << p->backend.transcript();
  EXPECT_EQ(k.work.direction_angle, 2);
}

TEST_F(Browser, ANumberNameGetsItsBlank) {
  Kalvori& k = table(enter_after({"key Right", "type 12", "key Enter"}));
  browse_points_from(k);
  EXPECT_EQ(k.points.point_names[2], " 12");
}

TEST_F(Browser, CorrectsACoordinate) {
  // The X field of point 2 is "    110.123" at columns 19-29; its "1" of the hundreds at 23.
  std::vector<std::string> s = {"key Right"};
  for (int i = 6; i < 23; ++i) s.push_back("key Right");
  s.push_back("type 5");
  s.push_back("key Enter");
  Kalvori& k = table(enter_after(s));
  browse_points_from(k);
  EXPECT_EQ(k.points.point_x[2], 510.123);
  EXPECT_EQ(k.points.point_y[2], 230);
}

TEST_F(Browser, RefusesARowWithAValueNoPointMayHave) {
  // Overtyped in point 2's row: X (columns 19-29, "110.123" from 23) with 1D300, or Z
  // (columns 43-51, "0.000" from 47) with 18D305, which drawn as a height with two
  // decimals is more than any double. The row changes nothing and is shown again; the
  // next Enter takes the point as it was.
  struct Case {
    int column;
    const char* typed;
  };
  for (const Case& c : {Case{23, "1D300  "}, Case{46, "18D305"}}) {
    SCOPED_TRACE(c.typed);
    std::vector<std::string> s;
    for (int i = 6; i <= c.column; ++i) s.push_back("key Right");
    s.push_back(std::string("type ") + c.typed);
    s.push_back("key Enter");
    Kalvori& k = table(enter_after(s));
    k.settings.ZEI = 1;
    browse_points_from(k);
    EXPECT_EQ(k.points.point_x[2], 110.1234);
    EXPECT_EQ(k.points.point_y[2], 230);
    EXPECT_EQ(k.points.point_z[2], 0);
    EXPECT_EQ(k.points.point_names[2], "A1");
    EXPECT_TRUE(contains(p->backend.transcript(), test::utf8(" 座標が大きすぎます")))
        << p->backend.transcript();
    EXPECT_EQ(k.work.direction_angle, 2);
  }
}

// The number field of a row typed over is one number or the row is refused: "3," or
// "3a" over point 2's number is no number (it was read as 3, and point 2's row went onto
// point 3, renaming it A1).
TEST_F(Browser, RefusesARowWhoseNumberIsNoNumber) {
  for (const char* typed : {"3,", "3a", "3.5"}) {
    SCOPED_TRACE(typed);
    // Right enters the edit at column 6; three Lefts reach column 3 of the number field.
    Kalvori& k = table(enter_after(
        {"key Right", "key Left", "key Left", "key Left", std::string("type ") + typed, "key Enter"}));
    browse_points_from(k);
    EXPECT_EQ(k.points.point_names[3], "A2");
    EXPECT_EQ(k.points.point_x[3], 120);
    EXPECT_EQ(k.points.point_names[2], "A1");
    EXPECT_EQ(k.points.point_x[2], 110.1234);
    EXPECT_EQ(k.work.direction_angle, 2);
  }
}

TEST_F(Browser, RefusesARowThatIsNoPointRow) {
  // Up from the row of point 2 to the prompt row above it.
  Kalvori& k = table(enter_after({"key Right", "key Up", "key Enter"}));
  k.pf.print("Q? ", nl);
  browse_points_from(k);
  EXPECT_EQ(k.points.point_names[2], "A1");
  EXPECT_EQ(k.work.direction_angle, 2);
  // The refused row was written over with the current point.
  EXPECT_EQ(k.pf.screen.row_text(0).substr(0, 8), "    2 A1");
}

// A row taken as shown (Right into the edit, Enter) stores nothing new: a name with a
// leading zero, values too long for their columns (shown after a "%", the fields behind
// them shifted), a value the row shows rounded, and a name longer than its field each
// keep every digit and character.
TEST_F(Browser, ARowTakenAsShownKeepsThePointWhole) {
  struct Pt {
    const char* name;
    double x, y, z;
    const char* code;
  };
  const Pt cases[] = {
      {"01", 1, 2, 3, "90"},
      {"P2", 12345678.5, -1234567.25, 123456.125, "9A"},
      {"A 1", 0.0004, -0.0006, 0.12345, ""},
      {"基準点基準点基準点基準", 100, 200, 0, "12"},
  };
  for (const Pt& c : cases) {
    SCOPED_TRACE(c.name);
    Kalvori& k = table(enter_after({"key Right", "key Enter"}));
    put(k, 2, c.name, c.x, c.y, c.z, c.code);
    browse_points_from(k);
    EXPECT_EQ(k.points.point_names[2], c.name);
    EXPECT_EQ(k.points.point_x[2], c.x);
    EXPECT_EQ(k.points.point_y[2], c.y);
    EXPECT_EQ(k.points.point_z[2], c.z);
    EXPECT_EQ(k.points.point_codes[2], c.code);
  }
}

TEST_F(Browser, EscLeavesTheEditWithoutChange) {
  Kalvori& k = table(enter_after({"key Right", "type X", "key Esc"}));
  browse_points_from(k);
  EXPECT_EQ(k.points.point_names[2], "A1");
}

}  // namespace
}  // namespace kal
