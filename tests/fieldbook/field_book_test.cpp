// The field book: the ".Y" file and the edit file against golden files worked out from
// the layouts, reading damaged and appended files, the editor round trip of the
// various-traverse menu, clearing, the raw-data browse and print-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "fieldbook/fieldbook.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::TraverseFixture;

struct Rec {
  Sjis record, note;
};

// A traverse sight, a station, an empty record, a level foresight with its running
// height as note, a leg to the next station (its note after its height) and a note record.
const std::vector<Rec> kSample = {
    {"' 123.456  90.0000  45.3000  1.500 A1", "N1"},
    {"*ST1              BS1                1.450", ""},
    {"", ""},
    {"'P1         12.345  1.2345", "A"},
    {"T 123.456  90.0000 180.0000  1.500 B2        1.500", "97"},
    {"N ﾃｽﾄ", ""},
};

std::string golden(const char* name) {
  return test::read_file(fs::path(KALVORI_TEST_DIR) / "fieldbook/golden" / name);
}

struct FieldBook : TraverseFixture {
  Kalvori& memory(const std::vector<Rec>& recs, std::vector<std::string> script = {}) {
    Kalvori& k = start(std::move(script));
    k.settings.VZ = "NOTEPAD.EXE";
    for (const Rec& r : recs) {
      set_field_book_count(k.work, k.work.field_book_count + 1);
      set_field_book_record(k.fieldbook, k.work.field_book_count, r.record);
      set_field_book_note(k.fieldbook, k.work.field_book_count, r.note);
    }
    return k;
  }
  fs::path file(const std::string& name) { return p->home.path() / name; }
  void expect_records(const Kalvori& k, const std::vector<Rec>& want) {
    ASSERT_EQ(k.work.field_book_count, static_cast<double>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(k.fieldbook.field_book_records.at(i + 1.0), want[i].record) << "record " << i + 1;
      EXPECT_EQ(k.fieldbook.field_book_notes.at(i + 1.0), want[i].note) << "note " << i + 1;
    }
  }
  std::string transcript() { return test::sjis(p->backend.transcript()); }
};

TEST_F(FieldBook, PlainLayoutMatchesTheGoldenFile) {
  Kalvori& k = memory(kSample);
  k.work.file_path = file("job.Y").string();
  write_field_book_file(k);
  EXPECT_EQ(test::read_file(file("job.Y")), golden("plain.Y"));
  EXPECT_NE(transcript().find("sound ding.wav"), std::string::npos);
}

TEST_F(FieldBook, PlainFileReadsBackByItsRules) {
  Kalvori& k = memory({});
  test::write_file(file("job.Y"), golden("plain.Y"));
  k.work.file_path = file("job.Y").string();
  read_field_book_file(k);
  // A traverse sight is split at column 44 (filled to 44); the level foresight after its
  // 26 characters and the eight blanks; a short record with no note loses the eight
  // blanks written after it; a longer one is a record whole, a leg with its note apart.
  expect_records(k, {
                        {"' 123.456  90.0000  45.3000  1.500 A1       ", "N1"},
                        {"*ST1              BS1                1.450  ", ""},
                        {"", ""},
                        {"'P1         12.345  1.2345", "A"},
                        {"T 123.456  90.0000 180.0000  1.500 B2        1.500", "97"},
                        {"N ﾃｽﾄ", ""},
                    });
  EXPECT_EQ(k.fieldbook.field_book_records.at(0), "");
  EXPECT_NE(transcript().find("sound notify.wav"), std::string::npos);
  // Every line read is shown.
  EXPECT_NE(transcript().find("N ﾃｽﾄ"), std::string::npos);
}

TEST_F(FieldBook, FixedWidthRecordsSurviveARoundTrip) {
  // "'" records of 36 to 44 characters and records of 45 or more come back as they were
  // (the "'" ones filled to 44), notes with them.
  const std::vector<Rec> recs = {
      {"' 100.000  90.0000   0.0000  1.500 P1", "8"},
      {Sjis(44, 'x').replace(0, 1, "'"), "note of thirty characters....."},
      {"*" + Sjis(50, 'S'), ""},
  };
  Kalvori& k = memory(recs);
  k.work.file_path = file("a.Y").string();
  write_field_book_file(k);
  clear_field_book(k);
  read_field_book_file(k);
  expect_records(k, {{recs[0].record + "       ", "8"}, recs[1], recs[2]});
}

TEST_F(FieldBook, EmptyMemoryWritesNothing) {
  Kalvori& k = memory({});
  k.work.ZJ = 1;
  k.work.file_path = file("none.Y").string();
  write_field_book_file(k);
  EXPECT_FALSE(fs::exists(file("none.Y")));
  EXPECT_EQ(k.work.ZJ, 1);
  EXPECT_EQ(transcript().find("sound"), std::string::npos);
}

// A file read in place of the memory (the file menu's 2:ﾖﾐｺﾐ) asks first where the memory
// holds records, as clearing it does; "N" keeps them. An empty memory is read into at
// once, and an append (3:ﾂｲｶ) asks nothing.
TEST_F(FieldBook, AReadInPlaceOfRecordsAsksFirst) {
  struct Case {
    const char* what;
    std::vector<Rec> memory;
    std::vector<std::string> answers;
    bool asked;
    std::vector<Rec> left;
  };
  const std::vector<Rec> two = {{"*A", ""}, {"'B", "n"}};
  const std::vector<Rec> file = {{"*X", ""}, {"'Y", ""}, {"N Z", ""}};
  const std::vector<Rec> both = {two[0], two[1], file[0], file[1], file[2]};
  const Case cases[] = {
      {"kept", two, {"answer 2", "answer N"}, true, two},
      {"replaced", two, {"answer 2", "answer", "dialog three.Y"}, true, file},
      {"empty memory", {}, {"answer 2", "dialog three.Y"}, false, file},
      {"append", two, {"answer 3", "dialog three.Y"}, false, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kalvori& k = memory(c.memory, c.answers);
    k.work.file_extension = ".Y";
    test::write_file(p->home.path() / "three.Y", "\r\n*X\r\n'Y\r\nN Z\r\n");
    run_until_jump(file_menu);
    EXPECT_EQ(test::contains(transcript(), "野帳メモリーをクリアします[Y,N]Y "), c.asked);
    expect_records(k, c.left);
  }
}

TEST_F(FieldBook, AppendKeepsTheRecordsThere) {
  Kalvori& k = memory({{"1", ""}, {"*A", ""}, {"'B", ""}, {"'C", ""}, {"'D", ""}});
  set_field_book_record(k.fieldbook, 0, "station line");
  test::write_file(file("three.Y"), "\r\n*X\r\n'Y\r\nN Z\r\n");
  k.work.file_path = file("three.Y").string();
  read_field_book_file(k);
  ASSERT_EQ(k.work.field_book_count, 8);
  const char* want[] = {"1", "*A", "'B", "'C", "'D", "*X", "'Y", "N Z"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(k.fieldbook.field_book_records.at(i + 1), want[i]);
  // The file's first line replaces neither the last record nor the station line.
  EXPECT_EQ(k.fieldbook.field_book_records.at(0), "station line");
}

TEST_F(FieldBook, DamagedFilesKeepWhatCanBeRead) {
  // Lines ending in LF alone, and more lines than the memory has room for: the first 20
  // records are kept and the user is told from which line on the rest was left out.
  Kalvori& k = memory({}, {"answer"});
  std::string text = "\n";
  for (int i = 1; i <= 23; ++i) text += "'R" + std::to_string(i) + "\n";
  test::write_file(file("big.Y"), text);
  k.work.file_path = file("big.Y").string();
  read_field_book_file(k);
  ASSERT_EQ(k.work.field_book_count, 20);
  EXPECT_EQ(k.fieldbook.field_book_records.at(1), "'R1");
  EXPECT_EQ(k.fieldbook.field_book_records.at(20), "'R20");
  // Line 22 of the file holds the 21st record.
  EXPECT_NE(transcript().find(" 22行目: "), std::string::npos) << p->backend.transcript();
  EXPECT_NE(transcript().find("3 行は野帳メモリーに入らない"), std::string::npos);
}

TEST_F(FieldBook, EmptyFileReadsAsNoRecords) {
  Kalvori& k = memory({{"'A", "n"}});
  test::write_file(file("empty.Y"), "");
  k.work.file_path = file("empty.Y").string();
  read_field_book_file(k);
  expect_records(k, {{"'A", "n"}});
}

TEST_F(FieldBook, GroupedLayoutOfRegisteredPoints) {
  // Observation (43) and station part (25) as the registration stores them.
  const Sjis obs = "  50.000  90.0000  10.0000  1.500 P1       ";
  const Sjis st1 = "*ST1      BS1       1.500", st2 = "*ST2      ST1       1.600";
  ASSERT_EQ(obs.size(), 43u);
  ASSERT_EQ(st1.size(), 25u);
  Kalvori& k = memory({{obs + st1, ""},
                       {obs + "  1=", ""},
                       {"", ""},
                       {obs + "  1=", ""},
                       {obs + st2, ""},
                       {obs + "  1=", ""}});
  k.work.ZJ = 1;
  k.work.file_path = file("g.Y").string();
  write_field_book_file(k);
  const std::string o = "50.000  90.0000  10.0000  1.500 P1\r\n";
  const std::string s1 = "*ST1      BS1       1.500\r\n", s2 = "*ST2      ST1       1.600\r\n";
  EXPECT_EQ(test::read_file(file("g.Y")), "\r\n" + s1 + o + o + o + s2 + o + s1 + o);
  EXPECT_EQ(k.work.ZJ, 0);
  // The next write is plain again.
  write_field_book_file(k);
  EXPECT_EQ(test::read_file(file("g.Y")).substr(0, 2 + 68 + 2), "\r\n" + obs + st1 + "\r\n");
}

// References to a station's first point numbered 1000 or more (four digits and "=", after
// the note of a "+" offset too) are taken whole: the station line is not repeated, and
// no digit of the number is left on the sight's line.
TEST_F(FieldBook, GroupedLayoutTakesReferencesOfFourDigits) {
  const Sjis obs = "'  50.000  90.0000  10.0000  1.500 P1       ";
  const Sjis lvl = "'  50.000  90.0000  10.0000  1.5000 P1       ";  // level data: 4 decimals
  const Sjis st1 = "*ST1      BS1       1.500";
  ASSERT_EQ(obs.size(), 44u);
  Kalvori& k = memory({});
  empty_field_book(k.fieldbook, 2000);
  set_field_book_count(k.work, 1003);
  set_field_book_record(k.fieldbook, 1000, obs + st1);
  set_field_book_record(k.fieldbook, 1001, obs + "1000=");
  set_field_book_record(k.fieldbook, 1002, obs + "( 1.25/ .2)1000=");
  set_field_book_record(k.fieldbook, 1003, lvl + "1000=");
  k.work.ZJ = 1;
  k.work.file_path = file("g.Y").string();
  write_field_book_file(k);
  const std::string o = "'  50.000  90.0000  10.0000  1.500 P1";
  EXPECT_EQ(test::read_file(file("g.Y")),
            "\r\n*ST1      BS1       1.500\r\n" + o + "\r\n" + o + "\r\n" + o +
                "       ( 1.25/ .2)\r\n'  50.000  90.0000  10.0000  1.5000 P1\r\n");
}

// A station part with an instrument height of 10 m or more is 26 bytes or more: the
// grouped layout writes it whole on the station's line, and the point's line without it;
// a point referring to it is set up from the same whole part.
TEST_F(FieldBook, GroupedLayoutKeepsAStationHeightOfTenMetresOrMore) {
  const Sjis obs = "'  50.000  90.0000  10.0000  1.500 P1       ";
  ASSERT_EQ(obs.size(), 44u);
  // "*", the station and the backsight in nine columns, the height's sign column and figure.
  const Sjis parts[] = {"*ST1      BS1       12.345", "*ST2      BS2      -12.345",
                        "*ST3      BS1234567-12.345", "*ST4      BS4       1234.567",
                        "*ST5      BS5       1.500"};
  for (const Sjis& part : parts) {
    SCOPED_TRACE(part);
    Kalvori& k = memory({{obs + part, ""}, {obs + "  1=", ""}});
    EXPECT_EQ(registered_record_station(k, 1), std::optional<Sjis>(part));
    EXPECT_EQ(registered_record_station(k, 2), std::optional<Sjis>(part));
    k.work.ZJ = 1;
    k.work.file_path = file("g.Y").string();
    write_field_book_file(k);
    const std::string o = "'  50.000  90.0000  10.0000  1.500 P1\r\n";
    EXPECT_EQ(test::read_file(file("g.Y")), "\r\n" + part + "\r\n" + o + o);
    p.reset();
  }
}

TEST(EditFile, FieldsMovedAndPutBack) {
  const Sjis rec = "' 123.456  90.0000  45.3000  1.500 A1";
  const Sjis moved = "'  45.3000 123.456  90.0000  1.500 A1";
  EXPECT_EQ(move_fields_for_edit(rec), moved);
  EXPECT_EQ(restore_moved_fields(moved), rec);
}

TEST_F(FieldBook, EditFileMatchesTheGoldenFileAndReadsBack) {
  Kalvori& k = memory(kSample);
  k.work.file_path = k.work.work_folder + "T.D";
  write_field_book_file(k);
  EXPECT_EQ(test::read_file(p->home.path() / "work" / "T.D"), golden("T.D"));
  clear_field_book(k);
  read_field_book_file(k);
  // Fields back in their places; the short foresight comes back as it was, its note apart.
  expect_records(k, {
                        {"' 123.456  90.0000  45.3000  1.500 A1       ", "N1"},
                        {"*ST1              BS1                1.450  ", ""},
                        {"", ""},
                        {"'P1         12.345  1.2345", "A"},
                        {"T 123.456  90.0000 180.0000  1.500 B2        1.500", "97"},
                        {"N ﾃｽﾄ", ""},
                    });
}

TEST_F(FieldBook, VariousItemFiveEditsTheRecordsInTheEditor) {
  const std::string fixture = (fs::path(KALVORI_TEST_DIR) / "fieldbook/golden/edited.D").string();
  Kalvori& k = memory(kSample, {"edit " + fixture, "answer 5", "answer 0"});
  try {
    various_traverse_menu(k);
  } catch (...) {
  }
  const fs::path td = p->home.path() / "work" / "T.D";
  EXPECT_NE(transcript().find("\"" + td.string() + "\" (waited)"), std::string::npos) << transcript();
  EXPECT_FALSE(fs::exists(td));
  expect_records(k, {
                        {"' 123.456  90.0000  46.0000  1.500 A1       ", "N9"},
                        {"*ST1              BS1                1.450  ", ""},
                        {"", ""},
                        {"'P1         12.345  1.2345", "A"},
                        {"T 123.456  90.0000 180.0000  1.500 B2        1.500", ""},
                    });
}

const std::vector<Rec> kEdited = {
    {"' 123.456  90.0000  46.0000  1.500 A1       ", "N9"},
    {"*ST1              BS1                1.450  ", ""},
    {"", ""},
    {"'P1         12.345  1.2345", "A"},
    {"T 123.456  90.0000 180.0000  1.500 B2        1.500", ""},
};

TEST_F(FieldBook, ObservationCommandVEditsTheRecordsAndKeepsTheDirection) {
  const std::string fixture = (fs::path(KALVORI_TEST_DIR) / "fieldbook/golden/edited.D").string();
  Kalvori& k = memory(kSample, {"edit " + fixture, "answer V", "answer"});
  k.work.recorded_traverse_kind = 1;
  k.work.angle_prompt = "h=";
  k.work.direction_angle = 123.5;
  input_polar_observation(k);
  expect_records(k, kEdited);
  EXPECT_EQ(k.work.direction_angle, 123.5);
  EXPECT_TRUE(k.work.horizontal_angle_text.empty());
}

TEST_F(FieldBook, VariousItemSevenWritesAndReadsYFiles) {
  test::TempDir dir;
  auto file = [&](const char* name) { return dir.path() / name; };
  test::write_file(file("in.Y"), golden("plain.Y"));
  Kalvori& k = memory(kSample, {"answer 7", "answer 1", "dialog " + file("out").string(), "answer 7",
                                "answer 2", "dialog " + file("in.Y").string(), "answer 7", "answer 3",
                                "dialog " + file("in.Y").string(), "answer 0"});
  try {
    various_traverse_menu(k);
  } catch (...) {
  }
  // The name without extension gets ".Y".
  EXPECT_EQ(test::read_file(file("out.Y")), golden("plain.Y"));
  // Read (the memory replaced), then appended: the six records twice.
  ASSERT_EQ(k.work.field_book_count, 12);
  EXPECT_EQ(k.fieldbook.field_book_records.at(1), k.fieldbook.field_book_records.at(7));
  EXPECT_EQ(k.fieldbook.field_book_notes.at(1), "N1");
  EXPECT_EQ(k.fieldbook.field_book_notes.at(7), "N1");
  EXPECT_EQ(k.fieldbook.field_book_records.at(12), "N ﾃｽﾄ");
}

TEST_F(FieldBook, CancelledDialogChangesNothing) {
  for (const char* choice : {"answer 2", "answer 3"}) {
    // A read in place of the records asks first (Enter: yes).
    std::vector<std::string> script = {"answer 7", choice, "dialog cancel"};
    if (std::string(choice) == "answer 2") script.insert(script.begin() + 2, "answer");
    Kalvori& k = memory(kSample, script);
    bool jumped = false;
    try {
      various_traverse_menu(k);
    } catch (const Jump& j) {
      jumped = j.to == Entry::RepeatLastProgram;
    } catch (...) {
    }
    EXPECT_TRUE(jumped) << choice;
    EXPECT_EQ(k.work.field_book_count, 6) << choice;
    EXPECT_EQ(k.fieldbook.field_book_notes.at(1), "N1");
  }
}

TEST_F(FieldBook, VariousItemsSixAndEightComeBackToTheMenu) {
  Kalvori& k = memory(kSample, {"answer 8", "type =", "answer 6", "answer", "answer 0"});
  try {
    various_traverse_menu(k);
  } catch (...) {
  }
  EXPECT_EQ(k.work.field_book_count, 0);
  const std::string t = transcript();
  EXPECT_EQ(t.find("この項目はまだ使えません"), std::string::npos) << p->backend.transcript();
  // The menu was shown three times: at the start and after each item.
  std::size_t menus = 0;
  for (std::size_t q = t.find("6:新規"); q != std::string::npos; q = t.find("6:新規", q + 1)) ++menus;
  EXPECT_EQ(menus, 3u);
}

TEST_F(FieldBook, EditorLeavingNoFileKeepsTheRecords) {
  // The memory is empty, so no file is written; the editor saves nothing.
  Kalvori& k = memory({});
  set_field_book_record(k.fieldbook, 0, "station line");
  test::write_file(p->home.path() / "work" / "T.D", "\r\n'OLD\r\n");
  edit_observations(k);
  EXPECT_EQ(k.work.field_book_count, 0);
  EXPECT_EQ(k.fieldbook.field_book_records.at(0), "station line");
  // A file left by an earlier edit is not read as this one.
  EXPECT_EQ(k.fieldbook.field_book_records.at(1), "");
}

TEST_F(FieldBook, ClearAsksFirst) {
  struct Case {
    const char* answer;
    bool cleared;
  } cases[] = {{"answer n", false}, {"answer N", false}, {"answer", true}, {"answer y", true}};
  for (const Case& c : cases) {
    Kalvori& k = memory(kSample, {c.answer});
    k.fieldbook.field_book_point_total = 4;
    k.work.field_book_index = 3;
    k.work.field_book_data_type = 2;
    set_field_book_record(k.fieldbook, 0, "station line");
    k.pf.fprint(5, "a result", nl);
    ask_clear_field_book(k);
    if (c.cleared) {
      EXPECT_EQ(k.work.field_book_count, 0) << c.answer;
      EXPECT_EQ(k.fieldbook.field_book_point_total, 0);
      EXPECT_EQ(k.fieldbook.field_book_records.at(0), "");
      EXPECT_EQ(k.fieldbook.field_book_records.at(1), "");
      EXPECT_EQ(k.fieldbook.field_book_notes.at(1), "");
      EXPECT_EQ(k.fieldbook.field_book_records.bound(), 20);
      EXPECT_EQ(results(), "");
      EXPECT_NE(transcript().find("sound recycle.wav"), std::string::npos);
    } else {
      EXPECT_EQ(k.work.field_book_count, 6) << c.answer;
      EXPECT_EQ(k.fieldbook.field_book_records.at(0), "station line");
      EXPECT_EQ(results(), "a result\r\n");
    }
    EXPECT_EQ(k.work.field_book_index, 3);
    EXPECT_EQ(k.work.field_book_data_type, 2);
  }
}

TEST_F(FieldBook, PrintOutOfEveryElementFromZero) {
  Kalvori& k = memory({{"*ST1", ""}, {"'A1", "N1"}});
  set_field_book_record(k.fieldbook, 0, "ST");
  try {
    print_raw_data(k);
  } catch (...) {
  }
  EXPECT_EQ(k.work.report_title, "ﾅﾏﾃﾞｰﾀ");
  EXPECT_EQ(k.work.field_book_index, 3);
  // The index in seven columns (" 0" and five blanks), the record, four blanks, the note.
  std::string r = results();
  EXPECT_EQ(r, " 0     ST    \r\n 1     *ST1    \r\n 2     'A1    N1\r\n") << r;
}

TEST_F(FieldBook, PrintLineOfALargeIndex) {
  Kalvori& k = memory({});
  EXPECT_EQ(raw_print_line(k, 5), " 5         ");
  EXPECT_EQ(raw_print_line(k, 12), " 12        ");
}

TEST_F(FieldBook, BrowseStepsThroughTheRecords) {
  // Down, "+", Up, Up, Up (stays at 0), "=" ends on element 0.
  Kalvori& k = memory({{"*ST1", ""}, {"'A1", "N1"}},
                      {"key Down", "type +", "key Up", "key Up", "key Up", "key Up", "type x", "type ="});
  set_field_book_record(k.fieldbook, 0, "ST");
  EXPECT_EQ(browse_raw_data(k), '=');
  EXPECT_EQ(k.work.field_book_index, 0);
  const std::string t = transcript();
  // Records 1, 2, 3, 2, 1, 0, 0 and (after x) 0 again.
  std::vector<std::string> lines = {"    1 *ST1    ", "    2 'A1    N1", "    3     ",   "    2 'A1    N1",
                                    "    1 *ST1    ", "    0 ST    ",    "    0 ST    ", "    0 ST    "};
  std::size_t at = 0;
  for (const std::string& l : lines) {
    at = t.find(l, at);
    ASSERT_NE(at, std::string::npos) << l << "\n" << t;
    at += l.size();
  }
  // The station record sounds each time it is shown.
  std::size_t dings = 0;
  for (std::size_t q = t.find("sound ding.wav"); q != std::string::npos; q = t.find("sound ding.wav", q + 1))
    ++dings;
  EXPECT_EQ(dings, 2u);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST_F(FieldBook, BrowseStopsAtTheEndOfTheTable) {
  // The memory has room for 20 records; paging past the last element shows it again.
  Kalvori& k = memory({}, {"key Down", "key Down", "key Enter"});
  set_field_book_record(k.fieldbook, 20, "'LAST");
  k.work.field_book_index = 19;
  EXPECT_EQ(browse_field_book(k), 13);
  EXPECT_EQ(k.work.field_book_index, 20);
  const std::string t = transcript();
  std::size_t first = t.find("   20 'LAST    ");
  ASSERT_NE(first, std::string::npos) << p->backend.transcript();
  EXPECT_NE(t.find("   20 'LAST    ", first + 1), std::string::npos);
}

}  // namespace
}  // namespace kal
