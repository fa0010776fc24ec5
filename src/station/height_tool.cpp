// The height tool: the height and the horizontal length of a point to be set out,
// worked out step by step on a slope or from a level, with the staff reading that the
// height needs while the levelling line is shown.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "station/setout.h"

namespace kal {

namespace {

// The tool's command line: a number and the command character after it; Enter hands the
// length back, Q leaves the program.
const Question kToolCommand{.label = "Tool=",
                            .topic = 50,
                            .prompt = prompt_plain_line,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Leaves,
                            .commands = {"Q"},
                            .commands_in_any_form = true};
// The numbers of the tool's commands. Enter keeps the ratio; at the heights it passes to
// the next way of giving the height; elsewhere it is 0. "Q" at the ratio or a height
// leaves the slope command with nothing changed.
const Question kSlopeRatio{.label = "ﾜﾘ=",
                           .topic = 55,
                           .prompt = prompt_plain_line,
                           .full_digits = true,
                           .enter = Question::Enter::Default,
                           .commands = {"Q"}};
const Question kToolHeightDifference{.label = "z=",
                                     .topic = 56,
                                     .prompt = prompt_plain_line,
                                     .full_digits = true,
                                     .enter = Question::Enter::Default,
                                     .commands = {"Q"}};
const Question kToolHeight{.label = "Z=",
                           .topic = 57,
                           .prompt = prompt_plain_line,
                           .full_digits = true,
                           .enter = Question::Enter::Default,
                           .commands = {"Q"}};
const Question kToolForesight{.label = "F.S=",
                              .topic = 58,
                              .prompt = prompt_plain_line,
                              .full_digits = true,
                              .enter = Question::Enter::Default,
                              .commands = {"Q"}};
const Question kToolInstrumentDifference{.label = "Iz=",
                                         .topic = 59,
                                         .prompt = prompt_plain_line,
                                         .full_digits = true,
                                         .enter = Question::Enter::Default,
                                         .commands = {"Q"}};
const Question kToolTargetHeight{.label = "f=",
                                 .topic = 61,
                                 .prompt = prompt_plain_line,
                                 .full_digits = true,
                                 .enter = Question::Enter::Default};
const Question kToolGrade{.label = "%=",
                          .topic = 52,
                          .prompt = prompt_plain_line,
                          .full_digits = true,
                          .enter = Question::Enter::Default};
const Question kToolLength{.label = "L=",
                           .topic = 53,
                           .prompt = prompt_plain_line,
                           .full_digits = true,
                           .enter = Question::Enter::Default};
const Question kToolSlopeDistance{.label = "S=",
                                  .topic = 51,
                                  .prompt = prompt_plain_line,
                                  .full_digits = true,
                                  .enter = Question::Enter::Default};
const Question kToolLevelForesight{.label = "FS=",
                                   .topic = 60,
                                   .prompt = prompt_plain_line,
                                   .full_digits = true,
                                   .enter = Question::Enter::Default};
const Question kToolLevelBacksight{.label = "BS=",
                                   .topic = 62,
                                   .prompt = prompt_plain_line,
                                   .full_digits = true,
                                   .enter = Question::Enter::Default};

// The platform's plain line input after the question's label: "label? ".
Answer plain_line(Kalvori& k, const Question& q) {
  return ask_labelled(k, q, [&] {
    show_help(k);
    k.pf.print(q.label);
  });
}

// The number answered, read in full precision as the set-out answers are (0.8 is 0.8, not
// the single-precision value a one-digit decimal reads as elsewhere); 0 for Enter.
double tool_value(const Answer& a) { return a.value_or(0); }

// The number answered; Enter is 0.
double plain_number(Kalvori& k, const Question& q) { return tool_value(plain_line(k, q)); }

}  // namespace

void show_height_status_line(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.color(3);
  if (w.levelling_status == -1) {
    const double fs = std::floor((w.instrument_line_height - w.cur_z) * 1000 + 0.5) / 1000;
    pf.print("IH=", round_coordinate(k, w.instrument_line_height), " FS=", fs,
             "  tp=", round_distance(k, w.setout_length - w.turning_point_length), nl);
  }
  pf.print("(Z=", round_height(k, w.cur_z), "  L=", round_distance(k, w.setout_length), ")", nl);
  pf.color(7);
}

void input_slope_ratio_and_height(Kalvori& k) {
  Work& w = k.work;
  double& ratio = w.slope_ratio;
  const double height_before = w.cur_z;
  const double ratio_before = ratio;
  // "Q": the ratio as it was, the height and the length unchanged.
  const auto leave = [&] { ratio = ratio_before; };
  for (;;) {
    const Answer r = ask_labelled(k, kSlopeRatio, [&] {
      k.pf.print("ﾜﾘ=", ratio);
      show_help(k);
    });
    if (r.leaves()) return leave();
    if (r.is_value()) ratio = tool_value(r);
    const Answer dz = plain_line(k, kToolHeightDifference);
    if (dz.leaves()) return leave();
    if (dz.is_value()) {
      const double d = tool_value(dz);
      w.setout_length = w.setout_length + std::fabs(d) * ratio;
      w.cur_z = w.cur_z + d;
      return;
    }
    const Answer z = plain_line(k, kToolHeight);
    if (z.leaves()) return leave();
    if (z.is_value()) {
      w.cur_z = tool_value(z);
      break;
    }
    const Answer fs = plain_line(k, kToolForesight);
    if (fs.leaves()) return leave();
    if (fs.is_value()) {
      w.cur_z = w.instrument_line_height - tool_value(fs);
      break;
    }
    const Answer iz = plain_line(k, kToolInstrumentDifference);
    if (iz.leaves()) return leave();
    if (iz.is_value()) {
      const double i = tool_value(iz);
      w.cur_z = plain_number(k, kToolTargetHeight);
      w.cur_z = w.instrument_line_height + i - w.cur_z;
      break;
    }
  }
  w.setout_length = w.setout_length + std::fabs(height_before - w.cur_z) * ratio;
}

void height_tool(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    show_height_status_line(k);
    w.setout_command.clear();
    const int row = pf.screen.cursor_row();
    pf.locate(30, row);
    pf.print("[[+,-,A],W,%,R,Z,H/T,F,Q]");
    pf.locate(0, row);
    const Answer a = plain_line(k, kToolCommand);
    if (a.is_command("")) break;
    // Neither a number nor a command: told and asked again, never read as its first digits.
    const SetoutAnswer answer = read_setout_answer(a.word());
    if (answer.refusal) {
      pf.print(answer.refusal, nl);
      continue;
    }
    const double value = answer.value;
    w.setout_turn_angle = value;
    w.instrument_height = value;
    const char c = answer.mark;
    w.setout_command = Sjis(1, c);
    switch (c) {
      case '+':
        w.cur_z = w.cur_z + value;
        break;
      case '-':
        w.cur_z = w.cur_z - value;
        break;
      case 'Q':
        repeat_last_program(k);
      case 'H':
        w.levelling_status = -w.levelling_status;
        break;
      case 'W':
        input_slope_ratio_and_height(k);
        break;
      case '%':
      case '/': {
        const double g = plain_number(k, kToolGrade);
        const double l = plain_number(k, kToolLength);
        w.cur_z = w.cur_z + std::fabs(l) * g / 100;
        w.setout_length = w.setout_length + l;
        break;
      }
      case 'A': {
        const double s = plain_number(k, kToolSlopeDistance);
        const double a = dms_to_degrees(value);
        w.setout_length = w.setout_length + s * cos_degrees(a);
        w.cur_z = w.cur_z + std::fabs(s) * sin_degrees(a);
        break;
      }
      case 'Z': {
        // "Q": the height and the length as they were.
        const Answer z = plain_line(k, kToolHeight);
        if (z.leaves()) break;
        w.setout_length = 0;
        w.cur_z = tool_value(z);
        if (w.cur_z == 0) {
          // 0 takes the height of a point; with none taken (Enter) the height typed stands.
          get_point_by_number(k);
          w.cur_z = pick_ended(k) ? 0 : w.found_z;
        }
        w.setout_start_z = w.cur_z;
        break;
      }
      case 'R':
        w.setout_length = 0;
        w.cur_z = w.setout_start_z;
        break;
      case 'T':
        w.turning_point_length = w.setout_length;
        break;
      case 'F': {
        w.instrument_line_height = w.instrument_line_height - plain_number(k, kToolLevelForesight);
        pf.print("Z=", round_height(k, w.instrument_line_height), nl);
        w.instrument_line_height = w.instrument_line_height + plain_number(k, kToolLevelBacksight);
        break;
      }
      default:
        w.setout_length = w.setout_length + value;
        break;
    }
  }
  w.instrument_height = w.setout_length;
  w.setout_start_z = w.cur_z;
  print_label_and_length(k);
}

}  // namespace kal
