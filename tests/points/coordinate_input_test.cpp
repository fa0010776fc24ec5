// Coordinate management on a small job: the menu, typed point input in its modes, the
// correction, the simple input, names and marks in bulk, duplicates and deletion.
#include <gtest/gtest.h>

#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/coordinate_fixture.h"
#include "points/point_delete.h"

namespace kal {
namespace {

using test::CoordinateJob;

struct CoordinateMenu : CoordinateJob {};

TEST_F(CoordinateMenu, ShowsItsItemsAndEndsOnAnEmptyAnswer) {
  start({"answer"});
  EXPECT_EQ(menu(), "finish");
  EXPECT_TRUE(shown(" 1:座標入力  2:座標ﾘｽﾄ  3:座標ﾌﾟﾘﾝﾄ  4:ﾌｧｲﾙ(PRN)  5:ﾌｧｲﾙ(SIMA)"));
  EXPECT_TRUE(shown(" 6:ﾃﾞｰﾀ削除  7:ｴﾃﾞｨﾀ    8:TXT読込    9:ｴｸｽﾌﾟﾛｰﾗ  10:設定 "));
  EXPECT_TRUE(shown("11:新規     12:ﾏｳｽ調整 "));
}

TEST_F(CoordinateMenu, NegativeChoiceIsAskedAgainAndTheFractionIsTheInputMode) {
  // A negative choice was error 5, a word the point of number 0: both are asked again.
  start({"answer -1", "answer X"});
  EXPECT_EQ(menu(), "end");
  EXPECT_TRUE(shown("? -1"));
  EXPECT_TRUE(shown(" 数値が小さすぎます"));
  EXPECT_TRUE(shown(" 数値ではありません"));
  // 2.3 lists from point 1; its input command later enters points in mode 3.
  Kalvori& k = start({"answer 2.3"});
  five_points();
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(float_to_int16(k.work.calculation_mode), 3);
  EXPECT_TRUE(shown("P1"));
}

TEST_F(CoordinateMenu, NewJobClearsOnlyAfterYes) {
  for (const char* answer : {"answer", "answer n"}) {
    Kalvori& k = start({"answer 11", answer});
    five_points();
    k.settings.ZA = "JOB";
    EXPECT_EQ(menu(), "end") << answer;  // the program runs again and waits
    EXPECT_EQ(k.points.point_names[3], "P3");
    EXPECT_EQ(k.settings.ZA, "JOB");
  }
  // Y over points not saved asks about their save first, as the program's end does: not
  // saved (Cancel), then cleared without saving (OK); the parcels of K.D likewise.
  Kalvori& k = start({"answer 11", "answer y", "msgbox cancel", "msgbox ok", "msgbox cancel", "msgbox ok"});
  five_points();
  p->add_vertex(1, "P1", 9, 1);
  test::write_file(p->home.path() / "work" / "K.D", "D00, 1 ,A,1,\r\n");
  EXPECT_EQ(menu(), "finish");
  EXPECT_EQ(k.points.point_names[3], " 3");
  EXPECT_EQ(k.points.point_x[3], 0);
  EXPECT_EQ(k.lines.line_vertex_count, 0);
  EXPECT_EQ(k.settings.ZA, "");
  k.pf.files.close_all();
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "K.D"), "");
  EXPECT_TRUE(shown("[sound recycle.wav]"));
}

TEST_F(CoordinateMenu, SavedBookIsLoadedBackIntoTheResultsFile) {
  test::TempDir data;
  test::write_file(data.path() / "old.TXT", "a saved book\r\n");
  test::write_file(data.path() / "old.PRN", "x\r\n");
  // The point file is chosen: its ".TXT" twin is loaded.
  Kalvori& k = start({"answer 8", "dialog " + (data.path() / "old.PRN").string()});
  k.settings.ZA = "JOB";
  k.work.report_title = "title";
  EXPECT_EQ(menu(), "finish");
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "PRINTR.DAT"), "a saved book\r\n");
  EXPECT_EQ(k.settings.ZA, "JOB");
  EXPECT_EQ(k.work.report_title, "");
}

TEST_F(CoordinateMenu, EditorAndFileManagerComeBackToTheMenu) {
  test::TempDir data;
  test::write_file(data.path() / "a.SEN", "x");
  Kalvori& k = start({"answer 7", "dialog " + (data.path() / "a.SEN").string(), "answer 9"});
  k.settings.ZA = "JOB";
  k.settings.VZ = "NOTEPAD.EXE";
  test::TempDir job;
  k.work.data_folder = job.str();
  const Sjis job_folder = k.work.data_folder;
  EXPECT_EQ(menu(), "end");
  // The file edited elsewhere leaves the job its name and folder, which the file manager
  // opens.
  EXPECT_EQ(k.settings.ZA, "JOB");
  EXPECT_EQ(k.work.data_folder, job_folder);
  std::string t = p->backend.transcript();
  EXPECT_NE(t.find("a.SEN\""), std::string::npos) << t;
  EXPECT_EQ(t.find("a.SEN\" (waited)"), std::string::npos) << t;
  EXPECT_NE(t.find(data.path().string()), std::string::npos) << t;
  EXPECT_NE(t.find("[run xdg-open \"" + job.path().string()), std::string::npos) << t;
}

struct PointInput : CoordinateJob {};

TEST_F(PointInput, ModeZeroStoresNameXYAndZeroHeightFromTheNextNumber) {
  Kalvori& k = start({"answer 1", "answer 0", "answer", "answer P4", "answer 100.5", "answer 200.25",
                      "answer B5", "answer 1", "answer", "answer 7", "answer 8", "answer"});
  p->set_point(1, "A1", 1, 2, 3, "90");
  TableWrites::count(k.points.point_count, 3);
  CoordinateWrites::set(k.points.point_z, 4, 9);
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_names[4], "P4");
  EXPECT_EQ(k.points.point_x[4], 100.5);
  EXPECT_EQ(k.points.point_y[4], 200.25);
  EXPECT_EQ(k.points.point_z[4], 0);
  // An empty Y asks X again.
  EXPECT_EQ(k.points.point_names[5], "B5");
  EXPECT_EQ(k.points.point_x[5], 7);
  EXPECT_EQ(k.points.point_y[5], 8);
  EXPECT_EQ(k.points.point_count, 5);
  EXPECT_EQ(k.points.point_names[6], " 6");
  EXPECT_TRUE(shown("[sound ding.wav]"));
  EXPECT_TRUE(shown("[ENT =ﾘｽﾄ,M,J,Q]"));
}

TEST_F(PointInput, AWordForACoordinateIsAskedAgain) {
  // X answered "abc", then 100.5; Z (mode 5) answered "Z", then Enter (no height).
  Kalvori& k = start({"answer 1", "answer 5", "answer", "answer P4", "answer abc", "answer 100.5",
                      "answer 200.25", "answer Z", "answer", "answer", "answer"});
  p->set_point(1, "A1", 1, 2, 3, "90");
  TableWrites::count(k.points.point_count, 3);
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_names[4], "P4");
  EXPECT_EQ(k.points.point_x[4], 100.5);
  EXPECT_EQ(k.points.point_y[4], 200.25);
  EXPECT_EQ(k.points.point_z[4], k.work.tiny_value);
  EXPECT_TRUE(shown(" 数値ではありません"));
}

TEST_F(PointInput, ModesOneThreeAndFiveChangeTheirFieldsOnly) {
  struct Case {
    const char* mode;
    std::vector<std::string> answers;
    std::string name;
    double x, y, z;
  } cases[] = {
      {"1", {"answer NEW"}, "NEW", 10, 20, 1},
      {"3", {"answer 5.5"}, "P1", 10, 20, 5.5},
      {"5", {"answer Q", "answer 1", "answer 2", "answer"}, "Q", 1, 2, 1e-8},
      {"4", {"answer Z9", "answer 3", "answer 4", "answer 6"}, "Z9", 3, 4, 6},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script = {"answer 1", std::string("answer ") + c.mode, "answer 1"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    Kalvori& k = start(script);
    five_points();
    EXPECT_EQ(menu(), "end") << c.mode;
    EXPECT_EQ(k.points.point_names[1], c.name) << c.mode;
    EXPECT_EQ(k.points.point_x[1], c.x) << c.mode;
    EXPECT_EQ(k.points.point_y[1], c.y) << c.mode;
    EXPECT_EQ(k.points.point_z[1], c.z) << c.mode;
    EXPECT_EQ(k.points.point_codes[1], "90") << c.mode;
    EXPECT_EQ(k.points.point_count, 5) << c.mode;
  }
}

TEST_F(PointInput, AutomaticNamesFollowATypedName) {
  Kalvori& k = start({"answer 1", "answer 2", "answer 6", "answer A7", "answer 1", "answer 2", "answer 3",
                      "answer 4", "answer"});
  five_points();
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_names[6], "A7");
  EXPECT_EQ(k.points.point_names[7], "A8");
  EXPECT_EQ(k.points.point_x[7], 3);
  EXPECT_EQ(k.points.point_y[7], 4);
  EXPECT_EQ(k.points.point_count, 7);
  EXPECT_TRUE(shown(" ﾃﾝﾒｲ=A8"));
}

TEST_F(PointInput, EmptyMenuAnswerAndLowModesGoBack) {
  Kalvori& k = start({"answer 1", "answer"});
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.work.calculation_mode, 12);
  // A mode not offered is refused and the menu asked again; Enter then goes back.
  start({"answer 1", "answer -2", "answer"});
  EXPECT_EQ(menu(), "end");
  EXPECT_TRUE(shown(" 0-11 の番号です"));
}

TEST_F(PointInput, CorrectionOfAllFields) {
  // Name, Y and the mark change; X and Z are kept; the mark "12" is put in whole.
  Kalvori& k = start({"answer 1", "answer 6", "answer 1", "answer", "answer B1", "answer", "answer 5",
                      "answer", "answer 12", "answer"});
  p->set_point(1, "A1", 1.5, 2, 1e-8, "13ABC");
  p->set_point(2, "A2", 0, 0, 0, "");
  TableWrites::count(k.points.point_count, 2);
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_names[1], "B1");
  EXPECT_EQ(k.points.point_x[1], 1.5);
  EXPECT_EQ(k.points.point_y[1], 5);
  EXPECT_EQ(k.points.point_z[1], 1e-8);
  EXPECT_EQ(k.points.point_codes[1], "112ABC");
  // The next pass proposes point 2.
  EXPECT_TRUE(shown("A2    ｲﾝ NO. 2"));
}

TEST_F(PointInput, CorrectionOfMarkAndCode) {
  struct Case {
    const char* code;
    const char* mark;
    const char* proper;
    const char* result;
  } cases[] = {
      // Enter at both prompts keeps the code as stored, even one the prompts show
      // otherwise (a mark that is no digit shown as 8, no code shown as "90").
      {"9A", "answer", "answer", "9A"},
      {"", "answer", "answer", ""},
      {"95XY", "answer", "answer ABC", "95ABC"},
      {"95XY", "answer 3", "answer", "93XY"},
      // A typed answer changes the code as shown.
      {"9A", "answer", "answer Q", "98Q"},
      {"", "answer 4", "answer", "94"},
  };
  for (const Case& c : cases) {
    Kalvori& k = start({"answer 1", "answer 6", "answer 4", "answer 1", c.mark, c.proper});
    p->set_point(1, "A1", 1, 2, 3, c.code);
    TableWrites::count(k.points.point_count, 1);
    EXPECT_EQ(menu(), "end") << c.code;
    EXPECT_EQ(k.points.point_codes[1], c.result) << c.code;
    EXPECT_EQ(k.points.point_names[1], "A1");
  }
}

TEST_F(PointInput, SimpleInputRegistersNewPointsWithoutResultLines) {
  Kalvori& k = start({"answer 1", "answer 10", "answer", "answer 10", "answer 20", "answer", "answer",
                      "answer 30", "answer 40", "answer", "answer", "answer"});
  five_points();
  k.work.next_point_no = 6;
  k.settings.ZD = 1;
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_x[6], 10);
  EXPECT_EQ(k.points.point_y[6], 20);
  EXPECT_EQ(k.points.point_x[7], 30);
  EXPECT_EQ(k.points.point_y[7], 40);
  EXPECT_EQ(k.points.point_z[7], 0);
  EXPECT_EQ(k.points.point_count, 7);
  EXPECT_EQ(k.settings.ZD, 1);
  EXPECT_TRUE(k.frame.held_settings.empty());
  k.pf.files.close_all();
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "PRINTR.DAT"), "");
}

struct NameBulk : CoordinateJob {};

TEST_F(NameBulk, NameReplacementReachesTheLines) {
  struct Case {
    std::string name, find, replacement, result;
  } cases[] = {
      {"B7", "", "A", "AB7"},
      {"X100", "0", "1", "X110"},
      {"X100", "Q", "1", "X100"},
      {"AB", "AB", "", ""},
      {"A12", "A", "", " 12"},  // a name become numeric takes the standard form
      {"T" + std::string(25, 'x'), "T", "", std::string(25, 'x')},  // a long rest kept whole
  };
  for (const Case& c : cases) {
    Kalvori& k = start({"answer 1", "answer 8", "answer 1", "answer", "answer " + c.find,
                        "answer " + c.replacement, "answer"});
    five_points();
    p->set_point(1, c.name, 1, 2, 3, "90");
    p->add_vertex(1, c.name, 9, 1);
    EXPECT_EQ(menu(), "finish") << c.name;
    EXPECT_EQ(k.points.point_names[1], c.result) << c.name;
    EXPECT_EQ(k.lines.line_vertex_name[1], c.find == "A" && c.result == " 12" ? "12" : c.result) << c.name;
  }
}

TEST_F(NameBulk, MarkChangeKeepsTheLineCode) {
  Kalvori& k = start({"answer 1", "answer 7", "answer 1", "answer 2", "answer 3", "answer", "answer"});
  five_points();
  TableWrites::codes(k.points.point_codes)[2] = "";
  TableWrites::codes(k.points.point_codes)[3] = "15" + std::string(25, 'c');
  EXPECT_EQ(menu(), "end");  // back to the menu, waiting
  // show_status_line leaves the palette's mark at 1.
  EXPECT_EQ(k.points.point_codes[1], "91");
  EXPECT_EQ(k.points.point_codes[2], "91");
  EXPECT_EQ(k.points.point_codes[3], "11" + std::string(25, 'c'));  // a long code kept whole
  EXPECT_EQ(k.settings.ZEG, 1);
}

struct DuplicateEdit : CoordinateJob {};

TEST_F(DuplicateEdit, ByAnswer) {
  struct Case {
    const char* answer;
    std::vector<std::string> names;
    const char* echo;
  } cases[] = {
      {"answer 1", {"P", "Q", "P", "R"}, "P,"},
      {"answer", {"P", "Q", "P", "R"}, "P,"},
      {"answer 2", {"P", "Q", "*P", "**P", "R"}, "*P,*P,**P,"},
      {"answer 3", {"P", "Q", "**P", "R"}, "*P,P,*P,**P,"},
  };
  for (const Case& c : cases) {
    Kalvori& k = start({"answer 1", "answer 9", c.answer});
    // Points 1, 3 and 5 share a name; 1 and 3 also their place; 4 differs only by a
    // missing height.
    p->set_point(1, "P", 1, 2, 0, "90");
    p->set_point(2, "Q", 1, 2, 0, "90");
    p->set_point(3, "P", 1, 2, 0, "91");
    p->set_point(4, "P", 1, 2, 1e-8, "90");
    p->set_point(5, "R", 5, 5, 5, "90");
    TableWrites::count(k.points.point_count, 5);
    EXPECT_EQ(menu(), "end") << c.answer;
    ASSERT_EQ(k.points.point_count, static_cast<double>(c.names.size())) << c.answer;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(k.points.point_names[i + 1], c.names[i]) << c.answer << " " << i;
    EXPECT_TRUE(shown(c.echo)) << c.answer << screen();
  }
}

// Renamed duplicates keep their lines: a vertex drawn to the second P goes on naming it
// (now *P), so the store never links it to the first P.
TEST_F(DuplicateEdit, ARenamedPointKeepsItsLines) {
  Kalvori& k = start({"answer 1", "answer 9", "answer 2"});
  p->set_point(1, "P", 1, 2, 0, "90");
  p->set_point(2, "Q", 5, 5, 0, "90");
  p->set_point(3, "P", 9, 9, 0, "90");
  TableWrites::count(k.points.point_count, 3);
  p->add_vertex(2, "Q", 9, 1);
  p->add_vertex(3, "P", 0, 1);
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_names[3], "*P");
  EXPECT_EQ(k.lines.line_vertex_point[2], 3);
  EXPECT_EQ(k.lines.line_vertex_name[2], "*P");
}

struct PointDelete : CoordinateJob {};

TEST_F(PointDelete, ListedPointsLeaveAndTheRestCloseUp) {
  Kalvori& k = start({"answer 6", "answer 2", "answer 4", "answer"});
  five_points();
  TableWrites::codes(k.points.point_codes)[1] = "NULL";  // its own code text, not a mark: the point stays
  for (long i = 1; i <= 5; ++i) p->add_vertex(i, "P" + std::to_string(i), i == 1 ? 9 : 0, 1);
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names[1], "P1");
  EXPECT_EQ(k.points.point_codes[1], "NULL");
  EXPECT_EQ(k.points.point_names[2], "P3");
  EXPECT_EQ(k.points.point_names[3], "P5");
  EXPECT_EQ(k.points.point_x[3], 50);
  // The kept points' vertices follow them: P3 to 2, P5 to 3.
  EXPECT_EQ(k.lines.line_vertex_point[1], 1);
  EXPECT_EQ(k.lines.line_vertex_point[3], 2);
  EXPECT_EQ(k.lines.line_vertex_point[5], 3);
  for (long i = 4; i <= 5; ++i) {
    EXPECT_EQ(k.points.point_names[i], " " + std::to_string(i));
    EXPECT_EQ(k.points.point_x[i], 0);
    EXPECT_EQ(k.points.point_codes[i], "");
  }
  // Segments 1-2, 2-3, 3-4 and 4-5 touch a listed point; the vertices stay.
  EXPECT_EQ(k.lines.line_vertex_count, 5);
  for (long v = 2; v <= 5; ++v) EXPECT_EQ(k.lines.line_vertex_type[v], 9) << v;
  EXPECT_TRUE(shown("[sound recycle.wav]"));
}

TEST_F(PointDelete, SegmentsGoWithTheirPointOnHiddenLayersTooAndAnEmptyListChangesNothing) {
  Kalvori& k = start({"answer 6", "answer 5", "answer"});
  five_points();
  p->add_vertex(1, "P1", 9, 2);
  p->add_vertex(2, "P2", 0, 2);
  p->add_vertex(4, "P4", 9, 3);
  p->add_vertex(5, "P5", 0, 3);
  k.lines.layer_flags[3] = -1;
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k.points.point_count, 4);
  EXPECT_EQ(k.lines.line_vertex_type[2], 0);
  EXPECT_EQ(k.lines.line_vertex_type[4], 9);  // P4-P5 on the hidden layer goes with P5

  Kalvori& k2 = start({"answer 6", "answer"});
  five_points();
  EXPECT_EQ(menu(), "end");
  EXPECT_EQ(k2.points.point_count, 5);
  EXPECT_EQ(k2.points.point_names[5], "P5");
}

// An empty table stays empty: no point "1" at (0, 0, 0) is made for a save to write.
TEST_F(PointDelete, CompactionOfAnEmptyTableKeepsNoPoint) {
  Kalvori& k = start({});
  EXPECT_EQ(run([&k] { compact_point_table(k); }), "end");
  EXPECT_EQ(k.points.point_count, 0);
}

}  // namespace
}  // namespace kal
