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

const char* const kHurriedAnswers[10] = {
    "", "ABC", "Q", "0", "-1", "1E300", "\x82\x50\x82\x51\x81\x44\x82\x54", "1,234.5", "12abc", "A:B"};

SessionResult run_route(const QuestionRoute& route, const char* typed) {
  std::vector<std::string> script = route.reach;
  script.push_back(*typed ? "answer " + utf8(typed) : "answer");
  TempDir home;
  const auto job = home.path() / "job.PRN";
  write_file(job, route.job.empty() ? kRouteJob : route.job);
  for (const auto& [name, bytes] : route.files) write_file(home.path() / name, bytes);
  return run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
}

std::vector<const QuestionRoute*>& question_routes() {
  static std::vector<const QuestionRoute*> all;
  return all;
}

QuestionRoutes::QuestionRoutes(std::vector<QuestionRoute> routes) : routes_(std::move(routes)) {
  for (const QuestionRoute& r : routes_) question_routes().push_back(&r);
}

namespace {

// Two declarations of one label and topic (in two files) the walk cannot tell apart:
// every hurried answer is the same to both.
bool answered_alike(const Question& a, const Question& b) {
  for (const char* typed : kHurriedAnswers) {
    const Answer x = classify_answer(a, typed);
    const Answer y = classify_answer(b, typed);
    if (x.kind != y.kind || x.value != y.value || x.command != y.command || x.why != y.why) return false;
  }
  return true;
}

// The columns a text of the transcript (CP932) takes in the text window: a double-byte
// character two, any other one.
std::size_t columns_of(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      n += 2;
      ++i;
    } else {
      ++n;
    }
  }
  return n;
}

// Just past the line end of the last row that shows the question answered with `typed`:
// the answer ends the row, or blanks follow it up to the keys the prompt shows at the
// right of its row ("[B]ｷｶｲﾀﾞｶ= 0 ? 1.5      [B]"); or the answer runs past the text
// window's edge, where the row shows what of it fits. npos when no row does.
std::size_t answer_row_end(const std::string& transcript, const std::string& asked,
                           const std::string& typed) {
  constexpr std::size_t kWindowColumns = 63;
  for (std::size_t at = transcript.rfind(asked); at != std::string::npos;
       at = at == 0 ? std::string::npos : transcript.rfind(asked, at - 1)) {
    const std::size_t from = at + asked.size();
    const std::size_t end = transcript.find("\r\n", from);
    if (end == std::string::npos) continue;
    const std::string rest = transcript.substr(from, end - from);
    if (rest.compare(0, typed.size(), typed) == 0) {
      if (rest.size() == typed.size() || rest[typed.size()] == ' ') return end + 2;
      continue;
    }
    const std::size_t line_start = at == 0 ? 0 : transcript.rfind('\n', at - 1) + 1;
    if (!typed.empty() &&
        columns_of(transcript.substr(line_start, from - line_start)) + columns_of(typed) >= kWindowColumns)
      return end + 2;
  }
  return std::string::npos;
}

}  // namespace

const Question* routed_question(const QuestionRoute& r) {
  std::vector<const Question*> found;
  for (const Question* q : question_registry()) {
    if (Sjis(q->label) != r.label || q->topic != r.topic) continue;
    const std::string file = q->declared_at.file_name();
    if (!r.declared_in.empty() &&
        (file.size() < r.declared_in.size() ||
         file.compare(file.size() - r.declared_in.size(), r.declared_in.size(), r.declared_in) != 0 ||
         (file.size() > r.declared_in.size() && file[file.size() - r.declared_in.size() - 1] != '/')))
      continue;
    found.push_back(q);
  }
  if (found.empty()) return nullptr;
  // Declarations that take the hurried answers differently: the route names its file.
  for (const Question* q : found)
    if (!answered_alike(*found.front(), *q)) return nullptr;
  return found.front();
}

void walk_routes(const QuestionRoutes& routes) {
  for (const QuestionRoute& route : routes.routes()) {
    const Question* q = routed_question(route);
    ASSERT_NE(q, nullptr) << "no question, or more than one, declared as " << utf8(route.label) << " ("
                          << route.topic << ") " << route.declared_in;
    for (const char* typed : kHurriedAnswers) {
      SCOPED_TRACE(utf8(std::string(route.label) + " " + typed));
      const Answer a = classify_answer(*q, typed);
      const SessionResult r = run_route(route, typed);
      ASSERT_EQ(r.status, 0) << r.stderr_text << utf8(r.transcript);
      EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << utf8(r.transcript);
      const std::string asked = (route.asked.empty() ? std::string(route.label) : route.asked) + "? ";
      // The answer's row: the answer ends it, or blanks and the keys the prompt shows at
      // the right of its row.
      const std::size_t row_end = answer_row_end(r.transcript, asked, typed);
      ASSERT_NE(row_end, std::string::npos) << utf8(r.transcript);
      const std::string after = r.transcript.substr(row_end);
      if (a.kind == Answer::Kind::Refused) {
        EXPECT_EQ(after.rfind(a.why + "\r\n", 0), 0u) << utf8(after);
        EXPECT_NE(after.find(asked), std::string::npos) << utf8(after);
      } else {
        for (const char* other : kHurriedAnswers) {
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
