#include "points/point_correction.h"

#include "console/prompt.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "points/point_links.h"
#include "points/point_lookup.h"
#include "results/results.h"

namespace kal {

namespace {

// A coordinate of the corrected point, shown with its value: an empty answer keeps it,
// and so does an answer with no number (a letter typed for a digit), which is asked again.
void correct_coordinate(Kalvori& k, const char* label, double shown, double topic, double& value) {
  prompt_value_until_taken(k, label, shown, topic, value, [&] { return typed_coordinate_refusal(k); });
}

}  // namespace

void correct_point(Kalvori& k) {
  Work& w = k.work;
  double& correction_kind = w.plot_names_flag;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  // The point corrected last was the last of the table: there is none to propose after it.
  if (w.cur_y + 1 > p.point_capacity) end_computation_at_full_table(k);
  if (correction_kind == 0) {
    pf.print(nl);
    pf.print(" 訂正  1:全部  2:点名  3:名XYZ  4:ﾏｰｸ,ｺｰﾄﾞ 1");
    w.help_topic = 339;
    prompt_number(k);
    if (!w.input_text.empty()) correction_kind = w.input_value;
  }
  const double kind = correction_kind;
  pf.color(5);
  pf.print(p.point_names.at(w.cur_y + 1), "   ");
  pf.color(7);
  w.work_text_g = mid(number_to_string(w.cur_y + 1), 2, 6);
  pf.print(" ｲﾝ NO. ", w.work_text_g);
  w.help_topic = 109;
  prompt_point(k);
  if (w.input_text.empty()) w.input_text = w.work_text_g;
  find_point_or_free_number(k);
  // A name no point has corrects no point: the number is asked again.
  if (w.lookup_failed == w.tiny_value) return;
  const double n = w.cur_y;
  w.direction_angle = n;

  if (kind != 4) {
    pf.print(" NO.", n, " ﾃﾝﾒｲ= ", p.point_names.at(n));
    w.help_topic = 110;
    prompt_text(k);
    if (!w.input_text.empty()) {
      // The lines and route points drawn to the point stay on it under its new name.
      const PointLinks links = links_of_point(k, static_cast<long>(n));
      p.point_names.at(n) = w.input_text;
      follow_rename(k, links);
    }
    if (kind == 2) {
      play_sound(k, "ding.wav");
      return;
    }
    double x = p.point_x.at(n), y = p.point_y.at(n), z = p.point_z.at(n);
    correct_coordinate(k, " X= ", round_coordinate(k, x), 106, x);
    set_point_coordinates(k, n, x, y);
    correct_coordinate(k, " Y= ", round_coordinate(k, y), 107, y);
    set_point_coordinates(k, n, x, y);
    correct_coordinate(k, " Z= ", round_height(k, z), 108, z);
    set_point_height(k, n, z);
    if (kind == 3) {
      play_sound(k, "ding.wav");
      return;
    }
  }

  Sjis& stored_code = p.point_codes.at(n);
  // The code as the prompts show it: none is "90", and a mark that is no digit (a letter,
  // a sign, a double-byte character) shows as 8. It is stored only when an answer
  // changes it: Enter at both prompts keeps the stored code as it is.
  Sjis code = stored_code.empty() ? Sjis("90") : stored_code;
  if (code.size() >= 2 && static_cast<unsigned char>(code[1]) > '9') code[1] = '8';
  bool typed = false;
  pf.locate(34, -1);
  pf.print("[0,1,2,3,4,5,6,7,8,9]");
  pf.locate(0, -1);
  pf.print(" マークNO= ", mid(code, 2, 1));
  w.help_topic = 337;
  prompt_text(k);
  if (!w.input_text.empty()) {
    code = left(code, 1) + w.input_text + mid(code, 3, 99);
    typed = true;
  }
  pf.print(" コード= ", mid(code, 3, 99));
  w.help_topic = 338;
  prompt_text(k);
  if (!w.input_text.empty()) {
    code = left(code, 2) + w.input_text;
    typed = true;
  }
  if (typed) stored_code = code;
  play_sound(k, "ding.wav");
}

}  // namespace kal
