// Whole sessions that read figures written by other programs: an exponent figure is the
// number it spells in double precision; a figure the job's own file cannot hold keeps its
// point out of the read (never taken as 0), is named as the file holds it, and a save over
// that file asks first. The points saved are worked out here from the files read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

const std::vector<std::string> kSaveAsOut = {"answer 5", "answer 4", "answer 1", "dialog out.PRN"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 1.2345678E+04 is 12345.678 (in single precision it would be 12345.6777), -2.3456789E+03
// is -2345.6789: the point file and the SIMA file of another program alike.
TEST(FiguresReadSession, AnExponentFigureIsReadInDoublePrecision) {
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"peer.PRN", "P1 1.2345678E+04 -2.3456789E+03 1.0E+01\r\nP2 1.2345678D+04 -2.3456789e3 10\r\n"},
      {"peer.SIM",
       "G00,01,peer,\r\nA00,\r\nA01,1,P1,1.2345678E+04,-2.3456789E+03,1.0E+01,\r\n"
       "A01,2,P2,1.2345678D+04,-2.3456789e3,10,\r\nA99,\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::TempDir home;
    test::write_file(home.path() / c.file, c.bytes);
    auto r = test::run_session(kSaveAsOut, home, home.path(), {(home.path() / c.file).string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string saved = test::read_file(home.path() / "out.PRN");
    EXPECT_EQ(test::occurrences(saved, "    12345.6780    -2345.6789       10.0000"), 2u) << saved;
  }
}

// A point file of another program with BIG at X -12,345,678.1234, which the point file's
// fields cannot hold: BIG is not taken, the line names the figure, and the save over the
// file asks first; cancelled, the file is kept byte for byte.
TEST(FiguresReadSession, APointTheJobsFileCannotHoldIsNotTakenAndTheSaveAsks) {
  test::TempDir home;
  const std::string job =
      "K1                     10.0000       20.0000        0.0000 10\r\n"
      "BIG            -12345678.1234       20.0000        0.0000 10\r\n"
      "K2                     30.0000       40.0000        0.0000 10\r\n"
      "\x1a\r\n";
  test::write_file(home.path() / "J.PRN", job);
  auto r =
      test::run_session(std::vector<std::string>{"answer", "answer 5", "answer 4", "answer 1", "dialog J.PRN",
                                                 "msgbox cancel", "dialog cancel", "answer"} +
                            kSaveAsOut,
                        home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript,
                             " 2行目: 大きすぎて扱えない数値のある点を読みませんでした: X=-12345678.1234"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "書かれたとおりに読込んでいない 2行目からの 1 か所が失われます"))
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(home.path() / "J.PRN"), job);
  // K1 and K2 alone; no point at 0.
  EXPECT_EQ(test::read_file(home.path() / "out.PRN"),
            "K1                     10.0000       20.0000        0.0000 10\r\n"
            "K2                     30.0000       40.0000        0.0000 10\r\n"
            "\x1a\r\n");
}

// A SIMA file appended to a point-file job (coordinate menu 5, SIMA, append) holds W2 at X
// 99,999,999.99996, which rounds to 100,000,000.0000 in the point file's four decimals: W2
// is not taken, named with the figure the SIMA file holds; A and W1 are saved.
TEST(FiguresReadSession, AFarSimaFigureAppendedToAPointFileJobIsNotTakenAsZero) {
  test::TempDir home;
  test::write_file(home.path() / "J.PRN",
                   "A                        1.0000        2.0000        3.0000 90\r\n\x1a\r\n");
  test::write_file(home.path() / "S.SIM",
                   "G00,1,S,\r\nA00,\r\n"
                   "A01,    1 ,W1              ,      10.000000 ,      20.000000 ,      1.0000 ,\r\n"
                   "A01,    2 ,W2              ,99999999.999960 ,      20.000000 ,      2.0000 ,\r\n"
                   "A99,\r\n");
  auto r = test::run_session(
      std::vector<std::string>{"answer 5", "answer 5", "answer 4", "dialog S.SIM", "answer"} + kSaveAsOut,
      home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript,
                             " 4行目: 大きすぎて扱えない数値のある点を読みませんでした: X=99999999.99996"))
      << test::utf8(r.transcript);
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_TRUE(test::contains(saved, "A                       1.0000        2.0000        3.0000 90\r\n"))
      << saved;
  EXPECT_TRUE(test::contains(saved, "W1                     10.0000       20.0000        1.0000")) << saved;
  EXPECT_FALSE(test::contains(saved, "W2")) << saved;
}

// A field book's station whose instrument height no double holds (1E308 as a typed
// answer is read, with six zeros after it) is left out with its sight Q1, naming the line
// and the figure; the next station ST1 (at the origin, height 10, BS1 due north, instrument
// and target 1.5) and its sight P3 (S 20, V 90, H 180) are computed: P3 at (-20, 0, 10).
TEST(FiguresReadSession, AFieldBookStationWhoseHeightCannotBeReadIsLeftOutWithItsSights) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "ST1                     0.0000        0.0000       10.0000 \r\n"
                   "BS1                   100.0000        0.0000        0.0000 \r\n\x1a\r\n");
  test::write_file(home.path() / "hand.Y",
                   "Y-FILE\r\n*ST1      BS1       1E308  \r\n"
                   "'  10.000  90.0000  90.0000  1.500 Q1\r\n"
                   "*ST1      BS1       1.500  \r\n"
                   "'  20.000  90.0000 180.0000  1.500 P3\r\n");
  const test::SessionResult r = test::run_session(test::field_book_read_and_saved("hand.Y"), home,
                                                  home.path(), {"job.PRN"}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "2行目: 読めない数値のある器械点とその観測を飛ばしました: 1E308"))
      << test::utf8(r.transcript);
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_FALSE(test::contains(saved, "Q1")) << saved;
  EXPECT_TRUE(test::contains(saved, "P3                    -20.0000        0.0000       10.0000")) << saved;
}

}  // namespace
}  // namespace kal
