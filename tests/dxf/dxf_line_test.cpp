// Line entities: the 3-4-5 segment on the traverse layer, the 0.05 m distance, the
// layers with and without texts, pen up, and the trimming at marks.
#include <gtest/gtest.h>

#include <cmath>

#include "dxf/dxf_fixture.h"
#include "point_table_raw.h"

namespace kal {
namespace {

using test::DxfEntity;
using test::DxfProgram;

// Two points at the given X, Y and the segment between them on `layer`, at 1:1000 with
// the sheet origin at 0, 0 (so sheet mm equal ground metres).
struct Segment : DxfProgram {
  Segment(double x2, double y2, double layer, std::vector<std::string> script = {})
      : DxfProgram(std::move(script)) {
    Work& w = k.work;
    set_point(1, "P1", 0, 0, 0, "90");
    set_point(2, "P2", x2, y2, 0, "90");
    TableWrites::count(k.points.point_count, 2);
    w.drawing_scale = 1000;
    w.view_axis_ratio = 1;
    w.vertex_layer = layer;
    w.dxf_line_type = 0;
    set_dxf_linetype_name(k);
    w.distance_decimals = 3;
    w.dxf_3d = 1;
  }
  std::vector<DxfEntity> write() {
    return written([&] {
      dxf_sheet_end(k, 1, k.work.sheet_u2, k.work.sheet_v2, k.work.work_p);
      dxf_sheet_end(k, 2, k.work.contour_level, k.work.work_o, k.work.work_s);
      write_dxf_line_between(k, 1, 2);
    });
  }
};

TEST(DxfLine, ThreeFourFiveOnTheTraverseLayer) {
  Segment s(3, 4, 8);
  const auto e = s.write();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].type, "LINE");
  EXPECT_EQ(e[0].groups, (std::vector<std::pair<int, std::string>>{{8, "8"},
                                                                   {6, "CONTINUOUS"},
                                                                   {10, " 0 "},
                                                                   {20, " 0 "},
                                                                   {30, " 0 "},
                                                                   {11, " 4 "},
                                                                   {21, " 3 "},
                                                                   {31, " 0 "}}));
  // D = 5, bearing 53.1301 degrees, text rotation 360 - 53.1301 - 90 + 180 - 360 =
  // 36.8699, the line's own direction on the sheet (east 4, north 3: atan2(3, 4)).
  const double a = std::atan2(3.0, 4.0) * 180 / M_PI;
  const double h = f32(1.8f), k3 = f32(0.3f);
  const double ca = 0.8, sa = 0.6;  // cos and sin of a
  const DxfEntity& distance = e[1];
  EXPECT_EQ(distance.text(8), "距離");
  EXPECT_EQ(distance.text(1), "５．０００");
  EXPECT_NEAR(distance.number(50), a, 1e-9);
  // Centred on the midpoint (2, 1.5), 5 characters of 0.6 h.
  EXPECT_NEAR(distance.number(10), 2 - ca * 5 * h * k3, 2e-6);
  EXPECT_NEAR(distance.number(20), 1.5 - sa * 5 * h * k3, 2e-6);
  EXPECT_EQ(distance.text(41), "0.6");
  EXPECT_EQ(distance.text(7), "KANJI");
  const DxfEntity& direction = e[2];
  EXPECT_EQ(direction.text(8), "方向角");
  EXPECT_EQ(direction.text(1), "５３－０７－４８");
  // 8 characters, one text height to the right of the reading direction.
  EXPECT_NEAR(direction.number(10), 2 - ca * 8 * h * k3 + sa * h, 2e-6);
  EXPECT_NEAR(direction.number(20), 1.5 - sa * 8 * h * k3 - ca * h, 2e-6);
  EXPECT_NEAR(s.k.work.horizontal_distance, 5, 1e-12);
}

TEST(DxfLine, TextsByLayerDistanceRoundingAndPenUp) {
  {
    // T = 20: 12.34 m is written to the 0.05 m.
    Segment s(12.34, 0, 8);
    s.k.work.distance_decimals = std::log10(20.0);
    const auto e = s.write();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].text(1), "１２．３５");
    EXPECT_DOUBLE_EQ(s.k.work.horizontal_distance, 12.35);
  }
  {
    // The area layer: a distance text and no direction; other layers: no text.
    Segment s(3, 4, 6);
    const auto e = s.write();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].text(8), "距離");
  }
  {
    Segment s(3, 4, 1);
    EXPECT_EQ(s.write().size(), 1u);
  }
  {
    // The traverse layer without distance decimals keeps its direction text.
    Segment s(3, 4, 8);
    s.k.work.distance_decimals = 0;
    const auto e = s.write();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].text(8), "方向角");
  }
  {
    // Pen up writes nothing; 3-D off leaves out the z groups.
    Segment s(3, 4, 8);
    s.k.work.dxf_line_type = 9;
    EXPECT_TRUE(s.write().empty());
    s.k.work.dxf_line_type = 1;
    set_dxf_linetype_name(s.k);
    s.k.work.dxf_3d = 2;
    const auto e = s.write();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].text(6), "DOT");
    for (const DxfEntity& x : e) EXPECT_FALSE(x.has(30) || x.has(31));
  }
}

// Point 1 plotted with `mark` (every point's mark), size 1.5, the segment leaving it at
// a bearing; gives how far from point 1 the LINE starts, in sheet mm.
double trimmed_start(const char* mark, double bearing, double length = 10, bool both = false) {
  const double x = length * std::cos(bearing * M_PI / 180), y = length * std::sin(bearing * M_PI / 180);
  Segment s(x, y, 1);
  Work& w = s.k.work;
  w.work_text_c = "0";
  w.plot_mark_text = mark;
  w.dxf_mark_size = 1.5;
  s.k.points.calc_points[s.k.points.point_capacity + 1] = 1;
  if (both) s.k.points.calc_points[s.k.points.point_capacity + 2] = 1;
  s.k.dxf.dxf_trim_asked = 1;  // trimming on, as after an answer other than "N"
  const auto e = s.write();
  EXPECT_EQ(e.size(), 1u);
  return std::hypot(e[0].number(10), e[0].number(20));
}

TEST(DxfLine, EndsTrimmedAtPlottedMarks) {
  EXPECT_NEAR(trimmed_start("○・", 30), 0.75, 1e-6);
  EXPECT_NEAR(trimmed_start("□＋", 30), 0.75 / std::cos(30 * M_PI / 180), 1e-6);
  // The triangle: straight up ends at the apex (m/2), straight down at a side (m/4). The
  // bearing of a vertical line comes out 0.0002 degrees off (the arc cosine's 1.00000000001),
  // which moves the apex end by 4e-6 mm.
  EXPECT_NEAR(trimmed_start("△・", 0), 0.75, 1e-5);
  EXPECT_NEAR(trimmed_start("△・", 180), 0.375, 1e-5);
  EXPECT_NEAR(trimmed_start("▽", 0), 0.375, 1e-5);
  // Marks without an outline never trim.
  for (const char* mark : {"・", "＋", "×", "＊", "●", "■", "§"})
    EXPECT_NEAR(trimmed_start(mark, 30), 0, 1e-9);
  // A segment shorter than its two trims (0.75 + 0.75) stays whole instead of coming out
  // reversed.
  EXPECT_NEAR(trimmed_start("○・", 30, 1.2, true), 0, 1e-9);
  EXPECT_NEAR(trimmed_start("○・", 30, 1.6, true), 0.75, 1e-6);
}

TEST(DxfLine, TheTrimmingQuestionIsAskedOnceAndNStopsIt) {
  for (const char* answer : {"answer N", "answer"}) {
    // Point 1 plotted with a circle mark; the segment written twice.
    Segment s(10, 0, 1, {answer});
    Work& w = s.k.work;
    w.work_text_c = "0";
    w.plot_mark_text = "○・";
    w.dxf_mark_size = 1.5;
    s.k.points.calc_points[s.k.points.point_capacity + 1] = 1;
    const bool trimmed = std::string(answer) == "answer";
    for (int pass = 0; pass < 2; ++pass) {
      const auto e = s.write();
      ASSERT_EQ(e.size(), 1u);
      EXPECT_NEAR(e[0].number(20), trimmed ? 0.75 : 0, 1e-5) << answer << pass;
    }
    EXPECT_EQ(s.k.dxf.dxf_trim_asked, 1);
    EXPECT_EQ(s.k.dxf.dxf_trim_off, trimmed ? 0 : 1);
  }
}

}  // namespace
}  // namespace kal
