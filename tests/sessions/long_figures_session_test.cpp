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

}  // namespace
}  // namespace kal
