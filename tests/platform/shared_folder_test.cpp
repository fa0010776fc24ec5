// A job folder several users share: what a save leaves there (the files' group and mode,
// the lock file), and saves that must be refused whole rather than done by halves. The
// tests run the program as two other users than root where they run as root.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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
using test::become;
using test::kTeam;
using test::kUserA;
using test::kUserB;
using test::status_of;
using test::ThrowingSink;

class SharedFolderTest : public test::ScratchFolderTest {
 protected:
  SharedFolderTest() : ScratchFolderTest("kal-shared") {}
  std::string at(const std::string& name) const { return dir + "/" + name; }
  void write(const std::string& name, std::string_view bytes, mode_t mode, uid_t uid = 0, gid_t gid = 0) {
    std::ofstream(at(name), std::ios::binary) << bytes;
    ASSERT_EQ(::chown(at(name).c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(at(name).c_str(), mode), 0);
  }
  std::string read(const std::string& name) {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The folder `uid`'s own (0755), with the job's old pair, 0644 and `uid`'s.
  void own_folder_of(uid_t uid) {
    ASSERT_EQ(::chown(dir.c_str(), uid, uid), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    write("job.prn", "OLD P", 0644, uid, uid);
    write("job.sen", "OLD S", 0644, uid, uid);
  }
  struct stat stat_of(const std::string& name) {
    struct stat st = {};
    ::lstat(at(name).c_str(), &st);
    return st;
  }
  // The hidden entries of the folder, the lock file aside.
  std::vector<std::string> hidden() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name[0] == '.' && name != ".kalvori-lock") out.push_back(name);
    }
    return out;
  }
};

// A run of the program on the folder, with what it was told.
struct Runner {
  explicit Runner(const std::string& dir) {
    files.change_directory(dir);
    files.set_job_file_extensions({"PRN", "SEN", "SIM"});
    files.set_job_pairs({{"PRN", "SEN"}, {"SIM", "SEN"}});
    files.on_save_discarded = [this](const Sjis& n) { discarded.push_back(n); };
    files.on_save_replaced = [this](const Sjis& n) { replaced.push_back(n); };
    files.on_lock_file_narrow = [this](const Sjis& f, const Sjis& owner) {
      narrow.push_back(f + " " + owner);
    };
    files.on_folder_unlocked = [this](const Sjis& f) { unlocked.push_back(f); };
    files.on_lock_file_closed = [this](const Sjis& f, const Sjis& owner) {
      closed.push_back(f + " " + owner);
    };
    files.on_killed_save_note = [this](Files::KilledSaveNote, const Sjis& name, const Sjis&) {
      noted.push_back(name);
    };
  }
  // The job opened as a load opens it: its point file read, then its line file.
  void load() {
    for (const char* f : {"job.prn", "job.sen"}) {
      files.look_at_job(f);
      files.open(f, FileMode::Input, 1);
      files.take_input(1);
      files.close({1});
    }
  }
  int save(const std::string& tag) {
    return error_of([&] { save_tagged_pair(files, "job.prn", "job.sen", tag); });
  }
  ThrowingSink sink;
  Files files{sink};
  std::vector<Sjis> discarded, replaced, narrow, unlocked, closed, noted;
};

// A team's folder 0775 of the team's group, without the setgid bit, the job's files 0664
// of that group: A's save keeps them in the team's group with their mode, so B, of the
// team, saves next. (Made new, a file beside the job's other file takes its mode.)
TEST_F(SharedFolderTest, ASaveKeepsTheFilesGroupAndModeSoTheTeamSavesNext) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  ASSERT_EQ(::chown(dir.c_str(), 0, kTeam), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0775), 0);
  write("job.prn", "OLD P", 0664, 0, kTeam);
  write("job.sen", "OLD S", 0664, 0, kTeam);
  EXPECT_EQ(as_user(kUserA, kTeam, [&] { return Runner(dir).save("A"); }), 0);
  for (const char* f : {"job.prn", "job.sen"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(stat_of(f).st_gid, kTeam);
    EXPECT_EQ(stat_of(f).st_mode & 07777, 0664u);
  }
  EXPECT_EQ(as_user(kUserB, kTeam, [&] { return Runner(dir).save("B"); }), 0);
  EXPECT_EQ(read("job.prn"), "B P");
  EXPECT_EQ(read("job.sen"), "B S");
}

// A folder every user may write, the point file 0666 and no line file yet: A's save under
// umask 022 makes the line file 0666 as the point file is, and B saves next.
TEST_F(SharedFolderTest, ANewLineFileTakesThePointFilesMode) {
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  write("job.prn", "OLD P", 0666);
  const uid_t a = ::geteuid() == 0 ? kUserA : ::geteuid();
  auto save = [&](const std::string& tag) { return Runner(dir).save(tag); };
  if (::geteuid() != 0) {
    const mode_t was = ::umask(022);
    EXPECT_EQ(save("A"), 0);
    ::umask(was);
  } else {
    EXPECT_EQ(as_user(a, 0, [&] { return save("A"); }), 0);
  }
  EXPECT_EQ(stat_of("job.sen").st_mode & 07777, 0666u);
  EXPECT_EQ(stat_of("job.prn").st_mode & 07777, 0666u);
  if (::geteuid() != 0) return;
  EXPECT_EQ(as_user(kUserB, 0, [&] { return save("B"); }), 0);
  EXPECT_EQ(read("job.sen"), "B S");
}

// A folder 1777 where the job's line file is B's (0666: A may write it, but only its owner
// may replace it there): A's save is refused before any rename, 75 naming the line file
// and why, with both old files and nothing hidden left; the job is read whole next. So
// with the first save of a point file beside B's SIMA job and its line file.
TEST_F(SharedFolderTest, ASaveInAStickyFolderIsRefusedWholeWhereAFileCannotBeReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
  struct Case {
    const char* what;
    bool point_file;  // job.prn there, A's; else B's job.sim
  };
  for (const Case& c : {Case{"A's point file", true}, Case{"B's SIMA job", false}}) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    if (c.point_file) {
      write("job.prn", "OLD P", 0666, kUserA, kUserA);
    } else {
      write("job.sim", "OLD M", 0666, kUserB, kUserB);
    }
    write("job.sen", "OLD S", 0666, kUserB, kUserB);
    // B by name, or by number where the system names no such user.
    const struct passwd* b = ::getpwuid(kUserB);
    const std::string b_name = b ? b->pw_name : std::to_string(kUserB);
    const std::string sen = fs::canonical(dir).string() + "/job.sen";
    const int status = as_user(kUserA, 0, [&] {
      Runner run(dir);
      int failures = run.save("A") == 75 ? 0 : 1;
      const auto& told = run.files.last_failure();
      if (!told || told->name != sen ||
          told->reason != "このフォルダではほかの利用者（" + b_name +
                              "）のファイルを置き換えられないので、保存しませんでした")
        failures |= 2;
      if (run.discarded.size() != 2 || !run.replaced.empty()) failures |= 4;
      // The job opened next: its old pair, whole.
      run.files.look_at_job("job.sen");
      if (run.files.read_file("job.sen") != "OLD S") failures |= 8;
      return failures;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read("job.sen"), "OLD S");
    EXPECT_EQ(read("job.prn"), c.point_file ? "OLD P" : "");
    EXPECT_EQ(fs::exists(at("job.prn")), c.point_file);
    EXPECT_EQ(hidden(), std::vector<std::string>{});
  }
}

// The name of the user `uid`, or its number where the system names no such user.
std::string name_of(uid_t uid) {
  const struct passwd* pw = ::getpwuid(uid);
  return pw ? pw->pw_name : std::to_string(uid);
}

// The lock file a run makes when it opens a job: in a team's folder 0775 without the
// setgid bit, made by a member, it is the folder's group's, 0664, and another member's
// save locks it, never told that it cannot; in a user's own folder 0755, made by root, it
// is the folder's owner's, so that the owner's runs lock it exclusively.
TEST_F(SharedFolderTest, TheLockFileTakesTheFoldersGroupAndMadeByRootItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  const std::string lock_file = ".kalvori-lock";
  struct Case {
    const char* what;
    uid_t folder_owner;
    gid_t folder_group;
    mode_t folder_mode, file_mode;
    uid_t maker;  // 0: root
    uid_t lock_owner;
    mode_t lock_mode;
    uid_t saver;
  };
  const Case cases[] = {
      {"a team's folder, made by a member", 0, kTeam, 0775, 0664, kUserA, kUserA, 0664, kUserB},
      {"a user's own folder, made by root", kUserA, kUserA, 0755, 0644, 0, kUserA, 0644, kUserA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    ASSERT_EQ(::chown(dir.c_str(), c.folder_owner, c.folder_group), 0);
    ASSERT_EQ(::chmod(dir.c_str(), c.folder_mode), 0);
    write("job.prn", "OLD P", c.file_mode, c.folder_owner, c.folder_group);
    write("job.sen", "OLD S", c.file_mode, c.folder_owner, c.folder_group);
    const gid_t team = c.folder_group == kTeam ? kTeam : 0;
    auto load = [&] {
      Runner run(dir);
      run.load();
      return 0;
    };
    EXPECT_EQ(c.maker ? as_user(c.maker, team, load) : load(), 0);
    const struct stat st = stat_of(lock_file);
    EXPECT_EQ(st.st_uid, c.lock_owner);
    EXPECT_EQ(st.st_gid, c.folder_group);
    EXPECT_EQ(st.st_mode & 07777, c.lock_mode);
    EXPECT_EQ(hidden(), std::vector<std::string>{});
    // The saver locks the file exclusively: never told it cannot, or that there is no lock.
    EXPECT_EQ(as_user(c.saver, team,
                      [&] {
                        Runner run(dir);
                        const int err = run.save("S");
                        return err ? err : (run.narrow.empty() ? 0 : 1) + (run.unlocked.empty() ? 0 : 2);
                      }),
              0);
    EXPECT_EQ(read("job.prn"), "S P");
  }
}

// Another user's lock file this user may neither write nor read (0600, from an earlier
// build under umask 077): the run says that the folder's saves are not locked for it,
// whose the file is and where, once; never that the file still keeps out its owner's saves.
TEST_F(SharedFolderTest, ALockFileThatCannotBeReadIsToldAsNoLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  write("job.prn", "OLD P", 0666);
  write("job.sen", "OLD S", 0666);
  write(".kalvori-lock", "", 0600, kUserA, kUserA);
  const std::string told = fs::canonical(dir).string() + "/.kalvori-lock " + name_of(kUserA);
  EXPECT_EQ(as_user(kUserB, 0,
                    [&] {
                      Runner run(dir);
                      int failures = run.save("B1") == 0 && run.save("B2") == 0 ? 0 : 1;
                      if (!run.narrow.empty()) failures |= 2;
                      if (run.closed != std::vector<Sjis>{told}) failures |= 4;
                      return failures;
                    }),
            0);
  EXPECT_EQ(read("job.prn"), "B2 P");
}

// A's save killed between its two renames, in A's own folder, which is then made read-only:
// A opens the job as the save's new pair (the line file from its temporary file), told of
// every file left; with the folder writable again the next opening finishes the save.
TEST_F(SharedFolderTest, AJobInAFolderMadeReadOnlyOpensAsItsKilledSavesNewPair) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user than root, whom no mode stops";
  own_folder_of(kUserA);
  EXPECT_EQ(as_user(kUserA, 0,
                    [&] {
                      struct Killed {};
                      Runner killed(dir);
                      int renames = 0;
                      killed.files.fault_for_test = [&](Files::Step st, const std::string&) {
                        if (st == Files::Step::Rename && ++renames == 2) throw Killed{};
                        return 0;
                      };
                      try {
                        killed.save("NEW");
                      } catch (const Killed&) {
                      }
                      if (::chmod(dir.c_str(), 0555) != 0) return 1;
                      Runner run(dir);
                      run.load();
                      int failures = 0;
                      for (const char* f : {"job.prn", "job.sen"}) {
                        run.files.look_at_job(f);
                        if (run.files.read_file(f) != std::string("NEW ") + (f[4] == 'p' ? "P" : "S"))
                          failures |= 2;
                      }
                      // The point file new, the line file waiting, and the hidden files kept.
                      if (run.noted.size() != 3) failures |= 4;
                      const std::vector<std::string> left = hidden();
                      for (const std::string& h : left)
                        if (run.noted.empty() || run.noted.back().find(h) == std::string::npos) failures |= 8;
                      if (left.size() != 2) failures |= 16;
                      if (::chmod(dir.c_str(), 0755) != 0) failures |= 32;
                      Runner later(dir);
                      later.load();
                      return failures;
                    }),
            0);
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
  EXPECT_EQ(hidden(), std::vector<std::string>{});
}

// The lock file as an earlier build made it: A's, 0644, so B may only read it. One user
// saves the job over and over, held between its two renames, while the other loads it,
// slowed between its two files: every pair loaded is one save's, whichever of them saves.
TEST_F(SharedFolderTest, AReadingIsKeptOutOfACommitWhoeverMayWriteTheLockFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs other users to run as";
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  // (Outside the folder: where the loader says it is done.)
  const std::string done = dir + ".done";
  for (const uid_t saver : {kUserB, kUserA}) {
    SCOPED_TRACE(saver == kUserB ? "B saves, the lock file's owner loads" : "A saves, B loads");
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    fs::remove(done);
    write("job.prn", "R0 P", 0666);
    write("job.sen", "R0 S", 0666);
    write(".kalvori-lock", "", 0644, kUserA, kUserA);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t saving = ::fork();
    if (saving == 0) {
      ::close(go[0]);
      if (!become(saver)) ::_exit(90);
      Runner run(dir);
      run.files.fault_for_test = [&](Files::Step st, const std::string& path) {
        if (st == Files::Step::Rename && path.ends_with("/job.sen")) ::usleep(3000);
        return 0;
      };
      (void)!::write(go[1], "g", 1);
      int failed = 0;
      for (int i = 1; i <= 2000 && !fs::exists(done); ++i)
        if (run.save("R" + std::to_string(i)) != 0) ++failed;
      ::_exit(failed > 0 ? 1 : 0);
    }
    ::close(go[1]);
    char c = 0;
    ASSERT_EQ(::read(go[0], &c, 1), 1);
    ::close(go[0]);
    const int mixed = as_user(saver == kUserA ? kUserB : kUserA, 0, [&] {
      Runner run(dir);
      // The reading slowed between the pair's two files.
      run.files.fault_for_test = [](Files::Step st, const std::string& path) {
        if (st == Files::Step::Read && path.ends_with("/job.sen")) ::usleep(10000);
        return 0;
      };
      int mixed = 0;
      for (int loads = 0; loads < 12; ++loads) {
        std::string bytes[2];
        int k = 0;
        for (const char* f : {"job.prn", "job.sen"}) {
          run.files.look_at_job(f);
          run.files.open(f, FileMode::Input, 1);
          bytes[k++] = run.files.take_input(1);
          run.files.close({1});
        }
        if (bytes[0].substr(0, bytes[0].size() - 1) != bytes[1].substr(0, bytes[1].size() - 1)) ++mixed;
      }
      std::ofstream{done};
      return mixed;
    });
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(status_of(saving), 0);
    EXPECT_EQ(read("job.prn").substr(0, 3), read("job.sen").substr(0, 3));
  }
  fs::remove(done);
}

// A commit refused at its first rename (the user's folder made read-only meanwhile) says
// that both old files are kept: its list, which cannot be removed there, never finishes
// that save later, once the folder may be written again.
TEST_F(SharedFolderTest, ASaveToldAsFailedIsNeverFinishedLater) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user than root, whom no mode stops";
  own_folder_of(kUserA);
  EXPECT_EQ(as_user(kUserA, 0,
                    [&] {
                      Runner run(dir);
                      bool made_read_only = false;
                      run.files.fault_for_test = [&](Files::Step st, const std::string&) {
                        if (st == Files::Step::Rename && !made_read_only)
                          made_read_only = ::chmod(dir.c_str(), 0555) == 0;
                        return 0;
                      };
                      int failures = run.save("NEW") == 75 ? 0 : 1;
                      if (run.discarded.size() != 2) failures |= 2;
                      if (::chmod(dir.c_str(), 0755) != 0) failures |= 4;
                      Runner next(dir);
                      next.load();
                      return failures;
                    }),
            0);
  EXPECT_EQ(read("job.prn"), "OLD P");
  EXPECT_EQ(read("job.sen"), "OLD S");
}

}  // namespace
}  // namespace kal
