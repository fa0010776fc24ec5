// What the drawing routines hand to the view, as the headless backend records it: stored
// points with their marks, names, code texts and heights, the marker of the point in
// hand, connection lines straight and as arcs (by radius and through three points) in
// their layers' colours and their line types' pens, hidden layers, the tool palette and
// the appending of vertices. Every position is worked out here from the view mapping:
// column = (Y - origin Y) / scale, row = height - (X - origin X) / scale.
#include <gtest/gtest.h>

#include <cmath>

#include "console/view.h"
#include "drawing/line_store.h"
#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "drawing/tool_palette.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "support/program.h"

namespace kal {
namespace {

constexpr double kPi = 3.14159265358979;

struct ViewDrawing : ::testing::Test {
  std::unique_ptr<test::TestProgram> prog = test::configured_program({}, 20);
  Kalvori& k = prog->k;
  Work& w = k.work;
  PointTable& p = k.points;
  LineStore& l = k.lines;

  void SetUp() override {
    // One view unit is 1 cm of the world; the view shows X -20..0 m and Y -5..15 m.
    w.view_scale = 0.01;
    w.view_axis_ratio = 1;
    w.view_origin_x = -20;
    w.view_origin_y = -5;
    w.view_height_px = 2000;
    w.view_width_px = 2000;
    w.view_char_size = 10;
    w.accent_colour = 13;
    k.settings.RG = 0;
    k.settings.ZEF = 1;
    k.settings.ZEE = k.settings.ZEG = k.settings.ZEI = 1;
    for (int i = 0; i <= 14; ++i) l.layer_flags[i] = 1;
  }
  void put(int i, double x, double y, const std::string& name, const std::string& code = "90", double z = 0) {
    CoordinateWrites::set(p.point_x, i, x);
    CoordinateWrites::set(p.point_y, i, y);
    CoordinateWrites::set(p.point_z, i, z);
    rename_point(k, i, name);
    TableWrites::codes(p.point_codes)[i] = code;
    if (i > p.point_count) TableWrites::count(p.point_count, i);
  }
  void vertex(int point, int type, int layer, const std::string& arc = "") {
    const double v = l.line_vertex_count + 1;
    set_vertex_count(l, v);
    set_vertex_point(l, v, static_cast<std::int16_t>(point));
    set_vertex_name(l, v, p.point_names[point]);
    set_vertex_type(l, v, static_cast<std::int16_t>(type));
    set_vertex_layer(l, v, static_cast<std::int16_t>(layer));
    set_vertex_arc(l, v, arc);
  }
  double col(double y) const { return (y - w.view_origin_y) / w.view_scale; }
  double row(double x) const { return w.view_height_px - (x - w.view_origin_x) / w.view_scale; }
  // What was drawn since the last take (the view is cleared in between).
  std::vector<DrawOp> take() {
    std::vector<DrawOp> ops;
    for (const DrawOp& op : prog->backend.ops(Win::View))
      if (op.kind != DrawOp::Clear) ops.push_back(op);
    k.pf.draw(Win::View, DrawOp{DrawOp::Clear});
    return ops;
  }
  static std::vector<DrawOp> of_kind(const std::vector<DrawOp>& ops, DrawOp::Kind kind) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : ops)
      if (op.kind == kind) out.push_back(op);
    return out;
  }
};

void expect_text(const DrawOp& op, double x, double y, int colour, const std::string& text) {
  EXPECT_EQ(op.kind, DrawOp::Text);
  EXPECT_NEAR(op.x1, x, 1e-6);
  EXPECT_NEAR(op.y1, y, 1e-6);
  EXPECT_EQ(op.colour, colour);
  EXPECT_EQ(op.text, text);
}

TEST_F(ViewDrawing, StoredPointWithMarkNameCodeAndHeight) {
  // X -5, Y 3: 8 m right of the left edge and 15 m above the bottom one: column 800,
  // row 2000 - 1500 = 500.
  put(1, -5, 3, "A1", "92abc", 12.5);
  w.marked_point = 1;
  plot_stored_point(k);
  std::vector<DrawOp> texts = of_kind(take(), DrawOp::Text);
  ASSERT_EQ(texts.size(), 3u);
  const double c = 800, r = 500, cs = 10;
  expect_text(texts[0], c + cs, r - cs, 1, "A1");                               // the name, blue
  expect_text(texts[1], c - cs, r - cs, 5, "◇");                                // the mark, cyan
  expect_text(texts[2], c + static_cast<double>(1.3f) * cs, r + cs, 4, "abc");  // the code, green

  plot_stored_point(k);
  std::vector<DrawOp> heights = of_kind(take(), DrawOp::GraphicText);
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_EQ(heights[0].text, " 12.50");
  EXPECT_NEAR(heights[0].x1, c + static_cast<double>(0.3f) * cs, 1e-6);
  EXPECT_NEAR(heights[0].y1, r - 3 * cs, 1e-6);
  EXPECT_EQ(heights[0].colour, 13);

  // Highlighted: the mark in red, the name in magenta.
  plot_stored_point_highlighted(k);
  texts = of_kind(take(), DrawOp::Text);
  EXPECT_EQ(texts[0].colour, 3);
  EXPECT_EQ(texts[1].colour, 2);
  // On a white background the mark is black.
  k.settings.RG = 15;
  plot_stored_point(k);
  texts = of_kind(take(), DrawOp::Text);
  EXPECT_EQ(texts[1].colour, 0);
}

TEST_F(ViewDrawing, MarksAndCodeTextsByTheCodesSecondByte) {
  struct Case {
    std::string code, mark, text;
  } cases[] = {
      {"92abc", "◇", "abc"},
      {"93", "□", ""},
      {"94", "△", ""},
      {"95", "○", ""},
      {"96", "§", ""},
      {"97x", "×", "x"},
      {"98", "＋", ""},
      {"99", "＊", ""},
      {"90", "・", ""},
      {"91", "・", ""},
      {"9Xabc", "・", "Xabc"},
      {"9", "・", ""},
      {"", "・", ""},
      {"9ヂ", "・", "ヂ"},
      {"9212345678901234567890123", "◇", "12345678901234567890"},
  };
  w.marked_point = 1;
  for (const Case& c : cases) {
    put(1, -5, 3, "A1", c.code);
    plot_stored_point(k);
    std::vector<DrawOp> texts = of_kind(take(), DrawOp::Text);
    ASSERT_EQ(texts.size(), 3u) << c.code;
    EXPECT_EQ(texts[1].text, c.mark) << c.code;
    EXPECT_EQ(texts[2].text, c.text) << c.code;
  }
}

TEST_F(ViewDrawing, SettingsAndTheViewsEdgesDecideWhatIsDrawn) {
  put(1, -5, 3, "A1", "92", 0);
  w.marked_point = 1;
  // A dot instead of the mark: a filled circle of radius 2 in cyan; no height for Z 0.
  k.settings.ZEG = -1;
  plot_stored_point(k);
  std::vector<DrawOp> ops = take();
  std::vector<DrawOp> dots = of_kind(ops, DrawOp::Circle);
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_TRUE(dots[0].filled);
  EXPECT_EQ(dots[0].r, 2);
  EXPECT_EQ(dots[0].colour, 11);
  EXPECT_NEAR(dots[0].x1, 800, 1e-9);
  EXPECT_NEAR(dots[0].y1, 500, 1e-9);
  EXPECT_EQ(of_kind(ops, DrawOp::Text).size(), 1u);  // the name alone
  EXPECT_TRUE(of_kind(ops, DrawOp::GraphicText).empty());
  // A point exactly on the left edge, and one beyond the top, draw nothing.
  k.settings.ZEG = 1;
  put(1, -5, -5, "A1");
  plot_stored_point(k);
  put(1, 0.01, 3, "A1");
  plot_stored_point(k);
  EXPECT_TRUE(take().empty());
  // The height 1e-8 standing for none is shown as 0.
  put(1, -5, 3, "A1", "90", 1e-8);
  plot_stored_point(k);
  std::vector<DrawOp> heights = of_kind(take(), DrawOp::GraphicText);
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_EQ(heights[0].text, " 0.00");
}

TEST_F(ViewDrawing, AfterAFullRedrawNoOldMarkerIsDrawnBack) {
  // The redraw cleared the marker with the rest: the next point in hand is the only
  // marker drawn, never an old one in the view's top left corner.
  w.marker_shown = 0;
  w.cur_x = -10, w.cur_y = 0, w.cur_name = "P1";
  plot_current_point(k);
  redraw_view(k);
  take();
  w.cur_x = -12, w.cur_y = 2, w.cur_name = "P2";
  plot_current_point(k);
  std::vector<DrawOp> texts = of_kind(take(), DrawOp::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "+");
  EXPECT_EQ(texts[1].text, "P2");
}

TEST_F(ViewDrawing, MarkerOfThePointInHandAndTheOneBefore) {
  w.marker_shown = 1;  // the view was just cleared
  w.cur_x = -10, w.cur_y = 0, w.cur_name = "P1";
  plot_current_point(k);
  w.cur_x = -12, w.cur_y = 2, w.cur_name = "P2";
  plot_current_point(k);
  std::vector<DrawOp> texts = of_kind(take(), DrawOp::Text);
  ASSERT_EQ(texts.size(), 6u);
  const double cs = 10, dx = static_cast<double>(0.3f) * cs;
  // The first marker in red; then the first drawn back in yellow and magenta; the second
  // in red. Each label follows its "+" (one byte of half the font size).
  expect_text(texts[0], col(0) - dx, row(-10) - cs, 2, "+");
  EXPECT_EQ(texts[1].colour, 2);
  EXPECT_EQ(texts[1].text, "P1");
  EXPECT_NEAR(texts[1].y1, row(-10) - cs, 1e-9);
  EXPECT_GT(texts[1].x1, texts[0].x1);
  expect_text(texts[2], col(0) - dx, row(-10) - cs, 6, "+");
  EXPECT_EQ(texts[3].colour, 3);
  EXPECT_EQ(texts[3].text, "P1");
  expect_text(texts[4], col(2) - dx, row(-12) - cs, 2, "+");
  EXPECT_EQ(texts[5].text, "P2");
  EXPECT_EQ(w.marker_col, col(2));
  EXPECT_EQ(w.marker_row, row(-12));
  EXPECT_EQ(w.marked_point_label, "P2");

  // With a leg from the occupied point, in green.
  w.occupied_x = -10, w.occupied_y = 0;
  plot_point_with_line(k);
  std::vector<DrawOp> lines = of_kind(take(), DrawOp::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].colour, 9);
  EXPECT_NEAR(lines[0].x1, col(0), 1e-9);
  EXPECT_NEAR(lines[0].y1, row(-10), 1e-9);
  EXPECT_NEAR(lines[0].x2, col(2), 1e-9);
  EXPECT_NEAR(lines[0].y2, row(-12), 1e-9);
}

TEST_F(ViewDrawing, PointChainJoinsTheSelectionInTheLayersColour) {
  put(1, -10, 0, "A");
  put(2, -10, 5, "B");
  put(3, -15, 5, "C");
  p.point_selection[0] = 1, p.point_selection[1] = 2, p.point_selection[2] = 3;
  w.selection_last = 2;
  w.vertex_layer = 9;
  w.marker_shown = 1;
  draw_point_chain(k);
  std::vector<DrawOp> ops = take();
  std::vector<DrawOp> lines = of_kind(ops, DrawOp::Line);
  ASSERT_EQ(lines.size(), 3u);  // the first of no length
  EXPECT_EQ(lines[1].colour, 9);
  EXPECT_NEAR(lines[1].x1, col(0), 1e-9);
  EXPECT_NEAR(lines[1].x2, col(5), 1e-9);
  EXPECT_NEAR(lines[2].y1, row(-10), 1e-9);
  EXPECT_NEAR(lines[2].y2, row(-15), 1e-9);
  int yellow = 0, red = 0;
  for (const DrawOp& t : of_kind(ops, DrawOp::Text)) {
    yellow += t.colour == 6;
    red += t.colour == 2 && t.text == "+";
  }
  EXPECT_EQ(yellow, 2);
  EXPECT_EQ(red, 3);
  EXPECT_EQ(w.selection_pos, 3);
}

TEST_F(ViewDrawing, LineTypePens) {
  const std::pair<std::string, int> cases[] = {{"0", 0}, {"1", 2}, {"2", 2}, {"3", 1}, {"4", 1},
                                               {"5", 3}, {"6", 3}, {"7", 4}, {"8", 4}, {"9", 5}};
  for (const auto& [text, style] : cases) {
    w.line_type_text = text;
    set_line_style_for_type(k);
    std::vector<DrawOp> ops = take();
    ASSERT_EQ(ops.size(), 1u) << text;
    EXPECT_EQ(ops[0].colour, style) << text;
  }
  for (const char* other : {"10", "", " 1"}) {
    w.line_type_text = other;
    set_line_style_for_type(k);
    EXPECT_TRUE(take().empty()) << other;
  }
}

TEST_F(ViewDrawing, ConnectionLinesInLayerColoursAndPens) {
  put(1, -10, 0, "A");
  put(2, -10, 10, "B");
  put(3, -15, 10, "C");
  put(4, -15, 0, "D");
  vertex(1, 9, 1);
  vertex(2, 0, 2);   // A-B solid, dark blue
  vertex(3, 3, 5);   // B-C dashed, red
  vertex(4, 9, 5);   // pen up: drawn with the invisible pen
  vertex(1, 7, 4);   // D-A dash-dot-dot on layer 4, hidden below
  vertex(2, 1, 1);   // A-B on layer 1, hidden with layer 0
  vertex(3, 0, 20);  // a layer without an entry: not drawn, no error
  l.layer_flags[4] = -1;
  l.layer_flags[0] = -1;
  draw_connection_lines(k);
  std::vector<DrawOp> ops = take();
  std::vector<DrawOp> lines = of_kind(ops, DrawOp::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].colour, 2);
  EXPECT_NEAR(lines[0].x1, col(0), 1e-9);
  EXPECT_NEAR(lines[0].y1, row(-10), 1e-9);
  EXPECT_NEAR(lines[0].x2, col(10), 1e-9);
  EXPECT_NEAR(lines[0].y2, row(-10), 1e-9);
  EXPECT_EQ(lines[1].colour, 5);
  EXPECT_NEAR(lines[1].y2, row(-15), 1e-9);
  // The pen of each segment is set just before it.
  std::vector<int> styles;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::LineStyle) styles.push_back(op.colour);
  EXPECT_EQ(styles, (std::vector<int>{0, 1, 5, 4, 2, 0}));
  EXPECT_EQ(w.plot_index, 8);

  // Hidden lines draw nothing.
  k.settings.ZEF = -1;
  draw_connection_lines(k);
  EXPECT_TRUE(take().empty());
}

TEST_F(ViewDrawing, VerticesFollowTheirPointsByName) {
  put(1, -10, 0, "A");
  put(5, -10, 10, "B");
  vertex(1, 9, 1);
  vertex(5, 0, 1);
  // The vertex holds the name B while point 5 is Q (as a line file written before a
  // rename holds it), and point 8 bears B: the vertex is drawn to point 8 and keeps it.
  put(5, -10, 10, "Q");
  set_vertex_name(l, 2, "B");
  put(8, -12, 4, "B");
  draw_connection_lines(k);
  std::vector<DrawOp> lines = of_kind(take(), DrawOp::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].x2, col(4), 1e-9);
  EXPECT_NEAR(lines[0].y2, row(-12), 1e-9);
  EXPECT_EQ(l.line_vertex_point[2], 8);
  // No point bears the name any more: the vertex keeps its number.
  put(8, -12, 4, "R");
  draw_connection_lines(k);
  EXPECT_EQ(l.line_vertex_point[2], 8);
  take();
  // A vertex beyond point_count is skipped.
  set_vertex_point(l, 2, 12);
  set_vertex_name(l, 2, "none");
  draw_connection_lines(k);
  EXPECT_TRUE(of_kind(take(), DrawOp::Line).empty());
}

TEST_F(ViewDrawing, ArcsByRadiusCentresAndAngles) {
  // A at X -10, Y 0 and B at X -10, Y 10; radius 10: the centre lies 8.660 m off the
  // chord's middle (5 m from each end): sqrt(100 - 25).
  put(1, -10, 0, "A");
  put(2, -10, 10, "B");
  const double off = std::sqrt(75.0);
  struct Case {
    std::string arc;
    double cx, cy, start, end;
  } cases[] = {
      {" 10 0", -10 - off, 5, 240, 300},  // left of A->B (east), the shorter arc
      {" 10 1", -10 + off, 5, 120, 60},   // the longer arc, centre on the other side
      {"-10 0", -10 + off, 5, 60, 120},   // right of the chord, from B back to A
  };
  for (const Case& c : cases) {
    set_vertex_count(l, 0);
    vertex(1, 9, 3);
    vertex(2, 0, 3, c.arc);
    w.plot_index = 2;
    w.arc_radius = string_to_number(c.arc);
    ASSERT_TRUE(compute_arc_geometry(k));
    EXPECT_NEAR(w.work_ab, c.cx, 1e-9) << c.arc;
    EXPECT_NEAR(w.work_b, c.cy, 1e-9) << c.arc;
    EXPECT_NEAR(w.arc_start_angle, c.start, 1e-9) << c.arc;
    EXPECT_NEAR(w.arc_end_angle, c.end, 1e-9) << c.arc;

    // On the view: one circle call about the centre, radius 10 m = 1000 units, from the
    // start to the end angle as fractions of a turn; no straight line.
    draw_connection_lines(k);
    std::vector<DrawOp> ops = take();
    EXPECT_TRUE(of_kind(ops, DrawOp::Line).empty());
    std::vector<DrawOp> circles = of_kind(ops, DrawOp::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0].x1, col(c.cy), 1e-6);
    EXPECT_NEAR(circles[0].y1, row(c.cx), 1e-6);
    EXPECT_NEAR(circles[0].r, 1000, 1e-9);
    EXPECT_NEAR(circles[0].start, c.start / 360, 1e-12);
    EXPECT_NEAR(circles[0].end, c.end / 360, 1e-12);
    EXPECT_EQ(circles[0].colour, 3);
    // The start of the arc (clockwise from the start angle as seen) is A or B.
    double sx = circles[0].x1 + 1000 * std::cos(2 * kPi * circles[0].start);
    double sy = circles[0].y1 + 1000 * std::sin(2 * kPi * circles[0].start);
    const bool from_a = string_to_number(c.arc) > 0;
    EXPECT_NEAR(sx, col(from_a ? 0 : 10), 1e-6) << c.arc;
    EXPECT_NEAR(sy, row(-10), 1e-6) << c.arc;
  }
  // A full circle: a vertex on the point before it, radius 3.
  set_vertex_count(l, 0);
  vertex(1, 9, 3);
  vertex(1, 0, 3, " 3 0");
  draw_connection_lines(k);
  std::vector<DrawOp> circles = of_kind(take(), DrawOp::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0].x1, col(0), 1e-9);
  EXPECT_NEAR(circles[0].r, 300, 1e-9);
  EXPECT_EQ(circles[0].start, circles[0].end);
  // A radius text that reads 0 draws nothing.
  set_vertex_arc(l, 2, " 0 1");
  draw_connection_lines(k);
  std::vector<DrawOp> none = take();
  EXPECT_TRUE(of_kind(none, DrawOp::Circle).empty());
  EXPECT_TRUE(of_kind(none, DrawOp::Line).empty());
}

TEST_F(ViewDrawing, LargeArcsAreDrawnInChordsOnTheCircle) {
  // At 1 mm a unit, radius 10 m is 10,000 units: chords of about a third of a degree.
  w.view_scale = 0.001;
  w.view_origin_x = -9;
  w.view_origin_y = 5;
  put(1, -10, 0, "A");
  put(2, -10, 10, "B");
  vertex(1, 9, 3);
  vertex(2, 0, 3, " 10 0");
  draw_connection_lines(k);
  std::vector<DrawOp> ops = take();
  EXPECT_TRUE(of_kind(ops, DrawOp::Circle).empty());
  std::vector<DrawOp> lines = of_kind(ops, DrawOp::Line);
  // 60 degrees in chords of about 60 / 180: some 180 positions, each joined to the one
  // before (the first to itself).
  EXPECT_GE(lines.size(), 180u);
  EXPECT_LE(lines.size(), 181u);
  const double cc = col(5), cr = row(-10 - std::sqrt(75.0));
  for (const DrawOp& line : lines) EXPECT_NEAR(std::hypot(line.x2 - cc, line.y2 - cr), 10000, 1e-3);
  EXPECT_NEAR(lines.front().x1, col(0), 0.01);
  EXPECT_NEAR(lines.back().x2, col(10), 0.01);
  EXPECT_NEAR(lines.back().y2, row(-10), 0.01);
}

TEST_F(ViewDrawing, ArcThroughThreePoints) {
  // A and B on the circle of radius 5 about X -10, Y 5; P on it between them (the
  // shorter arc, its top) or opposite (the longer one).
  put(1, -10 + 3, 1, "A");
  put(2, -10 + 3, 9, "B");
  struct Case {
    double px, py;
    const char* flag;
  } cases[] = {{-10 + 5, 5, "0"}, {-10 - 5, 5, "1"}, {-10 - 3, 1, "1"}};
  for (const Case& c : cases) {
    set_vertex_count(l, 0);
    vertex(1, 9, 3);
    vertex(2, 0, 3);
    w.cur_x = c.px, w.cur_y = c.py;
    ASSERT_TRUE(set_three_point_arc(k));
    const Sjis& arc = l.line_vertex_arc[2];
    EXPECT_EQ(arc.back(), c.flag[0]) << arc;
    EXPECT_NEAR(std::fabs(string_to_number(arc)), 5, 1e-9);
    // Read back, the arc's centre is the circle's.
    w.plot_index = 2;
    w.arc_radius = string_to_number(arc);
    ASSERT_TRUE(compute_arc_geometry(k));
    EXPECT_NEAR(w.work_ab, -10, 1e-9);
    EXPECT_NEAR(w.work_b, 5, 1e-9);
    EXPECT_EQ(l.line_vertex_count, 2);  // P is not appended
  }
  // P on the line through A and B (ahead, between, behind), or on A: no circle.
  for (double py : {13.0, 5.0, -3.0, 1.0}) {
    set_vertex_arc(l, 2, Sjis());
    w.cur_x = -7, w.cur_y = py;
    EXPECT_FALSE(set_three_point_arc(k)) << py;
    EXPECT_TRUE(l.line_vertex_arc[2].empty());
  }
  EXPECT_NE(k.pf.screen.row_text(k.pf.screen.cursor_row() - 1).find("計算出来ません"), std::string::npos);
}

TEST_F(ViewDrawing, ArcOfATypedRadius) {
  put(1, -10, 0, "A");
  put(2, -10, 10, "B");
  vertex(1, 9, 3);
  vertex(2, 0, 3);
  ASSERT_TRUE(set_radius_arc(k, 12.5, 0));
  EXPECT_EQ(l.line_vertex_arc[2], " 12.5 0");
  ASSERT_TRUE(set_radius_arc(k, 12.5, 1));
  EXPECT_EQ(l.line_vertex_arc[2], "-12.5 1");
  ASSERT_TRUE(set_radius_arc(k, -12.5, 1));
  EXPECT_EQ(l.line_vertex_arc[2], " 12.5 1");
  EXPECT_FALSE(set_radius_arc(k, 0, 0));
  EXPECT_EQ(l.line_vertex_arc[2], " 12.5 1");
  // compute_arc_geometry refuses a radius of 0 instead of dividing by it.
  w.plot_index = 2;
  w.arc_radius = 0;
  EXPECT_FALSE(compute_arc_geometry(k));
}

TEST_F(ViewDrawing, AppendingReplacesRetracedSegments) {
  put(1, -10, 0, "A");
  put(2, -10, 10, "B");
  put(3, -15, 10, "C");
  w.palette_mode = 1;
  w.current_layer = 2;
  w.erase_line_mode = -1;
  vertex(1, 9, 2);
  vertex(2, 0, 2);  // A-B on layer 2
  vertex(3, 0, 2);  // B-C
  vertex(2, 9, 4);  // pen up at B
  vertex(1, 0, 4);  // B-A on layer 4
  vertex(2, 9, 2);  // pen up at B, then from B to A again:
  w.last_point = 1;
  w.current_line_type = 3;
  ASSERT_TRUE(append_line_vertex(k));
  // A-B of layer 2 is cut (type 9) and wiped in the background colour, and so is the
  // pen-up vertex 6 that happens to join A and B; B-A of layer 4 stays; the new vertex
  // carries the current type and layer.
  EXPECT_EQ(l.line_vertex_type[2], 9);
  EXPECT_EQ(l.line_vertex_type[5], 0);
  EXPECT_EQ(l.line_vertex_count, 7);
  EXPECT_EQ(l.line_vertex_point[7], 1);
  EXPECT_EQ(l.line_vertex_type[7], 3);
  EXPECT_EQ(l.line_vertex_layer[7], 2);
  EXPECT_EQ(l.line_vertex_name[7], "A");
  EXPECT_EQ(l.line_vertex_type[6], 9);
  std::vector<DrawOp> lines = of_kind(take(), DrawOp::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].colour, 0);
  EXPECT_EQ(lines[1].colour, 0);
  // With 線潰し on, the segment of the other layer goes too.
  w.erase_line_mode = 1;
  vertex(2, 9, 2);
  ASSERT_TRUE(append_line_vertex(k));
  EXPECT_EQ(l.line_vertex_type[5], 9);
  // Outside line input nothing is replaced.
  w.palette_mode = 2;
  vertex(2, 9, 2);
  ASSERT_TRUE(append_line_vertex(k));
  EXPECT_EQ(l.line_vertex_type[9], 3);
  // A full store takes nothing.
  set_vertex_count(l, l.line_vertex_point.bound());
  EXPECT_FALSE(append_line_vertex(k));
  EXPECT_EQ(l.line_vertex_count, l.line_vertex_point.bound());
}

TEST_F(ViewDrawing, ToolPaletteInPointRegistration) {
  put(1, -10, 0, "A");
  put(7, -12, 0, "N7");
  w.readout_mode = 1;
  w.palette_mode = 2;
  w.last_point = 1;
  w.current_line_type = 9;
  w.current_layer = 0;
  w.point_mark = 3;
  w.view_font_size = 9;
  w.view_font_offset = 2;
  l.layer_flags[10] = -1;
  k.settings.RG = 15;
  w.layer_input = 3;
  draw_tool_palette(k);
  std::vector<DrawOp> ops = take();
  EXPECT_EQ(w.current_layer, 1);
  EXPECT_EQ(w.layer_input, 3);  // the layer last answered stays
  EXPECT_EQ(w.tool_frame_colour, 5);
  EXPECT_EQ(w.palette_fill_colour, 11);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().kind, DrawOp::FontSize);
  EXPECT_EQ(ops.front().r, 9);
  EXPECT_EQ(ops.back().kind, DrawOp::FontSize);
  EXPECT_EQ(ops.back().r, 11);
  std::vector<DrawOp> boxes = of_kind(ops, DrawOp::FilledBox);
  // The name strip, the column, the row of type 9, the row of layers 0/1, the mark
  // column and the row of mark 3.
  ASSERT_EQ(boxes.size(), 6u);
  auto box_is = [](const DrawOp& b, double x1, double y1, double x2, double y2, int colour) {
    EXPECT_EQ(b.x1, x1);
    EXPECT_EQ(b.y1, y1);
    EXPECT_EQ(b.x2, x2);
    EXPECT_EQ(b.y2, y2);
    EXPECT_EQ(b.colour, colour);
  };
  box_is(boxes[0], 0, 20, 120, 50, 15);
  box_is(boxes[1], 0, 50, 80, 890, 11);
  box_is(boxes[2], 0, 410, 80, 450, 5);
  box_is(boxes[3], 0, 570, 80, 610, 5);
  box_is(boxes[4], 80, 50, 120, 450, 11);
  box_is(boxes[5], 80, 170, 120, 210, 5);
  std::vector<DrawOp> texts = of_kind(ops, DrawOp::Text);
  // The newest point's name in the strip.
  expect_text(texts[0], 0, 24, 2, " N7");
  expect_text(texts[1], 2, 60, 0, "0-----");
  expect_text(texts[9], 2, 380, 0, "8--‥--");
  expect_text(texts[10], 2, 420, 0, "9 null");
  expect_text(texts[11], 2, 460, 0, "３点円");
  expect_text(texts[12], 10, 500, 0, "back");
  expect_text(texts[13], 2, 540, 0, "線潰し");
  // Layer swatches: reversed dim colours, the contour row labelled, "×" after the hidden.
  expect_text(texts[14], 10, 580, 0, "    ");
  EXPECT_EQ(texts[14].mode, 1);
  expect_text(texts[19], 10, 780, 5, "ｺﾝﾀ ");
  EXPECT_EQ(texts[19].mode, 1);
  EXPECT_EQ(texts[20].text, "×");
  EXPECT_EQ(texts[20].mode, 4);
  EXPECT_GT(texts[20].x1, 10);
  EXPECT_EQ(texts[20].y1, 780);
  expect_text(texts[23], 90, 100, 0, "・");
  expect_text(texts[31], 90, 420, 0, "＊");
  EXPECT_EQ(texts.size(), 32u);

  // Line input: no mark column, the current point's name; lines hidden: no palette.
  w.palette_mode = 1;
  w.erase_line_mode = 1;
  draw_tool_palette(k);
  ops = take();
  EXPECT_EQ(of_kind(ops, DrawOp::Text)[0].text, " A");
  EXPECT_EQ(of_kind(ops, DrawOp::FilledBox).size(), 4u);
  ASSERT_EQ(of_kind(ops, DrawOp::Box).size(), 1u);  // the 線潰し row outlined
  k.settings.ZEF = -1;
  draw_tool_palette(k);
  ops = take();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].r, 11);
}

}  // namespace
}  // namespace kal
