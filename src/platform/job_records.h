// The job's record tables (the connection vertices, the field-book records, the route):
// read freely, written only by their store's writer `W`, a struct defined in the store's
// own source beside the roads its header declares. A table is copied freely (a set-up kept
// to compare with), but it is never written through a copy's assignment, a reference that
// is not const or a pointer into its memory: scripts/check-point-writes.sh names any write
// that a cast would make.
#pragma once
#include <source_location>
#include <vector>

#include "platform/table.h"

namespace kal {

template <class T, class W>
class RecordTable {
 public:
  using Loc = std::source_location;
  RecordTable() = default;
  RecordTable(const RecordTable&) = default;
  RecordTable(RecordTable&&) = default;
  ~RecordTable() = default;
  long bound() const { return table_.bound(); }
  bool dimensioned() const { return table_.dimensioned(); }
  const T& at(double i, Loc loc = Loc::current()) const { return table_.at(i, loc); }
  const T& operator[](long i) const { return table_[i]; }
  const std::vector<T>& raw() const { return table_.raw(); }
  operator const Table<T>&() const { return table_; }

 private:
  friend W;
  RecordTable& operator=(const RecordTable&) = default;
  RecordTable& operator=(RecordTable&&) = default;
  Table<T> table_;
};

// The number of records a table holds, read as a number; set only by its store's writer.
// (A state kept whole and put back whole copies it with the rest.)
template <class W>
class RecordCount {
 public:
  RecordCount() = default;
  RecordCount(const RecordCount&) = default;
  RecordCount& operator=(const RecordCount&) = default;
  operator double() const { return value_; }

 private:
  friend W;
  double value_ = 0;
};

}  // namespace kal
