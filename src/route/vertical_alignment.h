// The vertical alignment of a route: change points (chainage TD, height Z and the length
// VCL of a symmetric parabolic vertical curve centred on TD) in vertical_alignment, three
// slots each from slot 0, the last one marked by VCL 9999; the planned height at any
// chainage; and the vertical grade menu (data input, planned heights with a cross-section
// point, clearing).
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The number of the change point that ends the list (the first from number 1 on whose
// VCL is 9999), or -1 when the table has no usable end: no marker at all, or the marker
// on the last change point of the table, whose following grade lies outside it.
long vertical_alignment_end(const Kalvori& k);

// The planned height FH at chainage_td, left in cur_z: on the grade line into the first
// change point whose vertical curve starts beyond chainage_td, or on the parabola of the
// curve that holds it. Also leaves that change point's TD slot in sheet_v2, its BVC in
// work_o (1e99 for the last change point), its grades in work_t and work_r, and inside a
// curve the distance from BVC in instrument_height. A table without its end marker gives
// no height, nor does one with two change points at one chainage (a grade without a run):
// " 計算出来ません" is shown, nothing is changed and the result is false; the caller goes
// back to its own prompt or menu.
bool planned_height_at_chainage(Kalvori& k);

// Whether the change points 0 to `last` stand at distinct chainages, so that every grade
// between them has a run.
bool change_points_distinct(const Kalvori& k, long last);

// The grades at change point sheet_v2 / 3: g1 (from the change point before) in work_t,
// g2 (to the change point after) in work_r; the change point that ends the list has g1
// in both.
void vertical_grades(Kalvori& k);

// Route item 5 and profile-settings item 5: the menu " 1:データ入力  2:計算  3:クリア ".
// Any other answer starts the last program of the main menu again.
[[noreturn]] void vertical_grade_menu(Kalvori& k);
// The three items; each returns to the menu (the cross-section entry's "Q" starts the
// last program again).
void input_vertical_alignment(Kalvori& k);
void compute_planned_heights(Kalvori& k);
void clear_vertical_alignment(Kalvori& k);

}  // namespace kal
