// A record's hold on a point. Every record that names a point of the table (a
// connection vertex, a point slot of the series route, a boundary or triangle record of a
// parcel in K.D, a line of a saved point list (.DD: listed_point), a row of the point browser or of the
// spreadsheet) keeps the number its point had and a copy of its name. The point the
// record stands for is worked out here, and only here, so that it is the same point for
// every one of them: the point it was given, through a rename (the copy follows the
// point), a deletion or another closing up of the table (the number follows the point),
// a spreadsheet pass and a save and read (the copy finds the point again where the
// number has gone to another one). The points a set-up was made from (point_found_again)
// are carried so too.
//
// Two points are one point only when they are one slot of the table: two points of one
// name, or at one place, stay two.
#pragma once
#include <initializer_list>
#include <set>
#include <string_view>
#include <vector>

#include "frame/local_frame_record.h"
#include "platform/sjis.h"

namespace kal {

struct Kalvori;

struct PointRef {
  double number = 0;  // 0: the record's point was deleted
  Sjis name;          // the point's name as the record holds it
};

// Where several points bear the name of a record whose own number bears another: the
// first of them (the connection vertices) or the last (the parcel records, which are
// written as the points are registered). (A saved point list finds a point by its name
// only where the name is unambiguous: read_result_point_file.)
enum class Namesake { First, Last };

// Point n is a point of the table (1 .. point_count) and bears `name` (one name by the
// name rule: same_name).
bool point_bears(const Kalvori& k, double n, std::string_view name);

// The point `ref` stands for: its number while that point bears its name; none (0) when
// its number is 0, its point having been deleted; else the point of that name (`which`
// of several; a name stored exactly so before one that differs only in blanks at either
// end), 0 when no point bears it. A record without a name: its number while that is a
// point of the table, else 0.
long held_point(const Kalvori& k, const PointRef& ref, Namesake which);

// Point n as it stands (number 0: no such point).
LocalFramePoint point_as_it_stands(const Kalvori& k, double n);
// A point a kept figure was made from, as it stands now (number 0: gone, the reason in
// `why`). The table's edits carry the record with its point, so its point is the one at
// its number while that bears its name, and none once deleted. A record kept across a job
// read in place finds its point again by its name where one point alone bears it.
LocalFramePoint point_found_again(const Kalvori& k, const LocalFramePoint& was, Sjis& why);
// Each of `points` found again and taken as it stands (a point of number 0 that was never
// a point of the table passed over where `skip_none`): false, with `why`, when one is
// gone; `moved` is set when one is found under another number or in another job,
// `shifted` when one stands elsewhere.
bool find_points_again(const Kalvori& k, std::initializer_list<LocalFramePoint*> points, bool skip_none,
                       bool& moved, bool& shifted, Sjis& why);

// A saved point list (.DD) as a whole: the held names of its lines, and whether it shows
// that its numbers have moved since it was written (a line's number past the table, or a
// line's number now bearing the name another line holds, as after a deletion closed the
// table up or a sort).
struct ListedNames {
  std::set<Sjis> names;
  bool moved = false;
};
ListedNames listed_names(const Kalvori& k, const std::vector<PointRef>& lines);

// The point a line of a saved point list (.DD) stands for, `ref` its number and name: a
// list is a file the table's edits do not reach, so its name finds a point only where it
// is unambiguous. Its number while that point bears the name; else the one point that
// bears the name where the list shows its numbers have moved (`list`). Otherwise none
// (0), the reason in `why`: no point or several bear the name, or the point of the number
// bears another name in a list that shows no move (renamed since, or moved: the list
// cannot tell).
long listed_point(const Kalvori& k, const PointRef& ref, const ListedNames& list, Sjis& why);

}  // namespace kal
