// Every question the program declares has a route that a whole session takes to it, so
// the walk of the hurried answers reaches every prompt, a prompt added later included.
#include <gtest/gtest.h>

#include <string>

#include "support/program.h"
#include "support/question_walk.h"

namespace kal {
namespace {

TEST(QuestionWalk, EveryDeclaredQuestionHasARoute) {
  std::string missing;
  for (const Question* q : question_registry()) {
    const std::string file = q->declared_at.file_name();
    if (file.find("/src/") == std::string::npos) continue;  // the tests' own questions
    bool routed = false;
    for (const test::QuestionRoute* r : test::question_routes())
      if (Sjis(q->label) == r->label && q->topic == r->topic) routed = true;
    if (!routed)
      missing += test::utf8(q->label) + " (" + std::to_string(q->topic) + ") " +
                 file.substr(file.find("/src/") + 1) + ":" + std::to_string(q->declared_at.line()) + "\n";
  }
  EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace kal
