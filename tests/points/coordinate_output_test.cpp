// Coordinate management's outputs: the print-out against a golden results file, the
// spreadsheet round trip, and the result menu's save, plot and delete items.
#include <gtest/gtest.h>

#include "area/lot_file.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/coordinate_fixture.h"
#include "points/coordinate_printout.h"
#include "points/spreadsheet.h"
#include "results/result_menu_items.h"

namespace kal {
namespace {

using test::CoordinateJob;
namespace fs = std::filesystem;

struct CoordinatePrint : CoordinateJob {};

TEST_F(CoordinatePrint, ChosenColumnsMatchTheGoldenList) {
  Kalvori& k =
      start({"answer 3", "answer 1", "answer 2", "answer 3", "answer", "answer " + test::utf8("点番"),
             "answer " + test::utf8("ﾏｰｸ"), "answer " + test::utf8("ｺｰﾄﾞ"), "answer"});
  p->set_point(1, "T1", 12345.678, -234.5, 12.3, "90");
  p->set_point(2, "LONG-NAME-0123456789", 1.25, 2, 1e-8, "5A");
  p->set_point(3, "P3", -0.5, 100, 0, "93XY");
  p->set_point(4, "AN-UNLISTED-LONGER-NAME", 0, 0, 0, "90");
  TableWrites::count(k.points.point_count, 4);
  EXPECT_EQ(menu(), "finish");
  k.pf.files.close_all();
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "PRINTR.DAT"),
            test::read_file(KALVORI_TEST_DIR "/points/golden/coordinate_list.txt"));
  EXPECT_EQ(k.work.report_title, "座標リスト");
  EXPECT_EQ(k.work.calc_point_count, 3);
  EXPECT_EQ(k.points.calc_points[2], 3);
  EXPECT_EQ(k.work.last_point, 3);
  EXPECT_EQ(k.work.selection_pos, 3);
}

TEST_F(CoordinatePrint, DefaultColumnsAndShortNames) {
  // Names of at most 8 bytes: the name column is 10 wide.
  Kalvori& k = start({"answer 3", "answer 1", "answer", "answer"});
  p->set_point(1, "T1", 12345.678, -234.5, 12.3, "90");
  TableWrites::count(k.points.point_count, 1);
  EXPECT_EQ(menu(), "finish");
  k.pf.files.close_all();
  std::string heading =
      "    点名  "
      "      Ｘ    "
      "      Ｙ    "
      "     Ｚ   ";
  std::string line =
      "  T1      "
      "   12345.678"
      "    -234.500"
      "    12.300";
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "PRINTR.DAT"), heading + "\r\n" + line + "\r\n");
}

TEST_F(CoordinatePrint, MarkTexts) {
  EXPECT_EQ(mark_text_of("90"), "0 　");
  EXPECT_EQ(mark_text_of("15X"), "5 ○");
  EXPECT_EQ(mark_text_of("99"), "9 ＊");
  EXPECT_EQ(mark_text_of("9A"), "");
  EXPECT_EQ(mark_text_of("9"), "");
  EXPECT_EQ(mark_text_of(""), "");
  EXPECT_EQ(mark_text_of("測1杭"), "1 ・");  // the mark is the second character, whole
  EXPECT_EQ(mark_text_of("9測"), "");
}

// A code taken apart by whole characters: its first character, the mark, the code proper.
TEST(CodeParts, ACodeIsPartedByWholeCharacters) {
  struct Case {
    const char *code, *head, *mark, *proper;
  };
  for (const Case& c : {Case{"90境界杭石", "9", "0", "境界杭石"}, Case{"測量杭", "測", "量", "杭"},
                        Case{"9測ABC", "9", "測", "ABC"}, Case{"ｱ5B", "ｱ", "5", "B"}, Case{"9", "9", "", ""},
                        Case{"", "", "", ""}}) {
    SCOPED_TRACE(c.code);
    const CodeParts parts = code_parts(c.code);
    EXPECT_EQ(parts.head, c.head);
    EXPECT_EQ(parts.mark, c.mark);
    EXPECT_EQ(parts.proper, c.proper);
  }
}

struct Spreadsheet : CoordinateJob {
  void fixture_job() {
    p->set_point(1, "A1", -1234.56789, 98765.4321, 1e-8, "13ABC");
    p->set_point(3, "基準点1", 100.00005, 200, 12.3456, "90");
    TableWrites::count(p->k.points.point_count, 3);
  }
  fs::path sheet() const { return p->home.path() / "work" / "x.csv"; }
};

TEST_F(Spreadsheet, PointLines) {
  start({});
  fixture_job();
  EXPECT_EQ(point_sheet_line(p->k, 1), "A1,   -1234.56789 ,   98765.43210 ,     0.0000 , '13ABC");
  EXPECT_EQ(point_sheet_line(p->k, 2), " 2,       0.00000 ,       0.00000 ,     0.0000 , '");
}

TEST_F(Spreadsheet, EditedSheetReplacesThePoints) {
  test::TempDir data;
  std::string header = "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n";
  // Row 2 deleted, row 3 changed, a row added.
  test::write_file(data.path() / "edited.csv",
                   header + "A1,   -1234.56789 ,   98765.43210 ,     0.0000 , '13ABC\r\n" +
                       "基準点1,       1.50000 ,       2.50000 ,     3.5000 , '95\r\n" +
                       "NEW, 10 , 20 , 0 , 'x,y\r\n");
  Kalvori& k = start({"answer 1", "edit " + (data.path() / "edited.csv").string(), "answer 11"});
  fixture_job();
  EXPECT_EQ(menu(), "finish");
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names[1], "A1");
  EXPECT_EQ(k.points.point_z[1], 0);
  EXPECT_EQ(k.points.point_names[2], "基準点1");
  EXPECT_EQ(k.points.point_x[2], 1.5);
  EXPECT_EQ(k.points.point_z[2], 3.5);
  EXPECT_EQ(k.points.point_codes[2], "95");
  EXPECT_EQ(k.points.point_names[3], "NEW");
  EXPECT_EQ(k.points.point_y[3], 20);
  EXPECT_EQ(k.points.point_codes[3], "x y");
  EXPECT_FALSE(fs::exists(sheet()));
  std::string t = p->backend.transcript();
  EXPECT_NE(t.find("x.csv\" (waited)"), std::string::npos) << t;
}

TEST_F(Spreadsheet, UneditedSheetKeepsPointsUnderTheirNumbers) {
  Kalvori& k = start({"answer 1", "answer 11"});
  fixture_job();
  EXPECT_EQ(menu(), "finish");
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_x[1], -1234.56789);
  EXPECT_EQ(k.points.point_y[1], 98765.4321);
  EXPECT_EQ(k.points.point_z[1], 0);
  EXPECT_EQ(k.points.point_codes[1], "13ABC");
  EXPECT_EQ(k.points.point_names[2], " 2");
  EXPECT_EQ(k.points.point_names[3], "基準点1");
  EXPECT_EQ(k.points.point_z[3], 12.3456);
  EXPECT_FALSE(fs::exists(sheet()));
}

// Points the user did not edit come back from the pass as they went, whatever their names
// (a blank, a comma, a colon, a quote, the end mark of another format, a zero after a
// letter, 20 double-byte bytes), codes (a comma, a leading blank) and values (zero, and
// values too long for the sheet's columns, which the writer puts there whole after a
// "%"); the values are ones a binary fraction holds exactly.
TEST_F(Spreadsheet, UneditedPointsComeBackAsTheyWent) {
  struct Pt {
    const char* name;
    double x, y, z;
    const char* code;
  };
  const Pt pts[] = {
      {"A B", 100, 200, 3.5, "90"},
      {"P,1", 101.25, 10, 0, "90"},
      {"P:1", -0.5, 0.0625, 0, ""},
      {"Q\"1", 1, 2, 3, "95"},
      {"A99", -50, 5, 1.5, "x,y"},
      {"NULL", 0, 0, 0, " 13ABC"},
      {"P01", 12345678.5, -1234567.125, 123456.5, "90"},
      {"基準点基準点基準点基準", -99999.5, 99999.75, -9999.5625, "12"},
  };
  Kalvori& k = start({"answer 1", "answer 11"});
  for (std::size_t i = 0; i < std::size(pts); ++i)
    p->set_point(static_cast<long>(i + 1), pts[i].name, pts[i].x, pts[i].y, pts[i].z, pts[i].code);
  TableWrites::count(k.points.point_count, static_cast<double>(std::size(pts)));
  EXPECT_EQ(menu(), "finish");
  ASSERT_EQ(k.points.point_count, static_cast<double>(std::size(pts)));
  for (std::size_t i = 0; i < std::size(pts); ++i) {
    const double n = static_cast<double>(i + 1);
    SCOPED_TRACE(pts[i].name);
    EXPECT_EQ(k.points.point_names.at(n), pts[i].name);
    EXPECT_EQ(k.points.point_x.at(n), pts[i].x);
    EXPECT_EQ(k.points.point_y.at(n), pts[i].y);
    EXPECT_EQ(k.points.point_z.at(n), pts[i].z);
    EXPECT_EQ(k.points.point_codes.at(n), pts[i].code);
  }
  EXPECT_EQ(p->backend.transcript().find(test::utf8("欄")), std::string::npos) << p->backend.transcript();
}

TEST_F(Spreadsheet, SheetLeftEmptyKeepsThePoints) {
  test::TempDir data;
  test::write_file(data.path() / "empty.csv", "");
  Kalvori& k = start({"answer 1", "edit " + (data.path() / "empty.csv").string(), "answer 11"});
  fixture_job();
  EXPECT_EQ(menu(), "finish");
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names[3], "基準点1");
  EXPECT_EQ(k.points.point_x[1], -1234.56789);
  EXPECT_EQ(k.points.point_codes[1], "13ABC");
}

struct ComputationActions : CoordinateJob {
  void computation() {
    p->set_point(5, "A1", 1, 1, 0, "90");
    p->set_point(7, " 7", 2, 2, 0, "90");
    p->set_point(9, "基準点", 3, 3, 0, "90");
    TableWrites::count(p->k.points.point_count, 9);
    const int picked[] = {5, 7, 5, 9};
    for (int i = 0; i < 4; ++i) p->k.points.calc_points[i] = static_cast<std::int16_t>(picked[i]);
    p->k.work.calc_point_count = 4;
  }
};

TEST_F(ComputationActions, PointListKeepsRepeatsAndTheJobName) {
  test::TempDir data;
  Kalvori& k = start({"answer 2", "dialog " + (data.path() / "res.DD").string()});
  computation();
  k.settings.ZA = "JOB";
  k.work.file_extension = ".PRN";
  save_results(k);
  std::string pad(11, ' ');
  EXPECT_EQ(test::read_file(data.path() / "res.DD"), " 5 " + pad + "A1\r\n" + " 7 " + pad + " 7\r\n" + " 5 " +
                                                         pad + "A1\r\n" + " 9 " + pad + "基準点\r\n");
  // The current file stays the job's.
  EXPECT_EQ(k.settings.ZA, "JOB");
  EXPECT_EQ(k.work.file_extension, ".PRN");
}

// The list names the points of the computation in hand only: after one that took none,
// the first entry still holds a point of an earlier one (5), which is no point of its.
TEST_F(ComputationActions, APointListOfAComputationWithoutPointsIsEmpty) {
  test::TempDir data;
  Kalvori& k = start({"answer 2", "dialog " + (data.path() / "res.DD").string()});
  computation();
  k.work.calc_point_count = 0;
  save_results(k);
  ASSERT_TRUE(fs::exists(data.path() / "res.DD"));
  EXPECT_EQ(test::read_file(data.path() / "res.DD"), "");
}

TEST_F(ComputationActions, BookIsCopiedBesideTheChosenName) {
  test::TempDir data;
  Kalvori& k = start({"answer", "dialog " + (data.path() / "book.DAT").string()});
  k.pf.fprint(5, "a line of results", nl);
  k.pf.files.close_all();
  k.settings.ZA = "JOB";
  k.work.file_extension = ".PRN";
  save_results(k);
  EXPECT_EQ(test::read_file(data.path() / "book.TXT"), "a line of results\r\n");
  EXPECT_EQ(k.settings.ZA, "JOB");
  EXPECT_EQ(k.work.file_extension, ".PRN");
  // Cancelled: nothing written.
  Kalvori& k2 = start({"answer 1", "dialog cancel"});
  k2.settings.ZA = "JOB";
  k2.work.file_extension = ".PRN";
  save_results(k2);
  EXPECT_EQ(k2.settings.ZA, "JOB");
  EXPECT_EQ(k2.work.file_extension, ".PRN");
}

TEST_F(ComputationActions, PlotBrowsesEachPointOnceAndLeavesToTheCadMenu) {
  Kalvori& k = start({"type +", "type q"});
  computation();
  k.pf.files.close_all();  // as the result menu leaves them
  EXPECT_EQ(run([&k] { plot_results(k); }), "end");
  EXPECT_EQ(k.work.selection_last, 2);
  EXPECT_EQ(k.points.point_selection[0], 5);
  EXPECT_EQ(k.points.point_selection[1], 7);
  EXPECT_EQ(k.points.point_selection[2], 9);
  // Browsed from A1 to the next point, then left to the CAD menu with the sheet set up.
  const std::string t = screen();
  const std::size_t first = t.find("    5 A1");
  ASSERT_NE(first, std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("    7  7", first), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find(" 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ"), std::string::npos) << test::utf8(t);
  EXPECT_EQ(k.work.drawing_setup_done, 1);
  // One calculation point: nothing to plot, straight back.
  Kalvori& k2 = start({});
  k2.work.calc_point_count = 1;
  k2.work.selection_last = -1;
  k2.pf.files.close_all();
  EXPECT_EQ(run([&k2] { plot_results(k2); }), "returned");
  EXPECT_EQ(k2.work.selection_last, -1);
}

TEST_F(ComputationActions, PlotListsEachPointOnceInTheOrderOfFirstAppearanceOnLargeJobs) {
  // Calculation points as after transforming every point of a job, each point named
  // several times (the plain search of the earlier entries is the model).
  for (long points : {1000L, 9999L}) {
    Kalvori& k = start({});
    for (long i = 1; i <= points; ++i) p->set_point(i, "P" + std::to_string(i), i, 2.0 * i, 0, "90");
    TableWrites::count(k.points.point_count, static_cast<double>(points));
    const long entries = 2 * points;
    unsigned seed = 3;
    std::vector<std::int16_t> calc;
    for (long e = 0; e < entries; ++e) {
      seed = seed * 1103515245u + 12345u;
      const long r = static_cast<long>((seed >> 8) % 1000000u);
      calc.push_back(static_cast<std::int16_t>(e % 3 == 0 ? 1 + r % 50 : 1 + r % points));
      k.points.calc_points[e] = calc.back();
    }
    k.work.calc_point_count = static_cast<double>(entries);
    std::vector<std::int16_t> model;
    for (std::size_t e = 0; e < calc.size(); ++e) {
      bool seen = false;
      for (std::size_t f = 0; f < e && !seen; ++f) seen = calc[f] == calc[e];
      if (!seen) model.push_back(calc[e]);
    }
    k.pf.files.close_all();
    run([&k] { plot_results(k); });
    ASSERT_EQ(k.work.selection_last, static_cast<double>(model.size()) - 1) << points;
    std::vector<std::int16_t> listed;
    for (long e = 0; e < static_cast<long>(model.size()); ++e) listed.push_back(k.points.point_selection[e]);
    EXPECT_EQ(listed, model) << points;
  }
}

TEST_F(ComputationActions, DeleteTakesBackLinesOrLinesAndPoints) {
  struct Case {
    const char* answer;
    double points, vertices;
  } cases[] = {{"answer 1", 5, 1}, {"answer 2", 3, 1}, {"answer 3", 5, 3},
               {"answer", 5, 3},   {"answer 4", 5, 3}, {"answer Q", 5, 3}};
  for (const Case& c : cases) {
    Kalvori& k = start({c.answer});
    for (long i = 1; i <= 5; ++i) p->set_point(i, "P" + std::to_string(i), i, i, i, "90");
    TableWrites::count(k.points.point_count, 5);
    p->add_vertex(1, "P1", 9, 1);
    p->add_vertex(4, "P4", 9, 1);
    p->add_vertex(5, "P5", 0, 1);
    set_field_book_note(k.fieldbook, 4, "note");
    k.work.start_point_count = 3;
    k.work.start_vertex_count = 1;
    delete_calculation(k);
    EXPECT_EQ(k.points.point_count, c.points) << c.answer;
    EXPECT_EQ(k.lines.line_vertex_count, c.vertices) << c.answer;
    if (c.points == 3) {
      EXPECT_EQ(k.points.point_names[4], " 4");
      EXPECT_EQ(k.points.point_x[5], 0);
      EXPECT_EQ(k.fieldbook.field_book_notes[4], "");
      EXPECT_EQ(k.work.next_point_no, 4);
    }
    if (c.vertices == 1) {
      EXPECT_EQ(k.lines.line_vertex_point[2], 0);
      EXPECT_EQ(k.lines.line_vertex_name[3], "");
      EXPECT_EQ(k.lines.line_vertex_point[1], 1);
    }
  }
  // A negative answer is no item (it was error 5): asked again, then 3 deletes nothing.
  start({"answer -1", "answer 3"});
  EXPECT_EQ(run([this] { delete_calculation(p->k); }), "returned");
  EXPECT_NE(test::sjis(p->backend.transcript())
                .find("3:ｷｬﾝｾﾙ ? -1\r\n 示された番号を入れて下さい\r\n 1:結線削除   2:結線＋新点削除  "
                      "3:ｷｬﾝｾﾙ ? 3\r\n"),
            std::string::npos)
      << p->backend.transcript();
}

// The job held 1 A (0, 0), 2 B (20, 0) and 3 C (20, 20); the computation stored 4 A
// (100, 100), 5 D (50, 50) and 6 A (0, 0) and drew a line from C to D, and before its
// result menu the route was typed from C (slot 5) through the A at 4 (slot 6), and the
// parcels recorded: 1 on A1, B, C; 2 on A4, D, C; 3 on the A at 6, B, C. Item 6 answered
// 2 takes the three points back: the table ends at 3 with slots 4 to 6 empty, and the
// line is gone. A record on A4 or D holds no point (0), not the number the next stored
// point takes; one on the A at 6 goes to A1, the kept point of its name and place; the
// records on the job's own points stay.
TEST_F(ComputationActions, DeletingTheNewPointsTakesTheRecordsOnThem) {
  Kalvori& k = start({"answer 2"});
  const char* names[] = {"A", "B", "C", "A", "D", "A"};
  const double xy[][2] = {{0, 0}, {20, 0}, {20, 20}, {100, 100}, {50, 50}, {0, 0}};
  for (long i = 1; i <= 6; ++i) {
    p->set_point(i, names[i - 1], xy[i - 1][0], xy[i - 1][1], 0, "");
    mark_point_stored(k, static_cast<double>(i));
  }
  TableWrites::count(k.points.point_count, 6);
  k.work.start_point_count = 3;
  k.work.start_vertex_count = 0;
  p->add_vertex(3, "C", 9, 1);
  p->add_vertex(5, "D", 1, 1);
  set_route_value(k.route, 5, 3);
  set_route_label(k.route, 5, "C");
  set_route_value(k.route, 6, 4);
  set_route_label(k.route, 6, "A");
  set_route_value(k.route, 7, 9999);
  append_lot_block(k, 1, "1", "1", {1, 2, 3});
  append_lot_block(k, 2, "2", "1", {4, 5, 3});
  append_lot_block(k, 3, "3", "1", {6, 2, 3});
  delete_calculation(k);

  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.work.next_point_no, 4);
  for (long i = 4; i <= 6; ++i) {
    EXPECT_EQ(k.points.point_names[i], " " + std::to_string(i));
    EXPECT_EQ(k.points.point_x[i], 0);
    EXPECT_EQ(k.points.point_y[i], 0);
  }
  EXPECT_EQ(k.points.point_names[1], "A");
  EXPECT_EQ(k.points.point_y[3], 20);
  EXPECT_EQ(k.lines.line_vertex_count, 0);
  EXPECT_EQ(k.route.route_data[5], 3);
  EXPECT_EQ(k.route.route_data[6], 0);
  EXPECT_EQ(k.route.route_data[7], 9999);
  const std::vector<std::vector<double>> parcels = {{1, 2, 3}, {0, 0, 3}, {1, 2, 3}};
  const std::vector<LotBlock> blocks = read_lot_blocks(k);
  ASSERT_EQ(blocks.size(), parcels.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    std::vector<double> held;
    for (const LotPointRef& ref : blocks[b].boundary) held.push_back(ref.number);
    EXPECT_EQ(held, parcels[b]) << "parcel " << b + 1;
  }
}

}  // namespace
}  // namespace kal
