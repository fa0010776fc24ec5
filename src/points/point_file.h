// The point file ".PRN", the short point list of the D transfer and point text import;
// and the reading helpers every job-file reader shares.
#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "frame/kalvori.h"
#include "platform/record_layout.h"
#include "points/point_name.h"

namespace kal {

// Writes the points of point_selection 0..selection_last (none when it is -1) to channel
// 1: point-file lines, or the short point list when short_name_mode is 1; then the Ctrl+Z
// end line. Channel 1 stays open.
void write_point_file(Kalvori& k);

// A point whose name its file's reader would not give back as written (the name rule,
// points/point_name.h): cut at a byte its reader ends names at, or of no name at all.
// `written` is the name it is saved under.
struct RenamedPoint {
  long entry;  // its place in point_selection
  Sjis name, written;
};
// The points of point_selection 0..selection_last that need a name of their own in a
// file of that kind: names cut by its reader get "_" for the bytes that cut them, a
// point of no name the text of its number, a name longer than the file's names its
// first bytes; each a name no other point bears (WrittenNames).
std::vector<RenamedPoint> points_to_rename(const Kalvori& k, NameFile file);
// Names them on the screen with the names they are saved under (`sending`: sent under),
// and waits for Enter.
void tell_renamed_points(Kalvori& k, const std::vector<RenamedPoint>& renamed, bool sending = false);
// The head record of a comma-separated file (the job's or the file's name in it) by its
// table. A value holding what would split the record (a comma, a control byte) is written
// with "_" for each such byte, and that is said on the screen.
Sjis file_head_record(Kalvori& k, const RecordLayout& layout, std::vector<Sjis> values);
// The results-file line of a name longer than the 8 bytes of a send: its place in the
// list, the name and the name `sent`, "で送りました" with a full stop when `full_stop`.
void log_cut_name(Kalvori& k, long position, const Sjis& name, const Sjis& sent, bool full_stop);
// After a send of 8-byte names: when `cut` names were cut, a line of 99 blanks in the
// results file (the names were told on the screen before the send).
void end_cut_name_log(Kalvori& k, long cut);
// Reads point lines from the whole text of a file whose channel 1 the caller opened (a
// file of any size whose lines end in LF alone is read line by line) into the table from
// point_index on; closes every channel and sets point_count = point_index - 1. Damaged
// lines are skipped and reported; the points read stay. With `sheet`, a line with commas
// is read as the spreadsheet pass writes it: the name is its whole first field (blanks
// kept; a field in double quotes taken without them) and the code all after Z's field.
// Gives back how many lines holding something were not taken as points (damaged, or
// refused for a figure or a name; the rest past a full table counts one). With `sheet`,
// where any was not taken the report says that the points were not changed: the caller
// puts the table back.
long read_point_text(Kalvori& k, Sjis bytes, bool sheet = false);
// The fields one point line writes X, Y and Z in: their pictures (one numeric field
// each) and the rounding applied before.
struct CoordinateFields {
  const char* xy_picture;
  const char* z_picture;
  double (*round)(const Kalvori& k, double v);
};
// The fields of the job's own files: the point file's (.PRN) and the SIMA file's (.SIM).
CoordinateFields point_file_fields();
CoordinateFields sima_file_fields();
// Whether the job's own file holds v in the field of `axis` (0 X, 1 Y, 2 Z): a SIMA file
// when the job was last read from or saved to one (or is being read whole from one: the
// table's figures_file), else the point file.
bool job_file_holds(const Kalvori& k, int axis, double v);
// Whether the job's own file (the one job_file_holds bounds the figures by) holds the
// point name `name` in its name field as its save writes it: none when it does, else the
// misfit that names the name and the field's room ("点名 … は 115 バイトの欄に入りません").
std::optional<FieldMisfit> job_file_name_misfit(const Kalvori& k, std::string_view name);
// A value too long for its field would shift the columns of its line and read back as
// other values. When a point of point_selection 0..selection_last has one, the points
// are named, the save is refused (the job files being written are abandoned, so the
// old files stay) and the program goes back to the end of the computation. A send
// (`sending`), checked before its port is opened, is refused so in its own words:
// nothing is sent.
void refuse_points_not_fitting(Kalvori& k, const CoordinateFields& fields, bool sending = false);
// A heading in red and the first ten of the lines naming points, with the count of the
// others.
void list_points_for_save(Kalvori& k, const char* heading, const std::vector<Sjis>& lines);
// The same, then waits for Enter.
void list_points_and_wait(Kalvori& k, const char* heading, const std::vector<Sjis>& lines);
// The same for the names of the selected points, written under the names `renamed` gives
// them, against the name field ("点名") of the file's record `layout`: a name the field
// does not take (longer than its room) is named, and the save refused.
void refuse_names_not_fitting(Kalvori& k, const std::vector<RenamedPoint>& renamed,
                              const RecordLayout& layout);
// " " + ZA$ + file_extension + " データ読込中 ..." on its own line.
void show_loading_message(Kalvori& k);
// A file that is there but could not be opened for reading (error `number`, the last
// one raised), which the reader skips: the line that names it, with the reason the
// system gave.
Sjis unreadable_file_text(Kalvori& k, const Sjis& path, int number);
// Prints such a line in red on a line of its own.
void tell_unreadable_file(Kalvori& k, const Sjis& text);

// ---- writing helpers of the job files ----

// Puts the bytes of `text` at `to` and gives the byte after them. The job files' writers
// build their lines from names and codes of a few bytes each: up to sixteen are copied
// inline, as two copies of a fixed size that may overlap (each byte lands on its own
// place both times).
inline char* put_text(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    __builtin_memcpy(to, from, 8);
    __builtin_memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    __builtin_memcpy(to, from, 4);
    __builtin_memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0 && n < 4) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  } else if (n > 16) {
    __builtin_memcpy(to, from, n);
  }
  return to + n;
}

// The lines of a long job file put together in place, in a buffer handed to its channel
// sixteen kilobytes at a time: a job of thousands of lines is neither written nor copied
// line by line. What is gathered goes out at flush(); a program error in between abandons
// the job file anyway.
class LineBlock {
 public:
  // The most bytes a line built in place may take.
  static constexpr std::size_t kLine = 256;
  LineBlock(Platform& pf, int channel) : pf_(pf), channel_(channel), bytes_(new char[kBlock + kLine]) {}
  // Room for a line of up to kLine bytes, at the end of what is gathered.
  char* line() { return bytes_.get() + used_; }
  // The line built at line() ends just before `end`.
  void end_line(const char* end) {
    used_ = static_cast<std::size_t>(end - bytes_.get());
    if (used_ >= kBlock) flush();
  }
  // A line (or any bytes) built elsewhere.
  void add(std::string_view bytes) {
    if (bytes.size() > kLine) {
      flush();
      pf_.fprint(channel_, bytes);
      return;
    }
    end_line(put_text(line(), bytes));
  }
  void flush() {
    if (used_ == 0) return;
    pf_.fprint(channel_, std::string_view(bytes_.get(), used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kBlock = 16384;
  Platform& pf_;
  int channel_;
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;  // below kBlock between lines
};

// ---- reading helpers of the job files ----

// The bytes of a job file read through the platform (Files::read_file). A file that
// cannot be read, or is no regular file, gives ""; one with a line too long is error 15.
Sjis read_file_bytes(Kalvori& k, const Sjis& path);

// A reading position in the text of a file, by the line and field rules of the channels,
// with two allowances for files from elsewhere: a lone LF ends a line as CR LF does, and
// a Ctrl+Z followed by more text ends a line (one followed only by line ends is the end
// of the file). NULs are dropped.
class TextCursor {
 public:
  explicit TextCursor(std::string_view bytes);
  // The same taking the bytes over (copied only when they hold NULs).
  explicit TextCursor(Sjis&& bytes);
  bool eof() const { return pos_ >= text_.size(); }
  // The rest of the current line (error-free: "" at the end).
  Sjis line();
  // The same as a view, valid while the cursor lives.
  std::string_view line_view();
  // A line of comma fields as a spreadsheet saves them: a field in double quotes may hold
  // line ends (a cell of several lines), and the record then runs on to the line end after
  // its closing quote, which a comma or the line's end follows; line_number() is its first
  // line. A quoted cell that does not close so (its quote never closes, or the quote that
  // ends it is followed by other text) leaves the line alone as line_view() gives it, and
  // quote_left_open() is true until the next record. A view valid while the cursor lives.
  std::string_view record_view();
  bool quote_left_open() const { return quote_left_open_; }
  // One field: leading blanks skipped, ends at an unquoted "," or ":" (at a "," alone
  // after commas_only()), or at the line end (then ended_line() is true); trailing blanks
  // dropped; "..." quoted.
  Sjis field();
  // The same as a view, valid while the cursor lives.
  std::string_view field_view();
  bool ended_line() const { return ended_line_; }
  // Fields end at a comma and the line end only, as in the records of the SIMA layout,
  // whose names may hold a ":".
  void commas_only() { colon_ends_field_ = false; }
  // The line number (from 1) of the last line or field read.
  long line_number() const { return last_line_; }
  // Line numbers where a Ctrl+Z stood inside the text.
  const std::vector<long>& ctrl_z_lines() const { return ctrl_z_lines_; }
  // The text ended with a Ctrl+Z followed only by line ends (the point file's end line).
  bool ended_by_ctrl_z() const { return ended_by_ctrl_z_; }

 private:
  void take_line_end();
  // The end of the file and the Ctrl+Z inside the text, once text_ holds it.
  void take_ends();
  Sjis text_;
  std::size_t pos_ = 0;
  long line_ = 1, last_line_ = 1;
  bool ended_line_ = false;
  bool colon_ends_field_ = true;
  bool quote_left_open_ = false;
  // Where the text holds a double quote, listed at the first quoted cell.
  std::vector<std::size_t> quotes_;
  bool quotes_listed_ = false;
  bool ended_by_ctrl_z_ = false;
  std::vector<long> ctrl_z_lines_;
};

// What a reader found wrong in a file, by line; shown to the user at the end of a read.
// A report of a file the program may write again (of_file) notes in the file layer, as
// the read goes, each record or field the read did not take as written, so that a write
// that replaces the file asks first (Files::note_not_taken).
struct ReadReport {
  Sjis file;
  Sjis heading;  // the first line shown; by default the file "has parts it could not read"
  std::vector<Sjis> notes;
  // The file read, where the report is of one.
  Files* files = nullptr;
  Sjis path;
  // The report is of the reading of `path` that begins: what an earlier reading noted of
  // the file is forgotten.
  void of_file(Files& f, const Sjis& read_path);
  // Nothing of the read is kept (the sheet's edit with a row not taken): said in place of
  // "what could be read was taken".
  bool none_taken = false;
  // A record or field the read did not take as written (left out, taken as 0 or as a
  // default, resolved otherwise): told under its line, and noted.
  void bad(long line, const Sjis& what);
  // Told under its line, but taken as the file wrote it: nothing is lost by a save.
  void told(long line, const Sjis& what);
  // `count` records from `line` on that the read passed over without a word (records it
  // does not know, the rest of a file it stopped reading): noted only.
  void passed_over(long line, long count = 1);
  void take_ctrl_z(const TextCursor& c);
  // The record just read by c.record_view() holds a quoted cell that does not close as the
  // format allows (it was read as its line alone): said under its line.
  void take_open_quote(const TextCursor& c);
  // The file ended after line `last` without its end mark: it was cut short there.
  void cut_short(long last);
};
// How many lines of a file a reader leaves unread: the line just read from `rest` and the
// lines after it, which it reads through.
long lines_left(TextCursor& rest);
// Prints the notes and waits for Enter; nothing when there are none.
void show_read_report(Kalvori& k, const ReadReport& r);
// A line of a file (or a field of it, `unit` "欄") as a note quotes it: whole when short;
// else its start, cut by whole characters, in words that say so and give its length
// ("「ABC」で始まる 1048576 バイトの行"). A figure across the cut is never cut: the quote
// ends before it, or takes it whole where the text begins with it; a text that begins
// with a figure too long for any note is told by its length alone.
Sjis quoted_line(std::string_view text, const char* unit = "行");

// One point line as read_point_text reads it: the name, X, Y, Z and code, the texts as
// views into the line (or into the buffers below).
struct PointLineFields {
  std::string_view name, code;
  double xyz[3] = {0, 0, 0};
};
// Buffers of the general reading of a point line, kept from line to line: what follows
// the name, and the three coordinate words.
struct PointWords {
  Sjis rest, x_text, y_text, z_text;
};
// Any point line (its commas and tabs made blanks unless `blanks`): the name up to the
// first blank, X, Y and Z by the point file's precision rule (a field that is no number
// read as 0 and reported under line `n`), and the code, which in a file of blanks is
// taken from the column the writer puts it in when the line is so laid out. A line laid
// out as the point file's table places it is read by its columns, each field whole. False
// for a line without a blank (reported).
bool read_point_line(std::string_view line, bool blanks, long n, ReadReport& report, PointWords& words,
                     PointLineFields& f);
// The same line read by its words alone: the name up to the first blank, then X, Y and Z
// each up to a blank, then the code (in a file of blanks, from its column where the line
// is laid out as the point file's table places it). read_point_line gives what this
// gives; it reads a line so laid out by the table's columns.
bool read_point_words(std::string_view line, bool blanks, long n, ReadReport& report, PointWords& words,
                      PointLineFields& f);
// The same for a line of a file of blanks laid out as this program writes it, read in one
// pass; false for any other line, which read_point_line then takes.
bool read_written_point_line(std::string_view line, PointLineFields& f);

// The note of the line file's reader for a number it cannot take (beyond what a double or
// a coordinate holds), followed by the text as written; the value is taken as 0.
inline constexpr const char* kTooLargeNote = "大きすぎて扱えない数値を0にしました: ";
// True when the text (blanks around it allowed) is one whole number.
bool spells_number(std::string_view t);
// The value of a number text with every digit it holds: short texts are not taken in
// single precision. A text that is no number gives its leading number or 0.
double full_value(std::string_view t);
// The same, but a number beyond what a double holds is infinite rather than 0, so that a
// reader holding its fields to a range names it.
double full_value_or_infinite(std::string_view t);
// The numeric value of a text (VAL); 0 for a value out of range.
double value_or_zero(std::string_view t);
// A number field of a line of the line file: its leading number with every digit it holds
// (full_value), so "12.5 m" is 12.5 and a text without a number 0. Only a number beyond
// what the program can hold as a coordinate is named in the report, with its line, and
// taken as 0.
double received_number(std::string_view t, ReadReport& report, long line);
// The note of a reader for a number field holding more than a number ("12.5 m", "abc"),
// followed by the text as written.
inline constexpr const char* kNotANumberNote = "数値でない欄があります: ";
// The note of a file's reader for a number field that is not one whole number, read by
// its leading number as the format takes it: that number, `taken`, said with the rest
// dropped ("5O.000" as 5), or the field read as 0 where it has no number.
Sjis bad_number_note(std::string_view field, double taken);
// The note of a reader for a point it does not take: a figure of it is beyond what a
// coordinate or the job's own file holds (it is never taken as 0); the figure follows as
// the file holds it or as it was received.
inline constexpr const char* kPointNotTakenNote = "大きすぎて扱えない数値のある点を読みませんでした: ";
// A figure no coordinate can hold, read from `text`: the text is named with its line as the
// figure of a point not taken, and NaN is given back, which hold_read_figures refuses
// without naming it again.
double figure_not_taken(std::string_view text, ReadReport& report, long line);
// A coordinate field of a received record (the D, SIMA and SD receives): its leading
// number with every digit it holds, so "12.5 m" is 12.5 and a text without a number 0; a
// field holding more than its number is named in the report with its line, as the readers
// of the files of those records name it. A number beyond what a coordinate holds is no
// figure of the point (figure_not_taken).
double received_coordinate(std::string_view t, ReadReport& report, long line);
// Whether a read point's figures can be held by its job's file (job_file_holds). A figure
// that cannot is named with its line and false is given back: the point is not taken, never
// taken with 0 in its place. A figure a reader has already named so (NaN) gives false alone.
bool hold_read_figures(const Kalvori& k, const double (&xyz)[3], ReadReport& report, long line);
// The note of a file's reader for a point it does not take because its job's file could
// not hold its name; the misfit's words follow.
inline constexpr const char* kLongNameNotTakenNote = "点名が長すぎてファイルに書けない点を読みませんでした: ";
// Whether a read point's name can be held by its job's file (job_file_name_misfit). A name
// that cannot is named with its line and false is given back: the point is not taken.
bool hold_read_name(const Kalvori& k, std::string_view name, ReadReport& report, long line);
// The position (0-based) just after the number that starts at `from` (blanks before it
// skipped); `from` itself when there is none.
std::size_t number_end(std::string_view t, std::size_t from);

// The file beside the job's chosen file (file_path) with another extension: the chosen
// name from its last "." replaced by `ext`. Without a chosen file: data_folder + ZA$ + ext.
Sjis companion_file(const Kalvori& k, const Sjis& ext);
// A file of the job itself (its line file ".SEN", its land-survey table ".csv"): beside
// the job's own file (job_file_path) with `ext` for its last extension; for a job never
// read or saved under a name, data_folder + ZA$ + ext. Every road that names one of the
// job's files names it here.
Sjis job_file(const Kalvori& k, const Sjis& ext);
// The chosen file (file_path) is the job's own file from now on: the job was read from
// it or is being saved under it.
void name_job_after_chosen_file(Kalvori& k);

}  // namespace kal
