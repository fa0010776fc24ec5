// The program's work and settings files replaced by their own writers (the field-book
// autosave klvb.y, the recorded parcels K.D, the land-survey table K.csv, the settings
// KALVORI.DEF): killed at every file call of the write, or on a full disk at each step,
// the file is the old one or the whole new one, never empty or cut, and a full disk is
// told with the old file kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "area/area.h"
#include "area/lot_file.h"
#include "fieldbook/fieldbook.h"
#include "frame/settings_file.h"
#include "points/job_fixture.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;

// One writer: its work file, what the file holds before, the program's state and script
// for the write, and the write itself.
struct Writer {
  const char* file;
  std::string old;
  std::vector<std::string> script;
  std::function<void(JobProgram&)> setup;
  std::function<void(JobProgram&)> write;
};

std::vector<Writer> writers() {
  std::vector<Writer> out;
  // The field-book memory of two sights, kept at an entry.
  out.push_back({"klvb.y",
                 "\r\nT 100.000  90.0000  10.0000  0.000 OLD\r\n",
                 {},
                 [](JobProgram& p) {
                   p.k.fieldbook.field_book_records.at(1) = "T 186.998  90.0000 191.0558  0.000 N1";
                   p.k.fieldbook.field_book_records.at(2) = "T  12.345  90.0000  30.1234  0.000 T.1";
                   p.k.work.field_book_count = 2;
                 },
                 [](JobProgram& p) { autosave_field_book(p.k); }});
  // The parcel of points 1, 2, 3 renumbered 3, 2, 1 after a deletion.
  out.push_back({"K.D",
                 "D00,1,A,1,\r\nB01,1,P1,\r\nB01,2,P2,\r\nB01,3,P3,\r\nD99,\r\n",
                 {},
                 [](JobProgram& p) {
                   for (long i = 1; i <= 3; ++i) p.set_point(i, "P" + std::to_string(i), i, i, 0, "");
                   p.k.points.point_count = 3;
                 },
                 [](JobProgram& p) {
                   renumber_lot_records(p.k, {0, 3, 2, 1});
                 }});
  // Parcel B deleted: the parcel file written again without it (through its copy K.DD).
  out.push_back({"K.D",
                 "D00,1,A,1,\r\nB01,1,P1,\r\nD99,\r\nD00,2,B,1,\r\nB01,2,P2,\r\nD99,\r\n",
                 {},
                 [](JobProgram& p) {
                   for (long i = 1; i <= 2; ++i) p.set_point(i, "P" + std::to_string(i), i, i, 0, "");
                   p.k.points.point_count = 2;
                   p.k.work.file_path = "B";
                 },
                 [](JobProgram& p) { delete_lot_block(p.k); }});
  // The land-survey table of two parcels, written from the area menu's table (3, 2).
  out.push_back(
      {"K.csv",
       "OLD,TABLE\r\n",
       {"answer 3", "answer 2", "answer"},
       [](JobProgram& p) {
         for (Table<Sjis>& column : p.k.lots.survey_table) column.redim(20);
         const char* rows[][2] = {{"*", "*"}, {"*", "*"}, {"*", "*"}, {"地番", "地目"}, {"1-1", "宅地"}};
         for (long r = 0; r < 5; ++r)
           for (long c = 0; c < 2; ++c) p.k.lots.survey_table[c].at(r) = rows[r][c];
         p.k.lots.land_survey_row_count = 5;
       },
       [](JobProgram& p) { land_survey_menu(p.k); }});
  // The settings in force.
  out.push_back({"KALVORI.DEF",
                 "ZD=3\r\nOLD\r\n",
                 {},
                 [](JobProgram&) {},
                 [](JobProgram& p) { write_settings_in_force(p.k, p.k.work.work_folder + "KALVORI.DEF"); }});
  return out;
}

// A killed child removes none of its own folders: they are made in `parent`'s.
void keep_folders_in(const test::TempDir& parent) { ::setenv("TMPDIR", parent.path().c_str(), 1); }

// Runs the writer in a child over the work folder `work`; `fault` is asked before each
// step of the file layer (it may kill the child, or give an errno for the step to fail
// with). Gives the child's wait status; the child's transcript goes to `transcript`.
int run_writer(const Writer& w, const fs::path& work, const fs::path& transcript,
               const std::function<int(Files::Step, const std::string&)>& fault) {
  const test::TempDir child_folders;
  const pid_t pid = ::fork();
  if (pid == 0) {
    keep_folders_in(child_folders);
    JobProgram p(w.script);
    p.k.work.work_folder = work.string() + "/";
    p.pf.files.set_work_folder(work.string());
    p.pf.files.on_save_discarded = [&p](const Sjis& name) {
      p.pf.print("書込を完了できなかったので元のファイルのままです: " + name);
    };
    w.setup(p);
    p.pf.files.fault_for_test = fault;
    try {
      w.write(p);
    } catch (const ProgramError& e) {
      p.pf.print("error " + std::to_string(e.number));
    } catch (...) {
    }
    p.pf.files.close_all();
    test::write_file(transcript, p.backend.transcript());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

struct Moment {
  Files::Step step;
  int nth;
};
const Moment kMoments[] = {{Files::Step::Create, 1},
                           {Files::Step::Write, 1},
                           {Files::Step::Sync, 1},
                           {Files::Step::Rename, 1},
                           {Files::Step::FlushFolder, 1}};

// The step `m` on the writer's file (its folder, for the flush of the folder).
std::function<bool(Files::Step, const std::string&)> at_moment(const Moment& m, const fs::path& file) {
  auto seen = std::make_shared<int>(0);
  return [m, file, seen](Files::Step s, const std::string& path) {
    const bool on_file =
        path == file.string() || (s == Files::Step::FlushFolder && path == file.parent_path().string());
    return s == m.step && on_file && ++*seen == m.nth;
  };
}

TEST(WorkFilesWhole, AKillAtAnyStepOfTheWriteLeavesTheOldFileOrTheWholeNewOne) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    const test::TempDir dir;
    const fs::path work = dir.path() / "work", file = work / w.file, transcript = dir.path() / "t.txt";
    fs::create_directories(work);
    test::write_file(file, w.old);
    ASSERT_EQ(run_writer(w, work, transcript, [](Files::Step, const std::string&) { return 0; }), 0);
    const std::string whole = test::read_file(file);
    ASSERT_NE(whole, w.old) << test::read_file(transcript);
    ASSERT_FALSE(whole.empty());
    for (const Moment& m : kMoments) {
      SCOPED_TRACE(static_cast<int>(m.step));
      test::write_file(file, w.old);
      const auto kill_here = at_moment(m, file);
      const int status = run_writer(w, work, transcript, [&](Files::Step s, const std::string& path) {
        if (kill_here(s, path)) ::raise(SIGKILL);
        return 0;
      });
      ASSERT_TRUE(WIFSIGNALED(status)) << "the step was never taken";
      const std::string now = test::read_file(file);
      // Killed before the rename, the old file; after it, the new one; never anything else.
      EXPECT_TRUE(now == w.old || now == whole) << now;
      if (m.step != Files::Step::FlushFolder) {
        EXPECT_EQ(now, w.old);
      }
    }
  }
}

TEST(WorkFilesWhole, AFullDiskAtAnyStepKeepsTheOldFileAndSaysSo) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.file);
    for (const Moment& m : kMoments) {
      if (m.step == Files::Step::FlushFolder) continue;  // the file is in place by then
      SCOPED_TRACE(static_cast<int>(m.step));
      const test::TempDir dir;
      const fs::path work = dir.path() / "work", file = work / w.file, transcript = dir.path() / "t.txt";
      fs::create_directories(work);
      test::write_file(file, w.old);
      const auto fail_here = at_moment(m, file);
      ASSERT_EQ(
          run_writer(w, work, transcript,
                     [&](Files::Step s, const std::string& path) { return fail_here(s, path) ? ENOSPC : 0; }),
          0);
      EXPECT_EQ(test::read_file(file), w.old);
      const std::string said = test::read_file(transcript);
      // The write is told as failed: the file kept named, or the disk's error raised (the
      // autosave tells its own failure and goes on).
      const std::string disk_full = std::to_string(error_from_errno(ENOSPC));
      EXPECT_TRUE(test::contains(said, test::utf8("元のファイルのままです")) ||
                  test::contains(said, "error " + disk_full) ||
                  test::contains(said, test::utf8("自動保存できませんでした")))
          << said;
      // No temporary file is left beside it.
      for (const auto& e : fs::directory_iterator(work))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
  }
}

}  // namespace
}  // namespace kal
