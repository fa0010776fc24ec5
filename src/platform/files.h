// Files and channels 1..255.
//
// Names are CP932 text; relative names resolve against the current folder kept here
// (never the process's working directory). A missing name is looked for case-blind in
// its folder. Names are handed to the operating system as UTF-8; a name with no UTF-8
// form is a bad file name (55). Failures go through the ErrorSink: when it passes an
// error over (63 and 64 under the main handler) the operation is skipped and the call
// returns.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channel_device.h"
#include "platform/errors.h"
#include "platform/sjis.h"

namespace kal {

namespace file_detail {
class JobLock;
struct PairTaken;
struct RenameTable;
enum class LookOutcome;
}  // namespace file_detail

enum class FileMode { Input, Output, Append };

// What a write, append or removal of a file is for. Every one of them in the file layer
// takes its purpose, and the write gate (write_gate.h) judges it there from what the file
// is, never from its spelling or extension:
enum class WritePurpose {
  JobSave,      // the job's own files (whatever their names), by the job's whole save
  ProgramFile,  // the program's own work and settings files, by the code that keeps them
  UserOutput,   // the user's chosen output, or a file written beside it or beside the job
};

// The job's files as the program knows them now, and the folders of the program's own
// files: what the write gate judges each write by.
struct JobFilesNow {
  Sjis own;          // the job's point or SIMA file ("" for a job never saved)
  Sjis lines;        // its line file
  Sjis work_folder;  // the program's work folder
  Sjis home;         // the program's home: its work folders and its windows/ settings
};

// The error number of an operating-system failure (errno).
int error_from_errno(int err);

class Files {
 public:
  static constexpr int kChannels = 255;
  static constexpr std::size_t kMaxName = 260;    // longer names are error 55
  static constexpr std::size_t kMaxLine = 32767;  // longer input lines are error 15
  // No job file is larger: no table holds more than 65,536 rows, nor is a line longer
  // than kMaxLine. A larger one is refused (7) before it is read.
  static constexpr std::size_t kMaxJobFile = std::size_t{1} << 31;
  static constexpr int kZone = 14;  // print zone width
  using Loc = std::source_location;

  explicit Files(ErrorSink& errors);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Opening: channel outside 1..255 is 50, already open 52, a bad name 55, a missing
  // file for input 63, an existing file for output 64. Append opens at the end, or on
  // a final Ctrl+Z so that the next write replaces it; a missing file is created.
  // Output and append name their purpose (write gate); without one they are the user's
  // output, which may take neither the job's files nor the program's.
  void open(const Sjis& name, FileMode mode, int channel, Loc at = Loc::current());
  void open(const Sjis& name, FileMode mode, int channel, WritePurpose purpose, Loc at = Loc::current());
  // No channels: close all. A channel that is not open is passed over. Closing writes
  // no byte of its own.
  void close(std::initializer_list<int> channels = {}, Loc at = Loc::current());
  void close_all(Loc at = Loc::current()) { close({}, at); }
  bool is_open(int channel) const;

  // Print statement pieces (the caller builds the items' text): bytes, the next 14-column
  // zone, and the line end CR LF. 50 bad channel, 57 not open, 51 open for input.
  void print(int channel, std::string_view bytes, Loc at = Loc::current());
  void next_zone(int channel, Loc at = Loc::current());
  void newline(int channel, Loc at = Loc::current());
  // The output position: bytes written since the last line end (a tab advances to the
  // next multiple of 8, a CR sets it to 0).
  int column(int channel, Loc at = Loc::current());
  // Blanks up to output position n; past it already: a line end and n blanks. n > 255: 5.
  void tab(int channel, int n, Loc at = Loc::current());

  // Reading takes regular files only: a pipe, which would keep the reader waiting, or a
  // device such as /dev/zero, which never ends, is refused before it is opened (55), a
  // folder with 75; the failure says what the name is. A job file (see below) holding a
  // line longer than kMaxLine bytes (ended by CR, LF or both) is refused at the opening
  // with 15, the failure naming the line, as soon as the reading passes that line's
  // limit; one larger than kMaxJobFile with 7 before its reading. A file that does not
  // fit in memory is 7 too. A text in UTF-8 (known by its byte-order mark, or by the
  // whole text as text_from_outside tells it) is read in Shift-JIS, without the mark; one
  // holding a character Shift-JIS has no form for is refused with 13, the failure naming
  // the line and the character, also where no other failure is raised (read_file).
  //
  // What a name that is no regular file stands for, in the failure's words; "" for a
  // regular file or a missing name.
  Sjis not_a_file(const Sjis& name) const;
  // The whole of a file as the opening for input reads it, without a channel: "" when it
  // is missing, no regular file or cannot be read. A job file with a line too long is 15,
  // one too large or beyond the memory 7, a text in UTF-8 that cannot be put in Shift-JIS 13.
  Sjis read_file(const Sjis& name, Loc at = Loc::current());

  // Line input (CR ends a line, an LF right after it is part of the line end; a Ctrl+Z
  // that is the last byte ends it; NULs dropped). 57, 51 not for input, 54 at the end,
  // 15 for a line longer than 32767 bytes (the failure naming the file and the line).
  Sjis line_input(int channel, Loc at = Loc::current());
  // Field input: one field as text / as a number (58 when not a number).
  Sjis input_text_field(int channel, Loc at = Loc::current());
  double input_number_field(int channel, Loc at = Loc::current());
  // True at the end, or before a last Ctrl+Z byte. 57, 51 for an output channel.
  bool eof(int channel, Loc at = Loc::current());
  // True when the last read of a device channel failed with part of its line or
  // characters taken (and discarded); false for a read that ended whole or got nothing.
  bool read_cut_short(int channel, Loc at = Loc::current());
  long lof(int channel, Loc at = Loc::current());
  // Exactly n bytes, none special (54 past the end of a file).
  Sjis input_chars(int n, int channel, Loc at = Loc::current());
  // The unread bytes of a file open for input, taken over whole, so that a reader of the
  // whole file needs no second read of it. The channel then reads as an empty file. 57,
  // 51 as for the other input; a device gives "".
  Sjis take_input(int channel, Loc at = Loc::current());

  // The bytes `write` prints on `channel`, kept in memory: meanwhile the channel is open
  // for output to memory only (`write` may close it, and opens no file on it), and the
  // file open on it before, if any, is set aside untouched and open on it again
  // afterwards, also when `write` breaks off with an error or a jump.
  Sjis capture_output(int channel, const std::function<void()>& write);

  // A channel open for output to nowhere, for a work file that cannot be made: what is
  // printed there goes through and is dropped, its bytes counted (dropped_bytes). 52 when
  // the channel is open, 50 for a bad channel.
  void open_dropping(int channel, Loc at = Loc::current());
  // The bytes dropped on `channel` since it was opened so; 0 for any other channel.
  std::uintmax_t dropped_bytes(int channel) const;

  // Devices ("COMn:..." names) open through this hook and then share the channel table:
  // prints write to them, line and field input read from them, eof is true while no
  // received byte waits. A device channel is open for reading and writing.
  std::function<std::unique_ptr<ChannelDevice>(const Sjis& name, Loc at)> open_device;

  // A file made anew, open for output on `channel`: whatever file it is (a job file, a
  // work or settings file, a drawing), it is written beside the old one and put in its
  // place once whole, when the channel is closed after writes that all succeeded, so that
  // the name holds the old file or the whole new one at every moment (a failed write keeps
  // the old one, `on_save_discarded` naming it). A file this program has open on another
  // channel is 52.
  void recreate(const Sjis& name, int channel, WritePurpose purpose, Loc at = Loc::current());
  // The same, without the test of another channel (a drawing).
  void recreate_whole(const Sjis& name, int channel, WritePurpose purpose, Loc at = Loc::current());
  // 63 when missing, 52 when open on a channel, 55 for a device or a bad name.
  void kill(const Sjis& name, WritePurpose purpose, Loc at = Loc::current());
  // Replaces `to`.
  void copy(const Sjis& from, const Sjis& to, WritePurpose purpose, Loc at = Loc::current());
  // The file `name` cut back to its first `size` bytes, quietly: false where the gate
  // refuses it or it cannot be cut (nothing raised).
  bool cut_quietly(const Sjis& name, std::uintmax_t size, WritePurpose purpose);
  // The file `name` emptied, then open on `channel` for appending: the empty file is made
  // beside it and takes its place, so that the name holds the old file or the empty one at
  // every moment (never a missing one). The appends that follow are appends: a kill among
  // them leaves what was written before it and part of one line at most.
  void open_emptied(const Sjis& name, int channel, WritePurpose purpose, Loc at = Loc::current());
  // Without a purpose: the user's output.
  void recreate(const Sjis& name, int channel, Loc at = Loc::current()) {
    recreate(name, channel, WritePurpose::UserOutput, at);
  }
  void kill(const Sjis& name, Loc at = Loc::current()) { kill(name, WritePurpose::UserOutput, at); }
  void copy(const Sjis& from, const Sjis& to, Loc at = Loc::current()) {
    copy(from, to, WritePurpose::UserOutput, at);
  }

  // The write gate: the job's files and the program's folders it judges by (set by the
  // program; none: only a file this user may not replace is refused).
  std::function<JobFilesNow()> own_files;
  // The words that refuse a write of `purpose` to `name` (75, the failure naming the file
  // with them, where the write is tried); nothing where it may be written.
  std::optional<Sjis> write_refused_for(const Sjis& name, WritePurpose purpose) const;
  bool exists(const Sjis& name, Loc at = Loc::current());  // a folder is false
  bool folder_exists(const Sjis& name) const;
  long file_size(const Sjis& name, Loc at = Loc::current());  // -1 when missing

  // The current folder (native, CP932, no trailing "/" except the root). A path over
  // 260 bytes is 5, a missing folder 63.
  void change_directory(const Sjis& folder, Loc at = Loc::current());
  const Sjis& current_folder() const { return current_; }
  // The absolute native path (CP932) a name stands for, case-blind for missing names.
  Sjis resolve(const Sjis& name) const;
  // Why a name cannot name a file (error 55: empty, over kMaxName bytes, with a wild
  // card, or with no native form); nothing when it can.
  std::optional<Sjis> bad_name(const Sjis& name) const;

  // Directory listing by slot: open with a pattern ("*" and "?" in the last part,
  // matched case-blind); the first entry is current at once. done() is true when no
  // further entry was found. field(slot, 4) is the attribute text: "D" for a folder or
  // "-", "R" when not writable or "-", and "-" (no archive flag). An open slot opened
  // again is 52; a slot that is not open is 5.
  void dir_search_open(int slot, const Sjis& pattern, Loc at = Loc::current());
  void dir_search_next(int slot, Loc at = Loc::current());
  bool dir_search_done(int slot, Loc at = Loc::current());
  Sjis dir_search_field(int slot, int field, Loc at = Loc::current());
  void dir_search_close(int slot, Loc at = Loc::current());

  // Job files (point, line, route, SIMA and the other exchange files) are never written
  // in place. Re-creating one, or opening a new one for output, writes a temporary file
  // beside it; closing the channel after writes that all succeeded flushes that file to
  // the disk and renames it over the job file, so that the job file is at every moment
  // the old one or the new one, whole. A failed write, or a save abandoned by an error,
  // removes the temporary file and leaves the old one; `on_save_discarded` is called
  // with the name. Extensions are taken with or without the dot.
  // `saved_together`: the extensions of a job's own files, which a save of several files
  // writes together (a point or SIMA file and its line file): only the opening and saving
  // of one of those looks at the job (below). None given: every job file's.
  void set_job_file_extensions(std::vector<Sjis> upper_exts, std::vector<Sjis> saved_together = {});
  // Files in this folder (the work folder) are never job files.
  void set_work_folder(const Sjis& folder);
  std::function<void(const Sjis& name)> on_save_discarded;
  // A save of job files that belong together (a point file and its line file): from
  // begin_job_save on, a job file closed after whole writes waits on the disk under its
  // temporary name, and commit_job_save flushes them all to the disk and renames them, in
  // the order they were closed, once every one of them is whole. When one of them fails
  // (a failed flush is met at the commit), or the save breaks off
  // before the commit, every old file stays. Should a rename fail after others went
  // through, `on_save_replaced` names each file that was replaced all the same; so it does
  // every file when the flush of a folder after the renames fails, and the failure is
  // raised naming the file (the save may not be on the disk yet).
  //
  // The files of such a save are one job's (the same name in one folder but for the
  // extension). Before its first rename the commit writes a list of its renames beside
  // the first file as the save named it, under a name formed from the job's: for each
  // file its name, the path it goes to (named from the list's own folder, so that a
  // folder moved or mounted elsewhere keeps its lists), its temporary file, that file's
  // size and digest.
  // The list is removed after the last rename. A program killed before the last rename
  // leaves the list: the next look at that job (a reading of one of its files, a test of
  // the name, a save) does the renames still to do, so that no one ever finds the new file
  // of a save beside the old one of the same save. The look acts only where the list
  // proves the save: a regular file of this user, whole, naming only this job's files as
  // their names resolve now, and temporary files of this user, not links, beside them,
  // that hold what the list says; else it leaves every file as it is. A temporary file
  // found gone or changed at the commit fails the save, and both old files stay.
  //
  // The list also holds what each file it replaces was when the commit began (none, or
  // its size and digest; a line file set aside by its own bytes, or the link it is): a
  // look finishes the save only where every such file is still that one or already the
  // new one (a list written by earlier runs without those states: where every file is no
  // newer than the list). A file changed since (by hand, or by a save of another run) is
  // never replaced: the look touches no file of the job and names the changed files. It
  // deletes nothing found nowhere else: only a save none of whose renames was done loses
  // its list and temporary files, which nothing can finish now, and they are named; one
  // with a rename done keeps them, and each look names its files new and old and the
  // hidden files that hold the rest, until the save is finished or the user removes them.
  // A file the look cannot read keeps everything as it is, named with why, for a later
  // look. Another user's save of the job is never acted on, but told; so is a folder the
  // look cannot list, where a file of the job lies. A file that is no job's own (see
  // set_job_file_extensions) looks at its job only where a list beside it names it (a job
  // kept under another extension, or none): a list's files are the job's by the list,
  // whatever their extensions. The old line file that cannot go
  // aside is no half of the pair: the failure names where it was to go, and the save
  // (the commit's, or a look's) is made without it.
  //
  // The commit and the look hold a lock on the folder where the job's files are renamed
  // (links followed) while they act, so that two runs never mix their renames: a record
  // lock on a byte of the job's in the hidden file ".kalvori-lock" there, which stays (a save
  // of another job of the folder waits for none of this job's). The run that makes the
  // file gives it a mode every user who may write the folder or the job's file may lock
  // it by, whatever its umask; a lock file there is opened as it is. A commit that cannot
  // have it within lock_patience_ms fails (75) with both old files; a look that cannot have
  // it while a list of the job waits says so (`on_job_lock_busy`) and the job is read as it
  // lies. Another user's lock file this user may not write is locked shared, which keeps
  // out the commits of users who can lock it, and named (`on_lock_file_narrow`). Where no
  // lock can be had (no lock file, or a file system that takes no record lock) the files
  // are renamed unlocked, and `on_folder_unlocked` names the folder once a run.
  //
  // The files of a job's pair (set_job_pairs) are read under the same lock, shared: the
  // opening of one for input takes the bytes of the other too, and a later opening of
  // the other gives those bytes while the two were one save's (the first file replaced
  // since, or the other as it was), so that no reader ever takes the point file of one
  // save with the line file of another. No lock is held after the opening.
  // A rename that fails after others went through keeps the list and the temporary files
  // still waiting, so that the next look finishes the save (`on_save_pending` names each
  // file). A look that cannot finish a proven list names the file it could not replace
  // (`on_killed_save_stuck`), and opening or reading the job's files fails with that
  // rename's failure while the list waits.
  //
  // The look is a step of its own: look_at_job is called where a job is opened (before
  // its name is tested or its file read); opening a job file for input or for a save
  // looks at its job itself. A test of a name (exists, file_size, not_a_file) and a
  // reading (read_file) never rename or remove a file: read_file fails with the rename a
  // look at its job just could not do.
  void look_at_job(const Sjis& name);
  // The files of the job of `name` (the file, and the other file of its pair) that this
  // run read or saved and whose content another hand changed since: none where they hold
  // what this run last read or saved (times or a mode changed, a link made, count for
  // nothing), or this run never did. A file is known by the name it resolves to, so that
  // every spelling of the job (a link, "..") is one.
  std::vector<Sjis> changed_since_read(const Sjis& name);
  // The user chose to save over those changes: the job's files are taken as they are now,
  // so that only a save landing after this is kept out of this run's commit.
  void take_as_read(const Sjis& name);
  // The job's files of `name` that a save of another user, killed between its renames and
  // left for its owner to finish (this run may not), may have left as a mixed pair of its
  // new and old files, nothing saved over them since: a save over them makes that pair
  // final, so it asks first. (A list this user cannot read is taken as such where a
  // temporary file of its owner waits beside one file of the job and not beside another,
  // and no file of the job is newer than it.) The job is looked at first, as a save does.
  std::vector<Sjis> left_mixed_by_other_user(const Sjis& name);
  void begin_job_save();
  void commit_job_save(Loc at = Loc::current());
  std::function<void(const Sjis& name)> on_save_replaced;
  // A look at a job finished a save of it that a killed program left: each file it put
  // in place is named.
  std::function<void(const Sjis& name)> on_killed_save_finished;
  // A look at a job found a save of it that a killed program left but that cannot be
  // proven whole (its files changed or gone since): nothing was touched, and each of the
  // job's files it names is named, once a run.
  std::function<void(const Sjis& name)> on_killed_save_left;
  // After those names: the hidden list and temporary files that are left, separated by
  // blanks, for the user who wants to end it.
  std::function<void(const Sjis& paths)> on_killed_save_leftovers;
  // A look found such a save of the job whose files changed since it began: each changed
  // file is named, and nothing of the save was done.
  std::function<void(const Sjis& name)> on_killed_save_changed;
  // A look could not finish a proven save of the job: the file it could not replace.
  std::function<void(const Sjis& name)> on_killed_save_stuck;
  // What else a look tells of a killed save it leaves or drops, each with the names it
  // concerns (`name`) and, where there is one, the reason or whose it is (`detail`):
  // - New, Old: a file of a save left half done, already the save's new one / still the
  //   old one (its new bytes wait under the temporary name Kept names);
  // - Kept: the hidden list and temporary files kept, separated by blanks;
  // - Dropped: the same, removed (a save none of whose renames was done, over a file
  //   changed since: it can never be finished);
  // - Unreadable: a file the look cannot read, and why: everything is kept, and a look
  //   that can read it finishes the save;
  // - OtherUser: a save of the job another user (`detail`) left, which is theirs to
  //   finish: the job's files it concerns, then its list in brackets;
  // - Unlisted: the job's folder cannot be listed (`detail` why), so a save left there
  //   cannot be ruled out (once a run);
  // - AsideFailed: the old line file could not go aside to `name` (`detail` why); the
  //   save is finished without it;
  // - Waiting: a file of a save left half done whose rename this user may not make there
  //   (the folder made read-only): the job is read as the save's new pair, this file from
  //   its temporary file (`detail`), until a look can finish the save;
  // - Cleared: the hidden files a save told as failed left (its folder made read-only
  //   then), proven this user's save's and removed now;
  // - LeftOver: the same that cannot be removed, or are not proven: left for the user.
  enum class KilledSaveNote {
    New,
    Old,
    Kept,
    Dropped,
    Unreadable,
    OtherUser,
    Unlisted,
    AsideFailed,
    Waiting,
    Cleared,
    LeftOver
  };
  std::function<void(KilledSaveNote what, const Sjis& name, const Sjis& detail)> on_killed_save_note;
  // A commit broken off after a rename: each file the next look puts in place.
  std::function<void(const Sjis& name)> on_save_pending;
  int lock_patience_ms = 5000;
  std::function<void(const Sjis& folder)> on_folder_unlocked;
  // A commit or a look found the lock file `lock_file` there, another user's (`owner`),
  // which this user may not write: it takes the lock shared, which keeps out the saves of
  // users who can lock the file but not those of others who cannot. Once a run.
  std::function<void(const Sjis& lock_file, const Sjis& owner)> on_lock_file_narrow;
  // A commit or a look found the lock file `lock_file` there, another user's (`owner`),
  // which this user may neither write nor read: nothing locks this user's saves of the
  // folder, and they are made unlocked. Once a run.
  std::function<void(const Sjis& lock_file, const Sjis& owner)> on_lock_file_closed;
  // A look found a killed save of the job `name` but another run held the lock past the
  // patience: the pair may be mixed.
  std::function<void(const Sjis& name)> on_job_lock_busy;
  // The extensions of the files of a job that are saved and read together, in pairs.
  void set_job_pairs(std::vector<std::pair<Sjis, Sjis>> upper_ext_pairs);
  // A save of chosen points leaves the job's old line file `name` out: when the save of
  // several files under way is made, and only then, the file goes aside under `name` +
  // "~" (in place of an older one) as part of its commit, and `done` is called. Outside
  // such a save it goes aside at once. A name with no regular file is passed over.
  void set_aside_at_commit(const Sjis& name, std::function<void()> done, Loc at = Loc::current());
  // A computation broke off (an error, or a jump to a re-entry point while a save was
  // still writing): the job files it was writing are unfinished, so their closing keeps
  // the old files.
  void abandon_job_writes();
  // The save dialog's new file `name`, on `channel` (opened for output and closed, with
  // the errors of that opening). No file is put on the disk: its name is pending until a
  // save renames its whole file there, or the name is appended to, copied to or killed;
  // meanwhile the program finds it as an empty file (exists, sized 0, read as empty, 64
  // for output), and a kill of the program leaves nothing under the name. Should the save
  // break off before the file is written (its file discarded, or the computation broken
  // off before it was opened), the name is taken back and `on_new_file_removed` names it
  // in place of `on_save_discarded`.
  void make_for_save(const Sjis& name, int channel, WritePurpose purpose, Loc at = Loc::current());
  // The save wrote its text to `written`, another file than the one the dialog made (a
  // book beside the chosen name): the made file is the user's choice, put on the disk
  // empty when it is not there yet, kept and never named.
  void forget_made_file(const Sjis& written);
  std::function<void(const Sjis& name)> on_new_file_removed;
  // A text read whole both as UTF-8 and as Shift-JIS (text_from_outside): the words that
  // say which it was read as, with the file's name, for the user.
  std::function<void(const Sjis& words)> on_text_encoding_chosen;

  // Files this run could not read whole: a job file whose reading was refused (a line too
  // long, too large: error 15 or 7), or one whose reader did not take every record and field
  // as the file wrote it. A reader notes, as it reads, each record or field it left out,
  // took as 0 or as a default, resolved otherwise or passed over unknown, with its line
  // (forget_partly_read first, as its reading begins): one record a file, whichever reader
  // read it. Replacing such a file loses what was not taken, so every write that replaces
  // it asks first (not_read_whole gives the words: the reason, the first such line and the
  // count). A file is known by what it resolves to (links, "..", case). A save that
  // replaces the file forgets it, and so does a reading of it that is whole (a refused one),
  // or a reader's forget_partly_read before it reads the file again.
  void note_not_taken(const Sjis& name, long line, long count = 1);
  void forget_partly_read(const Sjis& name);
  std::optional<Sjis> not_read_whole(const Sjis& name) const;
  // The user was asked about replacing such a file and chose to (a save's dialog asks, and
  // can choose another name): the write gate does not ask again until it is read again.
  void agree_to_replace(const Sjis& name);
  // The write gate's own question, before a write replaces a file not read whole that no
  // question was answered for: the file's name and the words; true replaces it. Without
  // it (a test of the layer alone), such a write is refused.
  std::function<bool(const Sjis& name, const Sjis& words)> ask_to_replace_not_read_whole;

  // The last failure of the system this layer raised: its error number, the source line
  // of the failing statement, the reason in words and the name of the file.
  struct Failure {
    int number = 0;
    int line = 0;
    Sjis reason;
    Sjis name;
  };
  const std::optional<Failure>& last_failure() const { return last_failure_; }
  void clear_last_failure() { last_failure_.reset(); }
  // Every channel open on a file of the work folder, closed as the run ends (those files
  // end with it): a close that fails raises nothing, and its failure is given back.
  std::vector<Failure> close_work_files_at_end();

  // For tests: called before each step of writing a file with the file's native path; a
  // result other than 0 makes the step fail with that errno.
  // Commit comes before the list of renames of a save of several files is made (with the
  // path of the save's first file), Settle after its renames (before the list is
  // removed). Rename comes before each rename of a commit or a look, a line file's setting aside
  // too (with the path it goes to). Lock comes before each try for the lock of a job's
  // folder, FlushFolder before each flush of a folder (with the folder's path), Read before
  // the reading of a line file that goes aside, before a look reads a file a list names
  // and before a reading takes the other file of a job's pair, List before a look lists
  // the job's folder. Remove comes before each removal of a file by name, Cut before a
  // file is cut back, Close before a file's channel is closed (after its last bytes were
  // handed over).
  enum class Step {
    Create,
    Write,
    Sync,
    Rename,
    Commit,
    Settle,
    Lock,
    FlushFolder,
    Read,
    List,
    Remove,
    Cut,
    Close
  };
  std::function<int(Step step, const std::string& path)> fault_for_test;
  // For tests: the file calls of this layer that change what is on the disk are counted,
  // one by one: every creation (a file, a temporary file, a list of renames), write,
  // flush of a file to the disk, rename, removal, cut and flush of a folder (the steps
  // above but Lock, Read and List). At the call numbered `call` (counted from 1 after
  // this), Kill stops the run there as a crash would (SIGKILL), DiskFull makes that call
  // fail as on a full disk (ENOSPC); 0 counts without a fault.
  enum class CallFault { Kill, DiskFull };
  void fault_at_call_for_test(std::uint64_t call, CallFault what);
  std::uint64_t file_calls_for_test() const { return calls_; }
  // For tests written for NFS, which refuses an exclusive lock of a file not opened for
  // writing (EBADF): the system here refuses it the same way, and no lock of this layer
  // asks one, so it changes nothing.
  bool locks_as_nfs_for_test = false;

 private:
  struct Channel;
  struct Listing;
  struct Native;

  Channel* channel(int n, Loc at);
  Channel* read_channel(int n, Loc at);
  Channel* write_channel(int n, Loc at);
  bool flush(Channel& c) const;
  // Every channel's bytes handed to the system: false after a failure, raised naming
  // its file.
  bool flush_all(Loc at);
  bool write_bytes(Channel& c, std::string_view bytes, Loc at);
  int close_one(int n, Loc at);
  // `whole`: the file is replaced whole as a job file is, whatever its name.
  void open_channel(const Sjis& name, FileMode mode, int channel, bool replace, WritePurpose purpose, Loc at,
                    bool whole = false);
  std::optional<Native> native(const Sjis& name) const;
  // The native path of a name a file operation takes: an empty name, one over 260
  // bytes, one with a wild card or with no native form is 55 (and no path).
  std::optional<Native> file_name(const Sjis& name, Loc at);
  bool is_job_file(const Native& n) const;
  // Whether `n` is the job's own point or line file as the write gate knows it (own_files),
  // whatever its name: it has every protection of the job's save.
  bool is_the_jobs_file(const Native& n) const;
  // Whether `n` is one of the program's scratch files in its work folder (work_files()):
  // replaced whole as every file is, without waiting for the disk.
  bool is_scratch_file(const Native& n) const;
  // Whether the file `c` replaces already holds the bytes written to its temporary file.
  bool holds_already(const Channel& c) const;
  // The write gate asked for a write of `purpose` to `n`: false (75 raised, with the
  // gate's words) where it refuses it. A write that `replaces` the file (any but an append
  // or a setting aside) of a file not read whole asks first, where no question was answered.
  bool gate(const Native& n, WritePurpose purpose, Loc at, bool replaces = true);
  bool replace_agreed(const Sjis& name) const;
  // Whether `n` is a job's own file, one a save of several files writes (see
  // set_job_file_extensions): the files whose opening and saving look at their job.
  bool is_own_job_file(const Native& n) const;
  // Whether opening `n` looks at its job: a job's own file (is_own_job_file), or a file of
  // any name, or of none, that a list of a killed save beside it names (a job kept as
  // J.DAT, or as J): the list is the record of the save, whatever the names.
  bool looks_at_its_job(const Native& n) const;
  bool named_by_a_save_list(const std::string& path) const;
  bool open_on_channel(const std::string& path) const;
  void open_job_file(const Native& n, int channel, Loc at);
  // What a look did: whether it renamed a file, and the failure (errno, path) of a rename
  // it could not do.
  struct Look {
    bool renamed = false;
    int stuck = 0;
    std::string stuck_path;
    std::string job;  // the path of the file whose job was looked at
    // The files of the save's new pair still under their temporary names, where the look
    // may not rename them: each job file (resolved) and the file its bytes are read from.
    std::vector<std::pair<std::string, std::string>> stand_ins;
  };
  // The renames of saves of the job of the file named `named` (a native path as the
  // name was given) that were killed after their commit, done where their list proves
  // them. `locked`: the caller holds the folder's lock already.
  Look finish_killed_saves(const std::string& named, bool locked = false) const;
  // One list `list` of `folder` for the job `stem`: its renames done when it proves them.
  // `job_files`: the job's files in the folder, named to the user when the list is
  // another user's and cannot be read.
  Look finish_killed_save(const std::string& folder, std::string_view stem, const std::string& list,
                          const std::vector<std::string>& job_files) const;
  // The steps of finish_killed_save (job_save.cpp): the bytes of a list that is this
  // user's (another user's is told of); a list that is left as it is, told; a list that
  // can never be finished, dropped; the renames of a proven list done.
  std::optional<std::string> own_list_bytes(const std::string& folder, std::string_view stem,
                                            const std::string& list_path,
                                            const std::vector<std::string>& job_files, timespec& list_time,
                                            uid_t& owner) const;
  // Whether the list `list_path` of another user's save (written at `list_time` by
  // `owner`) may have left the job `stem`'s files a mixed pair; `names`: the job's files
  // it names (none where it cannot be read).
  bool may_be_mixed(const std::string& folder, std::string_view stem, const std::string& list_path,
                    const timespec& list_time, uid_t owner, const std::vector<std::string>& job_files,
                    std::vector<std::string>& names) const;
  // Another user's save of the job, killed, which this run leaves to its owner: told once
  // a run where it may have left a mixed pair, naming the job's files it may have
  // replaced and whose it is.
  void tell_other_users_save(const std::string& folder, std::string_view stem, const std::string& list_path,
                             const std::vector<std::string>& job_files, uid_t owner) const;
  void tell_left(file_detail::LookOutcome outcome, const file_detail::RenameTable& table,
                 const std::string& list_path) const;
  void drop_save(const file_detail::RenameTable& table, const std::string& folder,
                 const std::string& list_path) const;
  Look finish_renames(const file_detail::RenameTable& table, const std::string& folder,
                      const std::string& list_path) const;
  // A look's renames that stopped at a rename it could not do: the files old or new, or
  // the one it is stuck at, and the hidden files kept; once a run. `none_done`: no rename
  // of the save was done.
  void tell_unfinished(const Look& look, const file_detail::RenameTable& table, const std::string& list_path,
                       bool none_done) const;
  void note(KilledSaveNote what, const Sjis& name, const Sjis& detail) const;
  // A save told as failed whose list could not go: the list `list_path` of `folder` (given
  // up, or emptied) and the temporary files it proves this user's, removed; what is left
  // named.
  void clear_given_up(const std::string& folder, const std::string& list_path, const std::string& bytes,
                      const std::vector<std::string>& job_files) const;
  // The list `list` made the list of the temporary files `temps` a failed save gives up:
  // false where it cannot be written.
  struct GivenUpFile {
    std::string temp;
    std::uint64_t size = 0;
    std::string digest;
  };
  bool write_given_up_list(const std::string& list, const std::vector<GivenUpFile>& temps) const;
  // A temporary file of a save given up that could not be removed (still there as made):
  // kept to be removed at this run's next look.
  struct LeftBehind {
    std::string path;
    std::uint64_t device = 0, inode = 0;
  };
  mutable std::vector<LeftBehind> left_behind_;
  void leave_behind(const std::string& temp, std::uint64_t device, std::uint64_t inode) const;
  void clear_left_behind() const;
  // The lock of the job of the file named `named` (job_lock.h), shared or exclusive:
  // false when another run held it past lock_patience_ms. Held, or none to be had.
  bool take_job_lock(file_detail::JobLock& lock, const std::string& named, bool exclusive) const;
  // What a commit's run is told of the lock it took in `folder` (`none`: no lock to be
  // had there): once a run, a lock file it cannot write or read, or a folder with no lock.
  void tell_lock_taken(const file_detail::JobLock& lock, const std::string& folder, bool none) const;
  // The bytes of a file opened for input (read_input), a file of a job's pair with the
  // other file's under the job's lock.
  bool read_job_input(const Native& n, std::string& bytes, Loc at);
  // The bytes of the job file `path` where the last look left the save's new file under
  // its temporary name (Look::stand_ins): false where it did not.
  bool waiting_bytes(const std::string& path, std::string& bytes) const;
  std::vector<std::pair<Sjis, Sjis>> job_pairs_;
  std::unique_ptr<file_detail::PairTaken> pair_taken_;
  // Folders, and lock files, this run said it could not lock.
  mutable std::set<std::string> unlocked_told_;
  // The folder's entries reach the disk: 0, or the errno (a folder that cannot be flushed
  // on its file system is no failure).
  int sync_folder(const std::string& folder) const;
  // Whether `file`, a name as a save named it, is one of the job `stem`'s files.
  bool is_job_file_of(std::string_view file, std::string_view stem) const;
  // `n`, the path of `name`, after finish_killed_saves for its job when it is a job
  // file (resolved again then: a file renamed there may be the one a name in other
  // letters stands for).
  std::optional<Native> settled(const Sjis& name, std::optional<Native> n);
  // The rename the last look could not do, raised (true) for an opening or reading of a
  // file of the job it looked at, `path`.
  bool raise_stuck(const std::string& path, Loc at);
  Look last_look_;
  // What each job file (a native path, resolved) was when this run last read or saved it:
  // its identity_text ("" for no file) and the digest of its content as read.
  struct Known {
    std::string identity;
    std::string digest;
  };
  std::map<std::string, Known> known_;
  // Files not read whole (note_not_taken), by the name they resolve to: the words of a
  // refused reading, else the first line and the count of what the reader did not take;
  // whether the reading was refused (a later whole reading forgets it); whether the user
  // chose to replace it.
  struct NotWhole {
    Sjis words;
    bool refused = false;
    long first_line = 0;
    long count = 0;
    bool agreed = false;
  };
  std::map<std::string, NotWhole> not_whole_;
  void note_refused_read(const std::string& path, const Sjis& reason);
  // The file `path` as this run read it now (`bytes`, as the reading takes them).
  void know_as_read(const std::string& path, const std::string& identity, std::string_view bytes);
  // The file `path` as this run saved it now, holding bytes of digest `digest` (none: the
  // file went aside).
  void know_as_saved(const std::string& path, const std::string& digest = {});
  // The same for a file saved without a digest of its bytes (a drawing, a work file): read
  // back only where this run knew the file before.
  void know_as_replaced(const std::string& path);
  // Whether the content of the file `path` differs from what this run last read or saved
  // there (false where it never did).
  bool changed_since_known(const std::string& path) const;
  // The first file of `paths` (native) whose content another hand changed since this run
  // read or saved it: "" for none.
  std::string first_changed(const std::vector<std::string>& paths) const;
  int finish_job_file(Channel& c, Loc at);
  int injected_fault(Step step, const std::string& path) const;
  mutable std::uint64_t calls_ = 0;
  std::uint64_t fault_call_ = 0;
  CallFault fault_what_ = CallFault::Kill;
  // Keeps the failure (errno `err` on `path`) as last_failure() and gives its number.
  int system_failure(int err, const std::string& path, Loc at);
  void fail_system(int err, const std::string& path, Loc at);
  // A file that cannot be made (errno `err`) because its folder is not there (removed, or
  // never made): 76 raised naming the folder, never passed over as a missing file is, and
  // true; false for any other failure.
  bool fail_if_folder_missing(int err, const std::string& path, Loc at);
  // The failure `number` on `path` for a reason of this layer's own.
  void fail_for(int number, Sjis reason, const std::string& path, Loc at);
  // The bytes of a file for input (see read_file). `raise`: every failure is raised; else
  // only a job file's line too long, size too large or want of memory is.
  // `taken`: the file's bytes taken earlier, in place of a reading of the file.
  bool read_input(const Native& n, std::string& bytes, bool raise, Loc at,
                  const std::string* taken = nullptr);

  ErrorSink& rt_;
  std::vector<std::unique_ptr<Channel>> channels_;
  std::map<int, std::unique_ptr<Listing>> listings_;
  std::optional<Failure> last_failure_;
  Sjis current_;                // CP932 form of the current folder
  std::string current_native_;  // UTF-8 form handed to the system
  std::vector<Sjis> job_exts_;
  std::vector<Sjis> own_exts_;  // of a job's own files; empty: every job file's
  // The commit's state: the save of several job files under way (files_internal.h).
  struct PairSave;
  std::unique_ptr<PairSave> pair_;
  void discard_held();
  // One rename of a commit: a temporary file to its job file, or a job file aside.
  struct Rename;
  // The list of the renames of a commit, written beside its first file as named: 0, or
  // the errno. `held`: the list kept open, its record lock held, while the commit runs;
  // `mode`: its mode bits.
  int write_rename_list(const std::vector<Rename>& renames, std::string& list, int& held, mode_t mode) const;
  // The temporary file this program made, removed; a file put in its place by another
  // hand stays.
  static void remove_temporary(const std::string& temp, std::uint64_t device, std::uint64_t inode);
  // Lists this run said it could not prove, so that each is told once.
  mutable std::set<std::string> lists_told_;
  std::string work_native_;
  // The file the save dialog made: a job file's name pending its save (nothing on the
  // disk yet), or an empty file on the disk, known by its device and inode, so that a
  // file written there since is never taken for it.
  struct MadeFile {
    std::string path;
    Sjis name;
    bool on_disk = true;
    std::uint64_t device = 0, inode = 0;
  };
  std::optional<MadeFile> made_;
  bool is_made_file(const std::string& path) const;
  // The job file's name the save dialog chose, pending its save: not on the disk.
  bool is_pending_name(const std::string& path) const;
  // The pending name now has a file on the disk (renamed, appended or copied there) or
  // is gone (killed): it is forgotten.
  void pending_name_used(const std::string& path);
  // Removes the made file when it is still the empty file the dialog made, and forgets
  // it; true when it was removed.
  bool remove_made_file();
  // A job file's save was given up: `on_save_discarded`, or, when it was to be the
  // file the dialog made, that file removed and `on_new_file_removed`.
  void tell_discarded(const std::string& path, const Sjis& name);
};

}  // namespace kal
