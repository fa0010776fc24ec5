// The save and open dialogs answered by script lines.
#include "points/file_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The new file is there for the program, empty. A job file's name waits for the save's
// whole file before anything is put on the disk under it; another file is made empty.
TEST(FileDialogs, SaveSplitsThePathAndCreatesTheFile) {
  for (const char* ext : {".SEN", ".TXT"}) {
    SCOPED_TRACE(ext);
    test::TempDir tmp;
    fs::create_directories(tmp.path() / "jobs.2026");
    std::string target = (tmp.path() / "jobs.2026" / "site").string();
    test::TestProgram p({"dialog " + target});
    Kalvori& k = p.k;
    k.settings.ZA = "OLD";
    k.work.file_extension = ext;
    choose_save_file(k);
    // The name without "." takes the kind's extension; the folder's dot is not the job's.
    EXPECT_EQ(k.work.file_path, target + ext);
    EXPECT_EQ(k.work.data_folder, (tmp.path() / "jobs.2026").string() + "/");
    EXPECT_EQ(k.settings.ZA, "site");
    EXPECT_EQ(k.work.file_extension, ext);
    EXPECT_TRUE(k.pf.files.exists(target + ext));
    EXPECT_EQ(k.pf.files.file_size(target + ext), 0);
    EXPECT_EQ(k.pf.files.read_file(target + ext), "");
    EXPECT_EQ(fs::exists(target + ext), std::string(ext) == ".TXT");
    EXPECT_EQ(k.pf.files.current_folder(), (tmp.path() / "jobs.2026").string());
    // Nothing but the new file, if any: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() / "jobs.2026"), fs::directory_iterator()),
              std::string(ext) == ".TXT" ? 1 : 0);
  }
}

TEST(FileDialogs, SaveRefusesAReadOnlyFileAndAsksAgain) {
  test::TempDir tmp;
  fs::path ro = tmp.path() / "A.PRN";
  test::write_file(ro, "keep");
  fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  test::TestProgram p({"dialog " + ro.string(), "dialog " + (tmp.path() / "B.PRN").string()});
  p.k.work.file_extension = ".PRN";
  choose_save_file(p.k);
  EXPECT_EQ(p.k.settings.ZA, "B");
  EXPECT_EQ(test::read_file(ro), "keep");
  EXPECT_NE(p.backend.transcript().find("[dialog"), std::string::npos);
  EXPECT_NE(test::sjis(p.backend.transcript()).find("このファイルは読込専用です。名を変更してください"),
            std::string::npos);
}

TEST(FileDialogs, OpenTwoDotsAndCancel) {
  test::TempDir tmp;
  fs::path f = tmp.path() / "route.v2.SIM";
  test::write_file(f, "x\r\n");
  test::TestProgram p({"dialog " + f.string(), "dialog cancel"});
  Kalvori& k = p.k;
  choose_open_file(k);
  EXPECT_EQ(k.work.file_path, f.string());  // the chosen file itself
  EXPECT_EQ(k.settings.ZA, "route");
  EXPECT_EQ(k.work.file_extension, ".v2.");
  choose_open_file(k);
  EXPECT_EQ(k.work.file_path, "");
  EXPECT_EQ(k.settings.ZA, "route");
}

TEST(FileDialogs, OpenAMissingFileIsNoChoiceAndSaysSo) {
  test::TempDir tmp;
  const std::string none = (tmp.path() / "none.SEN").string();
  test::TestProgram p({"dialog " + none});
  p.k.settings.ZA = "job";
  choose_open_file(p.k);
  EXPECT_EQ(p.k.work.file_path, "");
  EXPECT_EQ(p.k.settings.ZA, "job");
  EXPECT_NE(test::sjis(p.backend.transcript()).find(std::string("ファイルがありません: ") + none),
            std::string::npos);
}

}  // namespace
}  // namespace kal
