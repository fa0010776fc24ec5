// A whole session of the coordinate-geometry program (program 2 of the main menu) on a
// job read at start: feet of perpendiculars and a four-point intersection, the
// calculation book saved from the result menu and the points saved as a point file.
// The expected numbers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

TEST(CogoSession, PerpendicularFeetAndAnIntersectionAreBookedAndSaved) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                     100.0000      200.0000        0.0000 \r\n"
                   "B                     180.0000      260.0000        0.0000 \r\n"
                   "C                     110.0000      290.0000        0.0000 \r\n"
                   "D                     190.0000      190.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string book = (home.path() / "calc.TXT").string();
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 2", "answer 3",  "answer A",       "answer B",
          "answer C", "answer F1", "answer",  // foot of C
          "answer D", "answer F2", "answer",  // foot of D
          "answer",   "answer",               // back to the menu
          "answer 4", "answer A",  "answer B",       "answer C",
          "answer D", "answer P1", "answer",                              // A-B meets C-D
          "answer",   "answer",    "answer Q",                            // to the result menu
          "answer 3", "answer",    "dialog " + book, "answer",            // book saved
          "answer 5", "answer 4",  "answer 1",       "dialog " + points,  // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // A-B runs along u = (0.8, 0.6) from A; its right is n = (-0.6, 0.8). C - A = (10, 90):
  // 62 along u and 66 along n, to the right; D - A = (90, -10): 66 along, 62 to the
  // left. The feet: A + 62 u and A + 66 u.
  // A + t (80, 60) = C + s (80, -100) gives t = 0.640625, s = 0.515625: P (151.25,
  // 238.4375), 64.0625 from A and 0.515625 * 128.0625 = 66.032 from C.
  EXPECT_EQ(test::read_file(book),
            "3\r\n"
            "   1 A         X=    100.000  Y=    200.000\r\n"
            "   2 B         X=    180.000  Y=    260.000\r\n"
            "   3 C         X=    110.000  Y=    290.000\r\n"
            "A ->  62  C -> +66\r\n"
            "   5 F1        X=    149.600  Y=    237.200\r\n"
            "\r\n"
            "   4 D         X=    190.000  Y=    190.000\r\n"
            "A ->  66  D -> -62\r\n"
            "   6 F2        X=    152.800  Y=    239.600\r\n"
            "\r\n"
            "4\r\n"
            "   1 A         X=    100.000  Y=    200.000\r\n"
            "   2 B         X=    180.000  Y=    260.000\r\n"
            "   3 C         X=    110.000  Y=    290.000\r\n"
            "   4 D         X=    190.000  Y=    190.000\r\n"
            "A ->  64.063  C -> 66.032\r\n"
            "   7 P1        X=    151.250  Y=    238.438\r\n"
            "\r\n"
            "Q\r\n");
  EXPECT_EQ(test::read_file(points),
            "A                     100.0000      200.0000        0.0000 \r\n"
            "B                     180.0000      260.0000        0.0000 \r\n"
            "C                     110.0000      290.0000        0.0000 \r\n"
            "D                     190.0000      190.0000        0.0000 \r\n"
            "F1                    149.6000      237.2000        0.0000 91\r\n"
            "F2                    152.8000      239.6000        0.0000 91\r\n"
            "P1                    151.2500      238.4375        0.0000 91\r\n"
            "\x1a\r\n");
}

// "=" at a point prompt measures a point from the station; "P" at its distance ends the
// measurement without a point, and the point is asked again: C then given by name. The
// foot of C (50, 30) on A (0, 0) - B (100, 0): 50 along A-B, 30 to its right, at (50, 0).
TEST(CogoSession, AMeasurementEndedAtItsDistanceAsksThePointAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "B                     100.0000        0.0000        0.0000 \r\n"
                   "C                      50.0000       30.0000        0.0000 \r\n"
                   "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 2", "answer 3", "answer A", "answer B",          // the line A-B
          "answer =", "answer P",                                  // C measured: ended
          "answer C", "answer F1", "answer",                       // foot of C
          "answer", "answer", "answer Q", "answer",                // to the main menu
          "answer 5", "answer 4", "answer 1", "dialog " + points,  // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find("A ->  50  C -> +30"), std::string::npos) << r.transcript;
  EXPECT_EQ(test::read_file(points),
            "A                       0.0000        0.0000        0.0000 \r\n"
            "B                     100.0000        0.0000        0.0000 \r\n"
            "C                      50.0000       30.0000        0.0000 \r\n"
            "F1                     50.0000        0.0000        0.0000 91\r\n"
            "\x1a\r\n")
      << r.transcript;
}

// Every figure of the coordinate geometry that fixes no point, in every item built on
// the shared constructions: each is refused with "計算出来ません" and the item asks on
// (the prompt named; a backsight on its base point is refused by the station set-up,
// which asks the backsight again), never a run-time error, never a point registered (no
// name is asked). The job: A (0, 0), B (100, 0), C (0, 10), D (100, 10) (C-D parallel to A-B,
// 10 to its right), F (200, 0) and G (300, 0) on the line of A-B, N (10, 10) north-east
// of A and K (10, 20), whose line C-K runs north-east too, and E (50, 30).
TEST(CogoSession, EveryFigureThatFixesNoPointIsRefusedWithWords) {
  struct Case {
    const char* what;
    std::vector<std::string> answers;  // after program 2 of the main menu
    const char* asked_next;            // the prompt shown after the refusal
  };
  const Case cases[] = {
      {"foot of a perpendicular on A-A", {"answer 3", "answer A", "answer A", "answer E"}, "Aﾃﾝ"},
      {"four points, C-D parallel to A-B",
       {"answer 4", "answer A", "answer B", "answer C", "answer D"},
       "Cﾃﾝ"},
      {"four points, C-D on the line of A-B",
       {"answer 4", "answer A", "answer B", "answer F", "answer G"},
       "Cﾃﾝ"},
      {"four points, both lines running exactly north-east",
       {"answer 4", "answer A", "answer N", "answer C", "answer K"},
       "Cﾃﾝ"},
      {"four points, D on C (an empty D before any D)",
       {"answer 4", "answer A", "answer B", "answer C", "answer"},
       "Cﾃﾝ"},
      {"two offset lines, a backsight on its base point",
       {"answer 5", "answer A", "answer A"},
       "ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]"},
      {"two offset lines, parallel",
       {"answer 5", "answer A", "answer B", "answer 0", "answer C", "answer D", "answer 0"},
       "ｷｼﾞｭﾝﾃﾝ"},
      {"offset polyline, its second point on the first", {"answer 8", "answer A", "answer A"}, "Aﾃﾝ"},
      {"offset polyline, a vertex on the line of the segment before",
       {"answer 8", "answer A", "answer B", "answer 0", "answer F", "answer"},
       "NO.?"},
      {"resection, angle ADB 0",
       {"answer 2", "answer A", "answer E", "answer B", "answer 0", "answer 90"},
       "Aﾃﾝ"},
      {"circle and circle about one centre", {"answer 6", "answer A", "answer A"}, "Aﾃﾝ"},
      {"circle and line A-A", {"answer 7", "answer A", "answer A", "answer E"}, "Aﾃﾝ"},
      {"arc extension, its third point on the line",
       {"answer 11", "answer A", "answer B", "answer F"},
       "ｷｼﾞｭﾝﾃﾝ"},
      {"arc extension, a backsight on its base point",
       {"answer 11", "answer A", "answer A"},
       "ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]"},
      {"line extension, a backsight on its base point",
       {"answer 12", "answer A", "answer A"},
       "ﾊﾞｯｸ [ﾎｳｺｳｲﾝ= ENT]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job,
                     "A                       0.0000        0.0000        0.0000 \r\n"
                     "B                     100.0000        0.0000        0.0000 \r\n"
                     "C                       0.0000       10.0000        0.0000 \r\n"
                     "D                     100.0000       10.0000        0.0000 \r\n"
                     "F                     200.0000        0.0000        0.0000 \r\n"
                     "G                     300.0000        0.0000        0.0000 \r\n"
                     "N                      10.0000       10.0000        0.0000 \r\n"
                     "K                      10.0000       20.0000        0.0000 \r\n"
                     "E                      50.0000       30.0000        0.0000 \r\n"
                     "\x1a\r\n");
    std::vector<std::string> script = {"answer 2"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::size_t refused = r.transcript.find("計算出来ません\r\n");
    EXPECT_NE(refused, std::string::npos) << r.transcript;
    if (refused == std::string::npos) continue;
    EXPECT_NE(r.transcript.find(c.asked_next, refused), std::string::npos) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "ﾃﾝﾒｲ=")) << r.transcript;
  }
}

// A job with every number of the table in use: the foot of C has no number left, so the
// computation says the table is full and ends; no point of the job is replaced.
TEST(CogoSession, FullTableEndsTheComputationWithAMessage) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  std::string points =
      "A                     100.0000      200.0000        0.0000 \r\n"
      "B                     180.0000      260.0000        0.0000 \r\n"
      "C                     110.0000      290.0000        0.0000 \r\n";
  for (int i = 4; i <= 9999; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", ("F" + std::to_string(i)).c_str(),
                  static_cast<double>(i), 1.0, 0.0);
    points += line;
  }
  test::write_file(job, points + "\x1a\r\n");
  const std::string saved = (home.path() / "out.PRN").string();
  auto r = test::run_session(
      {
          "answer 2", "answer 3", "answer A", "answer B", "answer C", "answer F1", "answer",  // foot of C
          "answer", "answer",                                     // message, result menu
          "answer 5", "answer 4", "answer 1", "dialog " + saved,  // points saved
      },
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.screen;
  EXPECT_NE(r.transcript.find(" 点の数が上限の 9999 点に達したので、計算をここで終えました"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.transcript.find("点番が許容範囲を超えています"), std::string::npos) << r.screen;
  EXPECT_EQ(test::read_file(saved), points + "\x1a\r\n");
}

// Continuous parallels: a word at an offset prompt is asked again with its reason, never
// taken as the offset 0 (which would register points on the line itself).
TEST(CogoSession, AWordAtAParallelsOffsetIsAskedAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  const std::string abc =
      "A                       0.0000        0.0000        0.0000 \r\n"
      "B                     100.0000        0.0000        0.0000 \r\n"
      "C                     100.0000      100.0000        0.0000 \r\n";
  test::write_file(job, abc + "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session({"answer 2", "answer 8", "answer A", "answer B", "answer X", "answer 5",
                              "answer",   "answer",              // 5 to the right of A-B
                              "answer C", "answer X", "answer",  // the offset 5 kept
                              "answer",   "answer",   "answer",   "answer",   "answer",   "answer",
                              "answer Q", "answer",   "answer 5", "answer 4", "answer 1", "dialog " + points},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, "? X\r\n 数値ではありません\r\n"), 2u)
      << test::utf8(r.transcript);
  // A-B runs north, B-C east; 5 to the right of each: the line Y = 5, then X = 95. The
  // start A + (0, 5), the corner (95, 5) and the end C + (-5, 0).
  EXPECT_EQ(test::read_file(points), abc +
                                         "T.1                     0.0000        5.0000        0.0000 91\r\n"
                                         "T.2                    95.0000        5.0000        0.0000 91\r\n"
                                         "T.3                    95.0000      100.0000        0.0000 91\r\n"
                                         "\x1a\r\n")
      << test::utf8(r.transcript);
}

// An offset polyline around a square: its second segment runs exactly east, so the line
// kept from it for the next corner has no north-south extent at all. Every corner is
// still found. The square A (0, 0), B (100, 0), C (100, 100), D (0, 100) walked A-B-C-D;
// W to the right of each leg: A-B (north) moves east to Y = W, B-C (east) moves south to
// X = 100 - W, C-D (south) moves west to Y = 100 - W. With W = 10 the start (0, 10), the
// corners (90, 10) and (90, 90) and the end (0, 90); with W = 0 the corners are B and C.
TEST(CogoSession, AnOffsetPolylineTurningAcrossBothAxesFindsEveryCorner) {
  const std::string square =
      "A                       0.0000        0.0000        0.0000 \r\n"
      "B                     100.0000        0.0000        0.0000 \r\n"
      "C                     100.0000      100.0000        0.0000 \r\n"
      "D                       0.0000      100.0000        0.0000 \r\n";
  const struct {
    const char* offset;
    int registrations;
    std::string points;
  } cases[] = {
      {"10", 4,
       "T.1                     0.0000       10.0000        0.0000 91\r\n"
       "T.2                    90.0000       10.0000        0.0000 91\r\n"
       "T.3                    90.0000       90.0000        0.0000 91\r\n"
       "T.4                     0.0000       90.0000        0.0000 91\r\n"},
      {"0", 2,
       "T.1                   100.0000        0.0000        0.0000 91\r\n"
       "T.2                   100.0000      100.0000        0.0000 91\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, square + "\x1a\r\n");
    const std::string points = (home.path() / "out.PRN").string();
    std::vector<std::string> script = {"answer 2", "answer 8", "answer A", "answer B",
                                       std::string("answer ") + c.offset};
    const bool start = std::string(c.offset) != "0";
    if (start) script.insert(script.end(), {"answer", "answer"});  // the start point
    for (const char* vertex : {"answer C", "answer D"})
      script.insert(script.end(), {vertex, "answer", "answer", "answer"});  // W kept, corner
    script.push_back("answer");                                             // the end
    if (start) script.insert(script.end(), {"answer", "answer"});
    for (const char* a : {"answer", "answer Q", "answer", "answer 5", "answer 4", "answer 1"})
      script.push_back(a);
    script.push_back("dialog " + points);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "ﾃﾝﾒｲ="), static_cast<std::size_t>(c.registrations))
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(points), square + c.points + "\x1a\r\n") << test::utf8(r.transcript);
  }
}

// Circle and line: a word at the offset or the radius is asked again with its reason.
// The line A-B is Y = 0; the circle about C (50, 30) of R 50 meets it at X = 50 -+ 40,
// the one on A's side at (10, 0).
TEST(CogoSession, AWordAtTheCircleAndLineOffsetOrRadiusIsAskedAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  const std::string abc =
      "A                       0.0000        0.0000        0.0000 \r\n"
      "B                     100.0000        0.0000        0.0000 \r\n"
      "C                      50.0000       30.0000        0.0000 \r\n";
  test::write_file(job, abc + "\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session({"answer 2", "answer 7", "answer A", "answer B", "answer C", "answer X",
                              "answer", "answer X", "answer 50", "answer", "answer", "answer 4", "answer Q",
                              "answer", "answer 5", "answer 4", "answer 1", "dialog " + points},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("W= 0 ? X\r\n 数値ではありません\r\nW= 0 ? \r\n"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("R=  0  ? X\r\n 数値ではありません\r\nR=  0  ? 50\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(points),
            abc + "T.1                    10.0000        0.0000        0.0000 91\r\n\x1a\r\n");
}

// Corner cut: a word at the chord is asked again with its reason, not taken as the 0
// that asks a new corner (and ends the corner without a point); a chord past any
// coordinate is refused too. A (100, 0), B (100, 100), C (0, 200): A-B runs at the
// bearing 90, B-C at 135, so H = 225 and the cut points lie t = (10 / 2) / sin(112.5)
// = 5.41196 from B: back towards A (100, 94.58804) and along B-C
// (100 - t cos 45, 100 + t sin 45) = (96.17317, 103.82683), 10 apart.
TEST(CogoSession, AWordAtTheCornerCutsChordIsAskedAgain) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                     100.0000        0.0000        0.0000 \r\n"
                   "B                     100.0000      100.0000        0.0000 \r\n"
                   "C                       0.0000      200.0000        0.0000 \r\n\x1a\r\n");
  const std::string points = (home.path() / "out.PRN").string();
  auto r = test::run_session({"answer 2", "answer 9", "answer A", "answer B", "answer C", "answer X",
                              "answer 1E300", "answer 10", "answer", "answer", "answer", "answer", "answer",
                              "answer Q", "answer", "answer 5", "answer 4", "answer 1", "dialog " + points},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string chord = "[直線＝＋L，円＝－L] L= ? ";
  EXPECT_NE(r.transcript.find(chord + "X\r\n 数値ではありません\r\n" + chord +
                              "1E300\r\n 距離が大きすぎます\r\n" + chord + "10\r\n"),
            std::string::npos)
      << test::utf8(r.transcript);
  const test::SavedPoints saved = test::saved_points(test::read_file(points));
  ASSERT_EQ(saved.size(), 5u) << test::read_file(points);
  const double t = 5 / std::sin(112.5 * M_PI / 180);
  EXPECT_NEAR(t, 5.41196, 1e-5);
  EXPECT_NEAR(saved.at("T.1").x, 100, 1e-4);
  EXPECT_NEAR(saved.at("T.1").y, 100 - t, 1e-4);
  EXPECT_NEAR(saved.at("T.2").x, 100 - t * std::sqrt(0.5), 1e-4);
  EXPECT_NEAR(saved.at("T.2").y, 100 + t * std::sqrt(0.5), 1e-4);
  EXPECT_NEAR(std::hypot(saved.at("T.1").x - saved.at("T.2").x, saved.at("T.1").y - saved.at("T.2").y), 10,
              2e-4);
}

// Corner cut with C back along B-A (A (100, 0), B (100, 100), C (100, 50): H = 0): the
// legs lie on one another and no cut spans them; it is said and a new corner asked, where
// the chord once divided by sin(0 / 2) = 0 ("エラー 11").
TEST(CogoSession, ACornerCutOnLegsThatLieOnOneAnotherIsRefused) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                     100.0000        0.0000        0.0000 \r\n"
                   "B                     100.0000      100.0000        0.0000 \r\n"
                   "C                     100.0000       50.0000        0.0000 \r\n\x1a\r\n");
  auto r = test::run_session({"answer 2", "answer 9", "answer A", "answer B", "answer C", "answer 10",
                              "answer", "answer", "answer", "answer Q"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "H=    0-00-00  L=    50.000\r\n計算出来ません\r\n"))
      << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "エラー")) << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "L= ? ")) << test::utf8(r.transcript);
}

// A length, angle or radius that has no default is no 0: a word (and at the circles an
// empty answer) is asked again with its reason (Enter at AR still ends the circles, and a radius of 0
// about A is refused, as is one whose square is past any number, 1E300), and the point
// comes from the numbers typed next. A (100, 0), B (100, 100), C (0, 200); A-B runs
// east, so its right is -X.
//  - circles: AR 60, BR 100 on A-B 100 long: 18 along A-B, sqrt(60^2 - 18^2) = 57.2364
//    to the right: (42.7636, 18).
//  - one side, one angle: A-C 50, a right angle at C: sin B = 50 / 100, B = 30, A = 60;
//    C 50 from A at the bearing 90 + 60: (100 - 43.3013, 25).
//  - three points, two angles: from D (0, 0) A is at the bearing 0, B at 45 and C at 90;
//    the circle through A, B and C (x^2 + y^2 + 100x - 100y - 20000 = 0) misses D.
TEST(CogoSession, AWordOrEnterAtALengthAngleOrRadiusIsAskedAgain) {
  struct Case {
    const char* item;
    std::vector<std::string> answers;  // after the points are picked
    std::vector<std::string> refused;  // "label? typed\r\n reason\r\n", in order
    const char* point;
  };
  const Case cases[] = {
      {"6",
       {"answer X", "answer 0", "answer 1E300", "answer 60", "answer", "answer X", "answer 1E300",
        "answer 100", "answer", "answer", "answer"},
       {"AR=? X\r\n 数値ではありません\r\n", "AR=? 0\r\n 半径が 0 なので計算できません\r\n",
        "AR=? 1E300\r\n 半径が大きすぎます\r\n", "BR=? \r\n 数値を入れて下さい\r\n",
        "BR=? X\r\n 数値ではありません\r\n", "BR=? 1E300\r\n 半径が大きすぎます\r\n"},
       "T.1                    42.7636       18.0000        0.0000 91\r\n"},
      // (Enter at the triangles' numbers leaves the item: see QuestionSession.)
      {"1",
       {"answer X", "answer 50", "answer X", "answer 90", "answer", "answer"},
       {"A-C L=? X\r\n 数値ではありません\r\n", "<ACB H=? X\r\n 数値ではありません\r\n"},
       "T.1                    56.6987       25.0000        0.0000 91\r\n"},
      {"2",
       {"answer C", "answer X", "answer 45", "answer X", "answer 90", "answer", "answer"},
       {"<ADB H=? X\r\n 数値ではありません\r\n", "<ADC H=? X\r\n 数値ではありません\r\n"},
       "T.1                     0.0000        0.0000        0.0000 91\r\n"},
  };
  const std::string abc =
      "A                     100.0000        0.0000        0.0000 \r\n"
      "B                     100.0000      100.0000        0.0000 \r\n"
      "C                       0.0000      200.0000        0.0000 \r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, abc + "\x1a\r\n");
    const std::string points = (home.path() / "out.PRN").string();
    std::vector<std::string> script = {"answer 2", std::string("answer ") + c.item, "answer A", "answer B"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    for (const char* a : {"answer Q", "answer", "answer 5", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + points);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    std::size_t at = 0;
    for (const std::string& refusal : c.refused) {
      at = r.transcript.find(refusal, at);
      ASSERT_NE(at, std::string::npos) << test::utf8(refusal) << test::utf8(r.transcript);
    }
    EXPECT_EQ(test::read_file(points), abc + c.point + "\x1a\r\n") << test::utf8(r.transcript);
  }
}

// The chain of circles about A (0, 0) and B (0, 100), AR = BR = 60 each time. The first
// point R1 lies right of A-B: the foot (0, 50) moved sqrt(60² - 50²) = sqrt(1100) across,
// (-33.166, 50). The next base is R1-B for "B", A-R1 for "A" and A-B again for "C"; the
// point 60 from both ends, right of the base, is worked out here from the base's ends.
// The answer is taken in either width and case (no name is asked there); any other word
// is asked again with its reason, and no point is registered on a base not chosen.
TEST(CogoSession, TheCircleChainsNextBaseIsOneOfTheThreeOffered) {
  struct XY {
    double x, y;
  };
  // The point `r` from both ends of the base from-to, right of it looking along it.
  auto apex = [](XY from, XY to, double r) {
    const double dx = to.x - from.x, dy = to.y - from.y, half = std::hypot(dx, dy) / 2;
    const double h = std::sqrt(r * r - half * half);
    return XY{(from.x + to.x) / 2 - h * dy / (2 * half), (from.y + to.y) / 2 + h * dx / (2 * half)};
  };
  const XY a{0, 0}, b{0, 100};
  const XY r1 = apex(a, b, 60);
  const XY on_b = apex(r1, b, 60), on_a = apex(a, r1, 60), on_c = apex(a, b, 60);
  const std::string refused = " A か B か C を入れて下さい";
  struct Case {
    std::vector<std::string> answers;  // at "ﾍﾝ A B C =", the last one taken
    XY r2;
  } cases[] = {
      {{"B"}, on_b},      {{"b"}, on_b},         {{"Ｂ"}, on_b},      {{"ｂ"}, on_b},
      {{"A"}, on_a},      {{"ａ"}, on_a},        {{"C"}, on_c},       {{"ｃ"}, on_c},
      {{"Q", "B"}, on_b}, {{"3abc", "B"}, on_b}, {{"AB", "c"}, on_c}, {{"ﾍﾞ", "A"}, on_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job,
                     "A                       0.0000        0.0000        0.0000 \r\n"
                     "B                       0.0000      100.0000        0.0000 \r\n\x1a\r\n");
    std::vector<std::string> script = {"answer 2",  "answer 6",  "answer A",  "answer B",
                                       "answer 60", "answer 60", "answer R1", "answer"};
    for (const std::string& a : c.answers) script.push_back("answer " + test::utf8(a));
    for (const char* a : {"answer 60", "answer 60", "answer R2", "answer", "answer", "answer", "answer Q",
                          "answer", "answer 5", "answer 4", "answer 1"})
      script.push_back(a);
    const std::string saved = (home.path() / "out.PRN").string();
    script.push_back("dialog " + saved);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, refused), c.answers.size() - 1) << test::utf8(r.transcript);
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "R1              %14.4f%14.4f        0.0000 91\r\n"
                  "R2              %14.4f%14.4f        0.0000 91\r\n",
                  r1.x, r1.y, c.r2.x, c.r2.y);
    EXPECT_TRUE(test::contains(test::read_file(saved), expected)) << test::read_file(saved);
  }
}

}  // namespace
}  // namespace kal
