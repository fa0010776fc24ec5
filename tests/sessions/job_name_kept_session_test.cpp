// Whole sessions around what the job's save replaces: opening a file to edit, append, view
// or read as a picture leaves the job its name, kind and folder; a new job (新規) starts
// without the land-survey table of the job before; and a file the program could not read
// whole is replaced only after a question that says what would be lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

const std::string kJob = test::two_point_job();

using JobNameKept = test::HomeSession;
using test::then;

// A picture of one pixel, 24 bits, as the bitmap reading takes it.
std::string one_pixel_bitmap() {
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
  };
  return "BM" + le(58, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(1, 4) + le(1, 4) + le(1, 2) + le(24, 2) +
         le(0, 4) + le(4, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + std::string("\0\0\xff\0", 4);
}

// The point lines of a point file (its end line is none).
long point_lines(const std::string& file) {
  std::istringstream in(test::read_file(file));
  long n = 0;
  for (std::string line; std::getline(in, line);) n += !line.empty() && line[0] >= 'A' && line[0] <= 'Z';
  return n;
}

TEST_F(JobNameKept, OpeningAFileElsewhereLeavesTheJobItsFolderForItsSave) {
  struct Case {
    const char* what;
    std::vector<std::string> open;  // from the main menu to where the save is asked
    long points;                    // in the job's own J.PRN after its save
  };
  const std::vector<std::string> save = {"answer 4", "answer 1", "dialog J.PRN"};
  const std::vector<Case> cases = {
      {"the point-file menu's editor", {"answer 5", "answer 4", "answer 5", "dialog sub/other.TXT"}, 2},
      {"the coordinate menu's editor", {"answer 5", "answer 7", "dialog sub/other.TXT"}, 2},
      {"the append of a point file",
       {"answer 5", "answer 4", "answer 4", "dialog sub/add.PRN", "answer 5"},
       3},
      {"the text read into the results", {"answer 5", "answer 8", "dialog sub/other.TXT", "answer 5"}, 2},
      {"the bitmap reading", {"answer 8", "answer 8", "dialog sub/pic.BMP", "answer Q", "answer 5"}, 2},
      {"the field-book menu's editor",
       {"answer 10", "answer 6", "answer 4", "dialog sub/other.TXT", "answer", "answer 5"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home.path() / "sub");
    fs::create_directories(home.path() / "sub");
    test::write_file(at("J.PRN"), kJob);
    fs::remove(at("J.SEN"));
    test::write_file(at("sub/other.TXT"), "hello\r\n");
    test::write_file(at("sub/other.PRN"), "O1 1 2 0\r\n\x1a\r\n");
    test::write_file(at("sub/add.PRN"),
                     "A1                    100.0000      200.0000        0.0000 10\r\n\x1a\r\n");
    test::write_file(at("sub/pic.BMP"), one_pixel_bitmap());
    const auto r = run(then(c.open, save), "J.PRN");
    // The save proposes the job's own name and writes it in the job's folder, where it
    // was read: nothing lands beside the file opened.
    EXPECT_TRUE(test::contains(r.transcript, "[dialog ﾌｧｲﾙ書込 J.PRN]")) << r.transcript;
    EXPECT_FALSE(fs::exists(at("sub/J.PRN")));
    EXPECT_FALSE(fs::exists(at("sub/J.SEN")));
    EXPECT_EQ(test::read_file(at("sub/other.PRN")), "O1 1 2 0\r\n\x1a\r\n");
    EXPECT_EQ(point_lines(at("J.PRN")), c.points) << test::read_file(at("J.PRN"));
  }
}

TEST_F(JobNameKept, ANewJobStartsWithoutTheLandSurveyTableOfTheJobBefore) {
  test::write_file(at("A.SIM"),
                   "G00,01,A,\r\nZ00,ZAHYO,\r\nA00,\r\nA01,1,K1,10.000,20.000,0.000,\r\nA99,\r\n");
  test::write_file(at("A.csv"), "TIBAN,TIMOKU,MENSEKI\r\n1-1,TAKUTI,123.45\r\n");
  // 新規, then one point P1 registered and the new job saved as B.SIM.
  const auto r =
      run({"answer 5", "answer 11", "answer Y", "answer 5", "answer 1", "answer 0", "answer 1", "answer P1",
           "answer 5", "answer 6", "answer", "answer Q", "answer 5", "answer 1", "dialog B.SIM"},
          "A.SIM");
  EXPECT_TRUE(fs::exists(at("B.SIM")));
  EXPECT_FALSE(fs::exists(at("B.csv"))) << test::read_file(at("B.csv"));
  // The table of the job read stays with that job.
  EXPECT_EQ(test::read_file(at("A.csv")), "TIBAN,TIMOKU,MENSEKI\r\n1-1,TAKUTI,123.45\r\n");
}

TEST_F(JobNameKept, ATableChangedSinceItWasSavedIsAskedForBeforeANewJob) {
  test::write_file(at("A.PRN"), kJob);
  fs::create_directories(home.path() / "work");
  // A table the user filled in, kept in no job's file yet.
  test::write_file(at("work/K.csv"), "TIBAN,TIMOKU\r\n2-5,HATA\r\n");
  // Not saved (Cancel), then cleared all the same (OK).
  const auto r = run({"answer 5", "answer 11", "answer Y", "msgbox cancel", "msgbox ok"}, "A.PRN");
  EXPECT_TRUE(test::contains(r.transcript, "土地調査表が保存されていません")) << r.transcript;
  EXPECT_FALSE(fs::exists(at("work/K.csv")));
  // Asked and kept: the table stays.
  test::write_file(at("work/K.csv"), "TIBAN,TIMOKU\r\n2-5,HATA\r\n");
  run({"answer 5", "answer 11", "answer Y", "msgbox cancel", "msgbox cancel"}, "A.PRN");
  EXPECT_EQ(test::read_file(at("work/K.csv")), "TIBAN,TIMOKU\r\n2-5,HATA\r\n");
}

// Point lines "P<i> <i> <2i> 0" for i in [from, to].
std::string numbered(const char* name, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += name + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(2 * i) + " 0\r\n";
  return s;
}

TEST_F(JobNameKept, AFileNotReadWholeIsReplacedOnlyAfterTheQuestion) {
  struct Case {
    const char* what;
    std::string job;    // the file opened as the job
    std::string lines;  // its line file ("": none)
    std::vector<std::string> after_open;
    std::string file_asked;  // the file the question names
    std::string lost;        // what it says would be lost
  };
  // 49 + 49 points around a line of 40,000 bytes, line 50; 12,000 points of which the
  // table takes 9,999 (lines 10,000 to 12,000 are 2,001 lines left unread); a line file
  // with a line of 40,000 bytes, its second.
  const std::vector<Case> cases = {
      {"a point file with a line too long",
       numbered("P", 1, 49) + std::string(40000, 'X') + " 1 2 0\r\n" + numbered("Q", 1, 49),
       "",
       {"answer"},
       "J.PRN",
       "50行目が長すぎます"},
      {"a point file beyond the table",
       numbered("P", 1, 12000),
       "",
       {"answer"},
       "J.PRN",
       "書かれたとおりに読込んでいない 10000行目からの 2001 か所"},
      {"a line file with a line too long",
       numbered("P", 1, 3),
       "'    1=P1               9  1 \r\n'" + std::string(40000, 'Z') +
           "\r\n'    2=P2               1  1 \r\n\x03\r\n",
       {"answer"},
       "J.SEN",
       "2行目が長すぎます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(at("J.PRN"), c.job);
    fs::remove(at("J.SEN"));
    fs::remove(at("J2.PRN"));
    if (!c.lines.empty()) test::write_file(at("J.SEN"), c.lines);
    const std::vector<std::string> save = {"answer 5", "answer 4", "answer 1", "dialog J.PRN"};
    // Cancel: another name is chosen; the file stays as it is.
    auto r = run(then(then(c.after_open, save), {"msgbox cancel", "dialog J2.PRN"}), "J.PRN");
    const std::size_t asked = r.transcript.find("[msgbox ﾌｧｲﾙ書込: " + c.file_asked + " は");
    ASSERT_NE(asked, std::string::npos) << r.transcript;
    const std::string question = r.transcript.substr(asked, r.transcript.find('\n', asked) - asked);
    EXPECT_TRUE(test::contains(question, c.lost)) << question;
    EXPECT_TRUE(test::contains(question, "失われます")) << question;
    EXPECT_EQ(test::read_file(at("J.PRN")), c.job);
    if (!c.lines.empty()) {
      EXPECT_EQ(test::read_file(at("J.SEN")), c.lines);
    }
    EXPECT_TRUE(fs::exists(at("J2.PRN")));
    // OK: the user chose to replace it.
    r = run(then(then(c.after_open, save), {"msgbox ok"}), "J.PRN");
    EXPECT_NE(test::read_file(at("J.PRN")), c.job);
  }
}

TEST_F(JobNameKept, AFieldBookFileReadInPartIsReplacedOnlyAfterTheQuestion) {
  // The second sight's distance 9e999 is no number the calculation can take: the read
  // leaves it out, and a save of the memory over the file would lose it.
  const std::string book =
      "\r\n3        \r\n*KA               KB                0.000\r\n"
      "T 186.998  90.0000 191.0558  0.000 N1\r\nT 9e999    90.0000 191.0558  0.000 N2\r\n";
  test::write_file(at("B.Y"), book);
  test::write_file(at("J.PRN"), kJob);
  const auto r = run({"answer 10", "answer 6", "answer 2", "dialog B.Y", "answer", "answer 6", "answer 1",
                      "dialog B.Y", "msgbox cancel", "dialog B2.Y"},
                     "J.PRN");
  EXPECT_TRUE(
      test::contains(r.transcript,
                     "B.Y は全部は読込んでいないファイルです。上書きすると、書かれたとおりに読込んでいない "
                     "5行目からの 1 か所"))
      << r.transcript;
  EXPECT_EQ(test::read_file(at("B.Y")), book);
  EXPECT_TRUE(fs::exists(at("B2.Y")));
}

// A session started without a job: what it makes is saved under a name that shows. Points
// typed by hand propose the program's name; a drawing imported or a picture read names
// the job after that file, in that file's folder, where the dialog then opens. Taking
// the proposal writes that name and its line file, and no hidden ".PRN" or ".SEN".
TEST_F(JobNameKept, AJobStartedWithoutANameProposesAVisibleOne) {
  const std::string dxf =
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\nL1\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> make;  // from the main menu back to it
    std::string proposed;           // the name the save proposes, in the folder it opens in
  };
  const std::vector<Case> cases = {
      {"points typed",
       {"answer 5", "answer 1", "answer 0", "answer", "answer A1", "answer 100", "answer 200", "answer",
        "answer Q", "answer"},
       "KALVORI.PRN"},
      {"a drawing imported",
       {"answer 8", "answer 9", "dialog sub/site.dxf", "answer 1", "answer", "answer", "answer"},
       "sub/site.PRN"},
      {"a picture read",
       {"answer 8", "answer 8", "dialog sub/plan.BMP", "answer", "answer 0", "answer F", "answer",
        "answer Q"},
       "sub/plan.PRN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home.path() / "sub");
    fs::create_directories(home.path() / "sub");
    for (const char* f : {"KALVORI.PRN", "KALVORI.SEN", ".PRN", ".SEN"}) fs::remove(at(f));
    test::write_file(at("sub/site.dxf"), dxf);
    test::write_file(at("sub/plan.BMP"), one_pixel_bitmap());
    const std::string file = c.proposed.substr(c.proposed.rfind('/') + 1);
    const auto r = run_with_args(then(c.make, {"answer 11", "msgbox ok", "dialog " + file}), {});
    EXPECT_TRUE(test::contains(r.transcript, "[dialog ﾌｧｲﾙ書込 " + file + "]")) << r.transcript;
    EXPECT_TRUE(fs::exists(at(c.proposed))) << r.transcript;
    EXPECT_GE(point_lines(at(c.proposed)), 1) << test::read_file(at(c.proposed));
    for (const char* hidden : {".PRN", ".SEN", "sub/.PRN", "sub/.SEN"}) EXPECT_FALSE(fs::exists(at(hidden)));
  }
}

}  // namespace
}  // namespace kal
