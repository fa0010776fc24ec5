// What one program or a job load leaves behind decides nothing in the next: sessions as a
// surveyor types them, each number worked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

struct ProgramState : ::testing::Test {
  test::TempDir home;
  fs::path path(const char* f) const { return home.path() / f; }
  test::SessionResult run(const std::string& job, const std::vector<std::string>& script) {
    test::write_file(path("job.PRN"), job);
    return test::run_session(script, home, home.path(), {path("job.PRN").string()});
  }
  // The job saved by the point-file save (座標管理 4 → 1) as out.PRN.
  static std::vector<std::string> save_as_out() {
    return {"answer 5", "answer 4", "answer 1", "dialog out.PRN"};
  }
  void expect_point(const test::SavedPoints& points, const std::string& name, double x, double y, double z) {
    SCOPED_TRACE(name);
    ASSERT_EQ(points.count(name), 1u);
    const test::SavedXyz& p = points.at(name);
    EXPECT_NEAR(p.x, x, 0.00005);
    EXPECT_NEAR(p.y, y, 0.00005);
    EXPECT_NEAR(p.z, z, 0.00005);
  }
};

// A job read fits the view to its points; the scale it works out must not reach the
// field-book calculation as the eccentric set-up of a menu number typed as 1.1. Station
// A, backsight C (no such point: B is picked in its place, due north of A), instrument
// and target 1.5 m, a level sight of 25.5 m at 120°: P1 at X = 25.5·cos 120° = -12.75,
// Y = 25.5·sin 120° = 22.0836, Z = 10 + 1.5 - 1.5 = 10. No instrument height 0 is
// proposed and no eccentric sight asked for.
TEST_F(ProgramState, FieldBookCalculationAfterAJobLoadSetsUpNoEccentricStation) {
  std::vector<std::string> script = {
      "answer 10",   "answer 3", "answer 0",   "answer A",  "answer C", "answer 1.5",  // station
      "answer 25.5", "answer",   "answer 120", "answer P1", "answer",                  // one sight
      "answer 2",    "answer 1", "answer",     "answer",    "answer B",                // continuous
      "answer",      "answer"};
  for (const std::string& a : save_as_out()) script.push_back(a);
  auto r =
      run("A 0.0000 0.0000 10.0000 \r\nB 100.0000 0.0000 10.0000 \r\nD 0.0000 100.0000 0.0000 \r\n\x1a\r\n",
          script);
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(r.transcript.find("ﾍﾝｼﾝ"), std::string::npos) << r.transcript;
  const test::SavedPoints points = test::saved_points(test::read_file(path("out.PRN")));
  expect_point(points, "P1", -12.75, 22.0836, 10);
}

// Radial sights registered with the option ZJ 1 carry their station (A, backsight B due
// east of A, instrument 1.5 m) in the field book; the calculation sets that station up
// and stores the sight where the station program put it: the bearing 90° + 120° = 210°,
// 25.5 m level, X = 25.5·cos 210° = -22.0836, Y = 25.5·sin 210° = -12.75, Z = 10.
TEST_F(ProgramState, RadialSightsRegisteredWithZjAreComputedFromTheirStation) {
  std::vector<std::string> script = {
      "answer 10", "answer 8",   "answer 1",    "answer",    "answer",                   // ZJ 1
      "answer 4",  "answer 1",   "answer A",    "answer B",  "answer 1.5",               // station
      "answer 2",  "answer 120", "answer 25.5", "answer 90", "answer",     "answer P1",  // radial
      "answer",    "answer",     "answer",      "answer",                                // out
      "answer 10", "answer 2",   "answer 1",    "answer",    "answer",                   // calculation
      "answer",    "answer"};
  for (const std::string& a : save_as_out()) script.push_back(a);
  auto r = run("A 0.0000 0.0000 10.0000 \r\nB 0.0000 100.0000 10.0000 \r\n\x1a\r\n", script);
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  const std::string saved = test::read_file(path("out.PRN"));
  // Both points named P1: the station program's and the calculation's, on one spot.
  EXPECT_EQ(test::occurrences(saved, "P1                    -22.0836      -12.7500       10.0000"), 2u)
      << saved;
}

// A change point deleted from the line file in the editor (line editor 9) is gone from the
// job: the next save writes the two that are left, the second one now the last.
TEST_F(ProgramState, ChangePointDeletedInTheLineFileIsNotSavedBack) {
  test::write_file(path("job.SEN"),
                   "^0\r\n^10\r\n^0\r\n^50\r\n^12\r\n^0\r\n^100\r\n^11\r\n^9999\r\n\x03\r\n");
  test::write_file(path("edited.SEN"), "^0\r\n^10\r\n^0\r\n^50\r\n^12\r\n^9999\r\n\x03\r\n");
  std::vector<std::string> script = {"answer", "edit " + path("edited.SEN").string(), "answer 9", "answer"};
  for (const std::string& a : save_as_out()) script.push_back(a);
  auto r = run("A 0.0000 0.0000 10.0000 \r\nB 100.0000 0.0000 10.0000 \r\n\x1a\r\n", script);
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  const std::string sen = test::read_file(path("out.SEN"));
  EXPECT_TRUE(test::contains(sen, "^ 50 \r\n^ 12 \r\n^ 9999 \r\n")) << sen;
  EXPECT_FALSE(test::contains(sen, "^ 100")) << sen;
  EXPECT_EQ(test::occurrences(sen, "^"), 6u) << sen;
}

// The cross-section menu (座標変換 9) works in ZD 3 and gives the user's ZD 1 back
// however it is left: by its own way out (Enter) and by Q at a point of the base line.
TEST_F(ProgramState, CrossSectionMenuGivesTheUsersZdBack) {
  test::write_file(path("work/KALVORI.DEF"), "ZD= 1\r\nTN=1000\r\nTZ=1000\r\nT=1000\r\nCOX=1\r\n");
  auto r =
      run("A 0.0000 0.0000 10.0000 \r\nB 100.0000 0.0000 10.0000 \r\n\x1a\r\n",
          {"answer 7", "answer 9", "answer", "answer 7", "answer 9", "answer 1", "answer Q", "answer 10"});
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  // The status line at the start, at each program and after each way out.
  EXPECT_GE(test::occurrences(r.transcript, "ZD= 1"), 6u) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "ZD= 2")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "ZD= 3")) << r.transcript;
}

// A level run started on the benchmark named 10 (stored as a number) proposes its height.
TEST_F(ProgramState, LevelRunOnANumberedBenchmarkProposesItsHeight) {
  auto r = run("10 0.0000 0.0000 7.2500 \r\nA 5.0000 5.0000 1.0000 \r\n\x1a\r\n",
               {"answer 10", "answer 3", "answer 1", "answer 10"});
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, "仮標高= 7.25 ?")) << r.transcript;
}

}  // namespace
}  // namespace kal
