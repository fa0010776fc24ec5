// The point services on tables of 1,000, 3,000 and 9,999 points: lookups (1,000 answers
// by name or number, 100 prefix listings), the duplicate search of 100 registrations,
// the duplicate-point edit, the sort of a list of every point, a line file whose point
// numbers no longer match the points (every vertex found again by name) and the save
// of a line file with as many new vertices as old ones. Each op should grow about
// linearly with the table (n log n for the sort).
#include <utility>

#include "console/prompt.h"
#include "drawing/line_file.h"
#include "job_bench.h"
#include "point_table_raw.h"
#include "points/duplicates.h"
#include "points/point_list.h"
#include "points/point_lookup.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal::bench {
namespace {

// The table size, for the growth fitted over the three sizes.
void per_point_counter(benchmark::State& state, long n) { state.SetComplexityN(n); }

// Points spread over the table whose names begin with a letter.
std::vector<long> lettered_points(long n, long count) {
  std::vector<long> out;
  for (long j = 0; static_cast<long>(out.size()) < count; ++j) {
    long i = 1 + (j * 37) % n;
    if (i % 7 != 0 && i % 50 != 0) out.push_back(i);
  }
  return out;
}

void LookupByName(benchmark::State& state) {
  long n = state.range(0);
  BenchProgram b;
  fill_job(b.k, n);
  Work& w = b.k.work;
  w.work_text_b = "\r";  // no highlight in the view
  std::vector<long> pts;
  for (long j = 0; j < 1000; ++j) pts.push_back(1 + j * n / 1000);
  for (auto _ : state) {
    for (long i : pts) {
      find_point_by_name(b.k, std::as_const(b.k.points).point_names[i]);
      if (w.cur_y != i) state.SkipWithError("wrong point found");
    }
  }
  per_point_counter(state, n);
}

void LookupByNumber(benchmark::State& state) {
  long n = state.range(0);
  BenchProgram b;
  fill_job(b.k, n);
  Work& w = b.k.work;
  w.work_text_b = "\r";
  for (auto _ : state) {
    for (long j = 0; j < 1000; ++j) {
      find_point_by_name(b.k, std::to_string(1 + j * n / 1000));
    }
  }
  per_point_counter(state, n);
}

void PrefixListing(benchmark::State& state) {
  long n = state.range(0);
  BenchProgram b;
  fill_job(b.k, n);
  Work& w = b.k.work;
  w.lookup_retry = 0;
  std::vector<long> pts = lettered_points(n, 100);
  for (auto _ : state) {
    for (long i : pts) {
      find_point_by_name(b.k, std::as_const(b.k.points).point_names[i] + "=");
    }
  }
  per_point_counter(state, n);
}

// A program with n points ready to register computed points, its answers scripted.
std::unique_ptr<BenchProgram> registration_program(long n, std::vector<std::string> script) {
  auto b = std::make_unique<BenchProgram>(std::move(script));
  Kalvori& k = b->k;
  fill_job(k, n);
  k.settings.ZD = 2;
  Work& w = k.work;
  w.name_prefix = "NEW";
  w.name_number = 0;
  w.next_point_no = static_cast<double>(n + 1);
  w.local_mode = 1;
  w.current_line_type = 9;
  w.current_layer = 1;
  reset_results_file(k);
  return b;
}

void RegistrationDuplicateSearch(benchmark::State& state) {
  long n = state.range(0);
  constexpr int kRegistrations = 100;
  std::vector<std::string> script;
  for (int j = 0; j < kRegistrations; ++j) {
    script.push_back("answer NEW" + std::to_string(j));
    script.push_back("answer");  // the number offered
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto b = registration_program(n - kRegistrations, script);
    state.ResumeTiming();
    for (int j = 0; j < kRegistrations; ++j) {
      b->k.work.cur_x = j;
      b->k.work.cur_y = 2 * j;
      b->k.work.cur_z = 0;
      register_point(b->k);
    }
    state.PauseTiming();
    if (b->k.points.point_count != n) state.SkipWithError("registrations not stored");
    b.reset();
    state.ResumeTiming();
  }
  per_point_counter(state, n);
}

void DuplicateEdit(benchmark::State& state) {
  long n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    BenchProgram b({"answer 3"});
    fill_job(b.k, n);
    PointTable& p = b.k.points;
    // Every tenth point repeats the name of the one before; every twentieth is a copy.
    for (long i = 10; i <= n; i += 10) {
      rename_point(b.k, static_cast<double>(i), p.point_names[i - 1]);
      if (i % 20 == 0) {
        CoordinateWrites::set(p.point_x, i, p.point_x[i - 1]);
        CoordinateWrites::set(p.point_y, i, p.point_y[i - 1]);
        CoordinateWrites::set(p.point_z, i, p.point_z[i - 1]);
      }
    }
    state.ResumeTiming();
    b.run([&] { edit_duplicate_points(b.k); });
    state.PauseTiming();
    if (p.point_count != n - n / 20) state.SkipWithError("copies not removed");
    state.ResumeTiming();
  }
  per_point_counter(state, n);
}

void sort_list(benchmark::State& state, const char* how) {
  long n = state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    BenchProgram b({std::string("answer ") + how});
    fill_job(b.k, n);
    select_all(b.k);
    state.ResumeTiming();
    sort_point_selection(b.k);
  }
  per_point_counter(state, n);
}

void SortByName(benchmark::State& state) { sort_list(state, "a"); }
void SortByX(benchmark::State& state) { sort_list(state, "X"); }

void StaleLineFileLoad(benchmark::State& state) {
  long n = state.range(0);
  BenchProgram b;
  fill_job(b.k, n);
  b.choose(b.home.str() + "job.PRN");
  b.k.work.direction_angle = 1;
  write_line_file(b.k);
  // The points in reverse order: no vertex number names its point any more.
  {
    PointRenames renames(b.k, n);
    for (long i = 1; i <= n; ++i) renames.give_name(static_cast<double>(i), point_name(n + 1 - i));
  }
  for (auto _ : state) read_line_file(b.k);
  long v = static_cast<long>(b.k.lines.line_vertex_count);
  if (v < 2 || b.k.lines.line_vertex_point[1] != n) state.SkipWithError("vertices not found by name");
  per_point_counter(state, n);
}

void LineFileSaveWithNewVertices(benchmark::State& state) {
  long n = state.range(0);
  BenchProgram b;
  fill_job(b.k, n);
  b.choose(b.home.str() + "job.PRN");
  b.k.work.direction_angle = 1;
  LineStore& l = b.k.lines;
  long count = static_cast<long>(l.line_vertex_count);
  l.line_count_saved = static_cast<double>(count / 2);
  std::vector<std::int16_t> types(l.line_vertex_type.raw());
  for (auto _ : state) {
    state.PauseTiming();
    for (long v = 0; v <= count; ++v) set_vertex_type(l, v, types[static_cast<std::size_t>(v)]);
    state.ResumeTiming();
    write_line_file(b.k);
  }
  per_point_counter(state, n);
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(3000)->Arg(9999)->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(LookupByName)->Apply(sizes);
BENCHMARK(LookupByNumber)->Apply(sizes);
BENCHMARK(PrefixListing)->Apply(sizes);
BENCHMARK(RegistrationDuplicateSearch)->Apply(sizes)->Iterations(10);
BENCHMARK(DuplicateEdit)->Apply(sizes)->Iterations(5);
BENCHMARK(SortByName)->Apply(sizes)->Iterations(5);
BENCHMARK(SortByX)->Apply(sizes)->Iterations(5);
BENCHMARK(StaleLineFileLoad)->Apply(sizes)->Iterations(5);
BENCHMARK(LineFileSaveWithNewVertices)->Apply(sizes)->Iterations(5);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
