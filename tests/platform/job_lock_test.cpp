// The lock of a job's pair: commits of two runs, a load beside a commit, two spellings of
// one job through links, a busy look, a folder with no lock; and the saves around it
// that must hold too (a drop folder, a file replaced alone, a long name).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/error_of.h"
#include "support/other_users.h"
#include "support/tagged_pair.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

using test::become;
using test::kUserA;
using test::kUserB;
using test::status_of;
using test::ThrowingSink;

// A run of the program on the folder `dir`, telling what its saves and looks said.
struct Runner {
  explicit Runner(const std::string& dir) {
    files.change_directory(dir);
    files.set_job_file_extensions({"PRN", "SEN", "DXF"});
    files.set_job_pairs({{"PRN", "SEN"}});
    files.on_folder_unlocked = [this](const Sjis& f) { unlocked.push_back(f); };
    files.on_lock_file_narrow = [this](const Sjis& f, const Sjis& owner) {
      narrow.push_back(f + " " + owner);
    };
    files.on_job_lock_busy = [this](const Sjis& n) { busy.push_back(n); };
    files.on_save_replaced = [this](const Sjis& n) { replaced.push_back(n); };
  }
  void save_pair(const std::string& prn, const std::string& sen, const std::string& tag) {
    save_tagged_pair(files, prn, sen, tag);
  }
  // The pair as a load reads it: the point file, then (after its points are taken) the
  // line file.
  std::pair<std::string, std::string> load_pair(const std::string& prn, const std::string& sen) {
    files.look_at_job(prn);
    files.open(prn, FileMode::Input, 1);
    std::string p = files.take_input(1);
    files.close({1});
    if (between_reads) between_reads();
    files.open(sen, FileMode::Input, 1);
    std::string s = files.take_input(1);
    files.close({1});
    return {p, s};
  }
  ThrowingSink sink;
  Files files{sink};
  std::vector<Sjis> unlocked, busy, replaced, narrow;
  std::function<void()> between_reads;
};

class JobLockTest : public test::ScratchFolderTest {
 protected:
  JobLockTest() : ScratchFolderTest("kal-lock") {}
  void write(const std::string& name, std::string_view bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A save of the pair by a run killed between its two renames.
  void killed_between_renames(const Sjis& prn, const Sjis& sen, const std::string& tag) {
    Runner killed(dir);
    struct Stop {};
    int renames = 0;
    killed.files.fault_for_test = [&](Files::Step st, const std::string&) {
      if (st == Files::Step::Rename && ++renames == 2) throw Stop{};
      return 0;
    };
    try {
      killed.save_pair(prn, sen, tag);
    } catch (const Stop&) {
    }
  }
  // The hidden entries of a folder, the lock file aside.
  std::vector<std::string> hidden(const std::string& folder = "") {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir + "/" + folder)) {
      const std::string name = e.path().filename().string();
      if (name[0] == '.' && name != ".kalvori-lock") out.push_back(name);
    }
    return out;
  }
};

// Whether `name` is whole UTF-8 (no character cut short).
bool whole_utf8(const std::string& name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    const std::size_t len = b < 0x80             ? 1
                            : (b & 0xE0) == 0xC0 ? 2
                            : (b & 0xF0) == 0xE0 ? 3
                            : (b & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (len == 0 || i + len > name.size()) return false;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// On a file system that refuses an exclusive lock of a file not opened for writing (as
// NFS does), two runs committing the same job at once: the second is refused, never a
// point file of one beside the line file of the other.
TEST_F(JobLockTest, TwoCommitsWhereALockNeedsAFileOpenForWritingLeaveOnePair) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  Runner first(dir), second(dir);
  first.files.locks_as_nfs_for_test = second.files.locks_as_nfs_for_test = true;
  second.files.lock_patience_ms = 50;
  int second_error = -1;
  first.files.fault_for_test = [&](Files::Step st, const std::string& path) {
    if (st == Files::Step::Rename && path == dir + "/job.sen" && second_error < 0)
      second_error = error_of([&] { second.save_pair("job.prn", "job.sen", "SECOND"); });
    return 0;
  };
  EXPECT_EQ(error_of([&] { first.save_pair("job.prn", "job.sen", "FIRST"); }), 0);
  EXPECT_EQ(second_error, 75);
  EXPECT_EQ(read("job.prn"), "FIRST P");
  EXPECT_EQ(read("job.sen"), "FIRST S");
  EXPECT_TRUE(first.unlocked.empty());
  EXPECT_TRUE(second.unlocked.empty());
  EXPECT_EQ(hidden(), std::vector<std::string>{});
  // The lock file stays, a regular file.
  EXPECT_TRUE(fs::is_regular_file(dir + "/.kalvori-lock"));
}

// A run that loads the job while another commits it over and over, in a process of its
// own, with a pause between its renames: every pair loaded is one save's, though the load
// takes its time between the two files (as it parses the points and tells the user).
TEST_F(JobLockTest, ALoadBesideACommitReadsOnePair) {
  write("job.prn", "R0 P");
  write("job.sen", "R0 S");
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(go[0]);
    Runner saving(dir);
    saving.files.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == Files::Step::Rename && path == dir + "/job.sen") ::usleep(3000);
      return 0;
    };
    (void)!::write(go[1], "g", 1);
    for (int i = 1; i <= 60; ++i) {
      try {
        saving.save_pair("job.prn", "job.sen", "R" + std::to_string(i));
      } catch (...) {
        ::_exit(1);
      }
    }
    ::_exit(0);
  }
  ::close(go[1]);
  char c = 0;
  ASSERT_EQ(::read(go[0], &c, 1), 1);
  ::close(go[0]);
  Runner loading(dir);
  loading.between_reads = [] { ::usleep(2000); };
  int mixed = 0, loads = 0;
  for (int status = 0; ::waitpid(child, &status, WNOHANG) == 0; ++loads) {
    const auto [p, s] = loading.load_pair("job.prn", "job.sen");
    if (p.substr(0, p.size() - 1) != s.substr(0, s.size() - 1)) ++mixed;
  }
  EXPECT_GT(loads, 0);
  EXPECT_EQ(mixed, 0) << loads << " loads";
  EXPECT_EQ(read("job.prn"), "R60 P");
  EXPECT_EQ(read("job.sen"), "R60 S");
}

// One job under two spellings: cur/J.PRN and cur/J.SEN are links to B/X.PRN and
// B/X.SEN. A save through cur/ and one of B/X.PRN take one lock, where the files are
// renamed: the second waits past its patience and is refused.
TEST_F(JobLockTest, TwoSpellingsThroughLinksExcludeEachOther) {
  fs::create_directory(dir + "/cur");
  fs::create_directory(dir + "/B");
  write("B/X.PRN", "OLD P");
  write("B/X.SEN", "OLD S");
  fs::create_symlink("../B/X.PRN", dir + "/cur/J.PRN");
  fs::create_symlink("../B/X.SEN", dir + "/cur/J.SEN");
  Runner through_link(dir + "/cur"), direct(dir + "/B");
  direct.files.lock_patience_ms = 50;
  int direct_error = -1;
  const std::string real_b = fs::canonical(dir + "/B").string();
  through_link.files.fault_for_test = [&](Files::Step st, const std::string& path) {
    if (st == Files::Step::Rename && path == real_b + "/X.SEN" && direct_error < 0)
      direct_error = error_of([&] { direct.save_pair("X.PRN", "X.SEN", "DIRECT"); });
    return 0;
  };
  EXPECT_EQ(error_of([&] { through_link.save_pair("J.PRN", "J.SEN", "LINKED"); }), 0);
  EXPECT_EQ(direct_error, 75);
  EXPECT_EQ(read("B/X.PRN"), "LINKED P");
  EXPECT_EQ(read("B/X.SEN"), "LINKED S");
  EXPECT_TRUE(fs::is_symlink(dir + "/cur/J.PRN"));
  // The lock is the folder's where the renames are, not the spelling's.
  EXPECT_TRUE(fs::is_regular_file(dir + "/B/.kalvori-lock"));
  EXPECT_FALSE(fs::exists(dir + "/cur/.kalvori-lock"));
}

// Each job of a folder is locked alone: a save of another job goes on while one commits,
// and a second save of the same job, in other letters, waits for it.
TEST_F(JobLockTest, ASaveOfAnotherJobOfTheFolderDoesNotWait) {
  write("a.PRN", "OLD P");
  write("a.SEN", "OLD S");
  Runner first(dir), second(dir);
  second.files.lock_patience_ms = 50;
  int other_job = -1, same_job = -1;
  first.files.fault_for_test = [&](Files::Step st, const std::string& path) {
    if (st == Files::Step::Rename && path == fs::canonical(dir).string() + "/a.SEN" && other_job < 0) {
      other_job = error_of([&] { second.save_pair("b.PRN", "b.SEN", "B"); });
      same_job = error_of([&] { second.save_pair("A.PRN", "A.SEN", "SAME"); });
    }
    return 0;
  };
  EXPECT_EQ(error_of([&] { first.save_pair("a.PRN", "a.SEN", "A"); }), 0);
  EXPECT_EQ(other_job, 0);
  EXPECT_EQ(same_job, 75);
  EXPECT_EQ(read("b.PRN"), "B P");
  EXPECT_EQ(read("a.PRN"), "A P");
  EXPECT_EQ(read("a.SEN"), "A S");
}

// A save killed between its renames is seen from the other spelling of the job: its list
// lies where the files are renamed, so a look through either name finishes it.
TEST_F(JobLockTest, AKilledSaveIsFinishedFromTheOtherSpelling) {
  fs::create_directory(dir + "/cur");
  fs::create_directory(dir + "/B");
  fs::create_symlink("../B/X.PRN", dir + "/cur/J.PRN");
  fs::create_symlink("../B/X.SEN", dir + "/cur/J.SEN");
  struct Stop {};
  // Killed through one name, looked at through the other.
  const std::pair<std::string, std::string> spellings[] = {{"cur", "B"}, {"B", "cur"}};
  for (const auto& [saved_in, looked_in] : spellings) {
    SCOPED_TRACE(saved_in + " then " + looked_in);
    write("B/X.PRN", "OLD P");
    write("B/X.SEN", "OLD S");
    const bool linked = saved_in == "cur";
    {
      Runner killed(dir + "/" + saved_in);
      int renames = 0;
      killed.files.fault_for_test = [&](Files::Step st, const std::string&) {
        if (st == Files::Step::Rename && ++renames == 2) throw Stop{};
        return 0;
      };
      try {
        killed.save_pair(linked ? "J.PRN" : "X.PRN", linked ? "J.SEN" : "X.SEN", "NEW");
      } catch (const Stop&) {
      }
    }
    ASSERT_EQ(read("B/X.PRN"), "NEW P");
    ASSERT_EQ(read("B/X.SEN"), "OLD S");
    Runner next(dir + "/" + looked_in);
    next.files.look_at_job(linked ? "X.PRN" : "J.PRN");
    EXPECT_EQ(read("B/X.PRN"), "NEW P");
    EXPECT_EQ(read("B/X.SEN"), "NEW S");
    EXPECT_TRUE(fs::is_symlink(dir + "/cur/J.SEN"));
    EXPECT_TRUE(hidden("cur").empty());
    EXPECT_TRUE(hidden("B").empty());
  }
}

// A killed save's list waits while another run holds the lock past the look's patience:
// the look says so, naming the job's file, before the pair is read.
TEST_F(JobLockTest, ALookPastItsPatienceTells) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  {
    Runner killed(dir);
    struct Stop {};
    int renames = 0;
    killed.files.fault_for_test = [&](Files::Step st, const std::string&) {
      if (st == Files::Step::Rename && ++renames == 2) throw Stop{};
      return 0;
    };
    try {
      killed.save_pair("job.prn", "job.sen", "NEW");
    } catch (const Stop&) {
    }
  }
  ASSERT_EQ(read("job.prn"), "NEW P");
  ASSERT_EQ(read("job.sen"), "OLD S");
  // Another program holds the lock (the whole file: every job's byte), as a run committing
  // a slow save.
  const int held = ::open((dir + "/.kalvori-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(held, 0);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);
  Runner next(dir);
  next.files.lock_patience_ms = 50;
  next.files.look_at_job("job.prn");
  EXPECT_EQ(next.busy, std::vector<Sjis>{dir + "/job.prn"});
  EXPECT_EQ(read("job.sen"), "OLD S");
  // Once the lock is let go, the next look finishes the save.
  ::close(held);
  next.busy.clear();
  next.files.look_at_job("job.prn");
  EXPECT_TRUE(next.busy.empty());
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
}

// A reading whose lock another run holds past the patience, with no list waiting: the
// pair is read as it lies, and the user is told first.
TEST_F(JobLockTest, AReadPastItsPatienceTells) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  const int held = ::open((dir + "/.kalvori-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(held, 0);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &fl), 0);
  Runner next(dir);
  next.files.lock_patience_ms = 50;
  EXPECT_EQ(next.load_pair("job.prn", "job.sen"), std::make_pair(std::string("OLD P"), std::string("OLD S")));
  EXPECT_EQ(next.busy, std::vector<Sjis>{dir + "/job.prn"});
  ::close(held);
}

// Where no lock can be had (a file system with no record locks, or a lock file that is a
// link or no regular file), the pair is saved unlocked and the run says so once for the
// folder; a link put in the lock file's place is never followed.
TEST_F(JobLockTest, AFolderWithNoLockSavesAndSaysSoOnce) {
  struct Case {
    const char* what;
    int err;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"no record locks", ENOLCK, [] {}},
      {"locks not supported", EOPNOTSUPP, [] {}},
      {"a link in the lock file's place", 0,
       [&] {
         write("target", "KEEP");
         fs::create_symlink(dir + "/target", dir + "/.kalvori-lock");
       }},
      {"a folder in the lock file's place", 0, [&] { fs::create_directory(dir + "/.kalvori-lock"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(dir + "/.kalvori-lock", ec);
    fs::remove(dir + "/target", ec);
    c.make();
    write("job.prn", "OLD P");
    write("job.sen", "OLD S");
    Runner run(dir);
    run.files.fault_for_test = [&](Files::Step st, const std::string&) {
      return st == Files::Step::Lock ? c.err : 0;
    };
    EXPECT_EQ(error_of([&] { run.save_pair("job.prn", "job.sen", "ONE"); }), 0);
    EXPECT_EQ(error_of([&] { run.save_pair("job.prn", "job.sen", "TWO"); }), 0);
    EXPECT_EQ(read("job.prn"), "TWO P");
    EXPECT_EQ(read("job.sen"), "TWO S");
    EXPECT_EQ(run.unlocked, std::vector<Sjis>{fs::canonical(dir).string()});
    if (fs::exists(dir + "/target")) {
      EXPECT_EQ(read("target"), "KEEP");
    }
  }
}

// A folder that can be written but not listed or read (a drop folder, mode 0333): the
// pair saves; its folder, which cannot be opened to be flushed, is no failed flush. (Run
// as another user than root, whom no mode stops.)
TEST_F(JobLockTest, ADropFolderSaves) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      if (::chown(dir.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    }
    {
      std::ofstream(dir + "/job.prn") << "OLD P";
      std::ofstream(dir + "/job.sen") << "OLD S";
    }
    if (::chmod(dir.c_str(), 0333) != 0) ::_exit(4);
    Runner run(dir);
    int err = error_of([&] { run.save_pair("job.prn", "job.sen", "NEW"); });
    ::chmod(dir.c_str(), 0700);
    std::ifstream p(dir + "/job.prn"), s(dir + "/job.sen");
    std::string pb((std::istreambuf_iterator<char>(p)), {}), sb((std::istreambuf_iterator<char>(s)), {});
    ::_exit(err != 0 ? 10 + err % 100 : pb == "NEW P" && sb == "NEW S" ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A drawing replaced alone (not part of a pair's save) whose folder's flush fails after
// the rename: the drawing is new, and the failure is told, as a pair's commit tells it.
TEST_F(JobLockTest, AFileReplacedAloneTellsAFailedFlushOfItsFolder) {
  write("plan.dxf", "OLD");
  Runner run(dir);
  int flushes = 0;
  run.files.fault_for_test = [&](Files::Step st, const std::string&) {
    return st == Files::Step::FlushFolder && ++flushes == 1 ? EIO : 0;
  };
  const int err = error_of([&] {
    run.files.recreate_whole("plan.dxf", 1, WritePurpose::UserOutput);
    run.files.print(1, "NEW");
    run.files.close({1});
  });
  EXPECT_NE(err, 0);
  EXPECT_EQ(read("plan.dxf"), "NEW");
  EXPECT_EQ(run.replaced, std::vector<Sjis>{dir + "/plan.dxf"});
  ASSERT_TRUE(run.files.last_failure().has_value());
  EXPECT_EQ(run.files.last_failure()->name, dir + "/plan.dxf");
}

// A job named with 82 or 83 kanji (a name of 250 or 253 bytes, within the 255 a file
// system takes) saves as it loads, and a save of it killed between its renames is
// finished by the next look.
TEST_F(JobLockTest, AJobWithTheLongestNameSaves) {
  for (int kanji : {82, 83}) {
    SCOPED_TRACE(kanji);
    std::string stem;
    for (int i = 0; i < kanji; ++i) stem += "\xE6\xB8\xAC";  // 測 in UTF-8
    const std::string prn = stem + ".PRN", sen = stem + ".SEN";
    write(prn, "OLD P");
    write(sen, "OLD S");
    Runner run(dir);
    const Sjis prn_name = run.files.resolve(utf8_to_sjis(dir + "/" + prn));
    const Sjis sen_name = run.files.resolve(utf8_to_sjis(dir + "/" + sen));
    EXPECT_EQ(error_of([&] { run.save_pair(prn_name, sen_name, "NEW"); }), 0);
    EXPECT_EQ(read(prn), "NEW P");
    EXPECT_EQ(read(sen), "NEW S");
    EXPECT_EQ(hidden(), std::vector<std::string>{});
    {
      Runner killed(dir);
      struct Stop {};
      int renames = 0;
      killed.files.fault_for_test = [&](Files::Step st, const std::string&) {
        if (st == Files::Step::Rename && ++renames == 2) throw Stop{};
        return 0;
      };
      try {
        killed.save_pair(prn_name, sen_name, "LAST");
      } catch (const Stop&) {
      }
    }
    ASSERT_EQ(read(sen), "NEW S");
    Runner next(dir);
    next.files.look_at_job(prn_name);
    EXPECT_EQ(read(prn), "LAST P");
    EXPECT_EQ(read(sen), "LAST S");
    EXPECT_EQ(hidden(), std::vector<std::string>{});
    fs::remove(dir + "/" + prn);
    fs::remove(dir + "/" + sen);
  }
}

// A folder several users share (0777, the job's files 0666): user A opens the job, which
// makes the lock file under A's umask; then A and B save the job at once, A held between
// its two renames. B waits for A and saves after it: the pair is one save's, and neither
// is told that the folder has no lock. (Without another user to run as: the lock file a
// run makes under a narrow umask.)
TEST_F(JobLockTest, TwoUsersSavingOneJobInASharedFolderLeaveOnePair) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((dir + "/job.prn").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir + "/job.sen").c_str(), 0666), 0);
  struct stat st;
  if (::geteuid() != 0) {
    const mode_t was = ::umask(077);
    Runner run(dir);
    run.load_pair("job.prn", "job.sen");
    ::umask(was);
    ASSERT_EQ(::stat((dir + "/.kalvori-lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    return;
  }
  int holding[2];
  ASSERT_EQ(::pipe(holding), 0);
  // Each run tells its save's error, or whether it was told the folder has no lock (1)
  // or of a lock file it cannot write (2).
  auto outcome = [](Runner& run, const std::string& tag) {
    const int err = error_of([&] { run.save_pair("job.prn", "job.sen", tag); });
    return err ? 10 + err % 100 : (run.unlocked.empty() ? 0 : 1) + (run.narrow.empty() ? 0 : 2);
  };
  const pid_t a = ::fork();
  if (a == 0) {
    ::close(holding[0]);
    if (!become(kUserA)) ::_exit(90);
    Runner run(dir);
    run.load_pair("job.prn", "job.sen");
    run.files.fault_for_test = [&](Files::Step st, const std::string& path) {
      if (st == Files::Step::Rename && path.ends_with("/job.sen")) {
        (void)!::write(holding[1], "h", 1);
        ::usleep(300 * 1000);
      }
      return 0;
    };
    ::_exit(outcome(run, "A"));
  }
  ::close(holding[1]);
  char c = 0;
  const bool held = ::read(holding[0], &c, 1) == 1;
  ::close(holding[0]);
  const pid_t b = ::fork();
  if (b == 0) {
    if (!become(kUserB)) ::_exit(90);
    Runner run(dir);
    // (However long the busy machine keeps A's commit.)
    run.files.lock_patience_ms = 600000;
    ::_exit(outcome(run, "B"));
  }
  EXPECT_TRUE(held);
  EXPECT_EQ(status_of(a), 0);
  EXPECT_EQ(status_of(b), 0);
  EXPECT_EQ(read("job.prn"), "B P");
  EXPECT_EQ(read("job.sen"), "B S");
  // A's lock file, which every user who may write the job's files may write.
  ASSERT_EQ(::stat((dir + "/.kalvori-lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kUserA);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// The lock file of a shared folder as an earlier build made it: user A's, 0644. A's
// commit holds the job's byte; user B's commit cannot lock the file exclusively, but its
// shared lock still waits for A's, and is refused past its patience (75) with both old
// files. B is told once which file stands in the way and whose it is, never that the
// folder has no lock; once A is done, B saves.
TEST_F(JobLockTest, ALockFileAnotherUserMadeNarrowIsNamedAndStillExcludes) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user to run as";
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((dir + "/job.prn").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir + "/job.sen").c_str(), 0666), 0);
  const std::string lock_file = fs::canonical(dir).string() + "/.kalvori-lock";
  const int a_lock = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(a_lock, 0);
  ASSERT_EQ(::fchown(a_lock, kUserA, kUserA), 0);
  ASSERT_EQ(::fchmod(a_lock, 0644), 0);
  // A's commit: every byte held.
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(a_lock, F_OFD_SETLK, &fl), 0);
  const struct passwd* owner = ::getpwuid(kUserA);
  ASSERT_NE(owner, nullptr);
  const std::vector<Sjis> told = {lock_file + " " + owner->pw_name};
  int refused[2], released[2];
  ASSERT_EQ(::pipe(refused), 0);
  ASSERT_EQ(::pipe(released), 0);
  const pid_t b = ::fork();
  if (b == 0) {
    ::close(a_lock);
    if (!become(kUserB)) ::_exit(90);
    Runner run(dir);
    run.files.lock_patience_ms = 50;
    int failures = 0;
    if (error_of([&] { run.save_pair("job.prn", "job.sen", "B1"); }) != 75) failures |= 1;
    if (read("job.prn") != "OLD P" || read("job.sen") != "OLD S") failures |= 2;
    (void)!::write(refused[1], "r", 1);
    char c = 0;
    if (::read(released[0], &c, 1) != 1) failures |= 4;
    if (error_of([&] { run.save_pair("job.prn", "job.sen", "B2"); }) != 0) failures |= 8;
    if (run.narrow != told) failures |= 16;
    if (!run.unlocked.empty()) failures |= 32;
    ::_exit(failures);
  }
  char c = 0;
  EXPECT_EQ(::read(refused[0], &c, 1), 1);
  ::close(a_lock);
  (void)!::write(released[1], "g", 1);
  EXPECT_EQ(status_of(b), 0);
  EXPECT_EQ(read("job.prn"), "B2 P");
  EXPECT_EQ(read("job.sen"), "B2 S");
  for (int fd : {refused[0], refused[1], released[0], released[1]}) ::close(fd);
}

// Every open that may create a file refused, as the system refuses it for another user's
// lock file in a sticky folder every user may write (fs.protected_regular), though its
// mode lets them write: the lock file there is opened as it is, and a look finishes a
// killed save under its exclusive lock, never saying that the folder has no lock.
TEST_F(JobLockTest, AnExistingLockFileIsOpenedWithoutCreatingIt) {
  write("job.prn", "OLD P");
  write("job.sen", "OLD S");
  killed_between_renames("job.prn", "job.sen", "NEW");
  ASSERT_EQ(read("job.sen"), "OLD S");
  ASSERT_TRUE(fs::is_regular_file(dir + "/.kalvori-lock"));
  const pid_t child = ::fork();
  if (child == 0) {
    Runner next(dir);
    // openat(..., flags with O_CREAT) fails with EACCES; every other call goes through.
    struct sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {static_cast<unsigned short>(std::size(code)), code};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0)
      ::_exit(77);
    const int err = error_of([&] { next.files.look_at_job("job.prn"); });
    ::_exit(err ? 10 : next.unlocked.empty() ? 0 : 1);
  }
  const int status = status_of(child);
  if (status == 77) GTEST_SKIP() << "no system call filter here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read("job.prn"), "NEW P");
  EXPECT_EQ(read("job.sen"), "NEW S");
  EXPECT_EQ(hidden(), std::vector<std::string>{});
}

// A job named "A" and 81 kanji (a name of 244 bytes): the list of its save, whose name
// holds the job's name cut to what a name holds, is cut between characters, as the
// temporary files are (a file system that checks names takes them). A save killed
// between its renames is finished by the next look, and so is one whose list an earlier
// run cut at its byte count.
TEST_F(JobLockTest, TheListOfALongNameIsCutBetweenCharacters) {
  std::string stem = "A";
  for (int i = 0; i < 81; ++i) stem += "\xE6\xB8\xAC";  // 測 in UTF-8
  const std::string prn = stem + ".PRN", sen = stem + ".SEN";
  write(prn, "OLD P");
  write(sen, "OLD S");
  Runner run(dir);
  const Sjis prn_name = run.files.resolve(utf8_to_sjis(dir + "/" + prn));
  const Sjis sen_name = run.files.resolve(utf8_to_sjis(dir + "/" + sen));
  for (bool cut_at_a_byte : {false, true}) {
    SCOPED_TRACE(cut_at_a_byte ? "a list of an earlier run" : "a list of this run");
    killed_between_renames(prn_name, sen_name, cut_at_a_byte ? "LATER" : "NEW");
    const std::vector<std::string> left = hidden();
    ASSERT_EQ(left.size(), 2u);  // the list and the line file's temporary file
    for (const std::string& name : left) EXPECT_TRUE(whole_utf8(name)) << name;
    if (cut_at_a_byte) {
      for (const std::string& name : left) {
        if (!name.starts_with(".kalvori-save-")) continue;
        const std::string byte_cut =
            ".kalvori-save-" + stem.substr(0, 255 - 14 - 1 - 6) + name.substr(name.size() - 7);
        fs::rename(dir + "/" + name, dir + "/" + byte_cut);
      }
    }
    Runner next(dir);
    next.files.look_at_job(prn_name);
    EXPECT_EQ(read(prn), cut_at_a_byte ? "LATER P" : "NEW P");
    EXPECT_EQ(read(sen), cut_at_a_byte ? "LATER S" : "NEW S");
    EXPECT_EQ(hidden(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kal
