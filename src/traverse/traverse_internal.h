// Helpers shared by the traverse and coordinate-geometry sources.
#pragma once
#include "frame/kalvori.h"

namespace kal::traverse_detail {

// From (occupied_x, occupied_y) to (cur_x, cur_y): horizontal_distance (+1e-20) and
// direction_angle, clockwise from north, 0 up to 360.
void bearing_and_distance(Kalvori& k);
// The navigator's illustration tile of a traverse item: row `row`, column 0.
void show_navigator_tile(Kalvori& k, double row);
// " 印刷ﾓｰﾄﾞ選択   1:簡易   2:標準   3:項目変更  1" asked: the answer's value (above 1 a
// column layout: 2 standard, 3 items chosen).
double ask_print_mode_answer(Kalvori& k);
// The text with every half-width blank taken out (the numeric fields of the records).
Sjis without_blanks(const Sjis& s);
// angle_deg := a, angle_text := its degrees-minutes-seconds text.
const Sjis& angle_text_of(Kalvori& k, double a);
// Before the adjustment in hand stores a point at number n: what the slot holds, kept so
// that a discard gives it back.
void remember_slot_before_adjustment(Kalvori& k, double n);

}  // namespace kal::traverse_detail
