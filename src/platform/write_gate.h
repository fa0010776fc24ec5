// Which road may write which file. Every file a user names for writing (a save dialog, the
// print dialog's file) and every file written without a dialog beside one (a companion
// file under the chosen file's name, the job's input of an outside tool) passes this gate
// before anything is written, beside the save of the job's files (job_save.cpp), which it
// keeps for the job alone:
// - the job's own point or SIMA file and its line file are replaced only by the job's
//   whole save;
// - the program's work files (the parcels K.D, the land-survey table K.csv, the field-book
//   memory klvb.y, the results file, the settings KALVORI.DEF, the DXF work copy, ...)
//   only by the code that owns them;
// - a file this user may not replace (read-only, or another user's in a sticky folder) by
//   none;
// and no road but the job's whole save (or a hand-over, which makes its points a job of
// their own) gives the job the chosen file's name, folder or kind.
//
// The file layer asks it at every write, append and removal (Files::gate, by the write's
// purpose); the dialogs ask it before, by their road, so that a refused name is told and
// asked again. A file is judged by what it is: its folder resolved through links, "." and
// ".." folded and its name case-blind, or the disk's own identity where it exists.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sjis.h"

namespace kal {

// Every road by which the program writes a file a user names.
enum class WriteRoad {
  JobSave,             // the job's whole save: its point or SIMA file with its line file
  PartialSave,         // chosen points of the job: a point or SIMA file of their own
  HandOver,            // converted points saved as a job of their own, which then opens
  Drawing,             // the DXF drawing
  SimaProfile,         // a profile as a SIMA file
  SimaSections,        // cross sections as a SIMA file
  Settings,            // the settings file
  FieldBook,           // the field-book memory as a field-book file
  FieldBookAsSd,       // the field-book memory through the SD file menu
  DataCollector,       // the field-book memory as an SD file
  DataCollectorFixed,  // the field-book memory as an SDR3P file
  Alignment,           // the route's alignment file
  ResultsPrint,        // the results print data
  ResultsPointList,    // the computation's point list
  ProgramReceive,      // a program received through the port
  PrintToFile,         // the print dialog's own file
  // Written without a dialog of their own:
  ResultsPrintText,   // the results file copied as NAME.TXT beside the results print data
  ResultsPointFile,   // the point list as NAME.DD beside the results point list
  SurveyTableBeside,  // the land-survey table copied as NAME.csv beside a SIMA save
  LineFileAside,      // an old line file NAME.SEN set aside beside a save of chosen points
  HandOverLineFile,   // the old line file NAME.SEN beside handed-over points, set aside
  DatumInput,         // the job's points as JOB.in for the datum tool, in the job's folder
  DatumOutput,        // the datum tool's JOB.out, removed before the tool runs
  FieldBookAutosave,  // the field-book memory kept in its work file at every entry
  CadDrawingKept,     // a drawing the CAD program saved, kept as NAME_CADn beside it
  PrintedPdf,         // a print's PDF file, under a new free name in the job's folder
};

struct WriteRoadEntry {
  WriteRoad road;
  const char* what;
  bool names_job = false;  // its file becomes the job's own (names_the_job)
  // A road without a dialog: its file's extension, under the name of the file chosen
  // before it (or the job's, or its own work file's); `after`: the road whose chosen file
  // it lies beside, which refuses a name whose companion this gate refuses.
  const char* beside = nullptr;
  std::optional<WriteRoad> after;
};
// Every road, in the order of the enumeration: a test walks them all.
const std::vector<WriteRoadEntry>& write_roads();

// The folders the program makes in its home: its settings folder and a work folder for
// each running instance, "work" for the first and "work-2" to "work-99" for the others.
// Only these are the program's: a folder of the user's that looks like one ("Work",
// "work-2024", "Windows") is not.
inline constexpr const char* kSettingsFolderName = "windows";
inline constexpr int kWorkFolderCount = 99;
std::string work_folder_name(int instance);

// A work file of the program in its work folder, and the road that may write it by name
// (none: only the code that keeps it, which names no file in a dialog). `scratch`: a file
// that holds nothing the user keeps (the next start makes it anew, or it is handed to
// another program and read back at once): it is still replaced whole, but its bytes and
// its rename do not wait for the disk. The others (the settings, the land-survey table the
// user fills in, the field-book memory kept against a crash) are flushed as a job file is.
struct WorkFileEntry {
  const char* name;
  std::optional<WriteRoad> owner;
  bool scratch = false;
};
const std::vector<WorkFileEntry>& work_files();

// The words that refuse `road` the file `chosen` (the dialog shows them and asks again);
// nothing where the road may write it. The job's whole save judges its pair as one: a line
// file beside the chosen one that this user may not replace refuses the save.
std::optional<Sjis> write_refused(const Files& f, WriteRoad road, const Sjis& chosen, const JobFilesNow& job);

// The same for a write of `purpose` (the file layer's own question): the job's own files
// only for the job's save, the program's own files (its work folders, its windows/
// settings, lock files and the hidden files of a save) only for the code that keeps them,
// and a file this user may not replace for none.
std::optional<Sjis> purpose_refused(const Files& f, WritePurpose purpose, const Sjis& path,
                                    const JobFilesNow& job);

// The purpose of the file a road writes: the job's save, the settings file when the
// settings road chose it, else the user's output.
WritePurpose purpose_of(const Files& f, WriteRoad road, const Sjis& path, const JobFilesNow& job);

// Whether a road's file becomes the job's own: only then may the chosen name, folder and
// kind become the job's.
bool names_the_job(WriteRoad road);

// Whether a road writes a job's points with their line file NAME.SEN beside them (or sets
// an old one aside there): the job's whole save, and every road that has a line file after
// it. Such a road never takes a name whose line file is the chosen file itself.
bool writes_line_file_beside(WriteRoad road);

// Whether two names stand for one file: the same file on disk (another spelling, a link),
// or, where either is missing, the same name (in any case: names are case-blind) in the
// same folder (through links, "." and ".." folded).
bool same_file(const Files& f, const Sjis& a, const Sjis& b);

}  // namespace kal
