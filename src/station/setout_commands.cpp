// The set-out command interpreter: an answer at a length or offset prompt is either a
// length (the caller registers a point there) or a short command carried out here.
#include <cctype>
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_file.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "station/point_conversion.h"
#include "station/rod_readings.h"
#include "station/setout.h"
#include "station/stake_out.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

// The set-out answer: a length, a command, or a length with its command character
// ("10.2S", "45A"), which the command interpreter reads and refuses.
const Question kSetoutCommand{.label = "W=",
                              .topic = 187,
                              .prompt = prompt_coordinate_value,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default,
                              .commands = {"P", "*", "/", "+", "-", "=", "K", "Q"},
                              .commands_in_any_form = true};
// How many of the parts the reference length is divided into the set-out length takes.
// Enter leaves the division with no length, as no part of the length was given.
const Question kDivisionParts{.label = "ﾌﾞﾝﾉ ",
                              .topic = 48,
                              .prompt = prompt_plain_line,
                              .full_digits = true,
                              .enter = Question::Enter::Leaves};

// The book's line of a set-out length: its label ("L=", "W=") and the length.
const BookForm kLabelAndLength{"測設 長さ", "  &&#######.###", {{"記号", FieldKind::Text}, {"長さ"}}};

// The new backsight from the occupied point ("B" and "H").
void backsight_again(Kalvori& k) { set_up_backsight(k); }

void half_angle_command(Kalvori& k) {
  Work& w = k.work;
  double& horizontal_angle = w.sheet_origin_x;
  const double d0 = w.direction_angle;
  const double kept_angle = horizontal_angle;
  k.pf.print("H/2 ");
  backsight_again(k);
  horizontal_angle = w.direction_angle - d0;
  normalize_horizontal_angle(k);
  const double half = dms_to_degrees(horizontal_angle) / 2;
  k.pf.print("H/2=", traverse_detail::angle_text_of(k, half), nl);
  w.direction_angle = d0 + half;
  horizontal_angle = kept_angle;
}

// The length of "V": half the reference length, or the parts of it asked for. False when
// Enter left the question with no length.
bool divide_reference_length(Kalvori& k) {
  Work& w = k.work;
  double& distance = w.instrument_height;
  if (w.setout_turn_angle == 0) {
    distance = w.work_u / 2;
  } else {
    const double n = w.setout_turn_angle;
    const Answer parts = ask_labelled(k, kDivisionParts, [&] {
      k.pf.print(n, "ﾌﾞﾝﾉ ");
      show_help(k);
    });
    if (parts.leaves()) return false;
    w.setout_turn_angle = parts.value;
    distance = w.work_u / n * w.setout_turn_angle;
  }
  k.pf.print("L=", distance, nl);
  return true;
}

void take_target_and_stake_out(Kalvori& k, const char* title, double mode) {
  Work& w = k.work;
  k.pf.print(title, nl);
  get_point_by_number(k);
  w.stake_out_mode = mode;
  stake_out_point(k);
}

void intersect_with_sight(Kalvori& k) {
  Work& w = k.work;
  k.pf.print("ｺｳｶｲ", nl);
  input_target_height(k);
  intersect_sight_rays(k);
  if (!w.work_text_d.empty()) register_point(k);
}

}  // namespace

void begin_setout_commands(Kalvori& k) {
  Work& w = k.work;
  w.setout_grade = 0;
  w.setout_start_z = w.found_z;
  input_setout_command(k);
}

void input_setout_command(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.local_curve_radius = 0;
  w.local_chainage_offset = 0;
  const int row = pf.screen.cursor_row();
  pf.locate(38, row);
  pf.print("[P,*,/,+,-,=,K,Q]");
  pf.locate(0, row);
  w.x_text = "W=";
  const Answer a = ask(k, kSetoutCommand);
  w.setout_command = a.word();
}

void execute_setout_command(Kalvori& k) {
  Work& w = k.work;
  w.cur_z = 0;
  w.setout_active = 1;
  execute_setout_command_again(k);
}

void execute_setout_command_again(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& distance = w.instrument_height;
  w.setout_cmd_handled = 0;
  w.turning_point_length = 0;
  // Neither a length nor a command: refused as a word is, never read as the digits before
  // a comma or taken as the command of its last letter.
  const SetoutAnswer answer = read_setout_answer(w.setout_command);
  if (answer.refusal) {
    w.setout_command.clear();
    w.setout_length = 0;
    pf.print(answer.refusal, nl);
    w.setout_cmd_handled = 1;
    return;
  }
  const double value = answer.value;
  w.setout_turn_angle = value;
  distance = value;
  const bool no_number = answer.not_one_number;
  const char c = answer.mark;
  w.setout_command = c == '\0' ? Sjis() : Sjis(1, c);
  w.setout_length = 0;
  auto handled = [&] { w.setout_cmd_handled = 1; };
  switch (c) {
    case 'P':
      w.cur_z = w.setout_start_z;
      height_tool(k);
      return;
    case 'Q':
      repeat_last_program(k);
    case 'B':
      backsight_again(k);
      w.line_grade = w.contour_gradient;
      w.work_u = w.horizontal_distance;
      return handled();
    case 'H':
      half_angle_command(k);
      return handled();
    case '/':
      take_target_and_stake_out(k, "ﾜﾘｺﾐｷﾞｬｸﾄﾗ", -1);
      return handled();
    case 'K':
      intersect_with_sight(k);
      return handled();
    case '+':
      global_to_local_points(k);
      return handled();
    case 'C':
      w.work_text_f = w.work_text_f.empty() ? Sjis("W") : Sjis();
      return handled();
    case '-':
      pf.print("x,y-->X,Y", nl);
      w.help_topic = 289;
      show_help_framed(k);
      local_to_global_points(k);
      return handled();
    case '=':
      take_target_and_stake_out(k, "ﾕｳﾄﾞｳｷﾞｬｸﾄﾗ", 1);
      return handled();
    case 'V':
      if (!divide_reference_length(k)) return handled();
      break;
    case '*':
      w.local_mode = -1;
      pf.print("ﾎｳｼｬｵｳﾀﾞﾝ", nl);
      // The repeated pick of the plot (repeat_plot_pick): each point shown in the local frame.
      repeat_station_measurement(k);
      w.local_mode = 1;
      pf.print("ﾓﾄﾞﾘﾏｼﾀ", nl);
      return handled();
    case 'S':
      distance = value * std::cos(std::atan(w.line_grade / 100));
      break;
    case '%':
      w.line_grade = value;
      k.settings.ZE = 3;
      return handled();
    case 'A':
      if (w.setout_turn_angle == 0) w.setout_turn_angle = 90;
      w.direction_angle = angle_in_circle(w.direction_angle + dms_to_degrees(w.setout_turn_angle));
      return handled();
    default:
      // A word that is no command is a slip of the keyboard, not the length 0.
      if (no_number) {
        pf.print(" 数値ではありません", nl);
        return handled();
      }
      break;
  }
  // A length: a plain number gets a height from the grade only in three-dimensional
  // mode; a number ending in a point or a letter always gets one.
  const unsigned char code = static_cast<unsigned char>(c);
  if (w.setout_active == 1 && (k.settings.ZE == 3 || code > 58 || code < 47)) {
    w.cur_z = distance * w.setout_grade / 100 + w.setout_start_z;
    w.setout_start_z = w.cur_z;
  }
  print_label_and_length(k);
}

void print_label_and_length(Kalvori& k) {
  Work& w = k.work;
  if (k.settings.ZD >= 3 || w.setout_print_off != 0) return;
  const Sjis label = w.x_text.size() >= 2 ? w.x_text.substr(w.x_text.size() - 2) : w.x_text;
  k.pf.fprint(5, book_line(k, kLabelAndLength, {label, round_distance(k, w.instrument_height)}), nl);
}

}  // namespace kal
