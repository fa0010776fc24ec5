// Single points on the dynamic view: the marker and label of the point in hand (with a
// leg line from the occupied point), a stored point with its dot or mark, name, code
// text and height, the mark symbols, the pen of a line type and a chain of selected
// points.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// A red "+" at (cur_x, cur_y) and the label after it in text colour draw_colour;
// leaves marker_col, marker_row and marked_point_label.
void plot_point_labelled(Kalvori& k, const Sjis& label);
// The same with the name of the point in hand (cur_name) as its label.
void plot_point_at(Kalvori& k);
// The marker before drawn back as an ordinary one (a yellow "+" and a magenta label),
// unless the view was cleared since, then plot_point_at in red.
void plot_current_point(Kalvori& k);
// plot_current_point and a leg line from (occupied_x, occupied_y) to the marker, in green
// (leg_colour 9) or in leg_colour; the view's pen is left solid.
void plot_point_with_line(Kalvori& k);
void plot_point_with_line_in_colour(Kalvori& k);
// The view's pen of the line type in line_type_text ("0".."9"; any other text keeps it).
void set_line_style_for_type(Kalvori& k);
// The pen (the view's line style) of line type 0..9.
int line_style_of_type(int type);
// Point marked_point, when inside the view: its dot (ZEG = -1) or its mark and code text
// (ZEG = 1) in draw_colour, its name (ZEE = 1) in text colour name_colour and its height
// (ZEI = 1, Z not 0) in accent_colour.
void plot_stored_point_in_colours(Kalvori& k);
// Point marked_point in its normal colours (this removes a highlight).
void plot_stored_point(Kalvori& k);
// Every point 1..point_count in its normal colours, as plot_stored_point draws each;
// marked_point is left one past the last.
void plot_every_stored_point(Kalvori& k);
// Point marked_point in the highlight colours.
void plot_stored_point_highlighted(Kalvori& k);
// The view glyph of a mark code ("2".."9"; anything else gives "・").
Sjis mark_glyph(const Sjis& mark_code);
// mark_char = the view glyph of the mark code in mark_code_text.
void mark_code_to_symbol(Kalvori& k);
// The mark of the point numbered occupied_y: mark_code_text and mark_char.
void point_mark_symbol(Kalvori& k);
// The points of point_selection 0..selection_last marked in turn and joined by lines in
// graphics colour vertex_layer.
void draw_point_chain(Kalvori& k);

}  // namespace kal
