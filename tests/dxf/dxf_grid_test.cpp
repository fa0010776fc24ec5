// The grid: the worked example on an unturned sheet, a sheet turned by 90 and 270, and
// intervals of 0 or less.
#include <gtest/gtest.h>

#include "dxf/dxf_fixture.h"

namespace kal {
namespace {

using test::DxfEntity;
using test::DxfProgram;

void example_sheet(DxfProgram& p) {
  Work& w = p.k.work;
  w.paper_width = 0.198;   // W = 198 mm
  w.paper_height = 0.279;  // H = 279 mm
  w.drawing_scale = 500;
  w.sheet_origin_x = 1000;
  w.sheet_origin_y = 2000;
  w.grid_interval = 10;
  w.view_axis_ratio = 1;
  w.char_size = f32(1.8f);
}

std::string label(const DxfEntity& e) { return e.text(1); }

TEST(DxfGrid, WorkedExampleOnAnUnturnedSheet) {
  DxfProgram p;
  example_sheet(p);
  const auto e = p.written([&] { write_dxf_grid(p.k); });
  // Each drawn grid line is a LINE and two TEXTs, all on 方眼. X = 1010 .. 1130 lie at
  // v = 2 (X - 1000) mm inside 0 < v < 279 (13 lines), Y = 2010 .. 2090 at u = 2 (Y - 2000)
  // inside 0 < u < 198 (9 lines); X = 1000 lies on the bottom edge and is not drawn.
  ASSERT_EQ(e.size(), (13u + 9u) * 3u);
  for (const DxfEntity& x : e) EXPECT_EQ(x.text(8), "方眼");
  for (std::size_t i = 0; i < 22; ++i) {
    EXPECT_EQ(e[3 * i].type, "LINE");
    EXPECT_EQ(e[3 * i + 1].type, "TEXT");
    EXPECT_EQ(e[3 * i + 2].type, "TEXT");
    const std::string expected =
        i < 13 ? "　Ｘ＝　１" + std::string(i < 9 ? "０" : "１") : "　Ｙ＝　２０";  // the start of the label
    EXPECT_EQ(label(e[3 * i + 1]).substr(0, expected.size()), expected) << i;
  }
  // X = 1010: from (0, 20) to (198, 20); labels at (0, 20) and 14 bytes x 0.7 back from
  // the right end, (188.2, 20), turned by -360.
  const DxfEntity& line = e[0];
  EXPECT_EQ(line.text(10), " 0 ");
  EXPECT_EQ(line.text(20), " 20 ");
  EXPECT_EQ(line.text(30), " 0 ");
  EXPECT_EQ(line.text(11), " 198 ");
  EXPECT_EQ(line.text(21), " 20 ");
  EXPECT_EQ(line.text(31), " 0 ");
  EXPECT_EQ(label(e[1]), "　Ｘ＝　１０１０");
  EXPECT_EQ(e[1].text(10), " 0 ");
  EXPECT_EQ(e[1].text(20), " 20 ");
  EXPECT_EQ(e[2].text(10), " 188.2 ");
  EXPECT_EQ(e[2].text(20), " 20 ");
  EXPECT_EQ(e[1].text(50), "-360 ");
  EXPECT_EQ(e[1].text(40), " 1.8 ");
  EXPECT_EQ(e[1].text(41), ".7");
  EXPECT_EQ(e[1].text(7), "KANJI");
  // Y = 2010: from the top edge (20, 279) to the bottom edge (20, 0); the side is 1, so
  // the first label ends at the top, (20, 269.2), and the second starts at (20, 0).
  const DxfEntity& y_line = e[39];
  EXPECT_EQ(y_line.text(10), " 20 ");
  EXPECT_EQ(y_line.text(20), " 279 ");
  EXPECT_EQ(y_line.text(11), " 20 ");
  EXPECT_EQ(y_line.text(21), " 0 ");
  EXPECT_EQ(label(e[40]), "　Ｙ＝　２０１０");
  EXPECT_EQ(e[40].text(10), " 20 ");
  EXPECT_EQ(e[40].text(20), " 269.2 ");
  EXPECT_EQ(e[41].text(20), " 0 ");
  EXPECT_EQ(e[40].text(50), "-270 ");
}

TEST(DxfGrid, TurnedSheetsKeepTheLinesOnThePaper) {
  for (double turn : {90.0, 270.0, 30.1520}) {
    DxfProgram p;
    example_sheet(p);
    p.k.work.sheet_rotation = turn;
    const auto e = p.written([&] { write_dxf_grid(p.k); });
    ASSERT_FALSE(e.empty()) << turn;
    for (const DxfEntity& x : e) {
      if (x.type != "LINE") continue;
      for (int code : {10, 11}) {
        EXPECT_GE(x.number(code), -1e-6) << turn;
        EXPECT_LE(x.number(code), 198 + 1e-6) << turn;
        EXPECT_GE(x.number(code + 10), -1e-6) << turn;
        EXPECT_LE(x.number(code + 10), 279 + 1e-6) << turn;
      }
    }
  }
  // Turned by 90 a line of constant X runs up the sheet at u = -2 (X - 1000): the first
  // on the paper is X = 910 (u = 180); its labels read upward (rotation -270).
  DxfProgram p;
  example_sheet(p);
  p.k.work.sheet_rotation = 90;
  const auto e = p.written([&] { write_dxf_grid(p.k); });
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(label(e[1]), "　Ｘ＝　９１０");
  EXPECT_EQ(e[1].text(50), "-270 ");
}

TEST(DxfGrid, AnIntervalOfZeroOrLessDrawsNoGrid) {
  for (double g : {0.0, -10.0, -1e-300}) {
    DxfProgram p;
    example_sheet(p);
    p.k.work.grid_interval = g;
    EXPECT_TRUE(p.written([&] { write_dxf_grid(p.k); }).empty()) << g;
  }
  // An interval too small to move the running value on ends too.
  DxfProgram p;
  example_sheet(p);
  p.k.work.grid_interval = 1e-300;
  EXPECT_TRUE(p.written([&] { write_dxf_grid(p.k); }).empty());
}

}  // namespace
}  // namespace kal
