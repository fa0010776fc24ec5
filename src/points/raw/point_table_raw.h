// The point table's raw writers: they change names and places without carrying the
// records on the points (connection vertices, the route's slots, the parcel records), so
// only the table's own roads in point_table.cpp use them. This folder is on the include
// path of the point table's library alone; scripts/check-symbols.py fails the build on
// any other object of the program that includes this header or calls these.
#pragma once
#include <source_location>
#include <vector>

#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct Kalvori;
class CoordinateTable;

// The only writer of the coordinate columns: the table's own store in point_table.cpp
// (and the tests of the table and of what reads it, which place coordinates as they
// please). set: point i's value v; false (and nothing stored) when v is no coordinate;
// error 9 outside the table either way.
struct CoordinateWrites {
  static bool set(CoordinateTable& t, double i, double v,
                  std::source_location loc = std::source_location::current());
  static void redim(CoordinateTable& t, long bound);
  static void clear(CoordinateTable& t);
};

// The only writer of the codes, the point count and the stored marks: the table's own
// store in point_table.cpp (and the tests, which place points as they please).
class CodeTable;
class PointCount;
class StoredMarks;
struct TableWrites {
  static Table<Sjis>& codes(CodeTable& t);
  static void count(PointCount& c, double n);
  static std::vector<bool>& marks(StoredMarks& m);
};

// The five point arrays anew (point_selection is kept), every point with its default name.
void recreate_point_arrays(Kalvori& k);
// Leaves slot i empty: default name, X = Y = Z = 0, empty code text. Error 9 outside the table.
void empty_point_slot(Kalvori& k, double i);
// Empties the point arrays, the connection-line store, route_data and vertical_alignment;
// line_vertex_count = 0. point_count, next_point_no, point_selection and route_labels stay.
// No file then holds the job; jobs_read counts one more.
void clear_point_table(Kalvori& k);

}  // namespace kal
