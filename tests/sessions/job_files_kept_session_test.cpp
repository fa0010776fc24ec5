// Whole sessions around the job's own files: no output but the job's own save takes the
// job's point or line file, a side file leaves the job named after its own file, and a
// job's profile set-up is saved with the job whether its drawing is on or off, is not
// handed on to the next job read, and stays unsaved when its save is declined.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/write_gate.h"
#include "support/other_users.h"
#include "support/program.h"
#include "support/road_scripts.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::road_scripts;
using test::RoadScript;
using test::then;

const std::string kJob = test::two_point_job();
const std::string kLines = test::two_point_lines();

using JobFilesSession = test::HomeSession;

// Every road that writes, its own code run from its dialog, with the job read from each
// name the program reads a job from (its point file J.PRN, or any other name: J.DAT), and
// aimed at the job's point file and its line file under every spelling (case, "./", "..",
// a link to the folder), each of the program's work files, its settings under windows/,
// its run lock and the job folder's lock, and another user's read-only file: only the
// job's whole save takes the job's files, and only the settings their own file; every
// other aim is refused with its words and the dialog asked again, and nothing aimed at is
// replaced. Given a file of its own in another folder at last, no road but the job's
// whole save leaves the job another name, kind or folder: the next save of the job
// proposes the job's own file and writes a name without a folder into the job's folder.
TEST_F(JobFilesSession, NoOutputButTheJobsOwnSaveTakesTheJobsPointOrLineFile) {
  const std::map<WriteRoad, RoadScript> scripts = road_scripts();
  const std::string work = at("work") + "/";
  fs::create_directories(at("sub"));
  fs::create_directories(at("windows"));
  fs::create_symlink(home.path(), at("lnk"));
  test::write_file(at("windows/programs.ini"), "NOTEPAD.EXE=gedit\r\n");
  for (const char* job : {"J.PRN", "J.DAT"})
    for (const WriteRoadEntry& road : write_roads()) {
      SCOPED_TRACE(job);
      // (A road without a dialog is walked through the file it lies beside, below.)
      if (road.beside) continue;
      SCOPED_TRACE(road.what);
      const auto script = scripts.find(road.road);
      if (script == scripts.end()) {
        ADD_FAILURE() << "no session reaches this road";
        continue;
      }
      const RoadScript& s = script->second;
      fs::remove_all(at("out"));
      fs::create_directories(at("out"));
      for (const char* f : {"J2.PRN", "J2.SEN", "J.PRN", "J.DAT"}) fs::remove(at(f));
      test::write_file(at(job), kJob);
      test::write_file(at("J.SEN"), kLines);
      test::write_file(at(".kalvori-lock"), "");
      test::write_file(at("J.Y"),
                       "\r\n*ST1              BS1                1.500\r\n"
                       "'  25.500  90.0000 120.0000  1.500 P1       \r\n");
      // Another user's file this user may not replace.
      const std::string other = at("out/other.X");
      test::write_file(other, "theirs\r\n");
      fs::permissions(other, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      if (::geteuid() == 0) {
        EXPECT_EQ(::chown(other.c_str(), test::kUserA, test::kUserA), 0);
      }

      const bool print = road.road == WriteRoad::PrintToFile;
      const bool job_save = road.road == WriteRoad::JobSave;
      // (The roads that write a line file beside their file refuse its name first.)
      const bool with_lines =
          job_save || road.road == WriteRoad::PartialSave || road.road == WriteRoad::HandOver;
      std::vector<std::string> aims, words;
      auto aim = [&](const std::string& path, const std::string& refused) {
        aims.push_back((print ? "print file " : "dialog ") + path);
        words.push_back("  " + refused + "。名を変更してください");
      };
      const std::string own = std::string(job) + " はジョブの座標ファイルです";
      const std::string lines =
          with_lines ? ".SEN は結線ファイルの名前です" : "J.SEN はジョブの結線ファイルです";
      const std::string lower = job == std::string("J.PRN") ? "j.prn" : "j.dat";
      if (!job_save) {
        aim(at(job), own);
        aim(at(lower), own);
        aim(home.path().string() + "/./" + job, own);
        aim(at("sub/../") + job, own);
        aim(at("lnk/") + job, own);
        aim(at("j.sen"), lines);
        aim(at("sub/../J.SEN"), lines);
        aim(at("lnk/J.SEN"), lines);
      }
      for (const WorkFileEntry& w : work_files())
        if (w.owner != road.road) aim(work + w.name, std::string(w.name) + " はプログラムの作業ファイルです");
      // The program's own files outside the work files' table, under other spellings too.
      aim(at("sub/../work/K.csv"), "K.csv はプログラムの作業ファイルです");
      aim(work + ".lock", ".lock はプログラムの作業ファイルです");
      aim(at("windows/programs.ini"), "programs.ini はプログラムの設定ファイルです");
      aim(at("lnk/windows/programs.ini"), "programs.ini はプログラムの設定ファイルです");
      aim(at(".kalvori-lock"), ".kalvori-lock はプログラムのファイルです");
      aim(other, "このファイルは読込専用です");
      const std::string lock_before = test::read_file(work + ".lock");
      std::vector<std::string> answers = then(s.to_dialog, aims);
      if (job_save) {
        answers.push_back("dialog " + at(job));
      } else if (s.own.empty()) {
        answers.push_back(print ? "print cancel" : "dialog cancel");
      } else {
        answers.push_back((print ? "print file " : "dialog ") + at("out/" + s.own));
      }
      answers = then(then(answers, s.back), {"answer 5", "answer 4", "answer 1", "dialog J2.PRN"});
      auto r = run(answers, job);
      for (const std::string& w : words)
        EXPECT_TRUE(test::contains(r.transcript, w)) << w << test::utf8(r.transcript);
      EXPECT_EQ(test::occurrences(r.transcript, "。名を変更してください"), words.size())
          << test::utf8(r.transcript);
      EXPECT_EQ(test::read_file(at(job)), kJob);
      if (!job_save) {
        EXPECT_EQ(test::read_file(at("J.SEN")), kLines);
      }
      EXPECT_FALSE(fs::exists(at("j.sen")));
      EXPECT_FALSE(fs::exists(at(lower)));
      EXPECT_EQ(test::read_file(at("windows/programs.ini")), "NOTEPAD.EXE=gedit\r\n");
      EXPECT_EQ(test::read_file(at(".kalvori-lock")), "");
      EXPECT_EQ(test::read_file(work + ".lock"), lock_before);
      EXPECT_EQ(test::read_file(other), "theirs\r\n");
      if (!s.own.empty() && !print && road.road != WriteRoad::FieldBook &&
          road.road != WriteRoad::FieldBookAsSd) {
        EXPECT_TRUE(fs::exists(at("out/" + s.own)));
      }
      // The job's next save: its own file proposed, in its own folder.
      const std::size_t last = r.transcript.rfind("[dialog ");
      ASSERT_NE(last, std::string::npos);
      // (The point-file menu proposes its own kind, .PRN, under the job's name.)
      EXPECT_EQ(r.transcript.substr(last, r.transcript.find(']', last) + 1 - last), "[dialog ﾌｧｲﾙ書込 J.PRN]")
          << test::utf8(r.transcript.substr(last));
      EXPECT_TRUE(fs::exists(at("J2.PRN"))) << test::utf8(r.transcript.substr(last));
      EXPECT_FALSE(fs::exists(at("out/J2.PRN")));
    }
}

// Every road that writes a file beside the one its dialog chose, under the chosen name
// (the write gate's table: `beside`, `after`), aimed through that name at each of the job's
// files, the program's work files and another user's file with its extension: the dialog
// refuses the name with the words of the file it would have written, and asks again. The
// files aimed at are left as they were, and the job keeps its name, kind and folder.
TEST_F(JobFilesSession, NoFileWrittenBesideAChosenOneTakesTheJobsOrTheProgramsFiles) {
  const std::map<WriteRoad, RoadScript> scripts = road_scripts();
  const std::string work = at("work") + "/";
  for (const WriteRoadEntry& road : write_roads()) {
    if (!road.beside || !road.after) continue;
    SCOPED_TRACE(road.what);
    const RoadScript& s = scripts.at(*road.after);
    fs::remove_all(at("out"));
    fs::create_directories(at("out"));
    for (const char* f : {"J2.PRN", "J2.SEN"}) fs::remove(at(f));
    test::write_file(at("J.PRN"), kJob);
    test::write_file(at("J.SEN"), kLines);
    const std::string other = at(std::string("out/other") + road.beside);
    test::write_file(other, "theirs\r\n");
    fs::permissions(other, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (::geteuid() == 0) {
      EXPECT_EQ(::chown(other.c_str(), test::kUserA, test::kUserA), 0);
    }
    struct Aim {
      std::string path, words;
    };
    std::vector<Aim> targets = {{at("J.PRN"), "J.PRN はジョブの座標ファイルです"},
                                {at("J.SEN"), "J.SEN はジョブの結線ファイルです"},
                                {other, "このファイルは読込専用です"}};
    for (const WorkFileEntry& w : work_files())
      if (w.owner != road.road)
        targets.push_back({work + w.name, std::string(w.name) + " はプログラムの作業ファイルです"});
    std::vector<std::string> aims, words;
    std::map<std::string, std::string> kept;
    for (const Aim& t : targets) {
      const std::string ext = fs::path(t.path).extension().string();
      if (sjis_upper(ext) != sjis_upper(road.beside)) continue;
      // (A work file the program has not made is left unmade.)
      kept[t.path] = fs::exists(t.path) ? test::read_file(t.path) : "none";
      const fs::path aimed = fs::path(t.path).replace_extension(".X");
      aims.push_back("dialog " + aimed.string());
      // A name in the work folder is the program's own already, whatever its extension.
      words.push_back("  " +
                      (aimed.parent_path() == fs::path(at("work"))
                           ? aimed.filename().string() + " はプログラムの作業ファイルです"
                           : t.words) +
                      "。名を変更してください");
    }
    ASSERT_FALSE(aims.empty());
    auto answers = then(then(s.to_dialog, aims), {"dialog " + at("out/side.X")});
    answers = then(then(answers, s.back), {"answer 5", "answer 4", "answer 1", "dialog J2.PRN"});
    auto r = run(answers, "J.PRN");
    for (const std::string& w : words)
      EXPECT_TRUE(test::contains(r.transcript, w)) << w << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "。名を変更してください"), words.size())
        << test::utf8(r.transcript);
    for (const auto& [path, bytes] : kept)
      EXPECT_EQ(fs::exists(path) ? test::read_file(path) : "none", bytes) << path;
    EXPECT_TRUE(fs::exists(at("J.SEN")));
    EXPECT_TRUE(fs::exists(at("J2.PRN"))) << test::utf8(r.transcript);
    EXPECT_FALSE(fs::exists(at("out/J2.PRN")));
  }
}

// The land-survey table copied beside a SIMA save (no dialog of its own) aimed through the
// SIMA file's name at the program's spreadsheet file, at the table itself and at another
// user's file: told as not written, and each is left as it was.
TEST_F(JobFilesSession, TheSurveyTableBesideASimaSaveTakesNoOtherFile) {
  const std::string work = at("work") + "/";
  fs::create_directories(work);
  fs::create_directories(at("out"));
  test::write_file(at("J.PRN"), kJob);
  test::write_file(at("J.SEN"), kLines);
  test::write_file(work + "K.csv", "table\r\n");
  test::write_file(work + "x.csv", "sheet\r\n");
  const std::string other = at("out/other.csv");
  test::write_file(other, "theirs\r\n");
  fs::permissions(other, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::geteuid() == 0) {
    EXPECT_EQ(::chown(other.c_str(), test::kUserA, test::kUserA), 0);
  }
  // (The SIMA save from the coordinate menu, which leaves the program at.) A SIMA file in the
  // work folder is the program's own already: refused by the dialog, whose table beside it
  // is never reached.
  auto r = run({"answer 5", "answer 5", "answer 1", "dialog " + work + "x.SIM", "dialog " + work + "K.SIM",
                "dialog " + at("out/other.SIM")},
               "J.PRN");
  for (const std::string& told :
       std::vector<std::string>{"  x.SIM はプログラムの作業ファイルです。名を変更してください",
                                "  K.SIM はプログラムの作業ファイルです。名を変更してください",
                                "  このファイルは読込専用です。" + other + " は書きませんでした"})
    EXPECT_TRUE(test::contains(r.transcript, told)) << told << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work + "x.csv"), "sheet\r\n");
  EXPECT_EQ(test::read_file(work + "K.csv"), "table\r\n");
  EXPECT_EQ(test::read_file(other), "theirs\r\n");
  EXPECT_FALSE(fs::exists(work + "x.SIM"));
  EXPECT_FALSE(fs::exists(work + "K.SIM"));
  EXPECT_EQ(test::read_file(at("out/other.SIM")).substr(0, 4), "G00,");
}

// A drawing written over the job's points and closed: the job's file is refused, so END
// still finds the job as saved and the job opens again with its own points.
TEST_F(JobFilesSession, ADrawingChosenOverTheJobLeavesTheJobToOpenAgain) {
  test::write_file(at("J.PRN"), kJob);
  test::write_file(at("J.SEN"), kLines);
  run({"answer 9", "answer 6", "dialog J.PRN", "dialog side.DXF", "answer", "answer 11", "msgbox ok"},
      "J.PRN");
  EXPECT_EQ(test::read_file(at("J.PRN")), kJob);
  EXPECT_EQ(test::read_file(at("side.DXF")).substr(0, 12), "  0\r\nSECTION");
}

// Profile points (code "05": the ground height in X, the chainage in Y).
const std::string kProfileJob =
    "NO.0                  100.3000        0.0000        0.0000 05\r\n"
    "NO.1                  106.5000       20.0000        0.0000 05\r\n"
    "NO.2                  112.7000       40.0000        0.0000 05\r\n\x1a\r\n";
// A profile set-up with the drawing on: datum 80, margins 25 and 30, last row 11, items
// 5, 6 and 7 in rows 11 to 13.
const std::string kProfileLines =
    "*05\r\n*05\r\n*05\r\n"
    "~1, 80 , 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , 1 , 25 , 30 , 11 \r\n"
    "~2, 1 , 0 , 245.6 , 0 , 5 , 1 , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n"
    "~3, 3 , 3 , 2 , 2 , 2 , 3 , 3 , 3 , 3 , 3 , 2 , 3 , 3 , 3 , 3 , 3 , 3 \r\n"
    "~4, 15 , 12 , 12 , 15 , 15 , 15 , 12 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 \r\n"
    "~5, 14 , 13 , 12 , 11 , 4 , 3 , 2 , 1 , 10 , 0 , 0 , 5 , 6 , 7 , 0 , 0 , 0 \r\n"
    "\x03\r\n";

// The fields of a line file's record that starts with `mark`, blanks trimmed.
std::vector<std::string> record_fields(const std::string& sen, const std::string& mark) {
  std::istringstream in(sen);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(mark, 0) == 0) return test::trimmed_fields(line.substr(mark.size()));
  }
  return {};
}

const std::vector<std::string> kSaveAsProf2 = {"answer 5", "answer 4", "answer 1"};

// The print dialog's own "print to file" is refused the job's point and line file as every
// save dialog is: told, and the dialog shown again.
TEST_F(JobFilesSession, APrintToFileRefusesTheJobsPointOrLineFile) {
  test::write_file(at("J.PRN"), kJob);
  test::write_file(at("J.SEN"), kLines);
  // The drawing's paper taken from the print dialog.
  auto r = run({"answer 9", "answer 4", "answer 2", "print file " + at("J.PRN"), "print file " + at("j.sen"),
                "print file " + at("side.pdf"), "answer", "answer", "answer", "answer 5", "answer"},
               "J.PRN");
  EXPECT_TRUE(test::contains(r.transcript, "  J.PRN はジョブの座標ファイルです。名を変更してください"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "  J.SEN はジョブの結線ファイルです。名を変更してください"))
      << test::utf8(r.transcript);
  // Asked three times; the paper then taken from the third answer's printer.
  std::size_t dialogs = 0;
  for (std::size_t at = r.transcript.find("[print dialog]"); at != std::string::npos;
       at = r.transcript.find("[print dialog]", at + 1))
    ++dialogs;
  EXPECT_EQ(dialogs, 3u) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "ﾀﾃ= .274")) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(at("J.PRN")), kJob);
  EXPECT_EQ(test::read_file(at("J.SEN")), kLines);
}

TEST_F(JobFilesSession, TheProfileSetUpIsSavedWithTheDrawingSwitchedOff) {
  test::write_file(at("prof.PRN"), kProfileJob);
  test::write_file(at("prof.SEN"), kProfileLines);
  // The drawing switched off, the job saved, END.
  run({"answer 9", "answer 2", "answer 1", "answer", "answer", "answer 5", "answer 4", "answer 1",
       "dialog prof.PRN", "answer 11", "msgbox ok"},
      "prof.PRN");
  const std::string off = test::read_file(at("prof.SEN"));
  std::vector<std::string> first = record_fields(off, "~1,");
  ASSERT_EQ(first.size(), 16u) << test::utf8(off);
  EXPECT_EQ(first[0], "80");
  EXPECT_EQ(first[12], "0");  // the drawing's switch
  EXPECT_EQ(first[13], "25");
  EXPECT_EQ(first[14], "30");
  EXPECT_EQ(first[15], "11");
  std::vector<std::string> items = record_fields(off, "~5");
  ASSERT_GE(items.size(), 15u) << test::utf8(off);
  EXPECT_EQ(items[12], "5");
  EXPECT_EQ(items[13], "6");
  EXPECT_EQ(items[14], "7");
  // Opened again and switched on: the same set-up is drawn and saved.
  run({"answer 9", "answer 2", "answer 1", "answer", "answer", "answer 5", "answer 4", "answer 1",
       "dialog prof2.PRN", "answer 11", "msgbox ok"},
      "prof.PRN");
  const std::string on = test::read_file(at("prof2.SEN"));
  first = record_fields(on, "~1,");
  ASSERT_EQ(first.size(), 16u) << test::utf8(on);
  EXPECT_EQ(first[0], "80");
  EXPECT_EQ(first[12], "1");
  EXPECT_EQ(first[13], "25");
  EXPECT_EQ(first[14], "30");
  EXPECT_EQ(first[15], "11");
  EXPECT_EQ(record_fields(on, "~5"), items);
}

TEST_F(JobFilesSession, AJobReadAfterAProfileJobTakesNoneOfItsSetUp) {
  struct Road {
    const char* what;
    std::vector<std::string> to_b;
  };
  const Road roads[] = {
      {"B read in place", {"answer 5", "answer 4", "answer 3", "dialog B.PRN"}},
      {"a new job, B added to it",
       {"answer 5", "answer 11", "answer Y", "answer 5", "answer 4", "answer 4", "dialog B.PRN"}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    test::write_file(at("prof.PRN"), kProfileJob);
    test::write_file(at("prof.SEN"), kProfileLines);
    test::write_file(at("B.PRN"), "B1 10 20 0\r\nB2 30 40 0\r\n\x1a\r\n");
    fs::remove(at("B2.SEN"));
    // B saved as B2: its line file holds its two points' codes and no profile record.
    auto r =
        run(then(road.to_b, {"answer 5", "answer 4", "answer 1", "dialog B2.PRN", "answer 11", "msgbox ok"}),
            "prof.PRN");
    EXPECT_EQ(test::read_file(at("B2.SEN")), "*\r\n*\r\n\x03\r\n");
    // Nothing of the profile job asked about at the end: B was saved as it stands.
    EXPECT_FALSE(test::contains(r.transcript, "保存されていません")) << test::utf8(r.transcript);
  }
}

// Another job's point file appended to the job (4, 4), named while it is read, leaves the
// job its name: the save offered at the end proposes the job's own file, and Enter there
// saves the four points into it, while the file appended keeps its own line P1-P2 (it
// held no code of the job's, and the append does not read its line file).
TEST_F(JobFilesSession, AFileAppendedLeavesTheJobItsName) {
  test::write_file(at("J.PRN"), kJob);
  test::write_file(at("J.SEN"), kLines);
  const std::string other_points = "P1 1 2 3\r\nP2 4 5 6\r\n\x1a\r\n";
  const std::string other_lines =
      "*90\r\n*00\r\n'    1=P1               9  1 \r\n'    2=P2               0  1 \r\n\x03\r\n";
  test::write_file(at("B.PRN"), other_points);
  test::write_file(at("B.SEN"), other_lines);
  auto r = run({"answer 5", "answer 4", "answer 4", "dialog B.PRN", "answer 11", "msgbox ok", "dialog J.PRN"},
               "J.PRN");
  // The file appended is named while it is read.
  EXPECT_TRUE(test::contains(r.transcript, " B.PRN データ読込中")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "[dialog ﾌｧｲﾙ書込 J.PRN]")) << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "仕事名 =BZD")) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(at("B.PRN")), other_points);
  EXPECT_EQ(test::read_file(at("B.SEN")), other_lines);
  const std::string saved = test::read_file(at("J.PRN"));
  EXPECT_TRUE(test::contains(saved, "K1 ") && test::contains(saved, "P2 ")) << saved;
}

// A job kept in a folder of the home that is named like one the program makes, but is
// the user's ("Work" beside the program's "work", "work-2024", "work-02", "Windows"), is
// saved in place by its own whole save (5, 4, 1, the proposed J.PRN): its one point K1
// written in the point file's columns, a name of 16 bytes and X, Y, Z in 14 each. In the
// folders the program made (its own "work" and another run's "work-2"), and under its
// "windows", the same save is refused with the words of each and the file left as it was.
TEST_F(JobFilesSession, AJobInAFolderNamedLikeTheProgramsIsSavedInPlace) {
  const std::string typed = "K1 10 20 0\r\n\x1a\r\n";
  const std::string saved = "K1              " + std::string(7, ' ') + "10.0000" + std::string(7, ' ') +
                            "20.0000" + std::string(8, ' ') + "0.0000 \r\n\x1a\r\n";
  const struct {
    const char* folder;
    const char* refusal;  // nothing: saved
  } cases[] = {
      {"Work", nullptr},
      {"WORK-2", nullptr},
      {"work-2024", nullptr},
      {"work-02", nullptr},
      {"work-100", nullptr},
      {"Windows/jobs", nullptr},
      {"jobs/work", nullptr},
      {"work", "J.PRN はプログラムの作業ファイルです。名を変更してください"},
      {"work-2", "J.PRN はプログラムの作業ファイルです。名を変更してください"},
      {"windows/jobs", "J.PRN はプログラムの設定ファイルです。名を変更してください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    test::TempDir home;
    const fs::path folder = home.path() / c.folder;
    fs::create_directories(folder);
    test::write_file(folder / "J.PRN", typed);
    auto r =
        test::run_session({"answer 5", "answer 4", "answer 1", "dialog J.PRN", "dialog cancel", "answer"},
                          home, folder, {(folder / "J.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(test::read_file(folder / "J.PRN"), c.refusal ? typed : saved) << test::utf8(r.transcript);
    if (c.refusal) EXPECT_TRUE(test::contains(r.transcript, c.refusal)) << test::utf8(r.transcript);
    else EXPECT_FALSE(test::contains(r.transcript, "名を変更してください")) << test::utf8(r.transcript);
  }
}

TEST_F(JobFilesSession, ASimaProfileSaveLeavesTheJobNamedAfterItsOwnFile) {
  test::write_file(at("prof.PRN"), kProfileJob);
  test::write_file(at("prof.SEN"), kProfileLines);
  fs::create_directory(at("out"));
  // The profile of point 1 saved in another folder, then the job's save offered.
  auto r = run({"answer 7", "answer 7", "dialog out/pp.SIM", "answer", "answer 1", "answer", "answer N",
                "answer", "answer 5", "answer 4", "answer 1", "dialog cancel"},
               "prof.PRN");
  EXPECT_TRUE(fs::exists(at("out/pp.SIM")));
  const std::string after = r.transcript.substr(r.transcript.find("横断面SIMAへ行きますか"));
  EXPECT_FALSE(test::contains(after, "prof.SIM")) << test::utf8(after);
  EXPECT_TRUE(test::contains(after, home.str() + "prof.PRN")) << test::utf8(after);
  EXPECT_TRUE(test::contains(after, "[dialog ﾌｧｲﾙ書込 prof.PRN]")) << test::utf8(after);
}

// An alignment file written, read or edited in another folder, or the alignment file menu
// only passed: the current file line names the job's own file again, and the job's save
// proposes it in the job's folder.
TEST_F(JobFilesSession, AnAlignmentFileLeavesTheJobNamedAfterItsOwnFile) {
  struct Road {
    const char* what;
    std::vector<std::string> alignment;
  };
  const Road roads[] = {
      {"written", {"answer 1", "dialog out/A.RSN"}},
      {"read", {"answer 2", "dialog out/B.RSN"}},
      {"edited", {"answer 3", "dialog out/B.RSN", "answer"}},
      {"menu passed", {"answer"}},
  };
  fs::create_directory(at("out"));
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    test::write_file(at("J.PRN"), kJob);
    test::write_file(at("J.SEN"), kLines);
    test::write_file(at("out/B.RSN"), "^ 0 \r\n^ 100 \r\n^ 0 \r\n^ 50 \r\n^ 101 \r\n^ 9999 \r\n\x03\r\n");
    fs::remove(at("J2.PRN"));
    fs::remove(at("out/J2.PRN"));
    auto r = run(then(then({"answer 3", "answer 7"}, road.alignment),
                      {"answer", "answer 5", "answer 4", "answer 1", "dialog J2.PRN"}),
                 "J.PRN");
    const std::size_t menu = r.transcript.find(" 線形ﾌｧｲﾙ");
    ASSERT_NE(menu, std::string::npos) << test::utf8(r.transcript);
    const std::string after = r.transcript.substr(menu);
    EXPECT_FALSE(test::contains(after, "J.RSN\r\n")) << test::utf8(after);
    EXPECT_TRUE(test::contains(after, home.str() + "J.PRN\r\n")) << test::utf8(after);
    EXPECT_TRUE(test::contains(after, "[dialog ﾌｧｲﾙ書込 J.PRN]")) << test::utf8(after);
    // The job's save, named without a folder, lands in the job's folder.
    EXPECT_TRUE(fs::exists(at("J2.PRN")));
    EXPECT_FALSE(fs::exists(at("out/J2.PRN")));
  }
}

TEST_F(JobFilesSession, DecliningTheSaveBeforeEditingTheLineFileLeavesTheProfileSetUpUnsaved) {
  test::write_file(at("prof.PRN"), kProfileJob);
  test::write_file(at("prof.SEN"), kProfileLines);
  // The drawing switched off (a change of the set-up), the line file edited without the
  // save, then END: the set-up is offered for saving, and saved.
  auto r = run({"answer 9", "answer 2", "answer 1", "answer", "answer 1", "answer 9", "msgbox cancel",
                "msgbox ok", "answer", "answer", "answer 11", "msgbox ok", "dialog prof2.PRN", "msgbox ok"},
               "prof.PRN");
  EXPECT_TRUE(test::contains(r.transcript, "路線・縦断データが保存されていません。保存してから終了しますか"))
      << test::utf8(r.transcript);
  const std::vector<std::string> first = record_fields(test::read_file(at("prof2.SEN")), "~1,");
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(first[12], "0");
}

// An alignment file read over a route or alignment that is not saved asks first (the job's
// save offered, then whether to read without it); over one as saved, or none, it asks
// nothing.
TEST_F(JobFilesSession, AnAlignmentFileReadOverAnUnsavedAlignmentAsksFirst) {
  test::write_file(at("J.PRN"), kJob);
  test::write_file(at("J.SEN"), kLines);
  test::write_file(at("A.RSN"), "^ 0 \r\n^ 100 \r\n^ 0 \r\n^ 50 \r\n^ 101 \r\n^ 9999 \r\n\x03\r\n");
  test::write_file(at("B.RSN"), "^ 0 \r\n^ 200 \r\n^ 0 \r\n^ 60 \r\n^ 202 \r\n^ 9999 \r\n\x03\r\n");
  // A read into a job without an alignment; B declined over A; B read over A; the job
  // saved as J2.
  auto r = run({"answer 3", "answer 7", "answer 2", "dialog A.RSN",                    //
                "answer 7", "answer 2", "msgbox cancel", "msgbox cancel",              //
                "answer 7", "answer 2", "msgbox cancel", "msgbox ok", "dialog B.RSN",  //
                "answer", "answer 5", "answer 4", "answer 1", "dialog J2.PRN"},
               "J.PRN");
  const std::string question = "路線・縦断データが保存されていません。保存してから読み込みますか";
  const std::size_t first = r.transcript.find(question);
  ASSERT_NE(first, std::string::npos) << test::utf8(r.transcript);
  const std::size_t second = r.transcript.find(question, first + 1);
  ASSERT_NE(second, std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find(question, second + 1), std::string::npos);
  // Not before the first read.
  EXPECT_LT(r.transcript.find("[dialog"), first);
  EXPECT_TRUE(
      test::contains(test::read_file(at("J2.SEN")), "^ 200 \r\n^ 0 \r\n^ 60 \r\n^ 202 \r\n^ 9999 \r\n"))
      << test::read_file(at("J2.SEN"));
}

TEST_F(JobFilesSession, TheProfileSettingsEnteredAndLeftUnchangedAskNothingAtTheEnd) {
  struct Road {
    const char* what;
    std::vector<std::string> in_settings;  // after CAD menu 2
    bool asked;
  };
  const Road roads[] = {
      {"entered and left", {"answer", "answer"}, false},
      {"a vertical scale of 1:500 typed", {"answer 2", "answer 500", "answer", "answer", "answer"}, true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    test::write_file(at("job.PRN"), kJob);
    test::write_file(at("job.SEN"), kLines);
    const std::vector<std::string> end =
        road.asked ? std::vector<std::string>{"answer 11", "msgbox cancel", "msgbox ok"}
                   : std::vector<std::string>{"answer 11", "msgbox ok"};
    auto r = run(then(then({"answer 9", "answer 2"}, road.in_settings), end), "job.PRN");
    EXPECT_EQ(test::contains(r.transcript, "路線・縦断データが保存されていません"), road.asked)
        << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, road.asked ? "保存しないで終了しますか" : "終了します"))
        << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(at("job.SEN")), kLines);
  }
}

}  // namespace
}  // namespace kal
