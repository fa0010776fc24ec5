// The lock of a job's pair: the lock file every run of the folder can lock, the job's
// byte and its commit's mark in it, and what a run is told of a lock it cannot take.
#include "job_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

// A lock held by another run is tried again after this many milliseconds.
constexpr int kLockRetryMs = 20;
// A lock file found replaced as soon as it was locked is opened again this many times at
// most (another hand that keeps removing it keeps every run out).
constexpr int kMostReopenings = 20;

// The byte of the lock file that stands for the job of the file `job` (resolved where the
// save renames it): a job is locked alone, so that a save of one job never keeps another
// of the folder waiting. The job is the file's name without its extension, its letters in
// either case one job.
off_t job_byte(const std::string& job) {
  const std::string file = job.substr(job.rfind('/') + 1);
  std::string stem = file.substr(0, file.rfind('.'));
  for (char& c : stem) c = ascii_upper(c);
  // Past byte 0, below 2^30: within what any file system locks.
  return 1 + static_cast<off_t>(std::strtoull(content_digest_hex(stem).substr(0, 8).c_str(), nullptr, 16) %
                                0x3fffffffu);
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

}  // namespace

namespace file_detail {

std::string user_name(uid_t uid) {
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return std::to_string(uid);
}

namespace {

// The lock file made at `path` in `folder`, open for reading and writing: its mode
// `made_mode()` whatever the umask, of the folder's group (where this user may give it)
// and, made by root, of the folder's owner, so that every user of the folder may lock it.
// It is made whole under a hidden name and linked into place, so that no one ever opens it
// with a narrower mode or another owner. -1 with errno EEXIST where another run made it
// meanwhile.
int make_lock_file(const std::string& folder, const std::string& path,
                   const std::function<mode_t()>& made_mode) {
  struct stat fst;
  const bool folder_known = ::stat(folder.c_str(), &fst) == 0;
  auto set_up = [&](int fd) {
    if (folder_known) take_owner_and_group(fd, fst);
    // (A file system without modes keeps its own.)
    if (made_mode) ::fchmod(fd, made_mode());
  };
  std::string temp = path + "~XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd >= 0) {
    set_up(fd);
    const int linked = ::link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
    ::unlink(temp.c_str());
    if (linked == 0) return fd;
    ::close(fd);
    // A file system without links (a FAT stick, some shares) makes it in place.
    if (linked != EPERM && linked != EOPNOTSUPP && linked != ENOSYS) {
      errno = linked;
      return -1;
    }
  }
  const int made =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (made >= 0) set_up(made);
  return made;
}

}  // namespace

mode_t lock_file_mode(mode_t folder_mode, mode_t file_mode) {
  const mode_t bits = (folder_mode | file_mode) & 0666;
  // Whoever may write may read too: a lock needs the file open for reading and writing.
  return 0600 | bits | ((bits & 0222) << 1);
}

LockFile open_lock_file(const std::string& folder, const std::function<mode_t()>& made_mode) {
  // Another program's file: never a link, a pipe or a device in its place.
  const std::string path = join_native(folder, kLockFileName);
  constexpr int kHow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  LockFile f;
  // A lock file that is there is opened as it is: an open that may create the file is
  // refused for another user's file in a sticky folder every user may write, where the
  // system protects such files (fs.protected_regular), though its mode lets them write.
  for (int tries = 0; tries < 3; ++tries) {
    f.fd = ::open(path.c_str(), O_RDWR | kHow);
    if (f.fd >= 0 || errno != ENOENT) break;
    f.fd = make_lock_file(folder, path, made_mode);
    if (f.fd >= 0 || errno != EEXIST) break;  // else made by another run meanwhile: opened as it is
  }
  if (f.fd >= 0) {
    f.access = LockFile::Access::ReadWrite;
  } else if (errno == EACCES || errno == EPERM || errno == EROFS) {
    // Another user's lock file that this user may not write (made narrower by an earlier
    // build), or a file system that cannot be written: opened for reading.
    const bool refused = errno != EROFS;
    f.fd = ::open(path.c_str(), O_RDONLY | kHow);
    const bool closed = f.fd < 0 && errno == EACCES;
    f.access = f.fd >= 0 ? LockFile::Access::ReadOnly : LockFile::Access::None;
    struct stat st;
    if (refused && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (f.fd >= 0) f.access = LockFile::Access::Narrow;
      if (closed) f.access = LockFile::Access::Closed;
      f.owner = st.st_uid;
    }
  }
  struct stat st;
  if (f.fd >= 0 && (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(f.fd);
    f.fd = -1;
    f.access = LockFile::Access::None;
  }
  return f;
}

namespace {

// A job's commit mark lies this far past its byte: past every job's byte, below 2^31.
constexpr off_t kMarkOffset = off_t{1} << 30;

// Record locks of single bytes of one open lock file: locks of the open file where the
// system has them, else the process's own.
class ByteLocks {
 public:
  explicit ByteLocks(int fd) : fd_(fd) {}
  // A lock of `type` (F_RDLCK, F_WRLCK, F_UNLCK) of `byte`: 0, or the errno.
  int set(short type, off_t byte) {
    struct flock fl = at(type, byte);
    return call(F_OFD_SETLK, F_SETLK, fl);
  }
  // Whether a lock of another run holds `byte`: EAGAIN where one does, else 0 (also where
  // the system cannot tell).
  int held_by_another(off_t byte) {
    struct flock fl = at(F_WRLCK, byte);
    if (call(F_OFD_GETLK, F_GETLK, fl) != 0) return 0;
    return fl.l_type == F_UNLCK ? 0 : EAGAIN;
  }

 private:
  static struct flock at(short type, off_t byte) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
  }
  int call(int open_file_cmd, int process_cmd, struct flock& fl) {
    for (;;) {
      if (::fcntl(fd_, open_file_ ? open_file_cmd : process_cmd, &fl) == 0) return 0;
      // A system without locks of an open file: the process's own record locks.
      if (open_file_ && errno == EINVAL) {
        open_file_ = false;
        continue;
      }
      return errno;
    }
  }
  int fd_;
  bool open_file_ = true;
};

}  // namespace

JobLock::Outcome JobLock::take(const std::string& folder, off_t byte, Mode mode, int patience_ms,
                               const std::function<int()>& fault, const std::function<mode_t()>& made_mode) {
  release();
  LockFile file = open_lock_file(folder, made_mode);
  access_ = file.access;
  owner_ = file.owner;
  if (file.fd < 0) return Outcome::None;
  path_ = join_native(folder, kLockFileName);
  const off_t mark = byte + kMarkOffset;
  const bool writable = file.access == LockFile::Access::ReadWrite;
  ByteLocks locks(file.fd);
  bool marked = false;  // this commit holds its mark
  int reopened = 0;     // times the lock file was found replaced once locked
  // One try: 0 once the lock is held, else why not.
  auto try_once = [&]() -> int {
    if (mode == Mode::Shared) {
      // A reading holds the job's byte, and lets it go again while a commit holds its mark
      // (one that may only read the lock file holds nothing else a reading would wait for).
      if (const int err = locks.set(F_RDLCK, byte)) return err;
      if (locks.held_by_another(mark) == 0) return 0;
      locks.set(F_UNLCK, byte);
      return EAGAIN;
    }
    if (!marked) {
      if (const int err = locks.set(writable ? F_WRLCK : F_RDLCK, mark)) return err;
      marked = true;
    }
    if (writable) return locks.set(F_WRLCK, byte);
    // A file open for reading only takes no exclusive lock: its commit waits until no
    // reading holds the job's byte (a reading that comes later sees the mark and waits),
    // and holds it shared, as a reading does, against commits of earlier builds.
    if (const int err = locks.held_by_another(byte)) return err;
    return locks.set(F_RDLCK, byte);
  };
  for (int waited = 0;;) {
    int err = fault ? fault() : 0;
    if (!err) err = try_once();
    if (!err) {
      fd_ = file.fd;
      // A lock file removed or replaced between its opening and its lock keeps no one
      // out: the file that is there now is taken instead.
      if (!replaced()) return Outcome::Held;
      fd_ = -1;
      ::close(file.fd);
      if (++reopened > kMostReopenings) return Outcome::Busy;
      file = open_lock_file(folder, made_mode);
      access_ = file.access;
      owner_ = file.owner;
      if (file.fd < 0) return Outcome::None;
      locks = ByteLocks(file.fd);
      marked = false;
      continue;
    }
    const bool busy = err == EAGAIN || err == EWOULDBLOCK || err == EACCES || err == EINTR;
    if (!busy || waited >= patience_ms) {
      ::close(file.fd);
      return busy ? Outcome::Busy : Outcome::None;
    }
    ::usleep(kLockRetryMs * 1000);
    waited += kLockRetryMs;
  }
}

void JobLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool JobLock::replaced() const {
  struct stat held, there;
  if (fd_ < 0 || ::fstat(fd_, &held) != 0) return false;
  return ::lstat(path_.c_str(), &there) != 0 || there.st_dev != held.st_dev || there.st_ino != held.st_ino;
}

}  // namespace file_detail

void Files::set_job_pairs(std::vector<std::pair<Sjis, Sjis>> upper_ext_pairs) {
  job_pairs_ = std::move(upper_ext_pairs);
}

bool Files::take_job_lock(JobLock& lock, const std::string& named, bool exclusive) const {
  const std::string job = resolved_name(named).value_or(named);
  const std::string folder = parent_of(job);
  const JobLock::Outcome got = lock.take(
      folder, job_byte(job), exclusive ? JobLock::Mode::Exclusive : JobLock::Mode::Shared, lock_patience_ms,
      [&] { return injected_fault(Step::Lock, folder); },
      [&] { return lock_file_mode(mode_of(folder), mode_of(job)); });
  if (got == JobLock::Outcome::Busy) return false;
  if (exclusive) tell_lock_taken(lock, folder, got == JobLock::Outcome::None);
  return true;
}

void Files::tell_lock_taken(const JobLock& lock, const std::string& folder, bool none) const {
  // A lock file this user cannot write stands in the way of other users' saves: it is
  // named with its owner, once a run. Where no lock can be had the files are renamed all
  // the same, and the run says so once.
  const std::string path = join_native(folder, kLockFileName);
  if (lock.access() == LockFile::Access::Narrow) {
    if (unlocked_told_.insert(path).second && on_lock_file_narrow)
      on_lock_file_narrow(utf8_to_sjis(path), utf8_to_sjis(user_name(lock.owner())));
  } else if (lock.access() == LockFile::Access::Closed) {
    // Another user's lock file this user may not even read: the folder's saves are not
    // locked for this user, and the run says why.
    if (unlocked_told_.insert(path).second && on_lock_file_closed)
      on_lock_file_closed(utf8_to_sjis(path), utf8_to_sjis(user_name(lock.owner())));
  } else if (none && unlocked_told_.insert(folder).second && on_folder_unlocked) {
    on_folder_unlocked(utf8_to_sjis(folder));
  }
}

namespace file_detail {

std::vector<Sjis> pair_extensions_of(const std::vector<std::pair<Sjis, Sjis>>& pairs,
                                     const std::string& path) {
  const std::string_view ext = extension_of(path);
  std::vector<Sjis> others;
  for (const auto& [a, b] : pairs) {
    if (equal_case_blind(a, ext)) others.push_back(b);
    if (equal_case_blind(b, ext)) others.push_back(a);
  }
  return others;
}

}  // namespace file_detail

}  // namespace kal
