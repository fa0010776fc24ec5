// Whole sessions of the values the print and the DXF drawing are made from: the sheet
// origin (typed at the scale and the origin items of the drawing settings, or moved), the
// print's text size and height decimals, the DXF plot's text and mark sizes and height
// decimals. A value past what the page or the drawing can take is named with its bound
// and asked again; the largest ones taken print and write the drawing whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// A at the height a point file's field holds at most (99,999,999.9999 m), C at 12.5 m.
const char* const kJob =
    "A                     100.0000      200.0000 99999999.9999 \r\n"
    "B                     160.0000      280.0000        0.0000 \r\n"
    "C                     130.0000      240.0000       12.5000 93\r\n"
    "\x1a\r\n";
const char* const kLines =
    "'    1=A                9  1 \r\n"
    "'    2=B                0  1 \r\n"
    "'    3=C                0  1 \r\n"
    "\x03\r\n";

const std::string kOriginReason = " 原点が大きすぎます（±10の33乗 まで）";

struct DrawingBounds : ::testing::Test {
  test::TempDir home;
  test::SessionResult run(const std::vector<std::string>& script) {
    test::write_file(home.path() / "job.PRN", kJob);
    test::write_file(home.path() / "job.SEN", kLines);
    auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
    EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find("エラー"), std::string::npos) << test::utf8(r.transcript);
    return r;
  }
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = text.find(part, p)) != std::string::npos; p += part.size()) ++n;
  return n;
}

// The first drawing call of `kind` on the page log, its two numbers after the name.
std::pair<double, double> first_call(const std::string& pages, const std::string& kind) {
  const std::size_t at = pages.find("\n" + kind + " ");
  if (at == std::string::npos) return {NAN, NAN};
  char* end = nullptr;
  const double x = std::strtod(pages.c_str() + at + kind.size() + 2, &end);
  return {x, std::strtod(end, nullptr)};
}

TEST_F(DrawingBounds, OriginsAndMovesPastTheBoundAreNamedAndAskedAgain) {
  // Each answer past 1E+33 (typed, or moved to by its sum) is named once and its prompt
  // put again; the answers taken leave the origin at (1E+33, -1E+33), on which the sheet
  // frame and the scale item then propose their origin again. The screen shows these
  // figures whole, in digits: 5E+32 is a 5 and 32 zeros, 1E+33 a 1 and 33 zeros.
  const std::string e32 = "5" + std::string(32, '0'), e33 = "1" + std::string(33, '0');
  auto r = run({
      "answer 9",       "answer 4",  // CAD, drawing settings
      "answer 4",                    // move the origin
      "answer 1E40",                 // past the bound
      "answer 1.7D308",              // typed twice: the sum would be infinite
      "answer 1.7D308",
      "answer 0",        // no move north
      "answer 1D150",    // past the bound east
      "answer 0",        //
      "answer 4",        // the origin itself
      "answer",          //
      "answer 1D300",    //
      "answer 1E33",     // the largest X
      "answer -1E34",    //
      "answer -1E33",    // the largest Y, negative
      "answer 4",        // a move whose sum is past
      "answer 1E33",     // 1E33 + 1E33
      "answer 1",        // 1E33 + 1 is 1E33 in a double: taken
      "answer",          // no move east
      "answer 3",        // the scale item's origin
      "answer",          // the scale kept
      "answer 1.7D308",  //
      "answer 1E33",     //
      "answer 2E33",     //
      "answer -1E33",    //
      "answer",          // back to the CAD menu
  });
  EXPECT_EQ(count_of(r.transcript, kOriginReason + "\r\n"), 9u) << test::utf8(r.transcript);
  for (const std::string& asked :
       {std::string("ｲﾄﾞｳ x=? 1E40\r\n 原点が"), std::string("ｲﾄﾞｳ x=? 1.7D308\r\n 原点が"),
        std::string("ｲﾄﾞｳ y=? 1D150\r\n 原点が"), std::string("原点 X=? 1D300\r\n 原点が"),
        std::string("原点 Y=? -1E34\r\n 原点が"), std::string("ｲﾄﾞｳ x=? 1E33\r\n 原点が"),
        "X0= " + e32 + " ? 1.7D308\r\n 原点が", "Y0=-" + e32 + " ? 2E33\r\n 原点が"})
    EXPECT_NE(r.transcript.find(asked), std::string::npos) << asked << "\n" << test::utf8(r.transcript);
  // The scale item shows the origin the moves left as its least values.
  EXPECT_NE(r.transcript.find("minX= " + e33 + "   minY=-" + e33 + " "), std::string::npos)
      << test::utf8(r.transcript);
}

TEST_F(DrawingBounds, APrintAndADxfAtTheLargestOriginEndWithoutAnError) {
  // The finest scale a drawing takes (1/0.1: 100,000 tenths of a millimetre a metre), the
  // origin at (1E+33, -1E+33) after 1E+40 was refused, and the sheet turned by 45 degrees: A (100, 200) lies
  // e = (200 + 1E33) x 1E5 right of the origin and n = (100 - 1E33) x 1E5 above it, so
  // on the page at u = (e - n) cos 45, which is sqrt(2) x 1E38 tenths of a millimetre.
  const fs::path drawing = home.path() / "job.DXF";
  auto r = run({"answer 9",
                "answer 4",
                "answer 3",
                "answer 0.1",
                "answer",
                "answer",  // the origin proposed kept
                "answer 4",
                "answer",
                "answer 1E40",  // asked again
                "answer 1E33",
                "answer -1E33",
                "answer 5",
                "answer 45",
                "answer",
                "answer 5",  // print
                "answer 4",  // print output with the defaults
                "answer",    // black ink
                "answer 6",  // DXF
                "dialog " + drawing.string(),
                "answer",  // left at once: the default plot
                "answer"});
  EXPECT_EQ(count_of(r.transcript, "原点 X=? 1E40\r\n" + kOriginReason), 1u) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("[print job ended]"), std::string::npos) << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("ファイルは作りませんでした"), std::string::npos) << test::utf8(r.transcript);
  const double expected_mm = std::sqrt(2.0) * 1e37;
  const auto [x, y] = first_call(r.pages, "point");
  EXPECT_NEAR(x / expected_mm, 1, 1e-6) << test::utf8(r.pages);
  // In the DXF drawing (millimetres, 1000 / 0.1 a metre) A's name stands 0.8 text heights
  // right of the same u, sqrt(2) x 1E37 mm.
  const std::vector<test::DxfEntity> e = test::dxf_entities(test::read_file(drawing));
  const test::DxfEntity* name = nullptr;
  for (const test::DxfEntity& t : e)
    if (t.text(8) == "点名" && t.text(1) == "Ａ") name = &t;
  ASSERT_TRUE(name) << test::read_file(drawing);
  EXPECT_NEAR(name->number(10) / expected_mm, 1, 1e-9);
}

TEST_F(DrawingBounds, PrintSettingsPastThePageAreAskedAgain) {
  // The shorter side of the printable page (A4, 190 mm) is 190 / 25.4 x 72 = 538.6
  // points: the largest text size. A height is written with at most 6 decimals, every one
  // of them kept for the highest height a point file holds.
  auto r = run({"answer 9",     "answer 5",     "answer 1",     "answer 2",               // settings
                "answer 1D300", "answer 539",   "answer 538",                             // text size
                "answer 307",   "answer 32767", "answer 1D300", "answer -1", "answer 7",  // decimals
                "answer 6",     "answer",       "answer",       "answer",    "answer",    // names .. grid
                "answer",       "answer",       "answer",                                 // frame, OK, ink
                "answer 4"});
  EXPECT_EQ(count_of(r.transcript, " ﾓｼﾞｻｲｽﾞが大きすぎます（538 ﾎﾟｲﾝﾄ まで）\r\n"), 2u)
      << test::utf8(r.transcript);
  EXPECT_EQ(count_of(r.transcript, " 標高は 0 から 6 桁までです\r\n"), 5u) << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("[print job ended]"), std::string::npos) << test::utf8(r.transcript);
  // Names and marks at round(538 / 2.5) = 215 points; both heights with their 6 decimals.
  EXPECT_NE(r.pages.find("font 215 "), std::string::npos) << test::utf8(r.pages);
  EXPECT_NE(r.pages.find(" 99999999.999900\n"), std::string::npos) << test::utf8(r.pages);
  EXPECT_NE(r.pages.find(" 12.500000\n"), std::string::npos) << test::utf8(r.pages);
}

TEST_F(DrawingBounds, DxfPlotSettingsPastTheDrawingAreAskedAgain) {
  // Text and mark sizes are millimetres of the drawing, held to the largest sheet side
  // (100 m); the height decimals as the print's.
  const fs::path drawing = home.path() / "job.DXF";
  auto r = run({"answer 9",       "answer 6",      "dialog " + drawing.string(),
                "answer 1",                                          // the settings
                "answer",                                            // lines on
                "answer 1.7D308", "answer 100001", "answer 100000",  // text size
                "answer 307",     "answer 1D300",  "answer 6",       // decimals
                "answer",         "answer",        "answer",
                "answer",                                         // names .. mark
                "answer 1.7D308", "answer -1E6",   "answer 1.5",  // mark size
                "answer",         "answer",        "answer",
                "answer",                      // rounding .. OK
                "answer",         "answer"});  // leave: completed
  EXPECT_EQ(count_of(r.transcript, " ﾓｼﾞｻｲｽﾞが大きすぎます（100000 mm まで）\r\n"), 2u)
      << test::utf8(r.transcript);
  EXPECT_EQ(count_of(r.transcript, " ﾏｰｸｻｲｽﾞが大きすぎます（100000 mm まで）\r\n"), 2u)
      << test::utf8(r.transcript);
  EXPECT_EQ(count_of(r.transcript, " 標高は 0 から 6 桁までです\r\n"), 2u) << test::utf8(r.transcript);
  EXPECT_EQ(r.transcript.find("ファイルは作りませんでした"), std::string::npos) << test::utf8(r.transcript);
  const std::vector<test::DxfEntity> e = test::dxf_entities(test::read_file(drawing));
  int heights = 0;
  for (const test::DxfEntity& t : e) {
    if (t.text(8) != "標高") continue;
    ++heights;
    EXPECT_EQ(t.number(40), 100000);
    EXPECT_TRUE(t.text(1) == "99999999.999900" || t.text(1) == "12.500000") << t.text(1);
  }
  EXPECT_EQ(heights, 2);
}

}  // namespace
}  // namespace kal
