// The lock of a job's pair and the reading of both its files under it.
#include "platform/job_lock.h"

#include <dirent.h>
#include <fcntl.h>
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
// The beginning of the name of every list of a save's renames.
constexpr std::string_view kListNameStart = ".kalvori-save-";

// Whether `folder` holds a list of a save's renames (of any job).
bool holds_a_list(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d))
    if (std::string_view(e->d_name).substr(0, kListNameStart.size()) == kListNameStart) found = true;
  ::closedir(d);
  return found;
}

// The bytes of a regular file, read without a word: false for anything else.
bool quietly_read(const std::string& path, std::string& bytes) {
  mode_t kind = 0;
  const int fd = open_regular(path, kind);
  if (fd < 0) return false;
  const bool whole = read_all(fd, bytes, Files::kMaxJobFile);
  ::close(fd);
  return whole;
}

std::string_view extension_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// The byte of the lock file that stands for the job of the file named `named`: a job is
// locked alone, so that a save of one job never keeps another of the folder waiting. The
// job is the file's name without its extension where the save renames it (a link
// followed), its letters in either case one job.
off_t job_byte(const std::string& named) {
  struct stat st;
  std::string file = named;
  if (::lstat(named.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    if (auto real = real_path(named)) file = *real;
  file = file.substr(file.rfind('/') + 1);
  std::string job = file.substr(0, file.rfind('.'));
  for (char& c : job) c = ascii_upper(c);
  // Past byte 0, below 2^30: within what any file system locks.
  return 1 + static_cast<off_t>(std::strtoull(content_digest_hex(job).substr(0, 8).c_str(), nullptr, 16) %
                                0x3fffffffu);
}

}  // namespace

namespace file_detail {

std::string renaming_folder(const std::string& named) {
  struct stat st;
  if (::lstat(named.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    if (auto real = real_path(named)) return parent_of(*real);
  return real_path(parent_of(named)).value_or(parent_of(named));
}

FileIdentity identity_of(const std::string& path) {
  struct stat st;
  FileIdentity id;
  if (::stat(path.c_str(), &st) != 0) return id;
  id.there = true;
  id.device = static_cast<unsigned long long>(st.st_dev);
  id.inode = static_cast<unsigned long long>(st.st_ino);
  id.size = static_cast<unsigned long long>(st.st_size);
  id.modified_s = st.st_mtim.tv_sec;
  id.modified_ns = st.st_mtim.tv_nsec;
  id.changed_s = st.st_ctim.tv_sec;
  id.changed_ns = st.st_ctim.tv_nsec;
  return id;
}

JobLock::Outcome JobLock::take(const std::string& folder, off_t byte, Mode mode, int patience_ms,
                               const std::function<int()>& fault, bool as_nfs) {
  release();
  // Another program's file: never a link, a pipe or a device in its place.
  const std::string path = join_native(folder, kLockFileName);
  constexpr int kHow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kHow, 0666);
  // Another user's lock file, or a folder that cannot be written: read-only, it still
  // takes a shared lock.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(path.c_str(), O_RDONLY | kHow);
  if (fd < 0) return Outcome::None;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Outcome::None;
  }
  const bool writable = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  bool open_file_lock = true;
  for (int waited = 0;;) {
    int err = fault ? fault() : 0;
    if (!err && as_nfs && mode == Mode::Exclusive && !writable) err = EBADF;
    if (!err) {
      struct flock fl = {};
      fl.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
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
  const std::string folder = renaming_folder(named);
  const JobLock::Outcome got = lock.take(
      folder, job_byte(named), exclusive ? JobLock::Mode::Exclusive : JobLock::Mode::Shared, lock_patience_ms,
      [&] { return injected_fault(Step::Lock, folder); }, locks_as_nfs_for_test);
  if (got == JobLock::Outcome::Busy) return false;
  // Where no lock can be had the files are renamed all the same, and the run says so once.
  if (got == JobLock::Outcome::None && exclusive && unlocked_told_.insert(folder).second &&
      on_folder_unlocked)
    on_folder_unlocked(utf8_to_sjis(folder));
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

bool Files::read_job_input(const Native& n, std::string& bytes, Loc at) {
  std::unique_ptr<PairTaken> taken = std::move(pair_taken_);
  const std::string_view ext = extension_of(n.path);
  const std::vector<Sjis> others = pair_extensions_of(job_pairs_, n.path);
  if (others.empty() || !is_job_file(n)) return read_input(n, bytes, true, at);
  // The other file of a pair read a moment ago: the bytes taken with the first file
  // while both were one save's, unless this one is as it was then, or changed alone.
  if (taken) {
    for (PairTaken::Other& o : taken->others) {
      if (o.path != n.path) continue;
      const bool same = identity_of(n.path) == o.identity;
      if (same && o.taken) return read_input(n, bytes, true, at, &o.bytes);
      if (!same && identity_of(taken->first) != taken->first_identity) {
        if (o.taken) return read_input(n, bytes, true, at, &o.bytes);
        if (!o.identity.there) {
          fail_system(ENOENT, n.path, at);
          return false;
        }
      }
    }
  }
  // Both files are read under the job's shared lock: no commit renames them meanwhile. A
  // save killed after the look and before the lock is looked at again.
  JobLock lock;
  const bool free = take_job_lock(lock, n.path, false);
  // Another run has held the job past the patience: its save may be renaming the files
  // now, so the pair is read as it lies only after the user is told.
  if (!free && on_job_lock_busy) on_job_lock_busy(utf8_to_sjis(n.path));
  // (A list lies beside the name as spelled, or where the files are renamed.)
  if (free && lock.held() && (holds_a_list(parent_of(n.path)) || holds_a_list(renaming_folder(n.path)))) {
    lock.release();
    finish_killed_saves(n.path);
    take_job_lock(lock, n.path, false);
  }
  if (!read_input(n, bytes, true, at)) return false;
  taken = std::make_unique<PairTaken>();
  taken->first = n.path;
  taken->first_identity = identity_of(n.path);
  const Sjis stem = n.name.substr(0, n.name.size() - ext.size());
  for (const Sjis& other : others) {
    auto o = native(stem + other);
    if (!o || o->path == n.path) continue;
    PairTaken::Other got;
    got.path = o->path;
    got.identity = identity_of(o->path);
    got.taken = got.identity.there && quietly_read(o->path, got.bytes);
    if (!got.taken) std::string().swap(got.bytes);
    taken->others.push_back(std::move(got));
  }
  pair_taken_ = std::move(taken);
  return true;
}

}  // namespace kal
