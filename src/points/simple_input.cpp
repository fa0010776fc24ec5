#include "points/simple_input.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/program_state.h"
#include "points/auto_names.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"

namespace kal {

// Whether the points are entered without heights: N asks Z too; anything else is yes.
const Question kNoHeights{.label = " Z 入力なし[Y,N]Y",
                          .topic = 17,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default,
                          .commands = {"Y", "N"}};

[[noreturn]] void simple_point_input(Kalvori& k) {
  Work& w = k.work;
  Settings& s = k.settings;
  // Held while the input runs, and given back however it is left.
  hold_setting(k, &Settings::ZD, 3);
  hold_setting(k, &Settings::ZE, 0);
  w.current_line_type = 9;
  w.selection_last = -1;
  ask(k, kNoHeights);
  if (w.input_text == "N") s.ZE = 3;
  for (;;) {
    w.cur_z = 0;
    get_point_by_coordinates(k);
    if (pick_ended(k)) break;
    next_point_name(k);
    register_point(k);
    w.reg_start_no += 1;
  }
  give_back_setting(k, &Settings::ZD);
  give_back_setting(k, &Settings::ZE);
  point_input_menu(k);
}

}  // namespace kal
