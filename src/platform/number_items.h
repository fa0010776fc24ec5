// The items print statements write for numbers, built straight onto the end of a line
// where the value allows a short road: a writer of many numbers (a drawing) takes these
// and falls back on number_to_string for the others.
#pragma once
#include "platform/sjis.h"

namespace kal {

// The item a print statement writes for v (number_to_string(v) and one blank), appended
// to `out`, when v is the double nearest to a decimal of at most 6 decimals below 10^9
// in magnitude (as a value rounded to 6 decimals is). For any other value nothing is
// appended and the answer is false.
bool append_decimal_item(Sjis& out, double v);

}  // namespace kal
