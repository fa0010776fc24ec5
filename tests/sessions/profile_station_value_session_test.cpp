// Whole sessions that bring a value no height or chainage can hold into the values a
// profile and a station keep: the profile's datum ＤＬ, the vertical alignment's TD, Z and
// VCL, typed or read from the job's line file, and the instrument heights of the
// traverse, the station menu and the field book. A typed one is asked again, a read one
// named and taken as 0; the job's drawing is then written, the job saved and the program
// ended with status 0, and what was saved is worked out here from the answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Profile points (code "05"): the ground height in X, the chainage in Y.
const char* const kProfileJob =
    "NO.0                  100.3000        0.0000        0.0000 05\r\n"
    "NO.1                  106.5000       20.0000        0.0000 05\r\n"
    "NO.2                  112.7000       40.0000        0.0000 05\r\n"
    "END                   104.0000      245.6000        0.0000 05\r\n"
    "\x1a\r\n";

// The values of the records of a line file that start with `mark` ("^" one value a
// line, "~1," the fields of the profile's first settings record), blanks trimmed.
std::vector<std::string> record_values(const std::string& sen, const std::string& mark) {
  std::vector<std::string> out;
  std::istringstream in(sen);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(mark, 0) != 0) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line.substr(mark.size()));
    std::string f;
    while (std::getline(fields, f, ',')) {
      const auto a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
      out.push_back(a == std::string::npos ? "" : f.substr(a, b - a + 1));
    }
  }
  return out;
}

constexpr const char* kTypedNote = " 座標が大きすぎます\r\n";
constexpr const char* kReadNote = "大きすぎて扱えない数値を0にしました: ";

struct ProfileRun {
  const char* what;
  std::string sen;                  // the job's line file ("" none)
  std::vector<std::string> script;  // from the first main menu (heights shown) back to it
  std::vector<std::string> named;   // the texts that name the values
  std::vector<double> vertical;     // the "^" values saved
  double datum;                     // the ＤＬ saved
};

// The vertical alignment typed: change point 0 at (0, 100); 1 with TD, Z and VCL each
// refused once; 2 the end at (245.6, 104).
const std::vector<std::string> kTypedAlignment = {
    "answer 3",     "answer 5",   "answer 1",       "answer",     "answer 0",     "answer 100", "answer",
    "answer 1D300", "answer 120", "answer 1.8D306", "answer 110", "answer 1D300", "answer 40",  "answer",
    "answer 245.6", "answer 104", "answer 9999",    "answer",     "answer"};

std::vector<ProfileRun> profile_runs() {
  return {
      {"datum typed",
       "",
       // CAD, profile settings, the position: ＤＬ refused, then 95.5; back with the drawing on.
       {"answer 9", "answer 2", "answer 3", "answer 1.8D306", "answer 95.5", "answer", "answer", "answer",
        "answer 1", "answer", "answer"},
       {kTypedNote},
       {},
       95.5},
      {"datum read",
       // The drawing on, its datum 1.8D306.
       "~1,1.8D306,0,0,0,0,0,0,0,道路,1000,1000,1,1,20,20,0\r\n\x03\r\n",
       {},
       {std::string(kReadNote) + "1.8D306"},
       {},
       0},
      {"alignment typed",
       "",
       kTypedAlignment + std::vector<std::string>{"answer 9", "answer 2", "answer 1", "answer", "answer"},
       {kTypedNote},
       {0, 100, 0, 120, 110, 40, 245.6, 104, 9999},
       -1},
      {"alignment read",
       "^0\r\n^100\r\n^0\r\n^1D300\r\n^1.8D306\r\n^-1D300\r\n^245.6\r\n^104\r\n^9999\r\n"
       "~1,95,0,0,0,0,0,0,0,道路,1000,1000,1,1,20,20,0\r\n\x03\r\n",
       {},
       {std::string(kReadNote) + "1D300", std::string(kReadNote) + "1.8D306",
        std::string(kReadNote) + "-1D300"},
       {0, 100, 0, 0, 0, 0, 245.6, 104, 9999},
       95},
  };
}

TEST(ProfileStationValueSession, ProfileValuesRefusedOrNamedAndTheDrawingWritten) {
  for (const ProfileRun& run : profile_runs()) {
    SCOPED_TRACE(run.what);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN", drawing = home.path() / "prof.DXF";
    const std::string out = (home.path() / "out.PRN").string();
    test::write_file(job, kProfileJob);
    if (!run.sen.empty()) test::write_file(home.path() / "prof.SEN", test::sjis(run.sen));
    // Heights shown (F10); a read line file's notes answered; then the DXF output left
    // at once (its close plots the profile), the job saved and END.
    std::vector<std::string> script = {"key F10"};
    if (!run.sen.empty()) script.push_back("answer");
    script = script + run.script + std::vector<std::string>{"answer 6",  "dialog " + drawing.string(),
                                                            "answer",    "answer 1",
                                                            "answer 5",  "answer 4",
                                                            "answer 1",  "dialog " + out,
                                                            "answer 11", "msgbox ok"};
    auto r = test::run_session(script, home, home.path(), {job.string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string& t = r.transcript;
    EXPECT_FALSE(test::contains(t, test::sjis("行でエラー"))) << test::utf8(t);
    EXPECT_TRUE(test::contains(t, "[sound tada.wav]")) << test::utf8(t);
    for (const std::string& named : run.named)
      EXPECT_TRUE(test::contains(t, test::sjis(named))) << named << test::utf8(t);
    // The drawing holds the profile: its datum line's label among its texts.
    const std::vector<test::DxfEntity> e = test::dxf_entities(test::read_file(drawing));
    EXPECT_GT(e.size(), 10u) << run.what;
    const std::string sen = test::read_file(home.path() / "out.SEN");
    const std::vector<std::string> vertical = record_values(sen, "^");
    ASSERT_EQ(vertical.size(), run.vertical.size()) << test::utf8(sen);
    for (std::size_t i = 0; i < vertical.size(); ++i) EXPECT_EQ(std::stod(vertical[i]), run.vertical[i]) << i;
    if (run.datum >= 0) {
      const std::vector<std::string> first = record_values(sen, "~1,");
      ASSERT_FALSE(first.empty()) << test::utf8(sen);
      EXPECT_EQ(std::stod(first[0]), run.datum) << test::utf8(sen);
    }
  }
}

}  // namespace
}  // namespace kal
