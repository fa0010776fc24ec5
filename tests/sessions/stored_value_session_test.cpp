// Whole sessions that type a height or coordinate no point may have (1D300, 1.8D306 and
// the largest doubles) at the prompts that store it into the point table: the Z shift,
// a station's height, a point given by its coordinates. Heights are shown in the view
// (F10), so that a value kept would be drawn at every return to the main menu. Each
// answer is refused and asked again; the job is then saved and the program ended
// through its menus. The points saved are worked out here from the job and the answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "frame/session.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

using Xyz = test::SavedXyz;
using Points = test::SavedPoints;
using test::saved_points;

// A job of plain point lines.
std::string job_of(const Points& points) {
  std::string text;
  char buf[128];
  for (const auto& [name, p] : points) {
    std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), p.x, p.y, p.z);
    text += buf;
  }
  return text + "\x1a\r\n";
}

struct Road {
  const char* what;
  Points job;                       // opened at the start
  std::vector<std::string> script;  // from the first main menu back to it
  int refusals;                     // how often the refusal is shown
  Points saved;                     // the job saved at the end
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The answers no point may have: past the largest coordinate, a height that draws as
// no number, and the largest doubles either way.
const std::vector<std::string> kPastTheLimit = {
    "answer 1D300", "answer 1.8D306", "answer 1.7976931348623157D308", "answer -1.7976931348623157D308"};
constexpr const char* kTypedNote = " 座標が大きすぎます\r\n";

std::vector<Road> roads() {
  const Points two = {{"A", {0, 0, 0}}, {"B", {100, 0, 0}}};
  using Script = std::vector<std::string>;
  return {
      // Z shift: A the reference, B moved. First round A to 10 (B by +10), second round
      // B the reference to 5 (A by -5).
      {"Z shift in two rounds",
       two,
       Script{"answer 7", "answer 5", "answer A", "answer B", "answer"} + kPastTheLimit +
           Script{"answer 10", "answer B", "answer A", "answer"} + kPastTheLimit +
           Script{"answer 5", "answer", "answer", "answer"},
       8,
       {{"A", {0, 0, -5}}, {"B", {100, 0, 10}}}},
      // The radial traverse set up on A (height 0) with an instrument height: A's Z.
      {"traverse station height",
       two,
       Script{"answer 1", "answer 2", "answer A", "answer B", "answer 1.5", "answer 1D300", "answer 1.8D306",
              "answer 50", "answer", "answer", "answer", "answer"},
       2,
       {{"A", {0, 0, 50}}, {"B", {100, 0, 0}}}},
      // The station menu's set-up on A: its Z.
      {"station menu height",
       two,
       Script{"answer 4", "answer 1", "answer A", "answer B", "answer 1.5", "answer 1D300", "answer 1.8D306",
              "answer 50", "answer"},
       2,
       {{"A", {0, 0, 50}}, {"B", {100, 0, 0}}}},
      // The stake-out from A (set up at 50, instrument height 1.5) to B, observed level
      // at 100 m: B is at 50, and its Z is stored with the correction typed (2:Zﾀﾞｹ).
      {"stake-out correction",
       two,
       Script{"answer 4", "answer 1", "answer A", "answer B", "answer 1.5", "answer 50", "answer 4",
              "answer B", "answer C", "answer 0", "answer 90", "answer 100", "answer 2", "answer 1D300",
              "answer 1.8D306", "answer 0.25", "answer", "answer", "answer"},
       2,
       {{"A", {0, 0, 50}}, {"B", {100, 0, 50.25}}}},
      // The line extension from a point given by coordinates ("P"): its X twice and its Y
      // once refused; the extension is left at its distance prompt.
      {"point given by coordinates", two,
       Script{"answer 2", "answer 12", "answer P", "answer 1D300", "answer 1.8D306", "answer -10",
              "answer 1D300", "answer 0", "answer B", "answer", "answer", "answer", "answer"},
       3, two},
      // The section by angles from a start given by coordinates: its Z (stored as the
      // profile point's X) refused at 2D150 and 1.8D306, then 5; the profile becomes the
      // job. A start given by coordinates has no name (the height typed is no name): the
      // save names it by its number, 3, and says so.
      {"section start",
       two,
       Script{"answer 7", "answer 4", "answer", "answer P", "answer 10", "answer 20", "answer 2D150",
              "answer 1.8D306", "answer 5", "answer", "dialog sec.PRN", "answer", "answer", "answer",
              "answer"},
       2,
       {{"3", {5, 0, 0}}}},
  };
}

TEST(StoredValueSession, EveryTypedValuePastTheLimitIsAskedAgainAndTheJobSavesAndEnds) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.what);
    // Heights shown, then the road; the view fitted to the job at the main menu, the job
    // saved (coordinate menu, PRN file, write), and END.
    const std::vector<std::string> script =
        std::vector<std::string>{"key F10"} + road.script +
        std::vector<std::string>{"key End",        "answer 5",  "answer 4", "answer 1",
                                 "dialog out.PRN", "answer 11", "msgbox ok"};
    test::TestProgram p(script);
    test::write_file(p.home.path() / "job.PRN", job_of(road.job));
    p.pf.command_line = (p.home.path() / "job.PRN").string();
    const int status = run_kalvori(p.pf);
    const std::string& t = p.backend.transcript();
    EXPECT_EQ(status, 0) << t;
    EXPECT_EQ(t.find(test::utf8("行でエラー")), std::string::npos) << t;
    EXPECT_NE(t.find(test::utf8("[msgbox 測量カル: 終了します (i)]")), std::string::npos) << t;
    int refusals = 0;
    for (std::size_t at = t.find(test::utf8(kTypedNote)); at != std::string::npos;
         at = t.find(test::utf8(kTypedNote), at + 1))
      ++refusals;
    EXPECT_EQ(refusals, road.refusals) << t;
    const std::string out = test::read_file(p.home.path() / "out.PRN");
    const Points saved = saved_points(out);
    EXPECT_EQ(saved.size(), road.saved.size()) << out;
    for (const auto& [name, want] : road.saved) {
      SCOPED_TRACE(name);
      ASSERT_EQ(saved.count(name), 1u) << out;
      EXPECT_DOUBLE_EQ(saved.at(name).x, want.x);
      EXPECT_DOUBLE_EQ(saved.at(name).y, want.y);
      EXPECT_DOUBLE_EQ(saved.at(name).z, want.z);
    }
  }
}

// The section by angles from D at X = -9,999,999.9999 to E at X = 99,999,999.9999, the
// ends of what the job's point file holds: the chainage of E, 110,000,000.000 (the leg to
// the millimetre), is past the file's "########.####", and is refused and named; the
// computation ends with the user's 2-D entry given back, and the program goes on to END,
// left without saving the profile's start at its two questions.
TEST(StoredValueSession, ASectionChainagePastTheLimitEndsTheComputationAndTheProgramGoesOn) {
  test::TestProgram p({"key F10", "answer 7", "answer 4", "answer", "answer D", "answer E", "answer",
                       "key End", "answer 11", "msgbox cancel", "msgbox ok"});
  test::write_file(p.home.path() / "job.PRN", "D -9999999.9999 0 0\r\nE 99999999.9999 0 0\r\n\x1a\r\n");
  p.pf.command_line = (p.home.path() / "job.PRN").string();
  const int status = run_kalvori(p.pf);
  const std::string& t = p.backend.transcript();
  EXPECT_EQ(status, 0) << t;
  EXPECT_EQ(t.find(test::utf8("行でエラー")), std::string::npos) << t;
  const std::string refused =
      test::utf8(" 桁数が多すぎてファイルに書けない点は登録しません\r\n E  Y=110000000.0000\r\n");
  const std::size_t at = t.find(refused);
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8("ZE= 0"), at), std::string::npos) << t;
  EXPECT_NE(t.find("[sound tada.wav]", at), std::string::npos) << t;
}

}  // namespace
}  // namespace kal
