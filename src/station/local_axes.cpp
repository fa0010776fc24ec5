#include "station/local_axes.h"

#include <cmath>

#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "points/point_name.h"
#include "points/point_pick.h"
#include "points/point_ref.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// The turn of the local axes from the line: Enter is none.
const Question kLocalRotation{
    .label = "ｶｲﾃﾝｶｸ= 0 ", .topic = 92, .prompt = prompt_angle, .enter = Question::Enter::Default};
// The offset along the local axis: Enter keeps the one shown.
const Question kChainageOffset{
    .label = "ﾆｹﾞ W=", .topic = 93, .prompt = prompt_coordinate_value, .enter = Question::Enter::Default};
// The line's shape: straight, a circle to the right or left, or another number that
// scales the radius; Enter is straight.
const Question kLocalLineShape{.label = "[ 0:直線, 1:円右曲, -1:円左曲] 0  ",
                               .topic = 91,
                               .prompt = prompt_number,
                               .enter = Question::Enter::Default};

}  // namespace

void set_local_axes(Kalvori& k) {
  Work& w = k.work;
  const Answer local_rotation_answer = ask(k, kLocalRotation);
  w.local_rotation = w.direction_angle + dms_to_degrees(local_rotation_answer.value);
  w.local_origin_x = w.occupied_x;
  w.local_origin_y = w.occupied_y;
  w.local_origin_z = w.occupied_z;
  w.found_z = w.occupied_z;
  w.cur_y = 0;
  w.local_chainage_offset = 0;
}

void ask_chainage_offset(Kalvori& k) {
  Work& w = k.work;
  const double shown = round_distance(k, w.local_chainage_offset);
  const Answer chainage_offset_answer = ask(k, kChainageOffset, shown);
  if (!chainage_offset_answer.word().empty()) w.local_chainage_offset = chainage_offset_answer.value;
}

void local_xy_setup(Kalvori& k) {
  Work& w = k.work;
  set_up_station(k);
  w.sheet_origin_x = 0;
  w.found_z = w.occupied_z;
  w.menu_k = 0;
  // The station and backsight of the set-up (none when it was left before its backsight).
  const bool set_up = w.station_setup_flag == 0;
  const double station = set_up ? w.set_up_station_point : 0;
  const double backsight = set_up ? w.set_up_backsight_point : 0;
  const Answer local_line_shape_answer = ask(k, kLocalLineShape);
  const double curve_factor = local_line_shape_answer.value;
  w.local_curve_radius = w.horizontal_distance * curve_factor;
  set_local_axes(k);
  keep_local_frame(k, "xy座標", station, station, false, station, backsight, 0, curve_factor);
  ask_chainage_offset(k);
}

void pick_local_origin(Kalvori& k) {
  Work& w = k.work;
  double& held_x = w.saved_x;
  double& held_y = w.saved_y;
  get_point_by_number(k);
  w.found_z = round_height(k, w.cur_z);
  held_x = w.cur_x;
  held_y = w.cur_y;
  convert_to_local(k);
  w.local_chainage_offset = w.cur_x;
}

void local_xy_move(Kalvori& k) {
  Work& w = k.work;
  const double& held_x = w.saved_x;
  const double& held_y = w.saved_y;
  pick_local_origin(k);
  w.local_origin_x = held_x;
  w.local_origin_y = held_y;
  w.local_origin_z = w.found_z;
  move_local_frame_origin(k, pick_ended(k) || w.picked_coordinates ? 0 : w.last_point, true);
  k.pf.print("ｸｶﾝ L=", -round_distance(k, w.cur_y));
  ask_chainage_offset(k);
}

}  // namespace kal

namespace kal {

// The frame's own records, reached only from here.
struct LocalFrameKeeper {
  using Point = LocalFramePoint;

  struct Followed {
    LocalFrameRecord record;
    // The points stand elsewhere (another number, other coordinates).
    bool moved = false;
    // Why the frame is dropped; empty while it stands.
    Sjis dropped_because;
  };

  // Whether the working variables hold the frame last worked from the points.
  static bool held(const Work& w) {
    const LocalFrameRecord& r = w.local_frame_record;
    return w.local_origin_x == r.worked_x && w.local_origin_y == r.worked_y &&
           w.local_origin_z == r.worked_z && w.local_rotation == r.worked_rotation &&
           w.local_curve_radius == r.worked_radius;
  }

  // The bearing from -> to (degrees below 360) and the distance between them.
  static double bearing(const Point& from, const Point& to, double& length) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    length = std::sqrt(dx * dx + dy * dy);
    const double a = acos_degrees(dx / (length + 1e-20));
    return dy < 0 ? 360 - a : a;
  }

  // The figures the record's points give now, into the record's worked figures.
  static void work(Followed& o) {
    LocalFrameRecord& r = o.record;
    double length = 0;
    const double b = bearing(r.axis_from, r.axis_to, length);
    if (construction::backsight_on_base(length)) {
      o.dropped_because = "バックが機械点と同じ位置です";
      return;
    }
    r.worked_x = r.origin.x + r.shift * cos_degrees(b);
    r.worked_y = r.origin.y + r.shift * sin_degrees(b);
    r.worked_rotation = b + r.turn;
    if (r.curve_factor != 0) r.worked_radius = length * r.curve_factor;
  }

  static Followed follow(const Kalvori& k) {
    const Work& w = k.work;
    Followed o{w.local_frame_record, false, {}};
    if (!o.record.follows || !held(w)) return o;
    bool shifted = false;
    LocalFrameRecord& r = o.record;
    if (!find_points_again(k, {&r.origin, &r.height, &r.axis_from, &r.axis_to}, false, o.moved, shifted,
                           o.dropped_because))
      return o;
    if (!shifted) return o;
    o.moved = true;
    work(o);
    const double z = r.height.z;
    r.worked_z = r.round_height ? round_height(k, z) : z;
    return o;
  }

  static void standing(Kalvori& k) {
    Work& w = k.work;
    LocalFrameRecord& r = w.local_frame_record;
    if (r.follows && !held(w)) r.follows = false;
    const Followed o = follow(k);
    if (!o.dropped_because.empty()) {
      k.pf.print(" ", r.label, " ", sjis_trim(r.origin.name), " の設定を解きました: ", o.dropped_because, nl);
      play_sound(k, "chord.wav");
      r = LocalFrameRecord{};
      w.local_origin_x = w.local_origin_y = w.local_origin_z = 0;
      w.local_rotation = w.local_curve_radius = w.local_chainage_offset = 0;
      return;
    }
    if (!o.moved) return;
    r = o.record;
    w.local_origin_x = r.worked_x;
    w.local_origin_y = r.worked_y;
    w.local_origin_z = r.worked_z;
    w.local_rotation = r.worked_rotation;
    w.local_curve_radius = r.worked_radius;
  }

  static void remember_worked(Work& w) {
    LocalFrameRecord& r = w.local_frame_record;
    r.worked_x = w.local_origin_x;
    r.worked_y = w.local_origin_y;
    r.worked_z = w.local_origin_z;
    r.worked_rotation = w.local_rotation;
    r.worked_radius = w.local_curve_radius;
  }

  static void keep(Kalvori& k, const Sjis& label, double origin_point, double height_point, bool round_z,
                   double from_point, double to_point, double shift, double curve_factor) {
    Work& w = k.work;
    LocalFrameRecord r;
    r.label = label;
    r.origin = point_as_it_stands(k, origin_point);
    r.height = point_as_it_stands(k, height_point);
    r.axis_from = point_as_it_stands(k, from_point);
    r.axis_to = point_as_it_stands(k, to_point);
    r.follows =
        r.origin.number != 0 && r.height.number != 0 && r.axis_from.number != 0 && r.axis_to.number != 0;
    double length = 0;
    r.turn = w.local_rotation - bearing(r.axis_from, r.axis_to, length);
    r.shift = shift;
    r.curve_factor = curve_factor;
    r.round_height = round_z;
    w.local_frame_record = r;
    remember_worked(w);
  }

  static void move_origin(Kalvori& k, double point, bool height_too) {
    Work& w = k.work;
    LocalFrameRecord& r = w.local_frame_record;
    const Point at = point_as_it_stands(k, point);
    if (!r.follows || at.number == 0) {
      r.follows = false;
      return;
    }
    r.origin = at;
    r.shift = 0;
    if (height_too) {
      r.height = at;
      r.round_height = true;
    }
    remember_worked(w);
  }
};

void keep_local_frame(Kalvori& k, const Sjis& label, double origin_point, double height_point,
                      bool round_height, double from_point, double to_point, double shift,
                      double curve_factor) {
  LocalFrameKeeper::keep(k, label, origin_point, height_point, round_height, from_point, to_point, shift,
                         curve_factor);
}

void local_frame_set_by_hand(Kalvori& k) { k.work.local_frame_record.follows = false; }

void move_local_frame_origin(Kalvori& k, double point, bool height_too) {
  LocalFrameKeeper::move_origin(k, point, height_too);
}

void standing_local_frame(Kalvori& k) { LocalFrameKeeper::standing(k); }

bool local_frame_up_to_date(const Kalvori& k) {
  const LocalFrameKeeper::Followed o = LocalFrameKeeper::follow(k);
  return o.dropped_because.empty() && !o.moved;
}

}  // namespace kal
