// Program 10 of the main menu in the program itself: a sight typed into the field book
// is autosaved in the work folder, not in the folder the program was started from.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

TEST(FieldBookSession, MainMenuTenTypesAndAutosaves) {
  test::TempDir home, start;
  test::SessionResult r = test::run_session(
      {"answer 10", "answer 3", "answer 0", "answer A", "answer B", "answer 1.5",  // station
       "answer 25.5", "answer", "answer 120", "answer P1",                         // one sight
       "answer"},                                                                  // the menu again
      home, start.path());
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_NE(r.screen.find("トランシット＆レベル電子野帳"), std::string::npos) << r.screen;
  EXPECT_EQ(test::read_file(home.path() / "work" / "klvb.y"),
            "\r\n*A                B                 1.500   \r\n"
            "'  25.500  90.0000 120.0000  1.500 P1       \r\n");
  EXPECT_FALSE(fs::exists(start.path() / "klvb.y"));
}

}  // namespace
}  // namespace kal
