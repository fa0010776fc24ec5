// Every question the program declares has a route that a whole session takes to it, so
// the walk of the hurried answers reaches every prompt, a prompt added later included.
#include "support/question_walk.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/program.h"

namespace kal {
namespace {

// Questions no whole session reaches yet, each with why. An entry that gains a route must
// leave this table.
struct Unrouted {
  const char* label;
  double topic;
  const char* why;
};
const Unrouted kUnrouted[] = {
    {"ﾒｲﾝﾆﾓﾄﾞﾘﾏｽ", -1,
     "the error report without the help file: the help file is in the program's folder, which a session "
     "cannot take away (the report with it is walked)"},
};

}  // namespace

// Faults of items the walk finds, each left for the item's own change of its reads, and
// differences from a plain answer that the item gives by design: the walk checks each
// still shows, so an entry leaves this table when its item is mended or changed.
const std::vector<test::KnownFault> test::kKnownFaults = {
    // The route replaces the whole name "A": blanks alone leave the point no name that a
    // point file can hold, so the save of the job writes it under its number and says so
    // (a plain text is saved as typed).
    {"置換後文字＝ ", 240, "src/points/names_marks.cpp", "    ",
     "the point renamed to blanks alone is saved under its number"},
    {"置換後文字＝ ", 240, "src/points/names_marks.cpp", "\x81\x40",
     "the point renamed to a full-width blank is saved under its number"},
    // "F" typed is the click's answer: the point is stored at the mouse pointer and the
    // next one asked, which the walk takes for a command refused in words.
    {" 読取り ＯＫ", 245, "src/transfer/bitmap_points.cpp", "F",
     "F stores the point read at the mouse pointer, as a click does"},
};

// Questions whose answer is read as a name or a text, where a name typed is by design
// not taken as any other name is.
const std::vector<test::NotAName> test::kNotNames = {
    {" マークNO= ", 337, "src/points/point_correction.cpp", nullptr, "the point's mark is a number"},
    {"X=", 4, "src/points/point_pick.cpp", "012", "a number at a pick's X= is the coordinate"},
    {" ﾃﾝﾊﾞﾝ=", 13, "src/results/register_point.cpp", "012",
     "digits are the number the point is stored under"},
    {"L=", 207, "src/route/width_stakes.cpp", "012", "digits are the stake's length"},
};

namespace {

bool routed(const char* label, double topic) {
  for (const test::QuestionRoute* r : test::question_routes())
    if (Sjis(label) == r->label && topic == r->topic) return true;
  return false;
}

// Each declaration is reached by a route of its own: the declaration a route resolves to
// (label, topic and, where those are shared, the declaring file), not any declaration that
// shares its label and topic.
TEST(QuestionWalk, EveryDeclarationIsTheOneARouteReaches) {
  std::set<const Question*> reached;
  for (const test::QuestionRoute* r : test::question_routes())
    if (const Question* q = test::routed_question(*r)) reached.insert(q);
  std::string missing;
  for (const Question* q : question_registry()) {
    const std::string file = q->declared_at.file_name();
    if (!test::program_file(file)) continue;
    bool excused = false;
    for (const Unrouted& u : kUnrouted)
      excused = excused || (Sjis(q->label) == u.label && q->topic == u.topic);
    const std::string in = test::project_file(file);
    if (!excused && !reached.count(q))
      missing += test::utf8(q->label) + " (" + std::to_string(q->topic) + ") " + in + ":" +
                 std::to_string(q->declared_at.line()) + "\n";
  }
  EXPECT_EQ(missing, "");
}

// A declaring file is named from its checkout's root wherever the checkout stands, a
// folder named "src" above it included, and whether the build named it by its whole path
// or relative to the build's folder.
TEST(QuestionWalk, ADeclaringFileIsNamedFromItsCheckoutWherever) {
  struct Case {
    const char* file;
    const char* root;
    const char* named;
  };
  const Case cases[] = {
      {"/work/k/src/station/stake_out.cpp", "/work/k/", "src/station/stake_out.cpp"},
      {"/tmp/src/x/src/station/stake_out.cpp", "/tmp/src/x/", "src/station/stake_out.cpp"},
      {"/tmp/src/x/tests/support/question_walk.cpp", "/tmp/src/x/", "tests/support/question_walk.cpp"},
      {"/src/src/area/area.cpp", "/src/", "src/area/area.cpp"},
      {"../src/area/area.cpp", "/tmp/src/x/", "src/area/area.cpp"},
      {"../../tests/sessions/question_walk_test.cpp", "/tmp/src/x/", "tests/sessions/question_walk_test.cpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(test::project_file(c.file, c.root), c.named);
  }
  // This checkout's own.
  const std::string tests = KALVORI_TEST_DIR;
  EXPECT_TRUE(test::program_file(tests.substr(0, tests.rfind('/')) + "/src/area/area.cpp"));
  EXPECT_FALSE(test::program_file(tests + "/support/question_walk.cpp"));
}

TEST(QuestionWalk, EveryDeclaredQuestionHasARoute) {
  for (const Unrouted& u : kUnrouted) EXPECT_FALSE(routed(u.label, u.topic)) << test::utf8(u.label);
  std::string missing;
  for (const Question* q : question_registry()) {
    const std::string file = q->declared_at.file_name();
    if (!test::program_file(file)) continue;  // the tests' own questions
    bool excused = false;
    for (const Unrouted& u : kUnrouted)
      excused = excused || (Sjis(q->label) == u.label && q->topic == u.topic);
    if (!excused && !routed(q->label, q->topic))
      missing += test::utf8(q->label) + " (" + std::to_string(q->topic) + ") " + test::project_file(file) +
                 ":" + std::to_string(q->declared_at.line()) + "\n";
  }
  EXPECT_EQ(missing, "");
}

// Each route reaches a declared question the walk can tell: where two files declare the
// same label and topic and take the hurried answers differently, the route names the file
// of the one it reaches.
TEST(QuestionWalk, EveryRouteReachesOneDeclaredQuestion) {
  for (const test::QuestionRoute* r : test::question_routes())
    EXPECT_NE(test::routed_question(*r), nullptr)
        << test::utf8(r->label) << " (" << r->topic << ") " << r->declared_in;
}

// The walk's session keeps the job after the answers: a point the answer registers and
// that no file holds yet reaches the folder, and the main menu's head counts it.
TEST(QuestionWalkSession, ThePointAnAnswerRegistersReachesTheFolderUnsaved) {
  const test::QuestionRoute toY{
      " Y=", 107, {"answer 5", "answer 1", "answer 0", "answer", "answer P", "answer 10"}};
  const test::RouteRun unanswered = test::run_route(toY, {});
  const test::RouteRun answered = test::run_route(toY, {"20"});
  ASSERT_TRUE(unanswered.job_kept) << test::utf8(unanswered.result.transcript + unanswered.kept);
  ASSERT_TRUE(answered.job_kept) << test::utf8(answered.result.transcript + answered.kept);
  const test::SavedPoints before = test::saved_points(unanswered.files.at("job.PRN"));
  const test::SavedPoints after = test::saved_points(answered.files.at("job.PRN"));
  EXPECT_EQ(before.size(), 3u);
  EXPECT_EQ(before.count("P"), 0u);
  ASSERT_EQ(after.size(), 4u);
  ASSERT_EQ(after.count("P"), 1u);
  EXPECT_EQ(after.at("P").x, 10.0);
  EXPECT_EQ(after.at("P").y, 20.0);
  EXPECT_EQ(after.at("P").z, 0.0);
  EXPECT_TRUE(test::contains(unanswered.kept, "(3/9999)"));
  EXPECT_TRUE(test::contains(answered.kept, "(4/9999)"));
  // Up to the question the two sessions are one.
  EXPECT_TRUE(answered.result.transcript.starts_with(unanswered.result.transcript));
}

// A name question whose job cannot hold a point of the name typed (the job named at the
// start is missing), or whose route reads another job in its place before the question,
// is reported for each name, never passed without a word.
const test::QuestionRoutes kNoJob{{{"NO.", 3, {"answer", "answer 12"}, "", test::kNoJobFile}}};
const test::QuestionRoutes kJobReadInPlace{{
    {"NO.",
     3,
     {"answer 5", "answer 5", "answer 3", "dialog J.SIM", "answer 12"},
     "",
     "",
     {{"J.SIM",
       "G00,1,J,\r\nA00,\r\nA01,    1 ,S1,      40.062500 ,     -50.750000 ,      6.0000 ,\r\nA99,\r\n"}}},
}};

TEST(QuestionWalkSession, ANameTheJobDoesNotHoldAtTheQuestionIsReportedByName) {
  const Question* q = test::routed_question(kNoJob.routes().front());
  ASSERT_NE(q, nullptr);
  // The names the lookup takes as names (not a command of the pick, not its number).
  std::vector<std::string> names;
  for (const std::string& name : test::name_answers(*q)) {
    const Answer a = classify_answer(*q, name);
    if (a.is_value() && !a.number) names.push_back(name);
  }
  ASSERT_FALSE(names.empty());
  const std::pair<const test::QuestionRoutes*, std::string> cases[] = {
      {&kNoJob, "the route's job cannot hold a point named"},
      {&kJobReadInPlace, "the job holds no point named"},
  };
  for (const auto& [routes, report] : cases) {
    SCOPED_TRACE(report);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      test::walk_routes(*routes);
    }
    std::string others;
    std::map<std::string, int> reported;
    for (int f = 0; f < failures.size(); ++f) {
      const std::string message = failures.GetTestPartResult(f).message();
      bool named = false;
      for (const std::string& name : names)
        if (test::contains(message, report) && test::contains(message, "answer \"" + test::utf8(name) + "\""))
          ++reported[name], named = true;
      if (!named) others += message + "\n";
    }
    EXPECT_EQ(others, "");
    for (const std::string& name : names) EXPECT_EQ(reported[name], 1) << test::utf8(name);
  }
}

// An answer two checks walk is judged once, on what either finds: blanks at the
// replacement text are a hurried answer the reader takes (nothing to compare it with) and
// a text (compared with a plain text of their length, which the save writes as typed where
// it writes the blank name under the point's number). Every walk of the route gives the
// same verdict: the difference shows, and a table that names it passes.
const test::QuestionRoutes kBlankReplacement{{
    {"置換後文字＝ ", 240, {"answer 5", "answer 1", "answer 8", "answer A", "answer", "answer A"}},
}};

TEST(QuestionWalkSession, AnAnswerTwoChecksWalkIsJudgedOnceOnWhatEitherFinds) {
  const std::vector<std::string> blanks = {"    ", "\x81\x40"};
  std::vector<test::KnownFault> named;
  for (const std::string& b : blanks)
    named.push_back(
        {"置換後文字＝ ", 240, "src/points/names_marks.cpp", b.c_str(), "saved under its number"});
  for (const bool with_table : {false, true}) {
    SCOPED_TRACE(with_table ? "the differences named" : "no table");
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      test::walk_routes(kBlankReplacement, with_table ? named : std::vector<test::KnownFault>{});
    }
    std::map<std::string, int> failed;
    std::string others;
    for (int f = 0; f < failures.size(); ++f) {
      const std::string message = failures.GetTestPartResult(f).message();
      bool blank = false;
      for (const std::string& b : blanks)
        if (test::contains(message, "answer \"" + test::utf8(b) + "\"")) {
          blank = true;
          ++failed[b];
          // The blank name is saved under the point's number.
          EXPECT_TRUE(test::contains(message, "job.PRN differs")) << message;
          EXPECT_TRUE(test::contains(message, "1                     100.0000        0.0000")) << message;
        }
      if (!blank) others += message + "\n";
    }
    EXPECT_EQ(others, "");
    for (const std::string& b : blanks) EXPECT_EQ(failed[b], with_table ? 0 : 1) << test::utf8(b);
  }
}

// Yes to the reverse traverse's OK reads the profile in the job's place and ends on the
// menu of its results; the main menu's next pass opens the profile drawing settings. The
// keeping passes both and saves the job: the profile's points alone, the height as X and
// the distance along the line as Y (A at 0, B 100 further, heights 10 and 20). No keeps
// the job and puts the profile's points after its own.
TEST(QuestionWalkSession, TheKeepingReachesTheSaveAfterAProfileReadInTheJobsPlace) {
  const test::QuestionRoute toOk{
      "OK=[Y,N]Y ",
      17,
      {"answer 7", "answer 4", "answer", "answer A", "answer B", "answer", "dialog prof.PRN"},
      "",
      "",
      {},
      "src/traverse/reverse_traverse.cpp"};
  const test::RouteRun yes = test::run_route(toOk, {"Y"});
  const test::RouteRun no = test::run_route(toOk, {"N"});
  ASSERT_TRUE(yes.job_kept) << test::utf8(yes.result.transcript + yes.kept);
  ASSERT_TRUE(no.job_kept) << test::utf8(no.result.transcript + no.kept);
  EXPECT_TRUE(test::contains(yes.kept, "   縦断描画"));
  EXPECT_TRUE(test::contains(yes.kept, "(2/9999)"));
  EXPECT_TRUE(test::contains(no.kept, "(5/9999)"));
  const std::string profile =
      "A                      10.0000        0.0000        0.0000 95\r\n"
      "B                      20.0000      100.0000        0.0000 05\r\n";
  EXPECT_EQ(yes.files.at("job.PRN"), profile + "\x1a\r\n");
  EXPECT_EQ(no.files.at("job.PRN"), std::string(test::kRouteJob).substr(0, 3 * 61) + profile + "\x1a\r\n");
}

}  // namespace
}  // namespace kal
