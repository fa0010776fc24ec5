// Serial ports as channels: "COM0:" to "COM4:" followed by an option text in
// parentheses, such as "COM0:(F8N1X8,RB4096,RD15000)".
//
// Port n is the machine's port n + 1: the line "COM<n+1>=<device>" of windows/ports.ini
// names its device, /dev/ttyS<n> without one. The device runs raw (termios). Every wait
// (a read for its next byte, a write held by the device) runs on the real clock in slices
// that keep the windows painted; a receive or send time-out is run-time error 78.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/channel_device.h"
#include "platform/errors.h"
#include "platform/sjis.h"

namespace kal {

// The option text between the parentheses. Absent positions keep the line as it is
// (0 / '\0' here).
struct ComPortOptions {
  int data_bits = 0;             // 4..8
  char parity = 0;               // N E O M S
  char stop_bits = 0;            // '1', '.' (1.5), '2'
  char flow = 0;                 // 'N' off, 'X' XON/XOFF both ways
  int char_width = 0;            // 7 or 8
  bool rts_cts = false;          // RTS/CTS handshake
  bool dtr_dsr = false;          // DTR/DSR handshake
  char parity_replacement = 0;   // 'N' none, another character replaces bad ones
  long receive_buffer = 2048;    // RB
  long send_buffer = 2048;       // SB
  long receive_timeout_ms = -1;  // RD; -1 waits for ever
  long send_timeout_ms = -1;     // SD
  long cts_wait_ms = -1;         // CS
  long dsr_wait_ms = -1;         // DS
};

// Reads the option text (any case). False when a position holds a character it does not
// accept, the block before the first comma is longer than 11 characters, or a keyword is
// unknown or has no number.
bool parse_com_options(std::string_view text, ComPortOptions& out);

class SerialPorts {
 public:
  using Loc = std::source_location;
  static constexpr int kPorts = 5;

  explicit SerialPorts(ErrorSink& errors);
  ~SerialPorts();

  // The folder holding ports.ini (the Windows folder, native, CP932, ending in "/").
  std::function<Sjis()> config_folder;
  // Waits at most `ms` for the port's descriptor to be ready for `events` (as poll()
  // takes them), and may be back earlier. Set by the platform.
  std::function<void(int fd, short events, int ms)> wait_ready;
  // Called between the slices of a wait: keeps the windows painted.
  std::function<void()> keep_painted;
  // Time-outs are multiplied by this (tests shorten the instruments' 20 s).
  double timeout_scale = 1;
  // For tests: the clock (in ms) the time-outs run on in place of the real one. A
  // simulated device gives its own, which runs only while the device is silent by design
  // (waiting, pausing or done), so that a reply the device is busy sending is never
  // timed out however busy the machine is.
  std::function<long long()> clock_for_test;
  // The time-outs' clock: the test's, else the real one.
  long long clock_ms() const;

  // Stores the speed of port 0..4 for the run; applied at once to the open port. A port
  // outside 0..4 is error 5.
  void set_speed(int port, long speed, Loc at = Loc::current());
  long speed(int port) const { return speeds_.at(static_cast<std::size_t>(port)); }

  // Opens the port a channel name names. 60 when it cannot be opened (missing, held by
  // another opening), 5 for an option text it does not accept, 78 for a handshake wait
  // that ran out. Null when the failure was passed over.
  std::unique_ptr<ChannelDevice> open(const Sjis& name, Loc at = Loc::current());

  // The device path of port n (ports.ini, else /dev/ttyS<n>).
  std::string device_path(int port) const;

  // The line errors a port has counted since it was set up, as the system's counters
  // give them (TIOCGICOUNT); a device that keeps no counts (a pseudo-terminal) has none.
  struct LineCounts {
    long long breaks = 0;
    long long parity = 0;
    long long framing = 0;
    long long overrun = 0;         // characters the port could not take in time
    long long buffer_overrun = 0;  // characters the system's receive buffer had no room for
  };
  // For tests: called with the device path whenever a port's counts are read; may add
  // line errors to them.
  std::function<void(const std::string& device, LineCounts& counts)> fault_for_test;

  // The last line error of a receive (61, 27 or 53): its number, the source line of the
  // read, what went wrong in words and the device. Kept until the error is reported.
  struct LineError {
    int number = 0;
    int line = 0;
    Sjis reason;
    Sjis device;
  };
  std::optional<LineError> last_line_error;

  class Port;

 private:
  ErrorSink& rt_;
  std::array<long, kPorts> speeds_{9600, 9600, 9600, 9600, 9600};
  std::array<Port*, kPorts> open_{};
  friend class Port;
};

}  // namespace kal
