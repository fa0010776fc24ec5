// State of the coordinate-transformation program that no other subsystem keeps.
#pragma once
#include "platform/sjis.h"

namespace kal {

struct TransformState {
  // The cross-section transformation's layout, reset each time it is chosen from the
  // transformation menu and kept while its own menu is in use: 1 stores a section point
  // as (X = height + dh, Y = distance along, Z = 0), any other value as (X = distance
  // along + dh, Y = offset, Z = height); the pitch added to dh after each section.
  double section_zx_to_xy = 1;
  double section_pitch = 0;
  double section_dh = 0;
  // The sort answer of the SIMA section writers ("N" leaves the lists as given).
  Sjis sima_sort_answer;
};

}  // namespace kal
