// A save of 9,999 points stopped dead at several moments, and the load of a point file
// that was cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "points/job_fixture.h"
#include "points/point_file_menu.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;

void many_points(JobProgram& p) {
  for (long i = 1; i <= 9999; ++i)
    p.set_point(i, "P" + std::to_string(i), 1000 + i * 0.25, -2000 - i * 0.5, i % 7, "");
  p.k.points.point_count = 9999;
}

// Saves every point to `prn` in a child process that the file layer kills when it is
// about to take the `nth` step of kind `step` on `prn` (never when nth is 0). Gives the
// child's wait status.
int save_killed_at(const std::string& prn, Files::Step step, int nth) {
  pid_t pid = ::fork();
  if (pid == 0) {
    JobProgram p({"answer 1", "dialog " + prn});
    many_points(p);
    int seen = 0;
    p.pf.files.fault_for_test = [&](Files::Step s, const std::string& path) {
      if (s == step && path == prn && ++seen == nth) ::raise(SIGKILL);
      return 0;
    };
    try {
      prn_file_menu(p.k);
    } catch (...) {
    }
    p.pf.files.close_all();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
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
