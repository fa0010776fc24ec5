// The instrument-station program run on the headless backend with the instrument
// simulator on the first serial port: station A (1000, 1000, 50), backsight B at the
// bearing atan(60/80), target T (1030, 1045.5, 48.2); the plane geometry the tests
// check against.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "station/station.h"
#include "support/instrument_simulator.h"
#include "traverse/traverse_fixture.h"

namespace kal::test {

constexpr double kDeg = M_PI / 180;

// Decimal degrees as the packed DDD.MMSSsss text a surveyor types (seconds to three
// decimals, cut).
inline std::string packed(double deg) {
  double d = std::floor(deg);
  double m = std::floor((deg - d) * 60);
  double s = ((deg - d) * 60 - m) * 60;
  long ms = static_cast<long>(std::floor(s * 1000));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f.%02.0f%05ld", d, m, ms);
  return buf;
}

// Bearing from (x0, y0) to (x1, y1), clockwise from north, 0 up to 360 degrees.
inline double bearing(double x0, double y0, double x1, double y1) {
  double b = std::atan2(y1 - y0, x1 - x0) / kDeg;
  return b < 0 ? b + 360 : b;
}

// An angle text "ddd-mm-ss" read back as decimal degrees.
inline double dms_text_degrees(const std::string& t) {
  int d = 0, m = 0, s = 0;
  if (std::sscanf(t.c_str(), "%d-%d-%d", &d, &m, &s) != 3) return -1e9;
  return d + m / 60.0 + s / 3600.0;
}

struct StationFixture : TraverseFixture {
  InstrumentSimulator sim;
  const double ax = 1000, ay = 1000, az = 50;
  const double bx = 1080, by = 1060;
  const double tx = 1030, ty = 1045.5, tz = 48.2;

  Kalvori& start_station(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    k.settings.COX = 1;  // the first port: "COM0:"
    k.settings.ZE = 0;
    sim.map_port(p->home.path(), 0);
    p->pf.serial.timeout_scale = 0.05;                  // 5 s waits take 250 ms, 20 s ones 1 s
    p->pf.serial.clock_for_test = sim.silence_clock();  // of the device's silence
    k.pf.rt.arm(ErrorHandler::Main);
    prepare_run();
    k.work.last_program = 4;
    set_point(1, "A", ax, ay, az);
    set_point(2, "B", bx, by, 0);
    set_point(3, "T", tx, ty, tz);
    return k;
  }
  // The program from its menu, with its own returns to the menu and re-runs followed as
  // the main loop follows them, until it leaves for another entry (MainMenu when the
  // script ran out).
  Entry run_station() {
    for (;;) {
      try {
        station_menu(p->k);
      } catch (const Jump& j) {
        if ((j.to == Entry::Program && j.arg == 4) || j.to == Entry::RepeatLastProgram) continue;
        return j.to;
      } catch (const EndProgram&) {
        return Entry::MainMenu;
      }
    }
  }
  std::string transcript() { return sjis(p->backend.transcript()); }
  // The text after the last `label` in `text`, up to the next blank after its value.
  static std::string value_after(const std::string& text, const std::string& label, std::size_t from = 0) {
    std::size_t at = text.find(label, from);
    if (at == std::string::npos) return "";
    at += label.size();
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = text.find_first_of(" \r\n", at);
    return text.substr(at, end - at);
  }
  // The set-up of the saved station by item 1: A, backsight B, instrument height 1.5.
  static std::vector<std::string> set_up_a(const char* instrument_height = "1.5") {
    return {"answer 1", "answer A", "answer B", std::string("answer ") + instrument_height};
  }
};

}  // namespace kal::test
