// The Heron table (triangles by their three sides) and the triangle table (bases and
// heights measured on a plan), and the sheet routines the coordinate triangles share
// with them: the parcel-number heading, the rounding T, a base x height row and the
// parcel's totals.
#include <cmath>

#include "area/area.h"
#include "area/triangle_sides.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

namespace {

// The forms of the Heron table and the triangle table.
const BookForm kHeronRow{
    "面積 三辺 行", "###  ####.###  ####.###  ####.### ", {{"番号"}, {"A-B"}, {"B-C"}, {"C-A"}}};
const BookForm kHeronArea{"面積 三辺 面積", "  #######.######", {{"面積"}}};
const BookForm kHeronTotal{
    "面積 三辺 合計", "                           合計  ##########.###### ㎡", {{"合計"}}};
const BookForm kTriangleRows[] = {
    {"面積 三斜 行 dm", "####.#　 ####.#　 #######.##", {{"底辺"}, {"高さ"}, {"積"}}},
    {"面積 三斜 行 cm", "####.##　####.##　#######.####", {{"底辺"}, {"高さ"}, {"積"}}},
    {"面積 三斜 行 mm", "####.### ####.### #######.######", {{"底辺"}, {"高さ"}, {"積"}}}};
const BookForm kTriangleDouble[] = {
    {"面積 三斜 倍面積 dm", "倍面積              ##########.##", {{"倍面積"}}},
    {"面積 三斜 倍面積 cm", "倍面積              ##########.####", {{"倍面積"}}},
    {"面積 三斜 倍面積 mm", "倍面積              ##########.######", {{"倍面積"}}}};
const BookForm kTriangleArea[] = {
    {"面積 三斜 面積 dm", "面積　              ##########.###㎡", {{"面積"}}},
    {"面積 三斜 面積 cm", "面積　              ##########.#####㎡", {{"面積"}}},
    {"面積 三斜 面積 mm", "面積　              ##########.#######㎡", {{"面積"}}}};
const BookForm kTriangleRowNumber{"面積 三斜 番号", "#### ", {{"番号"}}};

// The decimals T calls for: 3 above 100, 2 above 10, else 1.
int triangle_decimals(const Kalvori& k) {
  double t = k.lots.triangle_rounding;
  if (t > 100) return 3;
  if (t > 10) return 2;
  return 1;
}

// The lengths typed on a plain line: a Heron side, a triangle's base and height. Enter
// ends the row (or goes back a side); a word is no length of 0.
const Question kSideA{
    .label = "a=", .topic = 124, .prompt = prompt_plain_line, .enter = Question::Enter::Leaves};
const Question kSideB{
    .label = "b=", .topic = 125, .prompt = prompt_plain_line, .enter = Question::Enter::Leaves};
const Question kSideC{
    .label = "c=", .topic = 126, .prompt = prompt_plain_line, .enter = Question::Enter::Leaves};
const Question kBase{
    .label = "底辺＝", .topic = 127, .prompt = prompt_plain_line, .enter = Question::Enter::Leaves};
const Question kHeight{
    .label = "高さ＝", .topic = 128, .prompt = prompt_plain_line, .enter = Question::Enter::Leaves};
// The parcel's number heading the table; Q ends the computation.
const Question kParcelNumber{.label = "[Q] 地番＝",
                             .topic = 65,
                             .prompt = prompt_plain_line,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Default,
                             .commands = {"Q"}};
// The rounding unit T of the triangle sheets; Enter (or 0) is 100.
const Question kTriangleRounding{.label = "  三斜丸め[ 10 20 100 1000 ] T=100",
                                 .topic = 78,
                                 .prompt = prompt_number,
                                 .low = 0,
                                 .enter = Question::Enter::Default,
                                 .below_low = " 三斜丸めは正の数です"};

// A length asked by `q`, rounded to 4 decimals; false for an empty answer. Digits typed
// with the input method left on are read as the digits they show.
bool ask_side(Kalvori& k, const Question& q, double& length) {
  const Answer a = ask_labelled(k, q, [&] {
    show_help(k);
    k.pf.print(q.label);
  });
  if (a.leaves()) return false;
  length = round_4_decimals(a.exact);
  return true;
}

// The three sides of one row into plot_factor, point_index, horizontal_distance. An
// empty "a=" ends the parcel (false); an empty "b=" or "c=" asks the side before again.
bool input_heron_row(Kalvori& k) {
  Work& w = k.work;
  int side = 0;
  while (side < 3) {
    if (side == 0) {
      if (!ask_side(k, kSideA, w.plot_factor)) return false;
      side = 1;
    } else if (side == 1) {
      side = ask_side(k, kSideB, w.point_index) ? 2 : 0;
    } else {
      side = ask_side(k, kSideC, w.horizontal_distance) ? 3 : 1;
    }
  }
  return true;
}

void cannot_compute(Kalvori& k) {
  play_sound(k, "chord.wav");
  k.pf.color(2);
  k.pf.print("計算出来ません", nl);
  k.pf.color(7);
}

}  // namespace

Answer ask_area_menu_choice(Kalvori& k, const Question& q) { return ask(k, q); }

void input_lot_number_heading(Kalvori& k) {
  Work& w = k.work;
  if (w.calculation_mode != 0) k.pf.fprint(5, "_", nl);
  const Answer number = ask_labelled(k, kParcelNumber, [&] {
    show_help(k);
    k.pf.print(kParcelNumber.label);
  });
  if (number.is_command("Q")) finish_computation(k);
  k.pf.fprint(5, " 地番  ", number.name(), nl);
}

void heron_area(Kalvori& k) {
  Work& w = k.work;
  const long double s = w.work_w;
  long double product = (s - w.plot_factor) * (s - w.point_index) * (s - w.horizontal_distance) * s;
  // Corners on one line give a product of rounding noise, either side of 0.
  if (product < 0) product = 0;
  w.point_c_y = static_cast<double>(std::sqrt(product));
}

[[noreturn]] void heron_area_table(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& row_count = w.calculation_mode;
  double& triangle_area = w.point_c_y;
  w.report_title = "ﾍﾛﾝ面積計算";
  double total = 0;
  row_count = 0;
  for (;;) {
    input_lot_number_heading(k);
    row_count = 0;
    pf.fprint(5, "番号    A-B       B-C       C-A          面積", nl);
    while (input_heron_row(k)) {
      triangle_half_perimeter(k);
      // Sides that make no triangle; a negative side makes none either.
      if (w.target_height > w.work_w || w.plot_factor < 0 || w.point_index < 0 || w.horizontal_distance < 0) {
        cannot_compute(k);
        continue;
      }
      row_count = row_count + 1;
      pf.fprint(5, book_line(k, kHeronRow, {row_count, w.plot_factor, w.point_index, w.horizontal_distance}));
      heron_area(k);
      triangle_area = round_6_decimals(triangle_area);
      pf.fprint(5, book_line(k, kHeronArea, {triangle_area}), nl);
      pf.print("s=", triangle_area, nl);
      total = total + triangle_area;
    }
    pf.print(print_using("合計＝###########.###### ㎡", {total}), nl);
    pf.fprint(5, book_line(k, kHeronTotal, {total}), nl);
  }
}

void input_triangle_rounding(Kalvori& k) {
  Work& w = k.work;
  double& t = k.lots.triangle_rounding;
  // A word is no unit (not the 100 of an empty answer), and a unit below 0 rounds
  // nothing: each is asked again with its reason.
  const Answer unit = ask(k, kTriangleRounding);
  t = unit.is_value() ? unit.value : 0;
  if (t == 0) t = 100;
  w.distance_decimals = std::log(t) / std::log(10.0);
}

void add_triangle_row(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  const double base = w.target_height;
  const double height = w.occupied_x;
  const double product = base * height;
  a.triangle_double_area = a.triangle_double_area + product;
  k.pf.print(print_using(" ####.### × ####.### ＝ ########.######", {base, height, product}), nl);
  k.pf.fprint(5, book_line(k, kTriangleRows[triangle_decimals(k) - 1], {base, height, product}), nl);
  k.pf.color(7);
  a.last_lot_area = a.triangle_double_area / 2;
  a.lot_area_pending = true;
}

void print_triangle_totals(Kalvori& k) {
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  const int range = triangle_decimals(k) - 1;
  const int column = static_cast<int>(a.totals_tab_column);
  const double twice = a.triangle_double_area;
  pf.files.tab(5, column);
  pf.fprint(5, book_line(k, kTriangleDouble[range], {twice}), nl);
  pf.files.tab(5, column);
  pf.fprint(5, book_line(k, kTriangleArea[range], {twice / 2}), nl);
  pf.print(print_using("倍面積＝###########.######  面積＝###########.####### ㎡", {twice, twice / 2}), nl);
}

[[noreturn]] void triangle_area_table(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  double& row_count = w.calculation_mode;
  double& base = w.target_height;
  double& height = w.occupied_x;
  input_triangle_rounding(k);
  w.report_title = "三斜面積計算";
  row_count = 0;
  for (;;) {
    a.triangle_double_area = 0;
    a.totals_tab_column = 0;
    input_lot_number_heading(k);
    row_count = 0;
    pf.fprint(5, " 番号   底辺     高さ         積", nl);
    bool dropped = false;
    for (;;) {
      if (!ask_side(k, kBase, base)) break;
      if (!ask_side(k, kHeight, height)) {
        // The parcel is dropped without totals; its rows stay in the results file.
        dropped = true;
        break;
      }
      row_count = row_count + 1;
      pf.fprint(5, book_line(k, kTriangleRowNumber, {row_count}));
      add_triangle_row(k);
    }
    if (!dropped) print_triangle_totals(k);
  }
}

}  // namespace kal
