// How much care each kind of file gets when it is replaced: the job's files and the user's
// outputs are flushed to the disk before they are renamed; the program's scratch files in
// its work folder are written aside and renamed without waiting for the disk; a file of
// the program's own that already holds the bytes written is left as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

struct ThrowingSink : ErrorSink {
  bool fail(int number, std::source_location at) override {
    throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
  }
};

// The steps of the file layer that wait for the disk or change a name, as one replacement
// made them.
struct Steps {
  int syncs = 0;  // flushes of a file
  int folder_flushes = 0;
  int renames = 0;
  int creations = 0;
};

struct ScratchFiles : ::testing::Test {
  test::TempDir home;
  fs::path work = home.path() / "work";
  fs::path jobs = home.path() / "jobs";
  ThrowingSink sink;
  Files files{sink};
  Steps steps;

  void SetUp() override {
    fs::create_directories(work);
    fs::create_directories(jobs);
    files.set_work_folder(work.string());
    files.set_job_file_extensions({"PRN", "SEN", "DXF"}, {"PRN", "SEN"});
    files.fault_for_test = [this](Files::Step s, const std::string&) {
      if (s == Files::Step::Sync) ++steps.syncs;
      if (s == Files::Step::FlushFolder) ++steps.folder_flushes;
      if (s == Files::Step::Rename) ++steps.renames;
      if (s == Files::Step::Create) ++steps.creations;
      return 0;
    };
  }
  static std::uint64_t inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
  }
};

// Each file replaced whole (recreate, the bytes, close) over an old one: what waited for the
// disk, what was renamed, and what the file holds after.
TEST_F(ScratchFiles, EachKindOfFileGetsTheCareItsContentsNeed) {
  struct Case {
    const char* what;
    fs::path file;
    WritePurpose purpose;
    std::string old, now;
    bool flushed;   // the file and its folder flushed before and after the rename
    bool replaced;  // a new file put in the old one's place (another inode)
  };
  const std::vector<Case> cases = {
      {"the results file, new results", work / "PRINTR.DAT", WritePurpose::ProgramFile, "OLD\r\n", "NEW\r\n",
       false, true},
      {"the parcels, emptied", work / "K.D", WritePurpose::ProgramFile, "D00,1,A,1,\r\n", "", false, true},
      {"the DXF work copy", work / "K.DXF", WritePurpose::ProgramFile, "  0\r\nEOF\r\n", "  0\r\nSECTION\r\n",
       false, true},
      {"the results file written with the bytes it holds", work / "PRINTR.DAT", WritePurpose::ProgramFile,
       "SAME\r\n", "SAME\r\n", false, false},
      {"the settings, changed", work / "KALVORI.DEF", WritePurpose::ProgramFile, "ZD=3\r\n", "ZD=2\r\n", true,
       true},
      {"the settings, unchanged", work / "KALVORI.DEF", WritePurpose::ProgramFile, "ZD=3\r\n", "ZD=3\r\n",
       false, false},
      {"the field-book memory kept against a crash", work / "klvb.y", WritePurpose::ProgramFile,
       "\r\nOLD\r\n", "\r\nNEW\r\n", true, true},
      {"the land-survey table the user fills in", work / "K.csv", WritePurpose::ProgramFile, "OLD\r\n",
       "NEW\r\n", true, true},
      {"a drawing, the user's output, even with the bytes it holds", jobs / "J.DXF", WritePurpose::UserOutput,
       "  0\r\nEOF\r\n", "  0\r\nEOF\r\n", true, true},
      {"a file named as the results file outside the work folder", jobs / "PRINTR.DAT",
       WritePurpose::UserOutput, "OLD\r\n", "NEW\r\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(c.file, c.old);
    const std::uint64_t before = inode(c.file);
    steps = {};
    files.recreate(c.file.string(), 3, c.purpose);
    files.print(3, c.now);
    files.close({3});
    EXPECT_EQ(test::read_file(c.file), c.now);
    EXPECT_EQ(steps.syncs, c.flushed ? 1 : 0);
    EXPECT_EQ(steps.folder_flushes, c.flushed ? 1 : 0);
    EXPECT_EQ(steps.renames, c.replaced ? 1 : 0);
    EXPECT_EQ(inode(c.file) != before, c.replaced);
    // Nothing is left beside it.
    for (const auto& e : fs::directory_iterator(c.file.parent_path()))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    fs::remove(c.file);
  }
}

// Emptying a work file that is empty already, or missing, makes no file aside at all: the
// channel appends to the file as it is (made where it is missing). One that holds bytes is
// replaced by an empty one, without a flush.
TEST_F(ScratchFiles, EmptyingAnEmptyWorkFileWritesNothingAside) {
  struct Case {
    const char* what;
    std::optional<std::string> old;
    int renames;
  };
  const Case cases[] = {
      {"empty already", std::string(), 0},
      {"missing", std::nullopt, 0},
      {"holding results", std::string("\r\n   OLD RESULTS\r\n"), 1},
  };
  const fs::path results = work / "PRINTR.DAT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(results);
    if (c.old) test::write_file(results, *c.old);
    const std::uint64_t before = inode(results);
    steps = {};
    files.open_emptied(results.string(), 5, WritePurpose::ProgramFile);
    files.print(5, "NEXT");
    files.close({5});
    EXPECT_EQ(test::read_file(results), "NEXT");
    EXPECT_EQ(steps.renames, c.renames);
    EXPECT_EQ(steps.syncs + steps.folder_flushes, 0);
    if (c.old && c.renames == 0) EXPECT_EQ(inode(results), before);
  }
}

}  // namespace
}  // namespace kal
