// Whole sessions with figures on a half of their last printed decimal: the screen line, the
// coordinate print-out and the reverse traverse's column book of one figure give the same
// digits, a half going away from zero (12345.6785 is 12345.679, -1.0005 is -1.001), though
// the double of each lies a little below its half.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string job_line(const char* name, double x, double y, double z) {
  char text[96];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14.4f \r\n", name, x, y, z);
  return text;
}

TEST(FigureRoundingSession, TheListTheScreenAndThePrintOutRoundAHalfAlike) {
  // H1 (12345.6785, -1.0005, 1.0005), each on a half of the third decimal: by hand 12345.679,
  // -1.001 and 1.001. The list shows H1 (5 -> 2), then the print-out of every point (5 -> 3)
  // with the default columns writes it to the results file.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, job_line("H1", 12345.6785, -1.0005, 1.0005) +
                            job_line("H2", 2.0005, 100.0005, 0.0005) + "\x1a\r\n");
  const auto r =
      test::run_session({"answer 5", "answer 2", "answer Q", "answer 3", "answer =", "answer", "answer"},
                        home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " X=  12345.679  Y=     -1.001  Z=     1.001")) << shown;
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(book, "  H1         12345.679      -1.001     1.001")) << test::utf8(book);
  EXPECT_TRUE(test::contains(book, "  H2             2.001     100.001     0.001")) << test::utf8(book);
}

TEST(FigureRoundingSession, TheReverseTraverseColumnBookRoundsALegAsItsScreen) {
  // A (0, 0), B (100.0005, 0), C (100.0005, 1.0005): the open reverse traverse A, B, C in the
  // standard columns. By hand the leg A-B is 100.0005 (100.001), the leg B-C 1.0005 (1.001),
  // C's X 100.001 and Y 1.001, on the screen and in the column book alike.
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, job_line("A", 0, 0, 0) + job_line("B", 100.0005, 0, 0) +
                            job_line("C", 100.0005, 1.0005, 0) + "\x1a\r\n");
  const auto r = test::run_session(
      {"answer 1", "answer 4", "answer 2", "answer A", "answer B", "answer C", "answer", "answer"}, home,
      home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " A=    0-00-00  H=    0-00-00  L=   100.001")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, " A=   90-00-00  H=  270-00-00  L=     1.001")) << shown;
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(book, "  C            100.001       1.001    90-00-00                 1.001"))
      << test::utf8(book);
}

}  // namespace
}  // namespace kal
