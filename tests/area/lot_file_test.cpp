// The parcel file's blocks as its readers see them, the running polygon, and the area
// lines a boundary adds to the connection lines.
#include "area/lot_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "area/area.h"
#include "area/lot_polygon.h"
#include "point_table_raw.h"
#include "points/point_file.h"
#include "support/program.h"
#include "transfer/sima_file.h"

namespace kal {
namespace {

struct BlockCase {
  const char* what;
  std::string file;
  // Per block: name, type, boundary names joined by "|", whether D99 closed it.
  std::vector<std::tuple<std::string, std::string, std::string, bool>> blocks;
};

std::string joined(const LotBlock& b) {
  std::string s;
  for (const LotPointRef& p : b.boundary) s += (s.empty() ? "" : "|") + p.name;
  return s;
}

TEST(LotFile, BlocksEndAtTheirD99TheNextD00OrTheEndOfTheFile) {
  const std::vector<BlockCase> cases = {
      {"two closed blocks, a line between them",
       "D00, 1 ,12-1,1,\r\nB01, 5 ,K-5,\r\nB01, 6 ,6,\r\nD99,\r\nnote,\r\nD00, 2 ,13,2,\r\nB01, 7 "
       ",7,\r\nD99,\r\n",
       {{"12-1", "1", "K-5|6", true}, {"13", "2", "7", true}}},
      {"a block left open does not take the next one's points",
       "D00, 1 ,A,1,\r\nB01, 1 ,P1,\r\nD00, 2 ,B,1,\r\nB01, 2 ,P2,\r\nD99,\r\n",
       {{"A", "1", "P1", false}, {"B", "1", "P2", true}}},
      {"a block open at the end of the file",
       "D00, 1 ,A,1,\r\nB01, 1 ,P1,\r\nB01, 2 ,P2,\r\n",
       {{"A", "1", "P1|P2", false}}},
      {"a point named D99 or D00 ends nothing",
       "D00, 1 ,A,1,\r\nB01, 1 ,D99,\r\nB01, 2 ,D00,\r\nB01, 3 ,P3,\r\nD99,\r\n",
       {{"A", "1", "D99|D00|P3", true}}},
      {"numbers without blanks, LF line ends, no final comma",
       "D00,1,X,1\nB01,5,K-5\nD99\n",
       {{"X", "1", "K-5", true}}},
      {"records before the first D00 are passed over",
       "B01, 1 ,P1,\r\nD99,\r\nD00, 1 ,,1,\r\nD99,\r\n",
       {{"", "1", "", true}}},
  };
  for (const BlockCase& c : cases) {
    std::vector<LotBlock> got = parse_lot_blocks(c.file);
    ASSERT_EQ(got.size(), c.blocks.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, std::get<0>(c.blocks[i])) << c.what;
      EXPECT_EQ(got[i].type, std::get<1>(c.blocks[i])) << c.what;
      EXPECT_EQ(joined(got[i]), std::get<2>(c.blocks[i])) << c.what;
      EXPECT_EQ(got[i].ended, std::get<3>(c.blocks[i])) << c.what;
    }
  }
  std::vector<LotBlock> t =
      parse_lot_blocks("D00, 1 ,T,1,\r\nB01, 5 ,A,\r\nE00,\r\nE01, 5 ,A, 6 ,B, 7 ,C,\r\nE99,\r\nD99,\r\n");
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(t[0].triangles.size(), 1u);
  EXPECT_EQ(t[0].triangles[0][2].number, 7);
  EXPECT_EQ(t[0].triangles[0][2].name, "C");
  EXPECT_EQ(parse_lot_blocks("D00, 1 ,X,1,\r\nB01,5,K-5,\r\n")[0].boundary[0].number, 5);
}

// A point name typed with a comma ("P,1") stays whole in the boundary and triangle records
// as the parcel prompts write them: the split taken is the one whose number fields read
// as this program writes numbers (" 2 "), and, where that leaves two splits, the one whose
// points bear the names.
TEST(LotFile, RecordNamesHoldingCommasStayWhole) {
  struct Case {
    const char* what;
    std::string rest;  // the record after "E01," or "B01,"
    bool triangle;
    std::vector<std::string> pairs;  // number|name, trimmed
    bool by_points = false;
  } cases[] = {
      {"plain triangle", " 1 ,P1, 2 ,P2, 3 ,P3,\r\n", true, {"1|P1", "2|P2", "3|P3"}},
      {"another program's, without blanks", "1,P1,2,P2,3,P3,", true, {"1|P1", "2|P2", "3|P3"}},
      {"comma in the first name", " 1 ,P,1, 2 ,B, 3 ,C,", true, {"1|P,1", "2|B", "3|C"}},
      {"comma in the second name", " 1 ,A, 2 ,P,1, 3 ,C,", true, {"1|A", "2|P,1", "3|C"}},
      {"comma in the last name", " 1 ,A, 2 ,B, 3 ,X,Y,\r\n", true, {"1|A", "2|B", "3|X,Y"}},
      {"commas in every name", " 7 ,a,b, 8 ,c,d, 9 ,e,f,", true, {"7|a,b", "8|c,d", "9|e,f"}},
      // Numbers without blanks: the split whose number fields read as numbers.
      {"another program's, comma in the first name", "5,A,B,6,C,7,D,", true, {"5|A,B", "6|C", "7|D"}},
      {"another program's, comma in the second name", "5,A,6,C,D,7,E,", true, {"5|A", "6|C,D", "7|E"}},
      {"a name holding a written number, told by its point",
       " 1 ,A, 2 ,Q, 2 ,R, 3 ,C,",
       true,
       {"1|A", "2|Q, 2 ,R", "3|C"},
       true},
      {"boundary", " 2 ,P,1,\r\n", false, {"2|P,1"}},
      {"plain boundary", " 5 ,K-5,", false, {"5|K-5"}},
  };
  // The points of the last case: 1 A, 2 "Q, 2 ,R", 3 C.
  auto bears = [](double n, std::string_view name) {
    return (n == 1 && name == "A") || (n == 2 && name == "Q, 2 ,R") || (n == 3 && name == "C");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> got;
    for (const RecordPointFields& f :
         record_point_fields(c.rest, c.triangle,
                             c.by_points ? std::function<bool(double, std::string_view)>(bears) : nullptr))
      got.push_back(sjis_trim(f.number) + "|" + sjis_trim(f.name));
    EXPECT_EQ(got, c.pairs);
  }
  // The parcel file's reader takes them so.
  const std::vector<LotBlock> t = parse_lot_blocks(
      "D00, 1 ,T,1,\r\nB01, 2 ,P,1,\r\nE00,\r\nE01, 1 ,A, 2 ,P,1, 3 ,C,\r\nE99,\r\nD99,\r\n");
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(t[0].boundary.size(), 1u);
  EXPECT_EQ(t[0].boundary[0].name, "P,1");
  ASSERT_EQ(t[0].triangles.size(), 1u);
  EXPECT_EQ(t[0].triangles[0][1].number, 2);
  EXPECT_EQ(t[0].triangles[0][1].name, "P,1");
  EXPECT_EQ(t[0].triangles[0][2].number, 3);
  EXPECT_EQ(t[0].triangles[0][2].name, "C");
}

// The records of a block as the writers put them: the number as the print of a number
// gives it, a name as it is (commas and all), every line ending in a comma.
TEST(LotFile, RecordsAreWrittenByTheirTablesAndReadBack) {
  EXPECT_EQ(lot_boundary_record(5, "K-5"), "B01, 5 ,K-5,");
  EXPECT_EQ(lot_boundary_record(12, "P,1"), "B01, 12 ,P,1,");
  EXPECT_EQ(lot_triangle_record({LotPointRef{5, "K-5"}, LotPointRef{6, "A,B"}, LotPointRef{7, "7"}}),
            "E01, 5 ,K-5, 6 ,A,B, 7 ,7,");
  EXPECT_EQ(lot_mark_record("E00"), "E00,");
  EXPECT_EQ(lot_mark_record("D99"), "D99,");
  const std::vector<LotBlock> b = parse_lot_blocks(
      "D00, 3 ,12-1,1,\r\n" + lot_boundary_record(12, "P,1") + "\r\n" + lot_mark_record("E00") + "\r\n" +
      lot_triangle_record({LotPointRef{5, "K-5"}, LotPointRef{6, "A,B"}, LotPointRef{7, "7"}}) + "\r\n" +
      lot_mark_record("E99") + "\r\n" + lot_mark_record("D99") + "\r\n");
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(b[0].boundary.size(), 1u);
  EXPECT_EQ(b[0].boundary[0].number, 12);
  EXPECT_EQ(b[0].boundary[0].name, "P,1");
  ASSERT_EQ(b[0].triangles.size(), 1u);
  EXPECT_EQ(b[0].triangles[0][1].number, 6);
  EXPECT_EQ(b[0].triangles[0][1].name, "A,B");
  EXPECT_EQ(b[0].triangles[0][2].number, 7);
  EXPECT_TRUE(b[0].has_triangles);
  EXPECT_TRUE(b[0].ended);
}

// A point's name is written as held but for the blank a name led by a digit stands
// behind; read back without the half-width blanks before it and the blanks of either
// width after it, so a full-width blank that begins it comes back, and the records the
// build before wrote (which never began a name with a blank) read as they did.
TEST(LotFile, ARecordNameKeepsAFullWidthBlankThatBeginsIt) {
  EXPECT_EQ(lot_boundary_record(12, " 12"), "B01, 12 ,12,");
  EXPECT_EQ(lot_boundary_record(61, "　FW"), "B01, 61 ,　FW,");
  EXPECT_EQ(lot_triangle_record({LotPointRef{61, "　FW"}, LotPointRef{12, " 12"}, LotPointRef{7, "A"}}),
            "E01, 61 ,　FW, 12 ,12, 7 ,A,");
  const struct {
    std::string line, name;
  } cases[] = {
      {"B01, 61 ,　FW,", "　FW"},
      {"B01, 61 ,FW,", "FW"},
      {"B01, 5 , K-5 ,", "K-5"},
      {"B01, 5 ,　FW　 ,", "　FW"},
      {"B01, 12 ,12,", "12"},
      {"B01, 3 ,P,1,", "P,1"},
      {"E01, 61 ,　FW, 12 ,12, 7 ,A,", "　FW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<LotBlock> b = lone_record_block(c.line);
    ASSERT_EQ(b.size(), 1u);
    const LotPointRef& r = b[0].boundary.empty() ? b[0].triangles.at(0)[0] : b[0].boundary[0];
    EXPECT_EQ(r.name, c.name);
  }
}

TEST(LotFile, ParcelNamesFromAnswersAreCutAt20BytesOnACharacterBoundary) {
  EXPECT_EQ(lot_name_of_answer("@12-1"), "12-1");
  EXPECT_EQ(lot_name_of_answer("@123456789012345678901234"), "12345678901234567890");
  // 19 one-byte characters and a double-byte one across the 20th byte.
  EXPECT_EQ(lot_name_of_answer("@1234567890123456789地番"), "1234567890123456789");
}

TEST(RunningPolygon, SignedAreaAfterEveryPoint) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  auto feed = [&k](std::vector<std::pair<double, double>> pts) {
    std::vector<double> areas;
    k.work.shoelace_state = 0;
    for (auto [x, y] : pts) {
      k.work.cur_x = x;
      k.work.cur_y = y;
      accumulate_polygon_area(k);
      areas.push_back(k.work.plot_names_flag);
    }
    return areas;
  };
  EXPECT_EQ(feed({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), (std::vector<double>{0, 0, 50, 100}));
  EXPECT_EQ(feed({{0, 10}, {10, 10}, {10, 0}, {0, 0}}), (std::vector<double>{0, 0, -50, -100}));
  // A repeated point adds nothing.
  EXPECT_EQ(feed({{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}).back(), 100);
}

TEST(AreaLines, ABoundaryIsOneRunInLayer6ClosedUnlessOpen) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  for (int i = 1; i <= 4; ++i) k.points.point_selection[i - 1] = static_cast<std::int16_t>(i);
  rename_point(k, 3, "K-3");
  k.work.selection_pos = 4;
  set_vertex_count(k.lines, 2);
  k.work.lot_type = "1";
  append_lot_boundary_lines(k);
  ASSERT_EQ(k.lines.line_vertex_count, 7);
  const int points[] = {1, 2, 3, 4, 1}, types[] = {9, 0, 0, 0, 0};
  for (int v = 3; v <= 7; ++v) {
    EXPECT_EQ(k.lines.line_vertex_point[v], points[v - 3]);
    EXPECT_EQ(k.lines.line_vertex_type[v], types[v - 3]);
    EXPECT_EQ(k.lines.line_vertex_layer[v], 6);
  }
  EXPECT_EQ(k.lines.line_vertex_name[5], "K-3");
  k.work.lot_type = "2";
  append_lot_boundary_lines(k);
  EXPECT_EQ(k.lines.line_vertex_count, 11);
  EXPECT_EQ(k.lines.line_vertex_type[8], 9);
  EXPECT_EQ(k.lines.line_vertex_point[11], 4);
}

TEST(LotLabels, LabelsStandAtTheMeanOfTheBoundaryPoints) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  LotTables& a = k.lots;
  a.label_x.redim(2000);
  a.label_y.redim(2000);
  a.label_texts.redim(4000);
  for (auto& column : a.survey_table) column.redim(2000);
  const double xy[][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (int i = 1; i <= 4; ++i) {
    CoordinateWrites::set(k.points.point_x, i, xy[i - 1][0]);
    CoordinateWrites::set(k.points.point_y, i, xy[i - 1][1]);
  }
  rename_point(k, 2, " K-2");  // a name typed through the point input
  TableWrites::count(k.points.point_count, 4);
  // The second block names its points by names that now belong to other numbers, and
  // repeats its first point; the third has no name; the fourth has no points.
  test::write_file(
      p->home.path() / "work" / "K.D",
      "D00, 1 ,SQ,1,\r\nB01, 1 ,1,\r\nB01, 2 ,K-2,\r\nB01, 3 ,3,\r\nB01, 4 ,4,\r\nD99,\r\n"
      "D00, 2 ,REP,1,\r\nB01, 9 ,1,\r\nB01, 9 ,K-2,\r\nB01, 3 ,3,\r\nB01, 4 ,4,\r\nB01, 1 ,1,\r\n"
      "D99,\r\nD00, 3 ,,1,\r\nB01, 1 ,1,\r\nD99,\r\nD00, 4 ,EMPTY,1,\r\nD99,\r\n");
  k.work.work_folder = p->home.str() + "work/";
  k.work.lot_block_flag = 0;
  load_lot_file(k);
  ASSERT_EQ(k.work.lot_label_count, 3);
  EXPECT_EQ(a.label_texts[0], "SQ");
  EXPECT_EQ(a.label_x[0], 5);
  EXPECT_EQ(a.label_y[0], 5);
  EXPECT_EQ(a.label_texts[1], "REP");
  EXPECT_EQ(a.label_x[1], 4);
  EXPECT_EQ(a.label_y[1], 4);
  EXPECT_EQ(a.label_texts[2], "*3");
  EXPECT_EQ(k.work.lot_block_flag, 1);
  EXPECT_EQ(a.listed_parcel_count, 5);
  // The plot gave every parcel label a row of the land-survey table.
  ASSERT_EQ(a.land_survey_row_count, 3);
  EXPECT_EQ(a.survey_table[4][1], "REP");
  EXPECT_EQ(a.survey_table[9][1], "元地");
  EXPECT_EQ(a.survey_table[16][1], "aa-3");
  // A parcel 12(1) whose table holds 12 takes a copy of that row.
  a.survey_table[4][3] = "12";
  a.survey_table[7][3] = "250";
  a.land_survey_row_count = 4;
  a.label_texts[2] = "12(1)";
  plot_lot_labels(k);
  ASSERT_EQ(a.land_survey_row_count, 5);
  EXPECT_EQ(a.survey_table[4][4], "12(1)");
  EXPECT_EQ(a.survey_table[7][4], "250");
  EXPECT_EQ(a.survey_table[9][4], "用地");
}

TEST(LotLabels, TableItemsUnderALabelByTheDisplayMode) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  LotTables& a = k.lots;
  Work& w = k.work;
  a.label_x.redim(2000);
  a.label_y.redim(2000);
  a.label_texts.redim(4000);
  for (auto& column : a.survey_table) column.redim(2000);
  auto& t = a.survey_table;
  // Shown on the screen: the parcel number (the label itself, never repeated), the
  // current category and the owner.
  t[4][0] = "*";
  t[6][0] = "*";
  t[11][0] = "*";
  // Two rows of parcel 7, the first of them a 用地 row not chosen, the second chosen.
  const char* rows[][4] = {{"", "7", "畑", "用地"}, {"*", "7", "田", "元地"}};
  for (int r = 0; r < 2; ++r) {
    t[0][4 + r] = rows[r][0];
    t[4][4 + r] = rows[r][1];
    t[6][4 + r] = rows[r][2];
    t[9][4 + r] = rows[r][3];
    t[11][4 + r] = "OWNER" + std::to_string(r);
  }
  a.land_survey_row_count = 6;
  a.label_texts[0] = "7";
  w.lot_label_count = 1;
  w.view_char_size = 7;
  struct Case {
    double mode, on_screen;
    std::vector<std::string> items;  // after the label, in order
    double step;                     // rows between the lines
  };
  const std::vector<Case> cases = {{0, 0, {}, 0},
                                   {1, 0, {"畑", "OWNER0"}, 14},
                                   {1, -9, {}, 0},
                                   {2, 0, {"田", "OWNER1"}, 20},
                                   {3, 0, {"田", "OWNER1"}, 14},
                                   {4, 0, {"畑", "OWNER0"}, 14},
                                   {5, 0, {"畑", "OWNER0"}, 14},
                                   {6, 0, {}, 0}};
  for (const Case& c : cases) {
    w.lot_display_mode = c.mode;
    w.show_items_on_screen = c.on_screen;
    std::size_t before = p->backend.ops(Win::View).size();
    plot_lot_labels(k);
    std::vector<DrawOp> texts;
    const std::vector<DrawOp>& ops = p->backend.ops(Win::View);
    for (std::size_t i = before; i < ops.size(); ++i)
      if (ops[i].kind == DrawOp::Text) texts.push_back(ops[i]);
    ASSERT_EQ(texts.size(), c.items.size() + 1) << "mode " << c.mode;
    EXPECT_EQ(texts[0].text, "7");
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(texts[i + 1].text, c.items[i]) << "mode " << c.mode;
      EXPECT_EQ(texts[i + 1].y1 - texts[0].y1, c.step * static_cast<double>(i + 1)) << "mode " << c.mode;
      // Centred on the label's column at 5 units per byte.
      EXPECT_EQ(texts[i + 1].x1 + 5 * static_cast<double>(c.items[i].size()), texts[0].x1 + 5) << c.mode;
    }
  }
  EXPECT_EQ(a.land_survey_row_count, 6);  // the parcel has its rows: none added
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// Deleting parcel 7 (points 10, 11, 12 by their default names) switches off its three
// area lines and leaves lines between the same points in the other direction, in
// another layer or of another line type; the lines around the block are copied as
// they were.
TEST(LotDeletion, TheParcelsAreaLinesAreSwitchedOff) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  for (int i = 1; i <= 12; ++i) rename_point(k, i, " " + std::to_string(i));
  TableWrites::count(k.points.point_count, 12);
  LineStore& l = k.lines;
  // v: point, type, layer. 1-3 the other direction; 4-5 layer 3; 6-7 type 1; 8-11 the parcel.
  const int store[][3] = {{12, 9, 6}, {11, 0, 6}, {10, 0, 6}, {10, 9, 3}, {11, 0, 3}, {11, 9, 6},
                          {12, 1, 6}, {10, 9, 6}, {11, 0, 6}, {12, 0, 6}, {10, 0, 6}};
  set_vertex_count(l, 11);
  for (int v = 1; v <= 11; ++v) {
    set_vertex_point(l, v, static_cast<std::int16_t>(store[v - 1][0]));
    set_vertex_type(l, v, static_cast<std::int16_t>(store[v - 1][1]));
    set_vertex_layer(l, v, static_cast<std::int16_t>(store[v - 1][2]));
  }
  const std::string before = "note,\r\nD00, 1 ,7,1,\r\nB01, 10 ,10,\r\nB01, 11 ,11,\r\nB01, 12 ,12,\r\n";
  const std::string after = "E00,\r\nD99,\r\nD00, 2 ,70,1,\r\nB01, 10 ,10,\r\nD99,\r\n";
  test::write_file(p->home.path() / "work" / "K.D", before + after);
  k.work.file_path = "7";
  delete_lot_block(k);
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "K.D"),
            "note,\r\nD00, 2 ,70,1,\r\nB01, 10 ,10,\r\nD99,\r\n");
  EXPECT_FALSE(std::filesystem::exists(p->home.path() / "work" / "K.DD"));
  EXPECT_EQ(k.work.file_path, "\\");
  const int types[] = {9, 0, 0, 9, 0, 9, 1, 9, 9, 9, 9};
  for (int v = 1; v <= 11; ++v) EXPECT_EQ(l.line_vertex_type[v], types[v - 1]) << "vertex " << v;
  // A second pass finds nothing more to remove.
  delete_lot_block(k);
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "K.D"),
            "note,\r\nD00, 2 ,70,1,\r\nB01, 10 ,10,\r\nD99,\r\n");
}

// A K.D edited by hand: records naming no point of the table are left out and named; a
// line of any length is kept whole when a parcel is deleted.
TEST(LotFile, HandEditedRecordsOutsideThePointTableAreLeftOutAndNamed) {
  struct Case {
    const char* what;
    std::string record;
  } cases[] = {{"point 10000", "B01,10000,B,"},
               {"point -1", "B01,-1,B,"},
               {"point 2.5", "B01,2.5,B,"},
               {"a triangle", "E01,1,A,99999,B,2,C,"}};
  for (const Case& c : cases) {
    auto p = test::configured_program({"answer"});
    Kalvori& k = p->k;
    test::write_file(p->home.path() / "work" / "K.D",
                     "D00,1 ,L1,A,\r\nB01,1,A,\r\n" + c.record + "\r\nB01,2,C,\r\nD99,\r\n");
    const std::vector<LotBlock> blocks = read_lot_blocks(k);
    ASSERT_EQ(blocks.size(), 1u) << c.what;
    EXPECT_EQ(joined(blocks[0]), "A|C") << c.what;
    EXPECT_TRUE(blocks[0].triangles.empty()) << c.what;
    check_lot_file(k);
    const std::string t = test::sjis(p->backend.transcript());
    EXPECT_NE(t.find(" K.D に読めない所があります"), std::string::npos) << c.what;
    EXPECT_NE(t.find(" 3行目: "), std::string::npos) << c.what;
  }
  auto p = test::configured_program();
  const std::string long_line = "B01,1," + std::string(40000, 'X') + ",\r\n";
  test::write_file(p->home.path() / "work" / "K.D",
                   "D00, 1 ,7,1,\r\nB01,1,A,\r\nD99,\r\nD00, 2 ,8,1,\r\n" + long_line + "D99,\r\n");
  p->k.work.file_path = "7";
  delete_lot_block(p->k);
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "K.D"), "D00, 2 ,8,1,\r\n" + long_line + "D99,\r\n");
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// A K.D edited by hand: the parcel's first record holds the number 5, which now names X,
// and the name K1, which two points bear: 1 at (0, 0) and 6 at (20, 0). The recall takes
// the last of the name, 6, so the parcel is 6, K2, K3, K4; its label stands at the mean
// (20 + 0 + 10 + 10) / 4 = 10, (0 + 10 + 10 + 0) / 4 = 5 (not 5, 5 of point 1), its
// deletion switches off the area lines 6-2, 2-3, 3-4, 4-6 and leaves the line 1-2 of
// another parcel, and the SIMA save writes the record on 6.
TEST(LotFile, LabelDeletionAndSaveTakeThePointsTheRecallTakes) {
  const std::string kd =
      "D00, 1 ,P,1,\r\nB01, 5 ,K1,\r\nB01, 2 ,K2,\r\nB01, 3 ,K3,\r\nB01, 4 ,K4,\r\nD99,\r\n";
  auto p = test::configured_program({"answer @P"});
  Kalvori& k = p->k;
  LotTables& a = k.lots;
  a.label_x.redim(2000);
  a.label_y.redim(2000);
  a.label_texts.redim(4000);
  const char* names[] = {"K1", "K2", "K3", "K4", "X", "K1"};
  const double xy[][2] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {50, 50}, {20, 0}};
  for (int i = 1; i <= 6; ++i) {
    rename_point(k, i, names[i - 1]);
    CoordinateWrites::set(k.points.point_x, i, xy[i - 1][0]);
    CoordinateWrites::set(k.points.point_y, i, xy[i - 1][1]);
  }
  TableWrites::count(k.points.point_count, 6);
  k.work.work_folder = p->home.str() + "work/";
  test::write_file(p->home.path() / "work" / "K.D", kd);

  // The recall.
  k.work.selection_last = -1;
  k.pf.files.open(k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  ASSERT_TRUE(select_lot(k));
  k.pf.files.close({5});
  ASSERT_EQ(k.work.selection_last, 3);
  const double recalled[] = {6, 2, 3, 4};
  for (int e = 0; e <= 3; ++e) EXPECT_EQ(k.points.point_selection.at(e), recalled[e]) << e;

  // The label.
  k.work.lot_block_flag = 0;
  load_lot_file(k);
  ASSERT_EQ(k.work.lot_label_count, 1);
  EXPECT_EQ(a.label_x[0], 10);
  EXPECT_EQ(a.label_y[0], 5);

  // The SIMA save.
  const std::string out = p->home.str() + "p.SIM";
  k.pf.files.open(out, FileMode::Output, 1);
  ReadReport unresolved;
  write_sima_parcels(k, kd, unresolved);
  k.pf.files.close({1});
  EXPECT_EQ(test::read_file(out),
            "D00, 1 ,P,1,\r\nB01, 6 ,K1,\r\nB01, 2 ,K2,\r\nB01, 3 ,K3,\r\nB01, 4 ,K4,\r\nD99,\r\n");
  EXPECT_TRUE(unresolved.notes.empty());

  // The deletion: the parcel's run 6-2-3-4-6 and the line 1-2, both area lines.
  LineStore& l = k.lines;
  const int store[][2] = {{6, 9}, {2, 0}, {3, 0}, {4, 0}, {6, 0}, {1, 9}, {2, 0}};
  set_vertex_count(l, 7);
  for (int v = 1; v <= 7; ++v) {
    set_vertex_point(l, v, static_cast<std::int16_t>(store[v - 1][0]));
    set_vertex_type(l, v, static_cast<std::int16_t>(store[v - 1][1]));
    set_vertex_layer(l, v, 6);
  }
  k.work.file_path = "P";
  delete_lot_block(k);
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "K.D"), "");
  const int types[] = {9, 9, 9, 9, 9, 9, 0};
  for (int v = 1; v <= 7; ++v) EXPECT_EQ(l.line_vertex_type[v], types[v - 1]) << "vertex " << v;
}

// The one rule by which a record finds its point, worked for a table of A, "B " (typed
// with a blank after it), A again and point 4 without a name of its own (" 4").
TEST(LotFile, ARecordFindsItsPointByItsNumberElseTheLastOfItsName) {
  auto p = test::configured_program();
  Kalvori& k = p->k;
  const char* names[] = {"A", "B ", "A", " 4"};
  for (int i = 1; i <= 4; ++i) rename_point(k, i, names[i - 1]);
  TableWrites::count(k.points.point_count, 4);
  struct Case {
    double number;
    const char* name;
    double point;
  };
  const Case cases[] = {
      {1, "A", 1},  // the recorded point bears the name
      {2, "B", 2},  // so does "B " without its blank
      {4, "A", 3},  // 4 names another point: the last A
      {9, "B", 2},  // beyond the table: by the name
      {0, "A", 0},  // its point was deleted
      {3, "", 3},   // no name: its number
      {9, "", 0},   // no name and no point of that number
      {2, "4", 4},  // point 4 by the text of its number
      {1, "Z", 0},  // no point of the name
  };
  for (const Case& c : cases)
    EXPECT_EQ(lot_record_point(k, {c.number, c.name}), c.point) << c.number << " " << c.name;
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The parcel's head record (D00) read by its table: a name of the field's twenty bytes
// ending in a double-byte character, a name holding a quote, a number without its blanks
// come back as written; a parcel number that is no number is told with its line and the
// block read all the same.
TEST(LotFile, HeadRecordsAreReadByTheirTable) {
  auto p = test::configured_program({"answer"});
  Kalvori& k = p->k;
  test::write_file(p->home.path() / "work" / "K.D",
                   "D00, 1 ,123456789012345678地,1,\r\nB01,1,A,\r\nD99,\r\n"
                   "D00,2,12\"1,2,\r\nB01,1,A,\r\nD99,\r\n"
                   "D00,1x,L3,1,\r\nB01,1,A,\r\nD99,\r\n");
  const std::vector<LotBlock> blocks = read_lot_blocks(k);
  ASSERT_EQ(blocks.size(), 3u);
  const char* names[] = {"123456789012345678地", "12\"1", "L3"};
  const char* types[] = {"1", "2", "1"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].name, names[i]) << i;
    EXPECT_EQ(blocks[i].type, types[i]) << i;
    EXPECT_EQ(joined(blocks[i]), "A") << i;
  }
  check_lot_file(k);
  const std::string t = test::sjis(p->backend.transcript());
  EXPECT_NE(t.find(" 7行目: 画地番号 1x は数値として読めません"), std::string::npos) << test::utf8(t);
  EXPECT_EQ(t.find(" 1行目"), std::string::npos) << test::utf8(t);
  EXPECT_EQ(t.find(" 4行目"), std::string::npos) << test::utf8(t);
}

}  // namespace
}  // namespace kal
