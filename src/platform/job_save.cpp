// A save of several job files: the commit that renames them together, the list of its
// renames a killed program leaves, and the look that finishes such a save when the list
// proves it. What a save promises is kept here, in one place.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

// The list of the renames of a save of several files: ".kalvori-save-JOB~XXXXXX" beside
// the first file as the save named it, JOB the job's name without its extension (cut to
// what a file name holds). Its fields, each ended by a NUL: kListStart; for each rename
// its kind (kFileRename, a temporary file to its job file; kAsideRename, a job file to
// its name with "~"), the job file's name as the save named it, the path that name
// resolved to, relative to the list's folder with its links followed (for a file set
// aside: its folder's path resolved, and its own name), so that a folder moved or
// mounted elsewhere keeps its lists; the name of the file renamed in that path's folder,
// that file's size in decimal and its digest (of a link: of its text); then what the
// path held when the commit began: its kind (kNoFile; kFileRename, a file of that size
// and digest; kLinkPrior, a link of that text: a line file set aside, or a link that
// leads nowhere, which the save replaces), the size and the digest (kNoDigest for no
// file); then kListEnd and the digest of every byte before kListEnd. Lists written by
// earlier runs are read too: kAbsoluteListStart, the same with the paths absolute, and
// kOldListStart, absolute paths and no prior states (the first six fields only).
constexpr std::string_view kListStart = "kalvori save 3";
constexpr std::string_view kAbsoluteListStart = "kalvori save 2";
constexpr std::string_view kOldListStart = "kalvori save 1";
constexpr std::string_view kListEnd = "end";
// A list of a save told as failed whose list could not be removed (its folder made
// read-only): kGivenUpStart, then for each temporary file it left its path relative to
// the list's folder (links followed), its size and digest; then kListEnd and the digest
// of every byte before kListEnd. A look of the same user removes the files it proves.
constexpr std::string_view kGivenUpStart = "kalvori given up 1";
constexpr std::string_view kFileRename = "file";
constexpr std::string_view kAsideRename = "aside";
constexpr std::string_view kNoFile = "none";
constexpr std::string_view kLinkPrior = "link";
constexpr std::string_view kNoDigest = "-";
constexpr std::size_t kOldFieldsPerRename = 6;
constexpr std::size_t kFieldsPerRename = 9;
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

// Whether `file`, a name as a list of a save names it, is of the job `stem`: the job's name
// with any extension or none. The list is the record of what its save wrote: a job kept
// under any name has its files found by it, not by a table of extensions.
bool of_stem(std::string_view file, std::string_view stem) {
  return !file.empty() && file.find('/') == std::string_view::npos && equal_case_blind(stem_of(file), stem);
}

// The most bytes of the job's name a list's name holds.
constexpr std::size_t kListStemBytes = kLongestFileName - kListPrefix.size() - 1 - kUniqueChars;

// The job's name as a list's name holds it, cut between characters.
std::string_view list_stem(std::string_view stem) { return cut_between_characters(stem, kListStemBytes); }

// Whether the run that wrote the list `path` (modified at `mtime`) is alive: a commit holds
// a record lock on its list from its writing to its removal, and a run that ends, however
// it ends, lets it go. A list that cannot be asked (another user's list this user may not
// read, as earlier builds made every list; a file system without record locks) is taken
// as alive only as long as a commit lasts, kLiveListSeconds either side of now, so that a
// clock ahead of this machine's keeps no one out longer.
constexpr long kLiveListSeconds = 10;
bool list_run_alive(const std::string& path, const timespec& mtime) {
  if (const std::optional<bool> held = file_detail::list_held_by_a_commit(path)) return *held;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long age = static_cast<long>(now.tv_sec - mtime.tv_sec);
  return age < kLiveListSeconds && age > -kLiveListSeconds;
}

// Another commit of the same job under way beside the list `list` of this one: another
// list of that job whose run is alive. (Two commits at once, each under a lock file of
// its own, happen only where the lock file was removed while one of them held it. Each
// locks its list before it looks for the other's: of two that overlap, the later one
// always finds the earlier one's, and gives up; where both find each other, both do.)
bool other_commit_under_way(const std::string& list) {
  const std::size_t slash = list.rfind('/');
  const std::string folder = list.substr(0, slash), own = list.substr(slash + 1);
  const std::string_view job = std::string_view(own).substr(0, own.rfind('~') + 1);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (found || name.size() <= job.size() || name == std::string_view(own) ||
        !equal_case_blind(name.substr(0, job.size()), job))
      continue;
    struct stat st;
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        list_run_alive(join_native(folder, e->d_name), st.st_mtim))
      found = true;
  }
  ::closedir(d);
  return found;
}

// Whether `file` is named as a list of the job `stem`. (Earlier runs cut a long name at
// its byte count: their lists are found too.)
bool is_list_of(std::string_view file, std::string_view stem) {
  if (file.substr(0, kListPrefix.size()) != kListPrefix) return false;
  const std::string_view rest = file.substr(kListPrefix.size());
  if (rest.size() < kUniqueChars + 1 || rest[rest.size() - kUniqueChars - 1] != '~' ||
      !unique_chars(rest.substr(rest.size() - kUniqueChars)))
    return false;
  const std::string_view named = rest.substr(0, rest.size() - kUniqueChars - 1);
  return equal_case_blind(named, list_stem(stem)) ||
         equal_case_blind(named, stem.substr(0, std::min(stem.size(), kListStemBytes)));
}

// Whether `temp` is named as a temporary file of a save of `file`: ".FILE~XXXXXX", FILE
// the file's name, cut as temporary_part cuts a name too long for it.
bool is_temporary_of(std::string_view temp, std::string_view file) {
  const std::string part = temporary_part(file);
  return temp.size() == part.size() + 2 + kUniqueChars && temp[0] == '.' &&
         temp.substr(1, part.size()) == part && temp[part.size() + 1] == '~' &&
         unique_chars(temp.substr(part.size() + 2));
}

// The text of the link `path`; nothing when it is none.
std::optional<std::string> link_text(const std::string& path) {
  std::string text(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

enum class Holding { Whole, Missing, Other, Unreadable };

// Whether `path` is a regular file (not a link) holding `size` bytes of digest `digest`;
// `owner`: and of that user. A file that cannot be opened or read is Unreadable, its errno
// in `err`.
constexpr std::optional<uid_t> kAnyOwner;
Holding holds(const std::string& path, std::uint64_t size, std::string_view digest,
              std::optional<uid_t> owner, int* err = nullptr) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Holding::Missing;
    if (errno == ELOOP) return Holding::Other;  // a link
    if (err) *err = errno;
    return Holding::Unreadable;
  }
  struct stat st;
  Holding out = Holding::Other;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!owner || st.st_uid == *owner) &&
      static_cast<std::uint64_t>(st.st_size) == size) {
    ContentDigest d;
    char buf[65536];
    std::uint64_t got = 0;
    for (;;) {
      const ssize_t r = ::read(fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        if (err) *err = errno;
        out = Holding::Unreadable;
        break;
      }
      if (r == 0) {
        out = got == size && d.hex() == digest ? Holding::Whole : Holding::Other;
        break;
      }
      got += static_cast<std::uint64_t>(r);
      d.add(std::string_view(buf, static_cast<std::size_t>(r)));
    }
  }
  ::close(fd);
  return out;
}

// Whether `path` is a link whose text has `size` bytes of digest `digest`.
Holding holds_link(const std::string& path, std::uint64_t size, std::string_view digest, int* err = nullptr) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Holding::Missing;
    if (err) *err = errno;
    return Holding::Unreadable;
  }
  const auto text = link_text(path);
  return text && text->size() == size && content_digest_hex(*text) == digest ? Holding::Whole
                                                                             : Holding::Other;
}

// The renames a list's bytes give; nothing for bytes that are not a whole list.
struct ListedRename {
  bool aside = false;
  std::string named, target, from;
  std::uint64_t size = 0;
  std::string digest;
  // What the target was when the commit began; nothing in a list of the first format.
  std::optional<std::string> prior;
  std::uint64_t prior_size = 0;
  std::string prior_digest;
  // What `target` (`from`, once set aside) holds now, as the list says it.
  Holding held(const std::string& path, int* err) const {
    return aside && prior == kLinkPrior ? holds_link(path, size, digest, err)
                                        : holds(path, size, digest, kAnyOwner, err);
  }
};

bool parse_size(std::string_view size, std::uint64_t& out) {
  if (size.empty() || size.size() > 18 || size.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  out = 0;
  for (char c : size) out = out * 10 + static_cast<std::uint64_t>(c - '0');
  return true;
}

bool is_digest(std::string_view d) {
  return d.size() == 16 && d.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A list's NUL-ended fields, when the bytes are a whole list: the end mark and a digest of
// all before it close the list; nothing for bytes that are not.
std::optional<std::vector<std::string_view>> list_fields(std::string_view bytes) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0; from < bytes.size();) {
    const std::size_t nul = bytes.find('\0', from);
    if (nul == std::string_view::npos) return std::nullopt;
    fields.push_back(bytes.substr(from, nul - from));
    from = nul + 1;
  }
  if (fields.size() < 3 || fields[fields.size() - 2] != kListEnd || !is_digest(fields.back()))
    return std::nullopt;
  const std::size_t body = bytes.size() - kListEnd.size() - 1 - fields.back().size() - 1;
  if (content_digest_hex(bytes.substr(0, body)) != fields.back()) return std::nullopt;
  return fields;
}

// A list's renames; `folder`, the list's folder with its links followed, is what the
// targets of a list of the current format are named from.
std::optional<std::vector<ListedRename>> parse_list(std::string_view bytes, const std::string& folder) {
  const auto listed = list_fields(bytes);
  if (!listed) return std::nullopt;
  const std::vector<std::string_view>& fields = *listed;
  const std::string_view format = fields.front();
  if (format != kListStart && format != kAbsoluteListStart && format != kOldListStart) return std::nullopt;
  const bool with_priors = format != kOldListStart;
  const bool relative = format == kListStart;
  const std::size_t per_rename = with_priors ? kFieldsPerRename : kOldFieldsPerRename;
  if ((fields.size() - 3) % per_rename != 0) return std::nullopt;
  std::vector<ListedRename> out;
  for (std::size_t i = 1; i + 2 < fields.size(); i += per_rename) {
    ListedRename r;
    if (fields[i] != kFileRename && fields[i] != kAsideRename) return std::nullopt;
    r.aside = fields[i] == kAsideRename;
    r.named = fields[i + 1];
    if (relative) {
      const std::string_view target = fields[i + 2];
      if (folder.empty() || target.empty() || target.front() == '/') return std::nullopt;
      r.target = normal_folder(join_native(folder, target));
    } else {
      r.target = fields[i + 2];
    }
    r.from = fields[i + 3];
    if (!parse_size(fields[i + 4], r.size) || !is_digest(fields[i + 5])) return std::nullopt;
    r.digest = fields[i + 5];
    if (with_priors) {
      const std::string_view kind = fields[i + 6];
      if (kind != kNoFile && kind != kFileRename && kind != kLinkPrior) return std::nullopt;
      // A link is a line file set aside (its own prior state) or, in the current format,
      // a link that leads nowhere, which a save replaces.
      if (kind == kLinkPrior && !r.aside && !relative) return std::nullopt;
      if (kind == kNoFile ? fields[i + 8] != kNoDigest || fields[i + 7] != "0"
                          : !parse_size(fields[i + 7], r.prior_size) || !is_digest(fields[i + 8]))
        return std::nullopt;
      r.prior = std::string(kind);
      r.prior_digest = fields[i + 8];
    }
    out.push_back(std::move(r));
  }
  return out;
}

// The temporary files a list of a save given up names (paths, sizes, digests); nothing
// for bytes that are no whole such list.
struct GivenUp {
  std::string path;
  std::uint64_t size = 0;
  std::string digest;
};
std::optional<std::vector<GivenUp>> parse_given_up(std::string_view bytes, const std::string& folder) {
  const auto listed = list_fields(bytes);
  if (!listed) return std::nullopt;
  const std::vector<std::string_view>& fields = *listed;
  if (fields.front() != kGivenUpStart || (fields.size() - 3) % 3 != 0 || folder.empty()) return std::nullopt;
  std::vector<GivenUp> out;
  for (std::size_t i = 1; i + 2 < fields.size(); i += 3) {
    GivenUp g;
    if (fields[i].empty() || fields[i].front() == '/' || !parse_size(fields[i + 1], g.size) ||
        !is_digest(fields[i + 2]))
      return std::nullopt;
    g.path = normal_folder(join_native(folder, fields[i]));
    // Only a temporary file of a save as this program names them.
    const std::string_view name = file_of(g.path);
    const std::size_t tilde = name.rfind('~');
    if (name.size() < 2 || name[0] != '.' || tilde == std::string_view::npos ||
        !unique_chars(name.substr(tilde + 1)))
      return std::nullopt;
    g.digest = fields[i + 2];
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace

namespace file_detail {

std::optional<bool> list_held_by_a_commit(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  const bool asked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
  ::close(fd);
  if (!asked) return std::nullopt;
  return fl.l_type != F_UNLCK;
}

// What a look finds of one rename of a list.
enum class Found {
  Waiting,     // its file waits, and the file it replaces is as it was when the commit began
  Done,        // the rename was done
  Changed,     // the file it replaces is neither what it was then nor the save's new one
  Unreadable,  // a file of the rename cannot be read now: whether it changed is not known
  Unproven,    // not a rename of this job's save as this program writes it
};

struct Finding {
  Found found = Found::Unproven;
  bool renamed = false;  // its file is gone from where it waited: the rename was done
  int err = 0;           // Unreadable: why, and the file
  std::string unreadable;
};

// What a look does with a list. Everything the save wrote is kept but where no rename
// of it was done and a file it replaces changed since: such a save can never be finished,
// and its new files are found nowhere else only as far as no one wants them.
enum class LookOutcome {
  Finish,          // renames waiting or done: the waiting ones are done
  KeepUnproven,    // not proven this job's save: nothing is touched, the files are named
  KeepUnreadable,  // a file cannot be read: nothing is touched, the file named with why;
                   // a look that can read it finishes the save
  KeepChanged,     // a file changed since, after a rename of the save (or in a list of the
                   // first format): nothing is touched, the files named new, old or changed
                   // and the hidden files that hold the rest
  Drop,            // a file changed since, no rename done: the list and its temporary
                   // files go, and are named
};

// One rename of a list as a look finds it: the job file it names, and its rename now.
struct Seen {
  Finding f;
  bool aside = false;
  std::string named, from, to;
};

// What a look finds of a list: each rename, the job's files the list names, and the hidden
// files (the list, the temporary files) that hold the rest of the save.
struct RenameTable {
  std::vector<Seen> seen;
  std::vector<std::string> mine, leftovers;
};

}  // namespace file_detail

namespace {

LookOutcome outcome_of(const std::vector<Finding>& found, bool with_priors) {
  auto any = [&found](auto&& holds) { return std::any_of(found.begin(), found.end(), holds); };
  auto any_found = [&any](Found f) { return any([f](const Finding& x) { return x.found == f; }); };
  if (found.empty() || any_found(Found::Unproven)) return LookOutcome::KeepUnproven;
  if (any_found(Found::Unreadable)) return LookOutcome::KeepUnreadable;
  if (!any_found(Found::Changed)) return LookOutcome::Finish;
  const bool renamed = any([](const Finding& x) { return x.renamed; });
  return with_priors && !renamed ? LookOutcome::Drop : LookOutcome::KeepChanged;
}

Sjis joined(const std::vector<std::string>& paths) {
  Sjis out;
  for (const std::string& p : paths) out += (out.empty() ? "" : " ") + utf8_to_sjis(p);
  return out;
}

// Whether `owner` could have renamed the entry `path` away or over itself: in a folder where
// only a file's owner may replace it (the sticky bit), the entry, where there is one, is
// that user's, or the folder is, or that user is root. (Another user's save is finished
// by this user only where its owner could have finished it.)
bool owner_may_rename(const std::string& path, uid_t owner) {
  struct stat fst, st;
  if (::stat(parent_of(path).c_str(), &fst) != 0) return false;
  if (!(fst.st_mode & S_ISVTX) || owner == 0 || fst.st_uid == owner) return true;
  return ::lstat(path.c_str(), &st) != 0 ? errno == ENOENT : st.st_uid == owner;
}

// Each rename of the list `list_path` of `folder`, written at `list_time` by `owner`: onto
// one of this job's files (`is_mine`), where its name resolves now, from a file of the
// owner's beside it under this program's name form; then what its files hold now.
// `read_fault` gives an errno in place of a reading of a file (0: none).
RenameTable classify_renames(const std::vector<ListedRename>& listed, const std::string& folder,
                             const std::string& list_path, const timespec& list_time, uid_t owner,
                             const std::function<bool(std::string_view)>& is_mine,
                             const std::function<int(const std::string&)>& read_fault) {
  RenameTable table;
  table.leftovers = {list_path};
  std::set<std::string> targets;
  for (const ListedRename& r : listed) {
    Seen s;
    s.aside = r.aside;
    if (!is_mine(r.named)) {
      table.seen.push_back(std::move(s));
      continue;
    }
    s.named = join_native(folder, r.named);
    table.mine.push_back(s.named);
    // A line file set aside is the job's own entry (a link itself goes aside); the first
    // format set aside the file a link named.
    const auto now = r.aside && r.prior ? own_name(s.named) : resolved_name(s.named);
    const std::string_view file = file_of(r.target);
    if (!now || *now != r.target || !targets.insert(r.target).second ||
        !(r.aside ? r.from == std::string(file) + "~" : is_temporary_of(r.from, file))) {
      // Not proven: its temporary file is named all the same, beside its target or (a
      // list of absolute targets in a folder moved since) beside the list.
      if (!r.aside && is_temporary_of(r.from, file))
        for (const std::string& there :
             {join_native(parent_of(r.target), r.from), join_native(folder, r.from)})
          if (path_exists(there) &&
              std::find(table.leftovers.begin(), table.leftovers.end(), there) == table.leftovers.end())
            table.leftovers.push_back(there);
      table.seen.push_back(std::move(s));
      continue;
    }
    const std::string waiting = join_native(parent_of(r.target), r.from);
    s.from = r.aside ? r.target : waiting;
    s.to = r.aside ? waiting : r.target;
    if (!r.aside && path_exists(waiting)) table.leftovers.push_back(waiting);
    Finding& f = s.f;
    // What a file holds; one this look cannot read is named with why.
    auto look_at = [&](const std::string& path, auto&& hold) {
      int err = read_fault(path);
      const Holding h = err ? Holding::Unreadable : hold(&err);
      if (h == Holding::Unreadable && !f.err) {
        f.err = err ? err : EIO;
        f.unreadable = path;
      }
      return h;
    };
    if (r.aside) {
      // The old line file goes aside: it waits as it was, or is aside already.
      const Holding in_place = look_at(r.target, [&](int* e) { return r.held(r.target, e); });
      const Holding aside = in_place == Holding::Missing
                                ? look_at(waiting, [&](int* e) { return r.held(waiting, e); })
                                : Holding::Other;
      if (in_place == Holding::Unreadable || aside == Holding::Unreadable) {
        f.found = Found::Unreadable;
      } else if (in_place == Holding::Whole) {
        f.found = Found::Waiting;
      } else if (in_place == Holding::Missing && aside == Holding::Whole) {
        f = {Found::Done, true, 0, {}};
      } else if (in_place == Holding::Other && r.prior) {
        f.found = Found::Changed;
      }
      table.seen.push_back(std::move(s));
      continue;
    }
    // A temporary file is this user's, whole; the job file is the save's new one, or what
    // it was when the commit began, or changed since. A list of the first format knows
    // only that a job file no newer than the list is as it was then.
    const Holding temp = look_at(waiting, [&](int* e) { return holds(waiting, r.size, r.digest, owner, e); });
    const Holding fresh =
        look_at(r.target, [&](int* e) { return holds(r.target, r.size, r.digest, kAnyOwner, e); });
    Holding before = Holding::Whole;
    if (fresh != Holding::Whole && fresh != Holding::Unreadable) {
      struct stat now_st;
      const bool there = ::lstat(r.target.c_str(), &now_st) == 0;
      if (!there && errno != ENOENT) {
        if (!f.err) {
          f.err = errno;
          f.unreadable = r.target;
        }
        before = Holding::Unreadable;
      } else if (!r.prior) {
        const timespec t = now_st.st_mtim;
        const bool newer =
            t.tv_sec > list_time.tv_sec || (t.tv_sec == list_time.tv_sec && t.tv_nsec > list_time.tv_nsec);
        before = !there || !newer ? Holding::Whole : Holding::Other;
      } else if (r.prior == kNoFile) {
        before = there ? Holding::Other : Holding::Whole;
      } else if (r.prior == kLinkPrior) {
        before =
            look_at(r.target, [&](int* e) { return holds_link(r.target, r.prior_size, r.prior_digest, e); });
      } else {
        before = look_at(r.target,
                         [&](int* e) { return holds(r.target, r.prior_size, r.prior_digest, kAnyOwner, e); });
      }
    }
    const bool changed = fresh != Holding::Whole && before != Holding::Whole;
    if (temp == Holding::Unreadable || fresh == Holding::Unreadable || before == Holding::Unreadable) {
      f.found = Found::Unreadable;
    } else if (temp == Holding::Whole) {
      f.found = changed ? Found::Changed : Found::Waiting;
    } else if (temp == Holding::Missing && fresh == Holding::Whole) {
      f = {Found::Done, true, 0, {}};
    } else if (temp == Holding::Missing && changed) {
      f.found = Found::Changed;
      f.renamed = true;
    }
    table.seen.push_back(std::move(s));
  }
  return table;
}

}  // namespace

bool Files::is_job_file_of(std::string_view file, std::string_view stem) const {
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || file.find('/') != std::string_view::npos ||
      !equal_case_blind(file.substr(0, dot), stem))
    return false;
  for (const Sjis& e : own_exts_.empty() ? job_exts_ : own_exts_)
    if (equal_case_blind(e, file.substr(dot + 1))) return true;
  return false;
}

bool Files::named_by_a_save_list(const std::string& path) const {
  if (!work_native_.empty() && parent_of(path) == work_native_) return false;
  // Beside the file as it is named, and where a save renames it (links followed).
  std::vector<std::pair<std::string, std::string>> places = {{parent_of(path), std::string(file_of(path))}};
  if (const auto resolved = resolved_name(path))
    places.emplace_back(renaming_folder(path), file_of(*resolved));
  for (const auto& [folder, file] : places) {
    const std::string_view stem = stem_of(file);
    std::vector<std::string> lists;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (const dirent* e = ::readdir(d))
        if (is_list_of(e->d_name, stem)) lists.emplace_back(e->d_name);
      ::closedir(d);
    }
    for (const std::string& list : lists) {
      const int fd =
          ::open(join_native(folder, list).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      // Another user's list this user may not read: the look tells whose it is.
      if (fd < 0 && errno == EACCES) return true;
      if (fd < 0) continue;
      std::string bytes;
      const bool read = read_all(fd, bytes, kLongestList);
      ::close(fd);
      const auto fields = read ? list_fields(bytes) : std::nullopt;
      if (!fields) continue;
      // Any of its names: the file a rename puts in place, or a temporary file of it.
      for (std::string_view f : *fields)
        if (equal_case_blind(file_of(f), file) || is_temporary_of(file_of(f), file)) return true;
    }
  }
  return false;
}

bool Files::looks_at_its_job(const Native& n) const {
  return is_own_job_file(n) || named_by_a_save_list(n.path);
}

Files::Look Files::finish_killed_saves(const std::string& named, bool locked) const {
  if (!left_behind_.empty()) clear_left_behind();
  // The lists lie beside the job's file as it is named, or where its files are renamed
  // (links followed), under the name of the job there: every spelling finds both.
  // (The file looked from is one of the job's files there whatever its extension.)
  struct Place {
    std::string folder;
    std::string stem, file;
    std::vector<std::string> lists, job_files;
  };
  std::vector<Place> places = {
      {parent_of(named), std::string(stem_of(file_of(named))), std::string(file_of(named)), {}, {}}};
  if (const auto resolved = resolved_name(named)) {
    Place there{renaming_folder(named),
                std::string(stem_of(file_of(*resolved))),
                std::string(file_of(*resolved)),
                {},
                {}};
    if (there.folder != real_path(places.front().folder).value_or(places.front().folder) ||
        !equal_case_blind(there.stem, places.front().stem))
      places.push_back(std::move(there));
  }
  bool any = false;
  for (Place& at : places) {
    errno = injected_fault(Step::List, at.folder);
    DIR* d = errno ? nullptr : ::opendir(at.folder.c_str());
    if (!d) {
      // A folder that can be entered but not listed hides any list a killed save left.
      // Where a file of the job lies there, its user is told so, once a run.
      const int err = errno;
      if (err != ENOENT && err != ENOTDIR && path_exists(named) && lists_told_.insert(at.folder).second)
        note(KilledSaveNote::Unlisted, utf8_to_sjis(at.folder), failure_reason(err));
      continue;
    }
    while (const dirent* e = ::readdir(d)) {
      if (is_list_of(e->d_name, at.stem)) {
        at.lists.emplace_back(e->d_name);
      } else if (is_job_file_of(e->d_name, at.stem) || equal_case_blind(e->d_name, at.file)) {
        at.job_files.push_back(join_native(at.folder, e->d_name));
      }
    }
    ::closedir(d);
    std::sort(at.lists.begin(), at.lists.end());
    std::sort(at.job_files.begin(), at.job_files.end());
    any = any || !at.lists.empty();
  }
  if (!any) return {};
  // A run that is committing a save of the job now is waited for; one that holds the
  // lock past our patience leaves the lists as they are, and the user is told.
  JobLock lock;
  if (!locked && !take_job_lock(lock, named, true)) {
    if (on_job_lock_busy) on_job_lock_busy(utf8_to_sjis(named));
    return {};
  }
  Look look;
  for (const Place& at : places)
    for (const std::string& list : at.lists) {
      Look one = finish_killed_save(at.folder, at.stem, list, at.job_files);
      look.renamed = look.renamed || one.renamed;
      if (one.stuck && !look.stuck) {
        look.stuck = one.stuck;
        look.stuck_path = one.stuck_path;
      }
      look.stand_ins.insert(look.stand_ins.end(), one.stand_ins.begin(), one.stand_ins.end());
    }
  return look;
}

void Files::note(KilledSaveNote what, const Sjis& name, const Sjis& detail) const {
  if (on_killed_save_note) on_killed_save_note(what, name, detail);
}

std::optional<std::string> Files::own_list_bytes(const std::string& folder, std::string_view stem,
                                                 const std::string& list_path,
                                                 const std::vector<std::string>& job_files,
                                                 timespec& list_time, uid_t& owner) const {
  // The list: a regular file, not a link, whole.
  const int fd = ::open(list_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  std::string bytes;
  bool regular = false, read = false;
  if (fd >= 0) {
    regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    read = regular && read_all(fd, bytes, kLongestList);
    ::close(fd);
  } else if (errno == EACCES) {
    regular = ::lstat(list_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  if (regular && st.st_uid != ::geteuid()) {
    // Another user's save, killed: a list this user may read, which tells what each file
    // held when its commit began, and whose run is gone, is looked at as this user's own
    // (its files are its owner's); else whoever opens the job is told, before its files
    // are read, that they may be of two saves. (A list that can be read and is cut short
    // is of a save that never came to its commit: nothing to tell.)
    const auto listed = read ? parse_list(bytes, real_path(folder).value_or("")) : std::nullopt;
    if (listed && !listed->empty() && listed->front().prior && !list_run_alive(list_path, st.st_mtim)) {
      list_time = st.st_mtim;
      owner = st.st_uid;
      return bytes;
    }
    if (!read || (listed && !listed->empty()))
      tell_other_users_save(folder, stem, list_path, job_files, st.st_uid);
    return std::nullopt;
  }
  if (!read) return std::nullopt;
  list_time = st.st_mtim;
  owner = st.st_uid;
  return bytes;
}

bool Files::may_be_mixed(const std::string& folder, std::string_view stem, const std::string& list_path,
                         const timespec& list_time, uid_t owner, const std::vector<std::string>& job_files,
                         std::vector<std::string>& names) const {
  std::string bytes;
  bool read = false;
  errno = injected_fault(Step::Read, list_path);
  const int fd = errno ? -1 : ::open(list_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    read = read_all(fd, bytes, kLongestList);
    ::close(fd);
  }
  const auto listed = read ? parse_list(bytes, real_path(folder).value_or("")) : std::nullopt;
  if (listed)
    for (const ListedRename& r : *listed)
      if (of_stem(r.named, stem)) names.push_back(join_native(folder, r.named));
  if (!read) {
    // What it renamed cannot be read; what waits beside the job's files can be seen. A
    // commit writes its temporary files, then its list, then renames each temporary file
    // over its job file. A mixed pair is ruled out where a file of the job was saved since
    // (newer than the list), where no temporary file of its owner waits (every rename
    // done), and where one waits for every file of the job there (none done).
    std::set<std::string> waiting;  // the job's files, as named, that a temporary file waits for
    if (DIR* d = ::opendir(folder.c_str())) {
      while (const dirent* e = ::readdir(d)) {
        const std::string_view temp = e->d_name;
        const std::size_t tilde = temp.rfind('~');
        if (temp.size() < 3 || temp.front() != '.' || tilde == std::string_view::npos || tilde < 2) continue;
        const std::string named(temp.substr(1, tilde - 1));
        struct stat st;
        const bool of_job = is_job_file_of(named, stem) ||
                            std::any_of(job_files.begin(), job_files.end(), [&](const std::string& f) {
                              return equal_case_blind(file_of(f), named);
                            });
        if (of_job && is_temporary_of(temp, named) &&
            ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == owner)
          waiting.insert(named);
      }
      ::closedir(d);
    }
    bool all_waiting = true;
    for (const std::string& f : job_files) {
      struct stat st;
      if (::stat(f.c_str(), &st) == 0 &&
          (st.st_mtim.tv_sec > list_time.tv_sec ||
           (st.st_mtim.tv_sec == list_time.tv_sec && st.st_mtim.tv_nsec > list_time.tv_nsec)))
        return false;
      if (!waiting.count(std::string(file_of(f)))) all_waiting = false;
    }
    return !waiting.empty() && !all_waiting;
  }
  // Cut short, or of no rename: the save never came to its commit.
  if (!listed || listed->empty()) return false;
  // A commit under way may rename any moment.
  if (list_run_alive(list_path, list_time)) return true;
  const RenameTable table = classify_renames(
      *listed, folder, list_path, list_time, owner, [&](std::string_view f) { return of_stem(f, stem); },
      [&](const std::string& path) { return injected_fault(Step::Read, path); });
  // Mixed: a rename of it done and another still waiting. None done, or all, leaves one
  // save's pair; a file changed since was saved over it.
  bool done = false, waiting = false;
  for (const Seen& s : table.seen) {
    if (s.named.empty()) continue;
    switch (s.f.found) {
      case Found::Done:
        done = true;
        break;
      case Found::Waiting:
        waiting = true;
        break;
      case Found::Changed:
        return false;
      default:
        return true;  // unproven or unreadable: cannot be ruled out
    }
  }
  return done && waiting;
}

void Files::tell_other_users_save(const std::string& folder, std::string_view stem,
                                  const std::string& list_path, const std::vector<std::string>& job_files,
                                  uid_t owner) const {
  if (lists_told_.count(list_path)) return;
  struct stat st;
  std::vector<std::string> names;
  if (::lstat(list_path.c_str(), &st) != 0 ||
      !may_be_mixed(folder, stem, list_path, st.st_mtim, owner, job_files, names))
    return;
  lists_told_.insert(list_path);
  note(KilledSaveNote::OtherUser,
       joined(names.empty() ? job_files : names) + " (" + utf8_to_sjis(list_path) + ")",
       utf8_to_sjis(user_name(owner)));
}

std::vector<Sjis> Files::left_mixed_by_other_user(const Sjis& name) {
  std::vector<Sjis> out;
  const auto n = settled(name, native(name));
  if (!n || !looks_at_its_job(*n)) return out;
  const std::string folder = parent_of(n->path);
  const std::string_view file = file_of(n->path);
  const std::string stem(stem_of(file));
  std::vector<std::string> lists, job_files;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    if (is_list_of(e->d_name, stem)) {
      lists.emplace_back(e->d_name);
    } else if (is_job_file_of(e->d_name, stem) || equal_case_blind(e->d_name, file)) {
      job_files.push_back(join_native(folder, e->d_name));
    }
  }
  ::closedir(d);
  std::sort(lists.begin(), lists.end());
  std::sort(job_files.begin(), job_files.end());
  // This user's own lists are finished or told by the look; another user's left now are
  // the ones it leaves to their owners.
  for (const std::string& list : lists) {
    const std::string list_path = join_native(folder, list);
    struct stat st;
    std::vector<std::string> names;
    if (::lstat(list_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid() ||
        !may_be_mixed(folder, stem, list_path, st.st_mtim, st.st_uid, job_files, names))
      continue;
    for (const std::string& f : names.empty() ? job_files : names)
      if (std::find(out.begin(), out.end(), utf8_to_sjis(f)) == out.end()) out.push_back(utf8_to_sjis(f));
  }
  return out;
}

Files::Look Files::finish_killed_save(const std::string& folder, std::string_view stem,
                                      const std::string& list,
                                      const std::vector<std::string>& job_files) const {
  const std::string list_path = join_native(folder, list);
  timespec list_time = {};
  uid_t owner = ::geteuid();
  const auto bytes = own_list_bytes(folder, stem, list_path, job_files, list_time, owner);
  if (!bytes) return {};
  // This user's save told as failed, whose list could not go: what it proves is removed.
  if (bytes->empty() || bytes->starts_with(kGivenUpStart)) {
    clear_given_up(folder, list_path, *bytes, job_files);
    return {};
  }
  const auto listed = parse_list(*bytes, real_path(folder).value_or(""));
  // Cut short: the save never came to its commit. (A list of no rename is no save's.)
  if (!listed || listed->empty()) return {};
  const RenameTable table = classify_renames(
      *listed, folder, list_path, list_time, owner, [&](std::string_view f) { return of_stem(f, stem); },
      [&](const std::string& path) { return injected_fault(Step::Read, path); });
  std::vector<Finding> found;
  for (const Seen& s : table.seen) found.push_back(s.f);
  const LookOutcome outcome = outcome_of(found, listed->front().prior.has_value());
  // Another user's save is finished, or dropped, only where its owner could have done so.
  if ((outcome == LookOutcome::Finish || outcome == LookOutcome::Drop) && owner != ::geteuid())
    for (const Seen& s : table.seen)
      if (!s.from.empty() && (!owner_may_rename(s.from, owner) || !owner_may_rename(s.to, owner))) {
        tell_other_users_save(folder, stem, list_path, job_files, owner);
        return {};
      }
  if (outcome == LookOutcome::Finish) return finish_renames(table, folder, list_path);
  if (outcome == LookOutcome::Drop) {
    drop_save(table, folder, list_path);
  } else {
    tell_left(outcome, table, list_path);
  }
  return {};
}

void Files::clear_given_up(const std::string& folder, const std::string& list_path, const std::string& bytes,
                           const std::vector<std::string>& job_files) const {
  // An emptied list (an earlier build's, or one that could not be written) proves none of
  // the temporary files: they are named, and left. Either list is past any save: a commit
  // writes its list under the job's lock, which this look holds.
  const auto given_up = parse_given_up(bytes, real_path(folder).value_or(""));
  if (!bytes.empty() && !given_up) return;  // cut short: nothing proven, as any list
  std::vector<std::string> cleared, left;
  if (given_up) {
    for (const GivenUp& g : *given_up) {
      if (holds(g.path, g.size, g.digest, ::geteuid()) == Holding::Whole && ::unlink(g.path.c_str()) == 0) {
        cleared.push_back(g.path);
      } else if (path_exists(g.path)) {
        left.push_back(g.path);
      }
    }
  } else if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      for (const std::string& job : job_files) {
        struct stat st;
        const std::string there = join_native(folder, e->d_name);
        if (is_temporary_of(e->d_name, file_of(job)) && ::lstat(there.c_str(), &st) == 0 &&
            st.st_uid == ::geteuid())
          left.push_back(there);
      }
    ::closedir(d);
    std::sort(left.begin(), left.end());
  }
  if (::unlink(list_path.c_str()) == 0) {
    cleared.insert(cleared.begin(), list_path);
  } else {
    left.insert(left.begin(), list_path);
  }
  if (!cleared.empty()) sync_folder(folder);
  if (!lists_told_.insert(list_path).second) return;
  if (!cleared.empty()) note(KilledSaveNote::Cleared, joined(cleared), {});
  if (!left.empty()) note(KilledSaveNote::LeftOver, joined(left), {});
}

bool Files::write_given_up_list(const std::string& list, const std::vector<GivenUpFile>& temps) const {
  const auto folder = real_path(parent_of(list));
  if (!folder) return false;
  std::string bytes;
  auto field = [&](std::string_view f) {
    bytes += f;
    bytes += '\0';
  };
  field(kGivenUpStart);
  for (const GivenUpFile& t : temps) {
    const auto real = own_name(t.temp);
    if (!real) return false;
    field(std::filesystem::path(*real).lexically_relative(*folder).string());
    field(std::to_string(t.size));
    field(t.digest);
  }
  const std::string digest = content_digest_hex(bytes);
  field(kListEnd);
  field(digest);
  const int fd = ::open(list.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; done < bytes.size() && ok;) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += static_cast<std::size_t>(w);
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

void Files::leave_behind(const std::string& temp, std::uint64_t device, std::uint64_t inode) const {
  struct stat st;
  if (::lstat(temp.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != device ||
      static_cast<std::uint64_t>(st.st_ino) != inode)
    return;
  left_behind_.push_back({temp, device, inode});
  // Named now, with the failure: where no list of the save can be written (its folder
  // made read-only), nothing else proves the file this save's once this run has ended.
  if (lists_told_.insert(temp).second) note(KilledSaveNote::LeftOver, utf8_to_sjis(temp), {});
}

void Files::clear_left_behind() const {
  // A temporary file of a save this run told as failed and could not remove then (its
  // folder made read-only): removed where it is still the one this run made, else
  // forgotten; what still cannot go is named, once.
  std::vector<std::string> cleared, left;
  std::vector<LeftBehind> keep;
  for (const LeftBehind& l : left_behind_) {
    struct stat st;
    if (::lstat(l.path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != l.device ||
        static_cast<std::uint64_t>(st.st_ino) != l.inode)
      continue;
    if (::unlink(l.path.c_str()) == 0) {
      cleared.push_back(l.path);
      continue;
    }
    keep.push_back(l);
    if (lists_told_.insert(l.path).second) left.push_back(l.path);
  }
  left_behind_ = std::move(keep);
  if (!cleared.empty()) note(KilledSaveNote::Cleared, joined(cleared), {});
  if (!left.empty()) note(KilledSaveNote::LeftOver, joined(left), {});
}

void Files::tell_left(LookOutcome outcome, const RenameTable& table, const std::string& list_path) const {
  // Nothing is touched; the user is told once a run.
  if (table.mine.empty() || !lists_told_.insert(list_path).second) return;
  switch (outcome) {
    case LookOutcome::KeepUnproven:
      if (on_killed_save_left)
        for (const std::string& named : table.mine) on_killed_save_left(utf8_to_sjis(named));
      if (on_killed_save_leftovers) on_killed_save_leftovers(joined(table.leftovers));
      break;
    case LookOutcome::KeepUnreadable:
      for (const Seen& s : table.seen)
        if (s.f.found == Found::Unreadable)
          note(KilledSaveNote::Unreadable, utf8_to_sjis(s.f.unreadable), failure_reason(s.f.err));
      note(KilledSaveNote::Kept, joined(table.leftovers), {});
      break;
    default:
      for (const Seen& s : table.seen) {
        if (s.f.found == Found::Changed && on_killed_save_changed)
          on_killed_save_changed(utf8_to_sjis(s.named));
        if (s.f.found == Found::Done) note(KilledSaveNote::New, utf8_to_sjis(s.named), {});
        if (s.f.found == Found::Waiting) note(KilledSaveNote::Old, utf8_to_sjis(s.named), {});
      }
      note(KilledSaveNote::Kept, joined(table.leftovers), {});
      break;
  }
}

void Files::drop_save(const RenameTable& table, const std::string& folder,
                      const std::string& list_path) const {
  // Nothing can finish this save now without undoing what came after it, and none of
  // its renames was done: its list and its whole temporary files go, and no file of
  // the job is touched.
  ::unlink(list_path.c_str());
  std::vector<std::string> dropped = {list_path}, folders = {folder};
  for (const Seen& s : table.seen) {
    if (s.aside || s.f.found == Found::Done) continue;
    ::unlink(s.from.c_str());
    dropped.push_back(s.from);
    const std::string f = parent_of(s.from);
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  }
  for (const std::string& f : folders) sync_folder(f);
  if (lists_told_.insert(list_path).second) {
    if (on_killed_save_changed)
      for (const Seen& s : table.seen)
        if (s.f.found == Found::Changed) on_killed_save_changed(utf8_to_sjis(s.named));
    note(KilledSaveNote::Dropped, joined(dropped), {});
  }
}

Files::Look Files::finish_renames(const RenameTable& table, const std::string& folder,
                                  const std::string& list_path) const {
  const std::vector<Seen>& seen = table.seen;
  Look look;
  std::vector<std::string> done, folders = {folder};
  std::size_t stopped = seen.size();  // the rename that could not be done
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const Seen& s = seen[i];
    if (s.f.found != Found::Waiting) continue;
    errno = injected_fault(Step::Rename, s.to);
    if (errno || ::rename(s.from.c_str(), s.to.c_str()) != 0) {
      // The old line file that cannot go aside is no half of the pair: it is named with
      // why, and the save is finished all the same.
      if (s.aside) {
        note(KilledSaveNote::AsideFailed, utf8_to_sjis(s.to), failure_reason(errno));
        continue;
      }
      look.stuck = errno;
      look.stuck_path = s.named;
      stopped = i;
      break;
    }
    done.push_back(s.named);
    const std::string f = parent_of(s.to);
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
  }
  int flush_err = 0;
  std::string unflushed;  // the first file renamed into a folder whose flush failed
  for (const std::string& f : folders)
    if (const int e = sync_folder(f); e != 0 && !flush_err) {
      flush_err = e;
      for (const Seen& s : seen)
        if (unflushed.empty() && parent_of(s.to) == f &&
            std::find(done.begin(), done.end(), s.named) != done.end())
          unflushed = s.named;
    }
  // A rename that failed is left to the next look; so is a list whose renames may not
  // have reached the disk.
  if (!look.stuck && !flush_err) {
    ::unlink(list_path.c_str());
    sync_folder(folder);
  }
  if (on_killed_save_finished)
    for (const std::string& named : done) on_killed_save_finished(utf8_to_sjis(named));
  look.renamed = !done.empty();
  const bool none_done = done.empty() && std::none_of(seen.begin(), seen.end(), [](const Seen& s) {
                           return !s.aside && s.f.found == Found::Done;
                         });
  if (look.stuck) {
    // Refused for want of the right to rename there (the folder made read-only), with no
    // line file left to go aside: the files of the save's new pair are whole, in place or
    // under their temporary names, and the job is read as that pair.
    const bool refused = look.stuck == EACCES || look.stuck == EPERM;
    const bool whole_new = refused && !none_done &&
                           std::none_of(seen.begin() + stopped, seen.end(),
                                        [](const Seen& s) { return s.aside && s.f.found == Found::Waiting; });
    if (whole_new)
      for (std::size_t i = stopped; i < seen.size(); ++i)
        if (seen[i].f.found == Found::Waiting) look.stand_ins.emplace_back(seen[i].to, seen[i].from);
    tell_unfinished(look, table, list_path, none_done);
    // No rename of the save done, by this look or an earlier one: the old pair is whole, and
    // the job opens as it lies, each file named as old and the hidden files that hold the
    // rest named, until a look can finish the save or the user removes them. So with the
    // new pair.
    if (none_done || !look.stand_ins.empty()) look.stuck = 0;
    return look;
  }
  // Every rename done, but perhaps not on the disk yet: the files were named as finished,
  // and the failure is told at the opening that looked, as a commit's is. (The list stays
  // for the next look, which finds the renames done.)
  if (flush_err && !none_done) {
    if (unflushed.empty()) unflushed = done.empty() ? std::string() : done.front();
    for (const Seen& s : seen)
      if (unflushed.empty() && !s.aside && s.f.found == Found::Done) unflushed = s.named;
    look.stuck = flush_err;
    look.stuck_path = unflushed;
  }
  return look;
}

void Files::tell_unfinished(const Look& look, const RenameTable& table, const std::string& list_path,
                            bool none_done) const {
  if (!lists_told_.insert(list_path).second) return;
  if (none_done) {
    for (const Seen& s : table.seen)
      if (!s.aside && s.f.found == Found::Waiting) note(KilledSaveNote::Old, utf8_to_sjis(s.named), {});
  } else if (!look.stand_ins.empty()) {
    // Each file of the new pair: in place, or read from where it waits.
    for (const Seen& s : table.seen) {
      if (s.aside) continue;
      const auto waiting = std::find_if(look.stand_ins.begin(), look.stand_ins.end(),
                                        [&](const auto& w) { return w.first == s.to; });
      if (waiting == look.stand_ins.end()) {
        note(KilledSaveNote::New, utf8_to_sjis(s.named), {});
      } else {
        note(KilledSaveNote::Waiting, utf8_to_sjis(s.named), utf8_to_sjis(waiting->second));
      }
    }
  } else if (on_killed_save_stuck) {
    on_killed_save_stuck(utf8_to_sjis(look.stuck_path));
  }
  note(KilledSaveNote::Kept, joined(table.leftovers), {});
}

std::optional<Files::Native> Files::settled(const Sjis& name, std::optional<Native> n) {
  last_look_ = {};
  if (!n || !looks_at_its_job(*n)) return n;
  last_look_ = finish_killed_saves(n->path);
  last_look_.job = n->path;
  return last_look_.renamed ? native(name) : n;
}

void Files::look_at_job(const Sjis& name) { settled(name, native(name)); }

bool Files::raise_stuck(const std::string& path, Loc at) {
  if (!last_look_.stuck || parent_of(path) != parent_of(last_look_.job) ||
      !equal_case_blind(stem_of(file_of(path)), stem_of(file_of(last_look_.job))))
    return false;
  const Look look = std::exchange(last_look_, Look{});
  fail_system(look.stuck, look.stuck_path, at);
  return true;
}

void Files::begin_job_save() {
  pair_taken_.reset();
  discard_held();
  pair_->holding = true;
}

void Files::discard_held() {
  const std::vector<PairSave::HeldFile> held = pair_->take().held;
  for (const PairSave::HeldFile& h : held) {
    remove_temporary(h.temp, h.temp_device, h.temp_inode);
    leave_behind(h.temp, h.temp_device, h.temp_inode);
    if (h.fd >= 0) ::close(h.fd);
    tell_discarded(h.path, h.name);
  }
}

void Files::set_aside_at_commit(const Sjis& name, std::function<void()> done, Loc at) {
  auto n = file_name(name, at);
  // A line file beside the user's chosen output: never the job's own, nor the program's.
  if (!n || !gate(*n, WritePurpose::UserOutput, at, false)) return;
  struct stat st;
  if (::stat(n->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (pair_->holding) {
    pair_->aside = PairSave::SetAside{n->path, n->name, std::move(done)};
    return;
  }
  // The job's own entry goes aside (a link itself, never the file it names elsewhere).
  const auto target = own_name(n->path);
  if (!target) return;
  if (int e = injected_fault(Step::Rename, *target + "~")) {
    fail_system(e, *target, at);
    return;
  }
  if (::rename(target->c_str(), (*target + "~").c_str()) != 0) {
    fail_system(errno, *target, at);
    return;
  }
  sync_folder(parent_of(*target));
  know_as_saved(n->path);
  if (done) done();
}

int Files::write_rename_list(const std::vector<Rename>& renames, std::string& list, int& held,
                             mode_t mode) const {
  const std::string& first = renames.front().named;
  // Every spelling of the job (a link to its file, a folder reached through a link) finds
  // one list: it lies where the files are renamed and names them there, when they are all
  // renamed in that folder under one job name; else beside the first file as the save
  // named it.
  const std::string place = renaming_folder(first);
  const std::string_view place_stem = stem_of(file_of(renames.front().target));
  const bool in_one_place = std::all_of(renames.begin(), renames.end(), [&](const Rename& r) {
    return parent_of(r.target) == place && equal_case_blind(stem_of(file_of(r.target)), place_stem);
  });
  const std::string folder = in_one_place ? place : parent_of(first);
  const std::string_view job_stem = in_one_place ? place_stem : stem_of(file_of(first));
  if (int e = injected_fault(Step::Commit, renames.front().to)) return e;
  // The targets are named from the list's folder with its links followed, as a look finds
  // it wherever the folder is.
  errno = 0;
  const auto real_folder = real_path(folder);
  if (!real_folder) return errno ? errno : ENOENT;
  list = join_native(folder, std::string(kListPrefix) + std::string(list_stem(job_stem)) + "~XXXXXX");
  const int fd = ::mkostemp(list.data(), O_CLOEXEC);
  if (fd < 0) {
    list.clear();
    return errno;
  }
  // Locked at once, before anything is written: while it is, its run is alive. Readable by
  // whoever may read the job's files, who may then see whether its run is alive and
  // finish a save it left.
  held = fd;
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  (void)::fcntl(fd, F_OFD_SETLK, &fl);
  ::fchmod(fd, mode);
  std::string bytes;
  auto field = [&](std::string_view f) {
    bytes += f;
    bytes += '\0';
  };
  field(kListStart);
  for (const Rename& r : renames) {
    field(r.aside ? kAsideRename : kFileRename);
    field(file_of(in_one_place ? r.target : r.named));
    field(std::filesystem::path(r.target).lexically_relative(*real_folder).string());
    field(file_of(r.aside ? r.to : r.from));
    field(std::to_string(r.size));
    field(r.digest);
    field(r.prior);
    field(std::to_string(r.prior_size));
    field(r.prior == kNoFile ? std::string(kNoDigest) : r.prior_digest);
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
  // The list is on the disk before the first rename.
  if (!err) err = sync_folder(folder);
  if (err) {
    ::unlink(list.c_str());
    list.clear();
    return err;
  }
  return 0;
}

namespace {

// What `path` holds before a commit replaces it, into `r`: 0, or the errno of a file
// that cannot be read.
int prior_state(const std::string& path, std::string& kind, std::uint64_t& size, std::string& digest) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) {
    // A link that leads nowhere (a link that leads to a file was followed before): no
    // file, which the save replaces, known by its text.
    const auto text = link_text(path);
    if (!text) return ELOOP;
    kind = kLinkPrior;
    size = text->size();
    digest = content_digest_hex(*text);
    return 0;
  }
  if (fd < 0) {
    if (errno != ENOENT) return errno;
    kind = kNoFile;
    return 0;
  }
  struct stat st;
  std::string bytes;
  int err = 0;
  errno = 0;
  if (::fstat(fd, &st) != 0 || !read_all(fd, bytes, Files::kMaxJobFile)) err = errno ? errno : EFBIG;
  ::close(fd);
  if (err) return err;
  kind = kFileRename;
  size = bytes.size();
  digest = content_digest_hex(bytes);
  return 0;
}

// Whether this user may put another file in the place of the entry `path` by a rename:
// 0, or why not. Its folder must be written and searched; in a folder where only a
// file's owner may replace it (the sticky bit), the entry, where there is one, must be
// this user's, or the folder, or this user root.
int replaceable(const std::string& path) {
  const std::string folder = parent_of(path);
  struct stat fst;
  if (::stat(folder.c_str(), &fst) != 0) return errno;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno;
  struct stat st;
  if (!(fst.st_mode & S_ISVTX) || ::lstat(path.c_str(), &st) != 0) return 0;
  const uid_t me = ::geteuid();
  return me == 0 || st.st_uid == me || fst.st_uid == me ? 0 : EPERM;
}

}  // namespace

void Files::commit_job_save(Loc at) {
  if (pair_->failed) {
    discard_held();
    return;
  }
  PairSave save = pair_->take();
  std::vector<PairSave::HeldFile>& held = save.held;
  std::optional<PairSave::SetAside>& aside = save.aside;
  if (held.empty()) return;  // nothing saved, nothing goes aside
  int err = 0;
  // The failure's file when it is none of the held files (the line file set aside).
  std::string failed_path;
  Sjis reason;
  // Every file is whole on the disk before anything is renamed. Each stays open until the
  // commit ends, so that no other file can take its place under the same number.
  std::size_t failed = held.size();
  for (std::size_t i = 0; i < held.size(); ++i) {
    PairSave::HeldFile& h = held[i];
    int e = injected_fault(Step::Sync, h.path);
    if (!e && ::fsync(h.fd) != 0) e = errno;
    if (e && !err) {
      err = e;
      failed = i;
    }
  }
  auto close_held = [&held] {
    for (PairSave::HeldFile& h : held) {
      ::close(h.fd);
      h.fd = -1;
    }
  };
  // From here to the end of the commit no other run renames files of this folder's jobs:
  // a look of another run waits, and so does its commit.
  const std::string& list_folder = parent_of(held.front().named);
  JobLock lock;
  if (!err && !take_job_lock(lock, held.front().named, true)) {
    err = EWOULDBLOCK;
    failed = 0;
    reason = kJobBusyReason;
  }
  // A save of the job a killed run left is finished first (or found changed since).
  if (!err) finish_killed_saves(held.front().named, true);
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
  for (std::size_t i = 0; i < held.size(); ++i) {
    const PairSave::HeldFile& h = held[i];
    Rename r;
    r.named = h.named;
    r.target = resolved_name(h.path).value_or(h.path);
    r.from = h.temp;
    r.to = h.path;
    r.size = h.size;
    r.digest = h.digest;
    // What the file replaced is now: a look finishes this save only over that file.
    if (!err && held.size() + (aside ? 1 : 0) > 1) {
      if (int e = prior_state(r.target, r.prior, r.prior_size, r.prior_digest)) {
        err = e;
        failed = i;
      }
    }
    renames.push_back(std::move(r));
  }
  // The old line file of a save that writes none goes aside with the save; its bytes
  // (or, for a link, its text) are what the list proves it by. It is the job's own entry
  // that goes aside, beside the job, never a file a link names in another folder.
  if (aside && !err) {
    const auto target = own_name(aside->path);
    struct stat st;
    Rename r;
    r.aside = true;
    r.named = aside->path;
    if (target && ::lstat(target->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      const auto text = link_text(*target);
      if (text) {
        r.link = true;
        r.prior = kLinkPrior;
        r.size = r.prior_size = text->size();
        r.digest = r.prior_digest = content_digest_hex(*text);
      } else {
        aside.reset();
      }
    } else if (target && ::lstat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      // An old line file that cannot be read is no line file to leave behind unread: the
      // save fails and both old files stay.
      if (int e = injected_fault(Step::Read, *target)) {
        err = e;
      } else if (int e2 = prior_state(*target, r.prior, r.prior_size, r.prior_digest)) {
        err = e2;
      }
      r.size = r.prior_size;
      r.digest = r.prior_digest;
      if (err) failed_path = *target;
    } else {
      aside.reset();  // gone meanwhile: nothing to put aside
    }
    if (aside && !err) {
      r.target = *target;
      r.from = *target;
      r.to = *target + "~";
      renames.push_back(std::move(r));
    }
  }
  // Every rename can be done, or none is: a save never stops half-way for a file it may
  // not replace (another user's in a sticky folder, a folder made read-only).
  for (std::size_t i = 0; i < renames.size() && !err; ++i) {
    const Rename& r = renames[i];
    for (const std::string& entry :
         r.aside ? std::vector<std::string>{r.from, r.to} : std::vector<std::string>{r.to})
      if (const int e = replaceable(entry); e != 0 && !err) {
        err = e;
        failed = i < held.size() ? i : 0;
        failed_path = entry;
        if (e == EPERM) {
          struct stat st;
          const uid_t owner = ::lstat(entry.c_str(), &st) == 0 ? st.st_uid : 0;
          reason = "このフォルダではほかの利用者（" + utf8_to_sjis(user_name(owner)) +
                   "）のファイルを置き換えられないので、保存しませんでした";
        } else if (e == EACCES) {
          reason = "フォルダに書込む権限がありません";
          failed_path = parent_of(entry);
        }
      }
  }
  // Under the lock, before the list is written: a save of another run that landed since
  // this run read the job (or since the user chose to save over it) is never replaced
  // untold, and a list is never written over it, so that no later look finishes this save
  // over that one. (What the list records each file held is what was read just before.)
  auto saved_since_read = [&] {
    if (err) return;
    std::vector<std::string> named;
    for (const PairSave::HeldFile& h : held)
      if (!pair_extensions_of(job_pairs_, h.path).empty()) named.push_back(h.named);
    if (aside) named.push_back(aside->path);
    if (const std::string changed = first_changed(named); !changed.empty()) {
      err = EAGAIN;
      const auto at_held = std::find_if(held.begin(), held.end(),
                                        [&](const PairSave::HeldFile& h) { return h.named == changed; });
      failed = at_held == held.end() ? 0 : static_cast<std::size_t>(at_held - held.begin());
      failed_path = changed;
      reason = kSavedByAnotherRunReason;
    }
  };
  saved_since_read();
  // From the list on the disk, the save is made: a program killed before all its renames
  // are done leaves them to the next look at the job. The folders of the temporary files
  // hold their entries on the disk before the list stands for them.
  std::string list;
  // The list stays open, and locked, until the commit ends, killed or not.
  struct HeldList {
    int fd = -1;
    ~HeldList() {
      if (fd >= 0) ::close(fd);
    }
  } list_held;
  if (!err && renames.size() > 1) {
    failed = 0;
    // (The list's own folder is flushed with the list.)
    std::vector<std::string> folders = {list_folder};
    for (const PairSave::HeldFile& h : held) {
      std::string folder = parent_of(h.temp);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(std::move(folder));
    }
    for (std::size_t i = 1; i < folders.size() && !err; ++i) err = sync_folder(folders[i]);
    struct stat st;
    const mode_t readable = ::fstat(held.front().fd, &st) == 0 ? st.st_mode & 0444 : 0;
    if (!err) err = write_rename_list(renames, list, list_held.fd, 0600 | readable);
  }
  // The lock file removed or replaced while this commit held it (until the list was
  // written) keeps no other run out now: the lock is taken again on the file that is there, after a run that
  // holds it.
  for (int tries = 0; !err && lock.held() && lock.replaced() && tries < 3; ++tries)
    if (!take_job_lock(lock, held.front().named, true)) {
      err = EWOULDBLOCK;
      failed = 0;
      reason = kJobBusyReason;
    }
  // Another commit of the job under way all the same (its lock file removed under it, so
  // that both hold a lock file of their own), its run alive: this one gives up, told as
  // when another run holds the job, and the other one's save stays whole. A list whose run
  // is gone holds no one up.
  if (!err && !list.empty() && other_commit_under_way(list)) {
    err = EWOULDBLOCK;
    failed = 0;
    reason = kJobBusyReason;
  }
  // Again once the list stands: a commit of another run under a lock file of its own (the
  // one this run took removed) that renamed before this list was there is found now.
  saved_since_read();
  // (A list written for renames given up goes at once: it must never finish this save.)
  if (err && !list.empty()) {
    ::unlink(list.c_str());
    list.clear();
  }
  if (err) {
    // Nothing was renamed: every old file stays. The file that failed is named first.
    if (failed < held.size())
      std::rotate(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(failed), held.end());
    for (const PairSave::HeldFile& h : held) {
      remove_temporary(h.temp, h.temp_device, h.temp_inode);
      leave_behind(h.temp, h.temp_device, h.temp_inode);
    }
    close_held();
    for (const PairSave::HeldFile& h : held) tell_discarded(h.path, h.name);
    const std::string& path = failed_path.empty() ? held.front().path : failed_path;
    if (!reason.empty()) {
      system_failure(err, path, at);
      last_failure_->number = 75;
      last_failure_->reason = reason;
      rt_.fail(75, at);
      return;
    }
    fail_system(err, path, at);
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
          (r.link ? holds_link(r.to, r.size, r.digest) : holds(r.to, r.size, r.digest, kAnyOwner)) ==
              Holding::Whole)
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
  int flush_err = 0;
  std::string unflushed;  // the first file renamed into a folder whose flush failed
  for (const std::string& folder : folders)
    if (const int e = sync_folder(folder); e != 0 && !flush_err) {
      flush_err = e;
      for (std::size_t i = 0; i < done && unflushed.empty(); ++i)
        if (parent_of(renames[i].to) == folder) unflushed = renames[i].to;
    }
  const bool flushed = flush_err == 0;
  // Broken off after a rename: the list and the temporary files still waiting stay, and
  // the next look at the job finishes the save. The old line file that cannot go aside
  // (a folder, or another user's file, in its way) is no half of the pair: the failure
  // names where it was to go, and the save is made.
  const bool pending = err && done > 0 && !list.empty() && !renames[done].aside;
  if (!list.empty()) {
    // (A program killed here leaves a list whose renames are all done.)
    injected_fault(Step::Settle, held.front().path);
    // The list goes first when the save gives up: the next look must not take up renames
    // this save gave up. A list whose renames may not be on the disk stays for the next
    // look, which finds them done.
    const bool aside_failed = err && renames[done].aside;
    if (!pending && ((err && !aside_failed) || flushed) && ::unlink(list.c_str()) != 0 && err) {
      // A list that cannot go (its folder made read-only meanwhile) must never finish a
      // save told as failed: it becomes the list of the temporary files given up, which
      // proves them this save's to the next look that can remove them; emptied where it
      // cannot be written, it proves nothing to any later look.
      std::vector<GivenUpFile> given_up;
      for (std::size_t i = done; i < held.size(); ++i)
        given_up.push_back({held[i].temp, held[i].size, held[i].digest});
      if (!write_given_up_list(list, given_up) && ::truncate(list.c_str(), 0) != 0) {
        // Nothing more can be done: the list stays as it is.
      }
    }
  }
  if (!err) {
    close_held();
    for (const PairSave::HeldFile& h : held) know_as_saved(h.named, h.digest);
    if (aside) know_as_saved(aside->path);
    if (aside && aside->done) aside->done();
    if (flushed) return;
    // Every file is in place, but their entries may not be on the disk yet: each is named
    // as new, and the failure told. (A list stays for the next look, which finds the
    // renames done.)
    if (on_save_replaced)
      for (const PairSave::HeldFile& h : held) on_save_replaced(h.name);
    fail_system(flush_err, unflushed, at);
    return;
  }
  // Broken off half-way: each file is named with what became of it.
  if (!pending)
    for (std::size_t i = done; i < held.size(); ++i) {
      remove_temporary(held[i].temp, held[i].temp_device, held[i].temp_inode);
      leave_behind(held[i].temp, held[i].temp_device, held[i].temp_inode);
    }
  close_held();
  for (std::size_t i = 0; i < done && i < held.size(); ++i)
    if (on_save_replaced) on_save_replaced(held[i].name);
  for (std::size_t i = done; i < held.size(); ++i) {
    if (!pending) {
      tell_discarded(held[i].path, held[i].name);
    } else if (on_save_pending) {
      on_save_pending(held[i].name);
    }
  }
  fail_system(err, renames[done].to, at);
}

}  // namespace kal