// The printed drawing of a whole job through the desktop printer (Qt's offscreen
// platform, no printer set up: the job is written as a PDF file): jobs of 1,000, 3,000
// and 9,999 points with half as many connection lines, laid on one sheet at 1:500, with
// everything on it (lines in their layer colours, names, heights, marks, a grid and the
// frame), printed and then put out with the title line as the CAD program's print does.
// Each measurement runs in a process of its own, so that its peak memory is its own.
// The reference, measured in the same run, is the same process with the job in its
// tables that prints nothing.
// Counters: peak_mb, ref_peak_mb, x_ref_peak (their ratio), print_mb (the difference),
// ms (the print alone, median), pdf_kb, and on the 9,999 row the growth from 1,000 points
// of peak_mb and of print_mb. At the end a line states the print's own peak at 9,999 points
// (print_mb, held under 30 MB) and its growth from 1,000 points.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "drawing/print.h"
#include "frame/frame.h"
#include "platform/qt/qt_backend.h"
#include "point_table_raw.h"
#include "support/offscreen_screen.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Points 1..n on a grid of 1 m (100 to a row), named "T<i>", with heights and mark
// codes, and n / 2 two-vertex lines in several types and layers; the print's settings.
void fill_and_set(Kalvori& k, long n) {
  k.frame.help_texts.dim(1100);
  k.points.point_capacity = 9999;
  dimension_shared_tables(k);
  k.settings.ZA = "JOB";
  for (long i = 1; i <= n; ++i) {
    rename_point(k, i, "T" + std::to_string(i));
    CoordinateWrites::set(k.points.point_x, i, static_cast<double>(i / 100) + 0.25);
    CoordinateWrites::set(k.points.point_y, i, static_cast<double>(i % 100) + 0.5);
    CoordinateWrites::set(k.points.point_z, i, static_cast<double>(i % 997) / 10);
    TableWrites::codes(k.points.point_codes)[i] =
        i % 3 == 0 ? "" : std::to_string(1 + i % 8) + std::to_string(i % 10) + "CODE";
    k.points.point_selection[i - 1] = static_cast<std::int16_t>(i);
  }
  TableWrites::count(k.points.point_count, static_cast<double>(n));
  LineStore& l = k.lines;
  long v = 0;
  for (long j = 1; j + 1 <= n; j += 2) {
    const long ends[2] = {j, 1 + (j * 7919 + 13) % n};
    for (int e = 0; e < 2; ++e) {
      ++v;
      set_vertex_point(l, v, static_cast<std::int16_t>(ends[e]));
      set_vertex_name(l, v, k.points.point_names[ends[e]]);
      set_vertex_type(l, v, static_cast<std::int16_t>(e == 0 ? 9 : 1 + ends[e] % 8));
      set_vertex_layer(l, v, static_cast<std::int16_t>(1 + ends[e] % 15));
    }
  }
  set_vertex_count(l, static_cast<double>(v));
  Work& w = k.work;
  w.selection_last = static_cast<double>(n - 1);
  w.drawing_scale = 500;
  w.plot_factor = 10000 / w.drawing_scale;
  w.paper_width = 0.19;
  w.paper_height = 0.277;
  w.sheet_origin_x = 0;
  w.sheet_origin_y = 0;
  w.print_setup_flag = 1;  // the settings below stand; nothing is asked
  w.plot_lines_mode = 2;
  w.char_size = 12;
  w.plot_height_decimals() = 2;
  w.plot_names_flag = 1;
  w.plot_codes_flag() = 0;
  w.mark_char = w.plot_mark_choice() = "\x81\x7b";  // ＋ in Shift-JIS (this file is built with UTF-8 text)
  w.grid_interval = 10;
  w.plot_frame_flag = 1;
}

struct Measured {
  double peak_mb = 0, seconds = 0, pdf_kb = 0;
  bool ok = false;
};

// In a process of its own: the job set up and, with `print`, printed into `folder`.
Measured measure(long n, bool print, const fs::path& folder) {
  const fs::path result = folder / "result.txt";
  fs::remove(result);
  const pid_t pid = fork();
  if (pid == 0) {
    int argc = 1;
    char name[] = "bench_qt_print";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtBackend be;
    Platform pf(be);
    pf.files.change_directory(folder.string() + "/");
    Kalvori k(pf);
    k.work.data_folder = folder.string() + "/";
    k.work.work_folder = folder.string() + "/";
    fill_and_set(k, n);
    double seconds = 0;
    if (print) {
      // The notices the print shows (the PDF file written) are answered at once.
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) b->accept();
      });
      answer.start(10);
      const double t0 = now_seconds();
      open_printer(k);
      print_drawing(k);
      try {
        print_drawing_output(k);
      } catch (const Jump&) {
      }
      seconds = now_seconds() - t0;
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    std::FILE* f = std::fopen(result.c_str(), "w");
    if (f) {
      std::fprintf(f, "%f %f\n", static_cast<double>(use.ru_maxrss) / 1024, seconds);
      std::fclose(f);
    }
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Measured m;
  if (std::FILE* f = std::fopen(result.c_str(), "r")) {
    m.ok = std::fscanf(f, "%lf %lf", &m.peak_mb, &m.seconds) == 2;
    std::fclose(f);
  }
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".pdf") {
      m.pdf_kb = static_cast<double>(fs::file_size(e.path())) / 1024;
      fs::remove(e.path());
    }
  return m;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::map<long, std::pair<double, double>>& peaks_by_size() {
  static std::map<long, std::pair<double, double>> m;
  return m;
}

void DesktopPrintedDrawing(benchmark::State& state) {
  const long n = state.range(0);
  test::TempDir dir;
  std::vector<double> peaks, refs, times;
  double pdf_kb = 0;
  for (auto _ : state) {
    const Measured ref = measure(n, false, dir.path());
    const Measured m = measure(n, true, dir.path());
    if (!ref.ok || !m.ok || m.pdf_kb == 0) state.SkipWithError("the print or the reference failed");
    state.SetIterationTime(std::max(m.seconds, 1e-6));
    peaks.push_back(m.peak_mb);
    refs.push_back(ref.peak_mb);
    times.push_back(m.seconds);
    pdf_kb = m.pdf_kb;
  }
  const double peak = peaks.empty() ? 0 : *std::max_element(peaks.begin(), peaks.end());
  const double ref = median(refs);
  state.counters["peak_mb"] = peak;
  state.counters["ref_peak_mb"] = ref;
  state.counters["x_ref_peak"] = ref > 0 ? peak / ref : 0;
  state.counters["print_mb"] = peak - ref;
  state.counters["ms"] = median(times) * 1e3;
  state.counters["pdf_kb"] = pdf_kb;
  peaks_by_size()[n] = {peak, peak - ref};
  const auto first = peaks_by_size().find(1000);
  if (n != 1000 && first != peaks_by_size().end()) {
    state.counters["growth_peak"] = peak / first->second.first;
    state.counters["growth_print_mb"] = (peak - ref) / std::max(first->second.second, 0.1);
  }
}
BENCHMARK(DesktopPrintedDrawing)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(9999)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace kal

int main(int argc, char** argv) {
  kal::test::offscreen_on_virtual_screen();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The figure the print is held to: its own peak over the reference at 9,999 points.
  const auto& peaks = kal::peaks_by_size();
  const auto full = peaks.find(9999), first = peaks.find(1000);
  if (full != peaks.end()) {
    std::printf(
        "desktop print of 9,999 points: %.1f MB over the reference without printing (target under 30 MB)",
        full->second.second);
    if (first != peaks.end())
      std::printf("; %.1f MB at 1,000 points, growth %.2fx", first->second.second,
                  full->second.second / std::max(first->second.second, 0.1));
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
