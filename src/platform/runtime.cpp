#include "platform/runtime.h"

#include <algorithm>

#include "platform/backend.h"

namespace kal {

Runtime::Event& Runtime::event(bool fkey, int n) {
  if (fkey) {
    if (n < 1 || n > kFunctionKeys) throw_error(5);
    return fkeys_[n];
  }
  if (n < 1 || n > kMouseEvents) throw_error(5);
  return mouse_[n];
}

void Runtime::on_function_key(int n, Handler h) {
  Event& e = event(true, n);
  e.handler = std::move(h);
  e.armed = true;
  e.on = false;
}
void Runtime::function_key_switch(int n, bool on) { event(true, n).on = on; }
void Runtime::on_mouse_event(int n, Handler h) {
  Event& e = event(false, n);
  e.handler = std::move(h);
  e.armed = true;
  e.on = false;
}
void Runtime::mouse_event_switch(int n, bool on) { event(false, n).on = on; }
bool Runtime::function_key_on(int n) const { return n >= 1 && n <= kFunctionKeys && fkeys_[n].on; }
bool Runtime::mouse_event_on(int n) const { return n >= 1 && n <= kMouseEvents && mouse_[n].on; }

void Runtime::record(bool fkey, int n) {
  if (fkey ? (n < 1 || n > kFunctionKeys) : (n < 1 || n > kMouseEvents)) return;
  Event& e = fkey ? fkeys_[n] : mouse_[n];
  // Recorded only when on, not already pending, and fewer than 49 are pending.
  if (!e.on || e.pending || static_cast<int>(queue_.size()) >= kMaxPending) return;
  e.pending = true;
  queue_.push_back({fkey, n});
}
void Runtime::record_function_key(int n) { record(true, n); }
void Runtime::record_mouse_event(int n) { record(false, n); }
void Runtime::record_close(Win w) { closes_.push_back(w); }
void Runtime::record_ctrl_c() {
  queue_.clear();
  for (auto& e : fkeys_) e.pending = false;
  for (auto& e : mouse_) e.pending = false;
  closes_.push_back(Win::Main);
}
void Runtime::record_break() { break_ = true; }

void Runtime::abandon_handlers() {
  for (auto& e : fkeys_) e.running = false;
  for (auto& e : mouse_) e.running = false;
  in_close_ = false;
}

namespace {
struct RunningMark {
  bool& flag;
  explicit RunningMark(bool& f) : flag(f) { flag = true; }
  ~RunningMark() { flag = false; }
};
}  // namespace

std::deque<Runtime::Pending>::const_iterator Runtime::runnable() const {
  return std::find_if(queue_.begin(), queue_.end(), [this](const Pending& p) {
    const Event& e = p.fkey ? fkeys_[p.n] : mouse_[p.n];
    return e.armed && e.on && !e.running;
  });
}

bool Runtime::has_work() const {
  if (break_) return true;
  if (in_close_) return false;
  return (!closes_.empty() && close_procedure) || runnable() != queue_.end();
}

void Runtime::safe_point() {
  ++steps_;
  if (steps_ % 11 == 0) backend_.pump();
  if (break_) {
    // A forced stop: pending events are dropped and the program stops.
    break_ = false;
    queue_.clear();
    throw EndProgram{1, false};
  }
  // Close requests run while window messages are processed; no event handler is taken
  // while one runs.
  if (!in_close_ && !closes_.empty() && close_procedure) {
    Win w = closes_.front();
    closes_.pop_front();
    RunningMark mark(in_close_);
    close_procedure(w);
    return;
  }
  if (in_close_) return;
  // Take the first pending event that may run.
  auto it = runnable();
  if (it == queue_.end()) return;
  Event& e = it->fkey ? fkeys_[it->n] : mouse_[it->n];
  queue_.erase(it);
  e.pending = false;
  Handler h = e.handler;  // a handler may re-arm its own event
  RunningMark mark(e.running);
  h();
}

void Runtime::take_interrupts() {
  if (in_close_) return;
  if (!closes_.empty() && close_procedure) {
    Win w = closes_.front();
    closes_.pop_front();
    RunningMark mark(in_close_);
    close_procedure(w);
    return;
  }
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (!it->fkey || it->n != interrupt_key) continue;
    Event& e = fkeys_[it->n];
    if (!e.armed || !e.on || e.running) return;
    queue_.erase(it);
    e.pending = false;
    Handler h = e.handler;
    RunningMark mark(e.running);
    h();
    return;
  }
}

bool Runtime::fail(int number, std::source_location at) {
  if (armed_ == ErrorHandler::Main && !in_handler_) {
    if (number == 63 || number == 64) return false;
    if (number == 78) {
      com_failed = 1;
      return false;
    }
  }
  throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
}

}  // namespace kal
