#include "points/file_dialogs.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "frame/kalvori.h"

namespace kal {

Sjis file_name_of(const Sjis& path) {
  std::size_t slash = sjis_rfind_char(path, '/');
  return slash == Sjis::npos ? path : path.substr(slash + 1);
}

namespace {

constexpr std::size_t kMaxProposedName = 260;

Sjis show_dialog(Kalvori& k, bool save, const char* title) {
  FileDialogRequest rq;
  rq.save = save;
  rq.title = title;
  rq.extension = k.work.file_extension;
  rq.folder = k.pf.files.current_folder();
  rq.proposed = k.settings.ZA + k.work.file_extension;
  if (rq.proposed.size() > kMaxProposedName) throw_error(5);
  k.pf.safe_point();
  return k.pf.be.file_dialog(rq);
}

// An existing file that this program may not write: no write permission at all, or
// none for this process.
bool is_read_only_file(Kalvori& k, const Sjis& path) {
  std::string native = sjis_to_utf8(k.pf.files.resolve(path));
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(native, ec);
  if (ec || !std::filesystem::is_regular_file(st)) return false;
  using std::filesystem::perms;
  if ((st.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
    return true;
  return ::access(native.c_str(), W_OK) != 0;
}

void warn_read_only(Kalvori& k) {
  k.pf.color(10);
  k.pf.print(nl);
  k.pf.print("  このファイルは読込専用です。名を変更してください");
  k.pf.pause(300);
  k.pf.color(7);
  k.pf.print(nl);
}

}  // namespace

void choose_save_file(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.file_path = show_dialog(k, true, "ﾌｧｲﾙ書込");
    if (w.file_path.empty()) return;
    if (file_name_of(w.file_path).find('.') == Sjis::npos) w.file_path += w.file_extension;
    if (!is_read_only_file(k, w.file_path)) break;
    warn_read_only(k);
  }
  // A new file is created empty; an existing one is not touched.
  if (!k.pf.files.exists(w.file_path)) {
    k.pf.files.open(w.file_path, FileMode::Output, 1);
    k.pf.files.close({1});
  }
  split_file_path(k);
}

void choose_open_file(Kalvori& k) {
  Work& w = k.work;
  w.file_path = show_dialog(k, false, "ﾌｧｲﾙ読込");
  if (w.file_path.empty()) return;
  // A name that is not there, or that is no file (a folder, a pipe, a device), is taken
  // as no choice: the job, its name and its folder stay as they are.
  const Sjis not_a_file = k.pf.files.not_a_file(w.file_path);
  if (!not_a_file.empty() || !k.pf.files.exists(w.file_path)) {
    k.pf.color(10);
    k.pf.print(nl);
    k.pf.print(" ", not_a_file.empty() ? Sjis("ファイルがありません") : not_a_file, ": ", w.file_path, nl);
    k.pf.color(7);
    w.file_path.clear();
    return;
  }
  k.pf.files.open(w.file_path, FileMode::Input, 1);
  k.pf.files.close({1});
  split_file_path(k);
}

Sjis choose_program_file(Kalvori& k) {
  Work& w = k.work;
  w.saved_job_name = k.settings.ZA;
  const Sjis folder = w.data_folder, extension = w.file_extension, current = k.pf.files.current_folder();
  k.settings.ZA.clear();
  w.file_extension = ".EXE";
  choose_open_file(k);
  k.settings.ZA = w.saved_job_name;
  w.data_folder = folder;
  w.file_extension = extension;
  k.pf.files.change_directory(current);
  return w.file_path;
}

void split_file_path(Kalvori& k) {
  Work& w = k.work;
  std::size_t slash = sjis_rfind_char(w.file_path, '/');
  if (slash != Sjis::npos) {
    w.data_folder = w.file_path.substr(0, slash + 1);
    Sjis name = w.file_path.substr(slash + 1);
    std::size_t dot = name.find('.');
    if (dot == Sjis::npos) {
      k.settings.ZA = name;
      w.file_extension.clear();
    } else {
      k.settings.ZA = name.substr(0, dot);
      w.file_extension = name.substr(dot, 4);
    }
  }
  if (!w.data_folder.empty()) k.pf.files.change_directory(w.data_folder);
}

}  // namespace kal
