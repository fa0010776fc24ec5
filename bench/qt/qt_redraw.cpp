// A full redraw of the dynamic view on the desktop backend (Qt's offscreen platform):
// a job of 9,999 named points with marks, code texts and heights and 19,998
// connection-line vertices, some of them arcs, as the program draws it, painted into the
// view and shown. The figure is a ratio against a reference
// measured in the same run: one QPainter fill of a picture of the same size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/view.h"
#include "console/waiting_pass.h"
#include "frame/frame.h"
#include "platform/qt/qt_backend.h"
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
    k.points.point_x[i] = 10.0 * static_cast<double>((i - 1) / 100);
    k.points.point_y[i] = 10.0 * static_cast<double>((i - 1) % 100);
    k.points.point_names[i] =
        utf8_to_sjis(i % 50 == 0 ? "基準点" + std::to_string(i) : "T" + std::to_string(i));
    // Every mark, a code text on every fifth point, and a height on every point.
    k.points.point_codes[i] = "9" + std::to_string(i % 10) + (i % 5 == 0 ? utf8_to_sjis("境界杭") : "");
    k.points.point_z[i] = 12.345 + static_cast<double>(i % 97) / 10;
  }
  k.points.point_count = kPoints;
  LineStore& l = k.lines;
  // Lines along the rows of points and then along the columns, a new line every 40
  // vertices, in eight layers.
  for (long i = 1; i <= kVertices; ++i) {
    long n = (i - 1) % kPoints;
    long point = i <= kPoints ? n + 1 : (n % 100) * 100 + n / 100 + 1;
    l.line_vertex_point[i] = static_cast<std::int16_t>(std::min(point, kPoints));
    // Solid lines, every fourth line dashed.
    l.line_vertex_type[i] = static_cast<std::int16_t>(i % 40 == 1 ? 9 : (i / 40) % 4 == 3 ? 3 : 0);
    l.line_vertex_layer[i] = static_cast<std::int16_t>((i / 40) % 8);
    // Every tenth segment an arc over its 10 m chord, the shorter or the longer one.
    if (i % 10 == 5) l.line_vertex_arc[i] = i % 20 == 5 ? " 7.5 0" : "-6 1";
  }
  l.line_vertex_count = kVertices;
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
  // The reference: one fill of a picture of the view's size.
  QImage image(1280, 994, QImage::Format_RGB32);
  std::vector<double> fill;
  for (int i = 0; i < 50; ++i) {
    auto t0 = clock::now();
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(i, i, i));
    p.end();
    benchmark::DoNotOptimize(image.constBits());
    fill.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
  }
  long texts = 0, lines = 0, arcs = 0;
  for (const DrawOp& op : ops) {
    texts += op.kind == DrawOp::Text || op.kind == DrawOp::GraphicText;
    lines += op.kind == DrawOp::Line;
    arcs += op.kind == DrawOp::Circle;
  }
  double r = median_ms(redraw), f = median_ms(fill);
  state.counters["redraw_ms"] = r;
  state.counters["fill_ms"] = f;
  state.counters["redraw_per_fill"] = f > 0 ? r / f : 0;
  state.counters["texts"] = static_cast<double>(texts);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["arcs"] = static_cast<double>(arcs);
  state.counters["ops"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_DesktopFullRedraw)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace kal

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
