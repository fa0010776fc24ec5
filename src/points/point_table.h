// The point table: parallel tables indexed by point number 0..point_capacity. Element 0
// exists but is no point. An empty slot holds the default name of its number (the number
// text: a blank and the digits), X = Y = Z = 0 and an empty code text.
//
// Code text: byte 1 the line-type digit of the connection line that joins the point
// ("9" none), byte 2 the mark digit, then the code proper; "NULL" marks a point for
// deletion.
#pragma once
#include <cstdint>
#include <source_location>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/numeric.h"
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct Kalvori;

// The point names, with sorted indexes for the lookups by name. Any access that could
// change a name (a reference that is not const, a new dimension) marks the indexes out
// of date. The first lookup after that scans the table; a second one before any change
// builds the index again, so that runs of lookups take it. set() keeps a current index
// current.
class NameTable {
 public:
  using Loc = std::source_location;
  void redim(long bound) {
    names_.redim(bound);
    changed();
  }
  long bound() const { return names_.bound(); }
  bool dimensioned() const { return names_.dimensioned(); }
  Sjis& at(double i, Loc loc = Loc::current()) {
    changed();
    return names_.at(i, loc);
  }
  const Sjis& at(double i, Loc loc = Loc::current()) const { return names_.at(i, loc); }
  Sjis& operator[](long i) { return at(static_cast<double>(i)); }
  const Sjis& operator[](long i) const { return at(static_cast<double>(i)); }
  const std::vector<Sjis>& raw() const { return names_.raw(); }
  // Names the point i, keeping the indexes.
  void set(long i, const Sjis& name);

  // The points 1..last named exactly `name`, in ascending order.
  std::vector<long> named(std::string_view name, long last) const;
  // The lowest of them; 0 when none.
  long first_named(std::string_view name, long last) const;
  // The points 1..last whose held names begin with `prefix`, in ascending order.
  std::vector<long> with_prefix(std::string_view prefix, long last) const;
  // The points 1..last whose held name (held_name) is the held form of `name`, in
  // ascending order. The name rule's one lookup (points_named) asks it.
  std::vector<long> held_named(std::string_view name, long last) const;

 private:
  using Entry = std::pair<Sjis, long>;
  struct Index {
    std::vector<Entry> entries;  // sorted by text, then number
    // For the exact index: each entry's first eight bytes read as one big-endian number
    // (zeros past its end), which orders the entries as their texts do.
    std::vector<std::uint64_t> heads;
    bool current = false;
    int lookups = 0;  // lookups since the last change
  };
  void changed() {
    exact_.current = held_.current = false;
    exact_.lookups = held_.lookups = 0;
  }
  // The index, or null when this lookup is to scan the table.
  const std::vector<Entry>* exact() const;
  const std::vector<Entry>* held() const;

  Table<Sjis> names_;
  mutable Index exact_, held_;
};

// One coordinate column of the points (X, Y or Z). It is read freely; a value enters it
// only by set(), which takes no value that a coordinate cannot hold (one larger than the
// largest coordinate, or no finite number), so that every value read from it is one.
class CoordinateTable {
 public:
  using Loc = std::source_location;
  void redim(long bound) { values_.redim(bound); }
  long bound() const { return values_.bound(); }
  bool dimensioned() const { return values_.dimensioned(); }
  double at(double i, Loc loc = Loc::current()) const { return values_.at(i, loc); }
  double operator[](long i) const { return values_[i]; }
  const std::vector<double>& raw() const { return values_.raw(); }
  // Point i's value v; false (and nothing stored) when v is no coordinate. Error 9
  // outside the table either way.
  bool set(double i, double v, Loc loc = Loc::current()) {
    double& slot = values_.at(i, loc);
    if (!usable_coordinate(v)) return false;
    slot = v;
    return true;
  }
  // Every value back to 0.
  void clear() {
    for (double& v : values_.raw()) v = 0;
  }

 private:
  Table<double> values_;
};

struct PointTable {
  long point_capacity = 9999;
  double point_count = 0;  // the highest point number in use
  NameTable point_names;
  CoordinateTable point_x, point_y, point_z;
  Table<Sjis> point_codes;
  // Slots 0..point_capacity that hold a point read, received or typed in since the table
  // was made or the slot emptied: such a point stays a point under its own default name
  // at X = 0.
  std::vector<bool> point_stored;
  Table<std::int16_t> point_selection;  // entries 0..selection_last (k.work)
  // The points the current computation took or made, in order: entries
  // 0..calc_point_count - 1 (k.work), emptied at every pass of the main menu. Indexes
  // 0..2 x point_capacity.
  Table<std::int16_t> calc_points;
  // A digest of the points and connection lines as the job's file last held them.
  std::uint64_t saved_digest = 0;
  // The file that holds the job whole, as last saved or read ("" for none known); and
  // whether some points chosen were saved over that file, which then lacks the others:
  // the job is then unsaved until it is saved whole or another is read.
  Sjis saved_file;
  bool job_file_partial = false;
  // Set by a load that took the job whole from its file, for the names' normal form that
  // follows it: the job is marked saved once that is done.
  bool read_whole = false;
  // Slots the running deletion or duplicate edit has marked "NULL" (1), up to the
  // compaction that removes them: a point whose own code text is "NULL" is not marked.
  std::vector<std::uint8_t> deletion_marks;
};

// The default name of point i: the number text of i (" 12" for point 12).
Sjis default_point_name(double i);

// Start-up: the five point arrays and point_selection with indexes 0..point_capacity,
// every point with its default name.
void dimension_point_tables(Kalvori& k);
// The five point arrays anew (point_selection is kept), every point with its default name.
void recreate_point_arrays(Kalvori& k);
// The ways into the coordinate columns. Point i's X and Y, or its Z: a value that no
// coordinate may hold is not stored but refused as a computed point is
// (refuse_unusable_point): the point is named with its values and the computation ends,
// the points stored before kept. Error 9 outside the table.
void set_point_coordinates(Kalvori& k, double i, double x, double y);
void set_point_height(Kalvori& k, double i, double z);
// Both at once, checked before either is stored.
void set_point_xyz(Kalvori& k, double i, double x, double y, double z);

// Leaves slot i empty: default name, X = Y = Z = 0, empty code text. Error 9 outside the table.
void empty_point_slot(Kalvori& k, double i);
// A slot is used when a point was stored in it, its X is not 0 or its name differs from
// the default name of its number.
bool point_slot_used(const Kalvori& k, double i);
// Slot i holds a point stored there (read, received or typed in).
void mark_point_stored(Kalvori& k, double i);

// point_count = the highest used number (0 for none), next_point_no = point_count + 1.
void recount_points(Kalvori& k);
// Empties the point arrays, the connection-line store, route_data and vertical_alignment;
// line_vertex_count = 0. point_count, next_point_no, point_selection and route_labels stay.
// No file then holds the job.
void clear_point_table(Kalvori& k);

// The job's points and lines were just saved whole, or read in place of the table.
void mark_points_saved(Kalvori& k);
// Points or connection lines were registered, changed or deleted since the job was last
// saved or read (an empty table has nothing to lose).
bool points_unsaved(const Kalvori& k);

// Takes a point name in input_text. Sets name_prefix and name_number so that the next
// automatic name follows it; leaves input_text without trailing blanks and, when it
// begins with a digit 1 to 9, with one blank put in front (the form of the default names).
void split_point_name(Kalvori& k);
// The same for a name already in its final form (no leading-digit rule).
void split_trailing_number(Kalvori& k);

}  // namespace kal
