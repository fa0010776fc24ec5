// The print columns of the result lines, indexes 0..40: each column's title, whether it
// is printed (1) or not (-1), and its width in characters.
#pragma once
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct PrintColumnTable {
  Table<Sjis> print_column_titles;
  Table<double> print_column_flags;
  Table<double> print_column_widths;
};

}  // namespace kal
