// Whole sessions of the area program's number prompts answered as a hurried surveyor
// answers them: a word, a fraction, a number past the choices, digits typed with the
// input method on. Each such answer is asked again with its reason, never taken as 0 or
// as a choice that was not offered; the figures that follow are worked out here by hand
// (areas by the shoelace formula, sides by Heron's formula).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::contains;

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The areas of the divisions' result lines ("   面積＝" after "距離＝").
std::vector<double> division_areas(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("   面積＝");
    if (line.find("分割対象") != std::string::npos || at == std::string::npos) continue;
    out.push_back(std::stod(line.substr(at + std::string("   面積＝").size())));
  }
  return out;
}

// The rectangle 40 m north by 20 m east, 800 m², with C on its west side halfway up and
// E 10 m west of C, outside it.
const std::string kRectangle =
    "P1 0.0000 0.0000 0.0000 \r\nP2 40.0000 0.0000 0.0000 \r\nP3 40.0000 20.0000 0.0000 \r\n"
    "P4 0.0000 20.0000 0.0000 \r\nC 0.0000 10.0000 0.0000 \r\nE -10.0000 10.0000 0.0000 \r\n\x1a\r\n";

// Area item 5 on the rectangle, the parcel R not recorded.
const std::vector<std::string> kDivideRectangle = {"answer 6", "answer 5", "answer R", "answer 1",
                                                   "answer 2", "answer 3", "answer 4", "answer"};

struct AreaAnswers : ::testing::Test {
  test::TempDir home;
  fs::path work(const char* f) const { return home.path() / "work" / f; }
  std::string results() const { return test::read_file(work("PRINTR.DAT")); }
  test::SessionResult run(const std::vector<std::string>& script) {
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, kRectangle);
    return test::run_session(script, home, home.path(), {job.string()});
  }
  // The X and Y of the registered point `name` from its result line.
  std::pair<double, double> registered(const std::string& name) const {
    const std::string r = results();
    const std::size_t at = r.rfind(" " + name + " ");
    if (at == std::string::npos) return {1e9, 1e9};
    const std::size_t x = r.find("X=", at), y = r.find("Y=", at);
    return {std::stod(r.substr(x + 2, 20)), std::stod(r.substr(y + 2, 20))};
  }
};

// The base line's shift and turn, the offset and the area of a division: a word is no
// shift or turn of 0, no offset of 0 (on a base line through the parcel's middle that
// cut 400 m² and registered two points) and no area.
TEST_F(AreaAnswers, DivisionOffsetAndAreaRefuseAWord) {
  // Base line through C due north: offsets run from -10 (P1, P2) to 10 (P3, P4). A word
  // at the shift and at the turn, then no shift and no turn.
  auto r = run(kDivideRectangle +
               std::vector<std::string>{"answer 1", "answer C", "answer", "answer 0", "answer X", "answer",
                                        "answer", "answer 2", "answer Z", "answer",
                                        // A word, then 5 m left of the line: the strip 40 x 5.
                                        "answer 6", "answer X", "answer -5", "answer D1", "answer",
                                        "answer D2", "answer",
                                        // Past the parcel: not computed.
                                        "answer 25", "answer",
                                        // A word at the area, then nothing.
                                        "answer 5", "answer Y", "answer", "answer 0"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "基準からの距離=? X\r\n 数値ではありません\r\n基準からの距離=? -5\r\n"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "分割面積=? Y\r\n 数値ではありません\r\n分割面積=? \r\n"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "ｼﾌﾄ L= 0 ? X\r\n 数値ではありません\r\nｼﾌﾄ L= 0 ? \r\n"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "ｶｲﾃﾝｶｸ= ? Z\r\n 数値ではありません\r\nｶｲﾃﾝｶｸ= ? \r\n")) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 計算出来ません"), 1u) << r.transcript;
  // One division only: 40 x (10 - 5) = 200 m², its ends on the line Y = 5.
  const std::vector<double> areas = division_areas(r.transcript);
  ASSERT_EQ(areas.size(), 1u) << r.transcript;
  EXPECT_NEAR(areas[0], 200, 1e-6);
  EXPECT_EQ(registered("D1"), (std::pair<double, double>{40, 5}));
  EXPECT_EQ(registered("D2"), (std::pair<double, double>{0, 5}));
}

// A word at a menu of the area program is no choice of 0, which leaves the menu: at the
// division menu that lost the parcel just typed. Each is asked again; the division then
// goes on with the same parcel (5 m east of P1-P2: 40 x 5 = 200).
TEST_F(AreaAnswers, MenusAskAWordAgain) {
  auto r =
      run({"answer 6", "answer X", "answer 5", "answer R",  "answer 1",  "answer 2", "answer 3",  "answer 4",
           "answer",   "answer X", "answer 1", "answer P1", "answer P2", "answer",   "answer",    "answer 8",
           "answer X", "answer 0", "answer 6", "answer 5",  "answer D1", "answer",   "answer D2", "answer",
           "answer",   "answer 0", "answer 9", "answer X",  "answer 3",  "answer X", "answer 0",  "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(
      r.transcript, " 9:土地調査 ? X\r\n 数値ではありません\r\n 7:面積結線削除 8:直線延長  9:土地調査 ? 5"))
      << r.transcript;
  EXPECT_TRUE(
      contains(r.transcript,
               "8:画地修正? X\r\n 数値ではありません\r\n 5:平行面割  6:平行距割  7:１点分割  8:画地修正? 1"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "5:ｴﾃﾞｨﾀ ? X\r\n 数値ではありません\r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "5:抽出印刷 ? X\r\n 数値ではありません\r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "3:ソート ? X\r\n 数値ではありません\r\n")) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 数値ではありません"), 5u) << r.transcript;
  const std::vector<double> areas = division_areas(r.transcript);
  ASSERT_EQ(areas.size(), 1u) << r.transcript;
  EXPECT_NEAR(areas[0], 200, 1e-6);
  EXPECT_EQ(registered("D1"), (std::pair<double, double>{40, 5}));
}

// The divisions work from the parcel as the correction leaves it. With E inserted after
// P4 the parcel gains the triangle P4, E, P1 (20 x 10 / 2 = 100): 900 m², and the cut
// 10 m east of P1-P2 keeps 40 x 10 + 10 x 10 / 2 = 450. With E and P4 excluded the
// triangle P1, P2, P3 is left (400): the same cut keeps 400 - 20 x 10 / 2 = 300, the
// area 150 lies below the offset d where 400 (1 - d / 20)² = 250, d = 4.1886, and the
// cut from the vertex P1 ends at (40, 7.5), where 40 x 7.5 / 2 = 150.
TEST_F(AreaAnswers, DivisionsFollowTheCorrectedParcel) {
  auto r = run(kDivideRectangle +
               std::vector<std::string>{
                   "answer 1", "answer P1", "answer P2", "answer", "answer",
                   // E inserted after P4.
                   "answer 8", "answer 2", "answer P4", "answer E", "answer", "answer 0", "answer 6",
                   "answer 10", "answer A1", "answer", "answer A2", "answer", "answer",
                   // E and P4 excluded.
                   "answer 8", "answer 3", "answer E", "answer P4", "answer", "answer 0", "answer 6",
                   "answer 10", "answer B1", "answer", "answer B2", "answer", "answer", "answer 5",
                   "answer 150", "answer C1", "answer", "answer C2", "answer", "answer", "answer 7",
                   "answer 150", "answer V1", "answer", "answer", "answer 0"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "分割対象  地番＝     面積＝ 900 ㎡")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "分割対象  地番＝     面積＝ 400 ㎡")) << r.transcript;
  const std::vector<double> areas = division_areas(r.transcript);
  ASSERT_EQ(areas.size(), 3u) << r.transcript;
  EXPECT_NEAR(areas[0], 450, 1e-6);
  EXPECT_NEAR(areas[1], 300, 1e-6);
  EXPECT_GE(areas[2], 150);
  EXPECT_LT(areas[2], 150.001);
  EXPECT_EQ(registered("A1"), (std::pair<double, double>{40, 10}));
  EXPECT_EQ(registered("A2"), (std::pair<double, double>{-10, 10}));
  EXPECT_EQ(registered("B2"), (std::pair<double, double>{20, 10}));
  // d = 20 (1 - sqrt(0.625)) = 4.18861: C1 on P2-P3, C2 on the hypotenuse Y = X / 2.
  const auto c1 = registered("C1"), c2 = registered("C2");
  EXPECT_NEAR(c1.first, 40, 0.0005);
  EXPECT_NEAR(c1.second, 4.18861, 0.0005);
  EXPECT_NEAR(c2.first, 2 * 4.18861, 0.001);
  EXPECT_NEAR(c2.second, 4.18861, 0.0005);
  EXPECT_TRUE(contains(r.transcript, "P3 ｶﾗ L=    12.500")) << r.transcript;
  EXPECT_EQ(registered("V1"), (std::pair<double, double>{40, 7.5}));
}

// A cut point registered under the number of a vertex moves that vertex: the next
// division takes the parcel that stands. The cut 5 m east of P1-P2 ends at (40, 5) and
// is registered as point 2, P2: the parcel P1, (40, 5), P3, P4 has 800 - 40 x 5 / 2 =
// 700 m². -200 then leaves 200 on the far side: the kept part 40 d - 100 = 500 puts the
// cut at d = 15, and 40 x (20 - 15) = 200 lies beyond it (the area shown at the menu
// before the move, 800, put it at 17.5 and left 100).
TEST_F(AreaAnswers, DivisionAfterAVertexMovedTakesTheParcelThatStands) {
  auto r =
      run(kDivideRectangle + std::vector<std::string>{
                                 "answer 1", "answer P1", "answer P2", "answer", "answer", "answer 5",
                                 "answer 200", "answer A1", "answer 2", "answer A2", "answer", "answer -200",
                                 "answer B1", "answer", "answer B2", "answer", "answer", "answer 0"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(registered("A1"), (std::pair<double, double>{40, 5}));
  EXPECT_TRUE(contains(r.transcript, "分割面積=? -200\r\n 700")) << r.transcript;
  const std::vector<double> areas = division_areas(r.transcript);
  ASSERT_EQ(areas.size(), 2u) << r.transcript;
  EXPECT_NEAR(areas[1], 500, 0.001);
  const auto b1 = registered("B1"), b2 = registered("B2");
  EXPECT_NEAR(b1.first, 40, 0.0005);
  EXPECT_NEAR(b1.second, 15, 0.0005);
  EXPECT_NEAR(b2.first, 0, 0.0005);
  EXPECT_NEAR(b2.second, 15, 0.0005);
}

// The type of a registered parcel is 1 or 2, written as its digit: "2.0" and a full-width
// "２" register open parcels, a word and other numbers are asked again.
TEST_F(AreaAnswers, RegisteredParcelTypeIsOneOfTheTwoNumbers) {
  auto r =
      run(kDivideRectangle + std::vector<std::string>{"answer 8", "answer 4", "answer S", "answer 2.0",
                                                      "answer 4", "answer T", "answer X", "answer 3",
                                                      "answer 1.5", "answer " + test::utf8("２"), "answer 4",
                                                      "answer U", "answer 1", "answer 0", "answer 0"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 数値ではありません"), 1u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 1-2 の番号です"), 2u) << r.transcript;
  const std::string points = "B01, 1 ,P1,\r\nB01, 2 ,P2,\r\nB01, 3 ,P3,\r\nB01, 4 ,P4,\r\nD99,\r\n";
  EXPECT_EQ(test::read_file(work("K.D")),
            "D00, 1 ,S,2,\r\n" + points + "D00, 2 ,T,2,\r\n" + points + "D00, 3 ,U,1,\r\n" + points);
}

// The triangle rounding, the Heron sides and the triangle rows: a word is asked again
// (never a side, base or rounding of 0 or the 100 of an empty answer), a negative
// rounding too, and digits typed full-width are read as the digits they show.
TEST_F(AreaAnswers, TriangleTablesAskAWordAgain) {
  auto r = run({"answer 6", "answer 2", "answer X", "answer -5", "answer 100", "answer A1", "answer X",
                "answer 12.346", "answer " + test::utf8("６.７８９"), "answer", "answer Q", "answer",
                // The Heron table: the sides 3, 4, 5 give s = 6 and the area
                // sqrt(6 x 3 x 2 x 1) = 6.
                "answer 6", "answer 1", "answer B1", "answer X", "answer 3", "answer Y", "answer 4",
                "answer " + test::utf8("５"), "answer", "answer Q"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_TRUE(contains(r.transcript,
                       "T=100? X\r\n 数値ではありません\r\n  三斜丸め[ 10 20 100 1000 ] T=100? -5\r\n"
                       " 三斜丸めは正の数です\r\n"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "底辺＝? X\r\n 数値ではありません\r\n底辺＝? 12.346\r\n"))
      << r.transcript;
  // 12.346 x 6.789 = 83.816994; half of it 41.908497.
  EXPECT_TRUE(contains(r.transcript, "   12.346 ×    6.789 ＝       83.816994\r\n")) << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "面積＝         41.9084970 ㎡")) << r.transcript;
  EXPECT_TRUE(
      contains(r.transcript, "a=? X\r\n 数値ではありません\r\na=? 3\r\nb=? Y\r\n 数値ではありません\r\n"))
      << r.transcript;
  EXPECT_TRUE(contains(r.transcript, "c=? ５\r\ns= 6 \r\n")) << r.transcript;
  EXPECT_TRUE(contains(results(), "  1     3.000     4.000     5.000         6.000000\r\n")) << results();
}

// The forms of the coordinate area and of the coordinate triangles are the numbers
// offered. A form of -0.5 wrote no area line and one of 5 no sheet; 2.4 a sheet without
// the lengths it did not ask for.
TEST_F(AreaAnswers, SheetFormsAreTheNumbersOffered) {
  auto r = run({"answer 6", "answer 4", "answer X", "answer -0.5", "answer 2.4", "answer 5", "answer 1",
                "answer R", "answer 1", "answer 2", "answer 3", "answer 4", "answer", "answer Q",
                // The coordinate triangles: rounding 100, then the form.
                "answer 3", "answer 100", "answer X", "answer 3", "answer 1.5", "answer 2", "answer Q",
                "answer 0"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 0-4 の番号です"), 3u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 0-2 の番号です"), 2u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 数値ではありません"), 2u) << r.transcript;
  // The coordinate method: X (Yq - Yp) is 0, 40 x 20, 40 x 20, 0; the sum 1600 is twice
  // the area.
  EXPECT_TRUE(
      contains(results(), "\r\nP2              40.000        0.000       20.000         800.000000\r\n"))
      << results();
  EXPECT_TRUE(contains(results(), "合計              1600.000000\r\n")) << results();
  EXPECT_TRUE(contains(results(), "面積               800.0000000 ㎡\r\n")) << results();
}

// The land-survey table's display mode and the extraction's separator and column.
// A word at the display mode switched the items off as mode 0, so the parcel's
// measured area was never stored; a word at the separator printed every extracted row
// empty; 0 or -1 at the column listed the row marks or the head and the tags.
TEST_F(AreaAnswers, SurveyTableChoicesAreTheNumbersOffered) {
  const std::string csv =
      "ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'\r\n出力図中,,,,*,,*,,*,,,*,,,,,'\r\n出力表中,,,*,*,*,*,*,,,*,*,,,,,'\r\n"
      "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
      "立会者,備考２,\r\n"
      "*,町,大字A,字B, R,宅地,宅地,123.4,,元地,住所1,山田,,,,,aa1\r\n"
      ",町,大字A,字B, S,田,田,8,,用地,住所2,佐藤,,,,,aa2\r\n";
  const fs::path edited = home.path() / "edited.csv";
  test::write_file(edited, csv);
  auto r = run({"answer 6", "edit " + edited.string(), "answer 9", "answer 1", "answer",
                // The display mode.
                "answer X", "answer 1.5", "answer 6", "answer -1", "answer 1",
                // R, the rectangle: 40 x 20 = 800.
                "answer 4", "answer", "answer R", "answer 1", "answer 2", "answer 3", "answer 4", "answer",
                "answer Q", "answer 9", "answer 3", "answer 2",
                // The extraction.
                "answer 5", "answer X", "answer 4", "answer 1", "answer X", "answer 0", "answer -1",
                "answer 1.5", "answer 17", "answer 9", "answer " + test::utf8("用地"), "answer", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 0-5 の番号です"), 3u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 1-3 の番号です"), 1u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 1-16 の番号です"), 3u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, " 数値ではありません"), 3u) << r.transcript;
  EXPECT_EQ(count_of(r.transcript, "何もありません"), 1u) << r.transcript;
  EXPECT_TRUE(
      contains(test::read_file(work("K.csv")), "\r\n*,町,大字A,字B, R,宅地,宅地, 123.40,800.00,元地,"))
      << test::read_file(work("K.csv"));
  EXPECT_TRUE(contains(results(), " 町 大字A 字B  S 田 田  8.00  用地 住所2 佐藤     \r\n")) << results();
}

}  // namespace
}  // namespace kal
