// The connection-line file and the route file: golden bytes, the marking of repeated
// segments, route and vertical records up to their end marks, the profile settings,
// re-linking by name, damaged files, and a whole job saved and loaded again.
#include "drawing/line_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <utility>

#include "frame/frame.h"
#include "platform/record_tables.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::JobProgram;

using test::kGolden;

void fixture_job(JobProgram& p) {
  test::fixture_points(p);
  p.add_vertex(1, "A1", 9, 1);
  p.add_vertex(3, "基準点1", 1, 2);
  p.k.lines.line_count_saved = 2;
  set_route_value(p.k.route, 0, 0);
  set_route_label(p.k.route, 0, "始点追加距離");
  set_route_value(p.k.route, 1, 20);
  set_route_label(p.k.route, 1, "測点間隔");
  set_alignment_value(p.k.route, 1, 100);
  p.k.work.direction_angle = 1;
  p.k.work.first_attribute_point = 1;
  p.k.work.first_line_record = 1;
}

TEST(LineFile, WritesTheGoldenFile) {
  JobProgram p;
  fixture_job(p);
  p.choose(p.home.str() + "job.PRN");
  write_line_file(p.k);
  EXPECT_EQ(test::read_file(p.home.str() + "job.SEN"), test::read_file(kGolden + "job.SEN"));
  EXPECT_FALSE(p.pf.files.is_open(1));
}

// Codes, arcs and names of any length are written whole (a name cut to its 16 bytes in
// the line file), in the point file and the line file alike.
TEST(LineFile, LongCodesArcsAndNamesAreWrittenWhole) {
  JobProgram p;
  const std::string code(300, 'C'), arc = "R=" + std::string(298, '5'), name = "ABCDEFGHIJKLMNOPQRST";
  p.set_point(1, "K1", 1, 2, 3, code);
  p.set_point(2, name, 4, -5, 0.5, "90");
  TableWrites::count(p.k.points.point_count, 2);
  p.add_vertex(1, "K1", 9, 1, arc);
  p.add_vertex(2, name, 1, 2, "R=5");
  p.add_vertex(1, "K1", 1, 2);
  p.k.lines.line_count_saved = 3;
  p.k.work.direction_angle = 1;
  p.k.work.first_attribute_point = 1;
  p.k.work.first_line_record = 1;
  test::select_all(p.k, 2);
  const std::string prn = p.home.str() + "long.PRN";
  p.choose(prn);
  p.pf.files.open(prn, FileMode::Output, 1);
  write_point_file(p.k);
  p.pf.files.close({1});
  write_line_file(p.k);
  EXPECT_EQ(test::read_file(prn), "K1                      1.0000        2.0000        3.0000 " + code +
                                      "\r\n" + name +
                                      "        4.0000       -5.0000        0.5000 90\r\n\x1a\r\n");
  EXPECT_EQ(test::read_file(p.home.str() + "long.SEN"),
            "*" + code + "\r\n*90\r\n'    1=K1               9  1 " + arc +
                "\r\n'    2=ABCDEFGHIJKLMNOP 1  2 R=5\r\n" + "'    1=K1               1  2 \r\n\x03\r\n");
}

// The usual vertex, written straight for speed, gives the bytes its table places (and
// the table's own road gives them too, without a word): the columns are hand-placed here
// once, as the file has always held them.
TEST(LineFile, TheUsualVertexIsWrittenAsItsTablePlacesIt) {
  struct Case {
    const char* what;
    std::int16_t point;
    std::string name;
    std::int16_t type, layer;
    std::string arc, bytes;
  };
  const Case cases[] = {
      {"typical", 12, "K1", 1, 2, "", "'   12=K1               1  2 "},
      {"a negative number", -9999, "N1", 0, 1, "", "'-9999=N1               0  1 "},
      {"layer 15, the widest number", 32767, "A", 9, 15, "", "'32767=A                9 15 "},
      {"a double-byte name of 16 bytes", 3, "境界杭境界杭境界", 1, 3, "", "'    3=境界杭境界杭境界 1  3 "},
      {"an arc", 4, "ABCDEFGHIJKLMNOP", 2, 4, "-12.5", "'    4=ABCDEFGHIJKLMNOP 2  4 -12.5"},
      {"no name, a long arc", 0, "", 9, 1, std::string(240, '5'),
       "'    0=                 9  1 " + std::string(240, '5')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sjis name = c.name;
    char bytes[64];
    const char* end = put_usual_vertex(bytes, c.point, name, c.type, c.layer);
    ASSERT_NE(end, nullptr);
    Sjis table;
    ASSERT_FALSE(write_record(records::kLineVertex,
                              std::vector<Sjis>{"'", std::to_string(c.point), "=", name,
                                                std::to_string(c.type), std::to_string(c.layer), c.arc},
                              table));
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), end) + c.arc, table);
    EXPECT_EQ(table, c.bytes);
    std::vector<Sjis> told;
    EXPECT_EQ(vertex_record_by_table(c.point, name, c.type, c.layer, c.arc, told), table);
    EXPECT_TRUE(told.empty());
  }
  // What the straight road leaves to the table: a name past its field, a number past
  // its columns.
  char bytes[64];
  EXPECT_EQ(put_usual_vertex(bytes, 1, "ABCDEFGHIJKLMNOPQ", 1, 1), nullptr);
  EXPECT_EQ(put_usual_vertex(bytes, -10000, "A", 1, 1), nullptr);
  EXPECT_EQ(put_usual_vertex(bytes, 1, "A", 10, 1), nullptr);
  EXPECT_EQ(put_usual_vertex(bytes, 1, "A", -1, 1), nullptr);
  EXPECT_EQ(put_usual_vertex(bytes, 1, "A", 1, 100), nullptr);
  EXPECT_EQ(put_usual_vertex(bytes, 1, "A", 1, -10), nullptr);
}

// A vertex that the usual record cannot hold as it stands goes through the table: a name
// past its 16 bytes is shortened at a character boundary (as the file always held it) and
// read back onto its point by its number; a line type or a layer past its columns is
// written as the reader takes one it cannot read (9, 1); a point number past its columns
// leaves the vertex out and breaks its line there. Each but the name's cut (the name comes
// back whole from its point) is said with the value's text, and the file reads back to the
// same line without a word.
TEST(LineFile, AnUnusualVertexIsWrittenByItsTableAndSaid) {
  const std::string long_name = "ABCDEFGHIJKLMNOPQ", across = "ABCDEFGHIJKLMNO境";
  const std::string names[] = {long_name, across, "C", "D", "E", "F"};
  auto points = [&](JobProgram& p) {
    for (long i = 1; i <= 6; ++i) p.set_point(i, names[i - 1], static_cast<double>(i), 0, 0, "");
    TableWrites::count(p.k.points.point_count, 6);
  };
  JobProgram p;
  points(p);
  p.add_vertex(1, long_name, 9, 1);
  p.add_vertex(2, across, 1, 2, "R=5");
  p.add_vertex(3, "C", 10, 3);
  p.add_vertex(4, "D", 1, 100);
  p.add_vertex(-10000, "", 1, 1);
  p.add_vertex(5, "E", 1, 2);
  p.add_vertex(6, "F", 1, 2);
  p.k.work.direction_angle = 1;
  p.k.work.first_attribute_point = 1;
  p.k.work.first_line_record = 1;
  p.choose(p.home.str() + "odd.PRN");
  write_line_file(p.k);
  const std::string sen = test::read_file(p.home.str() + "odd.SEN");
  EXPECT_EQ(sen,
            "*\r\n*\r\n*\r\n*\r\n*\r\n*\r\n"
            "'    1=ABCDEFGHIJKLMNOP 9  1 \r\n"
            "'    2=ABCDEFGHIJKLMNO  1  2 R=5\r\n"
            "'    3=C                9  3 \r\n"
            "'    4=D                1  1 \r\n"
            "'    5=E                9  2 \r\n"
            "'    6=F                1  2 \r\n\x03\r\n");
  const std::string said = test::sjis(p.backend.transcript());
  // (The names come back whole from their points: their cut is not said.)
  EXPECT_EQ(said.find("縮めました"), std::string::npos) << test::utf8(said);
  const std::string told[] = {"線種 10 は 1 バイトの欄に入りません（9 (線なし) と書きました）",
                              "レイヤー 100 は 2 バイトの欄に入りません（1 と書きました）",
                              "点番号 -10000 は 5 バイトの欄に入りません（この点を結線から外しました）"};
  for (const std::string& words : told)
    EXPECT_NE(said.find(words), std::string::npos) << test::utf8(words) << "\n" << test::utf8(said);
  JobProgram q;
  points(q);
  ReadReport report;
  ASSERT_EQ(read_line_records(q.k, sen, true, report).vertices, 6);
  EXPECT_TRUE(report.notes.empty()) << test::utf8(report.notes.front());
  const LineStore& l = q.k.lines;
  const std::int16_t types[] = {9, 1, 9, 1, 9, 1}, layers[] = {1, 2, 3, 1, 2, 2};
  for (long v = 1; v <= 6; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(l.line_vertex_point[v], v);
    EXPECT_EQ(l.line_vertex_name[v], names[v - 1]);
    EXPECT_EQ(l.line_vertex_type[v], types[v - 1]);
    EXPECT_EQ(l.line_vertex_layer[v], layers[v - 1]);
    EXPECT_EQ(l.line_vertex_arc[v], v == 2 ? "R=5" : "");
  }
}

// The old segments against every new vertex, as each pair was once compared.
std::vector<int> marked_by_pairs(std::vector<std::string> names, std::vector<int> types,
                                 std::vector<int> layers, long saved) {
  long count = static_cast<long>(names.size()) - 1;
  for (long a = 1; a <= saved; ++a)
    for (long b = saved + 1; b <= count; ++b) {
      if (layers[b] != layers[a]) continue;
      if (types[b] == types[a] && names[a - 1] == names[b - 1] && names[a] == names[b]) types[b] = 9;
      if (types[b] == types[a] && names[a] == names[b - 1] && names[a - 1] == names[b]) types[b] = 9;
    }
  return types;
}

TEST(LineFile, RepeatedSegmentsAsEveryPairGivesThem) {
  std::mt19937 rng(17);
  const char* pool[] = {"A", "B", "C", "D"};
  for (int round = 0; round < 40; ++round) {
    JobProgram p;
    test::fixture_points(p);
    long count = 2 + static_cast<long>(rng() % 30), saved = 1 + static_cast<long>(rng() % (count - 1));
    std::vector<std::string> names(1, "");
    std::vector<int> types(1, 0), layers(1, 0);
    for (long v = 1; v <= count; ++v) {
      names.push_back(pool[rng() % 4]);
      types.push_back(rng() % 3 == 0 ? 9 : 1 + static_cast<int>(rng() % 2));
      layers.push_back(1 + static_cast<int>(rng() % 2));
      p.add_vertex(1, names.back(), types.back(), layers.back());
    }
    p.k.lines.line_count_saved = static_cast<double>(saved);
    p.k.work.direction_angle = 1;
    p.k.work.first_attribute_point = 1;
    p.k.work.first_line_record = 1;
    p.choose(p.home.str() + "job.PRN");
    write_line_file(p.k);
    std::vector<int> want = marked_by_pairs(names, types, layers, saved);
    for (long v = 1; v <= count; ++v) ASSERT_EQ(p.k.lines.line_vertex_type[v], want[v]) << round << " " << v;
  }
}

// A segment drawn since the last save repeats an old one only as the same line: an arc
// between the same two names is another line than the straight, and an arc drawn the
// other way round bends to the other side. A repeat turns pen-up (9), anything else
// keeps its type.
TEST(LineFile, ANewSegmentRepeatsAnOldOneOnlyWithTheSameArc) {
  struct Case {
    const char* what;
    const char *old_from, *old_to, *old_arc;
    const char *new_from, *new_to, *new_arc;
    int type;  // the new segment's type after the save
  };
  const Case cases[] = {
      {"straight again", "A", "B", "", "A", "B", "", 9},
      {"straight the other way", "A", "B", "", "B", "A", "", 9},
      {"arc after a straight", "A", "B", "", "A", "B", "R=5", 1},
      {"straight after an arc", "A", "B", "R=5", "A", "B", "", 1},
      {"the same arc", "A", "B", "R=5", "A", "B", "R=5", 9},
      {"the arc the other way", "A", "B", "R=5", "B", "A", "R=5", 1},
      {"another radius", "A", "B", "R=5", "A", "B", "R=6", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobProgram p;
    p.set_point(1, "A", 0, 0, 0, "");
    p.set_point(2, "B", 0, 10, 0, "");
    TableWrites::count(p.k.points.point_count, 2);
    auto number = [](const char* name) { return name[0] == 'A' ? 1 : 2; };
    p.add_vertex(number(c.old_from), c.old_from, 9, 1);
    p.add_vertex(number(c.old_to), c.old_to, 1, 1, c.old_arc);
    p.add_vertex(number(c.new_from), c.new_from, 9, 1);
    p.add_vertex(number(c.new_to), c.new_to, 1, 1, c.new_arc);
    p.k.lines.line_count_saved = 2;
    p.k.work.direction_angle = 1;
    p.k.work.first_attribute_point = 1;
    p.k.work.first_line_record = 1;
    p.choose(p.home.str() + "job.PRN");
    write_line_file(p.k);
    EXPECT_EQ(p.k.lines.line_vertex_type[4], c.type);
    EXPECT_EQ(p.k.lines.line_vertex_arc[4], c.new_arc);
  }
}

// The short road for vertex records as this program writes them gives the number, name,
// type and layer the general reading gives, without a note, and leaves every record it
// is not sure of to that reading: records as written with numbers, types and layers in
// and out of range, then the same records with one byte changed, put in or taken out.
TEST(LineFile, WrittenVertexRecordsReadByTheShortRoadAsByTheGeneralOne) {
  std::mt19937 rng(1213);
  static const char* const names[] = {"T1", "基準点12", "ABCDEFGHIJKLMNOP",   "　A",    "A　", "A\x81",
                                      "",   "0012",     "基準点１２３４５６", "X\x88Y", "A B"};
  static const long numbers[] = {0, 1, 7, 99, 9999, 32767, 32768, 99999, -1, -9999, -32768};
  static const char kBytes[] = {' ', '-', '+', '.', '0', '5', '9', 'E', '\x81', '=', 'x'};
  long short_road = 0, records = 0;
  auto check = [&](const std::string& line) {
    ++records;
    VertexFields fast;
    if (!read_written_vertex_record(line, fast)) return;
    ++short_road;
    ReadReport report;
    VertexFields general;
    ASSERT_TRUE(read_vertex_record(line, 1, report, general)) << line;
    EXPECT_TRUE(report.notes.empty()) << line;
    EXPECT_EQ(fast.point, general.point) << line;
    EXPECT_EQ(fast.name, general.name) << line;
    EXPECT_EQ(fast.type, general.type) << line;
    EXPECT_EQ(fast.layer, general.layer) << line;
    EXPECT_EQ(fast.arc, general.arc) << line;
  };
  for (int i = 0; i < 40000; ++i) {
    const long number = i % 3 == 0 ? numbers[rng() % std::size(numbers)] : static_cast<long>(rng() % 40000);
    const long type = rng() % 11, layer = rng() % 20;
    char buf[80];
    std::snprintf(buf, sizeof buf, "'%5ld=%-16s%2ld%3ld", number, names[rng() % std::size(names)], type,
                  layer);
    std::string line = buf;
    check(line);
    const std::size_t at = rng() % line.size();
    switch (rng() % 3) {
      case 0:
        line[at] = kBytes[rng() % std::size(kBytes)];
        break;
      case 1:
        line.insert(at, 1, kBytes[rng() % std::size(kBytes)]);
        break;
      default:
        line.erase(at, 1);
    }
    check(line);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(short_road, records / 4);
  EXPECT_LT(short_road, records * 9 / 10);
}

TEST(LineFile, ReadsTheGoldenFile) {
  JobProgram p;
  test::fixture_points(p);
  test::write_file(p.home.path() / "job.SEN", test::read_file(kGolden + "job.SEN"));
  p.choose(p.home.str() + "job.PRN");
  read_line_file(p.k);
  const LineStore& l = p.k.lines;
  EXPECT_EQ(l.line_file_loaded, 1);
  EXPECT_EQ(l.line_vertex_count, 2);
  EXPECT_EQ(l.line_count_saved, 2);
  EXPECT_EQ(p.k.points.point_codes[1], "13ABC");
  EXPECT_EQ(p.k.points.point_codes[2], "");
  EXPECT_EQ(p.k.points.point_codes[3], "90");
  EXPECT_EQ(l.line_vertex_point[2], 3);
  EXPECT_EQ(l.line_vertex_name[2], "基準点1");
  EXPECT_EQ(l.line_vertex_type[2], 1);
  EXPECT_EQ(l.line_vertex_layer[2], 2);
  EXPECT_EQ(p.k.route.route_data[1], 20);
  EXPECT_EQ(p.k.route.route_labels[1], "測点間隔");
  EXPECT_EQ(p.k.route.vertical_alignment[1], 100);
  EXPECT_EQ(p.k.work.plot_factor, 3);       // point-code records
  EXPECT_EQ(p.k.work.plot_names_flag, 2);   // route records
  EXPECT_EQ(p.k.work.calculation_mode, 2);  // vertical records
}

TEST(LineFile, WrittenOnlyForMenuValueOne) {
  for (double v : {1.0, static_cast<double>(1.1f), 2.0, 0.0}) {
    JobProgram p;
    fixture_job(p);
    p.k.work.direction_angle = v;
    p.choose(p.home.str() + "job.PRN");
    write_line_file(p.k);
    EXPECT_EQ(fs::exists(p.home.path() / "job.SEN"), v < 2 && v >= 1) << v;
  }
}

struct Marking {
  const char* what;
  double saved;
  std::vector<std::tuple<std::string, int, int>> vertices;  // name, type, layer
  std::vector<int> types_after;
};

TEST(LineFile, NewSegmentsRepeatingOldOnesArePenUp) {
  Marking cases[] = {
      {"same direction", 2, {{"A", 9, 1}, {"B", 0, 1}, {"A", 9, 1}, {"B", 0, 1}}, {9, 0, 9, 9}},
      {"reverse direction", 2, {{"A", 9, 1}, {"B", 0, 1}, {"B", 9, 1}, {"A", 0, 1}}, {9, 0, 9, 9}},
      {"other layer", 2, {{"A", 9, 1}, {"B", 0, 1}, {"A", 9, 2}, {"B", 0, 2}}, {9, 0, 9, 0}},
      {"other type", 2, {{"A", 9, 1}, {"B", 0, 1}, {"A", 9, 1}, {"B", 3, 1}}, {9, 0, 9, 3}},
      // Nothing read yet: vertex 1 compared with itself becomes a start, nothing else.
      {"first save", 0, {{"A", 0, 1}, {"B", 0, 1}, {"A", 0, 1}}, {9, 0, 0}},
      {"fewer than saved", 5, {{"A", 0, 1}, {"B", 0, 1}}, {0, 0}},
  };
  for (const Marking& c : cases) {
    JobProgram p;
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
      auto [name, type, layer] = c.vertices[i];
      p.add_vertex(static_cast<long>(i) + 1, name, type, layer);
    }
    p.k.lines.line_count_saved = c.saved;
    p.k.work.direction_angle = 1;
    p.k.work.first_attribute_point = 1;
    p.k.work.first_line_record = 1;
    p.choose(p.home.str() + "m.PRN");
    write_line_file(p.k);
    for (std::size_t i = 0; i < c.types_after.size(); ++i)
      EXPECT_EQ(p.k.lines.line_vertex_type[static_cast<long>(i) + 1], c.types_after[i])
          << c.what << " vertex " << i + 1;
  }
}

TEST(LineFile, LoneVerticesAndSmallStoresWriteNoRecord) {
  JobProgram p;
  p.add_vertex(1, "A", 9, 1);
  p.add_vertex(2, "B", 9, 1);  // lone: followed by a start
  p.add_vertex(3, "C", 9, 1);
  p.add_vertex(4, "D", 0, 1);
  p.add_vertex(5, "E", 9, 1);  // the last one, a start of nothing
  p.k.lines.line_count_saved = 5;
  p.k.work.direction_angle = 1;
  p.k.work.first_attribute_point = 1;
  p.k.work.first_line_record = 1;
  p.choose(p.home.str() + "lone.PRN");
  write_line_file(p.k);
  std::string sen = test::read_file(p.home.path() / "lone.SEN");
  EXPECT_EQ(sen.find("=A "), std::string::npos);
  EXPECT_EQ(sen.find("=B "), std::string::npos);
  EXPECT_NE(sen.find("'    3=C"), std::string::npos);
  EXPECT_NE(sen.find("'    4=D"), std::string::npos);
  EXPECT_EQ(sen.find("=E "), std::string::npos);
  // An empty table writes no point-code record; one vertex writes none.
  JobProgram q;
  q.add_vertex(1, "A", 0, 1);
  q.k.lines.line_count_saved = 1;
  q.k.work.direction_angle = 1;
  q.k.work.first_attribute_point = 1;
  q.k.work.first_line_record = 1;
  q.choose(q.home.str() + "one.PRN");
  write_line_file(q.k);
  EXPECT_EQ(test::read_file(q.home.path() / "one.SEN"), "\x03\r\n");
}

// A route of two IPs without curves, a header of zeros (start chainage 0, interval 0)
// and values with many digits; a vertical alignment that starts at chainage 0, height 0.
void route_job(JobProgram& p) {
  double route[] = {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 3, 0, 0, 0, 4, 9999, 0, 0};
  for (long s = 0; s < 18; ++s) set_route_value(p.k.route, s, route[s]);
  set_route_value(p.k.route, 7, 123.456789012345);
  set_route_value(p.k.route, 8, -12345.6789012345);
  set_route_label(p.k.route, 5, "$ P1          ｽﾀｰﾄ点");
  set_route_label(p.k.route, 7, "R");
  double vertical[] = {0, 0, 0, 100.5, 2.125, 60, 200, 3, 9999};
  for (long s = 0; s < 9; ++s) set_alignment_value(p.k.route, s, vertical[s]);
  set_alignment_value(p.k.route, 1, 0.1);
}

TEST(LineFile, RouteAndVerticalRecordsGoOnToTheirEndMarks) {
  JobProgram p;
  route_job(p);
  std::string rsn = p.home.str() + "r.RSN";
  p.pf.files.open(rsn, FileMode::Output, 1);
  write_line_file_tables(p.k);
  std::string text = test::read_file(rsn);
  EXPECT_EQ(text.substr(0, 19), "/ 0              \r\n");
  EXPECT_NE(text.find("/-12345.6789012345 \r\n"), std::string::npos);  // 16 bytes, then a blank
  EXPECT_NE(text.find("/ 9999           \r\n^"), std::string::npos);
  EXPECT_NE(text.find("^ 9999 \r\n\x03\r\n"), std::string::npos);

  JobProgram q;
  ReadReport report;
  LineFileCounts n = read_line_records(q.k, text, false, report);
  EXPECT_TRUE(report.notes.empty());
  EXPECT_EQ(n.route, 16);
  EXPECT_EQ(n.vertical, 9);
  for (long s = 0; s < 18; ++s) EXPECT_EQ(q.k.route.route_data[s], p.k.route.route_data[s]) << s;
  for (long s = 0; s < 9; ++s)
    EXPECT_EQ(q.k.route.vertical_alignment[s], p.k.route.vertical_alignment[s]) << s;
  EXPECT_EQ(q.k.route.route_labels[5], "$ P1          ｽﾀｰﾄ点");
  EXPECT_EQ(q.k.route.route_labels[7], "R");
}

// A route label holds a point's name cut to ten bytes: "ABCDEFGHIJ1" and "ABCDEFGHIJ2"
// share "$ ABCDEFGHIJ". The job's points were renumbered since the alignment file was
// written (its IP at point 3 was ABCDEFGHIJ1, now 2): the file's number names neither
// for sure. Such a slot keeps the file's number while that is one of them, else holds no
// point, never one of them guessed; an alignment file says either, naming the label and
// the points, the job's own line file (its numbers the job's) the point lost alone.
TEST(LineFile, ARouteLabelThatSeveralPointsShareNamesNoneOfThem) {
  struct Case {
    const char* what;
    bool own_line_file;
    const char* ip;   // the IP's number in the file
    double expected;  // the IP slot after the read
    bool told;
  };
  const Case cases[] = {
      {"alignment file, number on one of them", false, "3", 3, true},
      {"alignment file, number on another point", false, "5", 0, true},
      {"own line file, number on one of them", true, "3", 3, false},
      {"own line file, number on another point", true, "5", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobProgram p;
    p.set_point(1, "S", 0, 0, 0, "");
    p.set_point(2, "ABCDEFGHIJ1", 100, 0, 0, "");
    p.set_point(3, "ABCDEFGHIJ2", 100, 100, 0, "");
    p.set_point(4, "E", 200, 100, 0, "");
    p.set_point(5, "F", 300, 100, 0, "");
    TableWrites::count(p.k.points.point_count, 5);
    const std::string text =
        "/ 0              \r\n/ 20             \r\n/ 1              \r\n"
        "/ 0              \r\n/ 1000           \r\n/ 1              $ S         \r\n"
        "/ " +
        test::pad(c.ip, 15) +
        "$ ABCDEFGHIJIP.1\r\n/ 50             R\r\n/ 0              A1\r\n"
        "/ 0              A2\r\n/ 4              $ E         \r\n/ 9999           \r\n"
        "\x03\r\n";
    ReadReport report;
    read_line_records(p.k, text, c.own_line_file, report);
    EXPECT_EQ(p.k.route.route_data[6], c.expected);
    EXPECT_EQ(p.k.route.route_data[5], 1);
    EXPECT_EQ(p.k.route.route_data[10], 4);
    if (!c.told) {
      EXPECT_TRUE(report.notes.empty());
      continue;
    }
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(report.notes[0].rfind(" 7行目: ", 0), 0u) << report.notes[0];  // the IP's line
    EXPECT_NE(report.notes[0].find("$ ABCDEFGHIJIP.1"), std::string::npos) << report.notes[0];
    EXPECT_NE(report.notes[0].find("ABCDEFGHIJ1, ABCDEFGHIJ2"), std::string::npos) << report.notes[0];
  }
}

TEST(LineFile, ProfileSettingsRoundTrip) {
  JobProgram p;
  RouteTables& r = p.k.route;
  Work& w = p.k.work;
  w.profile_drawing_on = 1;
  double* fields[] = {
      &r.profile_datum_level,      &r.profile_dl_sheet_pos,     &r.profile_round_step,
      &r.profile_table_bottom,     &r.profile_reserved_1,       &r.profile_setting_b,
      &r.profile_setting_c,        &r.profile_setting_d,        &w.profile_vertical_scale,
      &w.profile_horizontal_scale, &w.view_axis_ratio,          &r.profile_start_margin,
      &r.profile_end_margin,       &r.profile_last_row,         &r.profile_settings_initialised,
      &r.profile_start_chainage,   &r.profile_end_chainage,     &r.profile_reserved_2,
      &r.profile_dl_line_spacing,  &r.profile_item_spacing,     &r.profile_setting_e,
      &r.profile_text_size,        &r.profile_text_width,       &r.profile_scale_top,
      &r.profile_setting_f,        &r.profile_leader_length,    &r.profile_aux_interval,
      &r.profile_setting_g,        &r.profile_plus_stake_names, &r.profile_flag_numbers};
  double v = 0.1;
  for (double* f : fields) *f = (v += 1.25);
  // The last row a whole row of the editor's, the switch set.
  r.profile_last_row = 16;
  r.profile_settings_initialised = 1;
  r.profile_type_name = "河川";
  for (long j = 0; j <= 16; ++j) {
    p.k.route.profile_item_decimals[j] = static_cast<std::int16_t>(j % 4);
    p.k.route.profile_row_heights[j] = static_cast<std::int16_t>(10 + j);
    p.k.route.profile_row_items[j] = static_cast<std::int16_t>(27 - j);
  }
  std::string rsn = p.home.str() + "p.RSN";
  p.pf.files.open(rsn, FileMode::Output, 1);
  write_line_file_tables(p.k);
  std::string text = test::read_file(rsn);
  EXPECT_EQ(text.substr(0, 27), "~1, 1.35 , 2.6 , 3.85 , 5.1");
  EXPECT_NE(text.find(",河川,"), std::string::npos);
  EXPECT_NE(text.find("~5, 27 , 26 ,"), std::string::npos);

  // The job's line file brings them back.
  JobProgram q;
  ReadReport report;
  read_line_records(q.k, text, true, report);
  EXPECT_TRUE(report.notes.empty()) << (report.notes.empty() ? "" : report.notes[0]);
  // Compare every field through the same list of members.
  std::size_t i = 0;
  for (double* f : fields) {
    std::ptrdiff_t off_r = reinterpret_cast<char*>(f) - reinterpret_cast<char*>(&p.k.route);
    std::ptrdiff_t off_w = reinterpret_cast<char*>(f) - reinterpret_cast<char*>(&p.k.work);
    bool in_route = off_r >= 0 && off_r < static_cast<std::ptrdiff_t>(sizeof(RouteTables));
    const double* g = in_route ? reinterpret_cast<const double*>(reinterpret_cast<char*>(&q.k.route) + off_r)
                               : reinterpret_cast<const double*>(reinterpret_cast<char*>(&q.k.work) + off_w);
    EXPECT_EQ(*g, *f) << "field " << i++;
  }
  EXPECT_EQ(q.k.work.profile_drawing_on, 1);
  EXPECT_EQ(q.k.route.profile_type_name, "河川");
  for (long j = 0; j <= 16; ++j) {
    EXPECT_EQ(q.k.route.profile_item_decimals[j], j % 4);
    EXPECT_EQ(q.k.route.profile_row_heights[j], 10 + j);
    EXPECT_EQ(q.k.route.profile_row_items[j], 27 - j);
  }
  EXPECT_EQ(q.k.route.profile_item_names[0], "空　　白");
  EXPECT_EQ(q.k.route.profile_item_names[27], "擦付拡幅");

  // An alignment file holding the same records leaves the settings of the job reading it.
  JobProgram a;
  const RouteTables before = a.k.route;
  const Work work_before = a.k.work;
  ReadReport alignment_report;
  read_line_records(a.k, text, false, alignment_report);
  EXPECT_TRUE(alignment_report.notes.empty());
  EXPECT_EQ(a.k.route.profile_datum_level, before.profile_datum_level);
  EXPECT_EQ(a.k.route.profile_last_row, before.profile_last_row);
  EXPECT_EQ(a.k.route.profile_type_name, before.profile_type_name);
  EXPECT_EQ(a.k.work.view_axis_ratio, work_before.view_axis_ratio);
  EXPECT_EQ(a.k.work.profile_drawing_on, work_before.profile_drawing_on);
  EXPECT_EQ(a.k.route.profile_item_decimals.raw(), before.profile_item_decimals.raw());
  EXPECT_EQ(a.k.route.profile_row_heights.raw(), before.profile_row_heights.raw());
  EXPECT_EQ(a.k.route.profile_row_items.raw(), before.profile_row_items.raw());
}

// The values a drawing works out for itself at the far ends of what a sheet holds (a datum
// of 1E150 at 1:0.1 puts the datum line 1E154 mm up the sheet) are saved as the values the
// reader gives them, so the file reads back without a word; every other field as it is.
TEST(LineFile, NoValueIsSavedThatTheReaderRefuses) {
  JobProgram p;
  RouteTables& r = p.k.route;
  p.k.work.profile_drawing_on = 1;
  r.profile_settings_initialised = 1;
  r.profile_datum_level = 1e150;
  r.profile_dl_sheet_pos = (1e150 - 0) / 0.1 * 1000;
  r.profile_table_bottom = r.profile_dl_sheet_pos - 150;
  r.profile_setting_b = r.profile_dl_sheet_pos - 80;
  r.profile_text_size = 2.5;
  r.profile_text_width = 0.7;
  const std::string rsn = p.home.str() + "p.RSN";
  p.pf.files.open(rsn, FileMode::Output, 1);
  write_line_file_tables(p.k);
  const std::string text = test::read_file(rsn);
  JobProgram q;
  ReadReport report;
  read_line_records(q.k, text, true, report);
  EXPECT_TRUE(report.notes.empty()) << (report.notes.empty() ? "" : report.notes[0]) << "\n" << text;
  EXPECT_EQ(q.k.route.profile_datum_level, 1e150);
  EXPECT_EQ(q.k.route.profile_dl_sheet_pos, 0);
  EXPECT_EQ(q.k.route.profile_table_bottom, 0);
  EXPECT_EQ(q.k.route.profile_setting_b, 0);
}

// Each profile field at the edges of what its prompt takes: the edge itself read as it
// is, a step past it named with its line and the field's start value kept.
TEST(LineFile, ProfileValuesAreHeldToWhatTheirPromptsTake) {
  struct Edge {
    const char* record;  // the record with one field replaced by "@"
    const char* value;
    bool taken;
    double (*read)(const Kalvori& k);
    double instead;
  };
  const char* first = "~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , 1 , 20 , 20 , @ \r\n";
  const char* ratio = "~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , @ , 1 , 20 , 20 , 8 \r\n";
  const char* scale = "~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, @ , 1000 , 1 , 1 , 20 , 20 , 8 \r\n";
  const char* on = "~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , @ , 20 , 20 , 8 \r\n";
  const char* spacing = "~2, 1 , 0 , 245.6 , 0 , 5 , @ , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n";
  const char* decimals = "~3, 3 , 3 , 2 , 2 , @ , 3 , 3 , 3 , 3 , 3 , 2 , 3 , 3 , 3 , 3 , 3 , 3 \r\n";
  const char* texts = "~2, 1 , 0 , 245.6 , 0 , 5 , 1 , 2 , @ , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n";
  const char* widths = "~2, 1 , 0 , 245.6 , 0 , 5 , 1 , 2 , 2.4 , @ , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n";
  const char* set_up = "~2, @ , 0 , 245.6 , 0 , 5 , 1 , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n";
  const char* starts = "~2, 1 , @ , 245.6 , 0 , 5 , 1 , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n";
  const char* heights =
      "~4, 15 , @ , 12 , 15 , 15 , 15 , 12 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 \r\n";
  const char* items = "~5, @ , 13 , 12 , 11 , 4 , 3 , 2 , 1 , 10 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n";
  auto last_row = [](const Kalvori& k) { return k.route.profile_last_row; };
  auto axis_ratio = [](const Kalvori& k) { return k.work.view_axis_ratio; };
  auto vertical = [](const Kalvori& k) { return k.work.profile_vertical_scale; };
  auto drawing_on = [](const Kalvori& k) { return k.work.profile_drawing_on; };
  auto item_spacing = [](const Kalvori& k) { return k.route.profile_item_spacing; };
  auto height_decimals = [](const Kalvori& k) {
    return static_cast<double>(k.route.profile_item_decimals[4]);
  };
  auto text_size = [](const Kalvori& k) { return k.route.profile_text_size; };
  auto text_width = [](const Kalvori& k) { return k.route.profile_text_width; };
  auto initialised = [](const Kalvori& k) { return k.route.profile_settings_initialised; };
  auto start = [](const Kalvori& k) { return k.route.profile_start_chainage; };
  auto second_height = [](const Kalvori& k) { return static_cast<double>(k.route.profile_row_heights[1]); };
  auto first_item = [](const Kalvori& k) { return static_cast<double>(k.route.profile_row_items[0]); };
  const Edge edges[] = {
      {first, "20", true, last_row, 0},
      {first, "-1", true, last_row, 0},
      {first, "25", true, last_row, 0},
      {first, "8.5", true, last_row, 0},
      {first, "31", true, last_row, 0},
      {first, "32", false, last_row, 0},
      {first, "-2", false, last_row, 0},
      {ratio, "1000", true, axis_ratio, 1},
      {ratio, ".001", true, axis_ratio, 1},
      {ratio, "-2", true, axis_ratio, 1},
      {ratio, "1000.001", false, axis_ratio, 1},
      {ratio, "0", false, axis_ratio, 1},
      {ratio, ".0009", false, axis_ratio, 1},
      {ratio, "1.7976931348623157D308", false, axis_ratio, 1},
      {scale, "0", true, vertical, 1000},
      {scale, "100000000", true, vertical, 1000},
      {scale, "1D9", false, vertical, 1000},
      {scale, ".01", false, vertical, 1000},
      {on, "2", false, drawing_on, 0},
      {spacing, "100000", true, item_spacing, 0},
      {spacing, "-100000", true, item_spacing, 0},
      {spacing, "100001", false, item_spacing, 0},
      {decimals, "15", true, height_decimals, 0},
      {decimals, "0", true, height_decimals, 0},
      {decimals, "16", false, height_decimals, 0},
      {decimals, "-1", false, height_decimals, 0},
      {texts, "594", true, text_size, 0},
      {texts, ".5", true, text_size, 0},
      {texts, "594.01", false, text_size, static_cast<double>(2.4f)},
      {texts, ".49", false, text_size, static_cast<double>(2.4f)},
      {texts, "-1", false, text_size, static_cast<double>(2.4f)},
      {widths, "100", true, text_width, 0},
      {widths, ".1", true, text_width, 0},
      {widths, "100.1", false, text_width, static_cast<double>(0.7f)},
      {widths, ".09", false, text_width, static_cast<double>(0.7f)},
      {set_up, "2", true, initialised, 0},
      {set_up, "0", true, initialised, 0},
      {starts, "1D150", true, start, 0},
      {starts, "-1D150", true, start, 0},
      {starts, "1.1D150", false, start, 0},
      {heights, "594", true, second_height, 0},
      {heights, "0", true, second_height, 0},
      {heights, "595", false, second_height, 0},
      {heights, "-1", false, second_height, 0},
      {items, "27", true, first_item, 0},
      {items, "28", false, first_item, 0},
  };
  // The file holds the five records: the one with the field at its edge, the other four
  // as the first use gives them.
  const char* ordinary[5] = {
      "~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , 1 , 20 , 20 , 8 \r\n",
      "~2, 1 , 0 , 245.6 , 0 , 5 , 1 , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n",
      "~3, 3 , 3 , 2 , 2 , 2 , 3 , 3 , 3 , 3 , 3 , 2 , 3 , 3 , 3 , 3 , 3 , 3 \r\n",
      "~4, 15 , 12 , 12 , 15 , 15 , 15 , 12 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 \r\n",
      "~5, 14 , 13 , 12 , 11 , 4 , 3 , 2 , 1 , 10 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n"};
  for (const Edge& e : edges) {
    std::string record = e.record;
    record.replace(record.find('@'), 1, e.value);
    SCOPED_TRACE(record);
    JobProgram p;
    p.k.work.view_axis_ratio = 1;
    p.k.work.profile_vertical_scale = 1000;
    ReadReport report;
    std::string text = "*1\r\n";
    for (const char* o : ordinary) text += o[1] == record[1] ? record : std::string(o);
    read_line_records(p.k, text + "\x03\r\n", true, report);
    if (e.taken) {
      EXPECT_TRUE(report.notes.empty()) << (report.notes.empty() ? "" : report.notes[0]);
      EXPECT_EQ(e.read(p.k), full_value(e.value));
    } else {
      ASSERT_EQ(report.notes.size(), 1u);
      const std::string where = " " + std::to_string(record[1] - '0' + 1) + "行目: 縦断設定 ";
      EXPECT_EQ(report.notes[0].substr(0, where.size()), where);
      EXPECT_TRUE(report.notes[0].ends_with(std::string(" にしました: ") + e.value)) << report.notes[0];
      EXPECT_EQ(e.read(p.k), e.instead);
    }
  }
  // A text size and width of 0, written before the settings' first use (which sets them),
  // are read as they are, so that such a file saves the same again.
  {
    JobProgram p;
    ReadReport report;
    read_line_records(p.k,
                      std::string("*1\r\n") + ordinary[0] +
                          "~2, 0 , 0 , 245.6 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n" +
                          ordinary[2] + ordinary[3] + ordinary[4] + "\x03\r\n",
                      true, report);
    EXPECT_TRUE(report.notes.empty());
    EXPECT_EQ(p.k.route.profile_text_size, 0);
    EXPECT_EQ(p.k.route.profile_text_width, 0);
  }
  // A type name longer than the type menu gives is cut to its 10 bytes between characters:
  // 12 bytes of double-byte characters keep the first five (10 bytes), and "A" before
  // them keeps four and "A" (9 bytes) rather than half a character.
  const std::pair<const char*, const char*> names[] = {{"道路道路道路", "道路道路道"},
                                                       {"A道路道路道路", "A道路道路"}};
  for (const auto& [name, cut] : names) {
    JobProgram p;
    ReadReport report;
    read_line_records(p.k,
                      std::string("~1, 95 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,") + name +
                          ", 1000 , 1000 , 1 , 1 , 20 , 20 , 8 \r\n" + ordinary[1] + ordinary[2] +
                          ordinary[3] + ordinary[4] + "\x03\r\n",
                      true, report);
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(p.k.route.profile_type_name, cut);
    EXPECT_EQ(p.k.route.profile_last_row, 8);
  }
}

TEST(LineFile, VerticesAndRoutePointsFindTheirPointsByName) {
  JobProgram p;
  p.set_point(1, "Q", 1, 1, 0, "");
  p.set_point(2, "A1", 2, 2, 0, "");
  p.set_point(3, "P_1", 3, 1, 0, "");  // saved as "P,1": the point file wrote "P_1"
  p.set_point(4, "A_B", 4, 1, 0, "");  // saved as "A B"
  p.set_point(12, " 12", 3, 3, 0, "");
  TableWrites::count(p.k.points.point_count, 12);
  auto vertex = [](int n, const char* name, int type) {
    char line[40];
    std::snprintf(line, sizeof line, "'%5d=%-16s %d  1\r\n", n, name, type);
    return std::string(line);
  };
  std::string text = vertex(1, "A1", 9) +    // point 1 is now "Q": re-linked to 2
                     vertex(5, "GONE", 1) +  // no point of the name: left out, A1 alone dropped
                     vertex(1, "Q", 1) +     // starts the rest of the line
                     vertex(40, "12", 1) +   // a default name, written without its blank
                     vertex(7, "P,1", 9) +   // the names as an earlier save wrote them
                     vertex(9, "A B", 1) + vertex(4, "A_B", 1) +
                     "/ 99             $ A1          ｽﾀｰﾄ点\r\n"
                     "/ 98             $ 12        IP.1      IA=\r\n"
                     "/ 97             $ LONGNAME1 IP.2\r\n"
                     "\x03\r\n";
  ReadReport report;
  LineFileCounts n = read_line_records(p.k, text, true, report);
  ASSERT_EQ(n.vertices, 5);
  const LineStore& l = p.k.lines;
  const int points[] = {1, 12, 3, 4, 4}, types[] = {9, 1, 9, 1, 1};
  const char* names[] = {"Q", "12", "P_1", "A_B", "A_B"};
  for (int v = 1; v <= 5; ++v) {
    EXPECT_EQ(l.line_vertex_point[v], points[v - 1]) << v;
    EXPECT_EQ(l.line_vertex_type[v], types[v - 1]) << v;
    EXPECT_EQ(sjis_trim(l.line_vertex_name[v]), names[v - 1]) << v;
  }
  ASSERT_EQ(report.notes.size(), 2u);
  EXPECT_EQ(report.notes[0], " 2行目: 点名 GONE の点がないので、結線から外しました");
  EXPECT_EQ(report.notes[1], " 2行目: 点が1つだけになった線 (点名 A1) を消しました");
  EXPECT_EQ(p.k.route.route_data[0], 2);
  EXPECT_EQ(p.k.route.route_data[1], 12);
  EXPECT_EQ(p.k.route.route_data[2], 97);  // 8 characters compared: not found
}

// A vertex whose name no point bears stays on its number where that is a point of the
// job (a line file written before a rename), the name told.
TEST(LineFile, AVertexWhoseNameNoPointBearsIsLeftOutAndItsLineBroken) {
  const char* a = "'    1=A                9  1 \r\n";
  const char* b = "'    2=B                1  1 \r\n";
  const char* c = "'    3=C                1  1 \r\n";
  const char* x = "'    2=X                1  1 \r\n";  // point 2 is B: kept on it, X told
  const std::string told = " の点がないので、点番号 2 の点 (B) につなぎました";
  struct Case {
    std::string bytes;
    long vertices;
    std::vector<std::string> notes;
  } cases[] = {
      {std::string(a) + b + c, 3, {}},
      {std::string(a) + x + b + c, 4, {" 2行目: 点名 X" + told}},
      {std::string(a) + b + x + c, 4, {" 3行目: 点名 X" + told}},
      {std::string(a) + b + c + x, 4, {" 4行目: 点名 X" + told}},
  };
  for (const Case& cs : cases) {
    JobProgram p;
    p.set_point(1, "A", 0, 0, 0, "");
    p.set_point(2, "B", 10, 0, 0, "");
    p.set_point(3, "C", 10, 10, 0, "");
    TableWrites::count(p.k.points.point_count, 3);
    ReadReport report;
    LineFileCounts n = read_line_records(p.k, cs.bytes + "\x03\r\n", true, report);
    EXPECT_EQ(n.vertices, cs.vertices) << cs.bytes;
    std::vector<std::string> notes(report.notes.begin(), report.notes.end());
    EXPECT_EQ(notes, cs.notes) << cs.bytes;
    for (long v = 1; v <= n.vertices; ++v)
      EXPECT_NE(sjis_trim(p.k.lines.line_vertex_name[v]), "X") << cs.bytes;
  }
}

struct DamagedSen {
  const char* what;
  std::string bytes;
  long vertices, codes;
  const char* note;  // "" for a file that is read cleanly
};

TEST(LineFile, DamagedFilesKeepTheRestAndSayWhere) {
  const std::string good = "*11\r\n*22\r\n'    1=A                0  1 \r\n'    2=B                1  3 \r\n";
  DamagedSen cases[] = {
      {"clean", good + "\x03\r\n", 2, 2, ""},
      {"cut short: no end line", good, 2, 2, " 5行目"},
      {"cut inside a record", good + "'    3=C ", 3, 2, " 5行目"},
      {"unknown record", "*11\r\n#what\r\n" + good.substr(5) + "\x03\r\n", 2, 2, " 2行目"},
      {"bad point number", "'   x1=A                0  1 \r\n" + good + "\x03\r\n", 2, 2, " 1行目"},
      {"point number beyond the numbers", "'1E39 =A                0  1 \r\n" + good + "\x03\r\n", 2, 2,
       " 1行目"},
      {"bad layer", "'    1=A                0 99 \r\n\x03\r\n", 1, 0, " 1行目"},
      {"bad line type", "'    1=A                x  1 \r\n\x03\r\n", 1, 0, " 1行目"},
      {"unknown layout", "'    1#A                0  1 \r\n\x03\r\n", 0, 0, " 1行目"},
      {"LF instead of CR LF", "*11\n*22\n'    1=A                0  1 \n\x03\n", 1, 2, ""},
      {"Ctrl+Z in the middle", "*11\x1a*22\r\n\x03\r\n", 0, 2, " 1行目"},
      {"comma in a name and a code", "*1,2:3\r\n'    1=A,B              0  1 \r\n\x03\r\n", 1, 1, ""},
      {"old layout", "'    1 OLDNAME  1   4ARC\r\n\x03\r\n", 1, 0, ""},
      {"short profile record", "~1, 1 , 2 \r\n\x03\r\n", 0, 0, " 1行目"},
      {"bad profile number", "~3,1,2,x,4,5,6,7,8,9,10,11,12,13,14,15,16,17\r\n\x03\r\n", 0, 0, " 1行目"},
      {"lines after the end line", good + "\x03\r\n*33\r\n", 2, 2, ""},
      {"arc radius beyond the numbers",
       good + "'    3=C                1  1 1E400 0\r\n'    4=D                1  1 -1.5E309 1\r\n\x03\r\n",
       2, 2, " 5行目"},
  };
  // The points the vertices name.
  auto named_points = [](JobProgram& p) {
    const char* names[] = {"A", "B", "C", "D", "A,B", "OLDNAME"};
    for (long i = 1; i <= 6; ++i) p.set_point(i, names[i - 1], static_cast<double>(i), 0, 0, "");
    TableWrites::count(p.k.points.point_count, 6);
  };
  for (const DamagedSen& c : cases) {
    JobProgram p;
    named_points(p);
    ReadReport report;
    LineFileCounts n = read_line_records(p.k, c.bytes, true, report);
    EXPECT_EQ(n.vertices, c.vertices) << c.what;
    EXPECT_EQ(n.codes, c.codes) << c.what;
    if (*c.note == 0) {
      EXPECT_TRUE(report.notes.empty()) << c.what << ": " << (report.notes.empty() ? "" : report.notes[0]);
    } else {
      ASSERT_FALSE(report.notes.empty()) << c.what;
      EXPECT_EQ(report.notes[0].substr(0, std::string(c.note).size()), c.note) << c.what;
    }
  }
  // What the damaged records give.
  JobProgram p;
  named_points(p);
  ReadReport report;
  read_line_records(p.k,
                    "*1,2:3\r\n'    1=A,B              0  1 \r\n'    2 OLDNAME  1   4ARC\r\n"
                    "'    3=C                0 99 \r\n\x03\r\n",
                    true, report);
  EXPECT_EQ(p.k.points.point_codes[1], "1,2:3");
  EXPECT_EQ(p.k.lines.line_vertex_name[1], "A,B");
  EXPECT_EQ(p.k.lines.line_vertex_name[2], "OLDNAME");
  EXPECT_EQ(p.k.lines.line_vertex_type[2], 1);
  EXPECT_EQ(p.k.lines.line_vertex_layer[2], 4);
  EXPECT_EQ(p.k.lines.line_vertex_arc[2], "ARC");
  EXPECT_EQ(p.k.lines.line_vertex_layer[3], 1);
}

// A record is known by its code field whole: "~15" is no profile record "~1" (it would
// have set the profile's values from a line the program never writes), and is told.
TEST(LineFile, AProfileRecordIsKnownByItsWholeCode) {
  JobProgram p;
  ReadReport report;
  read_line_records(p.k,
                    "~15, 1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 ,T, 10 , 11 , 12 , 13 , 14 , 15 , 16 \r\n\x03\r\n",
                    true, report);
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_NE(report.notes[0].find("1行目: 知らない記録を飛ばしました"), std::string::npos) << report.notes[0];
}

TEST(LineFile, AJobWithoutLineFileKeepsItsLines) {
  JobProgram p;
  p.add_vertex(1, "A", 0, 1);
  p.choose(p.home.str() + "none.PRN");
  read_line_file(p.k);
  EXPECT_EQ(p.k.lines.line_file_loaded, 0);
  EXPECT_EQ(p.k.lines.line_vertex_count, 1);
  p.k.work.direction_angle = 4;
  p.k.lines.line_file_loaded = 1;
  read_line_file_on_load(p.k);
  EXPECT_EQ(p.k.lines.line_file_loaded, 0);
}

// A whole job saved through the point-file menu and loaded into an empty program.
TEST(LineFile, AJobRoundTripsThroughThePointFileMenu) {
  test::TempDir dir;
  std::string prn = dir.str() + "whole.job.PRN";
  JobProgram a({"answer 1", "dialog " + prn});
  a.set_point(1, "A1", -1234.5678, 98765.4321, 0, "13ABC");
  a.set_point(2, "BM.2", 10.25, -20.5, 3.75, "05");
  a.set_point(3, " 3", 1, 2, 0, "9");
  a.set_point(4, "基準点4", 100, 200, 12.3456, "47ﾏｰｸ");
  TableWrites::count(a.k.points.point_count, 4);
  a.add_vertex(1, "A1", 9, 1);
  a.add_vertex(2, "BM.2", 1, 3, "R=25.5");
  a.add_vertex(4, "基準点4", 4, 15);
  a.k.lines.line_count_saved = 3;
  route_job(a);
  a.k.route.profile_datum_level = 12.5;
  a.k.route.profile_type_name = "道路";
  a.k.work.profile_drawing_on = 1;
  a.k.route.profile_row_items[3] = 11;
  EXPECT_EQ(a.run([&] { prn_file_menu(a.k); }), Entry::FinishComputation);
  ASSERT_TRUE(fs::exists(dir.str() + "whole.job.SEN"));

  JobProgram b({"answer 3", "dialog " + prn});
  EXPECT_EQ(b.run([&] { prn_file_menu(b.k); }), Entry::AfterPointFileRead);
  EXPECT_EQ(b.run([&] { after_point_file_read(b.k); }), Entry::FinishComputation);
  EXPECT_EQ(b.k.points.point_count, 4);
  for (long i = 1; i <= 4; ++i) {
    EXPECT_EQ(b.k.points.point_names[i], a.k.points.point_names[i]) << i;
    EXPECT_EQ(b.k.points.point_x[i], a.k.points.point_x[i]) << i;
    EXPECT_EQ(b.k.points.point_y[i], a.k.points.point_y[i]) << i;
    EXPECT_EQ(b.k.points.point_z[i], a.k.points.point_z[i]) << i;
    EXPECT_EQ(b.k.points.point_codes[i], a.k.points.point_codes[i]) << i;
  }
  ASSERT_EQ(b.k.lines.line_vertex_count, 3);
  for (long v = 1; v <= 3; ++v) {
    EXPECT_EQ(b.k.lines.line_vertex_point[v], a.k.lines.line_vertex_point[v]) << v;
    EXPECT_EQ(b.k.lines.line_vertex_name[v], a.k.lines.line_vertex_name[v]) << v;
    EXPECT_EQ(b.k.lines.line_vertex_type[v], a.k.lines.line_vertex_type[v]) << v;
    EXPECT_EQ(b.k.lines.line_vertex_layer[v], a.k.lines.line_vertex_layer[v]) << v;
    EXPECT_EQ(b.k.lines.line_vertex_arc[v], a.k.lines.line_vertex_arc[v]) << v;
  }
  for (long s = 0; s <= 999; ++s) {
    EXPECT_EQ(b.k.route.route_data[s], a.k.route.route_data[s]) << s;
    EXPECT_EQ(b.k.route.vertical_alignment[s], a.k.route.vertical_alignment[s]) << s;
  }
  // The start label names point 1 ("P1" is no point here): its slot keeps the file's value.
  EXPECT_EQ(b.k.route.route_labels[5], a.k.route.route_labels[5]);
  EXPECT_EQ(b.k.route.profile_datum_level, 12.5);
  EXPECT_EQ(b.k.route.profile_row_items[3], 11);
  EXPECT_EQ(b.k.lines.line_count_saved, 3);
  EXPECT_EQ(b.k.settings.ZA, "whole");
}

// An arc whose radius is beyond the numbers is left out at the load, with its file and
// line named; the job is drawn and used as ever.
TEST(LineFile, AnArcBeyondTheNumbersIsRefusedAtTheLoad) {
  test::TempDir home;
  const fs::path dir = home.path() / "jobs";
  test::write_file(dir / "J.PRN", "A 10 10 0 90\r\nB 20 10 0 90\r\nC 20 20 0 90\r\n\x1a\r\n");
  test::write_file(dir / "J.SEN",
                   "'    1=A                1  1 \r\n'    2=B                1  1 25 0\r\n"
                   "'    3=C                1  1 1E309 1\r\n\x03\r\n");
  test::SessionResult r =
      test::run_session({"answer", "answer", "answer"}, home, home.path(), {(dir / "J.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_NE(r.transcript.find(" J.SEN に読めない所があります"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 3行目: "), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.screen.find("[SEN= 2 / 19998 ]"), std::string::npos) << test::utf8(r.screen);
}

}  // namespace
}  // namespace kal
