#include "points/target_height.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/numeric.h"
#include "points/point_input.h"

namespace kal {

// The target height: Enter or "-" keeps f; an answer with no number (a letter typed for
// a digit) keeps f and is asked again.
const Question kTargetHeight{
    .label = "f=", .topic = 11, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"-"}};

void ask_target_height(Kalvori& k) {
  Work& w = k.work;
  if (!(w.field_book_data_type == 0 && w.instrument_height != 0 && !w.vertical_answer.empty())) return;
  if (ask(k, kTargetHeight, round_height(k, w.target_height)).is_value()) w.target_height = w.input_value;
}

}  // namespace kal
