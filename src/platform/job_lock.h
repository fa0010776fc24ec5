// The lock every run takes on a folder where a job's files are read or renamed: a record
// lock on a hidden regular file in that folder, which network file systems pass to their
// server, shared while a job's pair is looked at and read, exclusive for a commit. Only
// the file layer's own sources include this.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kal::file_detail {

// The lock file's name. It stays in the folder once made: removing it would race with
// another run that has it open.
inline constexpr std::string_view kLockFileName = ".kalvori-lock";

// The folder where a save of the job file named `named` renames it (and writes its
// list): the folder of the file resolved_name gives, or the name's own when it cannot be
// resolved.
std::string renaming_folder(const std::string& named);

// The mode a run gives the lock file it makes, whatever its umask: read and write for every
// class of user that may write the folder (`folder_mode`) or the job's file (`file_mode`),
// so that every user who may save a job there can take the lock; read for every class that
// may read either; read and write for its owner.
mode_t lock_file_mode(mode_t folder_mode, mode_t file_mode);

class JobLock {
 public:
  enum class Mode { Shared, Exclusive };
  enum class Outcome { Held, Busy, None };

  JobLock() = default;
  ~JobLock() { release(); }
  JobLock(const JobLock&) = delete;
  JobLock& operator=(const JobLock&) = delete;

  // The lock of byte `byte` (one job's) of `folder`'s lock file in `mode`, tried again for `patience_ms`
  // while another run holds it (an interrupted try counts against the patience too). Busy: held past the
  // patience; None: no lock can be had there (no lock file can be made or opened, or the file system takes no
  // record lock). A lock file made here gets `made_mode()`. Where the lock file can be opened for reading
  // only (another user's, made narrower), an exclusive lock is taken shared, which still keeps out a commit
  // that holds the byte exclusively, and `narrow()` says so. `fault` gives an errno before each try in place
  // of the system's answer (0: none). `as_nfs`: a lock needing a file opened for writing is refused when it
  // is not (EBADF), as NFS does.
  Outcome take(const std::string& folder, off_t byte, Mode mode, int patience_ms,
               const std::function<int()>& fault, const std::function<mode_t()>& made_mode,
               bool as_nfs = false);
  void release();
  bool held() const { return fd_ >= 0; }
  // The last take found a lock file it could not open for writing: its owner.
  bool narrow() const { return narrow_; }
  // The last take found another user's lock file it may neither write nor read: no lock.
  bool closed() const { return closed_; }
  uid_t narrow_owner() const { return narrow_owner_; }

 private:
  int fd_ = -1;
  bool narrow_ = false;
  bool closed_ = false;
  uid_t narrow_owner_ = 0;
};

}  // namespace kal::file_detail
