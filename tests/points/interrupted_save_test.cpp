// A save of 9,999 points stopped dead at several moments, and the load of a point file
// that was cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file_menu.h"
#include "transfer/sima_file.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;

void many_points(JobProgram& p) {
  for (long i = 1; i <= 9999; ++i)
    p.set_point(i, "P" + std::to_string(i), 1000 + i * 0.25, -2000 - i * 0.5, i % 7, "");
  TableWrites::count(p.k.points.point_count, 9999);
}

// A killed child removes none of its own folders: they are made in `parent`'s, which the
// parent removes.
void keep_folders_in(const test::TempDir& parent) { ::setenv("TMPDIR", parent.path().c_str(), 1); }

// Runs `menu` with `script` in a child process over the points `fill` gives; the file
// layer kills the child when `kill_here` holds for the step it is about to take. Gives
// the child's wait status.
int killed_run(const std::vector<std::string>& script, void (*fill)(JobProgram&), void (*menu)(Kalvori&),
               const std::function<bool(Files::Step, const std::string&)>& kill_here) {
  const test::TempDir child_folders;
  pid_t pid = ::fork();
  if (pid == 0) {
    keep_folders_in(child_folders);
    JobProgram p(script);
    fill(p);
    p.pf.files.fault_for_test = [&](Files::Step s, const std::string& path) {
      if (kill_here(s, path)) ::raise(SIGKILL);
      return 0;
    };
    try {
      menu(p.k);
    } catch (...) {
    }
    p.pf.files.close_all();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Saves every point to `prn` in a child process that the file layer kills when it is
// about to take the `nth` step of kind `step` on `prn` (never when nth is 0). Gives the
// child's wait status.
int save_killed_at(const std::string& prn, Files::Step step, int nth) {
  int seen = 0;
  return killed_run(
      {"answer 1", "dialog " + prn}, many_points, prn_file_menu,
      [&](Files::Step s, const std::string& path) { return s == step && path == prn && ++seen == nth; });
}

TEST(InterruptedSave, TheJobFileIsAlwaysTheOldOrTheNewOneWhole) {
  test::TempDir dir;
  const std::string prn = dir.str() + "big.PRN";
  const std::string old = "OLD 1 2 3\r\n\x1a\r\n";
  test::write_file(prn, old);
  ASSERT_EQ(save_killed_at(prn, Files::Step::Write, 0), 0);
  const std::string saved = test::read_file(prn);
  // 9,999 point lines of 59 bytes and more, then the end line.
  ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), 10000);
  ASSERT_EQ(saved.substr(saved.size() - 3), "\x1a\r\n");

  struct Moment {
    Files::Step step;
    int nth;
  };
  const Moment moments[] = {{Files::Step::Create, 1}, {Files::Step::Write, 1}, {Files::Step::Write, 12},
                            {Files::Step::Write, 30}, {Files::Step::Sync, 1},  {Files::Step::Rename, 1}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(static_cast<int>(m.step) * 100 + m.nth);
    test::write_file(prn, old);
    int status = save_killed_at(prn, m.step, m.nth);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(test::read_file(prn), old);
  }
  // The save after an interrupted one replaces the old file whole.
  ASSERT_EQ(save_killed_at(prn, Files::Step::Write, 0), 0);
  EXPECT_EQ(test::read_file(prn), saved);
}

// A job of 3,000 points, joined by a line through all of them, for saves of a point or
// SIMA file together with its line file.
void points_with_lines(JobProgram& p) {
  for (long i = 1; i <= 3000; ++i) {
    p.set_point(i, "L" + std::to_string(i), 500 + i * 0.125, 700 - i * 0.75, i % 5, "");
    p.add_vertex(i, "L" + std::to_string(i), i == 1 ? 9 : 0, 1);
  }
  TableWrites::count(p.k.points.point_count, 3000);
}

// A moment of a save: the nth step of its kind on the file whose path holds `file`.
struct KillAt {
  Files::Step step;
  std::string file;
  int nth;
};

// Runs `menu` with `script` in a child process over points_with_lines, killed at `at`
// (never when `at.nth` is 0). Gives the child's wait status.
int pair_save_killed_at(const std::vector<std::string>& script, void (*menu)(Kalvori&), const KillAt& at) {
  int seen = 0;
  return killed_run(script, points_with_lines, menu, [&](Files::Step s, const std::string& path) {
    return s == at.step && path.find(at.file) != std::string::npos && ++seen == at.nth;
  });
}

[[noreturn]] void save_prn(Kalvori& k) { prn_file_menu(k); }
[[noreturn]] void save_sima(Kalvori& k) { sima_file_menu(k); }

// A job file and its line file saved together and killed at any step of the save: what a
// reader finds afterwards is the old pair (for a new name: no file at all) or the new
// pair, whole; never an empty file, nor a new file beside an old one.
TEST(InterruptedSave, APointOrSimaFileAndItsLineFileAreBothOldOrBothNew) {
  using Step = Files::Step;
  using State = std::pair<std::optional<std::string>, std::optional<std::string>>;
  struct Case {
    const char* main;  // the job file chosen in the dialog
    void (*menu)(Kalvori&);
    std::optional<std::string> old_main, old_sen;  // nothing: the file is not there
    std::vector<KillAt> moments;
  };
  const std::string old_prn = "OLD 1 2 3\r\n\x1a\r\n", old_sen = "*10\r\n*10\r\n\x03\r\n";
  const std::string old_sim = "G00,1,J,\r\nA00,\r\nA01,1,OLD,1.0,2.0,3.0,\r\nA99,\r\n";
  const Case cases[] = {
      // A save to a new name: the dialog's own step comes first on the new name.
      {"NEW.PRN",
       save_prn,
       std::nullopt,
       std::nullopt,
       {{Step::Create, "NEW.PRN", 1},
        {Step::Create, "NEW.PRN", 2},
        {Step::Write, "NEW.PRN", 3},
        {Step::Sync, "NEW.PRN", 1},
        {Step::Write, "NEW.SEN", 2},
        {Step::Sync, "NEW.SEN", 1},
        {Step::Commit, "NEW.PRN", 1},
        {Step::Rename, "NEW.PRN", 1},
        {Step::Rename, "NEW.SEN", 1},
        {Step::Settle, "NEW.PRN", 1}}},
      // A SIMA save over the job's SIMA and line files (the line file is written first).
      {"J.SIM",
       save_sima,
       old_sim,
       old_sen,
       {{Step::Write, "J.SEN", 1},
        {Step::Sync, "J.SEN", 1},
        {Step::Write, "J.SIM", 2},
        {Step::Sync, "J.SIM", 1},
        {Step::Commit, "J.SEN", 1},
        {Step::Rename, "J.SEN", 1},
        {Step::Rename, "J.SIM", 1},
        {Step::Settle, "J.SEN", 1}}},
      // A point-file save over the job's point and line files.
      {"J.PRN",
       save_prn,
       old_prn,
       old_sen,
       {{Step::Sync, "J.PRN", 1}, {Step::Rename, "J.PRN", 1}, {Step::Rename, "J.SEN", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    auto script = [&](const test::TempDir& in) {
      return std::vector<std::string>{"answer 1", "dialog " + in.str() + c.main};
    };
    const std::string stem = std::string(c.main).substr(0, std::string(c.main).find('.'));
    // The new pair, from a save that is not broken off.
    test::TempDir whole;
    ASSERT_EQ(pair_save_killed_at(script(whole), c.menu, {Step::Write, "", 0}), 0);
    const State saved = {test::read_file(whole.str() + c.main), test::read_file(whole.str() + stem + ".SEN")};
    ASSERT_GT(saved.first->size(), 3000u * 40);
    ASSERT_GT(saved.second->size(), 3000u * 20);
    for (const KillAt& m : c.moments) {
      SCOPED_TRACE(m.file + " step " + std::to_string(static_cast<int>(m.step)) + " #" +
                   std::to_string(m.nth));
      test::TempDir dir;
      const std::string main = dir.str() + c.main, sen = dir.str() + stem + ".SEN";
      if (c.old_main) test::write_file(main, *c.old_main);
      if (c.old_sen) test::write_file(sen, *c.old_sen);
      const int status = pair_save_killed_at(script(dir), c.menu, m);
      ASSERT_TRUE(WIFSIGNALED(status));
      ASSERT_EQ(WTERMSIG(status), SIGKILL);
      // The next program reads the job file first, as a load does.
      JobProgram reader;
      reader.pf.files.look_at_job(main);
      const std::string main_read = reader.pf.files.read_file(main);
      auto on_disk = [](const std::string& path) -> std::optional<std::string> {
        if (!fs::exists(path)) return std::nullopt;
        return test::read_file(path);
      };
      const State found = {on_disk(main), on_disk(sen)};
      if (found.first) {
        EXPECT_EQ(main_read, *found.first);
      }
      const State old = {c.old_main, c.old_sen};
      EXPECT_TRUE(found == old || found == saved)
          << "job file " << (found.first ? std::to_string(found.first->size()) + " bytes" : "missing")
          << ", line file " << (found.second ? std::to_string(found.second->size()) + " bytes" : "missing");
    }
  }
}

// The same save under other spellings of the job's name, killed at each step of its
// commit: through "./", through a linked folder, and with J.PRN a link into another
// folder; over an old line file and with none yet. The next program's load under that
// spelling finds the old pair (killed before the commit) or the new pair, the link kept.
TEST(InterruptedSave, APairSavedUnderAnySpellingIsBothOldOrBothNew) {
  using Step = Files::Step;
  const std::string old_prn = "OLD 1 2 3\r\n\x1a\r\n", old_sen = "*10\r\n*10\r\n\x03\r\n";
  test::TempDir whole;
  ASSERT_EQ(
      pair_save_killed_at({"answer 1", "dialog " + whole.str() + "J.PRN"}, save_prn, {Step::Write, "", 0}),
      0);
  const std::string new_prn = test::read_file(whole.str() + "J.PRN"),
                    new_sen = test::read_file(whole.str() + "J.SEN");
  struct Spelling {
    const char* what;
    const char* name;  // in the test's folder
    bool linked;
  };
  const Spelling spellings[] = {{"plain", "real/J.PRN", false},
                                {"through ./", "real/./J.PRN", false},
                                {"through a linked folder", "lnk/J.PRN", false},
                                {"a linked point file", "real/J.PRN", true}};
  struct Moment {
    Step step;
    int nth;
    bool made;
  };
  const Moment moments[] = {
      {Step::Commit, 1, false}, {Step::Rename, 1, true}, {Step::Rename, 2, true}, {Step::Settle, 1, true}};
  for (const Spelling& s : spellings) {
    for (const Moment& m : moments) {
      for (const bool had_sen : {true, false}) {
        SCOPED_TRACE(std::string(s.what) + ", killed at step " + std::to_string(static_cast<int>(m.step)) +
                     " #" + std::to_string(m.nth) + (had_sen ? "" : ", no line file before"));
        test::TempDir dir;
        fs::create_directory(dir.path() / "real");
        fs::create_directory(dir.path() / "elsewhere");
        fs::create_directory_symlink(dir.path() / "real", dir.path() / "lnk");
        if (s.linked) {
          test::write_file(dir.str() + "elsewhere/X.PRN", old_prn);
          fs::create_symlink(dir.path() / "elsewhere" / "X.PRN", dir.path() / "real" / "J.PRN");
        } else {
          test::write_file(dir.str() + "real/J.PRN", old_prn);
        }
        if (had_sen) test::write_file(dir.str() + "real/J.SEN", old_sen);
        const std::string name = dir.str() + s.name;
        const int status = pair_save_killed_at({"answer 1", "dialog " + name}, save_prn, {m.step, "", m.nth});
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        JobProgram reader;
        reader.pf.files.look_at_job(name);
        EXPECT_EQ(reader.pf.files.read_file(name), m.made ? new_prn : old_prn);
        EXPECT_EQ(test::read_file(dir.str() + "real/J.PRN"), m.made ? new_prn : old_prn);
        if (m.made || had_sen) {
          EXPECT_EQ(test::read_file(dir.str() + "real/J.SEN"), m.made ? new_sen : old_sen);
        } else {
          EXPECT_FALSE(fs::exists(dir.path() / "real" / "J.SEN"));
        }
        EXPECT_EQ(fs::is_symlink(dir.path() / "real" / "J.PRN"), s.linked);
      }
    }
  }
}

TEST(InterruptedSave, ALoadOfACutFileSaysWhereItEnds) {
  test::TempDir dir;
  const std::string prn = dir.str() + "cut.PRN";
  std::string lines;
  // Lines as the program writes them: the name in 16 columns, X, Y and Z in 13 each.
  for (int i = 1; i <= 300; ++i) {
    std::string name = "P" + std::to_string(i);
    name.resize(16, ' ');
    lines += name + "        1.0000        2.0000        3.0000 \r\n";
  }
  std::size_t cut = 0;
  for (int i = 0; i < 265; ++i) cut = lines.find('\n', cut) + 1;
  test::write_file(prn, lines.substr(0, cut));
  JobProgram p({"answer 3", "dialog " + prn, "answer"});
  EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::AfterPointFileRead);
  EXPECT_EQ(p.k.points.point_count, 265);
  EXPECT_NE(test::sjis(p.screen_text()).find(std::string(" 266行目: 終わりの印がありません")),
            std::string::npos);
}

TEST(FailedSave, TheReportTellsTheTrueReasonWithThePathAndTheOldFileStays) {
  struct Case {
    Files::Step step;
    int err;
    int number;
    std::string reason;
  };
  const Case cases[] = {
      {Files::Step::Create, EACCES, 75, "フォルダに書込む権限がありません"},
      {Files::Step::Write, ENOSPC, 67, "ディスクがいっぱいです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    test::TempDir dir;
    const std::string prn = dir.str() + "job.PRN";
    test::write_file(prn, "OLD 1 2 3\r\n\x1a\r\n");
    JobProgram p({"answer 1", "dialog " + prn, "answer"});
    p.k.frame.help_texts.at(900 + c.number) = "explanation";
    p.k.work.no_help_file = 0;
    many_points(p);
    p.pf.files.fault_for_test = [&](Files::Step s, const std::string&) { return s == c.step ? c.err : 0; };
    try {
      prn_file_menu(p.k);
      FAIL();
    } catch (const ProgramError& e) {
      p.pf.files.abandon_job_writes();
      p.k.work.error_number = e.number;
      p.k.work.error_line = e.line;
    }
    EXPECT_EQ(p.k.work.error_number, c.number);
    EXPECT_EQ(p.run([&] { main_error_handler(p.k); }), Entry::FinishComputation);
    p.pf.files.close_all();
    std::string screen = test::sjis(p.screen_text());
    // The temporary file goes to the job's folder: a folder that may not be written is named.
    const std::string named = c.step == Files::Step::Create ? dir.path().string() : prn;
    EXPECT_NE(screen.find(" " + c.reason + ": " + named), std::string::npos) << test::utf8(screen);
    if (named != prn) {
      EXPECT_EQ(screen.find(c.reason + ": " + prn), std::string::npos);
    }
    EXPECT_EQ(test::read_file(prn), "OLD 1 2 3\r\n\x1a\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace kal
