#include "points/target_height.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/numeric.h"
#include "points/point_input.h"

namespace kal {

namespace {

// The target height: Enter or "-" keeps f, a number replaces it; a word is asked again.
const Question kTargetHeight{
    .label = "f=", .topic = 11, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"-"}};

}  // namespace

bool ask_target_height(Kalvori& k) {
  Work& w = k.work;
  if (!(w.field_book_data_type == 0 && w.instrument_height != 0 && !w.vertical_answer.empty())) return false;
  const Answer a = ask(k, kTargetHeight, round_height(k, w.target_height));
  if (a.is_value()) w.target_height = a.value;
  return a.is_command("-");
}

}  // namespace kal
