// Number text, values of texts, whole-number conversions and picture fields.
// Expected texts are worked out by hand from the exact binary values.
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/fixed_point_text.h"
#include "platform/number_items.h"
#include "support/error_of.h"

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

namespace kal {
namespace {

TEST(NumberText, FreeFormText) {
  struct Case {
    double v;
    std::string text;
  };
  const std::vector<Case> cases = {
      {5, " 5"},
      {-5, "-5"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {100, " 100"},
      {0.0, " 0"},
      {-0.0, " 0"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},
      {0.1 + 0.2, " .3"},
      {123.456, " 123.456"},
      {-0.0004, "-.0004"},
      {1e-5, " .00001"},
      {2.5e-14, " .000000000000025"},   // 13 zeros + 2 digits = 15: still fixed
      {1.5e-15, " .0000000000000015"},  // 14 zeros + 2 digits: never an exponent
      {1e15, " 1000000000000000"},
      {1e-16, " .0000000000000001"},
      {1e14, " 100000000000000"},
      {123456789012345.0, " 123456789012345"},
      {1234567890123456.0, " 1234567890123460"},
      {1234567890123445.0, " 1234567890123450"},  // 16th digit 5 goes up
      {999999999999999.5, " 1000000000000000"},   // carry through the nines
      {1e300, " 1" + std::string(300, '0')},
      {-1.5e-300, "-." + std::string(299, '0') + "15"},
      {double(0.1f), " .100000001490116"},
      {double(0.3f), " .300000011920929"},
      {double(1.1f), " 1.10000002384186"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_to_string(c.v), c.text) << c.text;
  EXPECT_EQ(error_of([] { number_to_string(INFINITY); }), 6);
  EXPECT_EQ(error_of([] { number_to_string(NAN); }), 5);
}

TEST(NumberText, ValueOfText) {
  struct Case {
    const char* text;
    double v;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"   ", 0},
      {"  -3.5", -3.5},
      {"- 3", 0},
      {"1 2", 1},
      {"&H1F", 31},
      {"&h1f", 31},
      {"&O17", 15},
      {"&HFFFF", 65535},
      {"abc", 0},
      {".5", 0.5},
      {"-.25", -0.25},
      {"+7", 7},
      {".", 0},
      {"　1", 0},  // a full-width blank is not skipped
      {"12.5m", 12.5},
      {"1,234", 1},
      {"1.2.3", double(1.2f)},
      {"12", 12},
      {"12e", 12},
      {"1.5", 1.5},
      {"1.1", double(1.1f)},
      {"1.100000", double(1.1f)},   // seven significant digits: single
      {"1.1000000", 1.1},           // eight: double
      {"0.1000000", double(0.1f)},  // 0.1 + "000000"
      {"0.10000000", 0.1},
      {".05000000", double(0.05f)},
      {"2.5000000", 2.5},
      {"0.0000001", double(1e-7f)},
      {"16777217", 16777217},  // a whole number is exact
      {"1.1E0", 1.1},          // an exponent of either letter: double
      {"1.2345678E+04", 12345.678},
      {"1.2345678e4", 12345.678},
      {"1.1D0", 1.1},
      {"1.1#", 1.1},
      {"1.12345678!", double(1.12345678f)},
      {"1.5E3", 1500},
      {"-2.5d-3", -0.0025},
      {"1e-50", 1e-50},
      {"1e-400", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(string_to_number(c.text), c.v) << c.text;
  EXPECT_EQ(error_of([] { string_to_number("1e309"); }), 6);
  // Texts beyond what a double holds, of every form, are error 6: the reader's callers
  // refuse them with words.
  for (const std::string& t :
       std::vector<std::string>{"1E400", "-1E400", "1.8E308", "1.8D308", std::string(400, '9'),
                                "-" + std::string(400, '9') + ".5", "." + std::string(400, '0') + "1E800"}) {
    SCOPED_TRACE(t.substr(0, 20));
    EXPECT_EQ(error_of([&] { string_to_number(t); }), 6);
  }
  // No finite number: a word, read as 0 (its callers tell it).
  for (const char* t : {"NaN", "nan", "inf", "-inf", "Infinity", "1#INF"})
    EXPECT_EQ(string_to_number(t), t[0] == '1' ? 1 : 0) << t;
  EXPECT_EQ(error_of([] { string_to_number("1d309"); }), 6);
  EXPECT_EQ(error_of([] { string_to_number("1e39"); }), 0);
}

// The exact decimal expansion of a magnitude from 1e-6 to 1e15 (printf prints every
// digit exactly when asked for enough of them): digits without the point, and the
// position of the point in them.
struct Expansion {
  std::string digits;
  int point = 0;
};
Expansion expand(double mag) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.90f", mag);
  std::string t = buf;
  std::size_t dot = t.find('.');
  Expansion x;
  x.digits = t.substr(0, dot) + t.substr(dot + 1);
  x.point = static_cast<int>(dot);
  return x;
}
// Digits 0..n-1 of `d`, raised by one when digit n is 5 or more; "1" and a carry when
// every digit was 9.
std::string round_half_up(std::string d, std::size_t n, bool& carry) {
  bool up = d.size() > n && d[n] >= '5';
  d.resize(n, '0');
  carry = false;
  for (std::size_t i = n; up && i-- > 0;) {
    if (d[i] == '9') {
      d[i] = '0';
    } else {
      ++d[i];
      up = false;
    }
  }
  if (up) {
    d.insert(d.begin(), '1');
    carry = true;
  }
  return d;
}
// The decimal text of a magnitude: the fewest significant digits (printf's, tried from
// one upwards) that read back as the double, as digits and the position of the point.
Expansion shortest(double mag) {
  char buf[64];
  for (int n = 1; n <= 17; ++n) {
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, mag);
    if (std::strtod(buf, nullptr) == mag) break;
  }
  const std::string t = buf;
  const std::size_t e = t.find('e');
  std::string d;
  for (std::size_t i = 0; i < e; ++i)
    if (t[i] != '.') d += t[i];
  const int power = std::atoi(t.c_str() + e + 1);
  // Zeros in front so that the point stands after at least one digit.
  Expansion x;
  const int lead = power < 0 ? -power : 0;
  x.digits = std::string(static_cast<std::size_t>(lead), '0') + d;
  x.point = power + 1 + lead;
  if (static_cast<int>(x.digits.size()) < x.point) x.digits.resize(static_cast<std::size_t>(x.point), '0');
  return x;
}
// "####.####"-style field of the value worked out from its decimal text; a figure too wide
// for the field written whole, with its sign, in place of it.
std::string fixed_reference(double v, int integer_positions, int decimals) {
  Expansion x = shortest(std::fabs(v));
  bool carry = false;
  std::string d = round_half_up(x.digits, static_cast<std::size_t>(x.point + decimals), carry);
  std::string whole = d.substr(0, d.size() - static_cast<std::size_t>(decimals));
  std::string frac = d.substr(d.size() - static_cast<std::size_t>(decimals));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.empty()) whole = "0";
  if (v < 0) whole = "-" + whole;
  const std::size_t room = static_cast<std::size_t>(std::max(integer_positions, 0));
  return std::string(room > whole.size() ? room - whole.size() : 0, ' ') + whole +
         (decimals > 0 ? "." + frac : "");
}
// The free-format text of a value from 1 to 1e15 worked out from its exact expansion.
std::string free_reference(double v) {
  Expansion x = expand(std::fabs(v));
  std::size_t lead = x.digits.find_first_not_of('0');
  int e = x.point - 1 - static_cast<int>(lead);
  bool carry = false;
  std::string d = round_half_up(x.digits.substr(lead), 15, carry);
  if (carry) {
    ++e;
    d.pop_back();
  }
  while (!d.empty() && d.back() == '0') d.pop_back();
  std::string out(1, v < 0 ? '-' : ' ');
  if (static_cast<int>(d.size()) <= e + 1) return out + d + std::string(e + 1 - d.size(), '0');
  return out + d.substr(0, e + 1) + "." + d.substr(e + 1);
}

TEST(NumberText, DigitsAgreeWithTheExactExpansion) {
  std::mt19937_64 rng(20240601);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    // Coordinates to 4 decimals, exact binary fractions (halves at every decimal), and
    // arbitrary bit patterns over the range of surveying values.
    values.push_back(static_cast<double>(static_cast<long>(rng() % 2000000000000) - 1000000000000) / 10000);
    values.push_back(std::ldexp(static_cast<double>(rng() % 100000000), -static_cast<int>(rng() % 30)));
    values.push_back(std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(40 + rng() % 50)));
  }
  for (double half : {0.00005, 0.5, 2.5, 0.125, 1.0 / 1024, 12345.67895, 99999999.99995, 0.99995})
    values.push_back(half);
  // Whole numbers, and the neighbours of the powers of ten, where the digit counts change.
  for (int i = 0; i < 2000; ++i)
    values.push_back(static_cast<double>(static_cast<long>(rng() % 2000000) - 1000000));
  for (double p = 1; p < 1e15; p *= 10)
    for (double v : {p - 1, p, p + 1, p - 0.00005, p - 0.5, -p, -(p - 1)}) values.push_back(v);
  for (double v : values) {
    if (std::fabs(v) >= 1e15 || std::fabs(v) < 1e-6) continue;
    ASSERT_EQ(print_using("########.####", {v}), fixed_reference(v, 8, 4)) << v;
    ASSERT_EQ(print_using("####.######", {v}), fixed_reference(v, 4, 6)) << v;
    ASSERT_EQ(print_using("#####", {v}), fixed_reference(v, 5, 0)) << v;
    // Scaled digits beyond 64 bits, and a field of one whole position.
    ASSERT_EQ(print_using("###.################", {v}), fixed_reference(v, 3, 16)) << v;
    ASSERT_EQ(print_using("#.#########", {v}), fixed_reference(v, 1, 9)) << v;
    if (std::fabs(v) >= 1) {
      ASSERT_EQ(number_to_string(v), free_reference(v)) << v;
    }
  }
}

// The job files' direct field writer prints what the picture prints whenever it takes
// a value, and takes the values job files hold.
TEST(NumberText, PlainFieldsAsThePicturePrints) {
  std::mt19937_64 rng(20261212);
  std::vector<double> values = {0.0,    -0.0, -1e-7, 1e-7,          0.00005,       -0.00005,
                                0.5,    -0.5, 2.5,   9999999.99995, -999999.99995, 99999,
                                -99999, 1e7,  -1e7,  12345.67895,   0.125};
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<double>(static_cast<long>(rng() % 2000000000000) - 1000000000000) / 10000);
    values.push_back(static_cast<double>(static_cast<long>(rng() % 200000000000) - 100000000000) / 1000000);
    values.push_back(std::ldexp(static_cast<double>(rng() % 100000000), -static_cast<int>(rng() % 30)));
    values.push_back(static_cast<double>(static_cast<long>(rng() % 200000) - 100000));
  }
  const std::pair<int, int> fields[] = {{8, 4}, {8, 6}, {7, 4}, {7, 3}, {5, 0}, {1, 0}, {2, 0}, {3, 9}};
  long taken = 0, coordinates = 0;
  for (double v : values) {
    for (auto [positions, decimals] : fields) {
      Sjis plain = "x";
      const Sjis picture = Sjis(static_cast<std::size_t>(positions), '#') +
                           (decimals > 0 ? "." + Sjis(static_cast<std::size_t>(decimals), '#') : "");
      if (append_plain_field(plain, v, positions, decimals)) {
        ASSERT_EQ(plain, "x" + print_using(picture, {v})) << v << " " << picture;
        ++taken;
      } else {
        ASSERT_EQ(plain, "x") << v;
      }
    }
    // A coordinate to 4 decimals within the field always takes the short road.
    const double c = std::round(v * 10000) / 10000;
    if (std::fabs(c) < 1e6) {
      Sjis plain;
      ASSERT_TRUE(append_plain_field(plain, c, 8, 4)) << c;
      ++coordinates;
    }
  }
  EXPECT_GT(taken, 100000);
  EXPECT_GT(coordinates, 20000);
}

// The fields the job files' writers know when the program is built are written inline;
// they give the general writer's bytes and answer for every scaled value: every 16-bit
// whole number in the line file's fields (against the picture too), and for wider fields
// the values either side of each power of ten (where the digits and the room change),
// zero, the largest values and random ones of every length, of both signs.
template <int Positions, int Decimals>
void expect_inline_field_as_the_general_writer(const std::vector<std::uint64_t>& values) {
  SCOPED_TRACE(std::to_string(Positions) + "." + std::to_string(Decimals));
  constexpr int kWidth = Positions + (Decimals > 0 ? 1 + Decimals : 0);
  for (std::uint64_t scaled : values) {
    for (bool negative : {false, true}) {
      char inline_field[kWidth + 1] = {}, general[kWidth + 1] = {};
      const bool fits = put_scaled_field<Positions, Decimals>(inline_field, scaled, negative);
      ASSERT_EQ(fits, put_scaled_field(general, scaled, negative, Positions, Decimals)) << scaled << negative;
      if (fits) {
        ASSERT_EQ(std::string(inline_field, kWidth), std::string(general, kWidth)) << scaled << negative;
      }
    }
  }
}

TEST(NumberText, FieldsKnownWhenBuiltAsTheGeneralWriter) {
  std::vector<std::uint64_t> whole;
  for (std::uint64_t n = 0; n <= 32768; ++n) whole.push_back(n);
  expect_inline_field_as_the_general_writer<5, 0>(whole);
  expect_inline_field_as_the_general_writer<2, 0>(whole);
  expect_inline_field_as_the_general_writer<1, 0>(whole);
  for (long n = -32768; n <= 32767; ++n) {
    const auto magnitude = static_cast<std::uint64_t>(n < 0 ? -n : n);
    for (const char* picture : {"#####", "##", "#"}) {
      const int positions = static_cast<int>(std::strlen(picture));
      Sjis field(static_cast<std::size_t>(positions), '\0');
      bool fits = false;
      if (positions == 5) fits = put_scaled_field<5, 0>(field.data(), magnitude, n < 0);
      if (positions == 2) fits = put_scaled_field<2, 0>(field.data(), magnitude, n < 0);
      if (positions == 1) fits = put_scaled_field<1, 0>(field.data(), magnitude, n < 0);
      if (fits) {
        ASSERT_EQ(field, print_using(picture, {static_cast<double>(n)})) << n;
      } else {
        ASSERT_FALSE(PictureFormat(picture).fits_number(static_cast<double>(n))) << n;
      }
    }
  }
  std::mt19937_64 rng(20261213);
  std::vector<std::uint64_t> values = {0, 1, 5, 9, 10, 99, 100, ~std::uint64_t{0}, ~std::uint64_t{0} - 1};
  for (std::uint64_t p = 1; p <= 1000000000000000000u; p *= 10) {
    for (std::uint64_t d : {p - 1, p, p + 1, 5 * p, 10 * p - 1}) values.push_back(d);
    values.push_back(10 * p);
    values.push_back(10 * p + 1);
  }
  for (int i = 0; i < 100000; ++i) values.push_back(rng() >> (rng() % 64));
  expect_inline_field_as_the_general_writer<8, 4>(values);
  expect_inline_field_as_the_general_writer<8, 6>(values);
  expect_inline_field_as_the_general_writer<7, 4>(values);
  expect_inline_field_as_the_general_writer<3, 9>(values);
  expect_inline_field_as_the_general_writer<1, 1>(values);
  expect_inline_field_as_the_general_writer<19, 0>(values);
  expect_inline_field_as_the_general_writer<18, 3>(values);
}

TEST(NumberText, DecimalItemsAsTheFreeFormText) {
  // Whole numbers of millionths of every size up to 10^15, with runs of nines and zeros
  // at the ends: the double nearest to each always takes the short road, and gives the
  // free-format text with its blank.
  std::mt19937_64 rng(20261213);
  std::vector<double> millionths = {0.0,
                                    -0.0,
                                    1,
                                    -1,
                                    5,
                                    500000,
                                    -500000,
                                    999999,
                                    1000000,
                                    1000001,
                                    123456789,
                                    999999999999999,
                                    -999999999999999,
                                    100000000000000,
                                    1e14 + 1,
                                    999999500000000,
                                    5e14 - 1};
  for (double p = 1; p < 1e15; p *= 10) {
    for (double d : {-1.0, 0.0, 1.0}) {
      millionths.push_back(p + d);
      millionths.push_back(-(p + d));
      millionths.push_back(p * 5 + d);
    }
  }
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t top = std::uint64_t{1} << (rng() % 50);
    const auto m = static_cast<double>(rng() % top);
    millionths.push_back(i % 2 ? m : -m);
  }
  for (double m : millionths) {
    const double v = m / 1000000;
    Sjis fast = "x";
    ASSERT_TRUE(append_decimal_item(fast, v)) << m;
    ASSERT_EQ(fast, "x" + number_to_string(v) + " ") << m;
  }
  // Any other double: halves of the last decimal and their neighbours, more decimals,
  // large and small values, negative zero. What takes the short road agrees; 10^9 and
  // beyond, what needs a seventh decimal and what is no number never take it.
  std::vector<double> others = {
      0.0000005,    -0.0000005,  1.2345675,         -1.2345675, 0.1 + 0.2, 1e9,   -1e9,     999999999.5,
      1e-7,         1e-300,      -1e-300,           5e-324,     1e15,      1e300, HUGE_VAL, -HUGE_VAL,
      std::nan(""), 123.4567891, 0.3333333333333333};
  for (int i = 0; i < 200000; ++i) {
    const double m = static_cast<double>(rng() % 2000000000000000) - 1e15;
    const double v = m / 1000000;
    others.push_back(std::nextafter(v, 0.0));
    others.push_back(std::nextafter(v, HUGE_VAL));
    others.push_back(v + 0.0000005);
    others.push_back(std::ldexp(static_cast<double>(rng() % 100000000), static_cast<int>(rng() % 80) - 60));
  }
  long taken = 0;
  for (double v : others) {
    Sjis fast = "x";
    if (append_decimal_item(fast, v)) {
      ASSERT_EQ(fast, "x" + number_to_string(v) + " ") << v;
      ++taken;
    } else {
      ASSERT_EQ(fast, "x") << v;
    }
  }
  EXPECT_GT(taken, 1000);
  for (double v : {1e9, 1.2345675, 1e-7, 1e-300, HUGE_VAL, std::nan("")}) {
    Sjis fast;
    EXPECT_FALSE(append_decimal_item(fast, v)) << v;
  }
}

TEST(NumberText, ValuesAgreeWithCorrectRounding) {
  // Texts of up to 19 digits with a point anywhere and an exponent or not; the value is
  // the text correctly rounded in the precision its form asks for: single for up to 7
  // digits with a point and no exponent.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    int digits = 1 + static_cast<int>(rng() % 19);
    std::string d;
    for (int j = 0; j < digits; ++j) d += static_cast<char>('0' + rng() % 10);
    int point = static_cast<int>(rng() % (digits + 2)) - 1;  // -1: no point
    std::string text = point < 0 ? d : d.substr(0, point) + "." + d.substr(point);
    int kind = static_cast<int>(rng() % 3);
    int exponent = static_cast<int>(rng() % 41) - 20;
    if (kind == 1) text += "E" + std::to_string(exponent);
    if (kind == 2) text += "D" + std::to_string(exponent);
    std::size_t nz = d.find_first_not_of('0');
    if (nz == std::string::npos) continue;
    bool single = kind == 0 && point >= 0 && digits - static_cast<int>(nz) <= 7;
    std::string plain = text;
    for (char& c : plain)
      if (c == 'D') c = 'e';
    double want = 0;
    std::errc ec;
    if (single) {
      float f = 0;
      ec = std::from_chars(plain.data(), plain.data() + plain.size(), f).ec;
      want = f;
    } else {
      ec = std::from_chars(plain.data(), plain.data() + plain.size(), want).ec;
    }
    if (ec != std::errc()) continue;  // beyond the range: error 6, tested above
    ASSERT_EQ(string_to_number(text), want) << text;
    ASSERT_EQ(string_to_number("-" + text), -want) << text;
  }
}

// The one-pass reader of plain decimals against the general road, bit for bit, on
// random texts of every shape a coordinate takes and on their edges: halves at the last
// digit, 7 and 8 significant digits (where single precision ends), trailing and leading
// zeros, long texts without exponent; and as padded with six zeros the way a point file's
// fields are read. Texts that are not plain decimals are left to the general road.
TEST(NumberText, PlainDecimalsReadInOnePassAsTheGeneralRoad) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  auto padded = [](const std::string& t) {
    return t + (t.find('.') == std::string::npos ? ".000000" : "000000");
  };
  long quick = 0;
  auto check = [&](const std::string& t) {
    const auto v = plain_decimal_value(t);
    if (v) {
      ++quick;
      ASSERT_EQ(bits(*v), bits(string_to_number(t))) << t;
    }
    if (const auto w = plain_decimal_value(t, 6)) {
      ASSERT_EQ(bits(*w), bits(string_to_number(padded(t)))) << t;
    }
  };
  std::mt19937_64 rng(31);
  auto digits = [&rng](int n, bool nonzero_first) {
    std::string d;
    for (int j = 0; j < n; ++j)
      d += static_cast<char>('0' + (j == 0 && nonzero_first ? 1 + rng() % 9 : rng() % 10));
    return d;
  };
  for (int i = 0; i < 1000000; ++i) {
    const char* sign = i % 5 == 0 ? "-" : i % 17 == 0 ? "+" : "";
    // Whole digits (none, or leading zeros at times), a point or none, decimals.
    std::string whole = digits(static_cast<int>(rng() % 11), rng() % 4 != 0);
    std::string frac = digits(static_cast<int>(rng() % 10), false);
    if (rng() % 4 == 0) frac += std::string(rng() % 4, '0');  // trailing zeros
    if (rng() % 8 == 0 && !frac.empty()) frac.back() = '5';   // a half at the last digit
    const int form = static_cast<int>(rng() % 8);
    std::string t = sign + whole;
    if (form != 0 || whole.empty()) t += "." + frac;
    if (form == 1) t = sign + ("." + frac);
    ASSERT_NO_FATAL_FAILURE(check(t));
  }
  EXPECT_GT(quick, 900000);  // the quick road is the usual one
  // 7 and 8 significant digits with the point anywhere and zeros in front.
  for (int i = 0; i < 200000; ++i) {
    const int n = 7 + static_cast<int>(rng() % 2);
    std::string d = std::string(rng() % 3, '0') + digits(n, true);
    const std::size_t at = rng() % (d.size() + 1);
    ASSERT_NO_FATAL_FAILURE(check(d.substr(0, at) + "." + d.substr(at)));
    ASSERT_NO_FATAL_FAILURE(check("-" + d.substr(0, at) + "." + d.substr(at)));
  }
  // Long texts without exponent, up to 30 digits, whole or with a point.
  for (int i = 0; i < 100000; ++i) {
    std::string d = digits(1 + static_cast<int>(rng() % 30), rng() % 2 == 0);
    const std::size_t at = rng() % (d.size() + 2);
    ASSERT_NO_FATAL_FAILURE(check(at > d.size() ? d : d.substr(0, at) + "." + d.substr(at)));
  }
  for (const char* t : {"0",
                        "-0",
                        "-0.000",
                        ".0",
                        "0.",
                        "5",
                        "5.",
                        ".5",
                        "-.5",
                        "+.5",
                        "0.1",
                        ".1",
                        "1.1",
                        "16777216",
                        "16777217.",
                        "1.6777217",
                        "9007199254740993",
                        "9007199254740992.5",
                        "0.30000000000000004",
                        "1234567.5",
                        "12345678.5",
                        "99999999.99995",
                        "0.00000000001",
                        "0.000000000000000000001",
                        "1000000000000000000000",
                        "9999999999999999999",
                        "10000000000000000000",
                        "123456789012345678901234567890"})
    ASSERT_NO_FATAL_FAILURE(check(t));
  // Not plain: blanks, exponents, marks, signs alone, two points, other bytes.
  for (const char* t : {"",    " 1",  "1 ",  "1 2", "+",  "-",    ".",   "-.",  "+-1", "1.2.3",
                        "1E5", "1D5", "1e5", "1!",  "1#", "&H10", "12a", "1,5", "--1", "１"})
    EXPECT_FALSE(plain_decimal_value(t)) << t;
}

// The digits are taken eight bytes at a time: texts of any bytes, cut out of a line with
// digits on both sides, are read as plain decimals exactly when they are written so, and
// then as the general road reads them. The bytes next to '0' and '9', with the top bit set
// and zero stand beside digits at every place in the word.
TEST(NumberText, PlainDecimalsAnyBytesInALine) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const std::string alphabet = std::string("0123456789.+-/: eE\x00\xb0\xb9\x80\xff", 23);
  std::mt19937_64 rng(47);
  long quick = 0;
  for (int i = 0; i < 400000; ++i) {
    const std::size_t n = rng() % 26;
    std::string t;
    for (std::size_t j = 0; j < n; ++j) {
      const auto pick = rng() % 100;
      t += pick < 85 ? static_cast<char>('0' + rng() % 10) : alphabet[rng() % alphabet.size()];
    }
    if (rng() % 2 == 0 && n > 2) t[rng() % n] = '.';
    const std::string line = std::string(rng() % 9, '7') + t + "12345678";
    const std::string_view view = std::string_view(line).substr(line.size() - 8 - t.size(), t.size());
    // Written as a plain decimal: a sign, digits, a point, digits; 1 to 19 digits.
    std::size_t k = 0, digits = 0, decimals = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k) ++digits;
    if (k < t.size() && t[k] == '.')
      for (++k; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k) ++decimals;
    const bool plain = k == t.size() && digits + decimals >= 1 && digits + decimals <= 19;
    const auto v = plain_decimal_value(view);
    if (v) {
      ++quick;
      ASSERT_TRUE(plain) << t;
      ASSERT_EQ(bits(*v), bits(string_to_number(t))) << t;
    } else {
      ASSERT_FALSE(plain && digits + decimals <= 15 && decimals <= 10) << t;
    }
  }
  EXPECT_GT(quick, 50000);
}

// The whole-number conversions and the floor against their table: run as computed here,
// and again where sums and differences keep only a double's 53 bits (as on a machine whose
// long double is a double, or under an emulator that does not keep the 64-bit mantissa).
void expect_whole_numbers() {
  struct Case {
    long double v;
    long away;  // halves away from zero (32-bit)
    long even;  // halves to even (16-bit)
  };
  const std::vector<Case> cases = {
      {2.5, 3, 2},
      {-2.5, -3, -2},
      {3.5, 4, 4},
      {-3.5, -4, -4},
      {2.4999, 2, 2},
      {2.6, 3, 3},
      {0, 0, 0},
      {0.5, 1, 0},
      {-0.5, -1, 0},
      {0.49999999999999994, 0, 0},
      {32766.5, 32767, 32766},
      {-32768.4, -32768, -32768},
      {-32767.5, -32768, -32768},
      // Within a hair of a half, the hair beyond a double's precision.
      {0.5L - 0x1p-64L, 0, 0},
      {-(0.5L - 0x1p-64L), 0, 0},
      {2.5L + 0x1p-62L, 3, 3},
      {2.5L - 0x1p-62L, 2, 2},
      {-2.5L - 0x1p-62L, -3, -3},
      {5, 5, 5},
      {11, 11, 11},
      {-7, -7, -7},
      {1e-30, 0, 0},
      {-1e-30, 0, 0},
      {32767, 32767, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(float_to_int32(c.v), c.away) << double(c.v);
    EXPECT_EQ(float_to_int16(c.v), c.away) << double(c.v);
    EXPECT_EQ(float_to_int16_nearest_even(c.v), c.even) << double(c.v);
  }
  EXPECT_EQ(float_to_int32(2147483647.4L), 2147483647);
  EXPECT_EQ(float_to_int32(-2147483648.4L), -2147483647 - 1);
  EXPECT_EQ(error_of([] { float_to_int32(2147483647.5L); }), 6);
  EXPECT_EQ(error_of([] { float_to_int32(-2147483648.5L); }), 6);
  EXPECT_EQ(error_of([] { float_to_int16(32767.5L); }), 6);
  EXPECT_EQ(error_of([] { float_to_int16(-32768.5L); }), 6);
  EXPECT_EQ(error_of([] { float_to_int16_nearest_even(32767.5L); }), 6);
  EXPECT_EQ(float_to_int16_nearest_even(-32768.5L), -32768);
  EXPECT_EQ(error_of([] { float_to_int16_nearest_even(1e10L); }), 6);
  // Whole numbers: the bounds themselves, one beyond, negative zero.
  EXPECT_EQ(float_to_int16_nearest_even(32767.0L), 32767);
  EXPECT_EQ(float_to_int16_nearest_even(-32768.0L), -32768);
  EXPECT_EQ(float_to_int16_nearest_even(-0.0L), 0);
  EXPECT_EQ(error_of([] { float_to_int16_nearest_even(32768.0L); }), 6);
  EXPECT_EQ(error_of([] { float_to_int16_nearest_even(-32769.0L); }), 6);
  EXPECT_EQ(error_of([] { float_to_int32(NAN); }), 6);
  // A store into a 16-bit table takes a whole number in range by a short road: it gives
  // what the rounding road gives for every value, whole, a hair off whole, out of range.
  {
    std::vector<long double> values = {0.0L,  -0.0L,    32767,     -32768,          32768,     -32769,
                                       1e10L, -1e10L,   NAN,       INFINITY,        -INFINITY, 0.5L,
                                       -0.5L, 32767.5L, -32768.5L, 32767 + 0x1p-40L};
    for (long w = -33000; w <= 33000; ++w) {
      values.push_back(w);
      values.push_back(w + 0.5L);
      values.push_back(w + 0x1p-50L);
      values.push_back(w - 0x1p-60L);
      values.push_back(static_cast<double>(w) / 3);
    }
    for (long double v : values) {
      int general = 0, stored = 0;
      const int general_error = error_of([&] { general = float_to_int16_nearest_even(v); });
      const int stored_error = error_of([&] { stored = store_int16(v); });
      ASSERT_EQ(stored_error, general_error) << double(v);
      ASSERT_EQ(stored, general) << double(v);
    }
  }

  // Through a volatile, so that the floor is taken as the program runs, not while compiling.
  struct Floor {
    long double v, floor;
  };
  for (const Floor& c : std::vector<Floor>{{2.7L, 2},
                                           {-2.5L, -3},
                                           {-2.0L, -2},
                                           {0.5L, 0},
                                           {-0.0L, 0},
                                           {5.0L, 5},
                                           {1e15L + 0.5L, 1e15L},
                                           {-1e15L - 0.5L, -1e15L - 1},
                                           {0x1p53L, 0x1p53L},
                                           {-0x1p60L, -0x1p60L},
                                           {3.0L - 0x1p-62L, 2},
                                           {-3.0L + 0x1p-62L, -3},
                                           {-0x1p-70L, -1}}) {
    volatile long double v = c.v;
    volatile double d = static_cast<double>(c.v);
    EXPECT_EQ(float_floor(static_cast<long double>(v)), c.floor) << double(c.v);
    EXPECT_EQ(float_floor(static_cast<double>(d)), std::floor(static_cast<double>(c.v))) << double(c.v);
  }
  volatile long double zero = -0.0L;
  EXPECT_TRUE(std::signbit(float_floor(static_cast<long double>(zero))));
  volatile long double inf = INFINITY, nan = NAN;
  EXPECT_EQ(float_floor(static_cast<long double>(inf)), INFINITY);
  EXPECT_TRUE(std::isnan(float_floor(static_cast<long double>(nan))));
}

TEST(NumberText, WholeNumbers) { expect_whole_numbers(); }

#if defined(__x86_64__) || defined(__i386__)
// The x87 unit's precision control set to 53 bits for the life of the guard.
class DoublePrecisionArithmetic {
 public:
  DoublePrecisionArithmetic() {
    _FPU_GETCW(saved_);
    fpu_control_t cw = static_cast<fpu_control_t>((saved_ & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(cw);
  }
  ~DoublePrecisionArithmetic() { _FPU_SETCW(saved_); }

 private:
  fpu_control_t saved_ = 0;
};

TEST(NumberText, WholeNumbersWithoutTheExtendedMantissa) {
  DoublePrecisionArithmetic narrow;
  expect_whole_numbers();
}
#endif

TEST(NumberText, BlanksAndTab) {
  EXPECT_EQ(string_of_blanks(3), "   ");
  EXPECT_EQ(string_of_blanks(0), "");
  EXPECT_EQ(string_of_blanks(2.5), "   ");
  EXPECT_EQ(string_of_blanks(255).size(), 255u);
  EXPECT_EQ(error_of([] { string_of_blanks(256); }), 5);
  EXPECT_EQ(error_of([] { string_of_blanks(-1); }), 5);
}

TEST(PictureFormat, NumericFields) {
  struct Case {
    double v;
    const char* picture;
    const char* out;
  };
  const std::vector<Case> cases = {
      {1234.5678, "#######.###", "   1234.568"},
      {-0.5, "#######.###", "     -0.500"},
      {0, "#######.###", "      0.000"},
      {-0.0, "#######.###", "      0.000"},
      {-0.0004, "#######.###", "     -0.000"},
      {-999.9, "####.###", "-999.900"},
      // Too wide for the field: written whole with the field's decimals.
      {-9999.9, "####.###", "-9999.900"},
      {12345.6, "###.#", "12345.6"},
      {999.96, "###.#", "1000.0"},
      {2.5, "####", "   3"},
      {-2.5, "####", "  -3"},
      {-0.4, "###", " -0"},
      {0.9996, "#.###", "1.000"},
      {0.125, "#.##", "0.13"},
      // A half of the figure's text goes up, though the double lies just below it
      // (2.67499999999999982236431605997495353221893310546875).
      {2.675, "#.##", "2.68"},
      {1.005, "#.##", "1.01"},
      {12.5, "+#####.###", "   +12.500"},
      {-12.5, "+#####.###", "   -12.500"},
      {0, "+#####.###", "    +0.000"},
      {1e20, "#######.###", "100000000000000000000.000"},
      // A wide field shows the figure's text, then zeros.
      {0.1, "#.####################", "0.10000000000000000000"},
      {123456789012345678.0, "##################", "123456789012345680"},
      // Marks the system's own pictures do not use.
      {12.5, "**###.##", "***12.50"},
      {-12.5, "**###.##", "**-12.50"},
      {12.5, "\\\\###.##", "  \\12.50"},
      {1234567.891, "#,###,###.##", "1,234,567.89"},
      {1234.5, "#,###,###.##", "    1,234.50"},
      {-1.5, "###.##-", "  1.50-"},
      {1.5, "###.##-", "  1.50 "},
      // The exponent marks widen the field; the figure is never in the exponent form.
      {234.56, "##.##^^^^", "   234.56"},
      {-0.000123, "##.##^^^^", "    -0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(print_using(c.picture, {c.v}), c.out) << c.picture << " " << c.v;
  }
}

// Worked by hand: a figure is its decimal text rounded with a half going away from zero
// (the double nearest 12345.6785 is 12345.67849999999999..., its text 12345.6785); one
// wider than its field is written whole with the field's decimals, however large, with no
// "%" and no exponent. The same digits come from fixed_point_text, and fits_number tells
// whether the field held the figure.
TEST(PictureFormat, EveryFigureWholeAndRoundedOnItsText) {
  struct Case {
    double v;
    const char* picture;
    const char* out;
    bool fits;
  };
  const std::string e300 = "1" + std::string(300, '0') + ".0";
  const std::vector<Case> cases = {
      // Halves of the text, the double below them or above.
      {12345.6785, "#######.###", "  12345.679", true},
      {-1.0005, "#######.###", "     -1.001", true},
      {1.0005, "###.###", "  1.001", true},
      {2.0005, "###.###", "  2.001", true},
      {-0.0005, "##.###", "-0.001", true},
      {0.5, "#", "1", true},
      {-2.5, "##", "-3", true},
      {1.00049999999, "#.###", "1.000", true},
      {0.30000000000000004, "#.#", "0.3", true},
      // Tiny figures.
      {1e-300, "#.###", "0.000", true},
      {-1e-300, "##.###", "-0.000", true},
      {5e-324, "#.###", "0.000", true},
      // Wider than the field: whole.
      {-9999999.1234, "#######.###", "-9999999.123", false},
      {9999999.9995, "#######.###", "10000000.000", false},
      {12727922.0613579, "######.###", "12727922.061", false},
      {1e15, "#######.###", "1000000000000000.000", false},
      {-1e15, "####.#", "-1000000000000000.0", false},
      {1e20, "#######.###", "100000000000000000000.000", false},
      {123456789012345680.0, "###", "123456789012345680", false},
      {1e300, "####.#", e300.c_str(), false},
      {-0.5, "#", "-1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(print_using(c.picture, {c.v}), c.out) << c.picture << " " << c.v;
    EXPECT_EQ(PictureFormat(c.picture).fits_number(c.v), c.fits) << c.picture << " " << c.v;
    const std::string picture = c.picture;
    const auto point = picture.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(picture.size() - point - 1);
    std::string text = fixed_point_text(std::fabs(c.v), decimals);
    if (decimals == 0) text.pop_back();  // the point
    const std::string out = c.out;
    EXPECT_EQ(out.substr(out.find_first_not_of(" -")), text) << c.v;
  }
}

TEST(PictureFormat, TextFieldsAndLiterals) {
  struct Case {
    const char* picture;
    std::vector<UsingItem> items;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"&      &", {"ABC"}, "ABC     "},
      {"&      &", {"ABCDEFGHIJ"}, "ABCDEFGH"},
      {"&      &", {"Xあいうえ"}, "Xあいう "},  // the fourth character would be split
      {"&      &", {"あいうえお"}, "あいうえ"},
      {"&&", {"X="}, "X="},
      {"&&", {"X"}, "X "},
      {"&&", {"あい"}, "あ"},
      {"&&", {"Xあ"}, "X "},
      {"@", {"ABCDEFGHIJ"}, "ABCDEFGHIJ"},
      {"!", {"ABC"}, "A"},
      {"#### &      &@ ", {7, "AB", ""}, "   7 AB       "},
      {"X=##.# m", {1.25}, "X= 1.3 m"},
      {"####.#　 ####.#　 #######.##", {1.25, 2, 3.14159}, "   1.3　    2.0　       3.14"},
      {"ｴﾗ-###", {5}, "ｴﾗ-  5"},
      {"_###", {5}, "# 5"},
      // The scan starts again at the picture's beginning.
      {"N=##;", {1, 2}, "N= 1;N= 2;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(print_using(c.picture, std::span<const UsingItem>(c.items)), c.out) << c.picture;
  }
}

TEST(PictureFormat, FitsAsThePrintShows) {
  // A value fits its one-field picture exactly when its print is as wide as the picture.
  std::mt19937_64 rng(11);
  std::vector<double> values = {
      0,   -0.0, 0.5, -0.5,      9999999.9995, 9999999.9994, -999999.9995, 99999999.99995,
      1e7, -1e7, 1e8, 123456789, -12345678.5,  1e19,         1e20,         5e-324};
  for (double p = 1; p < 1e20; p *= 10)
    for (double v : {p, -p, p - 0.0005, p - 0.00005, -(p - 0.0005)}) values.push_back(v);
  for (int i = 0; i < 5000; ++i)
    values.push_back(std::ldexp(static_cast<double>(static_cast<long>(rng() >> 12) - (1L << 51)),
                                -static_cast<int>(rng() % 60)));
  for (const char* picture :
       {"########.####", "#######.###", "########.######", "#######.####", "+###.#", "#", "###.##-",
        "**###.##", "\\\\##.#", "#,###.##", "##.##^^^^", "####################"}) {
    PictureFormat field(picture);
    for (double v : values)
      ASSERT_EQ(field.fits_number(v), print_using(picture, {v}).size() == std::strlen(picture))
          << picture << " " << v;
  }
  PictureFormat two("A=### B=&&");
  EXPECT_TRUE(two.fits_number(1));
  EXPECT_EQ(error_of([&] { two.fits_number(2); }), 13);
  EXPECT_EQ(error_of([] { PictureFormat("###").fits_number(INFINITY); }), 6);
  EXPECT_EQ(error_of([] { PictureFormat("###").fits_number(NAN); }), 5);
}

TEST(NumberText, ScreenFiguresAreNeverInExponentForm) {
  // The free form's text where it has no exponent; its digits written out where it has.
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{12.5, " 12.5"},
                                         {-0.25, "-.25"},
                                         {1.0000000116861e-7, " .00000010000000116861"},
                                         {-1.5e-12, "-.0000000000015"},
                                         {5e21, " 5000000000000000000000"},
                                         {-1.27279220613579e22, "-12727922061357900000000"},
                                         {1e15, " 1000000000000000"},
                                         {1.5e15, " 1500000000000000"}})
    EXPECT_EQ(number_to_string(c.v), c.text) << c.v;
  // A field too narrow for its figure takes the figure whole, with the field's decimals;
  // a figure that fits is printed as the picture prints it.
  EXPECT_EQ(print_using(" ####.### x ####.### = ########.######", {1e14, 400.0, 4e16}),
            " 100000000000000.000 x  400.000 = 40000000000000000.000000");
  EXPECT_EQ(print_using("T1=#######.###  T2=#######.###", {766480020.201027, -766479974.773027}),
            "T1=766480020.201  T2=-766479974.773");
  EXPECT_EQ(print_using("Is=######.### L=&  &", {12.3456, Sjis("ab")}), "Is=    12.346 L=ab  ");
}

TEST(PictureFormat, PicturesKeptApartGiveTheSamePrints) {
  // More pictures than are kept taken apart, printed in turn: every print is the one the
  // first gave, and a print in progress keeps its picture while others push it out.
  const std::vector<std::string> pictures = {"X=#.##", "##,",     "&  &|", "@=@;",     "!#",
                                             "_##.#",  "+##.# m", "(###)", "Aあ###い", "#.#^^^^",
                                             "###-",   "** ##.#", "&&",    "N=##;M=&&"};
  const std::vector<UsingItem> items = {1.25, "AB", -3, "あいう", 12.5, "Z"};
  auto print = [&](const std::string& p) {
    std::string out;
    PictureFormat f(p);
    for (const UsingItem& it : items) {
      int e = error_of([&] { out += f.item(it); });
      if (e != 0) out += "#" + std::to_string(e);
    }
    return out;
  };
  std::vector<std::string> first;
  for (const auto& p : pictures) first.push_back(print(p));
  PictureFormat kept("N=##;M=&&");
  EXPECT_EQ(kept.number(7), "N= 7;M=");
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < pictures.size(); ++i) ASSERT_EQ(print(pictures[i]), first[i]) << pictures[i];
  EXPECT_EQ(kept.text("Q"), "Q ");
  EXPECT_EQ(kept.number(8), "N= 8;M=");
}

TEST(PictureFormat, Errors) {
  EXPECT_EQ(error_of([] { print_using("&&", {1}); }), 13);
  EXPECT_EQ(error_of([] { print_using("@", {1}); }), 13);
  EXPECT_EQ(error_of([] { print_using("###", {"A"}); }), 13);
  EXPECT_EQ(error_of([] { print_using("no field", {1}); }), 5);
  EXPECT_EQ(error_of([] { print_using("& x &", {"A"}); }), 5);
  EXPECT_EQ(error_of([] { print_using("###", {INFINITY}); }), 6);

  // What was formatted before a failing item stays with its caller.
  PictureFormat pf("A=### B=&&");
  EXPECT_EQ(pf.number(1), "A=  1 B=");
  EXPECT_EQ(error_of([&] { pf.number(2); }), 13);
}

}  // namespace
}  // namespace kal
