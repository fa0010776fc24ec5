// Files by name: re-creating, killing, copying, testing and sizing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

void Files::recreate(const Sjis& name, int channel, WritePurpose purpose, Loc at) {
  // Every file is replaced only when its new content is whole (job_files.cpp): the work
  // and settings files too, so that a kill or a full disk leaves the old file or the whole
  // new one, never an empty or cut one.
  if (!(open_device && is_serial_device_name(name))) {
    // A file this program has open elsewhere is not replaced under that channel.
    if (auto n = native(name); n && !is_job_file(*n) && open_on_channel(n->path)) {
      fail_for(52, "このプログラムが開いているので書き直せません", n->path, at);
      return;
    }
  }
  open_channel(name, FileMode::Output, channel, true, purpose, at, true);
}

void Files::recreate_whole(const Sjis& name, int channel, WritePurpose purpose, Loc at) {
  open_channel(name, FileMode::Output, channel, true, purpose, at, true);
}

void Files::open_emptied(const Sjis& name, int channel, WritePurpose purpose, Loc at) {
  // A file that is empty already, or none at all, is not replaced: appending to it (made
  // empty where it is missing) holds the same promise with no file written aside.
  if (auto n = native(name); n && !open_on_channel(n->path) && !is_job_file(*n)) {
    struct stat st {};
    const int got = ::lstat(n->path.c_str(), &st);
    const bool none = got != 0 && errno == ENOENT;
    if (none || (got == 0 && S_ISREG(st.st_mode) && st.st_size == 0)) {
      open(name, FileMode::Append, channel, purpose, at);
      return;
    }
  }
  recreate(name, channel, purpose, at);
  if (!is_open(channel)) return;
  close({channel}, at);
  open(name, FileMode::Append, channel, purpose, at);
}

void Files::kill(const Sjis& name, WritePurpose purpose, Loc at) {
  // A device, such as "COM1:", is never deleted; nor are names with wild cards. Each
  // refusal names the file and says why.
  if (!name.empty() && name.back() == ':') {
    last_failure_ = Failure{55, static_cast<int>(at.line()), "デバイスなので削除できません", name};
    rt_.fail(55, at);
    return;
  }
  auto n = file_name(name, at);
  if (!n || !gate(*n, purpose, at)) return;
  struct stat st;
  if (is_pending_name(n->path) && ::lstat(n->path.c_str(), &st) != 0) {
    pending_name_used(n->path);  // nothing on the disk to delete
    return;
  }
  if (::stat(n->path.c_str(), &st) != 0) {
    fail_system(errno, n->path, at);
    return;
  }
  if (S_ISDIR(st.st_mode)) {
    fail_for(63, "フォルダなのでファイルとして削除できません", n->path, at);  // a folder is no file
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    fail_for(55, file_detail::not_a_file_to_delete_reason(st.st_mode), n->path, at);
    return;
  }
  if (open_on_channel(n->path)) {
    fail_for(52, "このプログラムが開いているので削除できません", n->path, at);
    return;
  }
  if (int e = injected_fault(Step::Remove, n->path)) {
    fail_system(e, n->path, at);
    return;
  }
  if (::unlink(n->path.c_str()) != 0) fail_system(errno, n->path, at);
}

void Files::copy(const Sjis& from, const Sjis& to, WritePurpose purpose, Loc at) {
  auto src = file_name(from, at);
  if (!src) return;
  auto dst = file_name(to, at);
  if (!dst || !gate(*dst, purpose, at) || !flush_all(at)) return;
  mode_t kind = 0;
  int in = open_regular(src->path, kind);
  if (in < 0) {
    if (kind == 0) {
      fail_system(errno, src->path, at);
    } else {
      fail_for(S_ISDIR(kind) ? 63 : 55, not_a_file_reason(kind), src->path, at);  // a folder is no file
    }
    return;
  }
  struct stat st;
  if (::fstat(in, &st) != 0) {
    int err = errno;
    ::close(in);
    fail_system(err, src->path, at);
    return;
  }
  // The copy goes to a new file beside the destination, which then takes its place:
  // a failed copy leaves the destination as it was.
  std::string folder = parent_of(dst->path);
  std::string tmp = join_native(folder, ".kalvori-copy-XXXXXX");
  int out = -1;
  if (int e = injected_fault(Step::Create, dst->path)) {
    errno = e;
  } else {
    out = ::mkostemp(tmp.data(), O_CLOEXEC);
  }
  if (out < 0) {
    int err = errno;
    ::close(in);
    fail_system(err, dst->path, at);
    return;
  }
  int err = 0;
  bool read_fault = false;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = errno;
      read_fault = true;
      break;
    }
    if (r == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(r)) {
      ssize_t w = -1;
      if (int e = injected_fault(Step::Write, dst->path)) {
        errno = e;
      } else {
        w = ::write(out, buf + done, static_cast<std::size_t>(r) - done);
      }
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
  // A copy to a scratch file of the program waits for no disk.
  const bool scratch = purpose == WritePurpose::ProgramFile && is_scratch_file(*dst);
  if (!err && !scratch) err = injected_fault(Step::Sync, dst->path);
  if (!err && !scratch && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  if (!err) err = injected_fault(Step::Rename, dst->path);
  if (!err && ::rename(tmp.c_str(), dst->path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    int number = system_failure(err, read_fault ? src->path : dst->path, at);
    if (read_fault && err == EIO) number = last_failure_->number = 54;
    rt_.fail(number, at);
    return;
  }
  pending_name_used(dst->path);
  // The copy is in place; a flush of its folder that fails leaves its entry perhaps not
  // on the disk yet, which is told.
  if (scratch) return;
  if (const int flush = sync_folder(parent_of(dst->path))) rt_.fail(system_failure(flush, dst->path, at), at);
}

bool Files::cut_quietly(const Sjis& name, std::uintmax_t size, WritePurpose purpose) {
  auto n = native(name);
  if (!n || bad_name(name) || write_refused_for(n->name, purpose)) return false;
  if (injected_fault(Step::Cut, n->path) != 0) return false;
  return ::truncate(n->path.c_str(), static_cast<off_t>(size)) == 0;
}

bool Files::exists(const Sjis& name, Loc at) {
  if (name.empty()) return false;
  auto n = file_name(name, at);
  if (!n || !flush_all(at)) return false;
  if (is_pending_name(n->path)) return true;
  struct stat st;
  return ::stat(n->path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool Files::folder_exists(const Sjis& name) const {
  auto n = native(name);
  struct stat st;
  return n && ::stat(n->path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

long Files::file_size(const Sjis& name, Loc at) {
  auto n = native(name);
  if (!flush_all(at)) return -1;
  struct stat st;
  if (n && is_pending_name(n->path) && ::lstat(n->path.c_str(), &st) != 0) return 0;
  if (!n || ::stat(n->path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

}  // namespace kal
