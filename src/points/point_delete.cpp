#include "points/point_delete.h"

#include "drawing/line_editor.h"
#include "frame/frame.h"
#include "points/point_list.h"

namespace kal {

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
    p.point_codes.at(p.point_selection.at(e)) = "NULL";
  segment_rule = 2;    // either end of a segment listed
  segment_action = 6;  // the segment gets line type 9
  change_lines_at_selected_points(k);
  compact_point_table(k);
}

[[noreturn]] void compact_point_table(Kalvori& k) {
  PointTable& p = k.points;
  double kept = 0;
  double d = 1;
  do {  // slot 1 is visited even when the table is empty
    if (p.point_codes.at(d) != "NULL") {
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
  play_sound(k, "recycle.wav");
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
