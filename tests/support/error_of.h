// The number of the error a call raises, 0 when it raises none.
#pragma once
#include "platform/errors.h"

namespace kal {

int error_of(auto&& f) {
  try {
    f();
  } catch (const ProgramError& e) {
    return e.number;
  }
  return 0;
}

}  // namespace kal
