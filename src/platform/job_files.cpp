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

// The list of the renames of a save of several files: ".kalvori-save-JOB~XXXXXX" beside
// the first file as the save named it, JOB the job's name without its extension (cut to
// what a file name holds). Its fields, each ended by a NUL: kListStart; for each rename
// its kind (kFileRename, a temporary file to its job file; kAsideRename, a job file to
// its name with "~"), the job file's name as the save named it, the path that name
// resolved to, the name of the file renamed in that path's folder, that file's size in
// decimal and its digest; then kListEnd and the digest of every byte before kListEnd.
constexpr std::string_view kListPrefix = ".kalvori-save-";
constexpr std::string_view kListStart = "kalvori save 1";
constexpr std::string_view kListEnd = "end";
constexpr std::string_view kFileRename = "file";
constexpr std::string_view kAsideRename = "aside";
constexpr std::size_t kFieldsPerRename = 6;
constexpr std::size_t kUniqueChars = 6;  // the letters and digits that make a temporary name unique
constexpr std::size_t kLongestFileName = 255;
constexpr std::size_t kLongestList = std::size_t{1} << 20;

bool unique_chars(std::string_view t) {
  if (t.size() != kUniqueChars) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

std::string_view file_of(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// A file's name without its extension.
std::string_view stem_of(std::string_view file) { return file.substr(0, file.rfind('.')); }

// The job's name as a list's name holds it.
std::string_view list_stem(std::string_view stem) {
  return stem.substr(0, std::min(stem.size(), kLongestFileName - kListPrefix.size() - 1 - kUniqueChars));
}

// Whether `file` is named as a list of the job `stem`.
bool is_list_of(std::string_view file, std::string_view stem) {
  if (file.substr(0, kListPrefix.size()) != kListPrefix) return false;
  const std::string_view rest = file.substr(kListPrefix.size());
  if (rest.size() < kUniqueChars + 1 || rest[rest.size() - kUniqueChars - 1] != '~' ||
      !unique_chars(rest.substr(rest.size() - kUniqueChars)))
    return false;
  return equal_case_blind(rest.substr(0, rest.size() - kUniqueChars - 1), list_stem(stem));
}

// Whether `temp` is named as a temporary file of a save of `file`: ".FILE~XXXXXX".
bool is_temporary_of(std::string_view temp, std::string_view file) {
  return temp.size() == file.size() + 2 + kUniqueChars && temp[0] == '.' &&
         temp.substr(1, file.size()) == file && temp[file.size() + 1] == '~' &&
         unique_chars(temp.substr(file.size() + 2));
}

std::optional<std::string> real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string out = real;
  std::free(real);
  return out;
}

// The file a job file's name stands for, as a save replaces it: the file a link names
// (a save replaces that file and keeps the link), or else the name in its folder with
// every link of the folder's path followed.
std::optional<std::string> resolved_name(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    if (auto real = real_path(path)) return real;
  auto folder = real_path(parent_of(path));
  if (!folder) return std::nullopt;
  return join_native(*folder, file_of(path));
}

bool read_all(int fd, std::string& bytes, std::size_t most) {
  char buf[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    bytes.append(buf, static_cast<std::size_t>(r));
    if (bytes.size() > most) return false;
  }
}

enum class Holding { Whole, Missing, Other };

// Whether `path` is a regular file (not a link) holding `size` bytes of digest `digest`;
// `own`: and of this user.
Holding holds(const std::string& path, std::uint64_t size, std::string_view digest, bool own) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Holding::Missing : Holding::Other;
  struct stat st;
  bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!own || st.st_uid == ::geteuid()) &&
               static_cast<std::uint64_t>(st.st_size) == size;
  if (whole) {
    ContentDigest d;
    char buf[65536];
    std::uint64_t got = 0;
    for (;;) {
      const ssize_t r = ::read(fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        whole = r == 0;
        break;
      }
      got += static_cast<std::uint64_t>(r);
      d.add(std::string_view(buf, static_cast<std::size_t>(r)));
    }
    whole = whole && got == size && d.hex() == digest;
  }
  ::close(fd);
  return whole ? Holding::Whole : Holding::Other;
}

// The renames a list's bytes give; nothing for bytes that are not a whole list.
struct ListedRename {
  bool aside = false;
  std::string named, target, from;
  std::uint64_t size = 0;
  std::string digest;
};

bool is_digest(std::string_view d) {
  return d.size() == 16 && d.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::optional<std::vector<ListedRename>> parse_list(std::string_view bytes) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t nul = bytes.find('\0', from);
    if (nul == std::string_view::npos) return std::nullopt;
    fields.push_back(bytes.substr(from, nul - from));
    from = nul + 1;
  }
  if (fields.size() < 3 || fields.front() != kListStart || fields[fields.size() - 2] != kListEnd ||
      (fields.size() - 3) % kFieldsPerRename != 0 || !is_digest(fields.back()))
    return std::nullopt;
  const std::size_t body = bytes.size() - kListEnd.size() - 1 - fields.back().size() - 1;
  if (content_digest_hex(bytes.substr(0, body)) != fields.back()) return std::nullopt;
  std::vector<ListedRename> out;
  for (std::size_t i = 1; i + 2 < fields.size(); i += kFieldsPerRename) {
    ListedRename r;
    if (fields[i] != kFileRename && fields[i] != kAsideRename) return std::nullopt;
    r.aside = fields[i] == kAsideRename;
    r.named = fields[i + 1];
    r.target = fields[i + 2];
    r.from = fields[i + 3];
    const std::string_view size = fields[i + 4];
    if (size.empty() || size.size() > 18 || size.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    for (char c : size) r.size = r.size * 10 + static_cast<std::uint64_t>(c - '0');
    if (!is_digest(fields[i + 5])) return std::nullopt;
    r.digest = fields[i + 5];
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace

void Files::remove_temporary(const std::string& temp, std::uint64_t device, std::uint64_t inode) {
  struct stat st;
  if (::lstat(temp.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == device &&
      static_cast<std::uint64_t>(st.st_ino) == inode)
    ::unlink(temp.c_str());
}

bool Files::is_job_file_of(std::string_view file, std::string_view stem) const {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || file.find('/') != std::string_view::npos ||
      !equal_case_blind(file.substr(0, dot), stem))
    return false;
  for (const Sjis& e : job_exts_)
    if (equal_case_blind(e, file.substr(dot + 1))) return true;
  return false;
}

bool Files::finish_killed_saves(const std::string& named) const {
  const std::string folder = parent_of(named);
  const std::string_view stem = stem_of(file_of(named));
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  std::vector<std::string> lists;
  while (const dirent* e = ::readdir(d))
    if (is_list_of(e->d_name, stem)) lists.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(lists.begin(), lists.end());
  bool finished = false;
  for (const std::string& list : lists)
    if (finish_killed_save(folder, stem, list)) finished = true;
  return finished;
}

bool Files::finish_killed_save(const std::string& folder, std::string_view stem,
                               const std::string& list) const {
  // The list: a regular file of this user, not a link, whole.
  const std::string list_path = join_native(folder, list);
  const int fd = ::open(list_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  std::string bytes;
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    read_all(fd, bytes, kLongestList);
  ::close(fd);
  if (!read) return false;
  const auto listed = parse_list(bytes);
  // Cut short: the save never came to its commit. (A list of no rename is no save's.)
  if (!listed || listed->empty()) return false;
  // Each rename proven: onto one of this job's files, where its name resolves now, from a
  // file beside it that holds what the list says; or done already.
  struct Todo {
    std::string from, to, named;
  };
  std::vector<Todo> todo;
  std::vector<std::string> mine;
  std::set<std::string> targets;
  bool proven = true;
  for (const ListedRename& r : *listed) {
    if (!is_job_file_of(r.named, stem)) {
      proven = false;
      continue;
    }
    const std::string named = join_native(folder, r.named);
    mine.push_back(named);
    const auto now = resolved_name(named);
    const std::string_view file = file_of(r.target);
    if (!now || *now != r.target || !targets.insert(r.target).second ||
        !(r.aside ? r.from == std::string(file) + "~" : is_temporary_of(r.from, file))) {
      proven = false;
      continue;
    }
    const std::string from = join_native(parent_of(r.target), r.from);
    // A temporary file is this user's; a line file set aside is the job's, whoever's.
    const std::string& before = r.aside ? r.target : from;
    const std::string& after = r.aside ? from : r.target;
    const Holding waiting = holds(before, r.size, r.digest, !r.aside);
    if (waiting == Holding::Whole) {
      todo.push_back({before, after, named});
    } else if (waiting != Holding::Missing || holds(after, r.size, r.digest, false) != Holding::Whole) {
      proven = false;
    }
  }
  if (!proven) {
    if (!mine.empty() && lists_told_.insert(list_path).second && on_killed_save_left)
      for (const std::string& named : mine) on_killed_save_left(utf8_to_sjis(named));
    return false;
  }
  std::vector<std::string> done, folders = {folder};
  bool whole = true;
  for (const Todo& t : todo) {
    if (::rename(t.from.c_str(), t.to.c_str()) != 0) {
      whole = false;
      break;
    }
    done.push_back(t.named);
    const std::string f = parent_of(t.to);
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  }
  for (const std::string& f : folders) sync_folder(f);
  // A rename that failed is left to the next look.
  if (whole) {
    ::unlink(list_path.c_str());
    sync_folder(folder);
  }
  if (on_killed_save_finished)
    for (const std::string& named : done) on_killed_save_finished(utf8_to_sjis(named));
  return !done.empty();
}

std::optional<Files::Native> Files::settled(const Sjis& name, std::optional<Native> n) const {
  if (n && is_job_file(*n) && finish_killed_saves(n->path)) return native(name);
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
  finish_killed_saves(n.path);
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
  std::string temp = join_native(folder, "." + target.substr(target.rfind('/') + 1) + "~XXXXXX");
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
    fail_system(err, target, at);
    return;
  }
  ::fchmod(fd, existing ? (st.st_mode & 07777) : (0666 & ~current_umask()));
  auto c = std::make_unique<Channel>();
  c->mode = FileMode::Output;
  c->path = target;
  c->named = n.path;
  c->name = n.name;
  c->fd = fd;
  c->temp = temp;
  if (::fstat(fd, &st) == 0) {
    c->temp_device = static_cast<std::uint64_t>(st.st_dev);
    c->temp_inode = static_cast<std::uint64_t>(st.st_ino);
  }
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
    held_.push_back(
        {c.temp, c.path, c.named, c.name, c.fd, c.temp_device, c.temp_inode, c.handed, c.digest.hex()});
    return 0;
  }
  if (!c.failed) {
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
  remove_temporary(c.temp, c.temp_device, c.temp_inode);
  if (c.fd >= 0) ::close(c.fd);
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
    remove_temporary(c->temp, c->temp_device, c->temp_inode);
    ::close(c->fd);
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
  aside_.reset();
  holding_ = held_failed_ = false;
  for (const HeldFile& h : held) {
    remove_temporary(h.temp, h.temp_device, h.temp_inode);
    if (h.fd >= 0) ::close(h.fd);
    tell_discarded(h.path, h.name);
  }
}

void Files::set_aside_at_commit(const Sjis& name, std::function<void()> done, Loc at) {
  auto n = file_name(name, at);
  if (!n) return;
  struct stat st;
  if (::stat(n->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (holding_) {
    aside_ = SetAside{n->path, n->name, std::move(done)};
    return;
  }
  const auto target = resolved_name(n->path);
  if (!target) return;
  if (::rename(target->c_str(), (*target + "~").c_str()) != 0) {
    fail_system(errno, *target, at);
    return;
  }
  sync_folder(parent_of(*target));
  if (done) done();
}

int Files::write_rename_list(const std::vector<Rename>& renames, std::string& list) const {
  const std::string& first = renames.front().named;
  const std::string folder = parent_of(first);
  if (int e = injected_fault(Step::Commit, renames.front().to)) return e;
  list = join_native(folder,
                     std::string(kListPrefix) + std::string(list_stem(stem_of(file_of(first)))) + "~XXXXXX");
  const int fd = ::mkostemp(list.data(), O_CLOEXEC);
  if (fd < 0) {
    list.clear();
    return errno;
  }
  std::string bytes;
  auto field = [&](std::string_view f) {
    bytes += f;
    bytes += '\0';
  };
  field(kListStart);
  for (const Rename& r : renames) {
    field(r.aside ? kAsideRename : kFileRename);
    field(file_of(r.named));
    field(r.target);
    field(file_of(r.aside ? r.to : r.from));
    field(std::to_string(r.size));
    field(r.digest);
  }
  const std::string digest = content_digest_hex(bytes);
  field(kListEnd);
  field(digest);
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

void Files::commit_job_save(Loc at) {
  if (held_failed_) {
    discard_held();
    return;
  }
  std::vector<HeldFile> held = std::move(held_);
  held_.clear();
  std::optional<SetAside> aside = std::move(aside_);
  aside_.reset();
  holding_ = false;
  int err = 0;
  // Every file is whole on the disk before anything is renamed. Each stays open until the
  // commit ends, so that no other file can take its place under the same number.
  std::size_t failed = held.size();
  for (std::size_t i = 0; i < held.size(); ++i) {
    HeldFile& h = held[i];
    int e = injected_fault(Step::Sync, h.path);
    if (!e && ::fsync(h.fd) != 0) e = errno;
    if (e && !err) {
      err = e;
      failed = i;
    }
  }
  auto close_held = [&held] {
    for (HeldFile& h : held) {
      ::close(h.fd);
      h.fd = -1;
    }
  };
  // And each is still the file this save made under its temporary name: one taken away
  // or put there by another hand fails the save.
  for (std::size_t i = 0; i < held.size() && !err; ++i) {
    struct stat st;
    if (::lstat(held[i].temp.c_str(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_dev) != held[i].temp_device ||
        static_cast<std::uint64_t>(st.st_ino) != held[i].temp_inode) {
      err = ENOENT;
      failed = i;
    }
  }
  std::vector<Rename> renames;
  for (const HeldFile& h : held) {
    Rename r;
    r.named = h.named;
    r.target = resolved_name(h.path).value_or(h.path);
    r.from = h.temp;
    r.to = h.path;
    r.size = h.size;
    r.digest = h.digest;
    renames.push_back(std::move(r));
  }
  // The old line file of a save that writes none goes aside with the save; its bytes
  // are what the list proves it by.
  if (aside && !held.empty() && !err) {
    const auto target = resolved_name(aside->path);
    const int fd = target ? ::open(target->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    struct stat st;
    std::string bytes;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_all(fd, bytes, kMaxJobFile)) {
      Rename r;
      r.aside = true;
      r.named = aside->path;
      r.target = *target;
      r.from = *target;
      r.to = *target + "~";
      r.size = bytes.size();
      r.digest = content_digest_hex(bytes);
      renames.push_back(std::move(r));
    } else {
      aside.reset();
    }
    if (fd >= 0) ::close(fd);
  } else {
    aside.reset();  // nothing saved, nothing goes aside
  }
  // From the list on the disk, the save is made: a program killed before all its renames
  // are done leaves them to the next look at the job.
  std::string list;
  if (!err && renames.size() > 1) {
    failed = 0;
    err = write_rename_list(renames, list);
  }
  if (err) {
    // Nothing was renamed: every old file stays. The file that failed is named first.
    std::rotate(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(failed), held.end());
    for (const HeldFile& h : held) remove_temporary(h.temp, h.temp_device, h.temp_inode);
    close_held();
    for (const HeldFile& h : held) tell_discarded(h.path, h.name);
    fail_system(err, held.front().path, at);
    return;
  }
  std::size_t done = 0;
  for (; done < renames.size(); ++done) {
    const Rename& r = renames[done];
    if (int e = injected_fault(Step::Rename, r.to)) {
      err = e;
    } else if (::rename(r.from.c_str(), r.to.c_str()) != 0) {
      err = errno;
      // Another program that looked at the job meanwhile did this rename for the save.
      if (err == ENOENT && !list.empty() && !path_exists(r.from) &&
          holds(r.to, r.size, r.digest, false) == Holding::Whole)
        err = 0;
    }
    if (err) break;
    if (!r.aside) pending_name_used(r.to);
  }
  // The renames done reach the disk with one flush of each folder, before the list goes:
  // until then the list on the disk stands for any of them that did not.
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < done; ++i) {
    std::string folder = parent_of(renames[i].to);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  for (const std::string& folder : folders) sync_folder(folder);
  if (!list.empty()) {
    // (A program killed here leaves a list whose renames are all done.)
    injected_fault(Step::Settle, held.front().path);
    // The list goes first when the save gives up: the next look must not take up renames
    // this save gave up.
    ::unlink(list.c_str());
  }
  if (!err) {
    close_held();
    if (aside && aside->done) aside->done();
    return;
  }
  // Broken off half-way: each file is named with what became of it.
  for (std::size_t i = done; i < held.size(); ++i)
    remove_temporary(held[i].temp, held[i].temp_device, held[i].temp_inode);
  close_held();
  for (std::size_t i = 0; i < done && i < held.size(); ++i)
    if (on_save_replaced) on_save_replaced(held[i].name);
  for (std::size_t i = done; i < held.size(); ++i) tell_discarded(held[i].path, held[i].name);
  fail_system(err, renames[done].to, at);
}

}  // namespace kal
