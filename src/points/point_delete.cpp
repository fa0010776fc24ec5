#include "points/point_delete.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "drawing/line_editor.h"
#include "frame/frame.h"
#include "points/point_list.h"

namespace kal {

void mark_point_for_deletion(Kalvori& k, double i) {
  PointTable& p = k.points;
  p.point_codes.at(i) = "NULL";
  const std::size_t slot = static_cast<std::size_t>(i);
  if (p.deletion_marks.size() <= slot) p.deletion_marks.resize(slot + 1, 0);
  p.deletion_marks[slot] = 1;
}

bool marked_for_deletion(const Kalvori& k, double i) {
  const PointTable& p = k.points;
  if (i < 0) return false;
  const std::size_t slot = static_cast<std::size_t>(i);
  return slot < p.deletion_marks.size() && p.deletion_marks[slot] && p.point_codes.at(i) == "NULL";
}

namespace {

// The connection vertices follow their points down the table, so that every segment
// stays on the point it was drawn to (the store otherwise links a vertex again by its
// name, and of two points of one name that is the first). A vertex at a removed point
// goes with the kept point of the same name and coordinates, the one a duplicate edit
// kept in its place; without one it keeps its number, its segments being cut. Runs
// before the points move: `kept` holds the new number of each slot, 0 for a removed one.
void renumber_vertices(Kalvori& k, const std::vector<double>& kept) {
  LineStore& l = k.lines;
  const PointTable& p = k.points;
  const long count = static_cast<long>(l.line_vertex_count);
  using Place = std::tuple<Sjis, double, double, double>;
  auto place = [&p](double n) {
    return Place{p.point_names.at(n), p.point_x.at(n), p.point_y.at(n), p.point_z.at(n)};
  };
  std::map<Place, double> kept_at;
  bool places_made = false;
  for (long v = 1; v <= count; ++v) {
    const long d = l.line_vertex_point[v];
    if (d < 1 || d >= static_cast<long>(kept.size())) continue;
    double to = kept[static_cast<std::size_t>(d)];
    if (to == 0) {
      if (!places_made) {
        for (std::size_t s = kept.size() - 1; s >= 1; --s)  // the lowest of a place wins
          if (kept[s] != 0) kept_at[place(static_cast<double>(s))] = kept[s];
        places_made = true;
      }
      auto it = kept_at.find(place(static_cast<double>(d)));
      if (it == kept_at.end()) continue;
      to = it->second;
    }
    l.line_vertex_point[v] = static_cast<std::int16_t>(to);
  }
}

}  // namespace

[[noreturn]] void delete_selected_points(Kalvori& k) {
  Work& w = k.work;
  // The rule and action of the line editor's change at selected points (named
  // station_height and back_direction where the point store hands them over).
  double& segment_rule = k.drawing.line_change_rule;
  double& segment_action = k.drawing.line_change_action;
  PointTable& p = k.points;
  prompt_point_list(k);
  if (w.selection_last < 0) go_to(Entry::RepeatLastProgram);
  for (double e = w.selection_pos; e <= w.selection_last; ++e)
    mark_point_for_deletion(k, p.point_selection.at(e));
  segment_rule = 2;    // either end of a segment listed
  segment_action = 6;  // the segment gets line type 9
  change_lines_at_selected_points(k);
  compact_point_table(k);
}

[[noreturn]] void compact_point_table(Kalvori& k) {
  PointTable& p = k.points;
  // Only the points this deletion or duplicate edit marked go: a point whose own code
  // text is "NULL" (typed, or read from a file) stays, with its lines.
  const double last = std::max(p.point_count, 1.0);
  std::vector<double> new_number(static_cast<std::size_t>(last) + 1, 0);
  double kept = 0;
  bool moved = false;
  for (double d = 1; d <= last; ++d) {
    if (marked_for_deletion(k, d)) continue;
    kept += 1;
    new_number[static_cast<std::size_t>(d)] = kept;
    moved = moved || kept != d;
  }
  if (moved) renumber_vertices(k, new_number);
  kept = 0;
  double d = 1;
  do {  // slot 1 is visited even when the table is empty
    if (!marked_for_deletion(k, d)) {
      kept += 1;
      if (kept != d) {
        p.point_names.at(kept) = p.point_names.at(d);
        set_point_xyz(k, kept, p.point_x.at(d), p.point_y.at(d), p.point_z.at(d));
        p.point_codes.at(kept) = p.point_codes.at(d);
        if (static_cast<std::size_t>(d) < p.point_stored.size())
          p.point_stored[static_cast<std::size_t>(kept)] = p.point_stored[static_cast<std::size_t>(d)];
      }
    }
    d += 1;
  } while (d <= p.point_count);
  for (double s = kept + 1; s < d; ++s) empty_point_slot(k, s);
  p.point_count = kept;
  p.deletion_marks.clear();
  play_sound(k, "recycle.wav");
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
