// The area of a recorded parcel as a user computes it: the headless program on a job, the
// parcel file K.D put in place through the editor (V), and the parcel named at the
// prompt, in the simple form (S= only).
//   ParcelArea/<job points>/<parcel vertices>
//     1000/1000 and 9999/1000: the same 1,000-vertex parcel in a job of 1,000 points and
//       in one of 9,999 (the growth of the parcel's time with the rest of the job is the
//       ratio of their ms);
//     9999/9999: a parcel through every point of the largest job.
// The program's figure is its work alone: the session runs inside this process and the
// parcel is timed from the first key of its name to the program's next wait for an
// answer (the area computed and printed). The reference, measured in the same run, is a
// plain Python shoelace over the same files, timed inside the interpreter once the files
// are read: the names looked up in a dictionary and the terms summed on whole millimetres.
// The bench checks that the program's S= is its area.
// Counters (medians): ms (the parcel), ref_ms (Python's area), x_ref (their ratio);
// session_ms, the same parcel measured as before, as the difference of two whole
// sessions run as processes (with and without the parcel), base_spread_ms, the spread
// (largest less smallest) of the sessions without it, and unsure = 1 when session_ms is
// not at least three times that spread (the difference is then mostly noise).
#include <cmath>
#include <cstdio>

#include "dxf/dxf_readers.h"
#include "frame/session.h"
#include "job_bench.h"
#include "platform/headless/headless_backend.h"

namespace kal::bench {
namespace {

const char* const kShoelace = R"(
import sys, time
coords = {}
for line in open(sys.argv[1], encoding='cp932'):
    f = line.split()
    if len(f) >= 3:
        coords.setdefault(f[0], (round(float(f[1]) * 1000), round(float(f[2]) * 1000)))
names = [l.split(',')[2] for l in open(sys.argv[2], encoding='cp932') if l.startswith('B01')]
t = time.perf_counter()
p = [coords[n] for n in names]
s = 0
for i in range(len(p)):
    s += p[i][0] * p[i - len(p) + 1][1] - p[i - len(p) + 1][0] * p[i][1]
a = abs(s) * 5
t = time.perf_counter() - t
print('%d.%07d %r' % (a // 10**7, a % 10**7, t))
)";

// The scripted backend with a stopwatch on the parcel: started by the first key of its
// name ('@'), read again at every wait for an answer, the last of which ends the run.
class TimedBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  int read_key() override {
    const int key = HeadlessBackend::read_key();
    if (key == '@' && started_ == 0) started_ = now_seconds();
    return key;
  }
  void idle_pass() override {
    if (started_ != 0) waiting_ = now_seconds();
    HeadlessBackend::idle_pass();
  }
  double parcel_seconds() const { return started_ != 0 && waiting_ > started_ ? waiting_ - started_ : -1; }

 private:
  double started_ = 0, waiting_ = 0;
};

// The session run inside this process, as the program runs it headless with the job
// named on its command line; the parcel's seconds (-1 when it was not reached).
double parcel_in_process(const std::string& folder, const std::vector<std::string>& script,
                         std::string& results) {
  const std::string home = folder + "inside";
  std::filesystem::remove_all(home);
  FolderSetup setup = prepare_folders(home, KALVORI_DATA_DIR, folder);
  if (!setup.error.empty()) return -1;
  TimedBackend backend(script);
  double seconds = -1;
  {
    Platform pf(backend);
    pf.folders = setup.folders;
    pf.command_line = folder + "job.PRN";
    pf.files.set_work_folder(setup.folders.work);
    pf.files.change_directory(setup.folders.start);
    if (run_kalvori(pf) == 0) seconds = backend.parcel_seconds();
  }
  release_folders(setup);
  results = test::read_file(home + "/work/PRINTR.DAT");
  return seconds;
}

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
  // Inside the process the run ends at the wait after the parcel; as a process it goes
  // on to leave the area program, as the session without the parcel does.
  const std::vector<std::string> parcel_script = [&] {
    std::vector<std::string> s = base;
    s.push_back("answer @A");
    return s;
  }();
  std::vector<std::string> parcel = parcel_script;
  base.push_back("answer Q");
  parcel.push_back("answer Q");
  const std::vector<std::string> python = {"/usr/bin/python3", "-c", kShoelace, folder + "job.PRN",
                                           folder + "parcel.D"};
  std::vector<double> inside, python_area, session, base_runs;
  std::string area, results;
  for (auto _ : state) {
    std::string inside_results;
    const double parcel_seconds = parcel_in_process(folder, parcel_script, inside_results);
    const Run without = run_program(folder, base, {folder + "job.PRN"});
    const Run with = run_program(folder, parcel, {folder + "job.PRN"});
    std::string printed;
    const int status = test::run_capture(python, printed);
    if (parcel_seconds < 0 || with.status != 0 || without.status != 0 || status != 0) {
      state.SkipWithError("a session or the reference failed");
      return;
    }
    state.SetIterationTime(parcel_seconds);
    inside.push_back(parcel_seconds);
    session.push_back(with.seconds - without.seconds);
    base_runs.push_back(without.seconds);
    area = printed.substr(0, printed.find(' '));
    python_area.push_back(std::atof(printed.c_str() + area.size()));
    results = inside_results;
  }
  const std::string process_results = test::read_file(folder + "home/work/PRINTR.DAT");
  const std::string* const checked[] = {&results, &process_results};
  for (const std::string* r : checked)
    if (area.empty() || r->find("S=") == std::string::npos || r->find(" " + area + " ") == std::string::npos)
      state.SkipWithError(("the program's area is not the shoelace area " + area).c_str());
  state.counters["ms"] = median(inside) * 1e3;
  state.counters["ref_ms"] = median(python_area) * 1e3;
  state.counters["x_ref"] = median(inside) / median(python_area);
  const double spread = *std::max_element(base_runs.begin(), base_runs.end()) -
                        *std::min_element(base_runs.begin(), base_runs.end());
  state.counters["session_ms"] = median(session) * 1e3;
  state.counters["base_spread_ms"] = spread * 1e3;
  state.counters["unsure"] = median(session) >= 3 * spread ? 0 : 1;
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
