#include "frame/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/number_text.h"
#include "support/program.h"

namespace kal {
namespace {

// Results compared through their free-format text (15 significant digits), the form in
// which they reach the screen and the files.
Sjis text(double v) { return number_to_string(v); }

TEST(PackedAngles, ReadingAndWriting) {
  struct Case {
    double (*f)(double);
    double in;
    const char* out;
  } cases[] = {
      {dms_to_degrees, 123.4530, " 123.75833333334"},
      {dms_to_degrees, -0.3, "-.50000000000001"},
      {dms_to_degrees, 0, " 0"},
      {dms_to_degrees, 10.75, " 11.25"},
      {dms_to_degrees, 0.0000005, " .00000138888889"},
      {dms_to_degrees_coarse, 123.45299, " 123.75833333334"},
      {dms_to_degrees_coarse, 123.45298, " 123.75833333334"},
      {dms_to_degrees_coarse, 123.45297, " 123.758055555562"},
      {degrees_to_dms, 10.5, " 10.3"},
      {degrees_to_dms, -10.5, "-10.3"},
      {degrees_to_dms, 0, " 0"},
      {acos_degrees, 0, " 90"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.f(c.in)), c.out) << c.in;
}

// A packed angle of any number of degrees keeps its minutes and seconds: they are read
// after its point, wherever the point stands.
TEST(PackedAngles, MinutesAndSecondsOfLargeAngles) {
  const double seconds = 30.0 / 60 + 30.0 / 3600;
  for (double degrees : {10359.0, 89999.0, 99999.0, 100359.0, 123456.0, 1234567.0}) {
    EXPECT_NEAR(dms_to_degrees(degrees + 0.3030), degrees + seconds, 1e-6) << degrees;
    EXPECT_NEAR(dms_to_degrees(-(degrees + 0.3030)), -(degrees + seconds), 1e-6) << degrees;
    EXPECT_NEAR(dms_to_degrees_coarse(degrees + 0.3030), degrees + seconds, 1e-6) << degrees;
  }
  EXPECT_NEAR(dms_to_degrees(99999.5959), 99999 + 59.0 / 60 + 59.0 / 3600, 1e-6);
  EXPECT_EQ(dms_to_degrees(123456), 123456);
  EXPECT_EQ(dms_to_degrees(1e15), 1e15);
}

TEST(Trigonometry, FifteenDigitPiAndExactArcCosine) {
  // Due north, south and east are whole degrees; a cosine a hair beyond +-1, as rounding
  // makes it, is taken as +-1 and never fails.
  struct Case {
    double k, degrees;
  } cases[] = {{1, 0},
               {-1, 180},
               {0, 90},
               {1.000001, 0},
               {-1.000001, 180},
               {0.5, 60},
               {-0.5, 120},
               {std::sqrt(0.5), 45},
               {std::sqrt(3) / 2, 30},
               {-std::sqrt(3) / 2, 150}};
  for (const Case& c : cases) EXPECT_NEAR(acos_degrees(c.k), c.degrees, 1e-12) << c.k;
  EXPECT_EQ(acos_degrees(1), 0);
  EXPECT_EQ(acos_degrees(-1), 180);
  EXPECT_EQ(text(acos_degrees(0)), " 90");
  double s = sin_degrees(180);
  EXPECT_GT(s, 3.0e-15);
  EXPECT_LT(s, 3.4e-15);
}

TEST(Rounding, NudgeAwayFromZero) {
  struct Case {
    double v, unit, out;
  } cases[] = {{1.2345, 1000, 1.235},
               {-1.2345, 1000, -1.235},
               {-1.2344, 1000, -1.234},
               {1.23449995, 1000, 1.235},
               {2.5, 1, 3},
               {-2.5, 1, -3}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(round_to_unit(c.v, c.unit), c.out) << c.v;
  EXPECT_DOUBLE_EQ(round_6_decimals(-0.0000015), -0.000001);
  try {
    round_to_unit(1, 0);
    FAIL() << "a unit of 0 must fail";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 11);
  }
}

TEST(FixedDecimals, SignWholePartAndLeadingZeros) {
  EXPECT_EQ(format_decimals(-0.0001, 3), "-0.000");
  EXPECT_EQ(format_decimals(2.9996, 3), " 3.000");
  EXPECT_EQ(format_decimals(0.05, 2), " 0.05");
  EXPECT_EQ(format_decimals(12.6, 0), " 13.");
  EXPECT_EQ(format_3_decimals(0.0001), " 0.000");
  EXPECT_EQ(format_4_decimals(-1.23456), "-1.2346");
  EXPECT_EQ(format_9_decimals(1.5), " 1.500000000");
  // A value wider than its field is given whole, not cut from the left; the blank of a
  // plus sign goes first, and no field shows nothing.
  EXPECT_EQ(format_decimals_right(-12345.678, 3, 8), "-12345.678");
  EXPECT_EQ(format_decimals_right(12345.678, 3, 9), "12345.678");
  EXPECT_EQ(format_decimals_right(12345.678, 3, 8), "12345.678");
  EXPECT_EQ(format_decimals_right(12345.678, 3, 0), "");
  EXPECT_EQ(format_decimals_right(1.5, 3, 12), "       1.500");
}

// Past fifteen digits a value keeps the decimals asked: the digits the double holds
// (the shortest that read back as it), rounded half up at the last decimal asked, then
// zeros. Worked by hand: 1E13 + 0.17 is held as 10000000000000.169921875, whose shortest
// digits are 10000000000000.17; 999999999.9999996 rounds up into the next whole metre.
TEST(FixedDecimals, PastFifteenDigitsTheDigitsHeldThenZeros) {
  struct Case {
    double x, n;
    const char* out;
  } cases[] = {
      {10000000000.5, 6, " 10000000000.500000"},
      {-10000000000.5, 6, "-10000000000.500000"},
      {1e13 + 0.17, 2, " 10000000000000.17"},
      {1.5, 15, " 1.500000000000000"},
      {-0.25, 14, "-0.25000000000000"},
      {0.1, 20, " 0.10000000000000000000"},
      {999999999.9999996, 6, " 1000000000.000000"},
      {1e20, 3, " 100000000000000000000.000"},
      {0, 16, " 0.0000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_decimals(c.x, c.n), c.out) << c.x << " " << c.n;
  EXPECT_EQ(format_3_decimals(1e15 + 0.5), " 1000000000000000.500");
  EXPECT_EQ(format_decimals_right(10000000000.5, 6, 20), "  10000000000.500000");
  EXPECT_EQ(format_decimals(1.5, 300), " 1.5" + std::string(299, '0'));
  // Decimals no double can scale by stay an overflow (error 6), as the drawings report.
  try {
    format_decimals(1.5, 400);
    FAIL() << "400 decimals must overflow";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 6);
  }
}

TEST(AngleText, ElevenCharactersSecondsCut) {
  test::TestProgram p;
  struct Case {
    double deg;
    const char* out;
  } cases[] = {{123.758333333333, "  123-45-30"},
               {123.7583, "  123-45-29"},
               {5.5, "    5-30-00"},
               {0, "    0-00-00"},
               {-0.5, "  - 0-30-00"},
               {-123.5, "- 123-30-00"},
               {-10.9999995, " - 11-00-00"},
               {359.99999999, "  360-00-00"},
               // Degrees of more than five bytes are written whole, from the value: the
               // sign before the digits, the minutes and seconds of the fraction.
               {-1234.5, "-1234-30-00"},
               {12345.5, "12345-30-00"},
               {123456, "123456-00-00"},
               {-123456, "-123456-00-00"},
               {100359.508333333, "100359-30-30"},
               {1e15, "1000000000000000-00-00"},
               {1e20, "100000000000000000000-00-00"}};
  for (const Case& c : cases) {
    p.k.work.angle_deg = c.deg;
    angle_to_dms_text(p.k);
    EXPECT_EQ(p.k.work.angle_text, c.out) << c.deg;
    EXPECT_EQ(p.k.work.angle_deg, c.deg);
  }
}

TEST(Rotation, PackedAngle) {
  // 90 degrees: (1, 0) turns to (0, 1) up to the fifteen-digit pi.
  EXPECT_NEAR(rotated_x(1, 0, 90), 0, 1e-14);
  EXPECT_NEAR(rotated_y(1, 0, 90), 1, 1e-14);
  // 30 degrees 30 minutes packed as 30.3.
  EXPECT_NEAR(rotated_x(2, 0, 30.3), 2 * std::cos(30.5 * 3.14159265358979 / 180), 1e-12);
}

// A coordinate written to 4 decimals from its whole number of ten-thousandths reads the
// same as the rounded value printed through the picture: random coordinates, halves of
// the last decimal either side of zero, the nudge, values beyond the field and far beyond.
TEST(Rounding, FourDecimalsWrittenFromTheirUnits) {
  std::mt19937_64 rng(1212);
  std::vector<double> values = {0,       -0.0,     0.00005,        -0.00005,       0.000049,       -0.000049,
                                1.23455, -1.23455, 99999999.99994, -9999999.99994, 99999999.99995, 1e8,
                                -1e8,    1e15,     1e300,          -123456.78905};
  for (int i = 0; i < 200000; ++i) {
    values.push_back(static_cast<double>(static_cast<long>(rng() % 4000000000000) - 2000000000000) / 100000);
    values.push_back(std::ldexp(static_cast<double>(rng() % 1000000000), -static_cast<int>(rng() % 40)) *
                     (rng() % 2 ? 1 : -1));
    // Where the nudged value lands on a half of the last decimal, and its neighbours.
    const double k = static_cast<double>(static_cast<long>(rng() % 200000000000) - 100000000000);
    const double half = (k + (k < 0 ? 0.5 : -0.5)) / 10000 + (k < 0 ? 1e-7 : -1e-7);
    for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, k)}) values.push_back(v);
  }
  long written = 0;
  for (double v : values) {
    std::int64_t units = 0;
    Sjis field;
    if (round_4_decimals_scaled(v, units) &&
        append_scaled_field(field, static_cast<std::uint64_t>(units < 0 ? -units : units), units < 0, 8, 4)) {
      ++written;
      ASSERT_EQ(field, print_using("########.####", {round_4_decimals(v)})) << v;
    } else {
      ASSERT_GE(std::fabs(v), 9999999.9999) << v;  // only values beyond the field go the long way
    }
  }
  EXPECT_GT(written, 300000);
}

// Whole turns taken off an angle: exactly what taking 360 away or adding it turn by turn
// gives for angles within a few turns, and at once for an angle of billions of turns.
TEST(WholeTurns, OneRemainderAsTurnByTurnAndAtOnceForHugeAngles) {
  auto turn_by_turn = [](double a) {
    while (a >= 360) a -= 360;
    while (a < 0) a += 360;
    return a;
  };
  std::mt19937_64 gen(46);
  std::uniform_real_distribution<double> few_turns(-1800, 1800);
  for (int i = 0; i < 2000; ++i) {
    const double a = i < 1000 ? few_turns(gen) : std::nearbyint(few_turns(gen)) + 0.0001 * (i % 10);
    ASSERT_EQ(angle_in_circle(a), turn_by_turn(a)) << a;
  }
  struct Case {
    double in, circle, half, at_most;
  } cases[] = {
      {0, 0, 0, 0},
      {123.456789012345, 123.456789012345, 123.456789012345, 123.456789012345},
      {180, 180, 180, 180},
      {-180, 180, 180, -180},
      {190, 190, -170, 190},
      {360, 0, 0, 360},
      {540, 180, 180, 180},
      {720, 0, 0, 360},
      {725.5, 5.5, 5.5, 5.5},
      {-30, 330, -30, -30},
      {-725, 355, -5, -725},
      {-1e-20, 0, -1e-20, -1e-20},
      {999999999, 279, -81, 279},  // 2,777,777 turns and 279 degrees
      {1.76e13, 320, -40, 320},    // 48,888,888,888 turns and 320 degrees
  };
  for (const Case& c : cases) {
    EXPECT_EQ(angle_in_circle(c.in), c.circle) << c.in;
    EXPECT_EQ(angle_in_half_turn(c.in), c.half) << c.in;
    EXPECT_EQ(angle_at_most_one_turn(c.in), c.at_most) << c.in;
  }
}

}  // namespace
}  // namespace kal
