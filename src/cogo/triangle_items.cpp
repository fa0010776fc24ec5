// Triangle constructions: a point from one side and one angle, and the resection of an
// instrument station from three known points and the two angles observed at it.
#include <cmath>
#include <limits>

#include "cogo/cogo.h"
#include "cogo/cogo_internal.h"
#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using namespace cogo_detail;
using traverse_detail::angle_text_of;
using traverse_detail::bearing_and_distance;

namespace {

// Past a turn the digits of minutes and seconds of an angle mean nothing (1E300).
constexpr double kBelowOneTurn = 359.9999999999;

// The triangle's length and angles: a number is needed, and Enter or Q leaves the item
// with nothing registered, as an empty point A does.
// (A length past any coordinate is taken: the point it gives is refused at its
// registration, with its reason.)
const Question kSideAc{.label = "A-C L=",
                       .topic = 33,
                       .prompt = prompt_distance,
                       .low = -std::numeric_limits<double>::max(),
                       .high = std::numeric_limits<double>::max(),
                       .enter = Question::Enter::Leaves,
                       .commands = {"Q"}};
const Question kAngleAcb{.label = "<ACB H=",
                         .topic = 34,
                         .prompt = prompt_angle,
                         .low = -kBelowOneTurn,
                         .high = kBelowOneTurn,
                         .measured = dms_to_degrees,
                         .enter = Question::Enter::Leaves,
                         .commands = {"Q"},
                         .below_low = " 角度は 360 度未満です",
                         .above_high = " 角度は 360 度未満です"};
const Question kAngleAdb{.label = "<ADB H=",
                         .topic = 195,
                         .prompt = prompt_text,
                         .enter = Question::Enter::Leaves,
                         .commands = {"Q"}};
const Question kAngleAdc{.label = "<ADC H=",
                         .topic = 196,
                         .prompt = prompt_text,
                         .enter = Question::Enter::Leaves,
                         .commands = {"Q"}};

// The book line of a point from one side and one angle.
const BookForm kSideAndAngle{
    "三角 一辺一角", "A-C L=#######.###   <ACB H=&         &", {{"A-C L"}, {"<ACB H", FieldKind::Angle}}};

// The question asked; its way out goes back to the coordinate-geometry menu.
double ask_triangle_number(Kalvori& k, const Question& q) {
  const Answer a = ask(k, q);
  if (a.leaves()) go_to(Entry::CoordinateGeometryMenu);
  return a.value;
}

}  // namespace

[[noreturn]] void one_side_one_angle(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    w.help_topic = 49;
    show_help_framed(k);
    input_point_a(k);
    if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
    w.back_direction = 180;
    w.help_topic = 32;
    show_help_framed(k);
    pick_target_leg(k);
    if (pick_ended(k)) continue;  // no B: a new A
    const double bearing_ab = w.direction_angle;
    const double length_ab = w.horizontal_distance;
    const double length_ac = ask_triangle_number(k, kSideAc);
    const double angle_c = ask_triangle_number(k, kAngleAcb);
    const double turn_c = dms_to_degrees(angle_c);
    // The angle inside the triangle at C: H and H - 360 are one direction, and past a half
    // turn C lies on the left of A-B.
    const double inner_c =
        angle_in_circle(turn_c) > 180 ? 360 - angle_in_circle(turn_c) : angle_in_circle(turn_c);
    // No triangle: C on A or on B, or an angle at C of a right angle or more facing a side
    // A-B no longer than A-C (the greatest angle faces the greatest side); H = 180 is C
    // between A and B, on A-B only when A-C is the shorter.
    if (length_ab == 0 || length_ac == 0 || (inner_c >= 90 && std::fabs(length_ac) >= length_ab)) {
      report_no_solution(k);
      continue;
    }
    // The sine rule gives the angle at B; a side A-C too long for the angle at C makes
    // no triangle. The sign of the sine puts C to the right of A-B or to its left.
    double sine_b = sin_degrees(turn_c) / length_ab * length_ac;
    if (std::fabs(sine_b) > 1 + 1e-9) {
      report_no_solution(k);
      continue;
    }
    double angle_b = 90 - acos_degrees(sine_b);
    double angle_a = 180 - turn_c - angle_b;
    pf.fprint(5, book_line(k, kSideAndAngle, {length_ac, angle_text_of(k, dms_to_degrees(angle_c))}), nl);
    w.cur_z = 0;
    w.cur_x = w.occupied_x + length_ac * cos_degrees(bearing_ab + angle_a);
    w.cur_y = w.occupied_y + length_ac * sin_degrees(bearing_ab + angle_a);
    register_point(k);
  }
}

[[noreturn]] void resection_three_points(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Frame f(w);
  for (;;) {
    w.help_topic = 31;
    show_help_framed(k);
    pick_points_abc(k);
    if (pick_ended(k)) continue;  // no C: the three points again
    const double xa = f.a_x, ya = f.a_y, xb = f.b_x, yb = f.b_y, xc = f.c_x, yc = f.c_y;
    w.cur_x = xb;
    w.cur_y = yb;
    bearing_and_distance(k);
    plot_point_with_line(k);
    w.occupied_x = xb;
    w.occupied_y = yb;
    w.cur_x = xc;
    w.cur_y = yc;
    bearing_and_distance(k);
    plot_point_with_line(k);
    w.target_height = 0;

    const double adb = ask_triangle_number(k, kAngleAdb);
    pf.fprint(5, "<ADB H=", angle_text_of(k, dms_to_degrees(adb)));
    const double adc = ask_triangle_number(k, kAngleAdc);
    pf.fprint(5, "   <ADC H=", angle_text_of(k, dms_to_degrees(adc)), nl);

    const auto station =
        construction::resect({xa, ya}, {xb, yb}, {xc, yc}, dms_to_degrees(adb), dms_to_degrees(adc));
    if (!station) {
      report_no_solution(k);
      continue;
    }
    w.cur_z = 0;
    w.cur_x = station->x;
    w.cur_y = station->y;
    register_point(k);
  }
}

}  // namespace kal
