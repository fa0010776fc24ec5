// The lock of a job's pair: the lock file every run of the folder can lock, and the job's
// byte in it.
#include "platform/job_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

// A lock held by another run is tried again after this many milliseconds.
constexpr int kLockRetryMs = 20;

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

std::optional<std::string> own_name(const std::string& path) {
  auto folder = real_path(parent_of(path));
  if (!folder) return std::nullopt;
  return join_native(*folder, path.substr(path.rfind('/') + 1));
}

std::optional<std::string> resolved_name(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    if (auto real = real_path(path)) return real;
  return own_name(path);
}

std::string renaming_folder(const std::string& named) {
  return parent_of(resolved_name(named).value_or(named));
}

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
    if (folder_known &&
        ::fchown(fd, ::geteuid() == 0 ? fst.st_uid : static_cast<uid_t>(-1), fst.st_gid) != 0) {
      // A group this user is no member of: the file stays in this user's.
    }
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

JobLock::Outcome JobLock::take(const std::string& folder, off_t byte, Mode mode, int patience_ms,
                               const std::function<int()>& fault, const std::function<mode_t()>& made_mode,
                               bool as_nfs) {
  release();
  narrow_ = closed_ = false;
  // Another program's file: never a link, a pipe or a device in its place.
  const std::string path = join_native(folder, kLockFileName);
  constexpr int kHow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // A lock file that is there is opened as it is: an open that may create the file is
  // refused for another user's file in a sticky folder every user may write, where the
  // system protects such files (fs.protected_regular), though its mode lets them write.
  int fd = -1;
  for (int tries = 0; tries < 3; ++tries) {
    fd = ::open(path.c_str(), O_RDWR | kHow);
    if (fd >= 0 || errno != ENOENT) break;
    fd = make_lock_file(folder, path, made_mode);
    if (fd >= 0 || errno != EEXIST) break;  // else made by another run meanwhile: opened as it is
  }
  // Another user's lock file that this user may not write (made narrower by an earlier
  // build), or a folder that cannot be written: read-only, it still takes a shared lock.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const bool refused = errno != EROFS;
    fd = ::open(path.c_str(), O_RDONLY | kHow);
    const bool closed = fd < 0 && errno == EACCES;
    struct stat st;
    if (refused && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      // Read-only it still locks; one this user may not even read locks nothing.
      narrow_ = fd >= 0;
      closed_ = closed;
      narrow_owner_ = st.st_uid;
    }
  }
  if (fd < 0) return Outcome::None;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Outcome::None;
  }
  // A file open for reading only takes no exclusive lock: its shared one keeps out every
  // commit that holds the byte exclusively, and waits for it.
  const bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  const bool exclusive = mode == Mode::Exclusive && writable;
  bool open_file_lock = true;
  for (int waited = 0;;) {
    int err = fault ? fault() : 0;
    if (!err && as_nfs && exclusive && !writable) err = EBADF;
    if (!err) {
      struct flock fl = {};
      fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = byte;
      fl.l_len = 1;
      if (::fcntl(fd, open_file_lock ? F_OFD_SETLK : F_SETLK, &fl) == 0) {
        fd_ = fd;
        return Outcome::Held;
      }
      err = errno;
      // A system without locks of an open file: the process's own record locks.
      if (open_file_lock && err == EINVAL) {
        open_file_lock = false;
        continue;
      }
    }
    const bool busy = err == EAGAIN || err == EWOULDBLOCK || err == EACCES || err == EINTR;
    if (!busy || waited >= patience_ms) {
      ::close(fd);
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
      [&] { return lock_file_mode(mode_of(folder), mode_of(job)); }, locks_as_nfs_for_test);
  if (got == JobLock::Outcome::Busy) return false;
  if (!exclusive) return true;
  // A lock file this user cannot write stands in the way of other users' saves: it is
  // named with its owner, once a run. Where no lock can be had the files are renamed all
  // the same, and the run says so once.
  if (lock.narrow()) {
    const std::string path = join_native(folder, kLockFileName);
    if (unlocked_told_.insert(path).second && on_lock_file_narrow)
      on_lock_file_narrow(utf8_to_sjis(path), utf8_to_sjis(user_name(lock.narrow_owner())));
  } else if (lock.closed()) {
    // Another user's lock file this user may not even read: the folder's saves are not
    // locked for this user, and the run says why.
    const std::string path = join_native(folder, kLockFileName);
    if (unlocked_told_.insert(path).second && on_lock_file_closed)
      on_lock_file_closed(utf8_to_sjis(path), utf8_to_sjis(user_name(lock.narrow_owner())));
  } else if (got == JobLock::Outcome::None && unlocked_told_.insert(folder).second && on_folder_unlocked) {
    on_folder_unlocked(utf8_to_sjis(folder));
  }
  return true;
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
