// Whole sessions of how typed answers are read: a number with more after it ("1,234.5",
// "12abc") is refused with its reason and asked again, never read as the digits before the
// comma; full-width digits, signs and point read as the half-width ones at every number
// prompt; a view key typed inside an answer is part of it; a menu takes only the choices
// it offers. The coordinates expected are worked out in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/program.h"

namespace kal {
namespace {

using test::run_session;

// A point file line: name, X, Y and Z in the job file's columns.
std::string point_line(const std::string& name, double x, double y, double z) {
  char text[128];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), x, y, z);
  return text;
}

struct AnswerReadingSession : ::testing::Test {
  test::TempDir home;
  std::string prn() const { return (home.path() / "job.PRN").string(); }
  std::string saved() const { return (home.path() / "out.PRN").string(); }
  // The coordinate menu's point input in mode 0 from the first free number, the answers
  // typed, Enter at the next name, and the job saved.
  test::SessionResult enter_points(const std::vector<std::string>& answers) {
    std::vector<std::string> script = {"answer 5", "answer 1", "answer 0", "answer"};
    for (const std::string& a : answers) script.push_back(test::utf8(a));  // scripts are UTF-8
    for (const char* a : {"answer", "answer Q", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + saved());
    return run_session(script, home, home.path(), {prn()});
  }
};

const std::string kJob = point_line("A", 0, 0, 0) + point_line("B", 100, 0, 0);

// X and Y of a typed point: a number with a comma or letters after it is refused, each
// time with the reason, and the number typed afterwards taken; full-width digits, sign
// and point are the number they show.
TEST_F(AnswerReadingSession, ACoordinateWithMoreAfterItsNumberIsAskedAgain) {
  test::write_file(prn(), kJob + "\x1a\r\n");
  auto r = enter_points(
      {"answer P", "answer 1,234.5", "answer 12abc", "answer １２．５", "answer 12,5", "answer －３"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 数値ではありません\r\n"), 3u) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved()), kJob + point_line("P", 12.5, -3, 0) + "\x1a\r\n");
}

// The set-out prompts (the line extension's length "L=" and its offset "W=") read
// full-width digits and point as the coordinate prompts do, and refuse "1,234.5", "12abc"
// and "12,5" as words are refused, never registering a point at 1 or 12. A to B runs
// north (+X): E1 lies 2.5 along it, W1 5 to the right of E1, east (+Y).
TEST_F(AnswerReadingSession, SetOutLengthsReadFullWidthDigitsAndRefuseAFragment) {
  test::write_file(prn(), kJob + "\x1a\r\n");
  auto r = run_session(
      {
          // Offsets on; "1,234.5" and "12abc" refused at the length, E1 2.5 along.
          "answer 2",
          "answer 12",
          "answer A",
          "answer B",
          "answer c",
          "answer 1,234.5",
          "answer 12abc",
          test::utf8("answer ２．５"),
          "answer E1",
          "answer",
          // "12,5" refused at the offset, W1 5 across; out to the result menu, passed.
          "answer 12,5",
          test::utf8("answer ５"),
          "answer W1",
          "answer",
          "answer",
          "answer",
          "answer",
          "answer",
          "answer Q",
          "answer",
          // The points saved.
          "answer 5",
          "answer 4",
          "answer 1",
          "dialog " + saved(),
      },
      home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 数値ではありません\r\n"), 3u) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved()),
            kJob +
                "E1                      2.5000        0.0000        0.0000 91\r\n"
                "W1                      2.5000        5.0000        0.0000 91\r\n\x1a\r\n");
}

// A view key typed once an answer has begun is part of the answer, as the screen shows
// it: the names "A1:2" and "B[1]" are saved so. At an empty answer ":" still moves the
// view and is not typed; Tab inside an answer changes the view's font and keeps what was
// typed ("C" then "5": "C5").
TEST_F(AnswerReadingSession, AViewKeyInsideAnAnswerIsPartOfIt) {
  test::write_file(prn(), kJob + "\x1a\r\n");
  auto r = enter_points({"answer A1:2", "answer 1", "answer 2", "type :", "answer B[1]", "answer 3",
                         "answer 4", "type C", "key Tab", "answer 5", "answer 5", "answer 6"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved()), kJob + point_line("A1:2", 1, 2, 0) + point_line("B[1]", 3, 4, 0) +
                                          point_line("C5", 5, 6, 0) + "\x1a\r\n");
}

// The point input's mode menu takes the modes 0 to 11 it offers: -2, 12, -1 and a word
// are each refused with the reason and the menu asked again (no error, no way back to the
// coordinate menu as if Enter were typed); Enter still goes back.
TEST_F(AnswerReadingSession, ThePointInputMenuTakesOnlyTheModesItOffers) {
  test::write_file(prn(), kJob + "\x1a\r\n");
  auto r = run_session({"answer 5", "answer 1", "answer -2", "answer 12", "answer -1", "answer abc",
                        "answer 0", "answer", "answer P1", "answer 7", "answer 8", "answer", "answer Q",
                        "answer 1", "answer", "answer 4", "answer 1", "dialog " + saved()},
                       home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 0-11 の番号です\r\n"), 3u) << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 数値ではありません\r\n"), 1u) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved()), kJob + point_line("P1", 7, 8, 0) + "\x1a\r\n");
}

// The arc extension's radius (program 2, item 11, Enter at the third point): a radius
// past any coordinate is named and asked again, as the circle items name it, and a word
// is no radius of 0 (which would take the centre); R = 60 through A (0, 0) and B (100, 0)
// is then taken. The arc from A to B subtends 2 asin(50 / 60) at the centre, so it is
// 120 asin(5 / 6) = 118.213 long.
TEST_F(AnswerReadingSession, AnArcRadiusPastAnyCoordinateIsAskedAgain) {
  test::write_file(prn(), kJob + "\x1a\r\n");
  auto r = run_session({"answer 2", "answer 11", "answer A", "answer B", "answer", "answer 1E300",
                        "answer abc", "answer 60", "answer Q", "answer"},
                       home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript,
                             "R=? 1E300\r\n 半径が大きすぎます\r\n(ﾁｭｳｼﾝ= ENT) R=? abc\r\n"
                             " 数値ではありません\r\n(ﾁｭｳｼﾝ= ENT) R=? 60\r\n"))
      << test::utf8(r.transcript);
  char arc[32];
  std::snprintf(arc, sizeof arc, "CL= %.3f \r\n", 120 * std::asin(5.0 / 6));
  EXPECT_TRUE(test::contains(r.transcript, arc)) << arc << test::utf8(r.transcript);
}

// The drawing settings' move of the sheet origin and its rotation: a word at "ｲﾄﾞｳ y=" and
// at "回転角＝" is refused with the reason and the prompt put again, never taken as 0.
TEST_F(AnswerReadingSession, AWordAtTheSheetMoveOrRotationIsAskedAgain) {
  test::write_file(prn(), kJob + "\x1a\r\n");
  auto r = run_session({"answer 9", "answer 4", "answer 4", "answer 10", "answer abc", "answer 20",
                        "answer 5", "answer abc", "answer 30", "answer", "answer", "answer"},
                       home, home.path(), {prn()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  for (const char* asked : {"ｲﾄﾞｳ y=? abc\r\n 数値ではありません\r\nｲﾄﾞｳ y=? 20\r\n",
                            "回転角＝? abc\r\n 数値ではありません\r\n回転角＝? 30\r\n"})
    EXPECT_TRUE(test::contains(r.transcript, asked)) << test::utf8(asked) << test::utf8(r.transcript);
}

// The manual's closed traverse (section 14) with "100,004" typed for the first leg's
// S=: refused with the reason and asked again, never the leg of 100 m; the leg typed
// then gives the manual's coordinates (P1 at 1000.001, 1100.001 after the adjustment).
TEST_F(AnswerReadingSession, ATraverseDistanceWithACommaIsAskedAgain) {
  std::vector<std::string> s = {"answer 5",    "answer 1",    "answer 0",      "answer",      "answer A",
                                "answer 1000", "answer 1000", "answer B",      "answer 1200", "answer 800",
                                "answer",      "answer Q",    "answer",        "answer 1",    "answer 3",
                                "answer 6",    "answer",      "answer 4",      "answer A",    "answer B",
                                "answer",      "answer 135",  "answer 100,004"};
  for (const char* a : {"100.004", "90", "P1", "90.0010", "100.002", "90", "P2", "89.5955", "99.997", "90",
                        "P3", "90.0005", "99.995", "90", "A", "90.0010", "100.004", "90", "P1"})
    s.push_back(std::string("answer ") + a);
  for (const char* a :
       {"answer", "answer 10", "answer 1", "answer", "answer", "answer", "answer", "answer 3", "answer"})
    s.push_back(a);
  const std::string book = (home.path() / "book.TXT").string();
  s.push_back("dialog " + book);
  auto r = run_session(s, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "S=? 100,004\r\n 数値ではありません\r\nS=? 100.004\r\n"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(test::read_file(book), "   3 P1        X=   1000.001  Y=   1100.001"))
      << test::utf8(test::read_file(book));
}

}  // namespace
}  // namespace kal
