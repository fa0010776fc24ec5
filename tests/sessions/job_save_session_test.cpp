// Whole sessions that save and open a job where something goes wrong on the way: a save
// refused and then broken off with the abort key, a disk too full for the whole job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct JobSaveSession : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    return run_session(script, home, home.path(), {at(job)});
  }
};

TEST_F(JobSaveSession, ARefusedSaveLeftWithTheAbortKeyKeepsTheFile) {
  // Each job holds a point its own file holds and the other kind of file does not: a SIMA
  // job's X = 99,999,999.99996 is 100,000,000.0000 in the point file's four decimals, one
  // whole digit past its "########.####"; a point file job's Z = -5,000,000 is below the
  // SIMA file's Z, which ends at -999,999.9999.
  struct Case {
    const char* job;
    std::string points;
    const char* file;
    std::vector<std::string> script;
  };
  const std::string old = "OLD 1 2 3\r\n\x1a\r\n";
  const Case cases[] = {
      {"in.SIM",
       "G00,1,in,\r\nA00,\r\nA01,1,K1,10.0,20.0,30.0,\r\nA01,2,BIG,99999999.99996,2.0,200.0,\r\nA99,\r\n",
       "out.PRN",
       {"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN"), "key F2"}},
      {"in.PRN",
       "K1 10 20 30\r\nBIG 1 2 -5000000\r\n\x1a\r\n",
       "out.SIM",
       {"answer 5", "answer 5", "answer 2", "dialog " + at("out.SIM"), "answer 1", "answer 2", "answer",
        "key F2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::write_file(at(c.job), c.points);
    test::write_file(at(c.file), old);
    auto r = run(c.script, c.job);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    // The job is read whole: its far figure is no figure too large for it.
    EXPECT_EQ(r.transcript.find(std::string("大きすぎて")), std::string::npos) << r.transcript;
    ASSERT_NE(r.transcript.find(std::string("書けない点があります")), std::string::npos) << r.transcript;
    ASSERT_NE(r.transcript.find(std::string("強制中止しました")), std::string::npos) << r.transcript;
    EXPECT_EQ(test::read_file(at(c.file)), old);
    for (const auto& e : fs::directory_iterator(home.path()))
      if (e.path().filename() != ".kalvori-lock") {
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();  // no temporary file left
      }
  }
}

// A file read into an empty job is the job's own from its first point: a point file added
// to a SIMA job of no point keeps its Z of -5,000,000, which the point file holds though
// the SIMA file (down to -999,999.9999) would not, and the job saves it.
TEST_F(JobSaveSession, APointFileReadIntoAnEmptySimaJobKeepsTheFiguresItHolds) {
  test::write_file(at("in.SIM"), "G00,1,in,\r\nA00,\r\nA99,\r\n");
  test::write_file(at("far.PRN"), "F1 1 2 -5000000\r\n\x1a\r\n");
  auto r = run({"answer 5", "answer 4", "answer 4.2", "dialog " + at("far.PRN"), "answer 5", "answer 4",
                "answer 1", "dialog " + at("out.PRN")},
               "in.SIM");
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(r.transcript.find(std::string("大きすぎて")), std::string::npos) << r.transcript;
  char line[64];
  std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", "F1", 1.0, 2.0, -5000000.0);
  EXPECT_EQ(test::read_file(at("out.PRN")), line + std::string("\x1a\r\n")) << r.transcript;
}

// A save of a job that another run holds past the five seconds a save waits (its lock
// held here, as a run reading or committing the job holds it): the save fails with 75 and
// says what is busy, this job, and the job's new file is not made.
TEST_F(JobSaveSession, ASaveOfAJobAnotherRunHoldsSaysTheJobIsBusy) {
  fs::create_directory(at("in"));
  test::write_file(at("in/in.PRN"), "K1 10 20 30\r\n\x1a\r\n");
  const int held = ::open(at(".kalvori-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(held, 0);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);
  auto r = run({"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN")}, "in/in.PRN");
  ::close(held);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find("行でエラー 75"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find(" このジョブはほかの実行が読込中か保存中なので、保存しませんでした。しばらくし"
                              "てからもう一度保存してください: " +
                              fs::canonical(home.path()).string() + "/out.PRN"),
            std::string::npos)
      << r.transcript;
  EXPECT_FALSE(fs::exists(at("out.PRN")));
}

// A folder shared by several users whose lock file another user made narrower (0644, as
// an earlier build made it under its maker's umask): a session of a user who cannot write
// it saves the job, names the lock file and its owner once, and never says that the
// folder has no lock. (Run as another user than root.)
TEST_F(JobSaveSession, ALockFileAnotherUserMadeNarrowIsNamedWithItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user to run as";
  constexpr uid_t kOwner = 65534, kUser = 65533;
  test::write_file(at("in.PRN"), "K1 10 20 30\r\n\x1a\r\n");
  ASSERT_EQ(::chmod(home.path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(at("in.PRN").c_str(), 0666), 0);
  const int made = ::open(at(".kalvori-lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(made, 0);
  ASSERT_EQ(::fchown(made, kOwner, kOwner), 0);
  ASSERT_EQ(::fchmod(made, 0644), 0);
  ::close(made);
  const struct passwd* owner = ::getpwuid(kOwner);
  ASSERT_NE(owner, nullptr);
  const std::string told =
      "このロックファイルは" + std::string(owner->pw_name) + "さんのもので書込めません。";
  const std::string lock_file = fs::canonical(home.path()).string() + "/.kalvori-lock";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setresgid(kUser, kUser, kUser) != 0 || ::setresuid(kUser, kUser, kUser) != 0) ::_exit(90);
    auto r = run({"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN")}, "in.PRN");
    int failures = r.status == 0 ? 0 : 1;
    const std::size_t named = r.transcript.find(told);
    if (named == std::string::npos || r.transcript.find(": " + lock_file, named) == std::string::npos ||
        r.transcript.find(told, named + 1) != std::string::npos)
      failures |= 2;
    if (r.transcript.find("ロックされません") != std::string::npos) failures |= 4;
    if (test::read_file(at("out.PRN")).find("K1 ") == std::string::npos) failures |= 8;
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << test::utf8(test::read_file(at("transcript.out")));
}

TEST_F(JobSaveSession, OpeningAFileThatIsNotThereKeepsTheJob) {
  const std::string job = "K1 10 20 30\r\nK2 40 50 60\r\n\x1a\r\n";
  test::write_file(at("in.PRN"), job);
  for (const char* menu : {"answer 4", "answer 5"}) {
    SCOPED_TRACE(menu);
    fs::remove(at("out.PRN"));
    // Back in the coordinate menu after the missing file.
    auto r = run({"answer 5", menu, "answer 3", "dialog " + at("gone.PRN"), "answer 4", "answer 1",
                  "dialog " + at("out.PRN")},
                 "in.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_NE(r.transcript.find(std::string("ファイルがありません: ") + at("gone.PRN")), std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find(std::string("エラー")), std::string::npos) << r.transcript;
    // The job, under its own name, is saved as it was.
    const std::size_t save_dialog = r.transcript.rfind("[dialog ");
    ASSERT_NE(save_dialog, std::string::npos);
    EXPECT_EQ(r.transcript.substr(save_dialog, r.transcript.find(']', save_dialog) - save_dialog).substr(8),
              std::string("ﾌｧｲﾙ書込 in.PRN"));
    EXPECT_EQ(test::read_file(at("out.PRN")),
              "K1                     10.0000       20.0000       30.0000 \r\n"
              "K2                     40.0000       50.0000       60.0000 \r\n\x1a\r\n");
  }
}

TEST_F(JobSaveSession, AnEmptyJobIsSavedEmpty) {
  auto r = run_session({"answer 5", "answer 4", "answer 1", "dialog " + at("none.PRN"), "answer 5",
                        "answer 5", "answer 1", "dialog " + at("none.SIM")},
                       home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(at("none.PRN")), "\x1a\r\n");
  EXPECT_EQ(test::read_file(at("none.SIM")), "G00,1,none,\r\nA00,\r\nA99,\r\n");
  EXPECT_EQ(test::read_file(at("none.SEN")).find('*'), std::string::npos);
}

// A SIMA save of chosen points writes no line file: the job's old one goes aside as
// J.SEN~ when the save is made, and not before. Broken off at its point list, the save
// leaves J.SIM and J.SEN as they were, and the next load still finds the job's lines.
TEST_F(JobSaveSession, ASaveOfChosenPointsPutsTheLineFileAsideOnlyWhenItIsMade) {
  test::write_file(at("in.PRN"), "K1 10 20 30\r\nK2 40 50 60\r\n\x1a\r\n");
  const std::string old_sim = "G00,1,J,\r\nA00,\r\nA01,1,OLD,1.0,2.0,3.0,\r\nA99,\r\n";
  const std::string old_sen = "*10\r\n\x03\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> point_list;
    bool made;
  };
  const Case cases[] = {
      {"broken off with the abort key", {"key F2"}, false},
      {"an empty list", {"answer"}, false},
      {"K1 and K2", {"answer 1", "answer 2", "answer"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(at("J.SIM"), old_sim);
    test::write_file(at("J.SEN"), old_sen);
    fs::remove(at("J.SEN~"));
    auto r = run(then({"answer 5", "answer 5", "answer 2", "dialog " + at("J.SIM")}, c.point_list), "in.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::string aside = std::string("古い結線ファイルを ") + at("J.SEN") + "~ に移しました";
    if (c.made) {
      EXPECT_FALSE(fs::exists(at("J.SEN")));
      EXPECT_EQ(test::read_file(at("J.SEN~")), old_sen);
      const std::string sim = test::read_file(at("J.SIM"));
      // The two points chosen, and only they.
      EXPECT_NE(sim.find("K1 "), std::string::npos) << sim;
      EXPECT_NE(sim.find("K2 "), std::string::npos) << sim;
      EXPECT_EQ(sim.find("OLD"), std::string::npos) << sim;
      std::size_t records = 0;
      for (std::size_t at = sim.find("A01,"); at != std::string::npos; at = sim.find("A01,", at + 1))
        ++records;
      EXPECT_EQ(records, 2u) << sim;
      EXPECT_NE(r.transcript.find(aside), std::string::npos) << r.transcript;
    } else {
      EXPECT_EQ(test::read_file(at("J.SEN")), old_sen);
      EXPECT_FALSE(fs::exists(at("J.SEN~")));
      EXPECT_EQ(test::read_file(at("J.SIM")), old_sim);
      EXPECT_EQ(r.transcript.find(std::string("に移しました")), std::string::npos) << r.transcript;
    }
    for (const auto& e : fs::directory_iterator(home.path()))
      if (e.path().filename() != ".kalvori-lock") {
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
      }
  }
}

// A save of J.PRN with J.SEN killed after its commit, as a program stopped dead there
// leaves it: the next run of the program that opens the job finishes it and says which
// files it put in place; where the save's files changed since, it leaves the old pair and
// says so.
TEST_F(JobSaveSession, OpeningAJobFinishesItsKilledSaveAndSaysSo) {
  struct Throwing : ErrorSink {
    bool fail(int number, std::source_location at) override {
      throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
    }
  };
  struct Killed {};
  const std::string old_prn = "OLD 1 2 3\r\n\x1a\r\n", new_prn = "K1 10 20 30\r\n\x1a\r\n";
  const std::string old_sen = "*10\r\n\x03\r\n", new_sen = "*20\r\n\x03\r\n";
  for (bool spoiled : {false, true}) {
    SCOPED_TRACE(spoiled ? "a temporary file changed since" : "as the save left it");
    for (const auto& e : fs::directory_iterator(home.path()))
      if (e.is_regular_file()) fs::remove(e.path());
    test::write_file(at("J.PRN"), old_prn);
    test::write_file(at("J.SEN"), old_sen);
    {
      Throwing sink;
      Files killed{sink};
      killed.set_job_file_extensions({"PRN", "SEN"});
      killed.fault_for_test = [](Files::Step step, const std::string&) {
        if (step == Files::Step::Rename) throw Killed{};
        return 0;
      };
      killed.begin_job_save();
      killed.recreate(at("J.PRN"), 1);
      killed.print(1, new_prn);
      killed.close({1});
      killed.recreate(at("J.SEN"), 1);
      killed.print(1, new_sen);
      killed.close({1});
      EXPECT_THROW(killed.commit_job_save(), Killed);
    }
    if (spoiled) {
      for (const auto& e : fs::directory_iterator(home.path()))
        if (e.path().filename().string().rfind(".J.SEN~", 0) == 0)
          test::write_file(e.path().string(), "*21\r\n\x03\r\n");
    }
    auto r = run({}, "J.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::string told = spoiled ? "前に中断された書込は確かめられないので元のままにしました: "
                                     : "前に中断された書込を仕上げました: ";
    EXPECT_NE(r.transcript.find(told + at("J.PRN")), std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find(told + at("J.SEN")), std::string::npos) << r.transcript;
    EXPECT_EQ(test::read_file(at("J.PRN")), spoiled ? old_prn : new_prn);
    EXPECT_EQ(test::read_file(at("J.SEN")), spoiled ? old_sen : new_sen);
  }
}

// A save of chosen points into J.SIM whose J.SEN is a link to another job's line file:
// the link goes aside as J.SEN~ beside the job, where the message says, and the other
// job keeps its line file.
TEST_F(JobSaveSession, ASaveOfChosenPointsLeavesALinkedJobsLineFileAlone) {
  test::write_file(at("in.PRN"), "K1 10 20 30\r\nK2 40 50 60\r\n\x1a\r\n");
  fs::create_directories(home.path() / "B");
  const std::string other_sen = "*10\r\n\x03\r\n";
  test::write_file(at("B/X.SEN"), other_sen);
  fs::create_symlink("B/X.SEN", at("J.SEN"));
  auto r =
      run({"answer 5", "answer 5", "answer 2", "dialog " + at("J.SIM"), "answer 1", "answer 2", "answer"},
          "in.PRN");
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(std::string("古い結線ファイルを ") + at("J.SEN") + "~ に移しました"),
            std::string::npos)
      << r.transcript;
  EXPECT_EQ(test::read_file(at("B/X.SEN")), other_sen);
  EXPECT_FALSE(fs::exists(at("B/X.SEN~")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("J.SEN"))));
  EXPECT_EQ(test::read_file(at("J.SEN~")), other_sen);
  EXPECT_NE(test::read_file(at("J.SIM")).find("K2"), std::string::npos);
}

// A save of J.PRN with J.SEN killed before its first rename, then J.PRN changed by hand
// (a point K3 added in a text editor): the next run that opens the job keeps K3, finishes
// nothing, says which file changed, and loads the job as it is on the disk.
TEST_F(JobSaveSession, AKilledSaveIsNotFinishedOverAPointFileChangedByHand) {
  struct Throwing : ErrorSink {
    bool fail(int number, std::source_location at) override {
      throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
    }
  };
  struct Killed {};
  const std::string old_sen = "*10\r\n\x03\r\n";
  test::write_file(at("J.PRN"), "K1 10 20 30\r\n\x1a\r\n");
  test::write_file(at("J.SEN"), old_sen);
  {
    Throwing sink;
    Files killed{sink};
    killed.set_job_file_extensions({"PRN", "SEN"});
    killed.fault_for_test = [](Files::Step step, const std::string&) {
      if (step == Files::Step::Rename) throw Killed{};
      return 0;
    };
    killed.begin_job_save();
    killed.recreate(at("J.PRN"), 1);
    killed.print(1, "K1 10 20 30\r\nK2 40 50 60\r\n\x1a\r\n");
    killed.close({1});
    killed.recreate(at("J.SEN"), 1);
    killed.print(1, "*20\r\n\x03\r\n");
    killed.close({1});
    EXPECT_THROW(killed.commit_job_save(), Killed);
  }
  const std::string edited = "K1 10 20 30\r\nK3 70 80 90\r\n\x1a\r\n";
  test::write_file(at("J.PRN"), edited);
  // The job opened, then saved as out.PRN: it holds K1 and K3.
  auto r = run({"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN")}, "J.PRN");
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(
                std::string("前に中断された書込の後で変わったファイルなので、書込を仕上げませんでした: ") +
                at("J.PRN")),
            std::string::npos)
      << r.transcript;
  EXPECT_EQ(r.transcript.find("仕上げました"), std::string::npos) << r.transcript;
  EXPECT_EQ(test::read_file(at("J.PRN")), edited);
  EXPECT_EQ(test::read_file(at("J.SEN")), old_sen);
  const std::string out = test::read_file(at("out.PRN"));
  EXPECT_NE(out.find("K3"), std::string::npos) << out;
  EXPECT_EQ(out.find("K2"), std::string::npos) << out;
  for (const auto& e : fs::directory_iterator(home.path()))
    if (e.path().filename() != ".kalvori-lock") {
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
}

// A save of J.PRN with J.SEN stopped dead at its `nth` rename, as a killed program leaves it.
void killed_pair_save(const std::string& prn, const std::string& sen, const std::string& new_prn,
                      const std::string& new_sen, int nth) {
  struct Throwing : ErrorSink {
    bool fail(int number, std::source_location at) override {
      throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
    }
  };
  struct Killed {};
  Throwing sink;
  Files killed{sink};
  killed.set_job_file_extensions({"PRN", "SEN"});
  int seen = 0;
  killed.fault_for_test = [&](Files::Step step, const std::string&) {
    if (step == Files::Step::Rename && ++seen == nth) throw Killed{};
    return 0;
  };
  killed.begin_job_save();
  killed.recreate(prn, 1);
  killed.print(1, new_prn);
  killed.close({1});
  killed.recreate(sen, 1);
  killed.print(1, new_sen);
  killed.close({1});
  EXPECT_THROW(killed.commit_job_save(), Killed);
}

// The hidden files of `folder`.
std::vector<std::string> hidden_in(const fs::path& folder) {
  std::vector<std::string> out;
  // (The lock file of the folder's saves stays there.)
  for (const auto& e : fs::directory_iterator(folder))
    if (const std::string name = e.path().filename().string(); name[0] == '.' && name != ".kalvori-lock")
      out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

// A save killed between its renames (J.PRN new, J.SEN's new file waiting), then J.SEN
// edited by hand: opening the job keeps the waiting line file, the only copy of the save's
// new lines, and says which file is new and where the rest of the save lies.
TEST_F(JobSaveSession, AHalfDoneSaveThenAHandEditKeepsTheNewLineFileAndNamesIt) {
  const std::string new_prn = "K1 10 20 30\r\n\x1a\r\n", new_sen = "*20\r\n\x03\r\n";
  test::write_file(at("J.PRN"), "OLD 1 2 3\r\n\x1a\r\n");
  test::write_file(at("J.SEN"), "*10\r\n\x03\r\n");
  killed_pair_save(at("J.PRN"), at("J.SEN"), new_prn, new_sen, 2);
  const std::string edited = "*10\r\n*11\r\n\x03\r\n";
  test::write_file(at("J.SEN"), edited);
  auto r = run({}, "J.PRN");
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find("前に中断された書込で新しい内容になっているファイル: " + at("J.PRN")),
            std::string::npos)
      << r.transcript;
  EXPECT_NE(r.transcript.find("前に中断された書込の後で変わったファイルなので、書込を仕上げませんでした: " +
                              at("J.SEN")),
            std::string::npos)
      << r.transcript;
  EXPECT_NE(r.transcript.find(" 書込の残りのファイル（仕上げるか消すまで残します）: "), std::string::npos)
      << r.transcript;
  EXPECT_EQ(test::read_file(at("J.SEN")), edited);
  const std::vector<std::string> hidden = hidden_in(home.path());
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_EQ(hidden[0].rfind(".J.SEN~", 0), 0u);
  EXPECT_EQ(test::read_file(at(hidden[0])), new_sen);
}

// Another user's save of the job, killed in a shared folder between its two renames:
// opening the job finishes it once its run is gone (nothing changed since), and says so,
// so that the pair read is one save's; while its run holds its list (a commit under way),
// it says whose it is and that the pair may be mixed, and leaves it to them.
TEST_F(JobSaveSession, AnotherUsersKilledSaveIsFinishedOrToldWhenTheJobIsOpened) {
  const std::string new_prn = "K1 10 20 30\r\n\x1a\r\n", new_sen = "*20\r\n\x03\r\n";
  for (const bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "its run gone" : "its run alive");
    for (const auto& e : fs::directory_iterator(home.path()))
      if (e.is_regular_file() && e.path().filename().string()[0] == '.') fs::remove(e.path());
    test::write_file(at("J.PRN"), "OLD 1 2 3\r\n\x1a\r\n");
    test::write_file(at("J.SEN"), "*10\r\n\x03\r\n");
    killed_pair_save(at("J.PRN"), at("J.SEN"), new_prn, new_sen, 2);
    for (const std::string& h : hidden_in(home.path())) {
      if (::lchown(at(h).c_str(), 4242, 4242) != 0) GTEST_SKIP() << "no right to give a file to another user";
    }
    int held = -1;
    for (const std::string& h : hidden_in(home.path()))
      if (h.starts_with(".kalvori-save-") && !gone) held = ::open(at(h).c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (!gone) {
      ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);
    }
    const std::vector<std::string> hidden = hidden_in(home.path());
    auto r = run({}, "J.PRN");
    if (held >= 0) ::close(held);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const bool told =
        r.transcript.find("の中断された書込が残っています。新旧のファイルが混ざっているかもしれません: " +
                          at("J.PRN") + " " + at("J.SEN")) != std::string::npos;
    EXPECT_EQ(told, !gone) << r.transcript;
    if (gone) {
      EXPECT_NE(r.transcript.find("前に中断された書込を仕上げました: " + at("J.SEN")), std::string::npos)
          << r.transcript;
      EXPECT_TRUE(hidden_in(home.path()).empty());
    } else {
      EXPECT_EQ(hidden_in(home.path()), hidden);
    }
    EXPECT_EQ(test::read_file(at("J.PRN")), new_prn);
    EXPECT_EQ(test::read_file(at("J.SEN")), gone ? new_sen : "*10\r\n\x03\r\n");
  }
}

// A drawing named J.DXF written beside job J, whose save was killed after its commit:
// the drawing leaves the job alone; the job's own opening finishes its save.
TEST_F(JobSaveSession, ADrawingOfTheJobsNameLeavesItsKilledSaveAlone) {
  test::write_file(at("job.PRN"),
                   "A 0.0000 0.0000 0.0000\r\nB 3.0000 4.0000 0.0000\r\nC 0.0000 4.0000 0.0000\r\n\x1a\r\n");
  const std::string old_prn = "OLD 1 2 3\r\n\x1a\r\n", old_sen = "*10\r\n\x03\r\n";
  test::write_file(at("J.PRN"), old_prn);
  test::write_file(at("J.SEN"), old_sen);
  killed_pair_save(at("J.PRN"), at("J.SEN"), "K1 10 20 30\r\n\x1a\r\n", "*20\r\n\x03\r\n", 1);
  const std::vector<std::string> hidden = hidden_in(home.path());
  auto r = run({"answer 9", "answer 4", "answer 3", "answer 500", "answer 0", "answer 0", "answer",
                "answer 6", "dialog " + at("J.DXF"), "answer"},
               "job.PRN");
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_GT(fs::file_size(at("J.DXF")), 1000u);
  EXPECT_EQ(r.transcript.find("仕上げ"), std::string::npos) << r.transcript;
  EXPECT_EQ(test::read_file(at("J.PRN")), old_prn);
  EXPECT_EQ(test::read_file(at("J.SEN")), old_sen);
  EXPECT_EQ(hidden_in(home.path()), hidden);
}

// A save of chosen points into J.SIM whose old J.SEN cannot go aside (a folder J.SEN~, a
// user's backup, in its way): the failure names J.SEN~, and nothing is left that holds
// the job's files.
TEST_F(JobSaveSession, AnOldLineFileThatCannotGoAsideIsToldAndHoldsNothing) {
  test::write_file(at("in.PRN"), "K1 10 20 30\r\nK2 40 50 60\r\n\x1a\r\n");
  const std::string old_sen = "*10\r\n\x03\r\n";
  test::write_file(at("J.SEN"), old_sen);
  fs::create_directories(home.path() / "J.SEN~");
  auto r =
      run({"answer 5", "answer 5", "answer 2", "dialog " + at("J.SIM"), "answer 1", "answer 2", "answer"},
          "in.PRN");
  EXPECT_NE(r.transcript.find(at("J.SEN~")), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("フォルダなのでファイルとして使えません"), std::string::npos) << r.transcript;
  EXPECT_EQ(test::read_file(at("J.SEN")), old_sen);
  EXPECT_NE(test::read_file(at("J.SIM")).find("K2"), std::string::npos);
  EXPECT_EQ(hidden_in(home.path()), std::vector<std::string>{});
}

// A drawing saved under a name that is no job file's (plan.txt) is replaced whole: a disk
// that fills up inside its closing records keeps the old drawing's bytes.
TEST_F(JobSaveSession, ADrawingUnderAnyNameKeepsItsOldBytesOnAFullDisk) {
  test::write_file(at("job.PRN"),
                   "A 0.0000 0.0000 0.0000\r\nB 3.0000 4.0000 0.0000\r\nC 0.0000 4.0000 0.0000\r\n\x1a\r\n");
  // The CAD program with the sheet at 1:500 from the origin, its item 6 on `drawing`,
  // left at once: the drawing holds the default plot.
  auto drawing_of = [](const std::string& drawing) {
    return std::vector<std::string>{"answer 9", "answer 4", "answer 3", "answer 500",        "answer 0",
                                    "answer 0", "answer",   "answer 6", "dialog " + drawing, "answer"};
  };
  fs::create_directories(home.path() / "ref");
  auto whole = run(drawing_of(at("ref/plan.txt")), "job.PRN");
  ASSERT_EQ(whole.status, 0) << whole.stderr_text << whole.transcript;
  const auto size = fs::file_size(at("ref/plan.txt"));
  ASSERT_GT(size, 1000u);
  const std::string old = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";
  test::write_file(at("plan.txt"), old);
  test::SessionLimits limits;
  limits.file_size = size - 8;
  limits.full_disk = true;
  auto r = run_session(drawing_of(at("plan.txt")), home, home.path(), {at("job.PRN")}, limits);
  EXPECT_EQ(test::read_file(at("plan.txt")), old);
  EXPECT_NE(r.transcript.find(std::string("元のファイルのままです: ") + at("plan.txt")), std::string::npos)
      << r.transcript;
  for (const auto& e : fs::directory_iterator(home.path()))
    if (e.path().filename() != ".kalvori-lock") {
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
}

// Runs `body` in a child process that sees a file system of `bytes` bytes at `folder`: a
// tmpfs in a mount namespace of the child's own, gone with it. False when the system
// lends none (no right to mount).
bool on_small_disk(const fs::path& folder, std::size_t bytes, const std::function<void()>& body) {
  fs::create_directories(folder);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(77);
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) ::_exit(77);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 77);
}

std::string job_points() {
  // Codes of line type 1 join every point to the next: the line file holds each code and
  // each vertex.
  std::string lines;
  for (int i = 1; i <= 300; ++i)
    lines += "P" + std::to_string(i) + " " + std::to_string(1000 + i) + ".25 " + std::to_string(2000 - i) +
             ".5 " + std::to_string(i % 9) + " 10" + std::string(40, 'C') + "\r\n";
  return lines + "\x1a\r\n";
}

// A run whose script ends while the results file holds a computation's lines that its
// disk has no room for: that last flush's failure is told in words naming the results
// file, the transcript is written as at every end, and the run ends as it does without
// the failure (the results file is a work file, which holds nothing of the job), never an
// abort nor an untrapped error.
TEST_F(JobSaveSession, AFlushThatFailsAsTheRunEndsIsReported) {
  test::write_file(at("job.PRN"),
                   "K-1 1000.000 2000.000 0.000 \r\nK-2 1045.321 2010.456 0.000 \r\n"
                   "K-3 1060.789 2055.012 0.000 \r\n\x1a\r\n");
  const fs::path work = home.path() / "work";
  const std::string results = (work / "PRINTR.DAT").string();
  // The foot of the perpendicular from K-3 on K-1 -> K-2, its lines in the results file
  // (by hand: t = (K-3 - K-1).(K-2 - K-1) / |K-2 - K-1|^2, the foot (1069.767, 2016.096));
  // the script ends at the new point's name.
  const bool mounted = on_small_disk(work, 4096, [&] {
    test::write_file(work / "filler", std::string(4096, 'f'));  // the disk is full
    auto r = run({"answer 2", "answer 3", "answer 1", "answer 2", "answer 3"}, "job.PRN");
    test::write_file(at("status"), std::to_string(r.status));
  });
  if (!mounted) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(test::read_file(at("status")), "0");
  const std::string transcript = test::sjis(test::read_file(at("transcript.out")));
  EXPECT_NE(transcript.find("X=   1069.767  Y=   2016.096"), std::string::npos) << test::utf8(transcript);
  EXPECT_EQ(transcript.find("]:エラー[67]"), std::string::npos) << test::utf8(transcript);
  EXPECT_NE(
      transcript.find(
          std::string(" 作業ファイルの最後の書込ができませんでした（作業用のファイルなので、このまま終了"
                      "します）。ディスクがいっぱいです: ") +
          results),
      std::string::npos)
      << test::utf8(transcript);
}

TEST_F(JobSaveSession, ADiskWithRoomForThePointFileButNotTheLineFileKeepsBothOldFiles) {
  test::write_file(at("in.PRN"), job_points());
  const std::vector<std::string> save = {"answer 5", "answer 4", "answer 1"};
  // The sizes of the job's two files, from a save on a roomy disk.
  auto whole = run(then(save, {"dialog " + at("ref.PRN")}), "in.PRN");
  ASSERT_EQ(whole.status, 0) << whole.transcript;
  const auto prn_size = fs::file_size(at("ref.PRN")), sen_size = fs::file_size(at("ref.SEN"));
  ASSERT_GT(sen_size, 8192u);
  // Room for the two old files (a page each), the new point file and half the line file.
  constexpr std::size_t kPage = 4096;
  const std::size_t room = 2 * kPage + (prn_size + kPage - 1) / kPage * kPage + sen_size / 2;
  const fs::path disk = home.path() / "disk";
  const std::string prn = (disk / "J.PRN").string(), sen = (disk / "J.SEN").string();
  const std::string old_prn = "OLD 1 2 3\r\n\x1a\r\n", old_sen = "*90\r\n\x03\r\n";
  const bool mounted = on_small_disk(disk, room, [&] {
    test::write_file(prn, old_prn);
    test::write_file(sen, old_sen);
    run(then(save, {"dialog " + prn, "answer"}), "in.PRN");
    test::write_file(at("after.PRN"), test::read_file(prn));
    test::write_file(at("after.SEN"), test::read_file(sen));
    std::string entries;
    for (const auto& e : fs::directory_iterator(disk)) entries += e.path().filename().string() + "\n";
    test::write_file(at("entries"), entries);
  });
  if (!mounted) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(test::read_file(at("after.PRN")), old_prn);
  EXPECT_EQ(test::read_file(at("after.SEN")), old_sen);
  EXPECT_EQ(test::read_file(at("entries")).size(), std::string("J.PRN\nJ.SEN\n").size());
  // The report names each file and what became of it.
  const std::string transcript = test::sjis(test::read_file(at("transcript.out")));
  EXPECT_NE(transcript.find(std::string("ディスクがいっぱいです: ") + sen), std::string::npos)
      << test::utf8(transcript);
  for (const std::string& f : {prn, sen})
    EXPECT_NE(transcript.find(std::string("元のファイルのままです: ") + f), std::string::npos) << f;
}

// A SIMA save of every point whose file's last bytes find the disk full only when the save
// next looks for the parcel file (its first 16 KiB went to the disk as they were written):
// the failure is told there, error 67 naming the SIMA file, and neither file is made.
TEST_F(JobSaveSession, ASimaSaveWhoseLastBytesFindTheDiskFullIsTold) {
  std::string job;
  for (int i = 1; i <= 300; ++i)
    job += "P" + std::to_string(i) + " " + std::to_string(1000 + i) + ".25 " + std::to_string(2000 - i) +
           ".5 " + std::to_string(i % 9) + " 90" + std::string(40, 'C') + "\r\n";
  test::write_file(at("in.PRN"), job + "\x1a\r\n");
  auto save = [](const std::string& sim) {
    return std::vector<std::string>{"answer 5", "answer 5", "answer 1", "dialog " + sim, "answer"};
  };
  auto whole = run(save(at("ref.SIM")), "in.PRN");
  ASSERT_EQ(whole.status, 0) << whole.transcript;
  constexpr std::size_t kPage = 4096, kSentOn = 16384;
  const std::size_t sim_size = fs::file_size(at("ref.SIM")), sen_size = fs::file_size(at("ref.SEN"));
  ASSERT_GT(sim_size, kSentOn + kPage);
  // Room for the line file, the SIMA file's first 16 KiB and one page of the rest.
  const std::size_t room = (sen_size + kPage - 1) / kPage * kPage + kSentOn + kPage;
  const fs::path disk = home.path() / "disk";
  const std::string sim = (disk / "J.SIM").string();
  const bool mounted = on_small_disk(disk, room, [&] {
    run(save(sim), "in.PRN");
    std::string entries;
    for (const auto& e : fs::directory_iterator(disk)) entries += e.path().filename().string() + "\n";
    test::write_file(at("entries"), entries);
  });
  if (!mounted) GTEST_SKIP() << "no small file system can be mounted here";
  const std::string transcript = test::sjis(test::read_file(at("transcript.out")));
  EXPECT_NE(transcript.find("行でエラー 67"), std::string::npos) << test::utf8(transcript);
  EXPECT_NE(transcript.find(" ディスクがいっぱいです: " + sim), std::string::npos) << test::utf8(transcript);
  EXPECT_EQ(test::read_file(at("entries")).find("J."), std::string::npos) << test::read_file(at("entries"));
}

// A save of the job kept under any name (J.PRN as the control, J.DAT, and J with no
// extension) with its line file J.SEN, killed at each call of the file layer in turn, as
// the program makes the save (its file extensions, and the job's own files as the write
// gate knows them): the next run that opens the job finds the save by its list whatever
// the names, and leaves the old pair or the new pair, never one file of each; a file it
// put in place it names, and no list of the save is left behind.
TEST_F(JobSaveSession, AKilledSaveOfAJobUnderAnyNameIsFinishedOrLeftWholeByTheNextOpening) {
  struct Throwing : ErrorSink {
    bool fail(int number, std::source_location at) override {
      throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
    }
  };
  // Points K1 (10, 20) and K2 (40, 50) before; the save adds K3 (70, 80) and a line.
  const std::string old_points = "K1 10 20 0\r\nK2 40 50 0\r\n\x1a\r\n";
  const std::string new_points = "K1 10 20 0\r\nK2 40 50 0\r\nK3 70 80 0\r\n\x1a\r\n";
  const std::string old_sen = "*10\r\n\x03\r\n", new_sen = "*20\r\n\x03\r\n";
  for (const std::string job : {"J.PRN", "J.DAT", "J"}) {
    SCOPED_TRACE(job);
    int kills = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("killed at file call " + std::to_string(nth));
      for (const auto& e : fs::directory_iterator(home.path()))
        if (e.is_regular_file()) fs::remove(e.path());
      test::write_file(at(job), old_points);
      test::write_file(at("J.SEN"), old_sen);
      // The save in a child killed dead at the call, as a program stopped there leaves it.
      const pid_t child = ::fork();
      if (child == 0) {
        Throwing sink;
        Files killed{sink};
        killed.set_job_file_extensions({"PRN", "SEN", "RSN", "SIM", "Y", "SD", "S3P", "DXF", "DD", "CSV"},
                                       {"PRN", "SEN", "SIM"});
        killed.set_job_pairs({{"PRN", "SEN"}, {"SIM", "SEN"}});
        killed.own_files = [&] { return JobFilesNow{at(job), at("J.SEN"), "", ""}; };
        int calls = 0;
        killed.fault_for_test = [&](Files::Step, const std::string&) {
          if (++calls == nth) ::raise(SIGKILL);
          return 0;
        };
        killed.begin_job_save();
        killed.recreate(at(job), 1, WritePurpose::JobSave);
        killed.print(1, new_points);
        killed.close({1});
        killed.recreate(at("J.SEN"), 1, WritePurpose::JobSave);
        killed.print(1, new_sen);
        killed.close({1});
        killed.commit_job_save();
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      const bool killed_here = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      ASSERT_TRUE(killed_here || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
      if (!killed_here) {
        // Every call came: the save is whole.
        EXPECT_EQ(test::read_file(at(job)), new_points);
        EXPECT_EQ(test::read_file(at("J.SEN")), new_sen);
        break;
      }
      ++kills;
      const std::string points_before = test::read_file(at(job)), sen_before = test::read_file(at("J.SEN"));
      auto r = run({}, job);
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      const std::string points = test::read_file(at(job)), sen = test::read_file(at("J.SEN"));
      const bool was_old = points == old_points && sen == old_sen;
      const bool was_new = points == new_points && sen == new_sen;
      EXPECT_TRUE(was_old || was_new) << points << sen << r.transcript;
      // What the opening put in place it says, file by file.
      if (points != points_before) {
        EXPECT_NE(r.transcript.find("前に中断された書込を仕上げました: " + at(job)), std::string::npos)
            << r.transcript;
      }
      if (sen != sen_before) {
        EXPECT_NE(r.transcript.find("前に中断された書込を仕上げました: " + at("J.SEN")), std::string::npos)
            << r.transcript;
      }
      EXPECT_EQ(r.transcript.find("確かめられない"), std::string::npos) << r.transcript;
      for (const std::string& hidden : hidden_in(home.path()))
        EXPECT_NE(hidden.rfind(".kalvori-save-", 0), 0u) << hidden;
    }
    EXPECT_GT(kills, 5);
  }
}

}  // namespace
}  // namespace kal
