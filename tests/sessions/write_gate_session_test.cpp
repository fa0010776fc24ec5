// Whole sessions at the write gate: the datum conversion's removal of the tool's output
// that is the job's own file, the job's save over a read-only line file, and a name typed
// without its extension over another job's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

const std::string kJob = test::two_point_job();
const std::string kLines = test::two_point_lines();
const std::string kOtherJob = "P1                      0.0000        0.0000        0.0000 90\r\n\x1a\r\n";
const std::string kOtherLines = "*90\r\n\x03\r\n";

struct WriteGateSession : test::HomeSession {
  test::SessionResult run(const std::vector<std::string>& script, const std::vector<std::string>& args = {}) {
    return run_with_args(script, args);
  }
};

// A job read from J.OUT (the point-file menu reads any name), then the datum conversion
// (7 -> 11), which removes the tool's output JOB.out before the tool runs: J.OUT is the
// job's own file, so the conversion is refused with words before anything is written or
// removed, no error follows, and the job's points stay in J.OUT.
TEST_F(WriteGateSession, TheDatumConversionLeavesAJobReadFromItsOutputName) {
  test::write_file(at("J.OUT"), kJob);
  auto r = run({"answer 5", "answer 4", "answer 3", "dialog J.OUT", "answer 7", "answer 11", "answer",
                "answer", "answer 11", "msgbox ok"});
  EXPECT_EQ(test::read_file(at("J.OUT")), kJob);
  EXPECT_TRUE(test::contains(r.transcript,
                             "  J.OUT はジョブの座標ファイルです。" + at("J.out") + " は書きませんでした"))
      << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " 座標は変更しません。"));
  EXPECT_FALSE(test::contains(r.transcript, "エラー"));
  EXPECT_FALSE(fs::exists(at("J.in")));
}

// The job's whole save where its line file is read-only and its point file is not: the
// pair is judged as one, refused with the words a read-only point file gets, and the
// dialog asked again; both files stay as they were.
TEST_F(WriteGateSession, AReadOnlyLineFileRefusesTheWholeSave) {
  test::write_file(at("J.PRN"), kJob);
  test::write_file(at("J.SEN"), kLines);
  fs::permissions(at("J.SEN"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto r = run({"answer 5", "answer 4", "answer 1", "dialog " + at("J.PRN"), "dialog cancel"}, {at("J.PRN")});
  EXPECT_EQ(test::occurrences(r.transcript, "  このファイルは読込専用です。名を変更してください"), 1u)
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(at("J.SEN")), kLines);
  EXPECT_EQ(test::read_file(at("J.PRN")), kJob);
}

// "JOB" typed in the job's save dialog where another job's JOB.PRN and JOB.SEN lie: the
// program adds ".PRN" and asks before replacing the files it will write, naming both;
// Cancel brings the dialog back and keeps them, OK saves the job over them.
TEST_F(WriteGateSession, ANameTypedWithoutItsExtensionAsksBeforeReplacingTheFiles) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    test::write_file(at("J.PRN"), kJob);
    test::write_file(at("JOB.PRN"), kOtherJob);
    test::write_file(at("JOB.SEN"), kOtherLines);
    std::vector<std::string> script = {"answer 5", "answer 4", "answer 1", "dialog JOB"};
    if (replace) {
      script.push_back("msgbox ok");
    } else {
      script.insert(script.end(), {"msgbox cancel", "dialog cancel"});
    }
    auto r = run(script, {at("J.PRN")});
    EXPECT_EQ(test::occurrences(r.transcript, "JOB.PRN、JOB.SEN は既にあります。置き換えますか？"), 1u)
        << test::utf8(r.transcript);
    if (replace) {
      EXPECT_EQ(test::read_file(at("JOB.PRN")).substr(0, 2), "K1");
    } else {
      EXPECT_EQ(test::read_file(at("JOB.PRN")), kOtherJob);
      EXPECT_EQ(test::read_file(at("JOB.SEN")), kOtherLines);
    }
  }
}

}  // namespace
}  // namespace kal
