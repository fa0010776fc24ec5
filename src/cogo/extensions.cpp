// The straight-line and arc extensions: points set out along a line or a circular arc
// at typed lengths (or set-out commands), with offsets across it in offset mode.
#include <cmath>

#include "cogo/cogo.h"
#include "cogo/cogo_internal.h"
#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "station/setout.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

constexpr double kPi = 3.14159265358979;
using traverse_detail::bearing_and_distance;

// The length along the line or the arc, or a set-out command; Enter picks a point by
// its number instead. The command reader tells a length it cannot hold; a point too far
// to hold is told at its registration.
const Question kLineLength{.label = "L=",
                           .topic = 188,
                           .prompt = prompt_coordinate_value,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default,
                           .commands = {"Q"},
                           .commands_in_any_form = true};
const Question kArcLength{.label = "L=",
                          .topic = 47,
                          .prompt = prompt_coordinate_value,
                          .takes = Question::Takes::Text,
                          .enter = Question::Enter::Default,
                          .commands = {"Q"},
                          .commands_in_any_form = true};

// The command hint ending at column 55 of the current row, the cursor back at column 0,
// the label x_text, and the answer into setout_command.
void ask_length(Kalvori& k, const Question& q, const char* hint, int column) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const Answer q_answer = ask_labelled(k, q, [&] {
    const int row = pf.screen.cursor_row();
    pf.locate(column, row);
    pf.print(hint);
    pf.locate(0, row);
    pf.print(w.x_text);
  });
  w.setout_command = q_answer.word();
}

bool offset_mode_on(const Work& w) { return w.work_text_f == "W"; }

// The set-up shared by both extensions; an empty start point restarts the calling
// program. False, told, when for an arc, which runs through the backsight point, a
// direction was typed in its place (the set-up's length 0). (The set-up itself refuses a
// backsight on the start point.)
bool set_up_start(Kalvori& k, bool needs_backsight_point) {
  Work& w = k.work;
  set_up_station(k);
  if (pick_ended(k)) repeat_last_program(k);
  w.cur_z = 0;
  w.pick_axis = 0;
  // A backsight refused on the start's own spot leaves its length of nothing behind it,
  // and a direction typed after it is no point all the same.
  const bool no_point = needs_backsight_point && w.horizontal_distance < construction::kOnePoint;
  if (!no_point) return true;
  cogo_detail::report_no_solution(k);
  return false;
}

}  // namespace

void show_line_status(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.setout_grade = w.line_grade;
  pf.print("(");
  if (k.settings.ZE == 3) pf.print(number_to_string(std::floor(w.line_grade * 10000) / 10000), "%,");
  pf.print(traverse_detail::angle_text_of(k, w.direction_angle), "ﾟ)", nl);
  w.setout_start_z = w.occupied_z;
  w.x_text = w.work_text_f + "L=";
}

[[noreturn]] void extend_straight_line(Kalvori& k) {
  Work& w = k.work;
  const double& distance = w.instrument_height;
  for (;;) {
    w.contour_gradient = 0;
    if (!set_up_start(k, false)) continue;
    w.line_grade = w.contour_gradient;
    w.work_u = w.horizontal_distance;
    for (;;) {
      cogo_detail::set_frame_on_line(k);
      w.pick_axis = 0;
      show_line_status(k);
      ask_length(k, kLineLength, "[[%,S,A,V]C,P,B,H,+,-,*,/,=,K,Q]", 23);
      double base_x, base_y;
      if (w.setout_command.empty()) {
        get_point_by_number(k);
        if (pick_ended(k)) break;
        w.occupied_x = base_x = w.cur_x;
        w.occupied_y = base_y = w.cur_y;
        w.occupied_z = w.found_z;
        w.setout_start_z = w.found_z;
      } else {
        execute_setout_command(k);
        if (w.setout_cmd_handled == 1) continue;
        base_x = w.occupied_x + distance * cos_degrees(w.direction_angle);
        base_y = w.occupied_y + distance * sin_degrees(w.direction_angle);
        w.cur_x = base_x;
        w.cur_y = base_y;
        w.found_z = w.setout_start_z;
        register_point(k);
      }
      w.local_rotation = w.direction_angle + 90;
      w.local_origin_x = base_x;
      w.local_origin_y = base_y;
      while (offset_mode_on(w)) {
        begin_setout_commands(k);
        if (w.setout_command.empty()) break;
        execute_setout_command(k);
        if (w.setout_cmd_handled == 1) continue;
        w.cur_x = base_x + distance * cos_degrees(w.local_rotation);
        w.cur_y = base_y + distance * sin_degrees(w.local_rotation);
        register_point(k);
      }
    }
  }
}

// The arc's radius when no third point is given (signed: positive turning right); Enter
// picks its centre, a word is asked again.
const Question kArcRadius{.label = "(ﾁｭｳｼﾝ= ENT) R=",
                          .topic = 29,
                          .prompt = prompt_distance,
                          .enter = Question::Enter::Default,
                          .below_low = " 半径が大きすぎます",
                          .above_high = " 半径が大きすぎます"};

[[noreturn]] void extend_arc(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double& distance = w.instrument_height;
  for (;;) {
    if (!set_up_start(k, true)) continue;
    const double ax = w.occupied_x, ay = w.occupied_y;
    const double bx = w.cur_x, by = w.cur_y;
    const double chord = w.horizontal_distance;
    const double direction_ab = w.direction_angle;
    pf.print(" 3ﾃﾝﾒ (2+R= ENT)", nl);
    w.help_topic = 45;
    show_help_framed(k);
    get_point(k);
    double radius;  // signed: positive when the arc turns to the right
    if (!pick_ended(k)) {
      // A third point on the line A-B (or on A or B) gives no arc.
      const auto through =
          construction::arc_radius_through({ax, ay}, direction_ab, chord, {bx, by}, {w.cur_x, w.cur_y});
      if (!through) {
        cogo_detail::report_no_solution(k);
        continue;
      }
      bearing_and_distance(k);
      radius = *through;
      w.direction_angle = direction_ab;
      w.horizontal_distance = chord;
      pf.print("R=", round_distance(k, radius), "  ");
    } else {
      // Enter is no radius: the arc's centre is picked.
      radius = ask(k, kArcRadius).value_or(0);
    }
    double r;
    if (radius != 0) {
      // A radius shorter than half the chord gives no circle through both points.
      if (std::fabs(radius) < chord / 2) {
        cogo_detail::report_no_solution(k);
        continue;
      }
      const double kk = acos_degrees(chord / 2 / radius) + direction_ab;
      w.work_u = round_distance(k, (90 - kk + direction_ab) * 2 * kPi * radius / 180);
      pf.print("CL=", w.work_u, nl);
      // An arc of no length (started along a direction, its chord 0) has no grade.
      w.line_grade = w.work_u == 0 ? 0 : divide(w.height_difference, w.work_u) * 100;
      w.occupied_x = ax + radius * cos_degrees(kk);
      w.occupied_y = ay + radius * sin_degrees(kk);
      w.cur_x = ax;
      w.cur_y = ay;
      bearing_and_distance(k);
      r = w.horizontal_distance;
      plot_point_with_line(k);
    } else {
      radius = chord;
      r = chord;
      w.line_grade = 0;
    }
    double central = 0;
    for (;;) {
      w.local_origin_x = w.occupied_x;
      w.local_origin_y = w.occupied_y;
      w.local_rotation = w.direction_angle;
      w.local_curve_radius = radius;
      w.local_chainage_offset = 0;
      show_line_status(k);
      ask_length(k, kArcLength, "[[%,S,A,V]C,P,/,+,=,Q]", 33);
      // The point on the circle at the set-out distance (radially, to the right of the
      // direction of travel) and the central angle in hand.
      auto register_arc_point = [&] {
        const double rr = r + distance * sign_of(-radius);
        w.cur_x = w.occupied_x + rr * cos_degrees(w.direction_angle + central);
        w.cur_y = w.occupied_y + rr * sin_degrees(w.direction_angle + central);
        register_point(k);
      };
      double point_x, point_y;
      if (w.setout_command.empty()) {
        pf.print("ﾍﾝｺｳ", nl);
        w.help_topic = 39;
        show_help_framed(k);
        get_point_by_number(k);
        if (pick_ended(k)) {
          w.menu_k = std::floor(w.menu_k);
          break;
        }
        point_x = w.cur_x;
        point_y = w.cur_y;
        bearing_and_distance(k);
        plot_point_with_line(k);
        central = 0;
        w.occupied_z = w.found_z;
        w.setout_start_z = w.found_z;
        radius = sign_of(radius) * w.horizontal_distance;
        pf.print("R=", radius, nl);
        r = w.horizontal_distance;
      } else {
        execute_setout_command(k);
        if (w.setout_cmd_handled == 1) continue;
        central = 180 * distance / (kPi * radius);
        w.instrument_height = 0;
        register_arc_point();
        point_x = w.occupied_x + r * cos_degrees(w.direction_angle + central);
        point_y = w.occupied_y + r * sin_degrees(w.direction_angle + central);
        w.found_z = w.setout_start_z;
      }
      w.local_origin_x = point_x;
      w.local_origin_y = point_y;
      w.local_rotation = w.direction_angle + central + (radius > 0 ? 180 : 0);
      while (offset_mode_on(w)) {
        begin_setout_commands(k);
        if (w.setout_command.empty()) break;
        execute_setout_command(k);
        if (w.setout_cmd_handled == 1) continue;
        register_arc_point();
      }
    }
  }
}

}  // namespace kal
