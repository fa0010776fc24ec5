// A program object with its first serial port on the instrument simulator, for the
// tests of the serial transfers.
#pragma once
#include "support/instrument_simulator.h"
#include "traverse/traverse_fixture.h"

namespace kal::test {

struct SerialLinkFixture : TraverseFixture {
  InstrumentSimulator sim;
  // COX 1 on the simulator, the program's error handler armed; the 15 s receive
  // time-out shortened to 3 s.
  Kalvori& begin(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    k.settings.COX = 1;
    sim.map_port(p->home.path(), 0);
    p->pf.serial.timeout_scale = 0.2;
    p->pf.serial.clock_for_test = sim.silence_clock();
    k.pf.rt.arm(ErrorHandler::Main);
    return k;
  }
  std::string transcript() { return p->backend.transcript(); }
};

}  // namespace kal::test
