// What the field book writes it reads back whole: sights typed at the prompts (names
// "A99", "NULL", with leading zeros and double-byte characters; notes of any length; a
// zero and a long distance) written to a ".Y" file and read back, the autosave
// appended, an SD file written and read back; and a file loaded over a memory that holds
// records kept in no file asks first, as the clearing item does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "fieldbook/field_book_fixture.h"
#include "fieldbook/fieldbook.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::FieldBookInput;

// One sight as typed: slope distance, horizontal angle, name, and the three note answers
// (point information, line kind, supplement).
struct Typed {
  const char* distance;
  const char* angle;
  const char* name;
  const char* info;
  const char* kind;
  const char* supplement;
  // The record and note the memory holds for it (the record as the reading fills it to
  // 44 characters), worked out from the layout: distance in columns 2-9, zenith angle
  // 10-18 (90 when Enter is typed), horizontal angle 19-27, target height 28-34 (the
  // instrument height 1.5), a blank, the name; the note is kind + information +
  // "(" + supplement + ")".
  const char* record;
  const char* note;
};

const Typed kSights[] = {
    {"25.5", "120", "P1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "7", "SUP",
     "'  25.500  90.0000 120.0000  1.500 P1       ", "7ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789(SUP)"},
    {"0", "60", "A-1", "a b", "1", "", "'   0.000  90.0000  60.0000  1.500 A-1      ", "1a b"},
    {"9999.999", "359.5959", "A99", "境界杭コンクリート製の標識で道路境界の屈曲点にあるもの", "2", "x",
     "'9999.999  90.0000 359.5959  1.500 A99      ",
     "2境界杭コンクリート製の標識で道路境界の屈曲点にあるもの(x)"},
    {"12", "0", "NULL", "8", "9", "", "'  12.000  90.0000   0.0000  1.500 NULL     ", "98"},
    {"3.25", "45", "01", "0", "0", "", "'   3.250  90.0000  45.0000  1.500 01       ", "00"},
    {"7", "90", "基準点１", "5", "3", "", "'   7.000  90.0000  90.0000  1.500 基準点１ ", "35"},
};

// Field-book options ZJ 0 and ZN 3 (all three note prompts), then station A with
// backsight B and instrument height 1.5, and the sights of kSights.
std::vector<std::string> typed_book() {
  std::vector<std::string> s = {"answer 8", "answer 0", "answer 3", "answer 3",
                                "answer 0", "answer A", "answer B", "answer 1.5"};
  for (const Typed& t : kSights) {
    for (const char* a : {t.distance, "", t.angle, t.name, t.info, t.kind, t.supplement})
      s.push_back("answer " + test::utf8(a));
  }
  s.push_back("answer");  // back to the menu
  return s;
}

struct FieldBookRoundTrip : FieldBookInput {
  test::TempDir dir;
  std::string file(const char* name) { return (dir.path() / name).string(); }
  void expect_sights(const char* where) {
    SCOPED_TRACE(where);
    const Kalvori& k = p->k;
    ASSERT_EQ(k.work.field_book_count, 1 + std::size(kSights)) << transcript();
    for (std::size_t i = 0; i < std::size(kSights); ++i) {
      EXPECT_EQ(record(2.0 + i), kSights[i].record) << i;
      EXPECT_EQ(note(2.0 + i), kSights[i].note) << i;
    }
  }
};

// The sights as typed come back from n1.Y record by record and note by note, whole; a
// second save writes the same file; the autosave appended to an empty memory gives them
// again.
TEST_F(FieldBookRoundTrip, TypedSightsComeBackWholeFromTheYFileAndTheAutosave) {
  std::vector<std::string> script = typed_book();
  script.insert(script.end(), {"answer 6", "answer 1", "dialog " + file("n1.Y"),  //
                               "answer 6", "answer 2", "dialog " + file("n1.Y"),  // read back
                               "answer 6", "answer 1", "dialog " + file("n2.Y")});
  Kalvori& k = begin(script);
  rerun();
  expect_sights("read back");
  EXPECT_EQ(test::read_file(file("n2.Y")), test::read_file(file("n1.Y")));
  const std::string autosave = test::read_file(work("klvb.y"));
  EXPECT_NE(autosave.find("P1       7ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789(SUP)\r\n"), std::string::npos)
      << autosave;

  // The autosave appended (3 ﾂｲｶ) to an emptied memory.
  clear_field_book(k);
  k.work.file_path = work("klvb.y").string();
  read_field_book_file(k);
  expect_sights("autosave");
}

// The same sights written to an SD file and read back in mode 1 (the notes as they are):
// each comes back with its name, values and note, the zero-distance sight included; the
// memory was just read from n1.Y, so nothing is asked before the SD file replaces it.
TEST_F(FieldBookRoundTrip, TypedSightsComeBackFromTheSdFile) {
  std::vector<std::string> script = typed_book();
  script.insert(script.end(), {"answer 6", "answer 1", "dialog " + file("n1.Y"),   //
                               "answer 7", "answer 1", "dialog " + file("n1.SD"),  //
                               "answer 7", "answer 2", "dialog " + file("n1.SD"), "answer 1"});
  begin(script);
  rerun();
  const std::string sd = test::read_file(file("n1.SD"));
  // The sight of distance 0 is there.
  EXPECT_NE(sd.find("E00TP,A,A-1,R,60.0000,90.0000,0.000,1.500,1a b,\r\n"), std::string::npos) << sd;
  EXPECT_EQ(transcript().find(test::utf8("野帳メモリーをクリアします")), std::string::npos) << transcript();
  expect_sights("SD");
  EXPECT_EQ(record(1), "*A        B         1.500  ");
}

// A 20-byte name is refused at its prompt with the reason and asked again.
TEST_F(FieldBookRoundTrip, ANameLongerThanTheRecordHoldsIsRefusedAtThePrompt) {
  begin({"answer 3", "answer 0", "answer A", "answer B", "answer 1.5", "answer 10", "answer", "answer 30",
         "answer " + test::utf8("基準点基準点基準点基準"), "answer P2", "answer"});
  rerun();
  EXPECT_NE(transcript().find(test::utf8("文字数を8文字以内にして下さい")), std::string::npos)
      << transcript();
  EXPECT_EQ(record(2), "'  10.000  90.0000  30.0000  1.500 P2");
}

// Items 2 (an SD file) and 5 (an SDR3P file) of the data-collector menu over a memory
// holding a sight typed and kept in no file: the question of the clearing item first; N
// keeps the memory, Enter replaces it.
TEST_F(FieldBookRoundTrip, AFileLoadedOverUnsavedRecordsAsksFirst) {
  test::write_file(file("in.SD"),
                   "C00TP,S,0,0,0,1.5,\r\nD00TP,S,B,0,0\r\nE00TP,S,Z,R,1,90,2.5,0,,\r\n\x03"
                   "00000\r\n");
  test::write_file(file("in.S3P"), "H01\r\nK01        S\r\nD00        000\r\n");
  const std::string typed_sight[] = {"answer 3",  "answer 0", "answer A",  "answer B",  "answer 1.5",
                                     "answer 10", "answer",   "answer 30", "answer P1", "answer"};
  struct Case {
    const char* item;
    const char* file;
    const char* answer;
    double count;  // records afterwards
    const char* first;
  };
  const Case cases[] = {
      {"2", "in.SD", "N", 2, "*A                B                 1.500 "},
      {"2", "in.SD", "", 2, "*S        B         1.5    "},
      {"5", "in.S3P", "N", 2, "*A                B                 1.500 "},
      {"5", "in.S3P", "", 2, "K01        S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.answer);
    std::vector<std::string> script(std::begin(typed_sight), std::end(typed_sight));
    script.insert(script.end(), {"answer 7", std::string("answer ") + c.item, "dialog " + file(c.file),
                                 std::string("answer ") + c.answer});
    if (std::string(c.item) == "2" && std::string(c.answer).empty()) script.push_back("answer 1");
    Kalvori& k = begin(script);
    rerun();
    EXPECT_NE(transcript().find(test::utf8("野帳メモリーをクリアします[Y,N]Y ")), std::string::npos)
        << transcript();
    EXPECT_EQ(k.work.field_book_count, c.count);
    EXPECT_EQ(record(1), c.first);
  }
}

// Every kind of record the reader tells apart, with its note, written to a ".Y" file and
// read back into an emptied memory, then written again. The lines are laid out by hand:
// a record shorter than 36 characters, eight blanks, the note; one of 36 to 44 filled
// with blanks to 44, the note; a longer one alone.
struct KindSample {
  std::string record, note;
  std::string line;       // as the file holds it
  std::string read_back;  // the record the reading gives (filled to 44 where the line is)
};

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A station as typed: station and backsight in 17 columns each, the height in 7.
const std::string kStation = "*ST1" + blanks(14) + "BS1" + blanks(14) + " 1.500 ";
// A level run's start: the name in 20 columns, then the provisional height; closed on X10.
const std::string kRunStart = "*_BM1" + blanks(17) + "H=  12.5000";
const std::string kRunClosed = "*_BM1" + blanks(5) + "-->X10" + blanks(8) + "H=  12.5000";

// A registered point's sight up to its name (35 columns).
const std::string kSighted = "'  12.345  90.0000  45.3020  1.500 ";

const std::map<std::string, std::vector<KindSample>> kKindSamples = {
    {"level sight",
     {
         // Foresight X9 at 1.111 from BM1 (12.5 + 1.2345): running height 12.6235.
         {"'X9          0.000  1.1110", "A   12.6235",
          "'X9          0.000  1.1110" + blanks(8) + "A   12.6235", "'X9          0.000  1.1110"},
         // With distances, the left side (negative), a note of point information and kind.
         {"'A         -12.345  1.2000", "98", "'A         -12.345  1.2000" + blanks(8) + "98",
          "'A         -12.345  1.2000"},
         {"^BM1         0.000  1.2345", "", "^BM1         0.000  1.2345" + blanks(8),
          "^BM1         0.000  1.2345"},
         {"^K          25.500  1.2345", "AB C", "^K          25.500  1.2345" + blanks(8) + "AB C",
          "^K          25.500  1.2345"},
     }},
    {"registered sight",
     {
         // A point registered with an offset, referring to its station's first point; its
         // note after eight blanks.
         {kSighted + "ABCDEFGHI( 1.5/-.25)  1=", "98",
          kSighted + "ABCDEFGHI( 1.5/-.25)  1=" + blanks(8) + "98", kSighted + "ABCDEFGHI( 1.5/-.25)  1="},
     }},
    {"traverse sight",
     {
         {"'  12.345  90.0000  45.3020  1.500 A1", "98",
          "'  12.345  90.0000  45.3020  1.500 A1" + blanks(7) + "98",
          "'  12.345  90.0000  45.3020  1.500 A1" + blanks(7)},
         {"'  12.345  90.0000  45.3020  1.500 ABCDEFGHI", "", "'  12.345  90.0000  45.3020  1.500 ABCDEFGHI",
          "'  12.345  90.0000  45.3020  1.500 ABCDEFGHI"},
     }},
    {"leg with note",
     {
         // A leg keeps its note after its height and eight blanks.
         {"T  25.500  85.3000 120.1530  1.600 A2        1.555", "97",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555" + blanks(8) + "97",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555"},
         {"T  25.500  85.3000 120.1530  1.600 A2       -1.555", "9A B",
          "T  25.500  85.3000 120.1530  1.600 A2       -1.555" + blanks(8) + "9A B",
          "T  25.500  85.3000 120.1530  1.600 A2       -1.555"},
         // A note that starts with a blank, or holds eight of them, comes back whole.
         {"T  25.500  85.3000 120.1530  1.600 A2        1.555", " 97",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555" + blanks(8) + " 97",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555"},
         {"T  25.500  85.3000 120.1530  1.600 A2        1.555", "9A" + blanks(8) + "境界",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555" + blanks(8) + "9A" + blanks(8) + "境界",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555"},
         // A height wider than the leg record's seven columns moves its note along.
         {"T  25.500  85.3000 120.1530  1.600 A2    12345.678", "97",
          "T  25.500  85.3000 120.1530  1.600 A2    12345.678" + blanks(8) + "97",
          "T  25.500  85.3000 120.1530  1.600 A2    12345.678"},
         // A leg without a height keeps its note after the height's columns, never where
         // the height is read.
         {"T  25.500  85.3000 120.1530  1.600 A2" + blanks(7), "97",
          "T  25.500  85.3000 120.1530  1.600 A2" + blanks(17) + "97",
          "T  25.500  85.3000 120.1530  1.600 A2" + blanks(7)},
     }},
    {"record without note",
     {
         // A station as typed (42), one from an SD file (27), a level run's start open (33)
         // and closed (35), a note record, a leg (50, alone), an empty record.
         {kStation, "", kStation + blanks(2), kStation + blanks(2)},
         {"*ST 1     BK        1.450  ", "", "*ST 1     BK        1.450  " + blanks(8),
          "*ST 1     BK        1.450  "},
         {kRunStart, "", kRunStart + blanks(8), kRunStart},
         {kRunClosed, "", kRunClosed + blanks(8), kRunClosed},
         {"N ABC", "", "N ABC" + blanks(8), "N ABC"},
         {"T  25.500  85.3000 120.1530  1.600 A2        1.555", "",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555",
          "T  25.500  85.3000 120.1530  1.600 A2        1.555"},
         {"", "", blanks(8), ""},
     }},
};

TEST_F(FieldBookRoundTrip, EveryKindOfRecordComesBackWithItsNote) {
  Kalvori& k = begin({});
  clear_field_book(k);
  std::string expected = "\r\n";
  std::vector<const KindSample*> samples;
  for (const FieldBookLineKind& kind : field_book_line_kinds()) {
    SCOPED_TRACE(kind.what);
    ASSERT_TRUE(kKindSamples.count(kind.what)) << "no samples for " << kind.what;
    for (const KindSample& s : kKindSamples.at(kind.what)) {
      // Each sample is a line of its own kind.
      const Sjis line = s.line;
      EXPECT_STREQ(std::find_if(field_book_line_kinds().begin(), field_book_line_kinds().end(),
                                [&](const FieldBookLineKind& other) { return other.is(line); })
                       ->what,
                   kind.what)
          << s.line;
      set_field_book_count(k.work, k.work.field_book_count + 1);
      set_field_book_record(k.fieldbook, k.work.field_book_count, s.record);
      set_field_book_note(k.fieldbook, k.work.field_book_count, s.note);
      expected += s.line + "\r\n";
      samples.push_back(&s);
    }
  }
  k.work.file_path = file("kinds.Y");
  write_field_book_file(k);
  ASSERT_EQ(test::read_file(file("kinds.Y")), expected);

  clear_field_book(k);
  read_field_book_file(k);
  ASSERT_EQ(k.work.field_book_count, static_cast<double>(samples.size()));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(record(1.0 + i), samples[i]->read_back) << i;
    EXPECT_EQ(note(1.0 + i), samples[i]->note) << i;
  }
  k.work.file_path = file("again.Y");
  write_field_book_file(k);
  EXPECT_EQ(test::read_file(file("again.Y")), expected);
}

// A level run typed, saved, read back, continued by one foresight through item 9 and
// saved again: BM1 at 12.5, backsight 1.2345, X9 at 1.111 (12.5 + 1.2345 - 1.111 =
// 12.6235), then X10 at 0.5 (12.5 + 1.2345 - 0.5 = 13.2345). Each line as laid out by hand.
TEST_F(FieldBookRoundTrip, ALevelRunKeepsItsLinesThroughSaveReadAndMoreInput) {
  begin({"answer 3",  "answer 1",      "answer BM1",
         "answer",    "answer 1.2345", "answer 1.111",
         "answer X9",
         "answer",  //
         "answer 6",  "answer 1",      "dialog " + file("a.Y"),
         "answer 6",  "answer 2",      "dialog " + file("a.Y"),
         "answer 9",  "answer 0.5",    "answer X10",
         "answer",  //
         "answer 6",  "answer 1",      "dialog " + file("b.Y")});
  set_point(1, "BM1", 0, 0, 12.5);
  rerun();
  const std::string start = kRunStart + blanks(8) + "\r\n";
  const std::string back = "^BM1" + blanks(9) + "0.000  1.2345" + blanks(8) + "\r\n";
  const std::string x9 = "'X9" + blanks(10) + "0.000  1.1110" + blanks(8) + "A   12.6235\r\n";
  const std::string x10 = "'X10" + blanks(9) + "0.000  0.5000" + blanks(8) + "A   13.2345\r\n";
  EXPECT_EQ(test::read_file(file("a.Y")), "\r\n" + start + back + x9) << transcript();
  EXPECT_EQ(test::read_file(file("b.Y")), "\r\n" + start + back + x9 + x10) << transcript();
  EXPECT_EQ(note(3), "A   12.6235");
}

}  // namespace
}  // namespace kal
