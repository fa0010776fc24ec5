// The settings screen: F4, and item 10 of coordinate management.
#pragma once
#include <string_view>

#include "frame/kalvori.h"

namespace kal {

// Shows every setting on a row of the main window in layout 0 and changes them until
// "3:終了"; the layout before it comes back afterwards.
void settings_screen(Kalvori& k);

// Why the setting of key `key` (ZD .. COX) does not take the number v, in the words the
// screen names it with (" ZE= は 0 1 2 3 4 のどれかです"); empty when its row takes it, and
// for a key without a row of numbers.
Sjis setting_refusal(std::string_view key, double v);

// Whether the settings screen is up: F4 then opens no second one.
bool settings_screen_shown(const Kalvori& k);

// F4: the settings screen over whatever waits. On leaving, the main window shows again
// what it showed, and a question that was waiting asks again, as it was put.
void settings_screen_from_key(Kalvori& k);

}  // namespace kal
