// Whole sessions of the coordinate-geometry and transformation books: a figure the user
// typed (or a height of the job) wider than its book line's picture is written whole with
// its decimals, never marked "%", and named; a name longer than the book's two name
// fields is shortened before a character and said, never cut inside one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

// Each item is run with a figure of eight whole digits where its book line holds seven
// ("#######.###", 11 bytes) or six ("######.###", 10 bytes); the book line is the typed
// figure with three decimals, worked by hand:
//  - circles (各種座標 6) about A (5000000, 0) and B (5000000, 100), AR = BR = 12345678.5
//    (the base "C" in its field of three); the crossing, at X = 5000000 - 12345678.5, is one
//    the job's file holds;
//  - circle and line (7): A (5000000, 0), B (5000100, 0), C (5000050, 30), W 0,
//    R 12345678.5: the crossing at X = 5000050 - 12345678.5 is held too;
//  - corner cut (9) at B of A (100, 0), B (100, 100), C (0, 200), chord 12345678.5;
//  - one side and one angle (1): A (0, 0), B (0, 20000000), A-C 12345678.5, a right angle
//    at C (sin B = 12345678.5 / 20000000 < 1: a triangle);
//  - heights (座標変換 5): A at Z 0 is given the height 10, so the second point, at
//    Z 1234567.5, moves by 10 to 1234577.5. Its name, "Bあいうえおかきくけ" (19 bytes), is
//    shortened to "Bあいうえおかき" (15 bytes) for the book's 16; the base cut it inside
//    く and wrote the lead byte alone.
TEST(CogoBookSession, AFigureWiderThanItsPictureIsWrittenWholeAndNamed) {
  struct Case {
    const char* item;
    std::string job;
    std::vector<std::string> script;
    std::string line;
    std::vector<std::string> told;
  };
  const std::string ab =
      "A                 5000000.0000        0.0000        0.0000 \r\n"
      "B                 5000000.0000      100.0000        0.0000 \r\n";
  const std::string wide = " は 11 バイトの欄に入りません（桁は切らずに書きました）";
  const std::string wide_height = " は 10 バイトの欄に入りません（桁は切らずに書きました）";
  const Case cases[] = {
      {"circles",
       ab,
       {"answer 2", "answer 6", "answer A", "answer B", "answer 12345678.5", "answer 12345678.5", "answer R1",
        "answer", "answer", "answer", "answer Q"},
       "ﾍﾝ=C     AR=12345678.500  BR=12345678.500\r\n",
       {"AR 12345678.500" + wide, "BR 12345678.500" + wide}},
      {"circle and line",
       "A                 5000000.0000        0.0000        0.0000 \r\n"
       "B                 5000100.0000        0.0000        0.0000 \r\n"
       "C                 5000050.0000       30.0000        0.0000 \r\n",
       {"answer 2", "answer 7", "answer A", "answer B", "answer C", "answer", "answer 12345678.5", "answer",
        "answer", "answer 4", "answer Q"},
       "\r\nR=12345678.500\r\n",
       {"R 12345678.500" + wide}},
      {"corner cut",
       "A                     100.0000        0.0000        0.0000 \r\n"
       "B                     100.0000      100.0000        0.0000 \r\n"
       "C                       0.0000      200.0000        0.0000 \r\n",
       {"answer 2", "answer 9", "answer A", "answer B", "answer C", "answer 12345678.5", "answer", "answer",
        "answer", "answer", "answer", "answer Q"},
       "\r\n L=12345678.500\r\n",
       {"L 12345678.500" + wide}},
      {"one side and one angle",
       "A                       0.0000        0.0000        0.0000 \r\n"
       "B                       0.0000  20000000.0000        0.0000 \r\n",
       {"answer 2", "answer 1", "answer A", "answer B", "answer 12345678.5", "answer 90", "answer", "answer",
        "answer Q"},
       "\r\nA-C L=12345678.500   <ACB H=   90-00-00\r\n",
       {"A-C L 12345678.500" + wide}},
      {"heights",
       "A                       0.0000        0.0000        0.0000 \r\n"
       "Bあいうえおかきくけ        0.0000       10.0000  1234567.5000 \r\n",
       {"answer 7", "answer 5", "answer A", "answer 2", "answer", "answer 10"},
       "    2  Bあいうえおかき 1234567.500  --->  1234577.500\r\n",
       {"変換前 Z 1234567.500" + wide_height, "変換後 Z 1234577.500" + wide_height,
        "点名 Bあいうえおかきくけ を 16 バイトまでに縮めました"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    test::TempDir home;
    const auto job = home.path() / "job.PRN";
    test::write_file(job, c.job + "\x1a\r\n");
    auto r = test::run_session(c.script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
    EXPECT_TRUE(test::contains(book, c.line)) << test::utf8(book) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(book, "%")) << test::utf8(book);
    EXPECT_FALSE(test::contains(r.transcript, "桁数が多すぎて")) << test::utf8(r.transcript);
    for (const std::string& words : c.told)
      EXPECT_TRUE(test::contains(r.transcript, " 計算書: " + words))
          << test::utf8(words) << test::utf8(r.transcript);
  }
}

}  // namespace
}  // namespace kal
