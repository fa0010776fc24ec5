#include "points/simple_input.h"

#include "console/prompt.h"
#include "points/auto_names.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"

namespace kal {

[[noreturn]] void simple_point_input(Kalvori& k) {
  Work& w = k.work;
  Settings& s = k.settings;
  // The main menu gives ZD and ZE back should the input be left another way.
  w.restore_modes_flag = 1;
  w.kept_zd = s.ZD;
  w.kept_ze = s.ZE;
  s.ZD = 3;
  s.ZE = 0;
  w.current_line_type = 9;
  w.selection_last = -1;
  k.pf.print(" Z 入力なし[Y,N]Y");
  w.help_topic = 17;
  prompt_text(k);
  if (w.input_text == "N") s.ZE = 3;
  for (;;) {
    w.cur_z = 0;
    get_point_by_coordinates(k);
    if (w.input_raw == "%") break;
    next_point_name(k);
    register_point(k);
    w.reg_start_no += 1;
  }
  w.restore_modes_flag = 0;
  s.ZD = w.kept_zd;
  s.ZE = w.kept_ze;
  point_input_menu(k);
}

}  // namespace kal
