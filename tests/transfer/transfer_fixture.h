// The transfer program (main-menu program 8) run in a program object whose first serial
// port is the instrument simulator.
#pragma once
#include <string>
#include <vector>

#include "frame/frame.h"
#include "support/serial_link.h"

namespace kal::test {

struct TransferProgram : SerialLinkFixture {
  Kalvori& begin(std::vector<std::string> script) {
    Kalvori& k = SerialLinkFixture::begin(std::move(script));
    k.work.last_program = 8;
    return k;
  }
  // Starts main-menu program 8 and runs it until it leaves (MainMenu when the script
  // ran out, ErrorReport for a run-time error).
  Jump run_program_8() {
    try {
      dispatch_program(p->k, 8);
    } catch (const Jump& j) {
      return j;
    } catch (const EndProgram&) {
      return {Entry::MainMenu};
    } catch (const ProgramError& e) {
      return {Entry::ErrorReport, e.number};
    }
  }
  std::size_t count(const std::string& text) {
    std::string t = transcript();
    std::size_t n = 0;
    for (std::size_t at = t.find(text); at != std::string::npos; at = t.find(text, at + 1)) ++n;
    return n;
  }
};

}  // namespace kal::test
