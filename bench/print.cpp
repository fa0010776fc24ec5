// The printed drawing of a whole job on the headless backend: the program started as a
// process on a job of 1,000, 3,000 and 9,999 points (half as many connection lines),
// which enters the CAD program, sets the print to put everything on the sheet (lines in
// their layer colours, names, heights, each point's own mark, a grid and the frame) and
// prints, writing its pages with --pages as the tests' sessions do; and the same print
// without --pages, once and twice in one run, where nobody reads the pages.
// The reference, measured in the same run, is the session that loads the same job and
// enters the CAD program without printing (with the same arguments).
// Counters: peak_mb (the print session's peak memory), ref_peak_mb (the reference's),
// x_ref_peak (their ratio), print_mb (the difference: what printing adds), ms and ref_ms
// (medians of the time of the print session less the reference's, and of the
// reference), page_kb (the page log's size), and on the 9,999 rows the growth from 1,000
// points (of the same kind of row) of peak_mb and of print_mb.
#include <map>

#include "job_bench.h"

namespace kal::bench {
namespace {

void make_job(const std::string& folder, long n) {
  BenchProgram b;
  fill_job(b.k, n);
  save_prn(b, folder + "job.PRN");
}

// Peak and print-added memory of each job size run so far, by whether the pages were
// logged, for the growth figures.
std::map<std::pair<bool, long>, std::pair<double, double>>& peaks_by_size() {
  static std::map<std::pair<bool, long>, std::pair<double, double>> m;
  return m;
}

// Arguments: the job's points, whether --pages is given, and the prints in one run.
void PrintedDrawing(benchmark::State& state) {
  const long n = state.range(0);
  const bool logged = state.range(1) != 0;
  const long prints = state.range(2);
  test::TempDir dir;
  const std::string folder = dir.str();
  make_job(folder, n);
  const std::vector<std::string> to_cad = {"answer 9"};
  std::vector<std::string> print = {"answer 9", "answer 5", "answer 1", "answer 2",  "answer 12",
                                    "answer 2", "answer",   "answer",   "answer 10", "answer 100",
                                    "answer 1", "answer",   "answer",   "answer 4"};
  // Again with the settings kept: print, print output, black ink.
  for (long i = 1; i < prints; ++i) print.insert(print.end(), {"answer 5", "answer 4", "answer"});
  const std::string pages = folder + "pages.txt";
  std::vector<std::string> args = {folder + "job.PRN"};
  if (logged) args.insert(args.begin(), {"--pages", pages});
  Figures f;
  std::vector<double> ref_peak;
  for (auto _ : state) {
    const Run base = run_program(folder, to_cad, args);
    const Run session = run_program(folder, print, args);
    f.add(state, session, base, base.seconds);
    ref_peak.push_back(base.peak_mb);
  }
  const double peak = *std::max_element(f.peak.begin(), f.peak.end());
  const double ref = median(ref_peak);
  state.counters["ref_peak_mb"] = ref;
  state.counters["x_ref_peak"] = peak / ref;
  state.counters["print_mb"] = peak - ref;
  if (logged) state.counters["page_kb"] = static_cast<double>(test::read_file(pages).size()) / 1024;
  if (prints == 1) peaks_by_size()[{logged, n}] = {peak, peak - ref};
  const auto first = peaks_by_size().find({logged, 1000});
  if (n != 1000 && first != peaks_by_size().end()) {
    state.counters["growth_peak"] = peak / first->second.first;
    state.counters["growth_print_mb"] = (peak - ref) / std::max(first->second.second, 0.1);
  }
  report(state, f);
}

BENCHMARK(PrintedDrawing)
    ->ArgNames({"points", "pages", "prints"})
    ->Args({1000, 1, 1})
    ->Args({3000, 1, 1})
    ->Args({9999, 1, 1})
    ->Args({1000, 0, 1})
    ->Args({9999, 0, 1})
    ->Args({9999, 0, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
