// The coordinate print-out: chosen points with chosen columns written to the results
// file as a calculation book of its own.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Item 3 of the coordinate-management menu; ends at the end-of-computation point.
[[noreturn]] void print_coordinate_list(Kalvori& k);
// A code text taken apart by whole characters: its first character, the mark (the second
// character) and the code proper (the rest). A double-byte character is never split: a
// code that begins with one has it whole as its first character.
struct CodeParts {
  Sjis head, mark, proper;
};
CodeParts code_parts(std::string_view code);
// The mark text of a code text: its mark digit, a blank and the mark's symbol; empty
// when the mark is no digit.
Sjis mark_text_of(const Sjis& code);

}  // namespace kal
