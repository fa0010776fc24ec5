#include "platform/platform.h"

namespace kal {

Platform::Platform(Backend& backend) : be(backend), rt(backend), files(rt) {
  screen.on_change = [this] { be.text_changed(); };
  be.attach(*this);
}

Platform::~Platform() = default;

}  // namespace kal
