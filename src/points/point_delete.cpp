#include "points/point_delete.h"

#include <algorithm>
#include <vector>

#include "area/lot_file.h"
#include "drawing/line_editor.h"
#include "frame/frame.h"
#include "points/point_links.h"
#include "points/point_list.h"

namespace kal {

void mark_point_for_deletion(Kalvori& k, double i) {
  PointTable& p = k.points;
  set_point_code(k, i, "NULL");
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
  // Only the slots in use are looked at: an empty table stays empty (a free slot past the
  // count is no point to keep).
  const double last = std::max(static_cast<double>(p.point_count), 0.0);
  std::vector<double> new_number(static_cast<std::size_t>(last) + 1, 0);
  double kept = 0;
  for (double d = 1; d <= last; ++d) {
    if (marked_for_deletion(k, d)) continue;
    kept += 1;
    new_number[static_cast<std::size_t>(d)] = kept;
  }
  // The connection vertices, the route's points and the parcel records follow their
  // points down the table.
  close_up_points(k, new_number);
  p.deletion_marks.clear();
  play_sound(k, "recycle.wav");
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
