// Whole sessions that type numbers no double holds (1E400, 1.8E308, 400 nines) at
// questions of each kind: a menu, a length and an offset, a name. Each is refused with
// words and asked again, the computation in hand goes on, and a name question keeps such a
// text a name. The points saved are worked out here from the job and the answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

const std::string kNines(400, '9');

// The main menu, then the straight-line extension from A through B (due north, 100 m):
// every too-large number is refused, then 25 along and 4 to the right are taken.
TEST(TypedOverflowSession, ANumberTooLargeToHoldIsAskedAgainAndTheComputationGoesOn) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "B                     100.0000        0.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 1E400",     "answer " + kNines,  // the main menu: asked again
          "answer 2",         "answer 12",        "answer A",  "answer B",
          "answer 1.8E308",   "answer -1E400",  // the length: asked again
          "answer c",         "answer 25",        "answer E1", "answer",
          "answer " + kNines,  // the offset: asked again
          "answer 4",         "answer W1",        "answer",    "answer",
          "answer",           "answer",           "answer",    "answer Q",
          "answer",                                                                 // passed
          "answer 5",         "answer 4",         "answer 1",  "dialog " + points,  // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 数値が大きすぎます\r\n"), 5u) << test::utf8(r.transcript);
  // E1 = A + 25 (1, 0) = (25, 0); W1 = E1 + 4 (0, 1) = (25, 4).
  const std::string saved = test::read_file(points);
  EXPECT_NE(saved.find("E1                     25.0000        0.0000        0.0000 91\r\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("W1                     25.0000        4.0000        0.0000 91\r\n"),
            std::string::npos)
      << saved;
}

// A point named 2E400 is found by its name where a point is asked: the extension starts at
// it (40, 30) towards B (40, 130), so E1 lies 25 along at (40, 55).
TEST(TypedOverflowSession, ANameThatSpellsANumberTooLargeIsFoundByItsName) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "B                      40.0000      130.0000        0.0000 \r\n"
                   "2E400                  40.0000       30.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 2", "answer 12", "answer 2E400", "answer B", "answer c", "answer 25", "answer E1", "answer",
          "answer", "answer", "answer", "answer", "answer Q",      // to the menu
          "answer",                                                // passed
          "answer 5", "answer 4", "answer 1", "dialog " + points,  // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  const std::string saved = test::read_file(points);
  EXPECT_NE(saved.find("E1                     40.0000       55.0000        0.0000 91\r\n"),
            std::string::npos)
      << saved << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
