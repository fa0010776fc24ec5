// Registering a point computed from the field book.
#include "fieldbook/fieldbook.h"
#include "results/results.h"

namespace kal {

void register_field_book_point(Kalvori& k) {
  // In print-only mode the point's name stands on a line of its own above its line.
  if (k.settings.ZD == 1) k.pf.fprint(5, k.work.cur_name, nl);
  print_distance_and_register(k);
}

}  // namespace kal
