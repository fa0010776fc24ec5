// Names: the current folder, native paths, the case-blind search for missing names and
// the file a job file's name stands for.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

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

}  // namespace

namespace file_detail {

// Lexical clean-up of an absolute path: no ".", "..", doubled or trailing "/".
std::string normal_folder(const std::string& p) {
  std::string n = std::filesystem::path(p).lexically_normal().string();
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  return n.empty() ? "/" : n;
}

std::optional<std::string> own_name(const std::string& path) {
  auto folder = real_path(parent_of(path));
  if (!folder) return std::nullopt;
  return join_native(*folder, path.substr(path.rfind('/') + 1));
}

std::optional<std::string> resolved_name(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    if (auto real = real_path(path)) return real;
  return own_name(path);
}

std::string renaming_folder(const std::string& named) {
  return parent_of(resolved_name(named).value_or(named));
}

}  // namespace file_detail

Files::Files(ErrorSink& errors) : rt_(errors), channels_(kChannels + 1), pair_(std::make_unique<PairSave>()) {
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

std::optional<Sjis> Files::bad_name(const Sjis& name) const {
  if (name.empty()) return "名前がありません";
  if (name.size() > kMaxName) return "名前が長すぎます（フォルダを含めて 260 バイトまで）";
  if (has_wildcard(name)) return "名前に * か ? があります";
  if (!native(name)) return "名前にファイル名として使えない文字があります";
  return std::nullopt;
}

std::optional<Files::Native> Files::file_name(const Sjis& name, Loc at) {
  if (auto why = bad_name(name)) {
    // The error report names the reason and the name.
    last_failure_ = Failure{55, static_cast<int>(at.line()), *why, name};
    rt_.fail(55, at);
    return std::nullopt;
  }
  return native(name);
}

Sjis Files::resolve(const Sjis& name) const {
  if (auto n = native(name)) return n->name;
  if (!name.empty() && name[0] == '/') return name;
  return current_ == "/" ? "/" + name : current_ + "/" + name;
}

void Files::change_directory(const Sjis& folder, Loc at) {
  // Each refusal names the folder and says why; the current folder stays.
  if (folder.size() > kMaxName) {
    last_failure_ =
        Failure{5, static_cast<int>(at.line()), "フォルダの名前が長すぎます（260 バイトまで）", folder};
    rt_.fail(5, at);
    return;
  }
  auto n = native(folder);
  struct stat st;
  if (!n) {
    last_failure_ =
        Failure{63, static_cast<int>(at.line()), "フォルダの名前に使えない文字があります", folder};
    rt_.fail(63, at);
    return;
  }
  if (::stat(n->path.c_str(), &st) != 0) {
    const int err = errno;
    fail_for(63, err == ENOENT || err == ENOTDIR ? "フォルダがありません" : file_detail::failure_reason(err),
             n->path, at);
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    fail_for(63, "フォルダではありません", n->path, at);
    return;
  }
  current_native_ = normal_folder(n->path);
  current_ = utf8_to_sjis(current_native_);
}

}  // namespace kal
