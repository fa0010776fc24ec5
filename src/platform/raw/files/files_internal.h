// What the parts of the file layer share: the channel, name and listing records and
// the small helpers for native paths. Only the file layer's own sources include this.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "job_lock.h"
#include "platform/digest.h"
#include "platform/files.h"

namespace kal {

namespace file_detail {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;
constexpr std::size_t kFlushAt = 16 * 1024;
// A job file's written bytes are sent on to the disk in runs of this many.
constexpr std::uint64_t kSendOnAt = 128 * 1024;

inline bool has_wildcard(std::string_view name) {
  // "*" and "?" are never trail bytes of a double-byte character.
  return name.find_first_of("*?") != std::string_view::npos;
}

inline char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline bool equal_case_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// The rest of the file open on `fd`, appended to `bytes`: false on a failed read or past
// `most` bytes.
inline bool read_all(int fd, std::string& bytes, std::size_t most) {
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

// Why a save gives up (error 75) while another run reads or saves the same job's files,
// and what to do: nothing was replaced, and the same save may be made again in a moment.
inline constexpr const char* kJobBusyReason =
    "このジョブはほかの実行が読込中か保存中なので、保存しませんでした。しばらくしてからもう一度保存してくださ"
    "い";
// Why a save gives up (error 75) where another run saved the job after this run read it.
inline constexpr const char* kSavedByAnotherRunReason =
    "このジョブは読込んだ後でほかの実行が保存したので、保存しませんでした。もう一度保存すると上書きするか尋ね"
    "ます";

inline bool path_exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

inline std::string join_native(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// `path` with every link followed; nothing when it cannot be resolved.
inline std::optional<std::string> real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::nullopt;
  std::string out = real;
  std::free(real);
  return out;
}

inline std::string parent_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The longest name of a file the file systems take, in bytes of its UTF-8 form.
constexpr std::size_t kLongestFileName = 255;
// The letters and digits that make a temporary name unique ("XXXXXX").
constexpr std::size_t kUniqueChars = 6;

// The beginning of the name of every list of a save's renames (job_save.cpp).
inline constexpr std::string_view kListPrefix = ".kalvori-save-";

// The first `most` bytes of the UTF-8 text `text` at most, cut between characters (a file
// system that checks names refuses half a character).
inline std::string_view cut_between_characters(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t keep = most;
  // Not inside a character: continuation bytes of UTF-8 are 10xxxxxx.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return text.substr(0, keep);
}

// The part of the name of a temporary file of a save of `file` taken from the file's
// name: ".PART~XXXXXX". It is the whole name, or, where that would make the temporary
// name longer than a file system takes, the name with its stem cut (between characters)
// and its extension kept.
inline std::string temporary_part(std::string_view file) {
  const std::size_t most = kLongestFileName - 2 - kUniqueChars;
  if (file.size() <= most) return std::string(file);
  const std::size_t dot = file.rfind('.');
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  const std::size_t keep = ext.size() < most ? most - ext.size() : 0;
  return std::string(cut_between_characters(file, keep)) +
         std::string(ext.size() < most ? ext : std::string_view());
}

// The file a job file's name stands for, as a save replaces it: the file a link names (a
// save replaces that file and keeps the link), or else the name in its folder with every
// link of the folder's path followed. Nothing when neither can be resolved. Where the job
// is locked, where its list lies and what its save renames all follow from this.
std::optional<std::string> resolved_name(const std::string& path);
// A name in its folder with every link of the folder's path followed, the name itself
// not: the entry a line file set aside is.
std::optional<std::string> own_name(const std::string& path);
// The folder where a save of the job file named `named` renames it (and writes its
// list): the folder of the file resolved_name gives, or the name's own when it cannot be
// resolved.
std::string renaming_folder(const std::string& named);

// The extension of the file `path` (after the last dot of its name), "" for none.
inline std::string_view extension_of(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Gives the file open on `fd` the group of `like` (where this user may give it: a group
// this user is no member of leaves it in this user's) and, given by root, its owner.
inline void take_owner_and_group(int fd, const struct stat& like) {
  if (::fchown(fd, ::geteuid() == 0 ? like.st_uid : static_cast<uid_t>(-1), like.st_gid) != 0) {
    // Kept as made.
  }
}

// The name of the user `uid`, or its number.
std::string user_name(uid_t uid);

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
// The same as a text, to be kept and compared: "" for no file.
std::string identity_text(const FileIdentity& id);

// Whether a commit holds the list of renames `path` now (a commit locks its list from its
// writing to its removal): none where the list cannot be asked (another user's list this
// user may not read, a file system without record locks).
std::optional<bool> list_held_by_a_commit(const std::string& path);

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

// Lexical clean-up of an absolute path: no ".", "..", doubled or trailing "/".
std::string normal_folder(const std::string& p);

// Opens `path` for reading when it is a regular file, without waiting on a pipe or
// touching a device: the descriptor; or -1, with `kind` the file type of a name that is
// no regular file (and 0 with errno set for a failure of the system).
int open_regular(const std::string& path, mode_t& kind);
// The reason of the system's failure `err`, in words.
Sjis failure_reason(int err);
// Why a name of file type `kind` (no regular file) is not read, in words.
Sjis not_a_file_reason(mode_t kind);
// Why a name that is no regular file nor folder (a pipe, a device) is not deleted.
Sjis not_a_file_to_delete_reason(mode_t kind);
// The reason of a line too long.
Sjis long_line_reason(long line);
// The reason a text in UTF-8 is refused: line `line` holds `character`, which Shift-JIS
// has no form for.
Sjis no_sjis_form_reason(long line, char32_t character);
// The words that tell which encoding a text that read whole as both was read in
// (text_from_outside's `both`), the file's name after them.
Sjis encoding_chosen_words(const OutsideText& read, const Sjis& name);
// The reason of a job file larger than any job.
Sjis too_large_reason();

}  // namespace file_detail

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
  bool failed = false;  // a write failed
  std::string temp;     // a job file being saved: the temporary file written instead
  std::string named;    // and its name as the save named it (before any link was followed)
  bool job = false;     // a job file (a work file or a drawing is replaced on its own)
  std::uint64_t temp_device = 0, temp_inode = 0;  // the temporary file this program made
  ContentDigest digest;                           // of the bytes handed to the temporary file
  bool keeps_digest = false;  // the digest is kept: a job's own file, or one this run knows (Files::Known)
  bool scratch = false;       // a scratch file of the program: nothing waits for the disk
  bool program = false;       // the program's own file: left as it is when it holds the new bytes already
  std::uint64_t handed = 0;   // bytes handed to the system
  std::uint64_t on_way = 0;   // of those, the bytes already sent on their way to the disk
  std::unique_ptr<ChannelDevice> device;  // a serial port instead of a file

  bool at_end() const { return pos >= data.size(); }
  // The byte at pos is a Ctrl+Z that is the last byte of the file.
  bool at_final_ctrl_z() const { return pos + 1 == data.size() && data[pos] == file_detail::kCtrlZ; }
};

// The commit's state: the save of several job files under way, from begin_job_save to
// commit_job_save. Nothing else holds any of it.
struct Files::PairSave {
  // A file of the save, whole on the disk under its temporary name, waiting for its rename.
  struct HeldFile {
    std::string temp, path;
    std::string named;  // the path as the save named it
    Sjis name;
    int fd = -1;  // open until the commit flushes it to the disk
    std::uint64_t temp_device = 0, temp_inode = 0;
    std::uint64_t size = 0;
    std::string digest;
  };
  // The line file that goes aside when the save is made.
  struct SetAside {
    std::string path;
    Sjis name;
    std::function<void()> done;
  };
  bool holding = false;  // a save is under way
  bool failed = false;   // and one of its files failed
  std::vector<HeldFile> held;
  std::optional<SetAside> aside;
  // The state, handed over to the commit or the discarding; none is left under way.
  PairSave take() { return std::exchange(*this, PairSave{}); }
};

struct Files::Rename {
  bool aside = false;
  std::string named;     // the job file's path as the save named it
  std::string target;    // the job file's path, resolved
  std::string from, to;  // the rename
  std::uint64_t size = 0;
  std::string digest;  // of the bytes `from` holds
  bool link = false;   // a line file set aside that is a link: size and digest of its text
  // What `target` was when the commit began: "none", "file" (its size and digest) or
  // "link" (a line file set aside that is a link, or a link that leads nowhere).
  std::string prior;
  std::uint64_t prior_size = 0;
  std::string prior_digest;
};

struct Files::Listing {
  std::vector<Sjis> names;
  std::vector<Sjis> attributes;
  std::size_t pos = 0;
};

}  // namespace kal
