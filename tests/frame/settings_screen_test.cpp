// The settings screen driven by clicks and typed values, its save and load round trip,
// and the mouse calibration's rewrite of the settings file.
#include "frame/settings_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "frame/calibration.h"
#include "frame/frame.h"
#include "frame/settings_file.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// A click on text cell (col, row) of the main window.
std::string click_cell(int col, int row) {
  return "click main " + std::to_string(col * 8 + 3) + " " + std::to_string(row * 18 + 5);
}
const std::string kLeave = click_cell(25, 20);  // "3:終了"
const std::string kSave = click_cell(1, 20);    // "1:設定保存"
const std::string kLoad = click_cell(13, 20);   // "2:設定読込"

struct Screen : ::testing::Test {
  test::TempDir dir;  // files that outlive one program
  std::unique_ptr<test::TestProgram> p;
  Kalvori& start(std::vector<std::string> script) {
    p = test::configured_program(std::move(script));
    Kalvori& k = p->k;
    Work& w = k.work;
    w.mouse_y_factor = 1;
    w.layout_scale = 1;
    w.view_initial_width = 3000;
    w.view_initial_height = 2000;
    w.work_folder = p->home.str();
    w.data_folder = p->home.str();
    set_default_settings(k);
    k.settings.COX = 1;
    return k;
  }
};

TEST_F(Screen, ClicksAndTypedValuesChangeTheRows) {
  Kalvori& k = start({
      click_cell(11, 4),   // "10" in the TN row
      click_cell(2, 5),    // the label of the TZ row: value 0, TZ unchanged
      "answer 100",        // goes to the row clicked last: TZ
      click_cell(2, 3),    // the label of the ZE row sets ZE to 0
      click_cell(20, 11),  // the "-1" of the ZEH row
      kLeave,
  });
  k.settings.ZE = 3;
  k.settings.GAMEN = 2;
  settings_screen(k);
  EXPECT_EQ(k.settings.TN, 10);
  EXPECT_EQ(k.settings.TZ, 100);
  EXPECT_EQ(k.settings.ZE, 0);
  EXPECT_EQ(k.settings.ZEH, -1);
  // Layout 0 while the screen ran; layout 2 again afterwards.
  EXPECT_EQ(k.settings.GAMEN, 2);
  EXPECT_EQ(k.work.input_text, "");
}

// Rows 9 (the window layout, "1" of its brackets at column 19) and 10 (the background,
// "15" at column 20) chosen by a click on the value they hold, then Enter: the values stay
// as they were, as in every other row.
TEST_F(Screen, EnterAfterAClickOnTheHeldValueKeepsIt) {
  for (int row : {9, 10}) {
    SCOPED_TRACE(row);
    Kalvori& k = start({click_cell(row == 9 ? 19 : 20, row), "answer", kLeave});
    k.settings.GAMEN = 1;
    k.settings.RG = 15;
    settings_screen(k);
    // Layout 0 while the screen ran; layout 1 again afterwards.
    EXPECT_EQ(k.settings.GAMEN, 1);
    EXPECT_EQ(k.settings.RG, 15);
  }
}

// A value typed for a row (chosen by a click on a blank of it) is taken only when it is
// one the row lists: a word, a fraction, a negative, 0 or a value past them keeps what
// the row holds and the screen names the reason above its menu; Enter keeps it without
// a word. ZAKE (row 8) asks its own text: the zones 1 to 19, or 0.
TEST_F(Screen, ARowTakesOnlyAValueItListsAndNamesTheReasonOtherwise) {
  struct Case {
    int row;
    double Settings::*field;
    double held;
    const char* typed;
    double after;
    const char* reason;  // null: none shown
  };
  const char* const word = " 数値ではありません";
  const char* const zd = " ZD= は 1 2 3 4 のどれかです";
  const char* const ze = " ZE= は 0 1 2 3 4 のどれかです";
  const char* const zone = " ZAKE= は 0 から 19 までです";
  const char* const cox = " COX= は 1 2 3 4 5 のどれかです";
  const Case cases[] = {
      {2, &Settings::ZD, 2, "X", 2, word},
      {2, &Settings::ZD, 2, "2.5", 2, zd},
      {2, &Settings::ZD, 2, "-1", 2, zd},
      {2, &Settings::ZD, 2, "0", 2, zd},
      {2, &Settings::ZD, 2, "1E300", 2, zd},
      {2, &Settings::ZD, 2, "", 2, nullptr},
      {2, &Settings::ZD, 2, "4", 4, nullptr},
      {3, &Settings::ZE, 3, "X", 3, word},
      {3, &Settings::ZE, 3, "", 3, nullptr},
      {3, &Settings::ZE, 3, "1.5", 3, ze},
      {3, &Settings::ZE, 3, "0", 0, nullptr},
      {4, &Settings::TN, 1000, "7", 1000, " TN= は 10 20 100 1000 のどれかです"},
      {4, &Settings::TN, 1000, "20", 20, nullptr},
      {6, &Settings::T, 1000, "-100", 1000, " T= は 10 20 100 1000 のどれかです"},
      {7, &Settings::VV, 90, "X", 90, word},
      {7, &Settings::VV, 90, "45", 90, " VV= は 0 90 のどれかです"},
      {8, &Settings::ZAKE, 9, "Q", 9, word},
      {8, &Settings::ZAKE, 9, "0.4", 9, zone},
      {8, &Settings::ZAKE, 9, "20", 9, zone},
      {8, &Settings::ZAKE, 9, "12", 12, nullptr},
      {9, &Settings::GAMEN, 1, "5", 1, " GAMEN= は 0 1 2 のどれかです"},
      {10, &Settings::RG, 15, "-15", 15, " RG= は 0 15 のどれかです"},
      {11, &Settings::ZEH, 1, "2", 1, " ZEH= は 1 -1 のどれかです"},
      {13, &Settings::ZEI, -1, "0.4", -1, " ZEI= は 1 -1 のどれかです"},
      {16, &Settings::COX, 1, "-3", 1, cox},
      {16, &Settings::COX, 1, "9", 1, cox},
      {16, &Settings::COX, 1, "1.5", 1, cox},
      {16, &Settings::COX, 1, "3", 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.typed);
    std::vector<std::string> script = {click_cell(50, c.row)};
    if (c.row == 8) script.push_back("answer");  // the menu's answer, then the row's own
    script.push_back(std::string("answer ") + c.typed);
    // The zone row has a question of its own: a refused answer is told there and the
    // zone asked again (Enter keeps it).
    const bool asked_again = c.row == 8 && c.reason;
    if (asked_again) script.push_back("answer");
    script.push_back(kLeave);
    Kalvori& k = start(script);
    k.settings.*c.field = c.held;
    settings_screen(k);
    EXPECT_EQ(k.settings.*c.field, c.after);
    const std::string t = p->backend.transcript();
    // The reason stands on the line above the menu of the screen drawn next.
    const std::string menu = test::utf8(" 1:設定保存  2:設定読込  3:終了 ");
    if (asked_again) {
      EXPECT_TRUE(test::contains(t, test::utf8(c.reason) + "\r\n")) << t;
      EXPECT_FALSE(test::contains(t, test::utf8(c.reason) + "\r\n" + menu)) << t;
    } else if (c.reason) {
      EXPECT_TRUE(test::contains(t, test::utf8(c.reason) + "\r\n" + menu)) << t;
    } else {
      EXPECT_FALSE(test::contains(t, test::utf8(" は "))) << t;
      EXPECT_FALSE(test::contains(t, test::utf8(word))) << t;
    }
  }
}

// A click on a row's label chooses the row without a word (its value 0 is taken only
// where the row lists 0); a value typed after it that the row does not list is named.
TEST_F(Screen, AClickOnALabelChoosesTheRowWithoutAWord) {
  Kalvori& k = start({click_cell(2, 5), "answer 7", click_cell(2, 5), click_cell(2, 3), kLeave});
  k.settings.TZ = 100;
  k.settings.ZE = 3;
  settings_screen(k);
  EXPECT_EQ(k.settings.TZ, 100);
  EXPECT_EQ(k.settings.ZE, 0);
  const std::string& t = p->backend.transcript();
  const std::string why = test::utf8(" TZ= は 10 20 100 1000 のどれかです");
  const std::size_t at = t.find(why);
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_EQ(t.find(why, at + 1), std::string::npos) << t;  // the clicks said nothing
}

// A menu choice past every item (1E300, after a click on the menu row) is none of them:
// the screen is drawn again, and 3 then leaves.
TEST_F(Screen, AChoicePastEveryItemDrawsTheScreenAgain) {
  Kalvori& k = start({click_cell(40, 20), "answer 1E300", kLeave});
  k.settings.TZ = 100;
  settings_screen(k);
  EXPECT_EQ(k.settings.TZ, 100);
  const std::string menu = test::utf8(" 1:設定保存  2:設定読込  3:終了 ");
  const std::string& t = p->backend.transcript();
  EXPECT_NE(t.find(menu, t.find(menu) + 1), std::string::npos) << t;
}

// After a click on the menu row an answer is an item only when it is 1, 2 or 3 itself:
// "3abc" and "1,234.5" are no number and asked again, "2.6" is none of the items and
// named on the screen drawn next; the screen stays (no save dialog, not left), and a
// click on the "10" of the TN row then sets TN.
TEST_F(Screen, AMenuChoiceIsOneOfItsItemsWhole) {
  Kalvori& k =
      start({click_cell(40, 20), "answer 3abc", "answer 2.6", "answer 1,234.5", click_cell(11, 4), kLeave});
  settings_screen(k);
  EXPECT_EQ(k.settings.TN, 10);
  const std::string t = test::sjis(p->backend.transcript());
  const std::string menu = " 1:設定保存  2:設定読込  3:終了 ? ";
  EXPECT_TRUE(test::contains(t, menu + "3abc\r\n 数値ではありません\r\n" + menu)) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, menu + "1,234.5\r\n 数値ではありません\r\n" + menu)) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, " 示された番号を入れて下さい\r\n 1:設定保存")) << test::utf8(t);
}

TEST_F(Screen, RowsShowTheChosenValueInsideTheBrackets) {
  Kalvori& k = start({kLeave});
  settings_screen(k);
  (void)k;
  // Row 4 before leaving: "座標丸め [ 10 100 1000 ] TN= 1000 " (the screen is cleared on
  // leaving, so the transcript keeps it).
  EXPECT_NE(p->backend.transcript().find(test::utf8("座標丸め [ 10 100 1000 ] TN= 1000 ")),
            std::string::npos);
  EXPECT_NE(p->backend.transcript().find(test::utf8(" 1:設定保存  2:設定読込  3:終了 ")), std::string::npos);
}

TEST_F(Screen, TypedNumberGoesToTheRowNotTheMenu) {
  Kalvori& k = start({click_cell(2, 2), "answer 1", kLeave});
  k.settings.ZD = 2;
  settings_screen(k);
  EXPECT_EQ(k.settings.ZD, 1);  // no save dialog was shown
}

TEST_F(Screen, TypedValuesGoToTheRowClickedOnThisScreen) {
  // A click made before the screen was entered chooses no row: typed 1, 2 and 3 then
  // change nothing (no dialog, the screen stays) and the screen is drawn again. A typed
  // value goes to the row clicked last, as often as it is typed; after a click on a blank
  // of the menu row a typed 1 saves.
  const fs::path file = dir.path() / "MINE.DEF";
  Kalvori& k = start({"answer 1", "answer 2", "answer 3", click_cell(2, 5), "answer 100", "answer 10",
                      click_cell(40, 20), "answer 1", "dialog " + file.string(), kLeave});
  k.work.click_row = 25;  // a click on another screen, below the menu row
  const std::size_t drawn = p->backend.transcript().size();
  settings_screen(k);
  EXPECT_EQ(k.settings.TZ, 10);
  EXPECT_EQ(k.work.input_text, "");
  EXPECT_NE(test::read_file(file).find("標高丸め [ 10 100 1000 ] TZ= 10 \r\n"), std::string::npos);
  // Drawn at the entry and after each answer but the last: the three typed choices, the
  // click on the TZ label (value 0: TZ kept), 100, 10 and the save.
  const std::string menu = test::utf8(" 1:設定保存  2:設定読込  3:終了 ");
  std::size_t times = 0;
  for (std::size_t at = p->backend.transcript().find(menu, drawn); at != std::string::npos;
       at = p->backend.transcript().find(menu, at + 1))
    ++times;
  EXPECT_EQ(times, 8u);
  EXPECT_EQ(k.work.click_row, 25);  // the caller's last click is given back
}

TEST_F(Screen, F4AtAPromptGivesTheQuestionBackUnanswered) {
  // F4 while "X=" waits, with part of an answer typed; "3:終了" leaves the screen. The question
  // stands again on its row, waiting, and takes the next answer.
  Kalvori& k = start({"type 12", "key F4", kLeave, "answer 45.5"});
  k.settings.GAMEN = 2;
  k.pf.print("前の行", nl);
  k.pf.print("X=");
  k.work.help_topic = 42;
  prompt_number(k);
  EXPECT_EQ(k.work.input_text, "45.5");
  EXPECT_DOUBLE_EQ(k.work.input_value, 45.5);
  EXPECT_EQ(k.work.help_topic, 42);
  EXPECT_EQ(k.settings.GAMEN, 2);
  EXPECT_EQ(k.pf.screen.row_text(0).substr(0, 6), "前の行");
  EXPECT_EQ(k.pf.screen.row_text(1).substr(0, 9), "X=? 45.5 ");
  EXPECT_EQ(k.pf.screen.row_text(1).find("12"), std::string::npos);
  EXPECT_EQ(k.pf.screen.cursor_row(), 2);
}

TEST_F(Screen, SaveAndLoadRoundTripKeepsAPathWithSlashes) {
  fs::path file = dir.path() / "MINE.DEF";
  Kalvori& k2 = start({kSave, "dialog " + file.string(), kLoad, "dialog " + file.string(), kLeave});
  k2.settings.VZ = "/usr/local/bin/my editor";
  k2.settings.VX = "/opt/cad/bin/cad";
  k2.settings.ZAKE = 9;
  k2.settings.ZA = "JOB";
  settings_screen(k2);
  std::string text = test::read_file(file);
  EXPECT_NE(text.find("使用ｴﾃﾞｨﾀ VZ$=/usr/local/bin/my editor \r\n"), std::string::npos) << test::utf8(text);
  EXPECT_NE(text.find("使用CAD VX$=/opt/cad/bin/cad \r\n"), std::string::npos);
  EXPECT_NE(text.find("座標系  ZAKE= 9 \r\n"), std::string::npos);
  EXPECT_EQ(k2.settings.VZ, "/usr/local/bin/my editor");
  EXPECT_EQ(k2.settings.VX, "/opt/cad/bin/cad");
  EXPECT_EQ(k2.settings.ZAKE, 9);
  EXPECT_EQ(k2.settings.ZA, "JOB");

  // Loaded into a program with other settings, the file gives them back.
  Kalvori& k3 = start({kLoad, "dialog " + file.string(), kLeave});
  k3.settings.VZ = "x";
  k3.settings.ZAKE = 1;
  settings_screen(k3);
  EXPECT_EQ(k3.settings.VZ, "/usr/local/bin/my editor");
  EXPECT_EQ(k3.settings.VX, "/opt/cad/bin/cad");
  EXPECT_EQ(k3.settings.ZAKE, 9);
}

// A multi-angle section runs with ZE 3 and gives the user's ZE back at its end: a file
// saved meanwhile holds the user's ZE, and a ZE typed on the screen is the one given back.
TEST_F(Screen, SettingsSavedDuringAMultiAngleSectionKeepTheUsersZe) {
  const fs::path file = dir.path() / "MINE.DEF";
  Kalvori& k = start({kSave, "dialog " + file.string(), click_cell(17, 3), kLeave});  // "2" of the ZE row
  k.work.section_profile_mode = 1;
  k.work.saved_ze = 1;
  k.settings.ZE = 3;
  settings_screen(k);
  EXPECT_NE(test::read_file(file).find("ＺＥモード [ 0 1 2 3 4 ] ZE= 1 \r\n"), std::string::npos)
      << test::utf8(test::read_file(file));
  EXPECT_EQ(k.settings.ZE, 2);
  EXPECT_EQ(k.work.saved_ze, 2);
}

TEST_F(Screen, CalibrationKeepsEveryLineOfTheSettingsFile) {
  struct Case {
    std::string before, after;
  } cases[] = {
      {"A= 1 \r\nMOX= 1.25 \r\nB= 2 \r\nC= 3 \r\n", "A= 1 \r\nMOX= 1.0625 \r\nB= 2 \r\nC= 3 \r\n"},
      {"A= 1 \r\nB= 2 \r\n", "A= 1 \r\nB= 2 \r\nMOX= 1.0625 \r\n"},
      {"A= 1 \r\nB= 2", "A= 1 \r\nB= 2\r\nMOX= 1.0625 \r\n"},
      // A row is known by its key: a path holding "MOX=" is another key's value.
      {"EDITOR VZ$=/opt/MOX=1/ed \r\nMOX= 1.25 \r\n", "EDITOR VZ$=/opt/MOX=1/ed \r\nMOX= 1.0625 \r\n"},
  };
  for (const Case& c : cases) {
    Kalvori& k = start({});
    fs::path def = p->home.path() / "KALVORI.DEF";
    test::write_file(def, c.before);
    k.work.mouse_y_factor = 1.0625;
    EXPECT_TRUE(store_mouse_factor(k));
    EXPECT_EQ(test::read_file(def), c.after);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(p->home.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
  }
}

// A settings file a team shares (0664 of the team's group): the stored ratio leaves it so,
// as a save leaves a job's files.
TEST_F(Screen, CalibrationKeepsTheSettingsFilesModeAndGroup) {
  Kalvori& k = start({});
  fs::path def = p->home.path() / "KALVORI.DEF";
  test::write_file(def, "A= 1 \r\n");
  const gid_t team = ::geteuid() == 0 ? 65531 : ::getegid();
  ASSERT_EQ(::chown(def.c_str(), static_cast<uid_t>(-1), team), 0);
  ASSERT_EQ(::chmod(def.c_str(), 0664), 0);
  k.work.mouse_y_factor = 1.0625;
  EXPECT_TRUE(store_mouse_factor(k));
  struct stat st;
  ASSERT_EQ(::stat(def.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(st.st_gid, team);
  EXPECT_EQ(test::read_file(def), "A= 1 \r\nMOX= 1.0625 \r\n");
}

TEST_F(Screen, CalibrationMeasuresTheRatioAndStoresIt) {
  Kalvori& k = start({"click view 1000 470", "answer"});
  test::write_file(p->home.path() / "KALVORI.DEF", "ZD= 2 \r\n");
  k.work.view_height_px = 1500;
  k.work.view_half_height = 750;
  k.work.view_width_px = 2000;
  k.work.view_half_width = 1000;
  k.work.read_line = "X=";
  k.work.y_text = "Y=";
  k.pf.files.open(p->home.str() + "PRINTR.DAT", FileMode::Output, 5);  // the results file
  try {
    calibrate_mouse(k);
    FAIL();
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::RepeatLastProgram);
  }
  // Row 500 drawn, row 470 reported.
  EXPECT_DOUBLE_EQ(k.work.mouse_y_factor, 500.0 / 470.0);
  std::string text = test::read_file(p->home.path() / "KALVORI.DEF");
  EXPECT_EQ(text.substr(0, 8), "ZD= 2 \r\n");
  EXPECT_EQ(text.substr(8, 5), "MOX= ");
  // The calibration is in force from now on: a settings save writes it again.
  EXPECT_DOUBLE_EQ(k.settings.MOX, 500.0 / 470.0);
}

// Every value the settings screen takes comes back from the file it saves: programs'
// paths of any length the file dialog gives (with blanks, double-byte folder names, and
// key texts inside them), and the mouse calibration.
TEST_F(Screen, EverySettingSavedComesBackWhole) {
  const std::string long_folder = "/home/surveyor/" + std::string(100, 'a') + "/my tools/";
  struct Case {
    std::string vz, vx;
  } cases[] = {
      {"/usr/bin/ed", "/opt/cad"},
      // 134 bytes, and one of 300 with double-byte folders.
      {long_folder + "editor.bin", long_folder + "cad"},
      {"/home/測量/" + std::string(270, 'x') + "/編集", "/home/測量/図面/cad"},
      // Paths holding the texts of other keys set none of them.
      {"/opt/VX$=x/MOX=1.5/ZD=4/ed", "/opt/VZ$=y/COX=3/cad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vz);
    const fs::path file = dir.path() / "MINE.DEF";
    fs::remove(file);
    // Saved and loaded by the screen's items 1 and 2 (a path this long takes more than a
    // screen row, so the items are called rather than clicked).
    Kalvori& k = start({"dialog " + file.string()});
    k.settings.VZ = c.vz;
    k.settings.VX = c.vx;
    k.settings.ZD = 3;
    k.settings.COX = 2;
    save_settings(k);
    Kalvori& back = start({"dialog " + file.string()});
    load_settings(back);
    EXPECT_EQ(back.settings.VZ, c.vz);
    EXPECT_EQ(back.settings.VX, c.vx);
    EXPECT_EQ(back.settings.ZD, 3);
    EXPECT_EQ(back.settings.COX, 2);
    EXPECT_EQ(back.settings.MOX, 0);
  }
}

// A calibration stored in the settings file stays there through a later settings save:
// one made in this run, and one the file holds from another run.
TEST_F(Screen, ASettingsSaveKeepsTheCalibration) {
  for (const bool this_run : {true, false}) {
    SCOPED_TRACE(this_run);
    Kalvori& k = start({kSave, "dialog " + (dir.path() / "KALVORI.DEF").string(), "msgbox ok", kLeave});
    k.work.work_folder = dir.str();
    const fs::path def = dir.path() / "KALVORI.DEF";
    test::write_file(def, "ZD= 2 \r\n");
    if (this_run) {
      k.work.mouse_y_factor = 1.0625;
      ASSERT_TRUE(store_mouse_factor(k));
    } else {
      test::write_file(def, "ZD= 2 \r\nMOX= 1.0625 \r\n");
    }
    settings_screen(k);
    const std::string text = test::read_file(def);
    EXPECT_NE(text.find("\r\nMOX= 1.0625 \r\n"), std::string::npos) << test::utf8(text);
    Kalvori& back = start({kLoad, "dialog " + def.string(), kLeave});
    settings_screen(back);
    EXPECT_EQ(back.settings.MOX, 1.0625);
  }
}

TEST_F(Screen, OutsideProgramsGetTheFileNameWhole) {
  Kalvori& k = start({"msgbox ok"});
  const Sjis odd = p->home.str() + "a b \"q\" x.y.prn";
  std::vector<std::string> argv = outside_program_command(k, "NOTEPAD.EXE", odd);
  ASSERT_EQ(argv.size(), 3u);
  EXPECT_EQ(argv[0], "gedit");
  EXPECT_EQ(argv[1], "--wait");
  EXPECT_EQ(argv[2], odd);
  // The explorer's folder prefix is dropped; a path is run as it stands.
  argv = outside_program_command(k, "EXPLORER.EXE", "/n,/e,/data/job/");
  EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", "/data/job/"}));
  argv = outside_program_command(k, "/opt/cad/bin/cad", "/d/x.dxf");
  EXPECT_EQ(argv, (std::vector<std::string>{"/opt/cad/bin/cad", "/d/x.dxf"}));
  // Not mapped: error 63.
  EXPECT_TRUE(outside_program_command(k, "C:\\Program Files\\TKY2JGD\\tky2jgd.exe", "x").empty());
  try {
    run_outside_program(k, "TKY2JGD.EXE", "x", true);
    FAIL();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 63);
  }
  // A job file deep in folders is handed over whole: no limit on the command's length.
  const Sjis deep = p->home.str() + std::string(150, 'd') + "/JOB.PRN";
  run_outside_program(k, "NOTEPAD.EXE", deep, true);
  EXPECT_NE(p->backend.transcript().find("[run gedit \"--wait\" \"" + deep + "\" (waited)]"),
            std::string::npos)
      << p->backend.transcript();
  EXPECT_TRUE(fs::exists(p->home.path() / "windows" / "programs.ini") ||
              fs::exists(fs::path(k.pf.folders.windows) / "programs.ini"));
}

TEST_F(Screen, AMissingOutsideProgramSaysWhichAndWhereItIsSet) {
  // The user is told which program is missing and where it is chosen; the program goes
  // on as before (error 63, passed over by the main handler).
  struct Case {
    Sjis program;
    const char* ini_line;  // programs.ini's line for NOTEPAD.EXE
    std::vector<std::string> said;
  } cases[] = {
      {"NOTEPAD.EXE",
       "NOTEPAD.EXE=/nowhere/editor --wait",
       {"/nowhere/editor が見つかりません", "windows/programs.ini の NOTEPAD.EXE="}},
      {"NOTEPAD.EXE",
       "NOTEPAD.EXE=",
       {"NOTEPAD.EXE が設定されていません", "windows/programs.ini の NOTEPAD.EXE="}},
      {"/nowhere/my editor", "", {"/nowhere/my editor が見つかりません", "使用ｴﾃﾞｨﾀ VZ$"}},
  };
  for (const Case& c : cases) {
    Kalvori& k = start({"msgbox ok"});
    const std::string ini = test::utf8(k.pf.folders.windows + "programs.ini");
    test::write_file(ini, std::string(c.ini_line) + "\r\n");
    k.settings.VZ = c.program;
    k.pf.rt.arm(ErrorHandler::Main);
    run_outside_program(k, k.settings.VZ, p->home.str() + "JOB.PRN", true);
    const std::string& said = p->backend.transcript();
    EXPECT_NE(said.find(test::utf8("[msgbox 外部プログラム: ")), std::string::npos) << said;
    for (const std::string& part : c.said)
      EXPECT_NE(said.find(test::utf8(part)), std::string::npos) << test::utf8(part) << "\n" << said;
  }
}

TEST_F(Screen, ProgramsIniIsReadLineByLineWhateverItsLineEnds) {
  // The file as any editor may leave it: LF, CR LF or CR line ends, a byte-order mark
  // before the first line, blank lines and blanks after a value. Every line names its
  // own program; the blank ones name none.
  struct Case {
    const char* what;
    const char* bom;
    const char* end;
  } cases[] = {
      {"LF", "", "\n"}, {"CR LF", "", "\r\n"}, {"CR", "", "\r"}, {"mark and LF", "\xEF\xBB\xBF", "\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kalvori& k = start({});
    const std::string e = c.end;
    test::write_file(test::utf8(k.pf.folders.windows + "programs.ini"),
                     std::string(c.bom) + "NOTEPAD.EXE=/opt/ed/bin/ed --wait  " + e + e + "; a comment" + e +
                         "  " + e + "EXCEL.EXE=calc\t" + e + "EXPLORER.EXE=" + e);
    EXPECT_EQ(outside_program_command(k, "NOTEPAD.EXE", "/d/a.prn"),
              (std::vector<std::string>{"/opt/ed/bin/ed", "--wait", "/d/a.prn"}));
    EXPECT_EQ(outside_program_command(k, "EXCEL.EXE", "/d/a.csv"),
              (std::vector<std::string>{"calc", "/d/a.csv"}));
    EXPECT_TRUE(outside_program_command(k, "EXPLORER.EXE", "/d/").empty());
    EXPECT_TRUE(outside_program_command(k, "TKY2JGD.EXE", "/d/").empty());
  }
}

TEST_F(Screen, ProgramsIniNamesJapaneseFoldersInUtf8OrShiftJis) {
  // An editor under a Japanese folder with a blank in its name, as gedit, vim or nano
  // save the file (UTF-8, no mark), as a Windows editor may (with the mark) and as the
  // program itself writes text (Shift-JIS): each starts the editor by its whole path.
  // (This file's literals are Shift-JIS; the disk's names are UTF-8.)
  struct Case {
    const char* what;
    std::string (*encode)(const std::string& sjis);
  } cases[] = {
      {"UTF-8", [](const std::string& s) { return test::utf8(s); }},
      {"UTF-8 with the mark", [](const std::string& s) { return "\xEF\xBB\xBF" + test::utf8(s); }},
      {"Shift-JIS", [](const std::string& s) { return s; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kalvori& k = start({});
    const Sjis editor = p->home.str() + "ツール 類/編集";
    fs::create_directories(test::utf8(p->home.str() + "ツール 類"));
    test::write_file(test::utf8(editor), "#!/bin/sh\n");
    fs::permissions(test::utf8(editor), fs::perms::owner_all);
    test::write_file(test::utf8(k.pf.folders.windows + "programs.ini"),
                     c.encode("; 測量用の設定\nNOTEPAD.EXE=\"" + editor + "\" --wait\n"));
    const Sjis job = p->home.str() + "現場.PRN";
    EXPECT_EQ(outside_program_command(k, "NOTEPAD.EXE", job),
              (std::vector<std::string>{editor, "--wait", job}));
    EXPECT_TRUE(outside_program_installed(k, "NOTEPAD.EXE"));
    k.pf.rt.arm(ErrorHandler::Main);
    run_outside_program(k, "NOTEPAD.EXE", job, true);
    EXPECT_NE(
        p->backend.transcript().find(test::utf8("[run " + editor + " \"--wait\" \"" + job + "\" (waited)]")),
        std::string::npos)
        << p->backend.transcript();
  }
}

TEST_F(Screen, EditJobFileLowersAndRaisesTheWindows) {
  fs::path job = dir.path() / "a.b c.prn";
  test::write_file(job, "x\r\n");
  Kalvori& k2 = start({"dialog " + job.string()});
  k2.work.file_extension = ".PRN";
  k2.settings.VZ = "NOTEPAD.EXE";
  edit_job_file(k2);
  EXPECT_NE(p->backend.transcript().find("[run gedit \"--wait\" \"" + job.string() + "\" (waited)]"),
            std::string::npos)
      << p->backend.transcript();
  EXPECT_TRUE(p->backend.topmost(Win::Main));
}

}  // namespace
}  // namespace kal
