// The report of an import or a conversion that could not go on: shown until Enter, so
// that the menu that follows (which clears the window) does not hide it.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// `text` in red on a line of its own with the failure sound, then " [Enter] ".
void report_and_wait(Kalvori& k, const Sjis& text);

}  // namespace kal
