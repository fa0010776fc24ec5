// Job files: a save writes a temporary file beside the job file and renames it over the
// job file when every write succeeded, so that an interrupted or failed save never
// leaves a job file cut short.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

mode_t current_umask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// Why the save of the job file `named`, a link to `target`, is refused: "" where it is
// no link, or link and file are this user's, or the file lies in the job's own folder.
Sjis foreign_link_reason(const std::string& named, const std::string& target) {
  struct stat link, file;
  if (::lstat(named.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
  const uid_t me = ::geteuid();
  if (::stat(target.c_str(), &file) == 0 && link.st_uid == me && file.st_uid == me) return {};
  if (const auto folder = real_path(parent_of(named)); folder && *folder == parent_of(target)) return {};
  return "リンク先がジョブのフォルダの外にあり、リンクかリンク先がこの利用者のものではないので、保存しません"
         "でした（リンク先: " +
         utf8_to_sjis(target) + "）";
}

}  // namespace

void Files::remove_temporary(const std::string& temp, std::uint64_t device, std::uint64_t inode) {
  struct stat st;
  if (::lstat(temp.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == device &&
      static_cast<std::uint64_t>(st.st_ino) == inode)
    ::unlink(temp.c_str());
}

int Files::sync_folder(const std::string& folder) const {
  int err = injected_fault(Step::FlushFolder, folder);
  const int fd = err ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read (a drop folder, 0333) cannot be opened to
  // be flushed: as on a file system that does not flush folders, nothing is kept back.
  if (fd < 0 && !err) return errno == EACCES || errno == EPERM ? 0 : errno;
  if (fd >= 0 && ::fsync(fd) != 0) err = errno;
  if (fd >= 0) ::close(fd);
  // A file system that does not flush folders keeps nothing back either.
  return err == EINVAL ? 0 : err;
}

bool Files::is_job_file(const Native& n) const {
  if (is_the_jobs_file(n)) return true;
  std::size_t slash = n.path.rfind('/');
  std::string file = n.path.substr(slash + 1);
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) return false;
  if (!work_native_.empty() && parent_of(n.path) == work_native_) return false;
  std::string ext = file.substr(dot + 1);
  for (const Sjis& e : job_exts_)
    if (equal_case_blind(e, ext)) return true;
  return false;
}

namespace {

std::vector<Sjis> extensions(std::vector<Sjis> exts) {
  std::vector<Sjis> out;
  for (Sjis& e : exts) {
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    if (!e.empty()) out.push_back(sjis_upper(e));
  }
  return out;
}

}  // namespace

void Files::set_job_file_extensions(std::vector<Sjis> upper_exts, std::vector<Sjis> saved_together) {
  job_exts_ = extensions(std::move(upper_exts));
  own_exts_ = extensions(std::move(saved_together));
}

bool Files::is_own_job_file(const Native& n) const {
  if (is_the_jobs_file(n)) return true;
  if (!is_job_file(n)) return false;
  if (own_exts_.empty()) return true;
  const std::string_view file = std::string_view(n.path).substr(n.path.rfind('/') + 1);
  const std::string_view ext = file.substr(file.rfind('.') + 1);
  for (const Sjis& e : own_exts_)
    if (equal_case_blind(e, ext)) return true;
  return false;
}

void Files::set_work_folder(const Sjis& folder) {
  auto n = native(folder);
  work_native_ = n ? normal_folder(n->path) : std::string();
}

int Files::injected_fault(Step step, const std::string& path) const {
  if (step != Step::Lock && step != Step::Read && step != Step::List && step != Step::Close &&
      ++calls_ == fault_call_ && fault_call_ != 0) {
    if (fault_what_ == CallFault::Kill) ::raise(SIGKILL);
    return ENOSPC;
  }
  return fault_for_test ? fault_for_test(step, path) : 0;
}

void Files::fault_at_call_for_test(std::uint64_t call, CallFault what) {
  calls_ = 0;
  fault_call_ = call;
  fault_what_ = what;
}

void Files::open_job_file(const Native& n, int channel, Loc at) {
  // Bytes of a pair taken earlier are no longer what this run's files hold.
  pair_taken_.reset();
  // A save of the job a killed program left is finished before this one of its own files
  // begins. (Another file of the job's name, a drawing, leaves the job alone.)
  last_look_ = {};
  if (looks_at_its_job(n)) {
    last_look_ = finish_killed_saves(n.path);
    last_look_.job = n.path;
    if (raise_stuck(n.path, at)) return;
  }
  std::string target = n.path;
  struct stat st;
  const bool existing = ::stat(target.c_str(), &st) == 0;
  if (existing) {
    if (!S_ISREG(st.st_mode)) {
      // No file to replace: a folder, or a pipe or a device, named as what it is.
      system_failure(EISDIR, target, at);
      if (S_ISFIFO(st.st_mode))
        last_failure_->reason = "名前付きパイプ（FIFO）なのでファイルとして使えません";
      if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        last_failure_->reason = "デバイスなのでファイルとして使えません";
      if (S_ISSOCK(st.st_mode)) last_failure_->reason = "ソケットなのでファイルとして使えません";
      rt_.fail(last_failure_->number, at);
      return;
    }
    // Through a link the file it names is replaced; the link stays. Only where link and
    // file are this user's, or the file lies in the job's own folder: a link another user
    // planted never makes this user's save replace a file elsewhere.
    target = resolved_name(target).value_or(target);
    if (const Sjis why = foreign_link_reason(n.path, target); !why.empty()) {
      fail_for(75, why, n.path, at);
      return;
    }
    // A file the user may not write is not replaced either.
    if (::access(target.c_str(), W_OK) != 0) {
      fail_system(errno, target, at);
      return;
    }
  }
  const std::string folder = parent_of(target);
  std::string temp =
      join_native(folder, "." + temporary_part(target.substr(target.rfind('/') + 1)) + "~XXXXXX");
  int fd = -1;
  if (int e = injected_fault(Step::Create, target)) {
    errno = e;
  } else {
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
  }
  if (fd < 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM) {
      // The file itself may be writable: it is its folder, where the temporary file goes,
      // that may not be written.
      system_failure(err, folder, at);
      last_failure_->reason = "フォルダに書込む権限がありません";
      rt_.fail(last_failure_->number, at);
      return;
    }
    if (!fail_if_folder_missing(err, target, at)) fail_system(err, target, at);
    return;
  }
  // The file keeps what the old one was given: its group (where this user may give it)
  // and mode, and, saved by root, its owner, so that whoever could use the job before can
  // use it after. A new file of a job's pair takes those of the job's other file beside
  // it; a file of a new job the mode this user's files get.
  std::optional<struct stat> like;
  if (existing) {
    like = st;
  } else {
    const Sjis stem = n.name.substr(0, n.name.size() - extension_of(n.name).size());
    for (const Sjis& ext : pair_extensions_of(job_pairs_, n.path)) {
      auto other = native(stem + ext);
      struct stat ost;
      if (other && ::stat(other->path.c_str(), &ost) == 0 && S_ISREG(ost.st_mode)) {
        like = ost;
        break;
      }
    }
  }
  if (like) {
    take_owner_and_group(fd, *like);
    ::fchmod(fd, like->st_mode & 07777);
  } else {
    ::fchmod(fd, 0666 & ~current_umask());
  }
  auto c = std::make_unique<Channel>();
  c->mode = FileMode::Output;
  c->path = target;
  c->named = n.path;
  c->name = n.name;
  c->fd = fd;
  c->temp = temp;
  c->job = is_job_file(n);
  // What the digest of the bytes written is for: the list of a save of the job's files, and
  // what this run knows of a file it read or saved (Known). A drawing or a work file needs
  // none.
  c->keeps_digest = c->job && (pair_->holding || is_own_job_file(n) ||
                               known_.count(resolved_name(target).value_or(target)) > 0);
  if (::fstat(fd, &st) == 0) {
    c->temp_device = static_cast<std::uint64_t>(st.st_dev);
    c->temp_inode = static_cast<std::uint64_t>(st.st_ino);
  }
  channels_[channel] = std::move(c);
}

namespace {

// The most bytes of a program's file that are compared with the file it replaces (its
// settings, an emptied work file); a larger one is replaced.
constexpr std::uint64_t kComparedAtMost = 64 * 1024;

bool read_exactly(int fd, std::string& out, std::uint64_t size) {
  out.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t r = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

}  // namespace

bool Files::holds_already(const Channel& c) const {
  struct stat st;
  if (c.fd < 0 || ::lstat(c.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) != c.handed)
    return false;
  if (c.handed == 0) return true;
  if (c.handed > kComparedAtMost) return false;
  const int old = ::open(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (old < 0) return false;
  std::string was, now;
  const bool same = read_exactly(old, was, c.handed) && read_exactly(c.fd, now, c.handed) && was == now;
  ::close(old);
  return same;
}

// The job file's channel after its last bytes were handed to the system: on the disk
// and renamed over the job file, or removed when a write failed. Gives the number of a
// failure met here (0 when none).
int Files::finish_job_file(Channel& c, Loc at) {
  int err = 0;
  if (!c.failed && pair_->holding && c.job) {
    // A file of a save of several is flushed at the commit, with the others: its last
    // bytes go on their way to the disk now, while the next file is written.
    ::sync_file_range(c.fd, static_cast<off_t>(c.on_way), 0, SYNC_FILE_RANGE_WRITE);
    pair_->held.push_back(
        {c.temp, c.path, c.named, c.name, c.fd, c.temp_device, c.temp_inode, c.handed, c.digest.hex()});
    return 0;
  }
  // The program's own file that holds these bytes already is left as it is.
  if (!c.failed && c.program && holds_already(c)) {
    remove_temporary(c.temp, c.temp_device, c.temp_inode);
    ::close(c.fd);
    c.fd = -1;
    return 0;
  }
  // A scratch file is renamed without waiting for the disk: a kill still leaves the old
  // file or the whole new one, and a crash of the system loses nothing the user keeps.
  if (!c.failed && !c.scratch) {
    if (int e = injected_fault(Step::Sync, c.path)) {
      err = e;
    } else if (::fsync(c.fd) != 0) {
      err = errno;
    }
  }
  // A failed file is removed while it is still open, so that no other file can take its
  // place under the same number first.
  if (!c.failed && !err) {
    if (::close(c.fd) != 0) err = errno;
    c.fd = -1;
  }
  // A file of a job's pair replaced alone is replaced under the job's lock, as a pair is.
  JobLock lock;
  bool busy = false;
  if (!c.failed && !err && !pair_extensions_of(job_pairs_, c.path).empty() &&
      !take_job_lock(lock, c.named, true)) {
    err = EWOULDBLOCK;
    busy = true;
  }
  // The lock file replaced meanwhile is taken again; then a save of another run that
  // landed since this run read the file is never replaced untold.
  if (!c.failed && !err && lock.held() && lock.replaced() && !take_job_lock(lock, c.named, true)) {
    err = EWOULDBLOCK;
    busy = true;
  }
  bool stale = false;
  if (!c.failed && !err && !pair_extensions_of(job_pairs_, c.path).empty() && changed_since_known(c.named)) {
    err = EAGAIN;
    stale = true;
  }
  if (!c.failed && !err) {
    if (int e = injected_fault(Step::Rename, c.path)) {
      err = e;
    } else if (::rename(c.temp.c_str(), c.path.c_str()) != 0) {
      err = errno;
    }
    if (!err) {
      pending_name_used(c.path);
      // The file is in place; a flush of its folder that fails leaves its entry perhaps
      // not on the disk yet: the file is named as new, and the failure told.
      const int flush = c.scratch ? 0 : sync_folder(parent_of(c.path));
      if (c.keeps_digest) {
        know_as_saved(c.named, c.digest.hex());
      } else {
        know_as_replaced(c.named);
      }
      if (flush == 0) return 0;
      if (on_save_replaced) on_save_replaced(c.name);
      return system_failure(flush, c.path, at);
    }
  }
  c.failed = true;
  if (pair_->holding && c.job) pair_->failed = true;
  remove_temporary(c.temp, c.temp_device, c.temp_inode);
  leave_behind(c.temp, c.temp_device, c.temp_inode);
  if (c.fd >= 0) ::close(c.fd);
  int number = err ? system_failure(err, c.path, at) : 0;
  if (busy || stale) {
    number = last_failure_->number = 75;
    last_failure_->reason = busy ? kJobBusyReason : kSavedByAnotherRunReason;
  }
  tell_discarded(c.path, c.name);
  return number;
}

void Files::abandon_job_writes() {
  bool made_open = false;
  for (auto& c : channels_) {
    if (!c) continue;
    if (!c->temp.empty()) c->failed = true;
    if (!c->device && is_made_file(c->path)) made_open = true;
  }
  discard_held();
  // Broken off before the file the dialog made was opened: nothing was written to it.
  // (One still open is seen to when it is closed.)
  if (made_ && !made_open) {
    const Sjis name = made_->name;
    if (remove_made_file() && on_new_file_removed) on_new_file_removed(name);
  }
}

void Files::make_for_save(const Sjis& name, int channel, WritePurpose purpose, Loc at) {
  made_.reset();
  auto n = native(name);
  if (n) {
    // Opened as a save opens it (which tells whether its folder may be written), but its
    // temporary file is dropped at once: the name waits for the save's whole file, so that
    // a kill before it leaves no empty file under the name.
    open_channel(name, FileMode::Output, channel, false, purpose, at, true);
    if (!is_open(channel)) return;
    std::unique_ptr<Channel> c = std::move(channels_[channel]);
    remove_temporary(c->temp, c->temp_device, c->temp_inode);
    ::close(c->fd);
    MadeFile m;
    m.path = c->path;
    m.name = c->name;
    m.on_disk = false;
    made_ = m;
    return;
  }
  open(name, FileMode::Output, channel, purpose, at);
  close({channel}, at);
  struct stat st;
  if (!n || ::stat(n->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return;
  made_ = MadeFile{n->path, n->name, true, static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino)};
}

void Files::forget_made_file(const Sjis& written) {
  if (made_ && !made_->on_disk) {
    auto n = native(written);
    // The book goes under the pending name itself: its save makes the file.
    if (n && n->path == made_->path) return;
    const int fd = injected_fault(Step::Create, made_->path) != 0
                       ? -1
                       : ::open(made_->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
  }
  made_.reset();
}

bool Files::is_pending_name(const std::string& path) const {
  return made_ && !made_->on_disk && made_->path == path;
}

void Files::pending_name_used(const std::string& path) {
  if (is_pending_name(path)) made_.reset();
}

bool Files::is_made_file(const std::string& path) const {
  if (is_pending_name(path)) return true;
  struct stat st;
  return made_ && made_->on_disk && ::stat(path.c_str(), &st) == 0 &&
         static_cast<std::uint64_t>(st.st_dev) == made_->device &&
         static_cast<std::uint64_t>(st.st_ino) == made_->inode;
}

bool Files::remove_made_file() {
  const std::optional<MadeFile> m = std::move(made_);
  made_.reset();
  if (m && !m->on_disk) return true;  // nothing was put on the disk
  struct stat st;
  if (!m || ::lstat(m->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 ||
      static_cast<std::uint64_t>(st.st_dev) != m->device || static_cast<std::uint64_t>(st.st_ino) != m->inode)
    return false;
  if (injected_fault(Step::Remove, m->path) != 0 || ::unlink(m->path.c_str()) != 0) return false;
  sync_folder(parent_of(m->path));
  return true;
}

void Files::tell_discarded(const std::string& path, const Sjis& name) {
  if (is_made_file(path) && remove_made_file()) {
    if (on_new_file_removed) on_new_file_removed(name);
    return;
  }
  if (on_save_discarded) on_save_discarded(name);
}

}  // namespace kal
