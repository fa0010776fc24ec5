// Set-up shared by the whole-session tests: a point file's line, the jobs they start from,
// a script made of two, and a fixture of a fresh home folder the session runs in.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal::test {

// A point file line: name, X, Y and Z in the job file's columns.
inline std::string point_line(const std::string& name, double x, double y, double z = 0) {
  char text[128];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), x, y, z);
  return text;
}

// A (100, 0, 10), B (100, 100, 20), C (0, 200, 0): the line A to B runs east (+Y).
inline std::string abc_job() {
  return point_line("A", 100, 0, 10) + point_line("B", 100, 100, 20) + point_line("C", 0, 200, 0) +
         "\x1a\r\n";
}

// K1 (10, 20) and K2 (40, 50), code 10, as a point file; and the line file joining them.
inline std::string two_point_job() {
  return "K1                     10.0000       20.0000        0.0000 10\r\n"
         "K2                     40.0000       50.0000        0.0000 10\r\n\x1a\r\n";
}
inline std::string two_point_lines() {
  return "*10\r\n*10\r\n'    1=K1               9  1 \r\n'    2=K2               1  1 \r\n\x03\r\n";
}

// The land-survey table K.csv of the home's work folder: its four heading rows (no column
// marked for output) and then `rows`, each ending in CR LF.
inline void write_survey_table(const TempDir& home, const std::string& rows) {
  std::filesystem::create_directories(home.path() / "work");
  write_file(home.path() / "work" / "K.csv",
             "ｸﾞﾗﾌｨｯｸ,,,,,,,,,,,,,,,,'\r\n"
             "出力図中,,,,,,,,,,,,,,,,'\r\n"
             "出力表中,,,,,,,,,,,,,,,,'\r\n"
             "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,"
             "立会者住所,立会者,備考２,\r\n" +
                 rows);
}

// The script `a` and then `b`.
inline std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A whole session in a fresh home folder, started there: `at` names a file in it, and each
// run is expected to end as a session ends (status 0).
struct HomeSession : ::testing::Test {
  TempDir home;
  std::string at(const std::string& name) const { return (home.path() / name).string(); }
  // The session with `args` on its command line.
  SessionResult run_with_args(const std::vector<std::string>& script, const std::vector<std::string>& args) {
    auto r = run_session(script, home, home.path(), args);
    EXPECT_EQ(r.status, 0) << r.stderr_text << utf8(r.transcript);
    return r;
  }
  // The session opening the job `job` of the home folder.
  SessionResult run(const std::vector<std::string>& script, const std::string& job) {
    return run_with_args(script, {at(job)});
  }
};

}  // namespace kal::test
