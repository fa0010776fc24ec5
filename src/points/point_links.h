// Records that hold a point by its number and a copy of its name: the connection vertices,
// the points of the series route and the points a set-up was made from. They stay on the
// point they were drawn, typed or set up on when that point is renamed, when the table
// closes up after a deletion or a duplicate edit, and (the vertices and route points) when
// the job is read again.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frame/kalvori.h"
#include "points/point_ref.h"

namespace kal {

// The kinds of record that hold a point by its number and a copy of its name, and that
// the point table's store and rename carry along (the point list and the rows of the
// browser and the sheet hold points by number alone). The record walk of the tests reads
// each one listed here.
enum class PointRecordKind { Vertex, RouteSlot, ParcelRecord, SetUp };
inline constexpr PointRecordKind kPointRecordKinds[] = {PointRecordKind::Vertex, PointRecordKind::RouteSlot,
                                                        PointRecordKind::ParcelRecord,
                                                        PointRecordKind::SetUp};

// The points the set-ups kept from one computation to the next were made from: the saved
// station's station and backsight, then the local frame's origin, height point and two
// axis points (the station program's xy frame, the sections' base line). A figure given
// by coordinates or typed holds no point there (number 0).
inline constexpr std::size_t kSetUpPoints = 6;
const LocalFramePoint& set_up_point(const Kalvori& k, std::size_t i);

// Vertex v's hold on its point: its number and name copy.
PointRef vertex_ref(const Kalvori& k, long v);
// The point vertex v stands for, as the view draws it: the point its number and name copy
// hold (held_point, the first of several of the name), else its number.
long vertex_point(const Kalvori& k, long v);
// The same text for two vertices exactly when they stand for the same point; a vertex
// whose name copy no point bears, by that name copy. Points of one name or at one place
// are other points.
std::string vertex_point_key(const Kalvori& k, long v);

// The route_data slots that hold a point: the start (slot 5) and the point of every record
// (6, 10, 14, ...) up to the record whose radius is 9999.
std::vector<long> route_point_slots(const Kalvori& k);

// The vertices and route slots that stand for one point, taken before it is renamed or
// removed.
struct PointLinks {
  long point = 0;
  Sjis name;  // the point's name when they were taken
  std::vector<long> vertices, route_slots;
  std::vector<std::size_t> set_ups;  // set_up_point indexes
};
PointLinks links_of_point(const Kalvori& k, long n);
// The same for every point 1..last at once (entry i for point i, entry 0 empty).
std::vector<PointLinks> links_of_points(const Kalvori& k, long last);
// The steps below are the point table's own (point_table.cpp): no other caller takes
// them (scripts/check-point-writes.sh).
//
// After the rename of links.point: its vertices and set-up points take its new name, its
// route slots' labels too, and (`with_lots`) so do the parcel records of K.D that hold it.
void follow_rename(Kalvori& k, const PointLinks& links, bool with_lots = true);
// The point links.point is to be removed in favour of the point `to` (an identical copy
// kept in its place): its vertices, route slots and set-up points go to `to`, with its name.
void move_links(Kalvori& k, const PointLinks& links, long to);
// The table closes up: `new_number` gives the new number of each slot, 0 for a removed
// one. Vertices and route points follow their points; a vertex at a removed point goes to
// the kept point of the same name and place when there is one (else keeps its number,
// its segments being cut); a route slot at a removed point holds no point (0), and a
// set-up point there is marked deleted.
void renumber_links(Kalvori& k, const std::vector<double>& new_number);
// The number each point has after the table closes up: `new_number`, where a removed
// point is given the kept point of the same name and place (0 when there is none).
std::vector<double> followed_numbers(const Kalvori& k, const std::vector<double>& new_number);

// The point a route label names, for the route slot that holds `stored`: the label is
// "$ " + the first ten bytes of the name (as a computation writes it) or, at a point slot
// (`point_slot`), the whole name (as typed). `stored` while that point bears the name,
// else the first point of the name (of its first ten bytes for a name cut there); 0 when
// the label names no point (a header label) or the point slot's point was deleted
// (`stored` 0: held_point); -1 when no point bears the name.
long route_label_point(const Kalvori& k, const Sjis& label, double stored, bool point_slot);
// A route slot whose label holds a name cut to its ten bytes that begins the names of
// several points (`points`, in their order): which of them it meant cannot be told.
struct SharedRouteLabel {
  long slot;
  Sjis name;  // as the label holds it
  std::vector<long> points;
  bool kept;  // the slot kept its number, one of them
};
// The route slots `slots` found again by their labels (route_label_point); a slot whose
// name no point bears keeps its number. A slot whose label is shared by several points
// keeps its number while that is one of them, else holds no point (0), which the
// computation refuses; either is given back for the reader to tell, but a number kept
// where the numbers are the job's (`numbers_of_job`: its own line file, a table the job
// renumbered).
std::vector<SharedRouteLabel> relink_route_points(Kalvori& k, const std::vector<long>& slots,
                                                  bool numbers_of_job = true);

}  // namespace kal
