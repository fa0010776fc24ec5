#include "platform/headless/headless_backend.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "file_native.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace kal {

namespace {

std::string trim_ws(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

int key_code(const std::string& name) {
  static const std::map<std::string, int> codes = {
      {"Enter", 13},  {"Esc", 27},  {"Backspace", 8}, {"Tab", 9},   {"Delete", 127},
      {"Insert", 18}, {"Home", 11}, {"End", 21},      {"PgUp", 19}, {"PgDn", 20},
      {"Up", 30},     {"Down", 31}, {"Left", 29},     {"Right", 28}};
  auto it = codes.find(name);
  return it == codes.end() ? -1 : it->second;
}

bool parse_window(const std::string& name, Win& w) {
  if (name == "main") w = Win::Main;
  else if (name == "view") w = Win::View;
  else if (name == "nav") w = Win::Nav;
  else return false;
  return true;
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<std::string> script_lines) : script_(std::move(script_lines)) {
  // The main window starts at the top left with room for the 39 text rows.
  Window& m = win(Win::Main);
  m.outer_w = 512;
  m.outer_h = 39 * 18 + kFrameH;
  Window& v = win(Win::View);
  v.left = 512;
  v.outer_w = kScreenW - 512;
  v.outer_h = kScreenH;
  Window& n = win(Win::Nav);
  n.top = 39 * 18 + kFrameH;
  n.outer_w = 512;
  n.outer_h = kScreenH - n.top;
}

std::vector<std::string> HeadlessBackend::read_script(const std::string& path, bool* ok) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void HeadlessBackend::attach(Platform& pf) {
  pf_ = &pf;
  // A lead byte that ends an output is converted with the byte the next output starts with:
  // a character put on the screen a byte at a time is one character here too.
  pf.screen.on_output = [this, held = std::string()](std::string_view bytes) mutable {
    std::string text = held + std::string(bytes);
    held.clear();
    if (!text.empty() && is_lead_byte(static_cast<unsigned char>(text.back())) &&
        !is_trail_position(text, text.size() - 1)) {
      held = text.substr(text.size() - 1);
      text.pop_back();
    }
    transcript_ += sjis_to_utf8(text);
  };
  // A serial port opened as a channel is noted with the name the program gives it, so
  // that a session tells a failure of the device from others of the same number.
  pf.files.open_device = [this, open = pf.files.open_device](const Sjis& name, std::source_location at) {
    note("serial " + sjis_to_utf8(name));
    return open(name, at);
  };
}

void HeadlessBackend::note(const std::string& utf8_line) {
  if (!transcript_.empty() && transcript_.back() != '\n') transcript_ += "\n";
  transcript_ += "[" + utf8_line + "]\n";
}

void HeadlessBackend::pump() {}

[[noreturn]] void HeadlessBackend::script_fault(const std::string& why) {
  std::cerr << "kalvori: script: " << why << "\n";
  note("script: " + why);
  throw EndProgram{3, true};
}

std::string HeadlessBackend::take_modal(const std::string& kind) {
  auto matches = [&](const std::string& line) { return line.rfind(kind + " ", 0) == 0 || line == kind; };
  for (auto it = modal_answers_.begin(); it != modal_answers_.end(); ++it) {
    if (matches(*it)) {
      std::string a = trim_ws(it->substr(kind.size()));
      modal_answers_.erase(it);
      return a;
    }
  }
  // Look ahead past comments for the next action.
  while (next_line_ < script_.size()) {
    std::string line = trim_ws(script_[next_line_]);
    if (line.empty() || line[0] == '#') {
      ++next_line_;
      continue;
    }
    if (matches(line)) {
      ++next_line_;
      return trim_ws(line.substr(kind.size()));
    }
    if (line.rfind("fault ", 0) == 0) {
      ++next_line_;
      arm_fault(line);
      continue;
    }
    break;
  }
  script_fault("the program shows a " + kind + " but the script has no '" + kind + "' line here");
}

bool HeadlessBackend::next_action() {
  while (next_line_ < script_.size()) {
    std::string line = trim_ws(script_[next_line_]);
    // `answer` and `type` keep the text as written after one blank.
    std::string raw = script_[next_line_];
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ++next_line_;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    auto text_after_verb = [&]() {
      std::size_t p = raw.find(verb);
      std::string t = raw.substr(p + verb.size());
      if (!t.empty() && t[0] == ' ') t.erase(0, 1);
      return t;
    };
    if (verb == "answer" || verb == "type") {
      bool ok = true;
      Sjis bytes = utf8_to_sjis(text_after_verb(), &ok);
      if (!ok) script_fault("text with no Shift-JIS form: " + line);
      for (unsigned char c : bytes) keys_.push_back(c);
      if (verb == "answer") keys_.push_back(13);
      return true;
    }
    if (verb == "key") {
      std::string name;
      in >> name;
      if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int n = std::stoi(name.substr(1));
        if (n < 1 || n > 12) script_fault("no such key: " + name);
        pf_->rt.record_function_key(n);
        return true;
      }
      if (name == "Ctrl+C") {
        pf_->rt.record_ctrl_c();
        return true;
      }
      int code = key_code(name);
      if (code < 0) script_fault("no such key: " + name);
      keys_.push_back(code);
      return true;
    }
    if (verb == "click" || verb == "rclick" || verb == "mclick" || verb == "move" || verb == "press" ||
        verb == "release" || verb == "wheel") {
      std::string wname;
      in >> wname;
      Win w;
      if (!parse_window(wname, w)) script_fault("no such window: " + line);
      std::string button;
      if (verb == "press" || verb == "release") in >> button;
      double x = 0, y = 0;
      if (!(in >> x >> y)) script_fault("a position is missing: " + line);
      Window& ww = win(w);
      ww.mouse_x = x;
      ww.mouse_y = y;
      if (w == Win::View || w == Win::Main) pf_->rt.record_mouse_event(1);
      int down = 2;
      if (verb == "rclick" || button == "right") down = 4;
      if (verb == "mclick" || button == "middle") down = 6;
      if (verb == "click" || verb == "rclick" || verb == "mclick") {
        pending_buttons_ = {down, down + 1};  // after one waiting pass
      } else if (verb == "press") {
        pf_->rt.record_mouse_event(down);
      } else if (verb == "release") {
        pf_->rt.record_mouse_event(down + 1);
      } else if (verb == "wheel") {
        int notches = 0;
        in >> notches;
        wheel_ += notches;
        pf_->rt.record_mouse_event(11);
      }
      return true;
    }
    if (verb == "close") {
      std::string wname;
      in >> wname;
      Win w;
      if (!parse_window(wname, w)) script_fault("no such window: " + line);
      pf_->rt.record_close(w);
      return true;
    }
    if (verb == "dialog" || verb == "msgbox" || verb == "print") {
      // An answer given ahead of its modal call waits for it.
      modal_answers_.push_back(line);
      return true;
    }
    if (verb == "drop") {
      // "drop answers": the window answers given ahead that no window has taken are
      // forgotten, so that the answers after it meet the windows that follow.
      std::string what;
      in >> what;
      if (what != "answers") script_fault("drop takes answers: " + line);
      modal_answers_.clear();
      continue;
    }
    if (verb == "edit") {
      pending_edit_ = trim_ws(line.substr(4));
      continue;
    }
    if (verb == "execute") {
      execute_next_ = true;
      continue;
    }
    if (verb == "fault") {
      arm_fault(line);
      continue;
    }
    script_fault("unknown action: " + line);
  }
  return false;
}

void HeadlessBackend::arm_fault(const std::string& line) {
  std::istringstream in(line);
  std::string verb, what;
  long long n = 0;
  in >> verb >> what >> n;
  if ((what != "kill" && what != "full") || n < 1) script_fault("fault takes kill N or full N: " + line);
  pf_->files.fault_at_call_for_test(static_cast<std::uint64_t>(n),
                                    what == "kill" ? Files::CallFault::Kill : Files::CallFault::DiskFull);
}

void HeadlessBackend::idle_pass() {
  clock_ms_ += 10;
  if (!keys_.empty()) return;
  if (!pending_buttons_.empty()) {
    for (int e : pending_buttons_) pf_->rt.record_mouse_event(e);
    pending_buttons_.clear();
    return;
  }
  if (pf_->rt.pending_count() > 0) return;
  if (!next_action()) throw EndProgram{0, true};
}

void HeadlessBackend::device_wait_pass() {
  if (!keys_.empty() || pf_->rt.pending_count() > 0) return;
  for (std::size_t i = next_line_; i < script_.size(); ++i) {
    std::string line = trim_ws(script_[i]);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("key F", 0) == 0 || line.rfind("close ", 0) == 0 || line == "key Ctrl+C") next_action();
    return;
  }
}

int HeadlessBackend::read_key() {
  if (keys_.empty()) return -1;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

double HeadlessBackend::mouse_state(Win w, int code) {
  if (code == 0) return win(w).mouse_x;
  if (code == 1) return w == Win::View ? win(w).mouse_y / row_scale_ : win(w).mouse_y;
  if (code == 14) {
    int v = wheel_;
    wheel_ = 0;
    return v;
  }
  throw_error(5);
}

void HeadlessBackend::maximize(Win w) { win(w).maximize(); }
void HeadlessBackend::restore(Win w) { win(w).restore(); }
void HeadlessBackend::move_window(Win w, double left, double top) { win(w).move(w, left, top); }
void HeadlessBackend::resize_window(Win w, double outer_width, double outer_height) {
  win(w).resize(w, outer_width, outer_height);
}
double HeadlessBackend::client_width(Win w) const { return win(w).client_width(w); }
double HeadlessBackend::client_height(Win w) const { return win(w).client_height(w); }
double HeadlessBackend::window_width(Win w) const { return win(w).window_width(w); }
double HeadlessBackend::window_height(Win w) const { return win(w).window_height(w); }

void HeadlessBackend::draw(Win w, const DrawOp& op) {
  Window& ww = win(w);
  ++ww.draw_calls;
  if (keep_drawing_) record(w, ww, op);
}

// Kept apart from draw, so that a call that is only counted costs no more than that.
void HeadlessBackend::record(Win w, Window& ww, const DrawOp& op) {
  if (op.kind == DrawOp::Clear) {
    ww.ops.clear();
    ww.cur_x = ww.cur_y = 0;
  }
  DrawOp rec = op;
  if (op.follow) {
    rec.x1 = ww.cur_x;
    rec.y1 = ww.cur_y;
    rec.follow = false;
  }
  // One point of the font in the window's units (0.1 mm, 0.01 inch or a pixel).
  const double unit_per_point = w == Win::View ? 254.0 / 72 : w == Win::Nav ? 100.0 / 72 : 96.0 / 72;
  switch (op.kind) {
    case DrawOp::Point:
    case DrawOp::Circle:
      ww.cur_x = rec.x1;
      ww.cur_y = rec.y1;
      break;
    case DrawOp::Line:
    case DrawOp::Box:
    case DrawOp::FilledBox:
      ww.cur_x = rec.x2;
      ww.cur_y = rec.y2;
      break;
    case DrawOp::Text:
    case DrawOp::GraphicText: {
      ww.cur_x = rec.x1 + fixed_text_width(ww.font_points * unit_per_point, op.text);
      ww.cur_y = rec.y1;
      break;
    }
    case DrawOp::FontSize:
      if (op.r > 0) ww.font_points = op.r;
      break;
    default:
      break;
  }
  if (ww.ops.size() < 400000) ww.ops.push_back(std::move(rec));
}

int HeadlessBackend::message_box(const Sjis& text, const Sjis& title, BoxKind kind) {
  // A box that offers Cancel is marked with its icon: "(?)" the question mark, "(i)" the
  // information icon. A notice (OK alone, information icon) has no mark.
  const char* mark = kind == BoxKind::Question ? " (?)" : kind == BoxKind::Confirm ? " (i)" : "";
  note("msgbox " + sjis_to_utf8(title) + ": " + sjis_to_utf8(text) + mark);
  std::string a = take_modal("msgbox");
  if (a == "ok") return 0;
  if (a == "cancel") return 1;
  script_fault("msgbox takes ok or cancel, not '" + a + "'");
}

namespace {

// A path of the script as the program names files: Shift-JIS, taken from the current
// folder when relative; none for a path with no Shift-JIS form.
std::optional<Sjis> script_path(Platform& pf, const std::string& a) {
  bool ok = true;
  Sjis path = utf8_to_sjis(a, &ok);
  if (!ok) return std::nullopt;
  if (path.empty() || path[0] != '/') {
    Sjis base = pf.files.current_folder();
    if (base.empty() || base.back() != '/') base += "/";
    path = base + path;
  }
  return path;
}

}  // namespace

Sjis HeadlessBackend::file_dialog(const FileDialogRequest& rq) {
  note("dialog " + sjis_to_utf8(rq.title) + " " + sjis_to_utf8(rq.proposed));
  std::string a = take_modal("dialog");
  if (a == "cancel") return "";
  const std::optional<Sjis> path = script_path(*pf_, a);
  if (!path) script_fault("a dialog path with no Shift-JIS form: " + a);
  return *path;
}

bool HeadlessBackend::print_dialog() {
  note("print dialog");
  std::string a = take_modal("print");
  print_file_.clear();
  if (a == "ok") return true;
  if (a == "cancel") return false;
  // "print file PATH": confirmed, printing into that file.
  if (a.rfind("file ", 0) == 0) {
    const std::optional<Sjis> path = script_path(*pf_, a.substr(5));
    if (!path) script_fault("a print file path with no Shift-JIS form: " + a);
    print_file_ = *path;
    note("print file " + sjis_to_utf8(print_file_));
    return true;
  }
  script_fault("print takes ok, cancel or file PATH, not '" + a + "'");
}

int HeadlessBackend::run_program(const Sjis& program_sjis, const std::vector<Sjis>& args_sjis, bool wait) {
  // The names as the system takes them.
  const std::string program = sjis_to_utf8(program_sjis);
  std::vector<std::string> args;
  for (const Sjis& a : args_sjis) args.push_back(sjis_to_utf8(a));
  std::string line = "run " + program;
  for (const auto& a : args) line += " \"" + a + "\"";
  if (wait) line += " (waited)";
  // A program named by its path must be there; one named alone stands for the desktop's.
  std::error_code ec;
  if (program.find('/') != std::string::npos &&
      !(std::filesystem::is_regular_file(program, ec) && ::access(program.c_str(), X_OK) == 0)) {
    note(line + " (not found)");
    return 63;
  }
  note(line);
  if (wait && execute_next_) {
    // The program really runs (an argument vector, no shell) in the current folder, and
    // the run waits for it.
    execute_next_ = false;
    return run_for_real(program, args);
  }
  if (wait && !pending_edit_.empty()) {
    // The user edits the file the program was started on.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(*it, ec)) {
        if (!native_files::copy_over(pending_edit_, *it))
          script_fault("edit fixture cannot be copied: " + pending_edit_);
        break;
      }
    }
    pending_edit_.clear();
  }
  return 0;
}

int HeadlessBackend::run_for_real(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv_s = {program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder = pf_ ? sjis_to_utf8(pf_->files.current_folder()) : "";
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return 63;
  int status = 0;
  waitpid(pid, &status, 0);
  return 0;
}

void HeadlessBackend::sound(const Sjis& file_name) { note("sound " + sjis_to_utf8(file_name)); }

namespace {

// One drawing call of a printed page as a line of the page log, in millimetres.
void append_page_log_line(std::string& out, const DrawOp& op) {
  char buf[160];
  auto mm = [](double v) { return v / 10; };
  switch (op.kind) {
    case DrawOp::Point:
      std::snprintf(buf, sizeof buf, "point %.2f %.2f c%d", mm(op.x1), mm(op.y1), op.colour);
      break;
    case DrawOp::Line:
      std::snprintf(buf, sizeof buf, "line %.2f %.2f %.2f %.2f c%d", mm(op.x1), mm(op.y1), mm(op.x2),
                    mm(op.y2), op.colour);
      break;
    case DrawOp::Box:
    case DrawOp::FilledBox:
      std::snprintf(buf, sizeof buf, "%s %.2f %.2f %.2f %.2f c%d", op.kind == DrawOp::Box ? "box" : "fill",
                    mm(op.x1), mm(op.y1), mm(op.x2), mm(op.y2), op.colour);
      break;
    case DrawOp::Circle:
      std::snprintf(buf, sizeof buf, "circle %.2f %.2f r%.2f %.4f %.4f c%d", mm(op.x1), mm(op.y1), mm(op.r),
                    op.start, op.end, op.colour);
      break;
    case DrawOp::Text:
      std::snprintf(buf, sizeof buf, "text %.2f %.2f c%d ", mm(op.x1), mm(op.y1), op.colour);
      break;
    case DrawOp::GraphicText:
      std::snprintf(buf, sizeof buf, "gtext %.2f %.2f c%d t%d ", mm(op.x1), mm(op.y1), op.colour, op.turn);
      break;
    case DrawOp::LineStyle:
      std::snprintf(buf, sizeof buf, "style %d", op.colour);
      break;
    case DrawOp::LineWidth:
      std::snprintf(buf, sizeof buf, "width %g", op.r);
      break;
    case DrawOp::FontSize:
      std::snprintf(buf, sizeof buf, "font %g ", op.r);
      break;
    default:
      std::snprintf(buf, sizeof buf, "op %d", static_cast<int>(op.kind));
      break;
  }
  out += buf;
  if (op.kind == DrawOp::Text || op.kind == DrawOp::GraphicText || op.kind == DrawOp::FontSize)
    out += sjis_to_utf8(op.text);
  out += "\n";
}

}  // namespace

HeadlessBackend::~HeadlessBackend() {
  if (page_log_) std::fclose(page_log_);
}

bool HeadlessBackend::log_pages_to(const std::string& path) {
  if (page_log_) std::fclose(page_log_);
  page_log_ = native_files::open_log(path);
  page_log_failed_ = page_log_ == nullptr;
  logged_pages_ = job_first_logged_page_ = 0;
  job_log_start_ = page_log_start_ = 0;
  return !page_log_failed_;
}

bool HeadlessBackend::finish_page_log() {
  if (!page_log_) return !page_log_failed_;
  // A page that never ended was never printed.
  if (in_page_) {
    if (!native_files::cut_log(page_log_, page_log_start_)) page_log_failed_ = true;
  }
  if (std::ferror(page_log_)) page_log_failed_ = true;
  if (std::fclose(page_log_) != 0) page_log_failed_ = true;
  page_log_ = nullptr;
  return !page_log_failed_;
}

void HeadlessBackend::begin_print_page() {
  in_page_ = true;
  page_note_.clear();
  if (page_log_) {
    page_log_start_ = std::ftell(page_log_);
    std::fprintf(page_log_, "page %zu\n", logged_pages_ + 1);
  }
  open_page_ = PrintedPage{};
}

void HeadlessBackend::print_op(const DrawOp& op) {
  if (op.kind == DrawOp::Text) page_note_ += "\n  " + sjis_to_utf8(op.text);
  if (page_log_) {
    std::string line;
    append_page_log_line(line, op);
    std::fwrite(line.data(), 1, line.size(), page_log_);
  }
  if (keep_pages_) open_page_.ops.push_back(op);
}

void HeadlessBackend::end_print_page() {
  if (!in_page_) return;
  in_page_ = false;
  ++pages_;
  note("page " + std::to_string(pages_) + page_note_);
  page_note_.clear();
  if (page_log_) ++logged_pages_;
  if (keep_pages_) printed_.push_back(std::move(open_page_));
  open_page_ = PrintedPage{};
}

Sjis HeadlessBackend::end_print_job() {
  note("print job ended");
  job_first_page_ = printed_.size();
  job_first_logged_page_ = logged_pages_;
  if (page_log_) job_log_start_ = std::ftell(page_log_);
  return "";  // the pages are recorded, no file is written
}

void HeadlessBackend::abort_print_job() {
  note("print job abandoned");
  in_page_ = false;
  page_note_.clear();
  open_page_ = PrintedPage{};
  printed_.resize(job_first_page_);
  if (page_log_) {
    // The job's lines are taken out of the file again.
    if (!native_files::cut_log(page_log_, job_log_start_)) page_log_failed_ = true;
    std::fseek(page_log_, job_log_start_, SEEK_SET);
    logged_pages_ = job_first_logged_page_;
  }
}

Sjis HeadlessBackend::hard_copy(Win w) {
  note(std::string("hard copy ") + (w == Win::View ? "view" : "window"));
  return "";
}

std::uint32_t HeadlessBackend::time_of_day_ms() {
  long long ms = 9LL * 3600 * 1000 + clock_ms_;
  return static_cast<std::uint32_t>(ms % (24LL * 3600 * 1000));
}

std::tm HeadlessBackend::local_time() {
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 0;
  start.tm_mday = 1;
  start.tm_hour = 9;
  std::time_t t = timegm(&start) + static_cast<std::time_t>(clock_ms_ / 1000);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

std::string HeadlessBackend::screen_dump() const {
  std::string out;
  for (int r = 0; r < TextScreen::kRows; ++r) {
    std::string row = pf_->screen.row_text(r);
    std::size_t end = row.find_last_not_of(' ');
    row = end == std::string::npos ? "" : row.substr(0, end + 1);
    out += sjis_to_utf8(row) + "\n";
  }
  return out;
}

}  // namespace kal
