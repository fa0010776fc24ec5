// The coordinate triangles: a parcel's perimeter, then its triangles picked by their
// corners; each triangle's longest side is its base and the height follows from its
// area by Heron's formula, both rounded to the triangle rounding T. A new parcel's
// triangles are recorded in K.D; a stored parcel is computed again from its records.
#include <array>
#include <cmath>

#include "area/area.h"
#include "area/lot_file.h"
#include "area/triangle_sides.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_room.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_lookup.h"
#include "results/results.h"

namespace kal {

namespace {

// The forms of the coordinate triangles' sheet.
const BookForm kTriangleCorners{"面積 座標三斜 点",
                                "####  &      &@ &      &@ &      &@",
                                {{"番号"}, {"A"}, {"Aの続き"}, {"B"}, {"Bの続き"}, {"C"}, {"Cの続き"}}};
const BookForm kTriangleNumber{"面積 座標三斜 番号", "#### ", {{"番号"}}};
const BookForm kTriangleSides3{
    "面積 座標三斜 辺 mm", " ####.### ####.### ####.### ", {{"C-A"}, {"A-B"}, {"B-C"}}};
const BookForm kTriangleSides2{
    "面積 座標三斜 辺 cm", " ####.##  ####.##  ####.##  ", {{"C-A"}, {"A-B"}, {"B-C"}}};
const BookForm kTriangleSides1{
    "面積 座標三斜 辺 dm", " ####.#   ####.#   ####.#   ", {{"C-A"}, {"A-B"}, {"B-C"}}};

// The triangle sheet's form; Enter is 0.
const Question kTriangleSheetForm{.label = " 様式   0:座標+三辺+三斜   1:三辺+三斜   2:三斜   0",
                                  .topic = 267,
                                  .prompt = prompt_number,
                                  .low = 0,
                                  .high = 2,
                                  .measured = whole_choice,
                                  .enter = Question::Enter::Default,
                                  .below_low = " 0-2 の番号です",
                                  .above_high = " 0-2 の番号です"};

double round_to_triangle_unit(const Kalvori& k, double x) {
  const double t = k.lots.triangle_rounding;
  return std::floor(x * t + 0.5) / t;
}

struct Corner {
  long double x = 0, y = 0, z = 0;
};

// A corner's coordinates; its height counts only for slope lengths (ZE 3).
Corner corner(const Kalvori& k, double n) {
  const PointTable& p = k.points;
  Corner c{p.point_x.at(n), p.point_y.at(n), 0};
  if (k.settings.ZE == 3) c.z = p.point_z.at(n);
  return c;
}

long double distance(const Corner& a, const Corner& b) {
  long double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Corners on one line (two of them on one spot included), or a longest side that rounds
// to a base of 0, make no triangle to compute.
bool degenerate_triangle(const Kalvori& k, double a, double b, double c) {
  Corner pa = corner(k, a), pb = corner(k, b), pc = corner(k, c);
  long double ux = pb.x - pa.x, uy = pb.y - pa.y, uz = pb.z - pa.z;
  long double vx = pc.x - pa.x, vy = pc.y - pa.y, vz = pc.z - pa.z;
  long double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  long double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
  if (cross <= 1e-9L * distance(pa, pb) * distance(pa, pc)) return true;
  long double longest = std::max({distance(pa, pb), distance(pb, pc), distance(pc, pa)});
  return round_to_triangle_unit(k, static_cast<double>(longest)) == 0;
}

// The side from Q (occupied_x) to P (direction_angle): drawn in the view, stored as an
// area line from P to Q in the dash-dot type, its length (a slope length with ZE 3) left
// in horizontal_distance.
void triangle_side_lengths(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const double& point_p = w.direction_angle;
  const double& point_q = w.occupied_x;
  const double xp = p.point_x.at(point_p), yp = p.point_y.at(point_p);
  const double xq = p.point_x.at(point_q), yq = p.point_y.at(point_q);
  long double length = std::sqrt((static_cast<long double>(xp) - xq) * (xp - xq) +
                                 (static_cast<long double>(yp) - yq) * (yp - yq));
  DrawOp style{DrawOp::LineStyle};
  style.colour = 0;
  k.pf.draw(Win::View, style);
  DrawOp line{DrawOp::Line};
  line.x1 = view_column_of(k, yq);
  line.y1 = view_row_of(k, xq);
  line.x2 = view_column_of(k, yp);
  line.y2 = view_row_of(k, xp);
  line.colour = 13;
  k.pf.draw(Win::View, line);
  if (k.settings.ZE == 3) {
    long double dz = static_cast<long double>(p.point_z.at(point_p)) - p.point_z.at(point_q);
    length = std::sqrt(length * length + dz * dz);
  }
  w.horizontal_distance = static_cast<double>(length);
  if (!line_store_has_room(k, 2)) return;
  append_area_line_vertex(k, point_p, 9);
  append_area_line_vertex(k, point_q, 6);
}

double side_between(Kalvori& k, double from, double to) {
  k.work.direction_angle = from;
  k.work.occupied_x = to;
  triangle_side_lengths(k);
  return k.work.horizontal_distance;
}

// A name in its two columns of the sheet row: bytes 1 to 8 and 9 to 16. A double-byte
// character cut at the 16th byte is left out, a blank in its place.
std::pair<Sjis, Sjis> name_columns(const Sjis& name) {
  Sjis cut = left_whole_chars(name, 16);
  if (cut.size() < std::min<std::size_t>(name.size(), 16)) cut += ' ';
  return {left(cut, 8), mid(cut, 9)};
}

// "ANO.", "BNO." or "CNO." with the lookup's keys; false for an empty answer at A. The
// point found goes to `point`; an answer that names no point (an empty B or C too) is
// asked again, so no triangle is computed with a point not named.
const Question kCornerA{.label = "ANO.",
                        .topic = 130,
                        .prompt = prompt_point,
                        .takes = Question::Takes::Text,
                        .enter = Question::Enter::Leaves};
const Question kCornerB{.label = "BNO.",
                        .topic = 131,
                        .prompt = prompt_point,
                        .takes = Question::Takes::Text,
                        .enter = Question::Enter::Default};
const Question kCornerC{.label = "CNO.",
                        .topic = 132,
                        .prompt = prompt_point,
                        .takes = Question::Takes::Text,
                        .enter = Question::Enter::Default};

bool ask_corner(Kalvori& k, const Question& q, double& point) {
  Work& w = k.work;
  for (;;) {
    const Answer a = ask_labelled(k, q, [&] {
      show_pick_keys(k);
      k.pf.color(7);
      k.pf.print(q.label);
    });
    if (a.is_command("")) return false;
    find_point_by_name(k, a.word());
    if (w.lookup_failed == w.tiny_value) continue;
    point = w.cur_y;
    return true;
  }
}

// One triangle A, B, C of the parcel: its row on the sheet, its label, its record in K.D
// when the parcel is being recorded, its sides and its base x height.
void compute_triangle(Kalvori& k, double a_point, double b_point, double c_point) {
  Work& w = k.work;
  LotTables& lots = k.lots;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  const double form = lots.triangle_sheet_form;
  if (degenerate_triangle(k, a_point, b_point, c_point)) {
    play_sound(k, "chord.wav");
    pf.color(2);
    pf.print("計算出来ません", nl);
    pf.color(7);
    return;
  }
  const double number = w.calculation_mode - 1;
  if (form != 2) {
    auto [a1, a2] = name_columns(p.point_names.at(a_point));
    auto [b1, b2] = name_columns(p.point_names.at(b_point));
    auto [c1, c2] = name_columns(p.point_names.at(c_point));
    pf.fprint(5, book_line(k, kTriangleCorners, {number, a1, a2, b1, b2, c1, c2}));
  } else {
    pf.fprint(5, book_line(k, kTriangleNumber, {number}));
  }

  if (label_has_room(k)) {
    double label = w.lot_label_count;
    lots.label_x.at(label) = (p.point_x.at(a_point) + p.point_x.at(b_point) + p.point_x.at(c_point)) / 3;
    lots.label_y.at(label) = (p.point_y.at(a_point) + p.point_y.at(b_point) + p.point_y.at(c_point)) / 3;
    lots.label_texts.at(label) = "^" + sjis_trim(number_to_string(number));
    w.lot_label_count = w.lot_label_count + 1;
  }
  for (double n : {a_point, b_point, c_point}) {
    p.calc_points.at(w.calc_point_count) = store_int16(n);
    w.calc_point_count += 1;
  }
  if (lots.lot_file_mode == 1) {
    std::array<LotPointRef, 3> corners;
    const double at[3] = {a_point, b_point, c_point};
    for (std::size_t i = 0; i < 3; ++i) corners[i] = {at[i], p.point_names.at(at[i])};
    write_lot_record(k, lot_triangle_record(corners));
  }
  w.calculation_mode = w.calculation_mode + 1;

  const double ab = side_between(k, a_point, b_point);
  const double bc = side_between(k, c_point, b_point);
  const double ca = side_between(k, c_point, a_point);
  const double ca_r = round_to_triangle_unit(k, ca), ab_r = round_to_triangle_unit(k, ab),
               bc_r = round_to_triangle_unit(k, bc);
  pf.color(6);
  pf.print(print_using("#####.### -- #####.### -- #####.###", {ca_r, ab_r, bc_r}), nl);
  if (form != 2) {
    const double t = lots.triangle_rounding;
    const BookForm& form = t > 100 ? kTriangleSides3 : t > 10 ? kTriangleSides2 : kTriangleSides1;
    pf.fprint(5, book_line(k, form, {ca_r, ab_r, bc_r}));
  }
  w.plot_factor = ab;
  w.point_index = bc;
  w.horizontal_distance = ca;
  triangle_half_perimeter(k);
  heron_area(k);
  double& base = w.target_height;
  double& height = w.occupied_x;
  base = round_to_triangle_unit(k, base);
  height = std::floor(2 * w.point_c_y * lots.triangle_rounding / base + 0.5) / lots.triangle_rounding;
  add_triangle_row(k);
}

// The perimeter of the parcel in hand. False when a new parcel's perimeter was left at
// its first point, or the parcel holds nothing to compute: the parcel prompt follows.
bool take_perimeter(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  double& division_target = w.drawing_scale;
  if (a.lot_file_mode == 0) return true;
  if (a.triangle_sheet_form != 0) w.simple_print_off = 1;
  if (a.lot_file_mode == 2) {
    if (a.coordinate_triangle_state == 1) {
      pf.color(5);
      pf.print("三斜データはありません", nl);
      pf.color(7);
      return false;
    }
    if (a.triangle_list_end <= a.perimeter_last) return false;
    division_target = 1e19;
    w.selection_pos = 0;
    w.selection_last = a.perimeter_last;
  } else {
    w.plot_factor = 2;
    w.char_size = 1;
    division_target = 1e19;
    w.distance_mode = 0;
    pf.color(5);
    pf.print(" 外周を入力してください", nl);
    pf.color(7);
  }
  if (!input_lot_boundary(k)) return false;
  if (a.coordinate_triangle_state == 1) w.selection_pos = w.work_n;
  if (!boundary_figure_refused(k)) append_lot_boundary_lines(k);
  if (w.simple_print_off == 0) pf.fprint(5, nl);
  if (a.coordinate_triangle_state == 2) {
    a.triangle_read_index = a.perimeter_last + 1;
    w.selection_pos = a.triangle_list_end;
  }
  return true;
}

}  // namespace

void coordinate_triangles(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  w.report_title = "座標三斜計算";
  a.totals_tab_column = 55;
  if (k.settings.ZE == 3) {
    pf.print("斜面");
    w.report_title = "斜面" + w.report_title;
  }
  input_triangle_rounding(k);
  // Only the forms offered are taken: a word or another number is asked again.
  const Answer form = ask(k, kTriangleSheetForm);
  a.triangle_sheet_form = form.is_value() ? form.value : 0;

  for (;;) {
    a.triangle_double_area = 0;
    a.coordinate_triangle_state = 1;
    if (!select_lot(k)) return;
    if (!take_perimeter(k)) continue;
    const bool stored = a.lot_file_mode == 2;
    if (!stored) {
      pf.color(5);
      pf.print(" 三斜の３点を入力してください", nl);
      pf.color(7);
      a.triangle_read_index = 0;
    }
    w.calculation_mode = 2;
    if (a.triangle_sheet_form != 2) {
      pf.fprint(5, " 番号   A        B        C         C-A      A-B      B-C      底辺     高さ         積",
                nl);
    } else {
      a.totals_tab_column = 0;
      pf.fprint(5, " 番号   底辺     高さ         積", nl);
    }
    if (stored) {
      const double& triangle_list_end = w.selection_pos;
      do {
        double i = a.triangle_read_index;
        a.triangle_read_index = i + 3;
        compute_triangle(k, p.point_selection.at(i), p.point_selection.at(i + 1),
                         p.point_selection.at(i + 2));
      } while (triangle_list_end >= a.triangle_read_index);
    } else {
      if (a.lot_file_mode == 1) write_lot_record(k, lot_mark_record(records::kLotTrianglesStart.code));
      for (;;) {
        double corner_a = 0, corner_b = 0, corner_c = 0;
        if (!ask_corner(k, kCornerA, corner_a)) break;
        ask_corner(k, kCornerB, corner_b);
        ask_corner(k, kCornerC, corner_c);
        compute_triangle(k, corner_a, corner_b, corner_c);
      }
      if (a.lot_file_mode == 1) {
        write_lot_record(k, lot_mark_record(records::kLotTrianglesEnd.code));
        end_lot_block(k);
      }
    }
    print_triangle_totals(k);
  }
}

}  // namespace kal
