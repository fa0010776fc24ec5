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

// The columns a line of the transcript (UTF-8) takes in the text window: a half-width
// character one, any other two.
std::size_t columns_of(const std::string& line) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned code = c;
    if (len == 3 && i + 2 < line.size())
      code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(line[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(line[i + 2]) & 0x3Fu);
    n += (c < 0x80 || (code >= 0xFF61 && code <= 0xFF9F)) ? 1 : 2;
    i += len;
  }
  return n;
}

// Where the transcript goes on after the last line that shows the question answered with
// `typed`: the line shows the whole answer, then ends or holds blanks and the key hint the
// prompt shows again ("[H-h= P, ...]", "[M,L,J,I,Q] 3"); or the answer runs past the text
// window's edge, where the line shows what is left of it. npos when no line does.
std::size_t after_answered_line(const std::string& transcript, const std::string& asked,
                                const std::string& typed) {
  constexpr std::size_t kWindowColumns = 63;
  for (std::size_t at = transcript.rfind(asked); at != std::string::npos;
       at = at == 0 ? std::string::npos : transcript.rfind(asked, at - 1)) {
    const std::size_t from = at + asked.size();
    const std::size_t end = transcript.find("\r\n", from);
    if (end == std::string::npos) continue;
    const std::string rest = transcript.substr(from, end - from);
    std::string more;
    const std::size_t line_start = at == 0 ? 0 : transcript.rfind("\n", at - 1) + 1;
    if (rest.compare(0, typed.size(), typed) == 0) {
      more = rest.substr(typed.size());
    } else if (typed.empty() ||
               columns_of(transcript.substr(line_start, from - line_start)) + columns_of(typed) <=
                   kWindowColumns) {
      continue;
    }
    const std::size_t hint = more.find_first_not_of(' ');
    if (hint != std::string::npos && (hint == 0 || more[hint] != '[')) continue;
    return end + 2;
  }
  return std::string::npos;
}

// Enter, a word, Q, 0, a negative, a huge value, full-width "１２．５", a number with a
// comma, a number with more after it, a view key inside a word.
const char* const kHurried[] = {
    "", "ABC", "Q", "0", "-1", "1E300", "\x82\x50\x82\x51\x81\x44\x82\x54", "1,234.5", "12abc", "A:B"};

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
      const std::size_t at = after_answered_line(r.transcript, asked, typed);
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
