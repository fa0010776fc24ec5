// What a backend (headless or desktop) supplies to the platform layer.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/sjis.h"
#include "platform/surface.h"

namespace kal {

class Platform;

struct FileDialogRequest {
  bool save = false;
  Sjis title;             // "ﾌｧｲﾙ読込" / "ﾌｧｲﾙ書込"
  Sjis extension;         // the kind offered first, with its dot (".PRN")
  Sjis folder;            // where the dialog starts (native path, CP932)
  Sjis proposed;          // the proposed file name
  bool programs = false;  // a program to run is chosen (".EXE")
};

// The buttons and the icon of a message box; the answer is 0 for OK, 1 for Cancel.
enum class BoxKind {
  Notice,    // OK alone, information icon: any way of closing the box is OK
  Question,  // OK and Cancel, question mark: Esc or closing the box is Cancel
  Confirm,   // OK and Cancel, information icon: Esc or closing the box is Cancel
};

struct PrintedPage {
  std::vector<DrawOp> ops;  // in 0.1 mm of the page
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Bound once by the Platform that uses this backend.
  virtual void attach(Platform& pf) = 0;

  // Process window messages: painting, moving, input (recorded, never dispatched).
  virtual void pump() = 0;
  // A prompt found no key and waits for the user: the desktop backend processes window
  // messages until the program has something to see (a key, a click, a movement, a close
  // request, a pending event); the headless one advances its clock by one pass (10 ms)
  // and hands over the next script action.
  virtual void idle_pass() = 0;
  // A loop with work of its own between keys (reading an instrument) found no key: one
  // short pass (10 ms) with window messages processed, whatever happens meanwhile.
  virtual void reading_pass() { idle_pass(); }
  // The program waits on a device (a serial line): window messages are processed. The
  // headless backend hands over its next script action here only when it is a function
  // key or a close request, the events that may break into such a wait.
  virtual void device_wait_pass() { pump(); }
  // The program waits at most `ms` for a device's file descriptor to be ready (`events`
  // as poll() takes them) and may be back earlier; device_wait_pass follows. By default
  // the device is looked at again after 10 ms; the desktop backend sleeps until the device
  // is ready, the time is up or the user acts.
  virtual void wait_on_device(int fd, short events, int ms);
  // The next key byte typed into the main window, or -1; never waits.
  virtual int read_key() = 0;
  // Mouse state by code: 0 x, 1 y (own units, last position over that window),
  // 14 wheel since the last query (main window).
  virtual double mouse_state(Win w, int code) = 0;

  // Windows.
  virtual void set_caption(Win w, const Sjis& text) = 0;
  virtual Sjis caption(Win w) const = 0;
  virtual void show_window(Win w, bool on) = 0;
  virtual void maximize(Win w) = 0;
  virtual void restore(Win w) = 0;
  virtual void minimize(Win w) = 0;
  virtual bool is_minimized(Win w) const = 0;
  virtual void activate(Win w) = 0;
  virtual void set_topmost(Win w, bool on) = 0;
  virtual void move_window(Win w, double left, double top) = 0;
  virtual void resize_window(Win w, double outer_width, double outer_height) = 0;
  virtual double client_width(Win w) const = 0;
  virtual double client_height(Win w) const = 0;
  virtual double window_width(Win w) const = 0;
  virtual double window_height(Win w) const = 0;
  virtual void set_mouse_pointer(Win w, int shape) = 0;
  // The program's mouse correction: reported view rows are divided by it.
  virtual void set_pointer_row_scale(double m) = 0;

  // Drawing into the view, the navigator, or (Win::Main) nothing.
  virtual void draw(Win w, const DrawOp& op) = 0;
  // The text window buffer changed.
  virtual void text_changed() {}

  // Modal calls.
  virtual int message_box(const Sjis& text, const Sjis& title, BoxKind kind) = 0;  // 0 OK, 1 Cancel
  virtual Sjis file_dialog(const FileDialogRequest& rq) = 0;                       // "" when cancelled
  virtual bool print_dialog() = 0;
  // The file the print dialog last confirmed prints into (its own "print to file"), or ""
  // when it prints to a printer.
  virtual Sjis print_file() const { return {}; }
  // The printable area of the chosen printer's page in millimetres (A4 by default).
  virtual void printable_area_mm(double& width, double& height) {
    width = 190;
    height = 277;
  }

  // Outside programs: an argument vector, never a shell. The program and its arguments
  // are Shift-JIS, as the program holds names; the backend converts them for the system.
  // 0 started (and ended when waited for), 63 not found, 27 failed otherwise.
  virtual int run_program(const Sjis& program, const std::vector<Sjis>& args, bool wait) = 0;
  virtual void sound(const Sjis& file_name) = 0;
  // A printed page reaches the backend as it is drawn: begun, then each drawing call in
  // 0.1 mm of the page, then ended. Nothing of a page is held on the way.
  virtual void begin_print_page() = 0;
  virtual void print_op(const DrawOp& op) = 0;
  virtual void end_print_page() = 0;
  // The pages sent since the last end form one document (one print job, one PDF file).
  // Gives the PDF file written, or "" when the pages went to a printer.
  virtual Sjis end_print_job() { return ""; }
  // Whether a print's PDF file may be written under a name (the program's write gate):
  // a name refused is passed over as one taken. Set by the program; none: every name.
  std::function<bool(const Sjis& path)> may_write_pdf;
  // The folder in which the PDF files of the following print jobs are written (the job's
  // folder); "" for the current folder.
  virtual void set_print_folder(const Sjis& /*folder*/) {}
  // The job in progress is abandoned: what was sent of it is not printed.
  virtual void abort_print_job() {}
  // The next job goes to the system's default printer, not to the one last chosen in the
  // print dialog.
  virtual void use_default_printer() {}
  // Width of a text on the printer in 0.1 mm, in the face and size given. The default is
  // a fixed metric (a one-byte character half the size wide, a double-byte one the whole
  // size), so that layouts do not depend on installed fonts.
  virtual double printer_text_width(const Sjis& face, double points, const Sjis& text);
  // The window's picture printed on a page of its own; gives the PDF file written, or ""
  // when the page went to a printer.
  virtual Sjis hard_copy(Win w) = 0;

  // Time.
  virtual void pause(int units_10ms) = 0;  // no window messages
  virtual std::uint32_t time_of_day_ms() = 0;
  virtual std::tm local_time() = 0;
};

}  // namespace kal
