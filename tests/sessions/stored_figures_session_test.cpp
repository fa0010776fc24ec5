// Whole sessions in which a computation comes to a point whose figures the job's own file
// cannot hold: the point table refuses it, naming the point and the figure, the
// computation ends, and the job saves as it stood. And the reference-line transformation
// after a refused back sight, which once proposed a scale of 5D+21.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string job_line(const char* name, double x, double y, double z) {
  char text[96];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14.4f 10\r\n", name, x, y, z);
  return text;
}

// The small job of the figures below.
std::string small_job() {
  return job_line("A", 100, 0, 10) + job_line("B", 100, 100, 20) + job_line("C", 0, 200, 0) +
         job_line("A", 50, 50, 5) + job_line("D", 100, 100, 20) + job_line("E", 0, 0, 0) +
         job_line("F", 50, 0, 0) + job_line("G", 150, 0, 0) + job_line("12", 10, 10, 1) +
         job_line("K1", 10, 20, 0) + "\x1a\r\n";
}

// The figure after `label` (a pattern) where it first stands (NaN when there is none).
double figure_after(const std::string& text, const std::string& label) {
  const std::regex figure(label + "(-?[0-9]+\\.[0-9]+)");
  std::smatch m;
  return std::regex_search(text, m, figure) ? std::stod(m[1]) : std::nan("");
}

const std::string kRefused = "桁数が多すぎてファイルに書けない点は登録しません";

TEST(StoredFiguresSession, APointTheJobFileCannotHoldIsRefusedWithItsFigureAndTheJobStillSaves) {
  struct Case {
    const char* what;
    std::string job;
    std::vector<std::string> road;  // up to the refusal's Enter
    const char* name;               // the point refused
    const char* axis;               // the figure named
    double figure;                  // worked by hand
  };
  // a) The guidance from A (Z 10, instrument 1.5) onto T, 11.180 m away (10, 5), with a
  //    target of 2.5 and the zenith 180-00-00.001: the height below the station is
  //    L / tan(0.001"), and the new Z (stored on T by 2 Zﾀﾞｹ) is 9 m above that.
  const double guided = std::hypot(10.0, 5.0) / std::tan(0.001 / 3600 * M_PI / 180);
  // b) The open traverse from D (backsight B due north), h 90, S 1E14 at the zenith 60:
  //    the leg L = S sin 60 due east, at Y = L.
  // c) 連続平行 from D to 12 with W 1E15: the offset point at W / sqrt 2 off each axis.
  const Case cases[] = {
      {"the guidance's height on an existing point",
       job_line("A", 0, 0, 10) + job_line("B", 100, 0, 0) + job_line("T", 10, 5, 9) + "\x1a\r\n",
       {"answer 4", "answer 1", "answer A", "answer B", "answer 1.5", "answer 4", "answer T", "answer V",
        "answer 180.0000001", "answer 2", "answer", "answer"},
       "T",
       "Z",
       -guided + 9},
      {"an open traverse's new point",
       job_line("D", 0, 0, 0) + job_line("B", 100, 0, 0) + "\x1a\r\n",
       {"answer 1", "answer 1", "answer D", "answer B", "answer", "answer 90", "answer", "answer 1E14",
        "answer 60", "answer", "answer", "answer"},
       "T.1",
       "Y",
       1e14 * std::sin(M_PI / 3)},
      {"a parallel's offset point",
       small_job(),
       {"answer 2", "answer 8", "answer 5", "answer 9", "answer 1E15", "answer", "answer", "answer"},
       "K2",
       "X",
       1e15 / std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "J.PRN";
    test::write_file(job, c.job);
    const fs::path saved = home.path() / "OUT.PRN";
    std::vector<std::string> script = c.road;
    // The results menu passed; the job saved whole (座標管理 4 → 1).
    for (const std::string& a :
         {std::string("answer"), std::string("answer 5"), std::string("answer 4"), std::string("answer 1"),
          "dialog " + saved.string(), std::string("answer"), std::string("answer")})
      script.push_back(a);
    const auto r = test::run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string shown = test::utf8(r.transcript);
    const std::size_t at = r.transcript.find(kRefused);
    ASSERT_NE(at, std::string::npos) << shown;
    const std::string named = r.transcript.substr(at + kRefused.size());
    EXPECT_TRUE(named.starts_with("\r\n " + std::string(c.name) + "  ")) << shown;
    // The zenith's few seconds are as near as a typed angle's double gives them.
    EXPECT_NEAR(figure_after(named, std::string(c.axis) + "="), c.figure, std::fabs(c.figure) * 2e-6)
        << shown;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << shown;
    // The job saves, with the points it had (the refused figure stored nowhere).
    ASSERT_TRUE(fs::exists(saved)) << shown;
    EXPECT_EQ(test::read_file(saved), c.job);
  }
}

TEST(StoredFiguresSession, ATypedDirectionAfterARefusedBacksightGivesAScaleOfOne) {
  // 7 座標変換 → 6: the line before is C with its back sight on C itself (refused: no
  // direction), then a typed direction; the line after E → F. A typed direction has no
  // length, so the scale proposed is 1, and the list's point B (100, 100), taken with
  // Enter at the scale, is stored at point 11 turned and moved, no farther than the job.
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, small_job());
  const auto r = test::run_session(
      {"answer 7", "answer 6", "answer C", "answer C", "answer", "answer", "answer E", "answer F", "answer",
       "answer 3", "answer", "answer 2", "answer", "answer", "answer", "answer", "answer"},
      home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string shown = test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " 計算出来ません")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, "ﾊﾞｲﾘﾂ= 1  ?")) << shown;
  EXPECT_TRUE(test::contains(r.transcript, "(11/9999)")) << shown;
  EXPECT_FALSE(test::contains(r.transcript, kRefused)) << shown;
}

}  // namespace
}  // namespace kal
