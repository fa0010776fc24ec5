// The area program: its menu, the parcel prompt, a parcel's boundary with its running
// area, the coordinate area with its calculation sheets, the area lines and the parcel
// labels. Parcels are kept in K.D (lot_file.h).
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Program 6 of the main menu. Never returns.
[[noreturn]] void area_menu(Kalvori& k);

// The boundary point_selection(0 .. selection_pos - 1) appended to the connection lines
// as one run in layer 6, closed back to its first point unless lot_type is "2".
void append_lot_boundary_lines(Kalvori& k);

// The parcel prompt. Accounts for the parcel just computed, lists the parcels of K.D
// and asks for one: a parcel of the file (lot_file_mode 2, its points pending in
// point_selection), a new one being recorded (1), or one not recorded (0). False when
// the answer was "Q" (back to the area menu).
bool select_lot(Kalvori& k);
// The heading of a parcel's sheet in the results file.
void print_lot_heading(Kalvori& k);

// The boundary of the parcel in hand, point by point, with its area in plot_names_flag.
// False when the first answer was empty and the parcel is dropped.
bool input_lot_boundary(Kalvori& k);

// The calculation sheets of the boundary point_selection(0 .. selection_pos - 1).
void print_area_sheet_rectangular(Kalvori& k);
void print_area_sheet_dmd(Kalvori& k);

// The label reading: lists the parcels of K.D, rebuilds the labels when K.D has changed
// (lot_block_flag 0), draws them and shows the running total.
void load_lot_file(Kalvori& k);
// Every label into the view (called by the view's redraws).
void plot_lot_labels(Kalvori& k);

}  // namespace kal
