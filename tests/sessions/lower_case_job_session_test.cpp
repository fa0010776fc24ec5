// A job whose files are named in lower case (j.prn, j.sen): the line editor is handed the
// line file the job was read with, and no other line file is made.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

TEST(LowerCaseJobSession, TheLineEditorOpensTheLineFileTheJobWasReadWith) {
  test::TempDir home;
  const auto job = home.path() / "j.prn";
  test::write_file(job,
                   "A                     100.0000      200.0000        0.0000 \r\n"
                   "B                     160.0000      280.0000        0.0000 \r\n"
                   "C                     130.0000      240.0000        0.0000 \r\n"
                   "\x1a\r\n");
  test::write_file(home.path() / "j.sen",
                   "'    1=A                9  1 \r\n'    2=B                0  1 \r\n\x03\r\n");
  const std::string edited_sen =
      "'    1=A                9  1 \r\n'    2=B                0  1 \r\n'    3=C                0  1 "
      "\r\n\x03\r\n";
  const auto edited = home.path() / "edited.txt";
  test::write_file(edited, edited_sen);
  auto r = test::run_session({"answer 13", "edit " + edited.string(), "answer 9", "answer"}, home,
                             home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  // The editor had j.sen, with the job's two vertices; the edit (a third) is read back.
  EXPECT_NE(r.transcript.find("\"" + (home.path() / "j.sen").string() + "\" (waited)]"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(home.path() / "j.sen"), edited_sen);
  EXPECT_NE(r.screen.find("[SEN= 3 / "), std::string::npos) << test::utf8(r.screen);
  for (const auto& e : std::filesystem::directory_iterator(home.path()))
    EXPECT_NE(e.path().filename().string(), "j.SEN");
}

// A save to a name that another job's file has in other letters (y.SIM where Y.SIM lies):
// the name stands for that file (the file layer takes a missing name case-blind), so it is
// asked about as that file is; Cancel shows the dialog again and the other job's file
// stays, OK replaces it. The job's own file named in other letters is saved over untold.
// The build before replaced the other job's file without a word.
TEST(LowerCaseJobSession, ASaveToANameInOtherLettersAsksAboutTheFileItStandsFor) {
  const std::string other_prn = "OTHER                   9.0000        9.0000        9.0000 \r\n\x1a\r\n";
  const std::string other_sim =
      "G00,1,Y,\r\nA00,\r\nA01,    1 ,OTHER           ,       9.000000 ,       9.000000 ,      9.0000 "
      ",\r\nA99,\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> script;
    const char* asked;     // the file asked about ("" none)
    const char* replaced;  // the other job's file replaced ("" none)
  };
  const std::vector<Case> cases = {
      {"SIMA save to y.SIM, cancelled, then z.SIM",
       {"answer 5", "answer 5", "answer 1.1", "dialog y.SIM", "msgbox cancel", "dialog z.SIM", "answer"},
       "Y.SIM",
       ""},
      {"point-file save to x.PRN, cancelled, then z.PRN",
       {"answer 5", "answer 4", "answer 1", "dialog x.PRN", "msgbox cancel", "dialog z.PRN", "answer"},
       "X.PRN",
       ""},
      {"point-file save to x.PRN, replaced",
       {"answer 5", "answer 4", "answer 1", "dialog x.PRN", "msgbox ok", "answer"},
       "X.PRN",
       "X.PRN"},
      {"point-file save to j.PRN, the job's own file",
       {"answer 5", "answer 4", "answer 1", "dialog j.PRN", "answer"},
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const auto folder = home.path();
    test::write_file(folder / "J.PRN",
                     "P1                      1.0000        2.0000        3.0000 \r\n\x1a\r\n");
    test::write_file(folder / "X.PRN", other_prn);
    test::write_file(folder / "Y.SIM", other_sim);
    auto r = test::run_session(c.script, home, folder, {(folder / "J.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string question = " は既にあります。置き換えますか？";
    EXPECT_EQ(test::occurrences(r.transcript, question), *c.asked ? 1u : 0u) << test::utf8(r.transcript);
    if (*c.asked) {
      EXPECT_TRUE(test::contains(r.transcript, c.asked + question)) << test::utf8(r.transcript);
    }
    EXPECT_EQ(test::read_file(folder / "Y.SIM") == other_sim, std::string(c.replaced) != "Y.SIM");
    EXPECT_EQ(test::read_file(folder / "X.PRN") == other_prn, std::string(c.replaced) != "X.PRN");
    // Never a second file beside the one the name stands for.
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name != "y.SIM" && name != "x.PRN" && name != "j.PRN") << name;
    }
  }
}

}  // namespace
}  // namespace kal
