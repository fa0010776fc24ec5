// Files and channels: opening, printing, line and field input, names and listings.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/number_text.h"

namespace kal {

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr std::size_t kFlushAt = 16 * 1024;

bool has_wildcard(std::string_view name) {
  // "*" and "?" are never trail bytes of a double-byte character.
  return name.find_first_of("*?") != std::string_view::npos;
}

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_case_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

bool path_exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

std::string join_native(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The entry of `folder` whose name equals `name` but for the case of a-z (the first
// in byte order when there are several); empty when none.
std::string find_entry_case_blind(const std::string& folder, std::string_view name) {
  DIR* d = ::opendir(folder.empty() ? "/" : folder.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (equal_case_blind(n, name) && (best.empty() || n < best)) best = n;
  }
  ::closedir(d);
  return best;
}

// The path as it stands when it exists; else each missing part is looked for case-blind
// in its folder, as far as a folder is found.
std::string find_case_blind(const std::string& abs) {
  if (path_exists(abs)) return abs;
  std::string cur;
  std::size_t i = 0;
  bool searching = true;
  while (i <= abs.size()) {
    std::size_t slash = abs.find('/', i);
    if (slash == std::string::npos) slash = abs.size();
    std::string part = abs.substr(i, slash - i);
    i = slash + 1;
    if (part.empty()) continue;
    std::string cand = cur + "/" + part;
    if (searching && part != "." && part != ".." && !path_exists(cand)) {
      std::string found = find_entry_case_blind(cur, part);
      if (!found.empty()) {
        cand = cur + "/" + found;
      } else {
        searching = false;
      }
    }
    cur = cand;
  }
  return cur.empty() ? "/" : cur;
}

// Lexical clean-up of an absolute path: no ".", "..", doubled or trailing "/".
std::string normal_folder(const std::string& p) {
  std::string n = std::filesystem::path(p).lexically_normal().string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  return n.empty() ? "/" : n;
}

std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// "*" any run of characters, "?" one character (a double-byte character counts as
// one), letters compared case-blind.
bool wildcard_match(std::string_view pat, std::string_view name) {
  auto step = [](std::string_view s, std::size_t i) -> std::size_t {
    return (is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  };
  std::size_t p = 0, n = 0, star_p = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star_p = ++p;
      star_n = n;
      continue;
    }
    if (p < pat.size()) {
      std::size_t pl = step(pat, p), nl = step(name, n);
      if (pat[p] == '?') {
        p += 1;
        n += nl;
        continue;
      }
      if (pl == nl && equal_case_blind(pat.substr(p, pl), name.substr(n, nl))) {
        p += pl;
        n += nl;
        continue;
      }
    }
    if (star_p == std::string_view::npos) return false;
    star_n += step(name, star_n);
    n = star_n;
    p = star_p;
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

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

}  // namespace

int error_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 63;
    case EEXIST:
    case ENOTEMPTY:
      return 64;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
    case EAGAIN:
      return 75;
    case EMFILE:
    case ENFILE:
      return 66;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return 67;
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
      return 72;
    case EROFS:
      return 73;
    case EILSEQ:
    case ELOOP:
      return 55;
    case ENAMETOOLONG:
      return 61;
    case ENODEV:
    case ENXIO:
      return 60;
    case EMEDIUMTYPE:
      return 71;
    case EDEADLK:
    case ENOLCK:
      return 59;
    case ENOTSUP:
    case ENOSYS:
      return 28;
    case EINVAL:
      return 5;
    case ENOMEM:
      return 7;
    default:
      return 27;
  }
}

struct Files::Native {
  std::string path;  // absolute, UTF-8, as handed to the system
  Sjis name;         // the same in CP932
};

struct Files::Channel {
  FileMode mode = FileMode::Input;
  std::string path;
  Sjis name;
  int fd = -1;
  std::string data;     // input: the whole file
  std::size_t pos = 0;  // input: the next byte
  std::string out;      // output: bytes not yet handed to the system
  int column = 0;
  bool failed = false;                    // a write failed
  bool backup = false;                    // a job file whose old content waits as NAME~
  std::unique_ptr<ChannelDevice> device;  // a serial port instead of a file

  bool at_end() const { return pos >= data.size(); }
  // The byte at pos is a Ctrl+Z that is the last byte of the file.
  bool at_final_ctrl_z() const { return pos + 1 == data.size() && data[pos] == kCtrlZ; }
};

struct Files::Listing {
  std::vector<Sjis> names;
  std::vector<Sjis> attributes;
  std::size_t pos = 0;
};

struct Files::Backup {
  std::string path;   // the job file
  std::string saved;  // NAME~ holding its old content
  Sjis name;
};

Files::Files(ErrorSink& errors) : rt_(errors), channels_(kChannels + 1) {
  std::string start;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    start = cwd;
    std::free(cwd);
  }
  bool ok = false;
  Sjis s = utf8_to_sjis(start, &ok);
  if (start.empty() || start[0] != '/' || !ok) {
    // A working folder with no CP932 name cannot be named by the program.
    const char* home = std::getenv("HOME");
    start = home && home[0] == '/' ? home : "/";
    s = utf8_to_sjis(start, &ok);
    if (!ok) {
      start = "/";
      s = "/";
    }
  }
  current_native_ = normal_folder(start);
  current_ = utf8_to_sjis(current_native_);
}

Files::~Files() {
  for (int n = 1; n <= kChannels; ++n) {
    Channel* c = channels_[n].get();
    if (!c) continue;
    flush(*c);
    ::close(c->fd);
    if (c->backup) {
      for (auto it = backups_.begin(); it != backups_.end(); ++it) {
        if (it->path != c->path) continue;
        if (c->failed) {
          ::rename(it->saved.c_str(), it->path.c_str());
        } else {
          ::unlink(it->saved.c_str());
        }
        backups_.erase(it);
        break;
      }
    }
  }
}

// ---- names ----

std::optional<Files::Native> Files::native(const Sjis& name) const {
  bool ok = false;
  std::string u = sjis_to_utf8(name, &ok);
  if (!ok || u.find('\0') != std::string::npos) return std::nullopt;
  std::string abs = (!u.empty() && u[0] == '/') ? u : join_native(current_native_, u);
  Native n;
  n.path = find_case_blind(abs);
  n.name = utf8_to_sjis(n.path);
  return n;
}

Sjis Files::resolve(const Sjis& name) const {
  if (auto n = native(name)) return n->name;
  if (!name.empty() && name[0] == '/') return name;
  return current_ == "/" ? "/" + name : current_ + "/" + name;
}

bool Files::open_on_channel(const std::string& path) const {
  for (const auto& c : channels_)
    if (c && c->path == path) return true;
  return false;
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

Files::Backup* Files::pending_backup(const Native& n) {
  for (Backup& b : backups_)
    if (b.path == n.path) return &b;
  return nullptr;
}

void Files::restore(Backup& b) {
  ::rename(b.saved.c_str(), b.path.c_str());
  Sjis name = b.name;
  std::string path = b.path;
  backups_.erase(
      std::remove_if(backups_.begin(), backups_.end(), [&](const Backup& x) { return x.path == path; }),
      backups_.end());
  if (on_restored) on_restored(name);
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

// ---- channels ----

Files::Channel* Files::channel(int n, Loc at) {
  if (n < 1 || n > kChannels) {
    rt_.fail(50, at);
    return nullptr;
  }
  if (!channels_[n]) {
    rt_.fail(57, at);
    return nullptr;
  }
  return channels_[n].get();
}

Files::Channel* Files::read_channel(int n, Loc at) {
  Channel* c = channel(n, at);
  if (c && c->mode != FileMode::Input && !c->device) {
    rt_.fail(51, at);
    return nullptr;
  }
  return c;
}

Files::Channel* Files::write_channel(int n, Loc at) {
  Channel* c = channel(n, at);
  if (c && c->mode == FileMode::Input && !c->device) {
    rt_.fail(51, at);
    return nullptr;
  }
  return c;
}

bool Files::is_open(int channel) const {
  return channel >= 1 && channel <= kChannels && channels_[channel] != nullptr;
}

// Hands the pending bytes to the system. After a failure errno tells why; the channel
// keeps no bytes, so a file that lost some is never written on as if whole.
bool Files::flush(Channel& c) const {
  if (c.device || c.mode == FileMode::Input || c.out.empty()) return !c.failed;
  std::size_t done = 0;
  while (done < c.out.size()) {
    ssize_t w = ::write(c.fd, c.out.data() + done, c.out.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      c.out.clear();
      c.failed = true;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      c.out.clear();
      c.failed = true;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  c.out.clear();
  return true;
}

void Files::flush_all() const {
  for (auto& c : channels_)
    if (c && !c->failed) flush(*c);
}

bool Files::write_bytes(Channel& c, std::string_view bytes, Loc at) {
  if (c.failed) return false;  // already reported; the rest of the file is not written
  if (!c.device) c.out.append(bytes);
  for (char b : bytes) {
    if (b == kCr) {
      c.column = 0;
    } else if (b == '\t') {
      c.column = (c.column / 8 + 1) * 8;
    } else if (b != kLf) {
      ++c.column;
    }
  }
  if (c.device) {
    c.device->write(bytes, at);
    return true;
  }
  if (c.out.size() >= kFlushAt && !flush(c)) {
    rt_.fail(error_from_errno(errno), at);
    return false;
  }
  return true;
}

void Files::open(const Sjis& name, FileMode mode, int channel, Loc at) {
  if (channel < 1 || channel > kChannels) {
    rt_.fail(50, at);
    return;
  }
  if (channels_[channel]) {
    rt_.fail(52, at);
    return;
  }
  if (open_device && is_serial_device_name(name)) {
    std::unique_ptr<ChannelDevice> d = open_device(name, at);
    if (!d) return;
    auto c = std::make_unique<Channel>();
    c->mode = FileMode::Append;
    c->name = name;
    c->device = std::move(d);
    channels_[channel] = std::move(c);
    return;
  }
  if (name.empty() || name.size() > kMaxName || has_wildcard(name)) {
    rt_.fail(55, at);
    return;
  }
  auto n = native(name);
  if (!n) {
    rt_.fail(55, at);
    return;
  }
  flush_all();
  auto c = std::make_unique<Channel>();
  c->mode = mode;
  c->path = n->path;
  c->name = n->name;
  if (mode == FileMode::Input) {
    int fd = ::open(n->path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      rt_.fail(error_from_errno(errno), at);
      return;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      rt_.fail(75, at);
      return;
    }
    char buf[65536];
    for (;;) {
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        int err = errno;
        ::close(fd);
        rt_.fail(err == EIO ? 54 : error_from_errno(err), at);
        return;
      }
      if (r == 0) break;
      c->data.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    channels_[channel] = std::move(c);
    return;
  }

  Backup* b = pending_backup(*n);
  // Append reads the last byte to write over a final Ctrl+Z.
  int flags = O_CLOEXEC | O_CREAT | (mode == FileMode::Output ? O_WRONLY | O_EXCL : O_RDWR);
  int fd = ::open(n->path.c_str(), flags, 0666);
  if (fd < 0) {
    int err = errno;
    // The save cannot start: the old content of a job file goes back at once.
    if (b && !path_exists(b->path)) restore(*b);
    rt_.fail(error_from_errno(err), at);
    return;
  }
  if (mode == FileMode::Append) {
    off_t end = ::lseek(fd, 0, SEEK_END);
    char last = 0;
    if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last == kCtrlZ) --end;
    if (end < 0 || ::lseek(fd, end, SEEK_SET) < 0) {
      int err = errno;
      ::close(fd);
      rt_.fail(error_from_errno(err), at);
      return;
    }
  }
  c->fd = fd;
  c->backup = b != nullptr;
  channels_[channel] = std::move(c);
}

void Files::abandon_job_writes() {
  for (auto& c : channels_)
    if (c && c->backup && c->mode != FileMode::Input) c->failed = true;
}

int Files::close_one(int n) {
  std::unique_ptr<Channel> c = std::move(channels_[n]);
  if (c->device) return 0;
  int err = 0;
  if (c->mode != FileMode::Input) {
    bool reported = c->failed;
    if (!flush(*c) && !reported) err = error_from_errno(errno);
    if (::close(c->fd) != 0 && !c->failed) {
      c->failed = true;
      err = error_from_errno(errno);
    }
  }
  if (c->backup) {
    for (Backup& b : backups_) {
      if (b.path != c->path) continue;
      if (c->failed) {
        restore(b);
      } else {
        ::unlink(b.saved.c_str());
        std::string path = b.path;
        backups_.erase(
            std::remove_if(backups_.begin(), backups_.end(), [&](const Backup& x) { return x.path == path; }),
            backups_.end());
      }
      break;
    }
  }
  return err;
}

void Files::close(std::initializer_list<int> channels, Loc at) {
  int err = 0;
  auto one = [&](int n) {
    if (n < 1 || n > kChannels || !channels_[n]) return;
    int e = close_one(n);
    if (e && !err) err = e;
  };
  if (channels.size() == 0) {
    for (int n = 1; n <= kChannels; ++n) one(n);
  } else {
    for (int n : channels) one(n);
  }
  if (err) rt_.fail(err, at);
}

// ---- output ----

void Files::print(int channel, std::string_view bytes, Loc at) {
  if (Channel* c = write_channel(channel, at)) write_bytes(*c, bytes, at);
}

void Files::next_zone(int channel, Loc at) {
  if (Channel* c = write_channel(channel, at))
    write_bytes(*c, std::string(static_cast<std::size_t>(kZone - c->column % kZone), ' '), at);
}

void Files::newline(int channel, Loc at) {
  if (Channel* c = write_channel(channel, at)) write_bytes(*c, "\r\n", at);
}

int Files::column(int channel, Loc at) {
  Channel* c = write_channel(channel, at);
  return c ? c->column : 0;
}

void Files::tab(int channel, int n, Loc at) {
  Channel* c = write_channel(channel, at);
  if (!c) return;
  if (n < 0 || n > 255) {
    rt_.fail(5, at);
    return;
  }
  if (c->column <= n) {
    write_bytes(*c, std::string(static_cast<std::size_t>(n - c->column), ' '), at);
  } else {
    write_bytes(*c, "\r\n" + std::string(static_cast<std::size_t>(n), ' '), at);
  }
}

// ---- input ----

Sjis Files::line_input(int channel, Loc at) {
  Channel* c = read_channel(channel, at);
  if (!c) return {};
  if (c->device) return c->device->read_line(at).value_or(Sjis());
  if (c->at_end()) {
    rt_.fail(54, at);
    return {};
  }
  Sjis line;
  bool too_long = false;
  while (!c->at_end()) {
    char b = c->data[c->pos];
    if (b == kCr) {
      ++c->pos;
      if (!c->at_end() && c->data[c->pos] == kLf) ++c->pos;
      break;
    }
    if (c->at_final_ctrl_z()) {
      ++c->pos;
      break;
    }
    ++c->pos;
    if (b == 0) continue;
    if (line.size() >= kMaxLine) {
      too_long = true;
      continue;
    }
    line += b;
  }
  if (too_long) {
    rt_.fail(15, at);
    return {};
  }
  return line;
}

namespace {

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
  // Consumes a CR and an LF right after it.
  void take_line_end() {
    ++pos;
    if (!end() && d[pos] == kLf) ++pos;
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
        if (b == kCr || final_ctrl_z()) break;  // the line end below closes the field
        ++pos;
        if (b != 0) text += b;
      }
      skip_blanks();
      if (end()) return true;
      if (final_ctrl_z()) {
        ++pos;
      } else if (d[pos] == kCr) {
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
      if (b == kCr) {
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
        } else if (d[pos] == kCr) {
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

}  // namespace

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

long Files::lof(int channel, Loc at) {
  Channel* c = this->channel(channel, at);
  if (!c) return 0;
  if (c->device) return static_cast<long>(c->device->waiting());
  if (c->mode == FileMode::Input) return static_cast<long>(c->data.size());
  if (!c->failed && !flush(*c)) {
    rt_.fail(error_from_errno(errno), at);
    return 0;
  }
  struct stat st;
  if (::fstat(c->fd, &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

// ---- names ----

void Files::recreate(const Sjis& name, int channel, Loc at) {
  open(name, FileMode::Append, channel, at);
  close({channel}, at);
  kill(name, at);
  open(name, FileMode::Output, channel, at);
}

void Files::kill(const Sjis& name, Loc at) {
  // A device, such as "COM1:", is never deleted; nor are names with wild cards.
  if (name.empty() || name.size() > kMaxName || has_wildcard(name) || name.back() == ':') {
    rt_.fail(55, at);
    return;
  }
  auto n = native(name);
  if (!n) {
    rt_.fail(55, at);
    return;
  }
  struct stat st;
  if (::stat(n->path.c_str(), &st) != 0) {
    rt_.fail(error_from_errno(errno), at);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    rt_.fail(63, at);  // a folder is no file
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    rt_.fail(55, at);
    return;
  }
  if (open_on_channel(n->path)) {
    rt_.fail(52, at);
    return;
  }
  if (is_job_file(*n)) {
    std::string saved = n->path + "~";
    if (::rename(n->path.c_str(), saved.c_str()) != 0) {
      rt_.fail(error_from_errno(errno), at);
      return;
    }
    if (Backup* b = pending_backup(*n)) {
      b->saved = saved;
    } else {
      backups_.push_back(Backup{n->path, saved, n->name});
    }
    return;
  }
  if (::unlink(n->path.c_str()) != 0) rt_.fail(error_from_errno(errno), at);
}

void Files::copy(const Sjis& from, const Sjis& to, Loc at) {
  for (const Sjis* s : {&from, &to}) {
    if (s->empty() || s->size() > kMaxName || has_wildcard(*s)) {
      rt_.fail(55, at);
      return;
    }
  }
  auto src = native(from);
  auto dst = native(to);
  if (!src || !dst) {
    rt_.fail(55, at);
    return;
  }
  flush_all();
  int in = ::open(src->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    rt_.fail(error_from_errno(errno), at);
    return;
  }
  struct stat st;
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    rt_.fail(63, at);
    return;
  }
  // The copy goes to a new file beside the destination, which then takes its place:
  // a failed copy leaves the destination as it was.
  std::string folder = parent_of(dst->path);
  std::string tmp = join_native(folder, ".kalvori-copy-XXXXXX");
  int out = ::mkstemp(tmp.data());
  if (out < 0) {
    int err = errno;
    ::close(in);
    rt_.fail(error_from_errno(err), at);
    return;
  }
  int err = 0;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno == EIO ? -54 : errno;
      break;
    }
    if (r == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(r)) {
      ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(r) - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        err = w < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(w);
    }
    if (err) break;
  }
  ::close(in);
  ::fchmod(out, st.st_mode & 07777);
  if (::close(out) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), dst->path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    rt_.fail(err == -54 ? 54 : error_from_errno(err), at);
  }
}

bool Files::exists(const Sjis& name, Loc at) {
  if (name.size() > kMaxName || has_wildcard(name)) {
    rt_.fail(55, at);
    return false;
  }
  if (name.empty()) return false;
  auto n = native(name);
  if (!n) {
    rt_.fail(55, at);
    return false;
  }
  flush_all();
  struct stat st;
  return ::stat(n->path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool Files::folder_exists(const Sjis& name) const {
  auto n = native(name);
  struct stat st;
  return n && ::stat(n->path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long Files::file_size(const Sjis& name) const {
  auto n = native(name);
  flush_all();
  struct stat st;
  if (!n || ::stat(n->path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

void Files::change_directory(const Sjis& folder, Loc at) {
  if (folder.size() > kMaxName) {
    rt_.fail(5, at);
    return;
  }
  auto n = native(folder);
  struct stat st;
  if (!n || ::stat(n->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    rt_.fail(63, at);
    return;
  }
  current_native_ = normal_folder(n->path);
  current_ = utf8_to_sjis(current_native_);
}

// ---- directory listing ----

void Files::dir_search_open(int slot, const Sjis& pattern, Loc at) {
  if (listings_.count(slot)) {
    rt_.fail(52, at);
    return;
  }
  auto l = std::make_unique<Listing>();
  std::size_t slash = sjis_rfind_char(pattern, '/');
  Sjis folder = slash == Sjis::npos ? Sjis(".") : (slash == 0 ? Sjis("/") : pattern.substr(0, slash));
  Sjis last = slash == Sjis::npos ? pattern : pattern.substr(slash + 1);
  flush_all();
  auto n = native(folder);
  DIR* d = n ? ::opendir(n->path.c_str()) : nullptr;
  if (d) {
    std::vector<std::pair<Sjis, std::string>> found;
    while (dirent* e = ::readdir(d)) {
      std::string_view u = e->d_name;
      if (u == "." || u == "..") continue;
      bool ok = false;
      Sjis s = utf8_to_sjis(u, &ok);
      if (!ok || !wildcard_match(last, s)) continue;  // a name the program cannot hold
      found.emplace_back(s, join_native(n->path, u));
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    for (auto& [s, path] : found) {
      struct stat st;
      if (::stat(path.c_str(), &st) != 0) continue;
      bool read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
      Sjis attr;
      attr += S_ISDIR(st.st_mode) ? 'D' : '-';
      attr += read_only ? 'R' : '-';
      attr += '-';
      l->names.push_back(s);
      l->attributes.push_back(attr);
    }
  }
  listings_[slot] = std::move(l);
}

void Files::dir_search_next(int slot, Loc at) {
  auto it = listings_.find(slot);
  if (it == listings_.end()) {
    rt_.fail(5, at);
    return;
  }
  if (it->second->pos < it->second->names.size()) ++it->second->pos;
}

bool Files::dir_search_done(int slot, Loc at) {
  auto it = listings_.find(slot);
  if (it == listings_.end()) {
    rt_.fail(5, at);
    return true;
  }
  return it->second->pos >= it->second->names.size();
}

Sjis Files::dir_search_field(int slot, int field, Loc at) {
  auto it = listings_.find(slot);
  if (it == listings_.end() || field != 4) {
    rt_.fail(5, at);
    return {};
  }
  const Listing& l = *it->second;
  return l.pos < l.attributes.size() ? l.attributes[l.pos] : Sjis();
}

void Files::dir_search_close(int slot, Loc at) {
  if (listings_.erase(slot) == 0) rt_.fail(5, at);
}

}  // namespace kal
