// A small job drawn by the program's drawing routines into the desktop view, checked
// pixel by pixel: a connection line in its layer's colour, an arc on the side its radius
// gives, a point's mark and name in their colours, and the tool palette's frame and a
// reversed layer swatch. Positions are worked out here: 0.1 mm view units at 96 DPI.
// Also a printer page's dots and texts, gathered before they are drawn, against the same
// calls drawn one by one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "drawing/tool_palette.h"
#include "frame/frame.h"
#include "frame/kalvori.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_windows.h"
#include "point_table_raw.h"

namespace kal {
namespace {

constexpr double kPxPerUnit = 96.0 / 254.0;

bool is_rgb(QRgb p, int r, int g, int b) { return qRed(p) == r && qGreen(p) == g && qBlue(p) == b; }

// Pixels of the colour within `reach` px of the view position (units).
int near(const QImage& img, double u, double v, int reach, int r, int g, int b) {
  const int x0 = static_cast<int>(u * kPxPerUnit), y0 = static_cast<int>(v * kPxPerUnit);
  int n = 0;
  for (int y = y0 - reach; y <= y0 + reach; ++y)
    for (int x = x0 - reach; x <= x0 + reach; ++x)
      if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && is_rgb(img.pixel(x, y), r, g, b)) ++n;
  return n;
}

TEST(DesktopDrawing, JobLinesArcsMarksAndPaletteInTheirColours) {
  QtBackend be;
  Platform pf{be};
  Kalvori k(pf);
  k.points.point_capacity = 20;
  dimension_shared_tables(k);
  be.show_window(Win::View, true);
  be.maximize(Win::View);
  Work& w = k.work;
  Settings& st = k.settings;
  st.RG = 0;
  st.ZEF = st.ZEE = st.ZEG = 1;
  st.ZEI = -1;
  w.view_scale = 0.01;  // 1 cm of the world a unit
  w.view_axis_ratio = 1;
  w.view_origin_x = 0;
  w.view_origin_y = 0;
  w.view_width_px = be.client_width(Win::View);
  w.view_height_px = be.client_height(Win::View);
  w.view_char_size = 10;
  for (int i = 0; i <= 14; ++i) k.lines.layer_flags[i] = 1;
  DrawOp black{DrawOp::Background};
  black.colour = 0;
  pf.draw(Win::View, black);
  pf.draw(Win::View, DrawOp{DrawOp::Clear});
  DrawOp font{DrawOp::FontSize};
  font.r = 9;
  pf.draw(Win::View, font);

  PointTable& p = k.points;
  auto put = [&](int i, double x, double y, const char* name, const char* code) {
    CoordinateWrites::set(p.point_x, i, x);
    CoordinateWrites::set(p.point_y, i, y);
    rename_point(k, i, name);
    TableWrites::codes(p.point_codes)[i] = code;
    TableWrites::count(p.point_count, std::max<double>(p.point_count, i));
  };
  put(1, 10, 5, "A", "95");
  put(2, 10, 25, "B", "90");
  put(3, 20, 25, "C", "90");
  LineStore& l = k.lines;
  auto vertex = [&](int point, int type, int layer, const char* arc) {
    const double v = l.line_vertex_count + 1;
    set_vertex_count(l, v);
    set_vertex_point(l, v, static_cast<std::int16_t>(point));
    set_vertex_name(l, v, p.point_names[point]);
    set_vertex_type(l, v, static_cast<std::int16_t>(type));
    set_vertex_layer(l, v, static_cast<std::int16_t>(layer));
    set_vertex_arc(l, v, arc);
  };
  vertex(1, 9, 5, "");
  vertex(2, 0, 5, "");      // A-B straight on layer 5: red
  vertex(3, 0, 9, " 5 0");  // B-C a half circle of radius 5 on layer 9: green
  draw_connection_lines(k);
  for (w.marked_point = 1; w.marked_point <= p.point_count; w.marked_point += 1) plot_stored_point(k);
  w.readout_mode = 1;
  w.palette_mode = 1;
  w.current_line_type = 0;
  w.current_layer = 8;
  draw_tool_palette(k);

  QImage img = be.picture(Win::View);
  const double h = w.view_height_px;
  auto col = [&](double y) { return y / 0.01; };
  auto row = [&](double x) { return h - x / 0.01; };
  // The middle of A-B (X 10, Y 15) is red.
  EXPECT_GT(near(img, col(15), row(10), 1, 255, 0, 0), 0);
  // The arc from B to C about X 15, Y 25 runs west of the chord (clockwise from south):
  // green at Y 20, none at Y 30.
  EXPECT_GT(near(img, col(20), row(15), 1, 0, 255, 0), 0);
  EXPECT_EQ(near(img, col(30), row(15), 3, 0, 255, 0), 0);
  // A's mark "○" in cyan up-left of it, its name in blue up-right of it.
  const double c = col(5), r = row(10), cs = 10;
  EXPECT_GT(near(img, c - cs + 15, r - cs + 15, 6, 0, 255, 255), 3);
  EXPECT_GT(near(img, c + cs + 8, r - cs + 15, 6, 0, 0, 255), 3);
  // The palette: line type 0's row framed green, the white column below it, and the row
  // of layers 8/9 highlighted; the swatch of layers 2/3 a reversed dark blue cell.
  EXPECT_TRUE(
      is_rgb(img.pixel(static_cast<int>(76 * kPxPerUnit), static_cast<int>(86 * kPxPerUnit)), 0, 255, 0));
  EXPECT_TRUE(is_rgb(img.pixel(static_cast<int>(76 * kPxPerUnit), static_cast<int>(206 * kPxPerUnit)), 255,
                     255, 255));
  EXPECT_TRUE(
      is_rgb(img.pixel(static_cast<int>(76 * kPxPerUnit), static_cast<int>(736 * kPxPerUnit)), 0, 255, 0));
  EXPECT_GT(near(img, 16, 628, 1, 0, 0, 128), 0);
}

// Paints the calls on a white picture through a painter that cannot write the picture
// directly (as on a printer), one pixel a unit and 4 pixels a point; with `page`, as a
// printed page does, its dots and texts gathered and drawn at the end.
QImage painted(const std::vector<DrawOp>& ops, bool page) {
  QImage img(240, 160, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setClipRect(img.rect());
  SurfaceState s;
  s.printed_page = page;
  for (const DrawOp& op : ops) paint_op(p, s, op, 1, 4, img.size());
  draw_pending(p, s);
  p.end();
  return img;
}

TEST(DesktopDrawing, PrintedPageGathersDotsAndTextsWithoutChangingWhatCoversWhat) {
  auto dot = [](double x, double y, int colour) {
    DrawOp op{DrawOp::Point};
    op.x1 = x;
    op.y1 = y;
    op.colour = colour;
    return op;
  };
  auto text = [](double x, double y, int colour, const char* utf8) {
    DrawOp op{DrawOp::GraphicText};
    op.x1 = x;
    op.y1 = y;
    op.colour = colour;
    op.text = utf8_to_sjis(utf8);
    return op;
  };
  DrawOp font{DrawOp::FontSize};
  font.r = 9;  // 36 px squares
  DrawOp line{DrawOp::Line};
  line.x1 = 0;
  line.y1 = 100.5;
  line.x2 = 239;
  line.y2 = 100.5;
  line.colour = 9;
  const std::vector<DrawOp> ops = {
      font,
      // A white dot on the first square's ink after it: it stays on top.
      dot(5, 5, 15), text(5, 5, 0, "■■"), dot(23, 23, 15),
      // A red square over the second black one, a black one over the red, and a white dot
      // on the red square's ink under the last black one: the black ones are not drawn
      // together, the dot goes last.
      text(60, 5, 12, "■"), text(80, 5, 0, "■"), dot(70, 23, 15), dot(100, 23, 15),
      // Names in a row that touch nothing: gathered.
      text(5, 50, 0, "T1"), dot(60, 50, 15), text(60, 50, 0, "T2"), dot(120, 50, 15), text(120, 50, 0, "T3"),
      // A line across, then a square over it.
      line, text(150, 85, 0, "■"),
      // Two dots on one pixel: the later colour.
      dot(200, 140, 12), dot(200, 140, 10)};
  const QImage one_by_one = painted(ops, false), gathered = painted(ops, true);
  EXPECT_TRUE(gathered == one_by_one) << "the gathered page differs from the calls drawn one by one";
  const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  EXPECT_EQ(gathered.pixel(23, 23), white);
  EXPECT_EQ(gathered.pixel(22, 23), black);
  EXPECT_EQ(gathered.pixel(100, 23), white);   // on the black square drawn last
  EXPECT_EQ(gathered.pixel(168, 100), black);  // the square over the line
  EXPECT_EQ(gathered.pixel(200, 140), drawing_colour_rgb(10) | 0xff000000u);
}

}  // namespace
}  // namespace kal
