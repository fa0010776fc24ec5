// Three edits that reach over the whole job, on jobs of 1,000 and 9,999 points with
// n / 2 connection lines:
//   DuplicateLines/<n>           line editor 7, every tenth line a reversed copy of an
//                                earlier one;
//   ChangeAtChosenPoints/<n>/<r> line editor 6 (deletion) with every point chosen, by both
//                                ends (r = 1, the offered rule) or by either end (r = 2);
//   PlotResults/<n>              result menu 4 after transforming every point: the
//                                calculation points list each point twice, and the plot
//                                runs until the screen plot waits for its first key.
// The reference, measured in the same run, is the same edit written plainly in Python
// (a dictionary of segments, a set of chosen points, a set of plotted points), timed
// inside the interpreter on the same job without its start-up or the reading of its
// input. Counters: ms (the edit), ref_ms (Python), x_ref (their ratio), all medians;
// Minstr, the instructions of one edit counted by callgrind (the program run again under
// valgrind, counting only the edit), and on the 9,999-point rows grow_10x, the
// instructions at 9,999 points over those at 1,000 (a linear edit stays near 10, a
// quadratic one near 100).
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "drawing/line_editor.h"
#include "dxf/dxf_readers.h"
#include "job_bench.h"
#include "results/result_menu_items.h"

namespace kal::bench {
namespace {

enum class Edit { DuplicateLines, ChangeAtChosenPoints, PlotResults };

const char* edit_name(Edit e) {
  switch (e) {
    case Edit::DuplicateLines:
      return "duplicates";
    case Edit::ChangeAtChosenPoints:
      return "chosen";
    case Edit::PlotResults:
      return "plot";
  }
  return "";
}

// The generated job, and for the duplicate edit every tenth line turned into a reversed
// copy of the line before it (same layer, same type), so that the edit has repeats to find.
void prepare(BenchProgram& b, Edit edit, long n, long rule) {
  Kalvori& k = b.k;
  fill_job(k, n);
  for (int layer = 0; layer <= 14; ++layer) k.lines.layer_flags[layer] = 1;
  LineStore& l = k.lines;
  switch (edit) {
    case Edit::DuplicateLines:
      for (long v = 20; v <= static_cast<long>(l.line_vertex_count); v += 20) {
        // Line (v - 3, v - 2) from A to B; line (v - 1, v) becomes B to A.
        for (int end = 0; end < 2; ++end) {
          const long from = end == 0 ? v - 2 : v - 3, to = v - 1 + end;
          set_vertex_point(l, to, l.line_vertex_point[from]);
          set_vertex_name(l, to, std::as_const(l.line_vertex_name)[from]);
          set_vertex_layer(l, to, l.line_vertex_layer[v - 2]);
        }
        set_vertex_type(l, v - 1, 9);
        set_vertex_type(l, v, l.line_vertex_type[v - 2]);
      }
      break;
    case Edit::ChangeAtChosenPoints:
      select_all(k);
      k.drawing.line_change_rule = static_cast<double>(rule);
      k.drawing.line_change_action = 6;
      break;
    case Edit::PlotResults: {
      Work& w = k.work;
      for (long e = 0; e < 2 * n; ++e) k.points.calc_points[e] = static_cast<std::int16_t>(1 + e % n);
      w.calc_point_count = static_cast<double>(2 * n);
      w.plot_result_text = 0;
      w.view_width_px = w.view_height_px = 600;
      w.selection_last = -1;
      break;
    }
  }
}

void run_edit(BenchProgram& b, Edit edit) {
  switch (edit) {
    case Edit::DuplicateLines:
      delete_duplicate_lines(b.k);
      break;
    case Edit::ChangeAtChosenPoints:
      change_lines_at_selected_points(b.k);
      break;
    case Edit::PlotResults:
      // The screen plot ends the run where it waits for its first key.
      try {
        plot_results(b.k);
      } catch (EndProgram&) {
      }
      b.k.pf.files.close_all();
      break;
  }
}

// The job's data as the Python reference reads it: one line per vertex (point, layer,
// type, name as hex), the chosen points or calculation points on one line.
std::string python_input(BenchProgram& b, Edit edit, long rule) {
  const LineStore& l = b.k.lines;
  const PointTable& p = b.k.points;
  std::string text = std::string(edit_name(edit)) + " " + std::to_string(rule) + "\n";
  if (edit == Edit::PlotResults) {
    for (long e = 0; e < static_cast<long>(b.k.work.calc_point_count); ++e)
      text += std::to_string(p.calc_points[e]) + " ";
    return text + "\n";
  }
  for (long e = 0; e <= static_cast<long>(b.k.work.selection_last); ++e)
    text += std::to_string(p.point_selection[e]) + " ";
  text += "\n";
  char hex[3];
  for (long v = 0; v <= static_cast<long>(l.line_vertex_count); ++v) {
    text += std::to_string(l.line_vertex_point[v]) + " " + std::to_string(l.line_vertex_layer[v]) + " " +
            std::to_string(l.line_vertex_type[v]) + " x";
    for (unsigned char c : l.line_vertex_name[v]) {
      std::snprintf(hex, sizeof hex, "%02x", c);
      text += hex;
    }
    text += "\n";
  }
  return text;
}

const char* const kReference = R"(
import sys, time
lines = open(sys.argv[1]).read().split('\n')
edit, rule = lines[0].split()
listed = [int(x) for x in lines[1].split()]
vertices = [l.split() for l in lines[2:] if l]
point = [int(v[0]) for v in vertices]
layer = [int(v[1]) for v in vertices]
kind = [int(v[2]) for v in vertices]
name = [bytes.fromhex(v[3][1:]) for v in vertices]

def duplicates(kind):
    first, pairs = {}, []
    for i in range(1, len(kind)):
        a, b = name[i - 1], name[i]
        key = (layer[i], kind[i], a, b) if a <= b else (layer[i], kind[i], b, a)
        if key in first:
            kind[i] = 9
            pairs.append((first[key], i))
        else:
            first[key] = i
    return pairs

def chosen(kind):
    s = set(listed)
    n = len(kind) - 1
    for i in range(1, n + 1):
        if rule == '1':
            if i < n and point[i] in s and point[i + 1] in s:
                kind[i + 1] = 9
        else:
            if point[i - 1] in s:
                kind[i] = 9
            elif i < n and point[i + 1] in s:
                kind[i + 1] = 9
    return kind

def plot(kind):
    seen, out = set(), []
    for x in listed:
        if x not in seen:
            seen.add(x)
            out.append(x)
    return out

work = {'duplicates': duplicates, 'chosen': chosen, 'plot': plot}[edit]
best = None
for _ in range(3):
    k = list(kind)
    t = time.perf_counter()
    work(k)
    t = time.perf_counter() - t
    best = t if best is None else min(best, t)
print(repr(best))
)";

// ---- instruction counts ----

// Set in the copy of this program run under callgrind: the edit and size to count.
constexpr const char* kCountVariable = "KALVORI_BENCH_COUNT";

// In the counted copy: the job set up, then only the edit counted.
int count_edit(const char* what) {
  int edit = 0;
  long n = 0, rule = 0;
  if (std::sscanf(what, "%d %ld %ld", &edit, &n, &rule) != 3) return 2;
  BenchProgram b;
  prepare(b, static_cast<Edit>(edit), n, rule);
  CALLGRIND_TOGGLE_COLLECT;
  run_edit(b, static_cast<Edit>(edit));
  CALLGRIND_TOGGLE_COLLECT;
  return 0;
}

// The instructions of one edit, from a copy of this program under callgrind; 0 when
// valgrind cannot be run.
double instructions(Edit edit, long n, long rule) {
  const std::string what =
      std::to_string(static_cast<int>(edit)) + " " + std::to_string(n) + " " + std::to_string(rule);
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 0;
  std::string out;
  const int status =
      test::run_capture({"/usr/bin/env", std::string(kCountVariable) + "=" + what, "valgrind",
                         "--tool=callgrind", "--collect-atstart=no", "--callgrind-out-file=/dev/null", self},
                        out);
  const std::size_t at = out.find("Collected :");
  if (status != 0 || at == std::string::npos) return 0;
  return std::atof(out.c_str() + at + 11);
}

// ---- the benchmark ----

void WholeJobEdit(benchmark::State& state, Edit edit) {
  const long n = state.range(0);
  const long rule = state.range(1);
  test::TempDir dir;
  const std::string input = dir.str() + "job.txt";
  {
    BenchProgram b;
    prepare(b, edit, n, rule);
    test::write_file(input, python_input(b, edit, rule));
  }
  std::vector<double> work, reference;
  for (auto _ : state) {
    BenchProgram b;
    prepare(b, edit, n, rule);
    const double t = seconds_of([&] { run_edit(b, edit); });
    state.SetIterationTime(t);
    work.push_back(t);
    std::string printed;
    if (test::run_capture({"/usr/bin/python3", "-c", kReference, input}, printed) != 0) {
      state.SkipWithError(("the Python reference failed: " + printed).c_str());
      return;
    }
    reference.push_back(std::atof(printed.c_str()));
  }
  state.counters["ms"] = median(work) * 1e3;
  state.counters["ref_ms"] = median(reference) * 1e3;
  state.counters["x_ref"] = median(work) / median(reference);
  const double counted = instructions(edit, n, rule);
  if (counted > 0) {
    state.counters["Minstr"] = counted / 1e6;
    if (n == 9999) {
      const double small = instructions(edit, 1000, rule);
      if (small > 0) state.counters["grow_10x"] = counted / small;
    }
  }
}

void sizes(benchmark::internal::Benchmark* b, long rule) {
  b->Args({1000, rule})->Args({9999, rule})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK_CAPTURE(WholeJobEdit, DuplicateLines, Edit::DuplicateLines)->Apply([](auto* b) { sizes(b, 0); });
BENCHMARK_CAPTURE(WholeJobEdit, ChangeAtChosenPoints, Edit::ChangeAtChosenPoints)->Apply([](auto* b) {
  b->Args({1000, 1})->Args({9999, 1});
  sizes(b, 2);
});
BENCHMARK_CAPTURE(WholeJobEdit, PlotResults, Edit::PlotResults)->Apply([](auto* b) { sizes(b, 0); });

}  // namespace
}  // namespace kal::bench

int main(int argc, char** argv) {
  if (const char* what = std::getenv(kal::bench::kCountVariable)) return kal::bench::count_edit(what);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
