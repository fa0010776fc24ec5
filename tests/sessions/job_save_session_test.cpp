// Whole sessions that save and open a job where something goes wrong on the way: a save
// refused and then broken off with the abort key.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

struct JobSaveSession : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    return run_session(script, home, home.path(), {at(job)});
  }
};

TEST_F(JobSaveSession, ARefusedSaveLeftWithTheAbortKeyKeepsTheFile) {
  // X = 123456789.5 fits neither the point file's nor the SIMA file's field.
  test::write_file(at("in.PRN"), "K1 10 20 30\r\nBIG 123456789.5 2 200\r\n\x1a\r\n");
  struct Case {
    const char* file;
    std::vector<std::string> script;
  };
  const std::string old = "OLD 1 2 3\r\n\x1a\r\n";
  const Case cases[] = {
      {"out.PRN", {"answer 5", "answer 4", "answer 1", "dialog " + at("out.PRN"), "key F2"}},
      {"out.SIM",
       {"answer 5", "answer 5", "answer 2", "dialog " + at("out.SIM"), "answer 1", "answer 2", "answer",
        "key F2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::write_file(at(c.file), old);
    auto r = run(c.script, "in.PRN");
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    ASSERT_NE(r.transcript.find(std::string("書けない点があります")), std::string::npos) << r.transcript;
    ASSERT_NE(r.transcript.find(std::string("強制中止しました")), std::string::npos) << r.transcript;
    EXPECT_EQ(test::read_file(at(c.file)), old);
    for (const auto& e : fs::directory_iterator(home.path()))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();  // no temporary file left
  }
}

}  // namespace
}  // namespace kal
