// Number text: the free-format text of a number, the value of a text, the conversions
// to whole numbers and the formatted print of numbers and texts into picture fields.
//
// Every figure with a count of decimals (a picture's field, fixed_point_text) is its
// decimal text (the fewest digits that read back as the double: 1.0005 for the double
// nearest 1.0005) rounded with a half going up, away from zero on the magnitude; the
// free-format text keeps fifteen digits of the exact binary value. printf-style rounding
// is never used.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/sjis.h"

namespace kal {

// Free-format text (15 significant digits, leading blank for values >= 0, no "0" before
// the point), never in an exponent form: a figure beyond fifteen whole digits is written
// with zeros up to the point (" 5000000000000000000000"), one far below 1 with zeros
// after it (" .00000015"). A value that is not finite is error 6 (infinite) or 5 (not a
// number).
Sjis number_to_string(double v);
// The same fifteen digits as a drawing exchange file takes them: in the exponent form with
// the letter E where more than fifteen places would be needed (" 1.5E+021", " 6.66666666666667E-004");
// nothing else writes an exponent.
Sjis number_to_e_text(double v);

// A value held in single precision (a short typed answer) as the decimal it was typed as,
// the shortest that single precision gives back (a typed 0.2 gives 0.2, not the 15 digits
// of its widened value); any other value as it is.
double typed_decimal(double v);

// The numeric value of a text. Never fails on text that is not a number (gives 0 or
// the number at the start); a value beyond the range of its precision is error 6. A number
// written with an exponent ("E" or "D") is read in double precision; a short decimal
// without one (7 significant digits or fewer) in single precision.
double string_to_number(std::string_view s);
// The position just after the sign, digits and decimals (one point at most) that start at
// `from`; npos when no digit is among them. Exponents are left to the caller.
std::size_t decimal_mantissa_end(std::string_view t, std::size_t from);
// The same for a plain decimal text (a sign or none, then digits with one point at most,
// and nothing else: no blank, no exponent, no mark), read in one pass; with `zeros`, the
// value of the text followed by that many zeros after its decimals (a point first when
// it has none). Empty for any other text and for texts of more than 19 significant digits
// or far from 1: the caller takes string_to_number then. A text that has a value here
// also spells a number (finite, in range).
std::optional<double> plain_decimal_value(std::string_view s, int zeros = 0);
// The same for the plain decimal that starts at p and ends at the first byte that cannot
// continue it (`stop` is set there): the value plain_decimal_value gives the text from p
// to stop.
std::optional<double> leading_plain_decimal(const char* p, const char* end, const char*& stop, int zeros = 0);

// Nearest whole number, halves away from zero, taken from the value as computed
// (extended precision). Error 6 outside the 32-bit / 16-bit range.
std::int32_t float_to_int32(long double v, std::source_location at = std::source_location::current());
std::int16_t float_to_int16(long double v, std::source_location at = std::source_location::current());
// Nearest whole number, an exact half going to the even neighbour; error 6 outside
// -32768..32767. This is how a value is stored into a 16-bit table element.
std::int16_t float_to_int16_nearest_even(long double v,
                                         std::source_location at = std::source_location::current());
inline std::int16_t store_int16(long double v, std::source_location at = std::source_location::current()) {
  // A whole number in range is its own nearest.
  if (v >= -32768.0L && v <= 32767.0L) {
    const auto whole = static_cast<std::int16_t>(static_cast<int>(v));
    if (whole == v) return whole;
  }
  return float_to_int16_nearest_even(v, at);
}
// The largest whole number not above v.
inline double float_floor(double v) { return __builtin_floor(v); }
inline long double float_floor(long double v) {
  // The value as the nearest double and the rest beyond it (exact: at most the bits a
  // double cannot hold, none where long double is a double). A double with a fraction
  // keeps its floor whatever the rest, which is below half its last unit; a whole double
  // moves down by the rest's floor. Only sums and differences that a double's 53 bits hold
  // exactly are used, so the floor is the same wherever the extended mantissa is missing.
  // Zero keeps its sign.
  const double nearest = static_cast<double>(v);
  const double whole = __builtin_floor(nearest);
  if (whole != nearest) return whole;
  const long double rest = v - nearest;
  if (rest == 0) return whole;
  if (!__builtin_isfinite(nearest) || static_cast<double>(rest) != rest) return __builtin_floorl(v);
  return static_cast<long double>(whole) + __builtin_floor(static_cast<double>(rest));
}

// n blanks; n (rounded half away from zero) outside 0..255 is error 5.
Sjis string_of_blanks(double n);

// One item of a formatted print: a number or a text.
class UsingItem {
 public:
  template <class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
  UsingItem(N v) : value_(static_cast<double>(v)) {}
  UsingItem(const char* s) : value_(Sjis(s)) {}
  UsingItem(std::string_view s) : value_(Sjis(s)) {}
  UsingItem(const Sjis& s) : value_(s) {}

  bool is_number() const { return std::holds_alternative<double>(value_); }
  double number() const { return std::get<double>(value_); }
  const Sjis& text() const { return std::get<Sjis>(value_); }

 private:
  std::variant<double, Sjis> value_;
};

// A formatted print in progress: one picture and the scan position in it. Each item
// gives the bytes to write for it: the literal text before its field, the field, and
// the literal text after it up to the next field (or the picture's end, after which
// the scan starts again at the beginning).
//
// Errors: a number at a text field or a text at a numeric field is 13; a picture
// without a field, or an "&" field with anything but blanks between its marks, is 5.
class PictureFormat {
 public:
  // The picture is taken apart once; the last pictures used are kept taken apart, so
  // that a picture printed line after line costs its scan only once.
  explicit PictureFormat(std::string_view picture);

  // A number too wide for its field is written whole in place of the field: its sign,
  // every whole digit and the field's decimals (never marked, never in exponent form),
  // with a blank before it where the text before ends in a figure, and one after it where
  // the next field follows at once, so that it never runs into its neighbours.
  Sjis number(double v, std::source_location at = std::source_location::current());
  Sjis text(std::string_view s, std::source_location at = std::source_location::current());
  Sjis item(const UsingItem& it, std::source_location at = std::source_location::current());
  // The same, appending to `out`. After an error `out` holds what it held before.
  // append_number (and append_item for a number) tells whether the field held it.
  bool append_number(Sjis& out, double v, std::source_location at = std::source_location::current());
  void append_text(Sjis& out, std::string_view s, std::source_location at = std::source_location::current());
  bool append_item(Sjis& out, const UsingItem& it, std::source_location at = std::source_location::current());

  // Whether the next field, a numeric one, holds v (its whole digits within the field);
  // moves on as number() does, with the same errors.
  bool fits_number(double v, std::source_location at = std::source_location::current());

  const Sjis& picture() const;

  struct Field;
  struct Layout;

 private:
  const Field& next_field(std::source_location at) const;
  void append_lead(Sjis& out) const;
  void advance(Sjis& out);

  std::shared_ptr<const Layout> layout_;
  std::size_t next_ = 0;  // the field the next item goes to
};

// A whole formatted print: the items in the order of the fields. No line end is added.
Sjis print_using(std::string_view picture, std::initializer_list<UsingItem> items,
                 std::source_location at = std::source_location::current());
Sjis print_using(std::string_view picture, std::span<const UsingItem> items,
                 std::source_location at = std::source_location::current());

// The plain numeric field of `positions` "#" followed, when decimals > 0, by a point and
// `decimals` "#", written straight after `out` as a picture holding only that field
// prints v. It covers what job files hold (a rounding clear of a half, digits within
// the field); for any other value nothing is appended and the answer is false: print
// that value through a PictureFormat.
bool append_plain_field(Sjis& out, double v, int positions, int decimals);
// The same field for the value given exactly by its scaled digits (scaled / 10^decimals,
// negative or not): false when it does not fit the field.
bool append_scaled_field(Sjis& out, std::uint64_t scaled, bool negative, int positions, int decimals);
// The same field written over the bytes at..at + width - 1 (width: positions, with a point
// and the decimals when decimals > 0), which the caller has room for. False when it does
// not fit: the bytes are then of no use.
bool put_scaled_field(char* at, std::uint64_t scaled, bool negative, int positions, int decimals);

// The two digits of 0..99, in pairs.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// put_scaled_field for a field known when the program is built (up to 19 positions),
// written inline: the same bytes, the same answer.
template <int Positions, int Decimals>
inline bool put_scaled_field(char* at, std::uint64_t scaled, bool negative) {
  static_assert(Positions >= 1 && Positions <= 19 && Decimals >= 0 && Decimals <= 9);
  constexpr auto pow10 = [](int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
  };
  const int room = Positions - (negative ? 1 : 0);
  const std::uint64_t whole = scaled / pow10(Decimals);
  // Whole digits within the room (one digit, "0", at least).
  if (room < 1 || whole >= (negative ? pow10(Positions - 1) : pow10(Positions))) return false;
  char* const point = at + Positions;
  for (char* b = at; b != point; ++b) *b = ' ';
  // The digits two at a time, in 32 bits where the field's parts are below 10^9.
  using Part = std::conditional_t<Positions <= 9, std::uint32_t, std::uint64_t>;
  if constexpr (Decimals > 0) {
    auto fraction = static_cast<std::uint32_t>(scaled - whole * pow10(Decimals));
    char* d = point + 1 + Decimals;
    for (int n = Decimals; n >= 2; n -= 2) {
      d -= 2;
      const std::uint32_t q = fraction / 100;
      __builtin_memcpy(d, kDigitPairs + 2 * (fraction - q * 100), 2);
      fraction = q;
    }
    if constexpr (Decimals % 2 == 1) *--d = static_cast<char>('0' + fraction);
    *point = '.';
  }
  char* d = point;
  auto x = static_cast<Part>(whole);
  while (x >= 100) {
    const Part q = x / 100;
    d -= 2;
    __builtin_memcpy(d, kDigitPairs + 2 * (x - q * 100), 2);
    x = q;
  }
  if (x >= 10) {
    d -= 2;
    __builtin_memcpy(d, kDigitPairs + 2 * x, 2);
  } else {
    *--d = static_cast<char>('0' + x);
  }
  if (negative) d[-1] = '-';
  return true;
}

// A formatted print's picture: whether a field starts at byte i ("#", "&", "@", "!", "+#",
// ".#", "**", "\\"), and the literal text from i up to the next field start or the end
// appended to `out` ("_" writes the character after it as it is; a double-byte character
// is stepped over whole), giving where it stopped.
bool picture_field_starts(std::string_view p, std::size_t i);
std::size_t copy_picture_literal(std::string_view p, std::size_t i, Sjis& out);

}  // namespace kal
