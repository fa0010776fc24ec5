#include "platform/write_gate.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files_internal.h"

namespace kal {

const std::vector<WriteRoadEntry>& write_roads() {
  static const std::vector<WriteRoadEntry> roads = {
      {WriteRoad::JobSave, "the job's whole save", true},
      {WriteRoad::PartialSave, "chosen points"},
      {WriteRoad::HandOver, "converted points handed over", true},
      {WriteRoad::Drawing, "DXF drawing"},
      {WriteRoad::SimaProfile, "SIMA profile"},
      {WriteRoad::SimaSections, "SIMA cross sections"},
      {WriteRoad::Settings, "settings"},
      {WriteRoad::FieldBook, "field-book file"},
      {WriteRoad::FieldBookAsSd, "field-book file of the SD menu"},
      {WriteRoad::DataCollector, "SD file"},
      {WriteRoad::DataCollectorFixed, "SDR3P file"},
      {WriteRoad::Alignment, "alignment file"},
      {WriteRoad::ResultsPrint, "results print data"},
      {WriteRoad::ResultsPointList, "results point list"},
      {WriteRoad::ProgramReceive, "program received"},
      {WriteRoad::PrintToFile, "print to file"},
      {WriteRoad::ResultsPrintText, "results print text", false, ".TXT", WriteRoad::ResultsPrint},
      {WriteRoad::ResultsPointFile, "results point list file", false, ".DD", WriteRoad::ResultsPointList},
      // (After a SIMA save only: told where it is refused, the SIMA file written.)
      {WriteRoad::SurveyTableBeside, "land-survey table beside a SIMA save", false, ".csv"},
      {WriteRoad::LineFileAside, "old line file set aside", false, ".SEN", WriteRoad::PartialSave},
      {WriteRoad::HandOverLineFile, "line file beside handed-over points", false, ".SEN",
       WriteRoad::HandOver},
      {WriteRoad::DatumInput, "datum tool's input", false, ".in"},
      {WriteRoad::DatumOutput, "datum tool's output, removed before the tool runs", false, ".out"},
      {WriteRoad::FieldBookAutosave, "field-book autosave", false, ".y"},
      {WriteRoad::CadDrawingKept, "drawing the CAD program saved", false, ".DXF"},
      {WriteRoad::PrintedPdf, "printed PDF", false, ".pdf"},
  };
  return roads;
}

std::string work_folder_name(int instance) {
  return instance == 1 ? std::string("work") : "work-" + std::to_string(instance);
}

const std::vector<WorkFileEntry>& work_files() {
  static const std::vector<WorkFileEntry> files = {
      {"KALVORI.DEF", WriteRoad::Settings, false},
      {"PRINTR.DAT", std::nullopt, true},               // the results file
      {"P.D", std::nullopt, true},                      // its pages
      {"K.D", std::nullopt, true},                      // the parcels
      {"K.csv", std::nullopt, false},                   // the land-survey table
      {"K.DXF", std::nullopt, true},                    // the DXF work copy
      {"klvb.y", WriteRoad::FieldBookAutosave, false},  // the field-book memory
      {"T.D", std::nullopt, true},                      // the field book in the editor
      {"x.csv", std::nullopt, true},                    // the points in the spreadsheet
  };
  return files;
}

namespace {

Sjis name_part(const Sjis& path) {
  const std::size_t slash = sjis_rfind_char(path, '/');
  return slash == Sjis::npos ? path : path.substr(slash + 1);
}

std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// `path` (absolute) with every link of the part that exists followed, "." and ".."
// folded: the deepest folder that exists resolved by the system, the rest folded by name.
std::string folded(const std::string& path) {
  std::filesystem::path p(path);
  std::filesystem::path rest;
  for (;;) {
    if (char* real = ::realpath(p.c_str(), nullptr)) {
      std::filesystem::path out(real);
      std::free(real);
      return (rest.empty() ? out : out / rest).lexically_normal().string();
    }
    if (!p.has_relative_path()) return std::filesystem::path(path).lexically_normal().string();
    rest = rest.empty() ? p.filename() : p.filename() / rest;
    p = p.parent_path();
  }
}

// What a name stands for as a file: the disk's identity where it exists, and its folder
// (folded) with its name in capitals.
struct Place {
  bool there = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string folder;
  std::string name;  // in capitals (names are case-blind)
};

Place place_of(const Files& f, const Sjis& name) {
  std::string native = sjis_to_utf8(f.resolve(name));
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  Place p;
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0) {
    p.there = true;
    p.device = st.st_dev;
    p.inode = st.st_ino;
  }
  const std::filesystem::path path(native);
  p.folder = folded(path.parent_path().string());
  p.name = upper_ascii(path.filename().string());
  // "." and ".." as the last part: the folder itself.
  if (p.name == "." || p.name == "..") {
    const std::filesystem::path whole(folded(native));
    p.folder = whole.parent_path().string();
    p.name = upper_ascii(whole.filename().string());
  }
  return p;
}

// A folder as a place to compare with: folded, no trailing "/".
std::string folder_of(const Files& f, const Sjis& folder) {
  std::string native = sjis_to_utf8(f.resolve(folder));
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return folded(native);
}

bool same_place(const Place& a, const Place& b) {
  if (a.there && b.there) return a.device == b.device && a.inode == b.inode;
  return a.folder == b.folder && a.name == b.name;
}

// Whether two folders (native, folded) are one: the same folder on disk where both exist,
// else the same path. A folder whose name differs only in case is another folder, unless
// the disk itself holds names case-blind.
bool same_folder(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool a_there = ::stat(a.c_str(), &sa) == 0, b_there = ::stat(b.c_str(), &sb) == 0;
  if (a_there && b_there) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return !a_there && !b_there && a == b;
}

// The instance whose work folder `name` (in capitals) may be, by its name alone: 1 for
// "WORK", n for "WORK-n" (2 to 99, as the program writes n); 0 for any other name.
int work_folder_instance(const std::string& upper) {
  for (int n = 1; n <= kWorkFolderCount; ++n)
    if (upper == upper_ascii(work_folder_name(n))) return n;
  return 0;
}

// An existing file that this user may not replace: the words, or nothing. A file with no
// write permission at all, or none for this process, is read-only; another user's file
// in a folder with the sticky bit (as /tmp) cannot be renamed over by this user.
std::optional<Sjis> not_this_users(const Files& f, const Sjis& chosen, bool read_only_only = false) {
  const std::string native = sjis_to_utf8(f.resolve(chosen));
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(native, ec);
  if (ec || !std::filesystem::is_regular_file(st)) return std::nullopt;
  using std::filesystem::perms;
  if ((st.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none ||
      ::access(native.c_str(), W_OK) != 0)
    return Sjis("このファイルは読込専用です");
  if (read_only_only) return std::nullopt;
  struct stat file {
  }, folder{};
  const std::string parent = std::filesystem::path(native).parent_path().string();
  const uid_t me = ::geteuid();
  if (me == 0 || ::stat(native.c_str(), &file) != 0 || ::stat(parent.c_str(), &folder) != 0)
    return std::nullopt;
  if (!(folder.st_mode & S_ISVTX) || file.st_uid == me || folder.st_uid == me) return std::nullopt;
  Sjis owner = std::to_string(file.st_uid);
  if (const passwd* pw = ::getpwuid(file.st_uid)) owner = utf8_to_sjis(pw->pw_name);
  return name_part(f.resolve(chosen)) + " は" + owner + "さんのファイルで置き換えられません";
}

// The words that refuse a write to one of the program's own files, or nothing: every file
// of the work folders it makes (this run's and other runs', their run locks among them),
// of the settings folder it makes, and the hidden files of a save in any folder (the
// job's lock ".kalvori-lock", the lists and temporary files of a save). A folder is the
// program's when it is the very folder the program made, not one named like it.
std::optional<Sjis> program_file_words(const Files& f, const Sjis& path, const JobFilesNow& job) {
  const Place p = place_of(f, path);
  const Sjis shown = name_part(f.resolve(path));
  if (p.name.rfind(".KALVORI-", 0) == 0) return shown + " はプログラムのファイルです";
  if (!job.work_folder.empty() && same_folder(p.folder, folder_of(f, job.work_folder)))
    return shown + " はプログラムの作業ファイルです";
  if (job.home.empty()) return std::nullopt;
  const std::string home = folder_of(f, job.home);
  const auto made = [&](const std::string& name) { return home + (home == "/" ? "" : "/") + name; };
  const std::filesystem::path folder(p.folder);
  if (folder.parent_path().string() == home)
    if (const int n = work_folder_instance(upper_ascii(folder.filename().string())))
      if (same_folder(p.folder, made(work_folder_name(n)))) return shown + " はプログラムの作業ファイルです";
  const std::string windows = made(kSettingsFolderName);
  for (std::filesystem::path up = folder; up.has_relative_path(); up = up.parent_path())
    if (upper_ascii(up.string()) == upper_ascii(windows) && same_folder(up.string(), windows))
      return shown + " はプログラムの設定ファイルです";
  return std::nullopt;
}

// The words that refuse any write but the job's save to one of the job's own files.
std::optional<Sjis> job_file_words(const Files& f, const Sjis& path, const JobFilesNow& job) {
  if (job.own.empty()) return std::nullopt;
  if (same_file(f, path, job.own)) return name_part(job.own) + " はジョブの座標ファイルです";
  if (!job.lines.empty() && same_file(f, path, job.lines))
    return name_part(job.lines) + " はジョブの結線ファイルです";
  return std::nullopt;
}

// The line file a job's save writes beside its point or SIMA file `path`.
Sjis line_file_beside(const Sjis& path) {
  const std::size_t slash = sjis_rfind_char(path, '/');
  const std::size_t start = slash == Sjis::npos ? 0 : slash + 1;
  // Named from the last dot, as the job names its line file: J.X.PRN keeps J.X.SEN.
  const std::size_t dot = sjis_rfind_char(path, '.');
  return (dot == Sjis::npos || dot < start ? path : path.substr(0, dot)) + ".SEN";
}

}  // namespace

bool same_file(const Files& f, const Sjis& a, const Sjis& b) {
  return same_place(place_of(f, a), place_of(f, b));
}

WritePurpose purpose_of(const Files& f, WriteRoad road, const Sjis& path, const JobFilesNow& job) {
  if (road == WriteRoad::JobSave) return WritePurpose::JobSave;
  if (job.work_folder.empty()) return WritePurpose::UserOutput;
  for (const WorkFileEntry& w : work_files())
    if (w.owner == road && same_file(f, path, job.work_folder + w.name)) return WritePurpose::ProgramFile;
  // A settings file of another name in the work folder (none of the work files the table
  // names, nor a hidden file) is the program's too.
  if (road == WriteRoad::Settings) {
    const Place p = place_of(f, path);
    if (p.folder == folder_of(f, job.work_folder) && p.name.size() > 4 && p.name[0] != '.' &&
        p.name.compare(p.name.size() - 4, 4, ".DEF") == 0) {
      for (const WorkFileEntry& w : work_files())
        if (same_file(f, path, job.work_folder + w.name) && w.owner != road) return WritePurpose::UserOutput;
      return WritePurpose::ProgramFile;
    }
  }
  return WritePurpose::UserOutput;
}

std::optional<Sjis> purpose_refused(const Files& f, WritePurpose purpose, const Sjis& path,
                                    const JobFilesNow& job) {
  if (purpose != WritePurpose::JobSave)
    if (auto why = job_file_words(f, path, job)) return why;
  if (purpose != WritePurpose::ProgramFile)
    if (auto why = program_file_words(f, path, job)) return why;
  // (Another user's file in a sticky folder: the job's save refuses it whole at its commit,
  // with words of its own.)
  return not_this_users(f, path, purpose == WritePurpose::JobSave);
}

std::optional<Sjis> write_refused(const Files& f, WriteRoad road, const Sjis& chosen,
                                  const JobFilesNow& job) {
  // The job's own files: its whole save alone.
  if (road != WriteRoad::JobSave)
    if (auto why = job_file_words(f, chosen, job)) return why;
  // The program's own files: the code that keeps them.
  if (purpose_of(f, road, chosen, job) != WritePurpose::ProgramFile)
    if (auto why = program_file_words(f, chosen, job)) return why;
  if (auto why = not_this_users(f, chosen)) return why;
  // The job's save writes its pair as one: a line file it may not replace refuses it.
  if (road == WriteRoad::JobSave) return not_this_users(f, line_file_beside(f.resolve(chosen)));
  return std::nullopt;
}

// The file layer's side of the gate.

bool Files::is_scratch_file(const Native& n) const {
  if (work_native_.empty() || file_detail::parent_of(n.path) != work_native_) return false;
  const std::string_view file = std::string_view(n.path).substr(n.path.rfind('/') + 1);
  for (const WorkFileEntry& w : work_files())
    if (w.scratch && file_detail::equal_case_blind(file, w.name)) return true;
  return false;
}

bool Files::is_the_jobs_file(const Native& n) const {
  if (!own_files) return false;
  const JobFilesNow job = own_files();
  if (job.own.empty()) return false;
  return same_file(*this, n.name, job.own) || (!job.lines.empty() && same_file(*this, n.name, job.lines));
}

std::optional<Sjis> Files::write_refused_for(const Sjis& name, WritePurpose purpose) const {
  return purpose_refused(*this, purpose, name, own_files ? own_files() : JobFilesNow{});
}

bool Files::gate(const Native& n, WritePurpose purpose, Loc at, bool replaces) {
  if (const auto why = write_refused_for(n.name, purpose)) {
    fail_for(75, *why, n.path, at);
    return false;
  }
  // A file a reading did not take whole (note_not_taken) is replaced only once the user
  // chose to: asked here where no save's dialog asked before. The program's scratch files
  // are its own to write; its other files (the settings, the land-survey table, the
  // field-book memory) hold what the user gave them.
  if (!replaces || (purpose == WritePurpose::ProgramFile && is_scratch_file(n))) return true;
  const auto words = not_read_whole(n.name);
  if (!words || replace_agreed(n.name)) return true;
  if (ask_to_replace_not_read_whole && ask_to_replace_not_read_whole(n.name, *words)) {
    agree_to_replace(n.name);
    return true;
  }
  fail_for(75, "全部は読込んでいないファイルなので上書きしませんでした", n.path, at);
  return false;
}

bool names_the_job(WriteRoad road) {
  for (const WriteRoadEntry& e : write_roads())
    if (e.road == road) return e.names_job;
  return false;
}

bool writes_line_file_beside(WriteRoad road) {
  if (road == WriteRoad::JobSave) return true;
  for (const WriteRoadEntry& e : write_roads())
    if (e.after == road && e.beside && std::string_view(e.beside) == ".SEN") return true;
  return false;
}

}  // namespace kal
