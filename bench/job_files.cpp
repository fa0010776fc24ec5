// The job's files as a user reads and writes them, against a copy of the same bytes made in
// the same iteration the way a save reaches the disk (copy_files: each file read, written
// aside, flushed, renamed, its folder flushed).
//
//   JobSession    a whole session of the headless program on a job of 9,999 points and
//                 4,999 connection lines named on its command line: the start, the load, the
//                 passes of the main menu, the save through 座標管理 4 → 1 as a new point file
//                 with its line file, END; less a session that starts and ends with no job
//                 (made in the same iteration). Against the copy of the job's two files.
//                 Counters: session_ms, session_cpu_ms, copy_ms (medians), x_copy (the
//                 median of each iteration's session over its copy) and target_x_copy.
//                 With KALVORI_BENCH_BEFORE naming another build of the program, the same
//                 two sessions are run with it in each iteration, in turn with this
//                 build's: before_ms, before_cpu_ms, and x_before and x_before_cpu (the
//                 median of each iteration's session over the other build's, wall and CPU
//                 time, each net of its empty session); the target is a load and save that
//                 cost no more than the build before's.
//   DxfExport     the job's default plot written to a drawing by the CAD program's DXF menu
//                 (the points laid on one sheet), less the session that loads the job and
//                 goes to the same menu and leaves it; against the copy of the drawing's
//                 bytes. Counters: export_ms, export_cpu_ms (user and system time, net of
//                 the same session), copy_ms, x_copy, dxf_kb. With KALVORI_BENCH_BEFORE
//                 naming another build of the program, the same two sessions are run with
//                 it in each iteration: before_ms, before_cpu_ms and x_before (the median
//                 of each iteration's export over the other build's, wall and CPU time);
//                 the target is an export that costs no more than the build before's.
//   PrnJobLoadSave, SimJobLoadSave
//                 the load and the save alone, through the program's routines in this
//                 process: load_ms, save_ms, load_save_ms, copy_ms, and each as a multiple of
//                 the copy (load_x_copy, save_x_copy, x_copy), to tell which of them moved.
//
// The target: a whole session that opens the job and saves it takes at most kTargetXCopy
// times the copy of its files. A run over it is reported as an error of the benchmark, with
// its figures. Both figures are mostly the disk's flushes, which a disk shared with other
// work makes vary (the copy of the 1 MB of the job and its line file takes 8 to 24 ms): the
// ratio is taken in each iteration against the copy made right after it, on the disk as it
// was then. The program's own scratch files (the results file emptied at each pass of the
// menu, the parcel file at the load) wait for no disk, so the session's flushes are the
// save's alone, as the copy's are.
#include <cstdlib>
#include <filesystem>

#include "drawing/line_file.h"
#include "job_bench.h"
#include "point_table_raw.h"
#include "points/point_file.h"
#include "transfer/sima_file.h"

namespace kal::bench {
namespace {

constexpr long kPoints = 9999;
// The most a whole session that opens and saves the job may take, as a multiple of the copy.
constexpr double kTargetXCopy = 3.0;

// Each iteration's figure against the copy made right after it: the median of those ratios.
double against_copy(const std::vector<double>& figures, const std::vector<double>& copy) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < figures.size() && i < copy.size(); ++i)
    if (copy[i] > 0) ratios.push_back(figures[i] / copy[i]);
  return median(ratios);
}

// The job of kPoints points saved as job.PRN and job.SEN in `folder`; with `on_one_sheet`,
// the points laid on a grid of 1 m within 100 m of the origin with the default code, so
// that a sheet at 1:500 from there holds them all.
void make_job(const std::string& folder, bool on_one_sheet = false) {
  BenchProgram b;
  fill_job(b.k, kPoints);
  if (on_one_sheet) {
    for (long i = 1; i <= kPoints; ++i) {
      CoordinateWrites::set(b.k.points.point_x, i, static_cast<double>(i / 100) + 0.25);
      CoordinateWrites::set(b.k.points.point_y, i, static_cast<double>(i % 100) + 0.5);
      b.k.points.point_codes[i].clear();
    }
  }
  save_prn(b, folder + "job.PRN");
}

void JobSession(benchmark::State& state) {
  test::TempDir dir;
  const std::string folder = dir.str();
  make_job(folder);
  const std::vector<std::string> session = {
      "answer 5", "answer 4", "answer 1", "dialog " + folder + "out.PRN", "answer 11", "msgbox ok"};
  const std::vector<std::pair<std::string, std::string>> copies = {{folder + "job.PRN", folder + "copy.PRN"},
                                                                   {folder + "job.SEN", folder + "copy.SEN"}};
  const char* before = std::getenv("KALVORI_BENCH_BEFORE");
  if (before && !*before) before = nullptr;
  std::vector<double> work, work_cpu, copy, then, then_cpu;
  bool saved_alike = true;
  // The load and save with the given build, net of its empty session: wall and CPU time;
  // the files it saved are the job's.
  auto session_with = [&](const char* binary, std::vector<double>& wall, std::vector<double>& cpu) {
    const Run empty = run_program(folder, {"answer 11", "msgbox ok"}, {}, binary);
    std::filesystem::remove(folder + "out.PRN");
    std::filesystem::remove(folder + "out.SEN");
    const Run whole = run_program(folder, session, {folder + "job.PRN"}, binary);
    if (empty.status != 0 || whole.status != 0) return false;
    wall.push_back(std::max(whole.seconds - empty.seconds, 1e-6));
    cpu.push_back(std::max(whole.cpu_seconds - empty.cpu_seconds, 1e-6));
    saved_alike = saved_alike && test::read_file(folder + "out.PRN") == test::read_file(folder + "job.PRN") &&
                  test::read_file(folder + "out.SEN") == test::read_file(folder + "job.SEN");
    return true;
  };
  for (auto _ : state) {
    if (before && !session_with(before, then, then_cpu)) {
      state.SkipWithError("a session of the build before failed");
      return;
    }
    if (!session_with(KALVORI_BINARY, work, work_cpu)) {
      state.SkipWithError("a session failed");
      return;
    }
    copy.push_back(seconds_of([&] { copy_files(copies); }));
    state.SetIterationTime(work.back());
  }
  if (!saved_alike) state.SkipWithError("the saved job differs from the loaded one");
  if (before) {
    state.counters["before_ms"] = median(then) * 1e3;
    state.counters["before_cpu_ms"] = median(then_cpu) * 1e3;
    state.counters["x_before"] = against_copy(work, then);
    state.counters["x_before_cpu"] = against_copy(work_cpu, then_cpu);
  }
  state.counters["session_cpu_ms"] = median(work_cpu) * 1e3;
  const double x_copy = against_copy(work, copy);
  state.counters["bytes"] = static_cast<double>(test::read_file(folder + "job.PRN").size() +
                                                test::read_file(folder + "job.SEN").size());
  state.counters["session_ms"] = median(work) * 1e3;
  state.counters["copy_ms"] = median(copy) * 1e3;
  state.counters["x_copy"] = x_copy;
  state.counters["target_x_copy"] = kTargetXCopy;
  if (x_copy > kTargetXCopy) {
    char why[200];
    std::snprintf(
        why, sizeof why,
        "the session takes %.2f times the copy, past the target of %.1f (session %.1f ms, copy %.1f ms)",
        x_copy, kTargetXCopy, median(work) * 1e3, median(copy) * 1e3);
    state.SkipWithError(why);
  }
}

void DxfExport(benchmark::State& state) {
  test::TempDir dir;
  const std::string folder = dir.str(), drawing = folder + "job.DXF";
  make_job(folder, true);
  // The CAD program with the sheet at 1:500 from the origin, item 6 on the drawing, the DXF
  // menu left at once: the default plot.
  const std::vector<std::string> to_cad = {"answer 9", "answer 4", "answer 3", "answer 500",
                                           "answer 0", "answer 0", "answer"};
  std::vector<std::string> script = to_cad;
  for (const std::string& line : {std::string("answer 6"), "dialog " + drawing, std::string("answer")})
    script.push_back(line);
  const char* before = std::getenv("KALVORI_BENCH_BEFORE");
  if (before && !*before) before = nullptr;
  std::vector<double> work, work_cpu, copy, then, then_cpu;
  // The export alone with the given build: wall and CPU time, net of the session that
  // only loads the job and leaves the menu.
  auto export_with = [&](const char* binary, std::vector<double>& wall, std::vector<double>& cpu) {
    const Run loaded = run_program(folder, to_cad, {folder + "job.PRN"}, binary);
    std::filesystem::remove(drawing);
    const Run session = run_program(folder, script, {folder + "job.PRN"}, binary);
    if (loaded.status != 0 || session.status != 0 || !std::filesystem::exists(drawing)) return false;
    wall.push_back(std::max(session.seconds - loaded.seconds, 1e-6));
    cpu.push_back(std::max(session.cpu_seconds - loaded.cpu_seconds, 1e-6));
    return true;
  };
  for (auto _ : state) {
    if (before && !export_with(before, then, then_cpu)) {
      state.SkipWithError("a session of the build before failed");
      return;
    }
    if (!export_with(KALVORI_BINARY, work, work_cpu)) {
      state.SkipWithError("a session failed");
      return;
    }
    copy.push_back(seconds_of([&] { copy_files({{drawing, folder + "copy.DXF"}}); }));
    state.SetIterationTime(work.back());
  }
  if (before) {
    state.counters["before_ms"] = median(then) * 1e3;
    state.counters["before_cpu_ms"] = median(then_cpu) * 1e3;
    state.counters["x_before"] = against_copy(work, then);
    state.counters["x_before_cpu"] = against_copy(work_cpu, then_cpu);
  }
  state.counters["export_cpu_ms"] = median(work_cpu) * 1e3;
  state.counters["dxf_kb"] = static_cast<double>(test::read_file(drawing).size()) / 1024;
  state.counters["export_ms"] = median(work) * 1e3;
  state.counters["copy_ms"] = median(copy) * 1e3;
  state.counters["x_copy"] = against_copy(work, copy);
}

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
  state.counters["load_x_copy"] = against_copy(loads, copy);
  state.counters["save_x_copy"] = against_copy(saves, copy);
  state.counters["x_copy"] = against_copy(work, copy);
}

void PrnJobLoadSave(benchmark::State& state) { load_and_save(state, ".PRN", save_prn, load_prn); }
void SimJobLoadSave(benchmark::State& state) { load_and_save(state, ".SIM", save_sim, load_sim); }

BENCHMARK(JobSession)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(DxfExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(PrnJobLoadSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(SimJobLoadSave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
