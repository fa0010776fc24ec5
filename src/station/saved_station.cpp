#include "station/saved_station.h"

#include <cmath>
#include <limits>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "points/point_pick.h"
#include "station/stake_out.h"

namespace kal {

namespace {

// A text padded with blanks and cut to n bytes.
Sjis fixed_field(const Sjis& text, long n) { return left(text + Sjis(static_cast<std::size_t>(n), ' '), n); }

// The benchmark's height when it is no stored point: a number is needed; Enter or Q goes
// back to the instrument height with nothing taken.
const Question kBenchmarkHeight{
    .label = "Z=", .topic = 263, .prompt = prompt_text, .enter = Question::Enter::Leaves, .commands = {"Q"}};
// The height difference from the instrument to the target on the benchmark (Enter: it is
// measured by the guidance instead) and that target's height (Enter: 0). Any number is
// taken: an instrument height past any the instrument can have is refused with it.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
const Question kBenchmarkDifference{.label = "z=",
                                    .topic = 264,
                                    .prompt = prompt_text,
                                    .low = -kUnbounded,
                                    .high = kUnbounded,
                                    .enter = Question::Enter::Default};
const Question kBenchmarkTargetHeight{.label = "f=",
                                      .topic = 265,
                                      .prompt = prompt_text,
                                      .low = -kUnbounded,
                                      .high = kUnbounded,
                                      .enter = Question::Enter::Default};
// The instrument height, or "B" to take it from a benchmark; Enter keeps the one shown.
const Question kStationInstrumentHeight{.label = "ｷｶｲﾀﾞｶ=",
                                        .topic = 263,
                                        .prompt = prompt_text,
                                        .enter = Question::Enter::Default,
                                        .commands = {"B"},
                                        .below_low = " 機械高が大きすぎます",
                                        .above_high = " 機械高が大きすぎます"};
// The station's height when it has none: Enter leaves it at 0.
const Question kStationHeight{.label = "Z=",
                              .topic = 184,
                              .prompt = prompt_text,
                              .enter = Question::Enter::Default,
                              .below_low = " 座標が大きすぎます",
                              .above_high = " 座標が大きすぎます"};

// The instrument height from a benchmark: its height, and the height difference from the
// instrument to the target on it, typed or measured by the guidance. False when the
// benchmark's height was not given (the way out of its question).
bool instrument_height_from_benchmark(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  StationState& st = k.station;
  double& benchmark_z = w.found_z;
  st.benchmark_marker = "BM ";
  pf.print("機械高を取得するＢＭ", nl);
  // Heights are computed during the measurement only with an instrument height.
  const double provisional = f32(0.000001f);
  w.saved_instrument_height = provisional;
  w.pick_mode = 0;
  get_point(k);
  // A word is no height, and the benchmark's own height is needed: each is asked again.
  // (A height past any the instrument can have is refused with the instrument height.)
  if (pick_ended(k)) {
    const Answer benchmark_height_answer = ask(k, kBenchmarkHeight);
    if (benchmark_height_answer.leaves()) return false;
    benchmark_z = benchmark_height_answer.value;
  }
  if (const Answer answered = ask(k, kBenchmarkDifference); answered.is_value()) {
    const double z = answered.value;
    const Answer benchmark_target_height_answer = ask(k, kBenchmarkTargetHeight);
    w.saved_instrument_height = benchmark_z - z + benchmark_target_height_answer.value - w.saved_station_z;
    return true;
  }
  // Measured: the guidance on the benchmark until an empty rod distance. Only a
  // measurement made now counts.
  const double bz = benchmark_z;
  st.benchmark_measured = false;
  const double kept_ze = k.settings.ZE;
  k.settings.ZE = 2;
  w.cur_z = bz;
  w.stake_out_mode = 1;
  stake_out_point(k);
  k.settings.ZE = kept_ze;
  if (!st.benchmark_measured) {
    pf.print("計算出来ません", nl);
    st.benchmark_marker.clear();
    w.saved_instrument_height = 0;
    return true;
  }
  // The rod height was reckoned with the provisional instrument height: the height
  // difference instrument -> target it shows gives the height as the typed one does.
  const double z = st.benchmark_rod_height - w.saved_station_z - provisional + st.benchmark_target_height;
  w.saved_instrument_height = bz - z + st.benchmark_target_height - w.saved_station_z;
  return true;
}

}  // namespace

void store_station(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // The set-up's pick mode: 0 when the station is a stored point.
  const double station_by_coordinates = w.drawing_scale;
  const double station_no = w.station_point_no;
  w.saved_station_name = w.occupied_name;
  w.saved_station_direction = w.direction_angle;
  if (w.saved_station_direction >= 360)
    w.saved_station_direction = angle_in_circle(w.saved_station_direction);
  w.saved_station_x = w.occupied_x;
  w.saved_station_y = w.occupied_y;
  w.saved_backsight_name = w.input_text;
  w.saved_station_z = w.occupied_z;
  w.saved_instrument_height = 0;
  double f = w.menu_k - std::floor(w.menu_k);
  if (f != 0) {
    w.saved_station_z = w.station_height;
    if (f < f32(0.29f)) {
      w.saved_backsight_name = w.occupied_name;
      w.saved_station_name = w.input_text;
    }
    w.saved_instrument_height = w.instrument_height;
    return;
  }
  // The instrument-height dialogue. A height taken from a benchmark is held to the limit
  // of a typed one: past it the question is put again, as for a typed height.
  k.station.benchmark_marker.clear();
  const double shown = w.saved_instrument_height;
  bool from_benchmark = false;
  bool benchmark_left = false;
  Answer typed_height;
  do {
    benchmark_left = false;
    for (;;) {
      const Answer height = typed_height = ask_labelled(k, kStationInstrumentHeight, [&] {
        pf.locate(48, -1);
        pf.print("[B]");
        pf.locate(0, -1);
        pf.print("ｷｶｲﾀﾞｶ=", w.saved_instrument_height);
      });
      from_benchmark = height.is_command("B");
      if (!from_benchmark) break;
      benchmark_left = !instrument_height_from_benchmark(k);
      if (benchmark_left || usable_coordinate(w.saved_instrument_height)) break;
      w.saved_instrument_height = shown;
      k.station.benchmark_marker.clear();
      pf.print(" 機械高が大きすぎます", nl);
    }
    // The benchmark left: the instrument height is asked again as it was shown.
    if (benchmark_left) {
      w.saved_instrument_height = shown;
      k.station.benchmark_marker.clear();
    }
  } while (benchmark_left);
  if (!from_benchmark && typed_height.is_value()) w.saved_instrument_height = typed_height.value;
  if (w.saved_station_z == 0 && w.saved_instrument_height != 0) {
    const Answer station_height_answer = ask(k, kStationHeight);
    w.saved_station_z = station_height_answer.value;
    if (station_by_coordinates == 0) {
      set_point_height(k, station_no, w.saved_station_z);
      play_sound(k, "ding.wav");
    }
  }
  w.station_record = "*" + fixed_field(w.saved_station_name, 9) + fixed_field(w.saved_backsight_name, 9) +
                     fixed_field(format_3_decimals(w.saved_instrument_height), 6);
  w.obs_record_state = 0;
}

}  // namespace kal
