// Numbers written as the results file's pictures write them, worked out from whole units
// so that the expected text does not come from the program's own number formatting.
#pragma once
#include <cstdint>
#include <string>

namespace kal::test {

// A value held in units of 10^-decimals, written with that many decimals.
inline std::string fixed(std::int64_t units, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::int64_t a = units < 0 ? -units : units;
  std::string frac = std::to_string(a % scale);
  frac = std::string(static_cast<std::size_t>(decimals) - frac.size(), '0') + frac;
  std::string whole = std::to_string(a / scale);
  return (units < 0 ? "-" : "") + whole + (decimals > 0 ? "." + frac : "");
}

// Right-aligned in `width` bytes.
inline std::string rjust(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Units of 10^-from rounded half up (on the magnitude) to units of 10^-to.
inline std::int64_t round_units(std::int64_t units, int from, int to) {
  std::int64_t scale = 1;
  for (int i = to; i < from; ++i) scale *= 10;
  std::int64_t a = units < 0 ? -units : units;
  std::int64_t r = (a + scale / 2) / scale;
  return units < 0 ? -r : r;
}
// Whether rounding those units would meet an exact half, where a binary value might fall
// either side.
inline bool at_half(std::int64_t units, int from, int to) {
  std::int64_t scale = 1;
  for (int i = to; i < from; ++i) scale *= 10;
  std::int64_t a = units < 0 ? -units : units;
  return scale > 1 && a % scale == scale / 2;
}

}  // namespace kal::test
