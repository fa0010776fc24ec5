// Whole sessions in which the program's own work files are written while the write is cut
// off: the field-book autosave klvb.y kept at an entry, the land-survey table K.csv written
// back from the area menu, and the settings KALVORI.DEF saved from the settings screen.
// The program is killed dead at the first write into the file (wherever the file layer
// writes its bytes), or every write into it fails as on a full disk. The file is the old
// one or the whole new one, never empty or cut; a full disk is told; the next session
// reads the old file back, and END asks before it drops a table it could not save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/session.h"
#include "platform/headless/headless_backend.h"
#include "platform/sjis.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

enum class Cut { None, Kill, FullDisk };

struct Outcome {
  bool killed = false;
  int status = -1;
  std::string transcript;  // CP932, as the program's literals
};

// One whole session of the program, in a child process: the headless program on `script`
// with `home` and the job `job` (a path, or none), every write into the work file `file`
// cut as `cut` says.
Outcome run_cut(const test::TempDir& home, const std::vector<std::string>& script, const std::string& job,
                const std::string& file, Cut cut) {
  const fs::path transcript = home.path() / "transcript.txt";
  fs::remove(transcript);
  const pid_t child = ::fork();
  if (child == 0) {
    HeadlessBackend backend(script);
    Platform pf(backend);
    FolderSetup setup = prepare_folders(home.path().string(), KALVORI_DATA_DIR, home.path().string());
    if (!setup.error.empty()) ::_exit(90);
    pf.folders = setup.folders;
    if (!job.empty()) pf.command_line = utf8_to_sjis(job);
    pf.files.set_work_folder(setup.folders.work);
    pf.files.change_directory(setup.folders.start);
    const std::string cut_file = (home.path() / "work" / file).string();
    pf.files.fault_for_test = [cut, cut_file](Files::Step step, const std::string& path) {
      if (cut == Cut::None || step != Files::Step::Write || path != cut_file) return 0;
      if (cut == Cut::Kill) ::raise(SIGKILL);
      return ENOSPC;
    };
    const int status = run_kalvori(pf);
    test::write_file(transcript, backend.transcript());
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome out;
  out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  out.transcript = test::sjis(test::read_file(transcript));
  return out;
}

struct WorkFilesCut : ::testing::Test {
  test::TempDir home;
  fs::path work = home.path() / "work";
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  void SetUp() override { fs::create_directories(work); }
};

// The field book read back from klvb.y (10, 6, 2), then the additional input (9), whose
// first pass keeps the memory in klvb.y again, and Q: the autosave's write is cut.
TEST_F(WorkFilesCut, TheFieldBookAutosaveKeepsItsOldFile) {
  const std::string old =
      "\r\n3        \r\n*KA               KB                0.000\r\n"
      "T 186.998  90.0000 191.0558  0.000 N1\r\nT 214.002  90.0000 221.4758  0.000 N2\r\n";
  const std::vector<std::string> script = {
      "answer 10", "answer 6",  "answer 2", "dialog " + (work / "klvb.y").string(), "answer 9", "answer Q",
      "answer",    "answer 11", "msgbox ok"};
  // Uncut, the autosave writes the memory anew (its count line among what changes).
  test::write_file(work / "klvb.y", old);
  const Outcome whole = run_cut(home, script, "", "klvb.y", Cut::None);
  ASSERT_EQ(whole.status, 0) << whole.transcript;
  const std::string saved = test::read_file(work / "klvb.y");
  ASSERT_NE(saved, old);
  ASSERT_NE(saved.find("T 214.002  90.0000 221.4758  0.000 N2"), std::string::npos) << saved;
  for (const Cut cut : {Cut::Kill, Cut::FullDisk}) {
    SCOPED_TRACE(cut == Cut::Kill ? "killed at the write" : "a full disk");
    test::write_file(work / "klvb.y", old);
    const Outcome r = run_cut(home, script, "", "klvb.y", cut);
    EXPECT_EQ(r.killed, cut == Cut::Kill);
    EXPECT_EQ(test::read_file(work / "klvb.y"), old);
    if (cut == Cut::FullDisk) {
      EXPECT_NE(r.transcript.find("自動保存できませんでした"), std::string::npos) << r.transcript;
    }
    // A write that failed leaves nothing of itself beside the file. (A killed one leaves
    // its temporary file, as any killed program does: it is cleared here.)
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".klvb.y~", 0) != 0) continue;
      EXPECT_EQ(cut, Cut::Kill) << name;
      fs::remove(e.path());
    }
  }
}

// The land-survey table read (6, 9, 3, 1) and written back (6, 9, 3, 2) with the job J.PRN:
// cut, K.csv keeps the old table; on a full disk the failure names the file kept, and END
// asks to save the table with the points (OUT.SIM and OUT.csv) before it drops it.
TEST_F(WorkFilesCut, TheLandSurveyTableKeepsItsOldFileAndEndAsksBeforeDroppingIt) {
  const std::string old =
      "ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'\r\n"
      "出力図中,,,,*,,*,,*,,,*,,,,,'\r\n"
      "出力表中,,,*,*,*,*,*,,,*,*,,,,,'\r\n"
      "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
      "立会者,備考２,\r\n"
      "*,北町,本郷,上,7-1,宅地,宅地,250.5,,元地,,山田,,,,,k1\r\n"
      ",北町,本郷,上,7-2,畑,畑,80,,残地,,,,,,,k2\r\n";
  test::write_file(at("J.PRN"), "K1 10 20 0\r\nK2 40 50 0\r\n\x1a\r\n");
  const std::vector<std::string> write_back = {"answer 6", "answer 9", "answer 3", "answer 1", "answer",
                                               "answer 0", "answer 9", "answer 3", "answer 2"};
  test::write_file(work / "K.csv", old);
  const Outcome whole = run_cut(home, write_back, at("J.PRN"), "K.csv", Cut::None);
  ASSERT_EQ(whole.status, 0) << whole.transcript;
  const std::string written = test::read_file(work / "K.csv");
  ASSERT_NE(written.find("7-2,畑,畑,80"), std::string::npos) << written;

  test::write_file(work / "K.csv", old);
  const Outcome killed = run_cut(home, write_back, at("J.PRN"), "K.csv", Cut::Kill);
  EXPECT_TRUE(killed.killed);
  EXPECT_EQ(test::read_file(work / "K.csv"), old);

  test::write_file(work / "K.csv", old);
  std::vector<std::string> then_end = write_back;
  for (const char* line : {"answer", "answer 11", "msgbox ok"}) then_end.push_back(line);
  then_end.push_back("dialog " + at("OUT.SIM"));
  const Outcome full = run_cut(home, then_end, at("J.PRN"), "K.csv", Cut::FullDisk);
  EXPECT_FALSE(full.killed);
  EXPECT_NE(
      full.transcript.find("書込を完了できなかったので元のファイルのままです: " + (work / "K.csv").string()),
      std::string::npos)
      << full.transcript;
  EXPECT_NE(full.transcript.find("ディスクがいっぱいです: " + (work / "K.csv").string()), std::string::npos)
      << full.transcript;
  EXPECT_NE(full.transcript.find("土地調査表が保存されていません。座標+画地で保存してから終了しますか"),
            std::string::npos)
      << full.transcript;
  // The table saved beside the SIMA file is the one the session held: both parcels.
  const std::string beside = test::read_file(at("OUT.csv"));
  EXPECT_NE(beside.find("7-1,宅地,宅地,250.5"), std::string::npos) << beside;
  EXPECT_NE(beside.find("7-2,畑,畑,80"), std::string::npos) << beside;
}

// The settings saved from the settings screen (M for the plain input the menu is typed in,
// 5, 10, 1, the dialog's KALVORI.DEF) over a settings file of ZD 3: cut, the file keeps
// the old settings, and the next start runs on them (ZD 3), never on zeros.
TEST_F(WorkFilesCut, TheSettingsKeepTheirOldFileAndTheNextStartRunsOnThem) {
  const std::string def = (work / "KALVORI.DEF").string();
  const std::string old =
      "仕事名 ZA$= \r\nＺＤモード   [ 1 2 3 4 ] ZD= 3 \r\nＺＥモード [ 0 1 2 3 4 ] ZE= 0 \r\n"
      "座標丸め [ 10 100 1000 ] TN= 1000 \r\n標高丸め [ 10 100 1000 ] TZ= 100 \r\n"
      "距離丸め [ 10 100 1000 ]  T= 1000 \r\n鉛直角  水平    [ 0 90 ] VV= 0 \r\n座標系  ZAKE= 9 \r\n"
      "ウインドウ配置 [ 0 1 2 ] GAMEN= 0 \r\nバックカラー黒白[ 0 15 ] RG= 0 \r\n"
      "グラフィック方眼[ 1 -1 ] ZEH= 1 \r\n点名標示 [ 1 -1 ] ZEE= 1 \r\n標高標示 [ 1 -1 ] ZEI=-1 \r\n"
      "ﾏｰｸ・ｺｰﾄﾞ[ 1 -1 ] ZEG= 1 \r\n結線標示 [ 1 -1 ] ZEF= 1 \r\n通信ﾎﾟｰﾄ [ 1 2 3 4 5 ] COX= 1 \r\n"
      "使用ｴﾃﾞｨﾀ VZ$=NOTEPAD.EXE \r\n使用CAD VX$= \r\nMOX= 1.125 \r\n";
  const std::vector<std::string> save = {"answer M", "answer 5", "answer 10", "answer 1", "dialog " + def,
                                         "answer 3", "answer",   "answer 11", "msgbox ok"};
  // Uncut, the settings in force (those read) are written whole.
  test::write_file(def, old);
  const Outcome whole = run_cut(home, save, "", "KALVORI.DEF", Cut::None);
  ASSERT_EQ(whole.status, 0) << whole.transcript;
  ASSERT_NE(test::read_file(def).find("ZD= 3 "), std::string::npos) << test::read_file(def);
  for (const Cut cut : {Cut::Kill, Cut::FullDisk}) {
    SCOPED_TRACE(cut == Cut::Kill ? "killed at the write" : "a full disk");
    test::write_file(def, old);
    const Outcome r = run_cut(home, save, "", "KALVORI.DEF", cut);
    EXPECT_EQ(r.killed, cut == Cut::Kill) << r.transcript;
    EXPECT_EQ(test::read_file(def), old);
    if (cut == Cut::FullDisk) {
      EXPECT_NE(r.transcript.find("書込を完了できなかったので元のファイルのままです: " + def),
                std::string::npos)
          << r.transcript;
    }
    const Outcome next = run_cut(home, {"answer 11", "msgbox ok"}, "", "KALVORI.DEF", Cut::None);
    EXPECT_NE(next.transcript.find("ZD= 3 ZE= 0 T= 1000"), std::string::npos) << next.transcript;
  }
}

}  // namespace
}  // namespace kal
