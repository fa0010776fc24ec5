// Whole sessions of the program: start-up, the main menu, errors and quitting, driven by
// scripts as a surveyor would type them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "frame/frame.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

using test::contains;

struct Session : ::testing::Test {
  test::TempDir home;
  fs::path work() const { return home.path() / "work"; }
  test::SessionResult run(const std::vector<std::string>& script, const std::vector<std::string>& args = {}) {
    return run_session(script, home, home.path(), args);
  }
};

TEST_F(Session, StartsWithDefaultsAndEndsThroughEnd) {
  auto r = run({"answer 11", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // The title lines, the status line with the default settings and the thirteen choices.
  EXPECT_TRUE(contains(r.transcript, "測量カルボ2004  Windows 版 Ver6.061")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "ﾃﾞ-ﾀﾁｮｳ=     9999"));
  EXPECT_TRUE(contains(r.transcript, "仕事名 =")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "ZD= 2 ZE= 0 T= 1000 (0/9999)  "));
  EXPECT_TRUE(contains(r.transcript, "2026/01/01  09:00:"));
  EXPECT_TRUE(contains(r.transcript, "  1：トラバース   2：各種座標    3：路線           4：機械点  "));
  EXPECT_TRUE(contains(r.transcript, "  9：ＣＡＤ      10：電子野帳   11：END  12:検索   Ent：結線  "));
  EXPECT_TRUE(contains(r.transcript, "  プログラムＮＯ="));
  // END asks in a box of its own title with the information icon, OK and Cancel ("(i)"),
  // plays its sound and deletes the work files.
  EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]"));
  EXPECT_FALSE(fs::exists(work() / "PRINTR.DAT"));
  EXPECT_FALSE(fs::exists(work() / "K.D"));
  // The INI records the work folder.
  EXPECT_EQ(test::read_file(home.path() / "windows" / "KALVORI.INI"), work().string() + "/\r\n");
}

TEST_F(Session, ScriptUsedUpKeepsTheWorkFiles) {
  auto r = run({"# nothing typed"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(fs::exists(work() / "PRINTR.DAT"));
  EXPECT_TRUE(fs::exists(work() / "K.D"));
  EXPECT_TRUE(contains(r.screen, "プログラムＮＯ=")) << r.screen;
}

TEST_F(Session, SettingsFileIsReadAtStart) {
  test::write_file(work() / "KALVORI.DEF",
                   "ＺＤモード   [ 1 2 3 4 ] ZD= 3 \r\n距離丸め [ 10 100 1000 ]  T= 100 \r\n"
                   "鉛直角  水平    [ 0 90 ] VV= 90 \r\n");
  auto r = run({});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(contains(r.screen, "VV= 90 ﾃﾞｽ")) << r.screen;
  EXPECT_TRUE(contains(r.screen, "ZD= 3 ZE= 0 T= 100 (0/9999)")) << r.screen;
}

// A settings file edited by hand holds VV 90 (elevation angles) where it likes: after
// ZD on the same line, right after a label's bracket, after a tab. A field-book sight
// from ST1 (0, 0, 10), instrument and target 1.5 high, backsight BS1 due north (X) at
// H 0, of S 100 m at an elevation of 5 degrees is then reduced as one: horizontally
// 100 cos 5 = 99.6195, and 10 + 100 sin 5 = 18.7156 high (as a zenith angle of 5 degrees
// it would be 8.7156 away and 109.6195 high). The program's own row reads the same.
TEST_F(Session, SettingsKeysAreReadWhereverTheyStandInTheirLine) {
  const std::vector<std::string> files = {
      "ZD=2 VV=90 \r\n",
      "ZD=2\r\n鉛直角[ 0 90 ]VV=90\r\n",
      "ZD=2\r\nZE=0\tVV=90\r\n",
      "ＺＤモード   [ 1 2 3 4 ] ZD= 2 \r\n鉛直角  水平    [ 0 90 ] VV= 90 \r\n",
  };
  for (const std::string& def : files) {
    SCOPED_TRACE(test::utf8(def));
    test::write_file(work() / "KALVORI.DEF", def);
    test::write_file(home.path() / "job.PRN",
                     "ST1                     0.0000        0.0000       10.0000 \r\n"
                     "BS1                   100.0000        0.0000        0.0000 \r\n\x1a\r\n");
    const std::string saved = (home.path() / "out.PRN").string();
    fs::remove(saved);
    auto r = run({"answer 10",  "answer 3", "answer 0", "answer ST1", "answer BS1",     "answer 1.5",
                  "answer 100", "answer 5", "answer 0", "answer 1.5", "answer P1",      "answer",
                  "answer 2",   "answer 1", "answer",   "answer",     "answer",         "answer",
                  "answer Q",   "answer 5", "answer 4", "answer 1",   "dialog " + saved},
                 {(home.path() / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, "VV= 90 ﾃﾞｽ")) << test::utf8(r.transcript);
    const test::SavedPoints pts = test::saved_points(test::read_file(saved));
    ASSERT_TRUE(pts.contains("P1")) << test::utf8(r.transcript);
    EXPECT_NEAR(pts.at("P1").x, 99.6195, 1e-9);
    EXPECT_NEAR(pts.at("P1").y, 0, 1e-9);
    EXPECT_NEAR(pts.at("P1").z, 18.7156, 1e-9);
  }
}

// A program path longer than a screen row: the settings screen shows its row with the
// path's end behind a mark, so every row and the menu below stay where a click finds them;
// the path itself is kept whole (a dialog cancelled on its row keeps it, a save writes it).
TEST_F(Session, AProgramPathLongerThanARowKeepsTheSettingsScreenInPlace) {
  // The label (14 bytes) and the mark (2) leave 46 of the row's 62 columns to the path's
  // end. Its last 46 bytes: 26 "a"s and "/my tools/editor.bin"; or, 43 bytes before
  // "/ed" falling inside a double-byte character, that character left out: 21 characters.
  std::string kanji;
  for (int i = 0; i < 30; ++i) kanji += "測量";
  std::string tail;
  for (int i = 0; i < 10; ++i) tail += "測量";
  struct Case {
    fs::path folder;
    std::string file, shown_end;
  } const cases[] = {
      {fs::path(std::string(100, 'a')) / "my tools", "editor.bin",
       std::string(26, 'a') + "/my tools/editor.bin"},
      {fs::path(test::utf8(kanji)), "ed", "量" + tail + "/ed"},
  };
  auto click = [](int col, int row) {
    return "click main " + std::to_string(col * 8 + 3) + " " + std::to_string(row * 18 + 5);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path editor = home.path() / c.folder / c.file;
    fs::create_directories(editor.parent_path());
    test::write_file(editor, "");
    const fs::path def = home.path() / ("MINE-" + c.file + ".DEF");
    auto r = run({"key F4", click(2, 17), "dialog " + editor.string(), click(2, 17), "dialog cancel",
                  click(1, 20), "dialog " + def.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    std::vector<std::string> rows;
    for (std::size_t at = 0; at <= r.screen.size();) {
      std::size_t end = r.screen.find('\n', at);
      if (end == std::string::npos) end = r.screen.size();
      std::string row = r.screen.substr(at, end - at);
      while (!row.empty() && (row.back() == ' ' || row.back() == '\r')) row.pop_back();
      rows.push_back(row);
      at = end + 1;
    }
    ASSERT_GE(rows.size(), 21u) << r.screen;
    EXPECT_EQ(rows[17], "使用ｴﾃﾞｨﾀ VZ$=…" + c.shown_end) << r.screen;
    EXPECT_EQ(rows[18], "使用CAD VX$=") << r.screen;
    EXPECT_EQ(rows[20].rfind(" 1:設定保存  2:設定読込  3:終了", 0), 0u) << r.screen;
    EXPECT_TRUE(
        test::contains(test::read_file(def), "使用ｴﾃﾞｨﾀ VZ$=" + test::sjis(editor.string()) + " \r\n"))
        << test::read_file(def);
  }
}

TEST_F(Session, UnreadableSettingsFileGivesTheDefaults) {
  fs::create_directories(work() / "KALVORI.DEF");  // a folder where the file should be
  auto r = run({});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(contains(r.screen, "ZD= 2 ZE= 0 T= 1000 (0/9999)")) << r.screen;
}

// A file named on the command line: a point file, or the connection-line file of a job,
// which loads the job's point file with its lines; one that cannot be loaded is named in
// a message and the program starts with no points.
TEST_F(Session, CommandLineFileLoadsItsJobOrSaysWhyNot) {
  const std::string kPoints =
      "A                     100.0000      200.0000        0.0000 \r\n"
      "B                     110.0000      210.0000        0.0000 \r\n"
      "\x1a\r\n";
  const std::string kLines = "'    1=A                9  1 \r\n'    2=B                0  1 \r\n\x03\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> files;  // written into the home folder
    const char* named;
    const char* status;
    const char* message;      // "" for none
    char kind = 0;            // the named file made as a folder ('d') or a FIFO ('p')
    const char* reason = "";  // the reason before the named path, as the read dialog gives it
  };
  const Case cases[] = {
      {"point file", {"job.PRN", "job.SEN"}, "job.PRN", "(2/9999)", ""},
      {"line file", {"job.PRN", "job.SEN"}, "job.SEN", "(2/9999)", ""},
      {"line file in small letters", {"job.PRN", "job.SEN"}, "job.sen", "(2/9999)", ""},
      {"line file without its points", {"job.SEN"}, "job.SEN", "(0/9999)", "job.PRN がありません"},
      {"missing point file", {}, "gone.PRN", "(0/9999)", "gone.PRN がありません"},
      {"folder", {}, "dir.PRN", "(0/9999)", "dir.PRN", 'd', "フォルダなのでファイルとして使えません: "},
      {"FIFO",
       {},
       "pipe.PRN",
       "(0/9999)",
       "pipe.PRN",
       'p',
       "名前付きパイプ（FIFO）なのでファイルとして読めません: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir job;
    for (const std::string& f : c.files)
      test::write_file(job.path() / f, f.ends_with(".PRN") ? kPoints : kLines);
    if (c.kind == 'd') fs::create_directory(job.path() / c.named);
    if (c.kind == 'p') {
      ASSERT_EQ(::mkfifo((job.path() / c.named).c_str(), 0644), 0);
    }
    // The message waits for Enter; otherwise the main menu waits.
    auto r = run(*c.message ? std::vector<std::string>{"answer"} : std::vector<std::string>{},
                 {(job.path() / c.named).string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(contains(r.screen, c.status)) << r.screen;
    if (*c.message) {
      EXPECT_TRUE(contains(r.transcript, c.reason + (job.path() / c.message).string())) << r.transcript;
      EXPECT_FALSE(contains(r.transcript, "行でエラー")) << r.transcript;
    } else {
      EXPECT_TRUE(contains(r.screen, "[SEN= 2 / ")) << r.screen;
      EXPECT_FALSE(contains(r.transcript, "がありません")) << r.transcript;
    }
  }
}

// A word at the program number is no 0 (which is Enter's line program): it is asked again
// with its reason and the number typed next is taken. "ZE=" still steps the entry mode.
TEST_F(Session, AWordAtTheProgramNumberIsAskedAgain) {
  struct Case {
    const char* typed;
    bool refused;
    const char* status;  // the status line after it
  };
  const Case cases[] = {
      {"X", true, "ZD= 2 ZE= 0 T= 1000"},
      {"ZE=", false, "ZD= 2 ZE= 1 T= 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test::TempDir home;
    auto r = run_session({std::string("answer ") + c.typed, "answer 11", "msgbox ok"}, home, home.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string asked = std::string("  プログラムＮＯ=? ") + c.typed + "\r\n";
    EXPECT_EQ(contains(r.transcript, asked + " 数値ではありません\r\n  プログラムＮＯ=? 11"), c.refused)
        << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, c.status)) << test::utf8(r.transcript);
    // Never the line program's menu.
    EXPECT_FALSE(contains(r.transcript, " 1:結線 ")) << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]")) << test::utf8(r.transcript);
  }
}

// F4 on the settings screen does nothing more: no second screen opens inside it, and the
// run goes on with its next action (the script used up ends it, at status 0). So from
// the coordinate menu's item 10 as well; and a click on "3:終了" (row 20, column 25)
// leaves the one screen for the main menu, where END ends the run, or where F4 opens the
// screen again.
TEST_F(Session, F4TwiceHeadlessEnds) {
  const std::string kMenu = " 1:設定保存  2:設定読込  3:終了 ";
  struct Case {
    const char* what;
    std::vector<std::string> script;
    bool ended;  // by END
    std::size_t screens = 1;
  };
  const Case cases[] = {
      {"F4 twice", {"key F4", "key F4"}, false},
      {"item 10, then F4", {"answer 5", "answer 10", "key F4"}, false},
      {"F4 twice, then left", {"key F4", "key F4", "click main 204 369", "answer 11", "msgbox ok"}, true},
      {"left, then F4 at the main menu", {"key F4", "click main 204 369", "key F4"}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = run_session(c.script, home, home.path(), {}, test::SessionLimits{20});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    std::size_t shown = 0;
    for (std::size_t at = r.transcript.find(kMenu); at != std::string::npos;
         at = r.transcript.find(kMenu, at + 1))
      ++shown;
    EXPECT_EQ(shown, c.screens) << r.transcript;
    EXPECT_EQ(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]"), c.ended) << r.transcript;
  }
}

// A settings file saved, loaded or not chosen on the settings screen (F4) is no file of
// the job: the main menu shown next still names the job's own file, where the build
// before named the job after the settings file's folder and extension (work/job.DEF),
// the folder later saves of the job were offered in. The settings themselves are saved
// and read as before.
TEST_F(Session, SettingsSavedOrLoadedLeaveTheJobsFile) {
  const fs::path jobs = home.path() / "jobs";
  fs::create_directories(jobs);
  test::write_file(jobs / "job.PRN",
                   "A                     100.0000      200.0000        0.0000 \r\n\x1a\r\n");
  const std::string def = (work() / "KALVORI.DEF").string();
  struct Case {
    const char* what;
    const char* click;  // the menu word clicked on row 20
    std::string dialog;
    const char* status;  // the status line after leaving
  };
  const Case cases[] = {
      {"saved", "click main 60 369", def, "ZD= 2 ZE= 0"},
      {"loaded", "click main 120 369", def, "ZD= 3 ZE= 0"},
      {"dialog cancelled", "click main 60 369", "cancel", "ZD= 2 ZE= 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(def);
    if (std::string(c.what) == "loaded") test::write_file(def, "ZD= 3 \r\n");
    auto r = run({"key F4", c.click, "dialog " + c.dialog, "click main 204 369", "answer 5", "answer"},
                 {(jobs / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::size_t left = r.transcript.rfind(" 1:設定保存  2:設定読込  3:終了 ");
    ASSERT_NE(left, std::string::npos) << r.transcript;
    const std::string after = r.transcript.substr(left);
    EXPECT_TRUE(contains(after, (jobs / "job.PRN").string())) << after;
    EXPECT_FALSE(contains(r.transcript, "job.DEF")) << r.transcript;
    EXPECT_TRUE(contains(after, c.status)) << after;
    EXPECT_EQ(fs::exists(def), c.dialog != "cancel");
  }
}

TEST_F(Session, ZeStepsAndWrapsWithoutLeavingTheMenu) {
  auto r = run({"answer ZE=", "answer ZE=", "answer ZE=", "answer ZE=", "answer ZE="});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  for (const char* s : {"ZE= 1 T=", "ZE= 2 T=", "ZE= 3 T=", "ZE= 4 T="})
    EXPECT_TRUE(contains(r.transcript, s)) << s;
  EXPECT_TRUE(contains(r.screen, "ZE= 0 T=")) << r.screen;
}

TEST_F(Session, NegativeOrOverflowingChoiceIsAskedAgainAndTheMenuStays) {
  // A choice that is no program of the menu (a negative one, one past 13, one beyond the
  // 16-bit range, a word) is told and the program number asked again: no error 5 or 6,
  // and END is taken as usual after it.
  for (const char* choice : {"-1", "-0.5", "-0.4", "-32768", "-1E9", "14", "40000", "1E300", "12abc"}) {
    SCOPED_TRACE(choice);
    auto r = run({std::string("answer ") + choice, "answer 11", "msgbox ok"});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_FALSE(contains(r.transcript, "エラー")) << r.transcript;
    const char* why = std::string(choice) == "12abc" ? " 数値ではありません" : " 1-13 の番号です";
    EXPECT_TRUE(contains(r.transcript, std::string("  プログラムＮＯ=? ") + choice + "\r\n" + why + "\r\n" +
                                           "  プログラムＮＯ=? 11\r\n"))
        << r.transcript;
    EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]")) << r.transcript;
  }
}

// A save into a folder where no file can be made (/proc) ends in a run-time error.
const std::vector<std::string> kFailingSave = {"answer 5", "answer 4", "answer 1", "dialog /proc/x.PRN"};

TEST_F(Session, AnyAnswerAtTheErrorReportGoesOnWithThePointsKept) {
  // Two points typed and not saved; an error report; at its prompt an answer too large
  // for a double, or one written with an exponent, goes on like Enter: the main menu
  // comes back with both points.
  for (const char* answer : {"1E300", "3.5E38", "1D400", "-1D999", "ABC"}) {
    SCOPED_TRACE(answer);
    std::vector<std::string> script = {"answer 5",   "answer 1",   "answer 0",  "answer",     "answer A1",
                                       "answer 100", "answer 200", "answer B2", "answer 110", "answer 210",
                                       "answer",     "answer Q",   "answer"};
    script.insert(script.end(), kFailingSave.begin(), kFailingSave.end());
    script.push_back(std::string("answer ") + answer);
    auto r = run(script);
    // The script ends while the main menu waits.
    EXPECT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_FALSE(contains(r.stderr_text, "untrapped")) << r.stderr_text;
    const std::size_t report = r.transcript.find(" メインメニューに戻ります");
    ASSERT_NE(report, std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find("(2/9999)", report), std::string::npos) << r.transcript;
  }
}

// The mouse calibration answered with no click in the view (typed coordinates, a word,
// Enter): there is no row to measure, which is told; the factor stays and no settings
// file is written.
TEST_F(Session, CalibrationWithNoClickKeepsTheFactor) {
  const std::vector<std::string> answers[] = {{"answer F"}, {"answer 1", "answer 2"}, {"answer"}};
  for (const std::vector<std::string>& typed : answers) {
    SCOPED_TRACE(typed[0]);
    std::vector<std::string> script = {"answer 5", "answer 12"};
    script.insert(script.end(), typed.begin(), typed.end());
    script.push_back("answer");
    auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_FALSE(contains(r.transcript, "エラー")) << r.transcript;
    EXPECT_TRUE(
        contains(r.transcript, " ＋ の中心がクリックされていません（調整率は変えません） [Enter] ? \r\n"))
        << r.transcript;
    EXPECT_FALSE(contains(r.transcript, "調整率を保存しますか")) << r.transcript;
    EXPECT_FALSE(fs::exists(work() / "KALVORI.DEF"));
  }
}

// The report of a job's unreadable lines, put at the start before the main window is laid
// out: the answer is typed on the report's own question row, and every line of the report
// stays whole.
TEST_F(Session, TheReportOfUnreadableLinesKeepsItsRows) {
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                     100.0000        0.0000       10.0000 \r\nB      xx  yy\r\n"
                   "C                       0.0000      200.0000        0.0000 \r\n\x1a\r\n");
  auto r = run({"type abc"}, {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < r.screen.size();) {
    const std::size_t end = std::min(r.screen.find('\n', at), r.screen.size());
    std::string row = r.screen.substr(at, end - at);
    while (!row.empty() && (row.back() == ' ' || row.back() == '\r')) row.pop_back();
    rows.push_back(row);
    at = end + 1;
  }
  auto shown = [&](const std::string& row) { return std::count(rows.begin(), rows.end(), row); };
  EXPECT_EQ(shown(" 読めた所だけ取り込みました [Enter] ? abc"), 1) << r.screen;
  EXPECT_EQ(shown(" 2行目: 数値でない欄を0にしました: xx"), 1) << r.screen;
  EXPECT_EQ(shown(" 2行目: 数値でない欄を0にしました: yy"), 1) << r.screen;
  EXPECT_EQ(shown(" job.PRN に読めない所があります"), 1) << r.screen;
}

TEST_F(Session, EndCancelledAndCloseBoxes) {
  // END cancelled: the menu again. The view's close box does nothing; the main window's
  // asks, Cancel keeps it, OK ends without the END sound.
  auto r = run({"answer 11", "msgbox cancel", "close view", "close nav", "close main", "msgbox cancel",
                "type 1", "close main", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // END's box and the close box each under its own title and icon ("(?)": a question mark,
  // OK and Cancel).
  EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カルボ: 　終了してもいいですか (?)]")) << r.transcript;
  EXPECT_FALSE(contains(r.transcript, "[sound tada.wav]"));
  EXPECT_FALSE(fs::exists(work() / "PRINTR.DAT"));
}

TEST_F(Session, AbortKeyReturnsToTheMenu) {
  auto r = run({"type 12", "key F2", "answer 11", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]"));
}

// The settings screen entered by F4 after a click on a blank of the main menu below the
// settings screen's menu row: typed 1, 2 and 3 choose no action and change nothing, the
// screen is drawn again each time. After a click on a blank of its own menu row a typed 1
// saves.
TEST_F(Session, SettingsScreenTakesNoTypedChoiceFromAClickMadeBeforeIt) {
  const fs::path mine = home.path() / "MINE.DEF";
  auto r = run({"click main 100 545",  // row 30 of the main menu: blank
                "key F4", "answer 1", "answer 2", "answer 3",
                "click main 323 365",  // row 20, column 40: a blank after the menu
                "answer 1", "dialog " + mine.string(),
                "click main 203 365",  // "3:終了"
                "answer 11", "msgbox ok"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // One save dialog, for the typed 1 after the click on the menu row; no open dialog.
  std::size_t dialogs = 0;
  for (std::size_t at = r.transcript.find("[dialog "); at != std::string::npos;
       at = r.transcript.find("[dialog ", at + 1))
    ++dialogs;
  EXPECT_EQ(dialogs, 1u) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "[dialog ﾌｧｲﾙ書込 KALVORI.DEF]")) << r.transcript;
  EXPECT_FALSE(fs::exists(work() / "KALVORI.DEF"));
  EXPECT_TRUE(contains(test::read_file(mine), "ＺＤモード   [ 1 2 3 4 ] ZD= 2 \r\n"));
  // Drawn at the entry, after each of the three typed answers and after the save.
  std::size_t drawn = 0;
  for (std::size_t at = r.transcript.find(" 1:設定保存  2:設定読込  3:終了 "); at != std::string::npos;
       at = r.transcript.find(" 1:設定保存  2:設定読込  3:終了 ", at + 1))
    ++drawn;
  EXPECT_EQ(drawn, 5u) << r.transcript;
  // The program went on at the main menu with the settings it had, and END ended it.
  EXPECT_TRUE(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]")) << r.transcript;
  EXPECT_TRUE(contains(r.screen, "ZD= 2 ZE= 0 T= 1000")) << r.screen;
}

// The traverse menu's column choice with "斜距離" (a height column) runs the program on
// with VV 90 and ZE 3. The user's own settings file (ZE 1, VV 0) is saved from F4, then
// read at the next start: it must hold the user's values, not the forced ones, and a ZE
// set on the settings screen, or read there from a file, while they are forced is kept.
TEST(SettingsSession, SettingsSavedWhileAProgramForcesHeightsKeepTheUsersOwn) {
  const std::string cell_ze_2 = "click main 139 59";  // the "2" of the ZE row
  const std::string save = "click main 11 365", leave = "click main 203 365", load = "click main 107 365";
  const std::string columns[] = {"answer 1", "answer 7", "answer " + test::utf8("斜距離"), "answer"};
  struct Case {
    const char* what;
    std::vector<std::string> steps;  // after the columns are chosen, at the traverse menu
    const char* ze;                  // the ZE and VV rows of the file saved at the end
    const char* vv;
  };
  const Case cases[] = {
      {"saved while forced", {"key F4", save, "dialog DEF", leave, "answer"}, " 1", " 0"},
      // Chosen twice: the second choice (ZE 3 now adds the slope columns) forces again.
      {"forced twice, saved at the main menu",
       {"answer 7", "answer", "answer", "key F4", save, "dialog DEF", leave},
       " 1",
       " 0"},
      {"ZE set while forced, saved at the main menu",
       {"key F4", cell_ze_2, leave, "answer", "key F4", save, "dialog DEF", leave},
       " 2",
       " 0"},
      {"a file read while forced, saved at the main menu",
       {"key F4", load, "dialog OTHER", leave, "answer", "key F4", save, "dialog DEF", leave},
       " 4",
       " 90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path def = home.path() / "work" / "KALVORI.DEF", other = home.path() / "OTHER.DEF";
    test::write_file(def, "ＺＥモード [ 0 1 2 3 4 ] ZE= 1 \r\n鉛直角  水平    [ 0 90 ] VV= 0 \r\n");
    test::write_file(other, "ＺＥモード [ 0 1 2 3 4 ] ZE= 4 \r\n鉛直角  水平    [ 0 90 ] VV= 90 \r\n");
    std::vector<std::string> script(std::begin(columns), std::end(columns));
    for (const std::string& step : c.steps)
      script.push_back(step == "dialog DEF"     ? "dialog " + def.string()
                       : step == "dialog OTHER" ? "dialog " + other.string()
                                                : step);
    script.insert(script.end(), {"answer 11", "msgbox ok"});
    auto r = run_session(script, home, home.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string saved = test::read_file(def);
    EXPECT_TRUE(contains(saved, std::string("ＺＥモード [ 0 1 2 3 4 ] ZE=") + c.ze + " \r\n"))
        << test::utf8(saved);
    EXPECT_TRUE(contains(saved, std::string("鉛直角  水平    [ 0 90 ] VV=") + c.vv + " \r\n"))
        << test::utf8(saved);
  }
}

// "M" at a prompt: without a settings file it switches nothing and the prompt asks again,
// so a click on "11：END" still answers it; after a settings file was read it switches to
// the plain one-line input, which takes no click.
TEST_F(Session, MAtAPromptSwitchesToPlainInputOnlyAfterASettingsFile) {
  for (bool with_file : {false, true}) {
    SCOPED_TRACE(with_file ? "settings file" : "no settings file");
    fs::remove_all(work());
    if (with_file) {
      fs::create_directories(work());
      test::write_file(work() / "KALVORI.DEF", "ＺＤモード   [ 1 2 3 4 ] ZD= 2 \r\n");
    }
    auto r = run({"answer M", "click main 267 95", "msgbox ok"});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(contains(r.transcript, "[msgbox 測量カル: 終了します (i)]"), !with_file) << r.transcript;
  }
}

// The mouse calibration with no settings file yet: the ratio kept (Enter) is written with
// the settings in force into a settings file made for it, read at the next start. The
// cross stands on drawn row r0 (the view's height less 1000: 1681.833); the click on drawn
// row 2112.7 is reported divided by the screen's factor 0.9375, so the ratio is
// 1681.83325195313 / (2112.7 / 0.9375) = 0.74630504743.
TEST_F(Session, AMouseCalibrationKeptWithoutASettingsFileMakesOne) {
  auto r = run({"answer 5", "answer 12", "click view 1000 2112.7", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  ASSERT_TRUE(contains(r.transcript, " 1681.83325195313            2253.54666666667 ")) << r.transcript;
  const std::string def = test::read_file(work() / "KALVORI.DEF");
  EXPECT_EQ(def.rfind("仕事名 ZA$= \r\nＺＤモード   [ 1 2 3 4 ] ZD= 2 \r\n", 0), 0u) << def;
  EXPECT_TRUE(contains(def, "距離丸め [ 10 100 1000 ]  T= 1000 \r\n")) << def;
  EXPECT_TRUE(contains(def, "使用ｴﾃﾞｨﾀ VZ$=NOTEPAD.EXE \r\n")) << def;
  const std::size_t mox = def.find("MOX= .74630504743");
  ASSERT_NE(mox, std::string::npos) << def;
  EXPECT_EQ(def.find("\r\n", mox) + 2, def.size()) << def;
  // The next start reads it: the settings as they were.
  auto again = run({});
  ASSERT_EQ(again.status, 0) << again.stderr_text;
  EXPECT_TRUE(contains(again.screen, "ZD= 2 ZE= 0 T= 1000 (0/9999)")) << again.screen;
}

TEST_F(Session, MissingModalAnswerFailsTheRun) {
  auto r = run({"answer 11"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(r.stderr_text, "msgbox")) << r.stderr_text;
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(SessionInProcess, ErrorReportWithoutHelpFileUsesThePicture) {
  test::TempDir empty_program;
  // A save into /proc: a run-time error.
  test::TestProgram p(
      {"answer 5", "answer 4", "answer 1", "dialog /proc/x.PRN", "answer", "answer 11", "msgbox ok"});
  p.pf.folders.program = empty_program.str();
  int status = run_program(p.k);
  EXPECT_EQ(status, 0);
  const std::string t = test::sjis(p.backend.transcript());
  // The error at some line: "####### ﾃﾞ ##### ﾉ ｴﾗ- ﾒｲﾝﾆﾓﾄﾞﾘﾏｽ".
  std::size_t at = t.find(" ﾉ ｴﾗ- ﾒｲﾝﾆﾓﾄﾞﾘﾏｽ");
  ASSERT_NE(at, std::string::npos) << p.backend.transcript();
  EXPECT_EQ(p.k.work.no_help_file, 1);
}

}  // namespace
}  // namespace kal
