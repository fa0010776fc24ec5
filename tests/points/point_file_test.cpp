// The point file: golden bytes, the short point list, point text import from other
// programs, damaged files, and the point-file menu with its dialogs.
#include "points/point_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>

#include "drawing/line_file.h"
#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file_menu.h"
#include "transfer/sima_file.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;
using test::pad;
using test::right_in;

using test::kGolden;
using test::select_all;

TEST(PointFile, WritesTheGoldenFile) {
  JobProgram p;
  test::fixture_points(p);
  select_all(p.k, 3);
  std::string out = p.home.str() + "out.PRN";
  p.pf.files.open(out, FileMode::Output, 1);
  write_point_file(p.k);
  p.pf.files.close({1});
  EXPECT_EQ(test::read_file(out), test::read_file(kGolden + "job.PRN"));
}

// The writers' copy of a text: every length from none to well beyond the sixteen bytes
// copied inline, each byte in its place and nothing written around them.
TEST(PointFile, TextsAreCopiedWholeForEveryLength) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (std::size_t b = 0; b < n; ++b) text += static_cast<char>('A' + b);
    std::string buffer(60, '#');
    char* end = put_text(buffer.data() + 3, text);
    EXPECT_EQ(end, buffer.data() + 3 + n) << n;
    EXPECT_EQ(buffer, "###" + text + std::string(57 - n, '#')) << n;
  }
}

TEST(PointFile, LongNamesAreWrittenWhole) {
  JobProgram p;
  // 15 one-byte characters and a double-byte one straddling the 16-byte field edge.
  std::string name = "ABCDEFGHIJKLMNO" + std::string("点") + "Z";
  p.set_point(1, name, 1, 2, 0, "");
  p.k.work.selection_last = 0;
  p.k.points.point_selection[0] = 1;
  std::string out = p.home.str() + "long.PRN";
  p.pf.files.open(out, FileMode::Output, 1);
  write_point_file(p.k);
  p.pf.files.close({1});
  std::string expect = name + " " + right_in("1.0000", 13) + " " + right_in("2.0000", 13) + " " +
                       right_in("0.0000", 13) + " \r\n\x1a\r\n";
  EXPECT_EQ(test::read_file(out), expect);
}

TEST(PointFile, ShortListCutsNamesAndLogsThem) {
  JobProgram p({"answer"});
  test::fixture_points(p);
  p.set_point(2, "ABCDEFGHIJ", 0.0005, -0.0005, 1.23456, "98");
  select_all(p.k, 3);
  p.k.work.short_name_mode = 1;
  std::string out = p.home.str() + "d.txt", log = p.home.str() + "log.txt";
  p.pf.files.open(out, FileMode::Output, 1);
  p.pf.files.open(log, FileMode::Output, 5);
  write_point_file(p.k);
  p.pf.files.close();
  std::string lines = test::read_file(out);
  // 8-byte name, X Y Z to the coordinate unit in 11 columns.
  EXPECT_EQ(lines.substr(0, lines.find('\r')), "A1         -1234.568   98765.432       0.000 13ABC");
  EXPECT_NE(lines.find("ABCDEFGH       0.001      -0.001       1.235 98\r\n"), std::string::npos);
  EXPECT_EQ(lines.substr(lines.size() - 3), "\x1a\r\n");
  std::string logged = test::read_file(log);
  EXPECT_EQ(logged,
            "    2 の ABCDEFGHIJ       は ABCDEFGH で送りました。\r\n" + std::string(99, ' ') + "\r\n");
  // The send told the name before it opened the port: nothing more is asked.
  std::string screen = test::sjis(p.backend.transcript());
  EXPECT_EQ(screen.find("削った測点"), std::string::npos);
}

TEST(PointFile, ReadsTheGoldenFileAndDerivesLinesFromCodes) {
  JobProgram p;
  p.k.work.point_index = 1;
  read_point_text(p.k, test::read_file(kGolden + "job.PRN"));
  const PointTable& t = p.k.points;
  EXPECT_EQ(t.point_count, 3);
  EXPECT_EQ(t.point_names[1], "A1");
  EXPECT_DOUBLE_EQ(t.point_x[1], -1234.5679);
  EXPECT_DOUBLE_EQ(t.point_y[1], 98765.4321);
  EXPECT_EQ(t.point_z[1], 0);
  EXPECT_EQ(t.point_codes[1], "13ABC");
  EXPECT_EQ(t.point_names[2], "2");
  EXPECT_EQ(t.point_codes[2], "");
  EXPECT_EQ(t.point_names[3], std::string("基準点1"));
  EXPECT_DOUBLE_EQ(t.point_x[3], 100.0001);
  EXPECT_DOUBLE_EQ(t.point_z[3], 12.3456);
  EXPECT_EQ(t.point_codes[3], "90");
  // Point 2 has no code, so two vertices: type from the code's first byte, layer 1.
  const LineStore& l = p.k.lines;
  ASSERT_EQ(l.line_vertex_count, 2);
  EXPECT_EQ(l.line_vertex_point[1], 1);
  EXPECT_EQ(l.line_vertex_type[1], 1);
  EXPECT_EQ(l.line_vertex_point[2], 3);
  EXPECT_EQ(l.line_vertex_type[2], 9);
  EXPECT_EQ(l.line_vertex_layer[2], 1);
  EXPECT_EQ(l.line_vertex_name[2], std::string("基準点1"));
}

// A code text that begins with a blank (the spreadsheet's "' 13ABC") is read back from
// the column the writer puts it in, so its line digit and mark digit stay where they were
// and a second save writes the same file.
TEST(PointFile, CodesBeginningWithABlankReadBackWhole) {
  const std::vector<std::string> names = {"A1", "ABCDEFGHIJKLMNOPQR", "P3", "P4"};
  const std::vector<std::string> codes = {" 13ABC", "  95X", "　12", " 9"};
  auto save = [](JobProgram& p, const std::string& out) {
    select_all(p.k, static_cast<long>(p.k.points.point_count));
    p.pf.files.open(out, FileMode::Output, 1);
    write_point_file(p.k);
    p.pf.files.close({1});
    return test::read_file(out);
  };
  JobProgram p;
  for (std::size_t i = 0; i < names.size(); ++i)
    p.set_point(static_cast<long>(i + 1), names[i], 1, 2, 3, codes[i]);
  TableWrites::count(p.k.points.point_count, static_cast<double>(names.size()));
  const std::string first = save(p, p.home.str() + "a.PRN");
  JobProgram q;
  q.k.work.point_index = 1;
  read_point_text(q.k, first);
  ASSERT_EQ(q.k.points.point_count, static_cast<double>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(q.k.points.point_codes[static_cast<long>(i + 1)], codes[i]) << names[i];
  // The line digit of " 13ABC" is the blank: line type 0, as before the save.
  EXPECT_EQ(q.k.lines.line_vertex_type[1], 0);
  EXPECT_EQ(save(q, q.home.str() + "b.PRN"), first);
}

// A job of `n` points as this program saves it, with odd lines among them: blank
// fields, full-width names and blanks, numbers of many digits or of one, exponents, bad
// numbers, lone lead bytes, foreign layouts; and, when `line_file`, its line file with odd
// vertex records. With `commas` the first line separates its words by commas.
void write_odd_job(const fs::path& dir, long n, bool line_file, bool commas) {
  test::NumberSeries next(977u);
  auto name_of = [](long i) {
    if (i % 61 == 0 && i % 50 != 0 && i % 7 != 0) return "N" + std::to_string(i) + "ABCDEFGHIJKLMNOP";
    return test::surveyor_point_name(i);
  };
  static const char* const codes[] = {"", "90", "93", "13ABC", "", " 12X", "'5Q", "7　", "8\x82"};
  static const char* const odd[] = {
      "P%ld    1.5 2 3 90",
      "P%ld                 1.0000        2.0000               45",
      "P%ld                 0.0005       -0.0001         .0003 1",
      "P%ld 123456789.123456789012 -1E3 1D2 2",
      "P%ld 12345678901234567890123 0.000000000001 -0 3",
      "P%ld 4x 5 abc 4",
      "P%ld 1E999 5 6",
      "　P%ld 1 2 3 5",
      "P%ld　 1 2 3 6",
      "\x88P%ld 1 2 3 7",
      "P%ld\x81 1 2 3 8",
      "P%ld 1\t2\t3 9",
      "P%ld 1,2,3 1",
      "P%ld            -12345678.1234  1.0000  2.0000 2",
      "P%ld              1.00000       2.0000        3.0000 3",
      "P%ld                  1.0000        2.0000        3.0000",
      "P%ld                  1.0000        2.0000        3.0000 ",
      "P%ld                  1.0000        2.0000        3.0000 　",
      "P%ld                  1.0000        2.0000        3.0000  　5",
      "P%ld                 -0.0000       +2.0000        3.0000 4",
      "P%ld                 99999999.9999 2.0000        3.0000 4",
      "0000%ld 1 2 3",
      "%ld 1 2 3",
      "JUNK%ld",
      "  点名 %ld",
      "P%ld 1 2 3 '1",
      "P%ld 1 2",
      "P%ld  1 2 3 4 5 6",
  };
  std::string prn = commas ? "C1,1.5,2,-3,90\r\n" : "", code_lines, vertices;
  char buf[200];
  for (long i = 1; i <= n; ++i) {
    if (i % 17 == 0) {
      std::snprintf(buf, sizeof buf, odd[(i / 17) % std::size(odd)], i);
      prn += buf;
      prn += i % 3 == 0 ? "\n" : "\r\n";
      continue;
    }
    const std::string code = codes[i % std::size(codes)];
    std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f %s\r\n", name_of(i).c_str(),
                  static_cast<double>(next(8000000) - 4000000) / 10000,
                  static_cast<double>(next(3000000)) / 10000, static_cast<double>(next(1000000)) / 10000,
                  code.c_str());
    prn += buf;
  }
  for (long i = 1; i <= n; ++i) code_lines += "*" + std::string(codes[(i + 1) % std::size(codes)]) + "\r\n";
  static const char* const odd_vertices[] = {
      "'%5ld=OTHER            1  2 ",    "'%5ld P%-7ld 1  3 ",
      "'  x%ld=T1               1  2 ",  "'%5ld=T1               1.5  2 ",
      "'%5ld=T1               x  2 ",    "'%5ld=T1               1  0 ",
      "'%5ld=T1               1 16 ",    "'%5ld=T1               1  2 12.5",
      "'%5ld=T1               1  2 abc", "'%5ld=\x88T               1  2 ",
      "'%5ld#T1               1  2 ",    "'99999=T%ld             1  2 ",
      "'  1.5=T%ld             1  2 ",   "'%5ld=基準点１２３４５６ 1  2 ",
      "'   -1=T%ld             1  2 ",
  };
  for (long j = 1; j + 1 <= n; j += 2) {
    const long ends[2] = {j, 1 + (j * 7919 + 13) % n};
    for (int e = 0; e < 2; ++e) {
      const long p = ends[e];
      if ((j + e) % 23 == 0) {
        std::snprintf(buf, sizeof buf, odd_vertices[((j + e) / 23) % std::size(odd_vertices)], p, p);
      } else {
        std::snprintf(buf, sizeof buf, "'%5ld=%-16s%2ld%3ld ", p, name_of(p).c_str(), e == 0 ? 9L : 1 + p % 8,
                      1 + p % 15);
      }
      vertices += buf;
      vertices += "\r\n";
    }
  }
  test::write_file(dir / "job.PRN", prn + "\x1a\r\n");
  if (line_file)
    test::write_file(dir / "job.SEN", code_lines + vertices + "/20              測点間隔\r\n?X\r\n\x03\r\n");
}

// FNV-1a over the bytes of a text, then a separator.
void digest_text(std::uint64_t& h, std::string_view s) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  h ^= 0xFF;
  h *= 1099511628211ull;
}

void digest_number(std::uint64_t& h, double v) {
  digest_text(h, std::to_string(std::bit_cast<std::uint64_t>(v)));
}

// Everything a load leaves for later code: the point and line tables, the counts, the
// chosen points, the view and what the screen showed.
std::uint64_t loaded_job_digest(JobProgram& p) {
  std::uint64_t h = 14695981039346656037ull;
  const PointTable& t = p.k.points;
  digest_number(h, t.point_count);
  for (long i = 0; i <= t.point_capacity; ++i) {
    digest_text(h, t.point_names[i]);
    for (double v : {t.point_x[i], t.point_y[i], t.point_z[i]}) digest_number(h, v);
    digest_text(h, t.point_codes[i]);
    digest_number(h, t.point_stored[static_cast<std::size_t>(i)]);
  }
  const LineStore& l = p.k.lines;
  for (double v : {static_cast<double>(l.line_vertex_count), l.line_file_loaded, l.line_count_saved})
    digest_number(h, v);
  for (long v = 1; v <= static_cast<long>(l.line_vertex_count); ++v) {
    for (double x :
         {double(l.line_vertex_point[v]), double(l.line_vertex_type[v]), double(l.line_vertex_layer[v])})
      digest_number(h, x);
    digest_text(h, l.line_vertex_name[v]);
    digest_text(h, l.line_vertex_arc[v]);
  }
  const Work& w = p.k.work;
  for (double v : {w.point_index, w.plot_factor, w.plot_names_flag, w.calculation_mode, w.selection_last,
                   w.view_scale, w.view_origin_x, w.view_origin_y})
    digest_number(h, v);
  for (long e = 0; e <= static_cast<long>(w.selection_last); ++e)
    digest_number(h, t.point_selection[static_cast<double>(e)]);
  digest_text(h, w.cur_name);
  digest_text(h, p.k.route.route_labels[1]);
  digest_number(h, p.k.route.route_data[1]);
  digest_text(h, p.backend.transcript());
  return h;
}

// The tables a load leaves, pinned by their digest as the reader filled them before it
// took lines laid out as this program writes them by a shorter road: that road must give
// every name, value, code, vertex and message as the general one does. (The digests of
// 2000 points changed once, when a name led by zeros, "0000357", came to be held as it
// was written rather than as " 357"; and the line files' arcs of radius 12.5 between
// points far apart are named in the read's report since such arcs are drawn as their
// chords; and once more when vertices whose names no point bears came to be left out of
// their lines and named in the report; and those of the line files again when such a
// vertex came to stay on its number where that is a point of the job, the name told; and
// all of them when the X of -12345678.1234, which the point file cannot hold, came to be
// read as 0 and told; and again when such a point came to be left out of the read, told.)
TEST(PointFile, AJobWithOddLinesLoadsIntoTheTablesItAlwaysDid) {
  struct Case {
    long points;
    bool line_file, commas;
    std::uint64_t digest;
  };
  for (const Case& c :
       {Case{300, true, false, 0x2047f31eb9ec5794}, Case{2000, true, false, 0x4e5d1ab68a7e52ed},
        Case{2000, false, false, 0xef846088a5fd8c97}, Case{300, false, true, 0x5973accfd8bdb94b}}) {
    JobProgram p(std::vector<std::string>(4, "answer"));
    write_odd_job(p.home.path(), c.points, c.line_file, c.commas);
    p.choose(p.home.str() + "job.PRN");
    EXPECT_EQ(p.run([&] { load_point_file(p.k); }), Entry::AfterPointFileRead);
    EXPECT_EQ(p.run([&] { after_point_file_read(p.k); }), Entry::FinishComputation);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(loaded_job_digest(p)));
    EXPECT_EQ(loaded_job_digest(p), c.digest) << c.points << " points: " << hex;
  }
}

// The short road for lines laid out as this program writes them gives every name, value
// (to the bit) and code the general reading gives, without a note; and it leaves every
// line it is not sure of to that reading. Lines as written with values of every length,
// then the same lines with one byte changed, put in or taken out.
// `line` with one byte changed to one of `bytes`, put in or taken out, at a place `rng` picks.
template <std::size_t N>
std::string one_byte_changed(std::string line, std::mt19937_64& rng, const char (&bytes)[N]) {
  const std::size_t at = rng() % line.size();
  switch (rng() % 3) {
    case 0:
      line[at] = bytes[rng() % N];
      break;
    case 1:
      line.insert(at, 1, bytes[rng() % N]);
      break;
    default:
      line.erase(at, 1);
  }
  return line;
}

TEST(PointFile, WrittenLinesReadByTheShortRoadAsByTheGeneralOne) {
  std::mt19937_64 rng(20261213);
  auto pick = [&rng](auto& pool) { return pool[rng() % std::size(pool)]; };
  static const char* const names[] = {
      "T1",     "基準点12", "ABCDEFGHIJKLMNOPQRST", "　A", "A　", "A\x81", "\x81", "0012", "+1", "-", "7",
      "X\x88Y", "P.1"};
  static const char* const codes[] = {"",    "90",    " 12X", "　",  "A　", "\x82",  "13ABC  ", "'5",
                                      "9 9", "　　1", "1\t2", "1,2", "  ",  "\x81 ", "D+01"};
  auto field = [&rng](std::uint64_t m) {
    // m ten-thousandths, right-aligned in 13 columns as the writer puts them (now and
    // then without the 0 before the point).
    const bool negative = rng() % 3 == 0;
    std::string digits = std::to_string(m);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    digits.insert(digits.size() - 4, ".");
    if (digits.size() == 6 && digits[0] == '0' && rng() % 4 == 0) digits.erase(0, 1);
    if (negative) digits.insert(0, "-");
    return digits.size() >= 13 ? digits : std::string(13 - digits.size(), ' ') + digits;
  };
  std::vector<std::uint64_t> values = {0,   1,    5,     9,     10,           11,           99,
                                       100, 9999, 10000, 99999, 123456789012, 999999999999, 100000000000};
  for (std::uint64_t m = 0; m < 3000; ++m) values.push_back(m);
  for (int i = 0; i < 30000; ++i) values.push_back(rng() % (std::uint64_t{1} << (rng() % 41)));
  long short_road = 0, lines = 0;
  auto check = [&](const std::string& line) {
    ++lines;
    PointLineFields fast;
    if (!read_written_point_line(line, fast)) return;
    ++short_road;
    ReadReport report;
    PointWords words;
    PointLineFields general;
    ASSERT_TRUE(read_point_line(line, true, 1, report, words, general)) << line;
    EXPECT_TRUE(report.notes.empty()) << line;
    EXPECT_EQ(fast.name, general.name) << line;
    EXPECT_EQ(fast.code, general.code) << line;
    for (int j = 0; j < 3; ++j)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(fast.xyz[j]), std::bit_cast<std::uint64_t>(general.xyz[j]))
          << line << " " << j;
  };
  static const char kBytes[] = {' ', '-', '+', '.', '0', '5', 'E', '\x81', '\x40', ',', 'x'};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = pick(names);
    std::string line = name + std::string(name.size() < 16 ? 16 - name.size() : 0, ' ') + " ";
    line += field(values[i]) + " " + field(values[(i * 7 + 3) % values.size()]) + " " +
            field(values[(i * 13 + 5) % values.size()]) + " " + pick(codes);
    if (rng() % 8 == 0) line.pop_back();
    check(line);
    const std::string changed = one_byte_changed(line, rng, kBytes);
    check(changed);
    if (HasFatalFailure()) return;
  }
  // Most lines as written take the short road; many changed ones do not.
  EXPECT_GT(short_road, lines / 3);
  EXPECT_LT(short_road, lines * 9 / 10);
}

// A line laid out as the point file's table places it is read by the table's columns,
// each field whole; every line, so laid out or not, gives the name, values (to the bit),
// code and notes that the reading by words gives it, in a file of blanks and in one of
// commas. Lines as written (names longer than their columns, names and codes with
// double-byte blanks, values of every width), then each with one byte changed.
TEST(PointFile, LinesReadByTheTableAsByTheirWords) {
  std::mt19937_64 rng(20261217);
  auto pick = [&rng](auto& pool) { return pool[rng() % std::size(pool)]; };
  static const char* const names[] = {
      "T1", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQ", "基準点12", "　A", "A　", "0012", "-", "P.1", "X\x88Y"};
  static const char* const codes[] = {"", "90", " 12X", "　", "A　", "13ABC  ", "9 9", "1,2", "  ", "D+01"};
  static const char* const values[] = {
      "0.0000",         "1.0000",  ".5000", "-.5000",  "-12.3456", "99999999.99", "12345.6789",
      "123456789.1234", "1.00000", "7.000", "-0.0001", "5",        "1E3",         "12345678.1234"};
  static const char kBytes[] = {' ', '-', '.', '0', '5', 'E', '\x81', '\x40', ',', 'x'};
  auto field = [](const std::string& v) { return v.size() >= 13 ? v : std::string(13 - v.size(), ' ') + v; };
  auto same = [](const std::string& line, bool blanks) {
    ReadReport table_report, words_report;
    PointWords table_words, words_words;
    PointLineFields by_table, by_words;
    const bool read = read_point_line(line, blanks, 1, table_report, table_words, by_table);
    // A name holding a blank within its 16 columns (whole characters, the column after
    // them blank) is read whole by the table, where the words end it at the blank: the
    // words read the line with those blanks as "_" alike.
    std::string words_line = line;
    const std::string table_name(read ? by_table.name : std::string_view());
    const bool inner = table_name.find(' ') != std::string::npos;
    if (inner)
      for (std::size_t i = 0; i < table_name.size(); ++i)
        if (words_line[i] == ' ') words_line[i] = '_';
    ASSERT_EQ(read, read_point_words(words_line, blanks, 1, words_report, words_words, by_words)) << line;
    EXPECT_EQ(table_report.notes, words_report.notes) << line;
    if (!read) return;
    std::string words_name(by_words.name);
    if (inner)
      for (std::size_t i = 0; i < words_name.size() && i < table_name.size(); ++i)
        if (line[i] == ' ') words_name[i] = ' ';
    EXPECT_EQ(by_table.name, words_name) << line;
    EXPECT_EQ(by_table.code, by_words.code) << line;
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(by_table.xyz[j]), std::bit_cast<std::uint64_t>(by_words.xyz[j]))
          << line << " " << j;
  };
  for (int i = 0; i < 4000; ++i) {
    const std::string name = pick(names);
    std::string line = name + std::string(name.size() < 16 ? 16 - name.size() : 0, ' ') + " " +
                       field(pick(values)) + " " + field(pick(values)) + " " + field(pick(values)) + " " +
                       pick(codes);
    const std::string changed = one_byte_changed(line, rng, kBytes);
    for (const std::string& l : {line, changed})
      for (bool blanks : {true, false}) {
        same(l, blanks);
        if (HasFatalFailure()) return;
      }
  }
}

TEST(PointFile, NoLinesDerivedWhileALineFileIsLoaded) {
  JobProgram p;
  p.k.lines.line_file_loaded = 1;
  p.k.work.point_index = 1;
  read_point_text(p.k, test::read_file(kGolden + "job.PRN"));
  EXPECT_EQ(p.k.lines.line_vertex_count, 0);
}

struct Foreign {
  const char* what;
  std::string bytes;
  std::vector<std::string> names;
  std::vector<double> x, y, z;
  std::vector<std::string> codes;
};

TEST(PointFile, ForeignPointTexts) {
  Foreign cases[] = {
      {"comma separated",
       "P1,100.5,200.25,3\r\nP2,1,2,3,X Y\r\n",
       {"P1", "P2"},
       {100.5, 1},
       {200.25, 2},
       {3, 3},
       {"", "X Y"}},
      {"tabs", "P1\t10\t20\t30\t91\r\n", {"P1"}, {10}, {20}, {30}, {"91"}},
      {"first line decides: blanks, later commas stay",
       "P1 1 2 3\r\nP2,5 6 7 8\r\n",
       {"P1", "P2,5"},
       {1, 6},
       {2, 7},
       {3, 8},
       {"", ""}},
      {"two separators make no empty field", "N,100,,5\r\n", {"N"}, {100}, {5}, {0}, {""}},
      {"lines ending in LF alone",
       "P1 1 2 3\nP2 4 5 6\nP3 7 8 9\n",
       {"P1", "P2", "P3"},
       {1, 4, 7},
       {2, 5, 8},
       {3, 6, 9},
       {"", "", ""}},
      {"a trailing bare Ctrl+Z", "P1 1 2 3\r\n\x1a", {"P1"}, {1}, {2}, {3}, {""}},
      {"spreadsheet heading and quoted codes",
       std::string("  点名,   X,   Y,   Z,  属性,,※\r\n") +
           "A1,   -1234.56789 ,   98765.43210 ,     0.0000 , '13ABC\r\n",
       {"A1"},
       {-1234.56789},
       {98765.4321},
       {0},
       {"13ABC"}},
      {"a line starting with a tab is skipped", "\tP0 1 2 3\r\nP1 1 2\r\n", {"P1"}, {1}, {2}, {0}, {""}},
      // "0.1" + "000000" holds 7 significant digits: a single-precision value; "0.1234"
      // + "000000" holds 10: a double.
      // Blanks of either width at the edges of names and codes, signs, a point without
      // decimals, a negative zero.
      {"blanks and signs at the edges",
       "P1\x81\x40 1 2 3\r\n\x81\x40P2 4 5 6 \x82\x60\r\nP3 7 8 9 \x81\x40\x83\x52\x81\x40\r\n"
       "P4 1 2 3   \r\nP5 +1 -0.0000 2. 'Q\r\nP6  -9999999.9999   99999999.9999  -.5  A  B\r\n",
       {"P1", "P2", "P3", "P4", "P5", "P6"},
       {1, 4, 7, 1, 1, -9999999.9999},
       {2, 5, 8, 2, 0, 99999999.9999},
       {3, 6, 9, 3, 2, -0.5},
       {"", "\x82\x60", "\x83\x52", "", "Q", "A  B"}},
      // A figure wider than the job's point file holds ("########.####") is told with its
      // line and its point not taken, as one beyond any coordinate: no save could write it,
      // and 0 in its place would be written over the file's figure.
      {"a figure the point file cannot hold", "P1 -12345678.1234 2 99999999.99995\r\n", {}, {}, {}, {}, {}},
      {"short numbers",
       "P1 0.1 -0.1234 1e3\r\n",
       {"P1"},
       {static_cast<double>(0.1f)},
       {-0.1234},
       {1000},
       {""}},
  };
  for (const Foreign& c : cases) {
    JobProgram p({"answer"});
    p.k.work.point_index = 1;
    read_point_text(p.k, c.bytes);
    ASSERT_EQ(p.k.points.point_count, static_cast<double>(c.names.size())) << c.what;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      long n = static_cast<long>(i) + 1;
      EXPECT_EQ(p.k.points.point_names[n], c.names[i]) << c.what;
      EXPECT_DOUBLE_EQ(p.k.points.point_x[n], c.x[i]) << c.what;
      EXPECT_DOUBLE_EQ(p.k.points.point_y[n], c.y[i]) << c.what;
      EXPECT_DOUBLE_EQ(p.k.points.point_z[n], c.z[i]) << c.what;
      EXPECT_EQ(p.k.points.point_codes[n], c.codes[i]) << c.what;
    }
  }
}

struct Damaged {
  const char* what;
  std::string bytes;
  std::vector<std::string> names;  // the points kept, in order
  const char* note;                // a line named in the report
};

TEST(PointFile, DamagedFilesKeepWhatCanBeReadAndSayWhere) {
  Damaged cases[] = {
      {"cut short inside a line", "P1 1 2 3 90\r\nP2 4 5 6 90\r\nP3 7", {"P1", "P2", "P3"}, " 3行目"},
      {"a single word", "P1 1 2 3\r\nJUNK\r\nP2 4 5 6\r\n", {"P1", "P2"}, " 2行目"},
      {"a missing field", "P1 1 2 3\r\nP2 4\r\nP3 7 8 9\r\n", {"P1", "P2", "P3"}, " 2行目"},
      {"a bad number", "P1 1 2 3\r\nP2 4x 5 6\r\n", {"P1", "P2"}, " 2行目"},
      {"a number out of range", "P1 1 2 3\r\nP2 1E999 5 6\r\n", {"P1"}, " 2行目"},
      {"Ctrl+Z in the middle", "P1 1 2 3\r\nP2 4 5 6\x1aP3 7 8 9\r\n", {"P1", "P2", "P3"}, " 2行目"},
      {"NUL bytes", std::string("P1 1 2 3\r\nP2 4 5\0 6\r\n", 22), {"P1", "P2"}, nullptr},
  };
  for (const Damaged& c : cases) {
    JobProgram p({"answer"});
    p.k.work.point_index = 1;
    read_point_text(p.k, c.bytes);
    ASSERT_EQ(p.k.points.point_count, static_cast<double>(c.names.size())) << c.what;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(p.k.points.point_names[static_cast<long>(i) + 1], c.names[i]) << c.what;
    std::string screen = test::sjis(p.backend.transcript());
    if (c.note) {
      EXPECT_NE(screen.find(std::string(c.note)), std::string::npos) << c.what;
      EXPECT_NE(screen.find(std::string("に読めない所があります")), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(screen.find(std::string("に読めない所があります")), std::string::npos) << c.what;
    }
  }
  // The damaged values themselves: the missing Y reads 0, the bad number its leading digits.
  JobProgram p({"answer"});
  p.k.work.point_index = 1;
  read_point_text(p.k, "P2 4\r\nP3 4x 5 6\r\n");
  EXPECT_EQ(p.k.points.point_x[1], 4);
  EXPECT_EQ(p.k.points.point_y[1], 0);
  EXPECT_EQ(p.k.points.point_x[2], 4);
  EXPECT_EQ(p.k.points.point_y[2], 5);
}

// The report says what a field that is not a plain number was read as: its leading number
// with the rest dropped, 0 for no number at all; a point with a number too large to hold
// is not taken (never with 0 for that number), and its figure is named as written.
TEST(PointFile, TheReportSaysWhatABadNumberWasReadAs) {
  const std::string nines(400, '9');
  const struct {
    std::string x;
    std::optional<double> value;  // none: the point is not taken
    std::string note;
  } cases[] = {
      {"4x", 4, " 1行目: 数値の後ろを読み捨てて 4 としました: 4x"},
      {"12.5m", 12.5, " 1行目: 数値の後ろを読み捨てて 12.5 としました: 12.5m"},
      {"-3.25.1", -3.25, " 1行目: 数値の後ろを読み捨てて -3.25 としました: -3.25.1"},
      {"X", 0, " 1行目: 数値でない欄を0にしました: X"},
      {"1.2345678E+04", 12345.678, ""},
      {"1E999", {}, " 1行目: 大きすぎて扱えない数値のある点を読みませんでした: 1E999"},
      {"1E999m", {}, " 1行目: 大きすぎて扱えない数値のある点を読みませんでした: 1E999m"},
      {nines, {}, " 1行目: 大きすぎて扱えない数値のある点を読みませんでした: " + nines},
      {"1E200", {}, " 1行目: 大きすぎて扱えない数値のある点を読みませんでした: 1E200"},
      // Beyond the point file's fields: the figure as the file holds it.
      {"-12345678.1234", {}, " 1行目: 大きすぎて扱えない数値のある点を読みませんでした: X=-12345678.1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x.substr(0, 20));
    JobProgram p({"answer"});
    p.k.work.point_index = 1;
    read_point_text(p.k, "P1 " + c.x + " 5 6\r\nP2 1 2 3\r\n");
    const std::string screen = test::sjis(p.backend.transcript());
    if (!c.note.empty()) EXPECT_NE(screen.find(c.note), std::string::npos) << p.backend.transcript();
    EXPECT_EQ(screen.find(std::string("0にしました: 1E")), std::string::npos);
    if (c.value) {
      ASSERT_EQ(p.k.points.point_count, 2);
      EXPECT_EQ(p.k.points.point_x[1], *c.value);
      EXPECT_EQ(p.k.points.point_y[1], 5);
    } else {
      // P2 alone, as the next point.
      ASSERT_EQ(p.k.points.point_count, 1);
      EXPECT_EQ(p.k.points.point_names[1], "P2");
      EXPECT_EQ(p.k.points.point_x[1], 1);
    }
  }
}

TEST(PointFile, APointFileWithoutItsEndLineIsCutShort) {
  // Two points as this program writes them, then the end line.
  const std::string whole =
      "P1                      1.0000        2.0000        3.0000 90\r\n"
      "P2                     -4.5000   12345678.0000        0.0000 \r\n"
      "\x1a\r\n";
  const std::size_t second = whole.find("P2");
  for (std::size_t cut : {whole.size(), whole.size() - 3, second + 35}) {
    JobProgram p({"answer"});
    p.k.work.point_index = 1;
    p.k.work.file_path = "/jobs/job.PRN";  // the file read
    read_point_text(p.k, whole.substr(0, cut));
    std::string screen = test::sjis(p.backend.transcript());
    bool told = screen.find(std::string("終わりの印がありません")) != std::string::npos;
    EXPECT_EQ(told, cut != whole.size()) << cut;
    if (cut == whole.size() - 3) {
      EXPECT_EQ(p.k.points.point_count, 2);
      EXPECT_NE(screen.find(std::string(" 3行目: 終わりの印がありません")), std::string::npos);
    }
    if (cut == second + 35) {  // inside Y
      EXPECT_EQ(p.k.points.point_count, 2);
      EXPECT_NE(screen.find(std::string(" 3行目: 終わりの印がありません")), std::string::npos);
    }
  }
}

TEST(PointFile, PointTextOfOtherProgramsNeedsNoEndLine) {
  // Complete point text without the end line, as other programs write it: read whole,
  // with no report and no wait.
  const char* const texts[] = {
      "P1,100.5,200.25,3,90\r\nP2,101,201,4\r\nP3,102,202,5\r\n",
      "P1 100.5 200.25 3 90\r\nP2 101 201 4\r\nP3 102 202 5\r\n",
      "P1\t100.5\t200.25\t3\t90\nP2\t101\t201\t4\nP3\t102\t202\t5\n",
      // Columns like ours but with three decimals: not this program's layout.
      "P1                    100.500       200.250         3.000 90\r\n"
      "P2                    101.000       201.000         4.000\r\n"
      "P3                    102.000       202.000         5.000\r\n",
  };
  for (const char* text : texts) {
    JobProgram p({"answer"});
    p.k.work.point_index = 1;
    p.k.work.file_path = "/jobs/other.PRN";
    read_point_text(p.k, text);
    const std::string screen = test::sjis(p.backend.transcript());
    EXPECT_EQ(screen.find(std::string("に読めない所があります")), std::string::npos)
        << text << test::utf8(screen);
    ASSERT_EQ(p.k.points.point_count, 3) << text;
    EXPECT_EQ(p.k.points.point_names[3], "P3") << text;
    EXPECT_EQ(p.k.points.point_x[1], 100.5) << text;
    EXPECT_EQ(p.k.points.point_y[1], 200.25) << text;
    EXPECT_EQ(p.k.points.point_z[3], 5) << text;
  }
}

TEST(PointFile, TooManyPointsStopAtTheCapacity) {
  JobProgram p({"answer"});
  p.k.work.point_index = 9999;
  read_point_text(p.k, "P1 1 2 3\r\nP2 4 5 6\r\n");
  EXPECT_EQ(p.k.points.point_count, 9999);
  EXPECT_EQ(p.k.points.point_names[9999], "P1");
  EXPECT_NE(test::sjis(p.backend.transcript()).find(std::string(" 2行目")), std::string::npos);
}

// ---- the menu ----

struct Menu : ::testing::Test {
  test::TempDir dir;
  std::string path(const std::string& name) { return dir.str() + name; }
};

TEST_F(Menu, WriteAllThenReadInPlaceRoundTrip) {
  std::string prn = path("site.PRN");
  {
    JobProgram p({"answer 1", "dialog " + prn});
    test::fixture_points(p);
    EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::FinishComputation);
    EXPECT_EQ(test::read_file(prn), test::read_file(kGolden + "job.PRN"));
    EXPECT_TRUE(fs::exists(path("site.SEN")));
  }
  // The job in memory was never saved: the read in place asks first, and is told to go on
  // without saving.
  JobProgram q({"answer 3", "msgbox cancel", "msgbox ok", "dialog " + prn});
  q.set_point(7, "OLD", 1, 1, 1, "");
  TableWrites::count(q.k.points.point_count, 7);
  EXPECT_EQ(q.run([&] { prn_file_menu(q.k); }), Entry::AfterPointFileRead);
  EXPECT_EQ(q.k.points.point_count, 3);
  EXPECT_EQ(q.k.points.point_names[7], " 7");
  EXPECT_EQ(q.k.settings.ZA, "site");
  EXPECT_EQ(q.k.lines.line_file_loaded, 1);
  EXPECT_EQ(q.k.work.grid_scale_factor, 1);
  EXPECT_TRUE(fs::exists(q.k.work.work_folder + "K.D"));
}

TEST_F(Menu, WriteSelectionPutsAnOldLineFileAside) {
  // The chosen points get no line file; an old one of that name would lend them its
  // codes and lines at the next load, so it is kept as part.SEN~ instead.
  std::string prn = path("part.PRN");
  test::write_file(path("part.SEN"), "keep");
  JobProgram p({"answer 2", "dialog " + prn, "answer 3", "answer 1", "answer"});
  test::fixture_points(p);
  EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::FinishComputation);
  EXPECT_FALSE(fs::exists(path("part.SEN")));
  EXPECT_EQ(test::read_file(path("part.SEN~")), "keep");
  std::string golden = test::read_file(kGolden + "job.PRN");
  std::size_t l2 = golden.find("\r\n") + 2, l3 = golden.find("\r\n", l2) + 2;
  EXPECT_EQ(test::read_file(prn),
            golden.substr(l3).substr(0, golden.size() - l3 - 3) + golden.substr(0, l2) + "\x1a\r\n");
}

TEST_F(Menu, ChoosingThePointsByASavedListWritesTheChosenFile) {
  // The list is read through the open dialog; the save still goes to the file chosen
  // for it, and the list stays as it was.
  std::string out = path("out.PRN"), list = path("list.DD");
  test::write_file(list, "3\r\n1\r\n");
  JobProgram p({"answer 2", "dialog " + out, "answer F", "dialog " + list, "answer"});
  test::fixture_points(p);
  EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::FinishComputation);
  EXPECT_EQ(test::read_file(list), "3\r\n1\r\n");
  EXPECT_FALSE(fs::exists(list + "~"));
  std::string golden = test::read_file(kGolden + "job.PRN");
  std::size_t l2 = golden.find("\r\n") + 2, l3 = golden.find("\r\n", l2) + 2;
  EXPECT_EQ(test::read_file(out),
            golden.substr(l3).substr(0, golden.size() - l3 - 3) + golden.substr(0, l2) + "\x1a\r\n");
  // Chosen points are a file of their own: the job keeps its name.
  EXPECT_EQ(p.k.settings.ZA, "JOB");
}

// A list asked for by another name whose ".DD" is not there is named with its file, as a
// missing job file is; nothing is saved and the old file stays.
TEST_F(Menu, AMissingPointListIsNamed) {
  std::string out = path("out.PRN"), other = path("other.PRN");
  test::write_file(out, "OLD 1 2 3\r\n\x1a\r\n");
  test::write_file(other, "X 1 2 3\r\n\x1a\r\n");
  JobProgram p({"answer 2", "dialog " + out, "answer F", "dialog " + other, "answer"});
  test::fixture_points(p);
  EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::RepeatLastProgram);
  p.pf.files.close_all();
  const std::string screen = test::sjis(p.backend.transcript());
  EXPECT_NE(screen.find(" ファイルがありません: " + path("other.DD")), std::string::npos)
      << test::utf8(screen);
  EXPECT_EQ(screen.find("エラー"), std::string::npos) << test::utf8(screen);
  EXPECT_EQ(test::read_file(out), "OLD 1 2 3\r\n\x1a\r\n");
}

TEST_F(Menu, ValuesThatDoNotFitTheirFieldsAreRefusedAndEveryOtherReadsBackAsSaved) {
  struct Case {
    double x, y, z;
    bool fits;
  };
  const Case cases[] = {
      {123456789.5, 2, 200, false}, {99999999.9999, -9999999.9999, 0.5, true},
      {-10000000, 1, 1, false},     {99999999.99996, 1, 1, false},  // rounds to 100000000
      {1, 2, -12345678.25, false},  {0.00004, -1.23456, 12345.67891, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    std::string prn = path("site.PRN");
    test::write_file(prn, "OLD 1 2 3\r\n\x1a\r\n");
    JobProgram p({"answer 1", "dialog " + prn, "answer"});
    p.set_point(1, "K1", 10, 20, 30, "");
    p.set_point(2, "BIG", c.x, c.y, c.z, "");
    TableWrites::count(p.k.points.point_count, 2);
    EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::FinishComputation);
    p.pf.files.close_all();
    std::string screen = test::sjis(p.backend.transcript());
    if (!c.fits) {
      EXPECT_EQ(test::read_file(prn), "OLD 1 2 3\r\n\x1a\r\n");
      EXPECT_NE(screen.find(std::string("書けない点があります")), std::string::npos);
      EXPECT_NE(screen.find(" BIG "), std::string::npos);
      EXPECT_EQ(screen.find(" K1 "), std::string::npos);
      continue;
    }
    JobProgram q;
    q.k.work.point_index = 1;
    read_point_text(q.k, test::read_file(prn));
    ASSERT_EQ(q.k.points.point_count, 2);
    EXPECT_EQ(q.k.points.point_names[2], "BIG");
    // Half-up to 4 decimals, worked out by hand.
    const double want[3][3] = {{99999999.9999, -9999999.9999, 0.5}, {0.0000, -1.2346, 12345.6789}};
    const double* w = want[c.x > 1 ? 0 : 1];
    EXPECT_DOUBLE_EQ(q.k.points.point_x[2], w[0]);
    EXPECT_DOUBLE_EQ(q.k.points.point_y[2], w[1]);
    EXPECT_DOUBLE_EQ(q.k.points.point_z[2], w[2]);
  }
}

// Every point as saved reads back as the point it is: a name the reader would cut at a
// blank, comma or tab, or a point of no name, is saved under one that reads back
// unchanged, and the screen tells which.
TEST_F(Menu, NamesThatWouldNotReadBackAreSavedUnderNamesThatDoAndSaySo) {
  struct Case {
    std::string name, written;
  };
  const Case cases[] = {
      {"K1", "K1"},
      {"0", "0"},
      {"00", "00"},
      {"0000", "0000"},
      {"", "5"},
      {"\x81\x40", "6"},
      {"NO 5", "NO_5"},
      {"A,B", "A_B"},
      {"T\tX", "T_X"},
      {"0012", "0012"},
      {"点 名", "点_名"},
      // A lead byte with no trail byte after it (half a character) is written "_" and does
      // not take the blank or comma along; the second name written so is one no other
      // point bears.
      {"A\x82 B", "A__B"},
      {"A\x82,B", "A__B_1"},
  };
  std::vector<std::string> names, written;
  for (const Case& c : cases) {
    names.push_back(c.name);
    written.push_back(c.written);
  }
  std::string prn = path("names.PRN");
  JobProgram p({"answer 1", "dialog " + prn, "answer"});
  test::set_named_points(p, names);
  EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::FinishComputation);
  const std::string screen = test::sjis(p.backend.transcript());
  EXPECT_NE(screen.find(std::string("NO 5 → NO_5")), std::string::npos) << test::utf8(screen);
  EXPECT_NE(screen.find(std::string("(名前なし) → 5")), std::string::npos) << test::utf8(screen);
  // A name of zeros reads back as it is written.
  EXPECT_EQ(screen.find(std::string("0000 →")), std::string::npos) << test::utf8(screen);
  EXPECT_EQ(screen.find(std::string("K1 →")), std::string::npos);
  JobProgram q;
  q.k.work.point_index = 1;
  read_point_text(q.k, test::read_file(prn));
  ASSERT_EQ(q.k.points.point_count, static_cast<double>(written.size()));
  test::expect_named_points(q, written);
  // The job keeps its own names.
  EXPECT_EQ(p.k.points.point_names[7], "NO 5");
}

// A job of awkward values, names and codes saved as a point file and as a SIMA file,
// each with its line file: the bytes are pinned by their digests, taken from the program
// as it saved before its writers took their quicker roads, which must leave every byte
// as it was. The values: both zeros, halves of the last decimal and the neighbours of the
// rounding's boundaries (where the rounding carries across a digit), the widest values
// that fit, values far below a unit of the last decimal, thirds (the name "0" is written
// as "0" since names of zeros are read back as written); the names: names to be
// renamed, full-width and long ones, a numbered name and an empty slot; the codes: empty,
// with blanks, long and double-byte; and lines with long names, arcs, wide numbers and a
// repeated segment.
TEST_F(Menu, AJobOfAwkwardValuesSavesTheSameBytes) {
  const double values[] = {-0.0,
                           0.0,
                           9.99995,
                           -9.99995,
                           99.99995,
                           999.99995,
                           -99999.99995,
                           9999999.99995,
                           -999999.99995,
                           99999999.9999,
                           -9999999.9999,
                           99999999.99994,
                           0.00005,
                           -0.00005,
                           0.0000499,
                           -0.0000499,
                           9.9999499,
                           -9.9999499,
                           std::nextafter(9.9999499, 0.0),
                           std::nextafter(9.9999499, 20.0),
                           1.00005,
                           std::nextafter(1.00005, 0.0),
                           std::nextafter(1.00005, 2.0),
                           0.0000005,
                           -0.0000005,
                           1.2345675,
                           1e-300,
                           -1e-300,
                           5e-324,
                           1.0 / 3,
                           -2000.0 / 3,
                           0.1 + 0.2,
                           123456.78905,
                           99999,
                           -99999,
                           99998.99995,
                           1e7,
                           12345678.9,
                           0.5,
                           -2.5,
                           std::ldexp(1.0, -20),
                           -std::ldexp(12345.0, -17)};
  const double heights[] = {-0.0,         0.0,    9.99995, -999.99995, 999999.99994,
                            -99999.99995, 1e-300, 1.0 / 3, 0.00005,    -0.0000499};
  const char* const names[] = {"K1",
                               "NO 5",
                               "0",
                               "",
                               "A,B",
                               "T\tX",
                               "基準点１",
                               "基準点　１",
                               "　全角前",
                               " 12",
                               "ABCDEFGHIJKLMNOP",
                               "ABCDEFGHIJKLMNOPQRSTU",
                               "境界杭境界杭境界杭",
                               "ｱｲｳ",
                               "A\x82 B",
                               "AB\x82",
                               "0012",
                               "  P7"};
  const std::string codes[] = {"", " 13ABC", "90", "9", "コード", "1\x82 ", std::string(60, 'C')};
  const long n_values = static_cast<long>(std::size(values));
  auto job = [&](JobProgram& p) {
    long n = 0;
    for (long j = 0; j < n_values; ++j) {
      ++n;
      const std::string name = j < static_cast<long>(std::size(names)) ? names[j] : "P" + std::to_string(j);
      const long c = j % static_cast<long>(std::size(codes));
      p.set_point(n, name, values[j], values[(j * 5 + 3) % n_values], heights[j % std::size(heights)],
                  codes[c]);
    }
    TableWrites::count(p.k.points.point_count, static_cast<double>(n + 1));  // the last slot empty
    p.add_vertex(1, "K1", 9, 1);
    p.add_vertex(2, "NO 5", 1, 15, "R=10.5");
    p.add_vertex(12, "ABCDEFGHIJKLMNOPQRSTU", 2, 3);
    p.add_vertex(13, "境界杭境界杭境界杭", 9, 99);
    p.add_vertex(1, "K1", 1, 99);
    p.add_vertex(7, "基準点１", 9, 100);
    p.add_vertex(8, "基準点　１", 3, 1, "0.5D+03");
    p.add_vertex(7, "基準点１", 9, 1);
    p.add_vertex(8, "基準点　１", 3, 1);
  };
  auto fnv = [](const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 1099511628211ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(buf);
  };
  {
    JobProgram p({"answer 1", "dialog " + path("odd.PRN"), "answer"});
    job(p);
    EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::FinishComputation);
    EXPECT_EQ(fnv(test::read_file(path("odd.PRN"))), "c440698fd8fb6575") << test::read_file(path("odd.PRN"));
    // The vertex "NO 5" is written "NO_5", as the point file writes that name; the layer
    // 100 that no vertex record holds is written as the reader takes it (1), and said.
    EXPECT_EQ(fnv(test::read_file(path("odd.SEN"))), "1c6d11a2aa9ae040") << test::read_file(path("odd.SEN"));
  }
  JobProgram p({"answer 1.1", "dialog " + path("odd.SIM"), "answer"});
  job(p);
  EXPECT_EQ(p.run([&] { sima_file_menu(p.k); }), Entry::Program);
  // Six decimals of a figure on a half of the seventh go up, as every printed figure's:
  // 1.2345675 is written 1.234568 and -0.0000005 -0.000001.
  EXPECT_EQ(fnv(test::read_file(path("odd.SIM"))), "682e4887c7e021e6") << test::read_file(path("odd.SIM"));
  EXPECT_EQ(fnv(test::read_file(path("odd.SEN"))), "1c6d11a2aa9ae040") << test::read_file(path("odd.SEN"));
}

TEST_F(Menu, AppendKeepsTheTableAndReadsNoLineFile) {
  std::string prn = path("more.PRN");
  test::write_file(prn, "Q1 1 2 3 13\r\nQ2 4 5 6 03\r\n\x1a\r\n");
  test::write_file(path("more.SEN"), "*77\r\n\x03\r\n");
  JobProgram p({"answer 4", "dialog " + prn});
  test::fixture_points(p);
  p.k.settings.ZA = "JOB";
  p.add_vertex(1, "A1", 9, 1);
  std::string kd = p.k.work.work_folder + "K.D";
  test::write_file(kd, "D00, 1 ,X,Y,\r\n");
  EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::AfterPointFileRead);
  EXPECT_EQ(p.k.points.point_count, 5);
  EXPECT_EQ(p.k.points.point_names[1], "A1");
  EXPECT_EQ(p.k.points.point_names[4], "Q1");
  EXPECT_EQ(p.k.points.point_codes[4], "13");
  EXPECT_EQ(p.k.lines.line_file_loaded, 0);
  EXPECT_EQ(p.k.lines.line_vertex_count, 3);  // the old one and two from the codes
  EXPECT_EQ(p.k.lines.line_vertex_point[3], 5);
  EXPECT_EQ(test::read_file(kd), "D00, 1 ,X,Y,\r\n");
}

TEST_F(Menu, CancelAndOtherAnswersGoBackToTheCoordinateMenu) {
  // The read in place first asks about the job's points, never saved here.
  for (std::vector<std::string> script :
       {std::vector<std::string>{"answer 3", "msgbox cancel", "msgbox ok", "dialog cancel"},
        {"answer 1", "dialog cancel"},
        {"answer"},
        {"answer Q"},
        {"answer -1", "answer"},  // a negative item was error 5: asked again
        {"answer 6", "answer"},   // no item: asked again
        {"answer 5", "dialog cancel"}}) {
    JobProgram p(script);
    test::fixture_points(p);
    EXPECT_EQ(p.run([&] { prn_file_menu(p.k); }), Entry::Program) << script[0];
    EXPECT_EQ(p.jump_arg, 5);
    EXPECT_EQ(p.k.points.point_count, 3);
  }
}

}  // namespace
}  // namespace kal
