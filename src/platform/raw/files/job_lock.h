// The lock every run takes on a folder where a job's files are read or renamed: record
// locks on a hidden regular file in that folder, which network file systems pass to their
// server. Each job has two bytes of it: its own, held shared while the job's pair is
// looked at and read and exclusively by a commit; and its commit's mark, held by every
// commit while it renames, so that a reading keeps out of a commit even where the
// committing user may only read the lock file. Only the file layer's own sources include
// this.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace kal::file_detail {

// The lock file's name. It stays in the folder once made: removing it would race with
// another run that has it open.
inline constexpr std::string_view kLockFileName = ".kalvori-lock";

// The mode a run gives the lock file it makes, whatever its umask: read and write for every
// class of user that may write the folder (`folder_mode`) or the job's file (`file_mode`),
// so that every user who may save a job there can take the lock; read for every class that
// may read either; read and write for its owner.
mode_t lock_file_mode(mode_t folder_mode, mode_t file_mode);

// A folder's lock file as this run may use it.
struct LockFile {
  enum class Access {
    None,       // no lock file can be made or opened there, or it is no regular file
    ReadWrite,  // every lock
    ReadOnly,   // on a file system that cannot be written: shared locks
    Narrow,     // another user's, which this user may only read: shared locks
    Closed,     // another user's, which this user may not even read: no lock
  };
  int fd = -1;
  Access access = Access::None;
  uid_t owner = 0;  // Narrow, Closed: whose it is
};

// The lock file of `folder`, opened for reading and writing where this user may, else for
// reading. Where it is missing it is made, its mode `made_mode()`, so that no one ever
// opens it narrower than it ends.
LockFile open_lock_file(const std::string& folder, const std::function<mode_t()>& made_mode);

class JobLock {
 public:
  enum class Mode { Shared, Exclusive };
  enum class Outcome { Held, Busy, None };

  JobLock() = default;
  ~JobLock() { release(); }
  JobLock(const JobLock&) = delete;
  JobLock& operator=(const JobLock&) = delete;

  // The lock of the job of byte `byte` of `folder`'s lock file in `mode`, tried again for
  // `patience_ms` while another run holds it (an interrupted try counts against the
  // patience too). Busy: held past the patience; None: no lock can be had there (see
  // `access()`, or the file system takes no record lock). Shared, for a reading: the job's
  // byte, while no commit holds its mark. Exclusive, for a commit: its mark, then the job's
  // byte; where the lock file can only be read, the mark shared (which keeps out every
  // commit of a user who may write the file, and every reading) once no reading holds the
  // job's byte. `fault` gives an errno before each try in place of the system's answer (0:
  // none). A lock file made here gets `made_mode()`.
  Outcome take(const std::string& folder, off_t byte, Mode mode, int patience_ms,
               const std::function<int()>& fault, const std::function<mode_t()>& made_mode);
  void release();
  bool held() const { return fd_ >= 0; }
  // Whether the lock file held is no longer the folder's lock file (removed, or another
  // put in its place, while this run held it): a lock of the file that is there now keeps
  // out no other run.
  bool replaced() const;
  // How the last take found the lock file, and whose it is where it could not be written.
  LockFile::Access access() const { return access_; }
  uid_t owner() const { return owner_; }

 private:
  int fd_ = -1;
  std::string path_;  // the lock file held
  LockFile::Access access_ = LockFile::Access::None;
  uid_t owner_ = 0;
};

}  // namespace kal::file_detail
