// The coordinate-geometry program on a small job: a point table of 20, the results
// file open, millimetre units, result mode 2 (print and store). A run starts at the
// menu and goes on until the program leaves it or the script ends.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cogo/cogo.h"
#include "traverse/traverse_fixture.h"

namespace kal::test {

struct CogoFixture : TraverseFixture {
  Kalvori& start(std::vector<std::string> script) {
    Kalvori& k = TraverseFixture::start(std::move(script));
    k.work.view_origin_x = 0;
    k.work.view_origin_y = 0;
    k.work.selection_last = -1;
    k.work.current_line_type = 9;
    return k;
  }

  // Runs the menu; returns the re-entry point it left for.
  Entry run() {
    Entry left = Entry::MainMenu;
    try {
      coordinate_geometry_menu(p->k);
    } catch (const Jump& j) {
      left = j.to;
    } catch (const EndProgram&) {
    }
    return left;
  }

  // The main window's text as it was shown, in CP932.
  std::string screen() { return sjis(p->backend.transcript()); }

  void expect_point(double i, const std::string& name, double x, double y, double z = 0, double tol = 1e-6) {
    const PointTable& t = p->k.points;
    EXPECT_EQ(t.point_names.at(i), name) << i;
    EXPECT_NEAR(t.point_x.at(i), x, tol) << name;
    EXPECT_NEAR(t.point_y.at(i), y, tol) << name;
    EXPECT_NEAR(t.point_z.at(i), z, tol) << name;
  }
};

// The two answers of a registration under a new name: the name, and the number
// offered for it.
inline std::vector<std::string> name_answers(const std::string& name) { return {"answer " + name, "answer"}; }

// Script lines in order, nested lists flattened.
inline std::vector<std::string> script(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A distance as the result lines show it: rounded to the millimetre, trailing zeros
// dropped, a blank before a value that is not negative.
inline std::string free_mm(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", std::round(v * 1000) / 1000);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s[0] == '-' ? s : " " + s;
}

// A coordinate as the result line's "#######.###" field shows it.
inline std::string field_mm(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%11.3f", std::round(v * 1000) / 1000);
  return buf;
}

// The result line of a registered point: its coordinates.
inline std::string xy_line(double x, double y) { return "X=" + field_mm(x) + "  Y=" + field_mm(y); }

// Plane geometry for the expected points: X north, Y east, bearings clockwise.
struct Xy {
  double x, y;
};
inline Xy operator+(Xy a, Xy b) { return {a.x + b.x, a.y + b.y}; }
inline Xy operator-(Xy a, Xy b) { return {a.x - b.x, a.y - b.y}; }
inline Xy operator*(double s, Xy a) { return {s * a.x, s * a.y}; }
inline double dot(Xy a, Xy b) { return a.x * b.x + a.y * b.y; }
inline double length(Xy a) { return std::sqrt(dot(a, a)); }
inline Xy unit(Xy a) { return (1 / length(a)) * a; }
// At right angles to the right of a direction.
inline Xy right_of(Xy d) { return unit(Xy{-d.y, d.x}); }

}  // namespace kal::test
