// A program with the job tables dimensioned as start-up leaves them, the main error
// handling armed, and helpers to run routines that end by going to an entry.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "area/area.h"
#include "frame/frame.h"
#include "point_table_raw.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal::test {

struct JobProgram : TestProgram {
  explicit JobProgram(std::vector<std::string> script = {}) : TestProgram(std::move(script)) {
    configure(k, 9999);
    k.settings.ZA = "JOB";
    pf.rt.arm(ErrorHandler::Main);
  }

  // Runs `f`, which must end by going to an entry; returns that entry.
  Entry run(const std::function<void()>& f) {
    try {
      f();
    } catch (Jump& j) {
      // As the program's trampoline: a job file still open at a jump was broken off.
      pf.files.abandon_job_writes();
      jump_arg = j.arg;
      return j.to;
    }
    ADD_FAILURE() << "the routine returned";
    return Entry::ErrorReport;
  }
  int jump_arg = 0;

  void set_point(long i, const std::string& name, double x, double y, double z, const std::string& code) {
    rename_point(k, i, name);
    CoordinateWrites::set(k.points.point_x, i, x);
    CoordinateWrites::set(k.points.point_y, i, y);
    CoordinateWrites::set(k.points.point_z, i, z);
    TableWrites::codes(k.points.point_codes)[i] = code;
  }
  void add_vertex(long point, const std::string& name, int type, int layer, const std::string& arc = "") {
    LineStore& l = k.lines;
    long v = static_cast<long>(l.line_vertex_count) + 1;
    set_vertex_point(l, v, static_cast<std::int16_t>(point));
    set_vertex_name(l, v, name);
    set_vertex_type(l, v, static_cast<std::int16_t>(type));
    set_vertex_layer(l, v, static_cast<std::int16_t>(layer));
    set_vertex_arc(l, v, arc);
    set_vertex_count(l, static_cast<double>(v));
  }
  // The job's chosen file, read or saved as the job: file_path, the job's own file,
  // data_folder, ZA$ and the extension.
  void choose(const std::string& path) {
    k.work.file_path = path;
    k.work.job_file_path = path;
    std::size_t slash = path.rfind('/');
    k.work.data_folder = path.substr(0, slash + 1);
    std::string name = path.substr(slash + 1);
    std::size_t dot = name.find('.');
    k.settings.ZA = name.substr(0, dot);
    k.work.file_extension = dot == std::string::npos ? "" : name.substr(dot);
  }
  std::string screen_text() { return backend.transcript(); }
};

// The fixture job: "A1" with a code and no Z, an empty slot 2, "基準点1" with a long code
// pair; used by the golden files.
inline void fixture_points(JobProgram& p) {
  p.set_point(1, "A1", -1234.56789, 98765.4321, 0, "13ABC");
  p.set_point(3, std::string("基準点1"), 100.00005, 200, 12.3456, "90");
  TableWrites::count(p.k.points.point_count, 3);
}

inline std::string pad(const std::string& s, std::size_t n) {
  return s.size() >= n ? s : s + std::string(n - s.size(), ' ');
}
inline std::string right_in(const std::string& s, std::size_t n) {
  return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}

// Golden files of the job formats, written by hand from their record layouts.
inline const std::string kGolden = KALVORI_TEST_DIR "/points/golden/";

// Points 1..names.size() named so, at coordinates that tell them apart: X 100 + i + 0.25,
// Y -200 - i - 0.5, Z i.
inline void set_named_points(JobProgram& p, const std::vector<std::string>& names) {
  const long n = static_cast<long>(names.size());
  for (long i = 1; i <= n; ++i) p.set_point(i, names[i - 1], 100 + i + 0.25, -200 - i - 0.5, i, "");
  TableWrites::count(p.k.points.point_count, static_cast<double>(n));
}
// The same points, read back under `names`.
inline void expect_named_points(const JobProgram& q, const std::vector<std::string>& names) {
  for (long i = 1; i <= static_cast<long>(names.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(q.k.points.point_names[i], names[i - 1]);
    EXPECT_DOUBLE_EQ(q.k.points.point_x[i], 100 + i + 0.25);
    EXPECT_DOUBLE_EQ(q.k.points.point_y[i], -200 - i - 0.5);
    EXPECT_DOUBLE_EQ(q.k.points.point_z[i], i);
  }
}

// Points 1..n chosen for output, in order.
inline void select_all(Kalvori& k, long n) {
  for (long i = 0; i < n; ++i) k.points.point_selection[i] = static_cast<std::int16_t>(i + 1);
  k.work.selection_last = static_cast<double>(n - 1);
}

// The program's land-survey table, dimensioned for 100 rows.
inline LotTables& survey_table_of(JobProgram& p) {
  p.k.frame.area_table_capacity = 100;
  for (auto& column : p.k.lots.survey_table) column.redim(100);
  return p.k.lots;
}

// The land-survey table `p`'s menu wrote into K.csv, read by the menu of another session
// of the job; nullptr, with a failure added, where the read breaks off.
inline std::unique_ptr<JobProgram> survey_table_read_back(JobProgram& p) {
  auto q = std::make_unique<JobProgram>(
      std::vector<std::string>{"answer 3", "answer 1", "answer", "answer", "answer", "answer"});
  write_file(q->k.work.work_folder + "K.csv", read_file(p.k.work.work_folder + "K.csv"));
  survey_table_of(*q);
  try {
    land_survey_menu(q->k);
  } catch (...) {
    ADD_FAILURE() << utf8(q->backend.transcript());
    return nullptr;
  }
  return q;
}

}  // namespace kal::test
