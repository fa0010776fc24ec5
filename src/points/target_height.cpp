#include "points/target_height.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/record_tables.h"
#include "points/point_input.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// The target height: Enter or "-" keeps f, a number replaces it; a word is asked again.
const Question kTargetHeight{
    .label = "f=", .topic = 11, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"-"}};

// Whether a typed height goes whole into the sight record's target-height field; one that
// does not is named and refused.
bool height_fits_record(Kalvori& k, const Answer& a) {
  const LayoutField& field = records::kBookObservation["目標高"];
  if (!a.is_value() || record_field_fits(a.value, static_cast<int>(field.width - field.decimals - 1)))
    return true;
  k.pf.color(2);
  k.pf.print(FieldMisfit{&field, sjis_trim(a.name()), Misfit::TooLong}.message(), nl);
  k.pf.color(7);
  play_sound(k, "chord.wav");
  return false;
}

}  // namespace

bool ask_target_height(Kalvori& k, bool recorded) {
  Work& w = k.work;
  if (!(w.field_book_data_type == 0 && w.instrument_height != 0 && !w.vertical_answer.empty())) return false;
  Answer a = ask(k, kTargetHeight, round_height(k, w.target_height));
  while (recorded && !height_fits_record(k, a)) a = ask(k, kTargetHeight, round_height(k, w.target_height));
  if (a.is_value()) w.target_height = a.value;
  return a.is_command("-");
}

bool observation_recorded(const Kalvori& k) {
  const Work& w = k.work;
  return w.recorded_traverse_kind != 0 || (w.ZJ == 1 && w.station_radial_flag == 1);
}

}  // namespace kal
