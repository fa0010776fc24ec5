#include "platform/write_gate.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files.h"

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
      {WriteRoad::FieldBookAutosave, "field-book autosave", false, ".y"},
      {WriteRoad::CadDrawingKept, "drawing the CAD program saved", false, ".DXF"},
      {WriteRoad::PrintedPdf, "printed PDF", false, ".pdf"},
  };
  return roads;
}

const std::vector<WorkFileEntry>& work_files() {
  static const std::vector<WorkFileEntry> files = {
      {"KALVORI.DEF", WriteRoad::Settings},
      {"PRINTR.DAT", std::nullopt},              // the results file
      {"P.D", std::nullopt},                     // its pages
      {"K.D", std::nullopt},                     // the parcels
      {"K.DD", std::nullopt},                    // their copy while one is deleted
      {"K.csv", std::nullopt},                   // the land-survey table
      {"K.DXF", std::nullopt},                   // the DXF work copy
      {"klvb.y", WriteRoad::FieldBookAutosave},  // the field-book memory
      {"T.D", std::nullopt},                     // the field book in the editor
      {"x.csv", std::nullopt},                   // the points in the spreadsheet
  };
  return files;
}

bool same_file(const Files& f, const Sjis& a, const Sjis& b) {
  const Sjis ra = f.resolve(a), rb = f.resolve(b);
  std::error_code ec;
  if (std::filesystem::equivalent(sjis_to_utf8(ra), sjis_to_utf8(rb), ec) && !ec) return true;
  return sjis_upper(ra) == sjis_upper(rb);
}

namespace {

Sjis name_part(const Sjis& path) {
  const std::size_t slash = sjis_rfind_char(path, '/');
  return slash == Sjis::npos ? path : path.substr(slash + 1);
}

// An existing file that this user may not replace: the words, or nothing. A file with no
// write permission at all, or none for this process, is read-only; another user's file
// in a folder with the sticky bit (as /tmp) cannot be renamed over by this user.
std::optional<Sjis> not_this_users(const Files& f, const Sjis& chosen) {
  const std::string native = sjis_to_utf8(f.resolve(chosen));
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(native, ec);
  if (ec || !std::filesystem::is_regular_file(st)) return std::nullopt;
  using std::filesystem::perms;
  if ((st.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none ||
      ::access(native.c_str(), W_OK) != 0)
    return Sjis("このファイルは読込専用です");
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

}  // namespace

std::optional<Sjis> write_refused(const Files& f, WriteRoad road, const Sjis& chosen,
                                  const JobFilesNow& job) {
  // The job's own files: its whole save alone.
  if (road != WriteRoad::JobSave && !job.own.empty()) {
    if (same_file(f, chosen, job.own)) return name_part(job.own) + " はジョブの座標ファイルです";
    if (!job.lines.empty() && same_file(f, chosen, job.lines))
      return name_part(job.lines) + " はジョブの結線ファイルです";
  }
  // The program's work files: the code that keeps them.
  if (!job.work_folder.empty()) {
    for (const WorkFileEntry& w : work_files()) {
      if (w.owner == road) continue;
      if (same_file(f, chosen, job.work_folder + w.name))
        return name_part(f.resolve(chosen)) + " はプログラムの作業ファイルです";
    }
  }
  return not_this_users(f, chosen);
}

bool names_the_job(WriteRoad road) {
  for (const WriteRoadEntry& e : write_roads())
    if (e.road == road) return e.names_job;
  return false;
}

}  // namespace kal
