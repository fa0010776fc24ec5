// State that only the DXF output touches.
#pragma once
#include <vector>

#include "platform/sjis.h"

namespace kal {

struct DxfState {
  // The drawing being written: the one path the save dialog gave it. Every writer, the
  // completion, the work copy and the CAD program use this name, so that the drawing is
  // one file whatever the letter case of its extension.
  Sjis drawing_path;
  // The drawing's lines not yet handed to channel 6, which takes them a block at a time.
  Sjis gathered_lines;
  // The values written with a control byte (as "■") since the user was last told.
  std::vector<Sjis> named_values;
  // The numbers of more than fifteen whole digits written since the user was last told.
  std::vector<Sjis> far_numbers;
  // The length of the work copy once its fixed beginning is written: a drawing no longer
  // than that holds nothing of its own.
  long begun_length = 0;
  // The length of the work copy up to the end of its last whole plot or line add: what
  // a visit of the DXF output left otherwise than by its exit keeps. 0 while no visit is
  // under way.
  long whole_length = 0;
  // Whether the work copy's whole part holds a whole plot, and the title height that plot
  // left (its text size, or the size its results text or route drawing ended with): a
  // visit left otherwise than by its exit completes its drawing only from a whole plot,
  // with that height, whatever questions were abandoned after it.
  bool whole_plot = false;
  double whole_plot_title_height = 0;
  // The drawing under its own name could not be written by a completion of this visit:
  // the failure is reported once, and the visit left by it does not write it again.
  bool drawing_failed = false;
  // The trimming of line ends inside marks, from one showing of the DXF menu to the
  // next: the length of the end last worked out (sheet mm), 1 once the question was
  // asked, 1 after the answer "N".
  double dxf_trim_length = 0, dxf_trim_asked = 0, dxf_trim_off = 0;
  // 1 once a grid interval was typed in this visit of the DXF output.
  double dxf_grid_chosen = 0;
  // The text size the last DXF plot of this run left (its settings' size, or its results
  // text's), the settings' first-use size before any: the line add writes its texts in
  // it, whatever other programs have since left in char_size.
  double plot_text_size = 1.8f;
  // The height of the circle or arc being written, in sheet mm.
  double figure_z = 0;

  // The longitudinal-profile drawing. A text's height, width factor and rotation.
  double profile_text_h = 0, profile_text_w = 0, profile_text_turn = 0;
  // A grade-line piece in world terms: chainage and height of its two ends.
  double grade_from_chainage = 0, grade_from_height = 0, grade_to_chainage = 0, grade_to_height = 0;
  // Width factor of the row values, and 1 or 0.8 (general-CAD text mode) for the others.
  double row_value_width_factor = 0, text_width_mode_factor = 1;
  // Millimetres of a row not used for text; the row in hand; the distance from the DL
  // line down to the bottom of the gap below it; what fits along it.
  double row_text_inset = 0, profile_row_index = 0, profile_row_offset = 0;
  double row_text_capacity = 0, row_text_pad = 0;
  // Two stations at one chainage: the second one's column moves one character right and
  // leaves out its single distance, chainage and planned height.
  double value_text_shift = 0, same_chainage_found = 0, skip_value_text = 0;
  // The station's differences to the point before it, and its planned height.
  double height_step = 0, chainage_step = 0, slope_distance = 0, cumulative_slope_distance = 0;
  double inclination_angle = 0, stream_gradient = 0, single_distance = 0;
  double planned_height_known = 0, station_planned_height = 0, planned_minus_ground = 0;
  // The pen of the curve diagram, the end of its next piece and the last key point's
  // chainage; the x of the last length label.
  double curve_row_x = 0, curve_row_y = 0, curve_row_next_x = 0, curve_row_next_y = 0;
  double curve_row_chainage = 0, curve_label_x = 0;
  Sjis ip_number_text;
  // The last row circle: half its row's height and the lower edge it was given.
  double circle_row_half_height = 0, circle_row_base = 0;
  // The change point in hand: its height and the kind of column (0 change point, -2 start
  // or end of a vertical curve, else a curve point).
  double change_point_height = 0, vc_point_kind = 0;
  // The connection-line type a typed-line row reads; 1 once its circles were drawn in
  // this drawing.
  double profile_line_type = 0, grade_circles_drawn = 0;
};

}  // namespace kal
