// An instrument on the far end of a pseudo-terminal pair: the program opens the slave
// device as its serial port; the simulator works the master side from a thread, waiting
// for the requests it expects and answering with scripted replies, delays, garbage or
// silence, or hanging up. Everything the program sent is kept for the test to compare.
#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kal::test {

class InstrumentSimulator {
 public:
  struct Step {
    // LineSet: waits until the program has opened the port and set its speed (which the
    // opening does after emptying the input), so that bytes sent next are not thrown
    // away by the opening: the sending of a device started once the program is ready
    // for it. The line stands at 50 baud from run() on, so the opening must set another
    // speed.
    // Offer: sends the bytes, and again while they are gone from the line (read, or
    // thrown away by an opening) within half a second, at most five times: a device that
    // speaks unasked, whose bytes must be there when the program reads.
    // HangUp: once the program has taken what was sent (or the session is over), closes
    // the line.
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

  // Runs the steps on the simulator's thread. An Expect and a LineSet wait for the
  // program as long as the test lets them: until received(), fault() or the end of the
  // simulator (the session is over), never on the clock.
  void run(std::vector<Step> steps);
  // Ends the waits for the program (the session is over), waits for the steps to end;
  // then everything the program sent so far.
  std::string received();
  // The same; empty when every Expect was met, else what went wrong.
  std::string fault();
  // The clock of the device's silence (ms): it runs while the device is silent by design
  // (before its steps, in a Delay, waiting for bytes of the program with none of them
  // unread, and once its steps are over) and stands still while the device works (between
  // its steps, sending, after an opening). A program in this process times its serial
  // waits out on it (SerialPorts::clock_for_test = sim.silence_clock()), so that a reply
  // the device is still busy with is never timed out, however busy the machine is, and a
  // Delay is as long against the program's time-outs as it says.
  long long silence_ms();
  std::function<long long()> silence_clock() {
    return [this] { return silence_ms(); };
  }
  // How many steps of the last run have ended (for tests that must act between steps).
  int steps_done() const { return steps_done_.load(); }
  // A send that the program takes nothing of for this long (on the clock) is given up
  // (default 10 s): a program that has stopped reading.
  void give_up_sending_after(int ms) { give_up_ms_ = ms; }

 private:
  void work(std::vector<Step> steps);
  void take_available(int wait_ms);
  // The silence clock: silent from now (until `until` on the real clock, or for good),
  // waiting for the program's bytes or not; busy.
  void silent(long long until, bool waits_for_program);
  void busy();

  int master_ = -1;
  int holder_ = -1;  // keeps the slave side alive between the program's openings
  std::string device_;
  std::thread thread_;
  std::mutex mu_;
  std::string log_;
  std::string fault_;
  std::atomic<int> steps_done_{0};
  std::atomic<bool> stop_{false};
  int give_up_ms_ = 10000;
  // The silence clock (under mu_).
  bool silent_ = true;
  bool waits_for_program_ = false;
  long long silent_since_ = 0, silent_until_ = 0, silence_total_ = 0;
};

}  // namespace kal::test
