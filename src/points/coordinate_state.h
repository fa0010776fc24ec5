// State only the coordinate-management program keeps between its prompts.
#pragma once
#include "platform/sjis.h"

namespace kal {

struct CoordinateState {
  Sjis entry_name;     // the name the point being entered will be stored under
  Sjis kept_job_name;  // ZA$ while the editor item's open dialog runs
};

}  // namespace kal
