// Forward intersection: the horizontal sight from the saved station meets the sight of a
// second instrument at the local origin, or a wall line along the local x axis; the
// water-surface variant hands over to the height sighting.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "station/rod_readings.h"
#include "station/saved_station.h"
#include "station/station.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

// Sights whose bearings differ by less than this sine (0.02 seconds of arc, far below
// what an angle is typed or read to) are parallel.
constexpr double kParallelSine = 1e-7;

// Prints the wait line of the instrument readings, clears com_failed and sets the stop
// code (the port is closed again at once).
void prepare_port(Kalvori& k) {
  k.pf.print("ｿｯｶｸﾁｭｳ (@_@)         [ﾃﾞﾙ=Esc]", nl);
  open_total_station_link(k);
  k.pf.files.close({kInstrumentChannel});
  k.pf.print(nl);
}

void send_stop_code(Kalvori& k) {
  open_instrument_port(k, ":(f8n2X8,RD5000)");
  send_instrument_line(k, k.work.name_scan_text);
  k.pf.files.close({kInstrumentChannel});
}

// The sight IH, IV (DDD.MMSS) from the station against the second line: P, its signed
// distances IL and PL and its height; shown in colour 5. A sight along the second line
// (either way), or a plumb sight (zenith 180; a zenith of 0 is none given), meets it
// nowhere: " 計算出来ません" is shown, P is left as it was and the result is false.
bool intersect_and_show(Kalvori& k, double ih, double iv, double b2, double f2x, double f2y) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& pl = w.setout_length;
  double& il = w.local_radius;
  double& slope_of_second_line = w.local_angle;
  w.cur_z = 0;
  const StationFigures station = standing_saved_station(k);
  const double b1 = dms_to_degrees(ih) + station.direction;
  // The far points' small shifts keep the slopes apart even for parallel lines; their
  // crossing then lies hundreds of kilometres away. Parallel is judged on the bearings.
  const double iv_deg = dms_to_degrees(iv);
  if (std::fabs(sin_degrees(b1 - b2)) < kParallelSine ||
      (iv != 0 && std::fabs(sin_degrees(iv_deg)) < kParallelSine)) {
    pf.print(" 計算出来ません", nl);
    play_sound(k, "chord.wav");
    return false;
  }
  const double sx = station.x, sy = station.y;
  const double ox = w.local_origin_x, oy = w.local_origin_y;
  const double f1x = sx + 99 * cos_degrees(b1) - f32(0.00001f);
  const double f1y = sy + 99 * sin_degrees(b1) - f32(0.00001f);
  const double m1 = divide(f1y - sy, f1x - sx);
  const double m2 = divide(f2y - oy, f2x - ox);
  slope_of_second_line = m2;
  w.cur_x = divide(oy - sy + m1 * sx - m2 * ox, m1 - m2);
  w.cur_y = (w.cur_x - ox) * m2 + oy;
  pl = std::hypot(w.cur_x - ox, w.cur_y - oy) * sign_of((f2x - ox + f32(1e-8f)) * (w.cur_x - ox));
  il = std::hypot(w.cur_x - sx, w.cur_y - sy) * sign_of((f1x - sx + f32(1e-8f)) * (w.cur_x - sx));
  const double slope = std::fabs(divide(il, sin_degrees(iv_deg)));
  pf.color(5);
  const Sjis ih_text = traverse_detail::angle_text_of(k, dms_to_degrees(ih));
  const Sjis iv_text = traverse_detail::angle_text_of(k, iv_deg);
  pf.print(print_using("IH=&         & IV=&         &", {ih_text, iv_text}));
  bool height = true;
  if (pl > -9999 && pl < 9999) {
    pf.print(print_using(" Is=######.###", {slope}), nl);
    pf.print(print_using("IL=######.###  PL=######.###", {il, pl}));
  } else if (pl >= 9999) {
    height = false;
  }
  if (height && w.saved_instrument_height != 0 && iv != 90 && iv != 0) {
    w.cur_z = cos_degrees(iv_deg) * slope + station.z + w.saved_instrument_height - w.saved_target_height;
    w.found_z = w.cur_z;
    pf.print(print_using("  PZ=######.###", {w.cur_z}));
  }
  pf.print(nl);
  pf.locate(0, -1);
  pf.color(7);
  return true;
}

// The horizontal angle of a sight at the intersection: Enter leaves, "@" reads the
// angles from the instrument and "P" reads them one after another.
const Question kIntersectionSight{.label = "IH=",
                                  .topic = 87,
                                  .prompt = prompt_text,
                                  .enter = Question::Enter::Leaves,
                                  .commands = {"P", "@"}};

}  // namespace

void intersect_sight_rays(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Sjis& sight_command = w.work_text_d;
  const double b2 = dms_to_degrees(w.second_inst_angle) + w.local_rotation;
  const double f2x = w.local_origin_x + 99 * cos_degrees(b2) + f32(0.00001f);
  const double f2y = w.local_origin_y + 99 * sin_degrees(b2) + f32(0.00001f);
  for (;;) {
    w.cur_z = 0;
    sight_command.clear();
    const Answer sight = ask_labelled(k, kIntersectionSight, [&] {
      pf.locate(40, -1);
      pf.print("[ｷｶｲ= @,ﾚﾝ= P ]");
      pf.locate(0, -1);
      pf.print("IH=");
    });
    draw_direction_guide(k);
    sight_command = sjis_upper(sight.word());
    double ih = sight.value;
    double iv = 0;
    if (sight_command == "P") {
      // Readings one after another until Esc; P of the last good one stays. A failed
      // reading, or any key but Esc, starts them over.
      bool any_reading = false;
      bool crossed = false;  // the last reading gave P
      for (bool fresh = true;;) {
        if (fresh) {
          pf.cls();
          pf.locate(5, 1);
          prepare_port(k);
          fresh = false;
        }
        pf.locate(0, 2);
        pf.print(k.traverse.instrument_reply.at(0), nl);
        const bool ok = read_instrument_angles(k);
        if (ok) {
          any_reading = true;
          crossed = intersect_and_show(k, w.obs_horizontal_angle, w.obs_vertical_angle, b2, f2x, f2y);
        }
        pf.pause(1);
        const int key = pf.read_key();
        if (key == 27) {
          send_stop_code(k);
          break;
        }
        if (key < 0) {
          pf.be.reading_pass();
        } else {
          fresh = true;
        }
        if (!ok) fresh = true;
      }
      if (crossed) {
        sight_command = "\x1b";
        return;
      }
      // A last reading along the second line gives no point: IH is asked again.
      if (!any_reading) report_reading_failure(k);
      continue;
    }
    if (sight_command == "@") {
      prepare_port(k);
      const bool ok = read_instrument_angles(k);
      send_stop_code(k);
      if (!ok) {
        report_reading_failure(k);
        continue;
      }
      ih = w.obs_horizontal_angle;
      iv = w.obs_vertical_angle;
    } else if (sight_command.empty()) {
      if (w.forward_intersection_mode == 1) go_to(Entry::RepeatLastProgram);
      return;
    } else {
      const Answer sight_vertical_angle_answer = ask(k, kSightVerticalAngle);
      iv = sight_vertical_angle_answer.value == 0 ? 90 : sight_vertical_angle_answer.value;
      w.obs_horizontal_angle = ih;
      w.obs_vertical_angle = iv;
    }
    // A sight along the second line gives no point: IH is asked again.
    if (intersect_and_show(k, ih, iv, b2, f2x, f2y)) return;
  }
}

}  // namespace kal
