#include "platform/platform.h"

namespace kal {

Platform::Platform(Backend& backend) : be(backend), rt(backend), serial(rt), files(rt) {
  screen.on_change = [this] { be.text_changed(); };
  serial.config_folder = [this] { return folders.windows; };
  // A close request or the abort key breaks into a wait on a serial line.
  serial.keep_painted = [this] {
    be.device_wait_pass();
    rt.take_interrupts();
  };
  files.open_device = [this](const Sjis& name, std::source_location at) { return serial.open(name, at); };
  be.attach(*this);
}

Platform::~Platform() = default;

}  // namespace kal
