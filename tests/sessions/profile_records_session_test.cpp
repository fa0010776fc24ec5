// Whole sessions over the profile-drawing settings a job's line file, an alignment file
// or the row editor brings: a last row, a row item, a count of decimals or an axis ratio
// no drawing can take. Each is named where it enters (the file's line, or the prompt asked
// again), the job opens at once, the view is drawn, and the job can be saved and the
// program ended with status 0. Reading an alignment file leaves the job's profile
// settings as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Profile points (code "05"): the ground height in X, the chainage in Y.
const char* const kProfileJob =
    "NO.0                  100.3000        0.0000        0.0000 05\r\n"
    "NO.1                  106.5000       20.0000        0.0000 05\r\n"
    "NO.2                  112.7000       40.0000        0.0000 05\r\n"
    "END                   104.0000      245.6000        0.0000 05\r\n"
    "\x1a\r\n";

// The fields of a profile record, "~1," .. "~5,".
struct ProfileRecords {
  std::vector<std::string> first = {"95",   "0",    "0",    "-144", "0", "0",  "0",  "0",
                                    "道路", "1000", "1000", "1",    "1", "20", "20", "8"};
  std::vector<std::string> second = {"1",  "0",   "245.6", "0",  "5", "1", "2", "2.4",
                                     ".7", "120", "0",     "60", "0", "0", "0", "1"};
  std::vector<std::string> decimals = {"3", "3", "2", "2", "2", "3", "3", "3", "3",
                                       "3", "2", "3", "3", "3", "3", "3", "3"};
  std::vector<std::string> heights = {"15", "12", "12", "15", "15", "15", "12", "15", "15",
                                      "15", "15", "15", "15", "15", "15", "15", "15"};
  std::vector<std::string> items = {"14", "13", "12", "11", "4", "3", "2", "1", "10",
                                    "0",  "0",  "0",  "0",  "0", "0", "0", "0"};

  // The records as a save writes them back: every entry of the row tables, those past the
  // file's 0.
  ProfileRecords saved() const {
    ProfileRecords out = *this;
    for (std::vector<std::string>* t : {&out.decimals, &out.heights, &out.items}) t->resize(33, "0");
    return out;
  }

  // The records as the program writes them: each number with a blank before (its sign's
  // place) and after, the type name as it is.
  std::string text() const {
    auto record = [](const std::string& mark, const std::vector<std::string>& fields) {
      std::string line = mark;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (mark == "~1," || mark == "~2,") line += i == 0 ? "" : ",";
        else line += ",";
        const std::string& f = fields[i];
        const bool text = !f.empty() && !(f[0] == '-' || f[0] == '.' || (f[0] >= '0' && f[0] <= '9'));
        line += text ? f : (f[0] == '-' ? f : " " + f) + " ";
      }
      return line + "\r\n";
    };
    return record("~1,", first) + record("~2,", second) + record("~3", decimals) + record("~4", heights) +
           record("~5", items);
  }
};

// The profile records of a saved line file, each line whole.
std::vector<std::string> profile_lines(const std::string& sen) {
  std::vector<std::string> out;
  std::istringstream in(sen);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("~", 0) == 0) out.push_back(line);
  return out;
}

// The fields of the saved record that starts with `mark`, blanks trimmed.
std::vector<std::string> saved_fields(const std::string& sen, const std::string& mark) {
  for (const std::string& line : profile_lines(sen)) {
    if (line.rfind(mark, 0) != 0) continue;
    std::vector<std::string> out = test::trimmed_fields(line.substr(mark.size()));
    if (mark == "~3" || mark == "~4" || mark == "~5") out.erase(out.begin());
    return out;
  }
  return {};
}

// From the main menu: the job saved through the point-file menu as out.PRN (its line file
// out.SEN with it), then END.
std::vector<std::string> save_and_end(const test::TempDir& home) {
  return {"answer 5",  "answer 4", "answer 1", "dialog " + (home.path() / "out.PRN").string(),
          "answer 11", "msgbox ok"};
}

struct RecordRoad {
  const char* what;
  void (*damage)(ProfileRecords&);
  std::string named;  // the note of the reading
  const char* mark;   // the saved record and the field (from 0) that holds the default
  std::size_t field;
  const char* saved;
};

TEST(ProfileRecordsSession, AValueNoDrawingCanTakeIsNamedWhereTheLineFileBringsItAndTheJobGoesOn) {
  const RecordRoad roads[] = {
      {"last row past the table", [](ProfileRecords& r) { r.first[15] = "40"; },
       "1行目: 縦断設定 最終行は -1 から 31 までです。0 にしました: 40", "~1,", 15, "0"},
      {"row item past the names", [](ProfileRecords& r) { r.items[0] = "40"; },
       "5行目: 縦断設定 項目(1 行目)は 0 から 27 までです。0 にしました: 40", "~5", 0, "0"},
      {"row item below the names", [](ProfileRecords& r) { r.items[3] = "-1"; },
       "5行目: 縦断設定 項目(4 行目)は 0 から 27 までです。0 にしました: -1", "~5", 3, "0"},
      {"height decimals", [](ProfileRecords& r) { r.decimals[4] = "32767"; },
       "3行目: 縦断設定 数値丸め(項目 4)は 0 から 15 までです。0 にしました: 32767", "~3", 4, "0"},
      {"height decimals below", [](ProfileRecords& r) { r.decimals[4] = "-32767"; },
       "3行目: 縦断設定 数値丸め(項目 4)は 0 から 15 までです。0 にしました: -32767", "~3", 4, "0"},
      {"axis ratio 1D8", [](ProfileRecords& r) { r.first[11] = "1D8"; },
       "1行目: 縦断設定 縦横比は 0.001 から 1000 までです。1 にしました: 1D8", "~1,", 11, "1"},
      {"axis ratio 1D150", [](ProfileRecords& r) { r.first[11] = "1D150"; },
       "1行目: 縦断設定 縦横比は 0.001 から 1000 までです。1 にしました: 1D150", "~1,", 11, "1"},
      {"item spacing 1.7D308", [](ProfileRecords& r) { r.second[5] = "1.7D308"; },
       "2行目: 縦断設定 項目間隔mmが大きすぎます。0 にしました: 1.7D308", "~2,", 5, "0"},
      {"row height past a 16-bit value", [](ProfileRecords& r) { r.heights[2] = "40000"; },
       "4行目: 縦断設定 項目幅(3 行目)は 0 から 594 mm (A1 用紙の高さ) までです。0 にしました: 40000", "~4",
       2, "0"},
  };
  for (const RecordRoad& road : roads) {
    SCOPED_TRACE(road.what);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN";
    test::write_file(job, kProfileJob);
    ProfileRecords records;
    road.damage(records);
    test::write_file(home.path() / "prof.SEN", records.text() + "\x03\r\n");
    // The reading's notes answered, then a pass of the main menu (the view drawn), the
    // save and END.
    std::vector<std::string> script = {"answer"};
    for (const std::string& s : save_and_end(home)) script.push_back(s);
    test::SessionLimits limits;
    limits.seconds = 60;
    auto r = test::run_session(script, home, home.path(), {job.string()}, limits);
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, road.named)) << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "[sound tada.wav]")) << test::utf8(r.transcript);
    // The save keeps every other field as read, and the default in the one named.
    const std::string sen = test::read_file(home.path() / "out.SEN");
    ProfileRecords kept;
    road.damage(kept);
    kept = kept.saved();
    const std::vector<std::string>* wanted[] = {&kept.first, &kept.second, &kept.decimals, &kept.heights,
                                                &kept.items};
    const char* marks[] = {"~1,", "~2,", "~3", "~4", "~5"};
    for (int m = 0; m < 5; ++m) {
      std::vector<std::string> want = *wanted[m];
      if (std::string(marks[m]) == road.mark) want[road.field] = road.saved;
      std::vector<std::string> got = saved_fields(sen, marks[m]);
      EXPECT_EQ(got.size(), want.size()) << marks[m] << "\n" << test::utf8(sen);
      if (got.size() != want.size()) continue;
      for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_DOUBLE_EQ(i == 8 && m == 0 ? 0 : std::stod(got[i]), i == 8 && m == 0 ? 0 : std::stod(want[i]))
            << marks[m] << " field " << i;
    }
  }
}

TEST(ProfileRecordsSession, ASetUpFlagOtherThanZeroKeepsTheFilesSettingsAndALongTypeNameIsCut) {
  // A file of the simple type whose set-up flag is 2 and whose type name is 12 bytes: the
  // name is cut to its first 10 bytes between characters (named), the flag kept, and the
  // profile settings entered show the file's own settings, with no first-use defaults laid
  // over them (the road type's rows, its name).
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  ProfileRecords records;
  records.first[8] = "簡易道路縦断";
  records.first[15] = "3";
  records.second[0] = "2";
  records.items = {"4", "3", "2", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  test::write_file(home.path() / "prof.SEN", records.text() + "\x03\r\n");
  // The note answered; CAD, the profile settings, left twice; the save and END.
  std::vector<std::string> script = {"answer", "answer 9", "answer 2", "answer", "answer"};
  for (const std::string& s : save_and_end(home)) script.push_back(s);
  auto r = test::run_session(script, home, home.path(), {job.string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(
      r.transcript, "1行目: 縦断設定 ﾀｲﾌﾟ名は 10 バイトまでです。簡易道路縦 にしました: 簡易道路縦断"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "   縦断描画  ON OFF   ﾀｲﾌﾟ=簡易道路縦縦比率＝ 1 \r\n"))
      << test::utf8(r.transcript);
  const std::string sen = test::read_file(home.path() / "out.SEN");
  ProfileRecords kept = records.saved();
  kept.first[8] = "簡易道路縦";
  EXPECT_EQ(profile_lines(sen), profile_lines(kept.text())) << test::utf8(sen);
}

TEST(ProfileRecordsSession, ALastRowTheDrawingsTableHoldsIsDrawnAndSaved) {
  // Last rows past the row editor's 20, up to 31 (the drawings look at the row below the
  // last, in a table of rows 0 to 32): the rows past the file's 17 are empty rows, drawn
  // with their labels, and the last row saved as read. 32 is named with the bound and
  // gives way to 0.
  struct Case {
    const char* last;
    long empty_rows;   // rows of item 0 in the drawing: from row 9 to the last
    const char* note;  // of the reading, or null
    const char* saved;
  };
  const Case cases[] = {
      {"25", 17, nullptr, "25"},
      {"31", 23, nullptr, "31"},
      {"32", 0, "1行目: 縦断設定 最終行は -1 から 31 までです。0 にしました: 32", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN", drawing = home.path() / "prof.DXF";
    test::write_file(job, kProfileJob);
    ProfileRecords records;
    records.first[15] = c.last;
    test::write_file(home.path() / "prof.SEN", records.text() + "\x03\r\n");
    std::vector<std::string> script;
    if (c.note) script.push_back("answer");
    // CAD, the DXF output left at once (drawn with the defaults, Rodid text), the save.
    for (const std::string& a :
         {"answer 9"s, "answer 6"s, "dialog " + drawing.string(), "answer"s, "answer 1"s})
      script.push_back(a);
    for (const std::string& s : save_and_end(home)) script.push_back(s);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    if (c.note) EXPECT_TRUE(test::contains(r.transcript, c.note)) << test::utf8(r.transcript);
    else EXPECT_FALSE(test::contains(r.transcript, "にしました")) << test::utf8(r.transcript);
    const std::vector<test::DxfEntity> e = test::dxf_entities(test::read_file(drawing));
    const long empty = std::count_if(e.begin(), e.end(), [](const test::DxfEntity& x) {
      return x.type == "TEXT" && x.text(8) == "縦断枠" && x.text(1) == "空　　白";
    });
    EXPECT_EQ(empty, c.empty_rows);
    EXPECT_EQ(saved_fields(test::read_file(home.path() / "out.SEN"), "~1,").at(15), c.saved);
  }
}

TEST(ProfileRecordsSession, ReadingAnAlignmentFileLeavesTheJobsProfileSettings) {
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  const ProfileRecords ordinary;
  test::write_file(home.path() / "prof.SEN", ordinary.text() + "\x03\r\n");
  // An alignment file whose profile records hold a ratio that would step the view's
  // meshes for ever, a last row past the table and an item past the names.
  ProfileRecords other;
  other.first = {"50",   "0",   "0",    "-100", "0", "0",  "0",  "0",
                 "簡易", "100", "1000", "1D8",  "1", "20", "20", "40"};
  other.decimals[4] = "32767";
  other.items[0] = "99";
  const std::string route = "/ 0              始点追加距離\r\n/ 20             測点間隔\r\n";
  const std::string vertical = "^ 0 \r\n^ 10 \r\n^ 0 \r\n^ 100 \r\n^ 12 \r\n^ 9999 \r\n";
  test::write_file(home.path() / "x.RSN", route + vertical + other.text() + "\x03\r\n");
  // Route program, alignment file, read; back to the main menu; the save and END.
  std::vector<std::string> script = {"answer 3", "answer 7", "answer 2",
                                     "dialog " + (home.path() / "x.RSN").string(), "answer"};
  for (const std::string& s : save_and_end(home)) script.push_back(s);
  test::SessionLimits limits;
  limits.seconds = 60;
  auto r = test::run_session(script, home, home.path(), {job.string()}, limits);
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "縦断設定")) << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  const std::string sen = test::read_file(home.path() / "out.SEN");
  // The alignment is the file's; the profile settings are the job's, as written.
  EXPECT_TRUE(test::contains(sen, "^ 12 \r\n^ 9999 \r\n")) << test::utf8(sen);
  std::vector<std::string> want = profile_lines(ordinary.saved().text());
  EXPECT_EQ(profile_lines(sen), want) << test::utf8(sen);
}

TEST(ProfileRecordsSession, TypedDecimalsNoNumberTextShowsAreAskedAgain) {
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  // CAD, profile settings (the road type at first use), the drawing on, items, type, the
  // row editor: rows 1 to 4 kept, row 5 (item 4, the heights) with 307 decimals, asked
  // again and given 2; Q; back through the menus to the main menu.
  std::vector<std::string> script = {"answer 9", "answer 2", "answer 1", "answer 4", "answer 1", "answer 7"};
  for (int row = 0; row < 4; ++row)
    for (int answer = 0; answer < 3; ++answer) script.push_back("answer");
  for (const char* a :
       {"answer", "answer", "answer 307", "answer 2", "answer Q", "answer", "answer", "answer"})
    script.push_back(a);
  for (const std::string& s : save_and_end(home)) script.push_back(s);
  test::SessionLimits limits;
  limits.seconds = 60;
  auto r = test::run_session(script, home, home.path(), {job.string()}, limits);
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "? 307\r\n 数値丸めは 0 から 15 桁までです\r\n数値丸め"))
      << test::utf8(r.transcript);
  const std::vector<std::string> decimals = saved_fields(test::read_file(home.path() / "out.SEN"), "~3");
  ASSERT_EQ(decimals.size(), 33u);
  EXPECT_EQ(decimals[4], "2");
}

// A line file whose alignment fills the table: 333 change points (999 values) with curves
// of 2 m and without the end marker, or 334 whose last values the reading leaves out, each line named. The
// job opens without a word from the view, the screen plot draws and redraws, and the save writes the
// alignment back as it is held.
TEST(ProfileRecordsSession, AnAlignmentFillingTheTableOpensDrawsAndScreenPlots) {
  for (const int points : {333, 334}) {
    SCOPED_TRACE(points);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN";
    test::write_file(job, kProfileJob);
    std::string vertical;
    for (int i = 0; i < points; ++i)
      vertical += "^ " + std::to_string(10 * i) + " \r\n^ " + std::to_string(100 + i % 2) + " \r\n^ 2 \r\n";
    test::write_file(home.path() / "prof.SEN", vertical + ProfileRecords().text() + "\x03\r\n");
    std::vector<std::string> script;
    if (points > 333) script.push_back("answer");  // the reading's notes
    // CAD, the screen plot of points 1 and 3, names off (a redraw), left; the main menu.
    for (const char* a :
         {"answer 9", "answer 3", "answer 1", "answer 3", "answer", "type M", "type Q", "answer"})
      script.push_back(a);
    for (const std::string& s : save_and_end(home)) script.push_back(s);
    test::SessionLimits limits;
    limits.seconds = 60;
    auto r = test::run_session(script, home, home.path(), {job.string()}, limits);
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "ビューを描けません")) << test::utf8(r.transcript);
    // Both redraws of the plot ran to their end.
    const std::string plotted = "[sound ding.wav]";
    ASSERT_NE(r.transcript.find(plotted), std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(plotted, r.transcript.find(plotted) + 1), std::string::npos);
    // 334 change points: slot 999 takes the TD of the last; the lines of its height and
    // length are named.
    if (points > 333) {
      EXPECT_TRUE(test::contains(r.transcript, "1001行目: 表の上限を超えた行を飛ばしました"))
          << test::utf8(r.transcript);
      EXPECT_TRUE(test::contains(r.transcript, "1002行目: 表の上限を超えた行を飛ばしました"));
    }
    EXPECT_TRUE(test::contains(r.transcript, "[sound tada.wav]")) << test::utf8(r.transcript);
    const std::string sen = test::read_file(home.path() / "out.SEN");
    const std::string held = points > 333 ? vertical.substr(0, vertical.find("^ 3330 \r\n") + 9) : vertical;
    EXPECT_TRUE(test::contains(sen, held + "~1,")) << test::utf8(sen);
    EXPECT_FALSE(test::contains(sen, "^ 9999 "));
  }
}

// From the main menu: the CAD program's DXF output to prof.DXF, left at once (the default
// plot draws the profile, in the first text mode).
std::vector<std::string> profile_drawn(const test::TempDir& home) {
  return {"answer 9", "answer 6", "dialog " + (home.path() / "prof.DXF").string(), "answer", "answer 1"};
}

// The entities of the profile's table frame in a drawing.
long frame_entities(const fs::path& drawing) {
  const std::vector<test::DxfEntity> e = test::dxf_entities(test::read_file(drawing));
  return std::count_if(e.begin(), e.end(), [](const test::DxfEntity& x) { return x.text(8) == "縦断枠"; });
}

// A profile job drawn to DXF, or its scales' or position's screen passed with Enter, is
// no work to save: END asks only whether to end. (The screen would otherwise propose the
// datum anew from the points: floor(100.3 x 0.2) / 0.2 - 5 in single precision, 94.9999985
// where the file says 95.)
TEST(ProfileRecordsSession, ADrawingOrTheScalesPassedWithEnterLeaveNothingToSave) {
  struct Road {
    const char* what;
    std::vector<std::string> steps;
  };
  const Road roads[] = {
      {"DXF output", {}},
      // CAD, profile settings, scales, Enter at both, the settings and CAD menus left.
      {"scales passed", {"answer 9", "answer 2", "answer 2", "answer", "answer", "answer", "answer"}},
      // The position's four prompts passed: the table's lower edge is worked out again (0 -
      // 126 mm of rows - 5 - 8 gaps of 1 - 10 = -149 where the file says -144), a value
      // each drawing and screen derives, no setting of the surveyor's.
      {"position passed",
       {"answer 9", "answer 2", "answer 3", "answer", "answer", "answer", "answer", "answer", "answer"}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN";
    test::write_file(job, kProfileJob);
    test::write_file(home.path() / "prof.SEN", ProfileRecords().text() + "\x03\r\n");
    std::vector<std::string> script = road.steps.empty() ? profile_drawn(home) : road.steps;
    script.push_back("answer 11");
    script.push_back("msgbox ok");
    auto r = test::run_session(script, home, home.path(), {job.string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "[msgbox 測量カル: 終了します")) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "保存されていません")) << test::utf8(r.transcript);
    if (road.steps.empty()) {
      EXPECT_GT(frame_entities(home.path() / "prof.DXF"), 0);
    }
  }
}

// Rows 18 to 21 of the table (the row editor reaches row 21) and the decimals of the item
// codes 17 to 27 are saved with the job and read back as they were typed.
TEST(ProfileRecordsSession, EveryRowAndEveryItemsDecimalsAreSavedAndReadBack) {
  ProfileRecords records;
  records.first[15] = "20";
  records.items = {"14", "13", "12", "11", "4",  "3",  "2",  "1",  "10", "5", "6",
                   "7",  "8",  "9",  "15", "16", "17", "18", "19", "20", "21"};
  records.heights = {"15", "12", "12", "15", "15", "15", "12", "15", "15", "15", "15",
                     "15", "15", "15", "15", "15", "15", "10", "11", "12", "13"};
  for (const char* d : {"1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3"}) records.decimals.push_back(d);
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  test::write_file(home.path() / "prof.SEN", records.text() + "\x03\r\n");
  // Saved as out.PRN; then out.PRN opened and saved as again.PRN.
  auto r = test::run_session(save_and_end(home), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<std::string> again = save_and_end(home);
  again[3] = "dialog " + (home.path() / "again.PRN").string();
  auto r2 = test::run_session(again, home, home.path(), {(home.path() / "out.PRN").string()});
  ASSERT_EQ(r2.status, 0) << r2.stderr_text << test::utf8(r2.transcript);
  EXPECT_FALSE(test::contains(r2.transcript, "縦断設定")) << test::utf8(r2.transcript);
  for (const char* file : {"out.SEN", "again.SEN"}) {
    SCOPED_TRACE(file);
    const std::string sen = test::read_file(home.path() / file);
    const std::vector<std::string>* wanted[] = {&records.decimals, &records.heights, &records.items};
    const char* marks[] = {"~3", "~4", "~5"};
    for (int m = 0; m < 3; ++m) {
      const std::vector<std::string> got = saved_fields(sen, marks[m]);
      // Every entry of the table: those read, the rest empty.
      ASSERT_EQ(got.size(), 33u) << marks[m];
      for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], i < wanted[m]->size() ? (*wanted[m])[i] : "0") << marks[m] << " entry " << i;
    }
    EXPECT_EQ(saved_fields(sen, "~1,").at(15), "20");
  }
}

// Profile records that cannot be read, or that hold no text size, end no drawing: each
// gives way to the values of the settings' first use (the road type, the position from the
// points) and is named, the profile is drawn, and the save writes every record. The first
// use gives the values the ordinary records of this file hold: the datum floor(100.3 x 0.2)
// / 0.2 - 5 and the scale top floor(112.7 x 0.2) / 0.2 + 10 (0.2 in single precision), the
// chainages 0 to 245.6, the texts 2.4 mm at 70 %, the road type's rows.
TEST(ProfileRecordsSession, RecordsThatCannotBeReadGiveWayToTheFirstUseAndTheProfileIsDrawn) {
  struct Case {
    const char* what;
    void (*damage)(ProfileRecords&);
    const char* left_out;  // the record left out of the file, or null
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {"texts of no size in a set-up record",
       [](ProfileRecords& r) { r.second[7] = r.second[8] = "0"; },
       nullptr,
       {"2行目: 縦断設定 値文字ｻｲｽﾞ・幅が 0 なので最初の値にしました: 0 0"}},
      {"no ~2", [](ProfileRecords&) {}, "~2,", {"縦断設定 ~2 が読めないので、最初の値にしました"}},
      {"no ~5", [](ProfileRecords&) {}, "~5", {"縦断設定 ~5 が読めないので、最初の値にしました"}},
      {"~2 unreadable",
       [](ProfileRecords& r) { r.second[3] = "x"; },
       nullptr,
       {"2行目: 読めない縦断設定を飛ばしました", "縦断設定 ~2 が読めないので、最初の値にしました"}},
      {"~1 unreadable",
       [](ProfileRecords& r) { r.first[4] = "x"; },
       nullptr,
       {"1行目: 読めない縦断設定を飛ばしました", "縦断設定 ~1 が読めないので、最初の値にしました"}},
      {"an exponent written with E", [](ProfileRecords& r) { r.first[4] = "1E99"; }, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN";
    test::write_file(job, kProfileJob);
    ProfileRecords records;
    c.damage(records);
    std::string text = records.text();
    if (c.left_out) {
      const std::size_t at = text.find(c.left_out);
      text.erase(at, text.find('\n', at) + 1 - at);
    }
    test::write_file(home.path() / "prof.SEN", text + "\x03\r\n");
    std::vector<std::string> script;
    if (!c.named.empty()) script.push_back("answer");
    for (const std::string& s : profile_drawn(home)) script.push_back(s);
    for (const std::string& s : save_and_end(home)) script.push_back(s);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    for (const std::string& note : c.named)
      EXPECT_TRUE(test::contains(r.transcript, note)) << test::utf8(r.transcript);
    if (c.named.empty()) {
      EXPECT_FALSE(test::contains(r.transcript, "読めない")) << test::utf8(r.transcript);
      EXPECT_FALSE(test::contains(r.transcript, "にしました")) << test::utf8(r.transcript);
    }
    EXPECT_FALSE(test::contains(r.transcript, "データミス")) << test::utf8(r.transcript);
    EXPECT_GT(frame_entities(home.path() / "prof.DXF"), 0);
    // Every record saved: the first use's values where the file's could not be read, the
    // file's elsewhere (the values a drawing works out for itself aside).
    const std::string sen = test::read_file(home.path() / "out.SEN");
    const ProfileRecords first_use;
    const ProfileRecords& read = records;
    const bool first_whole = std::string(c.what) == "~1 unreadable";
    const bool second_whole = (c.left_out && std::string(c.left_out) == "~2,") ||
                              std::string(c.what) == "~2 unreadable" ||
                              std::string(c.what) == "texts of no size in a set-up record";
    const std::vector<std::string>& first = first_whole ? first_use.first : read.first;
    const std::vector<std::string>& second = second_whole ? first_use.second : read.second;
    const std::vector<std::string> got_first = saved_fields(sen, "~1,"),
                                   got_second = saved_fields(sen, "~2,");
    ASSERT_EQ(got_first.size(), 16u) << test::utf8(sen);
    ASSERT_EQ(got_second.size(), 16u) << test::utf8(sen);
    for (std::size_t i : {0, 8, 9, 10, 11, 12, 13, 14, 15}) {
      if (i == 8) {
        EXPECT_EQ(got_first[i], first[i]);
        continue;
      }
      EXPECT_NEAR(std::stod(got_first[i]), std::stod(first[i]), 1e-5 * std::fabs(std::stod(first[i])) + 1e-5)
          << "~1 field " << i;
    }
    if (!first_whole) {
      EXPECT_EQ(got_first[4], records.first[4] == "1E99" ? "1" + std::string(99, '0') : records.first[4]);
    }
    for (std::size_t i = 0; i < 16; ++i) {
      if (i == 10 || i == 13) continue;  // worked out by the drawing
      EXPECT_NEAR(std::stod(got_second[i]), std::stod(second[i]),
                  1e-5 * std::fabs(std::stod(second[i])) + 1e-6)
          << "~2 field " << i;
    }
    const std::vector<std::string> items = saved_fields(sen, "~5");
    ASSERT_EQ(items.size(), 33u);
    for (std::size_t i = 0; i < first_use.items.size(); ++i) EXPECT_EQ(items[i], first_use.items[i]) << i;
  }
}

}  // namespace
}  // namespace kal
