#include "points/auto_names.h"

#include "console/prompt.h"
#include "platform/number_text.h"
#include "points/point_browser.h"
#include "points/point_lookup.h"

namespace kal {

void next_point_name(Kalvori& k) {
  Work& w = k.work;
  Sjis digits = mid(number_to_string(w.name_number + 1), 2);
  w.input_text = w.name_prefix + left(digits, 8);
}

void ask_start_number(Kalvori& k) {
  Work& w = k.work;
  recount_points(k);
  double first_free = k.points.point_count + 1;
  k.pf.print("登録開始[L] No. ", first_free);
  w.help_topic = 255;
  prompt_text(k);
  w.point_index = w.input_value;
  if (w.point_index == 0) w.point_index = first_free;
  if (sjis_upper(w.input_text) == "L") {
    // The browser starts at the first free number; the point taken there is the start.
    w.direction_angle = first_free;
    browse_points_from(k);
    w.point_index = w.direction_angle;
  }
}

}  // namespace kal
