// Whole sessions that bring a value no height or chainage can hold into the values a
// profile and a station keep: the profile's datum ＤＬ, the vertical alignment's TD, Z and
// VCL, typed or read from the job's line file, and the instrument heights of the
// traverse, the station menu and the field book. A typed one is asked again, a read one
// named and taken as 0; the job's drawing is then written, the job saved and the program
// ended with status 0, and what was saved is worked out here from the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_readers.h"
#include "platform/sjis.h"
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
  double datum;                     // the ＤＬ saved (-1 not checked)
  std::string datum_label;          // the drawing's label of its datum line
};

// The vertical alignment typed: change point 0 at (0, 100); 1 with TD, Z and VCL each
// refused once; 2 the end at (245.6, 104).
const std::vector<std::string> kTypedAlignment = {
    "answer 3",     "answer 5",   "answer 1",       "answer",     "answer 0",     "answer 100", "answer",
    "answer 1D300", "answer 120", "answer 1.8D306", "answer 110", "answer 1D300", "answer 40",  "answer",
    "answer 245.6", "answer 104", "answer 9999",    "answer",     "answer",       "answer"};

// The profile settings records of a line file as the program writes them with the
// drawing on (road rows, two decimals of heights), with the datum `datum`.
std::string profile_records(const std::string& datum) {
  return "~1," + datum +
         ", 0 , 0 ,-144 , 0 , 0 , 0 , 0 ,道路, 1000 , 1000 , 1 , 1 , 20 , 20 , 8 \r\n"
         "~2, 1 , 0 , 245.6 , 0 , 5 , 1 , 2 , 2.4 , .7 , 120 , 0 , 60 , 0 , 0 , 0 , 1 \r\n"
         "~3, 3 , 3 , 2 , 2 , 2 , 3 , 3 , 3 , 3 , 3 , 2 , 3 , 3 , 3 , 3 , 3 , 3 \r\n"
         "~4, 15 , 12 , 12 , 15 , 15 , 15 , 12 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 , 15 \r\n"
         "~5, 14 , 13 , 12 , 11 , 4 , 3 , 2 , 1 , 10 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 \r\n";
}

std::vector<ProfileRun> profile_runs() {
  return {
      {"datum typed",
       "",
       // CAD, profile settings, the position: ＤＬ refused, then 95.5; the drawing on; back.
       {"answer 9", "answer 2", "answer 3", "answer 1.8D306", "answer 95.5", "answer", "answer", "answer",
        "answer 1", "answer", "answer"},
       {kTypedNote},
       {},
       95.5,
       "DL=95.50"},
      {"datum read",
       profile_records("1.8D306") + "\x03\r\n",
       {},
       {std::string(kReadNote) + "1.8D306"},
       {},
       0,
       "DL=0.00"},
      {"alignment typed",
       "",
       kTypedAlignment + std::vector<std::string>{"answer 9", "answer 2", "answer 1", "answer", "answer"},
       {kTypedNote},
       {0, 100, 0, 120, 110, 40, 245.6, 104, 9999},
       -1,
       "DL=95.00"},
      // Change point 0's TD of -1D300, change point 1's height of 1D300 and curve of
      // 1.8D306 read as 0: the grade falls from (0, 100) to (100, 0) and rises to (245.6, 104).
      {"alignment read",
       "^-1D300\r\n^100\r\n^0\r\n^100\r\n^1D300\r\n^1.8D306\r\n^245.6\r\n^104\r\n^9999\r\n" +
           profile_records("95") + "\x03\r\n",
       {},
       {std::string(kReadNote) + "-1D300", std::string(kReadNote) + "1D300",
        std::string(kReadNote) + "1.8D306"},
       {0, 100, 0, 100, 0, 0, 245.6, 104, 9999},
       95,
       "DL=95.00"},
  };
}

TEST(ProfileStationValueSession, ProfileValuesRefusedOrNamedAndTheDrawingWritten) {
  for (const ProfileRun& run : profile_runs()) {
    SCOPED_TRACE(run.what);
    test::TempDir home;
    const fs::path job = home.path() / "prof.PRN", drawing = home.path() / "prof.DXF";
    const std::string out = (home.path() / "out.PRN").string();
    test::write_file(job, kProfileJob);
    if (!run.sen.empty()) test::write_file(home.path() / "prof.SEN", run.sen);
    // Heights shown (F10); a read line file's notes answered; then the CAD program's DXF
    // output left at once (its close plots the profile), the job saved and END.
    std::vector<std::string> script = {"key F10"};
    if (!run.sen.empty()) script.push_back("answer");
    script =
        script + run.script + std::vector<std::string>{"answer 9",  "answer 6", "dialog " + drawing.string(),
                                                       "answer",    "answer 1", "answer 5",
                                                       "answer 4",  "answer 1", "dialog " + out,
                                                       "answer 11", "msgbox ok"};
    auto r = test::run_session(script, home, home.path(), {job.string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string& t = r.transcript;
    EXPECT_FALSE(test::contains(t, "行でエラー")) << test::utf8(t);
    EXPECT_TRUE(test::contains(t, "[sound tada.wav]")) << test::utf8(t);
    for (const std::string& named : run.named)
      EXPECT_TRUE(test::contains(t, named)) << test::utf8(named) << test::utf8(t);
    // The drawing holds the profile: its datum line's label among its texts.
    const std::vector<test::DxfEntity> e = test::dxf_entities(test::read_file(drawing));
    EXPECT_EQ(std::count_if(e.begin(), e.end(),
                            [&](const test::DxfEntity& x) {
                              return x.type == "TEXT" && x.text(8) == "縦断枠" &&
                                     x.text(1) == string_to_fullwidth(run.datum_label);
                            }),
              1)
        << test::utf8(test::read_file(drawing));
    const std::string sen = test::read_file(home.path() / "out.SEN");
    const std::vector<std::string> vertical = record_values(sen, "^");
    EXPECT_EQ(vertical.size(), run.vertical.size()) << test::utf8(sen);
    for (std::size_t i = 0; i < vertical.size() && i < run.vertical.size(); ++i)
      EXPECT_EQ(std::stod(vertical[i]), run.vertical[i]) << i;
    if (run.datum >= 0) {
      const std::vector<std::string> first = record_values(sen, "~1,");
      EXPECT_FALSE(first.empty()) << test::utf8(sen);
      if (!first.empty()) {
        EXPECT_EQ(std::stod(first[0]), run.datum) << test::utf8(sen);
      }
    }
  }
}

// A job of two points: the station A with a height, the backsight B 100 m from it.
const char* const kStationJob =
    "A                    1000.0000     1000.0000       50.0000 \r\n"
    "B                    1080.0000     1060.0000        0.0000 \r\n"
    "\x1a\r\n";

struct HeightRoad {
  const char* what;
  std::vector<std::string> script;  // from the first main menu back to it
  std::vector<std::string> shown;   // texts of the transcript that show the height taken
  std::string field_book;           // the field book's autosave ("" not checked)
  std::string saved_p1;             // P1's line of the saved job ("" no P1)
};

constexpr const char* kHeightNote = " 機械高が大きすぎます\r\n";

std::vector<HeightRoad> height_roads() {
  // P1 from A on the bearing of B (36.87 degrees) turned by 30: 100 m away, 2.5 m up from
  // the instrument to a target 1.2 m high on an instrument 1.5 m high.
  const double bearing = std::atan2(60.0, 80.0) + 30 * M_PI / 180;
  char p1[128];
  std::snprintf(p1, sizeof p1, "P1                   %9.4f     %9.4f       %7.4f ",
                1000 + 100 * std::cos(bearing), 1000 + 100 * std::sin(bearing), 50 + 2.5 + 1.5 - 1.2);
  return {
      {"traverse set-up",
       {"answer 1", "answer 2", "answer A", "answer B", "answer 1.8D306", "answer -1D300", "answer 1.5",
        "answer 30", "answer 100", "answer 2.5", "answer 1.2", "answer P1", "answer", "answer", "answer",
        "answer", "answer"},
       {"ｷｶｲﾀﾞｶ= 0 ? 1.5\r\n"},
       "",
       p1},
      {"station menu",
       {"answer 4", "answer 1", "answer A", "answer B", "answer 1D300", "answer 1.5", "answer", "answer"},
       {"  A --> BZ=    50.000   I=   1.500"},
       "",
       ""},
      // The height from a benchmark (A itself, 50 m): z= 0.8 with f= 1D300, and z= -1.7D308
      // with f= 1.7D308 (no number at all), each refused and the height asked again; then
      // z= 0.8, f= 1.6: I = 50 - 0.8 + 1.6 - 50 (1.6 in single precision). Program 4 is
      // entered again after it.
      {"station menu by a benchmark",
       {"answer 4",        "answer 1",       "answer A",     "answer B", "answer B",
        "answer A",        "answer 0.8",     "answer 1D300", "answer B", "answer A",
        "answer -1.7D308", "answer 1.7D308", "answer B",     "answer A", "answer 0.8",
        "answer 1.6",      "answer",         "answer",       "answer 4", "answer"},
       {"f=? 1D300\r\n 機械高が大きすぎます\r\n", "f=? 1.7D308\r\n 機械高が大きすぎます\r\n",
        "  A --> BBM Z=    50.000   I=   0.800"},
       "",
       ""},
      // The station and a turning point on the sight to P1, each refused once.
      {"field book",
       {"answer 10", "answer 3", "answer 0", "answer A", "answer B", "answer 18D305", "answer 1.5",
        "answer 25.5", "answer", "answer 120", "answer P1", "answer P", "answer -1.8D306", "answer 1.6",
        "answer", "answer"},
       {"ﾀ-ﾝﾃﾝ I=? 1.6\r\n"},
       "\r\n*A                B                 1.500   \r\n"
       "T  25.500  90.0000 120.0000  1.500 P1        1.600\r\n",
       ""},
  };
}

TEST(ProfileStationValueSession, InstrumentHeightsAskedAgainAndTheJobSavedAndEnded) {
  for (const HeightRoad& road : height_roads()) {
    SCOPED_TRACE(road.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN", out = home.path() / "out.PRN";
    test::write_file(job, kStationJob);
    auto r = test::run_session(
        road.script + std::vector<std::string>{"answer 5", "answer 4", "answer 1", "dialog " + out.string(),
                                               "answer 11", "msgbox ok"},
        home, home.path(), {job.string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string& t = r.transcript;
    EXPECT_FALSE(test::contains(t, "行でエラー")) << test::utf8(t);
    EXPECT_TRUE(test::contains(t, "[sound tada.wav]")) << test::utf8(t);
    EXPECT_TRUE(test::contains(t, kHeightNote)) << test::utf8(t);
    for (const std::string& shown : road.shown) EXPECT_TRUE(test::contains(t, shown)) << test::utf8(shown);
    if (!road.field_book.empty()) {
      EXPECT_EQ(test::read_file(home.path() / "work" / "klvb.y"), road.field_book);
    }
    const std::string saved = test::read_file(out);
    EXPECT_EQ(saved.rfind("A                    1000.0000     1000.0000       50.0000 \r\n"
                          "B                    1080.0000     1060.0000        0.0000 \r\n",
                          0),
              0u)
        << saved;
    if (!road.saved_p1.empty()) {
      EXPECT_TRUE(test::contains(saved, road.saved_p1)) << road.saved_p1 << saved;
    }
  }
}

// The mouse calibration clicked far above the cross (a ratio near 20) and near it: the far
// click keeps the stored factor and says so; neither leaves the settings file with a
// factor the next start refuses.
TEST(ProfileStationValueSession, CalibrationStoresOnlyAFactorTheNextStartTakes) {
  struct Case {
    const char* click;
    bool refused;
  } cases[] = {{"click view 1000 100", true}, {"click view 1000 1577", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    test::TempDir home;
    const fs::path def = home.path() / "work" / "KALVORI.DEF";
    fs::create_directories(def.parent_path());
    test::write_file(def, "ZD= 2 \r\nMOX= 1.25 \r\n");
    auto r = test::run_session(
        {"answer 5", "answer 12", c.click, "answer", "answer", "answer 11", "msgbox ok"}, home, home.path());
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string& t = r.transcript;
    EXPECT_EQ(test::contains(t, " 調整率は 0.5 から 2 までです（"), c.refused) << test::utf8(t);
    EXPECT_EQ(test::contains(t, "調整率を保存しますか[Y,N] Y "), !c.refused) << test::utf8(t);
    const std::string kept = test::read_file(def);
    ASSERT_EQ(kept.rfind("ZD= 2 \r\nMOX= ", 0), 0u) << kept;
    const double mox = std::stod(kept.substr(std::string("ZD= 2 \r\nMOX= ").size()));
    if (c.refused) {
      EXPECT_EQ(mox, 1.25);
    } else {
      EXPECT_NE(mox, 1.25);
      EXPECT_TRUE(mox >= 0.5 && mox <= 2) << mox;
    }
    // The next start takes what is stored.
    auto next = test::run_session({"answer 11", "msgbox ok"}, home, home.path());
    EXPECT_EQ(next.status, 0) << next.stderr_text;
    EXPECT_FALSE(test::contains(next.transcript, "MOX=")) << test::utf8(next.transcript);
  }
}

}  // namespace
}  // namespace kal
