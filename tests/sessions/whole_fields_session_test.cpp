// Every field of a file read whole: a spreadsheet cell holding a blank, a point file's
// name holding one in its columns, a code that begins with an apostrophe, a name that ends
// in a full-width blank, and a line of a megabyte quoted in a note.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;

struct WholeFields : ::testing::Test {
  test::TempDir home;
  std::string path(const char* name) const { return (home.path() / name).string(); }
  // The job in `job` read, the answers given, and its points saved as out.PRN.
  test::SessionResult run(const std::string& job, std::vector<std::string> script) {
    for (const char* a : {"answer 5", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + path("out.PRN"));
    script.push_back("answer");                                // a list of renamed points, where there is one
    for (std::string& line : script) line = test::utf8(line);  // scripts are UTF-8
    return test::run_session(script, home, home.path(), {job});
  }
};

// A cell holding a blank ("1 234.5", quoted or not) is one cell: it is told with its row
// and read as the point files read a field with more than a number in it (its leading
// number, said); the cells after it stay in their columns, and so do those after an empty
// cell. The build before split the cell at the blank, moved every later cell one column
// to the right and dropped the last, without a word.
TEST_F(WholeFields, ASpreadsheetCellWithABlankStaysInItsColumn) {
  test::write_file(path("J.PRN"),
                   "K1                     10.0000       20.0000        0.0000 10\r\n\x1a\r\n");
  test::write_file(path("sheet.csv"),
                   "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
                   "A1, 1 234.5 , 22 , 32 , 90\r\n"
                   "B2, \"1 234.5\" , 22 , 32 , 90\r\n"
                   "D4, 12 , 22 33 , 32 , 90\r\n"
                   "E5, 13 , , 33 , 90\r\n");
  auto r = run(path("J.PRN"), {"answer 5", "answer 1", "edit " + path("sheet.csv"), "answer 11", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const test::SavedPoints saved = test::saved_points(test::read_file(path("out.PRN")));
  struct Want {
    const char* name;
    double x, y, z;
  };
  for (const Want& p :
       {Want{"A1", 1, 22, 32}, Want{"B2", 1, 22, 32}, Want{"D4", 12, 22, 32}, Want{"E5", 13, 0, 33}}) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(saved.count(p.name), 1u) << test::read_file(path("out.PRN"));
    EXPECT_EQ(saved.at(p.name).x, p.x);
    EXPECT_EQ(saved.at(p.name).y, p.y);
    EXPECT_EQ(saved.at(p.name).z, p.z);
  }
  for (const char* told : {" 2行目: 数値の後ろを読み捨てて 1 としました: 1 234.5",
                           " 3行目: 数値の後ろを読み捨てて 1 としました: 1 234.5",
                           " 4行目: 数値の後ろを読み捨てて 22 としました: 22 33", " 5行目: Yがありません"})
    EXPECT_TRUE(contains(r.transcript, told)) << told << test::utf8(r.transcript);
}

// A point file line whose name holds a blank in its 16 columns ("R 1", as another program
// may write it) is read by its columns, the name whole (the build before read name "R",
// X 1, Y 103, Z 40 and the code "0.0000"); the save writes it under a name its reader
// gives back, and says so.
TEST_F(WholeFields, APointFileNameWithABlankIsReadWholeFromItsColumns) {
  test::write_file(path("job.PRN"),
                   "A                     100.0000       10.0000        0.0000 \r\n"
                   "R 1                   103.0000       40.0000        0.0000 \r\n"
                   "R 1 2 3 4             104.0000       41.0000        5.0000 7\r\n\x1a\r\n");
  auto r = run(path("job.PRN"), {});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(path("out.PRN")),
            "A                     100.0000       10.0000        0.0000 \r\n"
            "R_1                   103.0000       40.0000        0.0000 \r\n"
            "R_1_2_3_4             104.0000       41.0000        5.0000 7\r\n\x1a\r\n")
      << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, " R 1 → R_1")) << test::utf8(r.transcript);
}

// A code that begins with an apostrophe comes back from the point file alone: the reader
// takes one apostrophe off a code's head (the spreadsheet's mark), so the writer puts one
// more before such a code. A peer's ''95 is held as '95, saved as ''95 and read back as
// '95 again (the build before saved '95, read back as 95).
TEST_F(WholeFields, ACodeThatBeginsWithAnApostropheComesBackWhole) {
  test::write_file(path("a.PRN"),
                   "CQ5                     1.0000        2.0000        3.0000 ''95\r\n\x1a\r\n");
  const std::string kLine = "CQ5                     1.0000        2.0000        3.0000 ''95\r\n\x1a\r\n";
  auto r = run(path("a.PRN"), {});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(path("out.PRN")), kLine);
  // Read again on its own (without the line file that keeps the code whole).
  fs::copy_file(path("out.PRN"), path("b.PRN"));
  r = run(path("b.PRN"), {});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(path("out.PRN")), kLine);
}

// A name typed with a full-width blank at its end ("A　") is written without it, as no
// reader of the point file gives it back, and the save's list of renamed points names it;
// the file read again gives the name it holds (the build before wrote "A　" without a word
// and read it back as "A").
TEST_F(WholeFields, ANameEndingInAFullWidthBlankIsWrittenWithoutItAndSaid) {
  test::write_file(path("j.PRN"), "T1                      1.0000        2.0000        3.0000 \r\n\x1a\r\n");
  auto r = run(path("j.PRN"), {"answer 5", "answer 1", "answer 0", "answer", "answer A　", "answer 10",
                               "answer 20", "answer", "answer Q", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(path("out.PRN")),
            "T1                      1.0000        2.0000        3.0000 \r\n"
            "A                      10.0000       20.0000        0.0000 \r\n\x1a\r\n")
      << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, " 名前がそのままでは読み返せない点は、次の名前で保存します"))
      << test::utf8(r.transcript);
}

// The datum tool's output whose first line is a figure of a megabyte: the refusal quotes
// the line by its length, never the whole line (the build before put the megabyte on the
// screen).
TEST_F(WholeFields, ALineOfAMegabyteIsQuotedByItsLength) {
  fs::create_directories(home.path() / "windows");
  test::write_file(path("fix.out"), std::string(1 << 20, '9') +
                                        "\r\n# stand-in datum conversion\r\n#  X(m)  Y(m)  name\r\n"
                                        "10.50000 19.75000 K1\r\n");
  test::write_file(path("tool.sh"),
                   "#!/bin/sh\nfor a; do base=$a; done\ncp '" + path("fix.out") + "' \"$base.out\"\n");
  fs::permissions(path("tool.sh"), fs::perms::owner_all);
  test::write_file(home.path() / "windows" / "programs.ini",
                   "TKY2JGD.EXE=" + path("tool.sh") + "\nNOTEPAD.EXE=true\nEXCEL.EXE=true\n");
  test::write_file(path("J.PRN"),
                   "K1                     10.0000       20.0000        0.0000 10\r\n\x1a\r\n");
  auto r = run(path("J.PRN"), {"answer 7", "execute", "answer 11", "answer n", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript,
                       " 変換結果の 1行目に大きすぎて扱えない数値があります: 数字で始まる 1048576 "
                       "バイトの行\r\n 座標は変更しません。"))
      << test::utf8(r.transcript).substr(0, 4000);
  EXPECT_LT(r.transcript.size(), 100000u);
  EXPECT_EQ(test::read_file(path("out.PRN")),
            "K1                     10.0000       20.0000        0.0000 10\r\n\x1a\r\n");
}

}  // namespace
}  // namespace kal
