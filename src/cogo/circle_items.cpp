// Circles and corners: the intersection of two circles laid out as a chain of
// triangles, the circle cutting a line or its parallel, the angle at a corner and the
// corner cut by a chord or an arc.
#include <cmath>

#include "area/triangle_sides.h"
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
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using namespace cogo_detail;
using traverse_detail::bearing_and_distance;

namespace {

double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The book lines: the chain's base and radii, the radius cutting a line, a corner's cut.
const BookForm kChainRadii{
    "円 交点 半径", "ﾍﾝ=& &   AR=#######.###  BR=#######.###", {{"ﾍﾝ", FieldKind::Text}, {"AR"}, {"BR"}}};
const BookForm kLineCircleRadius{"円 直線交点 半径", "R=#######.###", {{"R"}}};
const BookForm kCornerCutLength{"隅切り 長さ", " L=#######.###", {{"L"}}};

void solid_lines(Kalvori& k) {
  DrawOp style{DrawOp::LineStyle};
  style.colour = 0;
  k.pf.draw(Win::View, style);
}

// The radii about A and B of the chain of circles: Enter at AR ends the chain, a radius
// of 0 about A gives no bearing, and one whose square no number holds is refused.
const Question kRadiusA{.label = "AR=",
                        .topic = 36,
                        .prompt = prompt_text,
                        .nonzero = true,
                        .enter = Question::Enter::Leaves,
                        .below_low = " 半径が大きすぎます",
                        .above_high = " 半径が大きすぎます",
                        .zero_refusal = " 半径が 0 なので計算できません"};
const Question kRadiusB{.label = "BR=",
                        .topic = 37,
                        .prompt = prompt_text,
                        .below_low = " 半径が大きすぎます",
                        .above_high = " 半径が大きすぎます"};
// Which base the next triangle of the chain stands on: A, B or C, either width and case
// (no name is asked here); Enter ends the chain, any other answer is asked again.
const Question kNextSide{.label = "ﾍﾝ A B C =",
                         .topic = 38,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Leaves,
                         .commands = letter_commands("ABC"),
                         .text_refusal = " A か B か C を入れて下さい"};
// The corner cut: a chord (+L) or an arc's radius (-L); Enter and 0 ask a new corner.
const Question kCornerCut{.label = "[直線＝＋L，円＝－L] L= ",
                          .topic = 44,
                          .prompt = prompt_distance,
                          .enter = Question::Enter::Leaves,
                          .below_low = " 距離が大きすぎます",
                          .above_high = " 距離が大きすぎます"};
// The offset of the line from A-B, and the radius of the circle about C (its sign picks
// the side); Enter keeps the one shown.
const Question kLineOffset{.label = "W=",
                           .topic = 284,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Default,
                           .below_low = " 座標が大きすぎます",
                           .above_high = " 座標が大きすぎます"};
const Question kTangentCircleRadius{.label = "R=",
                                    .topic = 43,
                                    .prompt = prompt_text,
                                    .enter = Question::Enter::Default,
                                    .below_low = " 座標が大きすぎます",
                                    .above_high = " 座標が大きすぎます"};
// What comes next: only the items offered (a word was item 1, -1 an error).
const Question kNextCircleLine{.label = " 1:ＡＢ点変更  2:すべて変更  3:ＷとＲ変更  4:終了 ",
                               .topic = 378,
                               .prompt = prompt_number,
                               .takes = Question::Takes::Choice,
                               .enter = Question::Enter::Default,
                               .choices = {1, 2, 3, 4}};

}  // namespace

[[noreturn]] void circle_circle_intersection(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& radius_a = w.plot_factor;
  double& radius_b = w.point_index;
  for (;;) {
    // A new chain.
    Sjis side = "C";
    input_point_a(k);
    if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
    w.back_direction = 180;
    pick_target_leg(k);
    if (pick_ended(k)) continue;  // no B: a new A
    // Centres on one spot: no circle meets the other in a point of its own.
    if (construction::backsight_on_base(w.horizontal_distance)) {
      report_no_solution(k);
      continue;
    }
    solid_lines(k);
    for (;;) {
      pf.print("[AR 右側= +R   左側= -R ][ﾍﾝ A=A-R , B=B-R , C=A-B ]", nl);
      // Enter at AR ends the chain; a word, a radius of 0 about A that no bearing can be
      // taken from, or one whose square no number holds, is asked again, as a word, Enter
      // or such a radius at BR is.
      const Answer radius_a_answer = ask(k, kRadiusA);
      if (radius_a_answer.leaves()) break;
      radius_a = radius_a_answer.value;
      draw_world_circle(k, w.occupied_x, w.occupied_y, radius_a);
      const Answer radius_b_answer = ask(k, kRadiusB);
      radius_b = radius_b_answer.value;
      draw_world_circle(k, w.cur_x, w.cur_y, radius_b);
      pf.fprint(5, book_line(k, kChainRadii, {side, radius_a, radius_b}), nl);
      triangle_half_perimeter(k);
      const double& longest = w.target_height;
      if (longest > w.work_w) {
        play_sound(k, "chord.wav");
        pf.color(10);
        pf.print("データミス");
        pf.color(7);
        pf.print("!", nl);
        continue;
      }
      const double base = w.horizontal_distance;
      double cosine = divide((radius_a * radius_a + base * base - radius_b * radius_b) / 2, radius_a) / base;
      double bearing = w.direction_angle + acos_degrees(cosine);
      const double saved_b_x = w.cur_x, saved_b_y = w.cur_y;
      w.cur_z = 0;
      w.cur_x = w.occupied_x + radius_a * cos_degrees(bearing);
      w.cur_y = w.occupied_y + radius_a * sin_degrees(bearing);
      const double r_x = w.cur_x, r_y = w.cur_y;
      register_point(k);
      const char letter = command_letter(ask(k, kNextSide));
      if (letter == 0) break;  // Enter
      side = Sjis(1, letter);
      if (side == "B") {
        w.occupied_x = r_x;
        w.occupied_y = r_y;
        w.cur_x = saved_b_x;
        w.cur_y = saved_b_y;
      } else if (side == "C") {
        w.cur_x = saved_b_x;
        w.cur_y = saved_b_y;
      } else {
        w.cur_x = r_x;
        w.cur_y = r_y;
      }
      w.cur_z = 0;
      bearing_and_distance(k);
      plot_point_with_line(k);
    }
  }
}

[[noreturn]] void circle_line_intersection(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Frame f(w);
  enum class Step { Points, Foot, NewLine };
  Step step = Step::Points;
  double offset = 0, radius = 0, choice = 1;
  for (;;) {
    if (step == Step::Points) {
      offset = 0;
      radius = 0;
      choice = 1;
      w.help_topic = 40;
      show_help_framed(k);
      pick_points_abc(k);
    } else if (step == Step::NewLine) {
      pick_points_ab(k);
    }
    // A and B on one spot make no line: told, and they are asked again (with C when all
    // three were being asked).
    if (step != Step::Foot && construction::one_point({f.a_x, f.a_y}, {f.b_x, f.b_y})) {
      report_no_solution(k);
      continue;
    }
    // The foot P of the perpendicular from the centre C onto A-B, and the centre's
    // offset s from the line, positive to the right of the direction from A to P.
    line_slope_ab(k);
    f.slope_cd = divide(-1, f.slope_ab);
    if (!intersect_two_lines(k)) {
      report_no_solution(k);
      step = Step::NewLine;
      continue;
    }
    const double foot_x = w.cur_x, foot_y = w.cur_y;
    w.cur_x = foot_x;
    w.cur_y = foot_y;
    bearing_and_distance(k);
    const double bearing_ap = w.direction_angle, length_ap = w.horizontal_distance;
    const double across =
        -(f.c_x - foot_x) * sin_degrees(bearing_ap) + (f.c_y - foot_y) * cos_degrees(bearing_ap);
    const double centre_offset = std::fabs(f.distance_c) * sign(across);

    // A word is no offset or radius: asked again, the value kept.
    if (const Answer answered = ask(k, kLineOffset, offset); answered.is_value()) offset = answered.value;
    const double reach = std::fabs(centre_offset - offset);
    pf.print(reach, "< R  [Ａ側＝＋,Ｂ側＝－]", nl);
    const Answer typed = ask_labelled(k, kTangentCircleRadius, [&] { pf.print("R= ", radius, " "); });
    if (typed.is_value()) radius = typed.value;
    solid_lines(k);
    w.cur_name.clear();
    draw_world_circle(k, f.c_x, f.c_y, radius);
    if (std::fabs(radius) < reach) {
      pf.color(2);
      pf.print("  距離が足りません", nl);
      pf.color(7);
      play_sound(k, "chord.wav");
      step = Step::Foot;
      continue;
    }
    pf.fprint(5, book_line(k, kLineCircleRadius, {radius}), nl);
    const double half_chord = std::sqrt(std::fabs(radius * radius - reach * reach)) * sign(radius);
    plot_point_with_line(k);
    w.cur_z = 0;
    const double t = length_ap - half_chord;
    w.cur_x = w.occupied_x + t * cos_degrees(bearing_ap) + offset * cos_degrees(bearing_ap + 90);
    w.cur_y = w.occupied_y + t * sin_degrees(bearing_ap) + offset * sin_degrees(bearing_ap + 90);
    print_distance_and_register(k);

    pf.print(nl);
    const Answer next = ask_labelled(k, kNextCircleLine, [&] {
      pf.print(" 1:ＡＢ点変更  2:すべて変更  3:ＷとＲ変更  4:終了 ", choice, " ");
    });
    if (next.is_value()) choice = next.value;
    switch (menu_number(float_to_int16(choice))) {
      case 2:
        step = Step::Points;
        break;
      case 3:
        step = Step::Foot;
        break;
      case 4:
        go_to(Entry::RepeatLastProgram);
      default:
        step = Step::NewLine;
    }
  }
}

void measure_intersection_angle(Kalvori& k) {
  Work& w = k.work;
  double& angle_h = w.sheet_origin_x;
  for (;;) {
    start_reverse_traverse(k);
    if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
    pick_target_leg(k);
    if (pick_ended(k)) continue;  // no corner: a new A
    advance_station(k);
    k.pf.print("Cﾃﾝ", nl);
    pick_target_leg(k);
    if (pick_ended(k)) continue;
    break;
  }
  w.intersection_angle = std::fabs(degrees_to_dms(180 - dms_to_degrees(angle_h)));
}

[[noreturn]] void corner_cut(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double& angle_h = w.sheet_origin_x;
  for (;;) {
    measure_intersection_angle(k);
    const double bearing_ab = w.back_direction, bearing_bc = w.direction_angle;
    const double turn = dms_to_degrees(angle_h), deflection = dms_to_degrees(w.intersection_angle);
    // C back along B-A: the two legs lie on one another and no cut spans them; a new
    // corner is asked rather than a division by zero.
    if (std::fabs(sin_degrees(turn / 2)) < 1e-12) {
      report_no_solution(k);
      continue;
    }
    for (;;) {
      // A word is no length (Enter and 0 still ask a new corner).
      const Answer cut = ask(k, kCornerCut);
      w.cur_name.clear();
      double chord = cut.is_value() ? cut.value : 0;
      if (chord == 0) break;  // a new corner
      pf.fprint(5, book_line(k, kCornerCutLength, {chord}), nl);
      // Minus the radius of an arc: the chord between its two tangent points.
      if (chord < 0) chord = 2 * -chord * sin_degrees(deflection / 2);
      w.cur_z = 0;
      const double t = divide(chord / 2, sin_degrees(turn / 2));
      w.leg_direction = bearing_ab + 180;
      w.horizontal_distance = t;
      compute_polar_point(k);
      print_distance_and_register(k);
      w.leg_direction = bearing_bc;
      w.horizontal_distance = t;
      w.cur_name.clear();
      compute_polar_point(k);
      register_point(k);
    }
  }
}

}  // namespace kal
