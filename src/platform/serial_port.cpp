// Serial ports: the option text, the raw termios line, and the byte, line and field reads
// with their time-outs on the real clock (or a test's).
#include "platform/serial_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fstream>
#include <optional>

#include "platform/record_tables.h"

namespace kal {

namespace {

// Milliseconds of the monotonic clock (<chrono> cannot be compiled for CP932 literals).
long long now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
constexpr long long kForever = LLONG_MAX;

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kXon = 17;
constexpr char kXoff = 19;
constexpr std::size_t kMaxLine = 32767;
constexpr int kSliceMs = 10;
// The port is read at least this often while the program takes bytes from what it has
// read already, so that the system's own small buffer never fills.
constexpr long long kDrainMs = 20;
// What the program holds of a receive before it gives up on it: far more than any
// transfer sends, so only a device that floods the line without end reaches it.
constexpr std::size_t kMaxHeld = std::size_t{16} << 20;

// The errors a serial line counts, in the order they are reported: a break before the
// errors of single characters that a break brings with it, the receive buffer last.
struct LineErrorKind {
  long long SerialPorts::LineCounts::*count;
  int number;
  const char* reason;
};
const LineErrorKind kLineErrors[] = {
    {&SerialPorts::LineCounts::breaks, 27, "通信回線でブレークを受信しました"},
    {&SerialPorts::LineCounts::parity, 53, "受信したデータにパリティエラーがありました"},
    {&SerialPorts::LineCounts::framing, 53, "受信したデータにフレーミングエラーがありました"},
    {&SerialPorts::LineCounts::overrun, 53, "受信が間に合わず文字が失われました（オーバーラン）"},
    {&SerialPorts::LineCounts::buffer_overrun, 61,
     "受信したデータの一部が失われました（受信バッファがあふれました）"},
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool accepts(int position, char c) {
  auto one_of = [c](std::string_view set) { return set.find(c) != std::string_view::npos; };
  switch (position) {
    case 1:
      return one_of("FSX");
    case 2:
      return c >= '4' && c <= '8';
    case 3:
      return one_of("NEOMS");
    case 4:
      return one_of("1.2");
    case 5:
      return one_of("NX");
    case 6:
      return one_of("78");
    case 7:
    case 8:
      return one_of("NE");
    default:
      return true;  // 9: the replacement character; 10 and 11 have no effect
  }
}

speed_t speed_constant(long bps) {
  struct Entry {
    long bps;
    speed_t c;
  };
  static constexpr Entry kSpeeds[] = {
      {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
      {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
  // A speed the line has no setting for runs at the nearest one it has.
  const Entry* best = &kSpeeds[0];
  for (const Entry& e : kSpeeds)
    if (std::labs(e.bps - bps) < std::labs(best->bps - bps)) best = &e;
  return best->c;
}

long scaled(long ms, double scale) {
  double v = static_cast<double>(ms) * scale;
  return v < 1 ? 1 : static_cast<long>(v);
}

}  // namespace

bool parse_com_options(std::string_view text, ComPortOptions& out) {
  ComPortOptions o;
  std::string t;
  for (char c : text) t += upper(c);
  std::size_t comma = t.find(',');
  std::string block = t.substr(0, comma);
  if (block.size() > 11) return false;
  for (std::size_t i = 0; i < block.size(); ++i) {
    char c = block[i];
    int pos = static_cast<int>(i) + 1;
    if (!accepts(pos, c)) return false;
    switch (pos) {
      case 2:
        o.data_bits = c - '0';
        break;
      case 3:
        o.parity = c;
        break;
      case 4:
        o.stop_bits = c;
        break;
      case 5:
        o.flow = c;
        break;
      case 6:
        o.char_width = c - '0';
        break;
      case 7:
        o.rts_cts = c == 'E';
        break;
      case 8:
        o.dtr_dsr = c == 'E';
        break;
      case 9:
        o.parity_replacement = c;
        break;
      default:
        break;
    }
  }
  while (comma != std::string::npos) {
    std::size_t next = t.find(',', comma + 1);
    std::string kw = t.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    comma = next;
    if (kw.size() < 3) return false;
    std::string key = kw.substr(0, 2), digits = kw.substr(2);
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    long v = std::stol(digits);
    if (key == "RB") {
      o.receive_buffer = v;
    } else if (key == "SB") {
      o.send_buffer = v;
    } else if (key == "RD") {
      o.receive_timeout_ms = v;
    } else if (key == "SD") {
      o.send_timeout_ms = v;
    } else if (key == "CS") {
      o.cts_wait_ms = v;
    } else if (key == "DS") {
      o.dsr_wait_ms = v;
    } else {
      return false;
    }
  }
  if (o.receive_buffer < 1) return false;
  out = o;
  return true;
}

// One open port.
class SerialPorts::Port : public ChannelDevice {
 public:
  Port(SerialPorts& owner, int number, int fd, const ComPortOptions& o, std::string device)
      : owner_(owner), number_(number), fd_(fd), o_(o), device_(std::move(device)) {
    owner_.open_[static_cast<std::size_t>(number_)] = this;
    counted_ = line_counts();
  }
  ~Port() override {
    // Unread input is discarded; DTR drops with the last close (HUPCL).
    ::tcflush(fd_, TCIFLUSH);
    int dtr = TIOCM_DTR;
    ::ioctl(fd_, TIOCMBIC, &dtr);
    ::close(fd_);
    owner_.open_[static_cast<std::size_t>(number_)] = nullptr;
  }

  void apply_speed(long bps) {
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return;
    ::cfsetispeed(&t, speed_constant(bps));
    ::cfsetospeed(&t, speed_constant(bps));
    ::tcsetattr(fd_, TCSANOW, &t);
  }

  void write(std::string_view bytes, Loc at) override {
    auto deadline = deadline_of(o_.send_timeout_ms);
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (w > 0) {
        done += static_cast<std::size_t>(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno != EAGAIN) {
        owner_.rt_.fail(78, at);  // the line is gone
        return;
      }
      if (!wait_slice(POLLOUT, deadline)) {
        owner_.rt_.fail(78, at);
        return;
      }
    }
    // The write ends when the port has passed every byte on.
    for (;;) {
      int queued = 0;
      if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
      if (owner_.clock_ms() >= deadline) {
        owner_.rt_.fail(78, at);
        return;
      }
      pause_slice();
    }
  }

  std::optional<Sjis> read_line(Loc at) override {
    Sjis line;
    cut_ = 0;
    bool lead = false;  // the last byte taken is a lead byte, waiting for its trail byte
    for (;;) {
      std::optional<char> b = next_byte(at);
      if (!b) {
        cut_ = line.size();
        return std::nullopt;
      }
      if (*b == kCr) return whole_line(std::move(line), at);
      if (*b == kLf) continue;
      line += *b;
      lead = !lead && is_lead_byte(static_cast<unsigned char>(*b));
      if (line.size() >= kMaxLine) {
        // A line longer than any comes in pieces, a character never cut in two.
        if (lead) {
          line.pop_back();
          --pos_;
        }
        return whole_line(std::move(line), at);
      }
    }
  }

  std::optional<Sjis> read_field(Loc at) override {
    std::optional<Sjis> line = read_line(at);
    if (!line) return std::nullopt;
    const Sjis& s = *line;
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    Sjis field;
    if (i < s.size() && s[i] == '"') {
      std::size_t end = s.find('"', i + 1);
      return s.substr(i + 1, end == Sjis::npos ? Sjis::npos : end - i - 1);
    }
    std::size_t end = s.find_first_of(",:", i);
    field = s.substr(i, end == Sjis::npos ? Sjis::npos : end - i);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    return field;
  }

  std::optional<Sjis> read_chars(std::size_t n, Loc at) override {
    Sjis s;
    cut_ = 0;
    while (s.size() < n) {
      std::optional<char> b = next_byte(at);
      if (!b) {
        cut_ = s.size();
        return std::nullopt;
      }
      // The line the bytes belong to is looked at as its end comes, before that is handed
      // over.
      if (*b == kCr || *b == kLf) {
        Sjis line = std::move(line_so_far_);
        line_so_far_.clear();
        if (!whole_line(std::move(line), at)) {
          cut_ = s.size();
          return std::nullopt;
        }
      } else if (line_so_far_.size() < kMaxLine) {
        line_so_far_ += *b;
      }
      s += *b;
    }
    return s;
  }

  std::size_t waiting() override {
    drain();
    return buffered() + kernel_waiting();
  }

  std::size_t cut_by_failure() const override { return cut_; }

 private:
  // A received line holding bytes that are no Shift-JIS character (a lead byte without its
  // trail byte, a byte that is no character alone): the line is not to be trusted, as after
  // an error of the line, and nothing of it is handed over; the error (53) names it, each
  // such byte shown by its value.
  std::optional<Sjis> whole_line(Sjis line, Loc at) {
    const std::size_t broken = first_broken_sjis(line);
    if (broken == Sjis::npos) return line;
    cut_ = line.size();
    // Enough of a long line to find it by.
    constexpr std::size_t kShown = 60;
    const Sjis part = left_whole_chars(line, std::max(broken + 8, kShown));
    owner_.last_line_error = SerialPorts::LineError{
        53, static_cast<int>(at.line()),
        "受信した行「" + sjis_with_broken_bytes_shown(part) + (part.size() < line.size() ? "…" : "") +
            "」にシフトJISの文字でないバイトがあります（<>の中はその値）",
        utf8_to_sjis(device_)};
    owner_.rt_.fail(53, at);
    return std::nullopt;
  }

  long long deadline_of(long ms) const {
    if (ms < 0) return kForever;
    return owner_.clock_ms() + scaled(ms, owner_.timeout_scale);
  }

  std::size_t buffered() const { return cache_.size() - pos_; }
  std::size_t kernel_waiting() const {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0 || n < 0) return 0;
    return static_cast<std::size_t>(n);
  }

  // The line errors the port has counted (a real port keeps counts, a pseudo-terminal
  // has none).
  SerialPorts::LineCounts line_counts() const {
    serial_icounter_struct c{};
    SerialPorts::LineCounts n;
    if (::ioctl(fd_, TIOCGICOUNT, &c) == 0) {
      n.breaks = c.brk;
      n.parity = c.parity;
      n.framing = c.frame;
      n.overrun = c.overrun;
      n.buffer_overrun = c.buf_overrun;
    }
    if (owner_.fault_for_test) owner_.fault_for_test(device_, n);
    return n;
  }

  // Notes the first error the line has counted since the last look, for the read to
  // raise; a receive that holds more than it may counts as a buffer overrun.
  void note_line_errors() {
    const SerialPorts::LineCounts now = line_counts();
    for (const LineErrorKind& kind : kLineErrors)
      if (!line_error_ && now.*kind.count != counted_.*kind.count) line_error_ = &kind;
    if (!line_error_ && buffered() > kMaxHeld) line_error_ = &kLineErrors[std::size(kLineErrors) - 1];
    counted_ = now;
  }

  // Takes what the port holds now into the cache, which grows as far as the receive
  // needs: the program reads the port as fast as the data comes.
  void drain() {
    drained_at_ = now_ms();
    if (pos_ > 0 && pos_ == cache_.size()) {
      cache_.clear();
      pos_ = 0;
    } else if (pos_ >= 65536 && pos_ * 2 >= cache_.size()) {
      cache_.erase(0, pos_);
      pos_ = 0;
    }
    char buf[4096];
    for (;;) {
      ssize_t r = ::read(fd_, buf, sizeof buf);
      if (r > 0) {
        cache_.append(buf, static_cast<std::size_t>(r));
        if (buffered() > kMaxHeld) break;
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      // No byte reads as 0 (the line has no minimum); a line that has gone fails.
      if (r < 0 && errno != EAGAIN) dropped_ = true;
      break;
    }
    note_line_errors();
  }

  void pause_slice() {
    ::poll(nullptr, 0, kSliceMs);
    if (owner_.keep_painted) owner_.keep_painted();
  }

  // One wait for the port (until it is ready, the deadline, or the platform is back
  // sooner); false when the deadline has passed.
  bool wait_slice(short events, long long deadline) {
    long long now = owner_.clock_ms();
    if (now >= deadline) return false;
    long long left = deadline - now;
    owner_.wait_ready(fd_, events, static_cast<int>(std::clamp<long long>(left, 1, 1 << 30)));
    pollfd p{fd_, events, 0};
    ::poll(&p, 1, 0);
    if (p.revents & (POLLHUP | POLLERR)) dropped_ = true;
    if (owner_.keep_painted) owner_.keep_painted();
    return true;
  }

  // XON/XOFF from our side, and an error of the line (61, 27 or 53, its port named in
  // last_line_error): what was received is not to be trusted and goes. False after such
  // an error.
  bool check_buffer(Loc at) {
    std::size_t fill = buffered() + kernel_waiting();
    auto size = static_cast<std::size_t>(o_.receive_buffer);
    if (line_error_) {
      const LineErrorKind& e = *line_error_;
      line_error_ = nullptr;
      cache_.clear();
      pos_ = 0;
      ::tcflush(fd_, TCIFLUSH);
      owner_.last_line_error =
          SerialPorts::LineError{e.number, static_cast<int>(at.line()), e.reason, utf8_to_sjis(device_)};
      owner_.rt_.fail(e.number, at);
      return false;
    }
    if (o_.flow == 'X') {
      if (!xoff_sent_ && fill * 4 > size * 3) {
        char c = kXoff;
        if (::write(fd_, &c, 1) == 1) xoff_sent_ = true;
      } else if (xoff_sent_ && fill * 4 <= size) {
        char c = kXon;
        if (::write(fd_, &c, 1) == 1) xoff_sent_ = false;
      }
    }
    return true;
  }

  std::optional<char> next_byte(Loc at) {
    auto deadline = deadline_of(o_.receive_timeout_ms);
    for (;;) {
      if (pos_ == cache_.size() || now_ms() - drained_at_ >= kDrainMs) drain();
      if (!check_buffer(at)) return std::nullopt;
      if (pos_ < cache_.size()) return cache_[pos_++];
      // A line that has gone (the far end hung up) never brings another byte.
      if (dropped_ || !wait_slice(POLLIN, deadline)) {
        owner_.rt_.fail(78, at);
        return std::nullopt;
      }
    }
  }

  SerialPorts& owner_;
  int number_;
  int fd_;
  ComPortOptions o_;
  std::string device_;
  std::string cache_;
  std::size_t pos_ = 0;
  std::size_t cut_ = 0;  // the bytes the last failed read discarded
  Sjis line_so_far_;     // the bytes read_chars handed over since the last line end
  long long drained_at_ = 0;
  SerialPorts::LineCounts counted_;
  const LineErrorKind* line_error_ = nullptr;
  bool xoff_sent_ = false;
  bool dropped_ = false;
};

SerialPorts::SerialPorts(ErrorSink& errors) : rt_(errors) {}

long long SerialPorts::clock_ms() const { return clock_for_test ? clock_for_test() : now_ms(); }
SerialPorts::~SerialPorts() = default;

std::string SerialPorts::device_path(int port) const {
  std::string fallback = "/dev/ttyS" + std::to_string(port);
  if (!config_folder) return fallback;
  bool ok = false;
  std::string folder = sjis_to_utf8(config_folder(), &ok);
  if (!ok) return fallback;
  std::ifstream in(folder + "ports.ini");
  // Rows "COMn=device" by the settings row's table, the key in any case; a row of no
  // device is passed by.
  const std::string key = "COM" + std::to_string(port + 1);
  std::string line;
  while (std::getline(in, line)) {
    const std::optional<records::KeyRow> row = records::key_row(line);
    if (!row || row->value.empty()) continue;
    std::string head = row->key;
    for (char& c : head) c = upper(c);
    if (head == key) return row->value;
  }
  return fallback;
}

void SerialPorts::set_speed(int port, long speed, Loc at) {
  if (port < 0 || port >= kPorts || speed <= 0) {
    rt_.fail(5, at);
    return;
  }
  speeds_[static_cast<std::size_t>(port)] = speed;
  if (Port* p = open_[static_cast<std::size_t>(port)]) p->apply_speed(speed);
}

std::unique_ptr<ChannelDevice> SerialPorts::open(const Sjis& name, Loc at) {
  std::size_t colon = name.find(':');
  std::string digits = name.substr(3, colon - 3);
  int port = digits.size() == 1 ? digits[0] - '0' : -1;
  if (port < 0 || port >= kPorts || open_[static_cast<std::size_t>(port)]) {
    rt_.fail(60, at);
    return nullptr;
  }
  std::string path = device_path(port);
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    rt_.fail(60, at);
    return nullptr;
  }
  termios t{};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &t) != 0) {
    ::close(fd);
    rt_.fail(60, at);
    return nullptr;
  }
  std::string rest = name.substr(colon + 1);
  ComPortOptions o;
  bool ok = rest.empty() || (rest.front() == '(' && rest.back() == ')');
  if (ok && !rest.empty()) ok = parse_com_options(std::string_view(rest).substr(1, rest.size() - 2), o);
  if (!ok) {
    ::close(fd);
    rt_.fail(5, at);
    return nullptr;
  }

  ::cfmakeraw(&t);
  t.c_cflag |= CREAD | CLOCAL | HUPCL;
  if (o.data_bits) {
    static constexpr tcflag_t kSize[] = {CS5, CS5, CS6, CS7, CS8};
    t.c_cflag = (t.c_cflag & ~CSIZE) | kSize[std::max(o.data_bits - 4, 0)];
  }
  if (o.parity) {
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR);
    if (o.parity == 'E') t.c_cflag |= PARENB;
    if (o.parity == 'O') t.c_cflag |= PARENB | PARODD;
    if (o.parity == 'M') t.c_cflag |= PARENB | PARODD | CMSPAR;
    if (o.parity == 'S') t.c_cflag |= PARENB | CMSPAR;
  }
  if (o.stop_bits == '1') t.c_cflag &= ~CSTOPB;
  if (o.stop_bits == '2' || o.stop_bits == '.') t.c_cflag |= CSTOPB;
  if (o.flow == 'X') {
    t.c_iflag |= IXON;
    t.c_cc[VSTART] = kXon;
    t.c_cc[VSTOP] = kXoff;
  } else if (o.flow == 'N') {
    t.c_iflag &= ~(IXON | IXOFF);
  }
  if (o.rts_cts) t.c_cflag |= CRTSCTS;
  else t.c_cflag &= ~CRTSCTS;
  if (o.parity_replacement && o.parity_replacement != 'N') t.c_iflag |= INPCK;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed_constant(speed(port)));
  ::cfsetospeed(&t, speed_constant(speed(port)));
  // What arrived before the opening is lost: the input is emptied before the line is set,
  // so that a device that sees its line set knows the opening has thrown away all it will
  // (and again after a handshake wait below, which is part of the opening). Nothing waits
  // to be sent: every write ends when the port has passed its bytes on (and on a
  // pseudo-terminal flushing the output would throw away what the far end has not read
  // yet).
  ::tcflush(fd, TCIFLUSH);
  ::tcsetattr(fd, TCSANOW, &t);
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &lines);

  // Handshake signals awaited at the opening, at most the shorter of the given times.
  long wait_ms = -1;
  int wanted = 0;
  if (o.cts_wait_ms >= 0) {
    wait_ms = o.cts_wait_ms;
    wanted |= TIOCM_CTS;
  }
  if (o.dsr_wait_ms >= 0) {
    wait_ms = wait_ms < 0 ? o.dsr_wait_ms : std::min(wait_ms, o.dsr_wait_ms);
    wanted |= TIOCM_DSR;
  }
  if (wanted) {
    long long deadline = clock_ms() + scaled(wait_ms, timeout_scale);
    for (;;) {
      int status = 0;
      if (::ioctl(fd, TIOCMGET, &status) == 0 && (status & wanted) == wanted) break;
      if (clock_ms() >= deadline) {
        ::close(fd);
        rt_.fail(78, at);
        return nullptr;
      }
      ::poll(nullptr, 0, kSliceMs);
      if (keep_painted) keep_painted();
    }
    ::tcflush(fd, TCIFLUSH);
  }
  return std::make_unique<Port>(*this, port, fd, o, path);
}

}  // namespace kal
