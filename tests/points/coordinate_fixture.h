// A small job for the coordinate-management tests, and a runner that follows the jumps
// that stay inside the program, as the main loop would.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/coordinate_menu.h"
#include "points/job_fixture.h"
#include "points/point_input.h"

namespace kal::test {

struct CoordinateJob : ::testing::Test {
  std::unique_ptr<JobProgram> p;

  Kalvori& start(std::vector<std::string> script) {
    p = std::make_unique<JobProgram>(std::move(script));
    Kalvori& k = p->k;
    for (int i = 0; i <= 14; ++i) k.lines.layer_flags[i] = 1;
    Work& w = k.work;
    w.selection_last = -1;
    w.last_point = 1;
    w.last_program = 5;
    w.view_width_px = 600;
    w.view_height_px = 600;
    k.settings.ZD = 2;
    k.pf.files.open(w.work_folder + "PRINTR.DAT", FileMode::Append, 5);
    return k;
  }

  // Five points; P2 and P4 joined to their neighbours by one line on layer 1.
  void five_points() {
    for (long i = 1; i <= 5; ++i) p->set_point(i, "P" + std::to_string(i), 10.0 * i, 20.0 * i, i, "90");
    TableWrites::count(p->k.points.point_count, 5);
  }

  // Runs `f` and the entries it jumps to inside coordinate management; returns where it
  // left: "finish", "main", "end" (script used up) or "error N".
  std::string run(std::function<void()> f) {
    Kalvori& k = p->k;
    for (;;) {
      try {
        f();
        return "returned";
      } catch (Jump& j) {
        switch (j.to) {
          case Entry::Program:
          case Entry::RepeatLastProgram:
            f = [&k] { coordinate_menu(k); };
            break;
          case Entry::EnterPoint:
            f = [&k] { enter_point(k); };
            break;
          case Entry::AfterPointFileRead:
            f = [&k] { after_point_file_read(k); };
            break;
          case Entry::FinishComputation:
            return "finish";
          default:
            return "main";
        }
      } catch (EndProgram&) {
        return "end";
      } catch (ProgramError& e) {
        return "error " + std::to_string(e.number);
      }
    }
  }
  std::string menu() {
    Kalvori& k = p->k;
    return run([&k] { coordinate_menu(k); });
  }
  std::string screen() { return sjis(p->backend.transcript()); }
  bool shown(const std::string& text) { return screen().find(text) != std::string::npos; }
};

}  // namespace kal::test
