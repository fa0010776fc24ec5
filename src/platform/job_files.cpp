// Job files: which files keep their old content while a save replaces them.
#include <algorithm>
#include <cstdio>

#include "platform/files_internal.h"

namespace kal {

using namespace file_detail;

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

void Files::abandon_job_writes() {
  for (auto& c : channels_)
    if (c && c->backup && c->mode != FileMode::Input) c->failed = true;
}

}  // namespace kal
