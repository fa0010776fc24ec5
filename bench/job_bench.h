// Shared set-up of the job benchmarks: a headless program with the job tables as
// start-up leaves them, a generated job of n points with connection lines, and the
// timing helpers that turn iteration times into medians and ratios.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "drawing/line_file.h"
#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal::bench {

// The job tables as start-up leaves them (the tests' job program), with the page
// lengths the registrations print with.
struct BenchProgram : test::JobProgram {
  explicit BenchProgram(std::vector<std::string> script = {}) : JobProgram(std::move(script)) {
    k.settings.TZ = k.settings.T = 1000;
  }
};

// The name of generated point i: mostly "T<i>", every 50th a Japanese name, every 7th
// a plain number (as such names read back from a point file).
inline std::string point_name(long i) {
  if (i % 50 == 0) return std::string("基準点") + std::to_string(i);
  if (i % 7 == 0) return std::to_string(i);
  return "T" + std::to_string(i);
}

// Fills points 1..n (coordinates with up to 4 decimals, codes on two points of three)
// and n / 2 connection lines of two vertices each, all marked as read from a file.
inline void fill_job(Kalvori& k, long n) {
  PointTable& p = k.points;
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<long>((seed >> 8) % 1000000000u);
  };
  for (long i = 1; i <= n; ++i) {
    rename_point(k, static_cast<double>(i), point_name(i));
    CoordinateWrites::set(p.point_x, i, -50000 + static_cast<double>(next() % 1000000000) / 10000);
    CoordinateWrites::set(p.point_y, i, static_cast<double>(next() % 1000000000) / 10000);
    CoordinateWrites::set(p.point_z, i, static_cast<double>(next() % 10000000) / 10000);
    TableWrites::codes(p.point_codes)[i] =
        i % 3 == 0 ? "" : std::to_string(1 + i % 8) + std::to_string(i % 10) + "CODE";
  }
  TableWrites::count(p.point_count, static_cast<double>(n));
  LineStore& l = k.lines;
  long v = 0;
  for (long j = 1; j + 1 <= n; j += 2) {
    long a = j, b = 1 + (j * 7919 + 13) % n;
    for (int end = 0; end < 2; ++end) {
      long pt = end == 0 ? a : b;
      ++v;
      set_vertex_point(l, v, static_cast<std::int16_t>(pt));
      set_vertex_name(l, v, p.point_names[pt]);
      set_vertex_type(l, v, static_cast<std::int16_t>(end == 0 ? 9 : 1 + pt % 8));
      set_vertex_layer(l, v, static_cast<std::int16_t>(1 + pt % 15));
    }
  }
  set_vertex_count(l, l.line_count_saved = static_cast<double>(v));
  k.work.first_attribute_point = 1;
  k.work.first_line_record = 1;
}

// Every point chosen for output, as the whole-job save chooses them.
inline void select_all(Kalvori& k) {
  long n = static_cast<long>(k.points.point_count);
  for (long i = 0; i < n; ++i) k.points.point_selection[i] = static_cast<std::int16_t>(i + 1);
  k.work.selection_last = static_cast<double>(std::max(n - 1, 0L));
}

// A whole-job save once the file is chosen.
inline void choose_whole_job(BenchProgram& b, const std::string& path) {
  Work& w = b.k.work;
  w.direction_angle = 1;
  w.menu_k = 1;
  b.choose(path);
  w.first_line_record = 1;
  w.first_attribute_point = 1;
}

// The job saved as a point file with its connection-line file beside it.
inline void save_prn(BenchProgram& b, const std::string& path) {
  choose_whole_job(b, path);
  choose_output_points(b.k);
  write_point_file(b.k);
  b.pf.files.close({1});
  write_line_file(b.k);
}

// <chrono> cannot be compiled with Shift-JIS literals; the monotonic clock is read directly.
inline double now_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double seconds_of(const std::function<void()>& f) {
  double t0 = now_seconds();
  f();
  return now_seconds() - t0;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A copy of files made the way a save reaches the disk: each read whole, written whole to
// a temporary file beside its copy, put on the disk (fsync), renamed over the copy, and
// the folder's entry put on the disk too. A save pays for the same steps, so the ratio
// against this copy measures the program's own work.
inline void copy_files(const std::vector<std::pair<std::string, std::string>>& from_to) {
  std::vector<char> buf;
  for (const auto& [from, to] : from_to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) continue;
    struct stat st {};
    ::fstat(in, &st);
    buf.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < buf.size()) {
      ssize_t r = ::read(in, buf.data() + got, buf.size() - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    ::close(in);
    std::string temp = to + "~XXXXXX";
    int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) continue;
    std::size_t put = 0;
    while (put < got) {
      ssize_t w = ::write(out, buf.data() + put, got - put);
      if (w <= 0) break;
      put += static_cast<std::size_t>(w);
    }
    ::fsync(out);
    ::close(out);
    ::rename(temp.c_str(), to.c_str());
    std::string folder = to.substr(0, to.rfind('/'));
    int dir = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
}

// ---- whole sessions run as a process ----

struct Run {
  double seconds = 0;
  double cpu_seconds = 0;  // user and system
  double peak_mb = 0;
  int status = -1;
};

// The program run headless on `script` with a fresh home in `folder`; extra arguments follow.
// `binary`: another build of the program, to measure against in the same run.
inline Run run_program(const std::string& folder, const std::vector<std::string>& script,
                       const std::vector<std::string>& args = {}, const char* binary = KALVORI_BINARY) {
  const std::string script_file = folder + "session.script";
  std::string text;
  for (const std::string& line : script) text += line + "\n";
  test::write_file(script_file, text);
  std::string home = folder + "home";
  std::filesystem::remove_all(home);
  std::vector<std::string> argv_s = {binary, "--headless", "--script", script_file, "--home", home};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run r;
  const double t0 = now_seconds();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    execv(binary, argv.data());
    _exit(121);
  }
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  r.seconds = now_seconds() - t0;
  r.peak_mb = static_cast<double>(use.ru_maxrss) / 1024;
  r.cpu_seconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                  static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Figures {
  std::vector<double> work, reference, peak;

  // One iteration: the session less the session it builds on, and the reference.
  void add(benchmark::State& state, const Run& session, const Run& base, double ref) {
    if (session.status != 0 || base.status != 0 || ref < 0)
      state.SkipWithError("a session or the reference failed");
    const double t = session.seconds - base.seconds;
    state.SetIterationTime(std::max(t, 1e-6));
    work.push_back(t);
    peak.push_back(session.peak_mb);
    reference.push_back(ref);
  }
};

inline void report(benchmark::State& state, const Figures& f, const char* ratio = "x_ref") {
  state.counters["ms"] = median(f.work) * 1e3;
  state.counters["ref_ms"] = median(f.reference) * 1e3;
  state.counters[ratio] = median(f.work) / median(f.reference);
  if (!f.peak.empty()) state.counters["peak_mb"] = *std::max_element(f.peak.begin(), f.peak.end());
}

}  // namespace kal::bench
