// Damaged input through the readers: the job formats' fixture files, changed by a seeded
// generator (bytes changed, cut, repeated; huge, negative and odd numbers put in; record
// marks, separators, Ctrl+Z and NUL bytes put anywhere), are read in-process. No reader
// may crash, trip a sanitizer, or let a run-time error reach the user as a bare number:
// each reports what it could not read and keeps the rest, or refuses the file with the
// reason and the file's name (a job file holding a line longer than any line). Now and
// then a reader that reads a file finds no file in its place: a pipe, a link to a device
// that never ends, or a folder. No reader stores a coordinate beyond what any coordinate
// may hold (a number near the largest double is named and read as 0). An input that loads
// into the job is saved, the save loaded and saved again: the two saves are equal (what
// goes in comes back out). A line file carries the profile-drawing records too, and the
// profile is drawn from what its reading kept; an alignment file passes over them. The answers a surveyor
// types at the series route are changed the same way and typed: a value the computation cannot use is asked
// again, never a bare error or a flood. So are the answers that set the view, the screen plot and the drawing
// sheet: after them the view can still be drawn and read; and so are the answers that keep
// a profile's datum, a vertical alignment or an instrument height (typed or from a
// benchmark), none of which keeps a value no height may hold, and the profile's spacings on
// the sheet.
//
// CI runs a few seconds of it from a fixed seed. scripts/fuzz-readers.sh runs it for
// long, from a fresh seed, under the sanitizers (see there); KALVORI_FUZZ_ROUNDS and
// KALVORI_FUZZ_SEED set the rounds per reader and the seed, KALVORI_FUZZ_READER picks
// one reader by name, KALVORI_FUZZ_KEEP names a file that receives the input of a
// failing round, and KALVORI_FUZZ_INPUT a file read in place of the fixture (a kept input
// read again: KALVORI_FUZZ_ROUNDS=1 and the reader's name).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "area/lot_file.h"
#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/view.h"
#include "drawing/cad_menu.h"
#include "drawing/line_file.h"
#include "drawing/print.h"
#include "drawing/view_plot.h"
#include "dxf/dxf.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "frame/settings_file.h"
#include "point_table_raw.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_list.h"
#include "points/point_pick.h"
#include "route/profile_settings.h"
#include "route/route_tables.h"
#include "route/series_route.h"
#include "route/vertical_alignment.h"
#include "station/saved_station.h"
#include "support/instrument_simulator.h"
#include "support/program.h"
#include "transfer/bitmap_points.h"
#include "transfer/dxf_import.h"
#include "transfer/sima_file.h"
#include "traverse/traverse.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

long setting(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// UTF-8 bytes written in the source (narrow literals here are Shift-JIS).
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Texts that readers meet at their edges.
const std::vector<std::string> kTokens = {
    "1E39", "1E309", "-1E309", "2E40", "-2147483649", "2147483648", "32767", "32768", "-32769", "10000",
    "9999", "-1", "0", "00", "1234567890123", ".", "-", "+", "E", "D", "&H", "&HFFFFFFFFFF", ",", ",,", " ",
    "\t", "\r\n", "\n", "\r", "\x1a", "\x03", "\x12", std::string(1, '\0'), "\x81", "\x82\xa0", "A01,",
    "A99,", "D00,", "D99,", "B01,", "E01,", "'", "*", "/", "^", "~1,", "~3,", "E30", "NULL", "\"",
    "9999999999.9999",
    // just above single precision, and subnormals
    "3.4028236E38", "-3.4028236E+38", "1.797E308", "16777217", "1.4E-45", "1E-39", "1E-320", "4.9E-324",
    // doubles far beyond any coordinate, near the largest and its negative
    "1.7976931348623157D308", "-1.6D308", "1D200", "1.79769e308",
    // UTF-8 and UTF-16 text, byte-order marks
    utf8(u8"基準点"),
    std::string("A\0"
                "1\0",
                4),
    "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF",
    // names longer than the 16 bytes of a name field
    "ABCDEFGHIJKLMNOPQR", "基準点基準点基準点X"};

// One to four changes of a fixture's bytes.
std::string mutate(std::string s, std::mt19937_64& gen) {
  auto pick = [&gen](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(gen() % n); };
  const int changes = 1 + static_cast<int>(gen() % 4);
  for (int c = 0; c < changes; ++c) {
    const std::size_t at = pick(s.size() + 1);
    switch (gen() % 10) {
      case 0:  // a byte changed
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(gen());
        break;
      case 1:  // a token put in
      case 2:
        s.insert(at, kTokens[pick(kTokens.size())]);
        break;
      case 3: {  // a number replaced by a token
        const std::size_t d = s.find_first_of("0123456789", at);
        if (d == std::string::npos) break;
        std::size_t e = d;
        while (e < s.size() && ((s[e] >= '0' && s[e] <= '9') || s[e] == '.')) ++e;
        s.replace(d, e - d, kTokens[pick(kTokens.size())]);
        break;
      }
      case 4:  // a span taken out
        s.erase(at, pick(64) + 1);
        break;
      case 5:  // cut short
        s.resize(at);
        break;
      case 6: {  // a line repeated many times
        const std::size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::size_t end = s.find('\n', from);
        // A file without line ends (a bitmap) is one long "line": repeat at most 1 KB of it,
        // or four such changes would ask for gigabytes.
        const std::string line = s.substr(
            from, std::min<std::size_t>(1024, end == std::string::npos ? std::string::npos : end - from + 1));
        std::string many;
        for (std::size_t n = 1 + pick(300); n > 0; --n) many += line;
        s.insert(from, many);
        break;
      }
      case 7:  // a very long line
        s.insert(at, std::string(1 + pick(40000), static_cast<char>('0' + gen() % 10)));
        break;
      case 8: {  // a byte-order mark before the text, or the whole text in UTF-16
        const std::string marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
        if (gen() % 3 != 0) {
          s.insert(0, marks[pick(3)]);
          break;
        }
        std::string wide = marks[1];
        for (char b : s.substr(0, 1 << 16)) wide += std::string{b, '\0'};
        s = wide;
        break;
      }
      default: {  // a name (the word at the start of a line) made longer than 16 bytes
        const std::size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        std::size_t word = from;
        while (word < s.size() && s[word] != ' ' && s[word] != ',' && s[word] != '\r') ++word;
        s.insert(word, std::string(12 + pick(12), static_cast<char>('A' + gen() % 26)));
        break;
      }
    }
  }
  return s;
}

std::string printable(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s.substr(0, 400)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (s.size() > 400) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// The failure the file layer named in the last reading (its reason and the file), kept
// when the reading's program is gone: an error it goes with is reported in words.
std::optional<Files::Failure> named_failure;
// The first stored point of the last reading with a coordinate beyond what any may hold
// ("" when none).
std::string unusable_point;

// A tiny negative value is written "-0.000000" (the sign is taken before rounding) and
// reads back as 0, which the next save writes " 0.000000": the same number, in the same
// columns.
std::string with_zeros_unsigned(const std::string& s) {
  static const std::regex negative_zero("-(0\\.0+)(?![0-9])");
  return std::regex_replace(s, negative_zero, " $1");
}

// The text from a little before its first byte that differs from `other` on.
std::string from_difference(const std::string& s, const std::string& other) {
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(s.begin(), s.begin() + static_cast<long>(std::min(s.size(), other.size())), other.begin())
          .first -
      s.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "byte " + std::to_string(at) + ": " + printable(s.substr(from));
}

// A program for one reading: small tables, Enter for every report.
struct Reading : test::TestProgram {
  explicit Reading(std::vector<std::string> script = std::vector<std::string>(4, "answer"))
      : TestProgram(std::move(script)) {
    test::configure(k, 60);
    pf.rt.arm(ErrorHandler::Main);
    k.settings.ZA = "JOB";
    k.work.point_index = 1;
  }
  ~Reading() {
    named_failure = pf.files.last_failure();
    const PointTable& p = k.points;
    const long last = std::min(static_cast<long>(p.point_count), p.point_capacity);
    for (long i = 1; i <= last && unusable_point.empty(); ++i) {
      const double n = static_cast<double>(i);
      for (const double v : {p.point_x.at(n), p.point_y.at(n), p.point_z.at(n)})
        if (!usable_coordinate(v)) {
          char text[64];
          std::snprintf(text, sizeof text, "point %ld: %.17g", i, v);
          unusable_point = text;
        }
    }
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
};

// The points a route is computed over, S (1), P1 (2) and E (3), and the results file
// open as a computation leaves it.
void route_points(Reading& r) {
  const char* names[] = {"S", "P1", "E"};
  const double x[] = {0, 100, 200}, y[] = {0, 0, 100};
  for (long i = 1; i <= 3; ++i) {
    rename_point(r.k, static_cast<double>(i), names[i - 1]);
    CoordinateWrites::set(r.k.points.point_x, static_cast<double>(i), x[i - 1]);
    CoordinateWrites::set(r.k.points.point_y, static_cast<double>(i), y[i - 1]);
  }
  TableWrites::count(r.k.points.point_count, 3);
  r.k.work.next_point_no = 4;
  r.pf.files.open(r.k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
}

// What a reading finds in place of its file in this round.
enum class InPlace { File, Pipe, Device, Folder };
InPlace in_place = InPlace::File;

// The input of a reading that reads a file: the file, or what stands in its place.
void put_input(const fs::path& file, const std::string& bytes) {
  std::error_code gone;
  fs::remove_all(file, gone);
  switch (in_place) {
    case InPlace::Pipe:
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      break;
    case InPlace::Device:
      fs::create_symlink("/dev/zero", file);
      break;
    case InPlace::Folder:
      fs::create_directory(file);
      break;
    case InPlace::File:
      test::write_file(file, bytes);
      break;
  }
}

// A file the reading opens (through its dialog), in a folder of its own.
std::string file_in(const test::TempDir& dir, const char* name, const std::string& bytes) {
  const fs::path file = dir.path() / name;
  put_input(file, bytes);
  return file.string();
}

std::string le32(unsigned long v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// A 24-bit bitmap of 4 x 3 grey pixels.
std::string small_bitmap() {
  const unsigned long data = 12 * 3;
  std::string s = "BM" + le32(54 + data) + le32(0) + le32(54);
  s += le32(40) + le32(4) + le32(3) + std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(data) + le32(2835) +
       le32(2835) + le32(0) + le32(0);
  return s + std::string(data, '\x80');
}

// The job's drawing start as the program writes it, and a point, a line, a circle and an
// arc after it.
std::string small_drawing() {
  std::string d = test::read_file(KALVORI_TEST_DIR "/dxf/golden/fixed_start.dxf");
  for (const char* e :
       {"  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n3.0\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n",
        "  0\r\nLINE\r\n  8\r\nWALL\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 11\r\n10.0\r\n"
        " 21\r\n0.0\r\n 31\r\n0.0\r\n",
        "  0\r\nCIRCLE\r\n  8\r\nWALL\r\n 10\r\n20.0\r\n 20\r\n20.0\r\n 30\r\n0.0\r\n 40\r\n2.5\r\n",
        "  0\r\nARC\r\n  8\r\nROAD\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 40\r\n10.0\r\n"
        " 50\r\n0.0\r\n 51\r\n90.0\r\n",
        "  0\r\nENDSEC\r\n  0\r\nEOF\r\n"})
    d += e;
  return d;
}

// The start of the shipped help file, cut at a line end.
std::string help_start() {
  const std::string all = test::read_file(KALVORI_DATA_DIR "/KALVORI.lst");
  return all.substr(0, all.find("\r\n", 2000) + 2);
}

const char* const kSdFile =
    "A00NM,1,SET3000 Ver 01-10,26/01/01,09:00:00,11311,107\r\n"
    "B00NM,job,3,2111,\r\n"
    "C00TP,ST1,0.000,0.000,0.000, 1.500,\r\n"
    "C10NM,,,,0\r\n"
    "E10NM,ST1,BS1,,,\r\n"
    "D00TP,ST1,BS1,0.0000,0.0000\r\n"
    "E00TP,ST1,P1,R,120.0000,90.0000,25.500,1.500,95,\r\n"
    "E00TP,ST1,P2,L,45.3000,270.0000,100.000,1.600,,\r\n"
    "C00TP,ST2,0.000,0.000,0.000, 1.234,\r\n"
    "D00TP,ST2,BS2,0.0000,0.0000\r\n"
    "E00TP,ST2,P3,R,0.0000,180.0000,5.500,0.000,X1,\r\n"
    "\x03"
    "00000\r\n";

const char* const kSdr3pFile =
    "H01        SET3000    Ver 01-10  26/01/01   09:00:00   \r\n"
    "J01        job        \r\n"
    "K01        ST1              1.500 B=P=C                \r\n"
    "D27R0001   BS1              0.000     0.0000    90.0000      0.000             \r\n"
    "D27R0002   P1               1.500   120.0000    90.0000     25.500             \r\n"
    "D27L0003   P2               1.600    45.3000   270.0000    100.000             \r\n"
    "D00        000\r\n"
    "\x03"
    "00000\r\n";

const char* const kSettingsFile =
    "仕事名 ZA$=JOB /\r\nＺＤモード   [ 1 2 3 4 ] ZD= 3 /\r\nＺＥモード [ 0 1 2 3 4 ] ZE= 0 /\r\n"
    "座標丸め [ 10 100 1000 ] TN= 1000 /\r\n標高丸め [ 10 100 1000 ] TZ= 100 /\r\n"
    "距離丸め [ 10 100 1000 ]  T= 1000 /\r\n鉛直角  水平    [ 0 90 ] VV= 90 /\r\nMOX= 1.25 \r\n"
    "GAMEN= 1 \r\nCOX= 2 \r\nVZ$=/usr/bin/editor /\r\n";

// A route of one IP with its curve and clothoids, and a vertical alignment.
const char* const kAlignmentFile =
    "/ 0              始点追加距離\r\n/ 20             測点間隔\r\n/ 1              最初のIP番号\r\n"
    "/ 0              中心+縦勾\r\n/ 1000           距離丸め\r\n/ 1              S\r\n/ 2              P1\r\n"
    "/ 100            R\r\n/ 30             A1\r\n/ 30             A2\r\n/ 3              E\r\n"
    "/ 9999           終了コード\r\n^ 0 \r\n^ 10 \r\n^ 0 \r\n^ 100 \r\n^ 12 \r\n^ 40 \r\n^ 200 \r\n^ 8 \r\n"
    "^ 9999 \r\n\x03\r\n";

// What a surveyor types at the series route: the settings (start chainage, interval,
// centre grade, distance rounding), the route (first IP number, start point, one IP with
// R, A1 and A2, the end point with R 9999), then the computation; one answer a line.
const std::string kTypedRouteAnswers = "2\n0\n20\n0\n1000\n1\n1\nS\n\nP1\n100\n30\n30\n\nE\n9999\n3\n\n";

// The answers of a text, one a line, as the script types them: what a keyboard cannot type
// (control bytes, bytes beyond ASCII) left out, and no answer longer than two lines of the
// window (each key typed redraws the answer).
std::vector<std::string> typed_answers(const std::string& bytes) {
  std::vector<std::string> script;
  std::string answer;
  for (char c : bytes) {
    if (c == '\n') {
      script.push_back("answer " + answer);
      answer.clear();
    } else if (c >= 0x20 && c < 0x7f && answer.size() < 126) {
      answer += c;
    }
  }
  script.push_back("answer " + answer);
  return script;
}

// Whether an error is the error report a typed answer asks for by the rules of the prompts
// and menus: a number beyond the double range (6), a negative menu choice (5).
bool error_a_typed_answer_asks_for(const Kalvori& k, const ProgramError& e) {
  if (e.number == 6) {
    try {
      typed_answer_number(k.work.input_text);
    } catch (const ProgramError&) {
      return true;
    }
  }
  return e.number == 5 && std::string_view(e.file).ends_with("series_menu.cpp") && k.work.input_value < 0;
}

// A program whose transfer port is a simulated device that sends the stream once the
// port is open and then hangs up. Waits on the line are cut short (a time-out of 15 s
// lasts 75 ms).
struct Receiving : Reading {
  explicit Receiving(std::vector<std::string> script) : Reading(std::move(script)) {
    k.settings.COX = 1;
    k.work.last_program = 8;
    sim.map_port(home.path(), 0);
    pf.serial.timeout_scale = 0.005;
    pf.serial.clock_for_test = sim.silence_clock();
    // A reading that ends before the stream does leaves the rest unsent.
    sim.give_up_sending_after(100);
  }
  void peer_sends(const std::string& bytes) {
    using Sim = test::InstrumentSimulator;
    sim.run({Sim::delay(30), Sim::send(bytes), Sim::delay(30), Sim::hang_up()});
  }
  test::InstrumentSimulator sim;
};

// A receive of the transfer program (main-menu program 8) reached by `answers`.
std::function<void(const std::string&)> transfer_receive(std::vector<std::string> answers) {
  return [answers](const std::string& bytes) {
    Receiving r(answers);
    r.peer_sends(bytes);
    dispatch_program(r.k, 8);
  };
}

struct Reader {
  const char* name;
  std::string fixture;
  std::function<void(const std::string& bytes)> read;
  // A receive waits on the line for each round (a few tenths of a second): it runs one
  // round in this many.
  long slower = 1;
  // In place of `read`, for an input that loads into the job: reads the bytes and gives
  // the job as saved in the input's own format.
  std::function<std::string(const std::string& bytes)> load_and_save = nullptr;
};

// Between the point file and the line file of a job saved as one text.
const std::string kLineFileFollows("\n\0line file\0\n", 13);

// The end of a load: the names made plain; its jump to the points' display taken here,
// and the main menu's pass after it, which makes the first vertex start a run.
void after_load(Reading& r) {
  try {
    after_point_file_read(r.k);
  } catch (const Jump&) {
  }
  set_vertex_type(r.k.lines, 1, 9);
}

// The job's points saved by `write` in the file `name` of the work folder (where a file
// is written in place, without the job files' flush to the disk, which takes long).
std::string saved_points(Reading& r, const char* name, const std::function<void(Kalvori&)>& write) {
  const fs::path file = r.home.path() / "work" / name;
  r.k.work.file_path = file.string();
  name_job_after_chosen_file(r.k);  // saved as the job
  // The codes and vertices of a line file written with the points start at 1, as the
  // point-file menu has them.
  r.k.work.first_attribute_point = r.k.work.first_line_record = 1;
  select_every_point(r.k);
  r.pf.files.open(file.string(), FileMode::Output, 1);
  write(r.k);
  r.pf.files.close({1});
  return test::read_file(file);
}

// A job's line file with the profile-drawing records the program writes with the drawing
// on (road rows), before its end line: every field of them is changed too.
std::string with_profile_records(const std::string& sen) {
  const std::string records =
      "~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , 1 , 20 , 20 , 8 \r\n"
      "~2, 1 , 0 , 245.6 , 0 , 5 , 1 , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n"
      "~3, 3 , 3 , 2 , 2 , 2 , 3 , 3 , 3 , 3 , 3 , 2 , 3 , 3 , 3 , 3 , 3 , 3 \r\n"
      "~4, 15 , 12 , 12 , 15 , 15 , 15 , 12 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 \r\n"
      "~5, 14 , 13 , 12 , 11 , 4 , 3 , 2 , 1 , 10 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n";
  const std::size_t end = sen.rfind("\x03\r\n");
  return end == std::string::npos ? sen + records : sen.substr(0, end) + records + sen.substr(end);
}

// The profile as the view draws it from what a reading left, on a view of the usual size:
// a value the reading let in that no drawing can take escapes as an error.
void draw_profile_read(Reading& r) {
  Work& w = r.k.work;
  w.view_height_px = 1000;
  w.view_width_px = 2000;
  w.view_half_height = 500;
  w.view_half_width = 1000;
  load_profile_item_names(r.k);
  draw_profile_on_view(r.k);
}

std::vector<Reader> readers() {
  const std::string golden = KALVORI_TEST_DIR "/points/golden/";
  return {
      {"point file", test::read_file(golden + "job.PRN"), nullptr, 1,
       [](const std::string& bytes) {
         // Read from its file as the point-file menu reads it.
         Reading r(std::vector<std::string>(8, "answer"));
         const fs::path file = r.home.path() / "IN.PRN";
         put_input(file, bytes);
         r.k.work.file_path = file.string();
         r.pf.files.open(file.string(), FileMode::Input, 1);
         read_point_text(r.k, r.pf.files.take_input(1));
         after_load(r);
         return saved_points(r, "SAVED.PRN", write_point_file);
       }},
      {"line file", with_profile_records(test::read_file(golden + "job.SEN")),
       [](const std::string& bytes) {
         Reading r;
         ReadReport report;
         read_line_records(r.k, bytes, true, report);
         show_read_report(r.k, report);
         draw_profile_read(r);
       }},
      {"point file with its line file", with_profile_records(test::read_file(golden + "job.SEN")), nullptr, 1,
       [golden](const std::string& bytes) {
         // The job's point file, and the line file read with it as a load reads them; a save
         // of both is read back the same way.
         const std::size_t apart = bytes.find(kLineFileFollows);
         const std::string points =
             apart == std::string::npos ? test::read_file(golden + "job.PRN") : bytes.substr(0, apart);
         const std::string lines =
             apart == std::string::npos ? bytes : bytes.substr(apart + kLineFileFollows.size());
         Reading r(std::vector<std::string>(8, "answer"));
         const fs::path file = r.home.path() / "IN.PRN";
         test::write_file(file, points);
         put_input(r.home.path() / "IN.SEN", lines);
         r.k.work.file_path = file.string();
         name_job_after_chosen_file(r.k);
         r.pf.files.open(file.string(), FileMode::Input, 1);
         read_point_text(r.k, r.pf.files.take_input(1));
         read_line_file(r.k);
         after_load(r);
         const std::string saved = saved_points(r, "SAVED.PRN", write_point_file);
         r.k.work.direction_angle = 1;  // a save of the whole job writes its lines
         write_line_file(r.k);
         return saved + kLineFileFollows + test::read_file(r.home.path() / "work" / "SAVED.SEN");
       }},
      {"route file", with_profile_records(test::read_file(golden + "job.SEN")),
       [](const std::string& bytes) {
         Reading r;
         ReadReport report;
         read_line_records(r.k, bytes, false, report);
         draw_profile_read(r);
       }},
      {"SIMA file", test::read_file(golden + "job.SIM"), nullptr, 1,
       [](const std::string& bytes) {
         Reading r(std::vector<std::string>(8, "answer"));
         // The parcel lines after the points go to the parcel file, open as the load leaves it.
         r.k.pf.files.open(r.k.work.work_folder + "K.D", FileMode::Append, 4);
         const fs::path file = r.home.path() / "IN.SIM";
         put_input(file, bytes);
         r.pf.files.open(file.string(), FileMode::Input, 1);
         ReadReport report;
         read_sima_records(r.k, r.pf.files.take_input(1), report);
         r.pf.files.close();
         TableWrites::count(r.k.points.point_count, r.k.work.point_index - 1);
         after_load(r);
         return saved_points(r, "SAVED.SIM", [](Kalvori& k) { write_sima_points(k); });
       }},
      {"SIMA receive", test::read_file(golden + "job.SIM"),
       [](const std::string& bytes) {
         Reading r;
         ReadReport report;
         read_sima_records(r.k, bytes, report, SimaRecords::Line);
       }},
      {"parcel file",
       "D00,1 ,LOT1,A,\r\nB01,1,A1,\r\nB01,3,P3,\r\nE00,\r\nE01,1,A1,3,P3,2,B2,\r\nE99,\r\nD99,\r\n",
       [](const std::string& bytes) { parse_lot_blocks(bytes); }},
      {"chosen-points list", " 3            A2\r\n 1            BM1\r\n 10           T.10\r\n",
       [](const std::string& bytes) {
         const test::TempDir dir;
         Reading r({"answer F", "dialog " + dir.str() + "list.DD", "answer", "answer"});
         put_input(dir.path() / "list.DD", bytes);
         r.k.work.selection_last = -1;
         TableWrites::count(r.k.points.point_count, 10);
         prompt_point_list(r.k);
       }},
      {"field-book file", test::read_file(KALVORI_TEST_DIR "/fieldbook/golden/plain.Y"),
       [](const std::string& bytes) {
         // Chosen in the open dialog, as the field book's file menu reads it.
         const test::TempDir dir;
         Reading r({"dialog " + file_in(dir, "BOOK.Y", bytes), "answer", "answer", "answer", "answer"});
         choose_open_file(r.k);
         if (!r.k.work.file_path.empty()) read_field_book_file(r.k);
       }},
      {"SD file", kSdFile,
       [](const std::string& bytes) {
         const test::TempDir dir;
         Reading with({"dialog " + file_in(dir, "in.SD", bytes), "answer 1", "answer", "answer"});
         read_sd_file(with.k);
       }},
      {"SDR3P file", kSdr3pFile,
       [](const std::string& bytes) {
         const test::TempDir dir;
         Reading with({"dialog " + file_in(dir, "in.S3P", bytes), "answer", "answer"});
         load_sdr3p_file(with.k);
       }},
      {"DXF file", small_drawing(),
       [](const std::string& bytes) {
         const test::TempDir dir;
         Reading with({"dialog " + file_in(dir, "in.dxf", bytes), "answer 1", "answer", "answer", "answer",
                       "answer", "answer"});
         read_dxf_file(with.k);
       }},
      {"bitmap", small_bitmap(),
       [](const std::string& bytes) {
         const test::TempDir dir;
         Reading with({"dialog " + file_in(dir, "in.bmp", bytes), "answer", "answer Q", "answer"});
         with.k.work.background_picture_on = 1;
         read_bmp_points(with.k);
       }},
      {"settings file", kSettingsFile,
       [](const std::string& bytes) {
         Reading r;
         put_input(r.home.path() / "work" / "KALVORI.DEF", bytes);
         r.pf.files.open(r.k.work.work_folder + "KALVORI.DEF", FileMode::Input, 4);
         read_settings(r.k);
         r.pf.files.close({4});
         build_settings_rows(r.k);
       }},
      {"help file", help_start(),
       [](const std::string& bytes) {
         Reading r;
         r.k.frame.help_texts.redim(1100);
         const test::TempDir dir;
         r.pf.files.open(file_in(dir, "h.lst", bytes), FileMode::Input, 5);
         load_help_texts(r.k);
         r.pf.files.close({5});
         for (long topic : {0L, 1L, 2L, 17L, 150L}) {
           r.k.work.help_topic = static_cast<double>(topic);
           show_help(r.k);
         }
       }},
      {"alignment file", kAlignmentFile,
       [](const std::string& bytes) {
         // Read as the route menu reads it, then computed station by station over the
         // points S (1), P1 (2) and E (3).
         Reading r({"answer 3", "answer", "answer", "answer", "answer"});
         route_points(r);
         ReadReport report;
         read_line_records(r.k, bytes, false, report);
         series_route_menu(r.k);
       }},
      {"typed route answers", kTypedRouteAnswers,
       [](const std::string& bytes) {
         // Typed at the route menu over the points S (1), P1 (2) and E (3) and computed.
         Reading r(typed_answers(bytes));
         route_points(r);
         try {
           series_route_menu(r.k);
         } catch (const ProgramError& e) {
           if (!error_a_typed_answer_asks_for(r.k, e)) throw;
         }
       }},
      {"D receive",
       "P1         1.000       2.000       3.000\r\nP2        -4.5E1       0.25       -1E-1\r\n\x12\r\n",
       transfer_receive({"answer 2", "answer 2", "answer", "answer", "answer", "answer", "answer"}), 20},
      {"SD receive", "\x02\r\n*ST9  A\r\n' 12.345  90.0000  45.3000  1.500 A1\r\n\x03\r\n",
       transfer_receive({"answer 6", "answer 1", "answer", "answer", "answer"}), 20},
      {"SD coordinate receive",
       "\x02\r\nE30SO, 1, .5,-12.25, 0,90,\r\nE30SO,P2, 12345.678, 2, 3,01TREE,\r\n\x03\r\n",
       transfer_receive({"answer 6", "answer 3", "answer", "answer", "answer", "answer", "answer"}), 20},
      {"field-book receive", test::read_file(KALVORI_TEST_DIR "/fieldbook/golden/plain.Y") + "\x03\r\n",
       [](const std::string& bytes) {
         Receiving r({"answer 1", "answer", "answer", "answer"});
         r.peer_sends(bytes);
         field_book_communication(r.k);
       },
       20},
      {"digitizer", "X=  1234.567\r\nY= -987.654\r\nhello\r\nX=10,5\r\nY=20\r\n F0 \r\n",
       transfer_receive({"answer 7", "answer", "answer", "answer", "answer q", "answer q"}), 20},
  };
}

TEST(DamagedInputFuzz, EveryReaderReportsAndKeepsGoing) {
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  for (const Reader& reader : readers()) {
    if (only && *only && reader.name != std::string(only)) continue;
    std::mt19937_64 gen(seed);
    for (long round = 0; round < std::max(1L, rounds / reader.slower); ++round) {
      const char* replay = std::getenv("KALVORI_FUZZ_INPUT");
      const std::string fixture = replay && *replay ? test::read_file(replay) : reader.fixture;
      const std::string bytes = round == 0 ? fixture : mutate(fixture, gen);
      // One round in sixteen, a reader of a file finds something else in its place.
      in_place = round > 0 && gen() % 16 == 0 ? static_cast<InPlace>(1 + gen() % 3) : InPlace::File;
      std::string escaped;
      // The saves of a load and of a load of that save.
      std::string saves[2];
      unusable_point.clear();
      for (int pass = 0; pass < (reader.load_and_save ? 2 : 1); ++pass) {
        named_failure.reset();
        try {
          if (reader.load_and_save) {
            saves[pass] = reader.load_and_save(pass == 0 ? bytes : saves[0]);
          } else {
            reader.read(bytes);
          }
        } catch (const ProgramError& e) {
          const bool in_words = named_failure && named_failure->number == e.number &&
                                named_failure->line == e.line && !named_failure->reason.empty() &&
                                !named_failure->name.empty();
          if (!in_words)
            escaped = "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
          break;
        } catch (const Jump&) {
          // A reader that ends by going to its menu or the end of the computation (a save
          // refused).
          break;
        } catch (const EndProgram&) {
          // More questions than the answers given: the reading itself is over.
          break;
        }
        in_place = InPlace::File;  // the save is loaded from its file
      }
      in_place = InPlace::File;
      if (const char* keep = std::getenv("KALVORI_FUZZ_KEEP"); keep && *keep && !escaped.empty())
        test::write_file(keep, bytes);
      ASSERT_EQ(escaped, "") << reader.name << ", seed " << seed << ", round " << round << ": "
                             << printable(bytes);
      ASSERT_EQ(unusable_point, "") << reader.name << ", seed " << seed << ", round " << round << ": "
                                    << printable(bytes);
      if (!saves[1].empty()) {
        if (const char* keep = std::getenv("KALVORI_FUZZ_KEEP"); keep && *keep && saves[0] != saves[1])
          test::write_file(keep, bytes);
        const std::string first = with_zeros_unsigned(saves[0]), second = with_zeros_unsigned(saves[1]);
        ASSERT_EQ(from_difference(second, first), from_difference(first, second))
            << reader.name << " saved, loaded and saved again, seed " << seed << ", round " << round << ": "
            << printable(bytes);
      }
    }
  }
}

// The typed-answer walk of the width stakes (series item 5): the route of the typed route
// answers, then the chainage 150, 3 to the right named X3, Enter twice and Q at the start
// question that comes back.
const std::string kTypedWidthStakeAnswers =
    "2\n0\n20\n0\n1000\n1\n1\nS\n\nP1\n100\n30\n30\n\nE\n9999\n5\n150\n3\nX3\n\n\nQ\n";

// Chainages typed at the width stakes' start question before the changed answers: tiny,
// subnormal, negative and far ones, and the largest numbers.
const std::vector<std::string> kExtremeStakeChainages = {"1E-45",
                                                         "4.9E-324",
                                                         "-4.9E-324",
                                                         "1E-320",
                                                         "1E-15",
                                                         "-1E-9",
                                                         "-0.00005",
                                                         "0.00005",
                                                         "-10000",
                                                         "-9999",
                                                         "-1E9",
                                                         "-1D308",
                                                         "1D308",
                                                         "-1.7976931348623157D308",
                                                         "1.7976931348623157D308",
                                                         "9999999999",
                                                         "-1"};

// Runs `round` in a child process, stopped after `seconds` of processor time (or many
// times as long on the clock, as a session is: see SessionLimits): what it returns, or
// why it returned nothing. A walk that never ends fails its round instead of holding up
// the run; a busy machine never stops one.
std::string bounded(const std::function<std::string()>& round, unsigned seconds) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::alarm(seconds * test::kWallClockFactor);
    std::string said;
    try {
      said = round();
    } catch (...) {
      said = "an exception escaped";
    }
    const ssize_t written = ::write(out[1], said.data(), said.size());
    ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return "no end within " + std::to_string(seconds) + " s (signal " + std::to_string(WTERMSIG(status)) +
           ")";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the round ended with status " + std::to_string(status);
  return said;
}

TEST(DamagedInputFuzz, TypedWidthStakeAnswersAreTakenOrAskedAgain) {
  const char* const name = "typed width-stake answers";
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  if (only && *only && name != std::string(only)) GTEST_SKIP();
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  std::mt19937_64 gen(seed);
  const long extremes = static_cast<long>(kExtremeStakeChainages.size());
  for (long round = 0; round < extremes + rounds; ++round) {
    std::string bytes = kTypedWidthStakeAnswers;
    if (round < extremes) {
      const std::size_t at = bytes.find("\n150\n");
      bytes.replace(at + 1, 3, kExtremeStakeChainages[static_cast<std::size_t>(round)]);
    } else if (round > extremes) {
      bytes = mutate(bytes, gen);
    }
    // Typed at the route menu over the points S (1), P1 (2) and E (3) and computed; the
    // walk ends at the stakes, at the route's end, or when the answers do.
    const std::string escaped = bounded(
        [&bytes] {
          Reading r(typed_answers(bytes));
          route_points(r);
          try {
            series_route_menu(r.k);
          } catch (const ProgramError& e) {
            if (!error_a_typed_answer_asks_for(r.k, e))
              return "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
          } catch (const Jump&) {
          } catch (const EndProgram&) {
          }
          return std::string();
        },
        30);
    if (const char* keep = std::getenv("KALVORI_FUZZ_KEEP"); keep && *keep && !escaped.empty())
      test::write_file(keep, bytes);
    ASSERT_EQ(escaped, "") << name << ", seed " << seed << ", round " << round << ": " << printable(bytes);
  }
}

// ---- the view's settings typed ----

// A walk of typed answers through the routines that set the view: `run` on a program
// with three points (S, P1, E, route_points) in a view of 2000 x 3000 units.
struct ViewWalk {
  const char* name;
  std::string answers;  // one a line, as typed_answers types them
  std::function<void(Reading&)> run;
  // Script lines before the answers (a print dialog answered).
  std::vector<std::string> first = {};
};

std::vector<ViewWalk> view_walks() {
  return {
      {"typed sheet answers",
       ".2\n.3\n500\n\n\n10\n20\n30\n",
       [](Reading& r) {
         // The paper's sides, the scale with the origin, a shift, a turn.
         choose_paper_size(r.k);
         change_drawing_scale(r.k);
         move_sheet_origin(r.k);
         rotate_sheet(r.k);
       },
       {"print cancel"}},
      {"typed profile scales", "500\n100\n", [](Reading& r) { profile_scale_settings(r.k); }},
      {"typed search range", "P1\n100\n",
       [](Reading& r) {
         r.k.work.last_point = 1;
         search_point(r.k);
       }},
      // Keys in the screen plot: Enter looks a point up and asks its magnification; the
      // other characters browse, zoom, turn and refit; "q" leaves for the CAD menu.
      {"typed screen plot keys", "\nP1\n2\n+-/ZHM\nE\n.5\nq",
       [](Reading& r) {
         select_every_point(r.k);
         fit_view_to_point_list(r.k);
         screen_plot_loop(r.k);
       }},
  };
}

// What keeps the view from being drawn or read after a walk: a drawing that fails, or a
// world value at a corner of the view that is no number.
std::string view_fault(Reading& r) {
  Work& w = r.k.work;
  try {
    w.cad_plot_flag = 1;  // the sheet's frame with the overlays
    redraw_view(r.k);
  } catch (const ProgramError& e) {
    return "drawing: error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
  }
  for (double u : {0.0, w.view_width_px})
    for (double v : {0.0, w.view_height_px})
      if (!std::isfinite(world_x_of_pointer(r.k, v)) || !std::isfinite(world_y_of_pointer(r.k, u)))
        return "pointer read-out at a corner is no number";
  return "";
}

// The walk's answers with answer `line` replaced by `value`.
std::string with_answer(const std::string& answers, std::size_t line, const std::string& value) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < line && from != std::string::npos; ++i) {
    from = answers.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos) return answers;
  const std::size_t end = answers.find('\n', from);
  return answers.substr(0, from) + value + (end == std::string::npos ? "" : answers.substr(end));
}

// The answers of round `round` of a typed walk: round 0 its own answers, then each answer in
// turn given each of the extremes (`fixed` rounds), then changes at random.
std::string answers_of_round(const std::string& answers, long round, const std::vector<std::string>& extremes,
                             std::mt19937_64& gen) {
  const auto lines = static_cast<long>(std::count(answers.begin(), answers.end(), '\n') + 1);
  const long fixed = lines * static_cast<long>(extremes.size());
  if (round == 0) return answers;
  if (round <= fixed)
    return with_answer(answers, static_cast<std::size_t>((round - 1) / extremes.size()),
                       extremes[static_cast<std::size_t>((round - 1) % extremes.size())]);
  return mutate(answers, gen);
}

TEST(DamagedInputFuzz, TypedViewSettingsLeaveAViewThatCanBeDrawn) {
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  // First each answer in turn given each of the extremes, then changes at random.
  const std::vector<std::string> extremes = {"1D-310",    "4.9E-324", "1.7976931348623157D308",
                                             "-1.79D308", "1E-45",    "0"};
  for (const ViewWalk& walk : view_walks()) {
    if (only && *only && walk.name != std::string(only)) continue;
    std::mt19937_64 gen(seed);
    const auto lines = static_cast<long>(std::count(walk.answers.begin(), walk.answers.end(), '\n') + 1);
    const long fixed = lines * static_cast<long>(extremes.size());
    for (long round = 0; round < 1 + fixed + rounds; ++round) {
      const std::string answers = answers_of_round(walk.answers, round, extremes, gen);
      std::vector<std::string> script = walk.first;
      for (const std::string& line : typed_answers(answers)) script.push_back(line);
      Reading r(script);
      route_points(r);
      Work& w = r.k.work;
      w.view_height_px = 2000;
      w.view_width_px = 3000;
      w.view_half_height = 1000;
      w.view_half_width = 1500;
      w.paper_height = static_cast<double>(0.279f);
      w.paper_width = static_cast<double>(0.198f);
      w.drawing_scale = 500;
      std::string escaped;
      try {
        walk.run(r);
      } catch (const ProgramError& e) {
        // The CAD menu the plot leaves for takes its choice as a 16-bit whole number (6
        // beyond it) and refuses a negative one (5), as every menu does.
        const bool menu_choice =
            std::string_view(e.file).ends_with("cad_menu.cpp") &&
            ((e.number == 6 && !(std::fabs(w.input_value) <= 32767)) || (e.number == 5 && w.input_value < 0));
        // A lookup in the plot when its selection is full (a point each) is error 9.
        const bool selection_full = e.number == 9 && std::string_view(e.file).ends_with("screen_plot.cpp") &&
                                    w.selection_last > r.k.points.point_capacity;
        if (!error_a_typed_answer_asks_for(r.k, e) && !menu_choice && !selection_full)
          escaped = "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
      } catch (const Jump&) {
        // Left for the end of the computation or a menu.
      } catch (const EndProgram&) {
        // More questions than the answers given.
      }
      if (escaped.empty()) escaped = view_fault(r);
      ASSERT_EQ(escaped, "") << walk.name << ", seed " << seed << ", round " << round << ": "
                             << printable(answers);
    }
  }
}

// ---- far points and tiny grid intervals before the print and the DXF drawing ----

// A walk of typed answers to a drawing of the route points S, P1, E and T9, a point far
// off (a coordinate typed without its decimal point), joined to S on the contour layer:
// the sheet's origin moved, then the settings of the print (item 1, then the print output)
// or of the DXF plot, each with a grid interval.
struct DrawingWalk {
  const char* name;
  std::string answers;  // one a line, as typed_answers types them
  std::function<void(Reading&)> run;
};

std::vector<DrawingWalk> drawing_walks() {
  return {
      {"typed print of a far point",
       // Move 0, 0; settings: layer colours, size 12, heights, names, codes, mark, grid 10,
       // frame, OK, ink; the print output.
       "0\n0\n1\n2\n12\n2\n\n1\n10\n10\n1\n\n\n4\n",
       [](Reading& r) {
         move_sheet_origin(r.k);
         print_menu(r.k);
       }},
      {"typed DXF plot of a far point",
       // Move 0, 0; lines, size, heights, names, codes, points, mark, mark size, distances,
       // grid 10, 3-D, OK.
       "0\n0\n\n1.8\n2\n1\n1\n1\n10\n1.5\n3\n10\n1\n\n",
       [](Reading& r) {
         move_sheet_origin(r.k);
         r.k.work.plot_lines_mode = 1;
         r.k.dxf.dxf_grid_chosen = 0;
         r.k.dxf.drawing_path = r.home.str() + "JOB.DXF";
         dxf_plot_settings(r.k);
         close_dxf_file(r.k);
       }},
  };
}

// The most drawing calls on the page and bytes in the drawing a walk may leave: what a
// sheet of the walk's paper holds at the pen's spacing, with room.
constexpr std::size_t kMostPageCalls = 200000;
constexpr std::uintmax_t kMostDrawingBytes = 16u << 20;

// Whether an error is one the drawings report by their rules. A setting is taken as typed
// and used as a whole number where one is needed (decimals, a name's first character, a
// menu choice), and the printer takes positions in single precision: beyond those ranges
// (a value typed far too large, a point an origin moved beyond any survey puts off the
// printer) is error 6, below 0 error 5, reported as such. A point list that names more
// points than the selection holds (the additional plot's) is error 9.
bool error_a_drawing_reports(const Kalvori& k, const ProgramError& e) {
  if (e.number == 5 || e.number == 6) return true;
  return e.number == 9 && std::string_view(e.file).ends_with("point_list.cpp") &&
         k.work.selection_last + 1 >= static_cast<double>(k.points.point_capacity);
}

// One walk of `answers` with T9 at (far, 20) and height far: an error the answers do not
// ask for, or a page or drawing larger than a sheet holds ("" when none).
std::string far_drawing_round(const DrawingWalk& walk, const std::string& answers, double far) {
  Reading r(typed_answers(answers));
  r.backend.keep_pages(true);
  route_points(r);
  Kalvori& k = r.k;
  Work& w = k.work;
  PointTable& p = k.points;
  rename_point(k, 4, "T9");
  CoordinateWrites::set(p.point_x, 4, far);
  CoordinateWrites::set(p.point_y, 4, 20);
  CoordinateWrites::set(p.point_z, 4, far);
  TableWrites::count(p.point_count, 4);
  LineStore& l = k.lines;
  const double ends[][2] = {{1, 9}, {4, 0}};
  for (const auto& [point, type] : ends) {
    const double v = l.line_vertex_count + 1;
    set_vertex_point(l, v, static_cast<std::int16_t>(point));
    set_vertex_name(l, v, p.point_names.at(point));
    set_vertex_type(l, v, static_cast<std::int16_t>(type));
    set_vertex_layer(l, v, 10);
    set_vertex_count(l, v);
  }
  w.paper_height = static_cast<double>(0.279f);
  w.paper_width = static_cast<double>(0.198f);
  w.sheet_rotation = 0;
  select_every_point(k);
  set_up_plot_view(k);
  try {
    walk.run(r);
  } catch (const ProgramError& e) {
    if (!error_a_typed_answer_asks_for(k, e) && !error_a_drawing_reports(k, e))
      return "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
  } catch (const Jump&) {
    // The print output ends in the CAD program; "N" at a confirmation too.
  } catch (const EndProgram&) {
    // More questions than the answers given.
  }
  std::size_t calls = 0;
  for (const PrintedPage& page : r.backend.printed_pages()) calls += page.ops.size();
  if (calls > kMostPageCalls) return std::to_string(calls) + " drawing calls on the pages";
  for (const auto& e : fs::recursive_directory_iterator(r.home.path()))
    if (e.is_regular_file() && e.file_size() > kMostDrawingBytes)
      return e.path().filename().string() + " of " + std::to_string(e.file_size()) + " bytes";
  return "";
}

TEST(DamagedInputFuzz, FarPointsAndTinyGridIntervalsPrintAndDrawWithinBounds) {
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  // Far points (a slipped decimal point, a file in millimetres, a value beyond any
  // survey); each answer in turn given each of the extremes, then changes at random.
  const std::vector<double> fars = {100, 1e8, 1e12, 1e19, 1e150};
  const std::vector<std::string> extremes = {"1E-6", "0.0001", "4.9E-324", "1D19", "-1D19", "1D150"};
  for (const DrawingWalk& walk : drawing_walks()) {
    if (only && *only && walk.name != std::string(only)) continue;
    std::mt19937_64 gen(seed);
    const auto lines = static_cast<long>(std::count(walk.answers.begin(), walk.answers.end(), '\n') + 1);
    const long plain = static_cast<long>(fars.size());
    const long fixed = lines * static_cast<long>(extremes.size());
    for (long round = 0; round < plain + fixed + rounds; ++round) {
      const auto at = static_cast<std::size_t>(round - plain);
      const std::string answers = round < plain           ? walk.answers
                                  : round < plain + fixed ? with_answer(walk.answers, at / extremes.size(),
                                                                        extremes[at % extremes.size()])
                                                          : mutate(walk.answers, gen);
      const double far = fars[static_cast<std::size_t>(round) % fars.size()];
      const std::string escaped = bounded([&] { return far_drawing_round(walk, answers, far); }, 30);
      ASSERT_EQ(escaped, "") << walk.name << ", T9 at " << far << ", seed " << seed << ", round " << round
                             << ": " << printable(answers);
    }
  }
}

// ---- the station walks to far points ----

// The typed walks of the series route over a route one of whose points lies far out: the
// width stakes from a name the route does not have, from a full station, from a
// chainage, and the plain pass that stores its stations; at the settings' interval and
// at the smallest one. First each far point with each walk, then the walks' answers
// changed. A walk passes the stations that give nothing at once; one whose interval no
// longer moves the chainage is asked again. No round may go on without end.
TEST(DamagedInputFuzz, TypedStationWalksToFarPointsEnd) {
  const char* const name = "typed station walks to far points";
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  if (only && *only && name != std::string(only)) GTEST_SKIP();
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  std::mt19937_64 gen(seed);
  struct Far {
    long point;  // 2 the IP P1, 3 the end E
    double x, y;
  };
  const std::vector<Far> far = {{3, 1e8, 1e8},    {3, 1e10, 2e10}, {3, 1e15, -1e15}, {3, 1e19, 1e19},
                                {3, -1e19, 5e18}, {3, 1e150, 0},   {2, 1e19, 0},     {2, 1e12, 3}};
  const std::vector<std::string> walks = {"5\nX\n", "5\nNO.5999\n3\nX3\n\n\n", "5\n150\n3\nX3\n\n\nQ\n",
                                          "3\n\n"};
  const std::string settings = "2\n0\n20\n0\n1000\n";
  const std::string route = "1\n1\nS\n\nP1\n100\n30\n30\n\nE\n9999\n";
  const long fixed = static_cast<long>(far.size() * walks.size() * 2);
  for (long round = 0; round < fixed + rounds; ++round) {
    const auto pick = static_cast<std::size_t>(round < fixed ? round : static_cast<long>(gen() % fixed));
    const Far& f = far[pick / (walks.size() * 2)];
    const std::string& walk = walks[pick / 2 % walks.size()];
    std::string interval_settings = settings;
    if (pick % 2 == 1) interval_settings.replace(interval_settings.find("\n20\n") + 1, 2, "0.001");
    std::string bytes = interval_settings + route + walk;
    if (round >= fixed) bytes = mutate(bytes, gen);
    const std::string escaped = bounded(
        [&bytes, &f] {
          Reading r(typed_answers(bytes));
          route_points(r);
          CoordinateWrites::set(r.k.points.point_x, static_cast<double>(f.point), f.x);
          CoordinateWrites::set(r.k.points.point_y, static_cast<double>(f.point), f.y);
          try {
            series_route_menu(r.k);
          } catch (const ProgramError& e) {
            if (!error_a_typed_answer_asks_for(r.k, e))
              return "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
          } catch (const Jump&) {
          } catch (const EndProgram&) {
          }
          return std::string();
        },
        30);
    if (const char* keep = std::getenv("KALVORI_FUZZ_KEEP"); keep && *keep && !escaped.empty())
      test::write_file(keep, bytes);
    ASSERT_EQ(escaped, "") << name << ", seed " << seed << ", round " << round << ", point " << f.point
                           << " at " << f.x << ", " << f.y << ": " << printable(bytes);
  }
}

// ---- heights and coordinates typed into the point table ----

// A walk of typed answers through a routine that stores a typed height or coordinate
// into the point table or takes a point by it: `run` on a program with the three points
// S, P1 and E (route_points), heights shown in the view.
std::vector<ViewWalk> stored_value_walks() {
  return {
      // S the reference to 10 (E moved by as much), then E the reference to 5.
      {"typed Z shift", "S\nE\n\n10\nE\nS\n\n5\n\n", [](Reading& r) { transform_heights(r.k); }},
      // The station S, of height 0, given the height typed.
      {"typed station height", "10\n",
       [](Reading& r) {
         Work& w = r.k.work;
         w.occupied_z = 0;
         w.station_point_no = 1;
         w.drawing_scale = 0;  // the station is a stored point
         ask_station_height(r.k);
       }},
      // A point given by X, Y and Z at a point prompt.
      {"typed point coordinates", "10\n20\n30\n",
       [](Reading& r) {
         r.k.settings.ZE = 3;
         get_point_by_coordinates(r.k);
         Work& w = r.k.work;
         if (!usable_coordinate(w.cur_x) || !usable_coordinate(w.cur_y) || !usable_coordinate(w.found_z))
           throw std::runtime_error("a point taken by coordinates no point may have");
       }},
  };
}

TEST(DamagedInputFuzz, TypedHeightsAndCoordinatesLeaveATableThatCanBeDrawn) {
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  // First each answer in turn given each of the extremes, then changes at random.
  const std::vector<std::string> extremes = {
      "1D300", "1.8D306", "1.7976931348623157D308", "-1.7976931348623157D308", "2D150", "-1D150"};
  for (const ViewWalk& walk : stored_value_walks()) {
    if (only && *only && walk.name != std::string(only)) continue;
    std::mt19937_64 gen(seed);
    const auto lines = static_cast<long>(std::count(walk.answers.begin(), walk.answers.end(), '\n') + 1);
    const long fixed = lines * static_cast<long>(extremes.size());
    for (long round = 0; round < 1 + fixed + rounds; ++round) {
      const std::string answers = answers_of_round(walk.answers, round, extremes, gen);
      std::string escaped;
      std::string unusable;
      {
        Reading r(typed_answers(answers));
        route_points(r);
        r.k.settings.ZEI = 1;
        Work& w = r.k.work;
        w.view_height_px = 2000;
        w.view_width_px = 3000;
        w.view_half_height = 1000;
        w.view_half_width = 1500;
        w.drawing_scale = 500;
        try {
          walk.run(r);
        } catch (const ProgramError& e) {
          if (!error_a_typed_answer_asks_for(r.k, e))
            escaped = "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
        } catch (const Jump&) {
          // Left for the end of the computation or the program's menu.
        } catch (const EndProgram&) {
          // More questions than the answers given.
        } catch (const std::runtime_error& e) {
          escaped = e.what();
        }
        if (escaped.empty()) {
          w.drawing_scale = 500;
          escaped = view_fault(r);
        }
        const PointTable& p = r.k.points;
        for (long i = 1; i <= 3; ++i)
          for (const double v : {p.point_x[i], p.point_y[i], p.point_z[i]})
            if (!usable_coordinate(v))
              unusable = "point " + std::to_string(i) + " holds " + std::to_string(v);
      }
      ASSERT_EQ(escaped + unusable, "")
          << walk.name << ", seed " << seed << ", round " << round << ": " << printable(answers);
    }
  }
}

// ---- the profile's and the station's own values typed ----

// A walk of typed answers through a routine that keeps a value of the profile or of the
// station, and the values it keeps.
struct KeptValueWalk {
  const char* name;
  std::string answers;  // one a line, as typed_answers types them
  std::function<void(Reading&)> run;
  std::function<std::vector<double>(const Kalvori&)> kept;
  // Script lines before the answers (the field book's station and backsight names).
  std::vector<std::string> first = {};
};

std::vector<KeptValueWalk> kept_value_walks() {
  return {
      {"typed profile position", "95\n130\n0\n245\n", [](Reading& r) { profile_position_settings(r.k); },
       [](const Kalvori& k) { return std::vector<double>{k.route.profile_datum_level}; }},
      {"typed vertical alignment", "\n0\n10\n\n100\n12\n40\n\n200\n8\n9999\n",
       [](Reading& r) { input_vertical_alignment(r.k); },
       [](const Kalvori& k) {
         const Table<double>& v = k.route.vertical_alignment;
         std::vector<double> all;
         for (long s = 0; s <= v.bound(); ++s) all.push_back(v[s]);
         return all;
       }},
      // The station has a height, so only the instrument height is asked.
      {"typed traverse instrument height", "1.5\n",
       [](Reading& r) {
         r.k.work.occupied_z = 50;
         input_instrument_height(r.k);
       },
       [](const Kalvori& k) {
         return std::vector<double>{k.work.instrument_height, k.work.target_height};
       }},
      {"typed station instrument height", "1.5\n",
       [](Reading& r) {
         r.k.work.occupied_z = 50;
         store_station(r.k);
       },
       [](const Kalvori& k) { return std::vector<double>{k.work.saved_instrument_height}; }},
      // The height from a benchmark (S, at 0): its z= and f= typed.
      {"typed station instrument height by a benchmark", "B\nS\n0.8\n1.6\n",
       [](Reading& r) {
         r.k.work.occupied_z = 50;
         store_station(r.k);
       },
       [](const Kalvori& k) { return std::vector<double>{k.work.saved_instrument_height}; }},
      // Measured on the benchmark: z= Enter starts the guidance, where "S" asks the
      // instrument, and no port is set (COX 0): said in words, the rod asked again.
      {"typed station instrument height measured on a benchmark", "B\nS\n\nS\n\n",
       [](Reading& r) {
         r.k.work.occupied_z = 50;
         store_station(r.k);
       },
       [](const Kalvori& k) { return std::vector<double>{k.work.saved_instrument_height}; }},
      // The lengths on the sheet of the profile's spacing screen, and the table's bottom
      // reckoned from them.
      {"typed profile spacings", "20\n20\n5\n1\n60\n5\n", [](Reading& r) { profile_spacing_settings(r.k); },
       [](const Kalvori& k) {
         const RouteTables& r = k.route;
         return std::vector<double>{r.profile_start_margin,    r.profile_end_margin,
                                    r.profile_dl_line_spacing, r.profile_item_spacing,
                                    r.profile_leader_length,   r.profile_table_bottom};
       }},
      {"typed field-book instrument height",
       "1.5\n",
       [](Reading& r) { set_up_field_book_station(r.k); },
       [](const Kalvori& k) {
         return std::vector<double>{k.fieldbook.field_book_instrument_height, k.work.target_height};
       },
       {"answer S", "answer P1"}},
  };
}

TEST(DamagedInputFuzz, TypedProfileAndStationValuesAreTakenOrAskedAgain) {
  const long rounds = setting("KALVORI_FUZZ_ROUNDS", 40);
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_FUZZ_SEED", 46));
  const char* only = std::getenv("KALVORI_FUZZ_READER");
  // First each answer in turn given each of the extremes, then changes at random.
  const std::vector<std::string> extremes = {
      "1.7976931348623157D308", "-1.7976931348623157D308", "18D305", "1D300", "1.0000000001D150", "1D-310"};
  for (const KeptValueWalk& walk : kept_value_walks()) {
    if (only && *only && walk.name != std::string(only)) continue;
    std::mt19937_64 gen(seed);
    const auto lines = static_cast<long>(std::count(walk.answers.begin(), walk.answers.end(), '\n') + 1);
    const long fixed = lines * static_cast<long>(extremes.size());
    for (long round = 0; round < 1 + fixed + rounds; ++round) {
      const std::string answers = answers_of_round(walk.answers, round, extremes, gen);
      std::string escaped;
      {
        std::vector<std::string> script = walk.first;
        for (const std::string& line : typed_answers(answers)) script.push_back(line);
        Reading r(script);
        route_points(r);
        try {
          walk.run(r);
        } catch (const ProgramError& e) {
          // A change point numbered beyond the table is error 9, as an entry beyond any
          // table is.
          const bool beyond_table =
              e.number == 9 && std::string_view(e.file).ends_with("vertical_alignment.cpp");
          if (!error_a_typed_answer_asks_for(r.k, e) && !beyond_table)
            escaped = "error " + std::to_string(e.number) + " at " + e.file + ":" + std::to_string(e.line);
        } catch (const Jump&) {
        } catch (const EndProgram&) {
          // More questions than the answers given.
        }
        for (const double v : walk.kept(r.k))
          if (escaped.empty() && !usable_coordinate(v)) {
            char text[64];
            std::snprintf(text, sizeof text, "kept %.17g", v);
            escaped = text;
          }
      }
      ASSERT_EQ(escaped, "") << walk.name << ", seed " << seed << ", round " << round << ": "
                             << printable(answers);
    }
  }
}

}  // namespace
}  // namespace kal
