// Point input: the mode menu of the coordinate-management program's item 1, the point
// number prompt and the entry of points one number after another.
#pragma once
#include "console/question.h"
#include "frame/kalvori.h"

namespace kal {

// " 0:名XY ... 11:ｴｸｾﾙ入力": chooses the input mode (calculation_mode). Never returns.
[[noreturn]] void point_input_menu(Kalvori& k);
// " ｲﾝ NO. ": where a run of points starts; in mode 6 the correction takes over.
[[noreturn]] void ask_entry_number(Kalvori& k);
// Entry of the point numbered point_index and the following ones, in the mode chosen;
// then the number prompt again. Also the coordinate list's "P" command.
[[noreturn]] void enter_point(Kalvori& k);
// One run of enter_point: returns when a field is answered with nothing.
void enter_point_run(Kalvori& k);
// Whether a text is no number: not empty, and not one number (a word, a letter typed for a
// digit, or a number with more after it, "1,234.5", "12abc", which is never read as the
// digits before the comma or the letters).
bool text_holds_no_number(const Sjis& typed);
// A coordinate or height typed into a field of its own (a row of the point browser), as
// the point input's height question takes it: a number a coordinate may hold, blanks as
// Enter, or the reason it is none ("1,234.5", a word, 1E300).
Answer classify_typed_coordinate(const Sjis& typed);
// Whether a text is one number and nothing else (blanks around it aside), full-width
// digits, signs and point read as half-width ones, as the prompt reads its answers.
bool text_is_one_number(const Sjis& typed);

}  // namespace kal
