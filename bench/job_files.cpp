// Loading and saving a whole job of 9,999 points and 5,000 connection lines through the
// program's own routines, against a plain copy of the same bytes measured in the same
// run. Counters: load_ms, save_ms, load_save_ms and copy_ms (medians of the iterations);
// each figure as a multiple of the copy made in the same iteration (the median of those
// ratios): load_x_copy, save_x_copy and x_copy (the load and save taken together); and
// target_x_copy, the most x_copy may be.
//
// The target: the job's load and save together take at most kTargetXCopy times the copy of
// its bytes, made as a save reaches the disk (copy_files). A run over it is reported as an
// error of the benchmark, with the figures. Both are mostly the disk's flushes, which a
// disk shared with other work makes vary: the copy takes 8 to 24 ms a run for the 1 MB of
// a 9,999-point job and its line file, so that the same build measures 1.4 to 1.9 times
// the copy in most runs and up to 5 in a run whose copy found the disk idle.
#include "drawing/line_file.h"
#include "job_bench.h"
#include "points/point_file.h"
#include "transfer/sima_file.h"

namespace kal::bench {
namespace {

constexpr long kPoints = 9999;
// The most the load and save together may take, as a multiple of the copy.
constexpr double kTargetXCopy = 6.0;

void save_sim(BenchProgram& b, const std::string& path) {
  choose_whole_job(b, path);
  write_line_file(b.k);
  choose_output_points(b.k);
  write_sima_points(b.k);
  b.pf.files.close_all();
}

// A load as the file menus make it: the table emptied, the file read, the line file beside it.
void load_prn(BenchProgram& b, const std::string& path) {
  b.k.lines.line_file_loaded = 0;  // as start-up leaves it
  b.k.work.direction_angle = 3;
  b.choose(path);
  delete_all_points(b.k);
  b.run([&] { load_point_file(b.k, true); });
}

void load_sim(BenchProgram& b, const std::string& path) {
  b.k.lines.line_file_loaded = 0;
  b.k.work.direction_angle = 3;
  b.choose(path);
  b.run([&] { load_sima_file(b.k, false); });
}

using Step = void (*)(BenchProgram&, const std::string&);

void load_and_save(benchmark::State& state, const char* ext, Step save, Step load) {
  BenchProgram b;
  fill_job(b.k, kPoints);
  const std::string home = b.home.str();
  const std::string job = home + "job" + ext, out = home + "out" + ext;
  save(b, job);
  const std::vector<std::pair<std::string, std::string>> copies = {{job, home + "copy" + ext},
                                                                   {home + "job.SEN", home + "copy.SEN"}};
  std::vector<double> work, loads, saves, copy;
  for (auto _ : state) {
    double t_load = seconds_of([&] { load(b, job); });
    double t_save = seconds_of([&] { save(b, out); });
    double t = t_load + t_save;
    state.SetIterationTime(t);
    work.push_back(t);
    loads.push_back(t_load);
    saves.push_back(t_save);
    copy.push_back(seconds_of([&] { copy_files(copies); }));
  }
  // The saved files equal the loaded ones but for the job name in a SIMA file's header.
  auto body = [](const std::string& path) {
    std::string t = test::read_file(path);
    return t.substr(std::min(t.find('\n'), t.size()));
  };
  if (b.k.points.point_count != kPoints || body(out) != body(job) ||
      test::read_file(home + "out.SEN") != test::read_file(home + "job.SEN"))
    state.SkipWithError("the saved job differs from the loaded one");
  state.counters["bytes"] =
      static_cast<double>(test::read_file(job).size() + test::read_file(home + "job.SEN").size());
  state.counters["load_ms"] = median(loads) * 1e3;
  state.counters["save_ms"] = median(saves) * 1e3;
  state.counters["load_save_ms"] = median(work) * 1e3;
  state.counters["copy_ms"] = median(copy) * 1e3;
  // Each iteration's figure against the copy made right after it, on the disk as it was
  // then: the ratios are the medians of those.
  auto against_copy = [&copy](const std::vector<double>& figures) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < figures.size() && i < copy.size(); ++i)
      if (copy[i] > 0) ratios.push_back(figures[i] / copy[i]);
    return median(ratios);
  };
  const double x_copy = against_copy(work);
  state.counters["load_x_copy"] = against_copy(loads);
  state.counters["save_x_copy"] = against_copy(saves);
  state.counters["x_copy"] = x_copy;
  state.counters["target_x_copy"] = kTargetXCopy;
  if (x_copy > kTargetXCopy) {
    char why[200];
    std::snprintf(
        why, sizeof why,
        "the load and save take %.2f times the copy, past the target of %.1f (load %.1f ms, save %.1f "
        "ms, copy %.1f ms)",
        x_copy, kTargetXCopy, median(loads) * 1e3, median(saves) * 1e3, median(copy) * 1e3);
    state.SkipWithError(why);
  }
}

void PrnJobLoadSave(benchmark::State& state) { load_and_save(state, ".PRN", save_prn, load_prn); }
void SimJobLoadSave(benchmark::State& state) { load_and_save(state, ".SIM", save_sim, load_sim); }

BENCHMARK(PrnJobLoadSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(SimJobLoadSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
