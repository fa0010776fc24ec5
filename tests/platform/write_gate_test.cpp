// The write gate in the file layer: every write, append, removal and copy of Files takes
// its purpose and is judged by what the file is (the job's own files whatever their names
// and spellings, the program's own files), and the job's own files under any name get
// every protection of the job's save.
#include "platform/write_gate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "support/other_users.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

struct WriteGateTest : ::testing::Test {
  test::TempDir dir;
  test::ThrowingSink sink;
  Files files{sink};
  std::string at(const std::string& name) const { return (dir.path() / name).string(); }
  void SetUp() override {
    fs::create_directories(at("work"));
    fs::create_directories(at("windows"));
    fs::create_directories(at("sub"));
    fs::create_symlink(dir.path(), at("lnk"));
    test::write_file(at("J.DAT"), "job\r\n");
    test::write_file(at("J.SEN"), "lines\r\n");
    test::write_file(at("work/K.D"), "parcels\r\n");
    test::write_file(at("work/K.csv"), "table\r\n");
    test::write_file(at("work/.lock"), "");
    test::write_file(at("windows/programs.ini"), "NOTEPAD.EXE=gedit\r\n");
    test::write_file(at(".kalvori-lock"), "");
    test::write_file(at("source.txt"), "other\r\n");
    files.change_directory(dir.path().string());
    files.set_job_file_extensions({"PRN", "SEN", "SIM"}, {"PRN", "SEN", "SIM"});
    files.set_job_pairs({{"PRN", "SEN"}, {"SIM", "SEN"}});
    files.set_work_folder(at("work"));
    files.own_files = [this] {
      return JobFilesNow{at("J.DAT"), at("J.SEN"), at("work/"), dir.path().string()};
    };
  }
};

// Each write of the file layer (output, append, made anew, replaced whole, removed, copied
// over, made for a save's dialog, set aside), for each purpose, aimed at the job's point
// file kept as J.DAT and its line file under every spelling (case, "./", "..", a link to
// the folder), and at the program's own files (work files, its run lock, its settings
// under windows/, the job folder's lock): refused with 75 and words naming what the file
// is wherever the purpose is not the file's own, and the file left as it was. The job's
// save may write the job's files and the program's own code its files.
TEST_F(WriteGateTest, EveryWriteIsJudgedByWhatTheFileIs) {
  struct Target {
    std::string path, real;
    bool job;  // else the program's own
  };
  const std::vector<Target> targets = {
      {"J.DAT", "J.DAT", true},
      {"j.dat", "J.DAT", true},
      {"./J.DAT", "J.DAT", true},
      {"sub/../J.DAT", "J.DAT", true},
      {"lnk/J.DAT", "J.DAT", true},
      {at("lnk/j.sen"), "J.SEN", true},
      {"sub/../J.SEN", "J.SEN", true},
      {"work/K.D", "work/K.D", false},
      {"sub/../work/K.csv", "work/K.csv", false},
      {"lnk/work/.lock", "work/.lock", false},
      {"windows/programs.ini", "windows/programs.ini", false},
      {"WINDOWS/programs.ini", "windows/programs.ini", false},
      {".kalvori-lock", ".kalvori-lock", false},
  };
  using Write = std::function<void(const Sjis&, WritePurpose)>;
  const std::vector<std::pair<const char*, Write>> writes = {
      {"output", [&](const Sjis& n, WritePurpose p) { files.open(n, FileMode::Output, 1, p); }},
      {"append", [&](const Sjis& n, WritePurpose p) { files.open(n, FileMode::Append, 1, p); }},
      {"made anew", [&](const Sjis& n, WritePurpose p) { files.recreate(n, 1, p); }},
      {"replaced whole", [&](const Sjis& n, WritePurpose p) { files.recreate_whole(n, 1, p); }},
      {"removed", [&](const Sjis& n, WritePurpose p) { files.kill(n, p); }},
      {"copied over", [&](const Sjis& n, WritePurpose p) { files.copy("source.txt", n, p); }},
      {"made for a save", [&](const Sjis& n, WritePurpose p) { files.make_for_save(n, 1, p); }},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.path);
    const std::string before = test::read_file(at(t.real));
    for (const auto& [what, write] : writes) {
      SCOPED_TRACE(what);
      for (WritePurpose p : {WritePurpose::JobSave, WritePurpose::ProgramFile, WritePurpose::UserOutput}) {
        const bool own = t.job ? p == WritePurpose::JobSave : p == WritePurpose::ProgramFile;
        if (own) continue;
        files.clear_last_failure();
        EXPECT_EQ(error_of([&] { write(t.path, p); }), 75) << static_cast<int>(p);
        files.close_all();
        ASSERT_TRUE(files.last_failure());
        const Sjis& why = files.last_failure()->reason;
        EXPECT_TRUE(why.find(t.job ? "はジョブの" : "はプログラムの") != Sjis::npos) << test::utf8(why);
        EXPECT_EQ(test::read_file(at(t.real)), before);
      }
    }
    if (t.job) {
      EXPECT_EQ(error_of([&] { files.set_aside_at_commit(t.path, {}); }), 75);
      EXPECT_EQ(test::read_file(at(t.real)), before);
    }
  }
  // Written by their own: the job's save its file, the program's code its work file.
  files.recreate("j.dat", 1, WritePurpose::JobSave);
  files.print(1, "saved");
  files.close_all();
  EXPECT_EQ(test::read_file(at("J.DAT")), "saved");
  files.open("sub/../work/K.D", FileMode::Append, 1, WritePurpose::ProgramFile);
  files.print(1, "more");
  files.close_all();
  EXPECT_EQ(test::read_file(at("work/K.D")), "parcels\r\nmore");
}

// The program's own folders are the ones it makes in its home, found on disk: its work
// folder, another run's (work-2 to work-99, as it names them) and its settings folder
// windows/, reached by any spelling that comes to them (a link; a name that is missing
// taken case-blind, as EveryWriteIsJudgedByWhatTheFileIs shows). A folder of the user's that is only named
// like one of them is the user's: any write goes there.
TEST_F(WriteGateTest, OnlyTheFoldersTheProgramMadeAreItsOwn) {
  for (const char* folder : {"Work", "work-2", "WORK-3", "work-2024", "work-02", "work-100", "Windows/jobs",
                             "windows/jobs", "sub/work"})
    fs::create_directories(at(folder));
  fs::create_directories(at("elsewhere"));
  fs::create_symlink(at("work-2"), at("elsewhere/to-work-2"));
  const struct {
    const char* path;
    const char* refusal;  // the words' end; nothing: written
  } cases[] = {
      {"Work/J.PRN", nullptr},
      {"WORK-3/J.PRN", nullptr},
      {"work-2024/J.PRN", nullptr},
      {"work-02/J.PRN", nullptr},
      {"work-100/J.PRN", nullptr},
      {"Windows/jobs/J.PRN", nullptr},
      {"sub/work/J.PRN", nullptr},
      {"work/J.PRN", "はプログラムの作業ファイルです"},
      {"work-2/J.PRN", "はプログラムの作業ファイルです"},
      {"elsewhere/to-work-2/J.PRN", "はプログラムの作業ファイルです"},
      {"windows/J.PRN", "はプログラムの設定ファイルです"},
      {"windows/jobs/J.PRN", "はプログラムの設定ファイルです"},
      {"windows/media/J.PRN", "はプログラムの設定ファイルです"},
  };
  fs::create_directories(at("windows/media"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<Sjis> why = write_refused(files, WriteRoad::JobSave, at(c.path), files.own_files());
    EXPECT_EQ(why.has_value(), c.refusal != nullptr) << (why ? test::utf8(*why) : "");
    if (why && c.refusal) EXPECT_NE(why->find(c.refusal), Sjis::npos) << test::utf8(*why);
    files.clear_last_failure();
    const int error = error_of([&] {
      files.recreate(c.path, 1, WritePurpose::UserOutput);
      files.print(1, "saved");
    });
    files.close_all();
    EXPECT_EQ(error, c.refusal ? 75 : 0);
    EXPECT_EQ(test::read_file(at(c.path)), c.refusal ? "" : "saved");
  }
}

// A job kept under a name of no job kind (J.DAT) is the job's all the same: its save is
// written beside it and put in its place once whole, so a save cut off by a full disk
// leaves the old file; and a save of another run landed after this run read it is found,
// so that the save asks first, as it does for J.PRN.
TEST_F(WriteGateTest, TheJobsOwnFileUnderAnyNameHasEveryProtectionOfItsSave) {
  files.open("J.DAT", FileMode::Input, 1);
  files.close_all();
  EXPECT_TRUE(files.changed_since_read("J.DAT").empty());
  files.fault_for_test = [](Files::Step step, const std::string&) {
    return step == Files::Step::Write ? ENOSPC : 0;
  };
  EXPECT_NE(error_of([&] {
              files.recreate("J.DAT", 1, WritePurpose::JobSave);
              files.print(1, std::string(70000, 'x'));
              files.close_all();
            }),
            0);
  files.close_all();
  EXPECT_EQ(test::read_file(at("J.DAT")), "job\r\n");
  files.fault_for_test = nullptr;
  // Another run's save lands.
  test::write_file(at("J.DAT.new"), "theirs\r\n");
  fs::rename(at("J.DAT.new"), at("J.DAT"));
  EXPECT_EQ(files.changed_since_read("J.DAT"), std::vector<Sjis>{utf8_to_sjis(at("J.DAT"))});
}

// The job's save writes its pair as one, and names the line file as the job does, from the
// last dot: a read-only J.X.SEN refuses the save of J.X.PRN, whatever J.SEN is.
TEST_F(WriteGateTest, TheSaveOfADottedNameJudgesItsOwnLineFile) {
  test::write_file(at("J.X.SEN"), "lines\r\n");
  fs::permissions(at("J.X.SEN"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const JobFilesNow job = files.own_files();
  EXPECT_TRUE(write_refused(files, WriteRoad::JobSave, utf8_to_sjis(at("J.X.PRN")), job).has_value());
  fs::permissions(at("J.X.SEN"), fs::perms::owner_all);
  EXPECT_FALSE(write_refused(files, WriteRoad::JobSave, utf8_to_sjis(at("J.X.PRN")), job).has_value());
}

// A file a reading did not take whole is replaced by no write untold: every write that
// replaces it (made anew, opened for output over it, removed, copied over) asks the gate's
// question, naming the first line not taken and how many; Cancel refuses it with 75 and
// leaves the file, OK writes it and asks no more. An append, a setting aside and the
// program's own files ask nothing; a file read again whole asks nothing.
TEST_F(WriteGateTest, AWriteOverAFileNotReadWholeAsksFirst) {
  test::write_file(at("peer.SIM"), "peer\r\n");
  std::vector<std::string> asked;
  bool answer = false;
  files.ask_to_replace_not_read_whole = [&](const Sjis& name, const Sjis& words) {
    asked.push_back(name + " " + words);
    return answer;
  };
  using Write = std::function<void()>;
  const std::vector<std::pair<const char*, Write>> writes = {
      {"made anew",
       [&] {
         files.recreate("peer.SIM", 1, WritePurpose::UserOutput);
         files.print(1, "new");
         files.close_all();
       }},
      {"removed", [&] { files.kill("peer.SIM", WritePurpose::UserOutput); }},
      {"copied over", [&] { files.copy("source.txt", "peer.SIM", WritePurpose::UserOutput); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    test::write_file(at("peer.SIM"), "peer\r\n");
    files.forget_partly_read("peer.SIM");
    files.note_not_taken("peer.SIM", 7);
    files.note_not_taken("lnk/PEER.sim", 3, 2);  // the same file under another spelling
    asked.clear();
    answer = false;
    EXPECT_EQ(error_of(write), 75);
    files.close_all();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(test::contains(asked[0], "読込んでいない 3行目からの 3 か所が失われます"))
        << test::utf8(asked[0]);
    EXPECT_EQ(test::read_file(at("peer.SIM")), "peer\r\n");
    answer = true;
    EXPECT_EQ(error_of(write), 0);
    files.close_all();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_NE(test::read_file(at("peer.SIM")), "peer\r\n");
  }
  // Asked once: the save's own question answered OK, the gate asks no more.
  test::write_file(at("peer.SIM"), "peer\r\n");
  files.note_not_taken("peer.SIM", 1);
  files.agree_to_replace("peer.SIM");
  asked.clear();
  EXPECT_EQ(error_of([&] { files.kill("peer.SIM", WritePurpose::UserOutput); }), 0);
  EXPECT_TRUE(asked.empty());
  // An append keeps what is there; the program's own files are its own.
  test::write_file(at("peer.SIM"), "peer\r\n");
  files.note_not_taken("peer.SIM", 1);
  files.note_not_taken("work/K.D", 1);
  EXPECT_EQ(error_of([&] {
              files.open("peer.SIM", FileMode::Append, 1, WritePurpose::UserOutput);
              files.close_all();
              files.kill("work/K.D", WritePurpose::ProgramFile);
            }),
            0);
  EXPECT_TRUE(asked.empty());
  // Read again, whole.
  files.forget_partly_read("peer.SIM");
  EXPECT_FALSE(files.not_read_whole("peer.SIM").has_value());
  EXPECT_EQ(error_of([&] { files.kill("peer.SIM", WritePurpose::UserOutput); }), 0);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace kal
