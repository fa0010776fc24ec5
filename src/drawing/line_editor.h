// Connection-line input and the line editor: runs of points typed or clicked into
// connection lines (with arcs by radius or through a third point), the bulk changes by
// layer and line type or at selected points, duplicate removal and the line file edited
// in the outside editor; the layer and line-type prompts and the colour legend.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Runs of points joined with current_line_type on current_layer until the first point of
// a run is answered empty; then repeat_last_program.
[[noreturn]] void connect_lines(Kalvori& k);

// The line editor's menu ("Ent：結線" and main-menu program 13, CAD item 1).
[[noreturn]] void line_editor_menu(Kalvori& k);

// Item 3: every segment of one layer and line type moved to another layer and type.
void batch_change_lines(Kalvori& k);
// Item 4: every segment of one layer and line type deleted.
void batch_delete_lines(Kalvori& k);
// Items 5 and 6 (line_change_action): layer change or deletion at selected points, asked
// again and again until an empty selection.
void partial_line_change(Kalvori& k);
// The segments at the selected points (line_change_rule 1: both ends listed, 2: either
// end) get layer layer_input (line_change_action 5) or line type 9 (action 6); segments
// on hidden layers and on layer 15 stay, except at a point being deleted (code text
// "NULL"), which takes every segment ending at it. Serves the editor's items 5 and 6 and
// the point deletion.
void change_lines_at_selected_points(Kalvori& k);
// Item 7: of two segments of one layer and type joining the same two names the later
// one is deleted. Returns the number deleted.
double delete_duplicate_lines(Kalvori& k);
// Item 9: the job's line file, saved first, edited in the editor VZ and read back.
void edit_lines_in_editor(Kalvori& k);

// The layer prompt (default layer_input, 0 becomes 1); a layer outside 0-15 is asked
// again.
void input_layer_number(Kalvori& k);
// The line-type prompt with line_type_wildcard_label for 10 (the default); a type outside
// 0-10 is asked again.
void input_line_type(Kalvori& k);
// The numbers 0-15 in the colours of their layers on the current text line.
void show_colour_legend(Kalvori& k);

}  // namespace kal
