// The save and open dialogs answered by script lines.
#include "points/file_dialogs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <tuple>

#include "platform/digest.h"
#include "route/route_menu.h"
#include "support/program.h"
#include "support/rename_list.h"
#include "support/tagged_pair.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The new file is there for the program, empty. A job file's name waits for the save's
// whole file before anything is put on the disk under it; another file is made empty.
TEST(FileDialogs, SaveSplitsThePathAndCreatesTheFile) {
  for (const char* ext : {".PRN", ".TXT"}) {
    SCOPED_TRACE(ext);
    test::TempDir tmp;
    fs::create_directories(tmp.path() / "jobs.2026");
    std::string target = (tmp.path() / "jobs.2026" / "site").string();
    test::TestProgram p({"dialog " + target});
    Kalvori& k = p.k;
    k.settings.ZA = "OLD";
    k.work.file_extension = ext;
    // (A hand-over: its file becomes the job's.)
    choose_save_file(k, WriteRoad::HandOver);
    // The name without "." takes the kind's extension; the folder's dot is not the job's.
    EXPECT_EQ(k.work.file_path, target + ext);
    EXPECT_EQ(k.work.data_folder, (tmp.path() / "jobs.2026").string() + "/");
    EXPECT_EQ(k.settings.ZA, "site");
    EXPECT_EQ(k.work.file_extension, ext);
    EXPECT_TRUE(k.pf.files.exists(target + ext));
    EXPECT_EQ(k.pf.files.file_size(target + ext), 0);
    EXPECT_EQ(k.pf.files.read_file(target + ext), "");
    // Of any kind, the name waits for the save's whole file: a kill before it leaves no
    // empty file there.
    EXPECT_FALSE(fs::exists(target + ext));
    EXPECT_EQ(k.pf.files.current_folder(), (tmp.path() / "jobs.2026").string());
    // No temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() / "jobs.2026"), fs::directory_iterator()), 0);
  }
}

TEST(FileDialogs, SaveRefusesAReadOnlyFileAndAsksAgain) {
  test::TempDir tmp;
  fs::path ro = tmp.path() / "A.PRN";
  test::write_file(ro, "keep");
  fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  test::TestProgram p({"dialog " + ro.string(), "dialog " + (tmp.path() / "B.PRN").string()});
  p.k.work.file_extension = ".PRN";
  choose_save_file(p.k, WriteRoad::JobSave);
  EXPECT_EQ(p.k.settings.ZA, "B");
  EXPECT_EQ(test::read_file(ro), "keep");
  EXPECT_NE(p.backend.transcript().find("[dialog"), std::string::npos);
  EXPECT_NE(test::sjis(p.backend.transcript()).find("このファイルは読込専用です。名を変更してください"),
            std::string::npos);
}

// Every road that writes a file, from the write gate's own table: a file chosen in
// another folder under another name leaves the job its name, kind and folder (the current
// folder with it), but for the job's whole save and a hand-over, whose file becomes the
// job's, and a save of chosen points, whose caller gives them back once written.
TEST(FileDialogs, OnlyTheJobsOwnSaveGivesTheJobTheChosenName) {
  for (const WriteRoadEntry& road : write_roads()) {
    SCOPED_TRACE(road.what);
    test::TempDir tmp;
    fs::create_directories(tmp.path() / "job");
    fs::create_directories(tmp.path() / "out");
    const std::string chosen = (tmp.path() / "out" / "side.X").string();
    test::TestProgram p({"dialog " + chosen});
    Kalvori& k = p.k;
    k.pf.files.change_directory((tmp.path() / "job").string());
    k.settings.ZA = "J";
    k.work.file_extension = ".PRN";
    k.work.data_folder = (tmp.path() / "job").string() + "/";
    k.work.job_file_path = (tmp.path() / "job" / "J.PRN").string();
    choose_save_file(k, road.road);
    EXPECT_EQ(k.work.file_path, chosen);
    const bool renames = names_the_job(road.road) || road.road == WriteRoad::PartialSave;
    EXPECT_EQ(k.settings.ZA, renames ? "side" : "J");
    EXPECT_EQ(k.work.file_extension, renames ? ".X" : ".PRN");
    EXPECT_EQ(k.work.data_folder, (tmp.path() / (renames ? "out" : "job")).string() + "/");
    EXPECT_EQ(k.pf.files.current_folder(), (tmp.path() / (renames ? "out" : "job")).string());
  }
}

// Every road that writes without a dialog, from the write gate's own table, aimed at the
// job's point file (and, for a SIMA job, its SIMA file), its line file, each of the
// program's work files and another user's file: each is refused with its words and left
// as it was, but the work file the road itself keeps.
TEST(FileDialogs, EveryFileWrittenWithoutADialogPassesTheWriteGate) {
  for (const char* kind : {".PRN", ".SIM"}) {
    for (const WriteRoadEntry& road : write_roads()) {
      if (!road.beside) continue;
      SCOPED_TRACE(std::string(road.what) + " in a " + kind + " job");
      test::TestProgram p;
      Kalvori& k = p.k;
      const std::string job = (p.home.path() / "job").string() + "/",
                        work = (p.home.path() / "work").string() + "/";
      fs::create_directories(job);
      fs::create_directories(work);
      k.work.work_folder = work;
      k.work.job_file_path = job + "J" + kind;
      k.work.data_folder = job;
      struct Aim {
        std::string path, words;
      };
      std::vector<Aim> aims = {{job + "J" + kind, std::string("J") + kind + " はジョブの座標ファイルです"},
                               {job + "j.sen", "J.SEN はジョブの結線ファイルです"}};
      for (const WorkFileEntry& w : work_files())
        aims.push_back({work + w.name, w.owner == road.road
                                           ? std::string()
                                           : std::string(w.name) + " はプログラムの作業ファイルです"});
      const std::string other = job + "other" + road.beside;
      aims.push_back({other, "このファイルは読込専用です"});
      for (const Aim& a : aims)
        test::write_file(a.path == job + "j.sen" ? job + "J.SEN" : a.path, "kept\r\n");
      fs::permissions(other, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      if (::geteuid() == 0) {
        EXPECT_EQ(::chown(other.c_str(), 4242, 4242), 0);
      }
      for (const Aim& a : aims) {
        SCOPED_TRACE(a.path);
        const std::size_t before = p.backend.transcript().size();
        EXPECT_EQ(side_file_may_be_written(k, road.road, a.path), a.words.empty());
        // A print's PDF file takes another free name where the gate refuses one.
        if (road.road == WriteRoad::PrintedPdf) {
          gate_every_write(k);
          ASSERT_TRUE(p.backend.may_write_pdf);
          EXPECT_EQ(p.backend.may_write_pdf(a.path), a.words.empty());
        }
        const std::string told = test::sjis(p.backend.transcript().substr(before));
        if (!a.words.empty()) {
          EXPECT_NE(told.find("  " + a.words + "。" + a.path + " は書きませんでした"), std::string::npos)
              << test::utf8(told);
        }
        EXPECT_EQ(test::read_file(a.path == job + "j.sen" ? job + "J.SEN" : a.path), "kept\r\n");
      }
      // The job keeps its files and name.
      EXPECT_EQ(k.work.job_file_path, job + "J" + kind);
      EXPECT_EQ(k.work.data_folder, job);
    }
  }
}

TEST(FileDialogs, OpenTwoDotsAndCancel) {
  test::TempDir tmp;
  fs::path f = tmp.path() / "route.v2.SIM";
  test::write_file(f, "x\r\n");
  test::TestProgram p({"dialog " + f.string(), "dialog cancel"});
  Kalvori& k = p.k;
  choose_open_file(k);
  EXPECT_EQ(k.work.file_path, f.string());  // the chosen file itself
  EXPECT_EQ(k.settings.ZA, "route");
  EXPECT_EQ(k.work.file_extension, ".v2.");
  choose_open_file(k);
  EXPECT_EQ(k.work.file_path, "");
  EXPECT_EQ(k.settings.ZA, "route");
}

TEST(FileDialogs, OpenAMissingFileIsNoChoiceAndSaysSo) {
  test::TempDir tmp;
  const std::string none = (tmp.path() / "none.SEN").string();
  test::TestProgram p({"dialog " + none});
  p.k.settings.ZA = "job";
  choose_open_file(p.k);
  EXPECT_EQ(p.k.work.file_path, "");
  EXPECT_EQ(p.k.settings.ZA, "job");
  EXPECT_NE(test::sjis(p.backend.transcript()).find(std::string("ファイルがありません: ") + none),
            std::string::npos);
}

// The job opened by `files` as a load opens it (its point file, then its line file), and
// then saved by another run as the pair tagged "B".
void read_then_saved_by_another_run(Files& files, const std::string& prn, const std::string& sen) {
  for (const std::string& f : {prn, sen}) {
    files.look_at_job(f);
    files.open(f, FileMode::Input, 1);
    files.take_input(1);
    files.close({1});
  }
  struct Throwing : ErrorSink {
    bool fail(int number, std::source_location at) override {
      throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
    }
  } sink;
  Files another{sink};
  another.set_job_file_extensions({"PRN", "SEN"});
  another.set_job_pairs({{"PRN", "SEN"}});
  save_tagged_pair(another, prn, sen, "B");
}

// A job this run read and another run saved since: the save dialog says so before
// anything is replaced, naming the files saved over, and offers another name (Cancel) or
// the overwrite (OK). A save of the run's own over its own save asks nothing.
TEST(FileDialogs, ASaveOverAJobAnotherRunSavedSinceItWasReadSaysSo) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "saved over" : "another name");
    test::TempDir tmp;
    const std::string prn = (tmp.path() / "J.PRN").string(), sen = (tmp.path() / "J.SEN").string();
    const std::string other = (tmp.path() / "K.PRN").string();
    test::write_file(prn, "A1 1 2 3\r\n\x1a\r\n");
    test::write_file(sen, "*90\r\n\x03\r\n");
    std::vector<std::string> script = {"dialog " + prn};
    if (overwrite) {
      script.insert(script.end(), {"msgbox ok", "dialog " + prn});
    } else {
      script.insert(script.end(), {"msgbox cancel", "dialog " + other});
    }
    test::TestProgram p(script);
    Files& files = p.pf.files;
    read_then_saved_by_another_run(files, prn, sen);
    p.k.work.file_extension = ".PRN";
    choose_save_file(p.k, WriteRoad::JobSave);
    const std::string told = test::sjis(p.backend.transcript());
    EXPECT_NE(told.find("[msgbox ﾌｧｲﾙ書込: このジョブは読込んだ後でほかの実行が保存しています: " + prn +
                        "、" + sen + "。その保存に上書きしますか？（キャンセルで別の名前を選びます） (?)]"),
              std::string::npos)
        << test::utf8(told);
    EXPECT_EQ(p.k.work.file_path, overwrite ? prn : other);
    EXPECT_EQ(test::read_file(prn), "B P");
    if (!overwrite) continue;
    // The run saves over it, and then again: the second save asks nothing.
    save_tagged_pair(files, prn, sen, "A");
    p.k.work.file_extension = ".PRN";
    choose_save_file(p.k, WriteRoad::JobSave);
    EXPECT_EQ(p.k.work.file_path, prn);
    EXPECT_EQ(test::sjis(p.backend.transcript()).find("msgbox", told.size()), std::string::npos);
  }
}

// Converted points handed over as the job J, read, and its line file saved again with
// the profile drawing's records: a save of the job's line file as the whole save is. Where
// another run saved the job since it was read, it asks first: Cancel writes nothing and
// says so (the job's save writes it later), OK saves over it.
TEST(FileDialogs, TheLineFileSavedAfterAHandOverAsksAsTheWholeSave) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "saved over" : "not written");
    auto p = test::configured_program({overwrite ? "msgbox ok" : "msgbox cancel"});
    const std::string prn = (p->home.path() / "J.PRN").string(), sen = (p->home.path() / "J.SEN").string();
    test::write_file(prn, "A1 1 2 3\r\n\x1a\r\n");
    test::write_file(sen, "*90\r\n\x03\r\n");
    Kalvori& k = p->k;
    Files& files = k.pf.files;
    read_then_saved_by_another_run(files, prn, sen);
    k.work.file_path = k.work.job_file_path = prn;
    k.work.file_extension = ".PRN";
    k.work.profile_pending = 1;
    k.route.handed_over_profile = prn;
    save_handed_over_profile_set_up(k);
    const std::string told = test::sjis(p->backend.transcript());
    EXPECT_NE(told.find("[msgbox ﾌｧｲﾙ書込: このジョブは読込んだ後でほかの実行が保存しています: " + prn +
                        "、" + sen + "。その保存に上書きしますか？（キャンセルで書きません） (?)]"),
              std::string::npos)
        << test::utf8(told);
    EXPECT_EQ(test::read_file(prn), "B P");
    if (overwrite) {
      EXPECT_NE(test::read_file(sen), "B S");
    } else {
      EXPECT_EQ(test::read_file(sen), "B S");
      EXPECT_NE(told.find("  " + sen + " は書きませんでした。ジョブを保存するときに書きます"),
                std::string::npos)
          << test::utf8(told);
    }
  }
}

// Another user's save of the job, killed between its renames and left by the build before
// (its list of the first format, readable by its owner only): its new point file and the
// old line file are a mixed pair, which this user may not finish. This user's save asks
// before it makes that pair final: Cancel chooses another name and leaves both files as
// they are; OK saves the job over them.
TEST(FileDialogs, ASaveOverAPairAnotherUsersKilledSaveMayHaveMixedAsksFirst) {
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "saved over" : "another name");
    test::TempDir tmp;
    const std::string real = fs::canonical(tmp.path()).string();
    const std::string prn = real + "/J.PRN", sen = real + "/J.SEN", other = real + "/K.PRN";
    const std::string list_path = real + "/.kalvori-save-J~Qw12Er";
    const std::string list = test::first_format_rename_list(
        real, {{"J.PRN", ".J.PRN~Ab12Cd", "NEW P"}, {"J.SEN", ".J.SEN~Xy34Zw", "NEW S"}});
    // Killed after its point file's rename: the line file and its new bytes wait.
    test::write_file(prn, "NEW P");
    test::write_file(sen, "OLD S");
    test::write_file(real + "/.J.SEN~Xy34Zw", "NEW S");
    test::write_file(list_path, list);
    const std::time_t now = std::time(nullptr);
    for (const auto& [path, when] : {std::pair<std::string, std::time_t>{prn, now - 7200},
                                     {sen, now - 7200},
                                     {real + "/.J.SEN~Xy34Zw", now - 7200},
                                     {list_path, now - 3600}}) {
      if (::lchown(path.c_str(), 4242, 4242) != 0) GTEST_SKIP() << "no right to give a file to another user";
      const timespec times[2] = {{when, 0}, {when, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    ASSERT_EQ(::chmod(list_path.c_str(), 0600), 0);
    std::vector<std::string> script = {"dialog " + prn};
    if (overwrite) {
      script.insert(script.end(), {"msgbox ok"});
    } else {
      script.insert(script.end(), {"msgbox cancel", "dialog " + other});
    }
    test::TestProgram p(script);
    Files& files = p.pf.files;
    p.k.work.file_extension = ".PRN";
    choose_save_file(p.k, WriteRoad::JobSave);
    const std::string told = test::sjis(p.backend.transcript());
    EXPECT_NE(
        told.find("[msgbox ﾌｧｲﾙ書込: このジョブのファイルは、ほかの利用者の中断された書込で新旧が混ざって"
                  "いるかもしれません: " +
                  prn + "、" + sen +
                  "。上書きすると、この実行の内容で保存します。上書きしますか？（キャンセルで別の名前を選"
                  "びます） (?)]"),
        std::string::npos)
        << test::utf8(told);
    EXPECT_EQ(p.k.work.file_path, overwrite ? prn : other);
    EXPECT_EQ(test::read_file(prn), "NEW P");
    EXPECT_EQ(test::read_file(sen), "OLD S");
    if (!overwrite) continue;
    // Saved over: the pair is this run's, and the next save asks nothing.
    save_tagged_pair(files, prn, sen, "A");
    EXPECT_EQ(test::read_file(prn), "A P");
    EXPECT_EQ(test::read_file(sen), "A S");
    test::TestProgram q({"dialog " + prn});
    q.k.work.file_extension = ".PRN";
    choose_save_file(q.k, WriteRoad::JobSave);
    EXPECT_EQ(q.k.work.file_path, prn);
    EXPECT_EQ(test::sjis(q.backend.transcript()).find("msgbox"), std::string::npos);
  }
}

}  // namespace
}  // namespace kal
