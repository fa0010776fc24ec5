// Converting stored points between the global frame and the local xy frame.
#include "station/point_conversion.h"

#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_lookup.h"
#include "points/point_pick.h"
#include "points/point_table.h"
#include "results/results.h"

namespace kal {

namespace {

// Whether the pending point list still has entries to take.
bool entries_remain(const Work& w) { return w.selection_pos < w.selection_last + 1; }

// The number the converted points are registered from, or "U" for each under its own
// number; Enter takes the number shown.
const Question kConversionStart{.label = "ｼｮﾃﾝﾄｳﾛｸ[U] No. ",
                                .topic = 310,
                                .prompt = prompt_text,
                                .low = 1,
                                .enter = Question::Enter::Default,
                                .commands = {"U"},
                                .below_low = " 点番は 1 から入れて下さい"};

// The point in hand, read as local x, y of the frame in force, in global X, Y: the exact
// inverse of the conversion to the frame, so that "-" gives back what "+" gave. On a
// curved frame x is the length along the arc from the frame's start (the chainage offset
// taken off) and y the offset from the arc across it; an offset past the centre goes on
// along the same radial line. Leaves local_radius and local_angle set as the plane
// conversion does.
void frame_to_global(Kalvori& k) {
  Work& w = k.work;
  const double radius = w.local_curve_radius;
  w.cur_x -= w.local_chainage_offset;
  if (radius == 0) {
    local_to_global(k);
    return;
  }
  const double along = w.cur_x, across = w.cur_y;
  const double from_centre = (radius - across) * sign_of(radius);
  const double a = along * 180 / (w.pi * radius) + w.local_rotation;
  w.local_radius = from_centre;
  w.local_angle = a;
  w.cur_x = w.local_origin_x + from_centre * cos_degrees(a);
  w.cur_y = w.local_origin_y + from_centre * sin_degrees(a);
}

// At the list's first point, the whole list converted and checked before the first point
// is stored: a point refused leaves every point as it was. Each entry is read as the
// conversions stored before it leave the table, as the conversion itself then reads it.
void check_converted_list(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  if (w.selection_last < 1 || w.selection_pos != 1) return;
  const bool own_numbers = k.station.conversion_mode == "U";
  const bool to_local = w.local_mode == -1;
  const Work kept = w;
  PointMoves changes(k);
  double next = w.next_point_no;
  for (double e = 0; e <= kept.selection_last; ++e) {
    const double source = p.point_selection.at(e);
    if (e > 0) {
      w.cur_x = changes.x(source);
      w.cur_y = changes.y(source);
      w.found_z = changes.z(source);
      if (to_local) convert_to_local(k);
      else frame_to_global(k);
    }
    if (own_numbers) {
      changes.move_xy(source, w.cur_x, w.cur_y);
      continue;
    }
    // Past the table's end the conversion ends there, the points before it stored.
    const double n = std::nearbyint(next);
    if (n > p.point_capacity || n < 1) break;
    const Sjis name = changes.name(source);
    changes.move_xyz(n, w.cur_x, w.cur_y, w.found_z);
    changes.give_name(n, name);
    next += 1;
  }
  w = kept;
  changes.check();
}

}  // namespace

void local_to_global(Kalvori& k) {
  Work& w = k.work;
  const double x = w.cur_x, y = w.cur_y;
  const double r = std::sqrt(x * x + y * y);
  w.local_radius = r;
  const double a = acos_degrees(x / (r + 1e-20)) * sign_of(y + f32(1e-8f)) + w.local_rotation;
  w.local_angle = a;
  w.cur_x = w.local_origin_x + r * cos_degrees(a);
  w.cur_y = w.local_origin_y + r * sin_degrees(a);
}

void global_to_local_points(Kalvori& k) {
  Work& w = k.work;
  k.pf.print("X,Y-->x,y", nl);
  w.help_topic = 289;
  show_help_framed(k);
  get_point_by_number(k);
  if (pick_ended(k)) return;
  w.cur_z = w.found_z;
  w.local_mode = -1;
  if (w.selection_last < 0) {
    register_point(k);
  } else {
    for (;;) {
      convert_to_local(k);
      register_converted_point(k);
      if (!entries_remain(w)) break;
      get_point_by_number(k);
      w.local_mode = -1;
    }
  }
  w.local_mode = 1;
  recount_points(k);
}

void local_to_global_points(Kalvori& k) {
  Work& w = k.work;
  get_point_by_number(k);
  if (pick_ended(k)) return;
  if (w.selection_last < 0) {
    w.local_mode = 1;
    w.cur_z = w.found_z;
    frame_to_global(k);
    register_point(k);
    return;
  }
  for (;;) {
    frame_to_global(k);
    w.local_mode = 1;
    register_converted_point(k);
    if (!entries_remain(w)) break;
    get_point_by_number(k);
  }
  recount_points(k);
}

void register_converted_point(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  Sjis& mode = k.station.conversion_mode;
  if (w.selection_pos == 1) {
    for (;;) {
      const Answer start = ask(k, kConversionStart, w.next_point_no);
      mode = start.kind == Answer::Kind::Command ? start.command : Sjis();
      // None past the next free number: the numbers between would be points at 0, 0.
      if (start.is_value() && refuse_number_past_table(k, std::nearbyint(start.value))) continue;
      // "U" stores each point over itself; any other number over the job's points only
      // with the user's word.
      if (mode != "U" && !may_replace_points(k, start.is_value() ? std::nearbyint(start.value)
                                                                 : std::nearbyint(w.next_point_no)))
        continue;
      if (start.is_value()) w.next_point_no = start.value;
      break;
    }
    check_converted_list(k);
  }
  print_result_columns(k);
  show_point_on_screen(k);
  refuse_unusable_point(k, w.cur_x, w.cur_y, w.found_z);
  const double source = p.point_selection.at(w.selection_pos - 1);
  if (mode == "U") {
    set_point_coordinates(k, source, w.cur_x, w.cur_y);
    w.cur_z = w.found_z;
  } else {
    const double n = std::nearbyint(w.next_point_no);
    if (n > p.point_capacity) end_computation_at_full_table(k);
    // Slot 0 holds no point: a start number below 1 is outside the table.
    if (n < 1) throw_error(9);
    store_point(k, n, p.point_names.at(source), w.cur_x, w.cur_y, w.found_z);
    set_point_code(k, n, p.point_codes.at(source));
    w.next_point_no += 1;
  }
  play_sound(k, "start.wav");
}

}  // namespace kal
