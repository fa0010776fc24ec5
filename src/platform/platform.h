// The console-and-window layer as the program sees it: one object per running program.
#pragma once
#include <string>
#include <type_traits>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/serial_port.h"
#include "platform/sjis.h"
#include "platform/text_screen.h"

namespace kal {

// Separators of a print statement.
struct Zone {};
struct Nl {};
inline constexpr Zone zone{};
inline constexpr Nl nl{};

// Folders the program works in (native paths, CP932, each ending in "/").
struct Folders {
  Sjis home;     // KALVORI_HOME
  Sjis windows;  // home + "windows/"
  Sjis work;     // home + "work/" (or work-2/ ... for a second instance)
  Sjis program;  // the installed data folder
  Sjis start;    // the process's working directory at launch
  // Why the run took a work folder after the first: each folder passed over and why, told
  // at the start ("" when it took the first).
  Sjis work_passed_over;
};

Sjis number_to_string(double v);  // free-format number text, never in exponent form (number_text.h)

class Platform {
 public:
  explicit Platform(Backend& backend);
  ~Platform();

  Backend& be;
  Runtime rt;
  TextScreen screen;
  SerialPorts serial;  // before files: device channels close into it
  Files files;
  Printer printer{be};  // the printer object, with no device until one is chosen
  Folders folders;
  Sjis command_line;  // the raw command-line text (a path, possibly quoted)

  void safe_point() { rt.safe_point(); }

  // Print statements to the main window: text, numbers (number text + one blank),
  // zone, nl. A statement ends the line only where nl is given.
  template <class... Items>
  void print(const Items&... items) {
    safe_point();
    (print_item(items), ...);
  }
  template <class... Items>
  void fprint(int channel, const Items&... items) {
    safe_point();
    (fprint_item(channel, items), ...);
  }

  void locate(int col, int row) {
    safe_point();
    screen.locate(col, row);
  }
  void color(int text, int back = -1) { screen.set_color(text, back); }
  void cls() {
    safe_point();
    screen.clear();
  }

  // The key a double-byte character typed is: a value no byte has, so that no command
  // key is ever taken for one.
  static constexpr int kCharacterKey = 0x100;
  // The next key typed into the main window, or -1; it waits for no key. A double-byte
  // character is one key, kCharacterKey: its trail byte is taken with it (waited for
  // when it has not come yet), since a trail byte can read as a letter or a sign and must
  // never act as a key of its own. Any other key is its byte.
  int read_key();
  // The character of the key read last: its byte, or both bytes of a double-byte one.
  const Sjis& key_character() const { return key_character_; }
  void pause(int units_10ms) { be.pause(units_10ms); }

  // Graphics.
  void draw(Win w, const DrawOp& op) { be.draw(w, op); }

  // Outside programs: the name may be a program of programs.ini or a path.
  int message_box(const Sjis& text, const Sjis& title, BoxKind kind) {
    return be.message_box(text, title, kind);
  }

 private:
  void print_item(const char* s) { screen.put(s); }
  void print_item(const Sjis& s) { screen.put(s); }
  void print_item(std::string_view s) { screen.put(s); }
  void print_item(Zone) { screen.next_zone(); }
  void print_item(Nl) { screen.newline(); }
  template <class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
  void print_item(N v) {
    screen.put(number_to_string(static_cast<double>(v)) + " ");
  }

  void fprint_item(int ch, const char* s) { files.print(ch, s); }
  void fprint_item(int ch, const Sjis& s) { files.print(ch, s); }
  void fprint_item(int ch, std::string_view s) { files.print(ch, s); }
  void fprint_item(int ch, Zone) { files.next_zone(ch); }
  void fprint_item(int ch, Nl) { files.newline(ch); }
  template <class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
  void fprint_item(int ch, N v) {
    files.print(ch, number_to_string(static_cast<double>(v)) + " ");
  }

  Sjis key_character_;
};

// Lines of a long file gathered and handed to their channel a block at a time, so that
// a job of thousands of lines is not written line by line. What is gathered goes out at
// flush(); a program error in between abandons the job file anyway.
class OutputBlock {
 public:
  OutputBlock(Platform& pf, int channel) : pf_(pf), channel_(channel) { bytes_.reserve(kBlock + 256); }
  // A line with its line end (or any bytes).
  void add(std::string_view bytes) {
    bytes_ += bytes;
    added();
  }
  // The gathered bytes, for a line to be built at their end; added() once it is whole.
  Sjis& text() { return bytes_; }
  void added() {
    if (bytes_.size() >= kBlock) flush();
  }
  void flush() {
    if (bytes_.empty()) return;
    pf_.fprint(channel_, bytes_);
    bytes_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 16384;
  Platform& pf_;
  int channel_;
  Sjis bytes_;
};

}  // namespace kal
