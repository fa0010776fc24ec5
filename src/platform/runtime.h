// Safe points, events and the armed error handler.
//
// The program runs on one thread. Before each statement-level operation the program
// (or the platform operation itself) calls safe_point(): every eleventh call pumps the
// window messages, queued close requests run, and at most one pending armed event
// handler runs as a subroutine.
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <source_location>

#include "platform/errors.h"

namespace kal {

enum class Win { Main = 0, View = 1, Nav = 2 };

class Backend;

enum class ErrorHandler { None, Startup, Main };

class Runtime : public ErrorSink {
 public:
  using Handler = std::function<void()>;
  static constexpr int kFunctionKeys = 12;  // events 1..12
  static constexpr int kMouseEvents = 11;   // events 1..11
  static constexpr int kMaxPending = 49;

  explicit Runtime(Backend& backend) : backend_(backend) {}

  // The start of a statement: pump (every eleventh call), close requests, one event.
  void safe_point();

  // Arming leaves the event off; switching turns it on or off.
  void on_function_key(int n, Handler h);
  void function_key_switch(int n, bool on);
  void on_mouse_event(int n, Handler h);
  void mouse_event_switch(int n, bool on);
  bool function_key_on(int n) const;
  bool mouse_event_on(int n) const;

  // Backends record what happened; dispatch happens only at safe points.
  void record_function_key(int n);
  void record_mouse_event(int n);
  void record_close(Win w);
  // Ctrl+C typed in a window: the pending events are dropped and the main window is asked
  // to close, so the user is asked as at the close box and may save the points first.
  void record_ctrl_c();
  // Ends the run at the next safe point without a question (a stuck run in a test).
  void record_break();
  int pending_count() const { return static_cast<int>(queue_.size()); }
  // Something the next safe point takes: a forced stop, a close request, or a pending
  // event whose handler may run now. A program waiting for the user stops waiting.
  bool has_work() const;
  void drop_pending() { queue_.clear(); }

  // Close-request procedures of the three windows, installed by the program.
  std::function<void(Win)> close_procedure;

  // While the program waits on a device: a queued close request runs, or the handler of
  // the function key `interrupt_key` (the abort key) when it is pending, at once instead
  // of after the wait. Other pending events wait for the next safe point.
  void take_interrupts();
  int interrupt_key = 2;

  // Going to a re-entry point abandons every handler in progress.
  void abandon_handlers();

  // The armed error handler and the handler state.
  void arm(ErrorHandler h) { armed_ = h; }
  ErrorHandler armed() const { return armed_; }
  bool in_handler_state() const { return in_handler_; }
  void set_handler_state(bool on) { in_handler_ = on; }
  int com_failed = 0;  // set when a serial line fails under the main handler

  // A failing platform operation: false when the armed handler passes it over.
  bool fail(int number, std::source_location at = std::source_location::current()) override;

  long steps() const { return steps_; }

 private:
  struct Event {
    Handler handler;
    bool armed = false;
    bool on = false;
    bool pending = false;
    bool running = false;
  };
  struct Pending {
    bool fkey;
    int n;
  };
  Event& event(bool fkey, int n);
  void record(bool fkey, int n);
  // The first pending event whose handler may run now, or the queue's end.
  std::deque<Pending>::const_iterator runnable() const;

  Backend& backend_;
  std::array<Event, kFunctionKeys + 1> fkeys_{};
  std::array<Event, kMouseEvents + 1> mouse_{};
  std::deque<Pending> queue_;
  std::deque<Win> closes_;
  bool in_close_ = false;
  bool break_ = false;
  ErrorHandler armed_ = ErrorHandler::None;
  bool in_handler_ = false;
  long steps_ = 0;
};

}  // namespace kal
