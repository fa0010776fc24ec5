// The constructions where straight lines meet: the foot of a perpendicular, the
// intersection of two lines through four points, two offset lines and the offset
// polyline.
#include <cmath>

#include "cogo/cogo.h"
#include "cogo/cogo_internal.h"
#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

using namespace cogo_detail;

namespace {

// One end of an offset line.
struct End {
  double x = 0, y = 0;
};

// The line set up by the station set-up, shifted by the offset asked for it. A typed
// bearing leaves no backsight point: a point further along the bearing stands for it.
void offset_station_line(Kalvori& k) {
  Work& w = k.work;
  if (w.horizontal_distance == 0) {
    w.cur_x = w.occupied_x + 100 * cos_degrees(w.direction_angle);
    w.cur_y = w.occupied_y + 100 * sin_degrees(w.direction_angle);
  }
  input_offset_on_line(k);
  offset_line_ends(k);
}

// The offset of the next segment of the polyline, its last value as the default.
const Question kNextOffset{.label = "W=",
                           .topic = 35,
                           .prompt = prompt_coordinate_value,
                           .enter = Question::Enter::Default,
                           .below_low = " 座標が大きすぎます",
                           .above_high = " 座標が大きすぎます"};

void input_next_offset(Kalvori& k, double& offset) {
  Work& w = k.work;
  set_frame_on_line(k);
  const Answer a = ask(k, kNextOffset, round_4_decimals(offset));
  w.pick_axis = 0;
  if (a.is_value()) offset = a.value;
}

}  // namespace

namespace {

// Items 3 and 4: A and B, then one construction for each C until an empty C, which
// asks A and B again. `construct` gives P and its distances, or false when the figure
// fixes no point, which is told before the next C is asked; then P's height, the result
// line and the registration. A and B on one spot make no line: told, and asked again.
[[noreturn]] void for_each_point_c(Kalvori& k, bool (*construct)(Kalvori&)) {
  Work& w = k.work;
  Frame f(w);
  for (;;) {
    pick_points_abc(k);
    if (!pick_ended(k) && construction::one_point({f.a_x, f.a_y}, {f.b_x, f.b_y})) {
      report_no_solution(k);
      continue;
    }
    for (;;) {
      // Also C's height into occupied_z.
      slope_ab_and_normal(k);
      if (pick_ended(k)) break;  // an empty C: new A, B and C
      if (construct(k)) {
        height_on_line_cd(k);
        print_intersection_result(k);
      } else {
        report_no_solution(k);
      }
      pick_point_c(k);
    }
  }
}

bool foot_from_c(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  if (!intersect_two_lines(k)) return false;
  // The side of C comes with the mark, which only the item's own number gives; with a
  // decimal part the distance is given without a side.
  if (w.menu_k != 3) f.distance_c = std::fabs(f.distance_c);
  return true;
}

// The slopes of A-B and C-D come afresh here, with D picked (an empty D lies off C as
// the last D lay off its C). D on C makes no line.
bool intersection_with_cd(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  if (w.offset_d_x != 0 && w.offset_d_y != 0) {
    w.help_topic = 285;
    show_help_framed(k);
  }
  k.pf.print("Dﾃﾝ", nl);
  get_point(k);
  if (pick_ended(k)) {
    w.cur_x = f.c_x + w.offset_d_x;
    w.cur_y = f.c_y + w.offset_d_y;
  }
  f.d_x = w.cur_x;
  f.d_y = w.cur_y;
  restore_current_point(k);
  if (construction::one_point({f.c_x, f.c_y}, {f.d_x, f.d_y})) return false;
  w.offset_d_x = f.d_x - f.c_x;
  w.offset_d_y = f.d_y - f.c_y;
  line_slope_cd(k);
  return intersect_two_lines(k);
}

}  // namespace

[[noreturn]] void foot_of_perpendicular(Kalvori& k) { for_each_point_c(k, foot_from_c); }

[[noreturn]] void four_point_intersection(Kalvori& k) { for_each_point_c(k, intersection_with_cd); }

[[noreturn]] void four_point_parallel(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  for (;;) {
    k.pf.print("Aﾛｾﾝ ");
    set_up_station(k);
    if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
    offset_station_line(k);
    const End a1{f.c_x, f.c_y}, a2{f.d_x, f.d_y};
    k.pf.print("Bﾛｾﾝ ");
    set_up_station(k);
    if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
    offset_station_line(k);
    f.a_x = f.c_x;
    f.a_y = f.c_y;
    f.b_x = f.d_x;
    f.b_y = f.d_y;
    f.c_x = a1.x;
    f.c_y = a1.y;
    f.d_x = a2.x;
    f.d_y = a2.y;
    restore_current_point(k);
    line_slope_cd(k);
    // Parallel lines, or one line: no point, and both lines are asked again.
    if (!intersect_two_lines(k)) {
      report_no_solution(k);
      continue;
    }
    w.cur_z = 0;
    register_point(k);
  }
}

[[noreturn]] void continuous_parallel(Kalvori& k) {
  Work& w = k.work;
  Frame f(w);
  const bool three_d = k.settings.ZE == 3;
  for (;;) {
    input_point_a(k);
    if (pick_ended(k)) go_to(Entry::CoordinateGeometryMenu);
    const double first_z = w.occupied_z;
    w.back_direction = 180;
    pick_target_leg(k);
    if (pick_ended(k)) continue;  // no second point: a new polyline
    // A second point on the first gives the segment no direction: a new polyline.
    if (construction::backsight_on_base(w.horizontal_distance)) {
      report_no_solution(k);
      continue;
    }
    double vertex_z = w.found_z;
    input_offset_on_line(k);
    // The registrations use point_index: the segment's offset is kept here.
    double offset = f.offset_w;
    offset_line_ends(k);
    w.cur_z = 0;
    w.occupied_x = w.cur_x;
    w.occupied_y = w.cur_y;
    w.occupied_z = vertex_z;
    End kept1{f.c_x, f.c_y}, kept2{f.d_x, f.d_y};
    if (offset != 0) {
      w.cur_x = kept1.x;
      w.cur_y = kept1.y;
      if (three_d) w.cur_z = first_z;
      register_point(k);
    }
    for (;;) {
      const double segment_bearing = w.direction_angle;
      w.back_direction = segment_bearing;
      pick_target_leg(k);
      if (pick_ended(k)) {
        if (offset != 0) {
          w.cur_x = kept2.x;
          w.cur_y = kept2.y;
          w.cur_z = 0;
          if (three_d) w.cur_z = vertex_z;
          register_point(k);
        }
        break;
      }
      // A vertex that makes no corner with the segment before (on its last vertex, or on
      // its line, where the offset lines are parallel or one) is told and the next vertex
      // asked again from the same segment.
      auto refuse_vertex = [&] {
        report_no_solution(k);
        w.direction_angle = segment_bearing;
      };
      if (construction::backsight_on_base(w.horizontal_distance)) {
        refuse_vertex();
        continue;
      }
      const End next{w.cur_x, w.cur_y};
      const double next_z = w.found_z;
      const double previous_offset = offset;
      input_next_offset(k, offset);
      f.offset_w = offset;
      offset_line_ends(k);
      // The segment is kept as shifted, before the slopes nudge its end: kept nudged, the
      // nudge of the next corner's frame would take it back, and a segment running exactly
      // east or west would have no slope at all there.
      const End shifted1{f.c_x, f.c_y}, shifted2{f.d_x, f.d_y};
      f.a_x = kept1.x;
      f.a_y = kept1.y;
      f.b_x = kept2.x;
      f.b_y = kept2.y;
      line_slope_cd(k);
      if (!intersect_two_lines(k)) {
        refuse_vertex();
        offset = previous_offset;
        f.offset_w = offset;
        continue;
      }
      kept1 = shifted1;
      kept2 = shifted2;
      w.cur_z = 0;
      if (three_d) w.cur_z = vertex_z;
      register_point(k);
      vertex_z = next_z;
      w.occupied_x = next.x;
      w.occupied_y = next.y;
      w.occupied_z = next_z;
    }
  }
}

}  // namespace kal
