// An instrument on the far end of a pseudo-terminal pair: the program opens the slave
// device as its serial port; the simulator works the master side from a thread, waiting
// for the requests it expects and answering with scripted replies, delays, garbage or
// silence, or hanging up. Everything the program sent is kept for the test to compare.
#pragma once
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kal::test {

class InstrumentSimulator {
 public:
  struct Step {
    // LineSet: waits (at most 10 s) until the program has opened the port and set its
    // speed, and a little longer, so that bytes sent next are not thrown away by the
    // opening (a device that speaks only when spoken to, as a digitizer).
    // Offer: sends the bytes, and again while they are gone from the line (read, or
    // thrown away by an opening) within half a second, at most five times: a device that
    // speaks unasked, whose bytes must be there when the program reads.
    enum Kind { Expect, Send, Delay, HangUp, LineSet, Offer } kind = Delay;
    std::string bytes;  // Expect: bytes that must arrive; Send: bytes to send
    int ms = 0;         // Send: pause before each byte; Delay: the pause
  };
  static Step expect(std::string bytes) { return {Step::Expect, std::move(bytes), 0}; }
  static Step send(std::string bytes, int ms_per_byte = 0) {
    return {Step::Send, std::move(bytes), ms_per_byte};
  }
  static Step delay(int ms) { return {Step::Delay, {}, ms}; }
  static Step hang_up() { return {Step::HangUp, {}, 0}; }
  static Step line_set() { return {Step::LineSet, {}, 0}; }
  static Step offer(std::string bytes) { return {Step::Offer, std::move(bytes), 0}; }

  InstrumentSimulator();
  ~InstrumentSimulator();
  InstrumentSimulator(const InstrumentSimulator&) = delete;
  InstrumentSimulator& operator=(const InstrumentSimulator&) = delete;

  // The slave device the program opens.
  const std::string& device() const { return device_; }
  // Writes windows/ports.ini of a program home so that port n ("COMn:") is this device.
  void map_port(const std::filesystem::path& home, int n) const;

  // Runs the steps on the simulator's thread (an Expect waits at most 10 s).
  void run(std::vector<Step> steps);
  // Waits for the steps to end; then everything the program sent so far.
  std::string received();
  // Empty when every Expect was met; else what went wrong.
  std::string fault();
  // How many steps of the last run have ended (for tests that must act between steps).
  int steps_done() const { return steps_done_.load(); }
  // A send that the program takes nothing of for this long is given up (default 10 s).
  void give_up_sending_after(int ms) { give_up_ms_ = ms; }

 private:
  void work(std::vector<Step> steps);
  void take_available(int wait_ms);

  int master_ = -1;
  int holder_ = -1;  // keeps the slave side alive between the program's openings
  std::string device_;
  std::thread thread_;
  std::mutex mu_;
  std::string log_;
  std::string fault_;
  std::atomic<int> steps_done_{0};
  int give_up_ms_ = 10000;
};

}  // namespace kal::test
