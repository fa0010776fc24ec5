// A full redraw of the dynamic view on the desktop backend (Qt's offscreen platform):
// a job of 9,999 named points with marks, code texts and heights and 19,998
// connection-line vertices, some of them arcs, as the program draws it, painted into the
// view and shown. The figure is a ratio against a reference of the same size measured in
// the same run: the same points, lines, arcs and texts (at the same places, in the same
// colours and the view's font) drawn plainly with QPainter into a picture of the view's
// size, which a plain window of that size then shows; the reference's texts are laid out
// once beforehand (QStaticText), as a plain drawing of a fixed set of texts would be.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/view.h"
#include "console/waiting_pass.h"
#include "frame/frame.h"
#include "platform/qt/qt_backend.h"
#include "point_table_raw.h"
#include "support/offscreen_screen.h"
#include "support/program.h"

namespace kal {
namespace {

constexpr long kPoints = 9999;
constexpr long kVertices = 19998;

// The drawing operations of one full redraw of the job, recorded on the headless backend.
std::vector<DrawOp> redraw_ops() {
  test::TestProgram p;
  Kalvori& k = p.k;
  Work& w = k.work;
  k.frame.help_texts.dim(1100);
  w.no_help_file = 1;
  w.view_scale = 1;
  w.view_font_size = 7;  // as at start-up: names in 9 points
  w.view_font_offset = 2;
  w.view_axis_ratio = 1;
  w.mouse_y_factor = 1;
  w.layout_scale = 1;
  k.settings.TN = k.settings.TZ = k.settings.T = 1000;
  k.settings.ZEE = 1;  // names shown
  k.settings.ZEG = 1;  // marks and code texts
  k.settings.ZEI = 1;  // heights
  k.points.point_capacity = kPoints;
  dimension_shared_tables(k);
  // A site of 100 x 100 points, 10 m apart, named as a surveyor would.
  for (long i = 1; i <= kPoints; ++i) {
    CoordinateWrites::set(k.points.point_x, i, 10.0 * static_cast<double>((i - 1) / 100));
    CoordinateWrites::set(k.points.point_y, i, 10.0 * static_cast<double>((i - 1) % 100));
    rename_point(k, i, utf8_to_sjis(i % 50 == 0 ? "基準点" + std::to_string(i) : "T" + std::to_string(i)));
    // Every mark, a code text on every fifth point, and a height on every point.
    TableWrites::codes(k.points.point_codes)[i] =
        "9" + std::to_string(i % 10) + (i % 5 == 0 ? utf8_to_sjis("境界杭") : "");
    CoordinateWrites::set(k.points.point_z, i, 12.345 + static_cast<double>(i % 97) / 10);
  }
  TableWrites::count(k.points.point_count, kPoints);
  LineStore& l = k.lines;
  // Lines along the rows of points and then along the columns, a new line every 40
  // vertices, in eight layers.
  for (long i = 1; i <= kVertices; ++i) {
    long n = (i - 1) % kPoints;
    long point = i <= kPoints ? n + 1 : (n % 100) * 100 + n / 100 + 1;
    set_vertex_point(l, i, static_cast<std::int16_t>(std::min(point, kPoints)));
    // Solid lines, every fourth line dashed.
    set_vertex_type(l, i, static_cast<std::int16_t>(i % 40 == 1 ? 9 : (i / 40) % 4 == 3 ? 3 : 0));
    set_vertex_layer(l, i, static_cast<std::int16_t>((i / 40) % 8));
    // Every tenth segment an arc over its 10 m chord, the shorter or the longer one.
    if (i % 10 == 5) set_vertex_arc(l, i, i % 20 == 5 ? " 7.5 0" : "-6 1");
  }
  set_vertex_count(l, kVertices);
  p.backend.maximize(Win::View);
  w.view_width_px = p.backend.client_width(Win::View);
  w.view_height_px = p.backend.client_height(Win::View);
  w.view_half_width = w.view_width_px / 2;
  w.view_half_height = w.view_height_px / 2;
  fit_view_to_all_points(k);
  w.redraw_request = 0;
  idle_redraw(k);
  return p.backend.ops(Win::View);
}

double median_ms(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One drawing of the reference: a point, a line, an arc or a text, in pixels.
struct PlainOp {
  DrawOp::Kind kind = DrawOp::Point;
  QPointF a, b;
  double r = 0;
  int start = 0, span = 0;  // of an arc, in 1/16 degree
  QColor colour;
  QStaticText text;  // laid out in its font
  int pixels = 0;    // of a text's font
};

std::vector<PlainOp> plain_ops(const std::vector<DrawOp>& ops) {
  const double k = 1.0 / QtBackend::units_per_px(Win::View);
  std::vector<PlainOp> out;
  double points = 9;
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOp::FontSize && op.r > 0) points = op.r;
    if (op.kind != DrawOp::Point && op.kind != DrawOp::Line && op.kind != DrawOp::Circle &&
        op.kind != DrawOp::Text && op.kind != DrawOp::GraphicText)
      continue;
    if (op.kind == DrawOp::Point && op.colour == -1) continue;  // a move, nothing drawn
    PlainOp p;
    p.kind = op.kind;
    p.a = QPointF(op.x1 * k, op.y1 * k);
    p.b = QPointF(op.x2 * k, op.y2 * k);
    p.r = op.r * k;
    const double start = op.start >= 1 ? 0 : op.start, end = op.end >= 1 ? 0 : op.end;
    p.start = static_cast<int>(-start * 5760);
    p.span = static_cast<int>(-(start == end ? 1 : std::fmod(end - start + 1, 1.0)) * 5760);
    const bool text = op.kind == DrawOp::Text;
    p.colour = QColor::fromRgb((text ? text_colour_rgb(std::max(op.colour, 0), op.mode)
                                     : drawing_colour_rgb(std::max(op.colour, 0))) |
                               0xff000000u);
    p.pixels = static_cast<int>(std::lround(points * 96 / 72));
    if (text || op.kind == DrawOp::GraphicText) {
      QFont font(QStringLiteral("IPAGothic"));
      font.setPixelSize(p.pixels);
      p.text.setText(QString::fromStdString(sjis_to_utf8(op.text)));
      p.text.setTextFormat(Qt::PlainText);
      p.text.prepare(QTransform(), font);
    }
    out.push_back(std::move(p));
  }
  return out;
}

// A window that shows its picture.
struct PlainWindow : QWidget {
  QImage image{1280, 994, QImage::Format_RGB32};
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
};

// The reference drawing: every operation drawn plainly, then shown.
void draw_plainly(PlainWindow& window, const std::vector<PlainOp>& ops) {
  QImage& image = window.image;
  QPainter p(&image);
  p.fillRect(image.rect(), Qt::white);
  QFont font(QStringLiteral("IPAGothic"));
  int pixels = 0;
  for (const PlainOp& op : ops) {
    p.setPen(op.colour);
    switch (op.kind) {
      case DrawOp::Point:
        p.drawPoint(op.a);
        break;
      case DrawOp::Line:
        p.drawLine(op.a, op.b);
        break;
      case DrawOp::Circle:
        p.drawArc(QRectF(op.a.x() - op.r, op.a.y() - op.r, 2 * op.r, 2 * op.r), op.start, op.span);
        break;
      default:
        if (op.pixels != pixels) {
          pixels = op.pixels;
          font.setPixelSize(pixels);
          p.setFont(font);
        }
        // The text's top left at the point, as the view places it.
        p.drawStaticText(op.a, op.text);
    }
  }
  p.end();
  window.update();
  QCoreApplication::processEvents();  // the window shows the new picture
}

void BM_DesktopFullRedraw(benchmark::State& state) {
  static const std::vector<DrawOp> ops = redraw_ops();
  QtBackend be;
  be.show_window(Win::View, true);
  be.maximize(Win::View);
  QCoreApplication::processEvents();
  using clock = std::chrono::steady_clock;
  std::vector<double> redraw;
  const char* only = std::getenv("KALVORI_BENCH_SKIP");  // a kind left out, for profiling
  const int skip = only ? std::atoi(only) : -1;
  for (auto _ : state) {
    auto t0 = clock::now();
    for (const DrawOp& op : ops)
      if (op.kind != skip) be.draw(Win::View, op);
    QCoreApplication::processEvents();  // the window shows the new picture
    redraw.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
  }
  // The reference, as many times as the redraw ran.
  static const std::vector<PlainOp> plain = plain_ops(ops);
  PlainWindow window;
  window.setFixedSize(window.image.size());
  window.show();
  QCoreApplication::processEvents();
  std::vector<double> reference;
  for (std::size_t i = 0; i < redraw.size(); ++i) {
    auto t0 = clock::now();
    draw_plainly(window, plain);
    reference.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
  }
  long points = 0, texts = 0, lines = 0, arcs = 0;
  for (const PlainOp& op : plain) {
    points += op.kind == DrawOp::Point;
    texts += op.kind == DrawOp::Text || op.kind == DrawOp::GraphicText;
    lines += op.kind == DrawOp::Line;
    arcs += op.kind == DrawOp::Circle;
  }
  double r = median_ms(redraw), f = median_ms(reference);
  state.counters["redraw_ms"] = r;
  state.counters["plain_ms"] = f;
  state.counters["redraw_per_plain"] = f > 0 ? r / f : 0;
  state.counters["points"] = static_cast<double>(points);
  state.counters["texts"] = static_cast<double>(texts);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["arcs"] = static_cast<double>(arcs);
  state.counters["ops"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_DesktopFullRedraw)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace kal

int main(int argc, char** argv) {
  kal::test::offscreen_on_virtual_screen();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
