// Folder listings by slot: the entries of a folder that match a pattern.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

namespace {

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

}  // namespace

void Files::dir_search_open(int slot, const Sjis& pattern, Loc at) {
  if (listings_.count(slot)) {
    rt_.fail(52, at);
    return;
  }
  auto l = std::make_unique<Listing>();
  std::size_t slash = sjis_rfind_char(pattern, '/');
  Sjis folder = slash == Sjis::npos ? Sjis(".") : (slash == 0 ? Sjis("/") : pattern.substr(0, slash));
  Sjis last = slash == Sjis::npos ? pattern : pattern.substr(slash + 1);
  if (!flush_all(at)) return;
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
