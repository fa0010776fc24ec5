// The levelling runs of the record store in the field-book calculation.
#include "traverse/traverse.h"

namespace kal {

// The levelling books are not part of this version: a run's start record and its sights
// are passed over by the calculation.
void start_level_block(Kalvori&) {}
void process_level_record(Kalvori&) {}

}  // namespace kal
