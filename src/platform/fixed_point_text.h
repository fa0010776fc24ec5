// A number with a fixed count of decimals however many digits it has.
#pragma once
#include "platform/sjis.h"

namespace kal {

// A magnitude (not negative, finite) with `decimals` decimals, however many digits its
// whole part has: the digits the double holds (the shortest that read back as the same
// double), rounded to `decimals` decimals with a half going up, then zeros. The whole
// digits ("0" when below 1), a point and exactly `decimals` digits. Every printed figure
// with decimals is rounded so: a picture's field gives the same digits.
Sjis fixed_point_text(double mag, int decimals);

}  // namespace kal
