// Job files: a save writes a temporary file beside the job file and renames it over the
// job file when every write succeeded, so that an interrupted or failed save never
// leaves a job file cut short.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

}  // namespace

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
  std::string temp = join_native(parent_of(target), "." + target.substr(target.rfind('/') + 1) + "~XXXXXX");
  int fd = -1;
  if (int e = injected_fault(Step::Create, target)) {
    errno = e;
  } else {
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
  }
  if (fd < 0) {
    fail_system(errno, target, at);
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
      return 0;
    }
  }
  c.failed = true;
  ::unlink(c.temp.c_str());
  int number = err ? system_failure(err, c.path, at) : 0;
  if (on_save_discarded) on_save_discarded(c.name);
  return number;
}

void Files::abandon_job_writes() {
  for (auto& c : channels_)
    if (c && !c->temp.empty()) c->failed = true;
}

}  // namespace kal
