// Whole sessions that bring a value no coordinate can hold (near the largest double)
// into the job by every road: a point or SIMA file, the three serial receives, the DXF
// import, typed coordinates, typed distances and offsets, a transformation and a
// section shift. Each names the value and does not take it; the view is then fitted
// to the job with the End key, and the job is saved and the program ended through its
// menus. The points saved are worked out here from the job and the answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "frame/session.h"
#include "support/instrument_simulator.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using Sim = test::InstrumentSimulator;

using Xyz = test::SavedXyz;
using Points = test::SavedPoints;
using test::saved_points;

// A job of plain point lines.
std::string job_of(const std::vector<std::pair<std::string, Xyz>>& points) {
  std::string text;
  char buf[128];
  for (const auto& [name, p] : points) {
    std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), p.x, p.y, p.z);
    text += buf;
  }
  return text + "\x1a\r\n";
}

// A route job: the start S at the origin, the IP P1 at (100, 0) and the end E 1000 m on
// from it due north (a straight line through all three).
const std::string kRouteJob = job_of({{"S", {0, 0, 0}}, {"P1", {100, 0, 0}}, {"E", {1100, 0, 0}}});
const Points kRoutePoints = {{"S", {0, 0, 0}}, {"P1", {100, 0, 0}}, {"E", {1100, 0, 0}}};

struct Road {
  const char* what;
  std::string job_name;             // a job written to the home and opened at the start ("" none)
  std::string job;                  // its bytes; the file "site.dxf" of the DXF road beside it
  std::string device;               // what the instrument sends once the port is open ("" nothing)
  std::vector<std::string> script;  // from the first main menu back to it
  std::vector<std::string> named;   // the texts that name the value
  Points saved;                     // the job saved at the end
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr const char* kLargest = "1.7976931348623157D308";
// A file's point with such a figure is not taken (never with 0 in its place).
constexpr const char* kReaderNote =
    "大きすぎて扱えない数値のある点を読みませんでした: 1.7976931348623157D308";
constexpr const char* kTypedNote = " 座標が大きすぎます\r\n";
constexpr const char* kComputedNote = " 座標が大きすぎて扱えないので、この点は登録しませんでした\r\n";

std::vector<Road> roads() {
  const std::string two = job_of({{"A", {0, 0, 0}}, {"B", {100, 0, 0}}});
  const Points two_points = {{"A", {0, 0, 0}}, {"B", {100, 0, 0}}};
  // The DXF drawing: a point at (x 3, y 4, z 2) and one whose x is the largest double.
  std::string dxf = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (const std::string& x : {std::string("3.0"), std::string(kLargest)})
    dxf += "  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n" + x + "\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n";
  dxf += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  // The transformation's reference lines: A1 -> B1 due north onto C1 -> D1 due north.
  const std::string four = job_of({{"A1", {0, 0, 0}},
                                   {"B1", {100, 0, 0}},
                                   {"C1", {1000, 1000, 0}},
                                   {"D1", {1100, 1000, 0}},
                                   {"K1", {50, 50, 0}}});
  const Points four_points = {{"A1", {0, 0, 0}},
                              {"B1", {100, 0, 0}},
                              {"C1", {1000, 1000, 0}},
                              {"D1", {1100, 1000, 0}},
                              {"K1", {50, 50, 0}}};
  return {
      {"point file",
       "job.PRN",
       // P3's Y is 1D200 with a unit after it.
       "P1 10 20 30\r\nP2 " + std::string(kLargest) + " 20 30\r\nP3 10 1D200m 30\r\n\x1a\r\n",
       "",
       {"answer"},  // the reader's report
       {kReaderNote, "大きすぎて扱えない数値のある点を読みませんでした: 1D200m"},
       {{"P1", {10, 20, 30}}}},
      {"SIMA file",
       "job.SIM",
       "A00,\r\nA01,1,P1,10,20,30,\r\nA01,2,P2,11,-" + std::string(kLargest) + ",31,\r\nA99,\r\n",
       "",
       {"answer"},
       {"大きすぎて扱えない数値のある点を読みませんでした: -1.7976931348623157D308"},
       {{"P1", {10, 20, 30}}}},
      {"D receive",
       "",
       "",
       // Columns of 11: the largest value they hold in that width.
       "P1           10.000      20.000      30.000\r\n"
       "P2           11.000 1.79769e308      31.000\r\n\x12\r\n",
       {"answer 8", "answer 2", "answer 2", "answer", "answer", "answer", "answer"},
       {"大きすぎて扱えない数値のある点を読みませんでした: 1.79769e308"},
       {{"P1", {10, 20, 30}}}},
      {"SIMA receive",
       "",
       "",
       "A00,\r\nA01,1,P1,10,20,30,\r\nA01,2,P2,11,1.7976931348623157e308,31,\r\nA99,\x1a",
       {"answer 8", "answer 3", "answer 2", "answer", "answer", "answer", "answer"},
       {"大きすぎて扱えない数値のある点を読みませんでした: 1.7976931348623157e308"},
       {{"P1", {10, 20, 30}}}},
      {"SD receive",
       "",
       "",
       "E30SO,P1,10,20,30,,\r\nE30SO,P2,11,1.7976931348623157e308,31,,\r\n\x03\r\n",
       {"answer 8", "answer 6", "answer 3", "answer", "answer", "answer", "answer"},
       {"大きすぎて扱えない数値のある点を読みませんでした: 1.7976931348623157e308"},
       {{"P1", {10, 20, 30}}}},
      // The digitizer: its first point's X is the largest value its item of 13 bytes holds;
      // the point after it takes its name.
      {"digitizer",
       "",
       "",
       "X=1.79769e308\r\nY=20\r\nX=10\r\nY=20\r\nF0\r\n",
       {"answer 8", "answer 7", "answer", "answer", "answer", "answer Q"},
       {"大きすぎて扱えない数値のある点を読みませんでした: 1.79769e308"},
       {{"T.1", {10, 20, 0}}}},
      // The import scale 1/1.5E308 is asked again; 1/1000 keeps the drawing's metres.
      {"DXF import",
       "",
       dxf,
       "",
       {"answer 8", "answer 9", "dialog site.dxf", "answer 1", "answer 1.5E308", "answer", "answer", "answer",
        "answer"},
       {" 縮尺が大きすぎます\r\n", "読めない数値のある POINT を飛ばしました: 1.7976931348623157D3"},
       {{"D1", {4, 3, 2}}}},
      // Coordinate input, mode 0 (name, X, Y): X and then Y refused and asked again.
      {"typed X and Y",
       "",
       "",
       "",
       {"answer 5", "answer 1", "answer 0", "answer", "answer A1", "answer 1.79D308", "answer 100",
        "answer -1.6D308", "answer 200", "answer", "answer Q", "answer"},
       {kTypedNote},
       {{"A1", {100, 200, 0}}}},
      // Mode 2 (automatic names, X, Y): two points with Y at either end of the doubles.
      {"typed Y values far apart",
       "",
       "",
       "",
       {"answer 5", "answer 1", "answer 2", "answer", "answer", "answer 10", "answer -1.6D308", "answer 20",
        "answer 11", "answer 1.79D308", "answer 21", "answer", "answer Q", "answer"},
       {kTypedNote},
       {{"T.1", {10, 20, 0}}, {"T.2", {11, 21, 0}}}},
      // Mode 4 (automatic names, X, Y, Z) and mode 5 (name, X, Y, Z): Z refused.
      {"typed Z, automatic names",
       "",
       "",
       "",
       {"answer 5", "answer 1", "answer 4", "answer", "answer", "answer 10", "answer 20", "answer 1.79D308",
        "answer 30", "answer", "answer Q", "answer"},
       {kTypedNote},
       {{"T.1", {10, 20, 30}}}},
      {"typed Z",
       "",
       "",
       "",
       {"answer 5", "answer 1", "answer 5", "answer", "answer A1", "answer 100", "answer 200",
        "answer -1.7976931348623157D308", "answer 30", "answer", "answer Q", "answer"},
       {kTypedNote},
       {{"A1", {100, 200, 30}}}},
      // Mode 6 (correction of all): X refused, then 11; Y, Z, mark and code kept.
      {"corrected X",
       "job.PRN",
       job_of({{"P1", {10, 20, 30}}}),
       "",
       {"answer 5", "answer 1", "answer 6", "answer 1", "answer 1", "answer", "answer 1.6D308", "answer 11",
        "answer", "answer", "answer", "answer", "answer Q", "answer"},
       {kTypedNote},
       {{"P1", {11, 20, 30}}}},
      // Coordinate geometry, one side and one angle: A-C of -1.79D308 at an angle 0 at C
      // puts C that far behind A on the line A-B, named in whole digits: 179 and 306 noughts.
      {"side of a triangle",
       "job.PRN",
       two,
       "",
       {"answer 2", "answer 1", "answer A", "answer B", "answer -1.79D308", "answer 0", "answer", "answer"},
       {kComputedNote, " X=179" + std::string(306, '0') + " "},
       two_points},
      // The line extension from A through B by -1.79D308.
      {"line extension",
       "job.PRN",
       two,
       "",
       {"answer 2", "answer 12", "answer A", "answer B", "answer c", "answer -1.79D308", "answer", "answer"},
       {kComputedNote, " X=-179" + std::string(306, '0') + " "},
       two_points},
      // A radial traverse from A with the backsight B (due north): at 0 degrees from it a
      // distance of -1.79D308, past the fifteen digits a leg is shown with: asked again,
      // then the step back ("-") and Q.
      {"traverse leg",
       "job.PRN",
       two,
       "",
       {"answer 1", "answer 2", "answer A", "answer B", "answer 0", "answer 0", "answer -1.79D308",
        "answer -", "answer Q", "answer"},
       {" 距離が 15 桁を超えるので扱えません"},
       two_points},
      // The series route's width stakes: at station NO.2 an offset of -1.79D308.
      {"width stake",
       "job.PRN",
       kRouteJob,
       "",
       {"answer 3", "answer 6", "answer 1", "answer", "answer S", "answer", "answer P1", "answer 100",
        "answer 0", "answer 0", "answer", "answer E", "answer 9999", "answer 5", "answer NO.2",
        "answer -1.79D308", "answer", "answer"},
       {kComputedNote, " Y=-179" + std::string(306, '0') + " "},
       kRoutePoints},
      // A similarity transformation by A1-B1 onto C1-D1 at the scale 1.6D306: K1, 70.7 m
      // from A1 at 45 degrees, would lie 1.6D306 x 50 = 8D307 north and east of C1, named
      // in whole digits (its first twelve figures checked).
      {"transformation scale",
       "job.PRN",
       four,
       "",
       {"answer 7", "answer 1", "answer A1", "answer B1", "answer C1", "answer D1", "answer 1.6D306",
        "answer 3", "answer", "answer K1", "answer", "answer", "answer"},
       // (The list is changed whole or not at all: its words name the point.)
       {" 座標が大きすぎて扱えないか桁数が多すぎてファイルに書けない点があるので、どの点も変えませんでした\r"
        "\n",
        " K1  X=8" + std::string(11, '0')},
       four_points},
      // Sections placed with a shift of 1.6D308: asked again, then 5 moves K1 5 m up X.
      {"section shift",
       "job.PRN",
       four,
       "",
       {"answer 7", "answer 10", "answer 0", "answer 1.6D308", "answer 5", "answer K1", "answer", "answer",
        "answer"},
       {" 移動量が大きすぎます\r\n"},
       {{"A1", {0, 0, 0}},
        {"B1", {100, 0, 0}},
        {"C1", {1000, 1000, 0}},
        {"D1", {1100, 1000, 0}},
        {"K1", {55, 50, 0}}}},
  };
}

TEST(UnusableValueSession, EveryRoadNamesTheValueAndLeavesAJobThatSavesAndEnds) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.what);
    // The view fitted to the job at the main menu, the job saved (coordinate menu, PRN
    // file, write), and END. The dialogs' answers are names in the program's current
    // folder, its home.
    const std::vector<std::string> script =
        road.script + std::vector<std::string>{"key End",        "answer 5",  "answer 4", "answer 1",
                                               "dialog out.PRN", "answer 11", "msgbox ok"};
    test::TestProgram p(script);
    Sim sim;
    if (!road.job_name.empty()) {
      test::write_file(p.home.path() / road.job_name, road.job);
      p.pf.command_line = (p.home.path() / road.job_name).string();
    } else if (!road.job.empty()) {
      test::write_file(p.home.path() / "site.dxf", road.job);
    }
    if (!road.device.empty()) {
      sim.map_port(p.home.path(), 0);
      p.pf.serial.timeout_scale = 0.2;
      p.pf.serial.clock_for_test = sim.silence_clock();
      sim.run({Sim::line_set(), Sim::send(road.device)});
    }
    const int status = run_kalvori(p.pf);
    const std::string& t = p.backend.transcript();
    EXPECT_EQ(status, 0) << t;
    EXPECT_EQ(t.find(test::utf8("行でエラー")), std::string::npos) << t;
    // END was reached: its question answered and its sound played.
    EXPECT_NE(t.find(test::utf8("[msgbox 測量カル: 終了します (i)]")), std::string::npos) << t;
    EXPECT_NE(t.find("[sound tada.wav]"), std::string::npos) << t;
    for (const std::string& named : road.named)
      EXPECT_NE(t.find(test::utf8(named)), std::string::npos) << test::utf8(named) << t;
    const fs::path out = p.home.path() / "out.PRN";
    const Points saved = saved_points(test::read_file(out));
    EXPECT_EQ(saved.size(), road.saved.size()) << test::read_file(out);
    for (const auto& [name, want] : road.saved) {
      SCOPED_TRACE(name);
      EXPECT_EQ(saved.count(name), 1u);
      if (saved.count(name) != 1) continue;
      EXPECT_DOUBLE_EQ(saved.at(name).x, want.x);
      EXPECT_DOUBLE_EQ(saved.at(name).y, want.y);
      EXPECT_DOUBLE_EQ(saved.at(name).z, want.z);
    }
  }
}

}  // namespace
}  // namespace kal
