// The walk of the declared questions through whole sessions. Each test file of a
// subsystem gives, for the questions its subsystem declares, the answers that reach each
// from the start of the program (a route); the walk types every hurried answer there.
// A question declared in the program with no route is a failure of its own test, so a
// question added later is walked too.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/question.h"
#include "support/instrument_simulator.h"
#include "support/program.h"

namespace kal::test {

struct QuestionRoute {
  const char* label;  // the question's declared label and help topic
  double topic;
  std::vector<std::string> reach;  // script lines from the program's start up to the question
  // What stands before "? " when the caller puts a label of its own ("" : the label).
  std::string asked = "";
  // The job's point file (job.PRN, opened at the start); "" : three points A, B, C;
  // kNoJobFile: job.PRN is named at the start but not there.
  std::string job = "";
  // Other files put in the job's folder first: name and bytes.
  std::vector<std::pair<std::string, std::string>> files = {};
  // The file that declares the question ("src/station/height_tool.cpp"), where two
  // declarations share the label and topic.
  std::string declared_in = "";
  // Files of the job's folder the way out writes by the item's design (the results file
  // closed with its total when a table is left), beside which nothing may change.
  std::vector<std::string> way_out_writes = {};
  // Declared commands that read the instrument: no instrument is attached to the walk's
  // sessions, so each shows the device missing (run-time error 60, reported) and stores
  // nothing.
  std::vector<std::string> instrument_commands = {};
  // A device on the first serial port (the simulator of an instrument, a digitizer or
  // another computer), and what it does from the session's start.
  bool peer = false;
  std::vector<InstrumentSimulator::Step> peer_steps = {};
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

// A source file as the compiler names it (absolute, or relative to the build's folder),
// named from the checkout's root ("src/station/stake_out.cpp"), wherever the checkout is.
std::string project_file(const std::string& file);
// The same for a checkout whose root folder is `root` (ending in "/").
std::string project_file(const std::string& file, const std::string& root);
// Whether the file is one of the program's own sources (under src/), not a test's.
bool program_file(const std::string& file);

// The declared question a route reaches: by label and topic, and by the declaring file
// where the route names one; null when none fits, or more than one.
const Question* routed_question(const QuestionRoute& r);

// A fault of an item that the walk shows and that is known: the route's question (label,
// topic and declaring file) answered with `typed` does not yet stand as the walk
// expects. The walk still checks the case, and fails when the fault no longer shows, so
// that the entry leaves its table once the item is mended.
struct KnownFault {
  const char* label;
  double topic;
  const char* file;   // "src/station/stake_out.cpp"
  const char* typed;  // the answer (CP932)
  const char* what;   // what goes wrong
};

// The faults the walk is known to find (question_walk_test.cpp).
extern const std::vector<KnownFault> kKnownFaults;

// A question that takes a name or a text, at which a name typed is by the item's design
// not taken as any other name is: the walk does not type its names there.
struct NotAName {
  const char* label;
  double topic;
  const char* file;   // "src/results/register_point.cpp"
  const char* typed;  // the name (CP932), or null: every name
  const char* why;
};
extern const std::vector<NotAName> kNotNames;

// The names the walk types at a question whose answer may be a name: each letter of its
// commands in full width, in either case, and in lower case, and a name made of digits
// (CP932). Those the reader takes as a command are walked as that command.
std::vector<std::string> name_answers(const Question& q);

// Types each hurried answer, and each command the question declares, at each route's
// question, and checks what then stands:
// - the program never stops on an error;
// - an answer the reader refuses is told with its reason and the question put again, and
//   nothing is stored: after the refused answers the job's folder holds what it held when
//   the question was first put (the refused answers are typed one after another in one
//   session);
// - an answer taken is not refused; Enter or Q, where they are the way out, leave the
//   question and store nothing;
// - at a question whose answer may be a name, a name made of a command letter in full
//   width or lower case, or of digits, that the reader takes as a name gives the session
//   of any other name: the job holds a point so named, and the session is the one of a
//   point of a plain name in its place; at a question whose blanks are text, blanks give
//   the session of a plain text of their length (the name or text written back as typed);
// - an answer that is another form of a plainer one (blanks alone or a full-width blank
//   for Enter, "１２．５" for 12.5, "Ｐ" for P) gives the same session as the plainer
//   one: the same text after the answer's row and the same files.
// - after the answers the session leaves for the main menu and saves the job whole, so the
//   job held in memory is compared too: the menu's head (its counts of points and lines)
//   and the saved point and line files;
// - a name question whose job cannot hold a point of the name, or whose job holds none when
//   the question is put (a route that reads another job in its place), is reported for
//   each name, never passed without a word.
// The faults of kKnownFaults are checked to show still. A long table is walked in
// `parts` tests, each taking every parts-th route from `part` on.
void walk_routes(const QuestionRoutes& routes, int part = 0, int parts = 1);
// The same, judged by a table of known faults of the caller's own.
void walk_routes(const QuestionRoutes& routes, const std::vector<KnownFault>& known);

// The same for questions whose labels run across the text window: the few columns left
// after "? " show only the start of a longer answer (or the prompt writes over it), so
// the answer's row is not compared, only what follows it.
void walk_routes_at_the_edge(const QuestionRoutes& routes);

// Enter, blanks alone, a full-width blank, a word, Q, 0, a negative, a huge value,
// full-width "１２．５", a number with a comma, numbers with more after them, NO,
// full-width letters, a view key inside a word (CP932).
extern const std::vector<std::string> kHurriedAnswers;

// What a session of a route leaves: the run up to where it leaves the question, what it
// shows after (the main menu's head with the job's counts, and the save of the job), and
// the files of the job's folder with the job in memory saved to its point file (the
// session's own script, screen and transcript left out).
struct RouteRun {
  SessionResult result;
  std::string kept;
  bool job_kept = false;  // whether the job was saved after the answers
  std::map<std::string, std::string> files;
};

// The session of a route with `typed` answered at its question, one answer after another:
// the route's job and files in a fresh folder, the route's answers, then `typed`; then F2
// leaves for the main menu and the job is saved whole to job.PRN, so that what an answer
// changed in memory shows in the folder. What F2 shows before the main menu is passed: the
// menu of the results and a pause with Enter, the profile drawing settings that the main
// menu opens after a profile was read with F2.
RouteRun run_route(const QuestionRoute& route, const std::vector<std::string>& typed);

// The three points of the default job, and the job named but missing.
extern const char* const kRouteJob;
extern const char* const kNoJobFile;

}  // namespace kal::test
