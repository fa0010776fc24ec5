// A computation's points plotted from the result menu: the screen plot browsed and left
// to the CAD menu, whose DXF drawing then carries the work results as a column of texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// A at the origin, B 100 m due east: the backsight's direction angle is 90 degrees.
const char* const kJob =
    "A                       0.0000        0.0000        0.0000 \r\n"
    "B                       0.0000      100.0000        0.0000 \r\n"
    "\x1a\r\n";

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = bytes.find("\r\n", start)) != std::string::npos) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ResultPlotSession, RadialTraversePlottedBrowsedAndDrawnWithItsResults) {
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kJob);
  const fs::path drawing = home.path() / "out.DXF";
  std::vector<std::string> script;
  const std::vector<std::vector<std::string>> steps = {
      {"answer 1", "answer 2"},                                      // traverse, radial
      {"answer A", "answer B", "answer 1.5", "answer"},              // station, backsight, i, its height
      {"answer 30", "answer 100", "answer", "answer P1", "answer"},  // P1 at 90 + 30, 100 m
      {"answer 90", "answer 50", "answer", "answer P2", "answer"},   // P2 at 90 + 90, 50 m
      {"answer", "answer", "answer"},              // end of the series, no new station, traverse menu left
      {"answer 4"},                                // result menu: plot
      {"type +", "type -", "type q"},              // browsed forward and back, left
      {"answer 6", "dialog " + drawing.string()},  // CAD menu: DXF
      {"answer"},                                  // DXF menu left: the plot is written
      {"answer 2.5", "answer"},                    // work-results text 2.5 mm, half width
  };
  for (const auto& step : steps)
    for (const std::string& line : step) script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);

  // The plot shows the calculation points A, B, P1, P2 one by one: A, then B, then A.
  const std::string info_a = "    1 A              0.000       0.000      0.000 [+-/ZHQPM]";
  const std::string info_b = "    2 B              0.000     100.000      0.000 [+-/ZHQPM]";
  const std::size_t a = r.transcript.find(info_a);
  ASSERT_NE(a, std::string::npos) << test::utf8(r.transcript);
  const std::size_t b = r.transcript.find(info_b, a);
  ASSERT_NE(b, std::string::npos) << test::utf8(r.transcript);
  const std::size_t again = r.transcript.find(info_a, b);
  ASSERT_NE(again, std::string::npos);
  const std::size_t cad = r.transcript.find(" 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ  4:図面設定", again);
  ASSERT_NE(cad, std::string::npos) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("作業結果文字サイズ", cad), std::string::npos);

  // One text per line of the results file, 100 mm right of the print area (0.195 m wide,
  // 0.28 m high, both single-precision), the first at its top edge, each next one
  // 1.2 x 2.5 mm lower; a line is written after a double-byte blank, "_" and an empty
  // line as an empty text.
  const std::vector<std::string> results = lines_of(test::read_file(home.path() / "work" / "PRINTR.DAT"));
  ASSERT_GE(results.size(), 8u);
  if (!test::ezdxf_available()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto texts = test::texts_with_ezdxf(drawing, test::utf8("結果"));
  ASSERT_EQ(texts.size(), results.size());
  const double x = static_cast<double>(0.195f) * 1000 + 100;
  const double top = static_cast<double>(0.28f) * 1000;
  const std::string wide_blank = test::utf8("　");
  double y = top;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string line = results[i] == "_" ? "" : test::utf8(results[i]);
    EXPECT_EQ(texts[i].text, line.empty() ? "" : wide_blank + line) << i;
    EXPECT_NEAR(texts[i].x, x, 1e-6) << i;
    EXPECT_NEAR(texts[i].y, y, 2e-6) << i;
    EXPECT_EQ(texts[i].height, 2.5) << i;
    EXPECT_EQ(texts[i].width, 0.8) << i;
    y -= 2.5 * static_cast<double>(1.2f);
  }
  // The observations and the two new points are among them: P1 at 120 degrees, 100 m
  // from A (-50, 86.603); P2 at 180 degrees, 50 m (-50, 0).
  std::string all;
  for (const auto& t : texts) all += t.text + "\n";
  EXPECT_NE(all.find("3 P1        X=    -50.000  Y=     86.603"), std::string::npos) << all;
  EXPECT_NE(all.find("4 P2        X=    -50.000  Y=      0.000"), std::string::npos) << all;
}

}  // namespace
}  // namespace kal
