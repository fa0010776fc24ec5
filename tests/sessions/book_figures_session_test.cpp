// Figures of a field-book file that are no numbers: each field is read whole by the one
// number rule, and a record holding a field that is no number is told with its line and
// left out, never taken by its leading digits nor ending the calculation in an error.
//
// Station ST1 at (0, 0, 10), backsight BS1 100 m along +X, instrument and target 1.5 m:
// a sight at H 0 with slope distance S and zenith angle V lies at X = S sin V, Y 0,
// Z = 10 + S cos V.
#include <gtest/gtest.h>

#include <cmath>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

const std::string kJob = test::point_line("ST1", 0, 0, 10) + test::point_line("BS1", 100, 0, 0) + "\x1a\r\n";

// 電子野帳 6 → 2 reads FB.Y (Enter after the words on what was left out), 2 → 1 computes
// it with the settings offered, and 座標管理 5 → 4 → 1 saves the job's points as OUT.PRN.
const std::vector<std::string> kReadComputeSave = {
    "answer 10", "answer 6", "answer 2", "dialog FB.Y", "answer",        "answer 2",
    "answer 1",  "answer",   "answer",   "answer",      "answer",        "answer",
    "answer",    "answer 5", "answer 4", "answer 1",    "dialog OUT.PRN"};

// A letter O typed for a zero in P2's slope distance ("5O.000"): P2 is told with its line
// (the file's fourth) and not registered, never at S 5; P1 (S 100, V 5°) is registered.
TEST(BookFiguresSession, ALetterInADistanceIsToldAndItsSightLeftOut) {
  test::TempDir home;
  test::write_file(home.path() / "J.PRN", kJob);
  test::write_file(home.path() / "FB.Y",
                   "\r\n*ST1              BS1               1.500   \r\n"
                   "' 100.000   5.0000   0.0000  1.500 P1       \r\n"
                   "'  5O.000  10.0000   0.0000  1.500 P2       \r\n");
  const test::SessionResult r =
      test::run_session(kReadComputeSave, home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "4行目: 読めない数値のある観測を飛ばしました: 5O.000"))
      << r.transcript;
  const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "OUT.PRN"));
  EXPECT_EQ(saved.count("P2"), 0u);
  ASSERT_EQ(saved.count("P1"), 1u);
  const double v = 5 * std::acos(-1.0) / 180;
  EXPECT_NEAR(saved.at("P1").x, 100 * std::sin(v), 5e-5);
  EXPECT_NEAR(saved.at("P1").y, 0, 5e-5);
  EXPECT_NEAR(saved.at("P1").z, 10 + 100 * std::cos(v), 5e-5);
}

// A leg (the sight to the next station) with a figure of 400 digits in any of its fields:
// the figure runs on into the leg's height, which is no number. The leg is told with its
// line and left out with the sight of the station it leads to (P2), which would otherwise
// be computed from ST1; P1 (S 25.5, V 90, H 0) is registered, and no run-time error ends
// the calculation.
TEST(BookFiguresSession, ALegWithAFigureOfFourHundredDigitsIsToldAndLeftOut) {
  const std::string nines(400, '9');
  for (int field = 0; field < 4; ++field) {
    SCOPED_TRACE(field);
    std::string figures[] = {"100.000", "90.0000", "30.0000", "1.600"};
    figures[field] = nines;
    test::TempDir home;
    test::write_file(home.path() / "J.PRN", kJob);
    test::write_file(home.path() / "FB.Y",
                     "\r\n*ST1              BS1                1.500\r\n"
                     "'  25.500  90.0000   0.0000  1.500 P1       \r\n"
                     "T " +
                         figures[0] + "  " + figures[1] + "  " + figures[2] + "  " + figures[3] +
                         " B         1.550\r\n"
                         "'  50.000  90.0000 120.0000  1.500 P2       \r\n");
    const test::SessionResult r =
        test::run_session(kReadComputeSave, home, home.path(), {(home.path() / "J.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << r.transcript;
    EXPECT_TRUE(
        test::contains(r.transcript, "4行目: 読めない数値のある移器記録とその後の観測を飛ばしました: 999"))
        << r.transcript;
    const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "OUT.PRN"));
    EXPECT_EQ(saved.count("P2"), 0u);
    EXPECT_EQ(saved.count("B"), 0u);
    ASSERT_EQ(saved.count("P1"), 1u);
    EXPECT_NEAR(saved.at("P1").x, 25.5, 5e-5);
    EXPECT_NEAR(saved.at("P1").y, 0, 5e-5);
  }
}

}  // namespace
}  // namespace kal
