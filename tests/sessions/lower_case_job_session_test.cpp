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

}  // namespace
}  // namespace kal
