// The hand-overs of converted points save a point file that becomes the job, beside the
// line file of the same name: the profile of the multi-angle section (the old line file
// there, another drawing's, set aside as P.SEN~) and the route's converted points (their
// own line file). Each is run clean, then killed at each of its file calls; after the next
// look at the job, as its next opening makes one, the pair is the old one or the clean
// run's, never the new points beside the old lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frame/frame.h"
#include "platform/files.h"
#include "points/point_table.h"
#include "route/route_menu.h"
#include "support/program.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The files of the pair as they lie: none for a missing one.
struct Pair {
  std::optional<std::string> prn, sen, aside;
  bool operator==(const Pair&) const = default;
};

std::optional<std::string> bytes_of(const fs::path& f) {
  if (!fs::exists(f)) return std::nullopt;
  return test::read_file(f);
}

std::string shown(const std::optional<std::string>& b) { return b ? "[" + *b + "]" : "(none)"; }
std::string shown(const Pair& p) {
  return "PRN " + shown(p.prn) + " SEN " + shown(p.sen) + " SEN~ " + shown(p.aside);
}

struct HandOverPair : test::TraverseFixture {
  test::TempDir data;
  const std::string old_prn = "OLD1 1 1 0\r\n\x1a\r\n";
  const std::string old_sen =
      "*10\r\n'    1=OLD1             9  1 \r\n'    2=OLD1             1  1 \r\n\x03\r\n";
  std::string prn() const { return (data.path() / "P.PRN").string(); }

  void lay_old_pair() {
    test::write_file(data.path() / "P.PRN", old_prn);
    test::write_file(data.path() / "P.SEN", old_sen);
    fs::remove(data.path() / "P.SEN~");
  }
  // The pair after a look at the job by another run of the program.
  Pair looked_at() {
    {
      test::TestProgram next;
      next.pf.files.look_at_job(prn());
    }
    return {bytes_of(data.path() / "P.PRN"), bytes_of(data.path() / "P.SEN"),
            bytes_of(data.path() / "P.SEN~")};
  }
  // `hand_over` run in a child process killed at its file call `call` (0: none); false
  // when it was not killed (the call was past its last).
  bool run_killed_at(const std::function<void(std::uint64_t)>& hand_over, std::uint64_t call) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      hand_over(call);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
  }
  // The clean run's pair, and every kill's: the old pair or the clean run's.
  void expect_no_mixed_pair(const std::function<void(std::uint64_t)>& hand_over, const Pair& whole) {
    const Pair old{old_prn, old_sen, std::nullopt};
    lay_old_pair();
    ASSERT_FALSE(run_killed_at(hand_over, 0));
    ASSERT_EQ(looked_at(), whole);
    std::uint64_t call = 1;
    for (;; ++call) {
      SCOPED_TRACE(call);
      lay_old_pair();
      if (!run_killed_at(hand_over, call)) break;
      const Pair now = looked_at();
      EXPECT_TRUE(now == old || now == whole) << shown(now);
    }
    EXPECT_GT(call, 3u);
  }
};

// The multi-angle section's profile A, B handed over as P.PRN, answered Y (it becomes the
// job) and N (it is saved, the job stays): the old P.SEN goes aside as P.SEN~ with the
// profile's save, and the surveyor is told where.
TEST_F(HandOverPair, TheProfileOfTheSectionAndTheOldLineFileAreOneSave) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    auto hand_over = [&](std::uint64_t call) {
      Kalvori& k =
          start({"answer A", "answer B", "answer", "dialog " + prn(), std::string("answer ") + answer});
      prepare_run();
      k.settings.ZE = 3;
      set_point(1, "A", 0, 0, 10);
      set_point(2, "B", 0, 100, 15);
      mark_points_saved(k);
      k.work.section_profile_mode = 1;
      k.work.reg_point_no = k.work.first_attribute_point = 11;
      k.work.saved_ze = 3;
      k.settings.ZA = "JOB";
      k.pf.files.fault_at_call_for_test(call, Files::CallFault::Kill);
      run_until_jump(open_reverse_traverse);
    };
    // The profile: A at chainage 0 and height 10, B at 100 and 15.
    lay_old_pair();
    hand_over(0);
    const std::string told =
        "　古い結線ファイルを " + prn().substr(0, prn().size() - 3) + "SEN~ に移しました";
    EXPECT_TRUE(test::contains(test::sjis(p->backend.transcript()), told)) << p->backend.transcript();
    const std::string profile = test::read_file(prn());
    EXPECT_EQ(profile.rfind("A                      10.0000        0.0000", 0), 0u) << profile;
    EXPECT_NE(profile.find("B                      15.0000      100.0000"), std::string::npos) << profile;
    p.reset();
    expect_no_mixed_pair(hand_over, {profile, std::nullopt, old_sen});
  }
}

// The route's converted points NO.0 and NO.1 handed over as P.PRN with their own P.SEN
// (their codes, no lines): both replace the old pair in one save.
TEST_F(HandOverPair, TheRoutesConvertedPointsAndTheirLineFileAreOneSave) {
  auto hand_over = [&](std::uint64_t call) {
    Kalvori& k = start({"dialog " + prn()});
    prepare_run();
    set_point(1, "A", 1, 1);
    set_point(2, "B", 2, 2);
    set_point(3, "NO.0", 0, 10, 5);
    set_point(4, "NO.1", 0, 30, 6);
    k.settings.ZA = "job";
    k.work.first_attribute_point = 3;
    k.work.point_index = 5;  // one past the last station registered
    k.work.conversion_mode = 2;
    k.pf.files.fault_at_call_for_test(call, Files::CallFault::Kill);
    run_until_jump(route_menu);
  };
  lay_old_pair();
  hand_over(0);
  const std::string points = test::read_file(prn()), lines = test::read_file(data.path() / "P.SEN");
  EXPECT_EQ(points.rfind("NO.0 ", 0), 0u) << points;
  EXPECT_EQ(lines.find("OLD1"), std::string::npos) << lines;
  p.reset();
  expect_no_mixed_pair(hand_over, {points, lines, std::nullopt});
}

}  // namespace
}  // namespace kal
