// Whole sessions of the CAD program's print: the settings asked and the drawing put on
// the page to scale (lines, marks, names, elevations, grid and frame), extra lines, the
// title line, and a job abandoned from the menu. The pages are those the headless
// printer recorded, one drawing call a line in millimetres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

const char* const kJob =
    "A                     100.0000      200.0000        0.0000 \r\n"
    "B                     160.0000      280.0000        0.0000 \r\n"
    "C                     130.0000      240.0000       12.5000 93\r\n"
    "\x1a\r\n";
const char* const kLines =
    "'    1=A                9  1 \r\n"
    "'    2=B                0  1 \r\n"
    "'    3=C                0  1 \r\n"
    "\x03\r\n";

// The CAD program fits the sheet to the three points on its first entry: paper 0.279 m
// by 0.198 m, S = floor(1.1 x max(60 / 0.279, 80 / 0.198)) = 444, origin X0 =
// floor(100 - (0.279 x 444 - 60) / 2) = 68, Y0 = floor(200 - (0.198 x 444 - 80) / 2) = 196.
// A world point is at x = (Y - Y0) / S m and y = 279 mm - (X - X0) / S m on the page.
struct Page {
  double x, y;
};
Page at(double north, double east) { return {(east - 196) / 444 * 1000, 279 - (north - 68) / 444 * 1000}; }

std::string fmt(const char* f, double a, double b) {
  char buf[120];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}
std::string line_of(Page a, Page b, int colour) {
  return fmt("line %.2f %.2f ", a.x, a.y) + fmt("%.2f %.2f", b.x, b.y) + " c" + std::to_string(colour) + "\n";
}

// Each expected line in the page log, in this order.
void expect_in_order(const std::string& log, const std::vector<std::string>& lines) {
  std::size_t from = 0;
  for (const std::string& l : lines) {
    std::size_t p = log.find(l, from);
    ASSERT_NE(p, std::string::npos) << "missing after " << from << ": " << test::utf8(l) << "\n"
                                    << test::utf8(log);
    from = p + l.size();
  }
}

struct PrintSession : ::testing::Test {
  test::TempDir home;
  test::SessionResult run(const std::vector<std::string>& script) {
    test::write_file(home.path() / "job.PRN", kJob);
    test::write_file(home.path() / "job.SEN", kLines);
    return test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  }
};

TEST_F(PrintSession, SettingsDrawTheJobToScaleThenExtraLinesAndTheTitle) {
  auto r = run({
      "answer 9",   "answer 5",            // CAD, print
      "answer 1",                          // settings
      "answer 2",                          // lines in their layer colours
      "answer 12",                         // text size
      "answer 2",                          // elevations with 2 decimals
      "answer",                            // names (item 1: yes)
      "answer",                            // no code texts
      "answer 10",                         // each point's own mark
      "answer 100",                        // grid of 100 m
      "answer 1",                          // frame
      "answer",                            // OK
      "answer",                            // black ink
      "answer 3",                          // extra lines
      "answer 3",                          // line type 3: dashed
      "answer 1",   "answer 2", "answer",  // A, B
      "answer",                            // OK
      "answer",                            // the same type again
      "answer 1",   "answer",              // one point only: nothing on the page
      "answer",                            // OK
      "answer Q",                          //
      "answer 4",                          // print output
  });
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const Page a = at(100, 200), b = at(160, 280), c = at(130, 240);
  // Text size 12: marks and names at round(12 / 2.5) = 5 points; the mark's corner at
  // (x - 12 / 1.5, y - 12 / 1.25) in 0.1 mm, the name's at (x + 2 x 12 / 1.5, ...), the
  // elevation's at (x + 12 / 1.5, y + 0.5 x 12 / 1.25).
  auto text = [](Page p, double dx, double dy, const std::string& s) {
    return fmt("text %.2f %.2f c0 ", p.x + dx, p.y + dy) + s + "\n";
  };
  expect_in_order(r.pages, {
                               "page 1\n",
                               "style 0\n",
                               line_of(a, b, 0),
                               line_of(b, c, 0),
                               "font 5 ",
                               text(a, -0.8, -0.96, "＋"),
                               text(a, 1.6, -0.96, "A"),
                               text(c, -0.8, -0.96, "□"),
                               text(c, -0.8, -0.96, "＋"),
                               text(c, 1.6, -0.96, "C"),
                               text(c, 0.8, 0.48, "12.50"),
                               // The grid: X = 100 runs through A's row from edge to edge,
                               // labelled turned at both ends; Y = 200 through A's column.
                               "style 2\n",
                               "font 6 ",
                               fmt("gtext 0.00 %.2f c0 t1  X= 100\n", a.y, 0),
                               fmt("line 0.00 %.2f 198.00 ", a.y, 0) + fmt("%.2f c0\n", a.y, 0),
                               fmt("gtext %.2f 0.00 c0 t0  Y= 200\n", a.x, 0),
                               "style 0\n",
                               "box 0.00 0.00 198.00 279.00 c0\n",
                               // The extra line A-B, dashed.
                               "style 1\n",
                               line_of(a, b, 0),
                               // The print output draws the points again and writes the title.
                               "font 8 ",
                               "text 10.00 276.00 c0 job   S=1/ 444    2026/01/01\n",
                           });
  // Only the X = 100 and Y = 200 grid lines cross the sheet, and the one-point extra line
  // drew nothing: the lines of the page are A-B, B-C, two grid lines and A-B again.
  std::size_t lines = 0;
  for (std::size_t p = 0; (p = r.pages.find("\nline ", p)) != std::string::npos; ++p) ++lines;
  EXPECT_EQ(lines, 5u) << test::utf8(r.pages);
  EXPECT_NE(r.transcript.find("print job ended"), std::string::npos);
  // The results file was too short for work results; the CAD menu comes back.
  EXPECT_NE(r.screen.find(" 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ"), std::string::npos) << test::utf8(r.screen);
}

TEST_F(PrintSession, AnEmptyAnswerAbandonsTheJob) {
  auto r = run({"answer 9", "answer 5", "answer 1", "answer", "answer", "answer", "answer", "answer",
                "answer", "answer", "answer", "answer", "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("print job abandoned"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(r.pages, "");
  EXPECT_NE(r.screen.find(" 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ"), std::string::npos) << test::utf8(r.screen);
}

TEST_F(PrintSession, ASheetLargerThanThePrintableAreaIsToldBeforePrinting) {
  const std::string note = "図面(198×279mm)が印刷範囲(190×277mm)より大きいので";
  // The CAD program's sheet of 198 x 279 mm on the printable 190 x 277 mm of the page.
  auto r = run({"answer 9", "answer 5", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::size_t told = r.transcript.find(note);
  ASSERT_NE(told, std::string::npos) << test::utf8(r.transcript);
  EXPECT_LT(told, r.transcript.find(" 1:設定  2:追加ﾌﾟﾛｯﾄ"));
  // The paper taken from the printer in the drawing settings (the printable area less
  // 3 mm each way) fits: nothing to tell.
  r = run(
      {"answer 9", "answer 4", "answer 2", "print ok", "answer", "answer", "answer", "answer 5", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("ﾀﾃ= .274"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 1:設定  2:追加ﾌﾟﾛｯﾄ"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("印刷範囲("), std::string::npos) << test::utf8(r.transcript);
}

// A print area of 0 or less leaves no sheet to fit the drawing on: each is refused at
// the drawing settings' paper (items 1 and 2) and asked again; Enter then keeps the
// printable area less 3 mm each way, 0.274 by 0.187 m. Item 1 fits the scale to it:
// S = floor(1.1 x max(60 / 0.274, 80 / 0.187)) = floor(470.59) = 470, X0 = floor(100 -
// (0.274 x 470 - 60) / 2) = 65, Y0 = floor(200 - (0.187 x 470 - 80) / 2) = 196. The print
// then puts A (100, 200) at x = (200 - 196) / 470 m = 8.51 mm, y = 274 - (100 - 65) / 470 m
// = 199.53 mm, B (160, 280) at 178.72, 71.87 and C (130, 240) at 93.62, 135.70: on the
// sheet.
TEST_F(PrintSession, APrintAreaOfZeroOrLessIsAskedAgain) {
  auto r = run({"answer 9",    "answer 4",  // CAD, drawing settings
                "answer 2",    "print ok", test::utf8("answer ０"),
                "answer",                 // item 2: a full-width 0
                "answer -0.5", "answer",  // and a negative width
                "answer 1",    "print ok", "answer 0",
                "answer -0.2", "answer",              // item 1: height
                "answer -1",   "answer 0", "answer",  // width
                "answer",      "answer",   "answer",  // scale, X0, Y0
                "answer",      "answer 5", "answer 4",
                "answer"});  // print output, ink
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 印刷範囲は 0 より大きい数です\r\n"), 6u)
      << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, "ﾀﾃ= .274 ? \r\n"), 2u) << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, "ﾖｺ= .187 ? \r\n"), 2u) << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("計算出来ません"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("縮尺= 470 ﾏﾃﾞ"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("X0= 65 ? \r\nY0= 196 ? "), std::string::npos) << test::utf8(r.transcript);
  const Page a{4.0 / 470 * 1000, 274 - 35.0 / 470 * 1000}, b{84.0 / 470 * 1000, 274 - 95.0 / 470 * 1000},
      c{44.0 / 470 * 1000, 274 - 65.0 / 470 * 1000};
  expect_in_order(r.pages, {"page 1\n", line_of(a, b, 0), line_of(b, c, 0)});
  EXPECT_NE(r.transcript.find("print job ended"), std::string::npos) << test::utf8(r.transcript);
}

TEST(PrintSessionOnePoint, AJobOfOnePointPrints) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "A                     100.0000      200.0000        0.0000 \r\n"
                   "\x1a\r\n");
  // The CAD program fits its sheet to the one point, then print and print output.
  auto r = test::run_session({"answer 9", "answer 5", "answer 4", "answer"}, home, home.path(),
                             {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("ｴﾗ-"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("print job ended"), std::string::npos) << test::utf8(r.transcript);
  // One point fits no scale and the view's scale (0.22) is no whole one: 1:500, the point
  // centred on the 198 x 279 mm sheet with the origin X0 = floor(100 - 0.279 x 500 / 2) =
  // 30, Y0 = floor(200 - 0.198 x 500 / 2) = 150. A lies at x = (200 - 150) / 500 m =
  // 100 mm and y = 279 mm - (100 - 30) / 500 m = 139 mm; text size 12 puts the mark's
  // corner 0.8 mm left and 0.96 mm up, the name's 1.6 mm right.
  expect_in_order(r.pages, {
                               "text 99.20 138.04 c0 ＋\n",
                               "text 101.60 138.04 c0 A\n",
                               "text 10.00 276.00 c0 job   S=1/ 500    2026/01/01\n",
                           });
}

// The DXF drawing of a one-point job: the sheet at 1:500 as the print's, so A lies at
// u = (200 - 150) x 1000 / 500 = 100 mm, v = (100 - 30) x 1000 / 500 = 140 mm, its name
// 1.44 mm right and 0.9 mm below, and the title names the scale and the origin.
TEST(PrintSessionOnePoint, AJobOfOnePointDrawsItsDxfOnTheSheet) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "A                     100.0000      200.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string drawing = (home.path() / "job.DXF").string();
  auto r = test::run_session({"answer 9", "answer 6", "dialog " + drawing, "answer"}, home, home.path(),
                             {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string bytes = test::read_file(drawing);
  const test::DxfEntity* name = nullptr;
  const test::DxfEntity* title = nullptr;
  const std::vector<test::DxfEntity> entities = test::dxf_entities(bytes);
  for (const test::DxfEntity& e : entities) {
    if (e.text(8) == "点名") name = &e;
    if (e.text(8) == "タイトル") title = &e;
  }
  ASSERT_TRUE(name && title) << test::utf8(bytes);
  EXPECT_EQ(name->text(1), "Ａ");
  EXPECT_NEAR(name->number(10), 101.44, 1e-6);
  EXPECT_NEAR(name->number(20), 139.1, 1e-6);
  EXPECT_NE(title->text(1).find("Ｓ＝１／　５００  原点  X= 30.000 Y= 150.000"), std::string::npos)
      << test::utf8(title->text(1));
}

TEST(PrintSessionAfterLines, InkTwoAfterALineInputPrintsTheLinesInOneColour) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  auto r = test::run_session(
      {
          "answer", "answer 1",                           // the line editor: connection lines
          "answer 1", "answer 2", "answer 3",             // A-B-C
          "answer", "answer", "answer", "answer",         // the run and the editor ended
          "answer 9", "answer 5", "answer 4", "answer 2"  // CAD, print, print output, ink 2
      },
      home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("ｴﾗ-"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("print job ended"), std::string::npos) << test::utf8(r.transcript);
  // A-B and B-C, both in the same colour.
  const Page a = at(100, 200), b = at(160, 280), c = at(130, 240);
  const std::string ab = fmt("line %.2f %.2f ", a.x, a.y) + fmt("%.2f %.2f c", b.x, b.y);
  const std::string bc = fmt("line %.2f %.2f ", b.x, b.y) + fmt("%.2f %.2f c", c.x, c.y);
  const std::size_t at_ab = r.pages.find(ab), at_bc = r.pages.find(bc);
  ASSERT_NE(at_ab, std::string::npos) << test::utf8(r.pages);
  ASSERT_NE(at_bc, std::string::npos) << test::utf8(r.pages);
  auto colour_after = [&](std::size_t from) {
    const std::size_t end = r.pages.find('\n', from);
    return r.pages.substr(from, end - from);
  };
  EXPECT_EQ(colour_after(at_ab + ab.size()), colour_after(at_bc + bc.size()));
}

TEST_F(PrintSession, AdditionalPlotDrawsTheDefaultsThenTheListedPoints) {
  auto r = run({
      "answer 9", "answer 5",
      "answer 2",               // additional plot: the drawing with the defaults first
      "answer",                 // black ink
      "answer 3", "answer",     // the points to add: C
      "answer",   "answer 1",   // text size 12, elevations with 1 decimal
      "answer",   "answer",     // no names (item 2), no code texts
      "answer",                 // the mark "＋"
      "answer N",               // again, from the connection lines
      "answer",   "answer 20",  // no lines; text size 20
      "answer 1", "answer 1",   // 1 decimal, names
      "answer",   "answer",     //
      "answer",                 // OK
      "answer 4",               // print output
  });
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // "N" asks the connection lines, which the additional plot itself skips.
  std::size_t n = r.transcript.find("OK=[Y,N]Y ? N");
  ASSERT_NE(n, std::string::npos) << test::utf8(r.transcript);
  std::size_t lines_prompt = r.transcript.find("登録結線[0:なし 1:一色 2:ﾚｲﾔｰ色] 0 ");
  EXPECT_GT(lines_prompt, n);
  EXPECT_EQ(r.transcript.find("登録結線"), lines_prompt);
  // The defaults draw the connection lines and every name; then C alone at size 20:
  // round(20 / 2.5) = 8 points, its name at (x + 2 x 20 / 1.5, y - 20 / 1.25) and its
  // elevation at (x + 20 / 1.5, y + 0.5 x 20 / 1.25).
  const Page c = at(130, 240);
  expect_in_order(r.pages, {
                               line_of(at(100, 200), at(160, 280), 0),
                               fmt("text %.2f %.2f c0 A\n", at(100, 200).x + 1.6, at(100, 200).y - 0.96),
                               "font 8 ",
                               fmt("text %.2f %.2f c0 C\n", c.x + 40.0 / 15, c.y - 1.6),
                               fmt("text %.2f %.2f c0 12.5\n", c.x + 20.0 / 15, c.y + 0.8),
                               "text 10.00 276.00 c0 job   S=1/ 444    2026/01/01\n",
                           });
}

TEST_F(PrintSession, TheMarkAnswerChoosesTheMarkOfEveryPoint) {
  // Empty or any number: "＋"; a click on the list's "0:ﾅｼ" (row 7, columns 3 to 6 of
  // the text window), or its number typed: none; a glyph of the list: itself; "10":
  // each point's own mark, "＋" where it has none.
  const struct {
    const char* action;
    const char* mark_of_a;  // "" for none
  } cases[] = {{"answer", "＋"},   {"answer 5", "＋"}, {"click main 28 117", ""}, {"answer 0", ""},
               {"answer  0 ", ""}, {"answer ◎", "◎"},  {"answer 10", "＋"}};
  for (const auto& c : cases) {
    test::TempDir fresh;
    test::write_file(fresh.path() / "job.PRN", kJob);
    test::write_file(fresh.path() / "job.SEN", kLines);
    auto r = test::run_session(
        {"answer 9", "answer 5", "answer 1", "answer", "answer", "answer", "answer", "answer",
         test::utf8(c.action), "answer", "answer", "answer", "answer", "answer 4"},
        fresh, fresh.path(), {(fresh.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const Page a = at(100, 200);
    const std::string mark_at_a = fmt("text %.2f %.2f c0 ", a.x - 0.8, a.y - 0.96);
    const std::size_t found = r.pages.find(mark_at_a);
    if (*c.mark_of_a == 0) {
      EXPECT_EQ(found, std::string::npos) << c.action << "\n" << test::utf8(r.pages);
    } else {
      EXPECT_NE(r.pages.find(mark_at_a + c.mark_of_a + "\n"), std::string::npos) << c.action << "\n"
                                                                                 << test::utf8(r.pages);
    }
  }
}

// A line file written before radii under half the chord were refused: the arc of radius
// 10 on A-B, whose chord is sqrt(60^2 + 80^2) = 100, passes through no two points 100
// apart. The read names its line, and the printed drawing draws the chord from A to B
// (no circle through one end only).
TEST(PrintSessionShortRadius, AnArcShorterThanHalfItsChordIsToldAndDrawnAsItsChord) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  test::write_file(home.path() / "job.SEN",
                   "'    1=A                9  1 \r\n"
                   "'    2=B                0  1  10 0\r\n"
                   "\x03\r\n");
  // The read's report passed; the print's settings with every default but the lines,
  // drawn in one colour.
  auto r = test::run_session(
      {"answer", "answer 9", "answer 5", "answer 1", "answer 1", "answer", "answer", "answer", "answer",
       "answer", "answer", "answer", "answer", "answer", "answer", "answer 4"},
      home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 2行目: 円弧の半径が弦の半分より小さいので直線で描きます"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.pages.find(line_of(at(100, 200), at(160, 280), 0)), std::string::npos)
      << test::utf8(r.pages) << test::utf8(r.transcript);
  EXPECT_EQ(r.pages.find("circle"), std::string::npos) << test::utf8(r.pages);
}

// The first two numbers of the first page row that starts with `call` and ends with
// `tail`, other than `other`: where a "text" call puts a name, or where a "line" from a
// point ends. Nothing when there is no such row.
std::optional<std::pair<double, double>> placed(const std::string& pages, const std::string& call,
                                                const std::string& tail, const std::string& other = "") {
  for (std::size_t at = 0; (at = pages.find(call, at)) != std::string::npos; ++at) {
    if (at != 0 && pages[at - 1] != '\n') continue;
    const std::size_t end = pages.find('\n', at);
    const std::string row = pages.substr(at, end - at + 1);
    if (row == other || row.size() < tail.size() ||
        row.compare(row.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    double x = 0, y = 0;
    if (std::sscanf(row.c_str() + call.size(), "%lf %lf", &x, &y) == 2) return std::make_pair(x, y);
  }
  return std::nullopt;
}

// A point far out lies off the paper: its mark and name are placed there, out of the page,
// the line to it runs off the page, and the page is printed. At 1:1000 with the origin
// X0 = 50, Y0 = 150, A (100, 200) lies at x = 50 mm, y = 279 - 50 = 229 mm and B (160, 280)
// at x = 130 mm, y = 279 - 110 = 169 mm; the page is 190 x 277 mm. F as far north as the
// job's file holds, X = 99999999.9999, lies at y = 279 - 99999949.9999 = -99999670.9999 mm;
// as far west, Y = -9999999.9999, at x = -10000149.9999 mm (the drawing calls hold single
// precision: to 8 mm that far out). A point some 1E150 m from the sheet's origin is too far
// out for the printer: it is left out, and a line to it with it.
TEST(PrintSessionFarPoint, WhatLiesOffThePaperStaysOffItAndThePageIsPrinted) {
  const std::vector<std::string> sheet = {"answer 9",  "answer 4",   "answer 3", "answer 1000",
                                          "answer 50", "answer 150", "answer"};
  const std::vector<std::string> print = {"answer 5", "answer 4", "answer"};
  const std::vector<std::string>
      far_origin = {"answer 9",     "answer 2", "answer 1", "answer 3", "answer 1E150", "answer",
                    "answer 1E150", "answer",   "answer",   "answer 4", "answer 3",     "answer 1000",
                    "answer",       "answer",   "answer"};  // the profile's datum and start offered as X0 and
                                                            // Y0 and taken
  std::vector<std::string> typed_far = {
      "answer 5", "answer 1", "answer 0", "answer", "answer G", "answer 100", "answer -9999999.9999",
      "answer",   "answer Q", "answer"};
  typed_far.insert(typed_far.end(), sheet.begin(), sheet.end());
  const double north = 279 - (99999999.9999 - 50), west = -9999999.9999 - 150;
  struct Case {
    const char* far;                    // the far point F's line in the job
    std::vector<std::string> settings;  // the sheet set up
    bool near_on_page;                  // A and B on the page
    double fx, fy;                      // where F's mark lies, if placed
    bool g;                             // G typed, at (100, -9999999.9999)
  } cases[] = {
      // F due north of A: A-F runs up off the page's top edge.
      {"F                 99999999.9999     200.0000        0.0000 \r\n", sheet, true, 50, north, false},
      // F due west: A-F runs off the left edge.
      {"F                     100.0000  -9999999.9999       0.0000 \r\n", sheet, true, west, 229, false},
      // Beside F north, G typed as point 4 (no line to it), off the left edge.
      {"F                 99999999.9999     200.0000        0.0000 \r\n", typed_far, true, 50, north, true},
      // Every point some 1E150 m from the sheet's origin: nothing of the job on the page.
      {"F                     300.0000      300.0000        0.0000 \r\n", far_origin, false, NAN, NAN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.far);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN",
                     std::string("A                     100.0000      200.0000        0.0000 \r\n"
                                 "B                     160.0000      280.0000        0.0000 \r\n") +
                         c.far + "\x1a\r\n");
    test::write_file(home.path() / "job.SEN",
                     "'    1=A                9  1 \r\n'    2=B                0  1 \r\n"
                     "'    1=A                9  1 \r\n'    3=F                0  1 \r\n\x03\r\n");
    std::vector<std::string> script = c.settings;
    script.insert(script.end(), print.begin(), print.end());
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("ｴﾗ-"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("大きすぎて"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("桁数が多すぎて"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find("print job ended"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.pages.find("c0 job   S=1/ 1000    2026/01/01\n"), std::string::npos) << test::utf8(r.pages);
    if (!c.near_on_page) {
      for (const char* name : {" c0 A\n", " c0 B\n", " c0 F\n"})
        EXPECT_EQ(r.pages.find(name), std::string::npos) << name << test::utf8(r.pages);
      continue;
    }
    expect_in_order(r.pages, {"line 50.00 229.00 130.00 169.00 c0\n", "text 49.20 228.04 c0 ＋\n",
                              "text 51.60 228.04 c0 A\n", "text 131.60 168.04 c0 B\n"});
    // The line A-F ends at F's mark, and F's name lies beside it (as A's does), off the page.
    const auto end = placed(r.pages, "line 50.00 229.00 ", " c0\n", "line 50.00 229.00 130.00 169.00 c0\n");
    const auto name = placed(r.pages, "text ", " c0 F\n");
    ASSERT_TRUE(end && name) << test::utf8(r.pages);
    EXPECT_NEAR(end->first, c.fx, 8) << test::utf8(r.pages);
    EXPECT_NEAR(end->second, c.fy, 8) << test::utf8(r.pages);
    EXPECT_NEAR(name->first, end->first + 1.6, 8);
    EXPECT_NEAR(name->second, end->second - 0.96, 8);
    EXPECT_TRUE(name->first < 0 || name->second < 0) << test::utf8(r.pages);
    const auto g = placed(r.pages, "text ", " c0 G\n");
    ASSERT_EQ(g.has_value(), c.g) << test::utf8(r.pages);
    if (c.g) {
      EXPECT_NEAR(g->first, west + 1.6, 8) << test::utf8(r.pages);
      EXPECT_NEAR(g->second, 228.04, 0.01) << test::utf8(r.pages);
    }
  }
}

// An extra line is a list of its own: the print output after it draws every point of
// the drawing (A, B and C), not only the two of the line A-B.
TEST_F(PrintSession, ExtraLinesLeaveTheDrawingsPointsAsChosen) {
  auto r = run({"answer 9", "answer 5",                                  // CAD, print
                "answer 3", "answer", "answer 1", "answer 2", "answer",  // the extra line A-B
                "answer",                                                // OK
                "answer Q", "answer 4", "answer"});                      // print output, black ink
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  for (const char* name : {" c0 A\n", " c0 B\n", " c0 C\n"})
    EXPECT_NE(r.pages.find(name), std::string::npos) << name << test::utf8(r.pages);
}

}  // namespace
}  // namespace kal
