// The clothoid series, the clothoid set-out and the elements of simple and clothoid
// curves.
#include "route/curves.h"

#include <cmath>

#include "cogo/cogo.h"
#include "cogo/cogo_internal.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "station/setout.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// The forms of the curves' lines in the book.
const BookForm kClothoidHead{"路線 クロソイド 諸元",
                             "&&=#######.###   R=#######.###   X=#######.###  Y=#######.###",
                             {{"記号", FieldKind::Text}, {"A"}, {"R"}, {"X"}, {"Y"}}};
const BookForm kClothoidAngles{"路線 クロソイド 角",
                               "dR=#######.###  τ=&         &  σ=&         &  L=#######.###",
                               {{"dR"}, {"τ", FieldKind::Angle}, {"σ", FieldKind::Angle}, {"L"}}};
const BookForm kClothoidTangents{"路線 クロソイド 接線",
                                 "TK=#######.###  TL=#######.###  So=#######.###  T=#######.###",
                                 {{"TK"}, {"TL"}, {"So"}, {"T"}}};
const BookForm kClothoidCentre{
    "路線 クロソイド 中心", "XM=#######.###  YM=#######.###   N=#######.###", {{"XM"}, {"YM"}, {"N"}}};
const BookForm kCurveTangents{"路線 曲線 接線",
                              "IA=&         &  T1=#######.###  T2=#######.###  cL=######.###",
                              {{"IA", FieldKind::Angle}, {"T1"}, {"T2"}, {"cL"}}};
const BookForm kCurveKind{
    "路線 曲線 交角", "&&=&          &", {{"記号", FieldKind::Text}, {"交角", FieldKind::Angle}}};
const BookForm kCurveRadius{
    "路線 曲線 半径", "  R=#######.###   L=#######.###   M=######.###", {{"R"}, {"L"}, {"M"}}};
const BookForm kCurveLengths{
    "路線 曲線 長さ", "TL=#######.###  CL=#######.###  SL=#######.###", {{"TL"}, {"CL"}, {"SL"}}};
const BookForm kCurveNc{"路線 曲線 Nc", "  Nc=######.###", {{"Nc"}}};

constexpr double kPi = 3.14159265358979;

// The angle text of a value in degrees, rounded to whole seconds by the caller's nudge.
Sjis angle_text(Kalvori& k, double degrees) {
  k.work.angle_deg = degrees;
  angle_to_dms_text(k);
  return k.work.angle_text;
}

constexpr double kSecondNudge = f32(5e-5f);

// The point at clothoid_distance on the clothoid from (occupied_x, occupied_y), moved
// `offset` across its tangent there (positive to the right), registered.
void register_clothoid_point(Kalvori& k, double offset, double& x, double& y) {
  Work& w = k.work;
  clothoid_series(k);
  x = w.occupied_x + w.clothoid_chord * cos_degrees(w.chord_bearing) +
      offset * cos_degrees(w.direction_angle + 90 + w.clothoid_tau);
  y = w.occupied_y + w.clothoid_chord * sin_degrees(w.chord_bearing) +
      offset * sin_degrees(w.direction_angle + 90 + w.clothoid_tau);
  w.cur_x = x;
  w.cur_y = y;
  register_point(k);
}

// The clothoid's parameter (its sign the side) and the radius at its end: each divides
// (L = A*A/R, l = L/A), so 0 is refused.
const Question kClothoidParameter{.label = "[右＋,左－] ﾊﾟﾗﾒ-ﾀ=",
                                  .topic = 66,
                                  .prompt = prompt_text,
                                  .nonzero = true,
                                  .enter = Question::Enter::Leaves,
                                  .commands = {"Q"},
                                  .zero_refusal = " パラメータが 0 なので計算できません",
                                  .smallest = kSmallestClothoidParameter,
                                  .tiny_refusal = " パラメータが小さすぎます"};
// The radius is a length: its side is the parameter's sign, and a negative one would set
// the clothoid out along a negative length.
const Question kClothoidRadius{.label = "R=",
                               .topic = 67,
                               .prompt = prompt_text,
                               .low = 0,
                               .nonzero = true,
                               .enter = Question::Enter::Leaves,
                               .commands = {"Q"},
                               .below_low = " 半径は 0 より大きくして下さい",
                               .zero_refusal = " 半径が 0 なので計算できません"};

// The length along the clothoid of a set-out point, from its start on; Enter goes back to
// the start point. A negative length lies on no clothoid set out from here (the series
// gives the point of its absolute value).
const Question kClothoidLength{.label = "L=",
                               .topic = 69,
                               .prompt = prompt_distance,
                               .low = 0,
                               .enter = Question::Enter::Leaves,
                               .below_low = " 長さは 0 以上にして下さい"};

}  // namespace

bool past_right_angle(double a, double length) {
  return std::fabs(length * length / (2 * a * a)) * 180 / kPi >= 90;
}

CurveTangents curve_tangent_lengths(double ia, double radius, double a1, double a2) {
  CurveTangents t;
  const double half = std::tan(ia * kPi / 360);
  if (a1 == 0 && a2 == 0) {
    t.entry = t.exit = radius * half;
    t.computable = std::isfinite(t.entry) && std::fabs(t.entry) <= 1e7;
    return t;
  }
  if (!(radius > 0) || !(std::fabs(std::sin(ia * kPi / 180)) >= 1e-9)) return t;
  // The shift of the circle and the abscissa of its centre for one clothoid (none for 0).
  struct Clothoid {
    double shift = 0, xm = 0, tau = 0;
  };
  auto clothoid = [&](double a, Clothoid& c) {
    if (a == 0) return true;
    if (past_right_angle(a, a * a / radius)) return false;
    const double l = std::fabs(a / radius), l4 = l * l * l * l, l8 = l4 * l4, l12 = l8 * l4;
    const double x = std::fabs(a) * l * (1 - l4 / 40 + l8 / 3456 - l12 / 599040);
    const double y = std::fabs(a) * l * l * l / 6 * (1 - l4 / 56 + l8 / 7040 - l12 / 1612800);
    c.tau = l * l / 2;
    c.shift = radius * std::cos(c.tau) + y - radius;
    c.xm = x - radius * std::sin(c.tau);
    return true;
  };
  Clothoid entry, exit;
  if (!clothoid(a1, entry) || !clothoid(a2, exit)) return t;
  if ((entry.tau + exit.tau) * 180 / kPi > ia + 1e-9) return t;
  const double wide = (radius + exit.shift) * half;
  const double difference = entry.shift - exit.shift;
  t.entry = entry.xm + wide - difference / std::tan(ia * kPi / 180);
  t.exit = exit.xm + wide + difference / std::sin(ia * kPi / 180);
  t.computable = std::isfinite(t.entry) && std::isfinite(t.exit);
  return t;
}

void clothoid_series(Kalvori& k) {
  Work& w = k.work;
  clothoid_series_at(k, divide(w.clothoid_distance, w.clothoid_parameter), w.direction_angle);
}

void clothoid_series_at(Kalvori& k, double l, double start_bearing) {
  Work& w = k.work;
  const double a = w.clothoid_parameter;
  const double length = w.clothoid_distance;
  const double l4 = l * l * l * l;
  const double l8 = l4 * l4;
  const double l12 = l8 * l4;
  const double x = a * l * (1 - l4 / 40 + l8 / 3456 - l12 / 599040);
  const double y = (a * l * l * l / 6) * (1 - l4 / 56 + l8 / 7040 - l12 / 1612800) * sign_of(a);
  w.cur_x = x;
  w.cur_y = y;
  w.clothoid_chord = std::sqrt(x * x + y * y);
  w.clothoid_tau = length * length / (2 * a * a) * 180 / kPi * sign_of(a);
  // At the clothoid's start the chord has no length: it lies along the tangent.
  w.chord_bearing = (x == 0 ? 0 : std::atan(y / x) * 180 / kPi) + start_bearing;
}

[[noreturn]] void clothoid_setout(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& offset = w.instrument_height;
  for (;;) {
    w.help_topic = 64;
    show_help_framed(k);
    set_up_station(k);
    if (pick_ended(k)) repeat_last_program(k);
    w.cur_z = 0;
    // Enter or Q at the parameter or the radius sets nothing out: a new start point.
    const Answer clothoid_parameter_answer = ask(k, kClothoidParameter);
    if (clothoid_parameter_answer.leaves()) continue;
    w.clothoid_parameter = clothoid_parameter_answer.value;
    Answer clothoid_radius_answer = ask(k, kClothoidRadius);
    while (!clothoid_radius_answer.leaves() &&
           past_right_angle(w.clothoid_parameter,
                            w.clothoid_parameter * w.clothoid_parameter / clothoid_radius_answer.value)) {
      pf.print(kPastRightAngle, nl);
      clothoid_radius_answer = ask(k, kClothoidRadius);
    }
    if (clothoid_radius_answer.leaves()) continue;
    w.help_topic = 68;
    show_help_framed(k);
    w.curve_radius = clothoid_radius_answer.value;
    const double a = w.clothoid_parameter, r = w.curve_radius;
    w.clothoid_distance = divide(a * a, r);
    pf.print("CL=", round_distance(k, w.clothoid_distance));
    clothoid_series(k);
    pf.print(" dR=", round_distance(k, r * cos_degrees(w.clothoid_tau) + std::fabs(w.cur_y) - r));
    pf.print(" XM=", round_coordinate(k, w.cur_x - r * sin_degrees(std::fabs(w.clothoid_tau))), nl);
    show_point_on_screen(k);
    pf.print("ﾀｳ=", std::floor(degrees_to_dms(w.clothoid_tau) * 10000 + 0.5) / 10000, nl);
    double px = 0, py = 0;
    offset = 0;
    pf.print("ｿｸﾃﾝ KE", nl);
    register_clothoid_point(k, offset, px, py);
    offset = r * sign_of(a);
    pf.print("M ﾃﾝ", nl);
    w.help_topic = 54;
    show_help_framed(k);
    register_clothoid_point(k, offset, px, py);
    cogo_detail::draw_world_circle(k, px, py, r);
    for (;;) {
      w.x_text = "L=";
      const Answer clothoid_length_answer = ask(k, kClothoidLength);
      if (clothoid_length_answer.leaves()) break;
      if (past_right_angle(w.clothoid_parameter, clothoid_length_answer.value)) {
        pf.print(kPastRightAngle, nl);
        continue;
      }
      offset = clothoid_length_answer.value;
      print_label_and_length(k);
      w.clothoid_distance = clothoid_length_answer.value;
      offset = 0;
      register_clothoid_point(k, offset, px, py);
      w.local_origin_x = px;
      w.local_origin_y = py;
      w.local_rotation = w.direction_angle + 90 + w.clothoid_tau;
      for (;;) {
        w.setout_grade = 0;
        w.setout_start_z = 0;
        input_setout_command(k);
        if (w.setout_command.empty()) break;
        execute_setout_command(k);
        if (w.setout_cmd_handled == 1) continue;
        register_clothoid_point(k, offset, px, py);
      }
    }
  }
}

void place_curve_line(Kalvori& k, int row) {
  if (k.work.curve_screen_layout == 1) k.pf.locate(0, row);
}

void clothoid_elements(Kalvori& k, const char* label) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double r = w.curve_radius;
  w.clothoid_distance = divide(w.clothoid_parameter * w.clothoid_parameter, r);
  clothoid_series(k);
  const double x = w.cur_x, y = w.cur_y, tau = w.clothoid_tau;
  w.clothoid_shift = round_distance(k, r * cos_degrees(tau) + std::fabs(y) - r);
  w.clothoid_xm = round_coordinate(k, x - r * sin_degrees(std::fabs(tau)));
  w.clothoid_ym = r + w.clothoid_shift;
  const double cot_part = y * tan_degrees(90 - tau);
  w.clothoid_long_tangent = x - cot_part;
  w.clothoid_short_tangent = std::sqrt(cot_part * cot_part + y * y);
  w.clothoid_tau_text = angle_text(k, std::fabs(tau) + kSecondNudge);
  w.clothoid_sigma_text = angle_text(k, acos_degrees(x / w.clothoid_chord) + kSecondNudge);
  const double tan_part = y * tan_degrees(tau);
  w.clothoid_normal_x = x + tan_part;
  w.clothoid_normal_length = std::sqrt(tan_part * tan_part + y * y);
  pf.print(print_using("&&=#######.###", {label, std::fabs(w.clothoid_parameter)}));
  pf.color(7);
  pf.print(print_using("   R=#######.###   X=#######.###  Y=#######.###", {r, x, std::fabs(y)}), nl);
  pf.print(print_using("dR=#######.###  τ=&         &  σ=&         &  L=#######.###",
                       {w.clothoid_shift, w.clothoid_tau_text, w.clothoid_sigma_text, w.clothoid_distance}),
           nl);
  pf.print(
      print_using("TK=#######.###  TL=#######.###  So=#######.###  T=#######.###",
                  {w.clothoid_short_tangent, w.clothoid_long_tangent, w.clothoid_chord, w.clothoid_normal_x}),
      nl);
  pf.print(print_using("XM=#######.###  YM=#######.###   N=#######.###",
                       {w.clothoid_xm, w.clothoid_ym, w.clothoid_normal_length}),
           nl);
}

void write_clothoid_elements(Kalvori& k, const char* label) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.fprint(5, nl);
  pf.fprint(5,
            book_line(k, kClothoidHead,
                      {label, std::fabs(w.clothoid_parameter), w.curve_radius, w.cur_x, std::fabs(w.cur_y)}),
            nl);
  pf.fprint(5,
            book_line(k, kClothoidAngles,
                      {w.clothoid_shift, w.clothoid_tau_text, w.clothoid_sigma_text, w.clothoid_distance}),
            nl);
  pf.fprint(
      5,
      book_line(k, kClothoidTangents,
                {w.clothoid_short_tangent, w.clothoid_long_tangent, w.clothoid_chord, w.clothoid_normal_x}),
      nl);
  pf.fprint(5, book_line(k, kClothoidCentre, {w.clothoid_xm, w.clothoid_ym, w.clothoid_normal_length}), nl);
}

void compute_curve_elements(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double& ip_angle = w.sheet_origin_x;
  const double tiny = f32(1e-8f);
  w.saved_intersection_angle = w.intersection_angle;
  w.curve_kind = "IA";
  if (w.clothoid_a1 != 0) {
    w.clothoid_parameter = w.clothoid_a1 * sign_of(ip_angle - 180 + tiny);
    pf.color(4);
    place_curve_line(k, 3);
    std::swap(w.element_bearing, w.direction_angle);
    clothoid_elements(k, "A1");
    std::swap(w.element_bearing, w.direction_angle);
    write_clothoid_elements(k, "A1");
    w.entry_tau = w.clothoid_tau;
    w.entry_clothoid_shift = w.clothoid_shift;
    w.entry_clothoid_xm = w.clothoid_xm;
    w.entry_clothoid_length = w.clothoid_distance;
    w.entry_clothoid_chord = w.clothoid_chord;
    w.entry_chord_bearing = w.chord_bearing;
  } else {
    w.entry_tau = w.entry_clothoid_shift = w.entry_clothoid_xm = 0;
    w.entry_clothoid_length = w.entry_clothoid_chord = w.entry_chord_bearing = 0;
  }
  if (w.clothoid_a2 != 0) {
    w.clothoid_parameter = w.clothoid_a2 * sign_of(180 - ip_angle + tiny);
    pf.color(3);
    place_curve_line(k, 12);
    clothoid_elements(k, "A2");
  } else {
    w.clothoid_tau = w.clothoid_shift = w.clothoid_xm = 0;
    w.clothoid_distance = w.clothoid_chord = w.chord_bearing = 0;
  }
  if (w.clothoid_a1 != 0 || w.clothoid_a2 != 0) {
    w.curve_kind = "θ";
    const double ia = w.intersection_angle;
    // The clothoids' tangent angles take their part of the IA; what is left is the circular
    // arc's. Clothoids that turn more than the IA (an IP on a straight line included) leave
    // no curve to compute.
    // The calculator shows such a curve (its arc turns back, the TL line in colour 10)
    // and says so beside it.
    if (std::fabs(w.entry_tau) + std::fabs(w.clothoid_tau) > ia + 1e-9 && w.curve_screen_layout != 1) {
      pf.print(nl, " クロソイドの接線角が交角を超えるので計算できません", nl);
      go_to(Entry::RouteMenu);
    }
    const Sjis ia_text = angle_text(k, ia + kSecondNudge);
    const double r = w.curve_radius;
    const double shift_difference = w.entry_clothoid_shift - w.clothoid_shift;
    const double wide = (r + w.clothoid_shift) * tan_degrees(ia / 2);
    w.entry_tangent_length = w.entry_clothoid_xm + wide - divide(shift_difference, tan_degrees(ia));
    w.exit_tangent_length = w.clothoid_xm + wide + divide(shift_difference, sin_degrees(ia));
    w.intersection_angle = ia - std::fabs(w.entry_tau) - std::fabs(w.clothoid_tau);
    w.curve_total_length =
        w.entry_clothoid_length + w.clothoid_distance + w.intersection_angle * kPi * r / 180;
    place_curve_line(k, 8);
    pf.color(5);
    pf.print(print_using("IA=&         &", {ia_text}));
    pf.color(7);
    pf.print(print_using("  T1=#######.###  T2=#######.###  cL=######.###",
                         {w.entry_tangent_length, w.exit_tangent_length, w.curve_total_length}),
             nl);
    pf.fprint(5, nl);
    pf.fprint(5,
              book_line(k, kCurveTangents,
                        {ia_text, w.entry_tangent_length, w.exit_tangent_length, w.curve_total_length}),
              nl);
  }
  place_curve_line(k, 9);
  circular_arc_elements(k);
  if (w.clothoid_a2 != 0) write_clothoid_elements(k, "A2");
  w.intersection_angle = w.saved_intersection_angle;
}

namespace {

// The legend of the stepping keys for the mode (1 coarse, -1 fine) and the key line.
void show_calculator_legend(Kalvori& k, double step_mode) {
  Platform& pf = k.pf;
  static const char* const coarse[] = {"[A][Z]IA=1分  ", "[S][X]R=1m   ", "[D][C]A1=1m   ", "[F][V]A2=1m "};
  static const char* const fine[] = {"[A][Z]IA=1秒  ", "[S][X]R=1cm  ", "[D][C]A1=1cm  ", "[F][V]A2=1cm"};
  static const int colours[] = {5, 6, 4, 3};
  pf.locate(0, 0);
  for (int i = 0; i < 4; ++i) {
    pf.color(colours[i]);
    pf.print(step_mode == 1 ? coarse[i] : fine[i]);
  }
  k.work.help_topic = 266;
  show_help(k);
  pf.color(7);
  pf.print("[Spaec]=単位切替  [ENT]=再入力  [Q]=END", nl);
}

}  // namespace

namespace {

// The calculator's note on the curve in hand (IA in degrees): the reason its elements
// cannot be computed, a warning on elements that can, or null.
const char* calculator_note(const Kalvori& k, bool& computable) {
  const Work& w = k.work;
  const double ia = w.intersection_angle;
  // A sine or cosine of 0 to the rounding of the angle (180 is 1.2e-16 from a half turn).
  auto none = [](double v) { return std::fabs(v) < 1e-9; };
  computable = false;
  constexpr const char* kHalfTurns = " 交角が 180 度の倍数なので計算できません";
  // The arc's TL and SL run along tan IA/2, which a half turn leaves without a value.
  if (none(cos_degrees(ia / 2))) return kHalfTurns;
  computable = true;
  if (w.clothoid_a1 == 0 && w.clothoid_a2 == 0) return nullptr;
  computable = false;
  // A clothoid's length is A*A/R, and the tangent lengths divide by tan IA and sin IA.
  if (w.curve_radius == 0) return " 半径が 0 なので計算できません";
  if (none(sin_degrees(ia))) return ia == 0 ? " 交角が 0 なので計算できません" : kHalfTurns;
  const double r = w.curve_radius;
  auto tau = [&](double a) { return std::fabs(a * a / (2 * r * r)) * 180 / kPi; };
  for (const double a : {w.clothoid_a1, w.clothoid_a2})
    if (a != 0 && past_right_angle(a, a * a / r)) return kPastRightAngle;
  computable = true;
  if (tau(w.clothoid_a1) + tau(w.clothoid_a2) > std::fabs(ia) + 1e-9)
    return " クロソイドの接線角が交角を超えています";
  return nullptr;
}

// The rows of the elements (3 to 15) emptied: a curve that cannot be computed shows no
// figures, neither its own nor those of the curve before it.
void clear_curve_rows(Kalvori& k) {
  for (int row = 3; row <= 15; ++row) {
    k.pf.locate(0, row);
    k.pf.print(string_of_blanks(62));
  }
}

}  // namespace

// The calculator's inputs: the intersection angle (DDD.MMSS, or P for three points), the
// radius (a negative one is no radius) and the clothoid parameters; Enter keeps each.
const Question kCalculatorAngle{
    .label = "IA=", .topic = 70, .prompt = prompt_text, .enter = Question::Enter::Default, .commands = {"P"}};
const Question kCalculatorRadius{.label = "R =",
                                 .topic = 67,
                                 .prompt = prompt_text,
                                 .low = 0,
                                 .enter = Question::Enter::Default,
                                 .below_low = " 半径は 0 以上です"};
// A parameter of 0 is no clothoid; one nearer to 0 than the smallest is asked again.
const Question kCalculatorA1{.label = "A1=",
                             .topic = 280,
                             .prompt = prompt_text,
                             .enter = Question::Enter::Default,
                             .smallest = kSmallestClothoidParameter,
                             .tiny_refusal = " A1 が小さすぎます"};
const Question kCalculatorA2{.label = "A2=",
                             .topic = 281,
                             .prompt = prompt_text,
                             .enter = Question::Enter::Default,
                             .smallest = kSmallestClothoidParameter,
                             .tiny_refusal = " A2 が小さすぎます"};

void curve_element_calculator(Kalvori& k) {
  Work& w = k.work;
  Settings& st = k.settings;
  Platform& pf = k.pf;
  double& ia = w.intersection_angle;
  w.intersection_angle = 0;
  w.curve_radius = 0;
  const double saved_gamen = st.GAMEN;
  st.GAMEN = 2;
  next_window_layout(k);
  for (;;) {
    // The input pass.
    pf.color(3);
    w.curve_screen_layout = 1;
    double step_mode = 1;
    pf.locate(0, 17);
    pf.print(string_of_blanks(42), "[3点入力= P ]");
    pf.color(7);
    pf.locate(0, 17);
    const Answer angle = ask_labelled(k, kCalculatorAngle, [&] { pf.print("IA=", round_4_decimals(ia)); });
    if (angle.is_value()) ia = angle.value;
    if (angle.is_command("P")) {
      ia = 0;
      measure_intersection_angle(k);
    }
    // A word at a number is asked again, never taken as 0; Enter keeps the number shown.
    for (auto [q, value] :
         {std::pair{&kCalculatorRadius, &w.curve_radius}, std::pair{&kCalculatorA1, &w.clothoid_a1},
          std::pair{&kCalculatorA2, &w.clothoid_a2}}) {
      if (const Answer answered = ask(k, *q, round_6_decimals(*value)); answered.is_value())
        *value = answered.value;
    }
    pf.cls();
    pf.locate(0, 16);
    pf.print(nl, "   上のキーを押せば数値が変わります");
    int key = 0;
    bool legend = true;
    bool noted = false;  // a note stands on row 16
    for (;;) {
      if (legend) show_calculator_legend(k, step_mode);
      if (key != ' ') {
        pf.fprint(5, string_of_blanks(80), nl);
        ia = dms_to_degrees(ia);
        bool computable = true;
        const char* note = calculator_note(k, computable);
        if (note || noted) {
          pf.locate(0, 16);
          pf.print(note ? Sjis(note) : string_of_blanks(62));
          noted = note != nullptr;
        }
        if (computable) compute_curve_elements(k);
        else clear_curve_rows(k);
      }
      do {
        pf.pause(1);
        key = pf.read_key();
        if (key < 0) pf.be.idle_pass();
      } while (key < 0);
      if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
      pf.be.activate(Win::Main);
      const double fine = step_mode == 1 ? 1 : f32(0.01f);
      legend = key == ' ';
      switch (key) {
        case ' ':
          step_mode = -step_mode;
          continue;
        case 'A':
          ia += dms_to_degrees(step_mode == 1 ? f32(0.0100001f) : f32(0.0001001f));
          break;
        case 'Z':
          ia -= dms_to_degrees(step_mode == 1 ? f32(0.01f) : f32(0.0001f));
          break;
        case 'S':
          w.curve_radius += fine;
          break;
        case 'X':
          w.curve_radius -= fine;
          break;
        case 'D':
          w.clothoid_a1 += fine;
          break;
        case 'C':
          w.clothoid_a1 -= fine;
          break;
        case 'F':
          w.clothoid_a2 += fine;
          break;
        case 'V':
          w.clothoid_a2 -= fine;
          break;
        case 'Q':
        case 27:
          pf.locate(0, 25);
          st.GAMEN = saved_gamen == 0 ? 2 : saved_gamen - 1;
          next_window_layout(k);
          return;
        default:
          break;
      }
      ia = degrees_to_dms(ia);
      if (key == 13) break;
    }
  }
}

void simple_curve_elements(Kalvori& k) {
  k.work.curve_kind = "IA";
  circular_arc_elements(k);
}

void circular_arc_elements(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const double alpha = w.intersection_angle;
  const double r = w.curve_radius;
  w.tangent_length = tan_degrees(alpha / 2) * r;
  w.arc_length = alpha * kPi * r / 180;
  w.secant_length = (1 / cos_degrees(alpha / 2) - 1) * r;
  w.arc_central_angle = alpha;
  const Sjis text = angle_text(k, alpha + kSecondNudge);
  const double chord = 2 * r * sin_degrees(alpha / 2);
  const double middle = r - r * cos_degrees(alpha / 2);
  const bool simple = w.curve_kind == "IA";
  if (simple) pf.color(5);
  pf.print(print_using("&&=&         &", {w.curve_kind, text}));
  pf.color(6);
  pf.print(print_using("   R=#######.###", {r}));
  pf.color(7);
  pf.print(print_using("   L=#######.###   M=######.###", {chord, middle}), nl);
  if (w.tangent_length < 0) pf.color(10);
  const Sjis lengths = book_line(k, kCurveLengths,
                                 {round_route_unit(k, w.tangent_length), round_route_unit(k, w.arc_length),
                                  round_route_unit(k, w.secant_length)});
  pf.print(lengths, nl);
  pf.color(7);
  pf.fprint(5, book_line(k, kCurveKind, {w.curve_kind, text}));
  if (r == 0) {
    pf.fprint(5, nl);
    return;
  }
  pf.fprint(5, book_line(k, kCurveRadius, {r, chord, middle}), nl);
  pf.fprint(5, lengths, nl);
  if (!simple && w.clothoid_a1 == w.clothoid_a2) {
    const Sjis nc =
        book_line(k, kCurveNc, {(r + w.clothoid_shift) / cos_degrees(w.saved_intersection_angle / 2) - r});
    pf.print(nc, nl);
    pf.fprint(5, nc, nl);
  } else {
    pf.print(string_of_blanks(16), nl);
    pf.fprint(5, nl);
  }
}

}  // namespace kal
