#include "support/question_walk.h"

#include <gtest/gtest.h>

#include <iterator>

#include "support/program.h"

namespace kal::test {

const char* const kRouteJob =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "B                     100.0000      100.0000       20.0000 \r\n"
    "C                       0.0000      200.0000        0.0000 \r\n"
    "\x1a\r\n";

std::vector<const QuestionRoute*>& question_routes() {
  static std::vector<const QuestionRoute*> all;
  return all;
}

QuestionRoutes::QuestionRoutes(std::vector<QuestionRoute> routes) : routes_(std::move(routes)) {
  for (const QuestionRoute& r : routes_) question_routes().push_back(&r);
}

const Question* routed_question(const QuestionRoute& r) {
  for (const Question* q : question_registry())
    if (Sjis(q->label) == r.label && q->topic == r.topic) return q;
  return nullptr;
}

namespace {

// Enter, a word, Q, 0, a negative, a huge value, full-width "１２．５", a number with a
// comma, a number with more after it, a view key inside a word.
const char* const kHurried[] = {"",   "ABC",   "Q", "0", "-1", "1E300", "\x82\x50\x82\x51\x81\x44\x82\x54",
                                "1,234.5", "12abc", "A:B"};

// Where the transcript goes on after the last line that puts the question and the
// answer: the answer ends its line, or blanks follow it up to a hint the prompt shows to
// its right ("[B]ｷｶｲﾀﾞｶ= 0 ? 1.5      [B]"). npos when there is no such line.
std::size_t after_answer_line(const std::string& t, const std::string& asked_typed) {
  for (std::size_t at = t.rfind(asked_typed); at != std::string::npos;
       at = at == 0 ? std::string::npos : t.rfind(asked_typed, at - 1)) {
    const std::size_t rest = at + asked_typed.size();
    const std::size_t end = t.find("\r\n", rest);
    if (end == std::string::npos) continue;
    if (rest == end || (t[rest] == ' ' && t.find_first_not_of(' ', rest) < end)) return end + 2;
  }
  return std::string::npos;
}

}  // namespace

void walk_routes(const QuestionRoutes& routes) {
  for (const QuestionRoute& route : routes.routes()) {
    const Question* q = routed_question(route);
    ASSERT_NE(q, nullptr) << "no question declared as " << utf8(route.label) << " (" << route.topic << ")";
    for (const char* typed : kHurried) {
      SCOPED_TRACE(utf8(std::string(route.label) + " " + typed));
      const Answer a = classify_answer(*q, typed);
      std::vector<std::string> script = route.reach;
      script.push_back(*typed ? "answer " + utf8(typed) : "answer");
      TempDir home;
      const auto job = home.path() / "job.PRN";
      write_file(job, route.job.empty() ? kRouteJob : route.job);
      for (const auto& [name, bytes] : route.files) write_file(home.path() / name, bytes);
      const SessionResult r = run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
      ASSERT_EQ(r.status, 0) << r.stderr_text << utf8(r.transcript);
      EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << utf8(r.transcript);
      const std::string asked = (route.asked.empty() ? std::string(route.label) : route.asked) + "? ";
      const std::size_t at = after_answer_line(r.transcript, asked + typed);
      ASSERT_NE(at, std::string::npos) << utf8(r.transcript);
      const std::string after = r.transcript.substr(at);
      if (a.kind == Answer::Kind::Refused) {
        EXPECT_EQ(after.rfind(a.why + "\r\n", 0), 0u) << utf8(after);
        EXPECT_NE(after.find(asked), std::string::npos) << utf8(after);
      } else {
        for (const char* other : kHurried) {
          const Answer b = classify_answer(*q, other);
          if (b.kind == Answer::Kind::Refused) {
            EXPECT_NE(after.rfind(b.why, 0), 0u) << utf8(after);
          }
        }
        if (a.leaves()) {
          EXPECT_EQ(after.find(asked), std::string::npos) << utf8(after);
        }
      }
    }
  }
}

}  // namespace kal::test
