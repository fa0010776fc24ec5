// The desktop backend: the text window MAINFORM, the dynamic view FORM2 and the
// navigator FORM3 as three real windows (Qt 6 Widgets).
//
// The program runs on the one thread that owns the windows. Window messages are
// processed only when the program pumps (at its safe points and waiting passes); the
// windows' event handlers record keys, mouse events and close requests for the program
// and never call it.
#pragma once
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/window_geometry.h"

class QWidget;
class QKeyEvent;
class QInputMethodEvent;
class QString;
class QPrinter;
class QPainter;
class QImage;
class QEventLoop;

namespace kal {

class TextWindow;
class GraphicsWindow;
struct SurfaceState;
class DialogsOnScreen;

// Opens the three windows and runs the program in them; the exit status of the run.
// Without a display it says so and returns 1.
int run_desktop(int argc, char** argv, const Folders& folders, const Sjis& command_line);
// Qt's own dialogs in Japanese (Debian's qt6-translations-l10n); false when missing.
// A QApplication must exist.
bool load_japanese_translations();
// Gives the run a private runtime folder when the session has none, as a desktop
// session would, so that Qt has no reason to complain at start.
void ensure_runtime_folder();

class QtBackend : public Backend {
 public:
  // A QApplication must exist.
  QtBackend();
  ~QtBackend() override;

  void attach(Platform& pf) override;
  void pump() override;
  void idle_pass() override;
  void reading_pass() override;
  void wait_on_device(int fd, short events, int ms) override;
  int read_key() override;
  double mouse_state(Win w, int code) override;

  void set_caption(Win w, const Sjis& text) override;
  Sjis caption(Win w) const override { return win(w).caption; }
  void show_window(Win w, bool on) override;
  void maximize(Win w) override;
  void restore(Win w) override;
  void minimize(Win w) override;
  bool is_minimized(Win w) const override;
  void activate(Win w) override;
  void set_topmost(Win w, bool on) override;
  void move_window(Win w, double left, double top) override;
  void resize_window(Win w, double outer_width, double outer_height) override;
  double client_width(Win w) const override;
  double client_height(Win w) const override;
  double window_width(Win w) const override;
  double window_height(Win w) const override;
  void set_mouse_pointer(Win w, int shape) override;
  void set_pointer_row_scale(double m) override { row_scale_ = m; }

  void draw(Win w, const DrawOp& op) override;
  void text_changed() override;

  int message_box(const Sjis& text, const Sjis& title, BoxKind kind) override;
  Sjis file_dialog(const FileDialogRequest& rq) override;
  bool print_dialog() override;
  Sjis print_file() const override;
  int run_program(const Sjis& program, const std::vector<Sjis>& args, bool wait) override;
  void sound(const Sjis& file_name) override;
  void begin_print_page() override;
  void print_op(const DrawOp& op) override;
  void end_print_page() override;
  Sjis end_print_job() override;
  void set_print_folder(const Sjis& folder) override { print_folder_ = folder; }
  void abort_print_job() override;
  void use_default_printer() override { printer_chosen_ = false; }
  void printable_area_mm(double& width, double& height) override;
  double printer_text_width(const Sjis& face, double points, const Sjis& text) override;
  Sjis hard_copy(Win w) override;

  void pause(int units_10ms) override;
  std::uint32_t time_of_day_ms() override;
  std::tm local_time() override;

  // The windows (for tests and screenshots).
  QWidget* widget(Win w) const;
  // What the view or the navigator shows: the client part of its kept picture.
  QImage picture(Win w) const;
  // The rule of activate(Win::Main): the program takes the keyboard back only from its
  // own windows, never from another application the user works in.
  static bool may_take_focus(bool application_active, bool already_active);
  // The file the next print job writes when no printer is set up ("" for a printer).
  QString pending_pdf_file() const;

  // Pixels of the screen the windows are laid out for when no screen can be measured;
  // one window frame is 8 px wider and 30 px taller.
  static constexpr double kScreenW = WindowGeometry::kScreenW, kScreenH = WindowGeometry::kScreenH,
                          kFrameW = WindowGeometry::kFrameW, kFrameH = WindowGeometry::kFrameH;
  static double units_per_px(Win w) { return WindowGeometry::units_per_px(w); }

  // Called by the windows' event handlers: they only record.
  void key_pressed(QKeyEvent* e);
  void text_committed(const QString& text);
  // An input method's event in any of the windows: the committed text goes to the
  // program; the text still being composed is drawn at the prompt in the text window.
  void input_method_event(QInputMethodEvent* e);
  void mouse_moved(Win w, double px, double py);
  void mouse_button(Win w, int event_number, double px, double py);
  void wheel_turned(Win w, int delta);
  void close_asked(Win w);
  void state_changed(Win w, bool minimized);
  // Paints the text buffer (the text window's paint handler).
  const TextScreen* screen() const { return pf_ ? &pf_->screen : nullptr; }

 private:
  struct Window : WindowGeometry {
    Sjis caption;
    bool caption_unset = true;
    bool shown = false, topmost = false;
    double mouse_x = 0, mouse_y = 0;  // pixels of the client area
    std::pair<int, int> inset;        // of the client area in the frame, when last placed
  };
  Window& win(Win w) { return windows_[static_cast<int>(w)]; }
  const Window& win(Win w) const { return windows_[static_cast<int>(w)]; }
  void apply_geometry(Win w);
  // Where the client area stands in the window's frame.
  std::pair<int, int> frame_inset(Win w) const;
  void fit_newly_framed_windows();
  // Takes the size and corner of the screen's work area for the windows.
  void measure_screen();
  void note_input();  // a key, click, movement or close request: a wait ends
  void push_bytes(const Sjis& bytes);
  Sjis pdf_file_name() const;
  // The PDF file the last job wrote, or "" when it went to a printer.
  Sjis written_pdf_file() const;
  bool ensure_printer();  // a device for a print without a dialog
  // The printer a job without a dialog goes to: the default one, else a PDF file on A4
  // with 10 mm margins.
  std::unique_ptr<QPrinter> default_printer() const;
  std::unique_ptr<QPainter> job_;  // the print job in progress, between its pages
  // The open page: the painter's state as its drawing calls left it, and its resolution
  // and printable size in device pixels.
  std::unique_ptr<SurfaceState> page_state_;
  double page_dpi_ = 1200;
  int page_width_ = 0, page_height_ = 0;

  Platform* pf_ = nullptr;
  std::array<Window, 3> windows_;
  std::unique_ptr<TextWindow> main_;
  std::unique_ptr<GraphicsWindow> view_, nav_;
  std::unique_ptr<DialogsOnScreen> dialogs_on_screen_;
  int screen_left_ = 0, screen_top_ = 0;  // the work area's corner on the screen
  std::unique_ptr<QPrinter> printer_;
  bool printer_chosen_ = false;       // by the print dialog
  bool dialog_file_pending_ = false;  // the file the dialog showed is still to be written
  Sjis print_folder_;                 // where PDF files go; "" for the current folder
  std::deque<int> keys_;
  int wheel_ = 0;
  double row_scale_ = 1;
  bool input_seen_ = false;          // since the waiting pass began
  QEventLoop* wait_loop_ = nullptr;  // a wait on a device in progress
};

}  // namespace kal
