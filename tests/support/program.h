// A program object on the headless backend (keeping its drawing calls), in a fresh
// temporary home, for tests that call routines directly; and a runner for whole sessions
// of the kalvori binary.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/kalvori.h"
#include "platform/headless/headless_backend.h"

namespace kal::test {

// A fresh empty folder under the system's temporary folder, removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

// Gives a program the folders of `home` (its windows and work folders made there, the
// data folder of the source tree as the program folder) and starts it in `home`.
void settle_in_home(Platform& pf, Kalvori& k, const TempDir& home);

struct TestProgram {
  explicit TestProgram(std::vector<std::string> script = {});
  TempDir home;
  HeadlessBackend backend;
  Platform pf;
  Kalvori k;
};

// Sets a program up for routines called directly: the shared tables dimensioned for
// `capacity` points, the help table empty with no help file, answers typed as plain
// lines, view scale, axis ratio and grid scale factor 1, and the millimetre as rounding
// unit of coordinates, heights and distances (TN, TZ, T 1000).
void configure(Kalvori& k, long capacity = 20);
// A program in a fresh home, answering from `script`, set up by configure.
std::unique_ptr<TestProgram> configured_program(std::vector<std::string> script = {}, long capacity = 20);

// Numbers for the jobs tests build, the same in every run: each call gives the next of a
// linear congruential series, taken below `range`.
class NumberSeries {
 public:
  explicit NumberSeries(unsigned seed) : seed_(seed) {}
  long operator()(long range) {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<long>((seed_ >> 8) % static_cast<unsigned>(range));
  }

 private:
  unsigned seed_;
};
// Point i's name as a surveyor names points: mostly "T<i>", every 7th its plain number,
// every 50th a control point with a Japanese name.
std::string surveyor_point_name(long i);

// Bytes of a file ("" when missing) and writing one.
std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);
// Whether `hay` holds `needle` (a transcript a message, a file a line).
inline bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}
// The comma-separated fields of a record's text, blanks and a CR trimmed from each; the
// text after the last comma is a field only where there is any.
inline std::vector<std::string> trimmed_fields(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    const std::string f = text.substr(from, comma - from);
    const auto a = f.find_first_not_of(" \r"), b = f.find_last_not_of(" \r");
    out.push_back(a == std::string::npos ? "" : f.substr(a, b - a + 1));
    from = comma + 1;
  }
  return out;
}
// How many times `hay` holds `needle` (overlapping or not, from each place it starts).
inline std::size_t occurrences(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}
// CP932 <-> UTF-8 for comparing texts in tests.
std::string sjis(const std::string& utf8);
std::string utf8(const std::string& sjis_bytes);

struct SessionResult {
  int status = -1;
  std::string screen;      // converted to CP932, to compare with the program's literals
  std::string transcript;  // the same
  std::string pages;       // the printed pages, one drawing call a line in mm; the same
  std::string stderr_text;
  // The faults of the text checks (each a failure of the test too), as said.
  std::vector<std::string> text_faults;
};

// Bounds on a run that could go on without end: after `seconds` of processor time the
// program is killed (status -1), and so it is after kWallClockFactor times as many
// seconds on the clock (a run blocked for ever): a busy machine, which stretches the
// clock and not the processor time, never reaches the bound, and a slow one only at
// many times the time a run takes. Its address space is held to `memory` bytes (not
// under the address sanitizer, which reserves far more); no file it writes grows past
// `file_size` bytes (the program is killed there, or, with `full_disk`, the write fails
// as on a full disk and the program goes on). 0: no bound.
constexpr unsigned kWallClockFactor = 20;
struct SessionLimits {
  unsigned seconds = 0;
  std::size_t memory = 0;
  std::size_t file_size = 0;
  bool full_disk = false;
};

// Where a text stops being whole Shift-JIS: the position of the first lead byte without
// its trail byte (at the end, or before a byte no character ends with) or of a byte that
// is no character alone (0x80, 0xA0, 0xFD to 0xFF, as a trail byte cut from its lead
// byte mostly is); npos when every character is whole.
std::size_t broken_sjis_at(std::string_view bytes);

// Runs the kalvori binary headless on the script lines with `home` as KALVORI_HOME and
// `start` as the working folder; extra arguments follow (a job file).
// Every session is held to whole characters and to figures of the one rule
// (support/session_text.h): the test fails where the screen, the transcript or the printed
// pages (the backend writes them in UTF-8, a broken sequence as U+FFFD), or a file the
// session created or changed in the home or the start folder (PRINTR.DAT among them),
// shows a figure in exponent form or marked "%", a broken character, a lone trail byte at a
// column's start, "〓", or a mark in place of a character cut. What the script typed and the
// files the test put there are quoted text, not the program's. Not read for it: a file
// an outside program of the script gave back ("edit FIXTURE", holding the fixture's bytes),
// files that hold no text (.BMP, .PNG, .JPG, .JPEG, .GIF, the printer's PDF and sound
// (.WAV) files), and the runner's own files in the home (the script, the UTF-8 screen,
// transcript and pages, the standard error).
SessionResult run_session(const std::vector<std::string>& script, const TempDir& home,
                          const std::filesystem::path& start, const std::vector<std::string>& args = {},
                          SessionLimits limits = {});
// The same with a home folder of the test's own making (a path of a chosen length).
SessionResult run_session_in(const std::vector<std::string>& script, const std::filesystem::path& home,
                             const std::filesystem::path& start, const std::vector<std::string>& args = {},
                             SessionLimits limits = {});

// A point of a saved point file, and the points of one by name.
struct SavedXyz {
  double x = 0, y = 0, z = 0;
};
using SavedPoints = std::map<std::string, SavedXyz>;
// The points of a saved point file: each line's name, then X, Y and Z.
SavedPoints saved_points(const std::string& file);
// The answers that read a field book (電子野帳 6 → 2, the book chosen in the dialog) with the
// station's settings as offered, then save the job's points as out.PRN.
std::vector<std::string> field_book_read_and_saved(const std::string& book);
// The point each vertex of a saved line file is on: its number (columns 2 to 6).
std::vector<int> vertex_points(const std::filesystem::path& sen);

}  // namespace kal::test
