// Whole sessions of the vertical grade menu (route item 5): change points typed, planned
// heights with cross-section points written to the results file and checked against the
// grade lines and parabolas worked out here, an unfinished table, clearing, and the
// alignment saved with the job and read back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

// A picture field "######.###" (width 10) or "#######.###" (11).
std::string fixed3(double v, int width) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%*.3f", width, v);
  return buf;
}

// The results-file lines of one planned height with its cross-section point.
std::string planned_height_lines(double td, double fh, double length, double z) {
  return "追加距離 TD= " + fixed3(td, 10) + "   中心計画高 FH= " + fixed3(fh, 10) + "    横断点 " +
         "  L=" + fixed3(length, 11) + "\r\n" + std::string(64, ' ') + "Z= " + fixed3(z, 10) + "\r\n";
}

// Route menu, vertical grade menu, data input: each change point as number (Enter), TD,
// Z and, from the second on, VCL.
struct ChangePoint {
  std::string td, z, vcl;
};
std::vector<std::string> enter_alignment(const std::vector<ChangePoint>& points) {
  std::vector<std::string> s = {"answer 3", "answer 5", "answer 1"};
  for (const ChangePoint& c : points) {
    for (const std::string& a : {std::string("answer"), "answer " + c.td, "answer " + c.z}) s.push_back(a);
    if (!c.vcl.empty()) s.push_back("answer " + c.vcl);
  }
  return s;
}

std::string results_file(const test::TempDir& home) {
  return test::read_file(home.path() / "work" / "PRINTR.DAT");
}

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// +2 % from (0, 10) to the change point (100, 12) under a 40 m curve, then -4 % to
// (200, 8): on the curve (BVC 80) the height is the tangent 11.6 + 0.02 x less the
// parabola's offset 0.06 x^2 / 80.
double crest(double td) {
  if (td < 80) return 10 + 0.02 * td;
  if (td < 120) return 11.6 + 0.02 * (td - 80) - 0.06 * (td - 80) * (td - 80) / 80;
  return 12 - 0.04 * (td - 100);
}

TEST(VerticalAlignmentSession, CrestCurvePlannedHeightsAndCrossSectionPoints) {
  test::TempDir home;
  std::vector<std::string> script =
      enter_alignment({{"0", "10", ""}, {"100", "12", "40"}, {"200", "8", "9999"}});
  script.push_back("answer 2");
  const std::vector<std::string> plain = {"-20", "50", "80", "90", "93.3333333333", "120", "300"};
  for (const std::string& td : plain) {
    script.push_back("answer " + td);
    script.push_back("answer");  // the cross-section point at the centre
  }
  // At TD 100 a point 5 m out at -2 %, and at TD 120 one 1.5 m up and 3 m out.
  for (const char* line : {"answer 100", "answer 2%", "answer -2", "answer 5", "answer", "answer 120",
                           "answer 1.5+", "answer 3", "answer", "answer"})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string written = results_file(home);

  // The echo lines of the input, and the empty line after the end marker.
  EXPECT_NE(
      written.find("変化点NO.    0   追加距離 TD=     0.000    標高  Z=    10.000    曲長 L=    0.000\r\n"
                   "変化点NO.    1   追加距離 TD=   100.000    標高  Z=    12.000    曲長 L=   40.000\r\n"
                   "変化点NO.    2   追加距離 TD=   200.000    標高  Z=     8.000    曲長 L= 9999.000\r\n"
                   "\r\n"),
      std::string::npos)
      << test::utf8(written);

  std::string expected;
  for (const std::string& td : plain) {
    const double t = std::stod(td);
    expected += planned_height_lines(t, crest(t), 0, crest(t));
  }
  expected += planned_height_lines(100, crest(100), 5, crest(100) - 0.1);
  expected += planned_height_lines(120, crest(120), 3, crest(120) + 1.5);
  EXPECT_NE(written.find(expected), std::string::npos) << test::utf8(written);
  // The worked values: 9.6, 11.0, 11.6, 11.725, the high point 11.733, 11.2, 4.0, 11.7.
  for (const char* fh : {"FH=      9.600", "FH=     11.000", "FH=     11.600", "FH=     11.725",
                         "FH=     11.733", "FH=     11.200", "FH=      4.000", "FH=     11.700"})
    EXPECT_NE(written.find(fh), std::string::npos) << fh;
  // An empty chainage goes back to the menu.
  EXPECT_EQ(count_of(r.transcript, " 1:データ入力  2:計算  3:クリア "), 3u) << test::utf8(r.transcript);
}

TEST(VerticalAlignmentSession, SagCurveAndSharpBreakFollowTheParabola) {
  test::TempDir home;
  // -2 % into a sag at (200, 46) under 80 m, +3 % to (400, 52) with no curve, -1 % on.
  std::vector<std::string> script =
      enter_alignment({{"0", "50", ""}, {"200", "46", "80"}, {"400", "52", "0"}, {"600", "50", "9999"}});
  script.push_back("answer 2");
  const std::vector<double> chainages = {100, 160, 175.5, 192, 200, 217.25, 239.9, 240, 350, 400, 480};
  for (double td : chainages) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", td);
    script.push_back(std::string("answer ") + buf);
    script.push_back("answer");
  }
  auto r = test::run_session(script, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string written = results_file(home);
  // The vertical curve: a parabola through BVC (160, 46.8) with slope g1 there and the
  // second derivative (g2 - g1) / L.
  const double g1 = -0.02, g2 = 0.03, g3 = -0.01, length = 80;
  auto planned = [&](double td) {
    if (td < 160) return 50 + g1 * td;
    if (td < 240) {
      const double x = td - 160;
      return 46.8 + g1 * x + (g2 - g1) / (2 * length) * x * x;
    }
    if (td < 400) return 46 + g2 * (td - 200);
    return 52 + g3 * (td - 400);
  };
  std::string expected;
  for (double td : chainages) expected += planned_height_lines(td, planned(td), 0, planned(td));
  EXPECT_NE(written.find(expected), std::string::npos) << test::utf8(written);
  // The low point 32 m after BVC lies 0.32 m above the grade line's 46.16.
  EXPECT_NE(written.find("FH=     46.480"), std::string::npos);
}

TEST(VerticalAlignmentSession, TheLastGradeRunsOnAtAnyChainage) {
  // Chainages at or past the last change point lie on the grade line into it, also where
  // the slots after the end marker hold the last chainage (0) or where chainages pass 1e99.
  struct Case {
    const char* what;
    std::vector<ChangePoint> alignment;
    std::string td;
    double fh;
  };
  const std::vector<Case> cases = {
      // +2 % to (-100, 12) under a 40 m curve, -4 % to (0, 8).
      {"a profile ending at chainage 0",
       {{"-200", "10", ""}, {"-100", "12", "40"}, {"0", "8", "9999"}},
       "0",
       8},
      {"beyond its end at chainage 0",
       {{"-200", "10", ""}, {"-100", "12", "40"}, {"0", "8", "9999"}},
       "50",
       6},
      {"on its curve", {{"-200", "10", ""}, {"-100", "12", "40"}, {"0", "8", "9999"}}, "-100", 11.7},
      // +2 / 1e120 to (1e120, 12), -4 / 1e120 to (2e120, 8).
      {"change points past 1e99",
       {{"0", "10", ""}, {"1e120", "12", "40"}, {"2e120", "8", "9999"}},
       "1.5e120",
       10},
      {"their last one", {{"0", "10", ""}, {"1e120", "12", "40"}, {"2e120", "8", "9999"}}, "2e120", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    std::vector<std::string> script = enter_alignment(c.alignment);
    for (const std::string& a : {std::string("answer 2"), "answer " + c.td, std::string("answer")})
      script.push_back(a);
    auto r = test::run_session(script, home, home.path(), {}, {20});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(results_file(home), "中心計画高 FH= " + fixed3(c.fh, 10)))
        << test::utf8(results_file(home));
  }
}

TEST(VerticalAlignmentSession, UnfinishedTableCannotBeComputedAndClearingEmptiesIt) {
  test::TempDir home;
  // Two change points and "Q" before an end marker; then the computation, the clearing
  // (kept with "N", then done), and the input shown empty again.
  std::vector<std::string> script = enter_alignment({{"0", "10", ""}, {"100", "12", "40"}});
  for (const char* line :
       {"answer Q", "answer 2", "answer 50", "answer 3", "answer n", "answer 1", "answer 1", "answer",
        "answer", "answer", "answer", "answer Q", "answer 3", "answer", "answer 1", "answer 1", "answer"})
    script.push_back(line);
  auto r = test::run_session(script, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_NE(t.find("追加距離 TD=? 50\r\n 計算出来ません\r\n 1:データ入力  2:計算  3:クリア "),
            std::string::npos)
      << test::utf8(t);
  // Kept by "N": change point 1 still shows its values; cleared: they are gone.
  EXPECT_NE(t.find("追加距離      TD= 100 ? "), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("曲長         VCL= 40 ? "), std::string::npos) << test::utf8(t);
  EXPECT_EQ(count_of(t, "メモリーをクリアします[Y,N]Y "), 2u);
  EXPECT_EQ(count_of(t, "recycle.wav"), 1u) << test::utf8(t);
  const std::size_t cleared = t.rfind("メモリーをクリアします");
  EXPECT_NE(t.find("追加距離      TD= 0 ? ", cleared), std::string::npos) << test::utf8(t);
  EXPECT_EQ(results_file(home).find("FH="), std::string::npos);
}

const char* const kJob =
    "A                     100.0000      200.0000        0.0000 \r\n"
    "\x1a\r\n";

// The "^" records of a line file, one value per slot.
std::vector<std::string> vertical_records(const std::string& sen) {
  std::vector<std::string> out;
  std::istringstream in(sen);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '^') out.push_back(line.substr(1, line.size() - 2));  // CR dropped
  return out;
}

TEST(VerticalAlignmentSession, SavedWithTheJobAndReadBackWhole) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job, kJob);
  const std::string out = (home.path() / "out.PRN").string();
  // A first change point at chainage 0 and height 0, a second at height 0 without a
  // curve (two zero slots in a row twice), values of many digits, then the end.
  std::vector<std::string> script = enter_alignment(
      {{"0", "0", ""}, {"50", "0", "0"}, {"123.456789012", "1.23456789", "20.5"}, {"300", "5.5", "9999"}});
  for (const std::string& line :
       {std::string("answer"), std::string("answer"), std::string("answer"), std::string("answer 5"),
        std::string("answer 4"), std::string("answer 1"), "dialog " + out})
    script.push_back(line);
  auto first = test::run_session(script, home, home.path(), {job.string()});
  ASSERT_EQ(first.status, 0) << first.stderr_text << test::utf8(first.transcript);
  const std::string sen = test::read_file(home.path() / "out.SEN");
  const std::vector<std::string> records = vertical_records(sen);
  const std::vector<double> slots = {0, 0, 0, 50, 0, 0, 123.456789012, 1.23456789, 20.5, 300, 5.5, 9999};
  ASSERT_EQ(records.size(), slots.size()) << test::utf8(sen);
  for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(std::stod(records[i]), slots[i]) << i;

  // The job loaded afresh: change point 2 shows every digit, and the heights follow it.
  test::TempDir home2;
  auto second = test::run_session(
      {"answer 3", "answer 5", "answer 1", "answer 2", "answer", "answer", "answer", "answer", "answer Q",
       "answer 2", "answer 100", "answer", "answer 130", "answer", "answer 400", "answer", "answer"},
      home2, home.path(), {out});
  ASSERT_EQ(second.status, 0) << second.stderr_text << test::utf8(second.transcript);
  const std::string& t = second.transcript;
  EXPECT_NE(t.find("追加距離      TD= 123.456789012 ? "), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("標高           Z= 1.23456789 ? "), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("曲長         VCL= 20.5 ? "), std::string::npos) << test::utf8(t);
  const double td2 = 123.456789012, z2 = 1.23456789, l2 = 20.5;
  const double g1 = z2 / (td2 - 50), g2 = (5.5 - z2) / (300 - td2);
  const double x = 130 - (td2 - l2 / 2);
  const double on_curve = z2 - g1 * l2 / 2 + g1 * x + (g2 - g1) / (2 * l2) * x * x;
  const std::string written = results_file(home2);
  EXPECT_NE(written.find(planned_height_lines(100, g1 * 50, 0, g1 * 50) +
                         planned_height_lines(130, on_curve, 0, on_curve) +
                         planned_height_lines(400, 5.5 + g2 * 100, 0, 5.5 + g2 * 100)),
            std::string::npos)
      << test::utf8(written);
}

// The table holds change points 0 to 332, and the list's end needs the change point after
// it: a number outside the table is asked again with the range named, and the end mark
// on change point 332 is refused there with its reason and the length asked again.
TEST(VerticalAlignmentSession, TheTableEdgeIsToldAtTheInput) {
  test::TempDir home;
  std::vector<std::string> script = {"answer 3", "answer 5", "answer 1",
                                     // Past the table, and before it: asked again.
                                     "answer 400", "answer -1", "answer 332", "answer", "answer 1000",
                                     "answer 5",
                                     // The end mark on 332, then a curve length.
                                     "answer 9999", "answer 20",
                                     // Change point 333 has no room: Enter, insertion, then Q.
                                     "answer", "answer S", "answer Q"};
  auto r = test::run_session(script, home, home.path(), {}, {30});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_FALSE(test::contains(t, "行でエラー")) << test::utf8(t);
  EXPECT_EQ(count_of(t, " 変化点NO.は 0 から 332 までです"), 4u) << test::utf8(t);
  // After each refused number the prompt shows the number in hand again.
  EXPECT_TRUE(test::contains(t, "変化点NO. 0 ? -1")) << test::utf8(t);
  EXPECT_TRUE(test::contains(t, "変化点NO. 0 ? 332")) << test::utf8(t);
  EXPECT_NE(t.find(" 表の最後の変化点NO. 332 では終われません。END は変化点NO. 331 までに付けてください"),
            std::string::npos)
      << test::utf8(t);
  // The length is asked again, without the refused mark as its value.
  EXPECT_NE(t.find("曲長         VCL= 0 ? 20"), std::string::npos) << test::utf8(t);
  const std::string written = results_file(home);
  EXPECT_TRUE(test::contains(
      written, "変化点NO.  332   追加距離 TD=  1000.000    標高  Z=     5.000    曲長 L=   20.000\r\n"))
      << test::utf8(written);
  EXPECT_EQ(count_of(written, "変化点NO."), 1u) << test::utf8(written);
  EXPECT_EQ(count_of(t, "chord.wav"), 5u) << test::utf8(t);
}

// A curve length is a length: a negative one and a word are asked again with their
// reasons, as is a word for a chainage or a height and a change point that is no whole
// number; the value then typed stands. With the
// curve of 0 the change point (100, 12) is a sharp break: at TD 110 the -4 % grade gives
// 12 - 0.04 x 10 = 11.6 (a curve of -40 m printed 12.2 there).
TEST(VerticalAlignmentSession, ANegativeCurveLengthOrAWordIsAskedAgain) {
  test::TempDir home;
  std::vector<std::string> script = enter_alignment({{"0", "10", ""}});
  for (const char* a : {"answer 1.5", "answer",                 // no change point 1.5
                        "answer X", "answer 100", "answer 12",  // a word for TD
                        "answer -40", "answer X", "answer 0",   // VCL: -40, a word, 0
                        "answer", "answer 200", "answer 8", "answer 9999", "answer 2", "answer X",
                        "answer 110", "answer", "answer"})  // planned heights: a word, then 110
    script.push_back(a);
  auto r = test::run_session(script, home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 曲長は 0 以上です\r\n曲長         VCL= 0 ? X\r\n 数値ではありません\r\n"),
            std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(count_of(r.transcript, " 数値ではありません\r\n"), 3u) << test::utf8(r.transcript);
  EXPECT_EQ(count_of(r.transcript, " 変化点NO.は 0 から 332 までです\r\n"), 1u) << test::utf8(r.transcript);
  const std::string written = results_file(home);
  EXPECT_NE(
      written.find("変化点NO.    1   追加距離 TD=   100.000    標高  Z=    12.000    曲長 L=    0.000\r\n"),
      std::string::npos)
      << test::utf8(written);
  EXPECT_NE(written.find(planned_height_lines(110, 11.6, 0, 11.6)), std::string::npos) << test::utf8(written);
}

}  // namespace
}  // namespace kal
