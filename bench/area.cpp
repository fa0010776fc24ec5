// The area of a recorded parcel as a user computes it: the headless program started as a
// process on a job, the parcel file K.D put in place through the editor (V), and the
// parcel named at the prompt, in the simple form (S= only). The program's figure is that
// session less the same session without the parcel (start-up, the job's load, the
// editor), so only the parcel's own work counts.
//   ParcelArea/<job points>/<parcel vertices>
//     1000/1000 and 9999/1000: the same 1,000-vertex parcel in a job of 1,000 points and
//       in one of 9,999 (the growth of the parcel's time with the rest of the job is the
//       ratio of their ms);
//     9999/9999: a parcel through every point of the largest job.
// The reference, measured in the same run, is a plain Python shoelace process: it reads
// the job file and the parcel file, looks the names up in a dictionary and sums the
// shoelace terms on whole millimetres; the bench checks that the program's S= is its area.
// Counters: ms (the parcel's time), ref_ms (the Python process, start to end), x_ref
// (their ratio), x_work (against the Python work alone, timed inside the interpreter),
// all medians.
#include <cmath>
#include <cstdio>

#include "dxf/dxf_readers.h"
#include "job_bench.h"

namespace kal::bench {
namespace {

const char* const kShoelace = R"(
import sys, time
t = time.perf_counter()
coords = {}
for line in open(sys.argv[1], encoding='cp932'):
    f = line.split()
    if len(f) >= 3:
        coords.setdefault(f[0], (round(float(f[1]) * 1000), round(float(f[2]) * 1000)))
p = [coords[l.split(',')[2]] for l in open(sys.argv[2], encoding='cp932') if l.startswith('B01')]
s = 0
for i in range(len(p)):
    s += p[i][0] * p[i - len(p) + 1][1] - p[i - len(p) + 1][0] * p[i][1]
a = abs(s) * 5
print('%d.%07d %r' % (a // 10**7, a % 10**7, time.perf_counter() - t))
)";

std::string mm_text(long long v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%03lld", v < 0 ? "-" : "", std::llabs(v) / 1000,
                std::llabs(v) % 1000);
  return buf;
}

// job.PRN of n points named B1..Bn: the first `vertices` on a circle of 100 m, the rest on
// a grid beside it; K.D with one parcel "A" through the first `vertices` points in order.
void make_parcel_job(const std::string& folder, long n, long vertices) {
  std::string prn, lots = "D00, 1 ,A,1,\r\n";
  for (long i = 1; i <= n; ++i) {
    long long x = 0, y = 0;
    if (i <= vertices) {
      const double a = 2 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(vertices);
      x = std::llround(100000 * std::cos(a));
      y = std::llround(-100000 * std::sin(a));
      lots += "B01, " + std::to_string(i) + " ,B" + std::to_string(i) + ",\r\n";
    } else {
      x = 300000 + (i % 100) * 1000;
      y = (i / 100) * 1000;
    }
    prn += "B" + std::to_string(i) + " " + mm_text(x) + " " + mm_text(y) + " 0.000 \r\n";
  }
  test::write_file(folder + "job.PRN", prn + "\x1a\r\n");
  test::write_file(folder + "parcel.D", lots + "D99,\r\n");
}

void ParcelArea(benchmark::State& state) {
  const long n = state.range(0), vertices = state.range(1);
  test::TempDir dir;
  const std::string folder = dir.str();
  make_parcel_job(folder, n, vertices);
  // Program 6, the coordinate area in the simple form; K.D replaced through the editor.
  std::vector<std::string> base = {"answer 6", "answer 4", "answer 0", "edit " + folder + "parcel.D",
                                   "answer V"};
  std::vector<std::string> parcel = base;
  parcel.push_back("answer @A");
  base.push_back("answer Q");
  parcel.push_back("answer Q");
  const std::vector<std::string> python = {"/usr/bin/python3", "-c", kShoelace, folder + "job.PRN",
                                           folder + "parcel.D"};
  Figures f;
  std::vector<double> python_work;
  std::string area;
  for (auto _ : state) {
    const Run without = run_program(folder, base, {folder + "job.PRN"});
    const Run with = run_program(folder, parcel, {folder + "job.PRN"});
    std::string printed;
    int status = 0;
    const double ref = seconds_of([&] { status = test::run_capture(python, printed); });
    f.add(state, with, without, status == 0 ? ref : -1);
    area = printed.substr(0, printed.find(' '));
    python_work.push_back(std::atof(printed.c_str() + area.size()));
  }
  const std::string results = test::read_file(folder + "home/work/PRINTR.DAT");
  if (area.empty() || results.find("S=") == std::string::npos ||
      results.find(" " + area + " ") == std::string::npos)
    state.SkipWithError(("the program's area is not the shoelace area " + area).c_str());
  report(state, f);
  state.counters["x_work"] = median(f.work) / median(python_work);
}

BENCHMARK(ParcelArea)
    ->Args({1000, 1000})
    ->Args({9999, 1000})
    ->Args({9999, 9999})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
