// Whole sessions of computations that change many points or write a file, met with a
// figure the job's file cannot hold or with a failure below them: a change of points in
// place is stored whole or not at all, a profile file is refused naming its point, and a
// failure of any other kind is told and leaves the job as it was, the program going on.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/headless/headless_backend.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string point_line(const std::string& name, double x, double y, double z) {
  char line[96];
  std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f 90\r\n", name.c_str(), x, y, z);
  return line;
}

struct Fixed {
  std::string name;
  test::SavedXyz xyz;
};

// A transformation in place of which one point would take a figure the job's file cannot
// hold: nothing is changed, and the job saved afterwards holds every point as it was read.
//  - Ｚ変換 (7 → 5): R (0, 0, 0) to height 50,000,000 moves every other height by
//    +50,000,000: P1 0 → 50,000,000 fits, P2 60,000,000 → 110,000,000 has nine whole
//    digits where the point file's Z field holds eight.
//  - ZXY->XYZ (7 → 3) on a SIMA job: A (10, 20, 1) → (1, 10, 20) fits, W2 (30, 12,345,678, 2)
//    would take Z = 12,345,678, wider than the SIMA file's Z field (seven columns).
//  - 横断配置 (7 → 10) by 100: A 10 → 110 fits, FB 99,999,990 → 100,000,090 has nine whole
//    digits; C 20 after it.
TEST(WholeComputationSession, ATransformationThatMeetsAFigureTheFileCannotHoldChangesNoPoint) {
  struct Case {
    const char* what;
    const char* job_name;
    std::string job;
    std::vector<std::string> script;
    std::vector<Fixed> points;
  };
  const std::vector<Case> cases = {
      {"Z transformation",
       "J.PRN",
       point_line("R", 0, 0, 0) + point_line("P1", 10, 10, 0) + point_line("P2", 20, 20, 60000000) +
           "\x1a\r\n",
       {"answer 7", "answer 5", "answer R", "answer P1", "answer P2", "answer", "answer 50000000", "answer",
        "answer", "answer"},
       {{"R", {0, 0, 0}}, {"P1", {10, 10, 0}}, {"P2", {20, 20, 60000000}}}},
      {"ZXY->XYZ on a SIMA job",
       "S.SIM",
       "G00,1,S,\r\nA00,\r\nA01,    1 ,A               ,      10.000000 ,      20.000000 ,      1.0000 ,\r\n"
       "A01,    2 ,W2              ,      30.000000 ,12345678.000000 ,      2.0000 ,\r\nA99,\r\n",
       {"answer 7", "answer 3", "answer A", "answer W2", "answer", "answer"},
       {{"A", {10, 20, 1}}, {"W2", {30, 12345678, 2}}}},
      {"cross sections placed",
       "K.PRN",
       point_line("A", 10, 0, 0) + point_line("FB", 99999990, 0, 0) + point_line("C", 20, 0, 0) + "\x1a\r\n",
       {"answer 7", "answer 10", "answer 100", "answer", "answer A", "answer FB", "answer C", "answer",
        "answer", "key F2"},
       {{"A", {10, 0, 0}}, {"FB", {99999990, 0, 0}}, {"C", {20, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / c.job_name;
    test::write_file(job, c.job);
    std::vector<std::string> script = c.script;
    for (const std::string& line : {std::string("answer 5"), std::string("answer 4"), std::string("answer 1"),
                                    "dialog " + (home.path() / "out.PRN").string(), std::string("answer")})
      script.push_back(line);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "どの点も変えませんでした")) << test::utf8(r.transcript);
    const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "out.PRN"));
    ASSERT_EQ(saved.size(), c.points.size()) << test::read_file(home.path() / "out.PRN");
    for (const Fixed& p : c.points) {
      SCOPED_TRACE(p.name);
      ASSERT_EQ(saved.count(p.name), 1u);
      EXPECT_EQ(saved.at(p.name).x, p.xyz.x);
      EXPECT_EQ(saved.at(p.name).y, p.xyz.y);
      EXPECT_EQ(saved.at(p.name).z, p.xyz.z);
    }
  }
}

// 7 座標変換 → 7 SIMA縦断: the profile record's Z field ("#####.###", nine columns) holds a
// height down to -9999.999. A height that rounds below it (-9999.9996 → -10000.000, ten
// columns) refuses the file naming the point, as a wide X or Y does, and the program goes
// on; a height just above it is written.
TEST(WholeComputationSession, AProfileHeightItsFieldCannotHoldRefusesTheFile) {
  struct Case {
    double z;
    const char* written;  // the Z field of P1's record, or null when refused
  };
  for (const Case& c : {Case{-10000, nullptr}, Case{-9999.9996, nullptr}, Case{-99998.9, nullptr},
                        Case{-9999.9994, "-9999.999"}}) {
    SCOPED_TRACE(c.z);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    char p1[96];
    std::snprintf(p1, sizeof p1, "%-16s %13.4f %13.4f %13.4f \r\n", "P1", 10.0, 0.0, c.z);
    test::write_file(job, std::string(p1) + point_line("P2", 11, 20, 5) + "\x1a\r\n");
    auto r =
        test::run_session({"dialog " + (home.path() / "prof.SIM").string(), "answer 7", "answer 7", "answer",
                           "answer 1", "answer 2", "answer", "answer N", "answer", "answer 11", "msgbox ok"},
                          home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string file = test::read_file(home.path() / "prof.SIM");
    if (c.written) {
      EXPECT_TRUE(test::contains(file, c.written)) << file;
    } else {
      EXPECT_TRUE(
          test::contains(r.transcript, " 座標が数値でないか桁数が多すぎてファイルに書けない点があります"))
          << test::utf8(r.transcript);
      EXPECT_TRUE(test::contains(r.transcript, " P1 Z=")) << test::utf8(r.transcript);
      EXPECT_EQ(file, "");
    }
  }
}

// A backend whose first save dialog fails with an exception of the standard library, as
// a fault below a computation would.
class FailingDialogBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  Sjis file_dialog(const FileDialogRequest& rq) override {
    if (!failed_) {
      failed_ = true;
      throw std::length_error("basic_string::_M_create");
    }
    return HeadlessBackend::file_dialog(rq);
  }

 private:
  bool failed_ = false;
};

// The job's save (5 → 4 → 1) broken off by the failure: it is told, the program goes back
// to the menu with the job's points as they were, and the save asked again writes them.
TEST(WholeComputationSessionInProcess, AFailureInAComputationIsToldAndTheJobIsKept) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("A", 1, 2, 3) + point_line("B", 4, 5, 6) + "\x1a\r\n");
  FailingDialogBackend backend({"answer 5", "answer 4", "answer 1", "answer", "answer 5", "answer 4",
                                "answer 1", "dialog " + (home.path() / "out.PRN").string(), "answer"});
  Platform pf(backend);
  Kalvori k(pf);
  test::settle_in_home(pf, k, home);
  pf.command_line = job.string();
  run_program(k);
  const std::string t = test::sjis(backend.transcript());
  EXPECT_TRUE(
      test::contains(t, "思わぬ誤りで計算を続けられないので、ここで終えます（ジョブの点はそのままです）"))
      << t;
  EXPECT_TRUE(test::contains(t, "basic_string::_M_create")) << t;
  const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "out.PRN"));
  ASSERT_EQ(saved.size(), 2u) << backend.transcript();
  EXPECT_EQ(saved.at("A").x, 1);
  EXPECT_EQ(saved.at("B").z, 6);
}

}  // namespace
}  // namespace kal
