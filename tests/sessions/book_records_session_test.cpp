// Whole sessions of the results book's fixed records: a figure wider than its picture is
// written whole with its decimals, never cut and never marked "%", and the user is told
// which field it was.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

// Two points of a job, A's X far wider than the book's "#######.###" (8 whole digits and
// a sign); 各種座標 → 一辺一角 takes A and B, and the book is saved from the result menu.
TEST(BookRecordsSession, AFigureWiderThanItsPictureIsWrittenWholeAndNamed) {
  test::TempDir home;
  test::write_file(home.path() / "J.PRN",
                   "A                -12345678.9000     5.0000        3.0000 \r\n"
                   "B                      10.0000        0.0000        0.0000 \r\n\x1a\r\n");
  auto r = test::run_session({"answer 2", "answer 1", "answer A", "answer B", "answer", "answer", "answer 3",
                              "dialog B.TXT", "answer", "answer", "answer"},
                             home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // By hand: the number and name start "   1 A       " and one blank of the tabulation;
  // X with its three decimals, whole; Y and Z in their pictures of 11 bytes.
  EXPECT_EQ(test::read_file(home.path() / "B.TXT"),
            "1\r\n"
            "   1 A         X=-12345678.900  Y=      5.000  Z=      3.000\r\n"
            "   2 B         X=     10.000  Y=      0.000\r\n"
            "\r\n");
  EXPECT_NE(r.transcript.find(" 計算書: X -12345678.900 は 11 バイトの欄に入りません"), std::string::npos)
      << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
