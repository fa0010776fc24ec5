// Whole sessions of the books of the coordinate print-out, the registration of a point,
// the set-out lengths and the stake-out: a figure wider than its picture is written whole
// with its decimals and named, and a name keeps its characters whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

struct WideFigure {
  const char* what;
  std::string job;
  std::vector<std::string> answers;  // up to the result menu's save
  std::vector<std::string> lines;    // in the book, in this order
  std::string told;
};

// Each book is saved from the result menu ("3", Enter at the kind, the file's name).
TEST(SurveyBooksSession, AFigureWiderThanItsPictureIsWrittenWholeAndNamed) {
  const WideFigure cases[] = {
      {"coordinate print-out (座標管理 3) of a far point A",
       "A                 99999999.9999     5.0000        3.0000 \r\n"
       "B                      10.0000        0.0000        0.0000 \r\n",
       {"5", "3", "1", "2", "", ""},
       // The columns by hand: the name in 2 + 8 bytes, X and Y in 12 with 3 decimals
       // (9 + log 1000), Z in 10. A's X, as far north as the job's file holds, rounds to
       // 100000000.000 with 3 decimals: 13 bytes, whole, a blank apart from the name's
       // field (a name of 8 bytes fills it), Y and Z after it.
       {"  A        100000000.000       5.000     3.000\r\n",
        "  B             10.000       0.000     0.000\r\n"},
       " 計算書: Ｘ 100000000.000 は 12 バイトの欄に入りません（桁は切らずに書きました）"},
      {"open traverse (トラバース 1) from A at 45°, S = 123456789 and V = 60°",
       "A                       0.0000        0.0000        0.0000 \r\n",
       {"1", "1", "A", "", "45", "", "0", "", "123456789", "60", "U1", "", "", "", ""},
       // L = 123456789 sin 60° = 106,916,715.544; X = Y = L cos 45° = 75,601,534.583.
       {"               h=    0-00-00  S=123456789.000  V=   60-00-00\r\n",
        "               L=106916715.544\r\n", "   2 U1        X=75601534.583  Y=75601534.583\r\n"},
       " 計算書: L 106916715.544 は 11 バイトの欄に入りません（桁は切らずに書きました）"},
      {"straight-line extension (各種座標 12) of 123456789 m from A towards B",
       "A                     100.0000      200.0000        0.0000 \r\n"
       "B                     130.0000      240.0000        0.0000 \r\n",
       {"2", "12", "A", "B", "c", "123456789", "E1", "", "", "", "", "", "Q"},
       // B lies along (0.6, 0.8) from A: E1 = (100 + 74,074,073.4, 200 + 98,765,431.2).
       {"  L=123456789.000\r\n", "   3 E1        X=74074173.400  Y=98765631.200\r\n"},
       " 計算書: 長さ 123456789.000 は 11 バイトの欄に入りません（桁は切らずに書きました）"},
  };
  for (const WideFigure& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    test::write_file(home.path() / "J.PRN", c.job + "\x1a\r\n");
    const std::string book = (home.path() / "B.TXT").string();
    std::vector<std::string> script;
    for (const std::string& a : c.answers) script.push_back("answer " + a);
    for (const std::string& a : {std::string("answer 3"), std::string("answer"), "dialog " + book})
      script.push_back(a);
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "J.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string b = test::read_file(book);
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      const std::size_t found = b.find(line, at);
      EXPECT_NE(found, std::string::npos) << test::utf8(line) << test::utf8(b);
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_FALSE(test::contains(b, "%")) << test::utf8(b);
    EXPECT_TRUE(test::contains(r.transcript, c.told)) << test::utf8(r.transcript);
  }
}

struct StakeOutNames {
  const char* what;
  std::string name;                  // the point 2 of the job, at (10, 0)
  std::vector<std::string> station;  // station, then backsight
  std::string line;
  const char* told;  // none: nothing said
};

// The stake-out (機械点 4) from a station onto T: the book's line names the backsight, the
// station and the target; a name runs on from its 8 columns up to 16 bytes.
TEST(SurveyBooksSession, StakeOutNamesKeepTheirCharactersWhole) {
  const StakeOutNames cases[] = {
      // 17 bytes, the 16th the first byte of 終: shortened before it, and said.
      {"a backsight of 17 bytes",
       "ABCDEFGHIJKLMNO終",
       {"C", "2"},
       "ABCDEFGHIJKLMNO ---C        -->T\r\n",
       " 計算書: 後視点 ABCDEFGHIJKLMNO終 を 16 バイトまでに縮めました"},
      // 終 stands on the 8th and 9th bytes: the name whole, nothing said.
      {"a station whose character crosses the 8th byte",
       "ABCDEFG終X",
       {"2", "C"},
       "C        ---ABCDEFG終X -->T\r\n",
       nullptr},
  };
  for (const StakeOutNames& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    // The name in its 16 columns; a longer one runs on, the columns after it moving right.
    const std::string named = c.name.size() < 16 ? c.name + std::string(16 - c.name.size(), ' ') : c.name;
    test::write_file(home.path() / "J.PRN",
                     "T                      30.0000       10.0000        0.0000 \r\n" + named +
                         "       10.0000        0.0000        0.0000 \r\n"
                         "C                      20.0000       10.0000        0.0000 \r\n"
                         "\x1a\r\n");
    const std::string book = (home.path() / "B.TXT").string();
    std::vector<std::string> script = {"answer 4", "answer 1"};
    for (const std::string& a : c.station) script.push_back("answer " + a);
    for (const char* a : {"", "4", "1", "", "", "", "3", ""}) script.push_back(std::string("answer ") + a);
    script.push_back("dialog " + book);
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "J.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string b = test::read_file(book);
    EXPECT_TRUE(test::contains(b, c.line)) << test::utf8(c.line) << test::utf8(b);
    if (c.told != nullptr) EXPECT_TRUE(test::contains(r.transcript, c.told)) << test::utf8(r.transcript);
    else EXPECT_FALSE(test::contains(r.transcript, " 計算書: ")) << test::utf8(r.transcript);
  }
}

}  // namespace
}  // namespace kal
