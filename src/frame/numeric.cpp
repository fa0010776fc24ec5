#include "frame/numeric.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "frame/kalvori.h"
#include "platform/fixed_point_text.h"
#include "platform/number_text.h"

namespace kal {

namespace {

using LD = long double;
// The program's fifteen-digit constant, as the double it is stored in.
const LD kPiD = static_cast<LD>(3.14159265358979);

LD sign(LD v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Characters from..to (1-based) of a text read as a whole number; positions past the
// end count as the digit 0.
LD digits(const Sjis& text, std::size_t from, std::size_t to) {
  LD v = 0;
  for (std::size_t i = from; i <= to; ++i) {
    char c = i <= text.size() ? text[i - 1] : '0';
    v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

// A packed angle ddd.mmss read from its fifteen-digit text: the minutes are the first two
// decimals and the seconds the ones after them (up to the last decimal the reading keeps),
// wherever the point stands, so an angle of any number of degrees keeps its minutes.
double packed_to_degrees(double a, double nudge, std::size_t s_to, LD s_factor) {
  LD abs_a = std::fabs(static_cast<LD>(a));
  double v = static_cast<double>(abs_a + 10000 + nudge);
  const Sjis text = number_to_string(v);
  // The text as the decimals of an angle below 90000 degrees place them: five whole
  // digits, the point at the seventh byte. A figure without a point has no decimals.
  const std::size_t point = text.find('.');
  const Sjis decimals = point == Sjis::npos ? Sjis() : " 00000" + text.substr(point);
  LD m = digits(decimals, 8, 9);
  LD s = digits(decimals, 10, s_to);
  LD r = ((std::floor(abs_a) + m * 0.016666666666667L) + s * s_factor) * sign(a);
  return static_cast<double>(r);
}

LD radians(LD d) { return (d * kPiD) / 180; }

Sjis trimmed(double v) { return sjis_trim(number_to_string(v)); }

// The two digits of a whole number of minutes or seconds (0 to 59).
Sjis two_digit_text(LD n) {
  const int v = static_cast<int>(n);
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// The text of x with n decimals: the sign of x (a blank or "-", even where the figure
// rounds to zero), the figure rounded as every printed figure is (fixed_point_text), and
// for n = 0 the point after the whole digits. A count of decimals below zero keeps the
// whole part rounded at that place and no decimals; one no double can scale by (10^n
// beyond the range of numbers) is an overflow.
Sjis fixed_decimals(double x, int n) {
  Sjis sign_char = number_to_string(x).substr(0, 1);
  if (n > 308) throw_error(6);
  if (n >= 0) return sign_char + fixed_point_text(std::fabs(x), n);
  const LD scale = std::pow(10.0L, n);
  return sign_char + trimmed(static_cast<double>(std::floor(std::fabs(static_cast<LD>(x)) + 0.5L / scale))) +
         ".";
}

}  // namespace

double divide(double a, double b, std::source_location at) {
  if (b == 0) throw_error(a == 0 ? 5 : 11, at);
  return a / b;
}

double dms_to_degrees_coarse(double a) { return packed_to_degrees(a, f32(2e-5f), 11, 0.000277777778L); }

double dms_to_degrees(double a) { return packed_to_degrees(a, f32(2e-10f), 14, 2.77777778e-07L); }

double degrees_to_dms(double d) {
  LD ad = std::fabs(static_cast<LD>(d));
  LD D = std::floor(ad);
  LD m = (ad - D) * 60;
  LD fm = std::floor(m);
  return static_cast<double>(((D + fm / 100) + (m - fm) * static_cast<LD>(f32(0.006f))) * sign(d));
}

// The arc cosine in degrees, exact at 0, 90 and 180: a due-north or due-south direction
// must read as a whole bearing. A cosine a hair beyond +-1, as rounding of a ratio of
// lengths makes it, is taken as +-1, so the function never fails.
double acos_degrees(double k) {
  const LD kk = std::clamp(static_cast<LD>(k), -1.0L, 1.0L);
  const LD half_turn = std::acos(-1.0L);
  return static_cast<double>(std::acos(kk) / half_turn * 180);
}

double tan_degrees(double d) { return static_cast<double>(std::tan(radians(d))); }
double sin_degrees(double d) { return static_cast<double>(std::sin(radians(d))); }
double cos_degrees(double d) { return static_cast<double>(std::cos(radians(d))); }

namespace {

// The number of units round_to_unit gives: whole, in extended precision.
LD units_of(double v, LD u) { return float_floor((static_cast<LD>(v) + 1e-07L * sign(v)) * u + 0.5L); }

}  // namespace

double round_to_unit(double v, double unit) {
  if (unit == 0) throw_error(11);
  LD u = unit;
  LD r = units_of(v, u) / u;
  return static_cast<double>(r);
}

double round_distance(const Kalvori& k, double v) { return round_to_unit(v, k.settings.T); }
double round_route_unit(const Kalvori& k, double v) { return round_to_unit(v, k.work.route_rounding); }
double round_coordinate(const Kalvori& k, double v) { return round_to_unit(v, k.settings.TN); }
double round_height(const Kalvori& k, double v) { return round_to_unit(v, k.settings.TZ); }
double round_4_decimals(double v) { return round_to_unit(v, 10000); }
// The product is taken as a double: a value written as a half of the last decimal rounds
// upwards for either sign (-0.0000015 gives -0.000001).
double round_6_decimals(double v) {
  double scaled = v * 1000000;
  return std::floor(scaled + 0.5) / 1000000;
}

Sjis format_decimals(double x, double n) { return fixed_decimals(x, float_to_int16(n)); }

Sjis format_decimals_right(double x, double n, double w) {
  int width = float_to_int16(w);
  if (width < 0) throw_error(5);
  if (width == 0) return Sjis();  // no field: nothing shown
  Sjis text = format_decimals(x, n);
  // A value wider than its field is shown whole, but for the blank that stands for its
  // plus sign: cut from the left it would read as another number (104.000 as 4.000).
  const auto field = static_cast<std::size_t>(width);
  if (text.size() > field && text[0] == ' ') text.erase(0, 1);
  return right_aligned(text, field);
}

Sjis format_3_decimals(double x) { return fixed_decimals(x, 3); }
Sjis format_4_decimals(double x) { return fixed_decimals(x, 4); }
Sjis format_9_decimals(double x) { return fixed_decimals(x, 9); }

namespace {

// The cosine and sine of a turn t in packed degrees, minutes and seconds. A drawing turns
// every point by the same t, so the last turn's pair is kept (known by t's bits).
struct Turn {
  std::uint64_t bits = 0;
  bool known = false;
  double cos = 1, sin = 0;
};

const Turn& turn_of(double t) {
  thread_local Turn last;
  const auto bits = std::bit_cast<std::uint64_t>(t);
  if (!last.known || last.bits != bits) {
    Turn turn;
    turn.cos = cos_degrees(dms_to_degrees(t));
    turn.sin = sin_degrees(dms_to_degrees(t));
    turn.bits = bits;
    turn.known = true;
    last = turn;
  }
  return last;
}

}  // namespace

double rotated_x(double x, double y, double t) {
  const Turn& turn = turn_of(t);
  LD a = static_cast<LD>(x) * turn.cos;
  LD b = static_cast<LD>(y) * turn.sin;
  return static_cast<double>(a - b);
}

double rotated_y(double x, double y, double t) {
  const Turn& turn = turn_of(t);
  LD a = static_cast<LD>(x) * turn.sin;
  LD b = static_cast<LD>(y) * turn.cos;
  return static_cast<double>(a + b);
}

double angle_in_circle(double a) {
  double r = std::fmod(a, 360.0);  // exact, with the sign of a
  if (r < 0) r += 360;
  // A tiny negative remainder rounds up to a whole turn.
  return r >= 360 ? r - 360 : r;
}

double angle_in_half_turn(double a) {
  double r = std::remainder(a, 360.0);  // exact, -180 <= r <= 180
  return r <= -180 ? r + 360 : r;
}

double angle_at_most_one_turn(double a) {
  if (!(a > 360)) return a;
  const double r = std::fmod(a, 360.0);
  return r == 0 ? 360 : r;
}

void angle_to_dms_text(Kalvori& k) {
  Work& w = k.work;
  double kept = w.angle_deg;
  LD a;
  if (w.angle_deg < 0) {
    a = std::fabs(static_cast<LD>(w.angle_deg)) + f32(5e-5f);
  } else {
    a = static_cast<LD>(w.angle_deg) + f32(1e-7f);
  }
  // The degrees right-aligned in five bytes, a minus and a blank before them; a figure
  // that needs more is written whole, its minus directly before its digits.
  const Sjis figure = sjis_trim(number_to_string(static_cast<double>(std::floor(a))));
  Sjis degrees = w.angle_deg < 0 ? "- " + figure : figure;
  if (degrees.size() > 5 && w.angle_deg < 0) degrees = "-" + figure;
  if (degrees.size() < 5) degrees.insert(0, 5 - degrees.size(), ' ');
  LD m = (a - std::floor(a)) * 60;
  LD s = (m - std::floor(m)) * 60;
  w.angle_text = degrees + "-" + two_digit_text(std::floor(m)) + "-" + two_digit_text(std::floor(s));
  w.angle_deg = kept;
}

Sjis picture_or_whole(double v, int positions, int decimals) {
  Sjis picture(static_cast<std::size_t>(positions), '#');
  if (decimals > 0) picture += "." + Sjis(static_cast<std::size_t>(decimals), '#');
  return print_using(picture, {v});
}

}  // namespace kal
