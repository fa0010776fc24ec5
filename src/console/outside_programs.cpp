#include "console/outside_programs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "console/view.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"

namespace kal {

namespace {

// Words of a programs.ini value: blanks separate, double quotes keep blanks inside one.
// (Neither a blank nor a double quote is ever a Shift-JIS trail byte.)
std::vector<Sjis> split_words(const Sjis& text) {
  std::vector<Sjis> words;
  Sjis cur;
  bool quoted = false, any = false;
  for (char ch : text) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if ((ch == ' ' || ch == '\t') && !quoted) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) words.push_back(cur);
  return words;
}

// The name a Windows program is known by: its file name after the last "\" or "/", in
// capitals.
Sjis program_key(const Sjis& program) {
  std::size_t cut = sjis_rfind_char(program, '\\');
  std::size_t slash = sjis_rfind_char(program, '/');
  if (cut == Sjis::npos || (slash != Sjis::npos && slash > cut)) cut = slash;
  return sjis_upper(cut == Sjis::npos ? program : program.substr(cut + 1));
}

// The programs.ini value for `key` ("" when absent). A missing file is written with the
// defaults first.
Sjis mapping_for(Kalvori& k, const Sjis& key) {
  Sjis path = k.pf.folders.windows + "programs.ini";
  Files& f = k.pf.files;
  if (!f.exists(path)) {
    // Made beside its name and put there whole: a kill never leaves half a file.
    f.recreate(path, 255, WritePurpose::ProgramFile);
    std::string text = default_programs_ini();
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      k.pf.fprint(255, text.substr(start, end - start), nl);
      start = end + 1;
    }
    f.close({255});
  }
  f.open(path, FileMode::Input, 255);
  Sjis text = f.take_input(255);
  f.close({255});
  // (gedit, vim and nano save UTF-8 without a mark: the reading has put it in Shift-JIS.)
  // The file is the user's to edit: any editor's line ends (LF, CR LF, CR) end a line
  // (a byte-order mark before the first line is left out when the file is read).
  TextCursor in(std::move(text));
  while (!in.eof()) {
    const std::optional<records::KeyRow> row = records::key_row(in.line());
    if (row && sjis_upper(row->key) == key) return row->value;
  }
  return "";
}

}  // namespace

const char* default_programs_ini() {
  return "; Outside programs: NAME=program and its fixed arguments. The file the program is\n"
         "; started on follows as one more argument. No shell is used. An empty value leaves\n"
         "; the program unavailable.\n"
         "NOTEPAD.EXE=gedit --wait\n"
         "EXPLORER.EXE=xdg-open\n"
         "EXCEL.EXE=libreoffice --calc\n"
         "TKY2JGD.EXE=\n";
}

std::vector<Sjis> outside_program_command(Kalvori& k, const Sjis& program, const Sjis& param) {
  std::vector<Sjis> argv;
  Sjis arg = param;
  if (program.find('/') != Sjis::npos) {
    // A program chosen as a file (VZ$, VX$) is run as it is.
    argv.push_back(program);
  } else {
    Sjis key = program_key(program);
    argv = split_words(mapping_for(k, key));
    if (argv.empty()) return argv;
    // The file manager is asked for a folder view with "/n,/e,"; xdg-open takes the folder.
    if (key == "EXPLORER.EXE" && arg.rfind("/n,/e,", 0) == 0) arg = arg.substr(6);
  }
  if (!arg.empty()) argv.push_back(arg);
  return argv;
}

bool outside_program_installed(Kalvori& k, const Sjis& program) {
  std::vector<Sjis> argv = outside_program_command(k, program, "");
  if (argv.empty()) return false;
  const std::string name = sjis_to_utf8(argv.front());
  auto runnable = [](const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.find('/') != std::string::npos) return runnable(name);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && runnable(std::filesystem::path(dir) / name)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

void run_outside_program(Kalvori& k, const Sjis& program, const Sjis& param, bool wait) {
  k.pf.safe_point();
  // The file goes over as one argument, so its length is not limited.
  std::vector<Sjis> argv = outside_program_command(k, program, param);
  if (argv.empty()) {
    say_program_missing(k, program, "");
    k.pf.rt.fail(63);
    return;
  }
  const Sjis name = argv.front();
  argv.erase(argv.begin());
  int result = k.pf.be.run_program(name, argv, wait);
  if (result == 63) say_program_missing(k, program, name);
  if (result != 0) k.pf.rt.fail(result);
}

void say_program_missing(Kalvori& k, const Sjis& program, const Sjis& found_as) {
  Sjis text = found_as.empty() ? "外部プログラム " + program + " が設定されていません。"
                               : "外部プログラム " + found_as + " が見つかりません。";
  text += "\n";
  const Settings& s = k.settings;
  if (program.find('/') == Sjis::npos) {
    text += k.pf.folders.windows + "programs.ini の " + program_key(program) + "= で設定します。";
  } else if (program == s.VZ) {
    text += "設定画面 (F4) の 使用ｴﾃﾞｨﾀ VZ$ で選びます。";
  } else if (program == s.VX) {
    text += "設定画面 (F4) の 使用CAD VX$ で選びます。";
  }
  k.pf.message_box(text, "外部プログラム", BoxKind::Notice);
}

void edit_job_file(Kalvori& k) {
  choose_file_to_use(k);
  if (k.work.file_path.empty()) return;
  windows_not_topmost(k);
  // The chosen file itself, so that a name with two dots opens the file the user chose.
  run_outside_program(k, k.settings.VZ, k.work.file_path, true);
  windows_topmost(k);
}

}  // namespace kal
