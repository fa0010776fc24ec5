// Qt's offscreen platform has a screen of 800 x 800 px of its own. Tests and benchmarks
// that run the desktop windows there take the 1280 x 1024 screen the windows are laid out
// for (described by the file KALVORI_VIRTUAL_SCREEN), unless another platform is asked for.
#pragma once
#include <cstdlib>
#include <string>

namespace kal::test {

inline void offscreen_on_virtual_screen() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform || std::string(platform) == "offscreen")
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" KALVORI_VIRTUAL_SCREEN, 1);
}

}  // namespace kal::test
