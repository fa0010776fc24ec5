// Whole sessions where a figure meets a field too narrow for it, an angle of many degrees,
// one height printed in two places, and a drawing of a job without points. A figure is
// printed whole, apart from its neighbours, with its sign; a field too narrow for it is
// named; an angle is printed from its value; one value gives one figure wherever it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The lines of a text that hold `what`.
std::string lines_with(const std::string& text, const std::string& what) {
  std::string found;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    if (test::contains(line, what)) found += line + "\n";
    from = end + 1;
  }
  return found;
}

// Whether `figure` stands in the text as a figure of its own: no digit, point or minus
// right before it, no digit or point right after it.
bool figure_stands(const std::string& text, const std::string& figure) {
  for (std::size_t at = text.find(figure); at != std::string::npos; at = text.find(figure, at + 1)) {
    const char before = at == 0 ? ' ' : text[at - 1];
    const std::size_t end = at + figure.size();
    const char after = end < text.size() ? text[end] : ' ';
    if (!std::isdigit(static_cast<unsigned char>(before)) && before != '.' && before != '-' &&
        !std::isdigit(static_cast<unsigned char>(after)) && after != '.')
      return true;
  }
  return false;
}

// The recorded closed traverse K1 -> P1 -> P2 -> P3 -> K1 with the closing sight K1 -> K2,
// four legs turned 90 and 270 degrees, computed with the standard column book (print mode
// 2); the run ends at the traverse menu.
std::vector<std::string> closed_traverse(const char* last_leg, const char* closing_angle) {
  std::vector<std::string> s = {"answer 1",   "answer 3",   "answer 4",   "answer 1",  "answer 2",
                                "answer",     "answer 90",  "answer 100", "answer",    "answer P1",
                                "answer 270", "answer 100", "answer",     "answer P2", "answer 270",
                                "answer 100", "answer",     "answer P3",  "answer 270"};
  for (const char* a : {last_leg, "", "K1", closing_angle, "42.426", "", "K2", "", "10", "1", "", "2", ""})
    s.push_back(std::string("answer") + (*a ? " " : "") + a);
  return s;
}

TEST(WholeFiguresSession, TheTraverseColumnBookWritesEachCorrectionWholeWithItsSign) {
  // K1 (10, 20), K2 (40, 50). The legs go 100 m east, south, west and (the blunder) 2000 m
  // north back to K1: the loop misses by dx = 1400 - ... as the program sums it, shown as
  // dx= -1414.214 dy= 1390.750 over 2300 m. By the compass rule each 100 m leg takes
  // ey = -1390.750 * 100 / 2300 = -60.467 m, the last ex = 1414.214 * 2000 / 2300 =
  // 1229.751 m and ey = -1390.750 * 2000 / 2300 = -1209.348 m: millimetres of six and
  // seven digits in columns of five.
  test::TempDir home;
  const fs::path job = home.path() / "K.PRN";
  test::write_file(job, test::point_line("K1", 10, 20, 0) + test::point_line("K2", 40, 50, 0) + "\x1a\r\n");
  {
    const auto r =
        test::run_session(closed_traverse("2000", "180"), home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
    const std::string shown = test::utf8(book);
    EXPECT_TRUE(test::contains(r.transcript, "dx= -1414.214  dy=  1390.750")) << test::utf8(r.transcript);
    const double dx = -1414.214, dy = 1390.750, total = 2300;
    const auto mm = [](double v) { return std::to_string(std::lround(v * 1000)); };
    EXPECT_EQ(mm(-dy * 100 / total), "-60467");
    for (const std::string& figure : {mm(-dy * 100 / total), mm(-dx * 2000 / total), mm(-dy * 2000 / total)})
      EXPECT_TRUE(figure_stands(book, figure)) << figure << "\n" << shown;
    // No figure stands cut: the rows of the 100 m legs hold ey whole, with its sign.
    EXPECT_EQ(test::occurrences(book, " -60467 "), 2u) << shown;
    EXPECT_EQ(test::occurrences(book, " -60468 "), 1u) << shown;
    EXPECT_FALSE(figure_stands(book, "60467")) << shown;
    EXPECT_FALSE(figure_stands(book, "29751")) << shown;
    EXPECT_TRUE(test::contains(r.transcript,
                               " 計算書: ey -60467 は 5 バイトの欄に入りません（桁は切らずに書きました）"))
        << test::utf8(r.transcript);
  }
  {
    // The closing angle 100 instead of 180: the angles miss by 170-00-00 over four
    // stations, 42-30-00 = 153000 seconds each (ea written with the sign the book gives it).
    const auto r =
        test::run_session(closed_traverse("100", "100"), home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
    EXPECT_EQ(std::to_string(170 * 3600 / 4), "153000");
    EXPECT_EQ(test::occurrences(book, " -153000 "), 4u) << test::utf8(book);
    EXPECT_FALSE(figure_stands(book, "53000")) << test::utf8(book);
  }
}

TEST(WholeFiguresSession, AThreeDimensionalLegShowsItsGradeWholeOnTheScreen) {
  // F (100, 200, 10), F2 on the same spot at height 12.5, G 2 mm north at 37.5: the grade of
  // F -> F2 is 2.5 / 1E-19 * 100 = 2.5E21 %, that of F2 -> G 25 / 0.002 * 100 = 1250000 %.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, test::point_line("F", 100, 200, 10) + test::point_line("F2", 100, 200, 12.5) +
                            test::point_line("G", 100.002, 200, 37.5) + "\x1a\r\n");
  const auto r =
      test::run_session({"answer ZE=", "answer ZE=", "answer ZE=", "answer 1", "answer 4", "answer",
                         "answer F", "answer F2", "answer G", "answer", "answer", "answer"},
                        home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string grades = lines_with(r.transcript, " %=");
  EXPECT_TRUE(test::contains(grades, " %= 2500000000000000000000   -=      0.000")) << test::utf8(grades);
  EXPECT_TRUE(test::contains(grades, " %= 1250000     -=      0.002")) << test::utf8(grades);
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(book, "%=2500000000000000000000.000")) << test::utf8(book);
  EXPECT_TRUE(
      test::contains(r.transcript, " 計算書: 勾配 2500000000000000000000.000 は 11 バイトの欄に入りません"))
      << test::utf8(r.transcript);
}

TEST(WholeFiguresSession, ARadialTraverseReadsAndPrintsAnAngleOfManyDegreesFromItsValue) {
  // Station A (1000, 2000), backsight B (1030, 2040): the back direction is atan2(40, 30).
  // H = 10359-30-30 and 100359-30-30 are 279-30-30 and 279-30-30 past whole turns (28 and
  // 278 of them): the same point 100 m away. The book names each angle as typed.
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(
      job, test::point_line("A", 1000, 2000, 10) + test::point_line("B", 1030, 2040, 11) + "\x1a\r\n");
  const double pi = std::acos(-1.0);
  const double back = std::atan2(40.0, 30.0) * 180 / pi;
  const double direction = (back + 279 + 30.0 / 60 + 30.0 / 3600) * pi / 180;
  char point[64];
  std::snprintf(point, sizeof point, " X=%11.3f  Y=%11.3f", 1000 + 100 * std::cos(direction),
                2000 + 100 * std::sin(direction));
  const struct {
    const char* typed;
    const char* book;
  } cases[] = {{"10359.3030", "H=10359-30-30"},
               {"100359.3030", "H=100359-30-30"},
               {"123456", "H=123456-00-00"},
               {"-123456", "H=-123456-00-00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path work = home.path() / "work";
    fs::remove_all(work);
    const auto r = test::run_session({"answer 1", "answer 2", "answer A", "answer B", "answer",
                                      std::string("answer ") + c.typed, "answer 100"},
                                     home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string book = test::read_file(work / "PRINTR.DAT");
    EXPECT_TRUE(test::contains(book, c.book)) << test::utf8(book);
    if (std::string(c.typed).find("359") != std::string::npos)
      EXPECT_TRUE(test::contains(r.transcript, point)) << point << "\n" << test::utf8(r.transcript);
  }
}

TEST(WholeFiguresSession, ALevellingRunPrintsItsClosingHeightAsTheBenchmarksOne) {
  // BM1 H = 10, BM2 H = 11.5315 (the job). The field book: backsight 1.532 on BM1,
  // foresight 0.0005 on P1, turning, backsight 0.5, foresight 0.5 on BM2. The run closes at
  // 10 + 1.532 - 0.0005 + 0.5 - 0.5 = 11.5315, the benchmark's own height: both are
  // 11.532 at three decimals (half away from zero), the misclosure nothing.
  test::TempDir home;
  const fs::path job = home.path() / "L.PRN";
  test::write_file(job,
                   test::point_line("BM1", 0, 0, 10) + test::point_line("BM2", 0, 300, 11.5315) + "\x1a\r\n");
  const auto r = test::run_session(
      {"answer 10",    "answer 1",      "answer",    "answer 3", "answer 1",   "answer BM1", "answer",
       "answer 1.532", "answer 0.0005", "answer P1", "answer P", "answer 0.5", "answer 0.5", "answer BM2",
       "answer Q",     "answer 2",      "answer 1",  "answer",   "answer",     "answer",     "answer"},
      home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "片道閉合点  H=    11.532      2 BM2      H=    11.532 "))
      << shown;
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(lines_with(book, "BM2 "), "      11.532 ")) << test::utf8(book);
  EXPECT_TRUE(test::contains(book, "閉合点   11.532 ")) << test::utf8(book);
  EXPECT_TRUE(test::contains(book, "閉合差  0.000 ")) << test::utf8(book);
  EXPECT_FALSE(figure_stands(book, "11.531")) << test::utf8(book);
}

TEST(WholeFiguresSession, ASimaFileAndAPointFileGiveTheSameFiguresOfOnePoint) {
  // The same coordinates in a point file and in a SIMA file: each is listed with the same
  // figures, rounded half away from zero (123.4565 -> 123.457, 555.5555 -> 555.556).
  test::TempDir home;
  test::write_file(home.path() / "H.PRN", test::point_line("H1", 123.4565, -234.5675, 98.7655) +
                                              test::point_line("H2", 999.9995, 555.5555, 12.3455) +
                                              "\x1a\r\n");
  test::write_file(
      home.path() / "H.SIM",
      "G00,1,S,\r\nA00,\r\nA01,    1 ,H1              ,     123.4565 ,    -234.5675 ,     98.7655 ,\r\n"
      "A01,    2 ,H2              ,     999.9995 ,     555.5555 ,     12.3455 ,\r\nA99,\r\n");
  for (const char* file : {"H.PRN", "H.SIM"}) {
    SCOPED_TRACE(file);
    fs::remove_all(home.path() / "work");
    const auto r = test::run_session({"answer 5", "answer 2", "answer", "answer Q"}, home, home.path(),
                                     {(home.path() / file).string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string shown = test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, " X=    123.457  Y=   -234.568  Z=    98.766")) << shown;
    EXPECT_TRUE(test::contains(r.transcript, " X=   1000.000  Y=    555.556  Z=    12.346")) << shown;
  }
}

TEST(WholeFiguresSession, TheAreaSheetWritesASideTooWideForItsColumnApartFromTheFigureBefore) {
  // Form 2 (with the sides) of the parcel W1, K1, K2: W1 (99999999, 99999999), K1 (0, 0),
  // K2 (10, 0). The side K2 -> W1 is the hypotenuse of 99999989 and 99999999, wider than
  // the sheet's "#####.###"; it follows W1's product 99999999 * (0 - 0) = 0.000000.
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, test::point_line("K1", 0, 0, 0) + test::point_line("K2", 10, 0, 0) +
                            test::point_line("W1", 99999999, 99999999, 0) + "\x1a\r\n");
  const auto r = test::run_session(
      {"answer 6", "answer 4", "answer 2", "answer PW", "answer W1", "answer K1", "answer K2", "answer"},
      home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  char side[32];
  std::snprintf(side, sizeof side, "%.3f", std::hypot(99999989.0, 99999999.0));
  EXPECT_STREQ(side, "141421347.752");
  EXPECT_TRUE(test::contains(lines_with(book, "W1 "), std::string("0.000000 ") + side)) << test::utf8(book);
  EXPECT_TRUE(figure_stands(book, side)) << test::utf8(book);
}

TEST(WholeFiguresSession, TheReverseTraverseColumnsWriteADistanceTooWideForItsColumnApart) {
  // The open reverse traverse in columns (print mode 2) through A (0, 0), B (0, 100),
  // T9 (50, 99999999) and C (0, 200): the leg B -> T9 of hypot(50, 99999899) m, twelve
  // bytes in a column of ten, stands whole after T9's included angle with a blank between
  // them, and is named.
  test::TempDir home;
  const fs::path job = home.path() / "R.PRN";
  test::write_file(job, test::point_line("A", 0, 0, 0) + test::point_line("B", 0, 100, 0) +
                            test::point_line("T9", 50, 99999999, 0) + test::point_line("C", 0, 200, 0) +
                            "\x1a\r\n");
  const auto r = test::run_session({"answer 1", "answer 4", "answer 2", "answer A", "answer B", "answer T9",
                                    "answer C", "answer", "answer"},
                                   home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  char leg[32];
  std::snprintf(leg, sizeof leg, "%.3f", std::hypot(50.0, 99999899.0));
  EXPECT_STREQ(leg, "99999899.000");
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  const std::string row = lines_with(book, "  T9 ");
  EXPECT_TRUE(std::regex_search(row, std::regex(std::string("-[0-9][0-9] ") + leg + "\r")))
      << test::utf8(book);
  EXPECT_TRUE(
      test::contains(r.transcript, std::string(" 計算書: 水平距離 ") + leg + " は 10 バイトの欄に入りません"))
      << test::utf8(r.transcript);
}

TEST(WholeFiguresSession, ADrawingOfAJobWithoutPointsProposesTheOriginZeroAndSaysSo) {
  // CAD 4 (drawing settings) 1 (the sheet fitted) and 3 (the scale): no point gives no
  // extents, and the origin proposed is 0, 0, said; Enter takes it into the DXF drawing.
  test::TempDir home;
  const fs::path job = home.path() / "empty.PRN";
  test::write_file(job, "\x1a\r\n");
  const auto r = test::run_session(
      {"answer 9", "answer 4", "answer 1", "print cancel", "answer", "answer", "answer", "answer", "answer",
       "answer 3", "answer", "answer", "answer", "answer", "answer 6", "dialog e.DXF", "answer", "answer"},
      home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 点が無いので、図面の原点を X0=0 Y0=0 とします"), 2u) << shown;
  EXPECT_FALSE(test::contains(r.transcript, "99999999999")) << shown;
  EXPECT_FALSE(test::contains(r.transcript, "minX=")) << shown;
  EXPECT_EQ(test::occurrences(r.transcript, "X0= 0 "), 2u) << shown;
  const std::string dxf = test::read_file(home.path() / "e.DXF");
  EXPECT_FALSE(dxf.empty());
  EXPECT_FALSE(test::contains(test::utf8(dxf), "－５０")) << test::utf8(dxf);
}

}  // namespace
}  // namespace kal
