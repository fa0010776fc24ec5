// The unsaved-changes check: after a save or a load marks the job, any field of a point
// or of a connection-line vertex changed since is noticed, and undoing the change makes
// the job unchanged again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "points/job_fixture.h"
#include "points/point_table.h"

namespace kal {
namespace {

TEST(UnsavedChanges, EveryFieldChangedSinceTheMarkIsNoticed) {
  test::JobProgram b;
  PointTable& p = b.k.points;
  LineStore& l = b.k.lines;
  b.set_point(1, "A1", 100.125, 200.5, 10, "1CODE");
  b.set_point(2, "基準点12345678", -5.5, 0.0001, 0, "");
  b.set_point(3, "3", 1e6, -1e6, 2.25, "9LONGER CODE TEXT");
  p.point_count = 3;
  b.add_vertex(1, "A1", 9, 1);
  b.add_vertex(3, "3", 2, 15, "ARC");
  mark_points_saved(b.k);
  ASSERT_FALSE(points_unsaved(b.k));

  struct Change {
    const char* what;
    std::function<void()> make, undo;
  };
  auto text_change = [](const char* what, Sjis& s, Sjis to) {
    Sjis before = s;
    return Change{what, [&s, to] { s = to; }, [&s, before] { s = before; }};
  };
  auto number_change = [](const char* what, CoordinateTable& t, long i) {
    double before = t[i];
    return Change{what, [&t, i] { t.set(i, std::nextafter(t[i], 1e300)); },
                  [&t, i, before] { t.set(i, before); }};
  };
  auto count_change = [](const char* what, double& n) {
    double before = n;
    return Change{what, [&n] { n -= 1; }, [&n, before] { n = before; }};
  };
  auto short_change = [](const char* what, std::int16_t& v) {
    std::int16_t before = v;
    return Change{what, [&v] { v = static_cast<std::int16_t>(v + 1); }, [&v, before] { v = before; }};
  };
  const Change changes[] = {
      text_change("a name", p.point_names[1], "A2"),
      text_change("a byte past the eighth of a long name", p.point_names[2], "基準点12345679"),
      text_change("a name grown by a blank", p.point_names[3], "3 "),
      text_change("a code", p.point_codes[1], "2CODE"),
      text_change("a code given to a point without one", p.point_codes[2], "1"),
      text_change("the end of a long code", p.point_codes[3], "9LONGER CODE TEXU"),
      number_change("X by its last bit", p.point_x, 1),
      number_change("Y by its last bit", p.point_y, 2),
      number_change("Z by its last bit", p.point_z, 3),
      count_change("the point count", p.point_count),
      short_change("a vertex's point", l.line_vertex_point[1]),
      short_change("a vertex's line type", l.line_vertex_type[2]),
      short_change("a vertex's layer", l.line_vertex_layer[2]),
      text_change("a vertex's name", l.line_vertex_name[2], "4"),
      text_change("a vertex's arc", l.line_vertex_arc[2], "ARD"),
      count_change("the vertex count", l.line_vertex_count),
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_TRUE(points_unsaved(b.k));
    c.undo();
    EXPECT_FALSE(points_unsaved(b.k));
  }
  // A change marked as saved is no longer one.
  p.point_x.set(1, 7);
  mark_points_saved(b.k);
  EXPECT_FALSE(points_unsaved(b.k));
}

}  // namespace
}  // namespace kal
