// Whole sessions on points whose names a number might be taken for: "001", "0.5", "12"
// (in a job of fewer points), "012A". Each is typed as it was written in the file it came
// from, and saved and read back under that name; a parcel on them is computed from its
// record after its SIMA file was read back. The parcel is the rectangle 40 m by 30 m:
// 1200 m².
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

// A point file's line as the program writes it: the name in its 16 columns, X, Y and Z
// (0) in 13 columns each.
std::string prn_line(const std::string& name, const std::string& x, const std::string& y) {
  auto field = [](const std::string& v) { return std::string(13 - v.size(), ' ') + v + " "; };
  std::string line = name;
  if (line.size() < 16) line.append(16 - line.size(), ' ');
  return line + " " + field(x) + field(y) + field("0.0000") + "\r\n";
}

const char* const kRectangle = "S=      1200.0000000 ㎡";

struct PointNameSession : ::testing::Test {
  test::TempDir home;
  std::string at(const char* f) const { return (home.path() / f).string(); }
  std::string work(const char* f) const { return (home.path() / "work" / f).string(); }
  test::SessionResult run(const std::string& job, const std::string& text,
                          const std::vector<std::string>& script) {
    test::write_file(at(job.c_str()), text);
    return run_session(script, home, home.path(), {at(job.c_str())});
  }
  static std::size_t count(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
  }
};

// A point file of five points: the parcel's corners are typed by the names the file
// holds, and the job saved names them as the file did.
TEST_F(PointNameSession, NamesLedByZerosOrDigitsAreTypedAsWrittenAndComeBackSo) {
  const std::string prn = prn_line("001", "0.0000", "0.0000") + prn_line("0.5", "40.0000", "0.0000") +
                          prn_line("12", "40.0000", "30.0000") + prn_line("012A", "0.0000", "30.0000") +
                          prn_line("01-2", "10.0000", "10.0000") + "\x1a\r\n";
  auto r = run("job.PRN", prn,
               {"answer 6", "answer 4", "answer 0", "answer @N", "answer", "answer 001", "answer 0.5",
                "answer 12", "answer 012A", "answer", "answer Q", "answer", "answer",
                // Saved under another name.
                "answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN"), "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "ｱﾘﾏｾﾝ")) << test::utf8(r.transcript);
  EXPECT_EQ(count(r.transcript, kRectangle), 1u) << test::utf8(r.transcript);
  // The saved file names every point as the file it was read from did.
  const std::string saved = test::read_file(at("out.PRN"));
  EXPECT_EQ(saved.substr(0, saved.find('\x1a')), prn.substr(0, prn.find('\x1a')));
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,N,1,\r\nB01, 1 ,001,\r\nB01, 2 ,0.5,\r\nB01, 3 ,12,\r\nB01, 4 ,012A,\r\nD99,\r\n");
}

// A SIMA file as the build before saved it, its parcel recorded on points typed as
// "001".."004": opened, the parcel is recalled from its record, and saved as SIMA again
// it keeps every corner.
TEST_F(PointNameSession, AParcelOnNamesLedByZerosIsRecalledAfterItsSimaFileIsRead) {
  const std::string sima =
      "G00,1,old,\r\nA00,\r\n"
      "A01,    1 ,001             ,       0.000000 ,       0.000000 ,      0.0000 ,\r\n"
      "A01,    2 ,002             ,      40.000000 ,       0.000000 ,      0.0000 ,\r\n"
      "A01,    3 ,003             ,      40.000000 ,      30.000000 ,      0.0000 ,\r\n"
      "A01,    4 ,007             ,       0.000000 ,      30.000000 ,      0.0000 ,\r\n"
      "A99,\r\n";
  const std::string parcel =
      "D00, 1 ,P,1,\r\nB01, 1 ,001,\r\nB01, 2 ,002,\r\nB01, 3 ,003,\r\nB01, 4 ,007,\r\nD99,\r\n";
  auto r = run("old.SIM", sima + parcel,
               {"answer 6", "answer 4", "answer 0", "answer @P", "answer Q", "answer", "answer", "answer 5",
                "answer 5", "answer 1", "dialog " + at("new.SIM"), "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "がないので計算しません")) << test::utf8(r.transcript);
  EXPECT_EQ(count(r.transcript, kRectangle), 1u) << test::utf8(r.transcript);
  const std::string saved = test::read_file(at("new.SIM"));
  EXPECT_NE(saved.find("A01,    4 ,007             ,"), std::string::npos) << test::utf8(saved);
  EXPECT_NE(saved.find(parcel), std::string::npos) << test::utf8(saved);
}

// A whole number up to the last point is that point's number; "^" and the name reach a
// point named by a number whatever its own number is.
TEST_F(PointNameSession, APointNamedByANumberIsReachedWithTheCaret) {
  std::string prn;
  const char* names[] = {"3", "A", "B", "1"};
  const std::string xs[] = {"0.0000", "40.0000", "40.0000", "0.0000"};
  const std::string ys[] = {"0.0000", "0.0000", "30.0000", "30.0000"};
  for (int i = 0; i < 4; ++i) prn += prn_line(names[i], xs[i], ys[i]);
  // Point 3 is B, point 1 is the point named 3; the point named 1 is point 4.
  auto r = run("job.PRN", prn + "\x1a\r\n",
               {"answer 6", "answer 4", "answer 0", "answer @N", "answer", "answer ^3", "answer A",
                "answer 3", "answer ^1", "answer", "answer Q", "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "ｱﾘﾏｾﾝ")) << test::utf8(r.transcript);
  EXPECT_EQ(count(r.transcript, kRectangle), 1u) << test::utf8(r.transcript);
}

// Two points named A 707 m apart. The mouse calibration leaves the view at scale 1 with
// its origin at X = Y = -1000, so world (X, Y) lies at column Y + 1000 and drawn row
// h - (X + 1000), h - 1000 being the cross's row it prints (1681.83). In the line input a
// click at A (500, 500) offers it with E beside it; a click at A (0, 0), alone in its box,
// offers that one, and the choice between the two points named A proposes the point
// clicked, not the A of the click before.
TEST_F(PointNameSession, APointOfANameClickedInTheViewIsTheOneProposed) {
  const std::string prn = prn_line("A", "0.0000", "0.0000") + prn_line("A", "500.0000", "500.0000") +
                          prn_line("E", "500.0000", "503.0000") + prn_line("C", "0.0000", "100.0000");
  auto r = run("job.PRN", prn + "\x1a\r\n",
               {"answer 5", "answer 12", "click view 1000 500", "answer", "key F2", "answer 13", "answer 1",
                "click view 1500 1181.83", "rclick view 1500 1181.83", "answer", "click view 1000 1681.83",
                "rclick view 1000 1681.83", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::size_t first = r.transcript.find("A OK?    E,");
  ASSERT_NE(first, std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 1 2 の点番に A あり No.2? \r\nNO. 2 ----- A", first), std::string::npos)
      << test::utf8(r.transcript);
  const std::size_t second = r.transcript.find("A OK?    \r\n", first);
  ASSERT_NE(second, std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(
                " 1 2 の点番に A あり No.1? \r\nNO. 1 ----- A   \r\n X=      0.000  Y=      0.000", second),
            std::string::npos)
      << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
