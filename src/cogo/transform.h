// The coordinate-transformation program (main-menu program 7): its menu, the
// transformation between two reference lines, the axis swaps, the height shift, the
// cross sections along a base line, the SIMA section files and the datum conversion
// through the outside tool.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Main-menu program 7. Never returns.
[[noreturn]] void coordinate_transformation_menu(Kalvori& k);

// Items 1 and 6 (menu_k 6 exactly mirrors): points moved so that the before line falls
// onto the after line, with a scale. Ends at the program's restart.
[[noreturn]] void transform_by_reference_lines(Kalvori& k);
// The point in hand (cur_x, cur_y, found_z) transformed into cur_x, cur_y, cur_z with
// the reference lines in `lines`.
struct ReferenceLines {
  double a_x = 0, a_y = 0, a_z = 0, alpha = 0, length = 0;              // before
  double a2_x = 0, a2_y = 0, a2_z = 0, alpha2 = 0, length2 = 0, s = 1;  // after, scale
};
void transform_point_plane(Kalvori& k, const ReferenceLines& lines);
void transform_point_height(Kalvori& k, const ReferenceLines& lines);

// Item 4: the section surveyed as a longitudinal profile (3-D entry forced, ZE kept in
// saved_ze; the menu's entry and the end-of-computation point give it back).
[[noreturn]] void polygonal_section(Kalvori& k);

// Items 2 "Z,X->X,Y" and 3 "ZXY->XYZ" by menu_k: the listed points' axes turned in place.
void swap_axes(Kalvori& k);
// Item 5: the listed points' heights shifted so that the first one would get the typed
// height (it keeps its own). Ends at the program's restart.
[[noreturn]] void transform_heights(Kalvori& k);

// Item 9 with its settings reset, and its menu (settings kept).
[[noreturn]] void start_cross_section_transform(Kalvori& k);
[[noreturn]] void cross_section_transform_menu(Kalvori& k);
void set_section_attributes(Kalvori& k);
void transform_cross_sections(Kalvori& k);
// Item 10: converted sections moved up or down by a stepped amount.
[[noreturn]] void place_cross_sections(Kalvori& k);
// The base line of the cross sections (and of the parcel division): set up on a base
// point, turned, moved. Each ends in return_to_calling_menu.
[[noreturn]] void set_base_line(Kalvori& k);
[[noreturn]] void rotate_base_line(Kalvori& k);
[[noreturn]] void move_base_point(Kalvori& k);
// Items 1, 2 and 3 of a menu of the base line: the three operations above, which do not
// return; any other item returns at once.
void run_base_line_item(Kalvori& k, long item);
// Back to the menu named by return_menu_selector: 1 cross sections, 2 parcel division,
// 3 the various traverses, 4 the program chosen last.
[[noreturn]] void return_to_calling_menu(Kalvori& k);

// A point name for a book's name field of `first` bytes and the text after it (the name
// run on): the name whole up to `room` bytes, split after byte `first`; a longer name
// shortened before the character that would cross `room`, and said.
struct BookNameParts {
  Sjis first, rest;
};
BookNameParts book_name_parts(Kalvori& k, const Sjis& name, std::size_t first, std::size_t room);

// Items 7 and 8: the SIMA longitudinal-profile and cross-section files.
void write_sima_profile(Kalvori& k);
void write_sima_cross_sections(Kalvori& k);
// Entries from position `from` to selection_last in ascending Y (unless the sort
// answer is "N").
void sort_list_by_y(Kalvori& k, double from);

// Item 11: X and Y of every point converted by the outside datum tool (TKY2JGD.EXE of
// programs.ini) through the job's ".in" and ".out" files.
void convert_datum_external(Kalvori& k);

}  // namespace kal
