#include "support/program.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "frame/frame.h"
#include "support/session_text.h"

namespace kal::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = fs::temp_directory_path() / ("kalvori-test-" + std::to_string(rd()));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

TestProgram::TestProgram(std::vector<std::string> script) : backend(std::move(script)), pf(backend), k(pf) {
  backend.keep_drawing(true);  // the tests read what the windows were given
  settle_in_home(pf, k, home);
}

void settle_in_home(Platform& pf, Kalvori& k, const TempDir& home) {
  fs::create_directories(home.path() / "windows");
  fs::create_directories(home.path() / "work");
  pf.folders.home = home.str();
  pf.folders.windows = home.str() + "windows/";
  pf.folders.work = home.str() + "work/";
  pf.folders.program = KALVORI_DATA_DIR "/";
  pf.folders.start = home.str();
  pf.files.change_directory(home.str());
  k.work.work_folder = pf.folders.work;
}

void configure(Kalvori& k, long capacity) {
  k.frame.help_texts.dim(1100);
  Work& w = k.work;
  w.no_help_file = 1;
  w.plain_input_mode = 1;
  w.view_scale = 1;
  w.view_axis_ratio = 1;
  w.grid_scale_factor = 1;
  k.points.point_capacity = capacity;
  dimension_shared_tables(k);
  k.settings.TN = k.settings.TZ = k.settings.T = 1000;
}

std::unique_ptr<TestProgram> configured_program(std::vector<std::string> script, long capacity) {
  auto p = std::make_unique<TestProgram>(std::move(script));
  configure(p->k, capacity);
  return p;
}

std::string surveyor_point_name(long i) {
  if (i % 50 == 0) return std::string("基準点") + std::to_string(i);
  if (i % 7 == 0) return std::to_string(i);
  return "T" + std::to_string(i);
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

std::string sjis(const std::string& u) { return utf8_to_sjis(u); }
std::string utf8(const std::string& s) { return sjis_to_utf8(s); }

namespace {

// With KALVORI_RECORD_ROADS naming a folder, every session a test runs is kept there
// before it runs: the script, the arguments, the bounds, and the home and start folders
// as they stand, so that scripts/compare-builds.sh can run the same session again on two
// builds of the program in the same folders and compare what each leaves. Keeping a
// session never changes it: the home is only read, and a session run as a user who cannot
// write the folder (a test of another user's files) is run all the same, not kept.
std::string json_text(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Copies a session's folder as it stands: files, folders, links as links, and named pipes
// made anew (a pipe is never opened, which would wait for a writer). What cannot be copied
// is added to `failed`.
void copy_kept_tree(const fs::path& from, const fs::path& to, std::string& failed) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(from, ec);
  if (ec) {
    failed += from.string() + ": " + ec.message() + "\n";
    return;
  }
  if (fs::is_symlink(st)) {
    fs::copy_symlink(from, to, ec);
  } else if (fs::is_directory(st)) {
    fs::create_directories(to, ec);
    if (!ec) {
      for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        copy_kept_tree(it->path(), to / it->path().filename(), failed);
    }
    if (!ec) fs::permissions(to, st.permissions(), ec);
  } else if (fs::is_fifo(st)) {
    if (::mkfifo(to.c_str(), static_cast<mode_t>(st.permissions())) != 0)
      ec = std::error_code(errno, std::generic_category());
  } else if (fs::is_regular_file(st)) {
    fs::copy_file(from, to, ec);
  } else {
    failed += from.string() + ": neither a file, a folder, a link nor a pipe\n";
    return;
  }
  if (ec) failed += from.string() + ": " + ec.message() + "\n";
}

void keep_road(const char* dir, const fs::path& home, const fs::path& start,
               const std::vector<std::string>& args, const SessionLimits& limits) {
  static int count = 0;
  // The suite runs each test as a process of its own, named by its filter.
  std::string test = "unknown";
  {
    const std::string cmdline = read_file("/proc/self/cmdline");
    const std::string flag = "--gtest_filter=";
    for (std::size_t at = 0; at < cmdline.size();) {
      const std::size_t end = std::min(cmdline.find('\0', at), cmdline.size());
      if (cmdline.compare(at, flag.size(), flag) == 0)
        test = cmdline.substr(at + flag.size(), end - at - flag.size());
      at = end + 1;
    }
  }
  const std::string name = std::to_string(::getpid()) + "-" + std::to_string(++count);
  const fs::path at = fs::path(dir) / name;
  // A session that cannot be kept whole is named in the folder, so that the comparison
  // counts it rather than leaving it out unseen.
  const auto unkept = [&](const std::string& why) {
    std::ofstream(fs::path(dir) / ("unkept-" + name + ".txt"), std::ios::binary) << test << "\n"
                                                                                 << why << "\n";
  };
  std::error_code ec;
  if (!fs::create_directories(at, ec) || ec) return unkept("its folder could not be made: " + ec.message());
  std::string failed;
  const fs::path h = fs::weakly_canonical(home), s = fs::weakly_canonical(start);
  const bool start_in_home = s.string().rfind(h.string(), 0) == 0;
  copy_kept_tree(home, at / "home", failed);
  if (!start_in_home) copy_kept_tree(start, at / "start", failed);
  if (!failed.empty()) {
    fs::remove_all(at, ec);
    return unkept(failed);
  }
  std::string meta = "{\"test\": " + json_text(test) + ", \"home\": " + json_text(h.string()) +
                     ", \"start\": " + json_text(s.string()) +
                     ", \"start_in_home\": " + (start_in_home ? "true" : "false") + ", \"args\": [";
  for (std::size_t i = 0; i < args.size(); ++i) meta += (i ? ", " : "") + json_text(args[i]);
  meta += "], \"seconds\": " + std::to_string(limits.seconds) +
          ", \"memory\": " + std::to_string(limits.memory) +
          ", \"file_size\": " + std::to_string(limits.file_size) +
          ", \"full_disk\": " + (limits.full_disk ? "true" : "false") + "}\n";
  std::ofstream(at / "road.json", std::ios::binary) << meta;
}

void record_road(const fs::path& home, const fs::path& start, const std::vector<std::string>& args,
                 const SessionLimits& limits) {
  const char* dir = std::getenv("KALVORI_RECORD_ROADS");
  if (dir == nullptr || *dir == '\0') return;
  try {
    keep_road(dir, home, start, args, limits);
  } catch (const std::exception&) {
    // (A folder or path the session's user cannot reach: the session is not kept.)
  }
}

// What the session's folders hold: every regular file by path, with its size and a hash
// of its bytes, so that the files the session created or changed are told apart from the
// ones the test put there.
using FolderState = std::map<fs::path, std::pair<std::uintmax_t, std::size_t>>;

void take_folder_state(const fs::path& root, FolderState& state) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e) || e) continue;
    const std::string bytes = read_file(it->path());
    state[it->path()] = {bytes.size(), std::hash<std::string>{}(bytes)};
  }
}

// Files of kinds that hold no text: pictures, the printer's PDF files and sounds.
bool holds_no_text(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* kind : {".BMP", ".PNG", ".JPG", ".JPEG", ".GIF", ".PDF", ".WAV"})
    if (ext == kind) return true;
  return false;
}

// A text the backend wrote in UTF-8 (the screen, the transcript, the pages) in CP932, a
// broken Shift-JIS sequence (the replacement character there) as a byte that is no
// character, so that the check sees it as the program wrote it.
std::string program_bytes(const std::string& utf8_text) {
  static const std::string replacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = utf8_text.find(replacement); at != std::string::npos;
       at = utf8_text.find(replacement, from)) {
    out += sjis(utf8_text.substr(from, at - from)) + "\x80";
    from = at + replacement.size();
  }
  return out + sjis(utf8_text.substr(from));
}

// Each fault of a text the session made, as a failure of the test naming where it stands.
void expect_no_text_faults(const std::string& text, const QuotedTexts& quoted, const std::string& where,
                           std::vector<std::string>& faults) {
  for (const TextFault& f : text_faults(text, quoted)) {
    std::string hex;
    char buf[4];
    for (unsigned char c : f.shown) {
      std::snprintf(buf, sizeof buf, "%02X", c);
      hex += (hex.empty() ? "" : " ") + std::string(buf);
    }
    const std::string said = std::string("the session's ") + where + " shows a " + f.kind + " fault (\"" +
                             utf8(f.shown) + "\", bytes " + hex + ") in the line: " + utf8(f.line);
    faults.push_back(said);
    ADD_FAILURE() << said;
  }
}

// The texts the session was given: what the script types and every file put in place
// before it ran (a fixture, a job another session wrote; a file a dialog picks or the
// arguments name, wherever it stands), but for the runner's own script.
QuotedTexts given_texts(const std::vector<std::string>& script, const std::vector<std::string>& args,
                        const FolderState& before, const fs::path& script_file, const fs::path& start) {
  QuotedTexts quoted;
  for (const std::string& line : script) {
    for (const char* kind : {"answer ", "type "})
      if (line.rfind(kind, 0) == 0) quoted.add(sjis(line.substr(std::string(kind).size())));
    if (line.rfind("edit ", 0) == 0) quoted.add(read_file(start / line.substr(5)));
    // (A file a dialog picks may stand outside the session's folders.)
    if (line.rfind("dialog ", 0) == 0 && line != "dialog cancel") {
      std::error_code ec;
      const fs::path picked = start / line.substr(7);
      if (fs::is_regular_file(picked, ec) && !before.count(picked) && !holds_no_text(picked))
        quoted.add(read_file(picked));
    }
  }
  for (const std::string& arg : args) {
    std::error_code ec;
    if (fs::is_regular_file(start / arg, ec) && !before.count(start / arg))
      quoted.add(read_file(start / arg));
  }
  // (What the backend wrote for an earlier session in the same folders is UTF-8.)
  for (const auto& [path, state] : before) {
    if (path == script_file || holds_no_text(path)) continue;
    const std::string name = path.filename().string();
    const bool backend_output = path.parent_path() == script_file.parent_path() &&
                                (name == "screen.out" || name == "transcript.out" || name == "pages.out");
    quoted.add(backend_output ? program_bytes(read_file(path)) : read_file(path));
  }
  return quoted;
}

// The text files the session created or changed under the folders taken before it ran (up
// to a size a job's files reach), as texts the program stored.
void add_stored_texts(const std::vector<fs::path>& roots, const FolderState& before,
                      const std::vector<fs::path>& runner_files, QuotedTexts& quoted) {
  FolderState after;
  for (const fs::path& root : roots) take_folder_state(root, after);
  for (const auto& [path, state] : after) {
    const auto was = before.find(path);
    if (was != before.end() && was->second == state) continue;
    std::error_code ec;
    if (holds_no_text(path) || fs::file_size(path, ec) > (1u << 20) ||
        std::find(runner_files.begin(), runner_files.end(), path) != runner_files.end())
      continue;
    quoted.add_stored(read_file(path));
  }
}

// Every text file the session created or changed under the folders taken before it ran,
// but for one that holds the bytes of a fixture the script's outside programs wrote there
// ("edit FIXTURE": another program's file, given back as it wrote it).
void expect_whole_files(const std::vector<fs::path>& roots, const FolderState& before,
                        const std::vector<fs::path>& runner_files, const std::vector<std::string>& script,
                        const fs::path& start, const QuotedTexts& quoted, std::vector<std::string>& faults) {
  std::vector<std::string> fixtures;
  for (const std::string& line : script)
    if (line.rfind("edit ", 0) == 0) fixtures.push_back(read_file(start / line.substr(5)));
  FolderState after;
  for (const fs::path& root : roots) take_folder_state(root, after);
  for (const auto& [path, state] : after) {
    const auto was = before.find(path);
    if (was != before.end() && was->second == state) continue;
    if (holds_no_text(path) ||
        std::find(runner_files.begin(), runner_files.end(), path) != runner_files.end())
      continue;
    const std::string bytes = read_file(path);
    if (std::find(fixtures.begin(), fixtures.end(), bytes) != fixtures.end()) continue;
    expect_no_text_faults(
        bytes, quoted, std::string(was == before.end() ? "file " : "changed file ") + path.string(), faults);
  }
}

}  // namespace

std::size_t broken_sjis_at(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x80 || c == 0xA0 || c >= 0xFD) return i;
    if (!is_lead_byte(c)) continue;
    if (i + 1 >= bytes.size()) return i;
    const auto t = static_cast<unsigned char>(bytes[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return i;
    ++i;
  }
  return std::string_view::npos;
}

SessionResult run_session(const std::vector<std::string>& script, const TempDir& home, const fs::path& start,
                          const std::vector<std::string>& args, SessionLimits limits) {
  return run_session_in(script, home.path(), start, args, limits);
}

SessionResult run_session_in(const std::vector<std::string>& script, const fs::path& home,
                             const fs::path& start, const std::vector<std::string>& args,
                             SessionLimits limits) {
  SessionResult r;
  fs::path script_file = home / "session.script";
  std::string text;
  for (const std::string& line : script) text += line + "\n";
  write_file(script_file, text);
  record_road(home, start, args, limits);
  fs::path screen = home / "screen.out", transcript = home / "transcript.out", err = home / "stderr.out",
           pages = home / "pages.out";
  std::vector<fs::path> roots{home};
  {
    std::error_code ec;
    const fs::path h = fs::weakly_canonical(home, ec), st = fs::weakly_canonical(start, ec);
    if (st.string().rfind(h.string(), 0) != 0) roots.push_back(start);
  }
  FolderState before;
  for (const fs::path& root : roots) take_folder_state(root, before);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(start.c_str()) != 0) _exit(120);
    if (limits.seconds > 0) {
      const rlimit cpu{limits.seconds, limits.seconds + 1};
      ::setrlimit(RLIMIT_CPU, &cpu);
      ::alarm(limits.seconds * kWallClockFactor);
    }
#if !defined(__SANITIZE_ADDRESS__)
    if (limits.memory > 0) {
      const rlimit bound{limits.memory, limits.memory};
      ::setrlimit(RLIMIT_AS, &bound);
    }
#endif
    if (limits.file_size > 0) {
      const rlimit bound{limits.file_size, limits.file_size};
      ::setrlimit(RLIMIT_FSIZE, &bound);
      if (limits.full_disk) ::signal(SIGXFSZ, SIG_IGN);
    }
    FILE* e = std::freopen(err.c_str(), "w", stderr);
    (void)e;
    std::vector<std::string> argv_s = {KALVORI_BINARY, "--headless",        "--script", script_file.string(),
                                       "--home",       home.string(),       "--screen", screen.string(),
                                       "--transcript", transcript.string(), "--pages",  pages.string()};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(KALVORI_BINARY, argv.data());
    _exit(121);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.screen = sjis(read_file(screen));
  r.transcript = sjis(read_file(transcript));
  r.stderr_text = read_file(err);
  r.pages = sjis(read_file(pages));
  // The screen, the transcript, the printed pages and every text file the session left
  // are held to whole characters and figures of the one rule.
  QuotedTexts quoted = given_texts(script, args, before, script_file, start);
  // (The names and codes the program stored in the files it left are looked for cut too.)
  add_stored_texts(roots, before, {script_file, screen, transcript, err, pages}, quoted);
  expect_no_text_faults(program_bytes(read_file(screen)), quoted, "screen", r.text_faults);
  expect_no_text_faults(program_bytes(read_file(transcript)), quoted, "transcript", r.text_faults);
  expect_no_text_faults(program_bytes(read_file(pages)), quoted, "printed pages", r.text_faults);
  expect_whole_files(roots, before, {script_file, screen, transcript, err, pages}, script, start, quoted,
                     r.text_faults);
  return r;
}

SavedPoints saved_points(const std::string& file) {
  SavedPoints m;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    SavedXyz p;
    if (words >> name >> p.x >> p.y >> p.z) m[name] = p;
  }
  return m;
}

std::vector<std::string> field_book_read_and_saved(const std::string& book) {
  return {"answer 10", "answer 6", "answer 2",       "dialog " + book, "answer 2", "answer 2",
          "answer 1",  "answer",   "answer",         "answer",         "answer",   "answer 5",
          "answer 4",  "answer 1", "dialog out.PRN", "answer",         "answer"};
}

std::vector<int> vertex_points(const std::filesystem::path& sen) {
  std::vector<int> out;
  std::istringstream in(read_file(sen));
  std::string line;
  while (std::getline(in, line))
    if (line.size() > 6 && line[0] == '\'') out.push_back(std::stoi(line.substr(1, 5)));
  return out;
}

}  // namespace kal::test
