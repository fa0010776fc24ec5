// State of the traverse and levelling programs that no other subsystem keeps.
#pragma once
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct TraverseState {
  // The raw field of the last total-station reply: characters 1-8 the slope distance in
  // millimetres, 9-16 the zenith angle, 17-24 the horizontal angle (element 0 used).
  Table<Sjis> instrument_reply;
  // The column rows of the open reverse traverse: the finished row held back until the
  // next leg gives its included angle, that angle's text, and where column 9 begins.
  Sjis pending_result_line, pending_included_angle;
  long angle_column_position = 0;

  // The field-book calculation. traverse_type: 1 open, 2 radial, 3 connecting, 4 closed
  // from the last traverse-kind record, 0 before one. level_registration_choice: the
  // choice of the current block (0 skips it; for a traverse station 2 asks the zero
  // direction; for a levelling run 1 none, 2 import, 3 XY, 4 XZ). print_mode_asked: 1
  // once the first head of the pass has asked the print mode.
  double traverse_type = 0, level_registration_choice = 0, print_mode_asked = 0;
  // The registration start: point_count when it was settled, and the first number a
  // discard of the adjustment empties.
  double start_no_point_count = 0, discard_from_no = 0;
  // The adjustment of connecting and closed traverses: its pass (0 outside it), the
  // record of the leg to the closing point and that point's name, the closing point of a
  // closed traverse (its start station) and the direction the head left.
  double adjustment_pass = 0, closing_record_index = 0;
  Sjis closing_point_name;
  double closing_known_x = 0, closing_known_y = 0, closing_known_z = 0, closing_row_direction = 0;
  // The start values of a levelling run, set at its start record.
  double level_rounding_factor = 0, level_even_factor = 0, level_step = 0, level_pass = 0;
  Sjis level_leg_label;
};

}  // namespace kal
