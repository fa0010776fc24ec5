// Whole sessions in which another job is read in place of the one in memory: the work the
// job had not saved is asked about first, the job read keeps the lines its own codes give,
// and the result menu's delete leaves what was read. And saves of chosen points over the
// file that held the job.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::run_session;

// A point-file line as the program writes it: the name in 16 bytes, X, Y and Z in 14
// each, a blank and the code.
std::string prn_line(const std::string& name, double x, double y, const std::string& code = "") {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f %s\r\n", name.c_str(), x, y, 0.0, code.c_str());
  return buf;
}

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct ReadInPlaceSession : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    auto r = run_session(script, home, home.path(), {at(job)});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    return r;
  }
  // The job J (A1, B2), and J2, four points whose codes draw one line through them, as a
  // point file and as a SIMA file.
  void write_jobs() {
    for (const char* sen : {"J.SEN", "J2.SEN"}) fs::remove(at(sen));
    test::write_file(at("J.PRN"), prn_line("A1", 100, 200) + prn_line("B2", 110, 210) + "\x1a\r\n");
    test::write_file(at("J2.PRN"), prn_line("C1", 300, 400, "10") + prn_line("C2", 310, 400, "10") +
                                       prn_line("C3", 310, 410, "10") + prn_line("C4", 300, 410, "10") +
                                       "\x1a\r\n");
    test::write_file(
        at("J2.SIM"),
        "G00,1,J2,\r\nA00,\r\nA01,1,C1,300.000,400.000,0.000,\r\nA01,2,C2,310.000,400.000,0.000,\r\n"
        "A99,\r\n");
  }
  // The point numbers of the connection vertices of a line file, in their order.
  std::vector<int> vertex_points(const std::string& sen) const {
    std::vector<int> points;
    const std::string text = test::read_file(at(sen));
    for (std::size_t b = 0; b < text.size();) {
      std::size_t e = text.find("\r\n", b);
      if (e == std::string::npos) e = text.size();
      if (text[b] == '\'') points.push_back(std::stoi(text.substr(b + 1, 5)));
      b = e + 2;
    }
    return points;
  }
};

// Point N1 typed into the job, then back at the coordinate-management menu.
const std::vector<std::string> kTypedPoint = {"answer 5",   "answer 1",   "answer 0", "answer",  "answer N1",
                                              "answer 120", "answer 220", "answer",   "answer Q"};

const std::string kPointsNotSaved = "登録・変更した点が保存されていません。";
const std::string kAskRead = "[msgbox 測量カルボ: " + kPointsNotSaved + "保存してから読み込みますか (?)]";
const std::string kAskReadWithoutSaving = "[msgbox 測量カルボ: 保存しないで読み込みますか (?)]";
const std::string kAskEnd = "[msgbox 測量カル: " + kPointsNotSaved + "保存してから終了しますか (?)]";
const std::string kPlainEnd = "[msgbox 測量カル: 終了します (i)]";

TEST_F(ReadInPlaceSession, ReadingAJobInPlaceAsksFirstAboutPointsNotSaved) {
  // The file menus' read in place: the point file's item 3 and the SIMA file's.
  const struct Road {
    const char* what;
    std::vector<std::string> menu;
    std::string file;
  } roads[] = {{"point file", {"answer 4", "answer 3"}, "J2.PRN"},
               {"SIMA file", {"answer 5", "answer 3"}, "J2.SIM"}};
  // END: after a read from the main menu, to which a read leads; after going back, from
  // the coordinate menu. After a read the job read is saved as it stands; after going
  // back the typed point is still there unsaved.
  const std::vector<std::string> kEnd = {"answer 11", "msgbox ok"};
  const std::vector<std::string> kEndFromMenu = {"answer", "answer 11", "msgbox ok"};
  const std::vector<std::string> kEndUnsaved = {"answer", "answer 11", "msgbox cancel", "msgbox ok"};
  struct Case {
    const char* what;
    bool typed;
    std::vector<std::string> answers;  // after the menu item
    bool read, saved_first;
    std::vector<std::string> end;
  };
  const Case cases[] = {
      {"saved first", true, {"msgbox ok", "dialog J.PRN", "dialog FILE"}, true, true, kEnd},
      {"read without saving", true, {"msgbox cancel", "msgbox ok", "dialog FILE"}, true, false, kEnd},
      {"back to the menu", true, {"msgbox cancel", "msgbox cancel"}, false, false, kEndUnsaved},
      {"saved first, then no file chosen",
       true,
       {"msgbox ok", "dialog J.PRN", "dialog cancel"},
       false,
       true,
       kEndFromMenu},
      {"nothing to lose", false, {"dialog FILE"}, true, false, kEnd},
  };
  for (const Road& road : roads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road.what) + ": " + c.what);
      write_jobs();
      std::vector<std::string> script = c.typed ? kTypedPoint : std::vector<std::string>{"answer 5"};
      script = then(script, road.menu);
      for (const std::string& a : c.answers) script.push_back(a == "dialog FILE" ? "dialog " + road.file : a);
      auto r = run(then(script, c.end), "J.PRN");
      EXPECT_EQ(contains(r.transcript, kAskRead), c.typed) << test::utf8(r.transcript);
      EXPECT_EQ(contains(r.transcript, kAskReadWithoutSaving), c.typed && !c.saved_first)
          << test::utf8(r.transcript);
      EXPECT_EQ(contains(r.transcript, road.file + " データ読込中"), c.read) << test::utf8(r.transcript);
      // The typed point is in J.PRN only when it was saved at the question.
      const auto saved = test::saved_points(test::read_file(at("J.PRN")));
      EXPECT_EQ(saved.count("N1"), c.saved_first ? 1u : 0u);
      if (c.saved_first && saved.count("N1") == 1) {
        EXPECT_EQ(saved.at("N1").x, 120);
        EXPECT_EQ(saved.at("N1").y, 220);
        EXPECT_EQ(saved.size(), 3u);
      }
      // Nothing is lost silently: END asks only while the typed point is unsaved.
      const bool unsaved_at_end = c.typed && !c.read && !c.saved_first;
      EXPECT_EQ(contains(r.transcript, kAskEnd), unsaved_at_end) << test::utf8(r.transcript);
      EXPECT_EQ(contains(r.transcript, kPlainEnd), !unsaved_at_end) << test::utf8(r.transcript);
    }
  }
}

TEST_F(ReadInPlaceSession, AJobReadInPlaceTakesItsLinesFromItsOwnCodesAfterAJobWithALineFile) {
  write_jobs();
  // J saved with its line file, then read with it.
  run({"answer 5", "answer 4", "answer 1", "dialog J.PRN"}, "J.PRN");
  ASSERT_TRUE(fs::exists(at("J.SEN")));
  // J2 has no line file: the codes of its four points join them in one line. Saved, and
  // opened again.
  auto r = run({"answer 5", "answer 4", "answer 3", "dialog J2.PRN", "answer 5", "answer 4", "answer 1",
                "dialog J2.PRN"},
               "J.PRN");
  EXPECT_TRUE(contains(r.transcript, "[SEN= 4 /")) << test::utf8(r.transcript);
  EXPECT_EQ(vertex_points("J2.SEN"), (std::vector<int>{1, 2, 3, 4}));
  auto reopened = run({}, "J2.PRN");
  EXPECT_TRUE(contains(reopened.screen, "[SEN= 4 /")) << test::utf8(reopened.screen);
}

TEST_F(ReadInPlaceSession, TheResultMenusDeleteAfterAReadInPlaceKeepsThePointsRead) {
  std::string seven, ten;
  for (int i = 1; i <= 7; ++i) seven += prn_line("P" + std::to_string(i), 100 + i, 200 + i);
  for (int i = 1; i <= 10; ++i) ten += prn_line("Q" + std::to_string(i), 500 + i, 600 + i);
  test::write_file(at("J7.PRN"), seven + "\x1a\r\n");
  test::write_file(at("J10.PRN"), ten + "\x1a\r\n");
  // A coordinate print-out of the seven points kept in the book (7), then the ten-point job
  // read in place; its result menu's delete of lines and new points; the job saved.
  run({"answer 5", "answer 3", "answer 1-", "answer 7", "answer", "answer", "answer 7",  // the book
       "answer 5", "answer 4", "answer 3", "dialog J10.PRN",                             // the read
       "answer 6", "answer 2", "answer",                                                 // the delete
       "answer 5", "answer 4", "answer 1", "dialog OUT.PRN"},
      "J7.PRN");
  const auto saved = test::saved_points(test::read_file(at("OUT.PRN")));
  ASSERT_EQ(saved.size(), 10u);
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "Q" + std::to_string(i);
    ASSERT_EQ(saved.count(name), 1u) << name;
    EXPECT_EQ(saved.at(name).x, 500 + i);
    EXPECT_EQ(saved.at(name).y, 600 + i);
  }
}

// Chosen points are never saved over the job's own file (J.PRN, or J.SIM with its
// parcels): the dialog says whose file it is and asks again, the job's file stays whole,
// and END finds the job as saved. Into another file, or into the SIMA file of a job whose
// own file is its point file, they are saved as ever, and END finds the job as saved too.
TEST_F(ReadInPlaceSession, ChosenPointsAreRefusedTheJobsOwnFile) {
  write_jobs();
  test::write_file(
      at("J.SIM"),
      "G00,1,J,\r\nA00,\r\nA01,1,A1,100.000,200.000,0.000,\r\nA01,2,B2,110.000,210.000,0.000,\r\n"
      "A99,\r\n");
  struct Case {
    const char* what;
    std::string job;
    std::vector<std::string> script;
    const char* refused;
  };
  // A cancelled dialog ends at the coordinate menu, the point file's save at the main menu,
  // the SIMA file's at the coordinate menu.
  const Case cases[] = {
      {"point 1 over J.PRN",
       "J.PRN",
       {"answer 4", "answer 2", "dialog J.PRN", "dialog cancel", "answer"},
       "  J.PRN はジョブの座標ファイルです。名を変更してください"},
      {"point 1 over J.SIM",
       "J.SIM",
       {"answer 5", "answer 2", "dialog J.SIM", "dialog cancel", "answer"},
       "  J.SIM はジョブの座標ファイルです。名を変更してください"},
      {"point 1 into another file",
       "J.PRN",
       {"answer 4", "answer 2", "dialog K.PRN", "answer 1", "answer"},
       nullptr},
      {"point 1 into the job's SIMA file",
       "J.PRN",
       {"answer 5", "answer 2", "dialog J.SIM", "answer 1", "answer", "answer"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string prn = test::read_file(at("J.PRN")), sim = test::read_file(at("J.SIM"));
    auto r = run(then(then({"answer 5"}, c.script), {"answer 11", "msgbox ok"}), c.job);
    EXPECT_FALSE(contains(r.transcript, kAskEnd)) << test::utf8(r.transcript);
    EXPECT_TRUE(contains(r.transcript, kPlainEnd)) << test::utf8(r.transcript);
    if (c.refused) {
      EXPECT_TRUE(contains(r.transcript, c.refused)) << test::utf8(r.transcript);
      EXPECT_EQ(test::read_file(at("J.PRN")), prn);
      EXPECT_EQ(test::read_file(at("J.SIM")), sim);
    }
    test::write_file(at("J.PRN"), prn);
    test::write_file(at("J.SIM"), sim);
  }
}

}  // namespace
}  // namespace kal
