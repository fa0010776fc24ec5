// Channel input: what is read (regular files only), the pair of a job read together, the
// line and field rules, the end of a file and its length.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "files_internal.h"
#include "platform/number_text.h"

namespace kal {

using namespace file_detail;

namespace {

// The bytes a line ends at (a CR LF pair is one line end).
constexpr char kLineEnds[] = {kCr, kLf, '\0'};

// Field input: is the text a number as a field must spell it (sign, digits with one
// point, an exponent "E" or "D"; or "&H" hex, "&O" or "&" octal)?
bool spells_number(std::string_view t) {
  std::size_t i = 0;
  if (!t.empty() && t[0] == '&') {
    i = 1;
    bool hex = false;
    if (i < t.size() && (t[i] == 'H' || t[i] == 'h')) {
      hex = true;
      ++i;
    } else if (i < t.size() && (t[i] == 'O' || t[i] == 'o')) {
      ++i;
    }
    if (i == t.size()) return false;
    for (; i < t.size(); ++i) {
      char c = t[i];
      bool ok = hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '7');
      if (!ok) return false;
    }
    return true;
  }
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  }
  return i == t.size();
}

// Reads one field at c.pos (the channel is for input and not at its end). `numeric`
// applies the number rule: a blank after the number ends it.
struct FieldReader {
  std::string& d;
  std::size_t& pos;

  bool end() const { return pos >= d.size(); }
  bool final_ctrl_z() const { return pos + 1 == d.size() && d[pos] == kCtrlZ; }
  void skip_nuls() {
    while (!end() && d[pos] == 0) ++pos;
  }
  void skip_blanks() {
    while (!end() && (d[pos] == ' ' || d[pos] == 0)) ++pos;
  }
  // A line end: a CR LF pair, an LF or a CR alone.
  static bool line_end(char b) { return b == kCr || b == kLf; }
  // Consumes a line end (a CR and an LF right after it as one).
  void take_line_end() {
    const bool cr = d[pos] == kCr;
    ++pos;
    if (cr && !end() && d[pos] == kLf) ++pos;
  }
  bool separator(char b) const { return b == ',' || b == ':'; }

  // false: the field is missing (error 54).
  bool read(bool numeric, Sjis& text) {
    skip_blanks();
    if (end() || final_ctrl_z()) return false;
    if (d[pos] == '"') {
      ++pos;
      while (!end()) {
        char b = d[pos];
        if (b == '"') {
          ++pos;
          break;
        }
        if (line_end(b) || final_ctrl_z()) break;  // the line end below closes the field
        ++pos;
        if (b != 0) text += b;
      }
      skip_blanks();
      if (end()) return true;
      if (final_ctrl_z()) {
        ++pos;
      } else if (line_end(d[pos])) {
        take_line_end();
      } else {
        ++pos;  // a separator, or any other byte, which is lost
      }
      return true;
    }
    while (!end()) {
      char b = d[pos];
      if (separator(b)) {
        ++pos;
        break;
      }
      if (line_end(b)) {
        take_line_end();
        break;
      }
      if (final_ctrl_z()) {
        ++pos;
        break;
      }
      if (numeric && b == ' ') {
        skip_blanks();
        if (end()) break;
        if (separator(d[pos])) {
          ++pos;
        } else if (line_end(d[pos])) {
          take_line_end();
        } else if (final_ctrl_z()) {
          ++pos;
        }
        break;
      }
      ++pos;
      if (b != 0) text += b;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return true;
  }
};

// The lines of a text as it is read, for the first one longer than a limit: a line ends
// at a CR, an LF or both.
struct LineWatch {
  std::size_t most = 0;               // 0: no limit
  std::size_t run = 0;                // the bytes of the line being read so far
  std::size_t seen = 0;               // the bytes taken so far
  std::size_t too_long = Sjis::npos;  // a place in the first line past the limit, from the start

  // Takes the next bytes; false once a line passed the limit.
  bool take(const char* p, std::size_t n) {
    if (most == 0) return true;
    const char* const begin = p;
    const char* const end = p + n;
    // The text is looked at in windows of the bytes the current line may still take and
    // one more: a window without a CR or LF holds a line too long (or ends the bytes); in
    // any other every line up to its last CR or LF fits, and the next line starts there.
    while (p < end) {
      const std::size_t room = most - run;
      const std::size_t window = std::min(room + 1, static_cast<std::size_t>(end - p));
      const char* last_end = static_cast<const char*>(::memrchr(p, kLf, window));
      const char* const after = last_end ? last_end + 1 : p;
      if (const void* cr = ::memrchr(after, kCr, static_cast<std::size_t>(p + window - after)))
        last_end = static_cast<const char*>(cr);
      if (!last_end) {
        if (window > room) {
          too_long = seen + static_cast<std::size_t>(p - begin);
          return false;
        }
        run += window;
        break;
      }
      run = 0;
      p = last_end + 1;
    }
    seen += n;
    return true;
  }
};

// The number (from 1) of the line at `pos`: each LF, and each CR not followed by an LF,
// before it ended one.
long line_at(std::string_view d, std::size_t pos) {
  long line = 1;
  for (std::size_t i = 0; i < pos && i < d.size(); ++i)
    if (d[i] == kLf || (d[i] == kCr && (i + 1 >= d.size() || d[i + 1] != kLf))) ++line;
  return line;
}

// Reads what is left of `fd` into `bytes` (a file that grows meanwhile is read on, up to
// `most_bytes`), stopping as soon as `watch` meets a line too long: 0, or the errno of a
// failure (EFBIG for a file grown past `most_bytes`).
// `taken`: bytes read earlier, in place of `fd`.
int read_rest(int fd, std::size_t size, std::string& bytes, LineWatch& watch, std::size_t most_bytes,
              const std::string* taken) {
  // The whole size at once only when no line is watched: a file of one endless line is
  // never held whole.
  bytes.reserve(watch.most == 0 ? size : std::min<std::size_t>(size, std::size_t{1} << 20));
  bytes.clear();
  char own[65536];
  std::size_t from = 0;
  for (;;) {
    const char* buf = own;
    ssize_t r = 0;
    if (taken) {
      r = static_cast<ssize_t>(std::min(sizeof own, taken->size() - from));
      buf = taken->data() + from;
      from += static_cast<std::size_t>(r);
    } else {
      r = ::read(fd, own, sizeof own);
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) break;
    if (bytes.size() + static_cast<std::size_t>(r) > most_bytes) return EFBIG;
    bytes.append(buf, static_cast<std::size_t>(r));
    if (!watch.take(buf, static_cast<std::size_t>(r))) break;
  }
  return 0;
}

}  // namespace

namespace file_detail {

int open_regular(const std::string& path, mode_t& kind) {
  kind = 0;
  // The type is known before the opening, which could wait (a pipe) or act (a port).
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    kind = st.st_mode & S_IFMT;
    return -1;
  }
  // Without waiting even when the name was changed into a pipe meanwhile.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    kind = st.st_mode & S_IFMT;
    return -1;
  }
  return fd;
}

}  // namespace file_detail

bool Files::read_input(const Native& n, std::string& bytes, bool raise, Loc at, const std::string* taken) {
  const bool job = is_job_file(n);
  mode_t kind = 0;
  const int fd = taken ? -2 : open_regular(n.path, kind);
  if (fd == -1) {
    // The name the save dialog chose, still waiting for its save, is an empty file.
    if (kind == 0 && errno == ENOENT && is_pending_name(n.path)) {
      bytes.clear();
      return true;
    }
    if (!raise) return false;
    if (kind == 0) {
      fail_system(errno, n.path, at);
    } else if (S_ISDIR(kind)) {
      fail_system(EISDIR, n.path, at);
    } else {
      fail_for(55, not_a_file_reason(kind), n.path, at);
    }
    return false;
  }
  struct stat st;
  const std::size_t size = taken                   ? taken->size()
                           : ::fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size)
                                                   : 0;
  if (job && size > kMaxJobFile) {
    if (fd >= 0) ::close(fd);
    note_refused_read(n.path, too_large_reason());
    fail_for(7, too_large_reason(), n.path, at);
    return false;
  }
  // A text in UTF-8 takes up to three bytes for one byte of its Shift-JIS form: while it is
  // read, its lines are watched for three times the length, and measured again once the
  // whole text is in that form.
  LineWatch watch;
  if (job) watch.most = 3 * kMaxLine;
  int err = 0;
  try {
    err = read_rest(fd, size, bytes, watch, job ? kMaxJobFile : bytes.max_size(), taken);
  } catch (const std::bad_alloc&) {
    err = ENOMEM;
  }
  if (fd >= 0) ::close(fd);
  if (err) std::string().swap(bytes);
  if (watch.too_long != Sjis::npos) {
    const long line = line_at(bytes, watch.too_long);
    std::string().swap(bytes);
    note_refused_read(n.path, long_line_reason(line));
    fail_for(15, long_line_reason(line), n.path, at);
    return false;
  }
  if (err == EFBIG && job) {
    note_refused_read(n.path, too_large_reason());
    fail_for(7, too_large_reason(), n.path, at);
    return false;
  }
  if (err) {
    // Beyond the memory: a job file is always named, as the file too large is.
    if (!raise && !(job && err == ENOMEM)) return false;
    int number = system_failure(err, n.path, at);
    if (err == EIO) number = last_failure_->number = 54;  // a read fault
    rt_.fail(number, at);
    return false;
  }
  // A text an editor or another program saved in UTF-8 is read in Shift-JIS; one holding a
  // character Shift-JIS has no form for is refused, naming its line, before anything of it
  // is taken.
  const OutsideText outside = text_from_outside(bytes);
  if (outside.line_without_form > 0) {
    std::string().swap(bytes);
    const Sjis reason = no_sjis_form_reason(outside.line_without_form, outside.character);
    note_refused_read(n.path, reason);
    fail_for(13, reason, n.path, at);
    return false;
  }
  if (outside.both && on_text_encoding_chosen)
    on_text_encoding_chosen(encoding_chosen_words(outside, utf8_to_sjis(n.path)));
  if (job) {
    LineWatch exact;
    exact.most = kMaxLine;
    if (!exact.take(bytes.data(), bytes.size())) {
      const long line = line_at(bytes, exact.too_long);
      std::string().swap(bytes);
      note_refused_read(n.path, long_line_reason(line));
      fail_for(15, long_line_reason(line), n.path, at);
      return false;
    }
  }
  // Read whole now: a refusal before is forgotten.
  if (const auto found = not_whole_.find(resolved_name(n.path).value_or(n.path));
      found != not_whole_.end() && found->second.refused)
    not_whole_.erase(found);
  return true;
}

namespace {

// Whether `folder` holds a list of a save's renames (of any job).
bool holds_a_list(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d))
    if (std::string_view(e->d_name).substr(0, kListPrefix.size()) == kListPrefix) found = true;
  ::closedir(d);
  return found;
}

// The names of the lists of renames in `folder`, in order.
std::vector<std::string> list_names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d))
    if (std::string_view(e->d_name).substr(0, kListPrefix.size()) == kListPrefix)
      names.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// Whether a commit holds one of the lists `names` of `folder` now: it may be renaming the
// job's files while they are read.
bool a_commit_holds_a_list(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (list_held_by_a_commit(join_native(folder, name)).value_or(false)) return true;
  return false;
}

// How long a reading of a pair that crossed a commit waits before it reads the pair again,
// and how many readings a list that stays as it is (and no commit is seen to hold) holds up.
constexpr int kPairRereadMs = 5;
constexpr int kListStayingReadings = 4;

// The bytes of a regular file, read without a word: false for anything else.
bool quietly_read(const std::string& path, std::string& bytes) {
  mode_t kind = 0;
  const int fd = open_regular(path, kind);
  if (fd < 0) return false;
  const bool whole = read_all(fd, bytes, Files::kMaxJobFile);
  ::close(fd);
  return whole;
}

}  // namespace

namespace file_detail {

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

std::string identity_text(const FileIdentity& id) {
  if (!id.there) return {};
  return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.size) + ":" +
         std::to_string(id.modified_s) + "." + std::to_string(id.modified_ns) + ":" +
         std::to_string(id.changed_s) + "." + std::to_string(id.changed_ns);
}

}  // namespace file_detail

namespace {

// The digest of a file's content as a reading takes it (without a leading byte-order mark,
// UTF-8 in Shift-JIS).
std::string digest_as_read(std::string bytes) {
  text_from_outside(bytes);
  return content_digest_hex(bytes);
}

// The name a job file is known by: the file it resolves to, so that every spelling of the
// job (a link to it, a folder reached through a link, "..") is one.
std::string known_name(const std::string& path) { return resolved_name(path).value_or(path); }

}  // namespace

void Files::know_as_read(const std::string& path, const std::string& identity, std::string_view bytes) {
  known_[known_name(path)] = {identity, identity.empty() ? std::string() : content_digest_hex(bytes)};
}

void Files::note_refused_read(const std::string& path, const Sjis& reason) {
  struct stat st;
  const Sjis size = ::stat(path.c_str(), &st) == 0
                        ? std::to_string(static_cast<long long>(st.st_size)) + "バイト"
                        : Sjis("全部");
  not_whole_[known_name(path)] = {"読込めなかったファイルです（" + reason + "）。上書きすると、その内容（" +
                                      size + "）はすべて失われます",
                                  true};
}

void Files::note_partly_read(const Sjis& name, const Sjis& unread) {
  if (const auto n = native(name))
    not_whole_[known_name(n->path)] = {
        "全部は読込んでいないファイルです。上書きすると、読込んでいない" + unread + "が失われます", false};
}

void Files::forget_partly_read(const Sjis& name) {
  if (const auto n = native(name)) not_whole_.erase(known_name(n->path));
}

std::optional<Sjis> Files::not_read_whole(const Sjis& name) const {
  const auto n = native(name);
  if (!n) return std::nullopt;
  const auto found = not_whole_.find(known_name(n->path));
  if (found == not_whole_.end()) return std::nullopt;
  return found->second.words;
}

void Files::know_as_saved(const std::string& path, const std::string& digest) {
  // Replaced, the file holds what this run saved.
  not_whole_.erase(known_name(path));
  const FileIdentity id = identity_of(path);
  std::string bytes;
  known_[known_name(path)] = {identity_text(id), !id.there         ? std::string()
                                                 : !digest.empty() ? digest
                                                 : quietly_read(path, bytes)
                                                     ? digest_as_read(std::move(bytes))
                                                     : std::string()};
}

void Files::know_as_replaced(const std::string& path) {
  const std::string name = known_name(path);
  if (known_.count(name)) {
    know_as_saved(path);
  } else {
    not_whole_.erase(name);
  }
}

bool Files::changed_since_known(const std::string& path) const {
  const auto known = known_.find(known_name(path));
  if (known == known_.end()) return false;
  const FileIdentity now = identity_of(path);
  if (identity_text(now) == known->second.identity) return false;
  // Another file there, or its times changed (a mode, a touch, a link made): it changed
  // only where it holds another content than the one read.
  if (!now.there || known->second.identity.empty()) return true;
  std::string bytes;
  return !quietly_read(path, bytes) || digest_as_read(std::move(bytes)) != known->second.digest;
}

std::string Files::first_changed(const std::vector<std::string>& paths) const {
  for (const std::string& p : paths)
    if (changed_since_known(p)) return p;
  return {};
}

namespace {

// The native paths of the job's files of `n`: the file, and the others of its pair.
template <typename Native, typename Resolve>
std::vector<std::string> pair_paths(const Native& n, const std::vector<std::pair<Sjis, Sjis>>& pairs,
                                    Resolve&& native) {
  std::vector<std::string> paths = {n.path};
  const Sjis stem = n.name.substr(0, n.name.size() - extension_of(n.name).size());
  for (const Sjis& ext : pair_extensions_of(pairs, n.path))
    if (auto o = native(stem + ext)) paths.push_back(o->path);
  return paths;
}

}  // namespace

std::vector<Sjis> Files::changed_since_read(const Sjis& name) {
  std::vector<Sjis> changed;
  const auto n = native(name);
  if (!n) return changed;
  for (const std::string& p : pair_paths(*n, job_pairs_, [this](const Sjis& s) { return native(s); }))
    if (changed_since_known(p)) changed.push_back(utf8_to_sjis(p));
  return changed;
}

void Files::take_as_read(const Sjis& name) {
  const auto n = native(name);
  if (!n) return;
  for (const std::string& p : pair_paths(*n, job_pairs_, [this](const Sjis& s) { return native(s); }))
    if (known_.count(known_name(p))) know_as_saved(p);
}

// The pair's files are read under the job's lock (job_lock.cpp), shared, so that the
// bytes of both are one save's.
bool Files::read_job_input(const Native& n, std::string& bytes, Loc at) {
  std::unique_ptr<PairTaken> taken = std::move(pair_taken_);
  const std::string_view ext = extension_of(n.path);
  const std::vector<Sjis> others = pair_extensions_of(job_pairs_, n.path);
  std::string waiting;
  if (others.empty() || !is_job_file(n)) {
    const FileIdentity before = identity_of(n.path);
    if (!read_input(n, bytes, true, at, waiting_bytes(n.path, waiting) ? &waiting : nullptr)) return false;
    // What this run read, whatever the file's name: a file read as a job under any name is
    // the job's, and its save asks first where another hand changed it since.
    if (before.there && identity_of(n.path) == before) know_as_read(n.path, identity_text(before), bytes);
    return true;
  }
  // The other file of a pair read a moment ago: the bytes taken with the first file
  // while both were one save's, unless this one is as it was then, or changed alone.
  if (taken) {
    for (PairTaken::Other& o : taken->others) {
      if (o.path != n.path) continue;
      const bool same = identity_of(n.path) == o.identity;
      // What this run read of the job is this file as it was taken.
      auto take_read = [&] {
        if (!read_input(n, bytes, true, at, &o.bytes)) return false;
        know_as_read(n.path, identity_text(o.identity), bytes);
        return true;
      };
      if (same && o.taken) return take_read();
      if (!same && identity_of(taken->first) != taken->first_identity) {
        if (o.taken) return take_read();
        if (!o.identity.there) {
          fail_system(ENOENT, n.path, at);
          return false;
        }
      }
    }
  }
  // Both files are read under the job's shared lock: no commit renames them meanwhile. A
  // save killed after the look and before the lock is looked at again.
  //
  // Where the lock file was removed while another run's commit held it, that commit may
  // rename the files while this run holds the lock file made since: the pair is read again
  // where a file changed while it was read, or a commit's list of renames (written before
  // its first rename, removed after its last) came, went or stayed beside it; a list that
  // stays as it is for a few readings, held by no commit, is a killed save's, no commit
  // under way. (A commit held up between its renames, on a busy machine, holds its list.)
  const std::string folder = parent_of(n.path), renamed_in = renaming_folder(n.path);
  auto lists = [&] {
    std::vector<std::string> names = list_names(folder);
    if (renamed_in != folder)
      for (std::string& name : list_names(renamed_in)) names.push_back(std::move(name));
    return names;
  };
  for (int tries = 0;; ++tries) {
    JobLock lock;
    const bool free = take_job_lock(lock, n.path, false);
    // Another run has held the job past the patience: its save may be renaming the files
    // now, so the pair is read as it lies only after the user is told.
    if (!free && on_job_lock_busy) on_job_lock_busy(utf8_to_sjis(n.path));
    // (A list lies beside the name as spelled, or where the files are renamed.)
    if (tries == 0 && free && lock.held() && (holds_a_list(folder) || holds_a_list(renamed_in))) {
      lock.release();
      last_look_.stand_ins = finish_killed_saves(n.path).stand_ins;
      take_job_lock(lock, n.path, false);
    }
    const bool stand_in = waiting_bytes(n.path, waiting);
    const FileIdentity first_before = identity_of(n.path);
    const std::vector<std::string> lists_before = lists();
    if (!read_input(n, bytes, true, at, stand_in ? &waiting : nullptr)) return false;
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
      got.taken =
          !injected_fault(Step::Read, o->path) &&
          (waiting_bytes(o->path, got.bytes) || (got.identity.there && quietly_read(o->path, got.bytes)));
      if (!got.taken) std::string().swap(got.bytes);
      taken->others.push_back(std::move(got));
    }
    const std::vector<std::string> lists_after = lists();
    bool crossed = identity_of(n.path) != first_before || lists_after != lists_before ||
                   (!lists_after.empty() && tries < kListStayingReadings) ||
                   a_commit_holds_a_list(folder, list_names(folder)) ||
                   (renamed_in != folder && a_commit_holds_a_list(renamed_in, list_names(renamed_in)));
    for (const PairTaken::Other& o : taken->others) crossed = crossed || identity_of(o.path) != o.identity;
    if (!free || !crossed || tries * kPairRereadMs >= lock_patience_ms) break;
    lock.release();
    ::usleep(kPairRereadMs * 1000);
  }
  // What this run read of the job: a save over it asks first where another hand changed
  // it since. Only the file read is known as read (the other file's bytes are known so when
  // it is read in its turn), and the other file where there is none: a save of another run
  // that makes it is one this run never read.
  know_as_read(taken->first, identity_text(taken->first_identity), bytes);
  for (const PairTaken::Other& o : taken->others)
    if (!o.identity.there) know_as_read(o.path, {}, {});
  pair_taken_ = std::move(taken);
  return true;
}

bool Files::waiting_bytes(const std::string& path, std::string& bytes) const {
  if (last_look_.stand_ins.empty()) return false;
  const std::string job = resolved_name(path).value_or(path);
  for (const auto& [file, temporary] : last_look_.stand_ins)
    if (file == job) {
      if (quietly_read(temporary, bytes)) return true;
      // Gone meanwhile: another run has finished the save.
      std::string().swap(bytes);
    }
  return false;
}

Sjis Files::read_file(const Sjis& name, Loc at) {
  auto n = native(name);
  // (A file of any name the last look was for is its job's.)
  const bool job = n && (is_job_file(*n) || n->path == last_look_.job);
  if (!n || (job && raise_stuck(n->path, at)) || !flush_all(at)) return {};
  Sjis bytes;
  std::string waiting;
  read_input(*n, bytes, false, at, job && waiting_bytes(n->path, waiting) ? &waiting : nullptr);
  return bytes;
}

Sjis Files::not_a_file(const Sjis& name) const {
  auto n = native(name);
  struct stat st;
  if (!n || ::stat(n->path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return not_a_file_reason(st.st_mode & S_IFMT);
}

Sjis Files::line_input(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c) return {};
  if (c->device) return c->device->read_line(at).value_or(Sjis());
  if (c->at_end()) {
    rt_.fail(54, at);
    return {};
  }
  // The line runs to the next line end: a CR LF pair, an LF or a CR alone (a file saved
  // by any editor), or to the end of the file, where a last Ctrl+Z is not part of it.
  // NULs are dropped.
  const std::string_view d = c->data;
  const std::size_t from = c->pos;
  const std::size_t cr = d.find_first_of(kLineEnds, from);
  std::size_t end = cr == std::string_view::npos ? d.size() : cr;
  if (cr == std::string_view::npos) {
    c->pos = d.size();
    if (end > from && d[end - 1] == kCtrlZ) --end;
  } else {
    c->pos = d[cr] == kCr && cr + 1 < d.size() && d[cr + 1] == kLf ? cr + 2 : cr + 1;
  }
  const std::string_view bytes = d.substr(from, end - from);
  Sjis line;
  bool too_long = false;  // more than kMaxLine bytes besides NULs
  if (bytes.find('\0') == std::string_view::npos) {
    too_long = bytes.size() > kMaxLine;
    if (!too_long) line.assign(bytes);
  } else {
    for (char b : bytes) {
      if (b == 0) continue;
      if (line.size() == kMaxLine) {
        too_long = true;
        break;
      }
      line += b;
    }
  }
  if (too_long) {
    const long line = line_at(d, from);
    fail_for(15, long_line_reason(line), c->path, at);
    return {};
  }
  return line;
}

Sjis Files::input_text_field(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c) return {};
  if (c->device) return c->device->read_field(at).value_or(Sjis());
  Sjis text;
  FieldReader r{c->data, c->pos};
  if (c->at_end() || !r.read(false, text)) {
    rt_.fail(54, at);
    return {};
  }
  return text;
}

double Files::input_number_field(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c) return 0;
  if (c->device) return string_to_number(c->device->read_field(at).value_or(Sjis()));
  Sjis text;
  FieldReader r{c->data, c->pos};
  if (c->at_end() || !r.read(true, text)) {
    rt_.fail(54, at);
    return 0;
  }
  if (!spells_number(text)) {
    rt_.fail(58, at);
    return 0;
  }
  return string_to_number(text);
}

bool Files::eof(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c) return false;
  if (c->device) return c->device->waiting() == 0;
  return c->at_end() || c->at_final_ctrl_z();
}

bool Files::read_cut_short(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  return c && c->device && c->device->cut_by_failure() > 0;
}

Sjis Files::input_chars(int n, int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c) return {};
  if (n < 0) {
    rt_.fail(5, at);
    return {};
  }
  if (c->device) return c->device->read_chars(static_cast<std::size_t>(n), at).value_or(Sjis());
  if (c->data.size() - c->pos < static_cast<std::size_t>(n)) {
    rt_.fail(54, at);
    return {};
  }
  Sjis s = c->data.substr(c->pos, static_cast<std::size_t>(n));
  c->pos += static_cast<std::size_t>(n);
  return s;
}

Sjis Files::take_input(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c || c->device) return {};
  Sjis bytes = c->pos == 0 ? std::move(c->data) : c->data.substr(c->pos);
  c->data.clear();
  c->pos = 0;
  return bytes;
}

long Files::lof(int channel, Loc at) {
  Channel* c = this->channel(channel, at);
  if (!c) return 0;
  if (c->device) return static_cast<long>(c->device->waiting());
  if (c->mode == FileMode::Input) return static_cast<long>(c->data.size());
  if (!c->failed && !flush(*c)) {
    fail_system(errno, c->path, at);
    return 0;
  }
  struct stat st;
  if (::fstat(c->fd, &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

}  // namespace kal
