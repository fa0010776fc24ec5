// The unsaved-changes check: after a save or a load marks the job, any field of a point
// or of a connection-line vertex changed since is noticed, and undoing the change makes
// the job unchanged again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "drawing/line_file.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_table.h"
#include "route/route_tables.h"

namespace kal {
namespace {

TEST(UnsavedChanges, EveryFieldChangedSinceTheMarkIsNoticed) {
  test::JobProgram b;
  PointTable& p = b.k.points;
  LineStore& l = b.k.lines;
  b.set_point(1, "A1", 100.125, 200.5, 10, "1CODE");
  b.set_point(2, "基準点12345678", -5.5, 0.0001, 0, "");
  b.set_point(3, "3", 1e6, -1e6, 2.25, "9LONGER CODE TEXT");
  TableWrites::count(p.point_count, 3);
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
  // A name changes through the table's rename (the lines on the point follow it, and
  // follow it back).
  auto name_change = [&b](const char* what, long i, Sjis to) {
    Sjis before = b.k.points.point_names[i];
    return Change{what, [&b, i, to] { rename_point(b.k, static_cast<double>(i), to); },
                  [&b, i, before] { rename_point(b.k, static_cast<double>(i), before); }};
  };
  auto number_change = [](const char* what, CoordinateTable& t, long i) {
    double before = t[i];
    return Change{what, [&t, i] { CoordinateWrites::set(t, i, std::nextafter(t[i], 1e300)); },
                  [&t, i, before] { CoordinateWrites::set(t, i, before); }};
  };
  auto point_count_change = [](const char* what, PointCount& n) {
    const double before = n;
    return Change{what, [&n] { TableWrites::count(n, n - 1); },
                  [&n, before] { TableWrites::count(n, before); }};
  };
  // A vertex's field through the store's road for it.
  using ShortRoad = void (*)(LineStore&, double, std::int16_t, VertexLoc);
  using TextRoad = void (*)(LineStore&, double, std::string_view, VertexLoc);
  auto short_change = [&l](const char* what, ShortRoad set, std::int16_t before, long v) {
    return Change{what, [&l, set, before, v] { set(l, v, static_cast<std::int16_t>(before + 1), {}); },
                  [&l, set, before, v] { set(l, v, before, {}); }};
  };
  auto vertex_text_change = [&l](const char* what, TextRoad set, Sjis before, long v, Sjis to) {
    return Change{what, [&l, set, to, v] { set(l, v, to, {}); },
                  [&l, set, before, v] { set(l, v, before, {}); }};
  };
  auto vertex_count_change = [&l](const char* what) {
    const double before = l.line_vertex_count;
    return Change{what, [&l, before] { set_vertex_count(l, before - 1); },
                  [&l, before] { set_vertex_count(l, before); }};
  };
  const Change changes[] = {
      name_change("a name", 1, "A2"),
      name_change("a byte past the eighth of a long name", 2, "基準点12345679"),
      name_change("a name grown by a blank", 3, "3 "),
      text_change("a code", TableWrites::codes(p.point_codes)[1], "2CODE"),
      text_change("a code given to a point without one", TableWrites::codes(p.point_codes)[2], "1"),
      text_change("the end of a long code", TableWrites::codes(p.point_codes)[3], "9LONGER CODE TEXU"),
      number_change("X by its last bit", p.point_x, 1),
      number_change("Y by its last bit", p.point_y, 2),
      number_change("Z by its last bit", p.point_z, 3),
      point_count_change("the point count", p.point_count),
      short_change("a vertex's point", set_vertex_point, l.line_vertex_point[1], 1),
      short_change("a vertex's line type", set_vertex_type, l.line_vertex_type[2], 2),
      short_change("a vertex's layer", set_vertex_layer, l.line_vertex_layer[2], 2),
      vertex_text_change("a vertex's name", set_vertex_name, l.line_vertex_name[2], 2, "4"),
      vertex_text_change("a vertex's arc", set_vertex_arc, l.line_vertex_arc[2], 2, "ARD"),
      vertex_count_change("the vertex count"),
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_TRUE(points_unsaved(b.k));
    c.undo();
    EXPECT_FALSE(points_unsaved(b.k));
  }
  // A change marked as saved is no longer one.
  CoordinateWrites::set(p.point_x, 1, 7);
  mark_points_saved(b.k);
  EXPECT_FALSE(points_unsaved(b.k));
}

// The route and the vertical alignment as a save writes them: a value changed within the
// records is noticed and undoing it is not; the labels, values past the records, and
// tables that hold no route point and no change point are nothing to lose.
TEST(UnsavedChanges, RouteAndAlignmentValuesChangedSinceTheMarkAreNoticed) {
  test::JobProgram b;
  RouteTables& r = b.k.route;
  EXPECT_FALSE(route_tables_unsaved(b.k));
  // A header as the series menu sets it, with no route: still nothing to lose.
  set_route_value(r, 1, 20);
  set_route_value(r, 2, 1);
  set_route_value(r, 4, 1000);
  EXPECT_FALSE(route_tables_unsaved(b.k));
  // Start point 1, an IP at point 2 with R 100, the end at point 3 (R 9999); change
  // points (0, 10), (100, 12, 40), (200, 8, end).
  const double route[] = {1, 2, 100, 0, 0, 3, 9999};
  for (long s = 0; s < 7; ++s) set_route_value(r, 5 + s, route[s]);
  const double alignment[] = {0, 10, 0, 100, 12, 40, 200, 8, 9999};
  for (long s = 0; s < 9; ++s) set_alignment_value(r, s, alignment[s]);
  EXPECT_TRUE(route_tables_unsaved(b.k));
  mark_route_tables_saved(b.k);
  ASSERT_FALSE(route_tables_unsaved(b.k));

  struct Change {
    const char* what;
    bool route;  // route_data, else vertical_alignment
    long slot;
    double to;
    bool noticed;
  };
  const Change changes[] = {
      {"the start chainage", true, 0, 500, true},
      {"the interval", true, 1, 25, true},
      {"the start point", true, 5, 3, true},
      {"a radius by its last bit", true, 7, std::nextafter(100.0, 200.0), true},
      {"the end point", true, 10, 2, true},
      {"a slot past the end record", true, 20, 7, false},
      {"a change point's chainage", false, 3, 110, true},
      {"a curve length", false, 5, 0, true},
      {"a height by its last bit", false, 7, std::nextafter(8.0, 9.0), true},
      {"a slot past the last change point", false, 12, 5, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const auto set = [&](double v) {
      if (c.route) set_route_value(r, c.slot, v);
      else set_alignment_value(r, c.slot, v);
    };
    const double before = (c.route ? r.route_data : r.vertical_alignment)[c.slot];
    set(c.to);
    EXPECT_EQ(route_tables_unsaved(b.k), c.noticed);
    set(before);
    EXPECT_FALSE(route_tables_unsaved(b.k));
  }
  set_route_label(r, 6, "$ P1        IP.1      IA= 30.0000");
  EXPECT_FALSE(route_tables_unsaved(b.k));
  // The alignment cleared with a route left is a change; both cleared leave nothing.
  empty_vertical_alignment(r, 999);
  EXPECT_TRUE(route_tables_unsaved(b.k));
  empty_route_data(r, 999);
  EXPECT_FALSE(route_tables_unsaved(b.k));
}

}  // namespace
}  // namespace kal
