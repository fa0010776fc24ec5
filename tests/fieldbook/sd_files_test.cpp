// The data-collector files of field-book item 7: SD files written from the memory and
// read back, SDR3P files written and loaded as raw lines, through the conversion menu as
// the field-book program runs it; empty memories, full memories and files cut short.
#include <gtest/gtest.h>

#include "fieldbook/field_book_fixture.h"
#include "point_table_raw.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string pad(const std::string& s, std::size_t n) {
  return s.size() < n ? s + std::string(n - s.size(), ' ') : s;
}

// A station as the field-book input writes it (names in 17 columns, the height with three
// decimals after a sign column), and one in the short layout of registered points.
const std::string kLongStation = "*" + pad("ST1", 17) + pad("BS1", 17) + " 1.500   ";
const std::string kShortStation = "*" + pad("ST2", 9) + pad("BS2", 10) + pad("1.234", 7);
// Observations: S in cols 2-9, V 10-18, H 19-27, target height 28-34, name from 36.
const std::string kSight1 = "'  25.500  90.0000 120.0000  1.500 P1       ";
const std::string kSight2 = "' 100.000 270.0000  45.3000  1.600 P2       ";
const std::string kSight3 = "'   5.500 180.0000   0.0000  0.000 P3       ";

struct SdFiles : test::FieldBookInput {
  Kalvori& with_memory(const std::vector<std::pair<std::string, std::string>>& records,
                       std::vector<std::string> script) {
    Kalvori& k = begin(std::move(script));
    clear_field_book(k);
    for (const auto& [record, note] : records) {
      set_field_book_count(k.work, k.work.field_book_count + 1);
      set_field_book_record(k.fieldbook, k.work.field_book_count, record);
      set_field_book_note(k.fieldbook, k.work.field_book_count, note);
    }
    return k;
  }
  // The job's files, in a folder of their own (the program is made by each run).
  test::TempDir folder;
  std::string file(const char* name) { return (folder.path() / name).string(); }
};

const std::vector<std::pair<std::string, std::string>> kMemory = {
    {"1", ""},  // a traverse-kind record: nothing in either file
    {kLongStation, ""}, {kSight1, "95"},     {kSight2, ""},
    {"N ﾉｰﾄ", ""},      {kShortStation, ""}, {kSight3, "  X1 "},
};

// The clock of the headless run stands at 2026-01-01 09:00:00.
const std::string kSd =
    "A00NM,1,SET3000 Ver 01-10,26/01/01,09:00:00,11311,107\r\n"
    "B00NM,job,3,2111,\r\n"
    "B10NM,1.00000000,0\r\n"
    "G00TS,26/01/01,09:00:00\r\n"
    "B20NM,:,SET3000,022222,1,0\r\n"
    "C00TP,ST1,0.000,0.000,0.000, 1.500,\r\n"
    "C10NM,,,,0\r\n"
    "C20NM,1,1,\r\n"
    "G00TS,26/01/01,09:00:00\r\n"
    "G00TS,26/01/01,09:00:00\r\n"
    "E10NM,ST1,BS1,,,\r\n"
    "D00TP,ST1,BS1,0.0000,0.0000\r\n"
    "E00TP,ST1,P1,R,120.0000,90.0000,25.500,1.500,95,\r\n"
    "E00TP,ST1,P2,L,45.3000,270.0000,100.000,1.600,,\r\n"
    "C00TP,ST2,0.000,0.000,0.000, 1.234,\r\n"
    "C10NM,,,,0\r\n"
    "C20NM,1,1,\r\n"
    "G00TS,26/01/01,09:00:00\r\n"
    "G00TS,26/01/01,09:00:00\r\n"
    "E10NM,ST2,BS2,,,\r\n"
    "D00TP,ST2,BS2,0.0000,0.0000\r\n"
    "E00TP,ST2,P3,R,0.0000,180.0000,5.500,0.000,X1,\r\n"
    "\x03"
    "00000\r\n";

TEST_F(SdFiles, MemoryWrittenAsAnSdFile) {
  with_memory(kMemory, {"answer 7", "answer 1", "dialog " + file("job.SD")});
  EXPECT_EQ(rerun(), Entry::MainMenu);
  EXPECT_EQ(test::read_file(file("job.SD")), kSd);
}

// Each field of a record goes into the SD and SDR3P lines from its own columns: a target
// height of seven bytes (-12.500 starts in column 28, where the horizontal angle's
// columns end), a station height of 12.345 after the long record's sign column, and a
// short station whose sign stands in the column before its height's field (the set-up
// program's record). These were written "45.3000-" and "12.500", " 12.34", and "1.500"
// in the SDR3P line. SDR3P's target height has six columns: -12.500 is refused there.
TEST_F(SdFiles, EveryFieldOfARecordIsWrittenFromItsOwnColumns) {
  const std::string long_station = "*" + pad("ST1", 17) + pad("BS1", 17) + " 12.345";
  const std::string short_station = "*" + pad("ST2", 9) + pad("BS2", 9) + "-1.500";
  const std::string sight = "' 100.000 270.0000  45.3000-12.500 P2       ";
  with_memory({{long_station, ""}, {sight, ""}, {short_station, ""}, {kSight3, ""}},
              {"answer 7", "answer 1", "dialog " + file("job.SD"), "answer 7", "answer 4",
               "dialog " + file("refused.S3P"), "answer"});
  EXPECT_EQ(rerun(), Entry::MainMenu) << transcript();
  const std::string sd = test::read_file(file("job.SD"));
  EXPECT_NE(sd.find("C00TP,ST1,0.000,0.000,0.000, 12.345,\r\n"), std::string::npos) << sd;
  EXPECT_NE(sd.find("E00TP,ST1,P2,L,45.3000,270.0000,100.000,-12.500,,\r\n"), std::string::npos) << sd;
  EXPECT_NE(sd.find("C00TP,ST2,0.000,0.000,0.000,-1.500,\r\n"), std::string::npos) << sd;
  EXPECT_NE(
      test::sjis(transcript()).find("目標高 -12.500 は 6 バイトの欄に入りません。SDR3Pファイルは書きません"),
      std::string::npos)
      << transcript();
  EXPECT_FALSE(fs::exists(file("refused.S3P")));

  with_memory({{long_station, ""}, {short_station, ""}, {kSight3, ""}},
              {"answer 7", "answer 4", "dialog " + file("job.S3P")});
  EXPECT_EQ(rerun(), Entry::MainMenu) << transcript();
  const std::string s3p = test::read_file(file("job.S3P"));
  // The height ends in column 33.
  EXPECT_NE(s3p.find("K01        ST1             12.345 B=P=C"), std::string::npos) << s3p;
  EXPECT_NE(s3p.find("K01        ST2             -1.500 B=P=C"), std::string::npos) << s3p;
}

// A field-book file whose observations hold values beyond what the calculation reads (a
// slope distance and a horizontal angle just above single precision, a target height with
// an exponent): each such observation is named with its line and left out, and the rest
// is written as an SD file.
TEST_F(SdFiles, UnreadableObservationValuesOfAFieldBookFileAreNamedAndLeftOut) {
  const std::string bad_distance = "'3.403E38  90.0000 120.0000  1.500 Q1       ";
  const std::string bad_angle = "' 100.000 270.00003.403E+38  1.600 Q2       ";
  const std::string bad_height = "T 100.000 270.0000  45.30001.0E+38 Q3        1.500";
  test::write_file(file("in.Y"), "\r\n" + kLongStation + "\r\n" + kSight1 + "\r\n" + bad_distance + "\r\n" +
                                     bad_angle + "\r\n" + kSight2 + "\r\n" + bad_height + "\r\n");
  Kalvori& k = with_memory({}, {"answer 6", "answer 2", "dialog " + file("in.Y"), "answer", "answer 7",
                                "answer 1", "dialog " + file("out.SD")});
  EXPECT_EQ(rerun(), Entry::MainMenu) << transcript();
  ASSERT_EQ(k.work.field_book_count, 3);
  EXPECT_EQ(record(2), kSight1);
  EXPECT_EQ(record(3), kSight2);
  const std::string t = test::sjis(transcript());
  EXPECT_NE(t.find(" in.Y に読めない所があります"), std::string::npos) << transcript();
  EXPECT_NE(t.find(" 4行目: 読めない数値のある観測を飛ばしました: 3.403E38"), std::string::npos)
      << transcript();
  EXPECT_NE(t.find(" 5行目: 読めない数値のある観測を飛ばしました: 3.403E+38"), std::string::npos);
  EXPECT_NE(t.find(" 7行目: 読めない数値のある移器記録とその後の観測を飛ばしました: 1.0E+38"),
            std::string::npos);
  const std::string sd = test::read_file(file("out.SD"));
  EXPECT_NE(
      sd.find(
          "E00TP,ST1,P1,R,120.0000,90.0000,25.500,1.500,,\r\nE00TP,ST1,P2,L,45.3000,270.0000,100.000,1.600,,"
          "\r\n\x03"),
      std::string::npos)
      << sd;
}

TEST_F(SdFiles, SdFileReadBackGivesTheStationsAndObservations) {
  test::write_file(file("job.SD"), kSd);
  for (const char* mode : {"1", "0"}) {
    SCOPED_TRACE(mode);
    // The memory's record is kept in no file: the clearing question first.
    with_memory({{"OLD", ""}},
                {"answer 7", "answer 2", "dialog " + file("job.SD"), "answer", std::string("answer ") + mode,
                 "answer 7", "answer 1", "dialog " + file("again.SD")});
    EXPECT_EQ(rerun(), Entry::MainMenu);
    Kalvori& k = p->k;
    ASSERT_EQ(k.work.field_book_count, 5) << transcript();
    EXPECT_EQ(record(0), file("job.SD"));
    EXPECT_EQ(record(1), "*" + pad("ST1", 9) + pad("BS1", 10) + pad("1.500", 7));
    EXPECT_EQ(record(2), kSight1);
    EXPECT_EQ(record(3), kSight2);
    EXPECT_EQ(record(4), kShortStation);
    EXPECT_EQ(record(5), kSight3);
    const std::string nine = std::string(mode) == "0" ? "9" : "";
    EXPECT_EQ(note(2), nine + "95");
    EXPECT_EQ(note(3), nine);
    // Written again: the same file but for the count of records (5 + 100) and the job
    // name, which the save dialog took from the file chosen.
    std::string again = kSd;
    again.replace(again.find(",107\r\n"), 6, ",105\r\n");
    again.replace(again.find(",job,"), 5, ",again,");
    if (nine == "9") {
      again.replace(again.find(",95,\r\n"), 6, ",995,\r\n");
      again.replace(again.find(",1.600,,\r\n"), 10, ",1.600,9,\r\n");
      again.replace(again.find(",X1,\r\n"), 6, ",9X1,\r\n");
    }
    EXPECT_EQ(test::read_file(file("again.SD")), again);
  }
}

// Names and notes holding what ends or opens a field elsewhere (a colon, a comma, a
// quote) are written so that the reader takes each whole: a comma or quote in double
// quotes, a colon as it is.
TEST_F(SdFiles, NamesAndNotesWithSeparatorsComeBackWhole) {
  const std::string station = "*" + pad("S:1", 17) + pad("B,1", 17) + " 1.500   ";
  const std::vector<std::pair<std::string, std::string>> memory = {
      {station, ""},
      {"'  25.500  90.0000 120.0000  1.500 P:1      ", "7a,b:c"},
      {"'  10.000  90.0000  60.0000  1.500 P,1      ", "9\"q\""},
      {"'   5.000  90.0000  30.0000  1.500 Q\"1      ", ""},
  };
  with_memory(memory, {"answer 7", "answer 1", "dialog " + file("sep.SD"), "answer 7", "answer 2",
                       "dialog " + file("sep.SD"), "answer", "answer 1"});
  EXPECT_EQ(rerun(), Entry::MainMenu);
  const std::string sd = test::read_file(file("sep.SD"));
  EXPECT_NE(sd.find("E00TP,S:1,P:1,R,120.0000,90.0000,25.500,1.500,\"7a,b:c\",\r\n"), std::string::npos)
      << sd;
  EXPECT_NE(sd.find("D00TP,S:1,\"B,1\",0.0000,0.0000\r\n"), std::string::npos) << sd;
  ASSERT_EQ(p->k.work.field_book_count, 4) << transcript();
  EXPECT_EQ(record(1), "*" + pad("S:1", 9) + pad("B,1", 10) + pad("1.500", 7));
  for (std::size_t i = 1; i < memory.size(); ++i) {
    EXPECT_EQ(record(static_cast<double>(i + 1)), memory[i].first) << i;
    EXPECT_EQ(note(static_cast<double>(i + 1)), memory[i].second) << i;
  }
}

// The file's name is the B00NM record's second field: one holding a comma or a quote is
// written in quotes, as the SD records write a name, and the file reads back whole.
TEST_F(SdFiles, AFileNameWithACommaIsQuotedInItsHeadRecord) {
  for (const char* stem : {"x,y", "q\"1"}) {
    SCOPED_TRACE(stem);
    const std::string sd = file((std::string(stem) + ".SD").c_str());
    with_memory(kMemory, {"answer 7", "answer 1", "dialog " + sd, "answer 7", "answer 2", "dialog " + sd,
                          "answer", "answer 1"});
    EXPECT_EQ(rerun(), Entry::MainMenu) << transcript();
    const std::string quoted = std::string(stem) == "x,y" ? "\"x,y\"" : "\"q\"\"1\"";
    std::string want = kSd;
    want.replace(want.find(",job,"), 5, "," + quoted + ",");
    EXPECT_EQ(test::read_file(sd), want);
    ASSERT_EQ(p->k.work.field_book_count, 5) << transcript();
    EXPECT_EQ(record(2), kSight1);
    EXPECT_EQ(record(5), kSight3);
  }
}

// A station's name of 9 bytes is written whole: the long station record it is read back
// into holds 16. A sight's name longer than the 8 bytes its record holds is written under
// a name no point of the job and no other name of the file bears, and told: ABCDEFGH is
// another point of the job, so the sights ABCDEFGHJ and ABCDEFGHK become ABCDEF_1 and
// ABCDEF_2, never ABCDEFGH. The SDR3P file the same (its station line holds 9 bytes,
// its backsight 8: a backsight of ten bytes is renamed and told, not the file refused).
TEST_F(SdFiles, NamesTheRecordsCannotHoldAreWrittenUnderNamesNoPointBears) {
  const std::string station = "*" + pad("ABCDEFGHI", 17) + pad("BS1", 17) + " 1.500   ";
  const std::string wide_backsight = "*" + pad("ST2", 17) + pad("ＡＢＣＤＥ", 17) + " 1.500   ";
  const std::vector<std::pair<std::string, std::string>> memory = {
      {station, ""},
      {"'  10.000  90.0000  30.0000  1.500 ABCDEFGHJ", ""},
      {"'  20.000  90.0000  40.0000  1.500 ABCDEFGHK", ""},
      {"'  30.000  90.0000  50.0000  1.500 ABCDEFGHJ", ""},
      {wide_backsight, ""},
      {"'   5.000  90.0000  60.0000  1.500 Q1       ", ""}};
  for (const char* item : {"1", "4"}) {
    const bool sd = std::string(item) == "1";
    SCOPED_TRACE(sd ? "SD" : "SDR3P");
    const std::string out = file(sd ? "job.SD" : "job.S3P");
    Kalvori& k = with_memory(memory, {"answer 7", std::string("answer ") + item, "dialog " + out, "answer"});
    store_point(k, 1, "ABCDEFGH", 0, 100, 0);
    TableWrites::count(k.points.point_count, 1);
    EXPECT_EQ(rerun(), Entry::MainMenu) << transcript();
    const std::string text = test::read_file(out);
    const std::string t = test::sjis(transcript());
    EXPECT_NE(t.find(" ABCDEFGHJ → ABCDEF_1"), std::string::npos) << transcript();
    EXPECT_NE(t.find(" ABCDEFGHK → ABCDEF_2"), std::string::npos) << transcript();
    EXPECT_EQ(text.find("ABCDEFGH,"), std::string::npos) << text;
    EXPECT_EQ(text.find("ABCDEFGH "), std::string::npos) << text;
    if (sd) {
      EXPECT_NE(text.find("C00TP,ABCDEFGHI,0.000,0.000,0.000, 1.500,\r\n"), std::string::npos) << text;
      EXPECT_NE(text.find("E00TP,ABCDEFGHI,ABCDEF_1,R,30.0000,"), std::string::npos) << text;
      EXPECT_NE(text.find("E00TP,ABCDEFGHI,ABCDEF_2,R,40.0000,"), std::string::npos) << text;
      EXPECT_NE(text.find("E00TP,ABCDEFGHI,ABCDEF_1,R,50.0000,"), std::string::npos) << text;
      EXPECT_NE(text.find("D00TP,ST2,ＡＢＣＤＥ,0.0000,0.0000\r\n"), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find("K01        ABCDEFGHI        1.500 B=P=C"), std::string::npos) << text;
      EXPECT_NE(text.find("D27R0002   ABCDEF_1         1.500    30.0000"), std::string::npos) << text;
      EXPECT_NE(text.find("D27R0003   ABCDEF_2         1.500    40.0000"), std::string::npos) << text;
      // The backsight's first 8 bytes, no point's name.
      EXPECT_NE(t.find(" ＡＢＣＤＥ → ＡＢＣＤ"), std::string::npos) << transcript();
      EXPECT_NE(text.find("D27R0005   ＡＢＣＤ         0.000"), std::string::npos) << text;
    }
  }
}

// The SD reader takes a number written with an exponent as the number it spells in every
// field alike: a station's height "1e1" as in a sight's distance "1E1" (the station and
// its sights were refused for it). A sight without its vertical angle is a level sight.
TEST_F(SdFiles, EveryNumberFieldReadsByOneRule) {
  test::write_file(file("in.SD"),
                   "A00NM,1\r\nC00TP,ST1,0,0,0,1e1,\r\nD00TP,ST1,BS1,0,0\r\n"
                   "E00TP,ST1,M2,R,90.0000,90.0000,1E1,1.5,,\r\n"
                   "E00TP,ST1,N6,R,90.0000,,10.000,1.5,,\r\n\x03"
                   "00000\r\n");
  with_memory({}, {"answer 7", "answer 2", "dialog " + file("in.SD"), "answer 1", "answer"});
  rerun();
  ASSERT_EQ(p->k.work.field_book_count, 3) << transcript();
  EXPECT_EQ(record(1), "*" + pad("ST1", 9) + pad("BS1", 10) + pad("10", 7));
  EXPECT_EQ(record(2), "'      10  90.0000  90.0000    1.5 M2       ");
  EXPECT_EQ(record(3), "'  10.000  90.0000  90.0000    1.5 N6       ");
  EXPECT_EQ(transcript().find(test::utf8("行目")), std::string::npos) << transcript();
}

TEST_F(SdFiles, SdReaderTakesZeroDistancesAndStopsWhereTheFileOrTheMemoryEnds) {
  struct Case {
    const char* what;
    std::string text;
    double records;
    std::string shown;
  };
  std::string many = "C00TP,S,0,0,0,1.5,\r\nD00TP,S,B,0,0\r\n";
  for (int i = 0; i < 25; ++i) many += "E00TP,S,Q" + std::to_string(i) + ",R,1,90,10,0,,\r\n";
  const Case cases[] = {
      // Sights of distance 0 (angle only) are kept, as the writer writes them.
      {"zero distance",
       "C00TP,S,0,0,0,1.5,\r\nD00TP,S,B,0,0\r\nE00TP,S,Z,R,1,90,0.000,0,,\r\nE00TP,S,Y,R,1,90,,0,,\r\n\x03"
       "00000\r\n",
       3, ""},
      {"cut short", "C00TP,S,0,0,0,1.5,\r\nD00TP,S,B,0,0\r\nE00TP,S,Z,R,1,90,2.5,0,,\r\nE00TP,S,Y,R,1", 2,
       "ファイルが記録の途中で終わっています"},
      // A distance that no number holds, a height that does not fit its column: left out.
      {"unreadable numbers",
       "C00TP,S,0,0,0,1.5,\r\nD00TP,S,B,0,0\r\nE00TP,S,Z,R,1,90,1001E39.000,0,,\r\n"
       "E00TP,S,W,R,1,90,2.5,12345678,,\r\nE00TP,S,Y,R,1,90,2.5,0,,\r\n\x03"
       "00000\r\n",
       2, " 3行目: 読めない数値のある観測を飛ばしました: Z"},
      {"D00TP alone",
       "D00TP,S,B,0,0\r\nE00TP,S,Z,R,1,90,2.5,0,,\r\n\x03"
       "00000\r\n",
       1, ""},
      // The memory holds 20 records: the station and 19 observations.
      {"full memory", many + "\x03" + "00000\r\n", 20, "野帳メモリーが一杯(20)なので"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(file("in.SD"), c.text);
    with_memory({}, {"answer 7", "answer 2", "dialog " + file("in.SD"), "answer 1", "answer"});
    rerun();
    EXPECT_EQ(p->k.work.field_book_count, c.records) << transcript();
    if (!c.shown.empty()) {
      EXPECT_NE(transcript().find(test::utf8(c.shown)), std::string::npos) << transcript();
    }
  }
  EXPECT_EQ(record(20), "'      10       90        1      0 Q18      ");
}

// A second backsight taken on the same station (a D00TP with no C00TP before it, given
// twice) starts a station record of its own, with the station's name and height, so that
// the sight after it is filed under the backsight it was measured from. The ".Y" file
// saved afterwards, line by line as laid out by hand: a station of 27 characters and
// eight blanks; a sight's fields right-aligned in 8, 9, 9 and 7 columns, a blank, the
// name in 9 columns, its note.
TEST_F(SdFiles, ANewBacksightOnTheSameStationGetsItsOwnStationRecord) {
  test::write_file(file("in.SD"),
                   "A00NM,1,OTHER,26/01/01,09:00:00,11311,105\r\n"
                   "C00TP,\"ST 1\",10.0,20.0,30.0,1.450,\r\n"
                   "D00TP,ST 1,BK,0.0000,0.0000\r\n"
                   "E00TP,ST 1,P1,R,123.4500,91.2030,45.678,1.600,CODE,\r\n"
                   "D00TP,ST 1,BK2,0.0000,0.0000\r\n"
                   "D00TP,ST 1,BK2,0.0000,0.0000\r\n"
                   "E00TP,ST 1,P5,R,0,90,7.25,1.5,Z,\r\n\x03"
                   "00000\r\n");
  with_memory({}, {"answer 7", "answer 2", "dialog " + file("in.SD"), "answer 1", "answer 6", "answer 1",
                   "dialog " + file("out.Y")});
  rerun();
  ASSERT_EQ(p->k.work.field_book_count, 4) << transcript();
  const std::string eight(8, ' ');
  EXPECT_EQ(test::read_file(file("out.Y")),
            "\r\n"
            "*ST 1     BK        1.450  " +
                eight + "\r\n" +
                "'  45.678  91.2030 123.4500  1.600 P1       CODE\r\n"
                "*ST 1     BK2       1.450  " +
                eight + "\r\n" + "'    7.25       90        0    1.5 P5       Z\r\n");
}

// An observation line broken by a stray line end (a CR alone, as a data collector's
// transfer may leave one) is named and left out: its fields are never taken from the next
// line, which would put no distance and the distance as the target height. A line that
// ends after the target height (no note) is read whole, the next line staying a record.
TEST_F(SdFiles, AnObservationCutByAStrayLineEndIsNamedAndLeftOut) {
  test::write_file(file("in.SD"),
                   "C00TP,S,0,0,0,1.5,\r\nD00TP,S,B,0,0\r\n"
                   "E00TP,S,P1,R,120.0000,90.0000,\r25.510,1.500,n,\r\n"
                   "E00TP,S,P2,R,45.0000,90.0000,12.000,1.600\r\n"
                   "E00TP,S,P3,R,30.0000,90.0000,8.000,1.700,m,\r\n\x03"
                   "00000\r\n");
  with_memory({}, {"answer 7", "answer 2", "dialog " + file("in.SD"), "answer 1", "answer"});
  rerun();
  ASSERT_EQ(p->k.work.field_book_count, 3) << transcript();
  EXPECT_EQ(record(2), "'  12.000  90.0000  45.0000  1.600 P2       ");
  EXPECT_EQ(note(2), "");
  EXPECT_EQ(record(3), "'   8.000  90.0000  30.0000  1.700 P3       ");
  EXPECT_EQ(note(3), "m");
  EXPECT_NE(transcript().find(test::utf8(" 3行目: 行の途中で切れた観測を飛ばしました: P1")),
            std::string::npos)
      << transcript();
}

// A station line short of its fields (a stray line end after the name) is read by its
// table alone, its missing fields empty and told: the next line stays a record of its own,
// so that the backsight after it is the station's (its fields once stood in for the
// station's coordinates and height, and the backsight was lost).
TEST_F(SdFiles, AShortStationLineNeverTakesTheNextRecord) {
  test::write_file(file("in.SD"),
                   "C00TP,S\r\nD00TP,S,B,0,0\r\n"
                   "E00TP,S,P1,R,120.0000,90.0000,25.500,1.500,n,\r\n\x03"
                   "00000\r\n");
  with_memory({}, {"answer 7", "answer 2", "dialog " + file("in.SD"), "answer 1", "answer"});
  rerun();
  ASSERT_EQ(p->k.work.field_book_count, 2) << transcript();
  EXPECT_EQ(record(1), "*" + pad("S", 9) + pad("B", 10) + pad("", 7));
  EXPECT_EQ(record(2), kSight1);
  EXPECT_NE(transcript().find(test::utf8(" 1行目: 欄が足りない C00TP を空の欄で読みました")),
            std::string::npos)
      << transcript();
}

// A levelling memory has no place in an SD file (its staff readings would stand in the
// angle fields and its names in the distance field, and the file would read back as no
// sight): alone it is refused before any dialog, beside traverse records it is left out
// and counted.
TEST_F(SdFiles, ALevellingMemoryIsNotWrittenAsAnSdFile) {
  const std::string run = "*_" + pad("BM1", 20) + "H=  10.0000";
  const std::string back = "^" + pad("BM1", 10) + "       " + "  1.2340";
  const std::string fore = "'" + pad("TP1", 10) + "       " + "  0.5670";
  test::write_file(file("lv.SD"), "OLD\r\n");
  with_memory({{run, ""}, {back, ""}, {fore, ""}}, {"answer 7", "answer 1", "answer"});
  rerun();
  EXPECT_EQ(test::read_file(file("lv.SD")), "OLD\r\n");
  EXPECT_EQ(transcript().find("[dialog"), std::string::npos) << transcript();
  EXPECT_NE(transcript().find(test::utf8("野帳メモリーはレベルのデータなのでSDファイルには書けません")),
            std::string::npos)
      << transcript();
  // Traverse records first, then a levelling run: only the traverse records are written.
  with_memory({{kLongStation, ""}, {kSight1, "95"}, {kSight2, ""}, {run, ""}, {back, ""}, {fore, ""}},
              {"answer 7", "answer 1", "dialog " + file("mixed.SD")});
  rerun();
  const std::string sd = test::read_file(file("mixed.SD"));
  EXPECT_EQ(count(sd, "E00TP,"), 2u) << sd;
  EXPECT_EQ(count(sd, "C00TP,"), 1u) << sd;
  EXPECT_EQ(sd.find("BM1"), std::string::npos) << sd;
  EXPECT_NE(transcript().find(test::utf8(" レベルの記録 3 件はSDファイルに書けないので書きませんでした")),
            std::string::npos)
      << transcript();
}

TEST_F(SdFiles, EmptyMemoryWritesNoFileAndKeepsTheOldOne) {
  for (const char* item : {"1", "4"}) {
    test::write_file(file("job.SD"), "OLD\r\n");
    // No dialog is asked: the script has no answer for one.
    with_memory({}, {"answer 7", std::string("answer ") + item, "answer"});
    EXPECT_EQ(rerun(), Entry::MainMenu);
    EXPECT_EQ(test::read_file(file("job.SD")), "OLD\r\n");
    EXPECT_NE(transcript().find(test::utf8("野帳メモリーにデータがありません")), std::string::npos);
    EXPECT_EQ(transcript().find("[dialog"), std::string::npos) << transcript();
  }
}

// One station and two sights: H01, J01 to J03, K01 to K09, the backsight line, two
// sight lines (the second on the left face), D00 and the end line: 18 lines.
const std::vector<std::string> kSdr3p = {
    "H01        SET3000    Ver 01-10  26/01/01   09:00:00   ",
    "J01        job        ",
    "J02        00                    ",
    "J03                    ",
    "K01        ST1              1.500 B=P=C                ",
    "K02        SET3000    014406     ",
    "K03                  0      0 . 0  0 . 0 . 0          1",
    "K04        26/01/01                         ",
    "K05        ﾊﾚ         ﾑﾌｳ               15.0       1013          0",
    "K06        00:00:00   00:00:00   00:00:00   09:00:00   ",
    "K07        00:00:00   00:00:00   00:00:00   09:00:00   ",
    "K08                    ",
    "K09                  0          0          0          0          0",
    "D27R0001   BS1              0.000     0.0000    90.0000      0.000             ",
    "D27R0002   P1               1.500   120.0000    90.0000     25.500             ",
    "D27L0003   P2               1.600    45.3000   270.0000    100.000             ",
    "D00        000",
    "\x03"
    "00000",
};

TEST_F(SdFiles, MemoryWrittenAsAnSdr3pFileAndLoadedBack) {
  with_memory({{kLongStation, ""}, {kSight1, ""}, {kSight2, ""}},
              {"answer 7", "answer 4", "dialog " + file("job.S3P"), "answer 7", "answer 5",
               "dialog " + file("job.S3P"), "answer"});  // the clearing question
  EXPECT_EQ(rerun(), Entry::MainMenu);
  std::string want;
  for (const std::string& line : kSdr3p) want += line + "\r\n";
  EXPECT_EQ(test::read_file(file("job.S3P")), want);
  // Loaded: the H01 line as the station line, the other 17 lines as records.
  ASSERT_EQ(p->k.work.field_book_count, 17);
  EXPECT_EQ(record(0), kSdr3p[0]);
  for (std::size_t i = 1; i < kSdr3p.size(); ++i) EXPECT_EQ(record(static_cast<double>(i)), kSdr3p[i]);
}

TEST_F(SdFiles, Sdr3pLoadBringsTheLevellingStatusUpToDateOnlyForLevelData) {
  std::string lines;
  for (const std::string& line : kSdr3p) lines += line + "\r\n";
  test::write_file(file("in.S3P"), lines);
  for (double type : {0.0, 1.0}) {
    Kalvori& k = with_memory({}, {"answer 7", "answer 5", "dialog " + file("in.S3P")});
    k.work.field_book_data_type = type;
    k.work.quiet_prompt_flag = 2;
    k.work.value_label = "KEEP";
    EXPECT_EQ(rerun(), Entry::MainMenu);
    EXPECT_EQ(k.work.field_book_count, 17);
    EXPECT_EQ(k.work.value_label == "KEEP", type == 0) << k.work.value_label;
  }
}

TEST_F(SdFiles, Sdr3pClosesEachStationBeforeTheNext) {
  // A first record that is no station writes D00 before the first K01; a station that
  // follows a sight closes the station before it; the short layout gives the same lines
  // as the long one.
  with_memory({{"1", ""}, {kShortStation, ""}, {kSight3, ""}, {kLongStation, ""}},
              {"answer 7", "answer 4", "dialog " + file("job.S3P")});
  EXPECT_EQ(rerun(), Entry::MainMenu);
  std::string text = test::read_file(file("job.S3P"));
  std::vector<std::string> codes;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    codes.push_back(text.substr(at, std::min<std::size_t>(4, end - at)));
    at = end + 2;
  }
  const std::vector<std::string> station = {"K01 ", "K02 ", "K03 ", "K04 ", "K05 ",
                                            "K06 ", "K07 ", "K08 ", "K09 ", "D27R"};
  std::vector<std::string> want = {"H01 ", "J01 ", "J02 ", "J03 ", "D00 "};
  want.insert(want.end(), station.begin(), station.end());
  want.insert(want.end(), {"D27R", "D00 "});
  want.insert(want.end(), station.begin(), station.end());
  want.insert(want.end(), {"D00 ",
                           "\x03"
                           "000"});
  EXPECT_EQ(codes, want);
  EXPECT_NE(text.find("K01        ST2              1.234 B=P=C"), std::string::npos) << text;
  EXPECT_NE(text.find("D27R0002   BS2              0.000"), std::string::npos) << text;
  EXPECT_NE(text.find("D27R0003   P3               0.000     0.0000   180.0000      5.500             \r\n"),
            std::string::npos)
      << text;
}

TEST_F(SdFiles, DataTypeBeyondTheLevelsAtTheInputLeadsToTheConversions) {
  // Data input (item 3) with type 3: the conversion menu, whose item 1 writes the memory.
  with_memory({{kSight1, ""}}, {"answer 3", "answer 3", "answer 1", "dialog " + file("typed.SD")});
  EXPECT_EQ(rerun(), Entry::MainMenu);
  const std::string t = transcript();
  EXPECT_EQ(t.find(test::utf8("この項目はまだ使えません")), std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8("1:Yﾃﾞｰﾀ-->SDﾌｧｲﾙ")), std::string::npos) << t;
  // The sight's distance, angles and target height as an SD observation line.
  EXPECT_NE(test::read_file(file("typed.SD")).find("E00TP,,P1,R,120.0000,90.0000,25.500,1.500,"),
            std::string::npos);
}

TEST_F(SdFiles, MenuAnswersLeadWhereTheyShould) {
  // Empty, 0 and 6 leave through the re-run point (the field-book menu again); item 3 is
  // the field-book file menu for ".SD" files, left back to this menu.
  for (const char* answer : {"", "0", "6"}) {
    with_memory({}, {"answer 7", std::string("answer ") + answer});
    EXPECT_EQ(rerun(), Entry::MainMenu);
    const std::string t = transcript();
    EXPECT_EQ(t.find(test::utf8("この項目はまだ使えません")), std::string::npos);
    EXPECT_EQ(count(t, test::utf8("7:SD変換")), 2u) << t;
  }
  with_memory({{kSight1, ""}}, {"answer 7", "answer 3", "answer 1", "dialog " + file("copy.SD")});
  EXPECT_EQ(rerun(), Entry::MainMenu);
  EXPECT_EQ(test::read_file(file("copy.SD")), "\r\n" + kSight1 + "\r\n");
  EXPECT_EQ(count(transcript(), test::utf8("5:SDR3Pﾌｧｲﾙ計算")), 2u) << transcript();
}

}  // namespace
}  // namespace kal
