#include "platform/platform.h"

#include <poll.h>

#include <algorithm>

namespace kal {

Platform::Platform(Backend& backend) : be(backend), rt(backend), serial(rt), files(rt) {
  screen.on_change = [this] { be.text_changed(); };
  serial.config_folder = [this] { return folders.windows; };
  // A close request or the abort key breaks into a wait on a serial line.
  serial.wait_ready = [this](int fd, short events, int ms) { be.wait_on_device(fd, events, ms); };
  serial.keep_painted = [this] {
    be.device_wait_pass();
    rt.take_interrupts();
  };
  files.open_device = [this](const Sjis& name, std::source_location at) { return serial.open(name, at); };
  be.attach(*this);
}

Platform::~Platform() = default;

int Platform::read_key() {
  safe_point();
  const int key = be.read_key();
  if (key < 0) return key;
  key_character_.assign(1, static_cast<char>(key));
  if (!is_lead_byte(static_cast<unsigned char>(key))) return key;
  // The trail byte comes with its lead byte; a desktop that hands them over apart is
  // waited for.
  for (;;) {
    const int trail = be.read_key();
    if (trail >= 0) {
      key_character_.push_back(static_cast<char>(trail));
      return kCharacterKey;
    }
    be.pause(1);
    be.idle_pass();
    safe_point();
  }
}

void Backend::wait_on_device(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  ::poll(&p, 1, std::clamp(ms, 1, 10));
}

}  // namespace kal
