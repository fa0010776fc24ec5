#include "points/duplicates.h"

#include "console/prompt.h"
#include "points/point_delete.h"

namespace kal {

[[noreturn]] void edit_duplicate_points(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  pf.print("1:同点削除  2:同名変更  3:１＋２ ");
  w.help_topic = 260;
  prompt_number(k);
  const double v = w.input_value;
  w.selection_last = 0;
  for (double i = 1; i <= p.point_count; ++i) {
    for (double j = i + 1; j <= p.point_count; ++j) {
      if (p.point_names.at(i) != p.point_names.at(j)) continue;
      if (v >= 2) {
        p.point_names.at(j) = "*" + p.point_names.at(j);
        pf.print(p.point_names.at(j), ",");
      }
      if (v != 2 && p.point_x.at(i) == p.point_x.at(j) && p.point_y.at(i) == p.point_y.at(j) &&
          p.point_z.at(i) == p.point_z.at(j) && p.point_codes.at(j) != "NULL") {
        p.point_codes.at(j) = "NULL";
        w.selection_last += 1;
        pf.print(p.point_names.at(i), ",");
      }
    }
  }
  compact_point_table(k);
}

}  // namespace kal
