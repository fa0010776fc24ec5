// A program ready to register computed points: result mode ZD 2, automatic names "T."
// from number 1, global coordinates, no connection line (line type 9) on layer 1, and
// the results file empty and open.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "results/finish.h"
#include "support/program.h"

namespace kal::test {

struct RegistrationFixture : ::testing::Test {
  std::unique_ptr<TestProgram> p;
  Kalvori& start(std::vector<std::string> script, long capacity = 50) {
    p = configured_program(std::move(script), capacity);
    Kalvori& k = p->k;
    k.settings.ZD = 2;
    Work& w = k.work;
    w.name_prefix = "T.";
    w.name_number = 0;
    w.next_point_no = 1;
    w.local_mode = 1;
    w.current_line_type = 9;
    w.current_layer = 1;
    reset_results_file(k);
    return k;
  }
  // The results file as it stands (every channel closed).
  std::string results() {
    p->k.pf.files.close_all();
    return read_file(p->home.path() / "work" / "PRINTR.DAT");
  }
};

}  // namespace kal::test
