// Automatic point names: the next name of the series name_prefix + name_number (the
// series itself is split from the names in point_table.h), and the start number of a
// series of stored points.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// cur_name = name_prefix + the number text of name_number + 1 (digits only, at most
// 8 of them). name_number itself is left as it is.
void next_point_name(Kalvori& k);
// "登録開始[L] No. ": the number at which a series of points is stored, in point_index
// (point_count + 1 for an empty or non-numeric answer; "L" chooses in the browser).
void ask_start_number(Kalvori& k);
// Whether n is a number of the point table (a whole number from 1 to point_capacity), and
// the reason told when a typed start number is not.
bool is_table_number(const Kalvori& k, double n);
Sjis table_number_refusal(const Kalvori& k);

}  // namespace kal
