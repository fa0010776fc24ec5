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
};

}  // namespace kal
