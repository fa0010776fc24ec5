// The area program: its menu, the parcel prompt, a parcel's boundary with its running
// area, the coordinate area with its calculation sheets, the area lines and the parcel
// labels. Parcels are kept in K.D (lot_file.h).
#pragma once
#include <cmath>
#include <limits>

#include "console/question.h"
#include "frame/kalvori.h"

namespace kal {

// A numbered choice as its range reads it: a fraction lies in no range, so it is told
// with the range's own reason, as a number past the items is.
inline double whole_choice(double v) {
  return v == std::floor(v) ? v : -std::numeric_limits<double>::infinity();
}

// Program 6 of the main menu. Never returns.
[[noreturn]] void area_menu(Kalvori& k);

// The boundary point_selection(0 .. selection_pos - 1) appended to the connection lines
// as one run in layer 6, closed back to its first point unless lot_type is "2".
void append_lot_boundary_lines(Kalvori& k);
// One vertex of an area line (layer 6): the point, a copy of its name, the line type.
void append_area_line_vertex(Kalvori& k, double point, double line_type);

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
// Whether the boundary just taken had a corner given by coordinates, which its point list
// cannot hold: the user is then told that no area sheet, area line or division is made
// of it.
bool boundary_figure_refused(Kalvori& k);

// The calculation sheets of the boundary point_selection(0 .. selection_pos - 1).
void print_area_sheet_rectangular(Kalvori& k);
void print_area_sheet_dmd(Kalvori& k);

// The label reading: lists the parcels of K.D, rebuilds the labels when K.D has changed
// (lot_block_flag 0), draws them and shows the running total.
void load_lot_file(Kalvori& k);
// Every label into the view (called by the view's redraws).
void plot_lot_labels(Kalvori& k);
// Whether the label table takes one more label; when not, says so if `say`.
bool label_has_room(Kalvori& k, bool say = true);

// Item 1, the Heron table: triangles by their three sides, parcel after parcel. Leaves
// only through "Q" at the parcel number, for the end-of-computation point.
[[noreturn]] void heron_area_table(Kalvori& k);
// Item 2, the triangle table: bases and heights measured on a plan.
[[noreturn]] void triangle_area_table(Kalvori& k);
// Item 3, the coordinate triangles. Returns when the parcel prompt answers "Q".
void coordinate_triangles(Kalvori& k);

// "[Q] 地番＝" and the heading line " 地番  " + the answer; "Q" leaves for the
// end-of-computation point. A "_" line first when rows stand under the last heading.
void input_lot_number_heading(Kalvori& k);
// Heron's formula over the sides plot_factor, point_index, horizontal_distance with the
// half perimeter work_w (triangle_half_perimeter): the area into point_c_y.
void heron_area(Kalvori& k);
// A menu's last line and its number: a word is no choice of 0 (which leaves the menu), so
// it is asked again with the reason; Enter and Q leave as 0 does (input_value 0).
Answer ask_area_menu_choice(Kalvori& k, const Question& q);
// "三斜丸め" T (0 gives 100); distance_decimals := log10 T.
void input_triangle_rounding(Kalvori& k);
// One base x height row: base in target_height, height in occupied_x. The caller has
// written the start of the row.
void add_triangle_row(Kalvori& k);
// The double area and the area of the parcel, at column totals_tab_column.
void print_triangle_totals(Kalvori& k);

// Item 9, the land-survey table K.csv. Returns to go on at the area menu.
void land_survey_menu(Kalvori& k);
// Item 5 of the land-survey menu: rows of K.csv by a column's value, or every parcel's
// row in the order of the parcel file. Returns to go on at the area menu.
void extract_land_survey_rows(Kalvori& k);
// K.csv missing: said, and an answer waited for.
void say_no_survey_file(Kalvori& k);
// Switches where the table's items are shown and for which parcels.
void land_survey_display_switch(Kalvori& k);
// The area just computed into the measured-area cell of its parcel's row.
void store_lot_measured_area(Kalvori& k, double area);
// The rows of a parcel's land-survey row into the results file, while the extraction
// print walks the parcel file (parcel_rows_print_mode 1).
void print_lot_table_rows(Kalvori& k, const Sjis& parcel);
// Whether an area cell of the land-survey table is a plain number (digits with a sign or
// a decimal point, blanks around them), which the sheets show with two decimals; any other
// text ("不明", full-width digits, "約1200") is the register's own words, kept as written.
bool plain_area_number(const Sjis& text);
// Whether a row of the land-survey table passes the filter of lot_display_mode.
bool survey_row_shown(const Kalvori& k, long row);

// The parcel division (item 5). Where an operation of the division goes on.
enum class DivisionExit { DivisionMenu, AreaMenu, TakeParcel };
// The division menu, entered by the jump that ends a base-line operation.
[[noreturn]] void parcel_division_menu(Kalvori& k);
// One showing of the division menu and the item chosen (the base-line items end in
// return_to_calling_menu and do not return).
DivisionExit run_division_menu(Kalvori& k);
// The parcel list point_selection(0 .. selection_pos - 1) shown with its names and area,
// turned clockwise, with its closing entry; division_parcel_area, division_parcel_number.
void show_division_target(Kalvori& k);
// Whether last_point is in the parcel list: point_in_lot, parcel_point_index.
void is_lot_point(Kalvori& k);
// The signed area of the parcel list into the running polygon (plot_names_flag).
void lot_area_of_list(Kalvori& k);
// Items 5 and 7 (by `item`): divisions by area, until an empty answer.
DivisionExit divide_by_area(Kalvori& k, long item);
// Item 6: divisions at a distance from the base line, until an empty answer.
DivisionExit divide_at_distance(Kalvori& k);
// Item 8: the parcel list changed, points inserted and excluded, the parcel registered.
DivisionExit lot_correction_menu(Kalvori& k);

// The "K" command of the parcel prompt: parcels deleted one after another until an
// empty number. False when the prompt answered "Q" (back to the area menu).
bool delete_lot(Kalvori& k);
// The first block of K.D whose parcel number file_path holds removed with its area
// lines; file_path := "\" when one was.
void delete_lot_block(Kalvori& k);

}  // namespace kal
