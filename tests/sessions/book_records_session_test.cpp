// Whole sessions of the results book's fixed records: a figure wider than its picture is
// written whole with its decimals, never cut and never marked "%", and the user is told
// which field it was.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

// Two points of a job, A's X wider than the book's "#######.###" (7 whole digits and a
// sign, as far south as the job's file holds); 各種座標 → 一辺一角 takes A and B, and the book is saved from
// the result menu.
TEST(BookRecordsSession, AFigureWiderThanItsPictureIsWrittenWholeAndNamed) {
  test::TempDir home;
  test::write_file(home.path() / "J.PRN",
                   "A                 -9999999.9000     5.0000        3.0000 \r\n"
                   "B                      10.0000        0.0000        0.0000 \r\n\x1a\r\n");
  auto r = test::run_session({"answer 2", "answer 1", "answer A", "answer B", "answer", "answer", "answer 3",
                              "dialog B.TXT", "answer", "answer", "answer"},
                             home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // By hand: the number and name start "   1 A       " and one blank of the tabulation;
  // X with its three decimals, whole; Y and Z in their pictures of 11 bytes.
  EXPECT_EQ(test::read_file(home.path() / "B.TXT"),
            "1\r\n"
            "   1 A         X=-9999999.900  Y=      5.000  Z=      3.000\r\n"
            "   2 B         X=     10.000  Y=      0.000\r\n"
            "\r\n");
  EXPECT_NE(r.transcript.find(" 計算書: X -9999999.900 は 11 バイトの欄に入りません"), std::string::npos)
      << test::utf8(r.transcript);
}

// The one-way run of the manual's levelling example (BM1 - P1 - P2 - BM2, rises 0.658,
// -0.388, 0.737, closed on BM2 with 0.003 shared equally) on benchmarks 100,000 m higher,
// so every height has six whole digits: one more than the books' "#####.###" and
// "#####.####" hold. By hand: the lines of sight 100010 + 1.532 = 100011.532,
// 100010.658 + 1.215 = 100011.873, 100010.270 + 1.408 = 100011.678; the points 100010.658,
// 100010.270, 100011.007; the decided heights 100010.657, 100010.268, 100011.004. Each is
// written whole with its decimals where the base wrote "% 100010.657", and named.
TEST(BookRecordsSession, LevellingHeightsWiderThanTheBookAreWrittenWholeAndNamed) {
  test::TempDir home;
  const std::string book = (home.path() / "book.TXT").string();
  auto r = test::run_session(
      {"answer 5",     "answer 1",       "answer 5",     "answer",       "answer BM1",   "answer 0",
       "answer 0",     "answer 100010",  "answer BM2",   "answer 0",     "answer 300",   "answer 100011.004",
       "answer",       "answer Q",       "answer",       "answer 10",    "answer 1",     "answer",
       "answer 3",     "answer 1",       "answer BM1",   "answer",       "answer 1.532", "answer 0.874",
       "answer P1",    "answer P",       "answer 1.215", "answer 1.603", "answer P2",    "answer P",
       "answer 1.408", "answer 0.671",   "answer BM2",   "answer Q",     "answer 2",     "answer 1",
       "answer",       "answer",         "answer",       "answer",       "answer",       "answer 3",
       "answer",       "dialog " + book, "answer"},
      home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string b = test::read_file(book);
  const std::string rows[] = {
      // The field table: "###.####" readings, "#####.####" lines of sight and heights.
      " BM1                 1.5320            100011.5320  100010.0000\r\n",
      " P1                            0.8740              100010.6580\r\n",
      " P1                  1.2150            100011.8730  \r\n",
      " P2                            1.6030              100010.2700\r\n",
      " P2                  1.4080            100011.6780  \r\n",
      " BM2                           0.6710              100011.0070\r\n",
      // The calculation book: the start, each section's decided height, the closure.
      "BM1     " + std::string(64, ' ') + "100010.000 \r\n",
      "P1          0.658     0.000     0.658              -0.001       0.657   100010.657 \r\n",
      "P2         -0.388     0.000              -0.388    -0.001      -0.389   100010.268 \r\n",
      "BM2         0.737     0.000     0.737              -0.001       0.736   100011.004 \r\n",
      "                                1.395    -0.388                   閉合点100011.004 \r\n",
      "                                1.007                             出発点100010.000 \r\n",
      "      往    1.007               1.004    辺数  3                    差      1.004 \r\n",
      "      復    0.000       閉合差  0.003   平均補正  0.00100000\r\n"};
  for (const std::string& row : rows) EXPECT_TRUE(test::contains(b, row)) << row << test::utf8(b);
  EXPECT_FALSE(test::contains(b, "%")) << test::utf8(b);
  for (const char* told :
       {" 計算書: 器械標高 100011.5320 は 10 バイトの欄に入りません（桁は切らずに書きました）",
        " 計算書: 標高 100010.0000 は 10 バイトの欄に入りません",
        " 計算書: 決定地盤高 100010.657 は 9 バイトの欄に入りません",
        " 計算書: 閉合点標高 100011.004 は 9 バイトの欄に入りません"})
    EXPECT_TRUE(test::contains(r.transcript, told)) << told << test::utf8(r.transcript);
}

// The triangle table (面積 2, T=1000: three decimals, the product with six) with a base of
// 12000.5 m: one whole digit more than "####.###", and its product with the height 5000,
// 60,002,500 m², one more than "#######.######". Both are written whole; the base wrote
// "% 12000.5" and "% 60002500". The next row and the totals fit and keep their places:
// 3.5 × 2 = 7, twice the area 60,002,507 and the area 30,001,253.5 m².
TEST(BookRecordsSession, ATriangleTableRowWiderThanItsFormIsWrittenWholeAndNamed) {
  test::TempDir home;
  auto r = test::run_session({"answer 6", "answer 2", "answer 1000", "answer S1", "answer 12000.5",
                              "answer 5000", "answer 3.5", "answer 2", "answer", "answer Q"},
                             home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(home.path() / "work" / "PRINTR.DAT"),
            " 地番  S1\r\n"
            " 番号   底辺     高さ         積\r\n"
            "   1 12000.500 5000.000 60002500.000000\r\n"
            "   2    3.500    2.000       7.000000\r\n"
            "倍面積                60002507.000000\r\n"
            "面積　                30001253.5000000㎡\r\n"
            "_\r\n");
  for (const char* told : {" 計算書: 底辺 12000.500 は 8 バイトの欄に入りません（桁は切らずに書きました）",
                           " 計算書: 積 60002500.000000 は 14 バイトの欄に入りません"})
    EXPECT_TRUE(test::contains(r.transcript, told)) << told << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
