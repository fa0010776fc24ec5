// Whole sessions of the DXF output: the CAD menu's item 6 writes the job's drawing, and
// every drawing written is read back by ezdxf (with its audit) and by GDAL's ogrinfo,
// which must find the entities layer by layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::DxfEntity;

// A (0, 0), B (3, 4) and C (0, 4): B lies 5 m from A at the bearing 53-07-48.
const char* const kJob =
    "A                       0.0000        0.0000        0.0000 \r\n"
    "B                       3.0000        4.0000        0.0000 \r\n"
    "C                       0.0000        4.0000        0.0000 \r\n"
    "\x1a\r\n";

// The traverse program's connection line A-B (layer 8), then the CAD program with the
// sheet at 1:500 from the origin 0, `y0` (0 when not given), and its item 6 on `drawing`.
std::vector<std::string> up_to_the_dxf_menu(const fs::path& drawing, const std::string& y0 = "0") {
  return {"answer 1",
          "answer 6",
          "answer A",
          "answer B",
          "answer",
          "answer",
          "answer",
          "answer",
          "answer 9",
          "answer 4",
          "answer 3",
          "answer 500",
          "answer 0",
          "answer " + y0,
          "answer",
          "answer 6",
          "dialog " + drawing.string()};
}

// Expected entities as (layer, kind) -> count, the layer written as the program writes it.
using Expected = std::vector<std::tuple<std::string, std::string, int>>;

// Both readers find exactly the expected entities (ezdxf by entity kind, ogrinfo by
// geometry: lines and polylines as LINESTRING, texts as POINT), and ezdxf's audit finds no error.
void expect_readers_find(const fs::path& file, const Expected& expected) {
  test::EntityCounts by_kind, by_geometry;
  for (const auto& [layer, kind, n] : expected) {
    by_kind[{test::utf8(layer), kind}] += n;
    by_geometry[{test::utf8(layer), kind == "LINE" || kind == "POLYLINE" ? "LINESTRING" : "POINT"}] += n;
  }
  if (test::ezdxf_available()) {
    const auto r = test::read_with_ezdxf(file);
    EXPECT_EQ(r.audit_errors, 0) << r.output;
    EXPECT_EQ(r.counts, by_kind) << r.output;
  } else {
    GTEST_SKIP() << "python3-ezdxf is not installed (scripts/setup.sh installs it)";
  }
  if (test::ogrinfo_available()) {
    const auto r = test::read_with_ogrinfo(file);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.counts, by_geometry) << r.output;
  } else {
    GTEST_SKIP() << "gdal-bin (ogrinfo) is not installed (scripts/setup.sh installs it)";
  }
}

// The default plot of the job at 1:500 from the origin: each of the three points with its
// name, its code text (empty) and the cross of the default mark (a polyline; no
// elevation, the heights being 0), the line A-B on the traverse layer with its two
// texts, the grid of 50 m (X = 50 and 100 at v = 100 and 200 mm, Y = 50 at u = 100 mm,
// each line with two labels), and the title.
Expected default_plot() {
  return {{"点名", "TEXT", 3}, {"コ-ド", "TEXT", 3}, {"マ-ク", "POLYLINE", 3},
          {"8", "LINE", 1},    {"距離", "TEXT", 1},  {"方向角", "TEXT", 1},
          {"方眼", "LINE", 3}, {"方眼", "TEXT", 6},  {"タイトル", "TEXT", 1}};
}

int count_of(const std::string& bytes, const std::string& line) {
  int n = 0;
  for (const std::string& l : test::dxf_lines_of(bytes)) n += l == line;
  return n;
}

bool any_file_named(const fs::path& folder, const std::string& name) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().filename() == name) return true;
  return false;
}

TEST(DxfSession, LeftAtOnceTheDrawingHoldsTheDefaultPlotAndItsTitle) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  script.push_back("answer");  // the DXF menu left: the drawing completed
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string bytes = test::read_file(home.path() / "job.DXF");
  // The fixed beginning, then the default plot and the title.
  const std::string start = test::read_file(std::string(KALVORI_TEST_DIR) + "/dxf/golden/fixed_start.dxf");
  ASSERT_EQ(bytes.substr(0, start.size()), start);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "EOF\r\n");
  std::vector<DxfEntity> e = test::dxf_entities(bytes);
  const DxfEntity* line = nullptr;
  const DxfEntity* distance = nullptr;
  const DxfEntity* direction = nullptr;
  for (const DxfEntity& x : e) {
    if (x.type == "LINE" && x.text(8) == "8") line = &x;
    if (x.text(8) == "距離") distance = &x;
    if (x.text(8) == "方向角") direction = &x;
  }
  ASSERT_TRUE(line && distance && direction);
  // B's name 0.8 text heights right of it and centred on its height: (8 + 1.44, 6 - 0.9).
  const DxfEntity* name_b = nullptr;
  for (const DxfEntity& x : e)
    if (x.text(8) == "点名" && x.text(1) == "Ｂ") name_b = &x;
  ASSERT_TRUE(name_b);
  EXPECT_EQ(name_b->text(10), " 9.44 ");
  EXPECT_EQ(name_b->text(20), " 5.1 ");
  // A at the origin, B 4 m east and 3 m north: (8, 6) mm at 1:500.
  EXPECT_EQ(line->text(10), " 0 ");
  EXPECT_EQ(line->text(20), " 0 ");
  EXPECT_EQ(line->text(11), " 8 ");
  EXPECT_EQ(line->text(21), " 6 ");
  EXPECT_EQ(line->text(6), "CONTINUOUS");
  EXPECT_EQ(distance->text(1), "５．０００");
  EXPECT_EQ(direction->text(1), "５３－０７－４８");
  EXPECT_NEAR(distance->number(50), std::atan2(3.0, 4.0) * 180 / M_PI, 1e-9);
  expect_readers_find(home.path() / "job.DXF", default_plot());
  EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
}

// Heights drawn with 6 decimals (item 1: lines kept, text size 2.5, heights with 6
// decimals, every other answer Enter). A's, as high as the job's file holds, is drawn with
// the six decimals asked, 99999999.9999 as 99999999.999900. C's height of more than
// fifteen digits with them, 10000000000.5, no job's file holds: the reader names it with
// its line and does not take C, which is not drawn.
TEST(DxfSession, AHeightIsDrawnWithTheDecimalsAskedAndOneNoFileHoldsIsTold) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "A                       0.0000        0.0000 99999999.9999 \r\n"
                   "B                       3.0000        4.0000        0.0000 \r\n"
                   "C                       0.0000        4.0000 10000000000.5000 \r\n"
                   "\x1a\r\n");
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  script.insert(script.begin(), "answer");  // the reader's note waits for Enter
  for (const char* a : {"answer 1", "answer", "answer 2.5", "answer 6"}) script.push_back(a);
  for (int i = 0; i < 10; ++i) script.push_back("answer");  // the rest, OK, and the menu left
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<std::string> heights;
  for (const DxfEntity& x : test::dxf_entities(test::read_file(home.path() / "job.DXF")))
    if (x.text(8) == "標高") heights.push_back(x.text(1));
  EXPECT_EQ(heights, std::vector<std::string>{"99999999.999900"}) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript,
                             " 3行目: 大きすぎて扱えない数値のある点を読みませんでした: Z=10000000000.5"))
      << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
}

// Point names in Japanese: both readers take the drawing's texts as Shift-JIS from its
// header alone and give the names the job holds.
TEST(DxfSession, JapaneseNamesReadAsTheJobHoldsThem) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "境界                    0.0000        0.0000        0.0000 \r\n"
                   "測点                    3.0000        4.0000        0.0000 \r\n"
                   "杭                      0.0000        4.0000        0.0000 \r\n"
                   "\x1a\r\n");
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  script[2] = "answer 1";  // the traverse leg by point numbers
  script[3] = "answer 2";
  script.push_back("answer");
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const fs::path file = home.path() / "job.DXF";
  expect_readers_find(file, default_plot());
  const std::vector<std::string> names = {test::utf8("境界"), test::utf8("測点"), test::utf8("杭")};
  auto holds_names = [&](const std::vector<std::string>& texts) {
    for (const std::string& n : names)
      if (std::find(texts.begin(), texts.end(), n) == texts.end()) return false;
    return true;
  };
  if (test::ezdxf_available()) {
    const auto e = test::read_with_ezdxf(file);
    EXPECT_TRUE(holds_names(e.texts)) << e.output;
  }
  if (test::ogrinfo_available()) {
    const auto o = test::read_with_ogrinfo(file);
    EXPECT_TRUE(holds_names(o.texts)) << o.output;
  }
}

TEST(DxfSession, LinesAddedAndTheCadProgramsSaveKeptUnderAnotherName) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  const fs::path cad = home.path() / "cad";
  test::write_file(cad, "#!/bin/sh\nexit 0\n");
  fs::permissions(cad, fs::perms::owner_all);
  const std::string edited = "  0\r\nEOF\r\n";
  test::write_file(home.path() / "edited.dxf", edited);
  // The drawing named in small letters: it stays the one file of the drawing.
  auto script = up_to_the_dxf_menu(home.path() / "job.dxf");
  for (const std::string& line :
       std::vector<std::string>{"answer 3", "answer 0", "answer 1", "answer A", "answer B", "answer C",
                                "answer", "answer",  // A-B-C
                                "answer 9",          // back
                                "edit " + (home.path() / "edited.dxf").string(), "answer 4",
                                "dialog " + cad.string(),  // saved in CAD
                                "answer 4",                // shown again
                                "answer"})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // The CAD program was started twice on the drawing, waited for.
  const std::string run = "run " + cad.string() + " \"" + (home.path() / "job.dxf").string() + "\" (waited)";
  std::size_t first = r.transcript.find(run);
  ASSERT_NE(first, std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(run, first + 1), std::string::npos);
  // What the CAD program saved is kept beside the drawing, and the user is told.
  EXPECT_EQ(test::read_file(home.path() / "job_CAD1.dxf"), edited);
  EXPECT_NE(r.transcript.find("job_CAD1.dxf に残しました"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_FALSE(fs::exists(home.path() / "job_CAD2.dxf"));
  EXPECT_FALSE(fs::exists(home.path() / "job.DXF"));
  // The drawing: the two added lines (before the default plot that the first CAD start
  // made), the grid, and one title and end.
  const std::string bytes = test::read_file(home.path() / "job.dxf");
  EXPECT_EQ(count_of(bytes, "EOF"), 1);
  EXPECT_EQ(count_of(bytes, "タイトル"), 2);  // the layer table's entry and the title
  std::vector<DxfEntity> e = test::dxf_entities(bytes);
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[0].text(8), "1");
  EXPECT_EQ(e[0].text(6), "CONTINUOUS");
  EXPECT_EQ(e[1].text(11), " 8 ");  // C (0, 4): 8 mm east, 0 north
  EXPECT_EQ(e[1].text(21), " 0 ");
  Expected expected = default_plot();
  expected.emplace_back("1", "LINE", 2);
  expect_readers_find(home.path() / "job.dxf", expected);
  EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
}

// A chain of the line add given a number past the last point (8 in a job of three) names
// no point: "ｱﾘﾏｾﾝ", and the chain is A-C, one line from A (0, 0) to C (0, 4): at 1:500
// from the origin, 0 mm and 8 mm east, both 0 mm north. No line runs to an empty slot at
// (0, 0).
TEST(DxfSession, ALineAddNumberPastTheLastPointIsAskedAgain) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  for (const char* line : {"answer 3", "answer 0", "answer 1", "answer A", "answer 8", "answer C", "answer",
                           "answer", "answer 9", "answer"})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "ｱﾘﾏｾﾝ")) << test::utf8(r.transcript);
  std::vector<DxfEntity> added;
  for (const DxfEntity& e : test::dxf_entities(test::read_file(home.path() / "job.DXF")))
    if (e.type == "LINE" && e.text(8) == "1") added.push_back(e);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].number(10), 0);
  EXPECT_EQ(added[0].number(20), 0);
  EXPECT_EQ(added[0].number(11), 8);
  EXPECT_EQ(added[0].number(21), 0);
}

// The CAD program chosen in the open dialog from its own folder: the job's folder stays
// current, so a point file saved under a relative name lands beside the drawing.
TEST(DxfSession, ChoosingTheCadProgramKeepsTheJobFolder) {
  test::TempDir home;
  fs::create_directories(home.path() / "jobs");
  fs::create_directories(home.path() / "bin");
  test::write_file(home.path() / "jobs" / "job.PRN", kJob);
  const fs::path cad = home.path() / "bin" / "cad";
  test::write_file(cad, "#!/bin/sh\nexit 0\n");
  fs::permissions(cad, fs::perms::owner_all);
  const std::vector<std::string> script = {"answer 9",
                                           "answer 4",
                                           "answer 3",
                                           "answer 500",
                                           "answer 0",
                                           "answer 0",
                                           "answer",
                                           "answer 6",
                                           "dialog jobs/job.DXF",  // the drawing, beside the job
                                           "answer 4",
                                           "dialog " + cad.string(),  // no CAD program set: chosen
                                           "answer",                  // DXF menu left
                                           "answer 5",
                                           "answer 4",
                                           "answer 1",
                                           "dialog saved.PRN"};  // the points saved
  auto r = test::run_session(script, home, home.path(), {(home.path() / "jobs" / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  ASSERT_NE(r.transcript.find("run " + cad.string()), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(home.path() / "jobs" / "saved.PRN"), kJob) << test::utf8(r.transcript);
  EXPECT_FALSE(fs::exists(home.path() / "bin" / "saved.PRN"));
}

TEST(DxfSession, SettingsAskedOneByOneWithANegativeGridInterval) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  // Item 1: lines kept, text size 2.0, the next answers empty, the grid interval -10,
  // 2-D, then OK; the menu left.
  for (const std::string& line :
       std::vector<std::string>{"answer 1", "answer", "answer 2.0", "answer", "answer", "answer", "answer",
                                "answer", "answer", "answer", "answer -10", "answer 0", "answer", "answer"})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string bytes = test::read_file(home.path() / "job.DXF");
  // In 2-D, texts 2 mm high, the chosen cross at every point, no grid.
  for (const DxfEntity& x : test::dxf_entities(bytes)) {
    EXPECT_FALSE(x.has(30) || x.has(31)) << x.type;
    if (x.type == "TEXT") {
      EXPECT_EQ(x.text(40), " 2 ") << x.text(8);
    }
  }
  expect_readers_find(home.path() / "job.DXF", {{"点名", "TEXT", 3},
                                                {"マ-ク", "POLYLINE", 3},
                                                {"8", "LINE", 1},
                                                {"距離", "TEXT", 1},
                                                {"方向角", "TEXT", 1},
                                                {"タイトル", "TEXT", 1}});
}

// A drawing written earlier under the name the DXF output is given.
const std::string kOldDrawing = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// A line type outside the table's nine (and 9, back) is asked again: -1 and 10 wrote lines
// naming no line type at all.
TEST(DxfSession, ALineTypeOutsideTheTableIsAskedAgain) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  test::write_file(home.path() / "job.DXF", kOldDrawing);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  for (const char* line : {"answer 3", "answer -1", "answer 10", "answer 9"}) script.push_back(line);
  for (int i = 0; i < 11; ++i) script.push_back("answer");
  script.push_back("answer n");
  script.push_back("answer");
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string asked = "[EXIT= 9 ] ｾﾝｼｭ= 0 ? ";
  const std::string refused = "\r\n 示された番号を入れて下さい\r\n";
  EXPECT_NE(r.transcript.find(asked + "-1" + refused + asked + "10" + refused + asked + "9\r\n"),
            std::string::npos)
      << test::utf8(r.transcript);
}

TEST(DxfSession, MenuAnswersAndSettingsDeclinedLeaveTheOldDrawing) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  test::write_file(home.path() / "job.DXF", kOldDrawing);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  // 2.5 rounds to item 3 (the line add, left with 9); item 1, declined with "n", goes to
  // the CAD menu, which is left.
  for (const std::string& line : std::vector<std::string>{"answer 2.5", "answer 9", "answer 1"})
    script.push_back(line);
  for (int i = 0; i < 11; ++i) script.push_back("answer");
  script.push_back("answer n");
  script.push_back("answer");
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("[EXIT= 9 ] ｾﾝｼｭ="), std::string::npos);
  const std::size_t declined = r.transcript.find("OK=[Y,N]Ｙ");
  ASSERT_NE(declined, std::string::npos);
  EXPECT_NE(r.transcript.find(" 1:線編集  2:縦断設定", declined), std::string::npos);
  // Nothing plotted and never completed: the old drawing is not replaced.
  EXPECT_EQ(test::read_file(home.path() / "job.DXF"), kOldDrawing);
}

// The job in the folder, and under the drawing's name an old drawing or nothing.
void write_job_and_drawing(const test::TempDir& home, bool old_drawing) {
  test::write_file(home.path() / "job.PRN", kJob);
  if (old_drawing) test::write_file(home.path() / "job.DXF", kOldDrawing);
}

TEST(DxfSession, F2InsideTheFirstPlotLeavesTheOldDrawingOrNone) {
  // Under a name that holds an old drawing, and under a new name, which the save dialog
  // makes as an empty file.
  for (const bool old_drawing : {true, false}) {
    SCOPED_TRACE(old_drawing ? "an old drawing" : "a new name");
    test::TempDir home;
    write_job_and_drawing(home, old_drawing);
    auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
    // Item 1 with the mark ○ at every point: the line A-B has ends to pull out of the
    // marks, so the plot asks about it, and F2 breaks the plot off there.
    for (const std::string& line : std::vector<std::string>{
             "answer 1", "answer", "answer", "answer", "answer", "answer", "answer",
             "answer " + test::utf8("○"), "answer", "answer", "answer", "answer", "answer", "key F2"})
      script.push_back(line);
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::size_t asked = r.transcript.find("マーク内の線を抜く[Y,N]Y");
    ASSERT_NE(asked, std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find("強制中止しました", asked), std::string::npos) << test::utf8(r.transcript);
    // The drawing begun again holds nothing plotted: it replaces no drawing, and the
    // empty file of a new name is taken away again, with its notice.
    if (old_drawing) {
      EXPECT_EQ(test::read_file(home.path() / "job.DXF"), kOldDrawing);
    } else {
      EXPECT_FALSE(fs::exists(home.path() / "job.DXF"));
      EXPECT_NE(r.transcript.find("書込を完了できなかったのでファイルは作りませんでした"), std::string::npos)
          << test::utf8(r.transcript);
    }
    EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
  }
}

TEST(DxfSession, EveryWayOutAfterAWholePlotKeepsThePlots) {
  // Item 2 made whole (the default plot, then C again with every question answered with
  // Enter), then the DXF output left otherwise than by its exit. Each way keeps the two
  // plots under the chosen name, completed with one title and one end, and says so;
  // under a new name as well as over an old drawing.
  struct WayOut {
    const char* what;
    std::vector<std::string> script;
  };
  const WayOut ways[] = {
      {"N at the settings of a further item 2",
       {"answer 2", "answer A", "answer", "answer", "answer", "answer", "answer", "answer", "answer",
        "answer", "answer", "answer", "answer n"}},
      {"F2 inside the line add", {"answer 3", "key F2"}},
      {"a menu answer off the menu (-1) asked again, then the close box",
       {"answer -1", "close main", "msgbox cancel", "msgbox ok"}},
      {"the close box at the DXF menu", {"close main", "msgbox cancel", "msgbox ok"}},
  };
  auto whole_plot = [](const fs::path& drawing) {
    auto script = up_to_the_dxf_menu(drawing);
    for (const char* line : {"answer 2", "answer C", "answer"}) script.push_back(line);
    for (int i = 0; i < 10; ++i) script.push_back("answer");
    return script;
  };
  Expected expected = default_plot();
  expected.emplace_back("点名", "TEXT", 1);
  expected.emplace_back("マ-ク", "POLYLINE", 1);
  // The same plots completed by the menu's own exit.
  std::string by_exit;
  {
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", kJob);
    auto script = whole_plot(home.path() / "job.DXF");
    script.push_back("answer");
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    by_exit = test::read_file(home.path() / "job.DXF");
    expect_readers_find(home.path() / "job.DXF", expected);
  }
  for (const WayOut& way : ways) {
    for (const bool old_drawing : {true, false}) {
      SCOPED_TRACE(testing::Message() << way.what << (old_drawing ? ", an old drawing" : ", a new name"));
      // Each case on its own: an ASSERT ends only that case.
      [&] {
        test::TempDir home;
        write_job_and_drawing(home, old_drawing);
        auto script = whole_plot(home.path() / "job.DXF");
        for (const std::string& line : way.script) script.push_back(line);
        auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
        ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
        ASSERT_TRUE(fs::exists(home.path() / "job.DXF")) << test::utf8(r.transcript);
        const std::string bytes = test::read_file(home.path() / "job.DXF");
        EXPECT_EQ(count_of(bytes, "EOF"), 1);
        EXPECT_EQ(count_of(bytes, "タイトル"), 2);  // the layer table's entry and the title
        EXPECT_EQ(bytes, by_exit);
        expect_readers_find(home.path() / "job.DXF", expected);
        EXPECT_NE(r.transcript.find("job.DXF に書きました"), std::string::npos) << test::utf8(r.transcript);
        EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
      }();
    }
  }
}

TEST(DxfSession, NAtTheFirstAdditionalPlotKeepsItsDefaultPlot) {
  // Item 2 as the first action of the visit plots the defaults first; "N" at its
  // settings keeps that plot, completed as the menu's exit completes it at once.
  for (const bool old_drawing : {true, false}) {
    SCOPED_TRACE(old_drawing ? "an old drawing" : "a new name");
    test::TempDir home;
    write_job_and_drawing(home, old_drawing);
    auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
    for (const char* line : {"answer 2", "answer C", "answer"}) script.push_back(line);
    for (int i = 0; i < 9; ++i) script.push_back("answer");
    script.push_back("answer n");
    script.push_back("answer");  // the message read
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::size_t declined = r.transcript.find("OK=[Y,N]Ｙ");
    ASSERT_NE(declined, std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find("job.DXF に書きました", declined), std::string::npos)
        << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(" 1:線編集  2:縦断設定", declined), std::string::npos);
    const std::string bytes = test::read_file(home.path() / "job.DXF");
    EXPECT_EQ(count_of(bytes, "EOF"), 1);
    expect_readers_find(home.path() / "job.DXF", default_plot());
    EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
  }
}

TEST(DxfSession, AdditionalPlotAfterTheDefaultOne) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  // Item 2: the default plot first, then C again with the questions from the text size on
  // (no lines question), all answered with Enter; then the menu left.
  for (const std::string& line : std::vector<std::string>{"answer 2", "answer C", "answer"})
    script.push_back(line);
  for (int i = 0; i < 10; ++i) script.push_back("answer");
  script.push_back("answer");
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("登録結線[0,1]"), std::string::npos);
  // C's name a second time, with the chosen cross; the lines and the grid only once.
  Expected expected = default_plot();
  expected.emplace_back("点名", "TEXT", 1);
  expected.emplace_back("マ-ク", "POLYLINE", 1);
  expect_readers_find(home.path() / "job.DXF", expected);
}

TEST(DxfSession, LinesJoinedInTheCadLineEditorAreDrawnWithTheirPoints) {
  // The CAD program, its line editor joining A-B-C, back to the CAD menu, and the DXF
  // drawing left at once: the points are drawn with the new lines.
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  const fs::path drawing = home.path() / "job.DXF";
  auto r = test::run_session({"answer 9", "answer 1", "answer 1", "answer A", "answer B", "answer C",
                              "answer", "answer", "answer 6", "dialog " + drawing.string(), "answer"},
                             home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  if (!test::ezdxf_available()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto read = test::read_with_ezdxf(drawing);
  EXPECT_EQ(read.audit_errors, 0) << read.output;
  const auto count = [&](const char* layer, const char* kind) {
    auto it = read.counts.find({test::utf8(layer), kind});
    return it == read.counts.end() ? 0 : it->second;
  };
  EXPECT_EQ(count("1", "LINE"), 2) << read.output;
  EXPECT_EQ(count("点名", "TEXT"), 3) << read.output;
  EXPECT_EQ(count("マ-ク", "POLYLINE"), 3) << read.output;
}

// Item 1 with the text size `size` and every other answer Enter (lines kept, no
// elevations, names, no codes, no POINT entities, the cross, mark size 1.5, the distance
// decimals as they are, no grid, 3-D), confirmed with `ok`. The lines and distance
// questions come only while the lines are on (no item 2 yet in the visit).
std::vector<std::string> item_1(const std::string& size, const std::string& ok, bool lines_on = true) {
  std::vector<std::string> s = {"answer 1"};
  if (lines_on) s.push_back("answer");
  s.push_back("answer " + size);
  for (int i = 0; i < (lines_on ? 9 : 8); ++i) s.push_back("answer");
  s.push_back("answer " + ok);
  return s;
}

// Item 2 for C with the text size `size` and every other answer Enter.
std::vector<std::string> item_2_for_c(const std::string& size) {
  std::vector<std::string> s = {"answer 2", "answer C", "answer", "answer " + size};
  for (int i = 0; i < 9; ++i) s.push_back("answer");
  return s;
}

TEST(DxfSession, LinesAddedBeforeAnyPlotThenLeftOtherwiseLeaveTheOldDrawing) {
  // The chain A-B-C added as lines before anything was plotted, then the DXF output left
  // otherwise than by its exit. Nothing was plotted: the old drawing stays, and the empty
  // file the save dialog made under a new name is taken away again.
  struct WayOut {
    const char* what;
    std::vector<std::string> script;
  };
  const WayOut ways[] = {
      {"F2 at the next line type", {"key F2"}},
      {"a menu answer off the menu (-1) asked again, then the close box",
       {"answer 9", "answer -1", "close main", "msgbox cancel", "msgbox ok"}},
      {"the close box at the DXF menu", {"answer 9", "close main", "msgbox cancel", "msgbox ok"}},
  };
  for (const WayOut& way : ways) {
    for (const bool old_drawing : {true, false}) {
      SCOPED_TRACE(testing::Message() << way.what << (old_drawing ? ", an old drawing" : ", a new name"));
      test::TempDir home;
      write_job_and_drawing(home, old_drawing);
      auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
      for (const char* line :
           {"answer 3", "answer 0", "answer 1", "answer A", "answer B", "answer C", "answer", "answer"})
        script.push_back(line);
      for (const std::string& line : way.script) script.push_back(line);
      auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
      ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
      EXPECT_EQ(r.transcript.find("OK [NO= 9,YES= ENT]"), r.transcript.rfind("OK [NO= 9,YES= ENT]"));
      if (old_drawing) {
        EXPECT_EQ(test::read_file(home.path() / "job.DXF"), kOldDrawing);
      } else {
        EXPECT_FALSE(fs::exists(home.path() / "job.DXF"));
      }
      EXPECT_EQ(r.transcript.find("に書きました"), std::string::npos) << test::utf8(r.transcript);
      EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
    }
  }
}

TEST(DxfSession, NAtItemOneOrTwoKeepsTheWholePlotsWithTheirTitleHeight) {
  // Item 1 at 2.4 mm and item 2 for C at 2.4 mm, then item 1 or item 2 again with 1.4 mm
  // declined with "N": the two plots stay, completed as the menu's exit completes them,
  // the title as high as the plots' texts (2.4 mm), not as the settings declined.
  auto plots = [](const fs::path& drawing) {
    auto script = up_to_the_dxf_menu(drawing);
    for (const auto& part : {item_1("2.4", ""), item_2_for_c("2.4")})
      script.insert(script.end(), part.begin(), part.end());
    return script;
  };
  std::string by_exit;
  {
    test::TempDir home;
    write_job_and_drawing(home, false);
    auto script = plots(home.path() / "job.DXF");
    script.push_back("answer");
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    by_exit = test::read_file(home.path() / "job.DXF");
  }
  auto declined_item_2 = item_2_for_c("1.4");
  declined_item_2.back() = "answer n";
  const std::pair<const char*, std::vector<std::string>> declined_passes[] = {
      {"item 1 declined", item_1("1.4", "n", false)}, {"item 2 declined", declined_item_2}};
  for (const auto& [what, declined] : declined_passes) {
    for (const bool old_drawing : {true, false}) {
      SCOPED_TRACE(testing::Message() << what << (old_drawing ? ", an old drawing" : ", a new name"));
      // Each case on its own: an ASSERT ends only that case.
      [&] {
        test::TempDir home;
        write_job_and_drawing(home, old_drawing);
        auto script = plots(home.path() / "job.DXF");
        script.insert(script.end(), declined.begin(), declined.end());
        script.push_back("answer");  // the message read
        auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
        ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
        const std::string bytes = test::read_file(home.path() / "job.DXF");
        EXPECT_EQ(bytes, by_exit);
        int titles = 0, names = 0;
        for (const DxfEntity& x : test::dxf_entities(bytes)) {
          if (x.type != "TEXT") continue;
          if (x.text(8) == "タイトル") ++titles;
          if (x.text(8) == "点名") ++names;
          EXPECT_EQ(x.text(40), " 2.4 ") << x.text(8);
        }
        EXPECT_EQ(titles, 1);
        EXPECT_EQ(names, 4);
        expect_readers_find(home.path() / "job.DXF", {{"点名", "TEXT", 4},
                                                      {"マ-ク", "POLYLINE", 4},
                                                      {"8", "LINE", 1},
                                                      {"距離", "TEXT", 1},
                                                      {"方向角", "TEXT", 1},
                                                      {"タイトル", "TEXT", 1}});
        // The message read, the CAD menu follows.
        const std::size_t told = r.transcript.find("job.DXF に書きました [Enter] ");
        ASSERT_NE(told, std::string::npos) << test::utf8(r.transcript);
        EXPECT_NE(r.transcript.find(" 1:線編集  2:縦断設定", told), std::string::npos);
        EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
      }();
    }
  }
}

TEST(DxfSession, TheKeptDrawingIsToldUntilEnter) {
  // After a whole plot (item 1 at 2.4 mm) the DXF output left by "N" at item 1 or by F2
  // at the DXF menu: the message stays on the screen until Enter. F2 or the close box at
  // that wait leaves the drawing as it was written.
  struct WayOut {
    const char* what;
    std::vector<std::string> script;
  };
  const WayOut ways[] = {{"N at item 1", item_1("1.4", "n")}, {"F2 at the DXF menu", {"key F2"}}};
  const WayOut afterwards[] = {{"the script ends at the wait", {}},
                               {"F2 at the wait", {"key F2"}},
                               {"the close box at the wait", {"close main", "msgbox cancel", "msgbox ok"}}};
  std::string kept;
  for (const WayOut& way : ways) {
    for (const WayOut& after : afterwards) {
      SCOPED_TRACE(testing::Message() << way.what << ", " << after.what);
      test::TempDir home;
      write_job_and_drawing(home, true);
      auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
      for (const auto& part : {item_1("2.4", ""), way.script, after.script})
        script.insert(script.end(), part.begin(), part.end());
      auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
      ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
      const std::string bytes = test::read_file(home.path() / "job.DXF");
      ASSERT_NE(bytes, kOldDrawing);
      if (kept.empty()) kept = bytes;
      EXPECT_EQ(bytes, kept);
      EXPECT_EQ(count_of(bytes, "EOF"), 1);
      EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
      if (after.script.empty()) {
        // The session ends at the wait: the message is still on the screen (its path
        // wraps the line), the wait after it.
        const std::size_t told = r.screen.find(" ここまでのﾌﾟﾛｯﾄを ");
        ASSERT_NE(told, std::string::npos) << test::utf8(r.screen);
        EXPECT_NE(r.screen.find(" [Enter] ?", told), std::string::npos) << test::utf8(r.screen);
      } else {
        EXPECT_NE(r.transcript.find("job.DXF に書きました [Enter] "), std::string::npos)
            << test::utf8(r.transcript);
      }
    }
  }
}

TEST(DxfSession, ADrawingTheExitCannotWriteIsReportedOnce) {
  // The disk full one byte short of the whole drawing: the menu's exit cannot write it,
  // the user is told so once, and the old drawing stays (under a new name, no file).
  std::size_t whole = 0;
  {
    test::TempDir home;
    write_job_and_drawing(home, false);
    auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
    script.push_back("answer");
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    whole = fs::file_size(home.path() / "job.DXF");
  }
  for (const bool old_drawing : {true, false}) {
    SCOPED_TRACE(old_drawing ? "an old drawing" : "a new name");
    test::TempDir home;
    write_job_and_drawing(home, old_drawing);
    auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
    script.push_back("answer");
    test::SessionLimits limits;
    limits.file_size = whole - 1;
    limits.full_disk = true;
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, limits);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string told = "書込を完了できなかったので";
    std::size_t times = 0;
    for (std::size_t at = r.transcript.find(told); at != std::string::npos;
         at = r.transcript.find(told, at + 1))
      ++times;
    EXPECT_EQ(times, 1u) << test::utf8(r.transcript);
    if (old_drawing) {
      EXPECT_EQ(test::read_file(home.path() / "job.DXF"), kOldDrawing);
    } else {
      EXPECT_FALSE(fs::exists(home.path() / "job.DXF"));
    }
    EXPECT_FALSE(any_file_named(home.path(), "K.DXF"));
  }
}

// On the area layer 6, A-B four times: straight and solid, an arc of radius 5 m (the
// smaller one), dashed, and straight and solid again (a twin of the first). The drawing
// holds the first straight, the arc and the dashed line, each once: at 1:500 from the
// origin A lies at (0, 0) mm and B at (8, 6), the arc's radius is 10 mm. The job's lines
// are the export's to read, not to change: END after the export asks nothing more than
// it does for any job, and a save writes all four lines as the job held them.
TEST(DxfSession, AnExportDrawsEachDistinctLineOnceAndLeavesTheJobsLines) {
  const std::string lines =
      "'    1=A                9  6 \r\n'    2=B                0  6 \r\n"
      "'    1=A                9  6 \r\n'    2=B                0  6 5 0\r\n"
      "'    1=A                9  6 \r\n'    2=B                2  6 \r\n"
      "'    1=A                9  6 \r\n'    2=B                0  6 \r\n";
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  test::write_file(home.path() / "job.SEN", lines + "\x03\r\n");
  // The CAD program at 1:500 from the origin, its DXF output left at once (the default
  // plot), END refused at its question, the job saved as out.PRN, END.
  std::vector<std::string> script = {"answer 9",
                                     "answer 4",
                                     "answer 3",
                                     "answer 500",
                                     "answer 0",
                                     "answer 0",
                                     "answer",
                                     "answer 6",
                                     "dialog " + (home.path() / "job.DXF").string(),
                                     "answer",
                                     "answer 11",
                                     "msgbox cancel",
                                     "answer 5",
                                     "answer 4",
                                     "answer 1",
                                     "dialog " + (home.path() / "out.PRN").string(),
                                     "answer 11",
                                     "msgbox ok"};
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "保存されていません")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "[msgbox 測量カル: 終了します")) << test::utf8(r.transcript);
  std::vector<std::string> types;
  int arcs = 0;
  for (const DxfEntity& x : test::dxf_entities(test::read_file(home.path() / "job.DXF"))) {
    if (x.text(8) != "6") continue;
    if (x.type == "ARC") {
      ++arcs;
      EXPECT_NEAR(x.number(40), 10, 1e-9);
    }
    if (x.type != "LINE") continue;
    types.push_back(x.text(6));
    EXPECT_NEAR(x.number(10), 0, 1e-9);
    EXPECT_NEAR(x.number(20), 0, 1e-9);
    EXPECT_NEAR(x.number(11), 8, 1e-9);
    EXPECT_NEAR(x.number(21), 6, 1e-9);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"CONTINUOUS", "HIDDEN2"}));
  EXPECT_EQ(arcs, 1);
  const std::string saved = test::read_file(home.path() / "out.SEN");
  EXPECT_NE(saved.find(lines), std::string::npos) << test::utf8(saved);
}

// Two points named A, 1 (0, 0) and 3 (0, 10), and B (10, 0) between them: the run A1-B-A3
// on the area layer 6 is two lines, A1-B and B-A3, though B-A3 joins the names of A1-B
// reversed; a later run A3-B joins the same two points as B-A3 and is its copy, left out.
// At 1:500 from the origin a point (X, Y) lies at (Y, X) / 500 * 1000 mm on the sheet:
// A1 at (0, 0), B at (0, 20), A3 at (20, 0).
TEST(DxfSession, ALineBetweenNamesakesIsDrawnAndOnlyItsCopyLeftOut) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "B                      10.0000        0.0000        0.0000 \r\n"
                   "A                       0.0000       10.0000        0.0000 \r\n\x1a\r\n");
  test::write_file(home.path() / "job.SEN",
                   "'    1=A                9  6 \r\n'    2=B                0  6 \r\n"
                   "'    3=A                0  6 \r\n'    3=A                9  6 \r\n"
                   "'    2=B                0  6 \r\n\x03\r\n");
  std::vector<std::string> script = {"answer 9",   "answer 4", "answer 3",
                                     "answer 500", "answer 0", "answer 0",
                                     "answer",     "answer 6", "dialog " + (home.path() / "job.DXF").string(),
                                     "answer"};
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<std::vector<double>> drawn;
  for (const DxfEntity& x : test::dxf_entities(test::read_file(home.path() / "job.DXF")))
    if (x.type == "LINE" && x.text(8) == "6")
      drawn.push_back({x.number(10), x.number(20), x.number(11), x.number(21)});
  EXPECT_EQ(drawn, (std::vector<std::vector<double>>{{0, 0, 0, 20}, {0, 20, 20, 0}}))
      << test::read_file(home.path() / "job.DXF");
}

// Lines added before the drawing is completed are a list of their own: the plot made at
// the close draws the job's points (A, B and C), not the two of the line B-C.
TEST(DxfSession, LinesAddedLeaveTheDrawingsPointsAsChosen) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  for (const char* line : {"answer 3", "answer 0", "answer 1", "answer B", "answer C", "answer", "answer",
                           "answer 9",  // the line B-C, then back
                           "answer"})   // the DXF menu left: the drawing completed
    script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<std::string> names;
  for (const DxfEntity& x : test::dxf_entities(test::read_file(home.path() / "job.DXF")))
    if (x.type == "TEXT" && x.text(8) == "点名") names.push_back(x.text(1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ａ", "Ｂ", "Ｃ"}));
}

// A line added on layer 8 before any plot setting of the run: its distance and direction
// texts take the settings' first-use size 1.8 (held in single precision, written "1.8"). A (0, 0) to
// B (3, 4) at 1:500 runs from (0, 0) to (8, 6) mm on the sheet, midpoint (4, 3), at
// a = 36.8699 degrees (cos 0.8, sin 0.6): the distance text "5.000" (5 characters) starts
// at (4 - 0.8*5*h*0.3, 3 - 0.6*5*h*0.3) = (1.84, 1.38); the direction text "53-07-48" (8)
// at (4 - 0.8*8*h*0.3 + 0.6*h, 3 - 0.6*8*h*0.3 - 0.8*h) = (1.624, -1.032), below the line.
TEST(DxfSession, LineAddBeforeAnyPlotSettingWritesItsTextsAtTheFirstUseSize) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
  for (const char* line :
       {"answer 3", "answer 0", "answer 8", "answer A", "answer B", "answer", "answer", "answer 9", "answer"})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::vector<DxfEntity> e = test::dxf_entities(test::read_file(home.path() / "job.DXF"));
  const DxfEntity* distance = nullptr;
  const DxfEntity* direction = nullptr;
  for (const DxfEntity& x : e) {
    if (x.type != "TEXT") continue;
    if (x.text(8) == "距離" && !distance) distance = &x;
    if (x.text(8) == "方向角" && !direction) direction = &x;
  }
  ASSERT_TRUE(distance && direction) << test::utf8(r.transcript);
  EXPECT_EQ(distance->text(40), " 1.8 ");
  EXPECT_EQ(direction->text(40), " 1.8 ");
  EXPECT_NEAR(distance->number(10), 1.84, 1e-5);
  EXPECT_NEAR(distance->number(20), 1.38, 1e-5);
  EXPECT_NEAR(direction->number(10), 1.624, 1e-5);
  EXPECT_NEAR(direction->number(20), -1.032, 1e-5);
}

// Sessions of the DXF questions answered as a hurried surveyor answers them: the mark of
// the points typed as a word that starts with digits, and the line add's
// "OK [NO= 9,YES= ENT]" given an answer it does not offer. The positions are worked out
// here by hand from the job and the sheet (1:500 from the origin: 1 m is 2 mm).

// The session up to the DXF menu and then `after_menu`, in a home of its own; the
// drawing's entities, and the transcript in `transcript`.
std::vector<DxfEntity> run(const std::vector<std::string>& after_menu, std::string& transcript) {
  test::TempDir home;
  const fs::path drawing = home.path() / "job.DXF";
  test::write_file(home.path() / "job.PRN", kJob);
  std::vector<std::string> script = up_to_the_dxf_menu(drawing);
  script.insert(script.end(), after_menu.begin(), after_menu.end());
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  transcript = r.transcript;
  return test::dxf_entities(test::read_file(drawing));
}

// The marks answered at "マーク = ＋" (item 1, every other setting Enter): a word is drawn
// as it stands, one text of 1.5 mm a character centred on each point, even when it starts
// with digits ("3abc" is no 3, "1,234.5" no 1); a number other than 0 and 10 draws the
// cross, one polyline a point. A text stands half its size left of and below the point:
// A at (-0.75, -0.75), B (4 m east, 3 m north: 8, 6 mm) at (7.25, 5.25).
TEST(DxfAnswersSession, AMarkTypedAsAWordIsDrawnAsThatWord) {
  struct Case {
    const char* typed;
    std::vector<std::string> characters;  // drawn at each point; none: the cross
  } cases[] = {
      {"3abc", {"３", "ａ", "ｂ", "ｃ"}},
      {"1,234.5", {"１", "，", "２", "３", "４", "．", "５"}},
      {"5", {}},
      {"1E300", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string t;
    std::vector<std::string> settings = {"answer 1", "answer", "answer", "answer",
                                         "answer",   "answer", "answer", std::string("answer ") + c.typed};
    for (int i = 0; i < 6; ++i) settings.push_back("answer");  // size .. OK, the menu left
    const std::vector<DxfEntity> e = run(settings, t);
    std::vector<std::string> texts;
    int crosses = 0;
    const DxfEntity* first_at_b = nullptr;
    for (const DxfEntity& x : e) {
      if (x.text(8) != "マ-ク") continue;
      if (x.type == "POLYLINE") ++crosses;
      if (x.type != "TEXT") continue;
      texts.push_back(x.text(1));
      if (!first_at_b && x.text(10) == " 7.25 ") first_at_b = &x;
    }
    if (c.characters.empty()) {
      EXPECT_TRUE(texts.empty());
      EXPECT_EQ(crosses, 3);
      continue;
    }
    EXPECT_EQ(crosses, 0);
    std::vector<std::string> three;
    for (int point = 0; point < 3; ++point)
      three.insert(three.end(), c.characters.begin(), c.characters.end());
    EXPECT_EQ(texts, three);
    ASSERT_NE(first_at_b, nullptr);
    EXPECT_EQ(first_at_b->text(20), " 5.25 ");
    EXPECT_EQ(first_at_b->text(1), c.characters.front());
  }
}

// The line add's confirmation takes 9 (either width) or "NO=" to take the chain back and
// Enter to write it; anything else ("NO", "Y", a point's name typed in haste) is asked
// again and writes nothing. The chain A-C: one line of layer 1 from A (0, 0) to C (4 m
// east: 8, 0 mm).
TEST(DxfAnswersSession, TheLineConfirmationTakesOnlyNineOrEnter) {
  struct Case {
    std::vector<std::string> answers;  // at "OK [NO= 9,YES= ENT]"
    int lines;
    int asked_again;
  } cases[] = {
      {{"answer NO", "answer 9"}, 0, 1},
      {{"answer P1", "answer Y", "answer"}, 1, 2},
      {{"answer ９"}, 0, 0},
      {{"answer NO="}, 0, 0},
      {{"answer"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    std::string t;
    std::vector<std::string> add = {"answer 3", "answer 1", "answer", "answer A", "answer C", "answer"};
    for (const std::string& a : c.answers) add.push_back(test::utf8(a));  // the script is UTF-8
    add.insert(add.end(), {"answer 9", "answer"});  // the line type's exit, the menu left
    const std::vector<DxfEntity> e = run(add, t);
    int lines = 0;
    for (const DxfEntity& x : e) {
      if (x.type != "LINE" || x.text(8) != "1") continue;
      ++lines;
      EXPECT_EQ(x.text(10), " 0 ");
      EXPECT_EQ(x.text(20), " 0 ");
      EXPECT_EQ(x.text(11), " 8 ");
      EXPECT_EQ(x.text(21), " 0 ");
    }
    EXPECT_EQ(lines, c.lines) << test::utf8(t);
    std::size_t refused = 0;
    for (std::size_t at = t.find("9 か Enter を入れて下さい"); at != std::string::npos;
         at = t.find("9 か Enter を入れて下さい", at + 1))
      ++refused;
    EXPECT_EQ(refused, static_cast<std::size_t>(c.asked_again)) << test::utf8(t);
  }
}

// "登録結線[0,1]" takes the two values it shows: 2 is asked again with the reason. The
// connection line A-B (the traverse's layer 8, from A at 0, 0 to B at 8, 6 mm) is drawn
// for 1 and not for 0.
TEST(DxfAnswersSession, TheLinesQuestionTakesOnlyTheValuesItShows) {
  struct Case {
    const char* then;
    int lines;
  } cases[] = {{"answer 1", 1}, {"answer 0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.then);
    std::string t;
    std::vector<std::string> settings = {"answer 1", "answer 2", c.then};
    for (int i = 0; i < 12; ++i) settings.push_back("answer");  // the rest, OK, the menu left
    int lines = 0;
    for (const DxfEntity& x : run(settings, t)) {
      if (x.type != "LINE" || x.text(8) != "8") continue;
      ++lines;
      EXPECT_EQ(x.text(11), " 8 ");
      EXPECT_EQ(x.text(21), " 6 ");
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(test::contains(t, "登録結線[0,1] 1 ? 2\r\n 示された番号を入れて下さい\r\n登録結線[0,1] 1 ? "))
        << test::utf8(t);
  }
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The decimals of the distance texts ("距離丸め[0,1,2,3]", item 1, every other setting
// Enter) take what the heights' "Z[0,1,2,3]" takes, 0 to 6, and the value the settings
// give at T=20, LOG10(20) = 1.30103, the 0.05 m rounding, typed or kept by Enter. The line
// A-B runs from A (0, 0) to B (X 1, Y 2): D = √5 = 2.2360679775 m, so 4 decimals give
// 2.2361, 5 give 2.23607, 6 give 2.236068, and the 0.05 m rounding INT(D·20 + 0.5)/20 =
// INT(45.22)/20 = 2.25 with 2 decimals. At 1:500 from the origin the line runs on the
// sheet from (0, 0) to (4, 2) mm, its midpoint (2, 1); its bearing β = ACOS(1/√5) =
// 63.43494882°, the text turned by a = 360 − β − 90 + 180 − 360 = 26.56505118°
// (cos a = 2/√5, sin a = 1/√5). The text starts Ld·h·0.3 before the midpoint along a,
// h = 1.8 and Ld the characters of the distance with n decimals, n taken as a whole
// number (1 for 1.30103: "2.2", Ld = 3): x = 2 − (2/√5)·Ld·0.54, y = 1 − (1/√5)·Ld·0.54.
// 7 and −1 are asked again with the reason; 0 writes no distance text.
TEST(DxfAnswersSession, TheDistanceDecimalsTakeZeroToSixAndTheFiveCentimetreRounding) {
  const char* const job =
      "A                       0.0000        0.0000        0.0000 \r\n"
      "B                       1.0000        2.0000        0.0000 \r\n"
      "C                       0.0000        4.0000        0.0000 \r\n"
      "\x1a\r\n";
  struct Case {
    const char* T;                   // the distance rounding of the settings file
    std::vector<std::string> typed;  // at 距離丸め
    const char* shown;               // the question with its value
    const char* text;                // the distance text; "" none
    double x, y;                     // its insertion point
    int refused;
  } cases[] = {
      {"20", {"answer"}, "距離丸め[0,1,2,3]  1.30102999566398 ? ", "２．２５", 0.551028, 0.275514, 0},
      {"1000", {"answer 1.30103"}, "距離丸め[0,1,2,3]  3 ? ", "２．２５", 0.551028, 0.275514, 0},
      {"1000", {"answer 4"}, "距離丸め[0,1,2,3]  3 ? ", "２．２３６１", -0.897944, -0.448972, 0},
      {"1000", {"answer 5"}, "距離丸め[0,1,2,3]  3 ? ", "２．２３６０７", -1.380935, -0.690467, 0},
      {"20",
       {"answer 6"},
       "距離丸め[0,1,2,3]  1.30102999566398 ? ",
       "２．２３６０６８",
       -1.863926,
       -0.931963,
       0},
      {"1000",
       {"answer 7", "answer -1", "answer"},
       "距離丸め[0,1,2,3]  3 ? ",
       "２．２３６",
       -0.414953,
       -0.207477,
       2},
      {"1000", {"answer 0"}, "距離丸め[0,1,2,3]  3 ? ", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.front() + " at T=" + c.T);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", job);
    fs::create_directories(home.path() / "work");
    test::write_file(home.path() / "work" / "KALVORI.DEF",
                     std::string("距離丸め [ 10 100 1000 ]  T= ") + c.T + " \r\n");
    auto script = up_to_the_dxf_menu(home.path() / "job.DXF");
    script.push_back("answer 1");
    for (int i = 0; i < 8; ++i) script.push_back("answer");  // 登録結線 .. ﾏｰｸｻｲｽﾞ
    for (const std::string& a : c.typed) script.push_back(a);
    for (int i = 0; i < 4; ++i) script.push_back("answer");  // the grid, 3-D, OK, the menu left
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, c.shown)) << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, " 距離は 0 から 6 桁までです\r\n"),
              static_cast<std::size_t>(c.refused))
        << test::utf8(r.transcript);
    std::vector<DxfEntity> texts;
    for (const DxfEntity& x : test::dxf_entities(test::read_file(home.path() / "job.DXF")))
      if (x.text(8) == "距離") texts.push_back(x);
    if (*c.text == '\0') {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    if (texts.size() != 1) {
      ADD_FAILURE() << texts.size() << " distance texts\n" << test::utf8(r.transcript);
      continue;
    }
    EXPECT_EQ(texts[0].text(1), c.text);
    EXPECT_NEAR(texts[0].number(10), c.x, 1e-6);
    EXPECT_NEAR(texts[0].number(20), c.y, 1e-6);
    EXPECT_NEAR(texts[0].number(50), 26.56505118, 1e-6);
  }
}

// The drawing of a job of A (0, 0), B (3, `b_y`) and C (0, 4) with the default answers,
// the sheet's origin at Y = `y0`: the line A-B of layer 8, and the session.
struct FarLine {
  test::SessionResult session;
  std::vector<DxfEntity> entities;
  const DxfEntity* line = nullptr;
};
FarLine draw_line_to_a_far_point(const test::TempDir& home, const std::string& b_y, const std::string& y0) {
  test::write_file(home.path() / "job.PRN",
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "B                       3.0000 " +
                       b_y +
                       "        0.0000 \r\n"
                       "C                       0.0000        4.0000        0.0000 \r\n"
                       "\x1a\r\n");
  auto script = up_to_the_dxf_menu(home.path() / "job.DXF", y0);
  script.push_back("answer");
  FarLine f{test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}), {}};
  if (f.session.status != 0) return f;
  f.entities = test::dxf_entities(test::read_file(home.path() / "job.DXF"));
  for (const DxfEntity& x : f.entities)
    if (x.type == "LINE" && x.text(8) == "8") f.line = &x;
  return f;
}

// A point east of the sheet's origin by more than the free form's 15 digits hold in the
// drawing: the origin at Y = -123456789000 and B at Y = 12.3456 m, at 1:500 the line A-B
// runs from 2 × 123456789000 = 246913578000 mm to 2 × 123456789012.3456 =
// 246913578024.6912 mm, sixteen digits. It is written with them (the base wrote
// 246913578024.691, 0.2 µm off, unsaid); every other figure of the line as before.
TEST(DxfSession, ANumberPastFifteenDigitsIsWrittenWithTheDecimalsThatGiveItBack) {
  test::TempDir home;
  const FarLine f = draw_line_to_a_far_point(home, "      12.3456", "-123456789000");
  ASSERT_EQ(f.session.status, 0) << f.session.stderr_text << test::utf8(f.session.transcript);
  ASSERT_TRUE(f.line);
  const DxfEntity* line = f.line;
  EXPECT_EQ(line->text(10), " 246913578000 ");
  EXPECT_EQ(line->text(20), " 0 ");
  EXPECT_EQ(line->text(11), " 246913578024.6912 ");
  EXPECT_EQ(line->text(21), " 6 ");
}

// The sheet's origin at Y = -1234567890123000 and B 456.75 m east of it: B's Y of
// 1234567890123456.75 m in all, at 1:500, is 2469135780246913.5 on the sheet (a double holds
// it exactly, to half a unit): sixteen whole digits, more than the drawing's number field
// holds. It is written in the exponent form with the digits that give it back (the base
// wrote the free form's 15, "2.46913578024691E+015", 3.5 short). Every point of the job lies
// that far from the origin, so the drawing holds many such numbers: the user is told the
// first of them by name, among them A's, the line's start at 2 x 1234567890123000 =
// 2469135780246000, "2.469135780246E+015", and how many more, with no answer more to give:
// the session's answers are those of a drawing of near points.
TEST(DxfSession, ANumberOfMoreThanFifteenWholeDigitsReadsBackAsItselfAndIsNamed) {
  test::TempDir home;
  const FarLine f = draw_line_to_a_far_point(home, "     456.7500", "-1234567890123000");
  ASSERT_EQ(f.session.status, 0) << f.session.stderr_text << test::utf8(f.session.transcript);
  ASSERT_TRUE(f.line);
  const DxfEntity* line = f.line;
  const auto& r = f.session;
  const std::string far = line->text(11);
  EXPECT_NEAR(std::strtod(far.c_str(), nullptr), 2469135780246913.5, 0.5) << far;
  ASSERT_NE(far.find("E+015"), std::string::npos) << far;
  EXPECT_EQ(line->text(21), " 6 ");
  EXPECT_EQ(line->text(10), " 2.469135780246E+015 ");
  const std::string named =
      " 座標値 2.469135780246E+015 は整数部が 15 桁を超えるので指数の形で書きました\r\n";
  EXPECT_TRUE(test::contains(r.transcript, named)) << test::utf8(named) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " ほか ")) << test::utf8(r.transcript);
}

// "10" at "マーク = ＋" gives each point the mark of its code's digit, however the number
// is typed: in full width, or as the list's own item "10:登録". M1 (code 05) gets ○・,
// two circles; M2 (code 00) none. "0" in either form, or the item "0:ﾅｼ", draws no mark;
// any other text is drawn as it stands (before, "１０" drew ＋ at every point and
// "10:登録" its five characters).
TEST(DxfAnswersSession, TheMarkNumberIsTheNumberHoweverItIsTyped) {
  const struct {
    const char* typed;
    int circles, texts;  // on the mark layer
  } cases[] = {
      {"10", 2, 0}, {"１０", 2, 0}, {"10:登録", 2, 0}, {"１０：登録", 2, 0},
      {"0", 0, 0},  {"０", 0, 0},   {"0:ﾅｼ", 0, 0},    {"○", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::utf8(c.typed));
    test::TempDir home;
    test::write_file(home.path() / "MK.PRN",
                     "M1                      0.0000        0.0000        1.0000 05\r\n"
                     "M2                     10.0000        0.0000        2.0000 00\r\n\x1a\r\n");
    std::vector<std::string> script = {"answer 9",
                                       "answer 6",
                                       "dialog out.dxf",
                                       "answer 1",
                                       "answer",
                                       "answer",
                                       "answer",
                                       "answer",
                                       "answer",
                                       "answer 1",
                                       "answer " + test::utf8(c.typed),
                                       "answer 1.5",
                                       "answer",
                                       "answer",
                                       "answer 1",
                                       "answer",
                                       "answer",
                                       "answer"};
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "MK.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    int circles = 0, texts = 0;
    for (const DxfEntity& x : test::dxf_entities(test::read_file(home.path() / "out.dxf"))) {
      if (x.text(8) != "マ-ク") continue;
      circles += x.type == "CIRCLE";
      texts += x.type == "TEXT";
    }
    EXPECT_EQ(circles, c.circles) << test::utf8(r.transcript);
    EXPECT_EQ(texts, c.texts);
  }
}

}  // namespace
}  // namespace kal
