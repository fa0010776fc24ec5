// A whole session of the profile drawing in the DXF output: a job of profile points, the
// profile drawing switched on at the CAD program's profile settings, the DXF output left
// at once, so that its close plots with the defaults and asks the text mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dxf/dxf_readers.h"
#include "platform/sjis.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::DxfEntity;

// Four stations (code "05") from chainage 0 to 245.6 and a flag (code "02") at 45.5.
const char* const kProfileJob =
    "NO.0                  100.3000        0.0000        0.0000 05\r\n"
    "NO.1                  106.5000       20.0000        0.0000 05\r\n"
    "NO.2                  112.7000       40.0000        0.0000 05\r\n"
    "F                     108.0000       45.5000        0.0000 02TEST\r\n"
    "END                   104.0000      245.6000        0.0000 05\r\n"
    "\x1a\r\n";

TEST(DxfProfileSession, DrawingSwitchedOnIsWrittenAtTheClose) {
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN", drawing = home.path() / "prof.DXF";
  test::write_file(job, kProfileJob);
  auto r = test::run_session({"answer 9", "answer 2", "answer 1", "answer",  // CAD, profile settings: on
                              "answer 6", "dialog " + drawing.string(),      // the DXF output
                              "answer", "answer 1"},                         // left: the text mode
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 文字列   1:Rodidモード  2:汎用CADモード  1? 1"), std::string::npos)
      << test::utf8(r.transcript);
  const std::vector<DxfEntity> e = test::dxf_entities(test::read_file(drawing));
  auto text_count = [&](const std::string& layer, const std::string& text) {
    return std::count_if(e.begin(), e.end(), [&](const DxfEntity& x) {
      return x.type == "TEXT" && x.text(8) == layer && x.text(1) == string_to_fullwidth(text);
    });
  };
  // The datum 95 proposed from the heights 100.3 to 112.7 (two decimals of the ground
  // heights); one straight of 245.6 m in the curve row; the flag at 45.5 = station 2
  // (of 20 m) + 5.50.
  EXPECT_EQ(text_count("縦断枠", "DL=95.00"), 1);
  EXPECT_EQ(text_count("縦断値", "L=245.60"), 1);
  EXPECT_EQ(text_count("縦断枠", "NO.2+5.50  TEST"), 1);
  EXPECT_EQ(text_count("縦断値", "NO.1"), 1);
  // Every station has its line from the ground down to the datum line, the longest first.
  std::vector<double> station_lines;
  const double dl = [&] {
    for (const DxfEntity& x : e)
      if (x.type == "LINE" && x.text(8) == "縦断枠") return x.number(20);  // the DL line comes first
    return 0.0;
  }();
  for (const DxfEntity& x : e)
    if (x.type == "LINE" && x.text(8) == "縦断線" && x.number(21) == dl)
      station_lines.push_back(x.number(20) - dl);
  ASSERT_EQ(station_lines.size(), 4u);
  // 100.3, 106.5, 112.7 and 104 m over the datum 95, all at one vertical scale.
  EXPECT_NEAR(station_lines[1] / station_lines[0], 11.5 / 5.3, 1e-5);
  EXPECT_NEAR(station_lines[2] / station_lines[0], 17.7 / 5.3, 1e-5);
  EXPECT_NEAR(station_lines[3] / station_lines[0], 9.0 / 5.3, 1e-5);
  if (!test::ezdxf_available()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto read = test::read_with_ezdxf(drawing);
  EXPECT_EQ(read.audit_errors, 0) << read.output;
  // Per station its line and a tick in the gap below each of the road type's nine rows
  // but the last.
  EXPECT_EQ((read.counts.at({test::utf8("縦断線"), "LINE"})), 4 * (1 + 8)) << read.output;
}

}  // namespace
}  // namespace kal
