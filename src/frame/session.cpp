#include "frame/session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "file_native.h"
#include "frame/frame.h"
#include "platform/write_gate.h"

namespace kal {

namespace fs = std::filesystem;

namespace {

std::string with_slash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

// Why a work folder's lock file could not be opened, in words.
Sjis lock_failure_words(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "書込む権限がありません";
    case EROFS:
      return "書込禁止のディスクです";
    case ENOSPC:
    case EDQUOT:
      return "ディスクがいっぱいです";
    case ENOENT:
    case ENOTDIR:
      return "その場所がありません";
    default:
      return "ｴﾗ-" + std::to_string(err);
  }
}

bool to_sjis(const std::string& utf8, Sjis& out) {
  bool ok = true;
  out = utf8_to_sjis(utf8, &ok);
  return ok;
}

}  // namespace

FolderSetup prepare_folders(const std::string& home_in, const std::string& program,
                            const std::string& start) {
  FolderSetup s;
  std::error_code ec;
  std::string home = with_slash(fs::absolute(home_in, ec).lexically_normal().string());
  std::string windows = home + kSettingsFolderName + "/";
  fs::create_directories(windows + "media", ec);
  if (ec) {
    s.error = "cannot create " + windows + ": " + ec.message();
    return s;
  }
  std::string work;
  // Each folder passed over, and why.
  Sjis passed_over;
  for (int n = 1; n <= kWorkFolderCount; ++n) {
    std::string candidate = home + work_folder_name(n) + "/";
    fs::create_directories(candidate, ec);
    if (ec) {
      s.error = "cannot create " + candidate + ": " + ec.message();
      return s;
    }
    int fd = native_files::open_run_lock(candidate + ".lock");
    if (fd < 0) {
      passed_over += "作業フォルダ " + utf8_to_sjis(candidate) +
                     " はロックファイル .lock を開けないので使いません（" + lock_failure_words(errno) +
                     "）。";
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      passed_over += "作業フォルダ " + utf8_to_sjis(candidate) + " はほかの実行が使っています。";
      continue;
    }
    s.lock_fd = fd;
    work = candidate;
    if (n > 1 && !fs::exists(work + "KALVORI.DEF") && fs::exists(home + work_folder_name(1) + "/KALVORI.DEF"))
      native_files::copy_over(home + work_folder_name(1) + "/KALVORI.DEF", work + "KALVORI.DEF");
    break;
  }
  if (work.empty()) {
    s.error = "no free work folder in " + home;
    return s;
  }
  bool ok = to_sjis(home, s.folders.home) && to_sjis(windows, s.folders.windows) &&
            to_sjis(work, s.folders.work) && to_sjis(with_slash(program), s.folders.program) &&
            to_sjis(with_slash(start), s.folders.start);
  if (ok && !passed_over.empty())
    s.folders.work_passed_over = passed_over + "この実行は作業フォルダ " + s.folders.work + " を使います";
  if (!ok) {
    s.error = "a folder name has no Shift-JIS form; choose another folder";
    return s;
  }
  // The program names the work files and the files of the start folder by their whole
  // paths, which it takes up to 260 bytes: a folder too deep for them is named.
  const std::size_t longest_work_file = std::string("KALVORI.DEF").size();
  if (s.folders.work.size() + longest_work_file > Files::kMaxName)
    s.error = "the work folder's path is too long for its files' paths to fit in " +
              std::to_string(Files::kMaxName) + " bytes: " + work + "; choose a shorter KALVORI_HOME";
  else if (s.folders.start.size() > Files::kMaxName)
    s.error = "the start folder's path is longer than " + std::to_string(Files::kMaxName) +
              " bytes: " + start + "; start the program from another folder";
  return s;
}

void release_folders(FolderSetup& setup) {
  if (setup.lock_fd >= 0) ::close(setup.lock_fd);
  setup.lock_fd = -1;
}

int run_kalvori(Platform& pf) {
  Kalvori k(pf);
  return run_program(k);
}

}  // namespace kal
