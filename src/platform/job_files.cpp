// Job files: a save writes a temporary file beside the job file and renames it over the
// job file when every write succeeded, so that an interrupted or failed save never
// leaves a job file cut short.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

mode_t current_umask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

// The folder's entry for a renamed file reaches the disk too.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// When this program started: a temporary file of a save last written before then was
// left by a save that was killed.
const std::time_t kStarted = std::time(nullptr);

constexpr std::string_view kCopyPrefix = ".kalvori-copy-";
// The list of the renames of a save of several files: ".kalvori-save-XXXXXX", holding
// for each file its temporary path and its path, each ended by a NUL, then kListEnd.
// A save whose files all stand in one folder under temporary names of one unique part,
// ".NAME~XXXXXX", needs no list: its commit renames the last of them to
// ".kalvori-save-XXXXXX.NAME", which stands for the renames of them all.
constexpr std::string_view kListPrefix = ".kalvori-save-";
constexpr std::string_view kListEnd{"end\0", 4};
constexpr std::size_t kUniqueChars = 6;  // the letters and digits that make a temporary name unique

bool unique_chars(std::string_view t) {
  if (t.size() != kUniqueChars) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// The unique part of a temporary name ".NAME~XXXXXX".
std::string_view unique_part(std::string_view temp) {
  return temp.size() < kUniqueChars ? std::string_view() : temp.substr(temp.size() - kUniqueChars);
}

std::string_view file_of(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// The mark of a committed save: its unique part and the name its file goes under; nothing
// for any other name.
std::optional<std::pair<std::string_view, std::string_view>> commit_mark(std::string_view file) {
  if (file.substr(0, kListPrefix.size()) != kListPrefix) return std::nullopt;
  const std::string_view rest = file.substr(kListPrefix.size());
  if (rest.size() < kUniqueChars + 2 || rest[kUniqueChars] != '.' ||
      !unique_chars(rest.substr(0, kUniqueChars)))
    return std::nullopt;
  return std::make_pair(rest.substr(0, kUniqueChars), rest.substr(kUniqueChars + 1));
}

}  // namespace

// A name this program gives its temporary files: ".NAME~XXXXXX" for a job file NAME, or
// the copy's ".kalvori-copy-XXXXXX".
bool Files::is_own_temporary(std::string_view file) const {
  if (file.substr(0, kCopyPrefix.size()) == kCopyPrefix) return unique_chars(file.substr(kCopyPrefix.size()));
  // A list of renames is left only when cut short: a whole one is seen to before.
  if (file.substr(0, kListPrefix.size()) == kListPrefix) return unique_chars(file.substr(kListPrefix.size()));
  const std::size_t tilde = file.rfind('~');
  if (file.empty() || file[0] != '.' || tilde == std::string_view::npos || tilde < 2) return false;
  if (!unique_chars(file.substr(tilde + 1))) return false;
  const std::string_view job = file.substr(1, tilde - 1);
  const std::size_t dot = job.rfind('.');
  if (dot == std::string_view::npos) return false;
  for (const Sjis& e : job_exts_)
    if (equal_case_blind(e, job.substr(dot + 1))) return true;
  return false;
}

void Files::remove_stale_temporaries(const std::string& folder) const {
  finish_killed_saves(folder);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    if (!is_own_temporary(e->d_name)) continue;
    const std::string path = join_native(folder, e->d_name);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < kStarted)
      ::unlink(path.c_str());
  }
  ::closedir(d);
}

namespace {

// The pairs (temporary path, path) of a whole list of renames; nothing for a list cut
// short.
std::optional<std::vector<std::pair<std::string, std::string>>> rename_list_entries(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || bytes.size() > (1u << 20)) break;
    bytes.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  if (bytes.size() < kListEnd.size() || bytes.substr(bytes.size() - kListEnd.size()) != kListEnd)
    return std::nullopt;
  bytes.resize(bytes.size() - kListEnd.size());
  std::vector<std::string> parts;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t nul = bytes.find('\0', from);
    if (nul == std::string::npos) return std::nullopt;
    parts.push_back(bytes.substr(from, nul - from));
    from = nul + 1;
  }
  if (parts.size() % 2 != 0) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = 0; i < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
  return out;
}

}  // namespace

bool Files::finish_killed_saves(const std::string& folder) const {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  std::vector<std::string> lists, marks, temporaries;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view file = e->d_name;
    if (file.substr(0, kListPrefix.size()) == kListPrefix && unique_chars(file.substr(kListPrefix.size())))
      lists.push_back(join_native(folder, file));
    else if (commit_mark(file)) marks.emplace_back(file);
    else if (file.find('~') != std::string_view::npos) temporaries.emplace_back(file);
  }
  ::closedir(d);
  bool finished = false;
  for (const std::string& mark : marks) {
    const auto [unique, name] = *commit_mark(mark);
    // The mark's own file goes under its name last; only a job file's temporary name is
    // taken for it.
    const std::string own = "." + std::string(name) + "~" + std::string(unique);
    if (!is_own_temporary(own)) continue;
    finished = true;
    for (const std::string& temp : temporaries) {
      if (unique_part(temp) != unique || !is_own_temporary(temp) || temp.rfind(kCopyPrefix, 0) == 0 ||
          temp.rfind(kListPrefix, 0) == 0)
        continue;
      const std::string path = join_native(folder, temp);
      struct stat st;
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::rename(path.c_str(), join_native(folder, temp.substr(1, temp.size() - kUniqueChars - 2)).c_str());
    }
    ::rename(join_native(folder, mark).c_str(), join_native(folder, name).c_str());
    sync_folder(folder);
  }
  for (const std::string& list : lists) {
    const auto entries = rename_list_entries(list);
    if (!entries) continue;  // cut short: the save never came to its commit
    finished = true;
    // The renames that were not done yet, in their order; a file already renamed has
    // no temporary file left.
    // Only this program's temporary files, onto job files, in this folder.
    for (const auto& [temp, path] : *entries) {
      struct stat st;
      const std::string temp_name = temp.substr(temp.rfind('/') + 1);
      if (parent_of(temp) != folder || parent_of(path) != folder || !is_own_temporary(temp_name) ||
          temp_name.rfind(kCopyPrefix, 0) == 0 || temp_name.rfind(kListPrefix, 0) == 0)
        continue;
      if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::rename(temp.c_str(), path.c_str());
    }
    sync_folder(folder);
    ::unlink(list.c_str());
  }
  return finished;
}

std::optional<Files::Native> Files::settled(const Sjis& name, std::optional<Native> n) const {
  if (n && is_job_file(*n) && finish_killed_saves(parent_of(n->path))) return native(name);
  return n;
}

bool Files::is_job_file(const Native& n) const {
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

void Files::set_job_file_extensions(std::vector<Sjis> upper_exts) {
  job_exts_.clear();
  for (Sjis& e : upper_exts) {
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    if (!e.empty()) job_exts_.push_back(sjis_upper(e));
  }
}

void Files::set_work_folder(const Sjis& folder) {
  auto n = native(folder);
  work_native_ = n ? normal_folder(n->path) : std::string();
}

int Files::injected_fault(Step step, const std::string& path) const {
  return fault_for_test ? fault_for_test(step, path) : 0;
}

void Files::open_job_file(const Native& n, int channel, Loc at) {
  std::string target = n.path;
  struct stat st;
  const bool existing = ::stat(target.c_str(), &st) == 0;
  if (existing) {
    if (!S_ISREG(st.st_mode)) {
      fail_system(EISDIR, target, at);
      return;
    }
    // Through a link the file it names is replaced; the link stays.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
    // A file the user may not write is not replaced either.
    if (::access(target.c_str(), W_OK) != 0) {
      fail_system(errno, target, at);
      return;
    }
  }
  const std::string folder = parent_of(target);
  remove_stale_temporaries(folder);
  std::string temp = join_native(folder, "." + target.substr(target.rfind('/') + 1) + "~XXXXXX");
  int fd = -1;
  if (int e = injected_fault(Step::Create, target)) {
    errno = e;
  } else {
    // A later file of a save of several takes the unique part of the first one's
    // temporary name where it can, so that one mark commits them all.
    if (holding_ && !held_.empty() && parent_of(held_.front().temp) == folder) {
      std::string sibling = temp;
      sibling.replace(sibling.size() - kUniqueChars, kUniqueChars, unique_part(held_.front().temp));
      fd = ::open(sibling.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) temp = std::move(sibling);
    }
    if (fd < 0) fd = ::mkostemp(temp.data(), O_CLOEXEC);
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
    fail_system(err, target, at);
    return;
  }
  ::fchmod(fd, existing ? (st.st_mode & 07777) : (0666 & ~current_umask()));
  auto c = std::make_unique<Channel>();
  c->mode = FileMode::Output;
  c->path = target;
  c->name = n.name;
  c->fd = fd;
  c->temp = temp;
  channels_[channel] = std::move(c);
}

// The job file's channel after its last bytes were handed to the system: on the disk
// and renamed over the job file, or removed when a write failed. Gives the number of a
// failure met here (0 when none).
int Files::finish_job_file(Channel& c, Loc at) {
  int err = 0;
  if (!c.failed && holding_) {
    // A file of a save of several is flushed at the commit, with the others: its last
    // bytes go on their way to the disk now, while the next file is written.
    ::sync_file_range(c.fd, static_cast<off_t>(c.on_way), 0, SYNC_FILE_RANGE_WRITE);
    held_.push_back({c.temp, c.path, c.name, c.fd});
    return 0;
  }
  if (!c.failed) {
    if (int e = injected_fault(Step::Sync, c.path)) {
      err = e;
    } else if (::fsync(c.fd) != 0) {
      err = errno;
    }
  }
  if (::close(c.fd) != 0 && !err) err = errno;
  if (!c.failed && !err) {
    if (int e = injected_fault(Step::Rename, c.path)) {
      err = e;
    } else if (::rename(c.temp.c_str(), c.path.c_str()) != 0) {
      err = errno;
    }
    if (!err) {
      sync_folder(parent_of(c.path));
      pending_name_used(c.path);
      return 0;
    }
  }
  c.failed = true;
  if (holding_) held_failed_ = true;
  ::unlink(c.temp.c_str());
  int number = err ? system_failure(err, c.path, at) : 0;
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

void Files::make_for_save(const Sjis& name, int channel, Loc at) {
  made_.reset();
  auto n = native(name);
  if (n && is_job_file(*n)) {
    // Opened as a save opens it (which tells whether its folder may be written), but its
    // temporary file is dropped at once: the name waits for the save's whole file.
    open(name, FileMode::Output, channel, at);
    if (!is_open(channel)) return;
    std::unique_ptr<Channel> c = std::move(channels_[channel]);
    ::close(c->fd);
    ::unlink(c->temp.c_str());
    MadeFile m;
    m.path = c->path;
    m.name = c->name;
    m.on_disk = false;
    made_ = m;
    return;
  }
  open(name, FileMode::Output, channel, at);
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
    const int fd = ::open(made_->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  if (::unlink(m->path.c_str()) != 0) return false;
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

void Files::begin_job_save() {
  discard_held();
  holding_ = true;
}

void Files::discard_held() {
  std::vector<HeldFile> held = std::move(held_);
  held_.clear();
  holding_ = held_failed_ = false;
  for (const HeldFile& h : held) {
    if (h.fd >= 0) ::close(h.fd);
    ::unlink(h.temp.c_str());
    tell_discarded(h.path, h.name);
  }
}

int Files::write_rename_list(const std::vector<HeldFile>& held, std::string& list) const {
  const std::string folder = parent_of(held.front().path);
  if (int e = injected_fault(Step::Commit, held.front().path)) return e;
  list = join_native(folder, std::string(kListPrefix) + "XXXXXX");
  const int fd = ::mkostemp(list.data(), O_CLOEXEC);
  if (fd < 0) {
    list.clear();
    return errno;
  }
  std::string bytes;
  for (const HeldFile& h : held) {
    bytes += h.temp;
    bytes += '\0';
    bytes += h.path;
    bytes += '\0';
  }
  bytes += kListEnd;
  int err = 0;
  for (std::size_t done = 0; done < bytes.size() && !err;) {
    ssize_t w = -1;
    if (int e = injected_fault(Step::Write, list)) {
      errno = e;
    } else {
      w = ::write(fd, bytes.data() + done, bytes.size() - done);
    }
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      err = w < 0 ? errno : ENOSPC;
    } else {
      done += static_cast<std::size_t>(w);
    }
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) {
    ::unlink(list.c_str());
    list.clear();
    return err;
  }
  // The list is on the disk before the first rename.
  sync_folder(folder);
  return 0;
}

bool Files::can_mark_commit(const std::vector<HeldFile>& held) const {
  const std::string folder = parent_of(held.front().temp);
  const std::string_view unique = unique_part(held.front().temp);
  for (const HeldFile& h : held)
    if (parent_of(h.temp) != folder || unique_part(h.temp) != unique || parent_of(h.path) != folder)
      return false;
  // The mark must be a name the folder takes, and the unique part the save's alone there:
  // the next look renames every temporary file that has it.
  if (kListPrefix.size() + kUniqueChars + 1 + file_of(held.back().path).size() > 255) return false;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  std::size_t sharing = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view file = e->d_name;
    if (file.find(unique) != std::string_view::npos) ++sharing;
  }
  ::closedir(d);
  return sharing == held.size();
}

int Files::mark_commit(const std::vector<HeldFile>& held, std::string& mark) const {
  const std::string folder = parent_of(held.front().path);
  if (int e = injected_fault(Step::Commit, held.front().path)) return e;
  const std::string target =
      join_native(folder, std::string(kListPrefix) + std::string(unique_part(held.back().temp)) + "." +
                              std::string(file_of(held.back().path)));
  if (::rename(held.back().temp.c_str(), target.c_str()) != 0) return errno;
  mark = target;
  // The mark is on the disk before the first rename.
  sync_folder(folder);
  return 0;
}

void Files::commit_job_save(Loc at) {
  if (held_failed_) {
    discard_held();
    return;
  }
  std::vector<HeldFile> held = std::move(held_);
  held_.clear();
  holding_ = false;
  std::size_t done = 0;
  int err = 0;
  // Every file is whole on the disk before anything is renamed.
  std::size_t failed = held.size();
  for (std::size_t i = 0; i < held.size(); ++i) {
    HeldFile& h = held[i];
    int e = injected_fault(Step::Sync, h.path);
    if (!e && ::fsync(h.fd) != 0) e = errno;
    if (::close(h.fd) != 0 && !e) e = errno;
    h.fd = -1;
    if (e && !err) {
      err = e;
      failed = i;
    }
  }
  // From the mark or the list on the disk, the save is made: a program killed before all
  // its renames are done leaves them to the next look at the folder.
  std::string list, mark;
  if (!err && held.size() > 1) {
    failed = 0;
    if (can_mark_commit(held)) err = mark_commit(held, mark);
    else err = write_rename_list(held, list);
  }
  const bool committed = !list.empty() || !mark.empty();
  // The last file waits under the mark.
  if (!mark.empty()) held.back().temp = mark;
  if (err) {
    // Nothing was renamed: every old file stays. The file that failed is named first.
    std::rotate(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(failed), held.end());
    for (const HeldFile& h : held) {
      ::unlink(h.temp.c_str());
      tell_discarded(h.path, h.name);
    }
    fail_system(err, held.front().path, at);
    return;
  }
  for (; done < held.size(); ++done) {
    const HeldFile& h = held[done];
    if (int e = injected_fault(Step::Rename, h.path)) {
      err = e;
    } else if (::rename(h.temp.c_str(), h.path.c_str()) != 0) {
      err = errno;
      // Another program that looked at the folder meanwhile did this rename for the save.
      if (err == ENOENT && committed && !path_exists(h.temp) && path_exists(h.path)) err = 0;
    }
    if (err) break;
    pending_name_used(h.path);
  }
  // The renames done reach the disk with one flush of each folder, before the list goes:
  // until then the list on the disk stands for any of them that did not.
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < done; ++i) {
    std::string folder = parent_of(held[i].path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  for (const std::string& folder : folders) sync_folder(folder);
  if (committed) {
    // (A program killed here leaves a list whose renames are all done, or no mark.)
    injected_fault(Step::Settle, held.front().path);
    if (!list.empty()) ::unlink(list.c_str());
  }
  if (!err) return;
  // Broken off half-way: each file is named with what became of it.
  for (std::size_t i = 0; i < done; ++i)
    if (on_save_replaced) on_save_replaced(held[i].name);
  // The mark goes first: the next look must not take up renames this save gave up.
  if (!mark.empty()) ::unlink(mark.c_str());
  for (std::size_t i = done; i < held.size(); ++i) {
    ::unlink(held[i].temp.c_str());
    tell_discarded(held[i].path, held[i].name);
  }
  fail_system(err, held[done].path, at);
}

}  // namespace kal
