// The save and open dialogs of the job files.
//
// The caller sets file_extension (the kind, with its dot, or empty for any file) and
// ZA$ (the proposed name without extension), calls the dialog and tests file_path: empty
// means cancelled, and then nothing else has changed. After a choice file_path is the
// chosen file (the file the caller opens), and data_folder (ending in "/"), ZA$ (the file
// name up to its first ".") and file_extension (the first "." of the file name and the
// three bytes after it, empty for a name without ".") describe it; data_folder is the
// current folder.
#pragma once
#include "platform/sjis.h"
#include "platform/write_gate.h"

namespace kal {

struct Kalvori;

// The file name part of a native path: the bytes after its last "/".
Sjis file_name_of(const Sjis& path);
// The file name up to its first "." (the whole name where it has none): the name a save
// dialog's choice gives the job.
Sjis file_stem_of(const Sjis& path);

// Save dialog "ﾌｧｲﾙ書込" for a file written by `road`. A chosen name without "." gets
// file_extension appended; a name the write gate refuses the road (write_gate.h: the
// job's own files, the program's work files, a file this user may not replace) is told
// and the dialog shown again; a new file is created empty, an existing one is left as it
// is. A save of the job's points (its whole save, or chosen points) writes the line file
// NAME.SEN beside the chosen file as well: a name ending in ".SEN" (in any case) is
// refused in the same way, so the line file never replaces it. Only the job's whole save
// and a hand-over leave the chosen name, kind and folder as the job's (the caller of a
// save of chosen points gives them back after its write); every other road gets the job's
// back at once and writes the chosen file by its path.
void choose_save_file(Kalvori& k, WriteRoad road);
// A file written without a dialog by `road` (write_gate.h: a companion file beside a
// chosen one, the datum tool's input, the field-book autosave, a drawing kept): true where
// the write gate lets the road write `path`; else the refusal is told, with what was not
// written, and nothing is written.
bool side_file_may_be_written(Kalvori& k, WriteRoad road, const Sjis& path);
// A save of the job's own file `path` made without a dialog (the line file saved again
// after a hand-over): the write gate and the questions of the job's whole save (another
// run saved the job since it was read; another user's killed save may have left its
// files mixed). True where it may write; else what was not written is told.
bool job_save_may_write(Kalvori& k, const Sjis& path);
// The purpose (write gate) of the file `path` a road writes: the job's save, the road's own
// work file, or the user's output.
WritePurpose purpose_of(const Kalvori& k, WriteRoad road, const Sjis& path);
// Every write of the file layer is judged by the job's files as they are now (set once a
// run), and the names of the print's PDF files pass the write gate (a name it refuses is passed
// over for the next free one).
void gate_every_write(Kalvori& k);
// The job's name as the dialogs set it (ZA$, file_extension, data_folder, file_path, the
// job's own file and the current folder), kept from before a save's dialog: a save that
// breaks off (an error or a jump leaves the routine) before `saved()` gives the job its
// name back, so it is never named by a file that does not hold it.
class JobNameUntilSaved {
 public:
  explicit JobNameUntilSaved(Kalvori& k);
  ~JobNameUntilSaved();
  JobNameUntilSaved(const JobNameUntilSaved&) = delete;
  JobNameUntilSaved& operator=(const JobNameUntilSaved&) = delete;
  void saved() { k_ = nullptr; }

 private:
  Kalvori* k_;
  Sjis name_, extension_, folder_, path_, job_path_, current_;
};

// After the print dialog was confirmed: false when it prints into the job's own point or
// line file (its "print to file"), which is refused with a word as the save dialogs refuse
// it, so that the dialog is shown again.
bool print_file_taken(Kalvori& k);

// Open dialog "ﾌｧｲﾙ読込". The chosen file is opened for input on channel 1 and closed.
void choose_open_file(Kalvori& k);
// The same for a file that does not become the job (one edited, appended to the job's
// points, viewed, sent, a picture or a drawing read into the job): file_path is the chosen
// file's whole path, and the job keeps its name, kind and folder, which stays current, so
// that its saves still propose its own file.
void choose_file_to_use(Kalvori& k);
// The job's name, or for a job that has none yet the program's own: the name a save
// proposes and a file of the job is written under, never its extension alone (a hidden
// file).
Sjis job_name_or_default(const Kalvori& k);
// A file read into a job that has no name yet (a drawing imported, a picture read in a
// session started without a job): the job takes the file's name, folder and kind from
// file_path, as a file opened as the job gives them, so that its save proposes that name.
// A job with a name keeps it.
void name_nameless_job_after_chosen_file(Kalvori& k);
// An outside program's file (the editor, the CAD program) from the open dialog: its path,
// "" when cancelled. The job keeps its name, folder and extension, and its folder stays
// current: a program's folder is no place for the job's files.
Sjis choose_program_file(Kalvori& k);
// Splits file_path into data_folder, ZA$ and file_extension and makes data_folder the
// current folder. A path without "/" only makes data_folder the current folder.
void split_file_path(Kalvori& k);
// Makes `folder` the current folder again after a dialog moved it: a folder no longer
// there (removed or unmounted meanwhile) is named with the reason, and the current
// folder stays where it is.
void return_to_folder(Kalvori& k, const Sjis& folder);

}  // namespace kal
