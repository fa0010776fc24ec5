#include "points/target_height.h"

#include "console/prompt.h"
#include "frame/numeric.h"
#include "points/point_input.h"

namespace kal {

void ask_target_height(Kalvori& k) {
  Work& w = k.work;
  if (!(w.field_book_data_type == 0 && w.instrument_height != 0 && !w.vertical_answer.empty())) return;
  // An answer with no number (a letter typed for a digit) keeps f and is asked again.
  ask_until_taken(
      k,
      [&] {
        k.pf.print("f=", round_height(k, w.target_height));
        w.help_topic = 11;
        prompt_text(k);
      },
      [&]() -> const char* {
        return w.input_text != "-" && answer_holds_no_number(k) ? " 数値ではありません" : nullptr;
      });
  if (w.input_text != "-" && !w.input_text.empty()) w.target_height = w.input_value;
}

}  // namespace kal
