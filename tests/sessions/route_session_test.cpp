// Sessions through the route program (main-menu program 3): its menu and dispatch, and
// the curve-element calculator reached from it, checked against the curve worked out
// here from the clothoid's series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/program.h"

namespace kal {
namespace {

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

std::string three_decimals(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

const std::string kMenuLine1 = " 1:直線延長/2,3   2:円の延長/2,3   3:ｸﾛｿｲﾄﾞ延長   4:ｶ-ﾌﾞ要素\r\n";
const std::string kMenuLine2 = " 5:縦断勾配計算   6:一連路線計算   7:線形ﾌｧｲﾙ     8:結線 ? ";

TEST(RouteSession, MenuShowsEightItemsAndEachItemComesBackToTheMenu) {
  test::TempDir home;
  // 5 opens the vertical grade menu, 6 the series route menu, 7 the alignment-file menu
  // and 8 the connection lines; their empty answers come back to the route menu. 9 ends
  // the computation.
  auto r = test::run_session({"answer 3", "answer 5", "answer", "answer 6", "answer", "answer 7", "answer",
                              "answer 8", "answer", "answer 9"},
                             home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string& s = r.transcript;
  EXPECT_EQ(count_of(s, "この項目はまだ使えません"), 0u) << s;
  EXPECT_NE(s.find(kMenuLine2 + "5\r\n 1:データ入力  2:計算  3:クリア "), std::string::npos) << s;
  EXPECT_NE(s.find(kMenuLine2 +
                   "6\r\n\r\n 1:路線入力  2:路線設定  3:計算ｽﾀｰﾄ  4:縦断変換  5:巾杭計算\r\n 6:クリア ? "),
            std::string::npos)
      << s;
  EXPECT_NE(s.find(kMenuLine2 + "7\r\n 線形ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ｴﾃﾞｨﾀ ? "), std::string::npos) << s;
  // The first pass and one after each of the four items.
  EXPECT_EQ(count_of(s, kMenuLine1 + kMenuLine2), 5u) << s;
}

TEST(RouteSession, CurveElementsOfASymmetricClothoidCurveThenTheMenuAgain) {
  test::TempDir home;
  auto r = test::run_session(
      {"answer 3", "answer 4", "answer 40", "answer 200", "answer 100", "answer 100", "type q", "answer"},
      home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // A = 100, R = 200: L = A^2 / R = 50, l = L / A, tau = L / 2R. The clothoid's end in its
  // own frame: x = L (1 - tau^2/10 + tau^4/216), y = L (tau/3 - tau^3/42 + tau^5/1320);
  // shift dR = y + R cos tau - R, XM = x - R sin tau, both taken to the millimetre as the
  // element table gives them (0.521, 24.987). For IA = 40 degrees both tangents are
  // (R + dR) tan(IA/2) + XM and the curve is 2L + R (IA - 2 tau) long.
  const double pi = std::acos(-1.0);
  const double a = 100, radius = 200, ia = 40 * pi / 180;
  const double len = a * a / radius, tau = len / (2 * radius);
  const double x = len * (1 - std::pow(tau, 2) / 10 + std::pow(tau, 4) / 216);
  const double y = len * (tau / 3 - std::pow(tau, 3) / 42 + std::pow(tau, 5) / 1320);
  const double shift = std::round((y + radius * std::cos(tau) - radius) * 1000) / 1000;
  const double xm = std::round((x - radius * std::sin(tau)) * 1000) / 1000;
  const double tangent = (radius + shift) * std::tan(ia / 2) + xm;
  const double total = 2 * len + radius * (ia - 2 * tau);
  ASSERT_EQ(three_decimals(tangent), "97.971");
  ASSERT_EQ(three_decimals(total), "189.626");
  const std::string& s = r.transcript;
  EXPECT_NE(s.find("T1=     " + three_decimals(tangent) + "  T2=     " + three_decimals(tangent) +
                   "  cL=   " + three_decimals(total)),
            std::string::npos)
      << s;
  // Leaving the calculator shows the route menu again.
  const std::size_t calc = s.find("cL=");
  ASSERT_NE(calc, std::string::npos);
  EXPECT_NE(s.find(kMenuLine1 + kMenuLine2, calc), std::string::npos) << s;
}

// Clothoids that turn more than the IA leave an arc that turns back (theta < 0): the
// calculator shows it, warns, and stays with its values, so R can be stepped back. IA
// 14.3 is 14.5 degrees; with A1 = A2 = 100 each clothoid turns tau = A^2 / 2R^2 rad.
// R 198 (two steps down from 200): tau = 10000 / 78408 rad = 7.30739 degrees, theta =
// 14.5 - 14.61478 = -0.11478 degrees, TL = 198 tan(theta / 2) = -0.198. Only IA 0
// (tangent lengths over tan IA and sin IA) cannot be computed: said, and the calculator stays.
TEST(RouteSession, CurveCalculatorWarnsOfClothoidsLongerThanTheAngleAndStays) {
  test::TempDir home;
  auto r = test::run_session({"answer 3", "answer 4", "answer 14.3", "answer 200", "answer 100", "answer 100",
                              "type x", "type x",  // R 198: theta < 0
                              "type s",            // R 199: theta > 0 again
                              "key Enter", "answer 0", "answer", "answer", "answer",  // IA 0
                              "type a",                                               // IA 0-01-00
                              "type q", "answer"},
                             home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& s = r.transcript;
  EXPECT_EQ(count_of(s, "交角を超えるので計算できません"), 0u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "行でエラー"), 0u) << test::utf8(s);
  EXPECT_NE(s.find("TL=     -0.198"), std::string::npos) << test::utf8(s);
  EXPECT_GE(count_of(s, " クロソイドの接線角が交角を超えています"), 1u) << test::utf8(s);
  EXPECT_EQ(count_of(s, " 交角が 0 なので計算できません"), 1u) << test::utf8(s);
  // R 199 leaves theta = 14.5 - 2 (10000 / 79202) 180 / pi = 0.0317 degrees, TL > 0.
  EXPECT_NE(s.find("R=    199.000"), std::string::npos) << test::utf8(s);
  // Q leaves the calculator for the route menu.
  EXPECT_NE(s.find(kMenuLine1 + kMenuLine2, s.rfind("交角")), std::string::npos) << test::utf8(s);
}

// A clothoid that turns a right angle or more has no T and N (they run along tan tau),
// and the series gives no figure of it: the calculator says so and shows nothing of the
// curve, neither figures of its own nor the rows of the curve before it. IA 30, A1 7,
// A2 0; each clothoid turns tau = A^2 / 2R^2 rad:
//   R 1, 2, 3: tau = 24.5, 6.125, 2.722 rad (1403.8, 350.9, 156.0 degrees): refused;
//   R 4: tau = 1.53125 rad = 87.73416 degrees, theta = -57.73416: shown, the arc turning
//        back (TL = 4 tan(theta / 2) = -2.205, CL = theta pi 4 / 180 = -4.031);
//   R 7: L = 7, l = L / A = 1, x = 7 (1 - 1/40 + 1/3456 - 1/599040) = 6.827,
//        y = 7/6 (1 - 1/56 + 1/7040 - 1/1612800) = 1.146, tau = 0.5 rad;
//        dR = 7 cos tau + y - 7 = 0.289, XM = x - 7 sin tau = 3.471, W = 7 tan 15;
//        T1 = XM + W - dR / tan 30 = 4.846, T2 = W + dR / sin 30 = 2.454,
//        cL = 7 + (30 - 28.64789) pi 7 / 180 = 7.165.
TEST(RouteSession, CurveCalculatorShowsNoFiguresOfAClothoidTurningARightAngle) {
  test::TempDir home;
  auto r = test::run_session(
      {"answer 3", "answer 4", "answer 30", "answer 1", "answer 7", "answer 0", "type s", "type s",  // R 2, 3
       "type s",                                                                                     // R 4
       "type s", "type s", "type s",                                                                 // R 7
       "type q", "answer"},
      home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& s = r.transcript;
  EXPECT_EQ(count_of(s, " クロソイドの接線角が 90 度を超えるので計算できません"), 3u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "行でエラー"), 0u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "%"), 0u) << test::utf8(s);
  for (const char* refused : {"R=      1.000", "R=      2.000", "R=      3.000"})
    EXPECT_EQ(count_of(s, refused), 0u) << refused << "\n" << test::utf8(s);
  // R 4: the clothoids turn more than the IA, which is said, and the arc is shown.
  const std::size_t four = s.find("A1=      7.000   R=      4.000");
  ASSERT_NE(four, std::string::npos) << test::utf8(s);
  EXPECT_NE(s.find("TL=     -2.205  CL=     -4.031", four), std::string::npos) << test::utf8(s);
  EXPECT_NE(s.find(" クロソイドの接線角が交角を超えています", four), std::string::npos) << test::utf8(s);
  const std::size_t seven = s.find("A1=      7.000   R=      7.000   X=      6.827  Y=      1.146");
  ASSERT_NE(seven, std::string::npos) << test::utf8(s);
  EXPECT_NE(s.find("dR=      0.289", seven), std::string::npos) << test::utf8(s);
  EXPECT_NE(s.find("T1=      4.846  T2=      2.454  cL=     7.165", seven), std::string::npos)
      << test::utf8(s);
  // The results file holds the curves that were computed, and nothing of the others.
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  EXPECT_EQ(count_of(book, "%"), 0u) << test::utf8(book);
  EXPECT_EQ(count_of(book, "R=      1.000"), 0u) << test::utf8(book);
  EXPECT_EQ(count_of(book, "A1=      7.000   R=      7.000   X=      6.827  Y=      1.146"), 1u)
      << test::utf8(book);
}

// A half turn leaves the arc's TL and SL (along tan IA/2) and the clothoid curve's T1 and
// T2 (over tan IA and sin IA) without a value: IA 180, with no clothoid and with A1 1, is
// said and nothing is shown, where the build before showed 1.6D+16 and 3.5D+15 behind a
// "%". IA 180-01-00 (A steps a minute and a thousandth of a second) is computed.
TEST(RouteSession, CurveCalculatorRefusesAHalfTurn) {
  test::TempDir home;
  auto r = test::run_session({"answer 3", "answer 4", "answer 180", "answer 100", "answer 0", "answer 0",
                              "type d",  // A1 1
                              "type a",  // IA 180-01-00
                              "type q", "answer"},
                             home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& s = r.transcript;
  EXPECT_EQ(count_of(s, " 交角が 180 度の倍数なので計算できません"), 2u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "%"), 0u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "D+"), 0u) << test::utf8(s);
  // The first figures are those of IA 180-01-00.
  EXPECT_GT(s.find("TL="), s.rfind(" 交角が 180 度の倍数なので計算できません")) << test::utf8(s);
  EXPECT_NE(s.find("IA=  180-01-00  T1="), std::string::npos) << test::utf8(s);
}

TEST(RouteSession, ClothoidSetoutFromTheMenuGivesItsElementsAndEndPoint) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "\x1a\r\n");
  // From A along the bearing 0 with A = 100, R = 200 (L = 50, tau = 0.125 rad): KE at
  // x = L (1 - tau^2/10 + tau^4/216) = 49.922, y = L (tau/3 - tau^3/42) = 2.081.
  auto r = test::run_session(
      {"answer 3", "answer 3", "answer A", "answer", "answer 0", "answer 100", "answer 200", "answer KE",
       "answer", "answer CM", "answer", "answer", "answer", "answer", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const double len = 50, tau = 0.125;
  const double x = len * (1 - tau * tau / 10 + std::pow(tau, 4) / 216);
  const double y = len * (tau / 3 - std::pow(tau, 3) / 42);
  EXPECT_EQ(three_decimals(x), "49.922");
  EXPECT_EQ(three_decimals(y), "2.081");
  EXPECT_NE(r.transcript.find("CL= 50  dR= .521  XM= 24.987 \r\n"), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find(three_decimals(x)), std::string::npos) << r.transcript;
}

// The clothoid set-out refuses a clothoid that turns a right angle or more, at the radius
// and at a length to set out, and asks again: the series gives no figure of it (A 100,
// R 50 turns 2 rad, and once stored a point 2.5D+42 away). From A along the bearing 0
// with A = 100, R = 100: L = 100, l = 1, tau = 0.5 rad, KE at
// x = 100 (1 - 1/40 + 1/3456 - 1/599040) = 97.529, y = 100/6 (1 - 1/56 + 1/7040) = 16.371,
// dR = 100 cos 0.5 + y - 100 = 4.130, XM = x - 100 sin 0.5 = 49.586. L 300 turns 4.5 rad.
TEST(RouteSession, ClothoidSetoutRefusesAClothoidTurningARightAngle) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000        0.0000 \r\n"
                   "\x1a\r\n");
  auto r = test::run_session(
      {"answer 3", "answer 3", "answer A", "answer", "answer 0", "answer 100", "answer 50", "answer 100",
       "answer KE", "answer", "answer CM", "answer", "answer 300", "answer", "answer", "answer", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& s = r.transcript;
  EXPECT_EQ(count_of(s, " クロソイドの接線角が 90 度を超えるので計算できません\r\n"), 2u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "CL="), 1u) << test::utf8(s);
  EXPECT_NE(s.find("CL= 100  dR= 4.13  XM= 49.586 \r\n"), std::string::npos) << test::utf8(s);
  EXPECT_NE(s.find(" X=     97.529  Y=     16.371"), std::string::npos) << test::utf8(s);
  EXPECT_EQ(count_of(s, "D+"), 0u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "%"), 0u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "行でエラー"), 0u) << test::utf8(s);
}

// The clothoid set-out takes lengths: a negative radius and a negative length to set out
// are refused with words and asked again (the series gave the length's absolute value,
// 25 m ahead). From K0 (0, 0) towards K1 (bearing 0), A = 100, R = 200; L = 25 turns
// tau = 25² / (2 · 100²) = 0.03125 rad: x = 25 (1 - tau²/10) = 24.998,
// y = 25 (tau/3 - tau³/42) = 0.260. Every point answered P (printed, not stored).
TEST(RouteSession, ClothoidSetoutRefusesANegativeRadiusAndLength) {
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "K0                      0.0000        0.0000        0.0000 \r\n"
                   "K1                    100.0000        0.0000        0.0000 \r\n"
                   "\x1a\r\n");
  auto r = test::run_session({"answer 3", "answer 3", "answer K0", "answer K1", "answer 100", "answer -200",
                              "answer 200", "answer P", "answer P", "answer -25", "answer 25", "answer P",
                              "answer", "answer", "answer", "answer", "answer"},
                             home, home.path(), {job.string()}, {.seconds = 60});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& s = r.transcript;
  EXPECT_EQ(count_of(s, " 半径は 0 より大きくして下さい\r\n"), 1u) << test::utf8(s);
  EXPECT_EQ(count_of(s, " 長さは 0 以上にして下さい\r\n"), 1u) << test::utf8(s);
  EXPECT_EQ(count_of(s, "CL="), 1u) << test::utf8(s);
  EXPECT_EQ(count_of(s, " X=     24.998  Y=      0.260"), 1u) << test::utf8(s);
}

}  // namespace
}  // namespace kal
