// Whole sessions on a disk that fails the program's work files: the results file and the
// parcels made empty at the start, the results file emptied at every pass of the main menu,
// a disk whose flushes fail. Whatever fails is told once, naming the file, and the next
// answer reaches the main menu: the job is there, its save works and END ends the run; no
// pass of a menu stops at a run-time error. And a session that opens a job and saves it
// waits for the disk only for the job's own files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/session.h"
#include "platform/headless/headless_backend.h"
#include "platform/sjis.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;

// A fault of the file layer's steps: the errno the step fails with (0: it goes through).
using Fault = std::function<int(Files::Step step, const std::string& path)>;

struct Outcome {
  int status = -1;
  std::string transcript;  // CP932, as the program's literals
  // The steps that wait for the disk or rename, each with its path: "sync PATH",
  // "folder PATH", "rename PATH".
  std::vector<std::string> steps;
};

// One whole session in a child process: the headless program on `script` with `home`, the
// job `job` named on the command line, every step of the file layer passed to `fault`.
Outcome run_with(const test::TempDir& home, const std::vector<std::string>& script, const std::string& job,
                 const Fault& fault) {
  const fs::path transcript = home.path() / "transcript.txt", steps = home.path() / "steps.txt";
  fs::remove(transcript);
  fs::remove(steps);
  const pid_t child = ::fork();
  if (child == 0) {
    HeadlessBackend backend(script);
    Platform pf(backend);
    FolderSetup setup = prepare_folders(home.path().string(), KALVORI_DATA_DIR, home.path().string());
    if (!setup.error.empty()) ::_exit(90);
    pf.folders = setup.folders;
    pf.command_line = utf8_to_sjis(job);
    pf.files.set_work_folder(setup.folders.work);
    pf.files.change_directory(setup.folders.start);
    std::string seen;
    pf.files.fault_for_test = [&](Files::Step step, const std::string& path) {
      if (step == Files::Step::Sync) seen += "sync " + path + "\n";
      if (step == Files::Step::FlushFolder) seen += "folder " + path + "\n";
      if (step == Files::Step::Rename) seen += "rename " + path + "\n";
      return fault(step, path);
    };
    const int status = run_kalvori(pf);
    test::write_file(transcript, backend.transcript());
    test::write_file(steps, seen);
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome out;
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  out.transcript = test::sjis(test::read_file(transcript));
  const std::string seen = test::read_file(steps);
  for (std::size_t from = 0; from < seen.size();) {
    const std::size_t end = seen.find('\n', from);
    out.steps.push_back(seen.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

// Two points, as a job written by hand.
const std::string kJob =
    "K1                     10.0000       20.0000        0.0000 10\r\n"
    "K2                     40.0000       50.0000        5.2500 10\r\n\x1a\r\n";

struct WorkFileFailures : ::testing::Test {
  test::TempDir home;
  fs::path work = home.path() / "work";
  std::string job = (home.path() / "J.PRN").string();
  std::string out = (home.path() / "OUT.PRN").string();
  void SetUp() override {
    fs::create_directories(work);
    test::write_file(job, kJob);
  }
  bool in_work(const std::string& path) const { return path.rfind(work.string(), 0) == 0; }
};

// The job opened from the command line, saved through 座標管理 4 → 1, then END: with each
// fault the start, the passes of the main menu, the save and END go through; a file that
// could not be made is told once, by name, however many passes of the menu try it again.
TEST_F(WorkFileFailures, AWorkFileThatCannotBeWrittenIsToldOnceAndTheJobIsSavedAndEnded) {
  const std::string results = (work / "PRINTR.DAT").string(), parcels = (work / "K.D").string();
  int created = 0;
  struct Case {
    const char* what;
    Fault fault;
    std::vector<std::string> told;  // the files named as not written
  };
  const std::vector<Case> cases = {
      {"one creation of the results file fails at the start (a disk full for a moment)",
       [&](Files::Step s, const std::string& p) {
         return s == Files::Step::Create && p == results && ++created == 1 ? ENOSPC : 0;
       },
       {results}},
      {"one creation of the parcel file fails at the start",
       [&](Files::Step s, const std::string& p) {
         return s == Files::Step::Create && p == parcels && ++created == 1 ? EDQUOT : 0;
       },
       {parcels}},
      {"no file can be made in the work folder (no free inode)",
       [&](Files::Step s, const std::string& p) {
         return s == Files::Step::Create && in_work(p) ? ENOSPC : 0;
       },
       {results, parcels}},
      {"every flush in the work folder fails",
       [&](Files::Step s, const std::string& p) {
         return (s == Files::Step::Sync || s == Files::Step::FlushFolder) && in_work(p) ? EIO : 0;
       },
       {}},
  };
  const std::vector<std::string> script = {"answer 5",      "answer 4",  "answer 1",
                                           "dialog " + out, "answer 11", "msgbox ok"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work);
    fs::create_directories(work);
    fs::remove(out);
    created = 0;
    const Outcome r = run_with(home, script, job, c.fault);
    EXPECT_EQ(r.status, 0) << test::utf8(r.transcript);
    EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "作業ファイルを書けません"), c.told.size())
        << test::utf8(r.transcript);
    for (const std::string& file : c.told)
      EXPECT_EQ(test::occurrences(r.transcript, "作業ファイルを書けません: " + utf8_to_sjis(file)), 1u)
          << file;
    // The job reached the menu, was saved whole and the run ended at END.
    const test::SavedPoints saved = test::saved_points(test::read_file(out));
    ASSERT_EQ(saved.size(), 2u) << test::utf8(r.transcript);
    EXPECT_DOUBLE_EQ(saved.at("K1").x, 10);
    EXPECT_DOUBLE_EQ(saved.at("K1").y, 20);
    EXPECT_DOUBLE_EQ(saved.at("K2").x, 40);
    EXPECT_DOUBLE_EQ(saved.at("K2").y, 50);
    EXPECT_DOUBLE_EQ(saved.at("K2").z, 5.25);
    EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]")) << test::utf8(r.transcript);
  }
}

// The results file that cannot be made (no free inode in the work folder) or whose closes
// fail (a disk that reports a write it could not finish): the coordinate print, a
// computation that prints results, runs to its end and says that its results were not
// written; END ends the run, and so does the end of the script, where the build before
// stopped every such computation at "error 57, file not open" and broke END off with
// "error 67" (or ended the run "untrapped").
TEST_F(WorkFileFailures, AComputationWhoseResultsCannotBeWrittenSaysSoAndTheRunEnds) {
  const std::string results = (work / "PRINTR.DAT").string();
  const std::vector<std::string> print = {"answer 5", "answer 3", "answer 1", "answer 2", "answer", "answer"};
  const std::vector<std::string> save = {"answer 5", "answer 4", "answer 1", "dialog " + out};
  // The results file's last close fails: the closes of a run without a fault counted
  // first (`last`), then the same run with that one failing.
  int closes = 0, last = 0;
  auto closing_fails = [&](Files::Step s, const std::string& p) {
    return s == Files::Step::Close && p == results && ++closes == last ? EIO : 0;
  };
  struct Case {
    const char* what;
    Fault fault;
    std::vector<std::string> end;  // after the print and the save
    bool dropped;                  // the print's results were dropped
    bool tada;                     // END was reached
  };
  const std::vector<Case> cases = {
      {"no file can be made in the work folder, then END",
       [&](Files::Step s, const std::string& p) {
         return s == Files::Step::Create && in_work(p) ? ENOSPC : 0;
       },
       {"answer 11", "msgbox ok"},
       true,
       true},
      {"the last close of the results file fails, at END",
       [&](Files::Step s, const std::string& p) { return closing_fails(s, p); },
       {"answer 11", "msgbox ok"},
       false,
       true},
      {"the last close of the results file fails as the script ends",
       [&](Files::Step s, const std::string& p) { return closing_fails(s, p); },
       {},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work);
    fs::create_directories(work);
    fs::remove(out);
    std::vector<std::string> script = print;
    // Results written: the result menu after the print, passed.
    if (!c.dropped) script.push_back("answer");
    script.insert(script.end(), save.begin(), save.end());
    script.insert(script.end(), c.end.begin(), c.end.end());
    closes = last = 0;
    run_with(home, script, job, closing_fails);
    last = std::exchange(closes, 0);
    fs::remove_all(work);
    fs::create_directories(work);
    fs::remove(out);
    const Outcome r = run_with(home, script, job, c.fault);
    EXPECT_EQ(r.status, 0) << test::utf8(r.transcript);
    EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_FALSE(contains(r.transcript, "Kalvori [")) << test::utf8(r.transcript);
    EXPECT_EQ(contains(r.transcript, "この計算の結果は作業ファイルに書けませんでした"), c.dropped)
        << test::utf8(r.transcript);
    EXPECT_EQ(contains(r.transcript, "[sound tada.wav]"), c.tada) << test::utf8(r.transcript);
    // The job was saved after the print.
    EXPECT_EQ(test::saved_points(test::read_file(out)).size(), 2u) << test::utf8(r.transcript);
  }
}

// A job of 2,000 points opened and saved: the only steps that wait for the disk are the
// job's save (its point file and line file, the list of their renames, its folder before
// and after the renames); the results file emptied at each pass of the main menu and the
// parcel file emptied at the load, empty already, are neither flushed nor renamed.
TEST_F(WorkFileFailures, OpeningAndSavingAJobWaitsForTheDiskOnlyForTheJobsFiles) {
  std::string big;
  for (int i = 1; i <= 2000; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "P%-15d %13.4f %13.4f %13.4f \r\n", i, 1000.0 + i, 2000.0 + i / 2.0,
                  10.0);
    big += line;
  }
  test::write_file(job, big + "\x1a\r\n");
  const Outcome r = run_with(home, {"answer 5", "answer 4", "answer 1", "dialog " + out}, job,
                             [](Files::Step, const std::string&) { return 0; });
  ASSERT_EQ(r.status, 0) << test::utf8(r.transcript);
  EXPECT_EQ(test::saved_points(test::read_file(out)).size(), 2000u);
  std::map<std::string, int> waits;
  for (const std::string& s : r.steps) {
    EXPECT_FALSE(in_work(s.substr(s.find(' ') + 1))) << s;
    if (s.rfind("rename ", 0) != 0) ++waits[s];
  }
  const std::string folder = home.path().string();
  const std::map<std::string, int> expected = {
      {"sync " + out, 1}, {"sync " + folder + "/OUT.SEN", 1}, {"folder " + folder, 2}};
  EXPECT_EQ(waits, expected);
}

}  // namespace
}  // namespace kal
