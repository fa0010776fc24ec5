// The program's work and settings files replaced by their own writers, each work file of
// the program's table (work_files()) taken in turn with every code that writes or removes
// it: killed at every file call the file layer makes from the writer's start to its end,
// or given a full disk at each of those calls, the file is the old one or the whole new
// one (or gone, where the writer removes it), never empty or cut; a full disk is told.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "area/area.h"
#include "area/lot_file.h"
#include "dxf/dxf.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/settings_file.h"
#include "frame/work_files.h"
#include "platform/write_gate.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/spreadsheet.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;

// One writer of a work file: what the file holds before (none: no file), the program's
// state and answers for the write, and the write itself.
struct Writer {
  const char* what;
  std::optional<std::string> old;
  std::vector<std::string> script;
  std::function<void(JobProgram&)> setup;
  std::function<void(JobProgram&)> write;
};

void two_sights(JobProgram& p) {
  set_field_book_record(p.k.fieldbook, 1, "T 186.998  90.0000 191.0558  0.000 N1");
  set_field_book_record(p.k.fieldbook, 2, "T  12.345  90.0000  30.1234  0.000 T.1");
  set_field_book_count(p.k.work, 2);
}

void three_points(JobProgram& p) {
  for (long i = 1; i <= 3; ++i) p.set_point(i, "P" + std::to_string(i), i, i, 0, "");
  TableWrites::count(p.k.points.point_count, 3);
}

const char* const kBook = "\r\n   OLD RESULTS 1\r\n   OLD RESULTS 2\r\n";

// The writers of each work file of the table, by the file's name.
std::map<std::string, std::vector<Writer>> writers_by_file() {
  std::map<std::string, std::vector<Writer>> out;
  out["klvb.y"].push_back({"the field-book memory of two sights, kept at an entry",
                           "\r\nT 100.000  90.0000  10.0000  0.000 OLD\r\n",
                           {},
                           two_sights,
                           [](JobProgram& p) { autosave_field_book(p.k); }});
  out["K.D"].push_back({"the parcel of points 1, 2, 3 renumbered 3, 2, 1 after a deletion",
                        "D00,1,A,1,\r\nB01,1,P1,\r\nB01,2,P2,\r\nB01,3,P3,\r\nD99,\r\n",
                        {},
                        three_points,
                        [](JobProgram& p) {
                          renumber_lot_records(p.k, {0, 3, 2, 1});
                        }});
  out["K.D"].push_back({"parcel B deleted",
                        "D00,1,A,1,\r\nB01,1,P1,\r\nD99,\r\nD00,2,B,1,\r\nB01,2,P2,\r\nD99,\r\n",
                        {},
                        [](JobProgram& p) {
                          three_points(p);
                          p.k.work.file_path = "B";
                        },
                        [](JobProgram& p) { delete_lot_block(p.k); }});
  out["K.D"].push_back({"the parcels emptied for a new set",
                        "D00,1,A,1,\r\nB01,1,P1,\r\nD99,\r\n",
                        {},
                        [](JobProgram&) {},
                        [](JobProgram& p) {
                          // Emptied at a load: a failure is told at the main menu's pass.
                          empty_lot_file(p.k);
                          tell_work_file_failures(p.k);
                        }});
  out["K.csv"].push_back(
      {"the land-survey table of two parcels, written from the area menu's table (3, 2)",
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
  out["KALVORI.DEF"].push_back(
      {"the settings in force",
       "ZD=3\r\nOLD\r\n",
       {},
       [](JobProgram&) {},
       [](JobProgram& p) { write_settings_in_force(p.k, p.k.work.work_folder + "KALVORI.DEF"); }});
  out["PRINTR.DAT"].push_back({"the results emptied for a new calculation",
                               kBook,
                               {},
                               [](JobProgram&) {},
                               [](JobProgram& p) { reset_results_file(p.k); }});
  out["PRINTR.DAT"].push_back({"the results cut back to where a station's block began",
                               kBook,
                               {},
                               [](JobProgram&) {},
                               [](JobProgram& p) { cut_results_file(p.k, 19); }});
  out["P.D"].push_back(
      {"the pages of the results, made for the printer",
       "OLD PAGES\r\n",
       {"answer SITE", "answer", "answer", "answer", "print ok"},
       [](JobProgram& p) { test::write_file(sjis_to_utf8(p.k.work.work_folder) + "PRINTR.DAT", kBook); },
       [](JobProgram& p) { print_results_file(p.k); }});
  out["K.DXF"].push_back({"the drawing's work copy begun",
                          "  0\r\nEOF\r\n",
                          {},
                          [](JobProgram&) {},
                          [](JobProgram& p) { write_dxf_header_tables(p.k); }});
  out["T.D"].push_back({"the field book handed to the editor",
                        "\r\nT   1.000  90.0000  10.0000  0.000 LEFT\r\n",
                        {},
                        [](JobProgram& p) {
                          two_sights(p);
                          p.k.work.file_path = p.k.work.work_folder + "T.D";
                        },
                        [](JobProgram& p) { write_field_book_file(p.k, WritePurpose::ProgramFile); }});
  out["x.csv"].push_back({"the points handed to the spreadsheet and read back",
                          "OLD,SHEET\r\n",
                          {},
                          three_points,
                          [](JobProgram& p) { input_points_by_spreadsheet(p.k); }});
  return out;
}

// A killed child removes none of its own folders: they are made in `parent`'s.
void keep_folders_in(const test::TempDir& parent) { ::setenv("TMPDIR", parent.path().c_str(), 1); }

struct WriterRun {
  int status = 0;
  std::string transcript;
  std::uint64_t calls = 0;
  // The writer's file as it was before each removal of it (a whole file it made, going).
  std::set<std::string> before_removal;
};

// Runs the writer in a child over the work folder `work`, the file layer's calls counted
// from the writer's start: at the call numbered `call` (0: none) the fault `what`.
WriterRun run_writer(const Writer& w, const fs::path& work, std::uint64_t call, Files::CallFault what) {
  const test::TempDir child_folders;
  const fs::path report = child_folders.path() / "report", removal = child_folders.path() / "removal",
                 said = child_folders.path() / "said";
  const pid_t pid = ::fork();
  if (pid == 0) {
    keep_folders_in(child_folders);
    JobProgram p(w.script);
    p.k.work.work_folder = work.string() + "/";
    p.pf.files.set_work_folder(work.string());
    p.pf.files.on_save_discarded = [&p](const Sjis& name) {
      p.pf.print("書込を完了できなかったので元のファイルのままです: " + name);
    };
    std::string removed;
    p.pf.files.fault_for_test = [&](Files::Step s, const std::string& path) {
      if (s == Files::Step::Remove && fs::exists(path))
        removed += test::read_file(path) + std::string(1, '\0');
      return 0;
    };
    w.setup(p);
    p.pf.files.fault_at_call_for_test(call, what);
    try {
      w.write(p);
    } catch (const ProgramError& e) {
      p.pf.print("error " + std::to_string(e.number));
    } catch (...) {
    }
    try {
      p.pf.files.close_all();
    } catch (const ProgramError& e) {
      p.pf.print("error " + std::to_string(e.number));
    }
    test::write_file(report, std::to_string(p.pf.files.file_calls_for_test()));
    test::write_file(removal, removed);
    test::write_file(said, p.backend.transcript());
    ::_exit(0);
  }
  WriterRun r;
  ::waitpid(pid, &r.status, 0);
  r.transcript = test::read_file(said);
  if (fs::exists(report)) r.calls = std::stoull(test::read_file(report));
  const std::string removed = test::read_file(removal);
  for (std::size_t from = 0; from < removed.size();) {
    const std::size_t end = removed.find('\0', from);
    r.before_removal.insert(removed.substr(from, end - from));
    from = end + 1;
  }
  return r;
}

std::optional<std::string> contents(const fs::path& file) {
  if (!fs::exists(file)) return std::nullopt;
  return test::read_file(file);
}

void put(const fs::path& file, const std::optional<std::string>& bytes) {
  fs::remove(file);
  if (bytes) test::write_file(file, *bytes);
}

std::string shown(const std::optional<std::string>& bytes) { return bytes ? "[" + *bytes + "]" : "(none)"; }

// Every writer of every work file, run clean once, then killed at each of its file calls:
// the file is the old one, the whole new one, or (a writer that removes what it made) that
// whole file or none.
TEST(WorkFilesWhole, AKillAtEveryFileCallOfEveryWriterLeavesTheOldFileOrTheWholeNewOne) {
  const auto writers = writers_by_file();
  for (const WorkFileEntry& entry : work_files()) {
    SCOPED_TRACE(entry.name);
    const auto found = writers.find(entry.name);
    if (found == writers.end()) {
      ADD_FAILURE() << "no writer of this work file is walked";
      continue;
    }
    for (const Writer& w : found->second) {
      SCOPED_TRACE(w.what);
      const test::TempDir dir;
      const fs::path work = dir.path() / "work", file = work / entry.name;
      fs::create_directories(work);
      put(file, w.old);
      const WriterRun clean = run_writer(w, work, 0, Files::CallFault::Kill);
      ASSERT_TRUE(WIFEXITED(clean.status));
      const std::optional<std::string> whole = contents(file);
      ASSERT_NE(whole, w.old) << test::utf8(clean.transcript);
      ASSERT_GT(clean.calls, 0u);
      std::uint64_t n = 1;
      for (;; ++n) {
        SCOPED_TRACE(n);
        put(file, w.old);
        const WriterRun r = run_writer(w, work, n, Files::CallFault::Kill);
        if (!WIFSIGNALED(r.status)) break;
        const std::optional<std::string> now = contents(file);
        EXPECT_TRUE(now == w.old || now == whole || (now && clean.before_removal.count(*now)))
            << shown(now) << " old " << shown(w.old) << " new " << shown(whole);
      }
      // The walk went to the writer's end: every call was one to be killed at.
      EXPECT_EQ(n, clean.calls + 1);
    }
  }
}

// The same writers given a full disk at each of their file calls: the file is the old one
// or the whole new one, the failure is told, and no temporary file is left beside it.
TEST(WorkFilesWhole, AFullDiskAtEveryFileCallKeepsTheOldFileOrTheWholeNewOneAndSaysSo) {
  const auto writers = writers_by_file();
  const std::string disk_full = std::to_string(error_from_errno(ENOSPC));
  for (const WorkFileEntry& entry : work_files()) {
    SCOPED_TRACE(entry.name);
    const auto found = writers.find(entry.name);
    if (found == writers.end()) continue;  // (failed above)
    for (const Writer& w : found->second) {
      SCOPED_TRACE(w.what);
      const test::TempDir dir;
      const fs::path work = dir.path() / "work", file = work / entry.name;
      fs::create_directories(work);
      put(file, w.old);
      const WriterRun clean = run_writer(w, work, 0, Files::CallFault::Kill);
      const std::optional<std::string> whole = contents(file);
      for (std::uint64_t n = 1; n <= clean.calls; ++n) {
        SCOPED_TRACE(n);
        for (const auto& e : fs::directory_iterator(work)) fs::remove(e.path());
        put(file, w.old);
        const WriterRun r = run_writer(w, work, n, Files::CallFault::DiskFull);
        ASSERT_TRUE(WIFEXITED(r.status));
        const std::optional<std::string> now = contents(file);
        EXPECT_TRUE(now == w.old || now == whole || (now && clean.before_removal.count(*now)))
            << shown(now) << " old " << shown(w.old) << " new " << shown(whole);
        // Told: the file kept named, or the disk's error raised (the autosave tells its own
        // failure and goes on).
        EXPECT_TRUE(test::contains(r.transcript, test::utf8("元のファイルのままです")) ||
                    test::contains(r.transcript, "error " + disk_full) ||
                    test::contains(r.transcript, test::utf8("自動保存できませんでした")) ||
                    test::contains(r.transcript, test::utf8("作業ファイルを書けません")))
            << test::utf8(r.transcript);
        for (const auto& e : fs::directory_iterator(work))
          EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
      }
    }
  }
}

}  // namespace
}  // namespace kal
