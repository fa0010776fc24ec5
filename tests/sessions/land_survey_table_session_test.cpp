// Whole sessions with a land-survey table filled in: the table lives in the work file
// K.csv, which END deletes and a SIMA file read in place replaces, and which only the
// SIMA save keeps (as the job's ".csv"). A table the user changed since it was last saved
// or read is asked about first, as parcels are; a template no one filled in, or a read
// that leaves the table, asks nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::run_session;

const std::string kJob = "A1                    100.0000      200.0000        0.0000 \r\n\x1a\r\n";
const std::string kTable = "地番,所有者\r\n1-2,山田\r\n";

struct LandSurveyTableSession : ::testing::Test {
  test::TempDir home;
  fs::path jobs = home.path() / "jobs";
  fs::path work() const { return home.path() / "work"; }
  // The table made from the template (6 → 9 → 1) and filled in in the spreadsheet
  // program (`filled`), or left as the template; then back at the main menu.
  std::vector<std::string> make_table(bool filled) const {
    std::vector<std::string> s = {"answer 6", "answer 9"};
    if (filled) s.push_back("edit " + (home.path() / "table.csv").string());
    for (const char* a : {"answer 1", "answer", "answer", "answer"}) s.push_back(a);
    return s;
  }
  test::SessionResult run(std::vector<std::string> script, const std::vector<std::string>& then) {
    script.insert(script.end(), then.begin(), then.end());
    fs::remove_all(work());  // no table of a run before
    fs::create_directories(jobs);
    test::write_file(jobs / "job.PRN", kJob);
    test::write_file(home.path() / "table.csv", kTable);
    auto r = run_session(script, home, home.path(), {(jobs / "job.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    return r;
  }
};

const std::string kAskEnd =
    "[msgbox 測量カル: 土地調査表が保存されていません。座標+画地で保存してから終了しますか (?)]";
const std::string kEndWithoutSaving = "[msgbox 測量カル: 保存しないで終了しますか (?)]";
const std::string kPlainEnd = "[msgbox 測量カル: 終了します (i)]";
const std::string kAskRead =
    "[msgbox 測量カルボ: 土地調査表が保存されていません。座標+画地で保存してから読み込みますか (?)]";

// END with a table filled in: asked first, where the build before deleted it with only
// "終了します". Declined twice, it stays; declined and then confirmed, the program ends
// and the table goes with the work files.
TEST_F(LandSurveyTableSession, EndAsksBeforeATableFilledInIsDeleted) {
  auto r = run(make_table(true), {"answer 11", "msgbox cancel", "msgbox cancel"});
  EXPECT_TRUE(contains(r.transcript, kAskEnd)) << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, kEndWithoutSaving)) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work() / "K.csv"), kTable);

  r = run(make_table(true), {"answer 11", "msgbox cancel", "msgbox ok"});
  EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]")) << test::utf8(r.transcript);
  EXPECT_FALSE(fs::exists(work() / "K.csv"));
}

// Saved from the question: the SIMA file with the points, and the table beside it as the
// job's ".csv"; the END that follows, and one after reading that SIMA file back, ask
// nothing more about it.
TEST_F(LandSurveyTableSession, TheTableSavedFromTheQuestionIsTheJobsCsv) {
  const std::string sim = (jobs / "kept.SIM").string();
  auto r = run(make_table(true), {"answer 11", "msgbox ok", "dialog " + sim, "answer 11", "msgbox ok"});
  EXPECT_TRUE(contains(r.transcript, kAskEnd)) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(jobs / "kept.csv"), kTable);
  ASSERT_TRUE(fs::exists(sim));
  // (Once: the second END asks only its own question.)
  EXPECT_EQ(r.transcript.find(kAskEnd), r.transcript.rfind(kAskEnd)) << test::utf8(r.transcript);

  test::TempDir again;
  auto back = run_session({"answer 11", "msgbox ok"}, again, again.path(), {sim});
  EXPECT_EQ(back.status, 0);
  EXPECT_FALSE(contains(back.transcript, "土地調査表")) << test::utf8(back.transcript);
  EXPECT_TRUE(contains(back.transcript, kPlainEnd)) << test::utf8(back.transcript);
}

// Nothing to lose, nothing asked: the template no one filled in, and a point file read in
// place, which leaves the table as it is. A SIMA file read in place, which brings its own
// table (or none), asks.
TEST_F(LandSurveyTableSession, OnlyAReadThatReplacesATableFilledInAsks) {
  auto r = run(make_table(false), {"answer 11", "msgbox ok"});
  EXPECT_FALSE(contains(r.transcript, "土地調査表が保存されていません")) << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, kPlainEnd)) << test::utf8(r.transcript);

  test::write_file(jobs / "other.PRN", kJob);
  r = run(make_table(true), {"answer 5", "answer 4", "answer 3", "dialog " + (jobs / "other.PRN").string()});
  EXPECT_FALSE(contains(r.transcript, "土地調査表が保存されていません")) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work() / "K.csv"), kTable);

  test::write_file(jobs / "other.SIM", "G00,1,other,\r\nA00,\r\nA01,1,A1,100.000,200.000,0.000,\r\nA99,\r\n");
  r = run(make_table(true), {"answer 5", "answer 5", "answer 3", "msgbox cancel", "msgbox cancel"});
  EXPECT_TRUE(contains(r.transcript, kAskRead)) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(work() / "K.csv"), kTable);
}

// A K.csv of more rows than the table holds (4 head rows and 2,099 parcels: 2,103 lines
// against 2,001 rows): read, it fills the table and says the rest cannot be read; written
// back, the rows the table holds come first and the 102 lines it could not hold follow as
// they were read, so no parcel of the file is lost.
TEST_F(LandSurveyTableSession, AWriteKeepsTheRowsTheTableCouldNotHold) {
  std::vector<std::string> lines = {"土地調査表", "所在,地番", "3", "4"};
  for (int i = 1; i <= 2099; ++i)
    lines.push_back("町," + std::to_string(i) + "-1,,," + std::to_string(i) + ",宅地,,100.5,99.25");
  std::string table;
  for (const std::string& l : lines) table += test::sjis(l) + "\r\n";
  fs::remove_all(work());
  fs::create_directories(work());
  fs::create_directories(jobs);
  test::write_file(jobs / "job.PRN", kJob);
  test::write_file(work() / "K.csv", table);
  auto r = run_session(
      {"answer 6", "answer 9", "answer 3", "answer 1", "answer 3", "answer 2", "answer", "answer"}, home,
      home.path(), {(jobs / "job.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, "土地調査表が一杯なので残りの行は読み込めません"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(contains(r.transcript, " 土地調査表に入らなかった 102 行は読んだままK.csvに書きました"))
      << test::utf8(r.transcript);
  const std::string written = test::read_file(work() / "K.csv");
  std::vector<std::string> back;
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = written.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    back.push_back(written.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(back.size(), 2103u);
  for (std::size_t i = 2001; i < 2103; ++i) EXPECT_EQ(back[i], test::sjis(lines[i])) << i;
  // The table's own last row, written by the table: parcel 1997 (row 2000).
  EXPECT_EQ(back[2000].substr(0, back[2000].find(",,,")), test::sjis("町,1997-1"));
}

// A run whose work folder's lock file cannot be opened for writing (here a folder stands
// in its place; a read-only folder or disk, or a full disk at that call, refuses it the
// same way): the lock is taken by reading, the run keeps the work folder, and END asks
// about the table an earlier run left there, where the build before silently took
// work-2, whose table is none. A lock file that cannot be opened at all (a link to no
// folder) gives way to work-2, and the start says which folder the run took and why.
TEST_F(LandSurveyTableSession, ARunWhoseLockFileCannotBeWrittenKeepsTheWorkFoldersTable) {
  fs::create_directories(jobs);
  test::write_file(jobs / "job.PRN", kJob);
  struct Case {
    const char* what;
    bool lock_is_a_folder;  // else a link to a folder that is not there
    bool keeps_work;
  };
  for (const Case& c : {Case{"a folder in the lock file's place", true, true},
                        Case{"a link to a folder that is not there", false, false}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(work());
    fs::remove_all(home.path() / "work-2");
    fs::create_directories(work());
    test::write_file(work() / "K.csv", kTable);
    if (c.lock_is_a_folder) fs::create_directories(work() / ".lock");
    else fs::create_symlink(home.path() / "nosuch" / "lock", work() / ".lock");
    // Asked about the table: not saved, and ended; else the plain END.
    const std::vector<std::string> end =
        c.keeps_work ? std::vector<std::string>{"answer 11", "msgbox cancel", "msgbox ok"}
                     : std::vector<std::string>{"answer 11", "msgbox ok"};
    auto r = run_session(end, home, home.path(), {(jobs / "job.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string took = "この実行は作業フォルダ " + (home.path() / "work-2").string() + "/ を使います";
    EXPECT_EQ(contains(r.transcript, kAskEnd), c.keeps_work) << test::utf8(r.transcript);
    EXPECT_EQ(contains(r.transcript, took), !c.keeps_work) << test::utf8(r.transcript);
    if (!c.keeps_work) {
      EXPECT_TRUE(contains(r.transcript, "作業フォルダ " + work().string() +
                                             "/ はロックファイル .lock を開けないので使いません"))
          << test::utf8(r.transcript);
    }
    EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]")) << test::utf8(r.transcript);
    // The table the run could not see is where it was.
    if (!c.keeps_work) {
      EXPECT_EQ(test::read_file(work() / "K.csv"), kTable);
    }
  }
}

}  // namespace
}  // namespace kal
