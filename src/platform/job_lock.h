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
// list): the folder of the file a link names, or else the name's folder, every link
// followed. `named` itself when it cannot be resolved.
std::string renaming_folder(const std::string& named);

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
  // record lock). `fault` gives an errno before each try in place of the system's answer (0: none). `as_nfs`:
  // a lock needing a file opened for writing is refused when it is not (EBADF), as NFS does.
  Outcome take(const std::string& folder, off_t byte, Mode mode, int patience_ms,
               const std::function<int()>& fault, bool as_nfs = false);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace kal::file_detail

namespace kal::file_detail {

// The extensions (of `pairs`) of the files that make a pair with the file `path`: none
// for a file of no pair.
std::vector<std::string> pair_extensions_of(const std::vector<std::pair<std::string, std::string>>& pairs,
                                            const std::string& path);

// What a name stood for when it was read: a file is known again by its device, number,
// size and times; a file replaced, changed or gone since is another.
struct FileIdentity {
  bool there = false;
  unsigned long long device = 0, inode = 0, size = 0;
  long long modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity identity_of(const std::string& path);

// The bytes of the other files of a job's pair, taken under the job's lock together with
// the file opened first (`first`), so that the pair read is one save's.
struct PairTaken {
  std::string first;
  FileIdentity first_identity;
  struct Other {
    std::string path;
    FileIdentity identity;
    bool taken = false;  // its bytes are here (a file there but not read is not)
    std::string bytes;
  };
  std::vector<Other> others;
};

}  // namespace kal::file_detail
