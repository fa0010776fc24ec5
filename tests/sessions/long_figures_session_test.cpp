// Whole sessions with figures longer than the screen's pictures: a leg of fifteen digits
// and a height of eight whole digits in a job. Such a figure is shown with all its digits, never
// marked "%" and never in exponent form; a distance past fifteen digits, which has no
// plain digits at all, is asked again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string job_line(const char* name, double x, double y, const char* z) {
  char text[96];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14s \r\n", name, x, y, z);
  return text;
}

// The lines of `text` (the transcript, a file) holding a figure in exponent form or one
// marked as wider than its picture.
std::string exponent_or_marked_figures(const std::string& text) {
  static const std::regex exponent("[0-9.][DE][+-][0-9]");
  static const std::regex marked("(^|[^0-9])%[ -]?[0-9.]");
  std::string found;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    if (std::regex_search(line, exponent) || std::regex_search(line, marked)) found += line + "\n";
    from = end + 1;
  }
  return found;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The figure after `label` (a pattern) where it first stands, its digits and decimals read
// as a number (NaN when there is none).
double figure_after(const std::string& text, const std::string& label) {
  const std::regex figure(label + "(-?[0-9]+\\.[0-9]+)");
  std::smatch m;
  return std::regex_search(text, m, figure) ? std::stod(m[1]) : std::nan("");
}

TEST(LongFiguresSession, AnOpenTraverseTakesFifteenDigitsOfDistanceShowsThemWholeAndStoresNoSuchPoint) {
  // From D (0, 0) with the backsight B due north (X): h 90 turns the sight due east (Y).
  // S 1E300 and -1D16 are asked again; S 1E14 at the zenith angle 60 gives the leg
  // L = 1E14 sin 60 and the new point at Y = L, fourteen digits. At fourteen digits the
  // angle's turn into radians by the program's fifteen-digit pi (3.14159265358979) shows:
  // 86602540378443.81 where the full pi gives .86. The job's point file holds no such Y:
  // the point is named with it and not stored, and the traverse ends there.
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, job_line("D", 0, 0, "0.0000") + job_line("B", 100, 0, "0.0000") + "\x1a\r\n");
  const auto r = test::run_session(
      {"answer 1", "answer 1", "answer D", "answer B", "answer", "answer 90", "answer", "answer 1E300",
       "answer -1D16", "answer 1E14", "answer 60", "answer", "answer", "answer", "answer", "answer"},
      home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_EQ(count_of(r.transcript, " 距離が 15 桁を超えるので扱えません"), 2u) << shown;
  const double leg = 1e14 * std::sin(3.14159265358979 / 3);
  EXPECT_NEAR(figure_after(r.transcript, "\nL="), leg, 0.01) << shown;
  EXPECT_NEAR(figure_after(r.transcript, "Y="), leg, 0.01) << shown;
  EXPECT_NEAR(figure_after(r.transcript, "\r\n T\\.1  Y="), leg, 0.01) << shown;
  EXPECT_TRUE(test::contains(r.transcript, " 桁数が多すぎてファイルに書けない点は登録しません")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, "(2/9999)")) << shown;
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << shown;
  EXPECT_EQ(exponent_or_marked_figures(r.transcript), "") << shown;
  const std::string results = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_EQ(exponent_or_marked_figures(results), "");
}

TEST(LongFiguresSession, AHeightOfEightWholeDigitsIsShownWhole) {
  // T's height 12345678 and U's 12345679, eight whole digits as the point file holds them, are wider
  // than the screen's pictures of a height. The radial reverse traverse with a contour pitch of 1
  // shows T, then the leg from it to U with its two heights.
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, job_line("D", 0, 0, "0.0000") + job_line("B", 100, 0, "0.0000") +
                            job_line("T", 50, 50, "12345678.0000") + job_line("U", 60, 50, "12345679.0000") +
                            "\x1a\r\n");
  const auto r = test::run_session({"answer 1", "answer 5.1", "answer", "answer T", "answer U", "answer",
                                    "answer", "answer", "answer", "answer", "answer", "answer"},
                                   home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  // The point lines, the leg's two heights and the contour level each show it whole.
  const double height = 12345678;
  EXPECT_NEAR(figure_after(r.transcript, " Z="), height, 0.001) << shown;
  EXPECT_NEAR(figure_after(r.transcript, "\nZ="), height, 0.001) << shown;
  EXPECT_NEAR(figure_after(r.transcript, "  ---  Z="), height + 1, 0.001) << shown;
  // The contour of the whole metre at U.
  EXPECT_NEAR(figure_after(r.transcript, "[0-9]\\.[0-9] --"), height + 1, 0.001) << shown;
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << shown;
  EXPECT_EQ(exponent_or_marked_figures(r.transcript), "") << shown;
  EXPECT_EQ(exponent_or_marked_figures(test::read_file(home.path() / "work" / "PRINTR.DAT")), "");
}

TEST(LongFiguresSession, TriangleOfAFourteenDigitBaseIsWrittenWholeOnTheScreenAndInTheBook) {
  // 三斜 by hand: base 1E14 and height 400 give the product (倍面積) 4E16 = 40000000000000000
  // and the area 2E16. Every figure is wider than its picture: the screen and the book write
  // all its digits with the picture's decimals, and the book's notes name the same figure.
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job,
                   job_line("A", 1000, 2000, "10.0000") + job_line("B", 1030, 2040, "11.0000") + "\x1a\r\n");
  const auto r = test::run_session(
      {"answer 6", "answer 2", "answer", "answer 1", "answer 1E14", "answer 400", "answer", "answer Q"}, home,
      home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " 100000000000000.000 ×  400.000 ＝ 40000000000000000.000000"))
      << shown;
  EXPECT_TRUE(
      test::contains(r.transcript, "倍面積＝40000000000000000.000000  面積＝20000000000000000.0000000 ㎡"))
      << shown;
  EXPECT_TRUE(test::contains(
      r.transcript,
      " 計算書: 積 40000000000000000.0000 は 12 バイトの欄に入りません（桁は切らずに書きました）"))
      << shown;
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(book, "   1 100000000000000.00　 400.00　40000000000000000.0000\r\n"))
      << test::utf8(book);
  EXPECT_TRUE(test::contains(book, "倍面積              40000000000000000.0000\r\n")) << test::utf8(book);
  EXPECT_EQ(exponent_or_marked_figures(r.transcript), "") << shown;
  EXPECT_EQ(exponent_or_marked_figures(book), "") << test::utf8(book);
}

TEST(LongFiguresSession, AThreeDimensionalLegOfTwelveThousandKilometresIsShownWhole) {
  // In 3-D mode, from A (0, 0, 10) to the point typed at (9000000, -9000000), Z 0: by hand
  // the leg is L = 9000000 √2 = 12727922.0613579 m, the slope distance √(L² + 10²) exceeds
  // it by 100 / 2L = 0.0000039 m, z = -10, and the grade -10 / L in percent is -0.0000786.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, job_line("A", 0, 0, "10.0000") + "\x1a\r\n");
  const auto r =
      test::run_session({"answer ZE=", "answer ZE=", "answer ZE=", "answer 1", "answer 4", "answer 1",
                         "answer A", "answer P", "answer 9000000", "answer -9000000", "answer"},
                        home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "  H=  315-00-00  L=12727922.061")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, " V=   90-00-00  s=12727922.061   z=   -10.000")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, " %=-.00008      -=12727922.061  /=12727922.061")) << shown;
  EXPECT_EQ(exponent_or_marked_figures(r.transcript), "") << shown;
}

TEST(LongFiguresSession, TheCoordinateListShowsEightWholeDigitsWhole) {
  // The point file holds A's X 12345678.1234 and B's Y -9999999.1234 and Z 123456.789, each
  // wider than the list's picture: listed with three decimals, 12345678.123, -9999999.123 and
  // 123456.789, never after a "%".
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, job_line("A", 12345678.1234, 100, "10.0000") +
                            job_line("B", 100, -9999999.1234, "123456.7890") + job_line("C", 0, 0, "0.0000") +
                            "\x1a\r\n");
  const auto r = test::run_session({"answer 5", "answer 2", "answer", "answer", "answer"}, home, home.path(),
                                   {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " X=12345678.123  Y=    100.000  Z=    10.000")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, "    2 B                100.000 -9999999.123 123456.789 "))
      << shown;
  EXPECT_TRUE(test::contains(r.transcript, " X=    100.000  Y=-9999999.123  Z=123456.789")) << shown;
  EXPECT_EQ(exponent_or_marked_figures(r.transcript), "") << shown;
}

}  // namespace
}  // namespace kal
