#include "points/target_height.h"

#include "console/prompt.h"
#include "frame/numeric.h"

namespace kal {

void ask_target_height(Kalvori& k) {
  Work& w = k.work;
  if (!(w.field_book_data_type == 0 && w.instrument_height != 0 && !w.vertical_answer.empty())) return;
  k.pf.print("f=", round_height(k, w.target_height));
  w.help_topic = 11;
  prompt_text(k);
  if (w.input_text != "-" && !w.input_text.empty()) w.target_height = w.input_value;
}

}  // namespace kal
