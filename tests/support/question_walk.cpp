#include "support/question_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>

#include "platform/sjis.h"
#include "support/program.h"

namespace kal::test {

const char* const kRouteJob =
    "A                     100.0000        0.0000       10.0000 \r\n"
    "B                     100.0000      100.0000       20.0000 \r\n"
    "C                       0.0000      200.0000        0.0000 \r\n"
    "\x1a\r\n";

const char* const kNoJobFile = "(no job file)";

const std::vector<std::string> kHurriedAnswers = {
    "",
    "    ",
    "\x81\x40",  // 　
    "ABC",
    "Q",
    "0",
    "-1",
    "1E300",
    "\x82\x50\x82\x51\x81\x44\x82\x54",  // １２．５
    "1,234.5",
    "3abc",
    "12abc",
    "NO",
    "\x82\x6d",  // Ｎ
    "\x82\x6f",  // Ｐ
    "\x82\x70",  // Ｑ
    "\x82\x61",  // Ｂ
    "A:B",
};

namespace {

// The files the session runner writes beside the job for itself, and the ports' file
// (a device of its own each session).
bool runner_file(const std::string& name) {
  static const std::set<std::string> own = {"session.script", "screen.out", "transcript.out",
                                            "stderr.out",     "pages.out",  ".kalvori-lock"};
  return own.count(name) > 0 || name.ends_with("/.lock") || name == "windows/ports.ini";
}

// The text with the job's folder (a fresh one each session) written as "<job>".
std::string folder_named(std::string text, const std::string& folder) {
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
    text.replace(at, folder.size(), "<job>");
  return text;
}

}  // namespace

std::string project_file(const std::string& file) {
  const std::string tests = KALVORI_TEST_DIR;
  return project_file(file, tests.substr(0, tests.rfind('/') + 1));
}

std::string project_file(const std::string& file, const std::string& root) {
  // The compiler names a file as the build named it: from the root of the checkout, or
  // relative to the build's folder where the cache made the path relative.
  if (file.starts_with(root)) return file.substr(root.size());
  std::string rest = file;
  while (rest.starts_with("../") || rest.starts_with("./")) rest = rest.substr(rest.find('/') + 1);
  if (!rest.starts_with("/")) return rest;
  // A path of another checkout: from its last source folder.
  const std::size_t at = rest.rfind("/src/");
  return at == std::string::npos ? rest : rest.substr(at + 1);
}

bool program_file(const std::string& file) { return project_file(file).starts_with("src/"); }

namespace {

// After the answers the session keeps the job: F2 leaves the computation for the main
// menu, whose head counts the job's points and lines, and the job is written whole to its
// point file, so that what it holds in memory reaches the folder. (Enter goes on past the
// save's report of names written under others; where there is none, it opens the line
// menu, whose head shows the counts again.)
const std::vector<std::string> kKeepTheJob = {"key F2",   "answer 5",       "answer 4",
                                              "answer 1", "dialog job.PRN", "answer"};
// Where the computation left has results, F2 shows the menu of the results first, which
// Enter passes, and a drawing broken off says where it was written and waits for Enter.
const std::vector<std::string> kPassedWithEnter = {"ENT:ﾊﾟｽ", "[Enter] "};
// Where a profile was just read, the main menu's pass after the results opens the profile
// drawing settings in place of the menu; F2 leaves them for the main menu.
const std::string kProfileSettings = "   縦断描画";
// Where the session leaves the question for the keeping.
const std::string kLeftForKeeping = "\r\n 強制中止しました\r\n";
// A file dialog that an answer opens and that the script does not answer.
const std::string kUnansweredDialog = "the program shows a dialog but the script has no 'dialog' line here";
// A question in a message box that the script does not answer (the save's question before
// it replaces a file not read whole).
const std::string kUnansweredQuestion = "the program shows a msgbox but the script has no 'msgbox' line here";

RouteRun run_route_once(const QuestionRoute& route, const std::vector<std::string>& typed, bool cancel_dialog,
                        const std::vector<std::string>& passes, bool replace_not_read_whole) {
  std::vector<std::string> script = route.reach;
  for (const std::string& t : typed) script.push_back(t.empty() ? "answer" : "answer " + utf8(t));
  // A file dialog an answer opens (F, the file's own pick) is cancelled.
  if (cancel_dialog) script.push_back("dialog cancel");
  // (Where a device sends, F2 waits behind a line no device wait takes, so that it
  // leaves the question, not the wait for the device before it.)
  if (route.peer) script.push_back("print cancel");
  script.insert(script.end(), kKeepTheJob.begin(), kKeepTheJob.end());
  script.insert(script.end() - 5, passes.begin(), passes.end());
  // A job file the route's reading did not take whole: the keeping's save asks before it
  // replaces it, and OK keeps the job there.
  if (replace_not_read_whole) script.insert(script.end() - 1, "msgbox ok");
  TempDir home;
  const auto job = home.path() / "job.PRN";
  if (route.job != kNoJobFile) write_file(job, route.job.empty() ? kRouteJob : route.job);
  // The serial ports lead to no device: a command that reads the instrument finds none
  // at once, whatever ports the machine has.
  std::string ports;
  for (int n = 1; n <= 5; ++n)
    ports += "COM" + std::to_string(n) + "=" + (home.path() / "no-port").string() + "\r\n";
  std::filesystem::create_directories(home.path() / "windows");
  write_file(home.path() / "windows" / "ports.ini", ports);
  std::optional<InstrumentSimulator> peer;
  if (route.peer) {
    peer.emplace();
    peer->map_port(home.path(), 0);
    peer->give_up_sending_after(2000);
    peer->run(route.peer_steps);
  }
  for (const auto& [name, bytes] : route.files) {
    std::filesystem::create_directories((home.path() / name).parent_path());
    write_file(home.path() / name, bytes);
  }
  RouteRun run;
  run.result = run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
  const std::string folder = home.path().string();
  run.result.transcript = folder_named(run.result.transcript, folder);
  // (The keeping starts at its F2: the last one, or before those of its passes.)
  std::size_t left = run.result.transcript.rfind(kLeftForKeeping);
  for (const std::string& pass : passes)
    if (pass == "key F2" && left != std::string::npos && left > 0)
      left = run.result.transcript.rfind(kLeftForKeeping, left - 1);
  run.job_kept =
      left != std::string::npos && contains(run.result.transcript.substr(left), "[dialog ﾌｧｲﾙ書込 ");
  if (left != std::string::npos) {
    // (The clock of the menu's head runs with the session's idle passes.)
    static const std::regex clock("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    // (A print job left is abandoned where the session leaves it, before the keeping or in
    // it.)
    static const std::regex abandoned("\\[print job abandoned\\]\r?\n");
    run.kept = std::regex_replace(run.result.transcript.substr(left), clock, "hh:mm:ss");
    run.kept = std::regex_replace(run.kept, abandoned, "");
    run.result.transcript.resize(left);
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(home.path())) {
    if (!e.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(e.path(), home.path()).generic_string();
    if (!runner_file(name)) run.files[name] = folder_named(read_file(e.path()), folder);
  }
  return run;
}

// The screen the keeping met after the passes it typed: what the session shows after F2
// left the question and each pass answered the prompt before, up to the next prompt.
std::string screen_after_passes(const std::string& kept, const std::vector<std::string>& passes) {
  std::size_t at = kLeftForKeeping.size();
  for (std::size_t n = 0; n < passes.size() && at < kept.size(); ++n) {
    const std::size_t prompt = kept.find("? ", at);
    if (prompt == std::string::npos) return "";
    const std::size_t row_end = kept.find("\r\n", prompt);
    if (row_end == std::string::npos) return "";
    at = row_end + 2;
    // (F2 ends the row and says so on a row of its own.)
    if (kept.compare(at, kLeftForKeeping.size() - 2, kLeftForKeeping, 2) == 0)
      at += kLeftForKeeping.size() - 2;
  }
  if (at >= kept.size()) return "";
  const std::size_t prompt = kept.find("? ", at);
  return kept.substr(at, prompt == std::string::npos ? std::string::npos : prompt + 2 - at);
}

}  // namespace

RouteRun run_route(const QuestionRoute& route, const std::vector<std::string>& typed) {
  RouteRun run;
  std::vector<std::string> passes;
  for (;;) {
    for (const bool cancel_dialog : {false, true}) {
      run = run_route_once(route, typed, cancel_dialog, passes, false);
      if (contains(run.result.stderr_text, kUnansweredQuestion))
        run = run_route_once(route, typed, cancel_dialog, passes, true);
      if (run.job_kept || !contains(run.result.transcript + run.kept, kUnansweredDialog)) break;
    }
    const std::string after_f2 = run.kept.substr(0, 400);
    if (run.job_kept || passes.size() == 2 ||
        std::none_of(kPassedWithEnter.begin(), kPassedWithEnter.end(),
                     [&](const std::string& p) { return contains(after_f2, p); }))
      break;
    // The screen the keeping's first answer met is passed: the profile drawing settings
    // with F2, the results and a pause with Enter.
    passes.push_back(contains(screen_after_passes(run.kept, passes), kProfileSettings) ? "key F2" : "answer");
  }
  return run;
}

std::vector<const QuestionRoute*>& question_routes() {
  static std::vector<const QuestionRoute*> all;
  return all;
}

QuestionRoutes::QuestionRoutes(std::vector<QuestionRoute> routes) : routes_(std::move(routes)) {
  for (const QuestionRoute& r : routes_) question_routes().push_back(&r);
}

namespace {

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

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The answers the walk types at a question: the hurried ones, then each declared command
// that is not among them.
std::vector<std::string> answers_for(const Question& q) {
  std::vector<std::string> all = kHurriedAnswers;
  for (const Sjis& c : q.commands)
    if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
  return all;
}

// The plain form of an answer the reader takes: "" for Enter (blanks alone too), the
// command's own half-width form, a number's plain digits. The answer itself when it is
// already plain, or when its plain form is not taken alike.
std::string plain_form(const Question& q, const std::string& typed, const Answer& a) {
  std::string plain = typed;
  if (a.is_enter()) {
    plain = "";
  } else if (a.kind == Answer::Kind::Command) {
    plain = a.command;
  } else if (a.kind == Answer::Kind::Value && q.takes != Question::Takes::Text &&
             q.takes != Question::Takes::NumberOrText) {
    // (Where text is taken too, the answer is written again as entered: it keeps its form.)
    const bool ascii_number = std::all_of(typed.begin(), typed.end(), [](char c) {
      return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e' || c == ' ';
    });
    if (!ascii_number) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", a.value);
      plain = buf;
    }
  }
  if (plain == typed) return typed;
  const Answer b = classify_answer(q, plain);
  if (b.kind != a.kind || b.value != a.value || b.command != a.command) return typed;
  return plain;
}

// Where the question a route reaches is put: the first byte of its last putting in the
// session that ends at it (a message the program's end writes may follow). npos when
// it is not put.
std::size_t question_at(const std::string& transcript, const std::string& asked) {
  return transcript.rfind(asked);
}

// `text` with each `typed` in it written as `plain`: a form of an answer may be kept as
// typed where a menu writes its title to the results, not more.
// Only whole characters are replaced, never the trail byte of a double-byte one ("`" in
// "Ａ").
std::string as_plain(std::string text, const std::string& typed, const std::string& plain) {
  if (sjis_trim(typed).empty()) return text;
  for (std::size_t at = text.find(typed); at != std::string::npos;) {
    if (is_trail_position(text, at)) {
      at = text.find(typed, at + 1);
      continue;
    }
    text.replace(at, typed.size(), plain);
    at = text.find(typed, at + plain.size());
  }
  return text;
}

// What differs between two maps of files, by name ("" when nothing does).
std::string files_differ(const std::map<std::string, std::string>& a,
                         const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end()) out += name + " only in the first\n";
    else if (it->second != bytes)
      out += name + " differs:\n" + utf8(bytes) + "\n--- and ---\n" + utf8(it->second) + "\n";
  }
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += name + " only in the second:\n" + utf8(bytes) + "\n";
  return out;
}

// A plain stand-in of a name or text, as long as it: a character no prompt and no
// label takes as anything but a name.
std::string plain_name(const std::string& typed) { return std::string(typed.size(), '`'); }

// The route with a point named `name` after the points of its job (at 50, 5, 0), or, with
// `in_place`, in place of its last point (a job that fills the point table takes no more);
// in a SIMA job as an A01 line; none where the job is missing or of no kind the walk writes.
std::optional<QuestionRoute> with_point_named(const QuestionRoute& r, const std::string& name,
                                              bool in_place = false) {
  const std::string job = r.job.empty() ? std::string(kRouteJob) : r.job;
  if (r.job == kNoJobFile) return std::nullopt;
  if (job.starts_with("G00")) {
    // A SIMA job: an A01 line before the end of its points.
    const std::size_t points_end = job.find("A99,");
    if (points_end == std::string::npos) return std::nullopt;
    std::string points = job.substr(0, points_end);
    if (in_place) {
      const std::size_t last = points.rfind("A01,");
      if (last == std::string::npos) return std::nullopt;
      points.resize(last);
    }
    char line[96];
    std::snprintf(line, sizeof line, "A01,%5zu ,%s,%15.6f ,%15.6f ,%12.4f ,\r\n",
                  occurrences(points, "A01,") + 1, name.c_str(), 50.0, 5.0, 0.0);
    QuestionRoute named = r;
    named.job = points + line + job.substr(points_end);
    return named;
  }
  const std::string end = "\x1a\r\n";
  if (job.size() < end.size() || job.compare(job.size() - end.size(), end.size(), end) != 0)
    return std::nullopt;
  char line[96];
  std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), 50.0, 5.0, 0.0);
  QuestionRoute named = r;
  std::string points = job.substr(0, job.size() - end.size());
  if (in_place) {
    const std::size_t last = points.rfind("\r\n", points.size() - 2);
    points.resize(last == std::string::npos ? 0 : last + 2);
  }
  named.job = points + line + end;
  return named;
}

// A text with the blanks at the ends of its rows taken off: the rows as they show.
std::string rows_as_shown(std::string text) {
  for (std::size_t at = text.find(" \r\n"); at != std::string::npos; at = text.find(" \r\n")) {
    std::size_t from = at;
    while (from > 0 && text[from - 1] == ' ') --from;
    text.erase(from, at + 1 - from);
  }
  return text;
}

// `text` with the stand-in of `typed` written as `typed`, in the form it has and in full
// width (a drawing writes a name in full width).
std::string stand_in_as_typed(std::string text, const std::string& typed) {
  const std::string plain = plain_name(typed);
  text = as_plain(std::move(text), plain, typed);
  return as_plain(std::move(text), string_to_fullwidth(plain), string_to_fullwidth(typed));
}

// What differs between the session of `typed` and that of its plain stand-in, in which
// the stand-in is written as `typed` ("" when they are alike).
std::string stand_in_differs(const RouteRun& run, const RouteRun& stand_in, const std::string& typed) {
  std::string out;
  if (run.result.status != stand_in.result.status)
    out += "the program ends with " + std::to_string(run.result.status) + ", with a plain name with " +
           std::to_string(stand_in.result.status) + "\n";
  const std::string t = rows_as_shown(stand_in_as_typed(stand_in.result.transcript + stand_in.kept, typed));
  const std::string shown = rows_as_shown(run.result.transcript + run.kept);
  if (t != shown) {
    std::size_t d = 0;
    while (d < t.size() && d < shown.size() && t[d] == shown[d]) ++d;
    const std::size_t from = t.rfind('\n', d == 0 ? 0 : d - 1);
    const std::size_t at = from == std::string::npos ? 0 : from + 1;
    out += "the session differs from the one of a plain name; it shows\n" + utf8(shown.substr(at)) +
           "\n--- where a plain name shows ---\n" + utf8(t.substr(at)) + "\n";
  }
  std::map<std::string, std::string> files = stand_in.files;
  for (auto& [name, bytes] : files) bytes = stand_in_as_typed(bytes, typed);
  const std::string moved = files_differ(run.files, files);
  if (!moved.empty()) out += "the job's folder is not as with a plain name:\n" + moved;
  return out;
}

// What differs between what two sessions show after they leave the question for the
// keeping of the job (the main menu's head counts its points and lines), "" when nothing.
std::string kept_differs(const RouteRun& a, const RouteRun& b, const std::string& what) {
  if (!a.job_kept || !b.job_kept) return "the job is not saved after the answers\n";
  if (a.kept == b.kept) return "";
  return "the job in memory is not as " + what + ": the menu shows\n" + utf8(a.kept) + "\n--- where " + what +
         " it shows ---\n" + utf8(b.kept) + "\n";
}

// A pause: a report's "[Enter]" alone, whose answer is only the key that goes on.
bool is_pause(const Question& q) {
  const std::string label = q.label;
  const std::string key = "[Enter] ";
  return q.takes == Question::Takes::Text && label.size() >= key.size() &&
         label.compare(label.size() - key.size(), key.size(), key) == 0;
}

class RouteWalk {
 public:
  RouteWalk(const QuestionRoute& route, const Question& q, bool at_edge, const std::vector<KnownFault>& known)
      : route_(route), q_(q), at_edge_(at_edge), known_(known) {
    asked_ = (route.asked.empty() ? std::string(route.label) : route.asked) + "? ";
    file_ = project_file(q.declared_at.file_name());
  }

  void walk() {
    const RouteRun& before = session({});
    ASSERT_EQ(before.result.status, 0) << before.result.stderr_text << utf8(before.result.transcript);
    at_ = question_at(before.result.transcript, asked_);
    ASSERT_NE(at_, std::string::npos) << "the route does not end at " << utf8(asked_) << "\n"
                                      << utf8(before.result.transcript);
    // F2 leaves the question and the job is saved, so that the job in memory after each
    // answer is compared too.
    ASSERT_TRUE(before.job_kept) << "the job is not saved after the question\n"
                                 << utf8(before.result.transcript + before.kept);
    std::vector<std::string> refused, taken;
    for (const std::string& typed : answers_for(q_))
      (classify_answer(q_, typed).kind == Answer::Kind::Refused ? refused : taken).push_back(typed);
    // The refused answers one after another: when the session shows a fault, each is
    // typed alone to tell which (and so is one with a known fault, to see it still shows).
    const bool refused_alike = refused.size() > 1 && refusals_problems(refused).empty();
    for (const std::string& typed : refused)
      if (!refused_alike || known_fault(typed)) report(typed, refusals_problems({typed}));
    for (const std::string& typed : taken) report(typed, taken_problems(typed));
    // At a pause every answer is Enter's, names made of command letters and digits too.
    if (is_pause(q_)) {
      for (const std::string& typed : taken) report(typed, pause_problems(typed));
      for (const std::string& typed : name_answers(q_)) report(typed, pause_problems(typed));
      judge();
      return;
    }
    // Names made of command letters and of digits, where the question takes names; blanks
    // where they are a text.
    // (A form the reader takes as a command, "h" where the item takes H in either case,
    // is walked as that command.)
    for (const std::string& typed : name_answers(q_))
      if (!not_a_name(typed))
        report(typed, classify_answer(q_, typed).kind == Answer::Kind::Command ? taken_problems(typed)
                                                                               : name_problems(typed));
    if (q_.blanks_are_text)
      for (const std::string& typed : {std::string("    "), std::string("\x81\x40")})
        report(typed, text_problems(typed));
    judge();
    // A known fault of an answer the walk no longer types is a stale entry.
    const auto all = answers_for(q_);
    for (const KnownFault& f : known_)
      if (matches(f) && std::find(all.begin(), all.end(), std::string(f.typed)) == all.end())
        ADD_FAILURE() << "known fault of an answer not typed: " << utf8(f.typed);
  }

 private:
  const RouteRun& session(const std::vector<std::string>& typed) {
    std::string key;
    for (const std::string& t : typed) key += t + '\n';
    auto it = runs_.find(key);
    if (it == runs_.end()) it = runs_.emplace(key, run_route(route_, typed)).first;
    return it->second;
  }

  // The session of `typed` on a route changed from the walk's (a point named in its job).
  const RouteRun& session_of(const std::string& key, const QuestionRoute& route,
                             const std::vector<std::string>& typed) {
    auto it = runs_.find(key);
    if (it == runs_.end()) it = runs_.emplace(key, run_route(route, typed)).first;
    return it->second;
  }

  bool not_a_name(const std::string& typed) const {
    for (const NotAName& n : kNotNames)
      if (Sjis(q_.label) == n.label && q_.topic == n.topic && file_ == n.file &&
          (!n.typed || typed == n.typed))
        return true;
    return false;
  }

  // A name the reader takes as a name is taken as any other name: the job holds a point so
  // named, and the session is the one of a point of a plain name in its place.
  std::string name_problems(const std::string& typed) {
    const Answer a = classify_answer(q_, typed);
    // (Digits are a number where the question takes a name or a number.)
    if (a.is_value() && a.number) return "";
    if (!a.is_value()) return "the name \"" + utf8(typed) + "\" is not taken as a name\n";
    if (!with_point_named(route_, typed))
      return "the route's job cannot hold a point named \"" + utf8(typed) + "\": the name is not walked\n";
    // The point is added after the job's points, or, where the route then no longer
    // reaches the question (a full table), put in place of the last one.
    const std::string stand_in = plain_name(typed);
    for (const bool in_place : {false, true}) {
      const std::string key = std::string(in_place ? "name in place\n" : "name\n");
      const RouteRun& run = session_of(key + typed, *with_point_named(route_, typed, in_place), {typed});
      const RouteRun& other =
          session_of(key + stand_in, *with_point_named(route_, stand_in, in_place), {stand_in});
      if (!puts_the_question(other)) continue;
      // The job holds the point when the question is put (where the answer took it away,
      // the job kept without an answer tells).
      const auto holds = [&](const RouteRun& r) {
        const auto job = r.files.find("job.PRN");
        return job != r.files.end() && saved_points(job->second).count(stand_in) > 0;
      };
      if (!holds(other) && !holds(session_of(key + stand_in + "\nunanswered",
                                             *with_point_named(route_, stand_in, in_place), {})))
        return "the job holds no point named \"" + utf8(typed) +
               "\" when the question is put: the name is not "
               "walked\n";
      return stand_in_differs(run, other, typed);
    }
    return "the route does not reach the question with a point named in its job\n";
  }

  // Whether the session of a route with a point added to its job still puts the question
  // (by its label: what the caller shows with it may count the job's points).
  bool puts_the_question(const RouteRun& run) const {
    return question_at(run.result.transcript, route_.label) != std::string::npos;
  }

  // A pause ("[Enter]" alone): whatever is typed there is Enter's answer, never the next
  // question's: after the answer's row the session is the one of Enter.
  std::string pause_problems(const std::string& typed) {
    const RouteRun& enter = session({""});
    const RouteRun& run = session({typed});
    const auto after_row = [&](const std::string& t) {
      const std::size_t end = t.find("\r\n", std::min(at_, t.size()));
      return end == std::string::npos ? std::string() : t.substr(end + 2);
    };
    std::string problems;
    if (after_row(run.result.transcript) != after_row(enter.result.transcript))
      problems += "the pause does not go on as after Enter; it shows\n" +
                  utf8(after_row(run.result.transcript)) + "\n--- where Enter shows ---\n" +
                  utf8(after_row(enter.result.transcript)) + "\n";
    problems += kept_differs(run, enter, "after Enter");
    const std::string moved = files_differ(enter.files, run.files);
    if (!moved.empty()) problems += "the job's folder is not as after Enter:\n" + moved;
    return problems;
  }

  // Blanks where they are a text: the session of a plain text of their length.
  std::string text_problems(const std::string& typed) {
    const Answer a = classify_answer(q_, typed);
    if (!a.is_value() || a.name() != typed) return "blanks are not taken as the text\n";
    const RouteRun& run = session_of("text\n" + typed, route_, {typed});
    const RouteRun& other = session_of("text\n" + plain_name(typed), route_, {plain_name(typed)});
    return stand_in_differs(run, other, typed);
  }

  bool matches(const KnownFault& f) const {
    return Sjis(q_.label) == f.label && q_.topic == f.topic && file_ == f.file;
  }

  const KnownFault* known_fault(const std::string& typed) const {
    for (const KnownFault& f : known_)
      if (matches(f) && typed == f.typed) return &f;
    return nullptr;
  }

  // What a check of an answer found joins what the other checks of that answer found, so
  // that each answer is judged once on all of them: an answer may be walked by two checks
  // (blanks at a text question are a hurried answer taken and a text; a full-width command
  // letter a hurried answer and a name), and a known fault shows by what either finds.
  void report(const std::string& typed, const std::string& problems) {
    const auto it =
        std::find_if(found_.begin(), found_.end(), [&](const auto& f) { return f.first == typed; });
    if (it == found_.end()) {
      found_.emplace_back(typed, problems);
    } else if (!contains(it->second, problems)) {
      it->second += problems;
    }
  }

  // Each answer's verdict: nothing found, or the known fault of the answer still shows.
  void judge() {
    for (const auto& [typed, problems] : found_) {
      const KnownFault* fault = known_fault(typed);
      const std::string where = utf8(route_.label) + " (" + std::to_string(q_.topic) + ") " + file_ +
                                ", answer \"" + utf8(typed) + "\"";
      if (fault) {
        EXPECT_NE(problems, "") << where << ": the known fault (" << fault->what
                                << ") no longer shows: its entry leaves the table";
      } else {
        EXPECT_EQ(problems, "") << where;
      }
    }
    found_.clear();
  }

  // The end of the row of the answer typed at the question put at `at`, or npos.
  std::size_t row_end(const std::string& transcript, std::size_t at, const std::string& typed, bool refused,
                      std::string& problems) const {
    if (at > transcript.size() || transcript.compare(at, asked_.size(), asked_) != 0) {
      problems += "the question is not put where the route reaches it\n";
      return std::string::npos;
    }
    const std::size_t from = at + asked_.size();
    const std::size_t end = transcript.find("\r\n", from);
    // An answer taken may keep the row (a pick by the mouse waits on it).
    if (end == std::string::npos) {
      if (refused) problems += "the answer's row does not end\n";
      return end;
    }
    if (!at_edge_) {
      // The row shows the answer (blanks alone show as nothing), unless it runs past the
      // text window's edge, where the row shows what of it fits.
      const std::string shown = transcript.substr(from, end - from);
      const std::string word = sjis_trim(typed);
      const std::size_t line_start = at == 0 ? 0 : transcript.rfind('\n', at - 1) + 1;
      constexpr std::size_t kWindowColumns = 63;
      const bool fits =
          columns_of(transcript.substr(line_start, from - line_start)) + columns_of(typed) < kWindowColumns;
      if (fits && shown.find(word) == std::string::npos)
        problems += "the answer's row does not show it: " + utf8(shown) + "\n";
    }
    return end + 2;
  }

  // Refused answers typed one after another: each is told with its reason and the
  // question put again; the session ends at the question, and the job's folder holds
  // what it held before.
  std::string refusals_problems(const std::vector<std::string>& typed) {
    const RouteRun& before = session({});
    const RouteRun& run = session(typed);
    std::string problems;
    const std::string& t = run.result.transcript;
    if (run.result.status != 0) problems += "the program stopped: " + run.result.stderr_text + "\n";
    if (t.find("エラー", at_) != std::string::npos) problems += "an error is reported\n";
    if (t.compare(0, at_, before.result.transcript, 0, at_) != 0)
      problems += "the session differs before the answer\n";
    std::size_t at = at_;
    for (const std::string& answer : typed) {
      const Answer a = classify_answer(q_, answer);
      const std::size_t end = row_end(t, at, answer, true, problems);
      if (end == std::string::npos) break;
      const std::string told = a.why + "\r\n";
      if (!at_edge_ && t.compare(end, told.size(), told) != 0) {
        problems += "\"" + utf8(answer) + "\" is not refused with" + utf8(a.why) + "\n";
        break;
      }
      if (at_edge_ && t.find("\r\n" + told, at) == std::string::npos) {
        problems += "\"" + utf8(answer) + "\" is not refused with" + utf8(a.why) + "\n";
        break;
      }
      at = t.find(asked_, end);
      if (at == std::string::npos) {
        problems += "the question is not put again after \"" + utf8(answer) + "\"\n";
        break;
      }
    }
    if (problems.empty() && question_at(t, asked_) != at)
      problems += "the session goes on past the question\n";
    problems += kept_differs(run, before, "when the question was put");
    const std::string moved = files_differ(before.files, run.files);
    if (!moved.empty()) problems += "the job's folder changed:\n" + moved;
    if (!problems.empty())
      problems += "transcript after the question:\n" + utf8(t.substr(std::min(at_, t.size())));
    return problems;
  }

  // An answer taken: not refused; the way out leaves the question and stores nothing; a
  // form of a plainer answer gives that answer's session.
  std::string taken_problems(const std::string& typed) {
    const RouteRun& before = session({});
    const RouteRun& run = session({typed});
    const Answer a = classify_answer(q_, typed);
    std::string problems;
    const std::string& t = run.result.transcript;
    if (run.result.status != 0) problems += "the program stopped: " + run.result.stderr_text + "\n";
    const std::string plain = plain_form(q_, typed, a);
    const bool instrument = (a.kind == Answer::Kind::Command || a.is_enter()) &&
                            std::find(route_.instrument_commands.begin(), route_.instrument_commands.end(),
                                      plain) != route_.instrument_commands.end();
    if (instrument) {
      // No instrument: the device is missing, and nothing is stored.
      if (t.find("装置が見つかりません", at_) == std::string::npos)
        problems += "the instrument is not asked for\n";
      problems += kept_differs(run, before, "when the question was put");
      const std::string moved = files_differ(before.files, run.files);
      if (!moved.empty()) problems += "the job's folder changed:\n" + moved;
      if (!problems.empty())
        problems += "transcript after the question:\n" + utf8(t.substr(std::min(at_, t.size())));
      return problems;
    }
    if (t.find("エラー", at_) != std::string::npos) problems += "an error is reported\n";
    if (t.compare(0, at_, before.result.transcript, 0, at_) != 0)
      problems += "the session differs before the answer\n";
    const std::size_t end = row_end(t, at_, typed, false, problems);
    const std::string after = end == std::string::npos ? "" : t.substr(end);
    if (end != std::string::npos) {
      // A command the item cannot act on here is told in words and the question put
      // again, and nothing is stored; a value the reader took is the item's to use.
      const std::size_t words_end = after.find("\r\n");
      const bool put_again =
          words_end != std::string::npos && after.compare(words_end + 2, asked_.size(), asked_) == 0;
      if (a.kind == Answer::Kind::Command && !a.leaves() && put_again) {
        problems += kept_differs(run, before, "when the question was put");
        const std::string moved = files_differ(before.files, run.files);
        if (!moved.empty()) problems += "the command refused in words changed the job's folder:\n" + moved;
      } else {
        for (const std::string& other : answers_for(q_)) {
          const Answer b = classify_answer(q_, other);
          if (b.kind == Answer::Kind::Refused && after.rfind(b.why + "\r\n", 0) == 0)
            problems += "refused with" + utf8(b.why) + "\n";
        }
      }
      if (a.leaves()) {
        if (!at_edge_ && after.find(asked_) != std::string::npos)
          problems += "the way out puts the question again\n";
        if (at_edge_ && count_of(t.substr(at_), asked_) != 1)
          problems += "the way out puts the question again\n";
        std::map<std::string, std::string> kept = before.files, now = run.files;
        for (const std::string& name : route_.way_out_writes) kept.erase(name), now.erase(name);
        const std::string moved = files_differ(kept, now);
        if (!moved.empty()) problems += "the way out changed the job's folder:\n" + moved;
        // (A way out that writes by design may leave the job under the name written; at a
        // pause the way out is the one answer, which goes on with what it paused.)
        if (route_.way_out_writes.empty() && !is_pause(q_))
          problems += kept_differs(run, before, "when the question was put");
      }
      if (plain != typed) {
        const RouteRun& other = session({plain});
        const std::string& u = other.result.transcript;
        const std::size_t plain_end = u.find("\r\n", std::min(at_, u.size()));
        const std::string plain_after = plain_end == std::string::npos ? "" : u.substr(plain_end + 2);
        if (plain_after != after)
          problems += "not the session of \"" + utf8(plain) + "\": after its row that one shows\n" +
                      utf8(plain_after) + "\n";
        std::map<std::string, std::string> files = run.files;
        // (A letter alone is no title a menu writes: it stands in the files as other text.)
        if (typed.size() > 1)
          for (auto& [name, bytes] : files) bytes = as_plain(bytes, typed, plain);
        const std::string moved = files_differ(other.files, files);
        if (!moved.empty()) problems += "the job's folder is not as after \"" + utf8(plain) + "\":\n" + moved;
        problems += kept_differs(run, other, "after \"" + utf8(plain) + "\"");
      }
    }
    if (!problems.empty())
      problems += "transcript after the question:\n" + utf8(t.substr(std::min(at_, t.size())));
    return problems;
  }

  const QuestionRoute& route_;
  const Question& q_;
  bool at_edge_;
  const std::vector<KnownFault>& known_;
  std::string asked_, file_;
  std::size_t at_ = 0;
  std::map<std::string, RouteRun> runs_;
  // What the checks found, by answer, in the order the answers were first walked.
  std::vector<std::pair<std::string, std::string>> found_;
};

void walk(const QuestionRoutes& routes, bool at_edge, const std::vector<KnownFault>& known, int part = 0,
          int parts = 1) {
  for (std::size_t i = static_cast<std::size_t>(part); i < routes.routes().size();
       i += static_cast<std::size_t>(parts)) {
    const QuestionRoute& route = routes.routes()[i];
    SCOPED_TRACE(utf8(route.label));
    const Question* q = routed_question(route);
    if (!q) {
      ADD_FAILURE() << "no question, or more than one, declared as " << utf8(route.label) << " ("
                    << route.topic << ") " << route.declared_in;
      continue;
    }
    RouteWalk(route, *q, at_edge, known).walk();
  }
}

}  // namespace

std::vector<std::string> name_answers(const Question& q) {
  std::vector<std::string> out;
  if (!answer_may_be_a_name(q)) return out;
  for (const Sjis& c : q.commands) {
    if (c.size() != 1 || c[0] < 'A' || c[0] > 'Z') continue;
    const std::string lower(1, static_cast<char>(c[0] - 'A' + 'a'));
    for (const std::string& form : {string_to_fullwidth(c), string_to_fullwidth(lower), lower})
      if (std::find(out.begin(), out.end(), form) == out.end()) out.push_back(form);
  }
  out.push_back("012");  // digits, the first 0: a name at every lookup
  return out;
}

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
  // Two declarations of the label and topic: the route names its file.
  return found.size() == 1 ? found.front() : nullptr;
}

void walk_routes(const QuestionRoutes& routes, int part, int parts) {
  walk(routes, false, kKnownFaults, part, parts);
}

void walk_routes(const QuestionRoutes& routes, const std::vector<KnownFault>& known) {
  walk(routes, false, known);
}

void walk_routes_at_the_edge(const QuestionRoutes& routes) { walk(routes, true, kKnownFaults); }

}  // namespace kal::test
