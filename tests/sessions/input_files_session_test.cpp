// Whole sessions that open something other than a plain job file: a device or a pipe in
// place of a file, a folder, a file with a line longer than any job file holds, and a
// file that begins with the byte-order mark another program wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

using test::contains;

// A job of two points, and the point file a save of it writes.
const std::string kJob = "K1 10 20 30\r\nK2 40 50 60\r\n\x1a\r\n";
const std::string kJobSaved =
    "K1                     10.0000       20.0000       30.0000 \r\n"
    "K2                     40.0000       50.0000       60.0000 \r\n\x1a\r\n";

// A run that would read without end, or wait for ever, is cut off.
const test::SessionLimits kBounded{20, std::size_t{2} << 30};

struct InputFiles : ::testing::Test {
  test::TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  test::SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    return run_session(script, home, home.path(), {at(job)}, kBounded);
  }
  // The point-file menu's read of `name` with in.PRN loaded, then a save of the job from
  // the coordinate menu (`back_in_menu`) or from the main menu after an error report.
  test::SessionResult open_then_save(const std::string& name, bool back_in_menu) {
    test::write_file(at("in.PRN"), kJob);
    std::vector<std::string> script = {"answer 5", "answer 4", "answer 3", "dialog " + at(name)};
    if (!back_in_menu) script.insert(script.end(), {"answer", "answer 5"});
    script.insert(script.end(), {"answer 4", "answer 1", "dialog " + at("out.PRN")});
    return run(script, "in.PRN");
  }
};

TEST_F(InputFiles, ADeviceOrAPipeNamedAsTheJobIsRefusedAtOnce) {
  fs::create_symlink("/dev/zero", at("zero.PRN"));
  ASSERT_EQ(::mkfifo(at("pipe.PRN").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(at("pipe.SIM").c_str(), 0600), 0);
  const struct {
    const char* file;
    const char* what;
  } cases[] = {{"zero.PRN", "デバイス"},
               {"pipe.PRN", "名前付きパイプ（FIFO）"},
               {"pipe.SIM", "名前付きパイプ（FIFO）"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The report, then the main menu: END.
    auto r = run({"answer", "answer 11", "msgbox ok"}, c.file);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(contains(r.transcript, std::string(c.what) + "なのでファイルとして読めません: " + at(c.file)))
        << r.transcript;
    EXPECT_TRUE(contains(r.transcript, "[sound tada.wav]")) << r.transcript;
  }
}

TEST_F(InputFiles, APipeOrAFolderChosenToOpenIsNamedAndTheJobStays) {
  ASSERT_EQ(::mkfifo(at("pipe.PRN").c_str(), 0600), 0);
  fs::create_directory(at("folder.PRN"));
  const struct {
    const char* name;
    const char* said;
  } cases[] = {{"pipe.PRN", "名前付きパイプ（FIFO）なのでファイルとして読めません"},
               {"folder.PRN", "フォルダなのでファイルとして使えません"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(at("out.PRN"));
    auto r = open_then_save(c.name, true);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(contains(r.transcript, std::string(" ") + c.said + ": " + at(c.name))) << r.transcript;
    EXPECT_FALSE(contains(r.transcript, "ファイルがありません")) << r.transcript;
    EXPECT_FALSE(contains(r.transcript, "エラー")) << r.transcript;
    EXPECT_EQ(test::read_file(at("out.PRN")), kJobSaved);
  }
}

TEST_F(InputFiles, ALineLongerThanAnyJobFileLineIsRefusedWithFileAndLine) {
  for (const char* end : {"\r\n", "\n"}) {
    SCOPED_TRACE(::testing::PrintToString(end));
    fs::remove(at("out.PRN"));
    test::write_file(at("long.PRN"), std::string("A1 1 2 3") + end + std::string(40000, 'B') + " 5 6 7" +
                                         end + "C3 7 8 9" + end);
    auto r = open_then_save("long.PRN", false);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(contains(r.transcript, " 2行目が長すぎます（1行は32767バイトまで）: " + at("long.PRN")))
        << r.transcript;
    EXPECT_EQ(test::read_file(at("out.PRN")), kJobSaved);
  }
}

TEST_F(InputFiles, AByteOrderMarkIsNoPartOfTheFirstName) {
  // A point file and a SIMA file as another program writes them in UTF-8 with the mark.
  const std::string mark = "\xEF\xBB\xBF";
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"bom.PRN", mark + "A1 100 200 10\r\nA2 300 400 20\r\n\x1a\r\n"},
      {"bom.SIM", mark + "G00,1,bom,\r\nA00,\r\nA01,1,A1,100.000,200.000,10.000,\r\n"
                         "A01,2,A2,300.000,400.000,20.000,\r\nA99,\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(at("out.PRN"));
    test::write_file(at(c.file), c.bytes);
    // The main menu's search finds A1 by its name (range 50 m); then the job is saved.
    auto r = run({"answer 12", "answer A1", "answer 50", "answer 5", "answer 4", "answer 1",
                  "dialog " + at("out.PRN")},
                 c.file);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(contains(r.transcript, "NO. 1 ----- A1")) << r.transcript;
    EXPECT_EQ(test::read_file(at("out.PRN")),
              "A1                    100.0000      200.0000       10.0000 \r\n"
              "A2                    300.0000      400.0000       20.0000 \r\n\x1a\r\n");
  }
}

}  // namespace
}  // namespace kal
