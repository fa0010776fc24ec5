// A whole session of the straight-line extension (program 2, item 12): lengths along a
// line and offsets across it, the calculation book saved from the result menu. The
// expected numbers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

TEST(ExtensionSession, LineLengthsAndOffsetsAreBookedAndRegistered) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  // B lies 50 from A along (0.6, 0.8).
  test::write_file(job,
                   "A                     100.0000      200.0000        0.0000 \r\n"
                   "B                     130.0000      240.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string book = (home.path() / "calc.TXT").string();
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 2",  "answer 12", "answer A",       "answer B",         "answer c", "answer 25",
          "answer E1", "answer",    "answer 4",       "answer W1",        "answer",    // 4 to the right
          "answer",    "answer",    "answer",         "answer",           "answer Q",  // to the result menu
          "answer 3",  "answer",    "dialog " + book, "answer",                        // book saved
          "answer 5",  "answer 4",  "answer 1",       "dialog " + points,              // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // E1 = A + 25 (0.6, 0.8) = (115, 220); W1 = E1 + 4 (-0.8, 0.6) = (111.8, 222.4).
  const std::string saved = test::read_file(points);
  EXPECT_NE(saved.find("E1                    115.0000      220.0000        0.0000 91\r\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("W1                    111.8000      222.4000        0.0000 91\r\n"),
            std::string::npos)
      << saved;
  const std::string b = test::read_file(book);
  EXPECT_NE(b.find("  L=     25.000\r\n   3 E1        X=    115.000  Y=    220.000\r\n"), std::string::npos)
      << b;
  EXPECT_NE(b.find("  W=      4.000\r\n   4 W1        X=    111.800  Y=    222.400\r\n"), std::string::npos)
      << b;
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// A word that is no set-out command, at the length prompt and at the offset prompt, is
// asked again with its reason; it never registers a point at the length 0 (a copy of the
// start point). The points saved are A, B and the two asked for.
TEST(ExtensionSession, AWordThatIsNoCommandIsAskedAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  const std::string ab =
      "A                       0.0000        0.0000       10.0000 \r\n"
      "B                     100.0000        0.0000       10.0000 \r\n";
  test::write_file(job, ab + "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 2",   "answer 12", "answer A",  "answer B",
          "answer xyz",                                      // the length prompt: asked again
          "answer c",   "answer 25", "answer E1", "answer",  // offsets on; E1 25 along
          "answer xyz",                                      // the offset prompt: asked again
          "answer 4",   "answer W1", "answer",               // 4 to the right
          "answer",     "answer",    "answer",    "answer",           "answer Q",  // to the result menu
          "answer",                                                                // passed
          "answer 5",   "answer 4",  "answer 1",  "dialog " + points,              // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 数値ではありません\r\n"), 2u) << test::utf8(r.transcript);
  // A to B runs due north (+X): E1 = (25, 0); W1 is 4 to its right, east: (25, 4). Plain
  // lengths outside three-dimensional mode take the height 0.
  EXPECT_EQ(test::read_file(points), ab + "E1                     25.0000        0.0000        0.0000 91\r\n"
                                          "W1                     25.0000        4.0000        0.0000 91\r\n"
                                          "\x1a\r\n")
      << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The arc runs through its start point and the backsight point: a direction typed in
// place of the backsight gives it no second point, and is told and the set-up asked again
// (it ended the computation, with a run-time error for a typed radius and with no point
// for the circle about the start). Then A (0, 0), B (0, 10), R 10: the centre lies 10 from
// both on the right of A-B, at (-8.6603, 5); the arc A-B spans 60 degrees, and its middle
// (5.236 along) lies 10 from the centre due north: (1.3397, 5).
TEST(ExtensionSession, AnArcSetUpOnATypedDirectionIsAskedAgain) {
  const std::string ab =
      "A                       0.0000        0.0000        0.0000 \r\n"
      "B                       0.0000       10.0000        0.0000 \r\n";
  // Both roads to the arc: the coordinate-geometry menu's item 11, the route menu's item 2.
  const std::pair<const char*, const char*> roads[] = {{"answer 2", "answer 11"}, {"answer 3", "answer 2"}};
  for (const auto& [program, item] : roads)
    for (const char* radius : {"10", ""}) {
      SCOPED_TRACE(std::string(item) + " R=" + radius);
      test::TempDir home;
      const auto job = home.path() / "job.PRN";
      test::write_file(job, ab + "\x1a\r\n");
      const std::string points = (home.path() / "out.PRN").string();
      auto r = test::run_session(
          {
              program,        item,        "answer A", "answer",
              "answer 90",  // a direction: refused
              "answer A",     "answer B",  "answer",   std::string("answer ") + radius,
              "answer 5.236", "answer M1", "answer",   "answer",
              "answer",       "answer",    "answer Q", "answer",  // to the main menu
              "answer 5",     "answer 4",  "answer 1", "dialog " + points,
          },
          home, home.path(), {job.string()});
      ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
      EXPECT_EQ(test::occurrences(r.transcript, "計算出来ません"), 1u) << test::utf8(r.transcript);
      const std::string middle = radius[0]
                                     ? "M1                      1.3397        5.0000        0.0000 91\r\n"
                                     // about A through B, 5.236 clockwise from B: 30.00007
                                     // degrees on, at (10 cos 120.00007, 10 sin 120.00007)
                                     : "M1                     -5.0000        8.6602        0.0000 91\r\n";
      EXPECT_EQ(test::read_file(points), ab + middle + "\x1a\r\n") << test::utf8(r.transcript);
    }
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// "+" and then "-" on the arc extension's frame, each list put back into its points ("U"),
// give the points back. The circle through A (100, 0), B (0, 100) and C (70.711, 70.711)
// has its centre at (0, 0) and R 100; its frame runs along the arc from A. PT1 (80, 60)
// lies on the arc 100 atan(60 / 80) = 64.350 from A: local (64.350, 0); QT1 (120, 0) lies
// at A, 20 outside the circle (left of travel): local (0, -20). "-" lays them out along the
// arc again: (80, 60) and (120, 0), not the straight frame's (64.350, 0) and (0, -20).
TEST(ExtensionSession, MinusOnTheArcFrameGivesBackWhatPlusGave) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                     100.0000        0.0000        0.0000 \r\n"
                   "B                       0.0000      100.0000        0.0000 \r\n"
                   "C                      70.7107       70.7107        0.0000 \r\n"
                   "PT1                    80.0000       60.0000        0.0000 \r\n"
                   "QT1                   120.0000        0.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  // PT1 and QT1 as the list of points 4 and 5.
  const std::vector<std::string> list = {"answer O", "answer 4", "answer 5", "answer", "answer U"};
  std::vector<std::string> script = {"answer 2", "answer 11", "answer A", "answer B", "answer C", "answer +"};
  script.insert(script.end(), list.begin(), list.end());
  script.push_back("answer -");
  script.insert(script.end(), list.begin(), list.end());
  for (const char* a : {"answer", "answer", "answer", "answer", "answer", "answer 5", "answer 4", "answer 1"})
    script.push_back(a);
  script.push_back("dialog " + points);
  auto r = test::run_session(script, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" x=     64.350  y=      0.000\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" x=      0.000  y=    -20.000\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  const test::SavedPoints saved = test::saved_points(test::read_file(points));
  ASSERT_TRUE(saved.count("PT1") && saved.count("QT1")) << test::read_file(points);
  EXPECT_NEAR(saved.at("PT1").x, 80, 1e-4);
  EXPECT_NEAR(saved.at("PT1").y, 60, 1e-4);
  EXPECT_NEAR(saved.at("QT1").x, 120, 1e-4);
  EXPECT_NEAR(saved.at("QT1").y, 0, 1e-4);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The arc extension runs through its backsight point: a backsight refused on the start's
// own spot and then a direction typed is no point, and the arc is refused again. The
// build before took the refused backsight's length of nothing as the chord, and the
// radius then gave an arc of length 0 and "error 5" at its grade.
TEST(ExtensionSession, AnArcAfterABacksightOnTheStartAndADirectionIsRefused) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        5.0000 \r\n"
                   "\x1a\r\n");
  auto r = test::run_session({"answer 3", "answer 2", "answer A", "answer A", "answer", "answer 13", "answer",
                              "answer 1", "answer", "answer", "answer"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& s = r.transcript;
  EXPECT_EQ(s.find("行でエラー"), std::string::npos) << test::utf8(s);
  EXPECT_EQ(s.find("3ﾃﾝﾒ"), std::string::npos) << test::utf8(s);
  const std::size_t direction = s.find("ﾎｳｺｳｶｸ=? 13");
  ASSERT_NE(direction, std::string::npos) << test::utf8(s);
  EXPECT_NE(s.find("計算出来ません", direction), std::string::npos) << test::utf8(s);
}

}  // namespace
}  // namespace kal
