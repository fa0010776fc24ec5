// Text the program shortens is cut before a character and said: the name proposed after a
// long one, a sight's name read from its record, a field-book line parted into its record
// and its note. (Every session of the suite is also held to whole Shift-JIS on its screen,
// its transcript and the files it writes: see run_session.)
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

std::string prn_line(const std::string& name, double x, double y, double z) {
  char buf[80];
  std::snprintf(buf, sizeof buf, " %13.4f %13.4f %13.4f \r\n", x, y, z);
  std::string n = name;
  if (n.size() < 16) n += std::string(16 - n.size(), ' ');
  return n + buf;
}

// The first field (the name) of each line of a saved point file.
std::vector<std::string> saved_names(const std::string& file) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = std::min(file.find("\r\n", at), file.size());
    const std::string line = file.substr(at, end - at);
    out.push_back(line.substr(0, line.find(' ')));
    at = end + 2;
  }
  return out;
}

// The similarity transform (the same line twice, scale 1) registers T1 under a name of 18
// bytes and T2 under the name it proposes next: that name counts up the digits that end
// the whole name ("…Ｉ1" gives "…Ｉ2", "…Q1" gives "…Q2"), never a piece of the name with
// half a character or a letter left out.
TEST(WholeTextSession, TheNameProposedAfterALongNameCountsUpTheWholeName) {
  for (const char* typed : {"AＢＣＤＥＦＧＨＩ1", "ABCDEFGHIJKLMNOPQ1"}) {
    SCOPED_TRACE(typed);
    const std::string name = typed, next = name.substr(0, name.size() - 1) + "2";
    test::TempDir home;
    test::write_file(home.path() / "j.PRN", prn_line("A", 1000, 2000, 10) + prn_line("B", 1100, 2000, 0) +
                                                prn_line("T1", 1030, 2040, 3) + prn_line("T2", 990, 1995, 4) +
                                                "\x1a\r\n");
    const test::SessionResult r =
        test::run_session({"answer 7", "answer 1",     "answer A", "answer B",  "answer A",
                           "answer B", "answer",       "answer 1", "answer T1", "answer " + test::utf8(name),
                           "answer",   "answer T2",    "answer",   "answer",    "answer",
                           "answer",   "answer",       "answer",   "answer 5",  "answer 4",
                           "answer 1", "dialog o.PRN", "answer",   "answer"},
                          home, home.path(), {(home.path() / "j.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, "ﾃﾝﾒｲ= " + next)) << r.transcript;
    const std::vector<std::string> names = saved_names(test::read_file(home.path() / "o.PRN"));
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[4], name);
    EXPECT_EQ(names[5], next);
  }
}

// A field-book file's sight whose name fills the record's nine columns ("A測点ＡＢ") is
// computed under the name the computation takes (eight bytes), shortened before the
// character that would be split ("A測点Ａ") and said; the point file holds that name
// whole.
TEST(WholeTextSession, ASightNameLongerThanTheComputationTakesIsShortenedAtACharacterAndSaid) {
  test::TempDir home;
  test::write_file(home.path() / "J.PRN",
                   prn_line("A", 1000, 1000, 10) + prn_line("B", 1100, 1100, 0) + "\x1a\r\n");
  test::write_file(home.path() / "t.Y",
                   "\r\n1\r\n*A                B                 1.500\r\n"
                   "T 100.000  80.0000  90.0000  1.450 A測点ＡＢ  1.550\r\n");
  const test::SessionResult r = test::run_session(
      {"answer 10", "answer 6", "answer 2", "dialog t.Y", "answer 2", "answer 1", "answer", "answer",
       "answer", "answer", "answer 5", "answer 4", "answer 1", "dialog out.PRN", "answer"},
      home, home.path(), {"J.PRN"}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "点名 A測点ＡＢ を 8 バイトまでに縮めました")) << r.transcript;
  const std::string saved = test::read_file(home.path() / "out.PRN");
  const std::vector<std::string> names = saved_names(saved);
  ASSERT_GE(names.size(), 3u) << saved;
  EXPECT_EQ(names[2], "A測点Ａ");
}

// Lines of a field-book file parted at column 44: a sight whose name runs one byte past
// its column into the note ("ＡＢＣＤ測" from column 36, a character across column 44) is
// left out naming its line, never taken as a namesake of the job's ＡＢＣＤ with half a
// character for its note; a distance one column wider than its eight (12345.678) would run
// into the vertical angle and is left out as unreadable, naming it. The sight P3 (S 20,
// V 90, H 180 from ST1 at the origin, BS1 due north) is computed at (-20, 0, 10).
TEST(WholeTextSession, AFieldBookLineCutInsideACharacterOrRunningOnIsLeftOutAndSaid) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", prn_line("ST1", 0, 0, 10) + prn_line("BS1", 100, 0, 0) +
                                                prn_line("ＡＢＣＤ", -50, 0, 0) + "\x1a\r\n");
  test::write_file(home.path() / "hand.Y",
                   "Y-FILE\r\n*ST1      BS1       1.500  \r\n"
                   "'  10.000  90.0000  90.0000  1.500 ＡＢＣＤ測note\r\n"
                   "'12345.678 90.0000  91.0000  1.500 Q2\r\n"
                   "'  20.000  90.0000 180.0000  1.500 P3\r\n");
  const test::SessionResult r = test::run_session(test::field_book_read_and_saved("hand.Y"), home,
                                                  home.path(), {"job.PRN"}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript,
                             "3行目: 記録の 44 バイト目が文字の途中なので観測を飛ばしました: ＡＢＣＤ測note"))
      << r.transcript;
  EXPECT_TRUE(test::contains(r.transcript, "4行目: 読めない数値のある観測を飛ばしました: 12345.678"))
      << r.transcript;
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_EQ(test::occurrences(saved, "ＡＢＣＤ"), 1u) << saved;
  EXPECT_FALSE(test::contains(saved, "Q2")) << saved;
  EXPECT_TRUE(test::contains(saved, "P3                    -20.0000        0.0000       10.0000")) << saved;
}

// The runner's test of whole text: a file the test put in the home with a broken name is
// not the session's, and is not held against it; the bytes it judges broken.
TEST(WholeTextSession, TheRunnerJudgesOnlyWhatTheSessionWrote) {
  EXPECT_EQ(test::broken_sjis_at("A測点ＡＢ ｱｲ\r\n"), std::string::npos);
  EXPECT_EQ(test::broken_sjis_at("A測点Ａ\x82"), 7u);
  EXPECT_EQ(test::broken_sjis_at("A\x82"
                                 "1"),
            1u);
  EXPECT_EQ(test::broken_sjis_at("AB\x80"), 2u);
  test::TempDir home;
  test::write_file(home.path() / "other.PRN", prn_line("P\x82", 1, 2, 3) + "\x1a\r\n");
  test::run_session({"answer 5", "answer 1", "dialog other.PRN"}, home, home.path());
}

}  // namespace
}  // namespace kal
