// The calculation of the whole observation record store in one pass: continuous, single
// or manual; every station set up, connecting and closed traverses adjusted, the sights
// and legs reduced and registered, levelling runs handed to the levelling, and the
// calculation book written to the results file.
#include <algorithm>
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "platform/record_layout.h"
#include "platform/record_tables.h"
#include "results/finish.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using traverse_detail::without_blanks;

namespace {

constexpr int kResults = 5;

// A registration choice of a levelling run: one of the numbers 1 to 4; Enter keeps 1 at
// the first run of a continuous pass and passes over the run otherwise.
const Question kFirstLevelRegistration{.label = "計算  1:登録無し  2:ｲﾝﾎﾟｰﾄ  3:XY登録  4:XZ登録 1",
                                       .topic = 304,
                                       .prompt = prompt_number,
                                       .takes = Question::Takes::Choice,
                                       .enter = Question::Enter::Default,
                                       .choices = {1, 2, 3, 4},
                                       .above_high = " 1-4 の番号です"};
const Question kLevelRegistration{.label = "計算  1:ｽﾙ  2:ｲﾝﾎﾟｰﾄ  3:XY登録  4:XZ登録  ENT:ﾊﾟｽ ",
                                  .topic = 322,
                                  .prompt = prompt_number,
                                  .takes = Question::Takes::Choice,
                                  .enter = Question::Enter::Leaves,
                                  .choices = {1, 2, 3, 4},
                                  .above_high = " 1-4 の番号です"};
// A traverse station: computed, computed from a typed zero direction, or passed over.
const Question kTraverseStationChoice{.label = "計算  1:ｽﾙ  2:H-h  ENT:ﾊﾟｽ ",
                                      .topic = 208,
                                      .prompt = prompt_number,
                                      .takes = Question::Takes::Choice,
                                      .enter = Question::Enter::Leaves,
                                      .choices = {1, 2}};
// The direction the horizontal angles of an "H-h" station are reckoned from (Enter: 0).
const Question kZeroDirection{
    .label = "0°方向角度＝", .topic = 269, .prompt = prompt_text, .enter = Question::Enter::Default};
// The calculation's mode; Enter or Q computes nothing.
const Question kCalculationMode{.label = "計算 1:連続  2:単独  3:手動 ",
                                .topic = 20,
                                .prompt = prompt_number,
                                .takes = Question::Takes::Choice,
                                .enter = Question::Enter::Leaves,
                                .commands = {"Q"},
                                .choices = {1, 2, 3}};

// The questions of a levelling run's start record.
void ask_level_run(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  double& choice = t.level_registration_choice;
  t.level_rounding_factor = 1000;
  t.level_even_factor = 500;
  w.field_book_data_type = 1;
  t.level_step = 0;
  t.level_pass = 0;
  t.level_leg_label = "往路";
  if (w.calculation_mode == 1 && choice == 1) {
    // Asked at the first run of a continuous pass only (1 is kept as 1.1).
    const Answer a = ask(k, kFirstLevelRegistration);
    if (a.is_value()) choice = a.value;
    if (choice == 1) choice = 1.1;
  }
  if (w.calculation_mode >= 2) {
    choice = 0;
    const Answer a = ask(k, kLevelRegistration);
    choice = a.is_value() ? a.value : 0;
    if (choice >= 3) ask_start_point_number(k);
  }
}

// The question of a traverse station in the single and manual modes.
void ask_traverse_station(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  t.level_registration_choice = 0;
  w.zero_direction = 0;
  w.field_book_data_type = 0;
  const Answer a = ask(k, kTraverseStationChoice);
  t.level_registration_choice = a.is_value() ? a.value : 0;
  w.backsight_name = w.work_text_b + " ";
}

// The station record of a computed block, set up by the mode.
void set_up_block_station(Kalvori& k) {
  Work& w = k.work;
  // Where the station's block begins: a discarded adjustment cuts the file back to it.
  k.traverse.results_block_start = std::max(0L, k.pf.files.file_size(results_file_name(k)));
  switch (std::lround(w.calculation_mode)) {
    case 1:
    case 2:
      if (!print_calculation_head(k)) {
        // No station given: the block is passed over rather than computed from (0, 0).
        k.pf.print("基準点なし: この観測をパスします", nl);
        k.traverse.block_without_station = true;
        break;
      }
      if (std::lround(w.calculation_mode) == 2) ask_start_point_number(k);
      adjust_traverse(k);
      break;
    case 3:
      set_up_station(k);
      if (pick_ended(k)) {
        // No station given: the block is passed over rather than computed from the
        // point that happened to be in hand.
        k.traverse.level_registration_choice = 0;
        break;
      }
      input_instrument_height(k);
      finish_calculation_head(k);
      break;
    default:
      break;
  }
}

// The steps of one record of the pass.
void compute_record(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  const Sjis record = k.fieldbook.field_book_records.at(w.field_book_index);
  get_record_kind(k);
  show_record_heading(k);
  const Sjis& kind = w.annotation_text;

  const double traverse_kind = kind.size() == 1 && kind[0] >= '0' && kind[0] <= '9' ? kind[0] - '0' : 0;
  if (traverse_kind >= 1) t.traverse_type = traverse_kind;
  if (traverse_kind == 1 || traverse_kind == 2) w.recorded_traverse_kind = 0;
  if (traverse_kind >= 3) {
    // The manual mode does not adjust: its legs are reduced and registered one by one
    // as those of an open traverse.
    w.recorded_traverse_kind = w.calculation_mode == 3 ? 0 : traverse_kind;
    return;
  }

  const bool level_start = left(record, 2) == "*_";
  if (kind == "*") {
    t.block_without_station = false;
    if (level_start) {
      ask_level_run(k);
    } else if (w.calculation_mode == 2 || w.calculation_mode == 3) {
      ask_traverse_station(k);
    } else {
      // A traverse station ends any levelling run before it: its sights are traverse
      // sights, whatever mode the pass runs in.
      w.field_book_data_type = 0;
    }
  }
  if (t.level_registration_choice == 0 || t.block_without_station) return;
  if (t.level_registration_choice == 2 && w.field_book_data_type == 0 && w.calculation_mode != 1) {
    // "H-h": the horizontal angles are reckoned from a typed zero.
    const Answer a = ask(k, kZeroDirection);
    w.zero_direction = a.is_value() ? a.value : 0;
    t.level_registration_choice = 1;
  }
  if (level_start) {
    start_level_block(k);
    return;
  }
  if (kind == "*") {
    set_up_block_station(k);
    return;
  }
  if (kind == "N") {
    k.pf.fprint(kResults, record, nl);
    return;
  }
  if (w.field_book_data_type == 1) {
    w.work_s = answer_number(without_blanks(field_columns(records::kBookLevelSight["標尺"], record)));
    if (kind == "^") {
      w.work_p = w.cur_z + w.work_s;
      process_level_record(k);
      return;
    }
    if (kind == "'") {
      w.cur_z = w.work_p - w.work_s;
      process_level_record(k);
      return;
    }
  }
  if (kind == "'") {
    w.angle_prompt = "H=";
    reduce_record_observation(k);
  } else if (kind == "T") {
    w.angle_prompt = "h=";
    reduce_record_observation(k);
  }
}

// A sight the station program's radial observation registered (option ZJ 1) carries its
// station instead of following a station record: the station is set up from it, as from
// a station record of its own, before the first of its sights, so that the points are
// computed from the station they were observed from. `station` is the one set up so.
void set_up_registered_station(Kalvori& k, Sjis& station) {
  Work& w = k.work;
  const Table<Sjis>& records = k.fieldbook.field_book_records;
  if (left(records.at(w.field_book_index), 1) == "*") station.clear();
  const std::optional<Sjis> carried = registered_record_station(k, w.field_book_index);
  if (!carried || *carried == station) return;
  const double index = w.field_book_index;
  // The sight's own record is back in the store however the set-up is left.
  struct SightKept {
    FieldBookState& fb;
    const double index;
    const Sjis sight;
    ~SightKept() { set_field_book_record(fb, index, sight); }
  } kept{k.fieldbook, index, records.at(index)};
  set_field_book_record(k.fieldbook, index, *carried);
  compute_record(k);
  w.field_book_index = index;
  station = *carried;
}

}  // namespace

[[noreturn]] void field_book_calculation(Kalvori& k) {
  k.work.report_title = "電子野帳計算";
  compute_field_book_records(k);
  // The field-book menu is the program's own menu: the program starts again.
  go_to(Entry::RepeatLastProgram);
}

void compute_field_book_records(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  t.level_registration_choice = 0;
  t.block_without_station = false;
  w.calculation_mode = 0;
  t.print_mode_asked = 0;
  w.recorded_traverse_kind = 0;
  t.traverse_type = 0;
  t.adjustment_pass = 0;
  w.vertical_answer = " ";
  reset_results_file(k);
  const Answer mode = ask(k, kCalculationMode);
  w.calculation_mode = mode.is_value() ? mode.value : 0;
  if (w.calculation_mode == 1) {
    ask_start_point_number(k);
    t.level_registration_choice = 1;
  }
  if (w.calculation_mode == 0) return;
  w.distance_mode = 0;
  const double count = w.field_book_count;
  w.field_book_index = 1;
  Sjis registered_station;
  do {
    set_up_registered_station(k, registered_station);
    compute_record(k);
    w.field_book_index += 1;
  } while (w.field_book_index <= count);
  k.pf.print("ｹｲｻﾝ ｵﾜﾘ", nl);
  play_sound(k, "chimes.wav");
}

}  // namespace kal
