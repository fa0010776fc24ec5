// Whole sessions of every road that writes a file (the write gate's table), killed at each
// file call the program makes from the answer that starts the write to the end of the run,
// and given a full disk at each of those calls: every file of the job's folder and of the
// output folder is the one before the session or the whole one a clean session leaves,
// never empty or cut, and a write that did not land is told.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/write_gate.h"
#include "support/program.h"
#include "support/road_scripts.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

const std::string kJob = test::two_point_job();
const std::string kLines = test::two_point_lines();
const std::string kBook =
    "\r\n*ST1              BS1                1.500\r\n'  25.500  90.0000 120.0000  1.500 P1       \r\n";

// The files of the user's folders (the job's, and out/ for the outputs): path -> bytes.
using FileSet = std::map<std::string, std::string>;

FileSet users_files(const fs::path& home) {
  FileSet out;
  for (const fs::path& folder : {home, home / "out"}) {
    if (!fs::exists(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      // (Hidden files: the job folder's lock, and what a killed save leaves for the next look.)
      // (The session's own script and outputs.)
      if (!e.is_regular_file() || name[0] == '.' || name.rfind("session.", 0) == 0 ||
          e.path().extension() == ".out")
        continue;
      out[e.path().string()] = test::read_file(e.path());
    }
  }
  return out;
}

// Roads not walked here, and why.
const std::map<WriteRoad, const char*> kWalkedElsewhere = {
    {WriteRoad::FieldBookAutosave, "its work file klvb.y: the work files' walk"},
    // (A copy, made beside the drawing and renamed, after an outside CAD program ran.)
    {WriteRoad::CadDrawingKept, "needs the CAD program to save a drawing"},
    {WriteRoad::PrintedPdf, "written by the printer, not by the program's file layer"},
};
// Roads whose session makes no file call after the answer: the print dialog's file is the
// printer's to write, and a received program's dialog is cancelled (it would wait at the
// port).
const std::set<WriteRoad> kNoFileCall = {WriteRoad::PrintToFile, WriteRoad::ProgramReceive};

struct RoadWalk {
  std::vector<std::string> before;  // answers up to the write
  std::string start;                // the answer that starts it
  std::vector<std::string> after = {};
  std::string removes = {};  // a file the road removes before it is made again: may be missing
};

// Each road's session up to the answer that starts its write, with the file of its own in
// out/ (its dialog's), from the scripts that reach every dialog; and the roads without a
// dialog of their own.
std::map<WriteRoad, RoadWalk> road_walks() {
  std::map<WriteRoad, RoadWalk> out;
  for (const auto& [road, s] : test::road_scripts()) {
    if (road == WriteRoad::JobSave) {
      out[road] = {s.to_dialog, "dialog J.PRN"};
    } else if (!s.own.empty()) {
      const bool print = road == WriteRoad::PrintToFile;
      out[road] = {s.to_dialog, (print ? "print file " : "dialog ") + std::string("out/") + s.own};
    } else {
      out[road] = {s.to_dialog, road == WriteRoad::PrintToFile ? "print cancel" : "dialog cancel"};
    }
  }
  // The land-survey table beside a SIMA save of the coordinate menu.
  out[WriteRoad::SurveyTableBeside] = {{"answer 5", "answer 5", "answer 1"}, "dialog out/side.SIM"};
  // The datum conversion: its input J.in written, its output J.out removed, the tool run
  // (which writes J.out), the points read back and both files kept.
  out[WriteRoad::DatumInput] = {{"answer 7", "execute"}, "answer 11", {"answer n"}, "J.out"};
  out[WriteRoad::DatumOutput] = out[WriteRoad::DatumInput];
  return out;
}

struct Walk : ::testing::Test {
  test::TempDir home;
  void fixture() {
    for (const auto& e : fs::directory_iterator(home.path())) fs::remove_all(e.path());
    fs::create_directories(home.path() / "out");
    fs::create_directories(home.path() / "work");
    test::write_file(home.path() / "J.PRN", kJob);
    test::write_file(home.path() / "J.SEN", kLines);
    test::write_file(home.path() / "J.Y", kBook);
    test::write_file(home.path() / "work" / "K.csv", "地番,地目\r\n1-1,宅地\r\n");
    fs::create_directories(home.path() / "windows");
    test::write_file(home.path() / "windows" / "programs.ini",
                     std::string("TKY2JGD.EXE=") + KALVORI_FAKE_DATUM_TOOL + "\n");
    // An output of an earlier conversion, replaced.
    test::write_file(home.path() / "J.out", "old output\r\n");
  }
  test::SessionResult run(const RoadWalk& w, const std::string& fault) {
    fixture();
    std::vector<std::string> script = w.before;
    if (!fault.empty()) script.push_back(fault);
    // A file of out/ is chosen by its whole path, as a dialog gives it: a dialog that starts
    // in another folder (the settings' in the work folder) names the same file.
    std::string start = w.start;
    for (const char* answer : {"dialog out/", "print file out/"})
      if (start.starts_with(answer))
        start = std::string(answer).substr(0, std::string(answer).size() - 4) +
                (home.path() / "out").string() + "/" + start.substr(std::string(answer).size());
    script.push_back(start);
    script.insert(script.end(), w.after.begin(), w.after.end());
    return test::run_session(script, home, home.path(), {(home.path() / "J.PRN").string()},
                             test::SessionLimits{.seconds = 20});
  }
};

std::string shown(const FileSet& files, const std::string& path) {
  const auto f = files.find(path);
  return f == files.end() ? "(none)" : "[" + test::utf8(f->second) + "]";
}

// Each file of `now` and of `old`/`whole` is the old one or the whole new one (or missing
// where it was missing in either).
void expect_old_or_whole(const FileSet& now, const FileSet& old, const FileSet& whole,
                         const std::string& may_go) {
  std::set<std::string> paths;
  for (const FileSet* f : {&now, &old, &whole})
    for (const auto& [path, bytes] : *f) paths.insert(path);
  for (const std::string& path : paths) {
    const std::string n = shown(now, path);
    const bool gone = n == "(none)" && !may_go.empty() && fs::path(path).filename() == may_go;
    EXPECT_TRUE(n == shown(old, path) || n == shown(whole, path) || gone)
        << path << " is " << n << "; before " << shown(old, path) << ", after " << shown(whole, path);
  }
}

TEST_F(Walk, AKillAtEveryFileCallOfEveryRoadLeavesEachFileOldOrWhole) {
  const auto walks = road_walks();
  for (const WriteRoadEntry& road : write_roads()) {
    SCOPED_TRACE(road.what);
    if (kWalkedElsewhere.count(road.road)) continue;
    // A road that writes beside another's file is walked in that road's session.
    if (road.after) continue;
    const auto found = walks.find(road.road);
    if (found == walks.end()) {
      ADD_FAILURE() << "no session walks this road";
      continue;
    }
    fixture();
    const FileSet old = users_files(home.path());
    const auto clean = run(found->second, "");
    ASSERT_EQ(clean.status, 0) << test::utf8(clean.transcript);
    const FileSet whole = users_files(home.path());
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE(n);
      const auto r = run(found->second, "fault kill " + std::to_string(n));
      if (r.status == 0) break;
      ASSERT_EQ(r.status, -1) << test::utf8(r.transcript);
      expect_old_or_whole(users_files(home.path()), old, whole, found->second.removes);
    }
    if (!kNoFileCall.count(road.road)) {
      EXPECT_GT(n, 1) << "the write made no file call";
    }
  }
}

TEST_F(Walk, AFullDiskAtEveryFileCallOfEveryRoadLeavesEachFileOldOrWholeAndIsTold) {
  const auto walks = road_walks();
  for (const WriteRoadEntry& road : write_roads()) {
    SCOPED_TRACE(road.what);
    if (kWalkedElsewhere.count(road.road) || road.after) continue;
    const auto found = walks.find(road.road);
    if (found == walks.end()) continue;  // (failed above)
    fixture();
    const FileSet old = users_files(home.path());
    run(found->second, "");
    const FileSet whole = users_files(home.path());
    // As many calls as a kill walk finds: until a fault past the last one.
    for (int n = 1; n < 200; ++n) {
      SCOPED_TRACE(n);
      const auto killed = run(found->second, "fault kill " + std::to_string(n));
      if (killed.status == 0) break;
      const auto r = run(found->second, "fault full " + std::to_string(n));
      ASSERT_EQ(r.status, 0) << test::utf8(r.transcript);
      const FileSet now = users_files(home.path());
      expect_old_or_whole(now, old, whole, found->second.removes);
      if (now != whole) {
        EXPECT_TRUE(test::contains(r.transcript, "エラー") || test::contains(r.transcript, "できません") ||
                    test::contains(r.transcript, "ませんでした") ||
                    test::contains(r.transcript, "のままです"))
            << test::utf8(r.transcript);
      }
    }
  }
}

}  // namespace
}  // namespace kal
