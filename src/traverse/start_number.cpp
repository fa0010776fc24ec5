// The registration start number: the first point number of a series of points stored
// without asking for each one.
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "points/point_browser.h"
#include "points/point_lookup.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// The first number of the points to store: Enter takes the one shown, L picks it from the
// table, N stores none.
const Question kStartPointNumber{.label = "始点登録[L,N] No. ",
                                 .topic = 21,
                                 .prompt = prompt_text,
                                 .enter = Question::Enter::Default,
                                 .commands = {"L", "N"}};

}  // namespace

void ask_start_point_number(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  const double capacity = k.points.point_capacity;
  double& proposed = w.work_x;
  if (k.settings.ZD != 1) {
    for (;;) {
      proposed = w.next_point_no;
      w.reg_start_no = w.next_point_no;
      const Answer a = ask(k, kStartPointNumber, w.next_point_no);
      const Sjis command = a.kind == Answer::Kind::Command ? a.command : Sjis();  // L or N
      if (command == "N") go_to(Entry::RepeatLastProgram);
      if (command == "L") {
        const double kept_direction = w.direction_angle;
        browse_points(k);
        w.reg_start_no = w.direction_angle;
        w.direction_angle = kept_direction;
      } else if (!a.is_value()) {
        // The number shown: the points already there are not replaced without a word.
        if (may_replace_points(k, w.reg_start_no)) break;
        continue;
      } else {
        w.reg_start_no = a.value;
      }
      // The points are stored from this number on: it must be a number of the table, none
      // past the next free one (the numbers between would be points at 0, 0), and one
      // over the job's points only with the user's word.
      if (w.reg_start_no >= 1 && w.reg_start_no <= capacity &&
          w.reg_start_no == float_floor(w.reg_start_no)) {
        if (refuse_number_past_table(k, w.reg_start_no)) continue;
        if (!may_replace_points(k, w.reg_start_no)) continue;
        break;
      }
      k.pf.print("点番が許容範囲を超えています", nl);
      play_sound(k, "chord.wav");
    }
  }
  t.start_no_point_count = k.points.point_count;
  t.discard_from_no = w.reg_start_no;
}

}  // namespace kal
