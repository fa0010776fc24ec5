// Number text: free-format texts, values of texts, whole-number conversions and the
// formatted print into picture fields.
//
// The free-format text takes its digits from the exact value of the double (a small
// big-number expansion below). A figure with a count of decimals (a picture's field,
// fixed_point_text) is rounded on its decimal text, the shortest digits that read back as
// the double, a half going away from zero: the exact binary value decides wherever it lies
// clear of a half, and the text where it lies within half a unit of its last place.
#include "platform/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/errors.h"
#include "platform/fixed_point_text.h"
#include "platform/number_items.h"

namespace kal {

namespace {

// The exact decimal expansion of a magnitude: value = d[0].d[1]d[2]... x 10^e.
// `d` has no leading and no trailing zeros; it is empty for zero.
struct Digits {
  std::string d;
  int e = 0;
};

Digits exact_digits(double mag) {
  Digits out;
  if (mag == 0) return out;
  int bexp = 0;
  const double f = std::frexp(mag, &bexp);
  auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  int e2 = bexp - 53;
  while ((m & 1u) == 0) {
    m >>= 1;
    ++e2;
  }
  // m * 2^e2 as a whole number in base 10^9 limbs; for e2 < 0 the value is
  // m * 5^-e2 / 10^-e2, so the digits are those of m * 5^-e2.
  constexpr std::uint64_t kBase = 1000000000u;
  std::vector<std::uint32_t> limbs;
  while (m != 0) {
    limbs.push_back(static_cast<std::uint32_t>(m % kBase));
    m /= kBase;
  }
  auto mul = [&limbs](std::uint32_t k) {
    std::uint64_t carry = 0;
    for (auto& l : limbs) {
      const std::uint64_t t = static_cast<std::uint64_t>(l) * k + carry;
      l = static_cast<std::uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  };
  if (e2 >= 0) {
    int n = e2;
    for (; n >= 30; n -= 30) mul(1u << 30);
    if (n > 0) mul(1u << n);
  } else {
    int n = -e2;
    for (; n >= 13; n -= 13) mul(1220703125u);  // 5^13
    std::uint32_t p = 1;
    for (; n > 0; --n) p *= 5;
    if (p > 1) mul(p);
  }
  std::string s = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    s.append(9 - part.size(), '0');
    s += part;
  }
  out.e = static_cast<int>(s.size()) - 1 + (e2 < 0 ? e2 : 0);
  while (!s.empty() && s.back() == '0') s.pop_back();
  out.d = std::move(s);
  return out;
}

constexpr std::uint64_t kPow10u[] = {1u,
                                     10u,
                                     100u,
                                     1000u,
                                     10000u,
                                     100000u,
                                     1000000u,
                                     10000000u,
                                     100000000u,
                                     1000000000u,
                                     10000000000u,
                                     100000000000u,
                                     1000000000000u,
                                     10000000000000u,
                                     100000000000000u,
                                     1000000000000000u,
                                     10000000000000000u,
                                     100000000000000000u,
                                     1000000000000000000u,
                                     10000000000000000000u};

int decimal_length(std::uint64_t v) {
  // From the binary length: 1233 / 4096 is just above log10(2), so t is the number of
  // digits or one less. v | 1 has as many digits as v.
  const std::uint64_t u = v | 1;
  const int t = ((64 - std::countl_zero(u)) * 1233) >> 12;
  return t + 1 - (u < kPow10u[t] ? 1 : 0);
}

// The short road to the same digits: mag x 10^q (q <= 19) rounded to a whole number,
// a half going up, computed exactly in 128 bits from the binary value; and the whole
// part of mag. False when either does not fit in 64 bits (the caller then expands the
// value digit by digit). With `by_text` the rounding is the printed figure's (a half of
// the figure's decimal text going up): false as well where the binary value lies so near
// a half that the text must decide (within half a unit of the double's last place), and
// for a value past 2^53, whose text may hold fewer digits than the double.
bool scaled_half_up(double mag, int q, std::uint64_t& scaled, std::uint64_t& whole, bool by_text = false) {
  if (mag == 0) {
    scaled = whole = 0;
    return true;
  }
  // mag = m x 2^e2 with m the 53-bit significand (read from the bits of the double).
  const auto bits = std::bit_cast<std::uint64_t>(mag);
  const int biased = static_cast<int>(bits >> 52) & 0x7FF;
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e2 = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e2 = biased - 1075;
  }
  unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow10u[q];  // below 2^117
  unsigned __int128 n;
  if (e2 >= 0) {
    if (e2 > 10 || (by_text && e2 > 0)) return false;
    n = p << e2;
    whole = m << e2;
  } else {
    const int k = -e2;
    if (k >= 120) {
      n = 0;  // below a half of the last unit
    } else {
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
      if (by_text) {
        // The text lies within half a unit of the double's last place of the value: in
        // the units of the rest below, 10^q / 2.
        const unsigned __int128 rest = p & ((half << 1) - 1);
        const unsigned __int128 off = rest > half ? rest - half : half - rest;
        if (off <= kPow10u[q]) return false;
      }
      n = (p + half) >> k;  // a half rounds up
    }
    whole = k >= 64 ? 0 : m >> k;
  }
  if (n > std::numeric_limits<std::uint64_t>::max()) return false;
  scaled = static_cast<std::uint64_t>(n);
  return true;
}

// round_significant(exact_digits(mag), n) for values from 1 up to 10^15 (the others
// give false).
bool fast_significant(double mag, int n, Digits& out) {
  if (!(mag >= 1 && mag < 1e15) || n > 19) return false;
  std::uint64_t whole = 0, scaled = 0;
  if (!scaled_half_up(mag, 0, scaled, whole)) return false;
  const int int_digits = decimal_length(whole);
  const int q = n - int_digits;
  if (q < 0) return false;
  if (!scaled_half_up(mag, q, scaled, whole)) return false;
  out.e = int_digits - 1;
  if (scaled >= kPow10u[n]) ++out.e;  // 9.99...5 carried to 10.0...
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, scaled);
  std::size_t len = static_cast<std::size_t>(r.ptr - buf);
  while (len > 0 && buf[len - 1] == '0') --len;
  out.d.assign(buf, len);
  return true;
}

// Adds one unit in the last place of a digit string; true when the carry ran out of
// the front (the string is then all zeros and a "1" belongs in front of it).
bool increment(std::string& s) {
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  return true;
}

// Keeps `n` significant digits, raising the last when the next digit is 5 or more.
// Trailing zeros are removed afterwards.
Digits round_significant(Digits x, int n) {
  if (static_cast<int>(x.d.size()) > n) {
    const bool up = x.d[n] >= '5';
    x.d.resize(n);
    if (up && increment(x.d)) {
      x.d = "1";
      ++x.e;
    }
  }
  while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
  return x;
}

// The magnitude rounded to q decimals (half up on the exact digits): the whole part's
// digits without leading zeros (empty when below 1) and exactly q decimals.
void round_fixed(const Digits& x, int q, std::string& whole, std::string& frac) {
  const int top = std::max(x.e, 0);
  auto digit_at = [&x](int power) {
    const int i = x.e - power;
    return (i >= 0 && i < static_cast<int>(x.d.size())) ? x.d[i] : '0';
  };
  std::string buf;
  buf.reserve(top + q + 2);
  for (int p = top; p >= -q; --p) buf += digit_at(p);
  if (digit_at(-(q + 1)) >= '5' && increment(buf)) buf.insert(buf.begin(), '1');
  whole = buf.substr(0, buf.size() - q);
  frac = buf.substr(buf.size() - q);
  const auto nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

// The fifteen significant digits of a magnitude that the free-format texts write.
Digits fifteen_digits(double mag) {
  Digits x;
  if (!fast_significant(mag, 15, x)) x = round_significant(exact_digits(mag), 15);
  return x;
}

void check_finite(double v, std::source_location at) {
  if (std::isnan(v)) throw_error(5, at);
  if (std::isinf(v)) throw_error(6, at);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// The decimal text of a magnitude: the fewest digits that read back as the same double.
Digits text_digits(double mag) {
  Digits x;
  if (mag == 0) return x;
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
  const std::string_view t(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = t.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (t[i] != '.') x.d += t[i];
  std::size_t i = e + 1;
  const bool below = t[i] == '-';
  if (t[i] == '+' || t[i] == '-') ++i;
  std::from_chars(t.data() + i, t.data() + t.size(), x.e);
  if (below) x.e = -x.e;
  while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
  return x;
}

}  // namespace

Sjis fixed_point_text(double mag, int decimals) {
  std::string whole, frac;
  std::uint64_t scaled = 0, whole_part = 0;
  if (decimals <= 19 && scaled_half_up(mag, decimals, scaled, whole_part, true)) {
    char buf[24];
    const std::string digits(buf, std::to_chars(buf, buf + sizeof buf, scaled).ptr);
    const auto q = static_cast<std::size_t>(decimals);
    const std::string padded = digits.size() <= q ? std::string(q + 1 - digits.size(), '0') + digits : digits;
    return padded.substr(0, padded.size() - q) + "." + padded.substr(padded.size() - q);
  }
  round_fixed(text_digits(mag), decimals, whole, frac);
  if (whole.empty()) whole = "0";
  return whole + "." + frac;
}

// ---------------------------------------------------------------------------------
// Free-format text

Sjis number_to_string(double v) {
  check_finite(v, std::source_location::current());
  if (v == 0) return " 0";
  // A whole number below 10^15 is written with all its digits.
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
    char buf[24];
    buf[0] = v < 0 ? '-' : ' ';
    const auto r = std::to_chars(buf + 1, buf + sizeof buf, static_cast<std::uint64_t>(std::fabs(v)));
    return Sjis(buf, static_cast<std::size_t>(r.ptr - buf));
  }
  const Digits x = fifteen_digits(std::fabs(v));
  const int nd = static_cast<int>(x.d.size());
  const int e = x.e;
  // Never an exponent: the fifteen significant digits held, with zeros up to the point
  // for a figure beyond them and after the point for a figure far below 1.
  Sjis out(1, v < 0 ? '-' : ' ');
  if (e >= 0) {
    if (nd <= e + 1) {
      out += x.d;
      out.append(static_cast<std::size_t>(e + 1 - nd), '0');
    } else {
      out += x.d.substr(0, static_cast<std::size_t>(e + 1));
      out += '.';
      out += x.d.substr(static_cast<std::size_t>(e + 1));
    }
  } else {
    out += '.';
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += x.d;
  }
  return out;
}

Sjis number_to_e_text(double v) {
  check_finite(v, std::source_location::current());
  if (v == 0 || (std::fabs(v) < 1e15 && v == std::trunc(v))) return number_to_string(v);
  const Digits x = fifteen_digits(std::fabs(v));
  // Fifteen places hold the figure: the plain text.
  const int places = x.e >= 0 ? x.e + 1 : -x.e - 1 + static_cast<int>(x.d.size());
  if (places <= 15) return number_to_string(v);
  Sjis out(1, v < 0 ? '-' : ' ');
  out += x.d[0];
  if (x.d.size() > 1) {
    out += '.';
    out += x.d.substr(1);
  }
  out += 'E';
  out += x.e >= 0 ? '+' : '-';
  const std::string ex = std::to_string(std::abs(x.e));
  out.append(ex.size() < 3 ? 3 - ex.size() : 0, '0');
  out += ex;
  return out;
}

double typed_decimal(double v) {
  const float f = static_cast<float>(v);
  if (!std::isfinite(v) || static_cast<double>(f) != v) return v;
  char text[32];
  const auto done = std::to_chars(text, text + sizeof text, f);
  double out = v;
  std::from_chars(text, done.ptr, out);
  return out;
}

// ---------------------------------------------------------------------------------
// Value of a text

namespace {

// M x 10^e (M without trailing zeros) in single or double precision when M and 10^|e|
// are both exact in that precision: one multiplication or division is then correctly
// rounded, which is what the full conversion of the text gives as well. False when the
// operands are not exact.
bool exact_product(std::uint64_t m, long e, bool single, bool negative, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (single && m <= (1u << 24) && e >= -10 && e <= 10) {
    const float fm = static_cast<float>(m);
    const float scale = static_cast<float>(kPow10[e < 0 ? -e : e]);
    const float f = e < 0 ? fm / scale : fm * scale;
    out = negative ? -static_cast<double>(f) : static_cast<double>(f);
    return true;
  }
  if (!single && m <= (std::uint64_t{1} << 53) && e >= -22 && e <= 22) {
    const double dm = static_cast<double>(m);
    const double v = e < 0 ? dm / kPow10[-e] : dm * kPow10[e];
    out = negative ? -v : v;
    return true;
  }
  return false;
}

}  // namespace

namespace {

// The digits from q on, as long as they last, appended to m (which wraps beyond 19
// digits); q is moved past them. Where eight bytes remain they are taken eight at a time:
// the first byte that is no digit found from the bits of the word, the digits before it
// combined pairwise in three multiplies.
[[gnu::always_inline]] inline void take_digits(const char*& q, const char* end, std::uint64_t& m) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - q >= 8) {
      std::uint64_t w;
      std::memcpy(&w, q, 8);
      // A byte below "0" borrows its top bit, one above "9" carries into it; a borrow or
      // carry moves only into later bytes, so the first one marked is exact.
      const std::uint64_t d = w - 0x3030303030303030ull;
      const std::uint64_t no_digit = (d | (w + 0x4646464646464646ull)) & 0x8080808080808080ull;
      const int n = no_digit == 0 ? 8 : std::countr_zero(no_digit) / 8;
      if (n == 0) return;
      std::uint64_t v = d << (8 * (8 - n));  // the n digits last, zeros before them
      v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
      v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
      v = ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
      m = m * kPow10u[n] + v;
      q += n;
      if (n < 8) return;
    }
  }
  for (; q != end && static_cast<unsigned char>(*q - '0') <= 9; ++q)
    m = m * 10 + static_cast<unsigned>(*q - '0');
}

}  // namespace

std::optional<double> leading_plain_decimal(const char* p, const char* const end, const char*& stop,
                                            int zeros) {
  stop = p;
  if (p == end) return std::nullopt;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Every digit goes into m; more than 19 of them are left to the general road (m may
  // then have wrapped, and is not used).
  std::uint64_t m = 0;
  const char* q = p;
  take_digits(q, end, m);
  const auto whole_digits = static_cast<int>(q - p);
  bool point = false;
  int decimals = 0;
  if (q != end && *q == '.') {
    point = true;
    const char* first = ++q;
    take_digits(q, end, m);
    decimals = static_cast<int>(q - first);
  }
  stop = q;
  if (whole_digits + decimals == 0 || whole_digits + decimals > 19) return std::nullopt;
  if (m == 0) return 0.0;
  // The digits from the first significant one, trailing zeros included.
  int significant = decimal_length(m);
  // Zeros written after the decimals add to the digits the precision is chosen by.
  if (zeros > 0) {
    point = true;
    significant += zeros;
  }
  const bool single = point && significant <= 7;
  // In double precision the digits and the power of ten are exact as they stand (trailing
  // zeros or not): one correctly rounded division.
  if (!single && m <= (std::uint64_t{1} << 53) && decimals <= 22) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double v = static_cast<double>(m) / kPow10[decimals];
    return negative ? -v : v;
  }
  long e = -decimals;
  while (m % 10 == 0) {
    m /= 10;
    ++e;
  }
  double v = 0;
  if (!exact_product(m, e, single, negative, v)) return std::nullopt;
  return v;
}

std::optional<double> plain_decimal_value(std::string_view s, int zeros) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const char* stop = nullptr;
  const auto v = leading_plain_decimal(p, end, stop, zeros);
  if (stop != end) return std::nullopt;
  return v;
}

std::size_t decimal_mantissa_end(std::string_view t, std::size_t from) {
  std::size_t i = from;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  while (i < t.size() && is_digit(t[i])) ++i, digits = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, digits = true;
  }
  return digits ? i : std::string_view::npos;
}

double string_to_number(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  s.remove_prefix(first);
  if (const auto blank = s.find(' '); blank != std::string_view::npos) s = s.substr(0, blank);
  const std::size_t n = s.size();

  if (s[0] == '&') {
    if (n < 2) return 0;
    const char kind = static_cast<char>(s[1] | 0x20);
    if (kind != 'h' && kind != 'o') return 0;
    const int base = kind == 'h' ? 16 : 8;
    long double v = 0;
    for (std::size_t i = 2; i < n; ++i) {
      const char c = s[i];
      int d = -1;
      if (is_digit(c)) d = c - '0';
      else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') d = (c | 0x20) - 'a' + 10;
      if (d < 0 || d >= base) break;
      v = v * base + d;
    }
    const double r = static_cast<double>(v);
    if (std::isinf(r)) throw_error(6);
    return r;
  }

  const bool starts = is_digit(s[0]) ||
                      ((s[0] == '+' || s[0] == '-') && n > 1 && (is_digit(s[1]) || s[1] == '.')) ||
                      (s[0] == '.' && n > 1 && is_digit(s[1]));
  if (!starts) return 0;

  std::size_t p = 0;
  bool negative = false;
  if (s[p] == '+' || s[p] == '-') negative = s[p++] == '-';
  const std::size_t whole_at = p;
  while (p < n && is_digit(s[p])) ++p;
  const std::string_view whole = s.substr(whole_at, p - whole_at);
  bool point = false;
  std::string_view frac;
  if (p < n && s[p] == '.') {
    point = true;
    const std::size_t frac_at = ++p;
    while (p < n && is_digit(s[p])) ++p;
    frac = s.substr(frac_at, p - frac_at);
  }
  char letter = 0;
  long exponent = 0;
  if (p < n && (s[p] == 'E' || s[p] == 'e' || s[p] == 'D' || s[p] == 'd')) {
    letter = static_cast<char>(s[p++] & ~0x20);
    bool exp_negative = false;
    if (p < n && (s[p] == '+' || s[p] == '-')) exp_negative = s[p++] == '-';
    while (p < n && is_digit(s[p])) {
      if (exponent < 1000000) exponent = exponent * 10 + (s[p] - '0');
      ++p;
    }
    if (exp_negative) exponent = -exponent;
  }
  char mark = 0;
  if (p < n && (s[p] == '!' || s[p] == '#')) mark = s[p];

  // The mantissa is the whole digits followed by the decimals; nz is the position of
  // its first significant digit.
  const std::size_t mantissa_size = whole.size() + frac.size();
  char mantissa_buf[64];
  std::string mantissa_long;
  char* mantissa = mantissa_buf;
  if (mantissa_size > sizeof mantissa_buf) {
    mantissa_long.resize(mantissa_size);
    mantissa = mantissa_long.data();
  }
  whole.copy(mantissa, whole.size());
  frac.copy(mantissa + whole.size(), frac.size());
  auto mantissa_digit = [mantissa](std::size_t i) { return mantissa[i]; };
  std::size_t nz = 0;
  while (nz < mantissa_size && mantissa_digit(nz) == '0') ++nz;
  if (nz == mantissa_size) return 0;

  bool single;
  if (mark != 0) {
    single = mark == '!';
  } else if (letter != 0) {
    // An exponent form, "E" or "D", is read in double precision: another program's
    // "1.2345678E+04" is 12345.678, not the single-precision 12345.6777.
    single = false;
  } else if (!point) {
    single = false;  // a whole number: exact within the 32-bit range, and long otherwise
  } else {
    single = mantissa_size - nz <= 7;
  }

  // Short texts: the significant digits as a whole number M and the value M x 10^e.
  {
    std::size_t last = mantissa_size;
    while (last > nz && mantissa_digit(last - 1) == '0') --last;
    if (last - nz <= 19) {
      std::uint64_t m = 0;
      for (std::size_t i = nz; i < last; ++i)
        m = m * 10 + static_cast<std::uint64_t>(mantissa_digit(i) - '0');
      const long e = exponent - static_cast<long>(frac.size()) + static_cast<long>(mantissa_size - last);
      double v = 0;
      if (exact_product(m, e, single, negative, v)) return v;
    }
  }

  std::string text;
  text.reserve(mantissa_size + 16);
  if (whole.empty()) text += '0';
  else text += whole;
  text += '.';
  text += frac;
  text += 'e';
  text += std::to_string(exponent);
  // Decimal exponent of the first significant digit, to tell overflow from underflow.
  const long lead_exp = static_cast<long>(whole.size()) - 1 - static_cast<long>(nz) + exponent;
  double value = 0;
  std::errc ec;
  if (single) {
    float f = 0;
    ec = std::from_chars(text.data(), text.data() + text.size(), f).ec;
    value = f;
  } else {
    ec = std::from_chars(text.data(), text.data() + text.size(), value).ec;
  }
  if (ec == std::errc::result_out_of_range) {
    if (lead_exp > 0) throw_error(6);
    return 0;
  }
  if (ec != std::errc()) return 0;
  if (value == 0) return 0;
  return negative ? -value : value;
}

// ---------------------------------------------------------------------------------
// Whole numbers

namespace {

// The half is compared with, never added: a whole number and a half are exact in a
// double's 53 bits up to 2^52, where the range tests have long failed, while v + 0.5
// rounds up just below a half (0.49999999999999994) wherever the extended mantissa is
// missing.
long double round_half_away(long double v) {
  if (std::isnan(v)) return v;  // fails every range test
  const long double magnitude = v < 0 ? -v : v;
  long double r = float_floor(magnitude);
  if (magnitude >= r + 0.5L) r += 1;
  return v < 0 ? -r : r;
}

}  // namespace

std::int32_t float_to_int32(long double v, std::source_location at) {
  const long double r = round_half_away(v);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) throw_error(6, at);
  return static_cast<std::int32_t>(static_cast<double>(r));  // whole: exact as a double
}

std::int16_t float_to_int16(long double v, std::source_location at) {
  const long double r = round_half_away(v);
  if (!(r >= -32768.0L && r <= 32767.0L)) throw_error(6, at);
  return static_cast<std::int16_t>(static_cast<double>(r));
}

std::int16_t float_to_int16_nearest_even(long double v, std::source_location at) {
  if (!(v > -40000.0L && v < 40000.0L)) throw_error(6, at);
  // A whole number is its own nearest (taken through a double: within the range above
  // it is one exactly).
  const long double f = float_floor(v);
  if (f == v) {
    const int whole = static_cast<int>(static_cast<double>(v));
    if (whole < -32768 || whole > 32767) throw_error(6, at);
    return static_cast<std::int16_t>(whole);
  }
  // The half compared with, as in round_half_away.
  const long double half = f + 0.5L;
  long double r = f;
  if (v > half || (v == half && std::fmod(f, 2.0L) != 0)) r = f + 1;
  if (!(r >= -32768.0L && r <= 32767.0L)) throw_error(6, at);
  return static_cast<std::int16_t>(static_cast<double>(r));
}

// ---------------------------------------------------------------------------------
// Blanks and tabulation

namespace {

int blank_count(double n) {
  const long double r = round_half_away(n);
  if (!(r >= 0 && r <= 255)) throw_error(5);
  return static_cast<int>(r);
}

}  // namespace

Sjis string_of_blanks(double n) { return Sjis(blank_count(n), ' '); }

// ---------------------------------------------------------------------------------
// Picture fields

namespace {

enum class Kind { Number, FixedText, FirstChar, WholeText };

// A numeric field as written in a picture.
struct NumberSpec {
  int positions = 0;  // integer positions: "#", "," and the prefix marks, "+" included
  int decimals = 0;
  bool point = false;
  bool plus = false;       // leading "+": the sign always takes a position
  bool star_fill = false;  // "**": the blanks in front are written as "*"
  bool currency = false;   // "\\" (or "**\"): a "\" written directly before the digits
  bool grouping = false;   // "," among the integer positions: thousands separated by ","
  char trailing = 0;       // "+" or "-" directly after the field
};

bool at(std::string_view p, std::size_t i, char c) { return i < p.size() && p[i] == c; }

}  // namespace

bool picture_field_starts(std::string_view p, std::size_t i) {
  switch (p[i]) {
    case '#':
    case '&':
    case '@':
    case '!':
      return true;
    case '+':
      return at(p, i + 1, '#') || (at(p, i + 1, '.') && at(p, i + 2, '#'));
    case '.':
      return at(p, i + 1, '#');
    case '*':
      return at(p, i + 1, '*');
    case '\\':
      return at(p, i + 1, '\\');
    default:
      return false;
  }
}

std::size_t copy_picture_literal(std::string_view p, std::size_t i, Sjis& out) {
  while (i < p.size()) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (is_lead_byte(c) && i + 1 < p.size()) {
      out.append(p.substr(i, 2));
      i += 2;
    } else if (c == '_' && i + 1 < p.size()) {
      const std::size_t len = is_lead_byte(static_cast<unsigned char>(p[i + 1])) && i + 2 < p.size() ? 2 : 1;
      out.append(p.substr(i + 1, len));
      i += 1 + len;
    } else if (picture_field_starts(p, i)) {
      break;
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  return i;
}

namespace {

// Parses the numeric field that starts at `i`; returns its end.
std::size_t parse_number_field(std::string_view p, std::size_t i, NumberSpec& f) {
  if (at(p, i, '+')) {
    f.plus = true;
    ++f.positions;
    ++i;
  }
  if (at(p, i, '*') && at(p, i + 1, '*')) {
    f.star_fill = true;
    f.positions += 2;
    i += 2;
    if (at(p, i, '\\')) {
      f.currency = true;
      ++f.positions;
      ++i;
    }
  } else if (at(p, i, '\\') && at(p, i + 1, '\\')) {
    f.currency = true;
    f.positions += 2;
    i += 2;
  }
  bool digit_seen = false;
  while (i < p.size() && (p[i] == '#' || (p[i] == ',' && digit_seen))) {
    if (p[i] == ',') f.grouping = true;
    digit_seen = true;
    ++f.positions;
    ++i;
  }
  if (at(p, i, '.')) {
    f.point = true;
    ++i;
    while (at(p, i, '#')) {
      ++f.decimals;
      ++i;
    }
  }
  // The four marks of an exponent field widen the field: a figure is never written in
  // the exponent form.
  if (p.substr(i, 4) == "^^^^") {
    f.positions += 4;
    i += 4;
  }
  if (!f.plus && (at(p, i, '-') || at(p, i, '+'))) f.trailing = p[i++];
  return i;
}

// The positions of a numeric field left for the digits of v (and its grouping commas):
// the sign in front and the currency mark take theirs.
int digit_room(double v, const NumberSpec& f) {
  const bool sign_in_front = f.plus || (v < 0 && f.trailing == 0);
  return f.positions - (sign_in_front ? 1 : 0) - (f.currency ? 1 : 0);
}

// Writes the last n decimal digits of x (zeros in front when it has fewer) to end - n .. end:
// eight digits at a time taken off in 64 bits, each eight written in pairs in 32.
void put_digits(std::uint64_t x, int n, char* end) {
  auto pair = [&end](std::uint32_t& part) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (part % 100), 2);
    part /= 100;
  };
  for (; n >= 8; n -= 8) {
    auto part = static_cast<std::uint32_t>(x % 100000000u);
    x /= 100000000u;
    pair(part);
    pair(part);
    pair(part);
    pair(part);
  }
  if (n == 0) return;
  auto part = static_cast<std::uint32_t>(x % 100000000u);
  for (; n >= 2; n -= 2) pair(part);
  if (n == 1) *--end = static_cast<char>('0' + part % 10);
}

// The usual field (no grouping, up to 19 decimals, 64 bytes at most) built in one buffer
// and appended once; false when the field is not such a field, its value needs more than
// 64 bits of scaled digits or lies on a half its text must decide, or is wider than the
// field (nothing is appended then).
bool append_short_number_field(Sjis& out, double v, const NumberSpec& f, int room) {
  constexpr int kMax = 64;
  if (f.grouping || room < 1 || f.decimals > 19 || f.positions + f.decimals + 2 > kMax) return false;
  std::uint64_t scaled = 0, whole_part = 0;
  if (!scaled_half_up(std::fabs(v), f.decimals, scaled, whole_part, true)) return false;
  // The scaled digits with zeros in front up to one whole digit: the last f.decimals of
  // them are the decimals, the ones before the whole part.
  const int digits = std::max(decimal_length(scaled), f.decimals + 1);
  const int used = digits - f.decimals;
  if (used > room) return false;
  const bool negative = v < 0;  // negative zero counts as zero
  const bool sign_in_front = f.plus || (negative && f.trailing == 0);
  char buf[kMax];
  std::memset(buf, f.star_fill ? '*' : ' ', kMax);  // the blanks in front, among others
  char* d = buf + (room - used);
  if (sign_in_front) *d++ = negative ? '-' : '+';
  if (f.currency) *d++ = '\\';
  if (f.point) {
    // All the digits one place to the right, then the whole part moved back before the point.
    put_digits(scaled, used + f.decimals, d + 1 + used + f.decimals);
    for (int i = 0; i < used; ++i) d[i] = d[i + 1];
    d[used] = '.';
    d += used + 1 + f.decimals;
  } else {
    put_digits(scaled, used + f.decimals, d + used + f.decimals);
    d += used + f.decimals;
  }
  if (f.trailing == '-') *d++ = negative ? '-' : ' ';
  if (f.trailing == '+') *d++ = negative ? '-' : '+';
  out.append(buf, static_cast<std::size_t>(d - buf));
  return true;
}

// Appends the numeric field for v to `out`: the digits right-aligned in the field. A
// figure whose whole part does not fit is written whole (its sign, every whole digit, the
// field's decimals, no blank in front) in place of the field, and the answer is false.
bool append_number_field(Sjis& out, double v, const NumberSpec& f) {
  const int room = digit_room(v, f);
  if (append_short_number_field(out, v, f, room)) return true;
  const bool negative = v < 0;  // negative zero counts as zero
  const bool sign_in_front = f.plus || (negative && f.trailing == 0);
  // The whole part's digits and the decimals, as views into `digits` (the usual case)
  // or into `slow_whole` and `slow_frac` (values beyond 64 bits of scaled digits, and a
  // binary value on a half of the field's last decimal, which its text decides).
  char digits[48];
  std::string slow_whole, slow_frac;
  std::string_view whole, frac;
  std::uint64_t scaled = 0, whole_part = 0;
  if (f.decimals <= 19 && scaled_half_up(std::fabs(v), f.decimals, scaled, whole_part, true)) {
    // The digits of the scaled value, with zeros in front up to f.decimals digits: the
    // last f.decimals of them are the decimals, the ones before the whole part.
    const std::size_t width = static_cast<std::size_t>(f.decimals);
    char* d0 = digits + 24;
    std::size_t len = static_cast<std::size_t>(std::to_chars(d0, digits + sizeof digits, scaled).ptr - d0);
    if (len < width) {
      d0 -= width - len;
      std::memset(d0, '0', width - len);
      len = width;
    }
    whole = std::string_view(d0, len - width);
    frac = std::string_view(d0 + len - width, width);
  } else {
    round_fixed(text_digits(std::fabs(v)), f.decimals, slow_whole, slow_frac);
    whole = slow_whole;
    frac = slow_frac;
  }
  if (whole.empty()) whole = "0";
  std::string grouped;
  if (f.grouping) {
    for (std::size_t k = 0; k < whole.size(); ++k) {
      if (k > 0 && (whole.size() - k) % 3 == 0) grouped += ',';
      grouped += whole[k];
    }
    whole = grouped;
  }
  const int used = static_cast<int>(whole.size());
  const bool held = used <= room;
  // The field is written in place after one growth of `out`; a figure too wide for it
  // takes the room it needs and no more.
  const std::size_t pad = held ? static_cast<std::size_t>(room - used) : 0;
  const std::size_t at = out.size();
  out.resize(at + pad + (sign_in_front ? 1 : 0) + (f.currency ? 1 : 0) + whole.size() + (f.point ? 1 : 0) +
             frac.size() + (f.trailing != 0 ? 1 : 0));
  char* d = out.data() + at;
  std::memset(d, f.star_fill ? '*' : ' ', pad);
  d += pad;
  if (sign_in_front) *d++ = negative ? '-' : '+';
  if (f.currency) *d++ = '\\';
  d = std::copy(whole.begin(), whole.end(), d);
  if (f.point) *d++ = '.';
  d = std::copy(frac.begin(), frac.end(), d);
  if (f.trailing == '-') *d++ = negative ? '-' : ' ';
  if (f.trailing == '+') *d++ = negative ? '-' : '+';
  return held;
}

// Appends a text in a field of `width` bytes: padded with blanks, or cut without
// splitting a double-byte character (a character that would be split gives way to a
// blank).
void append_fitted_text(Sjis& out, std::string_view s, std::size_t width) {
  if (s.size() <= width) {
    out += s;
    out.append(width - s.size(), ' ');
    return;
  }
  const Sjis cut = left_whole_chars(s, width);
  out += cut;
  out.append(width - cut.size(), ' ');
}

}  // namespace

// A picture taken apart once: the literal text in front of the first field, and each
// field with the literal text after it up to the next field (or the picture's end, after
// which the scan starts again at the first field). When the scan meets a place where a
// field cannot be taken (no field at all, or an "&" field with anything but blanks
// between its marks) the list ends there and `broken` is set: an item that reaches that
// place is error 5.
struct PictureFormat::Field {
  Kind kind = Kind::Number;
  NumberSpec number;
  std::size_t width = 0;  // text fields of fixed width
  Sjis after;             // the literal text after the field
};

struct PictureFormat::Layout {
  Sjis picture;
  Sjis lead;
  std::vector<Field> fields;
  bool broken = false;

  explicit Layout(std::string_view p) : picture(p) {
    std::size_t i = copy_picture_literal(p, 0, lead);
    while (i < p.size()) {
      Field f;
      std::size_t end = 0;
      switch (p[i]) {
        case '&': {
          std::size_t j = i + 1;
          while (j < p.size() && p[j] == ' ') ++j;
          if (j >= p.size() || p[j] != '&') {
            broken = true;
            return;
          }
          f.kind = Kind::FixedText;
          f.width = j - i + 1;
          end = j + 1;
          break;
        }
        case '!':
          f.kind = Kind::FirstChar;
          f.width = 1;
          end = i + 1;
          break;
        case '@':
          f.kind = Kind::WholeText;
          end = i + 1;
          break;
        default:
          f.kind = Kind::Number;
          end = parse_number_field(p, i, f.number);
          break;
      }
      i = copy_picture_literal(p, end, f.after);
      fields.push_back(std::move(f));
    }
    if (fields.empty()) broken = true;
  }
};

namespace {

// The layouts of the pictures printed last, so that a picture printed line after line
// is taken apart once. Each thread keeps its own.
const std::shared_ptr<const PictureFormat::Layout>& layout_of(std::string_view picture) {
  constexpr std::size_t kKept = 8;
  thread_local std::shared_ptr<const PictureFormat::Layout> kept[kKept];
  thread_local std::size_t next = 0;
  for (const auto& l : kept)
    if (l && l->picture == picture) return l;
  auto& slot = kept[next];
  next = (next + 1) % kKept;
  slot = std::make_shared<const PictureFormat::Layout>(picture);
  return slot;
}

}  // namespace

PictureFormat::PictureFormat(std::string_view picture) : layout_(layout_of(picture)) {}

const Sjis& PictureFormat::picture() const { return layout_->picture; }

// The field the next item goes to, or error 5 where the scan cannot take one.
const PictureFormat::Field& PictureFormat::next_field(std::source_location at_) const {
  if (next_ >= layout_->fields.size()) throw_error(5, at_);
  return layout_->fields[next_];
}

void PictureFormat::append_lead(Sjis& out) const {
  if (next_ == 0) out += layout_->lead;
}

void PictureFormat::advance(Sjis& out) {
  const Layout& l = *layout_;
  if (const Sjis& after = l.fields[next_].after; !after.empty()) out += after;
  if (++next_ == l.fields.size() && !l.broken) next_ = 0;
}

bool PictureFormat::append_number(Sjis& out, double v, std::source_location at_) {
  const Field& f = next_field(at_);
  if (f.kind != Kind::Number) throw_error(13, at_);
  check_finite(v, at_);
  append_lead(out);
  const std::size_t at = out.size();
  const bool held = append_number_field(out, v, f.number);
  // A figure too wide for its field is kept apart from a figure that ends the text before
  // it, and from the next field when that follows at once.
  if (!held) {
    const char before = at == 0 ? ' ' : out[at - 1];
    if (out[at] != ' ' && ((before >= '0' && before <= '9') || before == '.')) out.insert(at, 1, ' ');
    if (f.after.empty() && next_ + 1 < layout_->fields.size()) out += ' ';
  }
  advance(out);
  return held;
}

void PictureFormat::append_text(Sjis& out, std::string_view s, std::source_location at_) {
  const Field& f = next_field(at_);
  if (f.kind == Kind::Number) throw_error(13, at_);
  append_lead(out);
  if (f.kind == Kind::WholeText) out += s;
  else append_fitted_text(out, s, f.width);
  advance(out);
}

bool PictureFormat::append_item(Sjis& out, const UsingItem& it, std::source_location at_) {
  if (it.is_number()) return append_number(out, it.number(), at_);
  append_text(out, it.text(), at_);
  return true;
}

bool PictureFormat::fits_number(double v, std::source_location at_) {
  const Field& f = next_field(at_);
  if (f.kind != Kind::Number) throw_error(13, at_);
  check_finite(v, at_);
  // A magnitude below 10^(room - 1) has room - 1 whole digits at most, and as many
  // after rounding up; other values are written to see.
  const NumberSpec& n = f.number;
  const int room = digit_room(v, n);
  bool fits = false;
  if (!n.grouping && room >= 1 && room <= 19 && std::fabs(v) < static_cast<double>(kPow10u[room - 1])) {
    fits = true;
  } else {
    Sjis field;
    fits = append_number_field(field, v, n);
  }
  if (++next_ == layout_->fields.size() && !layout_->broken) next_ = 0;
  return fits;
}

Sjis PictureFormat::number(double v, std::source_location at_) {
  Sjis out;
  append_number(out, v, at_);
  return out;
}

Sjis PictureFormat::text(std::string_view s, std::source_location at_) {
  Sjis out;
  append_text(out, s, at_);
  return out;
}

Sjis PictureFormat::item(const UsingItem& it, std::source_location at_) {
  Sjis out;
  append_item(out, it, at_);
  return out;
}

Sjis print_using(std::string_view picture, std::span<const UsingItem> items, std::source_location at) {
  PictureFormat pf(picture);
  Sjis out;
  out.reserve(picture.size() + 32);
  for (const auto& it : items) pf.append_item(out, it, at);
  return out;
}

Sjis print_using(std::string_view picture, std::initializer_list<UsingItem> items, std::source_location at) {
  return print_using(picture, std::span<const UsingItem>(items.begin(), items.size()), at);
}

namespace {

// The decimal digits of x written right to left, two at a time, ending at `end`: gives
// the first of them (one "0" for zero).
char* digits_before(std::uint64_t x, char* end) {
  while (x >= 100) {
    const std::uint64_t q = x / 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (x - q * 100), 2);
    x = q;
  }
  if (x >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * x, 2);
  } else {
    *--end = static_cast<char>('0' + x);
  }
  return end;
}

// The whole part of scaled / 10^d, with the divisor a constant for every d (a multiply).
template <int D>
std::uint64_t whole_of(std::uint64_t scaled) {
  return scaled / kPow10u[D];
}

std::uint64_t whole_of(std::uint64_t scaled, int d) {
  switch (d) {
    case 0:
      return scaled;
    case 1:
      return whole_of<1>(scaled);
    case 2:
      return whole_of<2>(scaled);
    case 3:
      return whole_of<3>(scaled);
    case 4:
      return whole_of<4>(scaled);
    case 5:
      return whole_of<5>(scaled);
    case 6:
      return whole_of<6>(scaled);
    case 7:
      return whole_of<7>(scaled);
    case 8:
      return whole_of<8>(scaled);
    default:
      return whole_of<9>(scaled);
  }
}

}  // namespace

bool put_scaled_field(char* at, std::uint64_t scaled, bool negative, int positions, int decimals) {
  if (decimals < 0 || decimals > 9 || positions < 1 || positions + decimals > 40) return false;
  const int room = positions - (negative ? 1 : 0);
  const std::uint64_t whole = whole_of(scaled, decimals);
  if (decimal_length(whole) > room) return false;  // the overflow form is the picture's to write
  // From the point outwards: the decimals after it, the whole digits and the sign before
  // it, blanks in front of them.
  char* const point = at + positions;
  if (decimals > 0) {
    put_digits(scaled - whole * kPow10u[decimals], decimals, point + 1 + decimals);
    *point = '.';
  }
  char* first = digits_before(whole, point);
  if (negative) *--first = '-';
  while (first != at) *--first = ' ';
  return true;
}

bool append_scaled_field(Sjis& out, std::uint64_t scaled, bool negative, int positions, int decimals) {
  // The field is built whole and appended once.
  char field[64];
  if (!put_scaled_field(field, scaled, negative, positions, decimals)) return false;
  out.append(field, static_cast<std::size_t>(positions + (decimals > 0 ? 1 + decimals : 0)));
  return true;
}

bool append_plain_field(Sjis& out, double v, int positions, int decimals) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > 9) return false;
  // The scaled magnitude in a double: below 2^40 it is within 2^-14 of the exact
  // product, so when its fraction keeps clear of a half the exact rounding (a half
  // going up) gives the same whole number. A NaN fails the first test.
  const double scaled_mag = std::fabs(v) * kScale[decimals];
  if (!(scaled_mag < 0x1p40)) return false;
  const auto truncated = static_cast<std::uint64_t>(scaled_mag);
  const double fraction = scaled_mag - static_cast<double>(truncated);
  if (fraction > 0.5 - 0x1p-9 && fraction < 0.5 + 0x1p-9) return false;
  // Negative zero counts as zero.
  return append_scaled_field(out, truncated + (fraction > 0.5 ? 1 : 0), v < 0, positions, decimals);
}

bool append_decimal_item(Sjis& out, double v) {
  // The double nearest to a decimal of at most 15 significant digits and 6 decimals
  // differs from it by less than one unit of its 16th significant digit, well inside the
  // half unit of the 15th that the free-format rounding goes by: the text is that
  // decimal's, without its zeros at the end, and never in the exponent form (the value
  // is 10^-6 or more). v is such a double when the division of its whole number of
  // millionths gives v back, the division being correctly rounded.
  const double millionths = std::nearbyint(v * 1000000);
  if (!(std::fabs(millionths) < 1e15) || millionths / 1000000 != v) return false;
  const auto n = static_cast<std::uint64_t>(std::fabs(millionths));
  if (n == 0) {
    out += " 0 ";  // negative zero too
    return true;
  }
  const std::uint64_t whole = n / 1000000;
  std::uint64_t fraction = n - whole * 1000000;
  char buf[32];
  char* const end = buf + sizeof buf;
  char* d = end;
  *--d = ' ';
  if (fraction != 0) {
    int decimals = 6;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --decimals;
    }
    d -= decimals;
    put_digits(fraction, decimals, d + decimals);
    *--d = '.';
  }
  if (whole != 0) d = digits_before(whole, d);
  *--d = v < 0 ? '-' : ' ';
  out.append(d, static_cast<std::size_t>(end - d));
  return true;
}

}  // namespace kal
