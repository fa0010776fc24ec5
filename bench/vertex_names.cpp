// Reading a job whose line file finds its vertices by other means than the number and
// name each record holds, against the same job whose records hold the right numbers and
// names, measured in the same run: 9,999 points and 10,000 vertex records, loaded and
// saved.
//
// VertexNamesOffByOne: each record's number off by one (so that no number bears the name
// the record holds): every vertex is found by its name. The lookup of a name goes
// through the table's index, so the extra time stays a small part of the load itself.
//
// VertexNamesStale: each record's number right and its name one no point bears (the
// points renamed since the file was written): the name is looked up, as the point file
// writes names and cut to the record's field, before the vertex is left on its number and
// the name told in the report. These lookups go through the table's index too, so the
// time grows with the vertices as the load does, not with their square. Target: x_right
// below 1, the stale names costing less than the load of the right job again (a lookup
// that scanned the table per vertex gave some 25).
//
// Counters: right_ms and off_ms / stale_ms (load and save, medians of the iterations),
// extra_ms, and x_right, the extra time as a fraction of the job with the right numbers.
#include <cstdio>
#include <string>
#include <vector>

#include "job_bench.h"

namespace kal::bench {
namespace {

constexpr long kPoints = 9999;
constexpr long kVertices = 10000;

// 10,000 vertices running through the points in order, a line of two on each pair.
void fill_vertices(Kalvori& k) {
  LineStore& l = k.lines;
  for (long v = 1; v <= kVertices; ++v) {
    const long pt = 1 + (v - 1) % kPoints;
    set_vertex_point(l, v, static_cast<std::int16_t>(pt));
    set_vertex_name(l, v, k.points.point_names[pt]);
    set_vertex_type(l, v, static_cast<std::int16_t>(v % 2 == 1 ? 9 : 1));
    set_vertex_layer(l, v, 1);
  }
  set_vertex_count(l, l.line_count_saved = static_cast<double>(kVertices));
}

// The line file `from` with every vertex record's number moved on by one (the last
// point's to point 1), written as `to`.
void numbers_off_by_one(const std::string& from, const std::string& to) {
  std::string text = test::read_file(from);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text[at] == '\'' && end - at > 7 && text[at + 6] == '=') {
      const long n = std::stol(text.substr(at + 1, 5));
      char field[8];
      std::snprintf(field, sizeof field, "%5ld", n % kPoints + 1);
      text.replace(at + 1, 5, field);
    }
    at = end + 1;
  }
  test::write_file(to, text);
}

void load_prn(BenchProgram& b, const std::string& path) {
  b.k.lines.line_file_loaded = 0;
  b.k.work.direction_angle = 3;
  b.choose(path);
  delete_all_points(b.k);
  b.run([&] { load_point_file(b.k, true); });
}

void VertexNamesOffByOne(benchmark::State& state) {
  BenchProgram b;
  fill_job(b.k, kPoints);
  fill_vertices(b.k);
  const std::string home = b.home.str();
  save_prn(b, home + "right.PRN");
  copy_files({{home + "right.PRN", home + "off.PRN"}});
  numbers_off_by_one(home + "right.SEN", home + "off.SEN");
  std::vector<double> right, off, extra;
  bool same = true;
  for (auto _ : state) {
    const double t_right = seconds_of([&] {
      load_prn(b, home + "right.PRN");
      save_prn(b, home + "right-out.PRN");
    });
    const double t_off = seconds_of([&] {
      load_prn(b, home + "off.PRN");
      save_prn(b, home + "off-out.PRN");
    });
    state.SetIterationTime(t_off);
    right.push_back(t_right);
    off.push_back(t_off);
    extra.push_back(t_off - t_right);
    // Found by name, every vertex is saved on its own point again: the two saves agree.
    same = same && test::read_file(home + "off-out.SEN") == test::read_file(home + "right-out.SEN");
  }
  if (!same || b.k.lines.line_vertex_count != kVertices)
    state.SkipWithError("a vertex was not found on its point by its name");
  state.counters["right_ms"] = median(right) * 1e3;
  state.counters["off_ms"] = median(off) * 1e3;
  state.counters["extra_ms"] = median(extra) * 1e3;
  state.counters["x_right"] = median(extra) / median(right);
}

BENCHMARK(VertexNamesOffByOne)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The line file `from` with every vertex record's name replaced by one no point bears
// ("Q" and its number), written as `to`.
void names_stale(const std::string& from, const std::string& to) {
  std::string text = test::read_file(from);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text[at] == '\'' && end - at > 7 + 16 && text[at + 6] == '=') {
      const long n = std::stol(text.substr(at + 1, 5));
      char field[24];
      std::snprintf(field, sizeof field, "%-16s", ("Q" + std::to_string(n)).c_str());
      text.replace(at + 7, 16, field);
    }
    at = end + 1;
  }
  test::write_file(to, text);
}

void VertexNamesStale(benchmark::State& state) {
  // Each load of the stale file tells the names in a report that waits for Enter.
  BenchProgram b(std::vector<std::string>(100000, "answer"));
  fill_job(b.k, kPoints);
  fill_vertices(b.k);
  const std::string home = b.home.str();
  save_prn(b, home + "right.PRN");
  copy_files({{home + "right.PRN", home + "stale.PRN"}});
  names_stale(home + "right.SEN", home + "stale.SEN");
  std::vector<double> right, stale, extra;
  bool kept = true;
  for (auto _ : state) {
    const double t_right = seconds_of([&] {
      load_prn(b, home + "right.PRN");
      save_prn(b, home + "right-out.PRN");
    });
    const double t_stale = seconds_of([&] {
      load_prn(b, home + "stale.PRN");
      save_prn(b, home + "stale-out.PRN");
    });
    state.SetIterationTime(t_stale);
    right.push_back(t_right);
    stale.push_back(t_stale);
    extra.push_back(t_stale - t_right);
    // Every vertex stays on its number, and takes its point's name: the two saves agree.
    kept = kept && test::read_file(home + "stale-out.SEN") == test::read_file(home + "right-out.SEN");
  }
  if (!kept || b.k.lines.line_vertex_count != kVertices)
    state.SkipWithError("a vertex of a stale name was not kept on its number");
  state.counters["right_ms"] = median(right) * 1e3;
  state.counters["stale_ms"] = median(stale) * 1e3;
  state.counters["extra_ms"] = median(extra) * 1e3;
  state.counters["x_right"] = median(extra) / median(right);
}

BENCHMARK(VertexNamesStale)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
