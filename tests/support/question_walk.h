// The walk of the declared questions through whole sessions. Each test file of a
// subsystem gives, for the questions its subsystem declares, the answers that reach each
// from the start of the program (a route); the walk types every hurried answer there.
// A question declared in the program with no route is a failure of its own test, so a
// question added later is walked too.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "console/question.h"
#include "support/program.h"

namespace kal::test {

struct QuestionRoute {
  const char* label;  // the question's declared label and help topic
  double topic;
  std::vector<std::string> reach;  // script lines from the program's start up to the question
  // What stands before "? " when the caller puts a label of its own ("" : the label).
  std::string asked = "";
  // The job's point file (job.PRN, opened at the start); "" : three points A, B, C.
  std::string job = "";
  // Other files put in the job's folder first: name and bytes.
  std::vector<std::pair<std::string, std::string>> files = {};
  // The file that declares the question ("src/station/height_tool.cpp"), where two files
  // declare questions of the same label and topic that take the hurried answers apart.
  std::string declared_in = "";
};

// Every route of every test file.
std::vector<const QuestionRoute*>& question_routes();

// A test file's routes, entered in question_routes().
class QuestionRoutes {
 public:
  explicit QuestionRoutes(std::vector<QuestionRoute> routes);
  QuestionRoutes(const QuestionRoutes&) = delete;
  QuestionRoutes& operator=(const QuestionRoutes&) = delete;
  const std::vector<QuestionRoute>& routes() const { return routes_; }

 private:
  std::vector<QuestionRoute> routes_;
};

// The declared question a route reaches (by label and topic, and by the declaring file
// where the label and topic are not enough), or null when none or more than one fit.
const Question* routed_question(const QuestionRoute& r);

// Types each hurried answer at each route's question, a session each: the program never
// stops on an error; an answer the reader refuses is told with its reason and the
// question put again; one it takes is not refused; Enter or Q, where they are the way
// out, leave the question. What each answer is comes from the reader's own rules.
void walk_routes(const QuestionRoutes& routes);

// Enter, a word, Q, 0, a negative, a huge value, full-width "１２．５", a number with a
// comma, a number with more after it, a view key inside a word.
extern const char* const kHurriedAnswers[10];

// The session of a route with `typed` answered at its question: the route's job and files
// in a fresh folder, the route's answers, then `typed`.
SessionResult run_route(const QuestionRoute& route, const char* typed);

// The three points of the default job.
extern const char* const kRouteJob;

}  // namespace kal::test
