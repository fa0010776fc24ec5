// A small point table on the headless backend for the point services' tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/number_text.h"
#include "point_table_raw.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal::test {

struct PointFixture : ::testing::Test {
  std::unique_ptr<TestProgram> p;

  Kalvori& start(std::vector<std::string> script, long capacity = 20) {
    p = configured_program(std::move(script), capacity);
    Kalvori& k = p->k;
    k.settings.ZD = 3;
    k.work.last_point = 1;
    k.work.selection_last = -1;
    return k;
  }

  static void put(Kalvori& k, long n, const std::string& name, double x, double y, double z = 0,
                  const std::string& code = "") {
    rename_point(k, n, name);
    CoordinateWrites::set(k.points.point_x, n, x);
    CoordinateWrites::set(k.points.point_y, n, y);
    CoordinateWrites::set(k.points.point_z, n, z);
    TableWrites::codes(k.points.point_codes)[n] = code;
    if (n > k.points.point_count) TableWrites::count(k.points.point_count, static_cast<double>(n));
  }

  // The list positions 0..selection_last.
  static std::vector<int> list(const Kalvori& k) {
    std::vector<int> v;
    for (long i = 0; i <= static_cast<long>(k.work.selection_last); ++i)
      v.push_back(k.points.point_selection[i]);
    return v;
  }

  std::string transcript() const { return sjis(p->backend.transcript()); }
  static bool contains(const std::string& hay, const std::string& needle) {
    return hay.find(needle) != std::string::npos;
  }
};

// Runs f and returns the entry of the jump it ends with (or throws when it returns).
template <class F>
Entry jump_of(F f) {
  try {
    f();
  } catch (const Jump& j) {
    return j.to;
  }
  ADD_FAILURE() << "no jump";
  return Entry::MainMenu;
}

}  // namespace kal::test
