#include "support/question_walk_edge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal::test {

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

void walk_routes_at_the_edge(const QuestionRoutes& routes) {
  for (const QuestionRoute& route : routes.routes()) {
    const Question* q = routed_question(route);
    ASSERT_NE(q, nullptr) << utf8(route.label);
    const std::string asked = (route.asked.empty() ? std::string(route.label) : route.asked) + "? ";
    for (const char* typed : kHurriedAnswers) {
      SCOPED_TRACE(utf8(std::string(route.label) + " " + typed));
      const Answer a = classify_answer(*q, typed);
      const SessionResult r = run_route(route, typed);
      ASSERT_EQ(r.status, 0) << r.stderr_text << utf8(r.transcript);
      EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << utf8(r.transcript);
      // The route reaches the question once: the answer is typed at its first asking.
      const std::size_t at = r.transcript.find(asked);
      ASSERT_NE(at, std::string::npos) << utf8(r.transcript);
      const std::string after = r.transcript.substr(at);
      if (a.kind == Answer::Kind::Refused) {
        EXPECT_NE(after.find("\r\n" + a.why + "\r\n"), std::string::npos) << utf8(after);
        EXPECT_EQ(count_of(after, asked), 2u) << utf8(after);
      } else {
        for (const char* other : kHurriedAnswers) {
          const Answer b = classify_answer(*q, other);
          if (b.kind == Answer::Kind::Refused) {
            EXPECT_EQ(after.find("\r\n" + b.why + "\r\n"), std::string::npos) << utf8(after);
          }
        }
        if (a.leaves()) {
          EXPECT_EQ(count_of(after, asked), 1u) << utf8(after);
        }
      }
    }
  }
}

}  // namespace kal::test
