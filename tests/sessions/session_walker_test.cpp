// The session walker: random roads through the menus, from jobs that hold what the
// program meets at the edges (a point table one short of full, a line store one short of
// full, points of one name, points on one spot and points on one line) and from a job that
// holds every kind of data (a field book, a lot, a route and a land-survey table besides
// its points and lines), answered at random with menu numbers, values, point names,
// commands and the hurried answers of the question walk, and with the hard answers
// (figures too large for a double or for a file's field, "P" and "p", names that spell
// commands or cross a name field's end) at the question each road starts at and between.
// Every road must end without a run-time error (but for error 60 where a serial port is
// opened: the walk's ports lead to no device), without an end the program did not choose,
// with whole characters and no figure in exponent form or marked "%" on the screen, the
// transcript, the pages or in any file it left (the session runner's checks), and with a
// way out, judged on every road: after the road, rounds of way-out answers (Enter, Q, Esc,
// F2, N, and Cancel for every window) and a last F2 leave the main menu's question
// standing, or the program has ended; a window shown again past every answer is no way out.
// A command on which the program said it did not do or take something (a refusal's words)
// leaves the job as the command found it, or its words name each change: the points,
// vertices, field-book records and parcels the job saved at the main menu's question after
// the command holds otherwise than the job saved at the question before it are named on a
// line of the command's words that is not the refusal's.
//
// CI walks a few roads of each job from a fixed seed, and a road from every item of the
// main menu and from every item of each menu it opens, at any depth (one test per item of
// the main menu, run side by side). A longer walk takes its
// seed and its number of roads from the environment: KALVORI_WALK_SEED, KALVORI_WALK_COUNT
// (roads per job, or per menu item) and KALVORI_WALK_JOB (one job by its test's name;
// MenuItems for the roads from the menu items, KALVORI_WALK_ITEM="2.3" or "5.1.7" for one
// item); KALVORI_WALK_KEEP names a folder that receives each road's script and transcript.
// Road r of a run walks from the seed + r, so a failing road is walked alone again with
// KALVORI_WALK_SEED set to the seed the failure names and KALVORI_WALK_COUNT=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "support/program.h"
#include "support/question_walk.h"
#include "support/session_text.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

long setting(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string point_line(const std::string& name, double x, double y, double z, const std::string& code) {
  char text[128];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14.4f %s\r\n", name.c_str(), x, y, z, code.c_str());
  return text;
}

// A vertex record of a line file: point number, its name, line type and layer.
std::string vertex_line(long point, const std::string& name, long type, long layer) {
  char text[96];
  std::snprintf(text, sizeof text, "'%5ld=%-16s%2ld%3ld \r\n", point, name.c_str(), type, layer);
  return text;
}

struct JobPoint {
  std::string name;
  double x, y, z;
  std::string code;
};

// Ten points: A and B 100 apart, C, a second A (namesake), D on the spot of B, E, F and G
// on one line with the first A, a name of digits, K1.
const std::vector<JobPoint> kEdgePoints = {
    {"A", 100, 0, 10, "10"},   {"B", 100, 100, 20, "10"}, {"C", 0, 200, 0, "90"}, {"A", 50, 50, 5, "90"},
    {"D", 100, 100, 20, "93"}, {"E", 0, 0, 0, "10"},      {"F", 50, 0, 0, "10"},  {"G", 150, 0, 0, "90"},
    {"12", 10, 10, 1, "90"},   {"K1", 10, 20, 0, "90"},
};

std::string point_file(const std::vector<JobPoint>& points) {
  std::string text;
  for (const JobPoint& p : points) text += point_line(p.name, p.x, p.y, p.z, p.code);
  return text + "\x1a\r\n";
}

// The line file's code records, one a point, then its vertices and the end mark.
std::string line_file(const std::vector<JobPoint>& points, const std::string& vertices) {
  std::string text;
  for (const JobPoint& p : points) text += "*" + p.code + "\r\n";
  return text + vertices + "\x03\r\n";
}

// Two runs: A, B, C and E, F, G (along one line).
std::string edge_vertices() {
  return vertex_line(1, "A", 9, 1) + vertex_line(2, "B", 1, 1) + vertex_line(3, "C", 1, 1) +
         vertex_line(6, "E", 9, 2) + vertex_line(7, "F", 2, 2) + vertex_line(8, "G", 2, 2);
}

constexpr long kPointCapacity = 9999;
constexpr long kVertexCapacity = 2 * kPointCapacity;

struct WalkJob {
  const char* title;
  std::function<void(const fs::path&)> write;  // job.PRN (and job.SEN) into the folder
  std::vector<std::string> names;              // names the roads answer with
  long roads;                                  // roads of the CI walk
  // Roads the CI walk takes besides, by their seeds: roads that once found a fault.
  std::vector<std::uint64_t> kept_seeds = {};
  std::string opened = "job.PRN";                // the job's file named at the start
  std::vector<std::string> files = {"job.PRN"};  // the files a confirmed file dialog takes
  std::vector<std::string> setup = {};           // answers from the main menu back to it that
                                                 // bring the rest of the job in first
};

// The small job with its two runs of lines.
void write_edge_job(const fs::path& folder) {
  test::write_file(folder / "job.PRN", point_file(kEdgePoints));
  test::write_file(folder / "job.SEN", line_file(kEdgePoints, edge_vertices()));
}

// The small job's points with a line store one short of full: runs of A to B, each two
// vertices, and one pen-up vertex more.
void write_full_lines_job(const fs::path& folder) {
  std::string vertices;
  for (long v = 0; v < kVertexCapacity - 1; ++v)
    vertices += v % 2 == 0 ? vertex_line(1, "A", 9, 1) : vertex_line(2, "B", 1, 1);
  test::write_file(folder / "job.PRN", point_file(kEdgePoints));
  test::write_file(folder / "job.SEN", line_file(kEdgePoints, vertices));
}

// A point table one short of full: the small job first, then points named as surveyors
// name them over 400 x 300 m, every 500th on the spot of the one before it and every
// 700th a namesake of the one before it; a few runs of lines.
void write_full_points_job(const fs::path& folder) {
  std::vector<JobPoint> points = kEdgePoints;
  test::NumberSeries next(114u);
  for (long i = static_cast<long>(points.size()) + 1; i <= kPointCapacity - 1; ++i) {
    JobPoint p{test::surveyor_point_name(i), static_cast<double>(next(4000000)) / 10000,
               static_cast<double>(next(3000000)) / 10000, static_cast<double>(next(100000)) / 1000, "90"};
    if (i % 500 == 0) {
      p.x = points.back().x;
      p.y = points.back().y;
    }
    if (i % 700 == 0) p.name = points.back().name;
    points.push_back(p);
  }
  std::string vertices = edge_vertices();
  for (long i = 20; i + 1 < 200; i += 2)
    vertices += vertex_line(i, points[static_cast<std::size_t>(i - 1)].name, 9, 3) +
                vertex_line(i + 1, points[static_cast<std::size_t>(i)].name, 1, 3);
  test::write_file(folder / "job.PRN", point_file(points));
  test::write_file(folder / "job.SEN", line_file(points, vertices));
}

const std::vector<std::string> kEdgeNames = {"A", "B", "C", "D", "E", "F", "G", "12", "K1"};

// ---- the job that holds every kind of data ----

// The small job with the rest of what a job holds, made by the program itself from the
// small job, as a surveyor makes it: a field book of a station and two sights saved as
// job.Y, a series route E - B (R 30) - C computed (its stations stored), a lot A of A, B, C
// and E recorded in K.D, the land-survey table's template in K.csv, and the whole saved as
// job.SIM with its parcels, which keeps the table beside it as job.csv and the lines and
// the route in job.SEN. A road opens job.SIM (the lot, the table and the route come with
// it) and reads the field book first.
const std::vector<std::string> kWholeJobMaking = {
    // The field book: station A, back sight B, two sights; saved as job.Y.
    "answer 10", "answer 3", "answer 0", "answer A", "answer B", "answer 1.5", "answer 25.5", "answer",
    "answer 120", "answer P1", "answer 31.2", "answer", "answer 240", "answer T1", "answer", "answer 6",
    "answer 1", "dialog job.Y", "answer",
    // The series route from E through the IP B (R 30) to C, computed.
    "answer 3", "answer 6", "answer 1", "answer", "answer E", "answer", "answer B", "answer 30", "answer 0",
    "answer 0", "answer", "answer C", "answer 9999", "answer 3", "answer", "answer", "answer",
    // The lot A of the points 1, 2, 3 and 6 (A, B, C, E).
    "answer 6", "answer 4", "answer 0", "answer @A", "answer", "answer 1", "answer 2", "answer 3", "answer 6",
    "answer", "answer Q", "answer", "answer",
    // The land-survey table's template.
    "answer 6", "answer 9", "answer 1", "answer", "answer", "answer",
    // The job with its parcels as job.SIM.
    "answer 5", "answer 5", "answer 1", "dialog job.SIM"};

struct WholeJob {
  std::vector<std::pair<std::string, std::string>> files;  // name and bytes
  std::string problem;                                     // "" when made whole
};

const WholeJob& whole_job() {
  static const WholeJob made = [] {
    WholeJob job;
    test::TempDir home;
    write_edge_job(home.path());
    const test::SessionResult r = test::run_session(kWholeJobMaking, home, home.path(),
                                                    {(home.path() / "job.PRN").string()}, {.seconds = 600});
    const auto file = [&](const char* name) { return test::read_file(home.path() / name); };
    if (r.status != 0) job.problem += "the session stopped (status " + std::to_string(r.status) + ")\n";
    if (!test::contains(file("job.Y"), "  1.500 T1")) job.problem += "job.Y lacks the sights\n";
    if (!test::contains(file("job.SIM"),
                        "D00, 1 ,A,1,\r\nB01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nB01, 6 ,E,"))
      job.problem += "job.SIM lacks the lot\n";
    if (!test::contains(file("job.SIM"), "EC.1")) job.problem += "job.SIM lacks the route's stations\n";
    if (!test::contains(file("job.SEN"), "9999")) job.problem += "job.SEN lacks the route\n";
    if (file("job.csv").empty()) job.problem += "job.csv is missing\n";
    if (!job.problem.empty()) {
      job.problem += test::utf8(r.transcript);
      return job;
    }
    for (const char* name : {"job.PRN", "job.SIM", "job.SEN", "job.csv", "job.Y"})
      job.files.emplace_back(name, file(name));
    return job;
  }();
  return made;
}

void write_whole_job(const fs::path& folder) {
  for (const auto& [name, bytes] : whole_job().files) test::write_file(folder / name, bytes);
}

const WalkJob kWholeJob{"the job with a field book, a lot, a route and a land-survey table",
                        write_whole_job,
                        {"A", "B", "C", "E", "P1", "T1", "EC.1", "NO.3", "K1"},
                        0,
                        {},
                        "job.SIM",
                        {"job.SIM", "job.PRN", "job.Y", "job.csv", "job.SEN"},
                        {"answer 10", "answer 6", "answer 2", "dialog job.Y", "answer"}};

// ---- the road ----

// Values a surveyor types: lengths, angles (DDD.MMSS, a sight straight down and a full
// turn among them), grades, counts.
const std::vector<std::string> kValues = {"10",  "12.5",  "100",  "180",  "360", "90",       "45.3",
                                          "-20", "0.001", "9999", "1000", "1.5", "270.0000", "20"};
// Letters the questions take as commands.
const std::vector<std::string> kCommands = {"Q", "P", "L", "N", "Y", "S", "K", "X", "C",
                                            "U", "V", "@", "=", "+", "*", "/", "E", "A",
                                            "Z", "F", "D", "M", "T", "W", "B", "H", "R"};

// The hard answers, typed at whatever question the road meets: figures too large for a
// double (1E400, four hundred nines), a figure no file's field holds (1E20), a depth no
// profile field holds (-10000), a figure on a half (1.0005), figures of six digits either
// side of 0 (an angle of 123456 degrees, a length past a field's whole digits), a figure
// whose square is no double (1E-300), a chainage before -9999 (a route's start of -10020),
// the letters a lookup takes in either case and names that spell commands, Enter, and
// names whose double-byte character stands across a name field's end (16 bytes). (CP932,
// as the names are.)
const std::vector<std::string> kHardAnswers = {"1E400",
                                               std::string(400, '9'),
                                               "1E20",
                                               "-10000",
                                               "1.0005",
                                               "123456",
                                               "-123456",
                                               "1E-300",
                                               "-10020",
                                               "P",
                                               "p",
                                               "l",
                                               "end",
                                               "",
                                               "ABCDEFGHIJKLMNO測",
                                               "測点ＡＢＣＤＥＦＧＨ"};

// One road: the answers of the modal windows, queued first (each kind is taken in turn
// when its window opens), then the answers of `start` (a menu item), then `steps` answers
// drawn at random. A file dialog the road confirms takes one of `files` (the job's own).
// With `hard`, a hard answer is typed first at the question the start leads to, and before
// about one drawn answer in four (drawn by a series of their own, so that the road's own
// answers stay those of its seed); with Hard::ButKnownOpen, none that a known open fault of
// the table names (support/session_text.h).
enum class Hard { None, All, ButKnownOpen };

bool names_known_open_fault(const std::string& typed) {
  for (const test::KnownOpenFault& f : test::known_open_faults)
    if (std::find(f.typed.begin(), f.typed.end(), typed) != f.typed.end()) return true;
  return false;
}

std::vector<std::string> random_road(std::uint64_t seed, const std::vector<std::string>& names, int steps,
                                     const std::vector<std::string>& start = {},
                                     const std::vector<std::string>& files = {"job.PRN"},
                                     Hard hard_answers = Hard::All) {
  const bool hard = hard_answers != Hard::None;
  std::mt19937_64 gen(seed), hard_gen(seed ^ 0x5A5A5A5Aull);
  const auto hard_answer = [&] {
    std::string typed = kHardAnswers[hard_gen() % kHardAnswers.size()];
    while (hard_answers == Hard::ButKnownOpen && names_known_open_fault(typed))
      typed = kHardAnswers[hard_gen() % kHardAnswers.size()];
    return typed.empty() ? std::string("answer") : "answer " + test::utf8(typed);
  };
  auto pick = [&gen](const std::vector<std::string>& from) { return from[gen() % from.size()]; };
  std::vector<std::string> road;
  for (int i = 0; i < 20; ++i) {
    const bool confirmed = gen() % 3 == 0;
    road.push_back(!confirmed ? "dialog cancel" : "dialog " + (files.size() == 1 ? files[0] : pick(files)));
    road.push_back(gen() % 2 == 0 ? "msgbox ok" : "msgbox cancel");
    road.push_back("print cancel");
  }
  road.insert(road.end(), start.begin(), start.end());
  if (hard) road.push_back(hard_answer());
  for (int i = 0; i < steps; ++i) {
    if (hard && hard_gen() % 4 == 0) road.push_back(hard_answer());
    const unsigned kind = static_cast<unsigned>(gen() % 100);
    std::string typed;
    if (kind < 30) {
      typed = std::to_string(1 + gen() % 13);  // a program of the main menu, or an item
      // (A road of the hard answers never types 11, END at the main menu: the way out and
      // the save that judge the road need the program running. The roads from the menu
      // items start at END and at every item 11 of a menu.)
      while (hard && typed == "11") typed = std::to_string(1 + hard_gen() % 13);
    } else if (kind < 45) {
      typed = std::to_string(gen() % 10);
    } else if (kind < 55) {
      typed = "";
    } else if (kind < 70) {
      typed = test::utf8(pick(test::kHurriedAnswers));
    } else if (kind < 82) {
      typed = test::utf8(pick(names));
    } else if (kind < 92) {
      typed = pick(kValues);
    } else if (kind < 98) {
      typed = pick(kCommands);
    } else {
      road.push_back("key Esc");
      continue;
    }
    road.push_back(typed.empty() ? "answer" : "answer " + typed);
  }
  return road;
}

// Typed again and again after the road: every question must let one of them out, and a
// few rounds reach the main menu from anywhere. Each round brings window answers of its
// own (Cancel), so that every window the way out meets is answered: a window shown again
// and again past all of them is a road with no way out.
const std::vector<std::string> kWayOut = {"msgbox cancel", "dialog cancel", "print cancel",
                                          "answer",        "answer Q",      "key Esc",
                                          "key F2",        "answer",        "answer N"};
constexpr int kWayOutRounds = 8;
// The way out ends with F2 from wherever the rounds left the program, Enter (which passes
// what F2 shows on its way: the results menu, a pause; at the main menu it opens the line
// editor) and F2 again: from the main menu and from every item the last F2 leaves the main
// menu's question standing when the script is used up.
const std::vector<std::string> kWayOutEnd = {"key F2", "answer", "key F2"};

// The label of the main menu's question, as the transcript holds it (CP932).
const std::string kMainMenuLabel = "プログラムＮＯ=";

// The script of one road: the road, then the way out.
std::vector<std::string> with_way_out(std::vector<std::string> script) {
  for (int round = 0; round < kWayOutRounds; ++round)
    script.insert(script.end(), kWayOut.begin(), kWayOut.end());
  script.insert(script.end(), kWayOutEnd.begin(), kWayOutEnd.end());
  return script;
}

// After the way out, the job the road leaves is saved whole as a point file (座標管理 4 →
// 1): whatever the road stored can be saved. The window answers the road left untaken are
// dropped first, so that the save's file dialog takes the save's own file.
// The save writes the point file (and its line file), then the field book beside it (".Y")
// and the points with the parcels as a SIMA file (".SIM"), as a surveyor saves a job whole.
std::vector<std::string> with_save(std::vector<std::string> script, const fs::path& file) {
  fs::path book = file, sima = file;
  book.replace_extension(".Y");
  sima.replace_extension(".SIM");
  const std::vector<std::string> save = {"drop answers",
                                         "answer 5",
                                         "answer 4",
                                         "answer 1",
                                         "dialog " + file.string(),
                                         "answer 10",
                                         "answer 6",
                                         "answer 1",
                                         "dialog " + book.string(),
                                         "answer",
                                         "answer 5",
                                         "answer 5",
                                         "answer 1",
                                         "dialog " + sima.string(),
                                         "answer",
                                         "answer",
                                         "answer"};
  script.insert(script.end(), save.begin(), save.end());
  script.insert(script.end(), kWayOutEnd.begin(), kWayOutEnd.end());
  return script;
}

// The last row the text window shows that is not blank: where the question standing is.
std::string last_row(const std::string& screen) {
  std::size_t end = screen.find_last_not_of(" \r\n");
  if (end == std::string::npos) return "";
  const std::size_t start = screen.rfind('\n', end);
  return screen.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// What is wrong with the way out of a road's session, "" when nothing: every road is
// judged. The program has ended (END takes the work files away; a script used up at a
// question leaves them), or the main menu's question stands when the way out is used up.
// A window the answers ran out for is no end of a road: the road and the way out bring
// more window answers than a road can open windows, so a window shown again and again
// is a road that never comes out.
std::string way_out_problems(const test::SessionResult& r, const fs::path& home) {
  if (r.status == 3 && test::contains(r.stderr_text, "script: the program shows a"))
    return "a window came again and again: it took every window answer of the road and of the way out (" +
           r.stderr_text + "); the session ends with:\n" +
           test::utf8(r.transcript.substr(r.transcript.size() > 1500 ? r.transcript.size() - 1500 : 0)) +
           "\n";
  const bool ended = r.status == 0 && !fs::exists(home / "work" / "PRINTR.DAT");
  if (r.status != 0 || ended) return "";
  const std::string standing = last_row(r.screen);
  if (test::contains(standing, kMainMenuLabel)) return "";
  return "the way-out answers never left the question \"" + test::utf8(standing) +
         "\" for the main menu; the session ends with:\n" +
         test::utf8(r.transcript.substr(r.transcript.size() > 1500 ? r.transcript.size() - 1500 : 0)) + "\n";
}

// The reports of run-time errors in the transcript. A serial port leads to no device in
// the walk's sessions: error 60 is passed only where the port's opening (the transcript's
// "[serial COMn:...]") stands right before the report, with no question put between them;
// anywhere else it is a fault as any other. A known open fault of the table
// (support/session_text.h, "error N") is passed where the question's row before the
// report shows what the entry names.
std::vector<std::string> error_reports(const std::string& transcript, bool* known_open = nullptr) {
  std::vector<std::string> found;
  const std::string mark = "行でエラー";
  for (std::size_t at = transcript.find(mark); at != std::string::npos; at = transcript.find(mark, at + 1)) {
    const std::size_t line = transcript.rfind('\n', at);
    const std::size_t end = transcript.find('\n', at);
    const std::string text = transcript.substr(line == std::string::npos ? 0 : line + 1,
                                               end == std::string::npos ? std::string::npos : end - line - 1);
    const std::size_t number_at = transcript.find_first_not_of(' ', at + mark.size());
    const long number = number_at == std::string::npos ? -1 : std::atol(transcript.c_str() + number_at);
    const std::size_t opened = transcript.rfind("\n[serial COM", at);
    const std::size_t asked = transcript.rfind("? ", at);
    if (number == 60 && opened != std::string::npos && (asked == std::string::npos || asked < opened))
      continue;
    // (The question's row: from the last "? " before the report to the report's end.)
    const std::size_t row = asked == std::string::npos ? std::string::npos : transcript.rfind('\n', asked);
    const std::size_t row_start = row == std::string::npos ? 0 : row + 1;
    const std::string context =
        transcript.substr(row_start, (end == std::string::npos ? transcript.size() : end) - row_start);
    if (test::known_open_fault("error " + std::to_string(number), context)) {
      if (known_open) *known_open = true;
      continue;
    }
    found.push_back(text);
  }
  return found;
}

// What is wrong with one road's session, "" when nothing.
// The processor time a road may take: a road takes about a second.
constexpr unsigned kRoadSeconds = 120;

// The job's files in a fresh folder, and serial ports that lead to no device: a command
// that reads an instrument finds none.
void prepare_folder(const WalkJob& job, const fs::path& folder) {
  job.write(folder);
  std::string ports;
  for (int n = 1; n <= 5; ++n)
    ports += "COM" + std::to_string(n) + "=" + (folder / "no-port").string() + "\r\n";
  fs::create_directories(folder / "windows");
  test::write_file(folder / "windows" / "ports.ini", ports);
}

// ---- a refusal leaves the job as it was, or names what it changed ----

// Words by which the program says that it did not do, or did not take, what a command
// asked for (CP932).
// ("入りません" is not one: a figure too wide for its field is written whole, and said.)
const std::vector<std::string> kRefusalWords = {"しませんでした",   "しません",         "読みませんでした",
                                                "書きませんでした", "変えませんでした", "移しません",
                                                "書けない",         "扱えない",         "できません"};

bool refusal_line(std::string_view line) {
  return std::any_of(kRefusalWords.begin(), kRefusalWords.end(),
                     [&](const std::string& w) { return line.find(w) != std::string_view::npos; });
}

// Where the rows of the main menu's question begin in a transcript: the row of each
// putting of it, answered or standing.
std::vector<std::size_t> main_menu_rows(const std::string& t) {
  std::vector<std::size_t> rows;
  for (std::size_t at = t.find(kMainMenuLabel); at != std::string::npos;
       at = t.find(kMainMenuLabel, at + 1)) {
    const std::size_t end = t.find('\n', at), asked = t.find("? ", at);
    if (asked != std::string::npos && (end == std::string::npos || asked < end))
      rows.push_back(t.rfind('\n', at) == std::string::npos ? 0 : t.rfind('\n', at) + 1);
  }
  return rows;
}

// The job as a save at the main menu writes it: the point file's and the line file's lines,
// the field book's records and the parcel records of the SIMA file (from its first D00 on).
struct SavedJob {
  std::vector<std::string> points, lines, book, parcels;
  bool operator==(const SavedJob&) const = default;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    from = end + 1;
  }
  return out;
}

// The code of a SIMA record (the text before its first comma).
std::string sima_code(const std::string& line) { return line.substr(0, line.find(',')); }

SavedJob saved_job(const fs::path& point_file) {
  fs::path line_file = point_file, book = point_file, sima = point_file;
  line_file.replace_extension(".SEN");
  book.replace_extension(".Y");
  sima.replace_extension(".SIM");
  const auto lines_if = [](const fs::path& f) {
    return fs::exists(f) ? lines_of(test::read_file(f)) : std::vector<std::string>{};
  };
  SavedJob job{
      lines_of(test::read_file(point_file)), lines_of(test::read_file(line_file)), lines_if(book), {}};
  bool parcels = false;
  for (const std::string& line : lines_if(sima)) {
    parcels = parcels || sima_code(line) == "D00";
    if (parcels) job.parcels.push_back(line);
  }
  return job;
}

// A line's words, each with where it starts.
std::vector<std::pair<std::size_t, std::string>> words_of(const std::string& line) {
  std::vector<std::pair<std::size_t, std::string>> out;
  for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
    const std::size_t end = line.find(' ', at);
    out.emplace_back(at, line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
  }
  return out;
}

bool figure(const std::string& word) {
  char* end = nullptr;
  std::strtod(word.c_str(), &end);
  return !word.empty() && end == word.c_str() + word.size();
}

// The point's name on a line of the point file (the text before its three coordinates and
// code), or of a vertex on a line of the line file (between "=" and its type and layer);
// "" for any other line.
std::string name_on_line(const std::string& line, bool vertex) {
  const auto words = words_of(vertex ? (line.size() > 7 && line[0] == '\'' ? line.substr(7) : "") : line);
  const std::size_t figures = vertex ? 2 : 3;
  for (std::size_t k = 0; k + figures <= words.size(); ++k) {
    bool all = true;
    for (std::size_t f = k; f < k + figures; ++f) all = all && figure(words[f].second);
    if (all && k > 0 && words.size() - k - figures <= (vertex ? 0 : 1)) {
      std::string name = (vertex ? line.substr(7) : line).substr(0, words[k].first);
      return name.substr(0, name.find_last_not_of(' ') + 1);
    }
  }
  return "";
}

// Whether `name` stands in `text` as a word of its own, on a line that is no refusal's:
// the words of the command that name the change.
bool named_in(const std::string& text, const std::string& name) {
  if (name.empty()) return true;
  const auto word_byte = [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c >= 0x80; };
  for (const std::string& line : lines_of(text)) {
    if (refusal_line(line)) continue;
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      const bool starts =
          at == 0 || !word_byte(static_cast<unsigned char>(line[at - 1])) || is_trail_position(line, at - 1);
      const std::size_t end = at + name.size();
      const bool ends = end >= line.size() || !word_byte(static_cast<unsigned char>(line[end])) ||
                        (static_cast<unsigned char>(line[end]) >= 0x80 && !is_trail_position(line, end));
      if (starts && ends && !is_trail_position(line, at)) return true;
    }
  }
  return false;
}

// The names a field-book record holds: its words that are no figures, the record's mark
// (its first byte) taken off the first.
std::vector<std::string> record_names(const std::string& record) {
  std::vector<std::string> names;
  for (const auto& [at, word] : words_of(record)) {
    const std::string w =
        at == 0 && !word.empty() && std::string_view("'*TN").find(word[0]) != std::string_view::npos
            ? word.substr(1)
            : word;
    if (!w.empty() && !figure(w)) names.push_back(w);
  }
  return names;
}

// The names that name a parcel record's change: the parcel's (on its head record, D00) and,
// on a boundary record (B01), its point's. `parcel` is the name of the block it stands in.
std::vector<std::string> parcel_names(const std::string& line, const std::string& parcel) {
  std::vector<std::string> fields;
  for (std::size_t from = 0; from <= line.size();) {
    const std::size_t comma = std::min(line.find(',', from), line.size());
    std::string f = line.substr(from, comma - from);
    const std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
    fields.push_back(a == std::string::npos ? "" : f.substr(a, b - a + 1));
    from = comma + 1;
  }
  std::vector<std::string> names{parcel};
  if ((fields[0] == "D00" || fields[0] == "B01") && fields.size() > 2) names.push_back(fields[2]);
  return names;
}

// The changes from one saved job to the other that the command's words `text` do not
// name: each point line and vertex line only in one of them, by its name; each field-book
// record by a name it holds; each parcel record by its parcel's name or its point's.
std::string unnamed_changes(const SavedJob& before, const SavedJob& after, const std::string& text) {
  std::string out;
  const auto only_in = [](std::vector<std::string> a, std::vector<std::string> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<std::string> d;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(d));
    return d;
  };
  const struct {
    const std::vector<std::string>&from, &to;
    bool vertex;
    const char* what;
  } sides[] = {{before.points, after.points, false, "point gone or changed"},
               {after.points, before.points, false, "point added or changed"},
               {before.lines, after.lines, true, "vertex gone or changed"},
               {after.lines, before.lines, true, "vertex added or changed"}};
  for (const auto& side : sides)
    for (const std::string& line : only_in(side.from, side.to)) {
      if (side.vertex && (line.empty() || line[0] != '\'')) continue;
      const std::string name = name_on_line(line, side.vertex);
      if (!named_in(text, name))
        out += std::string("  ") + side.what + ", unnamed: " + test::utf8(line) + "\n";
    }
  const auto any_named = [&](const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return !n.empty() && named_in(text, n); });
  };
  const struct {
    const std::vector<std::string>&from, &to;
    const char* what;
  } books[] = {{before.book, after.book, "field-book record gone or changed"},
               {after.book, before.book, "field-book record added or changed"}};
  for (const auto& side : books)
    for (const std::string& line : only_in(side.from, side.to))
      if (!line.empty() && !any_named(record_names(line)))
        out += std::string("  ") + side.what + ", unnamed: " + test::utf8(line) + "\n";
  // A parcel record by the block it stands in: the parcel's name from its head record.
  const auto with_parcel = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    std::string parcel;
    for (const std::string& line : lines) {
      if (sima_code(line) == "D00") parcel = parcel_names(line, "").back();
      out.push_back(parcel + '\n' + line);
    }
    return out;
  };
  const struct {
    std::vector<std::string> from, to;
    const char* what;
  } parcels[] = {{with_parcel(before.parcels), with_parcel(after.parcels), "parcel record gone or changed"},
                 {with_parcel(after.parcels), with_parcel(before.parcels), "parcel record added or changed"}};
  for (const auto& side : parcels)
    for (const std::string& held : only_in(side.from, side.to)) {
      const std::string parcel = held.substr(0, held.find('\n')), line = held.substr(held.find('\n') + 1);
      if (!any_named(parcel_names(line, parcel)))
        out += std::string("  ") + side.what + ", unnamed: " + test::utf8(line) + "\n";
    }
  return out;
}

// A refusal the walk knows that leaves a change unnamed, which a mending under way removes:
// passed where the command's words hold `shows` (CP932).
struct KnownRefusalChange {
  const char* shows;
  const char* waits_for;
};
const std::vector<KnownRefusalChange> kKnownRefusalChanges = {
    // The CAD's point registration stores each point as it is answered; a point stored at a
    // number another point held replaces that point, named by the number and its new name,
    // not by the name it replaces; a later point of the same command is refused.
    {"桁数が多すぎてファイルに書けない点は登録しません",
     "a command whose registrations are checked whole before any is stored, or that names each "
     "point it replaced"},
};

// The session of the first `n` lines of a road's script, from a fresh folder; with
// `saved`, the job then saved at the main menu (with_save) into it.
test::SessionResult run_prefix(const WalkJob& job, const std::vector<std::string>& script, std::size_t n,
                               std::optional<SavedJob>* saved = nullptr) {
  test::TempDir home;
  prepare_folder(job, home.path());
  std::vector<std::string> lines(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(n));
  const fs::path file = home.path() / "walked.PRN";
  if (saved) lines = with_save(std::move(lines), file);
  test::SessionResult r = test::run_session(lines, home, home.path(), {(home.path() / job.opened).string()},
                                            {.seconds = kRoadSeconds});
  if (saved && fs::exists(file)) *saved = saved_job(file);
  return r;
}

// Whether the main menu's question put for the `j`th time (from 0) took the save's first
// answer: the session came to the save there.
bool saved_at_menu(const test::SessionResult& r, std::size_t j) {
  const std::vector<std::size_t> rows = main_menu_rows(r.transcript);
  if (rows.size() <= j) return false;
  const std::size_t end = r.transcript.find('\n', rows[j]);
  std::string row =
      r.transcript.substr(rows[j], end == std::string::npos ? std::string::npos : end - rows[j]);
  if (!row.empty() && row.back() == '\r') row.pop_back();
  return row.ends_with("? 5");
}

// The job as the main menu's `j`th question found it: saved by the shortest start of the
// script after which the session stands at that question. None where no start does.
std::optional<SavedJob> job_at_menu(const WalkJob& job, const std::vector<std::string>& script,
                                    std::size_t from, std::size_t j) {
  std::size_t lo = from, hi = script.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (main_menu_rows(run_prefix(job, script, mid).transcript).size() >= j + 1) hi = mid;
    else lo = mid + 1;
  }
  std::optional<SavedJob> saved;
  const test::SessionResult r = run_prefix(job, script, lo, &saved);
  if (!saved_at_menu(r, j)) return std::nullopt;
  return saved;
}

// A command on which a refusal was shown leaves the job as it was before the command, or
// its words name each change (a point or vertex changed, added or taken away, by its
// name on a line of the command's words that is not the refusal's). The commands are told
// apart by the main menu's question that begins each; the job before and after one is the
// job saved at that question by the start of the road's script that reaches it (`script`:
// the road and its way out, the save left out; `setup`: the lines before the road).
std::string refusal_change_problems(const WalkJob& job, const std::vector<std::string>& script,
                                    std::size_t setup, const test::SessionResult& r, const fs::path& saved) {
  if (!fs::exists(saved)) return "";
  const std::string& t = r.transcript;
  const std::vector<std::size_t> rows = main_menu_rows(t);
  // The save's question: the last put before the save's file.
  const std::size_t save_at = t.rfind(saved.filename().string());
  if (save_at == std::string::npos) return "";
  std::size_t last = 0;
  while (last < rows.size() && rows[last] < save_at) ++last;
  if (last == 0) return "";
  --last;
  // The job the road starts from, and the question it starts at (after the setup's): one
  // session for every road of the job.
  struct Start {
    std::optional<SavedJob> job;
    std::size_t question = 0;
  };
  static std::map<std::string, Start> starts;
  if (!starts.count(job.title)) {
    Start s;
    s.question = main_menu_rows(run_prefix(job, script, setup, &s.job).transcript).size() - 1;
    starts[job.title] = s;
  }
  const Start& start = starts[job.title];
  const std::size_t first = start.question;
  if (first >= last) return "";
  bool refused = false;
  for (std::size_t j = first; j < last && !refused; ++j)
    for (const std::string& line : lines_of(t.substr(rows[j], rows[j + 1] - rows[j])))
      refused = refused || refusal_line(line);
  if (!refused) return "";
  std::map<std::size_t, std::optional<SavedJob>> at_menu;
  at_menu[last] = saved_job(saved);
  at_menu[first] = start.job;
  const auto job_at = [&](std::size_t j) -> const std::optional<SavedJob>& {
    if (!at_menu.count(j)) at_menu[j] = job_at_menu(job, script, setup, j);
    return at_menu[j];
  };
  std::string problems;
  if (at_menu[first] == at_menu[last]) return "";
  for (std::size_t j = first; j < last; ++j) {
    const std::string words = t.substr(rows[j], rows[j + 1] - rows[j]);
    std::string refusal;
    for (const std::string& line : lines_of(words))
      if (refusal_line(line)) refusal += "  " + test::utf8(line) + "\n";
    if (refusal.empty()) continue;
    const std::optional<SavedJob>& before = job_at(j);
    const std::optional<SavedJob>& after = job_at(j + 1);
    if (!before || !after || *before == *after) continue;
    const std::string unnamed = unnamed_changes(*before, *after, words);
    if (unnamed.empty()) continue;
    if (std::any_of(kKnownRefusalChanges.begin(), kKnownRefusalChanges.end(),
                    [&](const KnownRefusalChange& k) { return test::contains(words, k.shows); }))
      continue;
    problems += "a command showed a refusal:\n" + refusal + "and changed the job without naming it:\n" +
                unnamed + "the command's words:\n" + test::utf8(words) + "\n";
  }
  return problems;
}

// `item`: the answers the road begins with (a menu item); `hard`: the hard answers it
// types besides. `known_open`: set when the road met a known open fault's error.
std::string walk_road(const WalkJob& job, std::uint64_t seed, const std::vector<std::string>& item, Hard hard,
                      bool& known_open) {
  test::TempDir home;
  prepare_folder(job, home.path());
  // The job's setup first (its file dialogs answered by its own lines), then the road.
  std::vector<std::string> script = job.setup;
  const std::size_t road_start = script.size() + 60;
  for (const std::string& line : random_road(seed, job.names, 40, item, job.files, hard))
    script.push_back(line);
  script = with_way_out(std::move(script));
  const std::vector<std::string> road_and_way_out = script;
  const std::size_t road_end = script.size() - kWayOutRounds * kWayOut.size() - kWayOutEnd.size();
  const fs::path saved = home.path() / "walked.PRN";
  script = with_save(std::move(script), saved);
  const test::SessionResult r = test::run_session(
      script, home, home.path(), {(home.path() / job.opened).string()}, {.seconds = kRoadSeconds});
  if (const char* keep = std::getenv("KALVORI_WALK_KEEP"); keep && *keep) {
    fs::create_directories(keep);
    std::string lines;
    for (const std::string& l : script) lines += l + "\n";
    test::write_file(fs::path(keep) / ("road-" + std::to_string(seed) + ".script"), lines);
    test::write_file(fs::path(keep) / ("road-" + std::to_string(seed) + ".transcript"),
                     test::utf8(r.transcript));
  }
  std::string problems;
  const bool out_of_window_answers =
      r.status == 3 && test::contains(r.stderr_text, "script: the program shows a");
  if (r.status != 0 && !out_of_window_answers)
    problems += "the program stopped (status " + std::to_string(r.status) + "): " + r.stderr_text + "\n";
  for (const std::string& e : error_reports(r.transcript, &known_open))
    problems += "run-time error: " + test::utf8(e) + "\n";
  // (The session runner holds the screen, the transcript, the pages and every file the road
  // left to whole characters and figures of the one rule; its faults are the road's.)
  for (const std::string& f : r.text_faults) problems += f + "\n";
  // An end the program did not choose: an exception that left it, a sanitizer's report.
  for (const char* abnormal : {"terminate called", "AddressSanitizer", "runtime error:", "LeakSanitizer"})
    if (test::contains(r.stderr_text, abnormal))
      problems += "the program ended abnormally: " + r.stderr_text + "\n";
  problems += way_out_problems(r, home.path());
  if (problems.empty())
    problems += refusal_change_problems(job, road_and_way_out, job.setup.size(), r, saved);
  // The job left saves, unless the road ended the program (or ran out of window answers).
  const bool ended = r.status == 0 && !fs::exists(home.path() / "work" / "PRINTR.DAT");
  if (r.status == 0 && !ended && !fs::exists(saved))
    problems += "the job the road left was not saved as a point file; the session ends with:\n" +
                test::utf8(r.transcript.substr(r.transcript.size() > 1500 ? r.transcript.size() - 1500 : 0)) +
                "\n";
  if (problems.empty()) return "";
  std::string road;
  for (std::size_t i = road_start; i < road_end; ++i) road += "  " + script[i] + "\n";
  return std::string(job.title) + ", KALVORI_WALK_SEED=" + std::to_string(seed) + ":\n" + problems +
         "the road (after the queued window answers):\n" + road;
}

// One road of a seed, judged. `hard`: the road types the hard answers besides (a kept
// road is walked as it was found). A road that met a known open fault's error (which
// leaves the computation, and so may hide what the road meets after it) is walked again
// without the answers the table's errors name.
std::string walk_one(const WalkJob& job, std::uint64_t seed, const std::vector<std::string>& item = {},
                     bool hard = true) {
  SCOPED_TRACE(std::string(job.title) + ", KALVORI_WALK_SEED=" + std::to_string(seed));
  bool known_open = false;
  std::string problems = walk_road(job, seed, item, hard ? Hard::All : Hard::None, known_open);
  if (known_open) {
    bool again = false;
    const std::string without = walk_road(job, seed, item, Hard::ButKnownOpen, again);
    if (!without.empty())
      problems += "walked again without the answers of the known open faults:\n" + without;
  }
  return problems;
}

void walk(const WalkJob& job, long job_index) {
  const char* only = std::getenv("KALVORI_WALK_JOB");
  if (only && *only && ::testing::UnitTest::GetInstance()->current_test_info()->name() != std::string(only))
    GTEST_SKIP();
  const auto seed = static_cast<std::uint64_t>(setting("KALVORI_WALK_SEED", 114000 + 100 * job_index));
  const long roads = setting("KALVORI_WALK_COUNT", job.roads);
  std::vector<std::uint64_t> seeds;
  for (long r = 0; r < roads; ++r) seeds.push_back(seed + static_cast<std::uint64_t>(r));
  for (const std::uint64_t s : seeds) EXPECT_EQ(walk_one(job, s), "");
  if (!std::getenv("KALVORI_WALK_SEED") && !std::getenv("KALVORI_WALK_COUNT")) {
    for (const std::uint64_t s : job.kept_seeds) EXPECT_EQ(walk_one(job, s, {}, false), "");
  }
}

TEST(SessionWalker, SmallJobWithNamesakesAndPointsOnOneSpotAndLine) {
  // The kept roads: a clothoid set out that turns past a right angle (once stored a point
  // 2.5D+42 away), a datum conversion left with no output and a print-out after the TXT
  // read was left at its dialog (each once a run-time error), a reference-line
  // transformation whose base line had no length and a sight seconds off the zenith (each
  // once a figure in exponent form or marked "%").
  walk({"the small job", write_edge_job, kEdgeNames, 12, {20261300, 20261325, 20261617, 7150002, 7160254}},
       0);
}

TEST(SessionWalker, LineStoreOneShortOfFull) {
  // The kept roads clear the line editor's repeated lines, whose pen-up vertices of one
  // pair once made two hundred million rows, and the curve calculator at IA 180.
  walk({"the line store one short of full",
        write_full_lines_job,
        kEdgeNames,
        5,
        {114105, 114108, 114111, 114112, 20261910}},
       1);
}

TEST(SessionWalker, PointTableOneShortOfFull) {
  std::vector<std::string> names = kEdgeNames;
  for (long i : {11L, 500L, 700L, 4999L, 9997L, 9998L}) names.push_back(test::surveyor_point_name(i));
  // The kept road: a slope distance of 1E300 at the open traverse (once shown as a leg
  // and a refused point in exponent form).
  walk({"the point table one short of full", write_full_points_job, names, 4, {20261879}}, 2);
}

// ---- roads from every menu item ----

// The main menu's items: 1 to 13 (13 is Enter, the line editor).
constexpr int kMainMenuItems = 13;

// The items of the menu a road's answers lead to, by the numbers its rows show before a
// colon ("1:", "10:", "1.1:"): in the rows after the main menu's question (the menu an
// item opens), none where the item opens no menu.
std::vector<std::string> menu_items_shown(const std::string& screen) {
  const std::size_t menu = screen.rfind(kMainMenuLabel);
  const std::size_t from = menu == std::string::npos ? 0 : screen.find('\n', menu);
  if (from == std::string::npos) return {};
  static const std::regex item("(^|[ \\n])([0-9]{1,2}(\\.[0-9])?):");
  std::vector<std::string> items;
  const std::string rows = screen.substr(from);
  for (auto it = std::sregex_iterator(rows.begin(), rows.end(), item); it != std::sregex_iterator(); ++it)
    if (std::find(items.begin(), items.end(), (*it)[2].str()) == items.end()) items.push_back((*it)[2].str());
  return items;
}

// The items of the menu an answer opened, in the transcript after the row the answer was
// typed on ("? 7"): none where that row is not there.
std::vector<std::string> menu_items_after(const std::string& transcript, const std::string& typed) {
  const std::string echo = "? " + typed;
  std::size_t at = transcript.rfind(echo);
  while (at != std::string::npos && at + echo.size() < transcript.size() &&
         transcript[at + echo.size()] != '\r' && transcript[at + echo.size()] != '\n')
    at = at == 0 ? std::string::npos : transcript.rfind(echo, at - 1);
  if (at == std::string::npos) return {};
  return menu_items_shown("\n" + transcript.substr(at + echo.size()));
}

// The answers that open one menu item, from the main menu down.
struct MenuStart {
  std::string label;                 // "5", "5.1", "5.1.7"
  std::vector<std::string> answers;  // "answer 5", "answer 1", "answer 7"
  // The items of the menus on the way to it, from the main menu's item's menu down: the
  // last is the menu the last answer was typed at.
  std::vector<std::vector<std::string>> menus;
};

// The menu item of the main menu a test walks from, and each item of every menu below it,
// at any depth (a menu shown again on the way down, as the menu an item goes back to, is
// not walked again): each starts `KALVORI_WALK_COUNT` roads (one in CI) of the job
// that holds every kind of data, from the seed 127000 + 1000 x the item + 10 x its place
// among the starts (or from KALVORI_WALK_SEED). KALVORI_WALK_ITEM ("2.3", "5", "5.1.7")
// walks one item alone.
class MenuItemRoads : public ::testing::TestWithParam<int> {};

TEST_P(MenuItemRoads, StartAtTheItemAndAtEachItemOfItsMenu) {
  const char* only_job = std::getenv("KALVORI_WALK_JOB");
  if (only_job && *only_job && std::string(only_job) != "MenuItems") GTEST_SKIP();
  const WholeJob& made = whole_job();
  ASSERT_EQ(made.problem, "") << "the job with every kind of data was not made";
  const int program = GetParam();
  const char* only_item_env = std::getenv("KALVORI_WALK_ITEM");
  const std::string only_item = only_item_env ? only_item_env : "";
  // The session of a start's answers alone: the script is used up at the question the
  // last answer leads to. (A window it opens is cancelled: END's question.)
  const auto probe = [](const std::vector<std::string>& answers) {
    test::TempDir home;
    write_whole_job(home.path());
    std::vector<std::string> script = kWholeJob.setup;
    script.insert(script.end(), {"msgbox cancel", "dialog cancel", "print cancel"});
    script.insert(script.end(), answers.begin(), answers.end());
    return test::run_session(script, home, home.path(), {(home.path() / kWholeJob.opened).string()},
                             {.seconds = 600});
  };
  std::vector<MenuStart> starts = {{std::to_string(program), {"answer " + std::to_string(program)}, {}}};
  for (std::size_t next = 0; next < starts.size(); ++next) {
    const MenuStart parent = starts[next];
    // (Alone, only the menus on the way to the item are read.)
    if (!only_item.empty() && only_item != parent.label && !only_item.starts_with(parent.label + "."))
      continue;
    const test::SessionResult r = probe(parent.answers);
    ASSERT_EQ(r.status, 0) << parent.label << ": " << r.stderr_text << test::utf8(r.transcript);
    // The main menu's item shows its menu below the main menu's question; a deeper one
    // after the row its number was typed on. The same menu shown again is no menu of the
    // item's own.
    const std::vector<std::string> items =
        parent.answers.size() == 1 ? menu_items_shown(r.screen)
                                   : menu_items_after(r.transcript, parent.answers.back().substr(7));
    // (Every program but END, the search and the line editor opens a menu of its own.)
    if (parent.answers.size() == 1 && program != 11 && program != 12) {
      EXPECT_GE(items.size(), 6u) << parent.label;
    }
    if (items.empty() || std::find(parent.menus.begin(), parent.menus.end(), items) != parent.menus.end())
      continue;
    for (const std::string& i : items) {
      MenuStart child{parent.label + "." + i, parent.answers, parent.menus};
      child.answers.push_back("answer " + i);
      child.menus.push_back(items);
      starts.push_back(child);
    }
  }
  const long roads = setting("KALVORI_WALK_COUNT", 1);
  // (KALVORI_WALK_LIST lists the starts.)
  if (std::getenv("KALVORI_WALK_LIST"))
    for (const MenuStart& start : starts) std::fprintf(stderr, "start %s\n", start.label.c_str());
  for (std::size_t place = 0; place < starts.size(); ++place) {
    const MenuStart& start = starts[place];
    if (!only_item.empty() && start.label != only_item) continue;
    const auto seed = static_cast<std::uint64_t>(
        setting("KALVORI_WALK_SEED", 127000 + 1000 * program + 10 * static_cast<long>(place)));
    for (long r = 0; r < roads; ++r)
      EXPECT_EQ(walk_one(kWholeJob, seed + static_cast<std::uint64_t>(r), start.answers), "")
          << "from menu item " << start.label << " (KALVORI_WALK_ITEM=" << start.label << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(SessionWalker, MenuItemRoads, ::testing::Range(1, kMainMenuItems + 1));

// Error 60 is the missing device only where a serial port was being opened: right after
// the port's note, with no question put between; elsewhere, and for any other number, the
// report is a fault.
TEST(SessionWalker, ErrorSixtyIsPassedOnlyAtTheOpeningOfASerialPort) {
  const struct {
    const char* transcript;
    std::size_t faults;
  } cases[] = {
      {" ｿｸﾃｲ? 1\r\n[serial COM1:(F8N1)]\r\n 148 行でエラー 60\r\n", 0},
      {"[serial COM1:(F8N1)]\r\n ﾃﾝﾒｲ=? A\r\n 148 行でエラー 60\r\n", 1},
      {" ﾃﾝﾒｲ=? A\r\n 148 行でエラー 60\r\n", 1},
      {" ｿｸﾃｲ? 1\r\n[serial COM1:(F8N1)]\r\n 147 行でエラー 5\r\n", 1},
      {" ｿｸﾃｲ? 1\r\n[serial COM1:(F8N1)]\r\n 148 行でエラー 60\r\n X=? 1\r\n 12 行でエラー 60\r\n", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_reports(c.transcript).size(), c.faults) << test::utf8(c.transcript);
}

// A change of the job after a refusal is named only by the command's words off the
// refusal's lines: a point's name standing as a word of its own (not inside another name),
// a vertex's likewise; a refusal that names the point it then took away does not name the
// change.
TEST(SessionWalker, AChangeAfterARefusalIsNamedOnlyByWordsOffTheRefusal) {
  // (The saved files' lines, without their line ends.)
  const auto bare = [](const std::string& line) { return line.substr(0, line.find('\r')); };
  const SavedJob before{{bare(point_line("A", 1, 2, 3, "90")), bare(point_line("K2", 4, 5, 6, "10")),
                         bare(point_line("基準点1", 7, 8, 9, ""))},
                        {"*90", "*10", bare(vertex_line(1, "A", 9, 1)), bare(vertex_line(2, "K2", 1, 1))},
                        {},
                        {}};
  SavedJob gone = before;
  gone.points.erase(gone.points.begin() + 1);
  gone.lines.pop_back();
  SavedJob moved = before;
  moved.points[2] = bare(point_line("基準点1", 7, 8, 10, ""));
  const struct {
    const SavedJob& after;
    const char* words;
    std::size_t unnamed;
  } cases[] = {
      {before, " K2 は読みませんでした\r\n", 0},
      {gone, " K2 は読みませんでした\r\n", 2},
      {gone, " K2 は読みませんでした\r\n 次の点を削除しました: K2\r\n", 0},
      {gone, " K20 を削除しました\r\n", 2},
      {moved, " 座標が大きすぎて扱えないので、この点は登録しませんでした\r\n", 2},
      {moved, " 基準点1 の標高を変えました\r\n", 0},
      {moved, " 基準点10 の標高を変えました\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::utf8(c.words));
    const std::string unnamed = unnamed_changes(before, c.after, c.words);
    EXPECT_EQ(test::occurrences(unnamed, "unnamed"), c.unnamed) << unnamed;
  }
  EXPECT_EQ(name_on_line(before.points[2], false), "基準点1");
  EXPECT_EQ(name_on_line(before.lines[3], true), "K2");
  EXPECT_EQ(name_on_line(before.lines[0], true), "");
}

// The field book and the parcels are compared too: a record changed after a refusal is
// named by a name it holds (a sight's, a station's), a parcel record by its parcel's name or
// its boundary point's; figures name nothing.
TEST(SessionWalker, AFieldBookOrParcelChangeAfterARefusalIsNamedByItsNames) {
  const SavedJob before{
      {},
      {},
      {"' 123.456  90.0000  45.3000  1.500 A1       N1", "*ST1              BS1                1.450"},
      {"D00,1,12-1,", "B01,1,P1,", "B01,2,P2,", "B01,3,P3,", "D99,", "D00,2,7,", "B01,4,Q4,", "D99,"}};
  SavedJob sight_gone = before;
  sight_gone.book.erase(sight_gone.book.begin());
  SavedJob height_changed = before;
  height_changed.book[1] = "*ST1              BS1                1.600";
  SavedJob corner_gone = before;
  corner_gone.parcels.erase(corner_gone.parcels.begin() + 2);
  SavedJob parcel_gone = before;
  parcel_gone.parcels.resize(5);
  const struct {
    const SavedJob& after;
    const char* words;
    std::size_t unnamed;
  } cases[] = {
      {before, " A1 は読みませんでした\r\n", 0},
      {sight_gone, " A1 は読みませんでした\r\n", 1},
      {sight_gone, " A1 は読みませんでした\r\n A1 を削除しました\r\n", 0},
      {sight_gone, " A12 を削除しました\r\n", 1},
      {height_changed, " 書けない値があります\r\n 1.600\r\n", 2},
      {height_changed, " 書けない値があります\r\n BS1 の器械高を変えました\r\n", 0},
      {corner_gone, " 書けない点は登録しません\r\n", 1},
      {corner_gone, " 書けない点は登録しません\r\n 画地 12-1 を変えました\r\n", 0},
      {corner_gone, " 書けない点は登録しません\r\n P2 を外しました\r\n", 0},
      {parcel_gone, " 書けない点は登録しません\r\n Q4 を外しました\r\n", 2},
      {parcel_gone, " 書けない点は登録しません\r\n 画地 7 を削除しました\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::utf8(c.words));
    const std::string unnamed = unnamed_changes(before, c.after, c.words);
    EXPECT_EQ(test::occurrences(unnamed, "unnamed"), c.unnamed) << unnamed;
  }
  EXPECT_EQ(record_names(before.book[0]), (std::vector<std::string>{"A1", "N1"}));
  EXPECT_EQ(record_names(before.book[1]), (std::vector<std::string>{"ST1", "BS1"}));
}

// The roads above start at every item of the main menu: its question takes no more.
TEST(SessionWalker, MenuItemRoadsStartAtEveryItemOfTheMainMenu) {
  const Question* menu = nullptr;
  for (const Question* q : question_registry())
    if (test::contains(q->label, kMainMenuLabel)) menu = q;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->high, kMainMenuItems);
}

}  // namespace
}  // namespace kal
