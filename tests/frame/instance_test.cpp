// Folders of a run: a second instance gets its own work folder.
#include <gtest/gtest.h>

#include "frame/session.h"
#include "support/program.h"

namespace kal {
namespace {

TEST(Folders, SecondInstanceUsesItsOwnWorkFolder) {
  test::TempDir home;
  test::write_file(home.path() / "work" / "KALVORI.DEF", "ZD= 3 \r\n");
  FolderSetup a = prepare_folders(home.str(), "/prog", "/start");
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.folders.work, home.str() + "work/");
  EXPECT_EQ(a.folders.windows, home.str() + "windows/");
  FolderSetup b = prepare_folders(home.str(), "/prog", "/start");
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(b.folders.work, home.str() + "work-2/");
  EXPECT_EQ(test::read_file(home.path() / "work-2" / "KALVORI.DEF"), "ZD= 3 \r\n");
  release_folders(a);
  FolderSetup c = prepare_folders(home.str(), "/prog", "/start");
  EXPECT_EQ(c.folders.work, home.str() + "work/");
  release_folders(b);
  release_folders(c);
}

}  // namespace
}  // namespace kal
