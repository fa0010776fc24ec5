// A parcel number longer than the 20 bytes its record in K.D holds, typed at the parcel
// prompt or read from another program's SIMA file: the same rule on both roads (the name
// shortened before a character, and said), and the parcel called up by its whole name.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

// A 40 m x 20 m rectangle, A1 to A4 counterclockwise.
const char* const kRectangle =
    "A1                      0.0000        0.0000        0.0000 \r\n"
    "A2                     40.0000        0.0000        0.0000 \r\n"
    "A3                     40.0000       20.0000        0.0000 \r\n"
    "A4                      0.0000       20.0000        0.0000 \r\n"
    "\x1a\r\n";

// The area program's coordinate area (4), simple form (0), up to the parcel prompt.
const std::vector<std::string> kToParcelPrompt = {"answer 6", "answer 4", "answer 0"};

// Typed: recorded under its first 20 bytes, shortened before a character where the
// twentieth is the first byte of one, and said before "新規" is asked; typed again
// whole, the parcel is found (its area, 800 m², computed again: no "新規").
TEST(ParcelNamesSession, ALongNumberTypedIsRecordedShortenedAndSaidAndFoundByItsWholeName) {
  struct Case {
    const char* typed;     // 26 and 23 bytes
    const char* recorded;  // 20 and 19 bytes
  } cases[] = {
      {"測量現場ＡＢＣＤＥＦＧＨＩＪＫ", "測量現場ＡＢＣＤＥＦ"},
      {"A測量現場ＡＢＣＤＥＦＧ", "A測量現場ＡＢＣＤＥ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test::TempDir home;
    test::write_file(home.path() / "sq.PRN", kRectangle);
    std::vector<std::string> script = kToParcelPrompt;
    const std::string typed = test::utf8(std::string("answer @") + c.typed);
    for (const std::string& a : {typed, std::string("answer"), std::string("answer 1"),
                                 std::string("answer 2"), std::string("answer 3"), std::string("answer 4"),
                                 std::string("answer"), typed, std::string("answer Q")})
      script.push_back(a);
    const auto r = test::run_session(script, home, home.path(), {(home.path() / "sq.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string said =
        std::string(" 地番 ") + c.typed + " を 20 バイトまでに縮めました → " + c.recorded;
    EXPECT_TRUE(test::contains(r.transcript, said)) << test::utf8(r.transcript);
    EXPECT_LT(r.transcript.find(said), r.transcript.find("新規"));
    EXPECT_EQ(test::occurrences(r.transcript, "新規"), 1u) << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "S=       800.0000000"), 2u) << test::utf8(r.transcript);
    const std::string kd = test::read_file(home.path() / "work" / "K.D");
    EXPECT_TRUE(test::contains(kd, std::string("D00, 1 ,") + c.recorded + ",1,\r\n")) << test::utf8(kd);
  }
}

// Read from a SIMA file: the parcel's name is shortened by the same rule and the line
// told; the parcel is then called up by the name the file gave it (the triangle P1 P2 P3
// of 50 m²), and K.D holds the name as the prompt records one.
TEST(ParcelNamesSession, ALongNumberReadFromASimaFileIsShortenedToldAndFoundByItsName) {
  test::TempDir home;
  const std::string name = "測量現場ＡＢＣＤＥＦＧＨＩＪ";  // 24 bytes
  test::write_file(home.path() / "peer.SIM",
                   std::string("G00,1,job,\r\nA00,\r\n"
                               "A01,1,P1,0.000,0.000,0.000,\r\n"
                               "A01,2,P2,10.000,0.000,0.000,\r\n"
                               "A01,3,P3,10.000,10.000,0.000,\r\n"
                               "A99,\r\n"
                               "D00,1," +
                               name + ",1,\r\nB01,1,P1,\r\nB01,2,P2,\r\nB01,3,P3,\r\nD99,\r\n"));
  std::vector<std::string> script = {"answer"};  // the read's report
  script.insert(script.end(), kToParcelPrompt.begin(), kToParcelPrompt.end());
  script.push_back(test::utf8("answer @" + name));
  script.push_back("answer Q");
  const auto r = test::run_session(script, home, home.path(), {(home.path() / "peer.SIM").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_TRUE(
      test::contains(t, " 7行目: 地番 " + name + " を 20 バイトまでに縮めました → 測量現場ＡＢＣＤＥＦ"))
      << t;
  EXPECT_FALSE(test::contains(t, "新規")) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, "S=        50.0000000")) << test::utf8(t);
  const std::string kd = test::read_file(home.path() / "work" / "K.D");
  EXPECT_TRUE(test::contains(kd, "D00,1,測量現場ＡＢＣＤＥＦ,1,\r\n")) << test::utf8(kd);
}

}  // namespace
}  // namespace kal
