// The divisions of the parcel in hand: cut parallel to the base line at an offset
// searched for a given area or at a given distance, or through the base point for a
// given area (turning the line about it, or sweeping triangles from a parcel vertex at
// the base point). The cut points are shown, drawn and registered; the parcel list is
// never changed, so every division starts again from the whole parcel.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "area/area.h"
#include "area/lot_polygon.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/point_plot.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "station/point_conversion.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

constexpr long kTrialLimit = 50;

struct FramePoint {
  double point = 0;  // the point number
  double x = 0, y = 0;
};

// The base frame of the division: the local frame as a plain rotation about the base
// point (its chainage offset is not applied).
FramePoint in_base_frame(Kalvori& k, double point) {
  Work& w = k.work;
  const double chainage_offset = w.local_chainage_offset;
  w.local_chainage_offset = 0;
  w.cur_x = k.points.point_x.at(point);
  w.cur_y = k.points.point_y.at(point);
  convert_to_local(k);
  w.local_chainage_offset = chainage_offset;
  return {point, w.cur_x, w.cur_y};
}

// The parcel in the base frame, from its lowest vertex (the smallest offset) round to
// it again, with the offsets of the lowest and the highest vertex and the number of the
// highest. Among equal offsets the vertex scanned last wins; the first vertex is scanned
// again as the closing entry. The copy is a list of its own, so that parcels of any size
// keep their boundary list whole.
struct WorkingCopy {
  std::vector<FramePoint> w;
  double lowest = 0, highest = 0;
  double highest_point = 0;
};

WorkingCopy working_copy(Kalvori& k) {
  const PointTable& p = k.points;
  const long n = static_cast<long>(k.work.selection_pos);
  std::vector<FramePoint> list;
  WorkingCopy c;
  c.lowest = 1e10;
  c.highest = -1e10;
  long lowest_entry = 0;
  for (long i = 0; i <= n; ++i) {
    list.push_back(in_base_frame(k, p.point_selection.at(i)));
    const FramePoint& f = list.back();
    if (f.y <= c.lowest) {
      c.lowest = f.y;
      lowest_entry = i;
    }
    if (f.y >= c.highest) {
      c.highest = f.y;
      c.highest_point = f.point;
    }
  }
  if (lowest_entry == n) lowest_entry = 0;
  for (long i = 0; i < n; ++i) c.w.push_back(list[static_cast<std::size_t>((lowest_entry + i) % n)]);
  c.w.push_back(list[static_cast<std::size_t>(lowest_entry)]);
  return c;
}

struct Cut {
  FramePoint c1, c2;  // in the base frame
  double area = 0;
};

void add_to_area(Kalvori& k, double x, double y) {
  k.work.cur_x = x;
  k.work.cur_y = y;
  accumulate_polygon_area(k);
}

// Where the segment from `from` to `to` crosses the offset d (the small term keeps a
// segment along the line from dividing by zero).
FramePoint cut_point(const FramePoint& from, const FramePoint& to, double d) {
  const double tiny = 1e-8f;
  return {0, to.x + (d - to.y) * (from.x - to.x) / (from.y - to.y + tiny), d};
}

// The part of the parcel on the left of the cut line at offset d (offsets at or below
// d), walked clockwise from the lowest vertex: the vertices below the line up to the
// first crossing C1, then, once the highest vertex has been passed, the crossing C2 back
// below the line and every vertex after it. Nothing when d does not lie strictly
// between the lowest and the highest offset.
std::optional<Cut> cut_walk(Kalvori& k, const WorkingCopy& c, double d) {
  if (!(d > c.lowest && d < c.highest)) return std::nullopt;
  const std::vector<FramePoint>& w = c.w;
  const std::size_t last = w.size() - 1;
  Cut cut;
  k.work.shoelace_state = 0;
  add_to_area(k, w[0].x, w[0].y);
  bool passed = false;
  std::size_t i = 1;
  for (;; ++i) {
    if (i > last) return std::nullopt;
    if (w[i].point == c.highest_point) passed = true;
    if (w[i].y > d) {
      cut.c1 = cut_point(w[i - 1], w[i], d);
      add_to_area(k, cut.c1.x, cut.c1.y);
      break;
    }
    add_to_area(k, w[i].x, w[i].y);
  }
  for (;; ++i) {
    if (i > last) return std::nullopt;
    if (w[i].y < d && passed) {
      cut.c2 = cut_point(w[i - 1], w[i], d);
      add_to_area(k, cut.c2.x, cut.c2.y);
      break;
    }
    if (w[i].point == c.highest_point) passed = true;
  }
  for (; i <= last; ++i) add_to_area(k, w[i].x, w[i].y);
  cut.area = std::fabs(k.work.plot_names_flag);
  return cut;
}

bool areas_agree(double target, double area) { return std::floor(1000 * target) == std::floor(1000 * area); }

void say_cannot(Kalvori& k) {
  k.pf.color(2);
  k.pf.print(" 計算出来ません", nl);
  k.pf.color(7);
}

// One trial line: the value tried and, at the next zone, the area of the trial before.
void show_trial(Kalvori& k, double value) { k.pf.print(value, zone, k.work.plot_names_flag, nl); }

// The cut line shown, drawn and its two ends registered in global coordinates.
void register_cut(Kalvori& k, const Cut& cut, long item, double d) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.local_mode = 1;
  pf.print(nl);
  if (item != 7) pf.print("距離＝", round_distance(k, d));
  pf.print("   面積＝", cut.area, "㎡", nl);
  pf.print(nl);
  w.cur_x = cut.c2.x;
  w.cur_y = cut.c2.y;
  local_to_global(k);
  const double c2_x = w.cur_x, c2_y = w.cur_y;
  w.occupied_x = c2_x;
  w.occupied_y = c2_y;
  draw_direction_guide(k);
  w.cur_x = cut.c1.x;
  w.cur_y = cut.c1.y;
  local_to_global(k);
  w.cur_z = 0;
  w.cur_name.clear();
  w.leg_colour = 8;
  plot_point_with_line_in_colour(k);
  register_point(k);
  w.cur_x = c2_x;
  w.cur_y = c2_y;
  w.cur_z = 0;
  register_point(k);
}

// Item 5: the offset bisected between the lowest and the highest vertex until the part
// left of the line has the target area. Item 6: one cut at the offset given.
bool parallel_division_search(Kalvori& k, long item, double d) {
  const double& target = k.work.drawing_scale;
  const WorkingCopy c = working_copy(k);
  std::optional<Cut> cut;
  if (item == 5) {
    double lo = c.lowest, hi = c.highest;
    for (long trial = 1;; ++trial) {
      d = (hi - lo) / 2 + lo;
      show_trial(k, d);
      cut = cut_walk(k, c, d);
      if (!cut) return false;
      if (areas_agree(target, cut->area)) break;
      if (trial >= kTrialLimit) return false;
      if (cut->area < target) lo = d;
      if (cut->area > target) hi = d;
    }
  } else {
    cut = cut_walk(k, c, d);
    if (!cut) return false;
  }
  register_cut(k, *cut, item, d);
  return true;
}

bool at_base_point(Kalvori& k, double point) {
  const Work& w = k.work;
  return round_coordinate(k, k.points.point_x.at(point)) == round_coordinate(k, w.local_origin_x) &&
         round_coordinate(k, k.points.point_y.at(point)) == round_coordinate(k, w.local_origin_y);
}

// The base point is a vertex B: triangles from B along the boundary until their sum
// passes the target; the cut point lies on the last edge, from its far end Pk back
// towards Pk-1, at the length that takes off the excess. One point, registered with its
// distance from Pk.
void vertex_fan_division(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  double& target = w.drawing_scale;
  double& list_position = w.direction_angle;
  const double& first_x = w.instrument_height;
  const double& first_y = w.calculation_mode;
  const double& before_x = w.back_direction;
  const double& before_y = w.point_c_y;
  lot_area_of_list(k);
  if (w.plot_names_flag < 0) target = k.lots.division_parcel_area - target;
  list_position = -1;
  do {
    next_lot_point_cyclic(k);
  } while (!at_base_point(k, p.point_selection.at(list_position)));
  w.shoelace_state = 0;
  accumulate_polygon_area(k);
  next_lot_point_cyclic(k);
  accumulate_polygon_area(k);
  // The whole fan has the parcel's area, which is above the target, so the sweep stops
  // within one round of the list.
  double area = 0;
  do {
    next_lot_point_cyclic(k);
    accumulate_polygon_area(k);
    area = std::fabs(w.plot_names_flag);
  } while (!(area > target));
  const double pk_x = w.cur_x, pk_y = w.cur_y;
  const double b_x = first_x, b_y = first_y;
  const double name_point = p.point_selection.at(list_position);
  w.occupied_x = pk_x;
  w.occupied_y = pk_y;
  w.cur_x = before_x;
  w.cur_y = before_y;
  traverse_detail::bearing_and_distance(k);
  const double beta1 = w.direction_angle;
  w.cur_x = b_x;
  w.cur_y = b_y;
  traverse_detail::bearing_and_distance(k);
  const double beta2 = w.direction_angle, to_base = w.horizontal_distance;
  const double length = std::fabs(2 * (area - target) / (to_base * sin_degrees(beta2 - beta1)));
  w.occupied_x = pk_x;
  w.occupied_y = pk_y;
  w.leg_direction = beta1;
  w.horizontal_distance = length;
  compute_polar_point(k);
  w.cur_z = 0;
  w.occupied_x = b_x;
  w.occupied_y = b_y;
  w.leg_colour = 8;
  plot_point_with_line_in_colour(k);
  k.pf.print(p.point_names.at(name_point), " ｶﾗ ");
  w.horizontal_distance = length;
  print_distance_and_register(k);
}

// Item 7 from a base point that is no vertex: the direction of the cut line through the
// base point bisected between the smallest and the largest bearing of the vertices.
// Bearings run from -180 to 180 when no vertex lies south-east or none south-west of
// the base point, else from 0 to 360. The last trial direction stays the base direction.
bool fan_division_search(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const double& target = w.drawing_scale;
  const long n = static_cast<long>(w.selection_pos);
  long south_east = 0, south_west = 0;
  for (long i = 0; i <= n; ++i) {
    const double n_i = p.point_selection.at(i);
    const double dx = p.point_x.at(n_i) - w.local_origin_x, dy = p.point_y.at(n_i) - w.local_origin_y;
    if (dx < 0 && dy > 0) ++south_east;
    if (dx < 0 && dy < 0) ++south_west;
  }
  const bool half_turns = south_east == 0 || south_west == 0;
  double amin = 1e10, amax = -1e10;
  for (long i = 0; i <= n; ++i) {
    const double n_i = p.point_selection.at(i);
    if (at_base_point(k, n_i)) {
      vertex_fan_division(k);
      return true;
    }
    const double dx = p.point_x.at(n_i) - w.local_origin_x, dy = p.point_y.at(n_i) - w.local_origin_y;
    double b = acos_degrees(dx / std::sqrt(dx * dx + dy * dy + static_cast<double>(1e-20f)));
    if (dy < 0) b = half_turns ? -b : 360 - b;
    if (b < amin) amin = b;
    if (b > amax) amax = b;
  }
  k.pf.print(amin, zone, amax, nl);
  k.pf.print(nl);
  for (long trial = 1;; ++trial) {
    const double theta = (amax - amin) / 2 + amin;
    w.local_rotation = theta;
    show_trial(k, theta);
    const WorkingCopy c = working_copy(k);
    std::optional<Cut> cut = cut_walk(k, c, 0);
    if (!cut) return false;
    if (areas_agree(target, cut->area)) {
      register_cut(k, *cut, 7, 0);
      return true;
    }
    if (trial >= kTrialLimit) return false;
    if (cut->area < target) amin = theta;
    if (cut->area > target) amax = theta;
  }
}

// The parcel's area from its vertices as they now stand: a cut point registered under
// the number of one of the parcel's vertices moves that vertex, and the next division
// takes the parcel that stands. The running area is left as it was, so that the next
// search's first trial line still shows the area before it. Rounding noise of the list
// walked the other way round is no movement: the area shown at the menu then stands.
double standing_parcel_area(Kalvori& k) {
  const Work before = k.work;
  lot_area_of_list(k);
  const double area = std::fabs(k.work.plot_names_flag);
  k.work = before;
  const double shown = k.lots.division_parcel_area;
  return std::fabs(area - shown) <= 1e-9 * std::max(1.0, shown) ? shown : area;
}

}  // namespace

namespace {

// The area to divide off (a negative one is the whole less it), and the distance of the
// cut from the base line; Enter goes back to the division's menu.
const Question kDividedArea{
    .label = "分割面積=", .topic = 136, .prompt = prompt_text, .enter = Question::Enter::Leaves};
const Question kDistanceFromBase{.label = "基準からの距離=",
                                 .topic = 137,
                                 .prompt = prompt_coordinate_value,
                                 .enter = Question::Enter::Leaves};

}  // namespace

DivisionExit divide_by_area(Kalvori& k, long item) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& target = w.drawing_scale;
  for (;;) {
    draw_direction_guide(k);
    // A word is no area: asked again with the reason, not divided as an area of 0.
    const Answer divided_area_answer = ask(k, kDividedArea);
    if (divided_area_answer.leaves()) return DivisionExit::DivisionMenu;
    target = divided_area_answer.value;
    k.lots.division_parcel_area = standing_parcel_area(k);
    const double whole = k.lots.division_parcel_area;
    if (target < 0) {
      pf.print(whole, "－", -target, "＝", whole + target, "㎡", nl);
      target = whole + target;
    }
    w.cur_name.clear();
    bool done = false;
    if (target > 0 && whole > target)
      done = item == 5 ? parallel_division_search(k, 5, 0) : fan_division_search(k);
    if (!done) say_cannot(k);
  }
}

DivisionExit divide_at_distance(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    // A word is no offset: asked again with the reason, not cut at the base line.
    const Answer distance = ask_labelled(k, kDistanceFromBase, [&] {
      k.pf.print(kDistanceFromBase.label);
      w.pick_axis = 1;
    });
    w.pick_axis = 0;
    if (distance.leaves()) return DivisionExit::DivisionMenu;
    if (!parallel_division_search(k, 6, distance.value)) say_cannot(k);
  }
}

}  // namespace kal
