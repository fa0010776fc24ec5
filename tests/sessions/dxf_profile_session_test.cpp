// A whole session of the profile drawing in the DXF output: a job of profile points, the
// profile drawing switched on at the CAD program's profile settings, the DXF output left
// at once, so that its close plots with the defaults and asks the text mode. With a
// vertical alignment read from an alignment file first: very long vertical curves and far
// change points drawn in bounded work, and planned heights past 1e99 or up to chainage 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>

#include "dxf/dxf_readers.h"
#include "platform/sjis.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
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

// The session of the test above with the vertical alignment of `change_points` (TD, Z,
// VCL triples, the last VCL 9999) read from an alignment file first (route item 7).
struct AlignedProfile {
  test::TempDir home;
  fs::path drawing = home.path() / "prof.DXF";
  test::SessionResult run;
  // `settings`: answers typed at the profile settings' menu before the drawing is switched on.
  explicit AlignedProfile(const std::vector<std::string>& change_points,
                          const std::vector<std::string>& settings = {}) {
    const fs::path job = home.path() / "prof.PRN";
    test::write_file(job, kProfileJob);
    std::string file;
    for (const std::string& slot : change_points) file += "^ " + slot + " \r\n";
    test::write_file(home.path() / "v.RSN", file + "\x03\r\n");
    // Killed at 8 MB of drawing or 20 s: a drawing of a few hundred KB takes well under a second.
    std::vector<std::string> script = {"answer 3",     "answer 7", "answer 2",
                                       "dialog v.RSN", "answer",  // the alignment
                                       "answer 9",     "answer 2"};
    script.insert(script.end(), settings.begin(), settings.end());
    for (const std::string& a :
         {"answer 1"s, "answer"s, "answer 6"s, "dialog " + drawing.string(), "answer"s, "answer 1"s})
      script.push_back(a);
    run = test::run_session(script, home, home.path(), {job.string()}, {20, std::size_t{2} << 30, 8 << 20});
  }
  std::vector<DxfEntity> entities() const { return test::dxf_entities(test::read_file(drawing)); }
};

// Sheet positions of chainages and heights, taken from the station lines of NO.0 (0, 100.3)
// and NO.1 (20, 106.5): they run from the ground down to the datum line.
struct SheetMap {
  double dl = 0, x0 = 0, y0 = 0, per_metre_x = 0, per_metre_y = 0;
  explicit SheetMap(const std::vector<DxfEntity>& e) {
    std::vector<std::pair<double, double>> tops;
    for (const DxfEntity& x : e)
      if (x.type == "LINE" && x.text(8) == "縦断線" && x.number(10) == x.number(11) &&
          x.number(20) > x.number(21)) {
        tops.emplace_back(x.number(10), x.number(20));
        dl = x.number(21);
      }
    std::sort(tops.begin(), tops.end());
    if (tops.size() != 4) return;
    x0 = tops[0].first;
    y0 = tops[0].second;
    per_metre_x = (tops[1].first - x0) / 20;
    per_metre_y = (tops[1].second - y0) / (106.5 - 100.3);
  }
  double x(double chainage) const { return x0 + chainage * per_metre_x; }
  double y(double height) const { return y0 + (height - 100.3) * per_metre_y; }
};

std::vector<const DxfEntity*> plan_lines(const std::vector<DxfEntity>& e) {
  std::vector<const DxfEntity*> out;
  for (const DxfEntity& x : e)
    if (x.type == "LINE" && x.text(8) == "計画線") out.push_back(&x);
  return out;
}

TEST(DxfProfileSession, VeryLongVerticalCurvesTakeAtMostTwoThousandChords) {
  // Change points (0, 100), (L, 104) under a curve of L, (2 L, 101): grades g1 = 4 / L and
  // g2 = -3 / L, the curve from BVC L / 2 to EVC 3 L / 2 on the parabola
  // FH = 104 - L g1 / 2 + g1 x - (g1 - g2) / (2 L) x^2, x from BVC. Drawn by whole metres
  // such a curve would be a drawing of 120 MB (L = 1e6) or 1.2 GB (1e7); it is drawn in
  // 2000 chords of L / 2000, 500 and 5000 m, ending on the EVC.
  for (const double length : {1e6, 1e7}) {
    std::ostringstream l;
    l << std::fixed << std::setprecision(0) << length;
    std::ostringstream l2;
    l2 << std::fixed << std::setprecision(0) << 2 * length;
    SCOPED_TRACE(l.str());
    AlignedProfile p({"0", "100", "0", l.str(), "104", l.str(), l2.str(), "101", "9999"});
    ASSERT_EQ(p.run.status, 0) << p.run.stderr_text << test::utf8(p.run.transcript);
    EXPECT_FALSE(test::contains(p.run.transcript, "行でエラー")) << test::utf8(p.run.transcript);
    EXPECT_LT(fs::file_size(p.drawing), 400u << 10);
    const std::vector<DxfEntity> e = p.entities();
    const SheetMap m(e);
    ASSERT_GT(m.per_metre_x, 0);
    const double g1 = 4 / length, g2 = -3 / length, bvc = length / 2, step = length / 2000;
    auto planned = [&](double c) {
      const double x = c - bvc;
      return 104 - length * g1 / 2 + g1 * x - (g1 - g2) / (2 * length) * x * x;
    };
    // The chords above the datum line within the curve, in the order drawn.
    // (The sheet map is taken from positions written to a micrometre, 20 m apart.)
    const double tolerance = 1e-5 * m.x(3 * bvc);
    std::vector<const DxfEntity*> chords;
    for (const DxfEntity* x : plan_lines(e))
      if (x->number(20) > m.dl && x->number(10) >= m.x(bvc) - tolerance &&
          x->number(11) <= m.x(3 * bvc) + tolerance)
        chords.push_back(x);
    ASSERT_EQ(chords.size(), 2001u);  // the first, at the BVC, of zero length
    for (std::size_t i = 0; i < chords.size(); ++i) {
      const double c = bvc + static_cast<double>(i) * step;
      ASSERT_NEAR(chords[i]->number(11), m.x(c), tolerance) << i;
      ASSERT_NEAR(chords[i]->number(21), m.y(planned(c)), 1e-3) << i;
    }
    EXPECT_NEAR(chords.back()->number(11), m.x(3 * bvc), tolerance);  // the EVC
    if (!test::ezdxf_available()) continue;
    const auto read = test::read_with_ezdxf(p.drawing);
    EXPECT_EQ(read.audit_errors, 0) << read.output;
  }
}

TEST(DxfProfileSession, LongVerticalCurvesKeepEveryOrdinateOfTheirAuxiliaryInterval) {
  // Change points (0, 100), (T, 104) under a curve of V, (2 T, 101), the auxiliary interval
  // a typed at the spacing screen: grades g1 = 4 / T and g2 = -3 / T, the curve from
  // BVC B = T - V / 2 on the parabola FH = 104 - g1 V / 2 + g1 x - (g1 - g2) / (2 V) x^2,
  // x from B. Every a metres from the BVC to the EVC has its ordinate "y=..." and its
  // leader from the curve point down: floor(V / a) + 1 of them, however coarse the curve's
  // walk and however many intervals; an interval longer than the curve marks the BVC alone.
  struct Case {
    double td, vcl;
    const char* interval;
    double a;
  };
  const Case cases[] = {{2000, 2100, "5", 5},   {2000, 3000, "5", 5},  {2000, 2000, "5", 5},
                        {2000, 2100, "1", 1},   {7000, 12000, "5", 5}, {1000, 100, "200000", 200000},
                        {1000, 100, "1E6", 1e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "VCL " << c.vcl << " a " << c.interval);
    std::ostringstream td, vcl, end;
    td << c.td;
    vcl << c.vcl;
    end << 2 * c.td;
    AlignedProfile p(
        {"0", "100", "0", td.str(), "104", vcl.str(), end.str(), "101", "9999"},
        {"answer 4", "answer 2", "answer", "answer", "answer", "answer", "answer", "answer "s + c.interval,
         "answer"});  // item menu, spacing: the auxiliary interval; back
    ASSERT_EQ(p.run.status, 0) << p.run.stderr_text << test::utf8(p.run.transcript);
    EXPECT_FALSE(test::contains(p.run.transcript, "行でエラー")) << test::utf8(p.run.transcript);
    const std::vector<DxfEntity> e = p.entities();
    const SheetMap m(e);
    ASSERT_GT(m.per_metre_x, 0);
    const double g1 = 4 / c.td, g2 = -3 / c.td, bvc = c.td - c.vcl / 2;
    auto planned = [&](double chainage) {
      const double x = chainage - bvc;
      return 104 - g1 * c.vcl / 2 + g1 * x - (g1 - g2) / (2 * c.vcl) * x * x;
    };
    // The ordinates (the stations of the job lie before the BVC, so none is a station's).
    std::vector<double> ordinates;
    for (const DxfEntity& x : e)
      if (x.type == "TEXT" && x.text(8) == "縦断値" && x.text(1).rfind(string_to_fullwidth("y="), 0) == 0)
        ordinates.push_back(x.number(10));
    std::sort(ordinates.begin(), ordinates.end());
    const auto count = static_cast<std::size_t>(std::floor(c.vcl / c.a)) + 1;
    ASSERT_EQ(ordinates.size(), count);
    const double tolerance = 1e-6 * m.x(bvc + c.vcl);
    for (std::size_t j = 0; j < count; ++j) {
      const double chainage = bvc + c.a * static_cast<double>(j);
      // Upright text: its insertion point stands half its height right of the leader.
      EXPECT_NEAR(ordinates[j] - ordinates[0], m.x(chainage) - m.x(bvc), tolerance) << j;
      const bool leader = std::any_of(e.begin(), e.end(), [&](const DxfEntity& x) {
        return x.type == "LINE" && x.text(8) == "縦断枠" &&
               std::fabs(x.number(10) - m.x(chainage)) < tolerance &&
               std::fabs(x.number(11) - m.x(chainage)) < tolerance &&
               std::fabs(x.number(20) - m.y(planned(chainage))) < 1e-3;
      });
      EXPECT_TRUE(leader) << j;
    }
  }
}

TEST(DxfProfileSession, FarOrOddChangePointsDrawTheGradeLineWithoutARunTimeError) {
  struct Case {
    const char* what;
    std::vector<std::string> change_points;
    double last_td, last_z;  // where the grade line ends
  };
  const std::vector<Case> cases = {
      // A chainage past the reach of a metre: the curve's walk cannot step by metres.
      {"a curve at 1e20", {"0", "100", "0", "1e20", "104", "40", "2e20", "101", "9999"}, 2e20, 101},
      // Chainages beyond 1e99, where the last change point's grade line was looked for in
      // vain past the end of the table.
      {"change points at 1e120", {"0", "100", "0", "1e120", "104", "40", "2e120", "101", "9999"}, 2e120, 101},
      {"a curve of 1e150", {"0", "100", "0", "5e149", "104", "1e150", "1e150", "101", "9999"}, 1e150, 101},
      // The last change point at chainage 0: the slots after the end marker hold 0 too.
      {"the profile ending at chainage 0",
       {"-200", "100", "0", "-100", "102", "40", "0", "101", "9999"},
       0,
       101},
      // A curve too short to halve.
      {"a curve of 5e-324 m", {"0", "100", "0", "100", "104", "5e-324", "200", "101", "9999"}, 200, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlignedProfile p(c.change_points);
    EXPECT_FALSE(test::contains(p.run.transcript, "行でエラー")) << test::utf8(p.run.transcript);
    if (p.run.status != 0 || !fs::exists(p.drawing)) {
      ADD_FAILURE() << "no drawing, status " << p.run.status << p.run.stderr_text;
      continue;
    }
    EXPECT_LT(fs::file_size(p.drawing), 400u << 10);
    const std::vector<DxfEntity> e = p.entities();
    const SheetMap m(e);
    EXPECT_GT(m.per_metre_x, 0);
    // The grade line ends at the last change point.
    const std::vector<const DxfEntity*> plan = plan_lines(e);
    const bool ends = std::any_of(plan.begin(), plan.end(), [&](const DxfEntity* x) {
      const double x2 = m.x(c.last_td), y2 = m.y(c.last_z);
      return std::fabs(x->number(11) - x2) <= 1e-5 * std::max(1.0, std::fabs(x2)) &&
             std::fabs(x->number(21) - y2) < 1e-3;
    });
    EXPECT_TRUE(ends);
    if (!test::ezdxf_available()) continue;
    const auto read = test::read_with_ezdxf(p.drawing);
    EXPECT_EQ(read.audit_errors, 0) << read.output;
  }
}

// A plan point (mark "0") between two stations is no part of the profile: the hillside
// rows of the station after it (height step, slope distance, inclination and the running
// slope distance) measure to the station before it, as its single distance does.
TEST(DxfProfileSession, HillsideRowsMeasureToThePreviousStationPastAPlanPoint) {
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN", drawing = home.path() / "prof.DXF";
  test::write_file(job,
                   "S0                    100.3000        0.0000        0.0000 05\r\n"
                   "S1                    112.7000       20.0000        0.0000 05\r\n"
                   "S2                    120.4000       40.0000        0.0000 05\r\n"
                   "A                      10.0000       10.0000        0.0000 00\r\n"
                   "S3                    118.2000       47.5000        0.0000 05\r\n"
                   "\x1a\r\n");
  auto r = test::run_session({"answer 9", "answer 2", "answer 1",        // CAD, profile settings: on
                              "answer 4", "answer 1", "answer 5",        // items: the hillside type
                              "answer", "answer",                        // back to the CAD menu
                              "answer 6", "dialog " + drawing.string(),  // the DXF output
                              "answer", "answer 1"},                     // left: the text mode
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::vector<DxfEntity> e = test::dxf_entities(test::read_file(drawing));
  // The row texts, right-aligned in their columns: compared without their padding.
  auto count = [&](const std::string& value) {
    const std::string wide = string_to_fullwidth(value);
    return std::count_if(e.begin(), e.end(), [&](const DxfEntity& x) {
      if (x.type != "TEXT" || x.text(8) != "縦断値") return false;
      std::string t = x.text(1);
      for (const std::string& pad : {"\x81\x40"s, " "s})
        for (std::size_t at; (at = t.find(pad)) != std::string::npos;) t.erase(at, pad.size());
      return t == wide;
    });
  };
  // One decimal in every hillside row. S1: step 12.4 over 20, slope sqrt(12.4^2 + 20^2) =
  // 23.53 -> 23.5; S2: 7.7 over 20, 21.43 -> 21.4. S3 from S2: step 118.2 - 120.4 = -2.2
  // over 7.5, slope sqrt(2.2^2 + 7.5^2) = 7.816 -> 7.8, inclination atan(2.2 / 7.5) =
  // 16.35 -> 16.3 degrees (from the differences, not acos(7.5 / 7.8) = 15.9 of the
  // rounded slope), running slope 23.5 + 21.4 + 7.8 = 52.7.
  EXPECT_EQ(count("-2.2"), 1);
  EXPECT_EQ(count("7.8"), 1);
  EXPECT_EQ(count("16.3"), 1);
  EXPECT_EQ(count("15.9"), 0);
  EXPECT_EQ(count("52.7"), 1);
  // Measured to A (10, 10) they would read 108.2, 114.5, 70.9 and 159.4.
  for (const char* wrong : {"108.2", "114.5", "70.9", "159.4"}) EXPECT_EQ(count(wrong), 0) << wrong;
}

// The profile of `job_lines` drawn with the road type `type` (4 stream, 5 hillside): the
// texts of the table's top row (the last item of the type), left to right, without their
// padding.
std::vector<std::string> top_row_texts(const std::string& job_lines, const char* type) {
  test::TempDir home;
  const fs::path job = home.path() / "prof.PRN", drawing = home.path() / "prof.DXF";
  test::write_file(job, job_lines + "\x1a\r\n");
  auto r = test::run_session({"answer 9", "answer 2", "answer 4", "answer 1",  // profile items: type
                              std::string("answer ") + type, "answer", "answer 1", "answer", "answer 6",
                              "dialog " + drawing.string(),  // the DXF output
                              "answer", "answer 1"},         // left: the text mode
                             home, home.path(), {job.string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::map<double, std::vector<std::pair<double, std::string>>> rows;
  for (const DxfEntity& x : test::dxf_entities(test::read_file(drawing)))
    if (x.type == "TEXT" && x.text(8) == "縦断値") rows[x.number(20)].emplace_back(x.number(10), x.text(1));
  std::vector<std::string> texts;
  if (rows.empty()) return texts;
  auto top = rows.rbegin()->second;
  std::sort(top.begin(), top.end());
  for (auto [x, t] : top) {
    for (const std::string& pad : {"\x81\x40"s, " "s})
      for (std::size_t at; (at = t.find(pad)) != std::string::npos;) t.erase(at, pad.size());
    texts.push_back(t);
  }
  return texts;
}

std::string station(const char* name, double height, double chainage) {
  char line[96];
  std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f 05\r\n", name, height, chainage, 0.0);
  return line;
}

std::vector<std::string> wide(std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  for (const char* t : texts) out.push_back(string_to_fullwidth(t));
  return out;
}

// The hillside type's inclination row: the angle of each step from its height and
// chainage differences, rounded only for its text. Steps 0.5 over 20, 0.5 over 10, 1 over
// 10 and 5 over 20: atan 0.025 = 1.432, atan 0.05 = 2.862, atan 0.1 = 5.711, atan 0.25 =
// 14.036 degrees; 0.0 at chainage 0. (The slope distances rounded to one decimal, 20.0,
// 10.0, 10.0 and 20.6, would give 0.0, 0.0, 0.0 and 13.9.)
TEST(DxfProfileSession, TheInclinationRowIsTheAngleOfEachStep) {
  const std::string job = station("NO.0", 10, 0) + station("NO.1", 10.5, 20) + station("NO.2", 11, 30) +
                          station("NO.3", 12, 40) + station("NO.4", 17, 60);
  EXPECT_EQ(top_row_texts(job, "5"), wide({"0.0", "1.4", "2.9", "5.7", "14.0"}));
}

// The stream type's gradient row: a second station at the chainage of the one before it
// (a step of no length along the route) has no gradient and shows none, as it shows no
// chainage; the others are the height step over the chainage step: 0.5 / 20 = 2.5 %,
// 1.5 / 20 = 7.5 %, and from NO.2B (12.2) to NO.3 (11) -1.2 / 20 = -6.0 %; 0.0 at chainage
// 0. (The step of no length divided by 1e-13 gave 200000000000000.0.) On the hillside type
// the same step has the inclination 90 degrees (0.2 straight up), and a step of no length
// at all (NO.2C at NO.2B's chainage and height) shows none.
TEST(DxfProfileSession, AStepOfNoLengthShowsNoGradientOrAngle) {
  const std::string job = station("NO.0", 10, 0) + station("NO.1", 10.5, 20) + station("NO.2", 12, 40) +
                          station("NO.2B", 12.2, 40) + station("NO.3", 11, 60);
  EXPECT_EQ(top_row_texts(job, "4"), wide({"0.0", "2.5", "7.5", "-6.0"}));
  const std::string same = station("NO.0", 10, 0) + station("NO.1", 10.5, 20) + station("NO.2", 12, 40) +
                           station("NO.2B", 12.2, 40) + station("NO.2C", 12.2, 40) + station("NO.3", 11, 60);
  // NO.3 from NO.2C: atan(1.2 / 20) = 3.434 degrees.
  EXPECT_EQ(top_row_texts(same, "5"), wide({"0.0", "1.4", "4.3", "90.0", "3.4"}));
}

}  // namespace
}  // namespace kal
