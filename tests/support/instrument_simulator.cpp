#include "support/instrument_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <stdexcept>

namespace kal::test {

namespace {

long long now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleep_ms(int ms) {
  if (ms > 0) ::poll(nullptr, 0, ms);
}

constexpr long long kForever = LLONG_MAX;
// A speed no opening of the program sets: the line before the program has set it.
constexpr speed_t kUnset = B50;

}  // namespace

InstrumentSimulator::InstrumentSimulator() {
  char name[256] = {};
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&master_, &holder_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
  device_ = name;
  silent_since_ = now_ms();
  silent_until_ = kForever;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(holder_, F_SETFD, FD_CLOEXEC);
}

InstrumentSimulator::~InstrumentSimulator() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) ::close(master_);
  if (holder_ >= 0) ::close(holder_);
}

void InstrumentSimulator::map_port(const std::filesystem::path& home, int n) const {
  std::filesystem::create_directories(home / "windows");
  std::ofstream out(home / "windows" / "ports.ini", std::ios::binary);
  out << "COM" << n + 1 << "=" << device_ << "\r\n";
}

void InstrumentSimulator::silent(long long until, bool waits_for_program) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!silent_) {
    silent_ = true;
    silent_since_ = now_ms();
  }
  silent_until_ = until;
  waits_for_program_ = waits_for_program;
}

void InstrumentSimulator::busy() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!silent_) return;
  silence_total_ += std::max(0LL, std::min(now_ms(), silent_until_) - silent_since_);
  silent_ = false;
}

long long InstrumentSimulator::silence_ms() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!silent_) return silence_total_;
  // Bytes of the program not yet taken: the device has work to do.
  int unread = 0;
  if (waits_for_program_ && master_ >= 0 && ::ioctl(master_, FIONREAD, &unread) == 0 && unread > 0) {
    silence_total_ += std::max(0LL, std::min(now_ms(), silent_until_) - silent_since_);
    silent_ = false;
    return silence_total_;
  }
  return silence_total_ + std::max(0LL, std::min(now_ms(), silent_until_) - silent_since_);
}

void InstrumentSimulator::run(std::vector<Step> steps) {
  if (thread_.joinable()) thread_.join();
  stop_ = false;
  busy();
  steps_done_ = 0;
  // The line's speed is set to one no opening uses before the steps start, here and not
  // on the thread: an opening the program makes before the thread looks is still seen.
  for (const Step& s : steps) {
    if (s.kind != Step::LineSet || holder_ < 0) continue;
    termios t{};
    ::tcgetattr(holder_, &t);
    ::cfsetispeed(&t, kUnset);
    ::cfsetospeed(&t, kUnset);
    ::tcsetattr(holder_, TCSANOW, &t);
    break;
  }
  thread_ = std::thread([this, s = std::move(steps)]() mutable { work(std::move(s)); });
}

void InstrumentSimulator::take_available(int wait_ms) {
  if (master_ < 0) return;
  pollfd p{master_, POLLIN, 0};
  ::poll(&p, 1, wait_ms);
  char buf[512];
  for (;;) {
    ssize_t r = ::read(master_, buf, sizeof buf);
    if (r <= 0) return;
    std::lock_guard<std::mutex> lock(mu_);
    log_.append(buf, static_cast<std::size_t>(r));
  }
}

void InstrumentSimulator::work(std::vector<Step> steps) {
  // However the steps end, the device is silent from then on.
  struct SilentAtEnd {
    InstrumentSimulator& sim;
    ~SilentAtEnd() { sim.silent(kForever, false); }
  } at_end{*this};
  std::size_t seen = 0;  // the log up to here satisfied earlier expectations
  {
    std::lock_guard<std::mutex> lock(mu_);
    seen = log_.size();
  }
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Expect: {
        for (;;) {
          busy();
          take_available(0);
          {
            std::lock_guard<std::mutex> lock(mu_);
            std::size_t at = log_.find(s.bytes, seen);
            if (at != std::string::npos) {
              seen = at + s.bytes.size();
              break;
            }
          }
          if (stop_) {
            std::lock_guard<std::mutex> lock(mu_);
            fault_ += "expected bytes did not arrive; ";
            return;
          }
          silent(kForever, true);
          pollfd p{master_, POLLIN, 0};
          ::poll(&p, 1, 10);
        }
        break;
      }
      case Step::Send: {
        // Byte by byte with a pause, or as fast as the line takes it. A program that has
        // stopped reading takes no more: the rest is given up.
        std::size_t at = 0;
        long long taken_at = now_ms();
        while (at < s.bytes.size()) {
          if (s.ms > 0) {
            // (A device pausing between its bytes is silent meanwhile.)
            silent(now_ms() + s.ms, false);
            sleep_ms(s.ms);
            busy();
          }
          const std::size_t n = s.ms > 0 ? 1 : s.bytes.size() - at;
          const ssize_t written = ::write(master_, s.bytes.data() + at, n);
          if (written > 0) {
            at += static_cast<std::size_t>(written);
            taken_at = now_ms();
          } else if (stop_ || now_ms() - taken_at > give_up_ms_) {
            std::lock_guard<std::mutex> lock(mu_);
            fault_ += "the program stopped reading; ";
            break;
          } else {
            sleep_ms(1);
          }
        }
        break;
      }
      case Step::Delay: {
        const long long until = now_ms() + s.ms;
        silent(until, false);
        while (now_ms() < until) take_available(5);
        busy();
        break;
      }
      case Step::LineSet: {
        for (;;) {
          silent(kForever, false);
          take_available(5);
          termios now{};
          ::tcgetattr(holder_, &now);
          if (::cfgetispeed(&now) != kUnset) break;
          if (stop_) {
            std::lock_guard<std::mutex> lock(mu_);
            fault_ += "the port was not opened; ";
            return;
          }
        }
        // (The opening has thrown away what came before it when it sets the line.)
        busy();
        break;
      }
      case Step::Offer:
        for (int sent = 0; sent < 5; ++sent) {
          if (::write(master_, s.bytes.data(), s.bytes.size()) != static_cast<ssize_t>(s.bytes.size())) break;
          bool gone = false;
          for (long long until = now_ms() + 500; !gone && now_ms() < until;) {
            take_available(10);
            int waiting = 0;
            gone = ::ioctl(holder_, FIONREAD, &waiting) == 0 && waiting == 0;
          }
          if (!gone) break;
          sleep_ms(200);
        }
        break;
      case Step::HangUp: {
        // Once the program has taken what came (or the session is over).
        for (int waiting = 1; waiting > 0 && !stop_;) {
          take_available(5);
          if (::ioctl(holder_, FIONREAD, &waiting) != 0) waiting = 0;
        }
        take_available(0);
        std::lock_guard<std::mutex> lock(mu_);
        ::close(master_);
        master_ = -1;
        ::close(holder_);
        holder_ = -1;
        return;
      }
    }
    ++steps_done_;
  }
}

std::string InstrumentSimulator::received() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  take_available(0);
  std::lock_guard<std::mutex> lock(mu_);
  return log_;
}

std::string InstrumentSimulator::fault() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mu_);
  return fault_;
}

}  // namespace kal::test
