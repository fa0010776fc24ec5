// Every question the program declares has a route that a whole session takes to it, so
// the walk of the hurried answers reaches every prompt, a prompt added later included.
#include "support/question_walk.h"

#include <gtest/gtest.h>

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

// Faults of items the walk finds, each left for the item's own change of its reads: the
// walk checks each still shows, so an entry leaves this table when its item is mended.
// (None stands today.)
const std::vector<test::KnownFault> test::kKnownFaults = {};

// Questions whose answer is read as a name or a text, where a name typed is by design
// not taken as any other name is.
const std::vector<test::NotAName> test::kNotNames = {
    {" マークNO= ", 337, "src/points/point_correction.cpp", nullptr, "the point's mark is a number"},
    {"X=", 4, "src/points/point_pick.cpp", "012", "a number at a pick's X= is the coordinate"},
    {" ﾃﾝﾊﾞﾝ=", 13, "src/results/register_point.cpp", "012",
     "digits are the number the point is stored under"},
    {"L=", 207, "src/route/width_stakes.cpp", "012", "digits are the stake's length"},
    {" この点の前までに計算した点は登録しました [Enter] ", -1, "src/results/store_point.cpp", "012",
     "the answer at the pause goes on to the main menu, where digits are a program's number"},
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
    if (file.find("/src/") == std::string::npos) continue;
    bool excused = false;
    for (const Unrouted& u : kUnrouted)
      excused = excused || (Sjis(q->label) == u.label && q->topic == u.topic);
    const std::string in = file.substr(file.find("/src/") + 1);
    if (!excused && !reached.count(q))
      missing += test::utf8(q->label) + " (" + std::to_string(q->topic) + ") " + in + ":" +
                 std::to_string(q->declared_at.line()) + "\n";
  }
  EXPECT_EQ(missing, "");
}

TEST(QuestionWalk, EveryDeclaredQuestionHasARoute) {
  for (const Unrouted& u : kUnrouted) EXPECT_FALSE(routed(u.label, u.topic)) << test::utf8(u.label);
  std::string missing;
  for (const Question* q : question_registry()) {
    const std::string file = q->declared_at.file_name();
    if (file.find("/src/") == std::string::npos) continue;  // the tests' own questions
    bool excused = false;
    for (const Unrouted& u : kUnrouted)
      excused = excused || (Sjis(q->label) == u.label && q->topic == u.topic);
    if (!excused && !routed(q->label, q->topic))
      missing += test::utf8(q->label) + " (" + std::to_string(q->topic) + ") " +
                 file.substr(file.find("/src/") + 1) + ":" + std::to_string(q->declared_at.line()) + "\n";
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

}  // namespace
}  // namespace kal
