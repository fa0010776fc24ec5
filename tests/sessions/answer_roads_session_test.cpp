// Whole sessions of what an item does with a hurried answer: blanks alone (half- or
// full-width) are Enter on every prompt, a full-width or blank-led command is that
// command, and "P" at the rod's readings gives the rod position up. The coordinates
// expected are worked out in the comments.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::run_session;

using test::point_line;

// A (100, 0, 10), B (100, 100, 20), C (0, 200, 0).
const std::string kJob = test::abc_job();

struct AnswerRoads : ::testing::Test {
  test::TempDir home;
  fs::path job = home.path() / "job.PRN";
  std::string saved = (home.path() / "out.PRN").string();
  test::SessionResult run(std::vector<std::string> script, bool save = true) {
    test::write_file(job, kJob);
    fs::remove(saved);
    if (save)
      for (const std::string& a :
           {std::string("answer 5"), std::string("answer 4"), std::string("answer 1"), "dialog " + saved})
        script.push_back(a);
    for (std::string& line : script) line = test::utf8(line);  // scripts are UTF-8
    return run_session(script, home, home.path(), {job.string()});
  }
};

const char* const kBlankAnswers[] = {"    ", "　", " 　 "};

// The point input's Y= answered with blanks is Enter there: X is asked again, and the
// point is stored with the X and Y typed next (never with Y 0 from the blanks).
TEST_F(AnswerRoads, BlanksAtThePointInputsYAskXAgain) {
  for (const char* blanks : kBlankAnswers) {
    SCOPED_TRACE(test::utf8(blanks));
    auto r = run({"answer 5", "answer 1", "answer 0", "answer", "answer P", "answer 10",
                  std::string("answer ") + blanks, "answer 20", "answer 30", "answer", "answer Q", "answer 4",
                  "answer 1", "dialog " + saved},
                 false);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const test::SavedPoints p = test::saved_points(test::read_file(saved));
    ASSERT_EQ(p.count("P"), 1u) << test::utf8(r.transcript);
    EXPECT_EQ(p.at("P").x, 20);
    EXPECT_EQ(p.at("P").y, 30);
    EXPECT_EQ(p.at("P").z, 0);
  }
}

// The radial traverse from A sighting B: H 30 and L 100 put T.1 on the bearing
// 90 + 30 = 120 degrees, X = 100 + 100 cos 120 = 50, Y = 100 sin 120 = 86.6025. Blanks
// at z= are Enter: the point has no height (Z 0), never A's 10 left from before.
TEST_F(AnswerRoads, BlanksAtTheRadialTraversesHeightGiveNoHeight) {
  for (const char* blanks : kBlankAnswers) {
    SCOPED_TRACE(test::utf8(blanks));
    auto r = run({"answer 1", "answer 2", "answer A", "answer B", "answer 1.5", "answer 30", "answer 100",
                  std::string("answer ") + blanks, "answer", "answer", "answer", "answer Q", "answer"});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const test::SavedPoints p = test::saved_points(test::read_file(saved));
    ASSERT_EQ(p.count("T.1"), 1u) << test::utf8(r.transcript);
    EXPECT_NEAR(p.at("T.1").x, 50, 5e-5);
    EXPECT_NEAR(p.at("T.1").y, 86.6025, 5e-5);
    EXPECT_EQ(p.at("T.1").z, 0);
  }
}

// The stake-out guidance from A (Z 10, instrument 1.5) to C: IL= 10, Iz= 80, Enter at IH=.
// The target height "1.5" gives the rod Z = 10 + 1.5 + 80 - 1.5 = 90; "P" in any of its
// forms gives this rod position up, as P does: the rod is asked for again and no height
// is worked out from a target height nobody typed.
TEST_F(AnswerRoads, PInAnyFormAtTheTargetHeightGivesTheRodUp) {
  const std::vector<std::string> to_f = {"answer 4", "answer 1", "answer A",  "answer B",  "answer 1.5",
                                         "answer 4", "answer C", "answer 10", "answer 80", "answer"};
  for (const char* p : {"P", "Ｐ", " p", "ｐ"}) {
    SCOPED_TRACE(test::utf8(p));
    auto script = to_f;
    script.push_back(std::string("answer ") + p);
    auto r = run(script, false);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string after = r.transcript.substr(r.transcript.find("f= 1.5 ? "));
    EXPECT_TRUE(test::contains(after, "IL=? ")) << test::utf8(after);
    EXPECT_FALSE(test::contains(after, "Z=")) << test::utf8(after);
  }
  auto script = to_f;
  script.push_back("answer 1.5");
  auto r = run(script, false);
  EXPECT_TRUE(test::contains(r.transcript, "Z=    90.000")) << test::utf8(r.transcript);
}

// "P" at the rod's zenith angle IV=, height difference Iz= or horizontal angle IH= gives
// the rod position up (the distance is asked again): never a reading of 0 that puts the
// rod on the station and offers a point there.
TEST_F(AnswerRoads, PAtTheRodsReadingsGivesTheRodUp) {
  struct Case {
    const char* where;
    std::vector<std::string> answers;
    const char* distance;
  };
  const std::vector<std::string> to_rod = {"answer 4",   "answer 1", "answer A", "answer B",
                                           "answer 1.5", "answer 4", "answer C"};
  const Case cases[] = {
      {"IV=", {"answer C", "answer 10", "answer P"}, "IS=? "},
      {"Iz=", {"answer 10", "answer Ｐ"}, "IL=? "},
      {"IH=", {"answer 10", "answer 80", "answer p"}, "IL=? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    auto script = to_rod;
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    auto r = run(script, false);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string after = r.transcript.substr(r.transcript.find(c.where + std::string("? ")));
    EXPECT_TRUE(test::contains(after, c.distance)) << test::utf8(after);
    EXPECT_FALSE(test::contains(after, "ﾏﾃﾞH=")) << test::utf8(after);
    EXPECT_FALSE(test::contains(after, "ﾃﾝﾒｲ=")) << test::utf8(after);
  }
}

// The datum tool's "delete these files?": N in any form keeps job.in and job.out, Y and
// Enter delete them, and any other answer is asked again.
TEST_F(AnswerRoads, TheDatumToolsFilesAreDeletedOnlyOnYes) {
  struct Case {
    std::vector<std::string> answers;
    bool kept;
    std::size_t refusals;
  };
  const Case cases[] = {
      {{"answer N"}, true, 0},   {{"answer Ｎ"}, true, 0},
      {{"answer  n"}, true, 0},  {{"answer ｎ"}, true, 0},
      {{"answer Y"}, false, 0},  {{"answer"}, false, 0},
      {{"answer Ｙ"}, false, 0}, {{"answer NO", "answer Q", "answer 3abc", "answer 0", "answer n"}, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::utf8(c.answers.front()));
    test::write_file(home.path() / "windows" / "programs.ini",
                     std::string("TKY2JGD.EXE=") + KALVORI_FAKE_DATUM_TOOL + "\n");
    fs::remove(home.path() / "job.in");
    fs::remove(home.path() / "job.out");
    std::vector<std::string> script = {"answer 7", "execute", "answer 11"};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    auto r = run(script, false);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, " Y か N を入れて下さい"), c.refusals)
        << test::utf8(r.transcript);
    EXPECT_EQ(fs::exists(home.path() / "job.in"), c.kept);
    EXPECT_EQ(fs::exists(home.path() / "job.out"), c.kept);
  }
}

}  // namespace
}  // namespace kal
