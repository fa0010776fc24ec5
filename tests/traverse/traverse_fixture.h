// A small program object for the traverse tests: a point table of 20, a record store of
// 20, the results file open on channel 5, millimetre units.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "frame/frame.h"
#include "platform/files.h"
#include "point_table_raw.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal::test {

struct TraverseFixture : ::testing::Test {
  std::unique_ptr<TestProgram> p;
  Kalvori& start(std::vector<std::string> script = {}) {
    p = configured_program(std::move(script));
    Kalvori& k = p->k;
    k.settings.ZD = 2;
    k.pf.files.open(k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
    return k;
  }
  // The results file as it stands (the channel flushed by closing it).
  std::string results() {
    p->k.pf.files.close({5});
    std::string r = read_file(p->home.path() / "work" / "PRINTR.DAT");
    p->k.pf.files.open(p->k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
    return r;
  }
  // The view's origin at (-100, -100), point 1 as the last one taken, no selection and
  // no connection line: the state a run starts from in the session tests.
  void prepare_run() {
    Work& w = p->k.work;
    w.view_origin_x = -100;
    w.view_origin_y = -100;
    w.last_point = 1;
    w.selection_last = -1;
    w.current_line_type = 9;
  }
  // Runs a program entry until the script is used up or the program leaves it: the
  // entry it left for (MainMenu when the script ended it).
  Entry run_until_jump(void (*entry)(Kalvori&)) {
    Entry left = Entry::MainMenu;
    try {
      entry(p->k);
    } catch (const Jump& j) {
      left = j.to;
    } catch (const EndProgram&) {
    }
    return left;
  }
  void set_point(double i, const std::string& name, double x, double y, double z = 0) {
    Kalvori& k = p->k;
    rename_point(k, i, name);
    CoordinateWrites::set(k.points.point_x, i, x);
    CoordinateWrites::set(k.points.point_y, i, y);
    CoordinateWrites::set(k.points.point_z, i, z);
    if (i > k.points.point_count) TableWrites::count(k.points.point_count, i);
  }
};

}  // namespace kal::test
