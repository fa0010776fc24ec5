// The point file's names and numbers in the program itself: a name longer than its 16
// columns runs on to its 115th byte and moves the columns after it, a longer one is not
// read and is named; a number of another form than the file's (an exponent) is read
// as 0 and told, in a point file and in a SIMA file alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

// The value's field of the point file: 13 columns, four decimals, right-aligned.
std::string value13(const std::string& v) { return std::string(13 - v.size(), ' ') + v; }

// A field of `width` columns holding `v` right-aligned.
std::string right(const std::string& v, std::size_t width) { return std::string(width - v.size(), ' ') + v; }

TEST(PointFileRecordsSession, ALongNameRunsOnToItsRoomAndALongerOneIsNotRead) {
  // A 115-byte name (113 A and 終) is written whole: in the point file X moves 99 columns
  // right, in SIMA the name's slot runs past its 16 bytes. 116 A, and 114 A and 終 (終
  // ending one byte past the room) have no field: the read leaves the point out, naming it
  // with the field's room, and the save writes P1 alone.
  struct Case {
    const char* what;
    std::string name;
    bool saved;
  };
  const std::string widest = std::string(113, 'A') + "終";
  const Case cases[] = {
      {"the widest name", widest, true},
      {"one byte more", std::string(116, 'A'), false},
      {"a character across the end", std::string(114, 'A') + "終", false},
  };
  struct Format {
    const char* item;
    const char* file;
    std::string head, p1, widest, end;
  };
  const Format formats[] = {
      {"answer 4", "out.PRN", "",
       "P1" + std::string(14, ' ') + " " + value13("1.5000") + " " + value13("-2.2500") + " " +
           value13("3.0000") + " 1\r\n",
       widest + " " + value13("10.0000") + " " + value13("20.0000") + " " + value13("0.5000") + " 1X\r\n",
       "\x1a\r\n"},
      {"answer 5", "out.SIM", "G00,1,out,\r\nA00,\r\n",
       "A01,    1 ,P1" + std::string(14, ' ') + "," + right("1.500000", 15) + " ," + right("-2.250000", 15) +
           " ," + right("3.0000", 12) + " ,\r\n",
       "A01,    2 ," + widest + "," + right("10.000000", 15) + " ," + right("20.000000", 15) + " ," +
           right("0.5000", 12) + " ,\r\n",
       "A99,\r\n"},
  };
  for (const Format& f : formats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.file) + ": " + c.what);
      test::TempDir home;
      test::write_file(home.path() / "job.PRN", "P1 1.5 -2.25 3 1\r\n" + c.name + " 10 20 0.5 1X\r\n");
      std::vector<std::string> script = {"answer 5", f.item,   "answer 1", std::string("dialog ") + f.file,
                                         "answer",   "answer", "answer"};
      // The read's report first.
      if (!c.saved) script.insert(script.begin(), "answer");
      const test::SessionResult r =
          test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
      ASSERT_EQ(r.status, 0) << r.stderr_text;
      EXPECT_EQ(test::read_file(home.path() / f.file), f.head + f.p1 + (c.saved ? f.widest : "") + f.end);
      if (c.saved) continue;
      EXPECT_TRUE(
          test::contains(r.transcript, " 2行目: 点名が長すぎてファイルに書けない点を読みませんでした: 点名 " +
                                           c.name + " は 115 バイトの欄に入りません\r\n"))
          << r.transcript;
      EXPECT_FALSE(test::contains(r.transcript, "点名が長すぎてファイルに書けない点があります"))
          << r.transcript;
    }
  }
}

// A SIMA file appended to a point-file job (coordinate menu 5, SIMA, append) holds L with a
// name of 116 bytes, which the point file's name field cannot hold: L is not taken, named
// with the field's room; A and W1 are saved.
TEST(PointFileRecordsSession, ALongNameOfASimaFileAppendedToAPointFileJobIsNotTaken) {
  test::TempDir home;
  const std::string name(116, 'L');
  const std::string a = "A" + std::string(15, ' ') + " " + value13("1.0000") + " " + value13("2.0000") + " " +
                        value13("3.0000") + " 90\r\n";
  test::write_file(home.path() / "J.PRN", a + "\x1a\r\n");
  test::write_file(home.path() / "S.SIM", "G00,1,S,\r\nA00,\r\nA01,1,W1,10.0,20.0,1.0,\r\nA01,2," + name +
                                              ",30.0,40.0,2.0,\r\nA99,\r\n");
  const test::SessionResult r =
      test::run_session({"answer 5", "answer 5", "answer 4", "dialog S.SIM", "answer", "answer 5", "answer 4",
                         "answer 1", "dialog out.PRN"},
                        home, home.path(), {(home.path() / "J.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(
      test::contains(r.transcript, " 4行目: 点名が長すぎてファイルに書けない点を読みませんでした: 点名 " +
                                       name + " は 115 バイトの欄に入りません\r\n"))
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(home.path() / "out.PRN"), a + "W1" + std::string(15, ' ') + value13("10.0000") +
                                                          " " + value13("20.0000") + " " + value13("1.0000") +
                                                          " \r\n\x1a\r\n");
}

TEST(PointFileRecordsSession, AnExponentAndAFieldWithoutAPointAreTheNumbersTheySpell) {
  // P1's X "1e1" is 10, as the file's reader has always read it (a job made by hand may
  // place a far point so); a field without a decimal point ("10", "-7") is the number it
  // spells. Nothing is told.
  const std::string cases[][2] = {
      {"job.PRN", "P1 1e1 20 30\r\nP2 10 -7 2.5\r\n"},
      {"job.SIM", "G00,1,J,\r\nA00,\r\nA01,1,P1,1e1,20,30,\r\nA01,2,P2,10,-7,2.5,\r\nA99,\r\n"},
  };
  for (const auto& [file, job] : cases) {
    SCOPED_TRACE(file);
    test::TempDir home;
    test::write_file(home.path() / file, job);
    const test::SessionResult r =
        test::run_session({"answer 5", "answer 4", "answer 1", "dialog out.PRN", "answer", "answer"}, home,
                          home.path(), {(home.path() / file).string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_FALSE(test::contains(r.transcript, "読めない所")) << r.transcript;
    const std::string out = test::read_file(home.path() / "out.PRN");
    EXPECT_EQ(out, "P1" + std::string(14, ' ') + " " + value13("10.0000") + " " + value13("20.0000") + " " +
                       value13("30.0000") + " \r\nP2" + std::string(14, ' ') + " " + value13("10.0000") +
                       " " + value13("-7.0000") + " " + value13("2.5000") + " \r\n\x1a\r\n");
  }
}

}  // namespace
}  // namespace kal
