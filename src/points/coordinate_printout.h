// The coordinate print-out: chosen points with chosen columns written to the results
// file as a calculation book of its own.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Item 3 of the coordinate-management menu; ends at the end-of-computation point.
[[noreturn]] void print_coordinate_list(Kalvori& k);
// The mark text of a code text: its mark digit, a blank and the mark's symbol; empty
// when the second byte is no digit.
Sjis mark_text_of(const Sjis& code);

}  // namespace kal
