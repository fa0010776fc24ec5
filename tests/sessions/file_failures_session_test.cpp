// Whole sessions in which a file or folder cannot be deleted or made current: the user is
// told which one and why, in words, never by a bare error number.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::run_session;

const std::string kJob = "A1                    100.0000      200.0000        0.0000 \r\n\x1a\r\n";

struct FileFailuresSession : ::testing::Test {
  test::TempDir home;
  fs::path work() const { return home.path() / "work"; }
  // jobs/job.PRN, and a datum tool that removes the folder of the file it is given (the
  // job's folder, where its input is written): the folder, to read the job from.
  fs::path job_folder_the_datum_tool_removes() {
    const fs::path jobs = home.path() / "jobs";
    fs::create_directories(jobs);
    test::write_file(jobs / "job.PRN", kJob);
    const fs::path remover = home.path() / "remove-job-folder.sh";
    test::write_file(remover, "#!/bin/sh\nrm -rf \"$(dirname \"$1\")\"\n");
    fs::permissions(remover, fs::perms::owner_all);
    fs::create_directories(home.path() / "windows");
    test::write_file(home.path() / "windows" / "programs.ini", "TKY2JGD.EXE=" + remover.string() + "\n");
    return jobs;
  }
};

// The work files the program deletes as it ends, put there as a named pipe and as a
// folder: each is named in a box with the reason, and the program ends all the same, at
// END (where the build before reported a bare "error 55" and went back to the menu) and
// at the close box.
TEST_F(FileFailuresSession, WorkFilesThatCannotBeDeletedAreNamedAndTheProgramEnds) {
  const struct Road {
    const char* what;
    std::vector<std::string> script;
    bool tada;
  } roads[] = {
      {"END", {"answer 11", "msgbox ok", "msgbox ok", "msgbox ok"}, true},
      {"close box", {"close main", "msgbox ok", "msgbox ok", "msgbox ok"}, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    fs::remove_all(work());
    fs::create_directories(work() / "K.DXF");
    ASSERT_EQ(::mkfifo((work() / "K.csv").c_str(), 0600), 0);
    test::write_file(work() / "PRINTR.DAT", "OLD RESULTS\r\n");
    test::write_file(home.path() / "job.PRN", kJob);
    auto r = run_session(road.script, home, home.path(), {(home.path() / "job.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string told = "[msgbox 測量カルボ: 作業ファイルを削除できませんでした。";
    EXPECT_TRUE(contains(r.transcript, told + "名前付きパイプ（FIFO）なので削除できません: " +
                                           (work() / "K.csv").string() + "]"))
        << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, told + "フォルダなのでファイルとして削除できません: " +
                                           (work() / "K.DXF").string() + "]"))
        << test::utf8(r.transcript);
    EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_EQ(contains(r.transcript, "[sound tada.wav]"), road.tada) << test::utf8(r.transcript);
    // The file that could be deleted is gone; the others stay as they were.
    EXPECT_FALSE(fs::exists(work() / "PRINTR.DAT"));
    EXPECT_TRUE(fs::is_fifo(work() / "K.csv"));
    EXPECT_TRUE(fs::is_directory(work() / "K.DXF"));
  }
}

// The job's folder removed while the job is open (here by the datum tool run first, which
// then leaves no output): the next datum conversion names the folder, writes and runs
// nothing and leaves the points, where the build before wrote into no folder and reported
// "error 57, file not open".
TEST_F(FileFailuresSession, ADatumConversionAfterTheJobsFolderWentNamesTheFolder) {
  const fs::path jobs = job_folder_the_datum_tool_removes();
  const std::string saved = (home.path() / "out.PRN").string();
  auto r = run_session({"answer 7", "execute", "answer 11", "answer", "answer 7", "answer 11", "answer",
                        "answer 5", "answer 4", "answer 1", "dialog " + saved},
                       home, home.path(), {(jobs / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  ASSERT_FALSE(fs::exists(jobs));
  // From the second conversion on (the menu answered 11; the first conversion, left with
  // no output, is told and shows the menu again).
  const std::string menu = "11:日本測地2000 ? 11";
  const std::size_t second = r.transcript.find(menu, r.transcript.find(menu) + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string after = r.transcript.substr(second, r.transcript.find(menu, second + 1) - second);
  EXPECT_TRUE(contains(after, std::string(" フォルダがありません: ") + jobs.string())) << test::utf8(after);
  EXPECT_TRUE(contains(after, " 座標は変更しません。")) << test::utf8(after);
  EXPECT_FALSE(contains(after, "行でエラー")) << test::utf8(after);
  // The point is where it was read.
  EXPECT_EQ(test::read_file(saved), kJob);
}

// The settings saved on the settings screen (F4) after the job's folder went: the dialog
// opened in the work folder, the settings are saved, and the folder the run was in, which
// it cannot go back to, is named, where the build before said nothing.
TEST_F(FileFailuresSession, ASettingsSaveNamesTheJobsFolderItCannotGoBackTo) {
  const fs::path jobs = job_folder_the_datum_tool_removes();
  const std::string def = (work() / "MINE.DEF").string();
  auto r = run_session({"answer 7", "execute", "answer 11", "answer", "key F4", "click main 60 369",
                        "dialog " + def, "click main 204 369", "answer 99"},
                       home, home.path(), {(jobs / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  ASSERT_FALSE(fs::exists(jobs));
  EXPECT_TRUE(fs::exists(def));
  EXPECT_TRUE(contains(r.transcript, " フォルダがありません: " + jobs.string())) << test::utf8(r.transcript);
}

// 座標管理 8 (TXT読込) takes the ".TXT" book of the chosen name: where there is none (the
// user chose the job's point file, which has no book beside it, or a folder stands there),
// the book is named and the results file stays, where the build before said nothing.
TEST_F(FileFailuresSession, ABookThatIsNotThereIsNamedAtTheTextRead) {
  const fs::path jobs = home.path() / "jobs";
  fs::create_directories(jobs / "folder.TXT");
  test::write_file(jobs / "job.PRN", kJob);
  test::write_file(jobs / "folder.PRN", kJob);
  test::write_file(jobs / "book.PRN", kJob);
  // (Over 100 bytes, so that the result menu offers it and the main menu keeps it.)
  const std::string book = std::string(120, '=') + "\r\nTHE BOOK\r\n";
  test::write_file(jobs / "book.TXT", book);
  const struct Case {
    const char* chosen;
    std::string told;  // "" where the book is read
  } cases[] = {
      {"job.PRN", " ファイルがありません: " + (jobs / "job.TXT").string()},
      {"folder.PRN", " フォルダなのでファイルとして使えません: " + (jobs / "folder.TXT").string()},
      {"book.PRN", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    fs::remove_all(work());
    auto r = run_session({"answer 5", "answer 8", "dialog " + (jobs / c.chosen).string()}, home, home.path(),
                         {(jobs / "job.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    if (!c.told.empty()) {
      EXPECT_TRUE(contains(r.transcript, c.told)) << test::utf8(r.transcript);
      EXPECT_EQ(test::read_file(work() / "PRINTR.DAT"), "");
    } else {
      EXPECT_FALSE(contains(r.transcript, "ファイルがありません")) << test::utf8(r.transcript);
      EXPECT_EQ(test::read_file(work() / "PRINTR.DAT"), book);
    }
  }
}

// The TXT read left at its dialog keeps the results file open: the coordinate print-out
// that follows writes to it and the main menu follows, where the build before had closed
// it and stopped on "error 57" (file not open). The main menu shows the job as job.PRN
// still, not as job.TXT.
TEST_F(FileFailuresSession, ATextReadLeftAtItsDialogKeepsTheResultsFileOpen) {
  const fs::path jobs = home.path() / "jobs";
  fs::create_directories(jobs);
  test::write_file(jobs / "job.PRN", kJob);
  auto r = run_session({"answer 5", "answer 8", "dialog cancel", "answer 3", "answer 1", "answer", "answer"},
                       home, home.path(), {(jobs / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  const std::size_t printed = r.transcript.find("ﾏｰｸ  ｺｰﾄﾞ ? ");
  ASSERT_NE(printed, std::string::npos) << test::utf8(r.transcript);
  const std::string after = r.transcript.substr(printed);
  EXPECT_TRUE(contains(after, (jobs / "job.PRN").string() + "\r\n")) << test::utf8(after);
  EXPECT_TRUE(contains(after, "プログラムＮＯ=")) << test::utf8(after);
  EXPECT_FALSE(contains(r.transcript, "job.TXT\r\n")) << test::utf8(r.transcript);
}

// A run started from a folder whose path is past the 260 bytes the program's names may
// take, or with a home whose work files' paths would be: the run says so, naming the
// folder, and does not start (the build before aborted with an uncaught error, or ended on
// "error 55" with no file named).
TEST_F(FileFailuresSession, AFolderTooDeepForTheProgramsNamesIsNamedAtTheStart) {
  const fs::path deep = home.path() / std::string(150, 'd') / std::string(120, 'e');
  fs::create_directories(deep);
  auto r = run_session({"answer 11", "msgbox ok"}, home, deep);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.stderr_text, "the start folder's path is longer than 260 bytes: " + deep.string()))
      << r.stderr_text;

  // A home of 261 bytes: its work folder is past the limit by itself.
  const fs::path long_home = home.path() / std::string(120, 'h') / std::string(140 - home.str().size(), 'i');
  fs::create_directories(long_home);
  r = test::run_session_in({"answer 11", "msgbox ok"}, long_home, home.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.stderr_text,
                       "the work folder's path is too long for its files' paths to fit in 260 bytes: " +
                           long_home.string() + "/work/"))
      << r.stderr_text;
}

// A save into a folder that is not there: every save road's dialog names the folder and is
// shown again (here answered into a folder that is there), where the build before went on
// into the missing folder and ended in "error 57, file not open".
TEST_F(FileFailuresSession, ASaveIntoAFolderThatIsNotThereNamesItAndAsksAgain) {
  const fs::path missing = home.path() / "nosuch", out = home.path() / "out";
  const std::string book =
      "\r\n*ST1              BS1                1.500\r\n"
      "'  25.500  90.0000 120.0000  1.500 P1       \r\n";
  struct Road {
    const char* what;
    std::vector<std::string> before;  // up to the save dialog
    std::string file;                 // the file the dialog is answered with
    std::vector<std::string> after;   // the answers after the dialog
  };
  const std::vector<Road> roads = {
      {"job save", {"answer 5", "answer 4", "answer 1"}, "x.PRN", {}},
      {"SIMA save", {"answer 5", "answer 5", "answer 1"}, "x.SIM", {}},
      {"alignment", {"answer 3", "answer 7", "answer 1"}, "x.RSN", {}},
      {"field book",
       {"answer 10", "answer 6", "answer 2", "dialog " + (home.path() / "J.Y").string(), "answer 6",
        "answer 1"},
       "x.Y",
       {}},
      {"DXF", {"answer 9", "answer 6"}, "x.DXF", {"answer", "answer", "answer"}},
      {"settings", {"key F4", "click main 11 365"}, "x.DEF", {}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    fs::remove_all(out);
    fs::create_directories(out);
    test::write_file(home.path() / "J.PRN",
                     "K1                     10.0000       20.0000        0.0000 10\r\n"
                     "K2                     40.0000       50.0000        0.0000 10\r\n\x1a\r\n");
    test::write_file(home.path() / "J.Y", book);
    std::vector<std::string> script = road.before;
    script.push_back("dialog " + (missing / road.file).string());
    script.push_back("dialog " + (out / road.file).string());
    script.insert(script.end(), road.after.begin(), road.after.end());
    script.insert(script.end(), {"answer", "answer"});
    auto r = run_session(script, home, home.path(), {(home.path() / "J.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, "フォルダがありません: " + missing.string()))
        << test::utf8(r.transcript);
    EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(fs::exists(out / road.file)) << test::utf8(r.transcript);
  }
}

// The mouse calibration after the job was saved as a SIMA file (with its parcels): the
// point answered by typed coordinates is written to the results, as it is without the
// save first, where the build before had closed the results file at the save and ended
// in "error 57, file not open".
TEST_F(FileFailuresSession, TheMouseCalibrationAfterASimaSaveWritesItsResults) {
  test::write_file(home.path() / "job.PRN", kJob);
  const std::string sima = (home.path() / "x.SIM").string();
  auto r = run_session({"answer 5", "answer 5", "answer 1", "dialog " + sima, "answer 12", "answer 9",
                        "answer 20", "answer", "answer", "answer", "answer 11", "msgbox cancel"},
                       home, home.path(), {(home.path() / "job.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(fs::exists(sima));
  EXPECT_TRUE(contains(r.transcript, "マウスポインタを ＋ の中心に合わせてクリックしてください"))
      << test::utf8(r.transcript);
  EXPECT_FALSE(contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
