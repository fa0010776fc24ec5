// The program waiting at its main menu on the desktop backend (Qt's offscreen platform)
// for 20 s (KALVORI_IDLE_SECONDS sets another time): the processor time it takes, as a
// share of the wall time, against a reference of 1 % of that wall time, and how often it
// wakes up meanwhile: the times its threads went to sleep again (voluntary context
// switches) and the times its event loop woke, each per second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/session.h"
#include "platform/qt/qt_backend.h"
#include "support/offscreen_screen.h"
#include "support/program.h"

namespace kal {
namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The part of it spent in the kernel (waking up, waiting).
double system_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) * 1e-6;
}

// The voluntary context switches of every thread of this process so far.
long sleeps() {
  long total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + 24);
  }
  return total;
}

bool at_main_menu(const Platform& pf) {
  const Sjis want = utf8_to_sjis("プログラムＮＯ=");
  for (int r = 0; r < TextScreen::kRows; ++r)
    if (pf.screen.row_text(r).find(want) != std::string::npos) return true;
  return false;
}

void BM_DesktopIdleAtMainMenu(benchmark::State& state) {
  const char* s = std::getenv("KALVORI_IDLE_SECONDS");
  const double seconds = s && std::atof(s) > 0 ? std::atof(s) : 20;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    test::TempDir home;
    FolderSetup setup = prepare_folders(home.str(), KALVORI_DATA_DIR, home.str());
    QtBackend be;
    Platform pf(be);
    pf.folders = setup.folders;
    pf.files.set_work_folder(setup.folders.work);
    pf.files.change_directory(setup.folders.start);
    double cpu0 = 0, cpu1 = 0, sys0 = 0, sys1 = 0;
    long sleeps0 = 0, sleeps1 = 0, loop_wakes = 0;
    bool measuring = false;
    QObject counting;  // the count ends with the run
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &counting, [&] {
      if (measuring) ++loop_wakes;
    });
    clock::time_point wall0, wall1;
    // Looks for the menu until it is there, then only waits.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (!at_main_menu(pf)) return;
      look.stop();
      cpu0 = cpu_seconds();
      sys0 = system_seconds();
      sleeps0 = sleeps();
      wall0 = clock::now();
      measuring = true;
      QTimer::singleShot(static_cast<int>(seconds * 1000), [&] {
        measuring = false;
        cpu1 = cpu_seconds();
        sys1 = system_seconds();
        sleeps1 = sleeps();
        wall1 = clock::now();
        pf.rt.record_break();
      });
    });
    look.start(100);
    run_kalvori(pf);
    release_folders(setup);
    double wall = std::chrono::duration<double>(wall1 - wall0).count();
    double share = wall > 0 ? 100 * (cpu1 - cpu0) / wall : 0;
    state.counters["cpu_percent"] = share;
    state.counters["per_1_percent"] = share / 1.0;  // the reference: 1 % of the wall time
    state.counters["wall_s"] = wall;
    state.counters["kernel_percent"] = wall > 0 ? 100 * (sys1 - sys0) / wall : 0;
    state.counters["wakeups_per_s"] = wall > 0 ? static_cast<double>(sleeps1 - sleeps0) / wall : 0;
    state.counters["loop_wakeups_per_s"] = wall > 0 ? static_cast<double>(loop_wakes) / wall : 0;
  }
}
BENCHMARK(BM_DesktopIdleAtMainMenu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace kal

int main(int argc, char** argv) {
  kal::test::offscreen_on_virtual_screen();
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
