// The target height f of an observation.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// "f=" with the current target height; asked only for traverse data with an instrument
// height and a vertical angle. "-" or an empty answer keeps the height; true for "-"
// (one step back). When the observation goes into the field-book memory (`recorded`), a
// height wider than the record's target-height field is refused with the field named and
// asked again: the record would hold another height.
bool ask_target_height(Kalvori& k, bool recorded);
// Whether an observation of the traverse or station programs goes into the field-book
// memory as a record: a recorded traverse, or the station program's radial item while it
// registers its observations.
bool observation_recorded(const Kalvori& k);

}  // namespace kal
