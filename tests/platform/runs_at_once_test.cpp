// Two runs of the program on one job: a save never replaces another run's save untold,
// whichever spelling of the job either uses, whenever the other's save lands, and even
// where the lock file is removed under a run that holds it. A save told as failed
// leaves nothing behind once its folder may be written again; a link planted in the
// job's folder never makes a save replace a file elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/error_of.h"
#include "support/other_users.h"
#include "support/tagged_pair.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

using test::as_user;
using test::kUserA;
using test::kUserB;
using test::status_of;
using test::ThrowingSink;

// What the commit says where another run saved the job after this run read it.
const Sjis kSavedByAnother =
    "このジョブは読込んだ後でほかの実行が保存したので、保存しませんでした。もう一度保存すると上書きするか尋ね"
    "ます";

// What a save says where another run holds the job (or saves it at the same time).
const Sjis kJobBusy =
    "このジョブはほかの実行が読込中か保存中なので、保存しませんでした。しばらくしてからもう一度保存してくださ"
    "い";

// A run of the program on the folder `dir`, with what it was told.
struct JobRun {
  explicit JobRun(const std::string& dir) {
    files.change_directory(dir);
    files.set_job_file_extensions({"PRN", "SEN", "SIM"});
    files.set_job_pairs({{"PRN", "SEN"}, {"SIM", "SEN"}});
    files.on_save_discarded = [this](const Sjis& n) { discarded.push_back(n); };
    files.on_killed_save_note = [this](Files::KilledSaveNote what, const Sjis& name, const Sjis&) {
      noted.push_back({what, name});
    };
  }
  // The job opened as a load opens it: its point file read, then its line file.
  void load(const std::string& prn = "job.prn", const std::string& sen = "job.sen") {
    for (const std::string& f : {prn, sen}) read(f);
  }
  std::string read(const std::string& f) {
    files.look_at_job(f);
    files.open(f, FileMode::Input, 1);
    std::string bytes = files.take_input(1);
    files.close({1});
    return bytes;
  }
  int save(const std::string& tag, const std::string& prn = "job.prn", const std::string& sen = "job.sen") {
    return error_of([&] { save_tagged_pair(files, prn, sen, tag); });
  }
  ThrowingSink sink;
  Files files{sink};
  std::vector<Sjis> discarded;
  std::vector<std::pair<Files::KilledSaveNote, Sjis>> noted;
};

class RunsAtOnceTest : public test::ScratchFolderTest {
 protected:
  RunsAtOnceTest() : ScratchFolderTest("kal-runs") {}
  std::string at(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, std::string_view bytes) {
    std::ofstream(at(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The hidden entries of the folder, the lock file aside.
  std::vector<std::string> hidden(const std::string& folder = "") {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder.empty() ? dir : at(folder))) {
      const std::string name = e.path().filename().string();
      if (name[0] == '.' && name != ".kalvori-lock") out.push_back(name);
    }
    return out;
  }
  // The refusal of a save over another run's save: error 75, the file named, both old
  // files told kept.
  static void expect_refused(const JobRun& run, int error, const std::string& file) {
    EXPECT_EQ(error, 75);
    ASSERT_TRUE(run.files.last_failure());
    EXPECT_EQ(run.files.last_failure()->reason, kSavedByAnother);
    EXPECT_EQ(run.files.last_failure()->name, file);
    EXPECT_EQ(run.discarded.size(), 2u);
  }
};

// A reads the job, B saves over it, and A's line editor reads the line file back alone:
// A read B's line file but never B's point file, so a save of A's is asked about (and
// refused at its commit) where B's point file would be lost.
TEST_F(RunsAtOnceTest, TheLineFileReadAloneIsTheOnlyFileKnownAsRead) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  JobRun a(dir), b(dir);
  a.load();
  b.load();
  ASSERT_EQ(b.save("B"), 0);
  EXPECT_EQ(a.read("job.sen"), "B S");
  EXPECT_EQ(a.files.changed_since_read("job.prn"), (std::vector<Sjis>{at("job.prn")}));
  expect_refused(a, a.save("A"), at("job.prn"));
  EXPECT_EQ(read("job.prn"), "B P");
  EXPECT_EQ(read("job.sen"), "B S");
  EXPECT_TRUE(hidden().empty());
}

// A and B read the job; B's whole save lands while A's save is under way (A writing its
// temporary files, or flushing them before its commit): A's commit finds it under its
// lock and gives up with both of B's files kept. Once A's user chose to save over B's
// (as the save dialog's OK does), A's next save goes through; one landing after that
// choice is refused again.
TEST_F(RunsAtOnceTest, ASaveLandingWhileAnotherIsUnderWayIsNeverDroppedUntold) {
  struct Case {
    const char* what;
    Files::Step step;
    const char* file;
  } cases[] = {
      {"while A writes its point file", Files::Step::Write, "/job.prn"},
      {"while A writes its line file", Files::Step::Write, "/job.sen"},
      {"while A flushes its files", Files::Step::Sync, "/job.prn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    JobRun a(dir), b(dir);
    a.load();
    b.load();
    bool landed = false;
    a.files.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == c.step && path.ends_with(c.file) && !landed) {
        landed = true;
        EXPECT_EQ(b.save("B"), 0);
      }
      return 0;
    };
    expect_refused(a, a.save("A"), at("job.prn"));
    EXPECT_TRUE(landed);
    EXPECT_EQ(read("job.prn"), "B P");
    EXPECT_EQ(read("job.sen"), "B S");
    EXPECT_TRUE(hidden().empty());
    // A's user saves over B's save: it goes through, and A's own save is no other's.
    a.files.take_as_read("job.prn");
    EXPECT_EQ(a.save("A2"), 0);
    EXPECT_EQ(read("job.prn"), "A2 P");
    EXPECT_EQ(a.save("A3"), 0);
    EXPECT_EQ(read("job.sen"), "A3 S");
  }
}

// The job read as jobs/job.prn is the job saved as link/job.prn (link → jobs), as
// jobs/../jobs/job.prn or as ./jobs/job.prn: B's save since is named whichever spelling
// A saves under, and A's own save under one spelling is no other run's under another.
TEST_F(RunsAtOnceTest, EverySpellingOfTheJobIsOneJob) {
  fs::create_directory(at("jobs"));
  fs::create_directory_symlink("jobs", at("link"));
  const std::vector<std::string> spellings = {"link", "jobs/../jobs", "./jobs", "jobs"};
  for (const std::string& s : spellings) {
    SCOPED_TRACE(s);
    write("jobs/job.prn", "OLD P");
    write("jobs/job.sen", "OLD S");
    JobRun a(dir), b(dir);
    a.load("jobs/job.prn", "jobs/job.sen");
    b.load("jobs/job.prn", "jobs/job.sen");
    ASSERT_EQ(b.save("B", "jobs/job.prn", "jobs/job.sen"), 0);
    EXPECT_EQ(a.files.changed_since_read(s + "/job.prn").size(), 2u);
    EXPECT_EQ(a.save("A", s + "/job.prn", s + "/job.sen"), 75);
    EXPECT_EQ(read("jobs/job.prn"), "B P");
    // A run that reads the job under one spelling and saves it under another is asked
    // nothing at its next save, under any.
    JobRun c(dir);
    c.load("jobs/job.prn", "jobs/job.sen");
    ASSERT_EQ(c.save("C", s + "/job.prn", s + "/job.sen"), 0);
    for (const std::string& t : spellings) {
      EXPECT_TRUE(c.files.changed_since_read(t + "/job.prn").empty()) << t;
      EXPECT_EQ(c.save("C" + t, t + "/job.prn", t + "/job.sen"), 0) << t;
    }
    EXPECT_EQ(read("jobs/job.sen"), "Cjobs S");
    EXPECT_TRUE(hidden("jobs").empty());
  }
}

// The lock file removed while A's commit holds it: B, which saves meanwhile, makes a new
// one and locks it. A finds its lock file replaced before its first rename, takes the new
// one after B, and then finds B's save: it gives up, telling so, and B's pair stays
// whole. (B runs in a child process, held inside its commit until A has gone on.)
TEST_F(RunsAtOnceTest, ALockFileRemovedWhileHeldIsTakenAgain) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  JobRun a(dir), b(dir);
  a.load();
  b.load();
  pid_t saving = -1;
  a.files.fault_for_test = [&](Files::Step st, const std::string&) {
    if (st != Files::Step::Commit || saving >= 0) return 0;
    // (A holds the lock: B's save would wait for it; with the file gone it does not.)
    fs::remove(at(".kalvori-lock"));
    int in_commit[2];
    if (::pipe(in_commit) != 0) return 0;
    saving = ::fork();
    if (saving == 0) {
      ::close(in_commit[0]);
      bool told = false;
      b.files.fault_for_test = [&](Files::Step bst, const std::string&) {
        if (bst == Files::Step::Rename && !told) {
          told = true;
          (void)!::write(in_commit[1], "r", 1);
          ::usleep(200 * 1000);
        }
        return 0;
      };
      ::_exit(b.save("B"));
    }
    ::close(in_commit[1]);
    char c = 0;
    (void)!::read(in_commit[0], &c, 1);
    ::close(in_commit[0]);
    return 0;
  };
  const int error = a.save("A");
  ASSERT_GT(saving, 0);
  EXPECT_EQ(status_of(saving), 0);
  expect_refused(a, error, at("job.prn"));
  EXPECT_EQ(read("job.prn"), "B P");
  EXPECT_EQ(read("job.sen"), "B S");
  EXPECT_TRUE(hidden().empty());
}

// The lock file removed while B's commit is held up between its renames: A, opening the
// job meanwhile, makes a new lock file, which B does not hold. A reads the pair again as
// long as B's commit holds its list of renames, so it never takes B's new file with the
// old file beside it. (B runs in a child process, held after its first rename.)
TEST_F(RunsAtOnceTest, APairReadBesideACommitHeldBetweenItsRenamesTakesOneSave) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  int between[2];
  ASSERT_EQ(::pipe(between), 0);
  const pid_t saving = ::fork();
  if (saving == 0) {
    ::close(between[0]);
    JobRun b(dir);
    b.load();
    int renames = 0;
    b.files.fault_for_test = [&](Files::Step st, const std::string&) {
      if (st == Files::Step::Rename && ++renames == 2) {
        (void)!::write(between[1], "r", 1);
        ::usleep(300 * 1000);
      }
      return 0;
    };
    ::_exit(b.save("B"));
  }
  ::close(between[1]);
  char c = 0;
  ASSERT_EQ(::read(between[0], &c, 1), 1);
  ::close(between[0]);
  fs::remove(at(".kalvori-lock"));
  JobRun a(dir);
  // (However long the busy machine keeps B between its renames.)
  a.files.lock_patience_ms = 600000;
  const std::string prn = a.read("job.prn");
  const std::string sen = a.read("job.sen");
  EXPECT_EQ(status_of(saving), 0);
  EXPECT_EQ(prn + " + " + sen, "B P + B S");
}

// J.PRN's bytes left as they are while its times change (a mode changed, a touch, a hard
// link made by a backup): nothing to ask, nothing to refuse. The same size with other
// bytes, its modification time put back, is another run's save all the same.
TEST_F(RunsAtOnceTest, OnlyAnotherContentIsAnotherSave) {
  struct Case {
    const char* what;
    std::function<void(const std::string& prn)> change;
    bool changed;
  } cases[] = {
      {"its mode changed",
       [](const std::string& p) { fs::permissions(p, fs::perms::owner_read, fs::perm_options::remove); },
       false},
      {"touched",
       [](const std::string& p) {
         const timespec later[2] = {{0, UTIME_NOW}, {2000000000, 0}};
         ::utimensat(AT_FDCWD, p.c_str(), later, 0);
       },
       false},
      {"a hard link made", [&](const std::string& p) { fs::create_hard_link(p, p + ".bak"); }, false},
      {"other bytes of the same size, its time put back",
       [](const std::string& p) {
         struct stat st;
         ::stat(p.c_str(), &st);
         std::ofstream(p, std::ios::binary) << "OLD Q";
         const timespec back[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, p.c_str(), back, 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    JobRun a(dir);
    a.load();
    c.change(at("job.prn"));
    EXPECT_EQ(a.files.changed_since_read("job.prn").size(), c.changed ? 1u : 0u);
    EXPECT_EQ(a.save("A"), c.changed ? 75 : 0);
    EXPECT_EQ(read("job.prn"), c.changed ? "OLD Q" : "A P");
  }
}

// A commit refused at its first rename (the user's folder made read-only meanwhile) keeps
// both old files, and its temporary files and list, which cannot go there then. Once the
// folder may be written again, the next look at the job, by the next run's opening or by
// the same run's next save, removes them and names them; a temporary file changed since
// is not proven that save's: it is named and left.
TEST_F(RunsAtOnceTest, ASaveToldAsFailedLeavesNothingBehindOnceItsFolderMayBeWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user than root, whom no mode stops";
  enum class Next { Opens, SavesAgain, FindsATemporaryChanged };
  for (const Next next : {Next::Opens, Next::SavesAgain, Next::FindsATemporaryChanged}) {
    SCOPED_TRACE(static_cast<int>(next));
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    ASSERT_EQ(::chown(dir.c_str(), kUserA, kUserA), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    ASSERT_EQ(::chown(at("job.prn").c_str(), kUserA, kUserA), 0);
    ASSERT_EQ(::chown(at("job.sen").c_str(), kUserA, kUserA), 0);
    // 1: the failed save's hidden files were left; 2: the next look named them cleared
    // (or, one changed, left); 4: what is hidden after it is not as it should be.
    const int outcome = as_user(kUserA, 0, [&] {
      JobRun run(dir);
      bool made_read_only = false;
      run.files.fault_for_test = [&](Files::Step st, const std::string&) {
        if (st == Files::Step::Rename && !made_read_only) made_read_only = ::chmod(dir.c_str(), 0555) == 0;
        return 0;
      };
      if (run.save("NEW") != 75) return 99;
      run.files.fault_for_test = nullptr;
      // (What the failure named is told as it fails: only the next look's words count.)
      run.noted.clear();
      std::vector<std::string> left = hidden();
      int result = left.size() == 3 ? 0 : 1;  // the list and two temporary files
      if (::chmod(dir.c_str(), 0755) != 0) return 98;
      std::string changed;
      if (next == Next::FindsATemporaryChanged)
        for (const std::string& h : left)
          if (h.starts_with(".job.sen~")) {
            changed = h;
            std::ofstream(at(h), std::ios::binary) << "HAND";
          }
      JobRun other(dir);
      JobRun& looking = next == Next::SavesAgain ? run : other;
      if (next == Next::SavesAgain) {
        if (looking.save("AGAIN") != 0) return 97;
      } else {
        looking.load();
      }
      Sjis cleared, kept;
      for (const auto& [what, names] : looking.noted) {
        if (what == Files::KilledSaveNote::Cleared) cleared += names + " ";
        if (what == Files::KilledSaveNote::LeftOver) kept += names + " ";
      }
      for (const std::string& h : left) {
        const bool stays = h == changed;
        if ((cleared.find(at(h)) != Sjis::npos) == stays || (kept.find(at(h)) != Sjis::npos) != stays)
          result |= 2;
      }
      const std::vector<std::string> after = hidden();
      if (after != (changed.empty() ? std::vector<std::string>{} : std::vector<std::string>{changed}))
        result |= 4;
      return result;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(read("job.prn"), next == Next::SavesAgain ? "AGAIN P" : "OLD P");
    EXPECT_EQ(read("job.sen"), next == Next::SavesAgain ? "AGAIN S" : "OLD S");
  }
}

// A job file that is a link: followed where link and file are the saver's, or the file
// lies in the job's own folder; a link another user planted in a folder every user may
// write, to a file elsewhere (another user's private file, or the saver's own), is
// refused with the reason, and the file it names is left as it was.
TEST_F(RunsAtOnceTest, ALinkPlantedByAnotherUserNeverMakesASaveReplaceAFileElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to own the links";
  struct Case {
    const char* what;
    uid_t link_owner;
    std::string target;  // relative to the test folder
    uid_t target_owner;
    bool followed;
  } cases[] = {
      {"another user's link to a third user's private file", kUserB, "private/secret", kUserA, false},
      {"another user's link to the saver's own file elsewhere", kUserB, "private/secret", 0, false},
      {"the saver's link to the saver's own file elsewhere", 0, "private/secret", 0, true},
      {"another user's link to a file in the job's folder", kUserB, "shared/other.sen", kUserA, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fs::create_directory(at("private"));
    fs::create_directory(at("shared"));
    ASSERT_EQ(::chmod(at("shared").c_str(), 0777), 0);
    write("shared/job.prn", "OLD P");
    write(c.target, "SECRET");
    ASSERT_EQ(::chown(at(c.target).c_str(), c.target_owner, c.target_owner), 0);
    ASSERT_EQ(::chmod(at(c.target).c_str(), 0600), 0);
    fs::create_symlink(at(c.target), at("shared/job.sen"));
    ASSERT_EQ(::lchown(at("shared/job.sen").c_str(), c.link_owner, c.link_owner), 0);
    JobRun run(dir);
    const int error = run.save("NEW", "shared/job.prn", "shared/job.sen");
    if (c.followed) {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(read(c.target), "NEW S");
      EXPECT_TRUE(fs::is_symlink(at("shared/job.sen")));
      continue;
    }
    EXPECT_EQ(error, 75);
    ASSERT_TRUE(run.files.last_failure());
    EXPECT_EQ(run.files.last_failure()->name, at("shared/job.sen"));
    EXPECT_EQ(run.files.last_failure()->reason,
              "リンク先がジョブのフォルダの外にあり、リンクかリンク先がこの利用者のものではないので、"
              "保存しませんでした（リンク先: " +
                  at(c.target) + "）");
    EXPECT_EQ(read(c.target), "SECRET");
    EXPECT_EQ(read("shared/job.prn"), "OLD P");
    // (The point file written before waits for the commit; the error's handler drops it.)
    run.files.abandon_job_writes();
    EXPECT_TRUE(hidden("shared").empty());
  }
}

// ---- saves killed at every step, with two and three users ----

// A (another user) reads the job; where `b_saves`, B (root) saves it after A read it and is
// told the save is done; then A saves and is killed dead (the process ends) at its nth
// step, for each n. C (a third user) opens the job, reads one save's pair, and saves it;
// then A's next run opens it. Nothing but a whole save's pair is ever read; B's save told
// done is never undone by the save A was killed in (whose commit would have refused it);
// a save A was killed in after a rename is finished by C, who never makes a mixed pair its
// own; and C's save stays under A's next opening.
//
// Where A's list cannot be read by C (`list_unreadable`: as the build before made every
// list, readable by its owner only), C may not finish A's save: C is told the files may be
// mixed, and C's save is asked first (the file layer names the files the save dialog asks
// about), exactly where the pair C read is mixed; where none or all of A's renames were
// done, C is told and asked nothing.
class KilledAtEveryStepTest : public RunsAtOnceTest {
 protected:
  // Bits of the child processes' outcomes.
  enum : int {
    kMixed = 1,
    kNotExpected = 2,
    kSaveFailed = 4,
    kToldMixed = 8,
    kFinishedByA = 16,
    kAsked = 32
  };
  static int tags_of(JobRun& run, std::string& tag) {
    const std::string p = run.read("job.prn"), s = run.read("job.sen");
    tag = p.substr(0, p.find(' '));
    return s.substr(0, s.find(' ')) == tag ? 0 : kMixed;
  }
  void kill_at_every_step(bool b_saves, bool list_unreadable = false) {
    fs::permissions(dir, fs::perms::all);
    int steps = 0, mixed = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("A killed at its step " + std::to_string(n));
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
      write("job.prn", "OLD P");
      write("job.sen", "OLD S");
      for (const char* f : {"job.prn", "job.sen"}) ::chmod(at(f).c_str(), 0666);
      JobRun b(dir);
      b.load();
      int read_done[2], go[2];
      ASSERT_EQ(::pipe(read_done), 0);
      ASSERT_EQ(::pipe(go), 0);
      // 70: killed at step n; 0: the save ran to its end (75: refused, B's save found).
      const pid_t a = ::fork();
      if (a == 0) {
        if (!test::become(kUserA)) ::_exit(90);
        JobRun run(dir);
        run.load();
        char c = 'r';
        (void)!::write(read_done[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        int seen = 0;
        run.files.fault_for_test = [&](Files::Step, const std::string&) {
          if (++seen == n) ::_exit(70);
          return 0;
        };
        ::_exit(run.save("A") == (b_saves ? 75 : 0) ? 0 : 1);
      }
      char c = 0;
      ASSERT_EQ(::read(read_done[0], &c, 1), 1);
      if (b_saves) {
        ASSERT_EQ(b.save("B"), 0);
      }
      (void)!::write(go[1], "g", 1);
      const int a_status = status_of(a);
      for (int fd : {read_done[0], read_done[1], go[0], go[1]}) ::close(fd);
      ASSERT_TRUE(a_status == 70 || a_status == 0) << a_status;
      // (The build before's list, of a run gone long since: every time an hour back, in
      // the order the save left them.)
      if (list_unreadable)
        for (const auto& e : fs::directory_iterator(dir)) {
          if (e.path().filename().string().starts_with(".kalvori-save-")) ::chmod(e.path().c_str(), 0600);
          struct stat st;
          if (::lstat(e.path().c_str(), &st) != 0) continue;
          st.st_mtim.tv_sec -= 3600;
          const timespec times[2] = {st.st_mtim, st.st_mtim};
          ::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
      const std::string expected = b_saves ? "B" : "";
      // C opens the job and saves it.
      const int c_outcome = as_user(kUserB, 0, [&] {
        JobRun run(dir);
        std::string tag;
        int out = tags_of(run, tag);
        if (!expected.empty() ? tag != expected : tag != "OLD" && tag != "A") out |= kNotExpected;
        for (const auto& [what, name] : run.noted)
          if (what == Files::KilledSaveNote::OtherUser) out |= kToldMixed;
        if (!run.files.left_mixed_by_other_user("job.prn").empty()) out |= kAsked;
        if (run.save("C") != 0) out |= kSaveFailed;
        return out;
      });
      if (list_unreadable && (c_outcome & kMixed)) {
        ++mixed;
        EXPECT_EQ(c_outcome, kMixed | kToldMixed | kAsked);
      } else {
        EXPECT_EQ(c_outcome, 0);
      }
      // A's next run finds C's save whole, and finishes nothing over it.
      const int a_next = as_user(kUserA, 0, [&] {
        JobRun run(dir);
        std::string tag;
        int out = tags_of(run, tag);
        if (tag != "C") out |= kNotExpected;
        return out;
      });
      EXPECT_EQ(a_next, 0);
      EXPECT_EQ(read("job.prn"), "C P");
      EXPECT_EQ(read("job.sen"), "C S");
      if (a_status == 0) break;
      steps = n;
    }
    EXPECT_GT(steps, 5);
    if (list_unreadable) {
      EXPECT_GT(mixed, 0);  // some step lies between A's renames
    }
    RecordProperty("steps", steps);
  }
};

TEST_F(KilledAtEveryStepTest, AKilledSaveNeverUndoesASaveToldDone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  kill_at_every_step(true);
}

TEST_F(KilledAtEveryStepTest, AnotherUsersKilledSaveIsFinishedNeverMadeFinalMixed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  kill_at_every_step(false);
}

TEST_F(KilledAtEveryStepTest, AKilledSaveNoOneElseMayFinishIsToldAndAskedOnlyWhereMixed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  kill_at_every_step(false, true);
}

// A save killed at any step, its run gone: the next save a moment later is never refused
// for the list it left, even where that list is named before the new one's or its
// folder's clock runs ahead (its time a minute to come): neither another user's save, nor
// the same user's alone where the list was cut short (as a power cut leaves it).
TEST_F(RunsAtOnceTest, ADeadRunsListBlocksNoSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  fs::permissions(dir, fs::perms::all);
  for (const bool ahead : {false, true})
    for (const uid_t next : {kUserB, kUserA}) {
      int lists = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(ahead ? "a clock ahead, " : "") + (next == kUserA ? "alone, " : "") +
                     "killed at step " + std::to_string(n));
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        write("job.prn", "OLD P");
        write("job.sen", "OLD S");
        for (const char* f : {"job.prn", "job.sen"}) ::chmod(at(f).c_str(), 0666);
        const int killed = as_user(kUserA, 0, [&] {
          JobRun run(dir);
          run.load();
          int seen = 0;
          run.files.fault_for_test = [&](Files::Step, const std::string&) {
            if (++seen == n) ::_exit(70);
            return 0;
          };
          return run.save("A") == 0 ? 0 : 1;
        });
        ASSERT_TRUE(killed == 70 || killed == 0) << killed;
        if (killed == 0) break;
        // The dead run's list, named first of all.
        const std::string first = at(".kalvori-save-job~000000");
        for (const std::string& h : hidden())
          if (h.starts_with(".kalvori-save-")) {
            ++lists;
            fs::rename(at(h), first);
            if (next == kUserA) fs::resize_file(first, fs::file_size(first) / 2);
            const std::time_t when = std::time(nullptr) + (ahead ? 60 : 0);
            const timespec times[2] = {{when, 0}, {when, 0}};
            ::utimensat(AT_FDCWD, first.c_str(), times, 0);
          }
        const int saved = as_user(next, 0, [&] {
          JobRun run(dir);
          run.load();
          return run.save("N");
        });
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(read("job.prn"), "N P");
        EXPECT_EQ(read("job.sen"), "N S");
      }
      EXPECT_GT(lists, 0);
    }
}

// A save failed by its folder made read-only on the way, after its hidden temporary files
// were written: the failure names each file it could not remove, where no list of the
// save can tell a later run of them. (Once the folder may be written again, the same
// run's next look removes them.)
TEST_F(RunsAtOnceTest, ASaveFailedByAReadOnlyFolderNamesItsTemporaryFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user than root, whom no mode stops";
  for (const bool pair : {true, false}) {
    SCOPED_TRACE(pair ? "the job's pair" : "the point file alone");
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    ASSERT_EQ(::chown(dir.c_str(), kUserA, kUserA), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const int outcome = as_user(kUserA, 0, [&] {
      JobRun run(dir);
      run.files.fault_for_test = [&](Files::Step st, const std::string&) {
        if (st == Files::Step::Sync) ::chmod(dir.c_str(), 0555);
        return 0;
      };
      const int error = error_of([&] {
        if (pair) {
          save_tagged_pair(run.files, "job.prn", "job.sen", "NEW");
        } else {
          run.files.recreate("job.prn", 1);
          run.files.print(1, "NEW P");
          run.files.close({1});
        }
      });
      run.files.fault_for_test = nullptr;
      int out = error == 0 ? 1 : 0;
      const std::vector<std::string> left = hidden();
      if (left.size() != (pair ? 2u : 1u)) out |= 2;
      Sjis named;
      for (const auto& [what, names] : run.noted)
        if (what == Files::KilledSaveNote::LeftOver) named += names + " ";
      for (const std::string& h : left)
        if (named.find(at(h)) == Sjis::npos) out |= 4;
      ::chmod(dir.c_str(), 0755);
      run.files.look_at_job("job.prn");
      if (!hidden().empty()) out |= 8;
      return out;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_FALSE(fs::exists(at("job.prn")));
  }
}

// Three users in a folder every user may write (0777), each in a process of its own and
// naming the job its own way (jobs/job.prn, link/job.prn with link → jobs, and
// jobs/../jobs/job.prn), read the job and save it round after round, as close together as
// the system lets them; one of them removes the lock file now and then, also while others
// hold it. Every save holds its own tag and the tag of the pair it read. A save a run was
// not asked about or refused must come after the one it read: so the pairs saved form one
// chain from the last pair on the disk back to the first, and no save is missing from
// it. And every pair read is one save's two files.
TEST_F(RunsAtOnceTest, ThreeUsersSavingOneJobOverAndOverLoseNoSaveUntold) {
  const bool root = ::geteuid() == 0;
  const int rounds = 40;
  fs::permissions(dir, fs::perms::all);
  fs::create_directory(at("jobs"));
  fs::permissions(at("jobs"), fs::perms::all);
  fs::create_directory_symlink("jobs", at("link"));
  fs::create_directory(at("logs"));
  fs::permissions(at("logs"), fs::perms::all);
  write("jobs/job.prn", "OLD|- P");
  write("jobs/job.sen", "OLD|- S");
  for (const char* f : {"jobs/job.prn", "jobs/job.sen"}) ::chmod(at(f).c_str(), 0666);
  const struct User {
    uid_t uid;
    const char* name;
    const char* folder;
    bool removes_lock;
  } users[] = {{0, "R", "jobs", true}, {kUserA, "A", "link", false}, {kUserB, "B", "jobs/../jobs", false}};
  // One round after another: read, ask (the save dialog's question), save. The log line of
  // a save: "S <tag> <base>"; of a save asked about or refused: "T"; of a pair read whole
  // from two saves: "X".
  auto rounds_of = [&](const User& u) {
    return [&, u]() -> int {
      std::ofstream log(at("logs/") + u.name, std::ios::app);
      JobRun run(dir);
      const std::string prn = std::string(u.folder) + "/job.prn", sen = std::string(u.folder) + "/job.sen";
      unsigned seed = static_cast<unsigned>(::getpid());
      for (int i = 0; i < rounds; ++i) {
        const std::string p = run.read(prn), s = run.read(sen);
        const std::string read_tag = p.substr(0, p.find(' '));
        if (s.substr(0, s.find(' ')) != read_tag) log << "X " << p << " / " << s << "\n";
        ::usleep(rand_r(&seed) % 3000);
        if (u.removes_lock && i % 5 == 0) ::unlink(at("jobs/.kalvori-lock").c_str());
        if (!run.files.changed_since_read(prn).empty()) {
          log << "T\n";
          continue;
        }
        const std::string tag = u.name + std::to_string(i);
        const std::string saved = tag + "|" + read_tag.substr(0, read_tag.find('|'));
        const int error = run.save(saved, prn, sen);
        if (error == 0) {
          log << "S " << tag << " " << read_tag.substr(0, read_tag.find('|')) << "\n";
        } else if (error == 75 && run.files.last_failure() &&
                   (run.files.last_failure()->reason == kSavedByAnother ||
                    run.files.last_failure()->reason == kJobBusy)) {
          log << "T\n";
        } else {
          log << "E " << error << " " << (run.files.last_failure() ? run.files.last_failure()->reason : "")
              << "\n";
        }
        log.flush();
      }
      return 0;
    };
  };
  // Someone who removes the lock file again and again while the three work.
  const pid_t remover = ::fork();
  if (remover == 0) {
    while (!fs::exists(at("logs/stop"))) {
      ::unlink(at("jobs/.kalvori-lock").c_str());
      ::usleep(300);
    }
    ::_exit(0);
  }
  std::vector<pid_t> children;
  for (const User& u : users) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (root && u.uid != 0 && !test::become(u.uid, 0, 022)) ::_exit(90);
      int status = 99;
      try {
        status = rounds_of(u)();
      } catch (...) {
      }
      ::_exit(status);
    }
    children.push_back(child);
  }
  for (pid_t c : children) EXPECT_EQ(status_of(c), 0);
  write("logs/stop", "");
  EXPECT_EQ(status_of(remover), 0);
  // Each save by its tag, with the tag of the pair it read.
  std::map<std::string, std::string> base_of;
  int told = 0;
  for (const User& u : users) {
    std::ifstream log(at("logs/") + u.name);
    for (std::string line; std::getline(log, line);) {
      if (line[0] == 'S') {
        std::istringstream words(line.substr(2));
        std::string tag, base;
        words >> tag >> base;
        base_of[tag] = base;
      } else if (line[0] == 'T') {
        ++told;
      } else {
        ADD_FAILURE() << u.name << ": " << line;
      }
    }
  }
  const std::string p = read("jobs/job.prn"), s = read("jobs/job.sen");
  const std::string last = p.substr(0, p.find('|'));
  EXPECT_EQ(s.substr(0, s.find('|')), last);
  std::set<std::string> chain;
  for (std::string tag = last; tag != "OLD";) {
    ASSERT_TRUE(base_of.count(tag)) << tag;
    ASSERT_TRUE(chain.insert(tag).second) << tag;
    tag = base_of[tag];
  }
  for (const auto& [tag, base] : base_of) EXPECT_TRUE(chain.count(tag)) << "save " << tag << " lost untold";
  EXPECT_EQ(static_cast<int>(base_of.size()) + told, 3 * rounds);
  EXPECT_TRUE(hidden("jobs").empty());
  // (Both kinds of round happen: the saves race.)
  RecordProperty("saves", static_cast<int>(base_of.size()));
  RecordProperty("asked_or_refused", told);
}

}  // namespace
}  // namespace kal
