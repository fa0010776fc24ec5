// State of the traverse and levelling programs that no other subsystem keeps.
#pragma once
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct TraverseState {
  // The raw field of the last total-station reply: characters 1-8 the slope distance in
  // millimetres, 9-16 the zenith angle, 17-24 the horizontal angle (element 0 used).
  Table<Sjis> instrument_reply;
};

}  // namespace kal
