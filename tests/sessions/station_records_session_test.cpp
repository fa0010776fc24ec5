// Points registered from the station program with their field-book records (option ZJ 1):
// the first point of a station carries the station, the later ones refer to it by its
// number. The field-book calculation and the field-book file set each point up from the
// station it was observed from, whatever the number of the first point, and whatever was
// observed again afterwards.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

// The answers that set up station `at` on backsight `back` (instrument height 0, or
// `height` and the target height `target` at each sight) and observe each sight by radial
// observation (H, S 10, V 90, then its name), leaving the station menu.
std::vector<std::string> radial_sights(const std::string& at, const std::string& back,
                                       const std::vector<std::pair<std::string, std::string>>& sights,
                                       const std::string& height = "0", const std::string& target = "") {
  std::vector<std::string> s = {"answer 1", "answer " + at, "answer " + back, "answer " + height, "answer 2"};
  for (const auto& [h, name] : sights) {
    for (const std::string& a : {"answer " + h, std::string("answer 10"), std::string("answer 90")})
      s.push_back(a);
    if (!target.empty()) s.push_back("answer " + target);
    for (const std::string& a : {"answer " + name, std::string("answer")}) s.push_back(a);
  }
  s.push_back("answer");
  return s;
}

// 電子野帳 8: ZJ 1 (Enter at the two questions after it), then the station program (4).
const std::vector<std::string> kRegisterWithRecords = {"answer 10", "answer 8", "answer 1",
                                                       "answer",    "answer",   "answer 4"};
// Out of the station program, back to the field book (電子野帳).
const std::vector<std::string> kBackToFieldBook = {"answer", "answer", "answer 10"};

// The line of a point of the calculation's results file (PRINTR.DAT): its name and
// coordinates, or "" when it has none.
std::string result_line(const std::string& results, const std::string& name) {
  for (std::size_t from = 0; from < results.size();) {
    const std::size_t end = std::min(results.find('\n', from), results.size());
    const std::string line = results.substr(from, end - from);
    if (test::contains(line, " " + name + " ") && test::contains(line, "X=")) return line;
    from = end + 1;
  }
  return "";
}

// The first point of station SB is number 1001: its later point P1004 refers to it as
// "1001=", read whole. SB (1000, 1000) on BB (1100, 1000): the zero direction is +X, so
// H 180 at 10 m is (990, 1000); read as record 1 ("001=") it would be set up from SA
// (0, 0) on BA (100, 0) at (-10, 0).
TEST(StationRecordsSession, AReferenceOfFourDigitsIsReadWhole) {
  test::TempDir home;
  std::string job =
      test::point_line("SA", 0, 0, 0) + test::point_line("BA", 100, 0, 0) + test::point_line("F3", 50, 50, 0);
  for (int i = 4; i <= 1000; ++i) job += test::point_line("G" + std::to_string(i), 500 + i, 500, 0);
  job += test::point_line("SB", 1000, 1000, 0) + test::point_line("BB", 1100, 1000, 0) + "\x1a\r\n";
  test::write_file(home.path() / "big.PRN", job);
  // From SA, F3 registered again at number 3 (its record carries SA); from SB, P1003 (the
  // first point, number 1003) and P1004 (number 1004, referring to 1003).
  std::vector<std::string> script =
      test::then(kRegisterWithRecords, radial_sights("SA", "BA", {{"90", "F3"}}));
  script = test::then(script, radial_sights("SB", "BB", {{"90", "P1003"}, {"180", "P1004"}}));
  // 2 計算 → 1 連続, stopping at the result menu.
  script = test::then(script,
                      test::then(kBackToFieldBook, {"answer 2", "answer 1", "answer", "answer", "answer"}));
  const test::SessionResult r =
      test::run_session(script, home, home.path(), {(home.path() / "big.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string results = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(result_line(results, "P1003"), "X=   1000.000  Y=   1010.000")) << results;
  EXPECT_TRUE(test::contains(result_line(results, "P1004"), "X=    990.000  Y=   1000.000")) << results;
}

// P5 and P6 observed from SA (0, 0) on BA (100, 0), then P5 observed again from SB
// (1000, 1000) on BB (1100, 1000) and stored under its number 5: P6 stays a point of SA,
// in the field-book file (SA's set-up before it) and in the calculation, at (-10, 0);
// P5 is now SB's, at (1000, 1010).
TEST(StationRecordsSession, APointObservedAgainLeavesTheOtherPointsOfItsStation) {
  test::TempDir home;
  test::write_file(home.path() / "two.PRN", test::point_line("SA", 0, 0, 0) +
                                                test::point_line("BA", 100, 0, 0) +
                                                test::point_line("SB", 1000, 1000, 0) +
                                                test::point_line("BB", 1100, 1000, 0) + "\x1a\r\n");
  std::vector<std::string> script =
      test::then(kRegisterWithRecords, radial_sights("SA", "BA", {{"90", "P5"}, {"180", "P6"}}));
  // P5 again: its name is found, and Enter stores it under its number.
  script = test::then(script, radial_sights("SB", "BB", {{"90", "P5"}}));
  // 6 → 1 writes the field-book file, then 2 計算 → 1 連続, stopping at the result menu.
  script = test::then(script, test::then(kBackToFieldBook, {"answer 6", "answer 1", "dialog fb.Y", "answer 2",
                                                            "answer 1", "answer", "answer", "answer"}));
  const test::SessionResult r =
      test::run_session(script, home, home.path(), {(home.path() / "two.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(test::read_file(home.path() / "fb.Y"),
            "\r\n*SB       BB        0.000\r\n'  10.000  90.0000  90.0000  0.000 P5\r\n"
            "*SA       BA        0.000\r\n'  10.000  90.0000 180.0000  0.000 P6\r\n");
  const std::string results = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_TRUE(test::contains(result_line(results, "P5"), "X=   1000.000  Y=   1010.000")) << results;
  EXPECT_TRUE(test::contains(result_line(results, "P6"), "X=    -10.000  Y=      0.000")) << results;
}

// A station set up with an instrument height of 10 m or more keeps it whole in the records
// of its points, in the field-book file and when that file is read back. SA (0, 0, 100)
// on BA (100, 0): H 90 and H 180 at 10 m with V 90 are (0, 10) and (-10, 0), at
// 100 + 12.345 - 1.5 = 110.845.
TEST(StationRecordsSession, AStationHeightOfTenMetresOrMoreIsKeptWhole) {
  test::TempDir home;
  const std::string job = (home.path() / "one.PRN").string();
  test::write_file(job, test::point_line("SA", 0, 0, 100) + test::point_line("BA", 100, 0, 0) + "\x1a\r\n");
  const std::vector<std::string> compute = {"answer 2", "answer 1", "answer", "answer", "answer"};
  auto expect_points = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::string results = test::read_file(home.path() / "work" / "PRINTR.DAT");
    EXPECT_TRUE(test::contains(result_line(results, "P1"), "X=      0.000  Y=     10.000  Z=    110.845"))
        << results;
    EXPECT_TRUE(test::contains(result_line(results, "P2"), "X=    -10.000  Y=      0.000  Z=    110.845"))
        << results;
  };
  // The points registered with their records; 6 → 1 writes the field-book file, 2 計算 →
  // 1 連続 computes the memory's records.
  std::vector<std::string> script = test::then(
      kRegisterWithRecords, radial_sights("SA", "BA", {{"90", "P1"}, {"180", "P2"}}, "12.345", "1.5"));
  script = test::then(script, test::then(kBackToFieldBook, {"answer 6", "answer 1", "dialog fb.Y"}));
  test::SessionResult r = test::run_session(test::then(script, compute), home, home.path(), {job});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(test::read_file(home.path() / "fb.Y"),
            "\r\n*SA       BA        12.345\r\n'  10.000  90.0000  90.0000  1.500 P1\r\n"
            "'  10.000  90.0000 180.0000  1.500 P2\r\n");
  expect_points("from the records in memory");
  // The file read back (電子野帳 6 → 2) in a new session, and computed again.
  r = test::run_session(test::then({"answer 10", "answer 6", "answer 2", "dialog fb.Y"}, compute), home,
                        home.path(), {job});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  expect_points("from the file read back");
}

}  // namespace
}  // namespace kal
