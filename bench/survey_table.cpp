// The land-survey table's rows as a spreadsheet may give them: one cell of 64 KB to 4 MB
// (no quote in it, or in quotes holding commas), read from the text and written back by the
// table's row layout, against a reference measured in the same iteration: a search of the
// same bytes for every byte a cell can hold only in quotes and a copy of them (the least any
// reader and writer of the row must do).
//
//   SurveyRowLongCell/<bytes>/<quoted>
//                 the row read (TextCursor::record_view, read_record) and written
//                 (write_record); counters: ms, ref_ms (medians), x_ref (the median of
//                 each iteration's figure over its reference) and target_x_ref.
//
// The target: a row costs at most kTargetXRef times its reference, at every length, so
// that the figure does not grow with the cell (a write that looked at the cell again for
// each of its bytes took seconds for 64 KB and about twenty minutes for 1 MB, millions of
// times the reference). The reference runs at the speed of the memory, the row's walk a
// character at a time: measured, 500 to 1,100 times it unquoted and 60 to 520 quoted at
// every length from 64 KB to 4 MB (6, 18, 78 and 280 ms). A run over it is reported as an
// error of the benchmark.
#include <cstring>

#include "job_bench.h"
#include "platform/record_tables.h"

namespace kal::bench {
namespace {

constexpr double kTargetXRef = 3000.0;

void SurveyRowLongCell(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  const bool quoted = state.range(1) != 0;
  Sjis cell;
  cell.reserve(bytes);
  while (cell.size() < bytes) cell += quoted ? "測点,A" : "測点AB";
  const Sjis text = "1-1,宅地,山田," + (quoted ? "\"" + cell + "\"" : cell) + "\r\n";
  std::vector<double> work, reference;
  std::size_t written = 0;
  for (auto _ : state) {
    const double t = seconds_of([&] {
      TextCursor in{std::string_view(text)};
      const std::vector<Sjis> cells = read_record(records::kSurveyTableRow, in.record_view());
      Sjis line;
      if (write_record(records::kSurveyTableRow, cells, line)) state.SkipWithError("the row was refused");
      written = line.size();
      benchmark::DoNotOptimize(line.data());
    });
    const double r = seconds_of([&] {
      const char* found = nullptr;
      for (char c : std::string_view(",\"\r\n"))
        found = static_cast<const char*>(std::memchr(text.data(), c, text.size()));
      Sjis copy = text;
      benchmark::DoNotOptimize(found);
      benchmark::DoNotOptimize(copy.data());
    });
    work.push_back(t);
    reference.push_back(r);
    state.SetIterationTime(t);
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < work.size(); ++i)
    if (reference[i] > 0) ratios.push_back(work[i] / reference[i]);
  const double x_ref = median(ratios);
  state.counters["ms"] = median(work) * 1e3;
  state.counters["ref_ms"] = median(reference) * 1e3;
  state.counters["x_ref"] = x_ref;
  state.counters["target_x_ref"] = kTargetXRef;
  state.counters["written_kb"] = static_cast<double>(written) / 1024;
  if (x_ref > kTargetXRef) state.SkipWithError("the row costs more than its target times the reference");
}

BENCHMARK(SurveyRowLongCell)
    ->ArgsProduct({{64 << 10, 256 << 10, 1 << 20, 4 << 20}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
