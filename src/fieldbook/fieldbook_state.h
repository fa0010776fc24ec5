// State of the electronic field book: the memory of observation records and their notes
// (elements 1..field_book_count of k.work are records, element 0 the current station
// line of the input), indexes 0..point_capacity.
#pragma once
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct FieldBookState {
  Table<Sjis> field_book_records;
  // The note of each record: line-kind digit, mark digit, code text.
  Table<Sjis> field_book_notes;
  // Observations entered since the memory was last cleared.
  double field_book_point_total = 0;
};

}  // namespace kal
