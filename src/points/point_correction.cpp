#include "points/point_correction.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"
#include "points/point_input.h"
#include "points/point_links.h"
#include "points/point_lookup.h"
#include "results/results.h"

namespace kal {

namespace {

// A coordinate of the corrected point, shown with its value: Enter keeps it, and an
// answer with no number (a letter typed for a digit) or one no coordinate may hold is
// asked again.
const Question kCorrectedX{.label = " X= ",
                           .topic = 106,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Default,
                           .below_low = " 座標が大きすぎます",
                           .above_high = " 座標が大きすぎます"};
const Question kCorrectedY{.label = " Y= ",
                           .topic = 107,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Default,
                           .below_low = " 座標が大きすぎます",
                           .above_high = " 座標が大きすぎます"};
const Question kCorrectedZ{.label = " Z= ",
                           .topic = 108,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Default,
                           .below_low = " 座標が大きすぎます",
                           .above_high = " 座標が大きすぎます"};

// A figure the job's file could not hold is named with the point's `name` and asked again.
// True when a value was typed.
bool correct_coordinate(Kalvori& k, const Question& q, const Sjis& name, int axis, double shown,
                        double& value) {
  Answer answered = ask(k, q, shown);
  while (refuse_typed_figure(k, name, axis, answered)) answered = ask(k, q, shown);
  if (answered.is_value()) value = answered.value;
  return answered.is_value();
}

// A point entered by the correction at the free number after the last point is the job's
// at once, as one entered by the point input is: counted, so that the lists, the status
// line and a save see it. `changed`: some answer of the pass changed the slot.
void count_corrected_point(Kalvori& k, double n, bool changed) {
  PointTable& p = k.points;
  if (n <= p.point_count || !(changed || point_slot_used(k, n))) return;
  mark_point_stored(k, n);
  set_point_count(k, n);
}

// What is corrected: Enter takes the whole point (1) and is asked again next time.
const Question kCorrectionKind{.label = " 訂正  1:全部  2:点名  3:名XYZ  4:ﾏｰｸ,ｺｰﾄﾞ 1",
                               .topic = 339,
                               .prompt = prompt_number,
                               .low = 1,
                               .high = 4,
                               .enter = Question::Enter::Default,
                               .below_low = " 1-4 の番号です",
                               .above_high = " 1-4 の番号です"};
// The point corrected (Enter: the one after the last); its name (Enter keeps it); its
// mark and code (Enter keeps each).
const Question kCorrectedNumber{.label = " ｲﾝ NO. ",
                                .topic = 109,
                                .prompt = prompt_point,
                                .takes = Question::Takes::Text,
                                .enter = Question::Enter::Default,
                                .commands = {"M", "J", "Q"}};
const Question kCorrectedName{.label = " ﾃﾝﾒｲ= ",
                              .topic = 110,
                              .prompt = prompt_text,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default};
const Question kCorrectedMark{.label = " マークNO= ",
                              .topic = 337,
                              .prompt = prompt_text,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default};
const Question kCorrectedCode{.label = " コード= ",
                              .topic = 338,
                              .prompt = prompt_text,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default};

}  // namespace

void correct_point(Kalvori& k) {
  Work& w = k.work;
  double& correction_kind = w.plot_names_flag;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  // The point corrected last was the last of the table: there is none to propose after it.
  if (w.cur_y + 1 > p.point_capacity) end_computation_at_full_table(k);
  if (correction_kind == 0) {
    pf.print(nl);
    if (const Answer answered = ask(k, kCorrectionKind); answered.is_value())
      correction_kind = answered.value;
  }
  const double kind = correction_kind;
  pf.color(5);
  pf.print(p.point_names.at(w.cur_y + 1), "   ");
  pf.color(7);
  w.work_text_g = sjis_trim(number_to_string(w.cur_y + 1));
  const Answer number =
      ask_labelled(k, kCorrectedNumber, [&] { pf.print(kCorrectedNumber.label, w.work_text_g); });
  find_point_or_free_number(k, number.word().empty() ? w.work_text_g : number.word());
  // A name no point has corrects no point: the number is asked again.
  if (w.lookup_failed == w.tiny_value) return;
  const double n = w.cur_y;
  w.direction_angle = n;
  // Whether an answer of this pass changed the point.
  bool changed = false;

  if (kind != 4) {
    // A name the job's file could not hold is asked again.
    Answer corrected_name_answer;
    do
      corrected_name_answer = ask_labelled(
          k, kCorrectedName, [&] { pf.print(" NO.", n, kCorrectedName.label, p.point_names.at(n)); });
    while (refuse_typed_name(k, corrected_name_answer.word()));
    if (!corrected_name_answer.word().empty()) {
      // The lines and route points drawn to the point stay on it under its new name.
      rename_point(k, n, corrected_name_answer.word());
      changed = true;
    }
    if (kind == 2) {
      count_corrected_point(k, n, changed);
      play_sound(k, "ding.wav");
      return;
    }
    double x = p.point_x.at(n), y = p.point_y.at(n), z = p.point_z.at(n);
    changed |= correct_coordinate(k, kCorrectedX, p.point_names.at(n), 0, round_coordinate(k, x), x);
    set_point_coordinates(k, n, x, y);
    changed |= correct_coordinate(k, kCorrectedY, p.point_names.at(n), 1, round_coordinate(k, y), y);
    set_point_coordinates(k, n, x, y);
    changed |= correct_coordinate(k, kCorrectedZ, p.point_names.at(n), 2, round_height(k, z), z);
    set_point_height(k, n, z);
    if (kind == 3) {
      count_corrected_point(k, n, changed);
      play_sound(k, "ding.wav");
      return;
    }
  }

  const Sjis& stored_code = p.point_codes.at(n);
  // The code as the prompts show it: none is "90", and a mark that is no digit (a letter,
  // a sign, a double-byte character) shows as 8. It is stored only when an answer
  // changes it: Enter at both prompts keeps the stored code as it is.
  // The code is taken apart by whole characters (a code beginning with a double-byte
  // character has that character whole as its first).
  CodeParts code = code_parts(stored_code.empty() ? Sjis("90") : stored_code);
  if (code.mark.size() > 1 || (code.mark.size() == 1 && static_cast<unsigned char>(code.mark[0]) > '9'))
    code.mark = "8";
  code.proper = left_whole_chars(code.proper, 99);
  bool typed = false;
  pf.locate(34, -1);
  pf.print("[0,1,2,3,4,5,6,7,8,9]");
  pf.locate(0, -1);
  const Answer corrected_mark_answer =
      ask_labelled(k, kCorrectedMark, [&] { pf.print(kCorrectedMark.label, code.mark); });
  // The answer goes in as the mark; what it holds past its first character comes before
  // the code proper, which the code question then shows and a typed code replaces.
  if (!corrected_mark_answer.word().empty()) {
    code = code_parts(code.head + corrected_mark_answer.word() + code.proper);
    typed = true;
  }
  const Answer corrected_code_answer =
      ask_labelled(k, kCorrectedCode, [&] { pf.print(kCorrectedCode.label, code.proper); });
  if (!corrected_code_answer.word().empty()) {
    code.proper = corrected_code_answer.word();
    typed = true;
  }
  if (typed) set_point_code(k, n, code.head + code.mark + code.proper);
  count_corrected_point(k, n, typed || changed);
  play_sound(k, "ding.wav");
}

}  // namespace kal
