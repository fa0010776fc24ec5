// The clothoid series against the Fresnel integrals, the clothoid set-out's key points,
// and the elements of a simple and a symmetric clothoid curve.
#include "route/curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/numeric.h"
#include "platform/files.h"
#include "support/program.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

constexpr long double kPiL = 3.141592653589793238462643383279L;

// C(t) and S(t) = the integrals from 0 to t of cos(pi s^2 / 2) and sin(pi s^2 / 2), by
// Simpson's rule on 20000 intervals.
void fresnel(long double t, long double& c, long double& s) {
  const int n = 20000;
  const long double h = t / n;
  c = s = 0;
  for (int i = 0; i <= n; ++i) {
    const long double u = i * h;
    const long double wgt = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    c += wgt * std::cos(kPiL * u * u / 2);
    s += wgt * std::sin(kPiL * u * u / 2);
  }
  c *= h / 3;
  s *= h / 3;
}

TEST(ClothoidSeries, AgreesWithTheFresnelIntegralsWithinTheSeriesOwnTruncation) {
  auto p = test::configured_program();
  Work& w = p->k.work;
  struct Case {
    double a, length;
  };
  // l = L / A from 0.1 to 1.5, both sides.
  for (const Case c :
       {Case{100, 10}, Case{100, 50}, Case{-100, 50}, Case{60, 60}, Case{80, 120}, Case{-250, 300}}) {
    w.clothoid_parameter = c.a;
    w.clothoid_distance = c.length;
    w.direction_angle = 30;
    clothoid_series(p->k);
    const long double a = std::fabs(c.a), root = a * std::sqrt(kPiL);
    long double fc, fs;
    fresnel(c.length / root, fc, fs);
    const double x = static_cast<double>(root * fc), y = static_cast<double>(root * fs);
    // The first term the series leaves out, in x and in y.
    const double l = c.length / a;
    const double x_bound = a * std::pow(l, 17) / 175472640 * 1.01 + 1e-9;
    const double y_bound = a * std::pow(l, 19) / 3530096640.0 * 1.01 + 1e-9;
    EXPECT_NEAR(w.cur_x, x, x_bound) << c.a << " " << c.length;
    EXPECT_NEAR(w.cur_y, c.a > 0 ? y : -y, y_bound) << c.a << " " << c.length;
    const double tau = c.length * c.length / (2 * a * a) * 180 / 3.14159265358979;
    EXPECT_NEAR(w.clothoid_tau, c.a > 0 ? tau : -tau, 1e-9);
    EXPECT_NEAR(w.clothoid_chord, std::hypot(w.cur_x, w.cur_y), 1e-9);
    EXPECT_NEAR(w.chord_bearing, 30 + std::atan2(w.cur_y, w.cur_x) * 180 / 3.14159265358979, 1e-9);
  }
  // A negative length gives the point of its absolute value.
  w.clothoid_parameter = 100;
  w.clothoid_distance = -50;
  clothoid_series(p->k);
  EXPECT_NEAR(w.cur_x, -49.9219, 1e-4);  // x and y change sign together
  EXPECT_NEAR(w.cur_y, -2.0810, 1e-4);
  EXPECT_NEAR(w.chord_bearing, 30 + 2.387, 1e-3);
}

TEST(ClothoidSeries, ParameterZeroIsARunTimeErrorLengthZeroTheStart) {
  auto p = test::configured_program();
  Work& w = p->k.work;
  w.clothoid_parameter = 0;
  w.clothoid_distance = 0;
  EXPECT_THROW(clothoid_series(p->k), ProgramError);
  // At length 0 the clothoid is at its start: no chord, no turn, the tangent's bearing.
  w.clothoid_parameter = 100;
  w.direction_angle = 30;
  clothoid_series(p->k);
  EXPECT_EQ(w.cur_x, 0);
  EXPECT_EQ(w.cur_y, 0);
  EXPECT_EQ(w.clothoid_chord, 0);
  EXPECT_EQ(w.clothoid_tau, 0);
  EXPECT_EQ(w.chord_bearing, 30);
}

struct CurveElements : ::testing::Test {
  std::unique_ptr<test::TestProgram> p = test::configured_program();
  CurveElements() {
    p->k.work.route_rounding = 1000;
    p->k.pf.files.open(p->k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  }
  std::string results() {
    p->k.pf.files.close({5});
    return test::read_file(p->home.path() / "work" / "PRINTR.DAT");
  }
};

TEST_F(CurveElements, SimpleCurveOfNinetyDegrees) {
  Work& w = p->k.work;
  w.intersection_angle = 90;
  w.curve_radius = 100;
  simple_curve_elements(p->k);
  // TL = R tan 45, CL = R pi / 2, SL = R (sqrt 2 - 1), chord R sqrt 2, M = R (1 - 1/sqrt 2).
  EXPECT_NEAR(w.tangent_length, 100, 1e-9);
  EXPECT_NEAR(w.arc_length, 157.0796, 1e-4);
  EXPECT_EQ(w.curve_kind, "IA");
  EXPECT_EQ(results(),
            "IA=   90-00-00   R=    100.000   L=    141.421   M=    29.289\r\n"
            "TL=    100.000  CL=    157.080  SL=     41.421\r\n"
            "\r\n");
  const std::string s = test::sjis(p->backend.transcript());
  EXPECT_NE(s.find("SL=     41.421\r\n" + std::string(16, ' ') + "\r\n"), std::string::npos) << s;
}

TEST_F(CurveElements, SymmetricClothoidCurve) {
  Work& w = p->k.work;
  w.intersection_angle = 40;
  w.curve_radius = 200;
  w.clothoid_a1 = w.clothoid_a2 = 100;
  w.sheet_origin_x = 220;  // the route turns right
  compute_curve_elements(p->k);
  EXPECT_EQ(w.curve_kind, "θ");
  EXPECT_NEAR(w.clothoid_distance, 50, 1e-9);
  EXPECT_NEAR(w.clothoid_tau, -7.16197, 1e-5);  // the exit clothoid runs the other way
  EXPECT_NEAR(w.entry_tau, 7.16197, 1e-5);
  EXPECT_DOUBLE_EQ(w.clothoid_shift, 0.521);
  EXPECT_DOUBLE_EQ(w.clothoid_xm, 24.987);
  EXPECT_NEAR(w.entry_tangent_length, 97.971, 5e-4);
  EXPECT_NEAR(w.exit_tangent_length, 97.971, 5e-4);
  EXPECT_NEAR(w.curve_total_length, 189.626, 5e-4);
  EXPECT_DOUBLE_EQ(w.intersection_angle, 40);
  const std::string r = results();
  const std::string clothoid =
      "\r\n"
      "A1=    100.000   R=    200.000   X=     49.922  Y=      2.081\r\n"
      "dR=      0.521  τ=    7-09-43  σ=    2-23-13  L=     50.000\r\n";
  EXPECT_EQ(r.substr(0, clothoid.size()), clothoid) << r;
  EXPECT_NE(r.find("IA=   40-00-00  T1=     97.971  T2=     97.971  cL=   189.626\r\n"), std::string::npos)
      << r;
  EXPECT_NE(r.find("θ=   25-40-33   R="), std::string::npos) << r;
  EXPECT_NE(r.find("TL=     45.578  CL=     89.626  SL=      5.128\r\n  Nc=    13.390\r\n"),
            std::string::npos)
      << r;
  EXPECT_NE(r.find("\r\nA2=    100.000"), std::string::npos) << r;
}

TEST_F(CurveElements, CalculatorStepsTheRadiusCoarseAndFineAndLogsEachComputation) {
  p = test::configured_program(
      {"answer 90", "answer 100", "answer", "answer", "type s", "type  ", "type S", "type q"});
  p->k.work.route_rounding = 1000;
  p->k.pf.files.open(p->k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  Work& w = p->k.work;
  curve_element_calculator(p->k);
  // 100, then 1 up, then (fine, after the space that logs nothing) 0.01 up in single
  // precision.
  EXPECT_EQ(w.curve_radius, 101 + static_cast<double>(0.01f));
  EXPECT_EQ(p->k.settings.GAMEN, 0);
  const std::string r = results();
  const std::string blank_line = std::string(80, ' ') + "\r\n";
  std::size_t blocks = 0;
  for (std::size_t at = r.find(blank_line); at != std::string::npos; at = r.find(blank_line, at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 3u) << r;
  EXPECT_NE(r.find("R=    100.000   L=    141.421"), std::string::npos) << r;
  EXPECT_NE(r.find("R=    101.000   L=    142.836"), std::string::npos) << r;
  EXPECT_NE(r.find("TL=    101.010  CL=    158.666"), std::string::npos) << r;
}

// A word at IA or R was taken as 0 and a negative radius as it was: each is asked again
// with its reason, Enter keeps the number shown, and P still measures the angle.
TEST_F(CurveElements, TheCalculatorAsksAgainForAWordOrANegativeRadius) {
  p = test::configured_program({"answer X", "answer 90", "answer ABC", "answer -5", "answer 12abc",
                                "answer 100", "answer Q", "answer", "answer", "type q"});
  p->k.work.route_rounding = 1000;
  p->k.pf.files.open(p->k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  Work& w = p->k.work;
  w.clothoid_a1 = w.clothoid_a2 = 0;
  curve_element_calculator(p->k);
  EXPECT_EQ(w.curve_radius, 100);
  EXPECT_EQ(w.clothoid_a1, 0);
  const std::string t = p->backend.transcript();
  std::size_t at = 0;
  for (const char* shown :
       {"IA= 0 ? X\r\n 数値ではありません\r\n", "R = 0 ? ABC\r\n 数値ではありません\r\n",
        "R = 0 ? -5\r\n 半径は 0 以上です\r\n", "R = 0 ? 12abc\r\n 数値ではありません\r\n",
        "A1= 0 ? Q\r\n 数値ではありません\r\n"}) {
    at = t.find(test::utf8(shown), at);
    ASSERT_NE(at, std::string::npos) << test::utf8(shown) << "\n" << t;
  }
  // The quarter turn of radius 100: its chord is 2 * 100 * sin 45 = 141.421.
  EXPECT_NE(results().find("R=    100.000   L=    141.421"), std::string::npos) << results();
}

// A parameter so small that its square is no number (1E-200, 1e-320) ended the
// computation in run-time error 5: it is refused with words and asked again, as is any
// parameter below a millimetre; 0 (no clothoid) is taken.
TEST_F(CurveElements, TheCalculatorAsksAgainForAParameterTooSmallForItsSquare) {
  p = test::configured_program({"answer 100", "answer 50", "answer 1E-200", "answer 30", "answer 1e-320",
                                "answer 0.0001", "answer 0", "type q"});
  p->k.work.route_rounding = 1000;
  p->k.pf.files.open(p->k.work.work_folder + "PRINTR.DAT", FileMode::Append, 5);
  Work& w = p->k.work;
  w.clothoid_a1 = w.clothoid_a2 = 0;
  curve_element_calculator(p->k);
  EXPECT_EQ(w.clothoid_a1, 30);
  EXPECT_EQ(w.clothoid_a2, 0);
  const std::string t = p->backend.transcript();
  std::size_t at = 0;
  for (const char* shown :
       {"A1= 0 ? 1E-200\r\n A1 が小さすぎます\r\n", "A2= 0 ? 1e-320\r\n A2 が小さすぎます\r\n",
        "A2= 0 ? 0.0001\r\n A2 が小さすぎます\r\n"}) {
    at = t.find(test::utf8(shown), at);
    ASSERT_NE(at, std::string::npos) << test::utf8(shown) << "\n" << t;
  }
  EXPECT_EQ(t.find(test::utf8("エラー")), std::string::npos) << t;
  // A1 = 30, R = 50: L = A^2 / R = 18.
  EXPECT_NE(results().find("A1=     30.000   R=     50.000"), std::string::npos) << results();
}

struct ClothoidSetout : test::TraverseFixture {
  // A = 100, R = 200 from A (0, 0) along the bearing 0, KE and CM stored; then the point
  // at `length` named `name` and the one 2 across the tangent there named `offset_name`.
  Kalvori& start_setout(const std::string& length, const std::string& name, const std::string& offset_name) {
    Kalvori& k = start({"answer A", "answer", "answer 0", "answer 100", "answer 200", "answer KE", "answer",
                        "answer CM", "answer", "answer " + length, "answer", "answer " + name, "answer",
                        "answer 2", "answer " + offset_name, "answer", "answer", "answer", "answer"});
    prepare_run();
    set_point(1, "A", 0, 0);
    return k;
  }
};

TEST_F(ClothoidSetout, KeyPointsACentreLinePointAndAnOffsetAcrossTheClothoid) {
  // A = 100, R = 200 from (0, 0) along the bearing 0: KE (49.922, 2.081) and M at (XM,
  // R + dR) = (24.987, 200.521). At L = 25: l = 0.25, x = 25 (1 - l^4 / 40 + ...),
  // y = 25 l^2 / 6 (1 - l^4 / 56 + ...), tau = l^2 / 2 rad; the offset 2 is across the
  // tangent there.
  Kalvori& k = start_setout("25", "C1", "W1");
  EXPECT_EQ(run_until_jump(clothoid_setout), Entry::FinishComputation);
  auto expect = [&](double i, const char* name, double x, double y, double tol) {
    EXPECT_EQ(k.points.point_names.at(i), name);
    EXPECT_NEAR(k.points.point_x.at(i), x, tol) << name;
    EXPECT_NEAR(k.points.point_y.at(i), y, tol) << name;
  };
  expect(2, "KE", 49.9219, 2.0810, 1e-4);
  expect(3, "CM", 24.987, 200.521, 1e-3);
  const double l = 0.25, x = 25 * (1 - std::pow(l, 4) / 40), y = 25 * l * l / 6 * (1 - std::pow(l, 4) / 56);
  const double tau = l * l / 2;
  expect(4, "C1", x, y, 1e-6);
  expect(5, "W1", x - 2 * std::sin(tau), y + 2 * std::cos(tau), 1e-6);
  EXPECT_EQ(k.points.point_count, 5);
  const std::string s = test::sjis(p->backend.transcript());
  EXPECT_NE(s.find("CL= 50  dR= .521  XM= 24.987 \r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("ﾀｳ= 7.0943 \r\n"), std::string::npos) << s;
}

TEST_F(ClothoidSetout, StartPointOfTheClothoidAndAnOffsetThere) {
  // At L = 0 the point is the clothoid's start (0, 0) itself; the offset 2 lies across
  // the tangent, bearing 0 + 90: (0, 2).
  Kalvori& k = start_setout("0", "C0", "W0");
  EXPECT_EQ(run_until_jump(clothoid_setout), Entry::FinishComputation);
  const PointTable& t = k.points;
  ASSERT_EQ(t.point_count, 5);
  EXPECT_EQ(t.point_names.at(4), "C0");
  EXPECT_NEAR(t.point_x.at(4), 0, 1e-12);
  EXPECT_NEAR(t.point_y.at(4), 0, 1e-12);
  EXPECT_EQ(t.point_names.at(5), "W0");
  EXPECT_NEAR(t.point_x.at(5), 0, 1e-12);
  EXPECT_NEAR(t.point_y.at(5), 2, 1e-12);
}

// The clothoid's parameter: one so small that its square is no number ended the set-out
// in run-time error 5; it is refused with words and asked again.
TEST_F(ClothoidSetout, AParameterTooSmallForItsSquareIsAskedAgain) {
  Kalvori& k = start({"answer A", "answer", "answer 0", "answer 1E-200", "answer -1e-320", "answer 100",
                      "answer 200", "answer KE", "answer", "answer CM", "answer", "answer"});
  prepare_run();
  set_point(1, "A", 0, 0);
  run_until_jump(clothoid_setout);
  const std::string s = test::sjis(p->backend.transcript());
  EXPECT_NE(s.find("? 1E-200\r\n パラメータが小さすぎます\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find("? -1e-320\r\n パラメータが小さすぎます\r\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("エラー"), std::string::npos) << s;
  EXPECT_EQ(k.points.point_names.at(2), "KE");
  EXPECT_NEAR(k.points.point_x.at(2), 49.9219, 1e-4);
  EXPECT_NEAR(k.points.point_y.at(2), 2.0810, 1e-4);
}

}  // namespace
}  // namespace kal
