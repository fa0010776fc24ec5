// The hard-fields walk: files another program, an editor or another hand made, each holding
// the fields that are hard to read (a letter typed in a number, a blank inside a name and
// a full-width blank after one, a point or station reference of four digits), with its
// lines ended by CR LF, LF alone or CR alone, in Shift-JIS and in UTF-8, read by whole
// sessions of the program. A number field that holds more than its value is told with its
// line (and what the read took said, or its record left out); a name is read whole; a
// reference of four digits is the point it names; every line end is taken alike; a text
// that reads as both encodings is read as one of them and the user told which. The points
// read are compared with the figures the files hold, or with the figures worked out here
// from the observations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;

// A run that would read without end, or wait for ever, is cut off.
const test::SessionLimits kBounded{30, std::size_t{2} << 30};

struct LineEnd {
  const char* what;
  const char* bytes;
};
const LineEnd kLineEnds[] = {{"CR LF", "\r\n"}, {"LF alone", "\n"}, {"CR alone", "\r"}};

// The lines joined, each ended by `end`.
std::string ended(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A point file line: the name in its 16 columns, X, Y and Z in 14 each (a figure given as
// text, as another program may have written it).
std::string prn_line(const std::string& name, const std::string& x, const std::string& y,
                     const std::string& z) {
  auto column = [](const std::string& v) {
    return std::string(14 - std::min<std::size_t>(14, v.size()), ' ') + v;
  };
  return name + std::string(16 - std::min<std::size_t>(16, name.size()), ' ') + column(x) + column(y) +
         column(z) + " ";
}

// Whether the transcript tells line `line` of a file with `field` quoted on the same line.
bool told_line(const std::string& transcript, long line, const std::string& field) {
  const std::string mark = " " + std::to_string(line) + "行目";
  for (std::size_t at = transcript.find(mark); at != std::string::npos; at = transcript.find(mark, at + 1)) {
    const std::size_t end = transcript.find('\n', at);
    if (transcript.substr(at, end == std::string::npos ? std::string::npos : end - at).find(field) !=
        std::string::npos)
      return true;
  }
  return false;
}

struct HardFieldsWalk : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  // A session on the job `job` (in the home, which is the working folder).
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    return test::run_session(script, home, home.path(), {at(job)}, kBounded);
  }
  test::SavedPoints saved(const std::string& name) const {
    return test::saved_points(test::read_file(home.path() / name));
  }
  void expect_at(const test::SavedPoints& points, const std::string& name, double x, double y, double z) {
    SCOPED_TRACE(test::utf8(name));
    ASSERT_EQ(points.count(name), 1u);
    EXPECT_NEAR(points.at(name).x, x, 5e-5);
    EXPECT_NEAR(points.at(name).y, y, 5e-5);
    EXPECT_NEAR(points.at(name).z, z, 5e-5);
  }
};

// The save of the job from the coordinate menu, as out.PRN (after the pause of a read that
// told something, where there is one).
std::vector<std::string> saved_as_out(bool pause) {
  std::vector<std::string> script;
  if (pause) script.push_back("answer");
  // (The list of the names the save renames waits on an Enter.)
  script.insert(script.end(), {"answer 5", "answer 4", "answer 1", "dialog out.PRN", "answer"});
  return script;
}

// ---- the point file and the SIMA file, read as the job ----

// Each holds A, a name with a blank inside ("R 1"), a name of four digits, a letter O typed
// for a zero in B2's X, a name with a full-width blank after it and a Shift-JIS kanji. The
// blank inside is read whole (the save renames it and says so), the full-width blank after
// the name is no part of it, B2's X is told with its line and the 5 its figures begin with
// (which each format takes) said; the rest is as the file holds it.
TEST_F(HardFieldsWalk, EveryHardFieldOfThePointAndSimaFilesIsReadWholeOrToldWithItsLine) {
  const struct {
    const char* what;
    const char* file;
    std::function<std::vector<std::string>()> lines;
    long letter_line;
    const char* letter_told;  // what the told line says of the field (as the format reads it)
  } formats[] = {
      {"point file", "job.PRN",
       [] {
         return std::vector<std::string>{prn_line("A", "100.0000", "10.0000", "0.0000"),
                                         prn_line("R 1", "103.0000", "40.0000", "0.0000"),
                                         prn_line("1003", "1.0000", "2.0000", "3.0000"),
                                         prn_line("B2", "5O.000", "40.0000", "0.0000"),
                                         prn_line("C　", "7.0000", "8.0000", "9.0000"),
                                         prn_line("杭1", "10.0000", "11.0000", "12.0000"),
                                         "\x1a"};
       },
       4, "数値の後ろを読み捨てて 5 としました: 5O.000"},
      {"SIMA file", "job.SIM",
       [] {
         return std::vector<std::string>{"G00,01,job,",
                                         "A00,",
                                         "A01,1,A,100.000,10.000,0.000,",
                                         "A01,2,R 1,103.000,40.000,0.000,",
                                         "A01,3,1003,1.000,2.000,3.000,",
                                         "A01,4,B2,5O.000,40.000,0.000,",
                                         "A01,5,C　,7.000,8.000,9.000,",
                                         "A01,6,杭1,10.000,11.000,12.000,",
                                         "A99,"};
       },
       6, "数値の後ろを読み捨てて 5 としました: 5O.000"},
  };
  for (const auto& f : formats) {
    for (const LineEnd& end : kLineEnds) {
      SCOPED_TRACE(std::string(f.what) + ", lines ended by " + end.what);
      fs::remove(at("out.PRN"));
      test::write_file(at(f.file), ended(f.lines(), end.bytes));
      const auto r = run(saved_as_out(true), f.file);
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      EXPECT_TRUE(told_line(r.transcript, f.letter_line, f.letter_told)) << r.transcript;
      EXPECT_TRUE(contains(r.transcript, " R 1 → R_1")) << r.transcript;
      const test::SavedPoints points = saved("out.PRN");
      EXPECT_EQ(points.size(), 6u) << test::read_file(at("out.PRN"));
      expect_at(points, "A", 100, 10, 0);
      expect_at(points, "R_1", 103, 40, 0);
      expect_at(points, "1003", 1, 2, 3);
      expect_at(points, "C", 7, 8, 9);
      expect_at(points, "杭1", 10, 11, 12);
      // Taken by its leading figure only where the told line says so.
      if (points.count("B2") == 1) {
        EXPECT_DOUBLE_EQ(points.at("B2").x, 5);
        EXPECT_DOUBLE_EQ(points.at("B2").y, 40);
      }
    }
  }
}

// The same point file in each encoding: Shift-JIS as it stands and without a word; UTF-8
// that can be nothing else put in Shift-JIS; a text whose bytes read whole both ways read
// as one of them, the user told which (and the character Shift-JIS lacks named with its
// line where that decided it), its name saved as read.
TEST_F(HardFieldsWalk, APointFileInEitherEncodingIsReadAsTheWordsSay) {
  const struct {
    const char* what;
    std::string name;   // the name's bytes in the file, on its second line
    std::string saved;  // as saved
    const char* said;   // the words about the encoding ("" none)
  } cases[] = {
      {"Shift-JIS", "杭1", "杭1", ""},
      {"UTF-8 of a kanji that reads as Shift-JIS too",
       "\xe6\x9d\xad"
       "1",
       "杭1", "シフトJISとしても読めますが、UTF-8 のテキストとして読みました: "},
      {"UTF-8 of a kanji Shift-JIS lacks", "\xf0\xa0\xae\xb7\xe7\x94\xb0", "\xf0\xa0\xae\xb7\xe7\x94\xb0",
       "UTF-8 としても読めますが、2行目の文字 U+20BB7 "
       "がシフトJISにないので、シフトJISのテキストとして読みました: "},
      {"UTF-8 of the euro sign", "E\xe2\x82\xac", "E\xe2\x82\xac",
       "UTF-8 としても読めますが、2行目の文字 U+20AC "
       "がシフトJISにないので、シフトJISのテキストとして読みました: "},
      {"UTF-8 of an accented letter alone", "Caf\xc3\xa9", "Caf\xc3\xa9",
       "UTF-8 としても読めますが、2行目の文字 U+00E9 "
       "がシフトJISにないので、シフトJISのテキストとして読みました: "},
      {"UTF-8 of a degree sign alone", "P90\xc2\xb0", "P90\xc2\xb0",
       "UTF-8 としても読めますが、シフトJISのテキストとして読みました: "},
  };
  for (const auto& c : cases) {
    for (const LineEnd& end : kLineEnds) {
      SCOPED_TRACE(std::string(c.what) + ", lines ended by " + end.what);
      fs::remove(at("out.PRN"));
      test::write_file(at("job.PRN"), ended({prn_line("A", "1.0000", "2.0000", "3.0000"),
                                             prn_line(c.name, "4.0000", "5.0000", "6.0000"), "\x1a"},
                                            end.bytes));
      const auto r = run(saved_as_out(false), "job.PRN");
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      if (*c.said != '\0') {
        EXPECT_TRUE(contains(r.transcript, std::string(c.said) + at("job.PRN"))) << r.transcript;
      } else {
        EXPECT_FALSE(contains(r.transcript, "として読みました")) << r.transcript;
      }
      EXPECT_EQ(test::read_file(at("out.PRN")), prn_line("A", "1.0000", "2.0000", "3.0000") + "\r\n" +
                                                    prn_line(c.saved, "4.0000", "5.0000", "6.0000") +
                                                    "\r\n\x1a\r\n");
    }
  }
}

// A SIMA file of 1003 points whose parcel runs through A, the point named with a blank
// inside and the point of four digits (its number 1003), the second boundary record's
// number typed "2O": each boundary record is the point its whole reference and its name
// give, with every line end, and the SIMA save writes the parcel back so.
TEST_F(HardFieldsWalk, EveryParcelBoundaryRecordIsThePointItsWholeReferenceNames) {
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    fs::remove(at("out.SIM"));
    std::vector<std::string> sima = {"G00,01,big,", "A00,"};
    for (int i = 1; i <= 1003; ++i) {
      const std::string name = i == 1 ? "A" : i == 2 ? "R 1" : i == 1003 ? "1003" : "G" + std::to_string(i);
      sima.push_back("A01," + std::to_string(i) + "," + name + "," + std::to_string(i) + ".000," +
                     std::to_string(2 * i) + ".000,0.000,");
    }
    sima.insert(sima.end(), {"A99,", "D00,1,LOT 1,1,", "B01,1,A,", "B01,2O,R 1,", "B01,1003,1003,", "D99,"});
    test::write_file(at("big.SIM"), ended(sima, end.bytes));
    // 座標管理 5 ﾌｧｲﾙ(SIMA) 1 座標+画地ｶｷｺﾐ.
    const auto r = run({"answer 5", "answer 5", "answer 1", "dialog out.SIM", "answer"}, "big.SIM");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::string saved = test::read_file(at("out.SIM"));
    EXPECT_TRUE(contains(
        saved, "A99,\r\nD00, 1 ,LOT 1,1,\r\nB01, 1 ,A,\r\nB01, 2 ,R 1,\r\nB01, 1003 ,1003,\r\nD99,\r\n"))
        << saved.substr(saved.find("A99"));
    EXPECT_TRUE(contains(saved, "A01, 1003 ,1003")) << saved.substr(saved.find("A99") - 200);
  }
}

// ---- the point spreadsheet ----

// The point sheet as a spreadsheet program hands it back, in Shift-JIS and in UTF-8, with
// each line end: a cell with a blank inside a figure ("1 234.5") is told with its row and
// the row's other cells stay in their columns; a name with a blank inside, a name of four
// digits and a kanji come in whole.
TEST_F(HardFieldsWalk, EveryHardCellOfThePointSheetIsReadWholeOrToldWithItsRow) {
  const struct {
    const char* what;
    std::string head, kanji;
  } encodings[] = {
      {"Shift-JIS", "  点名,   X,   Y,   Z,  属性", "杭1"},
      {"UTF-8", "  \xe7\x82\xb9\xe5\x90\x8d,   X,   Y,   Z,  \xe5\xb1\x9e\xe6\x80\xa7",
       "\xe6\x9d\xad"
       "1"},
  };
  for (const auto& e : encodings) {
    for (const LineEnd& end : kLineEnds) {
      SCOPED_TRACE(std::string(e.what) + ", lines ended by " + end.what);
      fs::remove(at("out.PRN"));
      test::write_file(at("J.PRN"), prn_line("K1", "10.0000", "20.0000", "0.0000") + "\r\n\x1a\r\n");
      test::write_file(at("sheet.csv"), ended({e.head, "A1, 1 234.5 , 22 , 32 , 90", "R 1, 13 , 23 , 33 , 90",
                                               "1003, 14 , 24 , 34 , 90", e.kanji + ", 15 , 25 , 35 , 90"},
                                              end.bytes));
      // 座標管理 1 11 ｴｸｾﾙ入力, the sheet handed back; the pause after the words; the save.
      std::vector<std::string> script = {"answer 5", "answer 1", "edit " + at("sheet.csv"), "answer 11"};
      const std::vector<std::string> save = saved_as_out(true);
      script.insert(script.end(), save.begin(), save.end());
      const auto r = run(script, "J.PRN");
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      EXPECT_TRUE(told_line(r.transcript, 2, "1 234.5")) << r.transcript;
      EXPECT_TRUE(contains(r.transcript, " R 1 → R_1")) << r.transcript;
      const test::SavedPoints points = saved("out.PRN");
      EXPECT_EQ(points.size(), 4u) << test::read_file(at("out.PRN"));
      ASSERT_EQ(points.count("A1"), 1u);
      EXPECT_DOUBLE_EQ(points.at("A1").y, 22);
      EXPECT_DOUBLE_EQ(points.at("A1").z, 32);
      expect_at(points, "R_1", 13, 23, 33);
      expect_at(points, "1003", 14, 24, 34);
      expect_at(points, "杭1", 15, 25, 35);
    }
  }
}

// ---- the land-survey table ----

// The land-survey table K.csv as a spreadsheet saves it, in Shift-JIS and in UTF-8, with
// each line end: a parcel of the number 1003, its register area typed "1O.5" (words to
// the table, kept as written and never read as 1), its surveyed area 12.5, an address
// with a blank inside and an owner with a full-width blank inside. Read (9 3 1) and
// written (9 3 2), the row comes back whole, the surveyed area in its two decimals.
TEST_F(HardFieldsWalk, EveryHardCellOfTheLandSurveyTableComesBackWhole) {
  const std::vector<std::string> rows = {
      "ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'", "出力図中,,,,*,,*,,*,,,*,,,,,'", "出力表中,,,*,*,*,*,*,,,*,*,,,,,'",
      "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
      "立会者,備考２,",
      "*,町,大字A,字B,1003,宅地,宅地,1O.5,12.5,元地,R 1,山田　太郎,,,,,aa1"};
  for (const bool utf8 : {false, true}) {
    for (const LineEnd& end : kLineEnds) {
      SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "Shift-JIS") + ", lines ended by " + end.what);
      fs::create_directories(home.path() / "work");
      std::string table = ended(rows, end.bytes);
      if (utf8) table = test::utf8(table);
      test::write_file(home.path() / "work" / "K.csv", table);
      test::write_file(at("j.PRN"), prn_line("T1", "1.0000", "2.0000", "3.0000") + "\r\n\x1a\r\n");
      // 面積計算 9 土地調査 3 1 土地調査を読込 (the scenes and parcels offered), 9 3 2 書込.
      const auto r = run({"answer 6", "answer 9", "answer 3", "answer 1", "answer", "answer", "answer 9",
                          "answer 3", "answer 2", "answer"},
                         "j.PRN");
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      const std::string written = test::read_file(home.path() / "work" / "K.csv");
      EXPECT_TRUE(
          contains(written, "\r\n*,町,大字A,字B, 1003,宅地,宅地,1O.5, 12.50,元地,R 1,山田　太郎,,,,,aa1\r\n"))
          << test::utf8(written);
    }
  }
}

// ---- the line file beside the job ----

// A job of 1003 points whose line file joins point 1 to the point of the name with a blank
// inside (2) and to the point of four digits (1003): each vertex is read as the point its
// whole reference names, with every line end, and written back so.
TEST_F(HardFieldsWalk, ALineFileVertexOfFourDigitsIsThePointItNames) {
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    for (const char* f : {"out.PRN", "out.SEN"}) fs::remove(at(f));
    std::vector<std::string> job, sen;
    for (int i = 1; i <= 1003; ++i) {
      const std::string name = i == 1 ? "A" : i == 2 ? "R 1" : i == 1003 ? "1003" : "G" + std::to_string(i);
      job.push_back(prn_line(name, std::to_string(i) + ".0000", std::to_string(2 * i) + ".0000", "0.0000"));
      sen.push_back("*");
    }
    job.push_back("\x1a");
    sen.insert(sen.end(), {"'    1=A                9  1 ", "'    2=R 1              1  1 ",
                           "' 1003=1003             1  1 ", "\x03"});
    test::write_file(at("big.PRN"), ended(job, end.bytes));
    test::write_file(at("big.SEN"), ended(sen, end.bytes));
    const auto r = run(saved_as_out(false), "big.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_FALSE(contains(r.transcript, "行目")) << r.transcript;
    EXPECT_EQ(test::vertex_points(at("out.SEN")), std::vector<int>({1, 2, 1003}));
    const test::SavedPoints points = saved("out.PRN");
    expect_at(points, "R_1", 2, 4, 0);
    expect_at(points, "1003", 1003, 2006, 0);
  }
}

// A point list (.DD) typed by hand for the same job: point 1003, then 2 and "1O" (a letter
// O typed for a zero) on one line, then 1; with each line end. The coordinate print's
// list takes 1003, R 1 and A, and tells "1O" with its line, never taking it as point 1.
TEST_F(HardFieldsWalk, APointListNumberIsReadWholeOrToldWithItsLine) {
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    std::vector<std::string> job;
    for (int i = 1; i <= 1003; ++i) {
      const std::string name = i == 1 ? "A" : i == 2 ? "R 1" : i == 1003 ? "1003" : "G" + std::to_string(i);
      job.push_back(prn_line(name, std::to_string(i) + ".0000", std::to_string(2 * i) + ".0000", "0.0000"));
    }
    job.push_back("\x1a");
    test::write_file(at("big.PRN"), ended(job, "\r\n"));
    test::write_file(at("L.DD"), ended({"1003", "2,1O", "1"}, end.bytes));
    // 座標管理 3 座標ﾌﾟﾘﾝﾄ: F and the list, the pause after the words.
    const auto r = run({"answer 5", "answer 3", "answer F", "dialog L.DD", "answer"}, "big.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(told_line(r.transcript, 2, "点番号でないので飛ばしました: 1O")) << r.transcript;
    EXPECT_TRUE(contains(r.transcript, " 1003,R 1,A,\r\n")) << r.transcript;
  }
}

// ---- the field book ----

// A field book (.Y) of one station, ST1 (0, 0, 10) on BS1 (100, 0), instrument 1.5 m, and
// four sights of 100 m at the zenith angle 5 degrees with 1.5 m targets: P1 (H 0), P2 whose
// distance holds a letter O for a zero, a name of four digits (H 90) and a name with a
// blank inside (H 180). P2 is told with its line and left out; each other sight is
// registered under its whole name at 100 sin 5 degrees from ST1 and 100 cos 5 degrees
// above the instrument, with every line end.
TEST_F(HardFieldsWalk, EveryHardFieldOfTheFieldBookIsReadWholeOrToldWithItsLine) {
  const double across = 100 * std::sin(5 * std::numbers::pi / 180);
  const double up = 10 + 1.5 + 100 * std::cos(5 * std::numbers::pi / 180) - 1.5;
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    fs::remove(at("out.PRN"));
    test::write_file(at("J.PRN"), prn_line("ST1", "0.0000", "0.0000", "10.0000") + "\r\n" +
                                      prn_line("BS1", "100.0000", "0.0000", "0.0000") + "\r\n\x1a\r\n");
    test::write_file(at("FB.Y"), ended({"", "*ST1              BS1               1.500   ",
                                        "' 100.000   5.0000   0.0000  1.500 P1       ",
                                        "'  5O.000   5.0000  45.0000  1.500 P2       ",
                                        "' 100.000   5.0000  90.0000  1.500 1003     ",
                                        "' 100.000   5.0000 180.0000  1.500 R 1      "},
                                       end.bytes));
    // 電子野帳 6 ﾖﾐｺﾐ, the pause after the words; 2 計算 1 連続 from the offered start, the
    // print mode offered; back to the main menu; the save.
    std::vector<std::string> script = {"answer 10", "answer 6", "answer 2", "dialog FB.Y",
                                       "answer",    "answer 2", "answer 1", "answer",
                                       "answer",    "answer",   "answer"};
    const std::vector<std::string> save = saved_as_out(false);
    script.insert(script.end(), save.begin(), save.end());
    const auto r = run(script, "J.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(told_line(r.transcript, 4, "5O.000")) << r.transcript;
    const test::SavedPoints points = saved("out.PRN");
    EXPECT_EQ(points.count("P2"), 0u) << test::read_file(at("out.PRN"));
    expect_at(points, "P1", across, 0, up);
    expect_at(points, "1003", 0, across, up);
    EXPECT_TRUE(contains(r.transcript, " R 1 → R_1")) << r.transcript;
    expect_at(points, "R_1", -across, 0, up);
  }
}

// An SD file of the same station, 10 m level sights with 1.5 m targets: P1 (H 90), P2
// whose distance holds a letter O (H 45), a name of four digits (H 180) and a name with a
// blank inside (H 270). P2 is told with its line and left out; the others stand 10 m from
// ST1 in their directions, at its height, under their whole names; every line end alike.
TEST_F(HardFieldsWalk, EveryHardFieldOfAnSdFileIsReadWholeOrToldWithItsLine) {
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    fs::remove(at("out.PRN"));
    test::write_file(at("J.PRN"), prn_line("ST1", "0.0000", "0.0000", "10.0000") + "\r\n" +
                                      prn_line("BS1", "100.0000", "0.0000", "0.0000") + "\r\n\x1a\r\n");
    test::write_file(at("in.SD"), ended({"A00NM,1", "C00TP,ST1,0,0,0,1.500,", "D00TP,ST1,BS1,0,0",
                                         "E00TP,ST1,P1,R,90.0000,90.0000,10.000,1.5,,",
                                         "E00TP,ST1,P2,R,45.0000,90.0000,1O.000,1.5,,",
                                         "E00TP,ST1,1003,R,180.0000,90.0000,10.000,1.5,,",
                                         "E00TP,ST1,R 1,R,270.0000,90.0000,10.000,1.5,,",
                                         "\x03"
                                         "00000"},
                                        end.bytes));
    // 電子野帳 7 SD変換 2 with the line records, the pause after the words; 2 計算 1 連続
    // from the offered start, the print mode offered; back to the main menu; the save.
    std::vector<std::string> script = {"answer 10", "answer 7", "answer 2", "dialog in.SD",
                                       "answer 1",  "answer",   "answer 2", "answer 1",
                                       "answer",    "answer",   "answer",   "answer"};
    const std::vector<std::string> save = saved_as_out(false);
    script.insert(script.end(), save.begin(), save.end());
    const auto r = run(script, "J.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(told_line(r.transcript, 5, "1O.000")) << r.transcript;
    const test::SavedPoints points = saved("out.PRN");
    EXPECT_EQ(points.count("P2"), 0u) << test::read_file(at("out.PRN"));
    expect_at(points, "P1", 0, 10, 10);
    expect_at(points, "1003", -10, 0, 10);
    EXPECT_TRUE(contains(r.transcript, " R 1 → R_1")) << r.transcript;
    expect_at(points, "R_1", 0, -10, 10);
  }
}

// ---- a drawing exchange file ----

// A drawing of three POINTs at 1:1000, the second's X typed "1O.5" (a letter O for a
// zero), read by the DXF import with each line end: the second is told with the line of
// its figure and left out; the others are made points at the drawing's figures times the
// scale (the drawing's X the survey's Y).
TEST_F(HardFieldsWalk, ADrawingFigureWithALetterIsToldWithItsLineAndItsPointLeftOut) {
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    fs::remove(at("out.PRN"));
    test::write_file(at("job.PRN"), prn_line("K1", "1.0000", "2.0000", "3.0000") + "\r\n\x1a\r\n");
    std::vector<std::string> dxf = {"  0", "SECTION", "  2", "ENTITIES"};
    for (const char* xyz : {"100.0 200.0 5.0", "1O.5 50.0 6.0", "300.0 400.0 7.0"}) {
      std::istringstream figures(xyz);
      std::string x, y, z;
      figures >> x >> y >> z;
      dxf.insert(dxf.end(), {"  0", "POINT", "  8", "0", " 10", x, " 20", y, " 30", z});
    }
    dxf.insert(dxf.end(), {"  0", "ENDSEC", "  0", "EOF"});
    test::write_file(at("in.DXF"), ended(dxf, end.bytes));
    // 転送 9 DXF読込: 1 普通読込 at 1/1000, the offered name and number; the pause after
    // the words; the save.
    std::vector<std::string> script = {"answer 8",    "answer 9", "dialog in.DXF", "answer 1",
                                       "answer 1000", "answer",   "answer"};
    const std::vector<std::string> save = saved_as_out(true);
    script.insert(script.end(), save.begin(), save.end());
    const auto r = run(script, "job.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(told_line(r.transcript, 20, "1O.5")) << r.transcript;
    const test::SavedPoints points = saved("out.PRN");
    EXPECT_EQ(points.size(), 3u) << test::read_file(at("out.PRN"));
    expect_at(points, "K1", 1, 2, 3);
    expect_at(points, "D2", 200, 100, 5);
    expect_at(points, "D3", 400, 300, 7);
  }
}

// The field book's records handed to the editor as T.D and handed back, its first sight
// renamed, in Shift-JIS or in UTF-8, with each line end: read as Shift-JIS as it stands,
// as UTF-8 where only that reading is whole or where its Shift-JIS reading looks as UTF-8
// kanji read, and where both readings are whole the user told which was taken (naming the
// character Shift-JIS lacks where that decided it). The record written into the .Y holds
// the name as read.
TEST_F(HardFieldsWalk, AnEditedFieldBookInEitherEncodingIsReadAsTheWordsSay) {
  const struct {
    const char* what;
    std::string name, read;
    const char* said;
  } cases[] = {
      {"Shift-JIS", "杭1", "杭1", ""},
      {"UTF-8 of a kanji",
       "\xe6\x9d\xad"
       "1",
       "杭1", "シフトJISとしても読めますが、UTF-8 のテキストとして読みました: "},
      {"UTF-8 of a kanji Shift-JIS lacks", "\xf0\xa0\xae\xb7\xe7\x94\xb0", "\xf0\xa0\xae\xb7\xe7\x94\xb0",
       "UTF-8 としても読めますが、2行目の文字 U+20BB7 "
       "がシフトJISにないので、シフトJISのテキストとして読みました: "},
      {"UTF-8 of an accented letter alone", "Caf\xc3\xa9", "Caf\xc3\xa9",
       "UTF-8 としても読めますが、2行目の文字 U+00E9 "
       "がシフトJISにないので、シフトJISのテキストとして読みました: "},
  };
  for (const auto& c : cases) {
    for (const LineEnd& end : kLineEnds) {
      SCOPED_TRACE(std::string(c.what) + ", lines ended by " + end.what);
      fs::remove(at("B.Y"));
      test::write_file(at("JOB.PRN"), prn_line("S1", "0.0000", "0.0000", "0.0000") + "\r\n\x1a\r\n");
      test::write_file(at("plain.Y"),
                       "\r\n' 123.456  90.0000  45.3000  1.500 A1       N1\r\n"
                       "*ST1              BS1                1.450  \r\n        \r\n"
                       "'P1         12.345  1.2345        A\r\n"
                       "T 123.456  90.0000 180.0000  1.500 B2        1.500        97\r\n");
      const std::string padded = c.name + std::string(14 - std::min<std::size_t>(14, c.name.size()), ' ');
      test::write_file(at("edited.TD"), ended({"", "'  46.0000 123.456  90.0000  1.500 " + padded + "N9",
                                               "*ST1              BS1                1.450  ", "        ",
                                               "'  1.2345 P1         12.345                 A",
                                               "T 180.0000 123.456  90.0000  1.500 B2        1.500"},
                                              end.bytes));
      // トラバース 3 7 2: the .Y read; 5 修正 in the editor; 7 1: the .Y written.
      const auto r = run({"answer 1", "answer 3", "answer 7", "answer 2", "dialog plain.Y",
                          "edit " + at("edited.TD"), "answer 5", "answer 7", "answer 1", "dialog B.Y"},
                         "JOB.PRN");
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      if (*c.said != '\0') {
        EXPECT_TRUE(contains(r.transcript, c.said)) << r.transcript;
      } else {
        EXPECT_FALSE(contains(r.transcript, "として読みました")) << r.transcript;
      }
      const std::string book = test::read_file(at("B.Y"));
      EXPECT_TRUE(contains(book, "\r\n' 123.456  90.0000  46.0000  1.500 " + c.read)) << test::utf8(book);
    }
  }
}

// ---- the route file ----

// A route file (.RSN) from BP (0, 0) through the intersection point named with a blank
// inside, "R 1" (100, 0), to EP (300, 100), stations every 20 m and a curve of R 50 at
// the intersection point; then the same file with the radius typed "5O" (a letter O for a
// zero). The series computation stakes the curve with the angle, tangent and curve
// lengths worked out here; the radius with the letter is told with its line and its
// record left out, never taken as R 5; every line end alike.
TEST_F(HardFieldsWalk, EveryHardFieldOfTheRouteFileIsReadWholeOrToldWithItsLine) {
  const double ia = std::atan2(100.0, 200.0);  // the deflection at R 1
  const double tl = 50 * std::tan(ia / 2), cl = 50 * ia;
  auto figure = [](const char* label, double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%s=%11.3f", label, v);
    return std::string(text);
  };
  for (const char* radius : {"50", "5O"}) {
    for (const LineEnd& end : kLineEnds) {
      SCOPED_TRACE(std::string("radius ") + radius + ", lines ended by " + end.what);
      test::write_file(at("job.PRN"), prn_line("BP", "0.0000", "0.0000", "0.0000") + "\r\n" +
                                          prn_line("R 1", "100.0000", "0.0000", "0.0000") + "\r\n" +
                                          prn_line("EP", "300.0000", "100.0000", "0.0000") + "\r\n\x1a\r\n");
      test::write_file(
          at("B.RSN"),
          ended({"/ 0              ", "/ 20             ", "/ 1              ", "/ 0              ",
                 "/ 1000           ", "/ 1              BP", "/ 2              R 1",
                 "/ " + std::string(radius) + "             ", "/ 0              ", "/ 0              ",
                 "/ 4              EP", "/ 9999           ", "\x03"},
                end.bytes));
      const bool letter = radius[1] == 'O';
      // 路線 7 線形ﾌｧｲﾙ 2 ﾖﾐｺﾐ (the pause after the words); 6 一連路線計算 3 計算ｽﾀｰﾄ from the
      // offered start.
      std::vector<std::string> script = {"answer 3", "answer 7", "answer 2", "dialog B.RSN"};
      if (letter) script.push_back("answer");
      script.insert(script.end(), {"answer 6", "answer 3", "answer"});
      const auto r = run(script, "job.PRN");
      ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
      EXPECT_FALSE(contains(r.transcript, "R=      5.000")) << r.transcript;
      if (letter) {
        EXPECT_TRUE(told_line(r.transcript, 8, "5O")) << r.transcript;
        EXPECT_FALSE(contains(r.transcript, "R=     50.000")) << r.transcript;
      } else {
        EXPECT_FALSE(contains(r.transcript, "行目")) << r.transcript;
        EXPECT_TRUE(contains(r.transcript, "R=     50.000")) << r.transcript;
        EXPECT_TRUE(contains(r.transcript, figure("TL", tl) + "  " + figure("CL", cl))) << r.transcript;
        EXPECT_TRUE(contains(r.transcript, figure("BC", 100 - tl))) << r.transcript;
      }
    }
  }
}

// ---- the settings file ----

// The settings file as edited by hand: ZD 2, "VV=90度" (a unit after the figure) and a
// rounding unit "T=1OOO" typed with letters O, with each line end. VV is taken as the 90
// its figure is and the line told; T's line is told. A field-book sight of 100 m at the
// elevation angle 5 degrees from ST1 (0, 0, 10) along BS1 (100, 0), instrument and target
// 1.5 m, gives P1 at 100 cos 5 degrees, 100 sin 5 degrees above ST1.
TEST_F(HardFieldsWalk, EveryHardFieldOfTheSettingsFileIsTakenAsItsFigureOrToldWithItsLine) {
  const double along = 100 * std::cos(5 * std::numbers::pi / 180);
  const double up = 10 + 100 * std::sin(5 * std::numbers::pi / 180);
  for (const LineEnd& end : kLineEnds) {
    SCOPED_TRACE(std::string("lines ended by ") + end.what);
    fs::remove(at("out.PRN"));
    fs::create_directories(home.path() / "work");
    test::write_file(home.path() / "work" / "KALVORI.DEF", ended({"ZD=2", "VV=90度", "T=1OOO"}, end.bytes));
    test::write_file(at("job.PRN"), prn_line("ST1", "0.0000", "0.0000", "10.0000") + "\r\n" +
                                        prn_line("BS1", "100.0000", "0.0000", "0.0000") + "\r\n\x1a\r\n");
    // 電子野帳 3 ﾃﾞｰﾀ入力: the station, its backsight and height, the sight (S, V, H, the
    // target height, its name); 2 計算 1 連続; back to the main menu.
    std::vector<std::string> script = {"answer 10",  "answer 3",   "answer 0", "answer ST1", "answer BS1",
                                       "answer 1.5", "answer 100", "answer 5", "answer 0",   "answer 1.5",
                                       "answer P1",  "answer",     "answer 2", "answer 1",   "answer",
                                       "answer",     "answer",     "answer",   "answer Q"};
    const std::vector<std::string> save = saved_as_out(false);
    script.insert(script.end(), save.begin(), save.end());
    const auto r = run(script, "job.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(told_line(r.transcript, 2, "90度")) << r.transcript;
    EXPECT_TRUE(told_line(r.transcript, 3, "1OOO")) << r.transcript;
    expect_at(saved("out.PRN"), "P1", along, 0, up);
  }
}

}  // namespace
}  // namespace kal
