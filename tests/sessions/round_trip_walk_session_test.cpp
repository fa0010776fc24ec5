// The round-trip walk: every format the program writes, written by its own writer from a
// job of hard values (names and job names that spell record codes, commas, quotes, line
// ends, blanks of either width at a name's ends, a double-byte character across a field's
// end, names of 8, 9, 16 and 17 bytes, the widest and negative figures, exponents, empty
// fields) and read back by the program's own reader. Each value comes back as it was (a
// name whole, as the program holds it), or the writer refused or renamed it and said so
// with the value's own text. A table of (format, hard value) cases; the job names in the
// files' headers are walked by whole sessions, through the save and read menus, and so are
// the hand-overs that make a new job and a renumbering of the points a line runs through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "area/area.h"
#include "area/lot_file.h"
#include "cogo/transform.h"
#include "drawing/line_file.h"
#include "dxf/dxf.h"
#include "dxf/dxf_fixture.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "frame/settings_file.h"
#include "platform/record_tables.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_list.h"
#include "points/point_name.h"
#include "points/spreadsheet.h"
#include "results/result_menu_items.h"
#include "route/profile_settings.h"
#include "route/route_tables.h"
#include "support/program.h"
#include "transfer/dxf_import.h"
#include "transfer/sima_file.h"
#include "transfer/transfer_fixture.h"

namespace kal {
namespace {

using test::JobProgram;
using Sim = test::InstrumentSimulator;

// ---- the hard values ----

struct HardPoint {
  const char* what;
  std::string name;
  double x, y, z;
  std::string code;
};

const HardPoint kHard[] = {
    {"a name spelling the end record", "A99", 1, 2, 3, ""},
    {"a name spelling the sections' end", "I99", 4, 5, 6, ""},
    {"a name spelling a profile record", "H01", 7, 8, 9, ""},
    {"a name spelling a section record", "I02", 10, 11, 12, ""},
    {"a name spelling the header", "G00", 13, 14, 15, ""},
    {"a name spelling a parcel record", "D00", 16, 17, 18, ""},
    {"a name spelling a triangle block", "E00", 19, 20, 21, ""},
    {"a comma", "P,1", 22, 23, 24, "C,1"},
    {"a quote inside", "P\"1", 25, 26, 27, "Q\"1"},
    {"a quote first", "\"Q", 28, 29, 30, ""},
    {"8 bytes", "ABCDEFGH", 31, 32, 33, ""},
    {"9 bytes", "ABCDEFGHI", 34, 35, 36, ""},
    {"16 bytes", "ABCDEFGHIJKLMNOP", 37, 38, 39, ""},
    {"17 bytes", "ABCDEFGHIJKLMNOPQ", 40, 41, 42, ""},
    {"a double-byte character across the 8th byte", "ABCDEFG境", 43, 44, 45, ""},
    {"a double-byte character across the 16th byte", "ABCDEFGHIJKLMNO境", 46, 47, 48, ""},
    {"a name an exponent spells", "1E5", 49, 50, 51, ""},
    // (The widest that every format of points here holds: the profile file's pictures.)
    {"the widest figures", "W1", 999999.999, -99999.999, -9999.999, ""},
    {"negative figures", "N1", -0.001, -12345.678, -0.5, ""},
    {"figures an exponent writes", "E1", 0.001, 150000, 1e-3, ""},
    {"empty fields", "Z1", 0, 0, 0, ""},
    {"a leading blank in the name and the code", " LB", 52, 53, 54, " C2"},
    {"a trailing blank", "TB ", 55, 56, 57, ""},
    {"a full-width blank last", "GW\x81\x40", 58, 59, 60, ""},
    {"a full-width blank first", "　FW", 61, 62, 63, ""},
};

// A name as the program holds it, worked out here by the rule: the half-width blanks
// before it and the blanks of either width after it go, and a name whose first character
// is a digit 1 to 9 stands behind one blank. What a read must give back, whole.
Sjis held(const std::string& name) {
  const std::size_t from = std::min(name.find_first_not_of(' '), name.size());
  std::size_t end = from;  // after the last character that is no blank
  for (std::size_t at = from; at < name.size();) {
    const auto c = static_cast<unsigned char>(name[at]);
    const std::size_t width = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
    if (name.compare(at, width, " ") != 0 && name.compare(at, width, "\x81\x40") != 0) end = at + width;
    at += width;
  }
  const Sjis kept = name.substr(from, end - from);
  return !kept.empty() && kept[0] >= '1' && kept[0] <= '9' ? " " + kept : kept;
}

// Whether the write said something of `value`: a line of `said` that holds it names it
// renamed ("→"), refused ("入りません", "書けません", "読めません") or shortened ("縮めました",
// "と記録します").
bool told(const std::string& said, const std::string& value) {
  for (std::size_t at = said.find(value); at != std::string::npos; at = said.find(value, at + 1)) {
    const std::size_t from = said.rfind('\n', at) + 1, to = said.find('\n', at);
    const std::string line = said.substr(from, to == std::string::npos ? std::string::npos : to - from);
    for (const char* mark :
         {"→", "入りません", "書けません", "読めません", "縮めました", "使えません", "と記録します"})
      if (line.find(mark) != std::string::npos) return true;
  }
  return false;
}

// A name read back, whole, as the points are looked up by it: one whose first character is
// a digit 1 to 9 behind a blank (held so when typed; a file's reader gives it as the file
// holds it).
Sjis looked_up(const Sjis& name) {
  return !name.empty() && name[0] >= '1' && name[0] <= '9' ? " " + name : name;
}

// A point read back, by its name whole as the table holds it (no blank of either width
// taken off: a reader that cuts a name's ends loses it here).
struct Back {
  double x, y, z;
  std::string code;
};
std::map<std::string, Back> points_by_name(const Kalvori& k) {
  std::map<std::string, Back> back;
  const PointTable& p = k.points;
  for (double i = 1; i <= p.point_count; ++i) {
    back.emplace(looked_up(p.point_names.at(i)),
                 Back{p.point_x.at(i), p.point_y.at(i), p.point_z.at(i), Sjis(p.point_codes.at(i))});
  }
  return back;
}

void type_hard_job(JobProgram& p) {
  long i = 0;
  for (const HardPoint& h : kHard) {
    ++i;
    p.set_point(i, h.name, h.x, h.y, h.z, h.code);
  }
  TableWrites::count(p.k.points.point_count, static_cast<double>(i));
}

// A format of points: its writer run on the hard job (the transcript is what it said) and
// its reader run on what was written into a fresh program.
struct PointFormat {
  const char* what;
  std::function<std::string(const std::string& dir)> write_and_read;  // returns what the write said
  // Coordinates kept to this many decimals (the format's fields).
  double tolerance;
  bool codes;  // the format carries the codes
};

std::unique_ptr<JobProgram> read_back;

// The menu save, then the same menu's read in place.
PointFormat menu_format(const char* what, const char* ext, std::function<void(Kalvori&)> menu,
                        const char* save_item, double tolerance, bool codes) {
  return {what,
          [=](const std::string& dir) {
            const std::string file = dir + "hard" + ext;
            JobProgram p({Sjis("answer ") + save_item, "dialog " + file, "answer", "answer", "answer"});
            type_hard_job(p);
            p.run([&] { menu(p.k); });
            read_back = std::make_unique<JobProgram>(
                std::vector<std::string>{"answer 3", "dialog " + file, "answer", "answer"});
            read_back->run([&] { menu(read_back->k); });
            return test::sjis(p.backend.transcript());
          },
          tolerance, codes};
}

TEST(RoundTripWalk, EveryHardPointComesBackFromEachFormatOrIsTold) {
  const PointFormat formats[] = {
      menu_format(
          "point file .PRN", ".PRN", [](Kalvori& k) { prn_file_menu(k); }, "1", 5e-5, true),
      menu_format(
          "SIMA coordinates", ".SIM", [](Kalvori& k) { sima_file_menu(k); }, "1.1", 5e-7, false),
      menu_format(
          "SIMA coordinates and parcels", ".SIM", [](Kalvori& k) { sima_file_menu(k); }, "1", 5e-7, false),
      {"SIMA profile file, read by the SIMA read",
       [](const std::string& dir) {
         const std::string file = dir + "hard.SIM";
         const std::string count = std::to_string(std::size(kHard));
         // Not sorted; the points 1 to the last; the renamed points' Enter; no sections.
         JobProgram p(
             {"dialog " + file, "answer N", "answer 1-", "answer " + count, "answer", "answer", "answer N"});
         type_hard_job(p);
         try {
           write_sima_profile(p.k);
         } catch (const Jump&) {
         } catch (...) {
           std::cerr << test::utf8(p.backend.transcript());
           throw;
         }
         p.pf.files.close_all();
         read_back = std::make_unique<JobProgram>(
             std::vector<std::string>{"answer 3", "dialog " + file, "answer", "answer"});
         read_back->run([&] { sima_file_menu(read_back->k); });
         return test::sjis(p.backend.transcript());
       },
       5e-4, false},
      {"point spreadsheet x.csv",
       [](const std::string& dir) {
         JobProgram p;
         type_hard_job(p);
         std::string sheet = "  点名,   X,   Y,   Z,  属性\r\n";
         for (double i = 1; i <= p.k.points.point_count; ++i) sheet += point_sheet_line(p.k, i) + "\r\n";
         read_back = std::make_unique<JobProgram>();
         read_back->k.work.file_path = dir + "x.csv";
         read_back->k.work.point_index = 1;
         read_point_text(read_back->k, sheet, true);
         return std::string();
       },
       5e-6, true},
  };
  for (const PointFormat& f : formats) {
    SCOPED_TRACE(f.what);
    test::TempDir dir;
    std::string said;
    try {
      said = f.write_and_read(dir.str());
    } catch (...) {
      ADD_FAILURE() << "broke off";
      if (read_back) std::cerr << test::utf8(read_back->backend.transcript());
      read_back.reset();
      continue;
    }
    ASSERT_TRUE(read_back);
    const std::map<std::string, Back> back = points_by_name(read_back->k);
    for (const HardPoint& h : kHard) {
      SCOPED_TRACE(h.what);
      const auto found = back.find(held(h.name));
      if (found == back.end()) {
        EXPECT_TRUE(told(said, sjis_trim(h.name)))
            << test::utf8(h.name) << " neither back nor told:\n"
            << test::utf8(said) << test::utf8(read_back->backend.transcript());
        continue;
      }
      const Back& b = found->second;
      EXPECT_NEAR(b.x, h.x, f.tolerance);
      EXPECT_NEAR(b.y, h.y, f.tolerance);
      EXPECT_NEAR(b.z, h.z, f.tolerance);
      if (f.codes) EXPECT_EQ(b.code, h.code);
    }
    // Nothing of the file is unreadable to its own reader.
    EXPECT_EQ(test::utf8(read_back->backend.transcript()).find("読めない所"), std::string::npos)
        << test::utf8(read_back->backend.transcript());
    read_back.reset();
  }
}

// The SIMA cross-section file: every hard point written in two sections (the first point
// of each its centre, I01, the others its section points, I02) and read by the SIMA read:
// each comes back under its name with its plan figures, a centre with its height too (a
// section point's record holds none), or the write said what it did with the name.
TEST(RoundTripWalk, EverySectionPointComesBackFromTheSimaSectionFileOrIsTold) {
  test::TempDir dir;
  const std::string file = dir.str() + "sections.SIM";
  const long n = static_cast<long>(std::size(kHard)), half = n / 2;
  // Not sorted; the centre and points of each section, each list's renamed points' Enter;
  // an empty list ends the sections.
  JobProgram p({"dialog " + file, "answer N", "answer 1-", "answer " + std::to_string(half), "answer",
                "answer", "answer " + std::to_string(half + 1) + "-", "answer " + std::to_string(n), "answer",
                "answer", "answer"});
  type_hard_job(p);
  try {
    write_sima_cross_sections(p.k);
  } catch (const Jump&) {
  }
  p.pf.files.close_all();
  const std::string said = test::sjis(p.backend.transcript());
  JobProgram q({"answer 3", "dialog " + file, "answer", "answer"});
  q.run([&] { sima_file_menu(q.k); });
  const std::string shown = test::utf8(q.backend.transcript());
  const std::map<std::string, Back> back = points_by_name(q.k);
  for (long i = 1; i <= n; ++i) {
    const HardPoint& h = kHard[i - 1];
    SCOPED_TRACE(h.what);
    const auto found = back.find(held(h.name));
    if (found == back.end()) {
      EXPECT_TRUE(told(said, sjis_trim(h.name)))
          << test::utf8(h.name) << " neither back nor told:\n"
          << test::utf8(said) << shown << test::utf8(test::read_file(file));
      continue;
    }
    EXPECT_NEAR(found->second.x, h.x, 5e-4);
    EXPECT_NEAR(found->second.y, h.y, 5e-4);
    if (i == 1 || i == half + 1) EXPECT_NEAR(found->second.z, h.z, 5e-4);
  }
  EXPECT_EQ(q.k.points.point_count, static_cast<double>(n)) << shown;
  EXPECT_EQ(shown.find("読めない所"), std::string::npos) << shown;
}

// The widest figures each format's fields hold, positive and negative, written by its
// writer and read back by its reader.
TEST(RoundTripWalk, TheWidestFiguresOfEachFormatComeBack) {
  struct Case {
    const char* what;
    double x, y, z;  // the widest positive; the negative ones are one digit narrower
    double tolerance;
  };
  // The pictures: the point file ########.#### for each value, the SIMA file ########.######
  // and #######.####, the point sheet #######.##### and #####.####.
  const Case cases[] = {
      {"point file .PRN", 99999999.9999, 99999999.9999, 99999999.9999, 5e-5},
      {"SIMA coordinates", 99999999.999999, 99999999.999999, 9999999.9999, 5e-7},
      {"point spreadsheet x.csv", 9999999.99999, 9999999.99999, 99999.9999, 5e-6},
  };
  auto narrower = [](double v) { return -(v - 9 * std::pow(10.0, std::floor(std::log10(v)))); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string what = c.what;
    auto job = [&](JobProgram& p) {
      p.set_point(1, "W1", c.x, c.y, c.z, "");
      p.set_point(2, "W2", narrower(c.x), narrower(c.y), narrower(c.z), "");
      TableWrites::count(p.k.points.point_count, 2);
    };
    std::unique_ptr<JobProgram> q;
    if (what == "point spreadsheet x.csv") {
      JobProgram p;
      job(p);
      std::string sheet = "  点名,   X,   Y,   Z,  属性\r\n";
      for (double i = 1; i <= 2; ++i) sheet += point_sheet_line(p.k, i) + "\r\n";
      q = std::make_unique<JobProgram>();
      q->k.work.file_path = dir.str() + "x.csv";
      q->k.work.point_index = 1;
      read_point_text(q->k, sheet, true);
    } else {
      const bool prn = what == "point file .PRN";
      const std::string file = dir.str() + (prn ? "wide.PRN" : "wide.SIM");
      JobProgram p({prn ? "answer 1" : "answer 1.1", "dialog " + file, "answer", "answer", "answer"});
      job(p);
      auto menu = [prn](Kalvori& k) {
        if (prn) prn_file_menu(k);
        else sima_file_menu(k);
      };
      p.run([&] { menu(p.k); });
      q = std::make_unique<JobProgram>(
          std::vector<std::string>{"answer 3", "dialog " + file, "answer", "answer"});
      q->run([&] { menu(q->k); });
      ASSERT_EQ(q->k.points.point_count, 2)
          << test::utf8(p.backend.transcript()) << test::utf8(q->backend.transcript());
    }
    const PointTable& b = q->k.points;
    EXPECT_NEAR(b.point_x.at(1), c.x, c.tolerance);
    EXPECT_NEAR(b.point_y.at(1), c.y, c.tolerance);
    EXPECT_NEAR(b.point_z.at(1), c.z, c.tolerance);
    EXPECT_NEAR(b.point_x.at(2), narrower(c.x), c.tolerance);
    EXPECT_NEAR(b.point_y.at(2), narrower(c.y), c.tolerance);
    EXPECT_NEAR(b.point_z.at(2), narrower(c.z), c.tolerance);
  }
}

// Number fields typed into a SIMA file by hand: an exponent reads as the number it
// writes; an empty field reads as 0, told with its line where it is X or Y (an empty
// height is a point written without one).
TEST(RoundTripWalk, EmptyAndExponentNumberFieldsOfASimaFile) {
  struct Case {
    const char* what;
    std::string record;
    double x, y, z;
    bool told;  // the record's line (3) is told
  };
  const Case cases[] = {
      {"exponents", "A01,1,P1,1E2,2.5e-1,-3E+0,", 100, 0.25, -3, false},
      {"every number field empty", "A01,1,P1,,,,", 0, 0, 0, true},
      {"an empty height", "A01,1,P1,1.5,2.5,,", 1.5, 2.5, 0, false},
      {"an empty Y", "A01,1,P1,1.5,,3.5,", 1.5, 0, 3.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobProgram q;
    q.k.work.point_index = 1;
    q.pf.files.open(q.home.str() + "kd", FileMode::Append, 4);
    ReadReport report;
    read_sima_records(q.k, "G00,1,J,\r\nA00,\r\n" + c.record + "\r\nA99,\r\n", report);
    q.pf.files.close();
    ASSERT_EQ(q.k.work.point_index, 2);
    EXPECT_EQ(q.k.points.point_names.at(1), "P1");
    EXPECT_DOUBLE_EQ(q.k.points.point_x.at(1), c.x);
    EXPECT_DOUBLE_EQ(q.k.points.point_y.at(1), c.y);
    EXPECT_DOUBLE_EQ(q.k.points.point_z.at(1), c.z);
    std::string notes;
    for (const auto& n : report.notes) notes += test::utf8(n) + "\n";
    EXPECT_EQ(notes, c.told ? test::utf8(" 3行目: 空の数値の欄を 0 としました: P1\n") : "");
  }
}

// ---- job names in the files' headers, by whole sessions ----

// A job saved under a name that spells a record code, through the save menu, read back
// in place through the read menu and saved again as a point file: its points come back
// whole, every one under its number.
TEST(RoundTripWalk, AJobNamedAfterARecordCodeReadsBackWhole) {
  const char* const job =
      "P1                      1.0000        2.0000        3.0000 \r\n"
      "P2                      4.0000        5.0000        6.0000 \r\n\x1a\r\n";
  struct Road {
    const char* what;
    const char* save_item;  // the SIMA menu's save
  };
  for (const Road road : {Road{"SIMA coordinates", "1.1"}, Road{"SIMA coordinates and parcels", "1"}}) {
    for (const char* name : {"A99", "I99", "H01", "I02", "G00", "D00", "E00", "A01"}) {
      SCOPED_TRACE(std::string(road.what) + " " + name);
      test::TempDir home;
      test::write_file(home.path() / "J.PRN", job);
      const std::string sim = (home.path() / (std::string(name) + ".SIM")).string();
      const std::string back = (home.path() / "back.PRN").string();
      auto r = test::run_session({"answer 5", "answer 5", std::string("answer ") + road.save_item,
                                  "dialog " + sim, "answer 5", "answer 3", "dialog " + sim, "answer 5",
                                  "answer 4", "answer 1", "dialog " + back, "answer", "answer"},
                                 home, home.path(), {(home.path() / "J.PRN").string()});
      ASSERT_EQ(r.status, 0) << r.stderr_text;
      EXPECT_EQ(test::read_file(sim).substr(0, 10), "G00,1," + std::string(name) + ",");
      EXPECT_EQ(test::read_file(back), job) << test::utf8(r.transcript);
    }
  }
}

// A file that could not be read whole is replaced only after the question that says what
// would be lost: a SIMA file whose point records stand after its end record reads back
// without them (told), and a save over it asks first.
TEST(RoundTripWalk, ASaveOverAFileWhosePointsWereNotAllReadAsksFirst) {
  test::TempDir home;
  test::write_file(home.path() / "J.PRN", "P9 1 1 1\r\n\x1a\r\n");
  const std::string sim = (home.path() / "B.SIM").string();
  const std::string broken = "G00,1,B,\r\nA00,\r\nA99,\r\nA01,    1 ,P1              ,1.0 ,2.0 ,3.0 ,\r\n";
  test::write_file(sim, broken);
  auto r = test::run_session(
      {"answer 5", "answer 5", "answer 3", "dialog " + sim, "answer", "answer 5", "answer 5", "answer 1.1",
       "dialog " + sim, "msgbox cancel", "dialog cancel", "answer"},
      home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_NE(r.transcript.find("点の終わり A99 の後の点の記録は点として読みませんでした"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("全部は読込んでいないファイルです"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(sim), broken);
}

// ---- damaged files: a save over a file not read whole asks first ----

// Every job file the program writes and reads back in place, written by its own writer
// from a small job, then damaged one record at a time (a field that is no number, a record
// the reader does not know, the file cut short, a reference to a point the job does not
// hold), read, and saved over by the road that writes it. The save of the file as written
// asks nothing; the save of each damaged file asks first, naming the file and the first
// line its reading did not take as written, and Cancel (then no other name) leaves the
// file as it is. A damage told at the read stops on its report. A damage the reader takes
// as written (kept: the record held as text) is no loss: the save asks nothing, and the
// file comes back with every line as the damaged file has it, blanks at a line's end aside.
struct Damage {
  const char* kind;
  std::string from, to;  // the bytes replaced (the first place they stand)
  long line;             // the first line the question names
  bool told;             // told at the read (its report waits for Enter)
  bool cut = false;      // the file ends at `from`, `to` in place of the rest
  bool kept = false;     // read as written: the save asks nothing
};
struct WalkedFormat {
  const char* what;
  std::string file;  // the file written, read and saved over
  std::vector<std::string> write, read, save;
  std::vector<Damage> damages;
};

const char* const kWalkJob =
    "K1                     10.0000       20.0000        0.0000 10\r\n"
    "K2                     11.0000       21.0000        0.0000 10\r\n"
    "K3                     12.0000       22.0000        0.0000 10\r\n\x1a\r\n";
const char* const kWalkLines =
    "*10\r\n*10\r\n*10\r\n'    1=K1               9  1 \r\n'    2=K2               0  1 \r\n"
    "'    3=K3               0  1 \r\n\x03\r\n";
const char* const kWalkSima =
    "G00,01,peer,\r\nA00,\r\nA01,1,P1,0.000,0.000,0.000,\r\nA01,2,P2,0.000,10.000,0.000,\r\n"
    "A01,3,P3,10.000,10.000,0.000,\r\nA99,\r\nD00,1,12-1,\r\nB01,1,P1,\r\nB01,2,P2,\r\nB01,3,P3,\r\nD99,\r\n";
const char* const kWalkSd =
    "A00NM,1,SET3000 Ver 01-10,26/01/01,09:00:01,11311,103\r\nB00NM,F,3,2111,\r\nB10NM,1.00000000,0\r\n"
    "G00TS,26/01/01,09:00:01\r\nB20NM,:,SET3000,022222,1,0\r\nC00TP,ST1,0.000,0.000,0.000, 1.500,\r\n"
    "C10NM,,,,0\r\nC20NM,1,1,\r\nG00TS,26/01/01,09:00:01\r\nG00TS,26/01/01,09:00:01\r\nE10NM,ST1,BS1,,,\r\n"
    "D00TP,ST1,BS1,0.0000,0.0000\r\nE00TP,ST1,P1,R,0.0000,5.0000,100.000,1.500,,\r\n"
    "E00TP,ST1,P2,R,0.0000,10.0000,50.000,1.500,,\r\n\x03"
    "00000\r\n";
// An alignment of a start, one IP and an end, typed by another hand (no labels, the
// figures unpadded).
const char* const kWalkRoute =
    "/ 0\r\n/ 20\r\n/ 1\r\n/ 0\r\n/ 1000\r\n/ 1\r\n/ 2\r\n/ 100\r\n/ 0\r\n/ 0\r\n/ 3\r\n/ 120\r\n/ 30\r\n/ "
    "0\r\n"
    "/ 4\r\n/ 9999\r\n\x03\r\n";

std::vector<WalkedFormat> walked_formats() {
  return {
      {"point file",
       "W.PRN",
       {"answer 5", "answer 4", "answer 1", "dialog W.PRN"},
       {"answer 5", "answer 4", "answer 3", "dialog W.PRN"},
       {"answer 5", "answer 4", "answer 1", "dialog W.PRN"},
       {{"a field that is no number", "11.0000", "ABC0000", 2, true},
        {"a field a number with more after it", "12.0000", "12.0abc", 3, true},
        {"a record the reader does not know", "K2 ", "XYZ\r\nK2 ", 2, true},
        {"the file cut short", "       22.0000", "", 3, true, true}}},
      {"line file beside the point file",
       "W.SEN",
       {"answer 5", "answer 4", "answer 1", "dialog W.PRN"},
       {"answer 5", "answer 4", "answer 3", "dialog W.PRN"},
       {"answer 5", "answer 4", "answer 1", "dialog W.PRN"},
       {{"a line type that is no number", "=K3               0", "=K3               Z", 6, true},
        {"a record the reader does not know", "'    2=", "?FOO\r\n'    2=", 5, true},
        {"the file cut short in a record", "K3               0", "K3      ", 6, true, true},
        {"a file without its end mark", "\x03", "", 7, true, true},
        {"a vertex of a point the job does not hold", "=K2    ", "=NOSUCH", 5, true}}},
      {"SIMA file with its parcels",
       "W.SIM",
       {"answer 5", "answer 5", "answer 3", "dialog P.SIM", "answer 5", "answer 5", "answer 1",
        "dialog W.SIM"},
       {"answer 5", "answer 5", "answer 3", "dialog W.SIM"},
       {"answer 5", "answer 5", "answer 1", "dialog W.SIM"},
       {{"a field that is no number", "10.000000", "ABC", 4, true},
        {"an empty field", "10.000000 ,      10", " ,      10", 5, true},
        {"a record the reader does not know", "A00,\r\n", "A00,\r\nX07,    9 ,WHAT            ,\r\n", 3,
         false},
        {"a note record", "A00,\r\n", "A00,\r\nZ00,TITLE,\r\n", 3, false},
        {"a record cut short", "A01,    3 ,P3              ,      10.000000 ,      10.000000 ,      0.0000 ,",
         "A01,    3 ,P3              ", 5, true},
        {"the file cut short in a record", "P3              ,", "", 5, true, true},
        {"a boundary to a point the file does not hold", "B01, 2 ,P2,", "B01, 9 ,NOSUCH,", 9, true}}},
      {"SD file",
       "W.SD",
       {"answer 10", "answer 7", "answer 2", "dialog F.SD", "answer", "answer 7", "answer 1", "dialog W.SD"},
       {"answer 10", "answer 7", "answer 2", "dialog W.SD", "answer"},
       {"answer 7", "answer 1", "dialog W.SD"},
       {{"a distance that is no number", "100.000", "1O0.000", 13, true},
        {"a record the reader does not know", "E10NM", "Z99NM,foo\r\nE10NM", 11, false},
        {"the file cut short in a record", ",50.000", "", 14, true, true}}},
      // The field book's memory, read from the SD file, kept as a field-book file; each
      // record is held as its text, so only a figure the calculation cannot read is left out.
      {"field-book file",
       "W.Y",
       {"answer 10", "answer 7", "answer 2", "dialog F.SD", "answer", "answer 6", "answer 1", "dialog W.Y"},
       {"answer 10", "answer 6", "answer 2", "dialog W.Y"},
       {"answer 6", "answer 1", "dialog W.Y"},
       {{"a distance that is no number", " 100.000", " 1O0.000", 3, true},
        {"a station height that is no number", "BS1       1.500", "BS1       1.5OO", 2, true},
        {"a record the reader does not know", "' 100", "?FOO bar\r\n' 100", 0, false, false, true},
        {"the file cut short in a record", "  10.0000", "  10.0", 0, false, true, true},
        {"a station the job does not hold", "*ST1 ", "*NOSU", 0, false, false, true}}},
      {"alignment file",
       "W.RSN",
       {"answer 3", "answer 7", "answer 2", "dialog R.RSN", "answer 7", "answer 1", "dialog W.RSN"},
       {"answer 3", "answer 7", "answer 2", "dialog W.RSN"},
       {"answer 7", "answer 1", "dialog W.RSN"},
       {{"a radius that is no number", "/ 120 ", "/ 12O ", 12, true},
        {"a record the reader does not know", "/ 3 ", "?FOO\r\n/ 3 ", 11, true},
        {"the file cut short in a record", "/ 30 ", "", 13, true, true},
        {"a file without its end mark", "\x03", "", 17, true, true}}},
  };
}

// The scripts one after another.
std::vector<std::string> then_all(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The lines of a file, blanks at each line's end aside.
std::vector<std::string> lines_unpadded(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Replaces the first `from` of `bytes` by `to`.
std::string damaged(std::string bytes, const Damage& d) {
  const std::size_t at = bytes.find(d.from);
  if (at == std::string::npos) return {};
  return d.cut ? bytes.substr(0, at) + d.to : bytes.replace(at, d.from.size(), d.to);
}

TEST(RoundTripWalk, ASaveOverADamagedFileAsksFirstAndOverAWholeOneAsksNothing) {
  for (const WalkedFormat& f : walked_formats()) {
    SCOPED_TRACE(f.what);
    test::TempDir home;
    const auto at = [&](const std::string& name) { return (home.path() / name).string(); };
    auto place_fixtures = [&] {
      test::write_file(at("J.PRN"), kWalkJob);
      test::write_file(at("J.SEN"), kWalkLines);
      test::write_file(at("P.SIM"), kWalkSima);
      test::write_file(at("F.SD"), kWalkSd);
      test::write_file(at("R.RSN"), kWalkRoute);
    };
    place_fixtures();
    auto w = test::run_session(f.write, home, home.path(), {at("J.PRN")});
    ASSERT_EQ(w.status, 0) << test::utf8(w.transcript);
    const std::string written = test::read_file(at(f.file));
    ASSERT_FALSE(written.empty());
    // (The point file's line file is written with it, and read with it.)
    const std::string written_prn = test::read_file(at("W.PRN")), written_sen = test::read_file(at("W.SEN"));
    auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    {
      SCOPED_TRACE("as written");
      auto r = test::run_session(then(f.read, f.save), home, home.path(), {at("J.PRN")});
      EXPECT_EQ(r.status, 0) << test::utf8(r.transcript);
      EXPECT_FALSE(test::contains(r.transcript, "msgbox")) << test::utf8(r.transcript);
      EXPECT_FALSE(test::contains(r.transcript, "行目")) << test::utf8(r.transcript);
    }
    for (const Damage& d : f.damages) {
      SCOPED_TRACE(d.kind);
      place_fixtures();
      if (!written_prn.empty()) test::write_file(at("W.PRN"), written_prn);
      if (!written_sen.empty()) test::write_file(at("W.SEN"), written_sen);
      const std::string bytes = damaged(written, d);
      ASSERT_FALSE(bytes.empty()) << test::utf8(written);
      test::write_file(at(f.file), bytes);
      std::vector<std::string> script = f.read;
      if (d.told) script.push_back("answer");
      if (d.kept) {
        auto r = test::run_session(then(script, f.save), home, home.path(), {at("J.PRN")});
        EXPECT_EQ(r.status, 0) << test::utf8(r.transcript);
        EXPECT_FALSE(test::contains(r.transcript, "msgbox")) << test::utf8(r.transcript);
        EXPECT_FALSE(test::contains(r.transcript, "行目")) << test::utf8(r.transcript);
        EXPECT_EQ(lines_unpadded(test::read_file(at(f.file))), lines_unpadded(bytes));
        continue;
      }
      script = then(then(script, f.save), {"msgbox cancel", "dialog cancel"});
      auto r = test::run_session(script, home, home.path(), {at("J.PRN")});
      const std::string asked =
          f.file + " は全部は読込んでいないファイルです。上書きすると、書かれたとおりに読込んでいない " +
          std::to_string(d.line) + "行目から";
      EXPECT_TRUE(test::contains(r.transcript, asked)) << test::utf8(r.transcript);
      EXPECT_EQ(test::read_file(at(f.file)), bytes);
      // A damage told is told at the read, with the file's own line, before the save asks.
      const std::size_t question = r.transcript.find("[msgbox");
      if (d.told)
        EXPECT_LT(r.transcript.find(std::to_string(d.line) + "行目: "), question) << test::utf8(r.transcript);
    }
  }
}

// The program's files that hold what the user gave them, read and written again by the
// program: a settings file of the work folder (loaded and saved on the settings screen) and
// the land-survey table K.csv (read and written by 土地調査 3). Each is first read as the
// program writes it and written again without a question; then damaged, read, and the
// write asks first, naming the first line the read did not take as written, and Cancel
// leaves the file as it was.
TEST(RoundTripWalk, TheSettingsAndTheLandSurveyTableAskBeforeAWriteLosesWhatTheirReadDidNotTake) {
  struct Case {
    const char* what;
    std::string file;  // under the home folder
    std::string fixture;
    std::vector<std::string> read, save, cancel, after;
    std::vector<Damage> damages;
    bool waits;  // the words of a damage told at the read wait for Enter
  };
  const std::string survey_head =
      "ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'\r\n出力図中,,,,*,,*,,*,,,*,,,,,'\r\n出力表中,,,*,*,*,*,*,,,*,*,,,,,'\r\n"
      "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
      "立会者,備考２,\r\n";
  const Case cases[] = {
      {"a settings file of the work folder",
       "work/W.DEF",
       "ZD= 3 \r\nTN= 100 \r\n",
       {"key F4", "click main 132 369", "dialog W.DEF"},
       {"click main 60 369", "dialog W.DEF"},
       {"msgbox cancel", "dialog cancel"},
       {"click main 204 369"},
       {{"a value with text after its number", "ZD= 3 ", "ZD= 3x ", 2, true},
        {"a value a row does not offer", "TN= 100 ", "TN= 50 ", 4, true},
        {"a line of no key", "TN= 100 ", "TN= 100 \r\n# mine\r\n", 5, false},
        {"a key given again", "TN= 100 ", "TN= 100 \r\nZD= 4 ", 5, true}},
       false},
      {"the land-survey table",
       "work/K.csv",
       test::sjis(survey_head) + test::sjis(",町,大字A,字B, 9,田,田,8,100,元地,,佐藤,,,,,aa2\r\n"),
       {"answer 6", "answer 9", "answer 3", "answer 1"},
       {"answer", "answer", "answer 9", "answer 3", "answer 2"},
       {"msgbox cancel"},
       {},
       {{"an area beyond any number", "100.00", "1E999", 5, true},
        {"a cell past the table's columns", ",aa2", ",aa2,more", 5, true}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto at = [&](const std::string& name) { return (home.path() / name).string(); };
    std::filesystem::create_directories(home.path() / "work");
    test::write_file(at("J.PRN"), kWalkJob);
    test::write_file(at(c.file), c.fixture);
    auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };
    // Written by the program, then read and written again: nothing asked, nothing changed.
    std::string written;
    for (int round = 0; round < 2; ++round) {
      auto r = test::run_session(then(then(c.read, c.save), c.after), home, home.path(), {at("J.PRN")});
      EXPECT_EQ(r.status, 0) << test::utf8(r.transcript);
      EXPECT_FALSE(test::contains(r.transcript, "msgbox")) << test::utf8(r.transcript);
      EXPECT_FALSE(test::contains(r.transcript, "行目")) << test::utf8(r.transcript);
      if (round == 1) EXPECT_EQ(test::read_file(at(c.file)), written);
      written = test::read_file(at(c.file));
    }
    const std::string name = c.file.substr(c.file.rfind('/') + 1);
    for (const Damage& d : c.damages) {
      SCOPED_TRACE(d.kind);
      const std::string bytes = damaged(written, d);
      ASSERT_FALSE(bytes.empty()) << test::utf8(written);
      test::write_file(at(c.file), bytes);
      std::vector<std::string> script = c.read;
      if (d.told && c.waits) script.push_back("answer");
      auto r = test::run_session(then(then(script, c.save), c.cancel), home, home.path(), {at("J.PRN")});
      const std::string asked =
          name + " は全部は読込んでいないファイルです。上書きすると、書かれたとおりに読込んでいない " +
          std::to_string(d.line) + "行目から";
      EXPECT_TRUE(test::contains(r.transcript, asked)) << test::utf8(r.transcript);
      EXPECT_EQ(test::read_file(at(c.file)), bytes);
      if (d.told)
        EXPECT_LT(r.transcript.find(std::to_string(d.line) + "行目: "), r.transcript.find("[msgbox"))
            << test::utf8(r.transcript);
    }
  }
}

// A drawing the program wrote, read by the drawing import and written again by the drawing
// save over the same file: nothing is asked. The same drawing with a LINE whose figure is
// no number, or cut short before its end, is read without it (told with its line), and the
// drawing save over it asks first; Cancel leaves it as it was.
TEST(RoundTripWalk, ADrawingImportThatLeftAnEntityOutIsAskedAboutBeforeTheDrawingReplacesIt) {
  test::TempDir home;
  const auto at = [&](const std::string& name) { return (home.path() / name).string(); };
  test::write_file(at("J.PRN"), kWalkJob);
  const std::vector<std::string> import = {"answer 8", "answer 9", "dialog out.DXF", "answer 1",
                                           "answer",   "answer",   "answer"},
                                 save = {"answer 9", "answer 6", "dialog out.DXF", "answer"};
  auto w = test::run_session(save, home, home.path(), {at("J.PRN")});
  ASSERT_EQ(w.status, 0) << test::utf8(w.transcript);
  const std::string written = test::read_file(at("out.DXF"));
  {
    auto r = test::run_session(then_all({import, save}), home, home.path(), {at("J.PRN")});
    EXPECT_EQ(r.status, 0) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "msgbox")) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "行目")) << test::utf8(r.transcript);
  }
  const auto line_of = [](const std::string& bytes, std::size_t at) {
    return static_cast<long>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n')) + 1;
  };
  // The first LINE's first X, and the end of the file.
  const std::size_t x = written.find(" 10\r\n", written.find("\r\nLINE\r\n")) + 5;
  const std::size_t end = written.rfind("  0\r\nEOF");
  ASSERT_NE(written.find("\r\nLINE\r\n"), std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const struct {
    const char* kind;
    std::string bytes;
    long line;
  } damages[] = {
      {"a figure that is no number", written.substr(0, x) + "1O.0" + written.substr(written.find("\r\n", x)),
       line_of(written, x)},
      {"the file cut short before its end", written.substr(0, end), line_of(written, end)},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.kind);
    test::write_file(at("out.DXF"), d.bytes);
    auto r = test::run_session(then_all({import, {"answer"}, save, {"msgbox cancel", "dialog cancel"}}), home,
                               home.path(), {at("J.PRN")});
    const std::string asked =
        "out.DXF は全部は読込んでいないファイルです。上書きすると、書かれたとおりに読込んでいない " +
        std::to_string(d.line) + "行目から";
    EXPECT_TRUE(test::contains(r.transcript, asked)) << test::utf8(r.transcript);
    EXPECT_LT(r.transcript.find(std::to_string(d.line) + "行目: "), r.transcript.find("[msgbox"))
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(at("out.DXF")), d.bytes);
  }
}

// A parcel's boundary to a point the SIMA file does not hold is told at the read with the
// file's own line; the save over the file asks first, and once the user chose to replace
// it, says in its own words (no line of the work file it wrote the parcels from, no words
// of a read) which boundary point it left out.
TEST(RoundTripWalk, AParcelPointTheFileLacksIsToldAtTheReadAndTheSaveSaysWhatItLeftOut) {
  test::TempDir home;
  const auto at = [&](const std::string& name) { return (home.path() / name).string(); };
  test::write_file(at("j.PRN"), "Q9                      1.0000        1.0000        1.0000 \r\n\x1a\r\n");
  std::string sima = kWalkSima;
  sima.replace(sima.find("B01,2,P2,"), 9, "B01,9,NOSUCH,\r\nB01,2,P2,");
  test::write_file(at("b.SIM"), sima);
  auto r = test::run_session({"answer 5", "answer 5", "answer 3", "dialog b.SIM", "answer", "answer 5",
                              "answer 5", "answer 1", "dialog b.SIM", "msgbox ok", "answer"},
                             home, home.path(), {at("j.PRN")});
  ASSERT_EQ(r.status, 0) << test::utf8(r.transcript);
  const std::size_t told = r.transcript.find(" 9行目: 画地 12-1 の点 NOSUCH がありません");
  const std::size_t asked = r.transcript.find("[msgbox ﾌｧｲﾙ書込: b.SIM は全部は読込んでいないファイルです");
  ASSERT_NE(told, std::string::npos) << test::utf8(r.transcript);
  ASSERT_NE(asked, std::string::npos) << test::utf8(r.transcript);
  EXPECT_LT(told, asked);
  const std::string after = r.transcript.substr(r.transcript.find('\n', asked));
  EXPECT_TRUE(test::contains(
      after, " 画地の点が見つからないので書かなかった所があります\r\n ,12-1, の点 NOSUCH がありません"))
      << test::utf8(after);
  EXPECT_FALSE(test::contains(after, "行目")) << test::utf8(after);
  EXPECT_FALSE(test::contains(after, "読めた所だけ取り込みました")) << test::utf8(after);
  EXPECT_FALSE(test::contains(test::read_file(at("b.SIM")), "NOSUCH"));
}

// An SD file named after a record code (its name stands in its B00NM line) reads back
// with the stations and sights it was written with, and no other.
TEST(RoundTripWalk, AnSdFileNamedAfterARecordCodeReadsBackWhole) {
  for (const char* name : {"E00TP", "C00TP", "D00TP", "E10NM", "A00NM"}) {
    SCOPED_TRACE(name);
    test::TempDir dir;
    const std::string file = dir.str() + name + ".SD";
    JobProgram p({"dialog " + file, "answer", "answer", "answer"});
    Kalvori& k = p.k;
    Sjis station, sight;
    write_record(records::kBookStationShort, std::vector<Sjis>{"*", "ST1", "BS", "1.450"}, station);
    write_record(records::kBookObservation,
                 std::vector<Sjis>{"'", "123.456", "90.0000", "45.3000", "1.500", "P1"}, sight);
    set_field_book_count(k.work, 2);
    set_field_book_record(k.fieldbook, 1, station);
    set_field_book_record(k.fieldbook, 2, sight);
    write_sd_file(k);
    JobProgram q({"dialog " + file, "answer 1", "answer", "answer", "answer"});
    q.run([&] { read_sd_file(q.k); });
    ASSERT_EQ(q.k.work.field_book_count, 2) << test::utf8(q.backend.transcript());
    EXPECT_EQ(sjis_trim(mid(q.k.fieldbook.field_book_records.at(1), 2, 8)), "ST1");
    EXPECT_EQ(sjis_trim(mid(q.k.fieldbook.field_book_records.at(2), 36, 9)), "P1");
  }
}

// ---- parcels ----

// A parcel whose boundary and triangle points bear hard names, in K.D; saved with the
// points as a SIMA file (D00, B01, E01) and read back in place and appended after the
// points of another job. Every record names, by its number, a point that bears its name
// as written (the name itself, or the name it was renamed to and told).
TEST(RoundTripWalk, EveryParcelPointComesBackFromTheSimaFileOrIsTold) {
  const std::string names[] = {"P,1", "P\"1", "\"Q", "ABCDEFGHIJKLMNO境", " LB", "A99", "D00", "D99", "B01",
                               "E01", "1,2",  "E,1", "ABCDEFG境",         "　FW"};
  const std::size_t count = std::size(names);
  test::TempDir dir;
  const std::string sim = dir.str() + "lots.SIM";
  JobProgram p({"answer 1", "dialog " + sim, "answer", "answer", "answer"});
  std::string kd = "D00, 1 ,LOT1,宅地,\r\n";
  for (std::size_t i = 1; i <= count; ++i) {
    p.set_point(static_cast<long>(i), names[i - 1], static_cast<double>(i), 2.0 * i, 0, "");
    kd += lot_boundary_record(static_cast<double>(i), names[i - 1]) + "\r\n";
  }
  TableWrites::count(p.k.points.point_count, static_cast<double>(count));
  kd += "E00,\r\n";
  // Triangles whose names hold commas and numbers, in each corner.
  for (std::size_t i = 1; i + 2 <= count; i += 3) {
    kd += lot_triangle_record({LotPointRef{static_cast<double>(i), names[i - 1]},
                               LotPointRef{static_cast<double>(i + 1), names[i]},
                               LotPointRef{static_cast<double>(i + 2), names[i + 1]}}) +
          "\r\n";
  }
  kd += lot_triangle_record({LotPointRef{11, "1,2"}, LotPointRef{12, "E,1"}, LotPointRef{1, "P,1"}}) + "\r\n";
  kd += "E99,\r\nD99,\r\n";
  test::write_file(p.k.work.work_folder + "K.D", kd);
  p.run([&] { sima_file_menu(p.k); });
  const std::string said = test::sjis(p.backend.transcript());
  const std::size_t triangles = (count - 1) / 3 + 1;

  // Each record of the blocks read names a point of `q` that bears the record's name, and
  // that name is the one written or one the save told.
  auto check = [&](JobProgram& q, double first_point) {
    const std::vector<LotBlock> blocks = parse_lot_blocks(read_lot_file_text(q.k));
    ASSERT_FALSE(blocks.empty()) << test::utf8(q.backend.transcript());
    const LotBlock& b = blocks.back();
    EXPECT_EQ(b.name, "LOT1");
    ASSERT_EQ(b.boundary.size(), count) << test::utf8(read_lot_file_text(q.k));
    ASSERT_EQ(b.triangles.size(), triangles) << test::utf8(read_lot_file_text(q.k));
    auto bears = [&](const LotPointRef& r, const std::string& name) {
      SCOPED_TRACE(test::utf8(name));
      ASSERT_GE(r.number, first_point);
      ASSERT_LE(r.number, q.k.points.point_count);
      EXPECT_EQ(sjis_trim(q.k.points.point_names.at(r.number)), sjis_trim(r.name));
      if (sjis_trim(r.name) != sjis_trim(name)) EXPECT_TRUE(told(said, sjis_trim(name))) << test::utf8(said);
    };
    for (std::size_t i = 0; i < count; ++i) bears(b.boundary[i], names[i]);
    for (std::size_t t = 0; t + 1 < triangles; ++t)
      for (std::size_t c = 0; c < 3; ++c) bears(b.triangles[t][c], names[3 * t + c]);
    bears(b.triangles.back()[0], "1,2");
    bears(b.triangles.back()[1], "E,1");
    bears(b.triangles.back()[2], "P,1");
    EXPECT_EQ(test::utf8(q.backend.transcript()).find("読めない所"), std::string::npos)
        << test::utf8(q.backend.transcript());
  };
  {
    SCOPED_TRACE("read in place");
    JobProgram q({"answer 3", "dialog " + sim, "answer", "answer"});
    q.run([&] { sima_file_menu(q.k); });
    check(q, 1);
  }
  {
    SCOPED_TRACE("appended after three points");
    JobProgram q({"answer 4", "dialog " + sim, "answer", "answer"});
    test::set_named_points(q, {"O1", "O2", "O3"});
    test::write_file(q.k.work.work_folder + "K.D", "D00, 1 ,OWN,Y,\r\nB01, 2 ,O2,\r\nD99,\r\n");
    q.run([&] { sima_file_menu(q.k); });
    ASSERT_EQ(q.k.points.point_count, 3.0 + count) << test::utf8(q.backend.transcript());
    check(q, 4);
    EXPECT_EQ(parse_lot_blocks(read_lot_file_text(q.k)).front().boundary.front().number, 2);
  }
}

// ---- the line file ----

// The line file .SEN saved with the job: each point's code ("*" records) and each
// vertex ("'" records) of a line through points of hard names come back with the job
// read in place; a name is the one its point is written with (told where renamed).
TEST(RoundTripWalk, EveryCodeAndVertexComesBackFromTheLineFile) {
  struct Case {
    const char* what;
    std::string name, code;
  };
  const Case cases[] = {
      {"a leading blank", " LB", " C1"},
      {"commas", "P,1", "C,1,2"},
      {"quotes", "P\"1", "\"Q\" 1"},
      {"double-byte text", "境界杭", "境界杭　コンクリート"},
      {"a double-byte character across the name's 16th byte", "ABCDEFGHIJKLMNO境", "ABCDEFGHIJKLMNO境"},
      {"17 bytes", "ABCDEFGHIJKLMNOPQ", "*'"},
      {"record codes", "A99", "A99"},
      {"a code of 60 bytes", "L60", std::string(30, 'x') + "境界杭境界杭境界杭境界杭境界杭"},
      {"a code of 120 bytes", "L120", std::string(120, 'y')},
      {"no code", "E1", ""},
  };
  const long count = static_cast<long>(std::size(cases));
  test::TempDir dir;
  const std::string sim = dir.str() + "lines.SIM";
  JobProgram p({"answer 1.1", "dialog " + sim, "answer", "answer", "answer"});
  for (long i = 1; i <= count; ++i) {
    const Case& c = cases[i - 1];
    p.set_point(i, c.name, static_cast<double>(i), 2.0 * i, 0, c.code);
    p.add_vertex(i, sjis_ltrim(c.name), i == 1 ? 9 : 1, static_cast<int>(i % 3) + 1);
  }
  TableWrites::count(p.k.points.point_count, static_cast<double>(count));
  p.run([&] { sima_file_menu(p.k); });
  const std::string said = test::sjis(p.backend.transcript());
  JobProgram q({"answer 3", "dialog " + sim, "answer", "answer"});
  q.run([&] { sima_file_menu(q.k); });
  ASSERT_EQ(q.k.points.point_count, static_cast<double>(count)) << test::utf8(q.backend.transcript());
  ASSERT_EQ(q.k.lines.line_vertex_count, static_cast<double>(count)) << test::utf8(q.backend.transcript());
  for (long i = 1; i <= count; ++i) {
    const Case& c = cases[i - 1];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sjis(q.k.points.point_codes.at(i)), c.code);
    const LineStore& l = q.k.lines;
    EXPECT_EQ(l.line_vertex_point[i], i);
    EXPECT_EQ(sjis_trim(l.line_vertex_name[i]), sjis_trim(q.k.points.point_names.at(i)));
    if (sjis_trim(l.line_vertex_name[i]) != sjis_trim(c.name))
      EXPECT_TRUE(told(said, sjis_trim(c.name))) << said;
    EXPECT_EQ(l.line_vertex_type[i], i == 1 ? 9 : 1);
    EXPECT_EQ(l.line_vertex_layer[i], i % 3 + 1);
  }
  EXPECT_EQ(test::utf8(q.backend.transcript()).find("読めない所"), std::string::npos)
      << test::utf8(q.backend.transcript());
}

// ---- the point file read by hand ----

// A point of a point file as this program writes it: the name in 16 columns (a longer one
// moves the rest right), then X, Y and Z with four decimals each.
struct FilePoint {
  std::string name;
  double x, y, z;
};
std::vector<FilePoint> file_points(const std::filesystem::path& path) {
  static const std::regex figures(" +(-?[0-9]+\\.[0-9]{4}) +(-?[0-9]+\\.[0-9]{4}) +(-?[0-9]+\\.[0-9]{4}) ");
  std::vector<FilePoint> out;
  std::istringstream in(test::read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, figures)) continue;
    // The name: the columns before the figures, without the blanks that fill its 16.
    std::string name = line.substr(0, static_cast<std::size_t>(m.position(0)));
    if (line.size() > 16 && static_cast<std::size_t>(m.position(0)) < 16) name = line.substr(0, 16);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out.push_back({name, std::stod(m[1]), std::stod(m[2]), std::stod(m[3])});
  }
  return out;
}

// ---- a renumbering ----

// A line through every hard point, saved with its job; a point before them deleted in the
// program (the table closes up), then the line editor's item 9 reads the job's line file
// again without a save, and the job is saved under another name. Each vertex runs to the
// point it was drawn to, now one number lower, bearing the name it bore, whole; or the
// reading names the points it cannot tell apart.
TEST(RoundTripWalk, EveryVertexComesBackToItsPointThroughARenumbering) {
  test::TempDir home;
  const std::filesystem::path job = home.path() / "j.PRN", out = home.path() / "out.PRN";
  const long n = static_cast<long>(std::size(kHard));
  {
    JobProgram p({"answer 1", "dialog " + job.string(), "answer", "answer", "answer"});
    p.set_point(1, "P0", -1, -2, -3, "");
    for (long i = 1; i <= n; ++i) {
      const HardPoint& h = kHard[i - 1];
      p.set_point(i + 1, h.name, h.x, h.y, h.z, h.code);
      p.add_vertex(i + 1, p.k.points.point_names.at(static_cast<double>(i + 1)), i == 1 ? 9 : 1, 1);
    }
    TableWrites::count(p.k.points.point_count, static_cast<double>(n + 1));
    p.run([&] { prn_file_menu(p.k); });
  }
  const std::vector<FilePoint> before = file_points(job);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(n + 1)) << test::utf8(test::read_file(job));
  test::TempDir home2;
  auto r = test::run_session(
      {"answer 5", "answer 6", "answer 1", "answer", "answer", "answer", "answer 9", "msgbox cancel",
       "msgbox ok", "answer", "answer 5", "answer 4", "answer 1", "dialog " + out.string(), "msgbox ok"},
      home2, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::vector<FilePoint> after = file_points(out);
  ASSERT_EQ(after.size(), static_cast<std::size_t>(n)) << test::utf8(test::read_file(out));
  for (long i = 1; i <= n; ++i) {
    SCOPED_TRACE(kHard[i - 1].what);
    EXPECT_EQ(looked_up(after[static_cast<std::size_t>(i - 1)].name),
              held(before[static_cast<std::size_t>(i)].name));
  }
  const std::vector<int> vertices = test::vertex_points(home.path() / "out.SEN");
  ASSERT_EQ(vertices.size(), static_cast<std::size_t>(n))
      << test::utf8(test::read_file(home.path() / "out.SEN"));
  for (long i = 1; i <= n; ++i) {
    SCOPED_TRACE(kHard[i - 1].what);
    if (vertices[static_cast<std::size_t>(i - 1)] == i) continue;
    // Not the point drawn to: the reading said it could not tell this name from another.
    const std::string& name = before[static_cast<std::size_t>(i)].name;
    EXPECT_TRUE(test::contains(r.transcript, "に共通で") && test::contains(r.transcript, name))
        << test::utf8(name) << " runs to point " << vertices[static_cast<std::size_t>(i - 1)] << "\n"
        << test::utf8(r.transcript);
  }
}

// ---- the hand-overs that make a new job ----

// The points a computation hands over as a job of its own (the route's ground profile, 3
// 路線 → 6 → 4 縦断変換 → 1 地盤縦断化; the multi-angle section, 7 座標変換 → 4 多角断面),
// offered first a name ending in .SEN in either letters, the line file's own, which is
// refused and asked again, then a name of its own: its point file holds every point
// handed over with its figures worked out here (the profile's X its height, Y its
// chainage), the line file beside it holds none, and the job the program then holds,
// saved by the job's save, holds them too.
TEST(RoundTripWalk, EveryHandedOverPointComesBackFromItsOwnFileAndNoneWhereTheLineFileGoes) {
  struct Road {
    const char* what;
    std::vector<FilePoint> job;
    std::vector<std::string> to_dialog;  // the answers that reach the hand-over's save
    std::vector<std::string> to_menu;    // and those from the save to the main menu
    std::vector<FilePoint> want;         // name, height, chainage, 0
  };
  const std::vector<Road> roads = {
      // A straight route from S by P1 to E, stations every 20 m; two stations take the
      // height of the job's point of their name.
      {"the route's ground profile",
       {{"S", 0, 0, 0},
        {"P1", 100, 0, 0},
        {"E", 200, 0, 0},
        {"NO.2", 40, 7, -1234.5678},
        {"NO.4", 5, 5, 12.5}},
       {"answer 3", "answer 6", "answer 1", "answer", "answer S", "answer", "answer P1", "answer 0",
        "answer 0", "answer 0", "answer", "answer E", "answer 9999", "answer 4", "answer 1", "answer",
        "msgbox cancel", "msgbox ok"},
       {"answer", "answer", "answer"},
       {{"NO.0", 0, 0, 0},
        {"NO.1", 0, 20, 0},
        {"NO.2", -1234.5678, 40, 0},
        {"NO.3", 0, 60, 0},
        {"NO.4", 12.5, 80, 0},
        {"IP.1", 0, 100, 0},
        {"NO.5", 0, 100, 0},
        {"NO.6", 0, 120, 0},
        {"NO.7", 0, 140, 0},
        {"NO.8", 0, 160, 0},
        {"NO.9", 0, 180, 0},
        {"E", 0, 200, 0}}},
      // A, B and C typed in turn from number 4: 50 m from A to B, 100 m from B to C.
      {"the multi-angle section",
       {{"A", 0, 0, 10}, {"B", 30, 40, -1234.5678}, {"C", 130, 40, 99999.9999}},
       {"answer 7", "answer 4", "answer 4", "answer A", "answer B", "answer C", "answer"},
       // (The section asks before it reads its file in the job's place.)
       {"answer Y", "answer", "answer", "answer"},
       {{"A", 10, 0, 0}, {"B", -1234.5678, 50, 0}, {"C", 99999.9999, 150, 0}}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    test::TempDir home;
    std::string text;
    for (const FilePoint& p : road.job) {
      char line[96];
      std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", p.name.c_str(), p.x, p.y, p.z);
      text += line;
    }
    const std::filesystem::path job = home.path() / "job.PRN";
    test::write_file(job, text + "\x1a\r\n");
    std::vector<std::string> script = road.to_dialog;
    const std::string back = (home.path() / "back.PRN").string();
    for (const char* name : {"hx.SEN", "hx.sen", "hx.PRN"})
      script.push_back("dialog " + (home.path() / name).string());
    script.insert(script.end(), road.to_menu.begin(), road.to_menu.end());
    script.insert(script.end(), {"answer 5", "answer 4", "answer 1", "dialog " + back, "msgbox ok"});
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, ".SEN は結線ファイルの名前です"), 2u)
        << test::utf8(r.transcript);
    for (const std::string& file : {(home.path() / "hx.PRN").string(), back}) {
      SCOPED_TRACE(file);
      const std::vector<FilePoint> got = file_points(file);
      ASSERT_EQ(got.size(), road.want.size()) << test::utf8(test::read_file(file));
      for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(road.want[i].name);
        EXPECT_EQ(got[i].name, road.want[i].name);
        EXPECT_NEAR(got[i].x, road.want[i].x, 5e-5);
        // (The route's end is put at its chainage by the route's own sums, to 0.1 mm.)
        EXPECT_NEAR(got[i].y, road.want[i].y, road.want[i].name == "E" ? 1.5e-4 : 5e-5);
        EXPECT_NEAR(got[i].z, road.want[i].z, 5e-5);
      }
    }
    if (std::filesystem::exists(home.path() / "hx.SEN")) {
      EXPECT_TRUE(file_points(home.path() / "hx.SEN").empty())
          << test::utf8(test::read_file(home.path() / "hx.SEN"));
    }
    EXPECT_FALSE(test::contains(r.transcript, "座標のない行")) << test::utf8(r.transcript);
  }
}

// ---- the alignment file .RSN and the line file's route records ----

// A route through every hard point (the first its start, the last its end, the others
// its IPs), labelled as the route computation labels it (a name longer than the label's
// ten bytes cut there and said), with the widest, negative, smallest, exponent and empty
// figures in its header and curves, and a vertical alignment of such figures.
struct HardRoute {
  long route_slots = 0, vertical_slots = 0;
  std::string said;  // what the labelling said
};
HardRoute set_hard_route(JobProgram& p) {
  HardRoute h;
  RouteTables& r = p.k.route;
  const long n = static_cast<long>(std::size(kHard));
  // The header: start chainage, interval, first IP number, centre grade, rounding.
  const double head[] = {-999999.999, 0.001, 9999, 1.5e-7, 1000};
  for (long s = 0; s < 5; ++s) set_route_value(r, s, head[s]);
  auto label = [&](long point) {
    const Sjis l = route_point_label(p.k, p.k.points.point_names.at(static_cast<double>(point)));
    h.said = test::sjis(p.backend.transcript());
    return l;
  };
  set_route_value(r, 5, 1);
  set_route_label(r, 5, label(1) + " ｽﾀｰﾄ点");
  // R, A1 and A2 of the IPs in turn: none, the widest, negative and many digits, the smallest.
  const double curves[][3] = {{0, 0, 0},
                              {1e6, 999999.999999, -0.001},
                              {-123456.789012345, 0.001, 0},
                              {0.001, -1e6, 12345.6789012345}};
  long s = 6;
  for (long i = 2; i < n; ++i, s += 4) {
    set_route_value(r, s, static_cast<double>(i));
    set_route_label(r, s, label(i) + "IP." + std::to_string(i - 1) + "      IA=-179.5959");
    const double* c = curves[(i - 2) % 4];
    const char* const names[] = {"R", "A1", "A2"};
    for (long f = 0; f < 3; ++f) {
      set_route_value(r, s + 1 + f, c[f]);
      set_route_label(r, s + 1 + f, names[f]);
    }
  }
  set_route_value(r, s, static_cast<double>(n));
  set_route_label(r, s, label(n));
  set_route_value(r, s + 1, 9999);
  set_route_label(r, s + 1, "終了コード");
  h.route_slots = s + 2;
  // Change points (chainage, height, curve length) up to the curve length 9999 that ends them.
  const double vertical[] = {-999999.999,  -9999.999,  0,         0.001, 1.5e-7,
                             123.45678901, 999999.999, 99999.999, 9999};
  h.vertical_slots = static_cast<long>(std::size(vertical));
  for (long v = 0; v < h.vertical_slots; ++v) set_alignment_value(r, v, vertical[v]);
  return h;
}

// Every value and every label of the route and the alignment came back as written; a
// label names its point whole, or the cut was said.
void expect_hard_route_back(const HardRoute& h, const RouteTables& written, const RouteTables& back) {
  for (long t = 0; t < h.route_slots; ++t) {
    SCOPED_TRACE("route slot " + std::to_string(t) + " " + test::utf8(written.route_labels[t]));
    EXPECT_EQ(back.route_data[t], written.route_data[t]);
    EXPECT_EQ(sjis_trim(back.route_labels[t]), sjis_trim(written.route_labels[t]));
  }
  for (long v = 0; v < h.vertical_slots; ++v)
    EXPECT_EQ(back.vertical_alignment[v], written.vertical_alignment[v]) << v;
  for (const HardPoint& p : kHard)
    if (sjis_trim(p.name).size() > 10)
      EXPECT_NE(h.said.find(" 路線の点名 " + sjis_trim(p.name) + " "), std::string::npos)
          << test::utf8(p.name) << "\n"
          << test::utf8(h.said);
}

// The hard route saved by the alignment file's save and read back by its read into the
// same job with the tables emptied: it comes back whole. (The file's profile records are
// the job's settings, which the alignment file's read passes over by design; they come
// back through the job's line file, below.)
TEST(RoundTripWalk, EveryRouteValueAndLabelComesBackFromTheRouteFile) {
  test::TempDir dir;
  const std::string file = dir.str() + "hard.RSN";
  JobProgram p({"dialog " + file, "answer", "answer"});
  type_hard_job(p);
  const HardRoute h = set_hard_route(p);
  const RouteTables written = p.k.route;
  p.run([&] { write_route_file(p.k); });
  ASSERT_TRUE(std::filesystem::exists(file)) << test::utf8(p.backend.transcript());
  JobProgram q({"dialog " + file, "answer", "answer", "answer"});
  type_hard_job(q);
  q.run([&] { read_route_file(q.k); });
  const std::string shown = test::utf8(q.backend.transcript());
  EXPECT_EQ(shown.find("行目"), std::string::npos) << shown << test::utf8(test::read_file(file));
  expect_hard_route_back(h, written, q.k.route);
}

// A route file of another hand whose header and first IP hold figures no route takes: a
// start chainage and a radius of eight whole digits, a centre-grade value beyond what a
// double holds; the second IP figures of eight digits the route takes. Each figure not
// taken is told as the file holds it, the others come back whole, and a write over the
// file asks first: Cancel (then no other name) leaves it as it was.
TEST(RoundTripWalk, ARouteFileFigureNoRouteTakesIsToldAndTheFileKept) {
  test::TempDir dir;
  const std::string file = dir.str() + "eight.RSN";
  const std::string text =
      "/ 12345678.9\r\n/ 20\r\n/ 1\r\n/ 1E400\r\n/ 1000\r\n/ 1\r\n"
      "/ 2\r\n/ 12345678.9\r\n/ 0\r\n/ 0\r\n"
      "/ 3\r\n/ 12345.678\r\n/ 1234.5678\r\n/ -9876.5432\r\n"
      "/ 4\r\n/ 9999\r\n\x03\r\n";
  test::write_file(file, text);
  JobProgram q({"dialog " + file, "answer", "dialog " + file, "msgbox cancel", "dialog cancel"});
  type_hard_job(q);
  q.run([&] { read_route_file(q.k); });
  const std::string said = q.backend.transcript();
  for (const char* note : {" 1行目: 始点追加距離が大きすぎます。0 にしました: 12345678.9",
                           " 4行目: 中心+縦勾が大きすぎます。0 にしました: 1E400",
                           " 8行目: 半径が大きすぎます。0 にしました: 12345678.9"})
    EXPECT_TRUE(test::contains(said, test::utf8(note))) << test::utf8(note) << "\n" << said;
  const RouteTables& r = q.k.route;
  EXPECT_EQ(r.route_data[11], 12345.678);
  EXPECT_EQ(r.route_data[12], 1234.5678);
  EXPECT_EQ(r.route_data[13], -9876.5432);
  q.run([&] { write_route_file(q.k); });
  const std::string asked = q.backend.transcript();
  EXPECT_TRUE(test::contains(asked, test::utf8("eight.RSN は全部は読込んでいないファイルです"))) << asked;
  EXPECT_TRUE(test::contains(asked, test::utf8("書かれたとおりに読込んでいない 1行目からの 3 か所")))
      << asked;
  EXPECT_EQ(test::read_file(file), text);
}

// A point list .DD with a field that is no point number: the list read from it leaves the
// field out, told with its line, and the results' point list saved under the same name
// asks before it replaces the file; Cancel (then no other name) leaves it as it was.
TEST(RoundTripWalk, APointListFieldNotTakenIsAskedAboutBeforeTheResultsListReplacesIt) {
  test::TempDir dir;
  const std::string file = dir.str() + "list.DD";
  const std::string text = " 1            K1\r\nX9\r\n 2            K2\r\n";
  test::write_file(file, text);
  JobProgram q({"answer F", "dialog " + file, "answer", "answer", "answer 2", "dialog " + file,
                "msgbox cancel", "dialog cancel"});
  q.set_point(1, "K1", 10, 20, 0, "10");
  q.set_point(2, "K2", 11, 21, 0, "10");
  set_point_count(q.k, 2);
  prompt_point_list(q.k);
  const std::string said = q.backend.transcript();
  EXPECT_TRUE(test::contains(said, test::utf8(" 2行目: 点番号でないので飛ばしました"))) << said;
  q.k.work.calc_point_count = 1;
  q.k.points.calc_points[0] = 1;
  save_results(q.k);
  const std::string asked = q.backend.transcript().substr(said.size());
  EXPECT_TRUE(test::contains(
      asked,
      test::utf8("list.DD は全部は読込んでいないファイルです。上書きすると、書かれたとおりに読込んでいない "
                 "2行目からの 1 か所")))
      << asked;
  EXPECT_EQ(test::read_file(file), text);
}

// A route file typed by hand with a letter O for a zero: an interval "2O", a radius "5O" and
// a change point's height "1O". None is taken as the digits it starts with: each is told
// with its line; the interval takes the value an unusable one takes (20), the IP's record
// (point, R, A1, A2) and the change point's (chainage, height, curve length) are left out
// and the records after them read as written; a write over the file asks first.
TEST(RoundTripWalk, ARouteFileNumberWithALetterIsToldAndItsRecordLeftOut) {
  test::TempDir dir;
  const std::string file = dir.str() + "letter.RSN";
  const std::string text =
      "/ 0\r\n/ 2O\r\n/ 1\r\n/ 0\r\n/ 1000\r\n/ 1              $ S\r\n"
      "/ 2\r\n/ 5O\r\n/ 0\r\n/ 0\r\n"
      "/ 3\r\n/ 50\r\n/ 0\r\n/ 0\r\n"
      "/ 4\r\n/ 9999\r\n"
      "^ 0\r\n^ 1O\r\n^ 0\r\n^ 100\r\n^ 12\r\n^ 9999\r\n\x03\r\n";
  test::write_file(file, text);
  JobProgram q({"dialog " + file, "answer", "dialog " + file, "msgbox cancel", "dialog cancel"});
  type_hard_job(q);
  q.run([&] { read_route_file(q.k); });
  const std::string said = q.backend.transcript();
  for (const char* note : {" 2行目: 数値でない値 2O は読めません。20 にしました",
                           " 8行目: 数値でない値 5O は読めません。この記録(4行)を飛ばしました",
                           " 18行目: 数値でない値 1O は読めません。この変化点(3行)を飛ばしました"})
    EXPECT_TRUE(test::contains(said, test::utf8(note))) << test::utf8(note) << "\n" << said;
  const RouteTables& r = q.k.route;
  const std::vector<double> route = {0, 20, 1, 0, 1000, 1, 3, 50, 0, 0, 4, 9999, 0};
  for (std::size_t i = 0; i < route.size(); ++i) EXPECT_EQ(r.route_data[static_cast<long>(i)], route[i]) << i;
  EXPECT_EQ(r.route_labels[5], "$ S");
  const std::vector<double> vertical = {100, 12, 9999, 0};
  for (std::size_t i = 0; i < vertical.size(); ++i)
    EXPECT_EQ(r.vertical_alignment[static_cast<long>(i)], vertical[i]) << i;
  q.run([&] { write_route_file(q.k); });
  const std::string asked = q.backend.transcript();
  EXPECT_TRUE(test::contains(asked, test::utf8("letter.RSN は全部は読込んでいないファイルです"))) << asked;
  EXPECT_TRUE(test::contains(asked, test::utf8("書かれたとおりに読込んでいない 2行目からの"))) << asked;
  EXPECT_EQ(test::read_file(file), text);
}

// The same route record in the job's own line file, and a profile datum beyond any
// coordinate there: the job's save, which writes the line file again, asks first; Cancel
// (then no other name) leaves both files as they were.
TEST(RoundTripWalk, AJobLineFileFigureNoRouteTakesIsKeptUntilTheSaveIsAnswered) {
  struct Case {
    const char* sen;
    const char* told;
  } cases[] = {
      {"/ 12345678.9\r\n/ 20\r\n\x03\r\n", "始点追加距離が大きすぎます。0 にしました: 12345678.9"},
      {"~1, 1E200 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , 1 , 20 , 20 , 8 \r\n\x03\r\n",
       "大きすぎて扱えない数値を0にしました: 1E200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    test::TempDir home;
    const std::string prn = "P1              100.0000        200.0000          0.0000 \r\n\x1a\r\n";
    test::write_file(home.path() / "J.PRN", prn);
    test::write_file(home.path() / "J.SEN", c.sen);
    auto r = test::run_session(
        {"answer", "answer 5", "answer 4", "answer 1", "dialog " + (home.path() / "J.PRN").string(),
         "msgbox cancel", "dialog cancel", "answer"},
        home, home.path(), {(home.path() / "J.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, c.told)) << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "J.SEN は全部は読込んでいないファイルです"))
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(home.path() / "J.SEN"), c.sen);
    EXPECT_EQ(test::read_file(home.path() / "J.PRN"), prn);
  }
}

// Figures of eight significant digits, which single precision does not hold, typed into a
// SIMA file as exponents by another program: each comes back whole.
TEST(RoundTripWalk, AnExponentFigureOfEightDigitsComesBackWhole) {
  JobProgram q;
  q.k.work.point_index = 1;
  q.pf.files.open(q.home.str() + "kd", FileMode::Append, 4);
  ReadReport report;
  read_sima_records(
      q.k, "G00,1,J,\r\nA00,\r\nA01,1,P1,1.2345678E+04,-9.8765432E-01,1.0000001E+00,\r\nA99,\r\n", report);
  q.pf.files.close();
  ASSERT_EQ(q.k.work.point_index, 2);
  EXPECT_DOUBLE_EQ(q.k.points.point_x.at(1), 12345.678);
  EXPECT_DOUBLE_EQ(q.k.points.point_y.at(1), -0.98765432);
  EXPECT_DOUBLE_EQ(q.k.points.point_z.at(1), 1.0000001);
  EXPECT_TRUE(report.notes.empty());
}

// A name whose head is a full-width blank, saved as a point file and as a SIMA file and
// read back: it comes back whole, or the save said the name it wrote instead.
TEST(RoundTripWalk, ANameWithAFullWidthBlankFirstComesBackOrIsTold) {
  const Sjis name =
      "\x81\x40"
      "FW";
  struct Road {
    const char* ext;
    const char* save_item;
    bool sima;
  };
  for (const Road road : {Road{".PRN", "1", false}, Road{".SIM", "1.1", true}}) {
    SCOPED_TRACE(road.ext);
    test::TempDir dir;
    const std::string file = dir.str() + "fw" + road.ext;
    auto menu = [&road](Kalvori& k) {
      if (road.sima) sima_file_menu(k);
      else prn_file_menu(k);
    };
    JobProgram p({std::string("answer ") + road.save_item, "dialog " + file, "answer", "answer", "answer"});
    p.set_point(1, name, 1, 2, 3, "");
    p.set_point(2, "P2", 4, 5, 6, "");
    TableWrites::count(p.k.points.point_count, 2);
    p.run([&] { menu(p.k); });
    const std::string said = test::sjis(p.backend.transcript());
    JobProgram q({"answer 3", "dialog " + file, "answer", "answer"});
    q.run([&] { menu(q.k); });
    ASSERT_EQ(q.k.points.point_count, 2) << test::utf8(q.backend.transcript());
    const Sjis back = q.k.points.point_names.at(1);
    if (back != name) EXPECT_TRUE(told(said, "FW")) << test::utf8(back) << "\n" << test::utf8(said);
    EXPECT_EQ(q.k.points.point_x.at(1), 1);
  }
}

// The hard route, its alignment and a profile set-up of hard values saved with the job
// (the "/", "^" and "~" records of its line file) and the job read back in place: the
// route comes back whole and the profile set-up writes the same records again.
TEST(RoundTripWalk, EveryRouteAndProfileRecordComesBackFromTheLineFile) {
  // (A type name is a menu entry's title or a typed word, ten bytes at most and without
  // blanks about it. A quote at its head would open a quoted field, as another program's
  // file and an earlier build's are read: such a name is written otherwise and said.)
  for (const char* type :
       {"A99", "a,b", "1,2,3", "Q\"1", "境界杭境界", "\"道路", "\"A,B", "\"AB\"", "A:B", "1:2,3"}) {
    SCOPED_TRACE(test::utf8(type));
    test::TempDir dir;
    const std::string sim = dir.str() + "route.SIM";
    JobProgram p({"answer 1.1", "dialog " + sim, "answer", "answer", "answer"});
    type_hard_job(p);
    const HardRoute h = set_hard_route(p);
    for (char record = '1'; record <= '5'; ++record) set_first_profile_record(p.k, record);
    RouteTables& r = p.k.route;
    p.k.work.profile_drawing_on = 1;
    r.profile_settings_initialised = 1;
    r.profile_type_name = type;
    r.profile_datum_level = -9999.999;
    r.profile_start_chainage = -999999.999;
    r.profile_end_chainage = 999999.999;
    const RouteTables written = r;
    const std::vector<Sjis> profile = profile_record_lines(p.k);
    p.run([&] { sima_file_menu(p.k); });
    const std::string said = test::sjis(p.backend.transcript());
    JobProgram q({"answer 3", "dialog " + sim, "answer", "answer"});
    q.run([&] { sima_file_menu(q.k); });
    const std::string shown = test::utf8(q.backend.transcript());
    ASSERT_EQ(q.k.points.point_count, static_cast<double>(std::size(kHard))) << shown;
    EXPECT_EQ(shown.find("読めない所"), std::string::npos) << shown;
    expect_hard_route_back(h, written, q.k.route);
    // Back as it was, or renamed and said: never lost untold.
    if (q.k.route.profile_type_name != type) {
      EXPECT_TRUE(told(said, type)) << test::utf8(said);
      EXPECT_EQ(q.k.route.profile_type_name.size(), std::string(type).size());
    }
    EXPECT_EQ(profile_record_lines(q.k), profile);
  }
}

// A station and a sight of hard names through the SD file: each comes back under its
// name, or the write said what it did with the name.
TEST(RoundTripWalk, EverySdStationAndSightNameComesBackOrIsTold) {
  const std::string names[] = {"E00TP", "D00NM", "A01", "P,1", "P\"1", "ST 1"};
  for (const std::string& name : names) {
    SCOPED_TRACE(test::utf8(name));
    test::TempDir dir;
    const std::string file = dir.str() + "hard.SD";
    JobProgram p({"dialog " + file, "answer", "answer", "answer"});
    Kalvori& k = p.k;
    Sjis station, sight;
    write_record(records::kBookStationShort, std::vector<Sjis>{"*", name, "BS", "1.450"}, station);
    write_record(records::kBookObservation,
                 std::vector<Sjis>{"'", "123.456", "90.0000", "45.3000", "1.500", name}, sight);
    set_field_book_count(k.work, 2);
    set_field_book_record(k.fieldbook, 1, station);
    set_field_book_record(k.fieldbook, 2, sight);
    write_sd_file(k);
    const std::string said = test::sjis(p.backend.transcript());
    JobProgram q({"dialog " + file, "answer 1", "answer", "answer", "answer"});
    q.run([&] { read_sd_file(q.k); });
    ASSERT_EQ(q.k.work.field_book_count, 2) << test::utf8(q.backend.transcript());
    const Sjis st = sjis_trim(mid(q.k.fieldbook.field_book_records.at(1), 2, 8)),
               si = sjis_trim(mid(q.k.fieldbook.field_book_records.at(2), 36, 9));
    if (st != name) EXPECT_TRUE(told(said, name)) << test::utf8(st) << "\n" << test::utf8(said);
    if (si != name) EXPECT_TRUE(told(said, name)) << test::utf8(si) << "\n" << test::utf8(said);
  }
}

// The SD file has no leg record: a leg ("T") from station A to B is written as its sight
// from A and then station B (its instrument height the leg's, its backsight A), so that
// the sight after it comes back observed from B, not from A.
TEST(RoundTripWalk, AFieldBookLegComesBackFromTheSdFileAsItsSightAndTheNextStation) {
  test::TempDir dir;
  const std::string file = dir.str() + "leg.SD";
  JobProgram p({"dialog " + file, "answer", "answer", "answer"});
  Kalvori& k = p.k;
  Sjis station, leg_sight, sight;
  write_record(records::kBookStationShort, std::vector<Sjis>{"*", "A", "BS", "1.450"}, station);
  write_record(records::kBookObservation,
               std::vector<Sjis>{"'", "100.000", "90.0000", "30.0000", "1.600", "B"}, leg_sight);
  write_record(records::kBookObservation,
               std::vector<Sjis>{"'", "50.000", "90.0000", "120.0000", "1.500", "P1"}, sight);
  set_field_book_count(k.work, 3);
  set_field_book_record(k.fieldbook, 1, station);
  set_field_book_record(k.fieldbook, 2, records::leg_record(leg_sight, "1.550"));
  set_field_book_record(k.fieldbook, 3, sight);
  write_sd_file(k);
  JobProgram q({"dialog " + file, "answer 1", "answer", "answer", "answer"});
  q.run([&] { read_sd_file(q.k); });
  const std::string written = test::utf8(test::read_file(file));
  ASSERT_EQ(q.k.work.field_book_count, 4) << written << test::utf8(q.backend.transcript());
  const Table<Sjis>& r = q.k.fieldbook.field_book_records;
  EXPECT_EQ(sjis_trim(mid(r.at(1), 2, 8)), "A") << written;
  EXPECT_EQ(sjis_trim(mid(r.at(2), 36, 9)), "B") << written;
  EXPECT_EQ(sjis_trim(mid(r.at(2), 2, 8)), "100.000") << written;
  EXPECT_EQ(left(r.at(3), 1), "*") << written;
  EXPECT_EQ(sjis_trim(mid(r.at(3), 2, 8)), "B") << written;
  EXPECT_EQ(sjis_trim(mid(r.at(3), 10, 8)), "A") << written;
  EXPECT_NE(r.at(3).find("1.550"), Sjis::npos) << test::utf8(r.at(3));
  EXPECT_EQ(sjis_trim(mid(r.at(4), 36, 9)), "P1") << written;
}

// ---- the other formats' values ----

// The land-survey table K.csv: cells holding commas, quotes, line ends,
// double-byte text and record codes, written by its menu and read back by it.
TEST(RoundTripWalk, EverySurveyTableCellComesBack) {
  const std::string cells[] = {"A99",        "D00",     "a,b",
                               "say \"hi\"", "\"first", "住所1\r\n2丁目",
                               "line\nfeed", "10:30",   "境界杭境界杭境界杭",
                               "",           "12-1",    "1E5",
                               "-123.45"};
  JobProgram p({"answer 3", "answer 2", "answer"});
  LotTables& a = survey_table_of(p);
  a.survey_table[0][0] = "ｸﾞﾗﾌｨｯｸ";
  for (long c = 1; c < 17; ++c) a.survey_table[c][3] = "項目" + std::to_string(c);
  long row = 4;
  for (const std::string& cell : cells) {
    a.survey_table[4][row] = "P" + std::to_string(row);
    a.survey_table[11][row] = cell;
    a.survey_table[15][row] = cell;
    a.survey_table[16][row] = "aa" + std::to_string(row);
    ++row;
  }
  a.land_survey_row_count = static_cast<double>(row);
  land_survey_menu(p.k);
  const auto q = test::survey_table_read_back(p);
  if (!q) return;
  const LotTables& b = q->k.lots;
  ASSERT_EQ(b.land_survey_row_count, static_cast<double>(row)) << test::utf8(q->backend.transcript());
  for (long r = 4; r < row; ++r) {
    SCOPED_TRACE(test::utf8(a.survey_table[11][r]));
    EXPECT_EQ(b.survey_table[11][r], a.survey_table[11][r]);
    EXPECT_EQ(b.survey_table[15][r], a.survey_table[15][r]);
    EXPECT_EQ(b.survey_table[16][r], a.survey_table[16][r]);
  }
}

// The settings file: paths holding "=", a key's text, " /", double-byte text and a
// leading blank, and the widest and negative numbers, written and read back.
TEST(RoundTripWalk, EverySettingComesBack) {
  struct Case {
    const char* what;
    std::string vz, vx;
    double zake, zeh;
  };
  const Case cases[] = {
      {"a path holding = and a key", "/opt/MOX=1.5/ZD=4/ed", "C:/CAD/VX$=x.exe", 9, -1},
      {"a path holding a blank and a slash", "/usr/bin/my editor /x", "D:/図面/ｶｯﾄﾞ.exe", 123456789, 1},
      {"a record code and an exponent", "A99", "1E5", -5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestProgram p;
    set_default_settings(p.k);
    p.k.settings.VZ = c.vz;
    p.k.settings.VX = c.vx;
    p.k.settings.ZAKE = c.zake;
    p.k.settings.ZEH = c.zeh;
    p.k.settings.ZD = 3;
    p.k.settings.ZA = "ZD=4 VZ$=no";
    const std::string def = p.k.work.work_folder + "KALVORI.DEF";
    write_settings_in_force(p.k, def);
    const Settings before = p.k.settings;
    p.k.settings = Settings{};
    p.pf.files.open(def, FileMode::Input, 4);
    read_settings(p.k);
    p.pf.files.close({4});
    const Settings& s = p.k.settings;
    EXPECT_EQ(s.VZ, before.VZ);
    EXPECT_EQ(s.VX, before.VX);
    EXPECT_EQ(s.ZAKE, before.ZAKE);
    EXPECT_EQ(s.ZEH, before.ZEH);
    EXPECT_EQ(s.ZD, 3);
    EXPECT_EQ(s.TN, before.TN);
    EXPECT_EQ(s.COX, before.COX);
  }
}

// ---- the parcel file K.D on its own ----

// Parcels of hard names whose boundaries run through every hard point, each recorded in
// K.D as the parcel prompt records one (a name its head record cannot hold refused with
// words, a longer one shortened and said) and read back by the parcel file's reader:
// every block comes back under its name, every boundary record naming its point by the
// number and the name the point bears.
TEST(RoundTripWalk, EveryParcelAndBoundaryPointComesBackFromTheParcelFile) {
  const std::string lots[] = {"D99",
                              "D00",
                              "B01",
                              "E01",
                              "A99",
                              "L,1",
                              "L\"1",
                              " L1",
                              "ABCDEFGHIJKLMNOPQRST",
                              "ABCDEFGHIJKLMNOPQRSTU",
                              "ABCDEFGHIJKLMNOPQRS境",
                              "宅地１２３",
                              "1E5",
                              ""};
  JobProgram p;
  type_hard_job(p);
  std::vector<double> all;
  for (double i = 1; i <= p.k.points.point_count; ++i) all.push_back(i);
  std::string said;
  std::vector<std::string> recorded;
  for (const std::string& lot : lots) {
    // As the parcel prompt takes "@" and the name.
    const Sjis answer = "@" + lot;
    if (const auto refused = parcel_name_refusal(lot_name_of_answer(answer))) {
      said += lot + *refused + "\n";
      continue;
    }
    if (const auto shortened = lot_name_shortening(lot)) said += *shortened + "\n";
    recorded.push_back(lot_name_of_answer(answer));
    append_lot_block(p.k, static_cast<double>(recorded.size()), recorded.back(), "1", all);
  }
  for (const std::string& lot : lots)
    if (std::find(recorded.begin(), recorded.end(), sjis_trim(lot)) == recorded.end())
      EXPECT_TRUE(told(said, lot)) << test::utf8(lot) << " neither recorded nor told:\n" << test::utf8(said);
  // And a parcel recorded at the prompt with its coordinate triangles, whose corners bear
  // the hard names: its boundary, "E00", a record per triangle, "E99" and "D99".
  Kalvori& k = p.k;
  std::vector<std::array<double, 3>> triangles;
  for (double i = 1; i + 2 <= k.points.point_count; i += 3) triangles.push_back({i, i + 1, i + 2});
  triangles.push_back({k.points.point_count - 2, k.points.point_count - 1, k.points.point_count});
  recorded.push_back("TRI");
  start_lot_block(k, static_cast<double>(recorded.size()), "TRI", "1");
  k.lots.lot_file_mode = 1;
  for (double n : all) {
    k.work.last_point = n;
    write_boundary_record(k);
  }
  k.pf.fprint(4, lot_mark_record("E00"), nl);
  for (const auto& t : triangles) {
    std::array<LotPointRef, 3> corners;
    for (std::size_t c = 0; c < 3; ++c) corners[c] = {t[c], k.points.point_names.at(t[c])};
    k.pf.fprint(4, lot_triangle_record(corners), nl);
  }
  k.pf.fprint(4, lot_mark_record("E99"), nl);
  end_lot_block(k);
  k.lots.lot_file_mode = 0;

  const std::vector<LotBlock> blocks = read_lot_blocks(p.k);
  ASSERT_EQ(blocks.size(), recorded.size()) << test::utf8(read_lot_file_text(p.k));
  ASSERT_EQ(blocks.back().triangles.size(), triangles.size()) << test::utf8(read_lot_file_text(p.k));
  // A record's name is the name held, without the blank a name led by a digit stands
  // behind: a full-width blank that begins it comes back with it.
  auto recorded_name = [](const std::string& name) {
    const Sjis h = held(name);
    return h.substr(std::min(h.find_first_not_of(' '), h.size()));
  };
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (std::size_t c = 0; c < 3; ++c) {
      const LotPointRef& r = blocks.back().triangles[t][c];
      const std::string& name = kHard[static_cast<std::size_t>(triangles[t][c]) - 1].name;
      SCOPED_TRACE(test::utf8(name));
      EXPECT_EQ(r.number, triangles[t][c]);
      EXPECT_EQ(r.name, recorded_name(name));
      EXPECT_EQ(lot_record_point(p.k, r), triangles[t][c]);
    }
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    SCOPED_TRACE(test::utf8(recorded[b]));
    EXPECT_EQ(blocks[b].name, recorded[b]);
    EXPECT_EQ(blocks[b].type, "1");
    EXPECT_TRUE(blocks[b].ended);
    ASSERT_EQ(blocks[b].boundary.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      const LotPointRef& r = blocks[b].boundary[i];
      EXPECT_EQ(r.number, all[i]);
      EXPECT_EQ(r.name, recorded_name(kHard[i].name));
      EXPECT_EQ(lot_record_point(p.k, r), all[i]);
    }
  }
  check_lot_file(p.k);
  EXPECT_EQ(test::utf8(p.backend.transcript()).find("行目"), std::string::npos)
      << test::utf8(p.backend.transcript());
}

// A parcel typed at the parcel prompt with a blank before its name (or after it) is
// recorded under its name, which is what the parcel file's reader gives back: typed again,
// it is found (its area computed again, no "新規" asked).
TEST(RoundTripWalk, AParcelTypedWithABlankAboutItsNameIsFoundAgain) {
  for (const char* typed : {"@ L1", "@L1 ", "@  L 1"}) {
    SCOPED_TRACE(typed);
    test::TempDir home;
    test::write_file(home.path() / "sq.PRN",
                     "A1                      0.0000        0.0000        0.0000 \r\n"
                     "A2                     40.0000        0.0000        0.0000 \r\n"
                     "A3                     40.0000       20.0000        0.0000 \r\n"
                     "A4                      0.0000       20.0000        0.0000 \r\n\x1a\r\n");
    const std::string answer = std::string("answer ") + typed;
    const auto r = test::run_session({"answer 6", "answer 4", "answer 0", answer, "answer", "answer 1",
                                      "answer 2", "answer 3", "answer 4", "answer", answer, "answer Q"},
                                     home, home.path(), {(home.path() / "sq.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "新規"), 1u) << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "S=       800.0000000"), 2u) << test::utf8(r.transcript);
    const std::string kd = test::read_file(home.path() / "work" / "K.D");
    const std::string name = sjis_trim(Sjis(typed + 1));
    EXPECT_NE(kd.find("D00, 1 ," + name + ",1,\r\n"), std::string::npos) << test::utf8(kd);
  }
}

// ---- the field book's memory: the .Y file and the link ----

// A memory of hard names, figures and notes, built by the records' own tables: stations
// (the short record's 8 bytes, the long record's 16), sights and legs. A name the record
// cannot hold is refused at its prompt, so none is here.
struct BookLine {
  const char* what;
  Sjis record, note;
};
std::vector<BookLine> hard_book() {
  std::vector<BookLine> book;
  auto station = [&](const char* what, const std::string& st, const std::string& bs, const char* h,
                     const std::string& note, bool wide) {
    Sjis r;
    const bool misfit = static_cast<bool>(write_record(
        wide ? records::kBookStationLong : records::kBookStationShort, std::vector<Sjis>{"*", st, bs, h}, r));
    EXPECT_FALSE(misfit) << what;
    book.push_back({what, r, note});
  };
  auto sight = [&](const char* what, char mark, const std::string& name, const char* d, const char* v,
                   const char* h, const char* t, const std::string& note, const char* leg_height = nullptr) {
    Sjis r;
    EXPECT_FALSE(
        write_record(records::kBookObservation, std::vector<Sjis>{std::string(1, mark), d, v, h, t, name}, r))
        << what;
    if (leg_height) {
      std::optional<FieldMisfit> misfit;
      r = records::leg_record(r, leg_height, &misfit);
      EXPECT_FALSE(misfit) << what;
    }
    book.push_back({what, r, note});
  };
  station("a station and backsight spelling record codes", "A99", "H01", "1.450", "", false);
  sight("a sight spelling a record code", '\'', "I99", "123.456", "90.0000", "45.3000", "1.500", "A99");
  sight("a sight with a comma and a note with one", '\'', "P,1", "0.000", "0.0000", "0.0000", "0.000", "a,b");
  sight("a sight with quotes", '\'', "\"Q", "9999.999", "359.5959", "359.5959", "99.999", "say \"hi\"");
  sight("a sight of 8 bytes", '\'', "ABCDEFGH", "1.000", "270.0000", "180.0000", "-1.500",
        " a leading blank");
  sight("a name an exponent spells", '\'', "1E5", "12.345", "89.5959", "0.0001", "1.500", "1E5");
  sight("a double-byte name", '\'', "境界杭１", "1.000", "90.0000", "90.0000", "1.500",
        "境界杭境界杭境界杭境界杭境界杭");
  sight("a leg with its height", 'T', "G00", "50.000", "95.3000", "270.0000", "1.600", "", "1.400");
  sight("a leg with a negative height and a note", 'T', "E00", "50.000", "95.3000", "270.0000", "1.600",
        "        eight blanks first", "-1.400");
  sight("a leg without a height, with a note", 'T', "A99", "50.000", "95.3000", "270.0000", "1.600", "T,1",
        "");
  sight("a leg with the widest height", 'T', "H01", "50.000", "95.3000", "270.0000", "1.600", "", "-99.999");
  station("a long station and backsight", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN境", "-9.999", "", true);
  sight("a sight after the long station", '\'', "D00", "1.000", "90.0000", "90.0000", "1.500", "");
  station("a station spelling the others", "I02", "D00", "0.000", "", false);
  auto level = [&](const char* what, const char* mark, const std::string& name, const char* d, const char* r,
                   const std::string& note) {
    Sjis rec;
    EXPECT_FALSE(write_record(records::kBookLevelSight, std::vector<Sjis>{mark, name, d, r}, rec)) << what;
    book.push_back({what, rec, note});
  };
  level("a level backsight spelling a record code", "^", "A99", "25.000", "1.2345", "");
  level("a level sight with its height reached", "'", "ABCDEFGH", "9999.99", "-0.0001", "A   -123.4567");
  level("a level sight with a comma", "'", "L,1", "0.00", "3.9999", "");
  // The level runs' start records (open and closed) and stations without a backsight.
  // (None of these carries a note in the memory: only sights do.)
  auto record = [&](const char* what, const RecordLayout& layout, const std::vector<Sjis>& values) {
    Sjis rec;
    const auto misfit = write_record(layout, values, rec);
    EXPECT_FALSE(misfit) << what << (misfit ? test::utf8(misfit->message()) : "");
    book.push_back({what, sjis_rtrim(rec), ""});
  };
  record("a level run's start spelling a record code", records::kBookLevelStart,
         {"*_", "A99", "H= ", "-99999999.9999"});
  record("a level run's start of 20 bytes", records::kBookLevelStart,
         {"*_", "ABCDEFGHIJKLMNOPQRST", "H= ", "0.0000"});
  record("a level run's start, a double-byte character at its end", records::kBookLevelStart,
         {"*_", "ABCDEFGHIJKLMNOPQR境", "H= ", "99999999.9999"});
  level("a level backsight of the run", "^", "P,1", "0.00", "0.0000", "");
  record("a closed level run's start", records::kBookLevelStartClosed,
         {"*_", "ABCDEFGH", "-->", "H01", "H= ", "-1.2345"});
  record("a closed level run's start of double-byte names", records::kBookLevelStartClosed,
         {"*_", "境界杭１", "-->", "ABCDEF境", "H= ", "12345.6789"});
  record("a station without a backsight spelling a record code", records::kBookStationNoBacksight,
         {"*", "E00", "-9.999"});
  record("a station without a backsight, a double-byte name", records::kBookStationNoBacksight,
         {"*", "ABCDEF境", "99.999"});
  // (A registered point's record, kBookRegistered, is not among them: its station part
  // stands after column 44, where the link's line holds a sight's note. Registered
  // points are walked below through the .Y file, plain and grouped.)
  sight("an empty sight name", '\'', "", "1.000", "90.0000", "90.0000", "1.500", "empty name");
  return book;
}

void fill_book(Kalvori& k, const std::vector<BookLine>& book) {
  for (std::size_t i = 0; i < book.size(); ++i) {
    set_field_book_record(k.fieldbook, static_cast<double>(i + 1), book[i].record);
    set_field_book_note(k.fieldbook, static_cast<double>(i + 1), book[i].note);
  }
  set_field_book_count(k.work, static_cast<double>(book.size()));
}

// The memory saved as a .Y file and read back into an empty memory: each record comes
// back (the reading fills a sight to its 44 columns) and each note whole.
TEST(RoundTripWalk, EveryFieldBookRecordAndNoteComesBackFromTheYFile) {
  const std::vector<BookLine> book = hard_book();
  test::TempDir dir;
  const std::string file = dir.str() + "hard.Y";
  JobProgram p;
  fill_book(p.k, book);
  p.k.work.file_path = file;
  write_field_book_file(p.k, WritePurpose::UserOutput);
  JobProgram q;
  q.k.work.file_path = file;
  read_field_book_file(q.k);
  ASSERT_EQ(q.k.work.field_book_count, static_cast<double>(book.size()))
      << test::utf8(test::read_file(file)) << test::utf8(q.backend.transcript());
  for (std::size_t i = 0; i < book.size(); ++i) {
    SCOPED_TRACE(book[i].what);
    const double at = static_cast<double>(i + 1);
    EXPECT_EQ(sjis_rtrim(q.k.fieldbook.field_book_records.at(at)), sjis_rtrim(book[i].record));
    EXPECT_EQ(q.k.fieldbook.field_book_notes.at(at), book[i].note);
  }
  EXPECT_EQ(test::utf8(q.backend.transcript()).find("行目"), std::string::npos)
      << test::utf8(q.backend.transcript());
}

// The memory of registered points: each at its point's number, a station's first point
// carrying the station, the others referring to it by that number, an empty element
// between them.
struct Registered {
  const char* what;
  std::string name, offset, station;  // station: the part carried, or the reference
  std::string note;                   // the note the memory holds for the record
};
const Registered kRegisteredPoints[] = {
    {"a station's first point of 9 bytes", "ABCDEFGHI", "", "*A99      H01       1.450", ""},
    {"a point spelling a record code", "A99", "", "  1=", "A99"},
    {"an empty element", "", "", "", ""},
    {"a double-byte character across the name's end", "ABCDEFG境", "(1.5/-.25)", "  1=", ""},
    {"the next station's first point, with an offset", "P,1", "(.5/0)", "*ABCDEFGHIABCDEFGHI-9.999",
     "        eight blanks first"},
    {"a point of the next station", "\"Q", "", "  5=", ""},
};

Sjis registered_record(const Registered& r) {
  Sjis record;
  if (!r.name.empty())
    EXPECT_FALSE(write_record(
        records::kBookRegistered,
        std::vector<Sjis>{"'", "9999.999", "359.5959", "0.0001", "-1.500", r.name, r.offset + r.station},
        record))
        << r.what;
  return record;
}

// The registered points' memory saved in the plain layout, as a save after the grouped
// one writes it (the grouped layout is written once, for the option ZJ), and read back:
// each record comes back whole, its station part or its reference with it, and each note.
TEST(RoundTripWalk, EveryRegisteredPointComesBackFromThePlainYFile) {
  test::TempDir dir;
  JobProgram p;
  double n = 0;
  for (const Registered& r : kRegisteredPoints) {
    set_field_book_record(p.k.fieldbook, ++n, registered_record(r));
    set_field_book_note(p.k.fieldbook, n, r.note);
  }
  set_field_book_count(p.k.work, n);
  p.k.work.ZJ = 1;
  p.k.work.file_path = dir.str() + "grouped.Y";
  write_field_book_file(p.k, WritePurpose::UserOutput);
  const std::string file = dir.str() + "plain.Y";
  p.k.work.file_path = file;
  write_field_book_file(p.k, WritePurpose::UserOutput);
  JobProgram q;
  q.k.work.file_path = file;
  read_field_book_file(q.k);
  const std::string written = test::utf8(test::read_file(file));
  ASSERT_EQ(q.k.work.field_book_count, n) << written;
  for (std::size_t i = 0; i < std::size(kRegisteredPoints); ++i) {
    const Registered& r = kRegisteredPoints[i];
    SCOPED_TRACE(r.what);
    const double at = static_cast<double>(i + 1);
    EXPECT_EQ(q.k.fieldbook.field_book_records.at(at), registered_record(r)) << written;
    EXPECT_EQ(q.k.fieldbook.field_book_notes.at(at), r.note) << written;
  }
}

// The same memory saved in the grouped layout that option ZJ gives and read back: each
// station comes back as a station record before its points, and each point's record
// with its name whole and its offset note as its note.
TEST(RoundTripWalk, EveryRegisteredPointComesBackFromTheGroupedYFile) {
  const auto& points = kRegisteredPoints;
  test::TempDir dir;
  const std::string file = dir.str() + "registered.Y";
  JobProgram p;
  double n = 0;
  for (const Registered& r : points) set_field_book_record(p.k.fieldbook, ++n, registered_record(r));
  set_field_book_count(p.k.work, n);
  p.k.work.file_path = file;
  p.k.work.ZJ = 1;
  write_field_book_file(p.k, WritePurpose::UserOutput);
  JobProgram q;
  q.k.work.file_path = file;
  read_field_book_file(q.k);
  const std::string written = test::utf8(test::read_file(file));
  std::vector<std::pair<Sjis, Sjis>> want;  // records and notes
  for (const Registered& r : points) {
    if (r.name.empty()) continue;
    if (r.station[0] == '*') want.push_back({r.station, ""});
    Sjis sight;
    write_record(records::kBookRegistered,
                 std::vector<Sjis>{"'", "9999.999", "359.5959", "0.0001", "-1.500", r.name, ""}, sight);
    want.push_back({sight, r.offset});
  }
  ASSERT_EQ(q.k.work.field_book_count, static_cast<double>(want.size())) << written;
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(test::utf8(want[i].first));
    EXPECT_EQ(sjis_rtrim(q.k.fieldbook.field_book_records.at(static_cast<double>(i + 1))),
              sjis_rtrim(want[i].first))
        << written;
    EXPECT_EQ(q.k.fieldbook.field_book_notes.at(static_cast<double>(i + 1)), want[i].second);
  }
}

// ---- the SDR3P file ----

// Every table of the SDR3P file, as a reader knows each line by its code.
const RecordLayout* const kSdr3pTables[] = {
    &records::kSdr3pHead,     &records::kSdr3pJob,        &records::kSdr3pJobSettings,
    &records::kSdr3pJobEnd,   &records::kSdr3pStation,    &records::kSdr3pInstrument,
    &records::kSdr3pSettings, &records::kSdr3pDate,       &records::kSdr3pWeather,
    &records::kSdr3pTimes,    &records::kSdr3pTimesAgain, &records::kSdr3pMark,
    &records::kSdr3pNumbers,  &records::kSdr3pBacksight,  &records::kSdr3pSight,
    &records::kSdr3pClosing};

// A record of the memory walked through the SDR3P file: a station (its name, backsight
// and height), a sight (its name, and its target height, horizontal and vertical angle
// and slope distance), a leg (a sight, and the station it leads to: its height, the
// station before as its backsight) or a record of a levelling run, which the file has no
// place for.
struct Sdr3pRecord {
  const char* what;
  Sjis record;
  char kind;  // 'S' a station, 'O' a sight, 'T' a leg, 'L' levelling
  std::string name, backsight;
  std::vector<std::string> figures;  // as typed: a station's height; a sight's T, H, V, S
  std::string leg_height;
};

std::vector<Sdr3pRecord> hard_sdr3p_memory() {
  std::vector<Sdr3pRecord> book;
  auto put = [&](Sdr3pRecord r, const RecordLayout& layout, const std::vector<Sjis>& values) {
    const auto misfit = write_record(layout, values, r.record);
    EXPECT_FALSE(misfit) << r.what << (misfit ? test::utf8(misfit->message()) : "");
    book.push_back(std::move(r));
  };
  auto station = [&](const char* what, const RecordLayout& layout, const std::string& st,
                     const std::string& bs, const char* h) {
    std::vector<Sjis> values{"*", st};
    if (&layout != &records::kBookStationNoBacksight) values.push_back(bs);
    values.push_back(h);
    put({what, "", 'S', st, bs, {h}, ""}, layout, values);
  };
  // (A name of 9 bytes stands in a registered point's record, whose name field holds 9.)
  auto sight = [&](const char* what, const std::string& name, const char* d, const char* v, const char* h,
                   const char* t) {
    const Sdr3pRecord r{what, "", 'O', name, "", {t, h, v, d}, ""};
    if (name.size() > 8) {
      put(r, records::kBookRegistered, {"'", d, v, h, t, name, ""});
    } else {
      put(r, records::kBookObservation, {"'", d, v, h, t, name});
    }
  };
  station("a station and backsight spelling record codes", records::kBookStationShort, "A99", "H01", "1.450");
  sight("a sight spelling a record code", "I99", "123.456", "90.0000", "45.3000", "1.500");
  sight("a sight with a comma and zero figures", "P,1", "0.000", "0.0000", "0.0000", "0.000");
  sight("a sight with a quote first and the widest figures", "\"Q", "9999.999", "359.5959", "359.5959",
        "99.999");
  sight("a sight of 8 bytes on the left face", "ABCDEFGH", "1.000", "270.0000", "180.0000", "-1.500");
  sight("a name an exponent spells", "1E5", "12.345", "89.5959", "0.0001", "1.500");
  sight("a double-byte name of 8 bytes", "境界杭１", "1.000", "90.0000", "90.0000", "1.500");
  sight("a sight of 9 bytes, whose first 8 are another's", "ABCDEFGHI", "10.000", "90.0000", "30.0000",
        "1.500");
  sight("a double-byte character across the 8th byte", "ABCDEFG境", "20.000", "90.0000", "40.0000", "-9.999");
  sight("a leading blank", " LB", "5.000", "90.0000", "50.0000", "1.500");
  sight("an empty name", "", "1.000", "90.0000", "90.0000", "1.500");
  station("a long station and backsight", records::kBookStationLong, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN境",
          "-9.999");
  sight("a sight spelling the closing line", "D00", "1.000", "90.0000", "90.0000", "1.500");
  auto leg = [&](const char* what, const std::string& name, const std::string& before, const char* height) {
    Sdr3pRecord r{what, "", 'T', name, before, {"1.600", "270.0000", "95.3000", "50.000"}, height};
    Sjis sight;
    EXPECT_FALSE(write_record(records::kBookObservation,
                              std::vector<Sjis>{"'", "50.000", "95.3000", "270.0000", "1.600", name}, sight));
    std::optional<FieldMisfit> misfit;
    r.record = records::leg_record(sight, height, &misfit);
    EXPECT_FALSE(misfit) << what;
    book.push_back(std::move(r));
  };
  leg("a leg to a station spelling the head line", "H01", "ABCDEFGHIJKLMNOP", "1.400");
  sight("a sight from the leg's station", "A99", "3.000", "90.0000", "20.0000", "1.500");
  leg("a leg with a negative height", "E00", "H01", "-1.400");
  leg("a leg without a height", "ABCDEFGH", "E00", "");
  Sdr3pRecord start{"a levelling run's start", "", 'L', "", "", {}, ""};
  put(start, records::kBookLevelStart, {"*_", "A99", "H= ", "0.0000"});
  Sdr3pRecord level{"a level sight with a comma", "", 'L', "", "", {}, ""};
  put(level, records::kBookLevelSight, {"'", "L,1", "0.00", "1.2345"});
  station("a station after the run", records::kBookStationShort, "I02", "D00", "0.000");
  sight("a sight spelling the station line", "K01", "0.001", "0.0001", "359.5959", "-9.999");
  station("a station without a backsight", records::kBookStationNoBacksight, "E00", "", "-9.999");
  sight("a sight spelling a sight line", "D27R", "50.000", "95.3000", "270.0000", "1.600");
  station("a station of 10 bytes, a double-byte character across the 9th", records::kBookStationLong,
          "ABCDEFGH境", "ABCDEFGHI", "99.999");
  sight("a sight spelling the job line", "J01", "2.000", "90.0000", "10.0000", "0.000");
  return book;
}

// The hard memory written as an SDR3P file under a job name spelling a record code (or
// longer than its 11 columns), and read back line by line by the SDR3P tables alone: every
// line but the end mark is a record of one table, known by its code, each field starting
// on a character; each station's K01 line and the backsight's D27R line after its K09,
// each sight's D27 line, in the memory's order under the memory's record number, give back
// the figures typed and the name written, or the write said what it did with the name (a
// name written for another is never another's). The levelling run is left out and said.
// The program's SDR3P item takes the same lines back.
TEST(RoundTripWalk, EverySdr3pStationBacksightAndSightComesBackOrIsTold) {
  const std::vector<Sdr3pRecord> book = hard_sdr3p_memory();
  for (const std::string job : {"D00", "H01", "K01", "D27R", "ABCDEFGHIJKL"}) {
    SCOPED_TRACE(job);
    test::TempDir dir;
    const std::string file = dir.str() + job + ".S3P";
    JobProgram p({"dialog " + file, "answer", "answer", "answer"});
    for (std::size_t i = 0; i < book.size(); ++i)
      set_field_book_record(p.k.fieldbook, static_cast<double>(i + 1), book[i].record);
    set_field_book_count(p.k.work, static_cast<double>(book.size()));
    write_sdr3p_file(p.k);
    const std::string said = test::sjis(p.backend.transcript());
    const std::string text = test::read_file(file);
    ASSERT_GE(text.size(), 2u) << test::utf8(said);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    const std::string shown = test::utf8(text);
    ASSERT_EQ(lines.back(),
              "\x03"
              "00000")
        << shown;
    lines.pop_back();

    // Each line by its table alone.
    std::vector<const RecordLayout*> table_of;
    for (const std::string& line : lines) {
      SCOPED_TRACE(test::utf8(line));
      std::vector<const RecordLayout*> known;
      for (const RecordLayout* t : kSdr3pTables)
        if (is_record(*t, line)) known.push_back(t);
      // (A D27R line is a backsight's or a sight's: its place tells, below.)
      const bool d27r =
          known.size() == 2 && known[0] == &records::kSdr3pBacksight && known[1] == &records::kSdr3pSight;
      ASSERT_TRUE(known.size() == 1 || d27r) << known.size() << " tables know the line";
      table_of.push_back(known.back());
      for (const LayoutField& f : known.back()->fields)
        EXPECT_FALSE(is_trail_position(line, static_cast<std::size_t>(f.place - 1))) << f.label;
    }
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(table_of[0], &records::kSdr3pHead);
    EXPECT_EQ(table_of[1], &records::kSdr3pJob);
    const Sjis job_back = read_record(records::kSdr3pJob, lines[1])[1];
    if (job_back != job) {
      EXPECT_TRUE(told(said, job)) << test::utf8(said);
      EXPECT_EQ(job.substr(0, job_back.size()), job_back);
    }

    // The stations and sights, in the memory's order.
    std::size_t at = 2;
    std::map<std::string, std::string> written_for;  // a name written, the name it stands for
    auto same_figures = [](const std::vector<Sjis>& back, std::size_t first,
                           const std::vector<std::string>& want) {
      for (std::size_t i = 0; i < want.size(); ++i) {
        const auto b = field_number(back[first + i]), w = field_number(want[i]);
        EXPECT_TRUE(b && w && std::abs(*b - *w) < 1e-9) << back[first + i] << " for " << want[i];
      }
    };
    auto name_back = [&](const Sjis& back, const std::string& name) {
      if (held_name(back) == held_name(name)) return;
      EXPECT_TRUE(told(said, sjis_trim(name))) << test::utf8(back) << " for " << test::utf8(name);
      const auto [it, fresh] = written_for.emplace(held_name(back), held_name(name));
      EXPECT_EQ(it->second, held_name(name)) << test::utf8(back) << " is written for two names";
      for (const Sdr3pRecord& r : book)
        if (r.kind != 'L')
          for (const std::string& other : {r.name, r.backsight})
            if (held_name(other) != held_name(name))
              EXPECT_NE(held_name(back), held_name(other)) << test::utf8(back) << " is another's name";
    };
    auto next = [&](const RecordLayout& table) -> std::vector<Sjis> {
      while (at < lines.size() &&
             (table_of[at] == &records::kSdr3pJobSettings || table_of[at] == &records::kSdr3pJobEnd ||
              table_of[at] == &records::kSdr3pClosing))
        ++at;
      if (at >= lines.size()) {
        ADD_FAILURE() << "the file ends before " << table.format << "\n" << shown;
        return std::vector<Sjis>(table.fields.size());
      }
      EXPECT_EQ(table_of[at], &table) << test::utf8(lines[at]);
      return read_record(table, lines[at++]);
    };
    for (std::size_t i = 0; i < book.size(); ++i) {
      const Sdr3pRecord& r = book[i];
      if (r.kind == 'L') continue;
      SCOPED_TRACE(r.what);
      const std::string number = std::string(4 - std::to_string(i + 1).size(), '0') + std::to_string(i + 1);
      if (r.kind == 'O' || r.kind == 'T') {
        const std::vector<Sjis> d27 = next(records::kSdr3pSight);
        EXPECT_EQ(d27[0], field_number(r.figures[2]).value_or(0) > 180 ? "D27L" : "D27R");
        EXPECT_EQ(d27[1], number);
        name_back(d27[2], r.name);
        same_figures(d27, 3, r.figures);
      }
      if (r.kind == 'S' || r.kind == 'T') {
        const std::vector<Sjis> k01 = next(records::kSdr3pStation);
        name_back(k01[1], r.name);
        same_figures(k01, 2, {r.kind == 'S' ? r.figures[0] : r.leg_height});
        for (const RecordLayout* fixed :
             {&records::kSdr3pInstrument, &records::kSdr3pSettings, &records::kSdr3pDate,
              &records::kSdr3pWeather, &records::kSdr3pTimes, &records::kSdr3pTimesAgain,
              &records::kSdr3pMark, &records::kSdr3pNumbers})
          next(*fixed);
        // The D27R line after K09 is the backsight's.
        if (at < lines.size()) table_of[at] = &records::kSdr3pBacksight;
        const std::vector<Sjis> d27 = next(records::kSdr3pBacksight);
        EXPECT_EQ(d27[1], number);
        name_back(d27[2], r.backsight);
      }
    }
    // A D00 closes each station; nothing stands after the last.
    ASSERT_EQ(at + 1, lines.size()) << shown;
    EXPECT_EQ(table_of[at], &records::kSdr3pClosing);
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (table_of[i] == &records::kSdr3pStation && i != 4)
        EXPECT_EQ(table_of[i - 1], &records::kSdr3pClosing);
    EXPECT_TRUE(test::contains(said, "レベルの記録 2 件はSDR3Pファイルに書けないので書きませんでした"))
        << test::utf8(said);

    // The SDR3P item's read: the file's lines as they are, the head line first.
    JobProgram q({"dialog " + file, "answer", "answer", "answer"});
    load_sdr3p_file(q.k);
    ASSERT_EQ(q.k.work.field_book_count, static_cast<double>(lines.size()))
        << test::utf8(q.backend.transcript());
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(q.k.fieldbook.field_book_records.at(static_cast<double>(i)), lines[i]);
    EXPECT_EQ(q.k.fieldbook.field_book_records.at(static_cast<double>(lines.size())),
              "\x03"
              "00000");
  }
}

// A figure wider than its columns refuses the file, named with its value; nothing is
// written.
TEST(RoundTripWalk, AnSdr3pFigureWiderThanItsColumnsRefusesTheFile) {
  auto record = [](const RecordLayout& layout, const std::vector<Sjis>& values) {
    Sjis r;
    EXPECT_FALSE(write_record(layout, values, r)) << layout.format;
    return r;
  };
  struct Case {
    const char* what;
    Sjis record;
    const char* said;
  };
  const Sjis sight = record(records::kBookObservation, {"'", "1.000", "90.0000", "0.0000", "1.500", "P1"});
  const Case cases[] = {
      {"a target height of 7 bytes",
       record(records::kBookObservation, {"'", "1.000", "90.0000", "0.0000", "-12.500", "P1"}),
       "目標高 -12.500 は 6 バイトの欄に入りません"},
      {"a station height of 7 bytes", record(records::kBookStationLong, {"*", "ST1", "BS1", "-99.999"}),
       "器械高 -99.999 は 6 バイトの欄に入りません"},
      {"a leg's height of 7 bytes", records::leg_record(sight, "-99.999"),
       "器械高 -99.999 は 6 バイトの欄に入りません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string file = dir.str() + "refused.S3P";
    JobProgram p({"dialog " + file, "answer", "answer", "answer"});
    set_field_book_record(p.k.fieldbook, 1, record(records::kBookStationShort, {"*", "ST0", "BS0", "1.500"}));
    set_field_book_record(p.k.fieldbook, 2, c.record);
    set_field_book_count(p.k.work, 2);
    write_sdr3p_file(p.k);
    EXPECT_TRUE(test::contains(test::sjis(p.backend.transcript()), c.said))
        << test::utf8(p.backend.transcript());
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// ---- the saved point list .DD ----

// The list of every hard point written as the result menu saves it, read by the point
// list prompt's F after the points were put in the reverse order: each line picks the
// point of its name.
TEST(RoundTripWalk, EveryHardPointIsPickedFromThePointList) {
  test::TempDir dir;
  const std::string file = dir.str() + "hard.DD";
  JobProgram p({"answer F", "dialog " + file, "answer"});
  type_hard_job(p);
  const long n = static_cast<long>(std::size(kHard));
  std::string list, said;
  for (long i = 1; i <= n; ++i) {
    std::optional<FieldMisfit> misfit;
    list += result_point_list_line(p.k, static_cast<double>(i), &misfit) + "\r\n";
    if (misfit) said += misfit->message() + "\n";
  }
  test::write_file(file, list);
  for (long i = 1; i <= n; ++i) {
    const HardPoint& h = kHard[i - 1];
    p.set_point(n + 1 - i, h.name, h.x, h.y, h.z, h.code);
  }
  prompt_point_list(p.k);
  const std::string shown = test::utf8(p.backend.transcript());
  EXPECT_EQ(shown.find("飛ばしました"), std::string::npos) << shown;
  ASSERT_EQ(p.k.work.selection_last, n - 1) << shown;
  for (long e = 0; e < n; ++e)
    EXPECT_EQ(p.k.points.point_selection[e], n - e) << test::utf8(kHard[e].name) << "\n" << test::utf8(said);
}

// ---- the datum tool's files ----

// The .in the program writes for the datum tool, turned into an .out by the rule its
// reader reads (X, Y and the rest of the line, each run of blanks one separator): the
// .in's own lines, whose order gives each point its line. Every point keeps its figures
// to the .in's 5 decimals, its height, name and code.
TEST(RoundTripWalk, EveryHardPointComesBackFromTheDatumToolsFiles) {
  test::TempDir dir;
  JobProgram p({"answer n", "answer", "answer"});
  type_hard_job(p);
  const std::string tool = dir.str() + "tool.sh";
  test::write_file(tool, "cp \"$1.in\" \"$1.out\"\n");
  test::write_file(std::string(p.k.pf.folders.windows) + "programs.ini",
                   "TKY2JGD.EXE=/bin/sh " + tool + "\n");
  p.k.work.data_folder = dir.str();
  p.k.settings.ZA = "hard";
  try {
    convert_datum_external(p.k);
  } catch (const Jump&) {
  }
  const std::string shown = test::utf8(p.backend.transcript());
  ASSERT_EQ(shown.find("座標は変更しません"), std::string::npos) << shown;
  ASSERT_EQ(p.k.points.point_count, static_cast<double>(std::size(kHard)));
  for (std::size_t i = 0; i < std::size(kHard); ++i) {
    const HardPoint& h = kHard[i];
    SCOPED_TRACE(h.what);
    const double at = static_cast<double>(i + 1);
    EXPECT_EQ(p.k.points.point_names.at(at), h.name);
    EXPECT_NEAR(p.k.points.point_x.at(at), h.x, 5e-6);
    EXPECT_NEAR(p.k.points.point_y.at(at), h.y, 5e-6);
    EXPECT_EQ(p.k.points.point_z.at(at), h.z);
    EXPECT_EQ(Sjis(p.k.points.point_codes.at(at)), h.code);
  }
}

// ---- DXF ----

// Every hard point plotted as a POINT of a DXF drawing at 1:1000 from the origin, and the
// drawing read by the DXF import at the same scale: each point's figures come back, in
// the order plotted. (A point's name and code go into the drawing as texts, which the
// import does not read: it names the points it makes itself. Names and codes are not
// walked through this format.)
TEST(RoundTripWalk, EveryHardPointsFiguresComeBackFromADxfDrawing) {
  test::DxfProgram p;
  type_hard_job(p);
  const long n = static_cast<long>(std::size(kHard));
  test::select_all(p.k, n);
  Work& w = p.k.work;
  w.drawing_scale = 1000;
  w.sheet_origin_x = 0;
  w.sheet_origin_y = 0;
  w.sheet_rotation = 0;
  w.view_axis_ratio = 1;
  w.dxf_3d = 1;
  w.dxf_point_entities = 1;
  w.char_size = 2;
  w.plot_names_flag = 1;
  w.menu_k = 0;         // no elevations
  w.target_height = 1;  // the codes
  w.work_text_c = "0";
  w.work_text_h = "";  // no mark
  w.dxf_mark_size = 1;
  w.plot_lines_mode = 0;
  w.plot_result_text = 1;
  w.additional_plot = 1;
  long points = 0;
  for (const test::DxfEntity& e : p.written([&] { write_dxf_plot(p.k); }))
    if (e.type == "POINT") ++points;
  ASSERT_EQ(points, n);
  auto q = test::configured_program(
      {"dialog " + p.work_copy().string(), "answer 1", "answer 1000", "answer", "answer"}, 200);
  try {
    read_dxf_file(q->k);
  } catch (const Jump&) {
  } catch (const EndProgram&) {
  }
  const PointTable& t = q->k.points;
  ASSERT_EQ(t.point_count, static_cast<double>(n)) << test::utf8(q->backend.transcript());
  for (long i = 1; i <= n; ++i) {
    const HardPoint& h = kHard[i - 1];
    SCOPED_TRACE(h.what);
    EXPECT_NEAR(t.point_x.at(i), h.x, 5e-7);
    EXPECT_NEAR(t.point_y.at(i), h.y, 5e-7);
    EXPECT_NEAR(t.point_z.at(i), h.z, 5e-7);
  }
}

// ---- the serial formats, through the instrument simulator ----

struct SerialWalk : test::TransferProgram {
  // The device on the far end, new for each transfer walked.
  std::unique_ptr<Sim> line = std::make_unique<Sim>();
  // As the transfer program's fixture, with room for every hard point.
  Kalvori& begin(std::vector<std::string> script) {
    p = test::configured_program(std::move(script), 200);
    Kalvori& k = p->k;
    k.settings.ZD = 2;
    k.pf.files.open(k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
    k.settings.COX = 1;
    line->map_port(p->home.path(), 0);
    p->pf.serial.timeout_scale = 0.2;
    p->pf.serial.clock_for_test = line->silence_clock();
    k.pf.rt.arm(ErrorHandler::Main);
    k.work.last_program = 8;
    return k;
  }
};

// Every hard point sent by each of the transfer program's sends and received by its own
// receive into an empty table: each comes back under its name with its figures to the
// record's decimals (and its code where the record carries one), or the send said, before
// anything went down the line, what it did with the name.
TEST_F(SerialWalk, EveryHardPointComesBackFromEachSerialTransferOrIsTold) {
  const long n = static_cast<long>(std::size(kHard));
  const std::string count = "answer " + std::to_string(n);
  struct Transfer {
    const char* what;
    std::vector<std::string> send, receive;
    const char* end_mark;
    double tolerance;
    bool codes;
  };
  const Transfer transfers[] = {
      {"the D transfer's point list",
       {"answer 2", "answer 1", "answer 1-", count, "answer", "answer", "answer", "answer", "answer"},
       {"answer 2", "answer 2", "answer 1", "answer", "answer"},
       "\x1a\r\n",
       5e-4,
       false},
      {"the SIMA line transfer",
       {"answer 3", "answer 1", "answer 1-", count, "answer", "answer", "answer", "answer", "answer",
        "answer"},
       {"answer 3", "answer 2", "answer 1", "answer", "answer"},
       "A99,\r\n",
       5e-5,
       false},
      {"the SD transfer's E30 coordinate records",
       {"answer 6", "answer 4", "answer 1-", count, "answer", "answer", "answer", "answer"},
       {"answer 6", "answer 3", "answer", "answer", "answer"},
       "\x03\r\n",
       1e-9,
       true},
  };
  for (const Transfer& t : transfers) {
    SCOPED_TRACE(t.what);
    line = std::make_unique<Sim>();
    begin(t.send);
    for (long i = 1; i <= n; ++i) {
      const HardPoint& h = kHard[i - 1];
      set_point(static_cast<double>(i), h.name, h.x, h.y, h.z);
      TableWrites::codes(p->k.points.point_codes).at(static_cast<double>(i)) = h.code;
    }
    line->run({Sim::expect(t.end_mark)});
    run_program_8();
    const std::string sent = line->received();
    ASSERT_EQ(line->fault(), "") << test::utf8(transcript());
    const std::string said = test::sjis(transcript());
    const std::string sent_shown = test::utf8(sent);

    Kalvori& k = begin(t.receive);
    line->run({Sim::line_set(), Sim::send(sent)});
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation) << test::utf8(transcript());
    const std::map<std::string, Back> back = points_by_name(k);
    for (const HardPoint& h : kHard) {
      SCOPED_TRACE(h.what);
      const auto found = back.find(held(h.name));
      if (found == back.end()) {
        EXPECT_TRUE(told(said, sjis_trim(h.name)))
            << test::utf8(h.name) << " neither back nor told:\n"
            << test::utf8(said) << sent_shown << test::utf8(transcript());
        continue;
      }
      EXPECT_NEAR(found->second.x, h.x, t.tolerance);
      EXPECT_NEAR(found->second.y, h.y, t.tolerance);
      EXPECT_NEAR(found->second.z, h.z, t.tolerance);
      if (t.codes) EXPECT_EQ(found->second.code, h.code);
    }
    EXPECT_EQ(test::utf8(transcript()).find("読めない所"), std::string::npos) << test::utf8(transcript());
  }
}

// A job named after a record code, sent by the SIMA line transfer (its name in the head
// record) and received by its own receive: its points come back, every one under its
// number.
TEST_F(SerialWalk, AJobNamedAfterARecordCodeComesBackOverTheSimaLine) {
  for (const char* name : {"A99", "I99", "H01", "I02", "G00", "D00", "E00", "A01"}) {
    SCOPED_TRACE(name);
    line = std::make_unique<Sim>();
    Kalvori& sender = begin({"answer 3", "answer 1", "answer 1-", "answer 2", "answer", "answer", "answer",
                             "answer", "answer", "answer"});
    sender.settings.ZA = name;
    set_point(1, "P1", 1, 2, 3);
    set_point(2, "P2", 4, 5, 6);
    line->run({Sim::expect("A99,\r\n")});
    run_program_8();
    const std::string sent = line->received();
    ASSERT_EQ(line->fault(), "") << test::utf8(transcript());
    EXPECT_EQ(sent.substr(0, 10), "G00,1," + std::string(name) + ",") << sent;
    Kalvori& k = begin({"answer 3", "answer 2", "answer 1", "answer", "answer"});
    line->run({Sim::line_set(), Sim::send(sent)});
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation) << test::utf8(transcript());
    const PointTable& t = k.points;
    ASSERT_EQ(t.point_count, 2) << test::utf8(transcript());
    EXPECT_EQ(t.point_names.at(1), "P1");
    EXPECT_EQ(t.point_x.at(1), 1);
    EXPECT_EQ(t.point_names.at(2), "P2");
    EXPECT_EQ(t.point_z.at(2), 6);
  }
}

// The field-book memory of hard names sent over the field book's link and received in
// the field-book mode into an empty memory: every record comes back as it was sent.
TEST_F(SerialWalk, EveryFieldBookRecordComesBackOverTheLink) {
  const std::vector<BookLine> book = hard_book();
  Kalvori& sender = begin({"answer 2", "answer", "answer"});
  fill_book(sender, book);
  line->run({Sim::expect("\x1a\r\n")});
  run_until_jump(field_book_communication);
  const std::string sent = line->received();
  ASSERT_EQ(line->fault(), "") << test::utf8(transcript());
  Kalvori& k = begin({"answer 1", "answer", "answer"});
  line->run({Sim::line_set(), Sim::send(sent)});
  run_until_jump(field_book_communication);
  ASSERT_EQ(k.work.field_book_count, static_cast<double>(book.size()))
      << test::utf8(sent) << test::utf8(transcript());
  for (std::size_t i = 0; i < book.size(); ++i) {
    SCOPED_TRACE(book[i].what);
    EXPECT_EQ(sjis_rtrim(k.fieldbook.field_book_records.at(static_cast<double>(i + 1))),
              sjis_rtrim(book[i].record));
  }
  EXPECT_EQ(test::utf8(transcript()).find("行目"), std::string::npos) << test::utf8(transcript());
}

// The field-book memory of hard names sent by the SD menu's data send (its records
// between the lines STX and ETX) and received by the same menu's data receive, which
// takes each line of another device whole, into an empty memory: the STX line is the
// memory's start line, and every record comes back at its place, an empty record among
// them included.
TEST_F(SerialWalk, EveryFieldBookRecordComesBackThroughTheSdDataSend) {
  std::vector<BookLine> book = hard_book();
  book.insert(book.begin() + 3, BookLine{"an empty record", "", ""});
  Kalvori& sender = begin({"answer 6", "answer 2", "answer", "answer", "answer"});
  fill_book(sender, book);
  line->run({Sim::expect("\x03\r\n")});
  run_program_8();
  const std::string sent = line->received();
  ASSERT_EQ(line->fault(), "") << test::utf8(transcript());
  EXPECT_EQ(sent.substr(0, 3), "\x02\r\n");
  Kalvori& k = begin({"answer 6", "answer 1", "answer", "answer"});
  line->run({Sim::line_set(), Sim::send(sent)});
  run_program_8();
  ASSERT_EQ(k.work.field_book_count, static_cast<double>(book.size()))
      << test::utf8(sent) << test::utf8(transcript());
  EXPECT_EQ(k.fieldbook.field_book_records.at(0), "\x02");
  for (std::size_t i = 0; i < book.size(); ++i) {
    SCOPED_TRACE(book[i].what);
    EXPECT_EQ(sjis_rtrim(k.fieldbook.field_book_records.at(static_cast<double>(i + 1))),
              sjis_rtrim(book[i].record));
  }
  EXPECT_EQ(test::utf8(transcript()).find("行目"), std::string::npos) << test::utf8(transcript());
}

}  // namespace
}  // namespace kal
