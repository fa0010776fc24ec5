// The longitudinal-profile drawing of the DXF plot: the station lines and the item table
// below the datum line, the curve diagram with its key-point labels, the planned grade
// line with its vertical curves, the table frame, the height scale, the scale sign and
// the station flags. Positions are sheet millimetres without the sheet's turn: a chainage
// c lies at x = (c - sheet_origin_y) / drawing_scale * 1000, a height h at
// y = (h - sheet_origin_x) / drawing_scale * 1000 / view_axis_ratio.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The whole profile drawing; asks the text mode first. Run by write_dxf_plot while the
// profile drawing is on.
void write_dxf_route(Kalvori& k);

// Sheet x of a chainage and sheet y of a height.
double profile_x(const Kalvori& k, double chainage);
double profile_y(const Kalvori& k, double height);

// Entity writers. Lines: (sheet_u2, sheet_v2) to (contour_level, work_o) on "縦断枠" or
// "計画線"; the vertical line at cur_x from cur_y to work_o on "縦断線". Texts at
// (cur_x, cur_y) of height profile_text_h, width factor profile_text_w, rotation
// profile_text_turn, annotation_text in full width, on "縦断枠" or "縦断値".
void write_frame_line(Kalvori& k);
void write_plan_line(Kalvori& k);
void write_vertical_line(Kalvori& k);
void write_frame_text(Kalvori& k);
void write_value_text(Kalvori& k);
// The line's ends set for `writer` (write_frame_line or write_plan_line), which then runs.
void profile_line(Kalvori& k, void (*writer)(Kalvori&), double x1, double y1, double x2, double y2);
// The text's place, height, width factor, turn and text set for `writer`
// (write_frame_text or write_value_text), which then runs.
void profile_text(Kalvori& k, void (*writer)(Kalvori&), double x, double y, double height, double width,
                  double turn, const Sjis& text);
// The grade-line piece from (grade_from_chainage, grade_from_height) to
// (grade_to_chainage, grade_to_height), a LINE on "計画線".
void write_grade_segment(Kalvori& k);
// annotation_text turned upright in the current row (profile_row_offset) at cur_x.
void write_row_value_text(Kalvori& k);
// A circle filling row profile_row_index at cur_x, its lower edge at work_o.
void write_row_circle(Kalvori& k);
// The table column of a vertical change point at chainage_td, x cur_x.
void write_change_point_column(Kalvori& k);
// The height of the typed profile line profile_line_type at station point_index, as the
// text of row profile_row_index ("" when the line does not reach the station).
void interpolate_line_height_text(Kalvori& k);
// Circles at the points of the typed line profile_line_type, once per drawing.
void write_line_grade_circles(Kalvori& k);
// The characters that fit along row `row` (row_text_capacity) and the half of their
// fraction (row_text_pad); the whole number of them.
long fit_row_text(Kalvori& k, double row);

// The curve diagram: the elements of the key point point_index's curve from the route
// table, one piece of the stepped line, and the labels.
void find_ip_curve_elements(Kalvori& k);
void write_curve_row_segment(Kalvori& k);
void write_length_label(Kalvori& k);
void write_length_label_on_line(Kalvori& k);
void write_a1_label(Kalvori& k);
void write_a2_label(Kalvori& k);
void write_ip_radius_labels(Kalvori& k);
void write_tl_sl_labels(Kalvori& k);
void write_ip_angle_labels(Kalvori& k);

// The planned grade line with its change-point columns, grade diagrams, vertical curves,
// dimension lines and ordinates, up to change point `last` (the end marker's).
void write_profile_grade_line(Kalvori& k, long last);

// The datum line, the table frame with the item names, the height scale, the scale
// sign and the station flags.
void write_profile_frame(Kalvori& k);

}  // namespace kal
