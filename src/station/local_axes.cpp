#include "station/local_axes.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/numeric.h"
#include "points/point_pick.h"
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
  const Answer local_line_shape_answer = ask(k, kLocalLineShape);
  w.local_curve_radius = w.horizontal_distance * local_line_shape_answer.value;
  set_local_axes(k);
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
  k.pf.print("ｸｶﾝ L=", -round_distance(k, w.cur_y));
  ask_chainage_offset(k);
}

}  // namespace kal
