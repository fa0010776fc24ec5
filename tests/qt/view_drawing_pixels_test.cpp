// A small job drawn by the program's drawing routines into the desktop view, checked
// pixel by pixel: a connection line in its layer's colour, an arc on the side its radius
// gives, a point's mark and name in their colours, and the tool palette's frame and a
// reversed layer swatch. Positions are worked out here: 0.1 mm view units at 96 DPI.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "drawing/tool_palette.h"
#include "frame/frame.h"
#include "frame/kalvori.h"
#include "platform/qt/qt_backend.h"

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
    p.point_x[i] = x;
    p.point_y[i] = y;
    p.point_names.set(i, name);
    p.point_codes[i] = code;
    p.point_count = std::max<double>(p.point_count, i);
  };
  put(1, 10, 5, "A", "95");
  put(2, 10, 25, "B", "90");
  put(3, 20, 25, "C", "90");
  LineStore& l = k.lines;
  auto vertex = [&](int point, int type, int layer, const char* arc) {
    double v = l.line_vertex_count += 1;
    l.line_vertex_point.at(v) = static_cast<std::int16_t>(point);
    l.line_vertex_name.at(v) = p.point_names[point];
    l.line_vertex_type.at(v) = static_cast<std::int16_t>(type);
    l.line_vertex_layer.at(v) = static_cast<std::int16_t>(layer);
    l.line_vertex_arc.at(v) = arc;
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

}  // namespace
}  // namespace kal
