// State of the electronic field book that only its own routines use.
#pragma once

namespace kal {

struct FieldBookState {
  // Observations entered since the memory was last cleared.
  double field_book_point_total = 0;
};

}  // namespace kal
