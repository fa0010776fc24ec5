#include "station/saved_station.h"

#include <cmath>
#include <limits>

#include "cogo/construction.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_input.h"
#include "points/point_name.h"
#include "points/point_pick.h"
#include "points/point_ref.h"
#include "station/stake_out.h"

namespace kal {

namespace {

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
bool instrument_height_from_benchmark(Kalvori& k, double station_z) {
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
    w.saved_instrument_height = benchmark_z - z + benchmark_target_height_answer.value - station_z;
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
  const double z = st.benchmark_rod_height - station_z - provisional + st.benchmark_target_height;
  w.saved_instrument_height = bz - z + st.benchmark_target_height - station_z;
  return true;
}

// The instrument height as the station record holds it: three decimals in six bytes at
// least.
Sjis station_record_height(double height) {
  Sjis text = format_3_decimals(height);
  if (text.size() < 6) text.append(6 - text.size(), ' ');
  return text;
}

// Why the station record cannot hold an instrument height (a figure of more than fifteen
// digits); empty when it can.
Sjis unheld_instrument_height(double height) {
  const RecordLayout& part = records::kRegisteredStation;
  const auto misfit = check_field(part, part["器械高"], station_record_height(height));
  return misfit ? misfit->message() : Sjis();
}

}  // namespace

void store_station(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // The set-up's pick mode: 0 when the station is a stored point.
  const double station_by_coordinates = w.drawing_scale;
  const double station_no = w.station_point_no;
  const double station_point = station_by_coordinates == 0 ? w.set_up_station_point : 0;
  StationFigures f;
  f.name = w.occupied_name;
  f.direction = w.direction_angle;
  if (f.direction >= 360) f.direction = angle_in_circle(f.direction);
  f.x = w.occupied_x;
  f.y = w.occupied_y;
  f.backsight_name = w.cur_name;
  f.z = w.occupied_z;
  w.saved_instrument_height = 0;
  double fraction = w.menu_k - std::floor(w.menu_k);
  if (fraction != 0) {
    f.z = w.station_height;
    const bool through_observations = fraction < f32(0.29f);
    if (through_observations) {
      f.backsight_name = w.occupied_name;
      f.name = w.cur_name;
    }
    w.saved_instrument_height = w.instrument_height;
    keep_saved_station(k, f, w.set_up_station_point, w.set_up_backsight_point, through_observations);
    return;
  }
  keep_saved_station(k, f, station_point, w.set_up_backsight_point, false);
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
      if (!from_benchmark) {
        // A height the station record cannot hold is told and asked again, never taken.
        const Sjis why = height.is_value() ? unheld_instrument_height(height.value) : Sjis();
        if (why.empty()) break;
        pf.color(2);
        pf.print(" ", why, nl);
        pf.color(7);
        continue;
      }
      benchmark_left = !instrument_height_from_benchmark(k, f.z);
      if (benchmark_left || (usable_coordinate(w.saved_instrument_height) &&
                             unheld_instrument_height(w.saved_instrument_height).empty()))
        break;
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
  if (f.z == 0 && w.saved_instrument_height != 0) {
    const Answer station_height_answer = ask(k, kStationHeight);
    f.z = station_height_answer.value;
    if (station_by_coordinates == 0) {
      set_point_height(k, station_no, f.z);
      play_sound(k, "ding.wav");
    }
    keep_saved_station(k, f, station_point, w.set_up_backsight_point, false);
  }
  // The height in six bytes at least; one of 10 m or more whole, never cut to another
  // figure. (The names are the points', which hold no control byte.) Every height the
  // dialogue above keeps is one the record holds (a height of more than fifteen whole
  // digits is asked again): a record that cannot be written is refused with its words.
  const RecordLayout& part = records::kRegisteredStation;
  const std::vector<Sjis> values{part.code, f.name, f.backsight_name,
                                 station_record_height(w.saved_instrument_height)};
  w.station_record = record_line(part, values, "station record");
  w.obs_record_state = 0;
}

// The saved station's own records, reached only from here.
struct SavedStationKeeper {
  using Source = SavedStation::Source;

  // What the points the station was set up from make of it now.
  struct Followed {
    StationFigures figures;
    Source station, backsight;
    // The points stand elsewhere (another number, other coordinates): the record takes
    // them, and the figures worked from them.
    bool moved = false;
    // Why the station is dropped; empty while it stands.
    Sjis dropped_because;
  };

  static Followed follow(const Kalvori& k) {
    const SavedStation& s = k.work.saved_station;
    Followed o{s.figures_, s.station_, s.backsight_, false, {}};
    bool shifted = false;
    if (!find_points_again(k, {&o.station, &o.backsight}, true, o.moved, shifted, o.dropped_because))
      return o;
    // The names shown are those the points bear now (renamed, or stored over under
    // another name).
    auto follow_name = [&](Sjis& name, SavedStation::NameOf of) {
      const Source* from = of == SavedStation::NameOf::Station     ? &o.station
                           : of == SavedStation::NameOf::Backsight ? &o.backsight
                                                                   : nullptr;
      if (!from || from->number == 0 || from->name == name) return;
      name = from->name;
      o.moved = true;
    };
    follow_name(o.figures.name, s.name_of_);
    follow_name(o.figures.backsight_name, s.backsight_name_of_);
    if (!shifted) return o;
    o.moved = true;
    if (s.eccentric_) {
      o.dropped_because = "偏心の基準点が変わりました";
      return o;
    }
    if (o.station.number != 0) {
      o.figures.x = o.station.x;
      o.figures.y = o.station.y;
      o.figures.z = o.station.z;
    }
    if (o.backsight.number != 0) {
      const double dx = o.backsight.x - o.figures.x, dy = o.backsight.y - o.figures.y;
      const double l = std::sqrt(dx * dx + dy * dy) + 1e-20;
      if (construction::backsight_on_base(l)) {
        o.dropped_because = "バックが機械点と同じ位置です";
        return o;
      }
      o.figures.direction = acos_degrees(dx / l);
      if (dy < 0) o.figures.direction = 360 - o.figures.direction;
    }
    return o;
  }

  static StationFigures standing(Kalvori& k) {
    Work& w = k.work;
    const Followed o = follow(k);
    SavedStation& s = w.saved_station;
    if (!o.dropped_because.empty()) {
      k.pf.print(" 機械点 ", s.figures_.name, " の設定を解きました: ", o.dropped_because, nl);
      play_sound(k, "chord.wav");
      s = SavedStation{};
      w.saved_instrument_height = 0;
      k.station.benchmark_marker.clear();
      return s.figures_;
    }
    if (o.moved) {
      s.figures_ = o.figures;
      s.station_ = o.station;
      s.backsight_ = o.backsight;
    }
    return s.figures_;
  }

  static void bring_up_to_date(Kalvori& k) {
    const Followed o = follow(k);
    if (!o.dropped_because.empty() || !o.moved) return;
    SavedStation& s = k.work.saved_station;
    s.figures_ = o.figures;
    s.station_ = o.station;
    s.backsight_ = o.backsight;
  }

  static bool up_to_date(const Kalvori& k) {
    const Followed o = follow(k);
    return !o.dropped_because.empty() || !o.moved;
  }

  static StationFigures shown(const Kalvori& k) {
    const Followed o = follow(k);
    return o.dropped_because.empty() ? o.figures : StationFigures{};
  }

  static void keep(Kalvori& k, const StationFigures& f, double station_point, double backsight_point,
                   bool eccentric) {
    SavedStation& s = k.work.saved_station;
    s.figures_ = f;
    s.station_ = point_as_it_stands(k, station_point);
    s.backsight_ = point_as_it_stands(k, backsight_point);
    s.eccentric_ = eccentric;
    auto name_of = [&](const Sjis& name) {
      const Sjis bare = sjis_trim(name);
      if (bare.empty()) return SavedStation::NameOf::None;
      if (s.station_.number != 0 && sjis_trim(s.station_.name) == bare) return SavedStation::NameOf::Station;
      if (s.backsight_.number != 0 && sjis_trim(s.backsight_.name) == bare)
        return SavedStation::NameOf::Backsight;
      return SavedStation::NameOf::None;
    };
    s.name_of_ = name_of(f.name);
    s.backsight_name_of_ = name_of(f.backsight_name);
  }
};

StationFigures standing_saved_station(Kalvori& k) { return SavedStationKeeper::standing(k); }

StationFigures saved_station_as_shown(const Kalvori& k) { return SavedStationKeeper::shown(k); }

void bring_saved_station_up_to_date(Kalvori& k) { SavedStationKeeper::bring_up_to_date(k); }

bool saved_station_up_to_date(const Kalvori& k) { return SavedStationKeeper::up_to_date(k); }

void keep_saved_station(Kalvori& k, const StationFigures& f, double station_point, double backsight_point,
                        bool eccentric) {
  SavedStationKeeper::keep(k, f, station_point, backsight_point, eccentric);
}

}  // namespace kal
