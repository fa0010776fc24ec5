// Connection-line input: runs of points joined one after another, the last segment
// turned into an arc by a typed radius or through a third point.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_editor.h"
#include "drawing/line_room.h"
#include "drawing/line_store.h"
#include "drawing/line_view.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/point_pick.h"

namespace kal {

namespace {

// The pen-up vertex that starts a run at last_point.
bool append_run_start(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  if (!line_store_has_room(k)) return false;
  set_vertex_count(l, l.line_vertex_count + 1);
  const double v = l.line_vertex_count;
  set_vertex_point(l, v, store_int16(w.last_point));
  set_vertex_name(l, v, k.points.point_names.at(w.last_point));
  set_vertex_type(l, v, 9);
  set_vertex_layer(l, v, store_int16(w.current_layer));
  set_vertex_arc(l, v, Sjis());
  return true;
}

// The straight segment of the last vertex wiped before its arc is drawn.
void wipe_last_segment(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  const double last = l.line_vertex_count;
  w.work_m = l.line_vertex_point.at(last - 1);
  w.segment_end_point = l.line_vertex_point.at(last);
  erase_straight_segment(k);
  w.segment_style = w.current_layer;
}

// The radius of the arc (a click answers with the distance to it): Enter is 0, which
// draws no arc.
const Question kArcRadius{
    .label = "R=", .topic = 29, .prompt = prompt_distance, .enter = Question::Enter::Default};
// The small or the large arc of that radius: Enter is the small one.
const Question kArcSize{.label = "[ 0:小 1:大 ] 0 ",
                        .topic = 30,
                        .prompt = prompt_number,
                        .takes = Question::Takes::Choice,
                        .enter = Question::Enter::Default,
                        .choices = {0, 1}};

// The arc of a typed radius on the last segment ("R=", then small or large).
void ask_radius_arc(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  LineStore& l = k.lines;
  const double last = l.line_vertex_count;
  // A click answers with the distance from the last point to the click.
  w.occupied_x = k.points.point_x.at(w.last_point);
  w.occupied_y = k.points.point_y.at(w.last_point);
  // No circle of a radius under half the chord passes through both ends: asked again.
  const PointTable& p = k.points;
  double half_chord = 0;
  if (last >= 1) {
    const double a = l.line_vertex_point.at(last - 1), b = l.line_vertex_point.at(last);
    half_chord = std::hypot(p.point_x.at(a) - p.point_x.at(b), p.point_y.at(a) - p.point_y.at(b)) / 2;
  }
  double radius = 0;
  for (;;) {
    const Answer a = ask_labelled(k, kArcRadius, [&] {
      pf.print(kArcRadius.label);
      show_help_framed(k);
    });
    radius = a.is_value() ? a.value : 0;
    if (!radius_short_of_chord(radius, half_chord)) break;
    pf.print(" 半径が弦の半分より小さいので円弧になりません", nl);
  }
  double flag = 0;
  if (l.line_vertex_point.at(last) != l.line_vertex_point.at(last - 1)) {
    const Answer a = ask_labelled(k, kArcSize, [&] {
      pf.print(kArcSize.label);
      show_help_framed(k);
    });
    if (a.is_value()) flag = a.value;
  }
  if (set_radius_arc(k, radius, flag)) wipe_last_segment(k);
}

// The segment of the last vertex drawn with the pen of its line type.
void draw_last_segment(Kalvori& k) {
  Work& w = k.work;
  LineStore& l = k.lines;
  const double last = l.line_vertex_count;
  w.segment_style = w.current_layer;
  w.line_type_text = sjis_trim(number_to_string(l.line_vertex_type.at(last)));
  set_line_style_for_type(k);
  w.plot_index = last;
  w.work_m = l.line_vertex_point.at(last - 1);
  w.segment_end_point = l.line_vertex_point.at(last);
  draw_line_segment(k);
}

// A point given by coordinates is no point of the table that a vertex could name: it is
// refused with a word and the point is asked again, so no vertex takes another point.
// A point typed and registered at the point prompt ("I") brings a pen-up vertex pair of
// its own, which would cut the run: it is dropped, the run's own vertex reaches the point.
void take_point_of_run(Kalvori& k) {
  const double vertices = k.lines.line_vertex_count;
  get_point_by_number(k);
  if (k.lines.line_vertex_count > vertices) set_vertex_count(k.lines, vertices);
}

bool refuse_typed_corner(Kalvori& k) {
  if (!k.work.picked_coordinates || pick_ended(k)) return false;
  k.pf.color(5);
  k.pf.print(" 座標で入力した点は結線できません。I で点を登録してください", nl);
  k.pf.color(7);
  return true;
}

}  // namespace

[[noreturn]] void connect_lines(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  begin_program(k);
  w.current_line_type = 0;
  for (;;) {
    // The first point of a run.
    w.palette_mode = 1;
    w.help_topic = 26;
    show_help_framed(k);
    take_point_of_run(k);
    if (pick_ended(k)) go_to(Entry::RepeatLastProgram);
    if (refuse_typed_corner(k)) continue;
    if (!append_run_start(k)) continue;
    pf.fprint(5, 9, nl);
    // The next points, until an empty answer without an arc.
    for (;;) {
      w.help_topic = 27;
      show_help_framed(k);
      take_point_of_run(k);
      const bool empty = pick_ended(k);
      if (empty && w.arc_mode != 1) {
        pf.print(nl);
        pf.fprint(5, nl);
        break;
      }
      if (empty) {
        ask_radius_arc(k);
      } else if (w.arc_mode != 1 && refuse_typed_corner(k)) {
        continue;
      } else if (w.arc_mode == 1) {
        if (set_three_point_arc(k)) {
          pf.print("R=", k.lines.line_vertex_arc.at(k.lines.line_vertex_count), nl);
          wipe_last_segment(k);
        }
      } else if (!append_line_vertex(k)) {
        continue;
      }
      draw_last_segment(k);
      pf.fprint(5, w.current_line_type, nl);
    }
  }
}

}  // namespace kal
