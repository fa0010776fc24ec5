// Point names and marks in bulk: find-and-replace in the names of a selection, the
// names copied to the connection lines, and the mark of a selection.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Input mode 8: selection after selection until an empty one; ends in
// after_point_file_read.
[[noreturn]] void replace_point_names(Kalvori& k);
// One find-and-replace ("置換前文字＝ ", "置換後文字＝ ") on the current selection.
void replace_in_selected_names(Kalvori& k);
// Every connection vertex takes the current name of its point.
void copy_point_names_to_lines(Kalvori& k);
// Input mode 7 and the line editor: the palette's mark given to selection after
// selection; ends in repeat_last_program.
[[noreturn]] void change_point_marks(Kalvori& k);
// point_mark as the mark digit of every point of the current selection.
void set_mark_of_selection(Kalvori& k);

}  // namespace kal
