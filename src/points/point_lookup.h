// The point lookup: turns one answer given at a point prompt (its word) into a point
// number, left in cur_y. A number, an exact name, a name prefix ending in "=", or one of
// the commands L (browser), J (names by hundreds), I (typed point), Q, W, Z.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// "P" (either case) sets cur_y = tiny_value and returns; any other answer goes on to
// find_point_by_name. Only the answer given here is so taken: the lookup's own questions
// (asked again after a name no point has, the hundreds of "J") do not offer "P", and an
// answer to them is looked up as a number or a name.
void find_point_or_pick(Kalvori& k, const Sjis& answer);
// The number test, the prefix listing, then find_point_by_command. A number past the last
// point is no point's number: it is looked up as a name.
void find_point_by_name(Kalvori& k, const Sjis& answer);
// The same, where the number after the last point is taken too (the number a new point
// is entered at or corrected to). A number further on is refused with the reason
// (refuse_number_past_table), unless a point bears it as its name.
void find_point_or_free_number(Kalvori& k, const Sjis& answer);
// The number a new point takes: the one after the last point (the last number of the
// table when that is in use).
double next_free_number(const Kalvori& k);
// A point is to be stored under number n: past next_free_number it would leave numbers
// without points between, which would be saved and found as points at (0, 0). Such a
// number is told as refused, with the last number that may be given (true); else false.
bool refuse_number_past_table(Kalvori& k, double n);
// The commands and the exact-name search only.
void find_point_by_command(Kalvori& k, const Sjis& answer);
// The key hint of a point prompt on the current row: the keys the lookup takes at
// `column`, then the point count in green; the cursor goes back to column 0.
void show_key_hint(Kalvori& k, int column, const char* keys);
// Key hint of the lookup's own "NO. " prompt: "[M,L,J,I,Q]" at column 44 and the count.
void show_pick_keys(Kalvori& k);

}  // namespace kal
