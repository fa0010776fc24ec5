// Whole sessions of the connection lines and the CAD program: runs typed and chosen by
// clicks on the tool column, arcs by radius and through a third point, the line file
// saved before the outside editor, a batch change and duplicate removal from the editor's
// menu, and the CAD menu's drawing sheet and screen plot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "support/program.h"

namespace kal {
namespace {

const char* const kJob =
    "A                     100.0000      200.0000        0.0000 \r\n"
    "B                     160.0000      280.0000        0.0000 \r\n"
    "C                     130.0000      240.0000        0.0000 \r\n"
    "D                     100.0000      280.0000        0.0000 \r\n"
    "E                     110.0000      240.0000        0.0000 \r\n"
    "\x1a\r\n";

// The question item 9 asks of a job with points or lines not saved.
const char* const kSaveFirst =
    "[msgbox 測量カルボ: 登録・変更した点が保存されていません。保存してから編集しますか (?)]";

std::vector<std::string> vertex_lines(const std::string& sen) {
  std::vector<std::string> out;
  std::istringstream in(sen);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '\'') out.push_back(line.substr(0, line.size() - 1));  // CR dropped
  return out;
}

TEST(LinesSession, RunsTypedWithTypesAndArcsChosenOnTheToolColumn) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  const std::string out = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer",
          "answer 1",  // Enter: the line editor; 1: connection lines
          "answer A",
          "answer B",
          "answer C",  // A-B-C solid
          "click view 40 110",
          "answer D",  // line type 1 for C-D
          "click view 40 470",
          "answer",
          "answer 12.5",  // under half of C-D (50 m): asked again
          "answer 30",
          "answer",  // R 30 on C-D, small arc
          "answer",  // the run ends
          "answer A",
          "answer D",  // A-D (type 1 stays chosen)
          "click view 40 470",
          "answer E",  // the arc through E
          "answer",
          "answer",  // the run ends; the editor's menu
          "answer",
          "answer",  // end; the result menu passed
          "answer 5",
          "answer 4",
          "answer 1",
          "dialog " + out,
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "out.SEN"));
  ASSERT_EQ(v.size(), 6u) << test::utf8(test::read_file(home.path() / "out.SEN"));
  EXPECT_EQ(v[0], "'    1=A                9  1 ");
  EXPECT_EQ(v[1], "'    2=B                0  1 ");
  EXPECT_EQ(v[2], "'    3=C                0  1 ");
  EXPECT_EQ(v[3], "'    4=D                1  1  30 0");
  EXPECT_NE(r.transcript.find("R=? 12.5\r\n 半径が弦の半分より小さいので円弧になりません\r\n"),
            std::string::npos);
  EXPECT_EQ(v[4], "'    1=A                9  1 ");
  // The circle through A (100, 200), D (100, 280) and E (110, 240) has its centre at
  // (25, 240): (x - 100)^2 + 40^2 = (110 - x)^2 gives x = 25, r = sqrt(75^2 + 40^2) = 85;
  // the centre lies right of A->D (east), so r is positive, and E on the shorter arc: 0.
  const std::string head = "'    4=D                1  1 ";
  ASSERT_EQ(v[5].substr(0, head.size()), head);
  const std::string arc = v[5].substr(head.size());
  EXPECT_NEAR(std::stod(arc), 85.0, 1e-9) << arc;
  EXPECT_EQ(arc.substr(arc.size() - 2), " 0");
  EXPECT_NE(r.transcript.find("R= 85"), std::string::npos);
}

// No circle of a radius under half the chord passes through both ends of a segment: A-B
// is 5 m long, so R 1 is asked again with the reason; R 2.5 (the half circle) is taken.
TEST(LinesSession, ARadiusUnderHalfTheChordIsAskedAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "B                       5.0000        0.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string out = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {"answer", "answer 1", "answer A", "answer B", "click view 40 470", "answer",  // the arc of a radius
       "answer 1", "answer 2.5",                                                     // R 1 asked again
       "answer",                                                                     // the small arc
       "answer", "answer", "answer", "answer", "answer 5", "answer 4", "answer 1", "dialog " + out},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("R=? 1\r\n 半径が弦の半分より小さいので円弧になりません\r\n"),
            std::string::npos)
      << test::utf8(r.transcript);
  std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "out.SEN"));
  ASSERT_EQ(v.size(), 2u) << test::utf8(test::read_file(home.path() / "out.SEN"));
  EXPECT_EQ(v[1], "'    2=B                0  1  2.5 0");
}

TEST(LinesSession, ConnectionLinesFromTheTraverseAreaAndCoordinateMenusOnTheirLayers) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  const std::string out = (home.path() / "out.PRN").string();
  // In each program: item "結線", two points, the run and the input ended, back in the
  // program's menu, which is left; the result menu passed.
  auto run = [](const char* program, const char* item, const char* a, const char* b) {
    return std::vector<std::string>{std::string("answer ") + program,
                                    std::string("answer ") + item,
                                    std::string("answer ") + a,
                                    std::string("answer ") + b,
                                    "answer",
                                    "answer",
                                    "answer",
                                    "answer"};
  };
  std::vector<std::string> script;
  for (const auto& part : {run("1", "6", "A", "B"), run("6", "6", "C", "D"), run("2", "14", "A", "E")})
    script.insert(script.end(), part.begin(), part.end());
  for (const std::string& line :
       {std::string("answer 5"), std::string("answer 4"), std::string("answer 1"), "dialog " + out})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(vertex_lines(test::read_file(home.path() / "out.SEN")),
            (std::vector<std::string>{"'    1=A                9  8 ", "'    2=B                0  8 ",
                                      "'    3=C                9  6 ", "'    4=D                0  6 ",
                                      "'    1=A                9  1 ", "'    5=E                0  1 "}));
}

TEST(LinesSession, BatchChangeAndTheLineFileSavedBeforeTheEditor) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  auto r = test::run_session(
      {
          "answer 13", "answer 1", "answer A", "answer B", "answer", "answer",  // A-B, back to the menu
          "answer 3", "answer 1", "answer", "answer 16", "answer 3", "answer",  // layer 1 -> 3 (16 refused)
          "answer 9", "msgbox ok", "dialog " + job.string(),                    // saved, then edited
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(kSaveFirst), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("job.SEN\" (waited)]"), std::string::npos) << test::utf8(r.transcript);
  std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "job.SEN"));
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], "'    1=A                9  3 ");
  EXPECT_EQ(v[1], "'    2=B                0  3 ");
  // The reload kept them: the status line counts two vertices.
  EXPECT_NE(r.screen.find("[SEN= 2 / "), std::string::npos) << test::utf8(r.screen);
}

// Points typed in the coordinate menu (name, X, Y each), back at the main menu; then the
// line editor (Enter), a run from the first point to the second, back at its menu, and
// item 9.
std::vector<std::string> typed_points_then_item_9(const std::vector<std::vector<std::string>>& points,
                                                  const std::string& from, const std::string& to) {
  std::vector<std::string> s = {"answer 5", "answer 1", "answer 0", "answer"};
  for (const auto& p : points)
    for (const std::string& v : p) s.push_back("answer " + v);
  for (const char* line : {"answer", "answer Q", "answer", "answer", "answer 1"}) s.push_back(line);
  for (const std::string& line : {"answer " + from, "answer " + to, std::string("answer"),
                                  std::string("answer"), std::string("answer 9")})
    s.push_back(line);
  return s;
}

// Item 9 on a job never saved: the job's save is offered first; without it the editor
// does not start and says why, and no line file is written, least of all a bare ".SEN".
TEST(LinesSession, TheEditorOnAJobNeverSavedStartsOnlyAfterItsSave) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    bool saved;
  } cases[] = {
      {"save declined", {"msgbox cancel", "msgbox ok"}, false},
      {"save dialog cancelled", {"msgbox ok", "dialog cancel", "msgbox ok"}, false},
      {"saved as job.PRN", {"msgbox ok", "dialog job.PRN"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    std::vector<std::string> script =
        typed_points_then_item_9({{"A1", "100", "200"}, {"B2", "110", "210"}}, "A1", "B2");
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    script.push_back("answer");  // the editor's menu left
    auto r = test::run_session(script, home, home.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(kSaveFirst), std::string::npos) << test::utf8(r.transcript);
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".SEN"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "work" / ".SEN"));
    const bool told = r.transcript.find("座標ファイルを保存していないので、結線ファイルは編集できません") !=
                      std::string::npos;
    EXPECT_EQ(told, !c.saved) << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("[run ") != std::string::npos, c.saved) << test::utf8(r.transcript);
    if (!c.saved) {
      // No job file anywhere: neither a point file nor a line file.
      for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
        const std::string name = e.path().filename().string();
        const std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
        EXPECT_TRUE(tail != ".SEN" && tail != ".sen" && tail != ".PRN" && tail != ".prn") << e.path();
      }
      continue;
    }
    // The pair as typed: both points, and the run A1-B2 that names them.
    const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "job.PRN"));
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_DOUBLE_EQ(pts.at("A1").x, 100);
    EXPECT_DOUBLE_EQ(pts.at("A1").y, 200);
    EXPECT_DOUBLE_EQ(pts.at("B2").x, 110);
    EXPECT_DOUBLE_EQ(pts.at("B2").y, 210);
    EXPECT_EQ(vertex_lines(test::read_file(home.path() / "job.SEN")),
              (std::vector<std::string>{"'    1=A1               9  1 ", "'    2=B2               0  1 "}));
    EXPECT_NE(r.transcript.find("job.SEN\" (waited)]"), std::string::npos) << test::utf8(r.transcript);
  }
}

// Item 9 on a saved job after a point F was registered and joined to A: the job's save is
// offered as at the end. Declined, the editor may still start on the line file as saved
// (which is left unwritten, so it never names F without the point file holding it), or
// not start at all; accepted, the point and line files are saved together.
TEST(LinesSession, TheEditorOnAJobWithANewPointOffersTheJobsSave) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    bool editor, saved;
  } cases[] = {
      {"not saved, edited", {"msgbox cancel", "msgbox ok"}, true, false},
      {"not saved, not edited", {"msgbox cancel", "msgbox cancel"}, false, false},
      {"saved, then edited", {"msgbox ok", "dialog job.PRN"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, kJob);
    std::vector<std::string> script = typed_points_then_item_9({{"F", "90", "250"}}, "A", "F");
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    script.push_back("answer");  // the editor's menu left
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(kSaveFirst), std::string::npos) << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("[run ") != std::string::npos, c.editor) << test::utf8(r.transcript);
    if (!c.saved) {
      EXPECT_EQ(test::read_file(job), kJob);
      EXPECT_FALSE(std::filesystem::exists(home.path() / "job.SEN"));
      continue;
    }
    const test::SavedPoints pts = test::saved_points(test::read_file(job));
    ASSERT_EQ(pts.size(), 6u);
    EXPECT_DOUBLE_EQ(pts.at("F").x, 90);
    EXPECT_DOUBLE_EQ(pts.at("F").y, 250);
    EXPECT_EQ(vertex_lines(test::read_file(home.path() / "job.SEN")),
              (std::vector<std::string>{"'    1=A                9  1 ", "'    6=F                0  1 "}));
  }
}

// A-B-C on layer 1 and C-B-D on layer 15. The editor's layer change and delete at B
// (either end) act on the layer-1 segments only; deleting the point B afterwards takes
// the layer-15 segments C-B and B-D with it.
TEST(LinesSession, PartialChangeAndDeleteKeepLayer15AndPointDeletionTakesIt) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  test::write_file(home.path() / "job.SEN",
                   "'    1=A                9  1 \r\n"
                   "'    2=B                0  1 \r\n"
                   "'    3=C                0  1 \r\n"
                   "'    3=C                9 15 \r\n"
                   "'    2=B                0 15 \r\n"
                   "'    4=D                0 15 \r\n"
                   "\x03\r\n");
  const std::string out = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer",  // the line editor
          "answer 5",  "answer B",  "answer",
          "answer 3",  "answer 2",                             // B's segments to layer 3
          "answer",                                            // back to the menu
          "answer 9",  "msgbox ok", "dialog " + job.string(),  // saved (then edited)
          "answer 6",  "answer B",  "answer",
          "answer 2",  "answer",                               // B's segments deleted
          "answer 9",  "msgbox ok", "dialog " + job.string(),  // saved again
          "answer 10",                                         // the editor left
          "answer 5",  "answer 6",  "answer B",
          "answer",                                   // the point B deleted
          "answer 4",  "answer 1",  "dialog " + out,  // the job saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "job.SEN"));
  // The deleted segments are no longer written; C-B-D stays on layer 15.
  EXPECT_EQ(v, (std::vector<std::string>{"'    3=C                9 15 ", "'    2=B                0 15 ",
                                         "'    4=D                0 15 "}))
      << test::utf8(r.transcript);
  // With B deleted no segment is drawn any more.
  for (const std::string& line : vertex_lines(test::read_file(home.path() / "out.SEN")))
    EXPECT_EQ(line.substr(24, 1), "9") << line;
  EXPECT_EQ(test::read_file(home.path() / "out.PRN").find("B    "), std::string::npos);
}

// Item 9 after programs that choose or write files of their own: a DXF drawing (whose
// grid labels pass through the chosen-file name), the field book (whose autosave names
// klvb.y in the work folder) and a calculation book saved as calc.TXT. Each time the
// editor opens the job's own line file job.SEN and nothing else: the edit (A-B-C-D in
// place of A-B) is in job.SEN, the lines read back are its four vertices, and no other
// line file is made anywhere.
TEST(LinesSession, TheEditorOpensTheJobsOwnLineFileAfterOtherPrograms) {
  struct Case {
    const char* what;
    std::vector<std::string> road;
  } cases[] = {
      {"after a DXF output",
       {"answer 9", "answer 4", "answer 3", "answer 500", "answer 0", "answer 0", "answer", "answer 6",
        "dialog job.DXF", "answer"}},
      {"after the field book",
       {"answer 10", "answer 3", "answer 0", "answer A", "answer B", "answer 1.5", "answer 25.5", "answer",
        "answer 120", "answer P1", "key F2"}},
      {"after a book saved as calc.TXT",
       {"answer 2", "answer 3", "answer A", "answer B", "answer C", "answer F1", "answer", "answer", "answer",
        "answer Q", "answer 3", "answer", "dialog calc.TXT", "answer"}},
  };
  const std::string edited_sen =
      "'    1=A                9  1 \r\n'    2=B                0  1 \r\n"
      "'    3=C                0  1 \r\n'    4=D                0  1 \r\n\x03\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, kJob);
    test::write_file(home.path() / "job.SEN",
                     "'    1=A                9  1 \r\n'    2=B                0  1 \r\n\x03\r\n");
    const auto edited = home.path() / "edited.SEN";
    test::write_file(edited, edited_sen);
    std::vector<std::string> script = c.road;
    script.insert(script.end(), {"answer 13", "edit " + edited.string(), "answer 9"});
    // The calculation's point F1 is not saved: the editor is taken without the save.
    if (std::string(c.what).find("calc") != std::string::npos)
      script.insert(script.end(), {"msgbox cancel", "msgbox ok"});
    script.push_back("answer");  // the editor's menu left
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::size_t edited_at =
        r.transcript.find("\"" + (home.path() / "job.SEN").string() + "\" (waited)]");
    ASSERT_NE(edited_at, std::string::npos) << test::utf8(r.transcript);
    // The reading names the job's own file, whatever file a dialog chose since.
    EXPECT_NE(r.transcript.find(" job.PRN 結線データ読込中", edited_at), std::string::npos)
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(home.path() / "job.SEN"), edited_sen);
    EXPECT_NE(r.screen.find("[SEN= 4 / "), std::string::npos) << test::utf8(r.screen);
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
      const std::string name = e.path().filename().string();
      const std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
      const bool line_file = tail == ".SEN" || tail == ".sen";
      EXPECT_TRUE(!line_file || name == "job.SEN" || name == "edited.SEN") << e.path();
    }
  }
}

// Item 7 on A-B-C, C-B-A-C on layer 1 and B-C on layer 1 after C-B on layer 2: B-A
// repeats A-B (vertex 5 of vertex 2), B-C repeats B-C (vertex 8 of vertex 3), and vertex
// 8, pen-up now, repeats the pen-up vertex 4 (C-B); C-B on layer 2 repeats nothing.
TEST(LinesSession, DuplicateLinesGoAndEachPairIsShown) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  test::write_file(home.path() / "job.SEN",
                   "'    1=A                9  1 \r\n"
                   "'    2=B                0  1 \r\n"
                   "'    3=C                0  1 \r\n"
                   "'    2=B                9  1 \r\n"
                   "'    1=A                0  1 \r\n"
                   "'    3=C                0  1 \r\n"
                   "'    2=B                0  2 \r\n"
                   "'    3=C                0  1 \r\n"
                   "\x03\r\n");
  auto r = test::run_session({"answer", "answer 7", "answer 9", "msgbox ok", "dialog " + job.string()}, home,
                             home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // Each pair in 14-column zones: the vertex repeated, its repeat, the count before it.
  const std::string pad(11, ' ');
  std::size_t at = 0;
  const std::string pairs[] = {" 2 " + pad + " 5 " + pad + " 0 ", " 3 " + pad + " 8 " + pad + " 1 ",
                               " 4 " + pad + " 8 " + pad + " 2 "};
  for (const std::string& pair : pairs) {
    at = r.transcript.find(pair, at);
    ASSERT_NE(at, std::string::npos) << pair << "\n" << test::utf8(r.transcript);
  }
  // No fourth pair (it would show 3 found before it).
  EXPECT_EQ(r.transcript.find(pad + " 3 "), std::string::npos) << test::utf8(r.transcript);
  std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "job.SEN"));
  // Left: A-B-C and A-C on layer 1, C-B on layer 2; the pen-up vertices without a
  // segment after them are not written.
  EXPECT_EQ(v, (std::vector<std::string>{"'    1=A                9  1 ", "'    2=B                0  1 ",
                                         "'    3=C                0  1 ", "'    1=A                9  1 ",
                                         "'    3=C                0  1 ", "'    2=B                0  2 "}));
}

// Item 7 on A-B (100 m) drawn as a straight line, as an arc of radius 80 from A, again
// as B-A straight, again as the same arc from A, and as the arc of the same text from B
// (the mirror image of the first across A-B). Only B-A straight (vertex 6, of vertex 2)
// and the second arc from A (vertex 8, of vertex 4) repeat a line. Pen-up vertices repeat
// pen-up ones of the same two names: vertex 6, pen-up now, repeats vertex 3 (B-A), vertex
// 9 (B-B) repeats vertex 5, and vertex 8 repeats vertex 6.
TEST(LinesSession, DuplicateLinesKeepAnArcOverTheStraightLineAndItsMirrorImage) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  test::write_file(home.path() / "job.SEN",
                   "'    1=A                9  1 \r\n"
                   "'    2=B                0  1 \r\n"
                   "'    1=A                9  1 \r\n"
                   "'    2=B                0  1  80 0\r\n"
                   "'    2=B                9  1 \r\n"
                   "'    1=A                0  1 \r\n"
                   "'    1=A                9  1 \r\n"
                   "'    2=B                0  1  80 0\r\n"
                   "'    2=B                9  1 \r\n"
                   "'    1=A                0  1  80 0\r\n"
                   "\x03\r\n");
  auto r = test::run_session({"answer", "answer 7", "answer 9", "msgbox ok", "dialog " + job.string()}, home,
                             home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string pad(11, ' ');
  auto pair = [&pad](int i, int j, int before) {
    return " " + std::to_string(i) + " " + pad + " " + std::to_string(j) + " " + pad + " " +
           std::to_string(before) + " ";
  };
  EXPECT_TRUE(test::contains(r.transcript, pair(2, 6, 0) + pair(3, 6, 1) + pair(4, 8, 2) + pair(5, 9, 3) +
                                               pair(6, 8, 4) + "\n[sound recycle.wav]"))
      << test::utf8(r.transcript);
  std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "job.SEN"));
  EXPECT_EQ(
      v, (std::vector<std::string>{"'    1=A                9  1 ", "'    2=B                0  1 ",
                                   "'    1=A                9  1 ", "'    2=B                0  1  80 0",
                                   "'    2=B                9  1 ", "'    1=A                0  1  80 0"}));
}

// A negative scale would print the drawing mirrored off the sheet (S=1/-100): it is
// refused and the scale asked again, the fitted 444 kept on Enter.
TEST(LinesSession, ANegativeDrawingScaleIsAskedAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "P1                    100.0000      200.0000        0.0000 \r\n"
                   "P2                    160.0000      280.0000        0.0000 \r\n"
                   "\x1a\r\n");
  auto r = test::run_session(
      {"answer 9", "answer 4", "answer 3", "answer -100", "answer", "answer", "answer", "answer", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("縮尺= 444 ﾏﾃﾞ? -100\r\n 縮尺は 0 より大きい数です\r\n縮尺= 444 ﾏﾃﾞ? \r\n"),
            std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("minX= 68   minY= 196"), std::string::npos) << test::utf8(r.transcript);
}

TEST(LinesSession, CadMenuFitsTheSheetAndTheScreenPlotBrowses) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "P1                    100.0000      200.0000        0.0000 \r\n"
                   "P2                    160.0000      280.0000        0.0000 \r\n"
                   "P3                    130.0000      240.0000        1.5000 \r\n"
                   "\x1a\r\n");
  auto r = test::run_session(
      {
          "answer 9", "answer 4", "answer 3",  // CAD, drawing settings, scale
          "answer", "answer", "answer",        // scale kept, origin proposed and kept
          "answer", "answer 3",                // back to the CAD menu; screen plot
          "answer 1", "answer 3", "answer",    // points 1 and 3
          "type +", "type M", "type Q",        // next point, names off (a redraw), leave
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // The first entry fits the sheet (0.279 x 0.198 m) to all points: S = floor(1.1 x
  // max(60 / 0.279, 80 / 0.198)) = 444, origin floor(100 - (0.279 x 444 - 60) / 2) = 68,
  // floor(200 - (0.198 x 444 - 80) / 2) = 196. Item 3 proposes from that origin with the
  // extents' maxima: floor(68 - (123.876 - 92) / 2) = 52, floor(196 - (87.912 - 84) / 2) = 194.
  EXPECT_NE(r.transcript.find("縮尺= 444 ﾏﾃﾞ"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("minX= 68   minY= 196"), std::string::npos);
  EXPECT_NE(r.transcript.find("X0= 52"), std::string::npos);
  EXPECT_NE(r.transcript.find("Y0= 194"), std::string::npos);
  // The plot's information lines: point 1, then point 3 after "+", and point 3 again
  // after the redraw of "M".
  const std::string hint = " [+-/ZHQPM]";
  EXPECT_NE(r.transcript.find("    1 P1           100.000     200.000      0.000" + hint), std::string::npos);
  const std::string third = "    3 P3           130.000     240.000      1.500" + hint;
  ASSERT_NE(r.transcript.find(third), std::string::npos);
  EXPECT_NE(r.transcript.find(third, r.transcript.find(third) + 1), std::string::npos);
  // Leaving returns to the CAD menu.
  const std::string menu = " 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ  4:図面設定  5:ﾌﾟﾘﾝﾄ  6:DXF ";
  EXPECT_NE(r.transcript.rfind(menu), std::string::npos);
  EXPECT_GT(r.transcript.rfind(menu), r.transcript.rfind(hint));
}

// A corner typed as "P" and coordinates in a run is no point a vertex could name: it is
// refused with a word and the run goes on from the point before it, so the file holds
// A-B-C and no segment from B to itself. "I" and coordinates registers a point of its
// own, which the run then reaches. A (0, 0), B (0, 100), C (100, 100); the point typed
// at (50, 50).
TEST(LinesSession, ACornerTypedByCoordinatesIsNeverRecordedAsThePointBeforeIt) {
  const char* const job_text =
      "A                       0.0000        0.0000        0.0000 \r\n"
      "B                       0.0000      100.0000        0.0000 \r\n"
      "C                     100.0000      100.0000        0.0000 \r\n"
      "\x1a\r\n";
  const std::string refused = " 座標で入力した点は結線できません。I で点を登録してください";
  struct Case {
    const char* what;
    std::vector<std::string> corner;
    std::vector<std::string> vertices;
    std::string points_file;
  } cases[] = {
      {"P: refused, the run goes on from B",
       {"answer P", "answer 50", "answer 50"},
       {"'    1=A                9  1 ", "'    2=B                0  1 ", "'    3=C                0  1 "},
       ""},
      {"the run started at typed coordinates: refused, started again at A",
       {},
       {"'    1=A                9  1 ", "'    2=B                0  1 ", "'    3=C                0  1 "},
       ""},
      {"I: a point of its own, named D",
       {"answer I", "answer 50", "answer 50", "answer D", "answer"},
       {"'    1=A                9  1 ", "'    2=B                0  1 ", "'    4=D                0  1 ",
        "'    3=C                0  1 "},
       "D                      50.0000       50.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, job_text);
    const std::string out = (home.path() / "out.PRN").string();
    std::vector<std::string> script = {"answer", "answer 1"};
    if (c.corner.empty()) {
      for (const char* a : {"answer P", "answer 50", "answer 50", "answer A", "answer B"})
        script.push_back(a);
    } else {
      script.push_back("answer A");
      script.push_back("answer B");
      script.insert(script.end(), c.corner.begin(), c.corner.end());
    }
    for (const std::string& a : std::vector<std::string>{"answer C", "answer", "answer", "answer", "answer",
                                                         "answer 5", "answer 4", "answer 1", "dialog " + out})
      script.push_back(a);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(vertex_lines(test::read_file(home.path() / "out.SEN")), c.vertices)
        << test::utf8(test::read_file(home.path() / "out.SEN"));
    EXPECT_EQ(test::contains(r.transcript, refused), c.points_file.empty()) << test::utf8(r.transcript);
    if (!c.points_file.empty()) {
      EXPECT_TRUE(test::contains(test::read_file(home.path() / "out.PRN"), c.points_file))
          << test::read_file(home.path() / "out.PRN");
    }
  }
}

// A name led by digits is the point of that name, never the point its leading digits
// number: the run A, "1-2", B draws A to the point named 1-2 (slot 3) and on to B, where
// "1-2" once drew A to point 1 (A itself). A name no point has is refused ("ｱﾘﾏｾﾝ").
TEST(LinesSession, ANameLedByDigitsIsThePointOfThatName) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "B                       0.0000      100.0000        0.0000 \r\n"
                   "1-2                   100.0000      100.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string out = (home.path() / "out.PRN").string();
  auto r =
      test::run_session({"answer", "answer 1", "answer A", "answer 2X", "answer 1-2", "answer B", "answer",
                         "answer", "answer", "answer", "answer 5", "answer 4", "answer 1", "dialog " + out},
                        home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::vector<std::string> v = vertex_lines(test::read_file(home.path() / "out.SEN"));
  ASSERT_EQ(v.size(), 3u) << test::utf8(test::read_file(home.path() / "out.SEN"));
  EXPECT_EQ(v[0].substr(0, 8), "'    1=A");
  EXPECT_EQ(v[1].substr(0, 7), "'    3=");
  EXPECT_TRUE(test::contains(v[1], "1-2")) << v[1];
  EXPECT_EQ(v[2].substr(0, 8), "'    2=B");
  EXPECT_TRUE(test::contains(r.transcript, "ｱﾘﾏｾﾝ")) << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
