#include "points/coordinate_list.h"

#include "console/prompt.h"
#include "console/question.h"
#include "platform/number_text.h"
#include "points/point_lookup.h"
#include "results/results.h"

namespace kal {

namespace {

// A list number as a slot of the table: whole, within 0..point_capacity.
double list_slot(const Kalvori& k, double n) {
  double cap = static_cast<double>(k.points.point_capacity);
  n = static_cast<double>(float_to_int32(n));
  if (n < 0) n = 0;
  if (n > cap) n = cap;
  return n;
}

void load_point(Kalvori& k, double n) {
  const PointTable& p = k.points;
  k.work.cur_x = p.point_x.at(n);
  k.work.cur_y = p.point_y.at(n);
  k.work.cur_z = p.point_z.at(n);
}

}  // namespace

[[noreturn]] void list_coordinates(Kalvori& k) {
  k.work.direction_angle = 1;
  list_coordinates_next(k);
}

// The point listed next: Enter the one after, a name or number that one; P enters the
// point shown, J, M and Q as at every point lookup.
const Question kListNumber{.label = " ﾘｽﾄ NO.",
                           .topic = 203,
                           .prompt = prompt_point,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default,
                           .commands = {"P", "J", "M", "Q"}};

[[noreturn]] void list_coordinates_next(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    w.direction_angle = list_slot(k, w.direction_angle);
    show_point_line(k);
    double n = w.direction_angle + 1;
    w.direction_angle = n;
    w.point_index = n - 1;
    w.cur_y = n;
    pf.locate(34, -1);
    pf.print("[ENT=ﾂｷﾞ P =ｲﾝ,J,M,Q]", static_cast<double>(k.points.point_count));
    pf.locate(0, -1);
    const Sjis number = ask(k, kListNumber).word();
    find_point_or_pick(k, number.empty() ? Sjis("L") : number);
    if (w.cur_y == w.tiny_value) {
      // "P" enters the point shown. Slot 0 holds no point: a point typed there would be
      // kept nowhere; a slot past the next free number would leave the numbers between
      // without points, saved as points at (0, 0): it is refused as the point input's own
      // number is. Either is shown again.
      if (w.point_index >= 1 && !refuse_number_past_table(k, w.point_index)) go_to(Entry::EnterPoint);
      w.cur_y = w.point_index;
    }
    w.direction_angle = w.cur_y;
  }
}

void show_point_line(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  double n = w.direction_angle;
  pf.color(4);
  pf.print(number_to_string(n), "  ", p.point_names.at(n), "    ");
  pf.color(5);
  pf.print(p.point_codes.at(n), nl);
  w.cur_name = p.point_names.at(n);
  load_point(k, n);
  if (k.settings.ZE == 4) {
    w.local_mode = -1;
    convert_to_local(k);
    w.cur_z = w.cur_z - w.local_origin_z;
    show_point_on_screen(k);
    w.local_mode = 1;
    load_point(k, n);
  }
  show_point_on_screen(k);
}

}  // namespace kal
