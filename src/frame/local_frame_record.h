// Where the local xy frame kept in the shared working variables comes from: the points
// it was set on, so that it is worked from them as they stand rather than from their
// coordinates as they were.
#pragma once
#include <cstdint>

#include "platform/sjis.h"

namespace kal {

// A point a kept figure was made from (a set-up, a frame): its number in the table and its
// name (number 0: none), and where it stood when the figure was last worked from it. It is
// a record of the point table: the table's store, rename, deletion and closing up carry
// it with its point (point_links.h), and `deleted` marks a point deleted since. `jobs_read`
// is the table's count of jobs read in place (PointTable::jobs_read) when it was taken: a
// record kept across such a read finds its point again by its name.
struct LocalFramePoint {
  double number = 0;
  Sjis name;
  double x = 0, y = 0, z = 0;
  bool deleted = false;
  std::uint64_t jobs_read = 0;
};

// The frame's sources. While `follows`, the frame stands where they make it: the origin
// at `origin` moved `shift` along the bearing axis_from -> axis_to, its height that of
// `height` (rounded when `round_height`), the axis that bearing turned by `turn`
// (degrees), the arc's radius the distance axis_from -> axis_to times `curve_factor`.
// `worked` holds the figures last worked from them: a frame the working variables no
// longer hold (set elsewhere, by hand) follows no point. Read and changed only through
// station/local_axes.h.
struct LocalFrameRecord {
  bool follows = false;
  // What the frame is called in the words it is dropped with.
  Sjis label;
  LocalFramePoint origin, height, axis_from, axis_to;
  double shift = 0, turn = 0, curve_factor = 0;
  bool round_height = false;
  double worked_x = 0, worked_y = 0, worked_z = 0, worked_rotation = 0, worked_radius = 0;
};

}  // namespace kal
