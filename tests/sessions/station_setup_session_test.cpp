// The station set-up that every program shares: a backsight on the station's own spot is
// refused wherever the set-up is reached from, and a saved station works from its points
// as they stand. Sessions as a surveyor types them; each figure worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// K1 (10, 20) the station, K2 (40, 50) a backsight 42.426 m away at 45°, K3 on K1's own
// spot, K4 where K2 stands.
const char* const kJob =
    "K1                     10.0000       20.0000        0.0000 10\r\n"
    "K2                     40.0000       50.0000        0.0000 10\r\n"
    "K3                     10.0000       20.0000        0.0000 10\r\n"
    "K4                     40.0000       50.0000        0.0000 10\r\n"
    "\x1a\r\n";

// The routines that reach the shared set-up (the station and its backsight, or the
// backsight step alone, or the backsight pick itself), found in the sources: every call
// outside the set-up's own chain, as "folder/file.cpp function".
std::set<std::string> set_up_callers() {
  const fs::path src = fs::path(KALVORI_TEST_DIR).parent_path() / "src";
  const std::regex call(R"(\b(set_up_station|set_up_backsight|take_backsight_leg)\(k\))");
  const std::regex head(R"(^[A-Za-z\[].*?([A-Za-z_][A-Za-z_0-9]*)\()");
  std::set<std::string> callers;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string file = fs::relative(entry.path(), src).generic_string();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!std::regex_search(lines[i], call)) continue;
      // The routine the call stands in: the nearest definition line at or above it.
      std::string function;
      for (std::size_t j = i + 1; j-- > 0;) {
        std::smatch m;
        const std::string& l = lines[j];
        if (l.rfind("//", 0) == 0 || l.rfind("namespace", 0) == 0) continue;
        if (std::regex_search(l, m, head)) {
          function = m[1];
          break;
        }
      }
      // The set-up's own chain: the station step hands on to the backsight step, which
      // picks the backsight.
      if (file == "traverse/station_setup.cpp" &&
          (function == "set_up_station" || function == "set_up_backsight"))
        continue;
      callers.insert(file + " " + function);
    }
  }
  return callers;
}

// The answers that lead each caller to its set-up with K1 as the station and K3 as the
// backsight, and on to K2 (or K4) when the backsight is asked again.
const std::map<std::string, std::vector<std::string>>& roads_to_the_set_up() {
  static const std::map<std::string, std::vector<std::string>> roads = {
      // The instrument-station program: item 1, and item 5 (the local axes).
      {"station/station_menu.cpp set_station", {"4", "1", "K1", "K3", "K2"}},
      {"station/local_axes.cpp local_xy_setup", {"4", "5", "K1", "K3", "K2"}},
      // The route's clothoid set-out.
      {"route/curves.cpp clothoid_setout", {"3", "3", "K1", "K3", "K2"}},
      // The coordinate geometry: the four-point parallel and the straight extension, and
      // the extension's command "B" that sights a new backsight from the start point.
      {"cogo/line_items.cpp four_point_parallel", {"2", "5", "K1", "K3", "K2"}},
      {"cogo/extensions.cpp set_up_start", {"2", "12", "K1", "K3", "K2"}},
      {"station/setout_commands.cpp backsight_again", {"2", "12", "K1", "K2", "B", "K3", "K2"}},
      // The coordinate transformations: the reference line before the conversion, and
      // the cross section's base line.
      {"cogo/transform_menu.cpp ask_reference_line", {"7", "1", "K1", "K3", "K2"}},
      {"cogo/transform_sections.cpp set_base_line", {"7", "9", "1", "K1", "K3", "K2"}},
      // The traverse: a station of the recorded radial traverse, the field-book
      // calculation by hand (a sight recorded from K1 onto K2 first), and a record whose
      // backsight was moved onto its station (K2 corrected to (10, 20)) before the
      // continuous calculation, where the backsight is then picked by hand (K4).
      {"traverse/traverse_menu.cpp run_input", {"1", "3", "2", "K1", "K3", "K2"}},
      {"traverse/field_book_calculation.cpp set_up_block_station",
       {"1", "3", "2", "K1", "K2", "", "90", "10", "", "P1", "", "10", "3", "1", "K1", "K3", "K2"}},
      {"traverse/calculation_head.cpp set_up_record_backsight",
       {"1", "3", "2",  "K1", "K2", "", "90", "10", "",  "P1", "",   "",  "", "5", "1",
        "0", "2", "K2", "10", "20", "", "Q",  "",   "1", "3",  "10", "1", "", "",  "K4"}},
  };
  return roads;
}

TEST(StationSetUp, EveryCallerIsLedToTheSetUpByARoadOfThisTest) {
  std::set<std::string> walked;
  for (const auto& [caller, answers] : roads_to_the_set_up()) walked.insert(caller);
  EXPECT_EQ(set_up_callers(), walked);
}

// At every caller the backsight K3, on the station K1, gives no direction: " 計算出来ません",
// and the backsight is asked again; K2 (or K4) then gives the leg of 42.426 m at 45°
// (dX = dY = 30: 30·√2 = 42.426), and nothing was oriented on K3 (no leg at 90°, the
// direction the set-up made up for a leg of no length, follows the refusal).
TEST(StationSetUp, EveryCallerRefusesABacksightOnTheStationAndAsksItAgain) {
  for (const auto& [caller, answers] : roads_to_the_set_up()) {
    SCOPED_TRACE(caller);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", kJob);
    std::vector<std::string> script;
    for (const std::string& a : answers) script.push_back("answer " + a);
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string& t = r.transcript;
    const std::size_t refused = t.find("計算出来ません");
    ASSERT_NE(refused, std::string::npos) << t;
    EXPECT_EQ(test::occurrences(t, "計算出来ません"), 1u) << t;
    const std::size_t leg = t.find(" A=   45-00-00  H=   45-00-00  L=    42.426", refused);
    EXPECT_NE(leg, std::string::npos) << t;
    EXPECT_EQ(t.find("L=     0.000", refused), std::string::npos) << t;
  }
}

// The saved station set up on K1 with the backsight K2 (4 → 1), then the job changed
// outside the station program; on the next entry the station works from the points as
// they stand, or is dropped with words when they no longer make a station.
struct Change {
  const char* what;
  std::vector<std::string> answers;
  // The words the station is dropped with; none: it follows its points.
  const char* dropped_because;
};

TEST(StationSetUp, TheSavedStationWorksFromItsPointsAsTheyStand) {
  const std::vector<Change> changes = {
      {"K1 corrected to (1000, 2000)", {"5", "1", "0", "1", "K1", "1000", "2000", "", "Q", ""}, nullptr},
      // J2 holds K2 as point 1 and K1, at (1000, 2000), as point 2.
      {"another job read in place", {"5", "4", "3", "dialog J2.PRN"}, nullptr},
      {"a job without K1 read in place", {"5", "4", "3", "dialog J3.PRN"}, "K1 がありません"},
      // A new job, and K2 typed into it as point 1.
      {"a new job (新規)",
       {"5", "11", "Y", "5", "1", "0", "1", "K2", "40", "50", "", "Q", ""},
       "K1 がありません"},
      {"K2 corrected onto K1",
       {"5", "1", "0", "2", "K2", "10", "20", "", "Q", ""},
       "バックが機械点と同じ位置です"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", kJob);
    test::write_file(home.path() / "J2.PRN",
                     "K2                     40.0000       50.0000        0.0000 10\r\n"
                     "K1                   1000.0000     2000.0000        0.0000 10\r\n"
                     "\x1a\r\n");
    test::write_file(home.path() / "J3.PRN",
                     "K2                     40.0000       50.0000        0.0000 10\r\n\x1a\r\n");
    std::vector<std::string> script = {"answer 4", "answer 1", "answer K1", "answer K2", "answer", "answer"};
    for (const std::string& a : c.answers) script.push_back(a.rfind("dialog", 0) == 0 ? a : "answer " + a);
    // The guidance onto K2 (item 4), the radial H = 0, S = 10 (item 2) registered as P1,
    // and the job saved as OUT.PRN.
    for (const char* a : {"4", "4", "K2", "", "", "2", "0", "10", "", "P1", "", "", "", "", "5", "4", "1"})
      script.push_back(std::string("answer ") + a);
    script.push_back("dialog OUT.PRN");
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string& t = r.transcript;
    const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "OUT.PRN"));
    ASSERT_EQ(saved.count("P1"), 1u) << t;
    if (c.dropped_because == nullptr) {
      // K1 (1000, 2000) to K2 (40, 50): dX = -960, dY = -1950, L = √4,724,100 = 2,173.499,
      // bearing 180° + atan(1950 / 960) = 243.7886° = 243-47-19; the guidance onto K2 is
      // that leg at H = 0. The radial along it: K1 + 10 / L · (dX, dY) = (995.583, 1991.028).
      EXPECT_TRUE(test::contains(t, "  K1 --> K2Z=     0.000   I=   0.000")) << t;
      EXPECT_TRUE(test::contains(t, " A=  243-47-19  H=    0-00-00  L=  2173.499")) << t;
      EXPECT_TRUE(test::contains(t, " X=    995.583  Y=   1991.028")) << t;
      const double l = std::hypot(960.0, 1950.0);
      EXPECT_NEAR(saved.at("P1").x, 1000 - 10 * 960 / l, 0.00005);
      EXPECT_NEAR(saved.at("P1").y, 2000 - 10 * 1950 / l, 0.00005);
    } else {
      // Dropped: told once, and the station is none, as at the start (at 0, 0, zero
      // direction north): the radial gives (10, 0), nothing from K1's old (10, 20).
      EXPECT_EQ(test::occurrences(t, std::string(" 機械点 K1 の設定を解きました: ") + c.dropped_because), 1u)
          << t;
      EXPECT_TRUE(test::contains(t, "   --> Z=     0.000   I=   0.000")) << t;
      EXPECT_NEAR(saved.at("P1").x, 10, 0.00005);
      EXPECT_NEAR(saved.at("P1").y, 0, 0.00005);
    }
  }
}

// Enter at the station of item 1 sets nothing up: the saved station K1 --> K2 stays as it
// was, without an instrument height asked, and the radial H = 0, S = 10 runs from it:
// K1 + 10 · (30, 30) / 42.426 = (17.071, 27.071).
TEST(StationSetUp, EnterAtTheStationKeepsTheSavedStation) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  std::vector<std::string> script;
  for (const char* a :
       {"4", "1", "K1", "K2", "", "1", "", "2", "0", "10", "", "P1", "", "", "", "", "5", "4", "1"})
    script.push_back(std::string("answer ") + a);
  script.push_back("dialog OUT.PRN");
  auto r =
      test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string& t = r.transcript;
  EXPECT_EQ(test::occurrences(t, "ｷｶｲﾀﾞｶ="), 1u) << t;
  EXPECT_EQ(test::occurrences(t, "  K1 --> K2Z=     0.000   I=   0.000"), 3u) << t;
  const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "OUT.PRN"));
  ASSERT_EQ(saved.count("P1"), 1u) << t;
  EXPECT_NEAR(saved.at("P1").x, 10 + 10 / std::sqrt(2.0), 0.00005);
  EXPECT_NEAR(saved.at("P1").y, 20 + 10 / std::sqrt(2.0), 0.00005);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The sections' base line (座標変換 9 -> 1) set on K1 (0, 0) towards K2 (100, 0), then K1
// corrected to (0, 100): the transform of K3 (100, 100) works from the base line as its
// points stand. By hand: the axis K1 -> K2 now bears 315° (dX = 100, dY = -100); K3 lies
// (100, 0) from K1, 100 · cos 45° = 70.711 along the axis and as far to its right, so
// the section point gets L = 70.711 (on the old line, from (0, 0) along X: 100).
TEST(StationSetUp, TheBaseLineWorksFromItsPointsAsTheyStand) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "K1                      0.0000        0.0000        0.0000 10\r\n"
                   "K2                    100.0000        0.0000        0.0000 10\r\n"
                   "K3                    100.0000      100.0000        0.0000 10\r\n"
                   "\x1a\r\n");
  std::vector<std::string> script;
  for (const char* a : {"7",   "9", "1", "K1", "K2", "",  "",  "",   "5", "1", "0", "1", "K1", "0",
                        "100", "",  "Q", "",   "7",  "9", "5", "K3", "",  "",  "",  "",  ""})
    script.push_back(std::string("answer ") + a);
  auto r =
      test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string& t = r.transcript;
  EXPECT_TRUE(test::contains(t, "K3        L=     70.711")) << t;
  EXPECT_FALSE(test::contains(t, "K3        L=    100.000")) << t;
}

// The base line set on K1 -> K2, then K1 deleted by reading a job without it in place:
// the base line is dropped with words at the next use.
TEST(StationSetUp, TheBaseLineIsDroppedWhenItsPointIsGone) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN",
                   "K1                      0.0000        0.0000        0.0000 10\r\n"
                   "K2                    100.0000        0.0000        0.0000 10\r\n"
                   "\x1a\r\n");
  test::write_file(home.path() / "J3.PRN",
                   "K2                    100.0000        0.0000        0.0000 10\r\n\x1a\r\n");
  std::vector<std::string> script;
  for (const char* a : {"7", "9", "1", "K1", "K2", "", "", "", "5", "4", "3"})
    script.push_back(std::string("answer ") + a);
  script.push_back("dialog J3.PRN");
  for (const char* a : {"7", "9", "", "", ""}) script.push_back(std::string("answer ") + a);
  auto r =
      test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(test::occurrences(r.transcript, " 基準線 K1 の設定を解きました: K1 がありません"), 1u)
      << r.transcript;
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The set-ups are records of the point table: its rename, deletion and closing up carry
// them with their points, so that a namesake elsewhere in the job never takes their place
// and a rename never loses them. Each job below holds the station K1 (10, 20) and its
// backsight K2 (40, 50), and beside them points that share K1's name.
struct TableEdit {
  const char* what;
  const char* job;
  // The station and backsight as typed at item 1, then the edit of the table (座標管理).
  std::vector<std::string> set_up, edit;
  // The words the station is dropped with; none: it stays on K1 and K2.
  const char* dropped_because;
};

const char* const kNamesakeAfter =
    "K1                     10.0000       20.0000        0.0000 10\r\n"
    "K2                     40.0000       50.0000        0.0000 10\r\n"
    "K1                    500.0000      500.0000        0.0000 10\r\n"
    "\x1a\r\n";
const char* const kNamesakeBefore =
    "K1                    500.0000      500.0000        0.0000 10\r\n"
    "X                       0.0000        0.0000        0.0000 10\r\n"
    "K1                     10.0000       20.0000        0.0000 10\r\n"
    "K2                     40.0000       50.0000        0.0000 10\r\n"
    "\x1a\r\n";

TEST(StationSetUp, TheSavedStationStaysOnItsPointsThroughTheTablesEdits) {
  const std::vector<TableEdit> edits = {
      {"the station point renamed K9, a namesake K1 after it",
       kNamesakeAfter,
       {"1", "2"},
       {"5", "1", "0", "1", "K9", "10", "20", "", "Q", ""},
       nullptr},
      {"the station point renamed K9, no namesake",
       kJob,
       {"1", "2"},
       {"5", "1", "0", "1", "K9", "10", "20", "", "Q", ""},
       nullptr},
      {"an unrelated earlier point deleted, a namesake K1 before it",
       kNamesakeBefore,
       {"3", "4"},
       {"5", "6", "2", "", ""},
       nullptr},
      {"the station point deleted, a namesake K1 after it",
       kNamesakeAfter,
       {"1", "2"},
       {"5", "6", "1", "", ""},
       "K1 がありません"},
      {"the backsight deleted, then K2 typed again as a new point",
       kNamesakeAfter,
       {"1", "2"},
       {"5", "6", "2", "", "", "5", "1", "0", "3", "K2", "40", "50", "", "Q", ""},
       "K2 がありません"},
  };
  for (const TableEdit& e : edits) {
    SCOPED_TRACE(e.what);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", e.job);
    std::vector<std::string> script = {"answer 4", "answer 1"};
    for (const std::string& a : e.set_up) script.push_back("answer " + a);
    for (const char* a : {"", ""}) script.push_back(std::string("answer ") + a);
    for (const std::string& a : e.edit) script.push_back("answer " + a);
    // The guidance onto K2 (item 4), the radial H = 0, S = 10 (item 2) registered as P1,
    // and the job saved as OUT.PRN.
    for (const char* a : {"4", "4", "K2", "", "", "2", "0", "10", "", "P1", "", "", "", "", "5", "4", "1"})
      script.push_back(std::string("answer ") + a);
    script.push_back("dialog OUT.PRN");
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string& t = r.transcript;
    const test::SavedPoints saved = test::saved_points(test::read_file(home.path() / "OUT.PRN"));
    ASSERT_EQ(saved.count("P1"), 1u) << t;
    if (e.dropped_because == nullptr) {
      // K1 (10, 20) -> K2 (40, 50): dX = dY = 30, L = 30·√2 = 42.426 at 45°, the zero
      // direction itself (H = 0); the radial along it: K1 + 10 · (1, 1) / √2.
      EXPECT_TRUE(test::contains(t, " A=   45-00-00  H=    0-00-00  L=    42.426")) << t;
      EXPECT_FALSE(test::contains(t, "の設定を解きました")) << t;
      EXPECT_NEAR(saved.at("P1").x, 10 + 10 / std::sqrt(2.0), 0.00005);
      EXPECT_NEAR(saved.at("P1").y, 20 + 10 / std::sqrt(2.0), 0.00005);
    } else {
      // Dropped, told once: the station is none (0, 0, zero direction north), so the
      // radial gives (10, 0), nothing from the namesake K1 (500, 500).
      EXPECT_EQ(test::occurrences(t, std::string(" 機械点 K1 の設定を解きました: ") + e.dropped_because), 1u)
          << t;
      EXPECT_NEAR(saved.at("P1").x, 10, 0.00005);
      EXPECT_NEAR(saved.at("P1").y, 0, 0.00005);
    }
  }
}

// The sections' base line (座標変換 9 -> 1) on K1 (0, 0) -> K2 (100, 0), in a job that also
// holds K3 (100, 100) and another K1 (0, 100); the table edited, then the section point K3
// (9 -> 5). On the base line K3 lies 100 m along it (L = 100.000); from the other K1 the
// axis would bear 315° and K3 lie 100·cos 45° = 70.711 along it.
TEST(StationSetUp, TheBaseLineStaysOnItsPointsThroughTheTablesEdits) {
  struct BaseLineEdit {
    const char* what;
    const char* job;
    std::vector<std::string> base_line, edit;
    bool dropped;
  };
  const char* const after =
      "K1                      0.0000        0.0000        0.0000 10\r\n"
      "K2                    100.0000        0.0000        0.0000 10\r\n"
      "K3                    100.0000      100.0000        0.0000 10\r\n"
      "K1                      0.0000      100.0000        0.0000 10\r\n"
      "\x1a\r\n";
  const char* const before =
      "K1                      0.0000      100.0000        0.0000 10\r\n"
      "X                     -50.0000      -50.0000        0.0000 10\r\n"
      "K1                      0.0000        0.0000        0.0000 10\r\n"
      "K2                    100.0000        0.0000        0.0000 10\r\n"
      "K3                    100.0000      100.0000        0.0000 10\r\n"
      "\x1a\r\n";
  const std::vector<BaseLineEdit> edits = {
      {"its first point renamed K9",
       after,
       {"1", "2"},
       {"5", "1", "0", "1", "K9", "0", "0", "", "Q", ""},
       false},
      {"an unrelated earlier point deleted", before, {"3", "4"}, {"5", "6", "2", "", ""}, false},
      {"its first point deleted", after, {"1", "2"}, {"5", "6", "1", "", ""}, true},
  };
  for (const BaseLineEdit& e : edits) {
    SCOPED_TRACE(e.what);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", e.job);
    std::vector<std::string> script = {"answer 7", "answer 9", "answer 1"};
    for (const std::string& a : e.base_line) script.push_back("answer " + a);
    for (const char* a : {"", "", ""}) script.push_back(std::string("answer ") + a);
    for (const std::string& a : e.edit) script.push_back("answer " + a);
    for (const char* a : {"7", "9", "5", "K3", "", "", "", "", ""})
      script.push_back(std::string("answer ") + a);
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string& t = r.transcript;
    EXPECT_FALSE(test::contains(t, "K3        L=     70.711")) << t;
    if (!e.dropped) {
      EXPECT_TRUE(test::contains(t, "K3        L=    100.000")) << t;
      EXPECT_FALSE(test::contains(t, "の設定を解きました")) << t;
    } else {
      EXPECT_EQ(test::occurrences(t, " 基準線 K1 の設定を解きました: K1 がありません"), 1u) << t;
    }
  }
}

// The station K1 (point 1) set up on K2, then point 1 given another name: stored over as
// K9 at (1000, 2000), or renamed K9 through 訂正 where it stands. The set-up's heading and
// the guidance's heading name the station as it is now, K9, and the guidance works from
// it: to K2 (40, 50) from (1000, 2000) √(960² + 1950²) = 2173.499, from (10, 20) 30√2 =
// 42.426.
TEST(StationSetUp, TheHeadingsNameTheStationAsItIsNow) {
  const struct {
    const char* what;
    std::vector<std::string> edit;
    const char* length;
  } cases[] = {
      {"stored over under another name", {"5", "1", "0", "1", "K9", "1000", "2000", "", "Q", ""}, "2173.499"},
      {"renamed through the correction", {"5", "1", "6", "2", "K1", "K9", "Q", "", "Q", "", ""}, "42.426"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    test::write_file(home.path() / "job.PRN",
                     "K1                     10.0000       20.0000        0.0000 10\r\n"
                     "K2                     40.0000       50.0000        0.0000 10\r\n\x1a\r\n");
    std::vector<std::string> script;
    for (const char* a : {"4", "1", "1", "2", "", ""}) script.push_back(std::string("answer ") + a);
    for (const std::string& a : c.edit) script.push_back("answer " + a);
    for (const char* a : {"4", "4", "2", "", ""}) script.push_back(std::string("answer ") + a);
    for (std::string& line : script)
      if (line == "answer ") line = "answer";
    auto r =
        test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::string& t = r.transcript;
    EXPECT_EQ(test::occurrences(t, "  K1 --> K2"), 1u) << t;
    EXPECT_TRUE(test::contains(t, "  K9 --> K2")) << t;
    EXPECT_TRUE(test::contains(t, "--[K9]--> K2")) << t;
    EXPECT_FALSE(test::contains(t, "--[K1]-->")) << t;
    EXPECT_TRUE(
        test::contains(t, std::string("L=") + std::string(10 - std::string(c.length).size(), ' ') + c.length))
        << t;
  }
}

}  // namespace
}  // namespace kal
