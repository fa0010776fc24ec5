// The scripted backend: a virtual clock and virtual windows, driven by a session script.
#pragma once
#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window_geometry.h"

namespace kal {

class HeadlessBackend : public Backend {
 public:
  // Script lines (UTF-8). An empty script makes every wait end the run.
  explicit HeadlessBackend(std::vector<std::string> script_lines = {});
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;
  static std::vector<std::string> read_script(const std::string& path, bool* ok);

  void attach(Platform& pf) override;
  void pump() override;
  void idle_pass() override;
  void device_wait_pass() override;
  int read_key() override;
  double mouse_state(Win w, int code) override;

  void set_caption(Win w, const Sjis& text) override { win(w).caption = text; }
  Sjis caption(Win w) const override { return win(w).caption; }
  void show_window(Win w, bool on) override { win(w).shown = on; }
  void maximize(Win w) override;
  void restore(Win w) override;
  void minimize(Win w) override { win(w).minimized = true; }
  bool is_minimized(Win w) const override { return win(w).minimized; }
  void activate(Win w) override { active_ = w; }
  void set_topmost(Win w, bool on) override { win(w).topmost = on; }
  void move_window(Win w, double left, double top) override;
  void resize_window(Win w, double outer_width, double outer_height) override;
  double client_width(Win w) const override;
  double client_height(Win w) const override;
  double window_width(Win w) const override;
  double window_height(Win w) const override;
  void set_mouse_pointer(Win w, int shape) override { win(w).pointer = shape; }
  void set_pointer_row_scale(double m) override { row_scale_ = m; }

  // Records the operation when drawing calls are kept (see keep_drawing); else does
  // nothing. One that starts at the current graphics point is recorded with that point in
  // x1, y1; texts advance it by a fixed metric (a one-byte character half the font size
  // wide, a double-byte one the whole size), so layouts are reproducible.
  void draw(Win w, const DrawOp& op) override;
  // Whether the windows' drawing calls are kept for ops() (off unless asked: a session
  // that nobody inspects pays neither the time nor the memory for them).
  void keep_drawing(bool on) { keep_drawing_ = on; }
  // The drawing calls a window was given since the start, kept or not.
  std::size_t draw_calls(Win w) const { return win(w).draw_calls; }

  int message_box(const Sjis& text, const Sjis& title, BoxKind kind) override;
  Sjis file_dialog(const FileDialogRequest& rq) override;
  bool print_dialog() override;
  Sjis print_file() const override { return print_file_; }
  int run_program(const Sjis& program, const std::vector<Sjis>& args, bool wait) override;
  void sound(const Sjis& file_name) override;
  void begin_print_page() override;
  void print_op(const DrawOp& op) override;
  void end_print_page() override;
  Sjis end_print_job() override;
  void abort_print_job() override;
  Sjis hard_copy(Win w) override;

  void pause(int units_10ms) override { clock_ms_ += 10LL * units_10ms; }
  std::uint32_t time_of_day_ms() override;
  std::tm local_time() override;

  // What the run leaves for people and tests.
  std::string screen_dump() const;                               // 39 rows, UTF-8
  const std::string& transcript() const { return transcript_; }  // UTF-8
  const std::vector<DrawOp>& ops(Win w) const { return win(w).ops; }
  std::size_t pages_printed() const { return pages_; }
  // Whether the printed pages are kept for printed_pages() (off unless asked, like the
  // drawing calls: a print nobody reads holds none of its pages).
  void keep_pages(bool on) { keep_pages_ = on; }
  // The pages of the jobs that went to the printer while they were kept (an abandoned
  // job's pages are dropped).
  const std::vector<PrintedPage>& printed_pages() const { return printed_; }
  // The same pages as text, written to `path` as they are printed: one line per page and
  // one per drawing call, with positions and sizes in millimetres. A page of a whole job
  // is never held in memory; an abandoned job's pages are taken out of the file again.
  // False when the file cannot be written.
  bool log_pages_to(const std::string& path);
  // Ends the page log (a page still open when the run ends is left out); false when
  // writing it failed.
  bool finish_page_log();
  // Window order and outer position (own units) as the program left them.
  bool topmost(Win w) const { return win(w).topmost; }
  double window_left(Win w) const { return win(w).left * units_per_px(w); }
  double window_top(Win w) const { return win(w).top * units_per_px(w); }
  void note(const std::string& utf8_line);  // a line of its own in the transcript

  // Pixels of the virtual screen; one window frame is 8 px wider and 30 px taller.
  static constexpr double kScreenW = WindowGeometry::kScreenW, kScreenH = WindowGeometry::kScreenH,
                          kFrameW = WindowGeometry::kFrameW, kFrameH = WindowGeometry::kFrameH;
  static double units_per_px(Win w) { return WindowGeometry::units_per_px(w); }

 private:
  struct Window : WindowGeometry {
    Sjis caption;
    bool shown = false, topmost = false;
    double mouse_x = 0, mouse_y = 0;  // own units
    int pointer = 0;
    std::vector<DrawOp> ops;
    std::size_t draw_calls = 0;
    double cur_x = 0, cur_y = 0;  // the current graphics point
    double font_points = 9;
  };
  Window& win(Win w) { return windows_[static_cast<int>(w)]; }
  const Window& win(Win w) const { return windows_[static_cast<int>(w)]; }
  void record(Win w, Window& ww, const DrawOp& op);
  bool next_action();  // false when the script is used up
  [[noreturn]] void script_fault(const std::string& why);
  // A `fault kill N` or `fault full N` line: the file layer's calls counted from here on,
  // the N-th stopping the run as a crash would or failing as on a full disk.
  void arm_fault(const std::string& line);
  std::string take_modal(const std::string& kind);
  int run_for_real(const std::string& program, const std::vector<std::string>& args);

  Platform* pf_ = nullptr;
  std::vector<std::string> script_;
  std::size_t next_line_ = 0;
  std::deque<int> keys_;
  std::deque<std::string> modal_answers_;
  Sjis print_file_;  // the file a "print file PATH" answer named
  std::string pending_edit_;
  bool execute_next_ = false;         // the next waited outside program really runs
  std::vector<int> pending_buttons_;  // events recorded at the next idle pass
  int wheel_ = 0;
  Win active_ = Win::Main;
  std::array<Window, 3> windows_;
  bool keep_drawing_ = false;
  long long clock_ms_ = 0;
  double row_scale_ = 1;
  std::string transcript_;
  std::size_t pages_ = 0;
  bool keep_pages_ = false;
  std::vector<PrintedPage> printed_;
  std::size_t job_first_page_ = 0;  // index in printed_ of the open job's first page
  bool in_page_ = false;
  PrintedPage open_page_;  // while pages are kept
  std::string page_note_;  // the open page's texts, for the transcript
  // The page log: the file, its pages so far, and where the open job's and the open
  // page's lines begin in it.
  std::FILE* page_log_ = nullptr;
  bool page_log_failed_ = false;
  std::size_t logged_pages_ = 0, job_first_logged_page_ = 0;
  long job_log_start_ = 0, page_log_start_ = 0;
};

}  // namespace kal
