// Whole sessions as a user runs them: the headless program started as a process on a
// job of 1,000, 3,000 and 9,999 points (half as many connection lines), each figure
// against a reference measured in the same run.
//   JobLoadSave   the job loaded from the command line and saved as a point file
//                 (minus an empty session), against a copy of the same bytes with fsync;
//                 also the session's peak memory.
//   DxfImport     a drawing of as many points and lines read in (minus an empty
//                 session), against python3-ezdxf reading the same file.
//   DxfExport     the job's default plot written by the CAD menu (minus the session that
//                 loads the job and leaves), against python3-ezdxf writing the same drawing.
// Counters: ms of the program's work and of the reference (medians), x_ref (their
// ratio; for JobLoadSave x_copy), peak_mb; the growth from 1,000 to 9,999 points is the
// ratio of the 9,999 row's figures to the 1,000 row's (JobLoadSave prints it: growth_ms
// and growth_x_copy).
#include <cstdlib>
#include <fstream>

#include "job_bench.h"
#include "point_table_raw.h"

namespace kal::bench {
namespace {

// A job of n points and n / 2 lines saved as job.PRN and job.SEN in the folder; with
// `on_one_sheet`, the points laid on a grid of 1 m within 100 m of the origin, so that a
// sheet at 1:500 from there holds them all, with the default code.
void make_job(const std::string& folder, long n, bool on_one_sheet = false) {
  BenchProgram b;
  fill_job(b.k, n);
  if (on_one_sheet) {
    for (long i = 1; i <= n; ++i) {
      CoordinateWrites::set(b.k.points.point_x, i, static_cast<double>(i / 100) + 0.25);
      CoordinateWrites::set(b.k.points.point_y, i, static_cast<double>(i % 100) + 0.5);
      TableWrites::codes(b.k.points.point_codes)[i].clear();  // the default mark: the plot asks nothing more
    }
  }
  save_prn(b, folder + "job.PRN");
}

// A drawing of n POINTs and n / 2 LINEs between them, as a CAD program leaves one.
void make_drawing(const std::string& path, long n) {
  std::string d = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  auto place = [](long i, std::string& out) {
    out += " 10\r\n" + std::to_string(1000 + (i % 100) * 7.25) + "\r\n 20\r\n" +
           std::to_string(500 + static_cast<double>(i / 100) * 3.125) + "\r\n 30\r\n" +
           std::to_string(static_cast<double>(i % 37) * 0.125) + "\r\n";
  };
  for (long i = 0; i < n; ++i) {
    d += "  0\r\nPOINT\r\n  8\r\n0\r\n";
    place(i, d);
  }
  for (long i = 0; i + 1 < n; i += 2) {
    d += "  0\r\nLINE\r\n  8\r\nROAD\r\n";
    std::string ends;
    place(i, ends);
    place(i + 1, ends);
    // The second end's groups are 11, 21 and 31.
    const std::size_t second = ends.find(" 10\r\n", 1);
    for (const char* g : {" 10\r\n", " 20\r\n", " 30\r\n"}) {
      const std::size_t at = ends.find(g, second);
      ends.replace(at, 5, std::string(" ") + static_cast<char>(g[1]) + "1\r\n");
    }
    d += ends;
  }
  d += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  test::write_file(path, d);
}

// python3-ezdxf reading `drawing` (and writing it to `out` when given): the seconds of
// the read or of the write alone, timed inside the interpreter; negative when it fails.
double ezdxf_seconds(const std::string& drawing, const std::string& out = "") {
  const std::string result = drawing + ".time";
  const std::string command =
      "/usr/bin/python3 -c \"import sys, time, ezdxf\n"
      "t = time.perf_counter(); doc = ezdxf.readfile(sys.argv[1]); t = time.perf_counter() - t\n"
      "if len(sys.argv) > 3:\n"
      "    t = time.perf_counter(); doc.saveas(sys.argv[3]); t = time.perf_counter() - t\n"
      "open(sys.argv[2], 'w').write(repr(t))\" '" +
      drawing + "' '" + result + "'" + (out.empty() ? "" : " '" + out + "'") + " > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return -1;
  return std::atof(test::read_file(result).c_str());
}

const std::vector<std::string> kSaveAsPointFile = {"answer 5", "answer 4", "answer 1"};

void JobLoadSave(benchmark::State& state) {
  const long n = state.range(0);
  test::TempDir dir;
  const std::string folder = dir.str();
  make_job(folder, n);
  std::vector<std::string> script = kSaveAsPointFile;
  script.push_back("dialog " + folder + "out.PRN");
  const std::vector<std::pair<std::string, std::string>> copies = {{folder + "job.PRN", folder + "copy.PRN"},
                                                                   {folder + "job.SEN", folder + "copy.SEN"}};
  Figures f;
  for (auto _ : state) {
    const Run empty = run_program(folder, {});
    const Run session = run_program(folder, script, {folder + "job.PRN"});
    f.add(state, session, empty, seconds_of([&] { copy_files(copies); }));
  }
  if (test::read_file(folder + "out.PRN") != test::read_file(folder + "job.PRN") ||
      test::read_file(folder + "out.SEN") != test::read_file(folder + "job.SEN"))
    state.SkipWithError("the saved job differs from the loaded one");
  report(state, f, "x_copy");
  // The growth from 1,000 points: of the program's work and of its ratio to the copy.
  static double work_at_1000 = 0, ratio_at_1000 = 0;
  const double work = median(f.work), ratio = work / median(f.reference);
  if (n == 1000) {
    work_at_1000 = work;
    ratio_at_1000 = ratio;
  } else if (work_at_1000 > 0) {
    state.counters["growth_ms"] = work / work_at_1000;
    state.counters["growth_x_copy"] = ratio / ratio_at_1000;
  }
}

void DxfImport(benchmark::State& state) {
  const long n = state.range(0);
  test::TempDir dir;
  const std::string folder = dir.str(), drawing = folder + "site.dxf";
  make_drawing(drawing, n);
  const std::vector<std::string> script = {"answer 8", "answer 9", "dialog " + drawing, "answer 1", "answer",
                                           "answer",   "answer"};
  Figures f;
  for (auto _ : state) {
    const Run empty = run_program(folder, {});
    const Run session = run_program(folder, script);
    f.add(state, session, empty, ezdxf_seconds(drawing));
  }
  report(state, f);
}

void DxfExport(benchmark::State& state) {
  const long n = state.range(0);
  test::TempDir dir;
  const std::string folder = dir.str(), drawing = folder + "job.DXF";
  make_job(folder, n, true);
  // The CAD program with the sheet at 1:500 from the origin, item 6 on the drawing, the
  // DXF menu left at once: the default plot.
  const std::vector<std::string> to_cad = {"answer 9", "answer 4", "answer 3", "answer 500",
                                           "answer 0", "answer 0", "answer"};
  std::vector<std::string> script = to_cad;
  for (const std::string& line : {std::string("answer 6"), "dialog " + drawing, std::string("answer")})
    script.push_back(line);
  Figures f;
  for (auto _ : state) {
    const Run loaded = run_program(folder, to_cad, {folder + "job.PRN"});
    std::filesystem::remove(drawing);
    const Run session = run_program(folder, script, {folder + "job.PRN"});
    f.add(state, session, loaded, ezdxf_seconds(drawing, folder + "ezdxf.dxf"));
  }
  state.counters["dxf_kb"] = static_cast<double>(test::read_file(drawing).size()) / 1024;
  report(state, f);
}

BENCHMARK(JobLoadSave)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(9999)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(DxfImport)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(9900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(DxfExport)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(9999)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
