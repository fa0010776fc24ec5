// The field-book input: one pass per entry, each beginning with the autosave of the
// whole memory, then the station line, the last record and the command line, and one
// answer: a command, a name search, or a number that starts an observation.
#include <cmath>
#include <optional>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/auto_names.h"
#include "points/file_dialogs.h"
#include "points/point_input.h"
#include "points/point_table.h"
#include "points/target_height.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

using namespace fieldbook_detail;

namespace {

double room_left(const Kalvori& k) {
  return static_cast<double>(k.fieldbook.field_book_records.bound()) - k.work.field_book_count;
}

bool level_data(const Kalvori& k) { return k.work.field_book_data_type >= 1; }

// The failure signs of the last total-station exchange.
bool instrument_failed(Kalvori& k) { return k.work.char_size == 0 || k.pf.rt.com_failed == 1; }

// The answer of a pass: a command, "NAME=" (a search) or a reading that starts an
// observation. Enter repeats the command of the pass, which leaves the input ("Q"),
// except at the horizontal distance, where it is a sight of no distance. A word that is
// no command, or a number no coordinate may hold, is asked again.
const std::vector<Sjis> kFieldCommands = {"@", "S", "^", "N", "C", "-", "L", "P", "E", "*", "Q"};
const Question kLevelReading{.label = "FS=",
                             .topic = 301,
                             .prompt = prompt_text,
                             .enter = Question::Enter::Leaves,
                             .commands = kFieldCommands,
                             .below_low = " 数値が大きすぎます",
                             .name_search = true};
const Question kSlopeDistance{.label = "S=",
                              .topic = 220,
                              .prompt = prompt_text,
                              .enter = Question::Enter::Leaves,
                              .commands = kFieldCommands,
                              .below_low = " 数値が大きすぎます",
                              .name_search = true};
const Question kHorizontalDistance{.label = "L=",
                                   .topic = 221,
                                   .prompt = prompt_text,
                                   .enter = Question::Enter::Default,
                                   .commands = kFieldCommands,
                                   .below_low = " 数値が大きすぎます",
                                   .name_search = true};
// A note record's text.
const Question kNote{.label = "ﾉ-ﾄ=",
                     .prompt = prompt_text,
                     .takes = Question::Takes::Text,
                     .enter = Question::Enter::Default,
                     .blanks_are_text = true};

// The name and note prompts, then the record stored behind the last one.
void name_and_store(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const std::optional<Sjis> name = input_field_book_point(k);
  if (!name) return;
  if (!memory_has_room(k)) return;
  set_field_book_count(w, w.field_book_count + 1);
  fb.field_book_point_total += 1;
  fb.field_book_setup_points += 1;
  w.field_book_index = w.field_book_count;
  store_field_book_record(k, *name);
  play_sound(k, "ding.wav");
  fb.correctable_record = w.field_book_count;
  fb.field_book_last_name = *name;
  // The automatic names go on from the name stored.
  w.cur_name = *name;
  split_point_name(k);
}

void note_record(Kalvori& k) {
  Work& w = k.work;
  const Answer note = ask(k, kNote);
  if (!memory_has_room(k)) return;
  set_field_book_count(w, w.field_book_count + 1);
  set_field_book_record(k.fieldbook, w.field_book_count, "N " + note.word());
  // A note record carries no note of its own (not one left by a removed record).
  set_field_book_note(k.fieldbook, w.field_book_count, Sjis());
  play_sound(k, "ding.wav");
}

// What the last record of the memory is, for the two commands that take it back.
enum class LastRecord { None, SetUp, Sight, Leg, Note, Backsight, Other };

LastRecord last_record(const Kalvori& k) {
  if (k.work.field_book_count <= 0) return LastRecord::None;
  const Sjis& r = k.fieldbook.field_book_records.at(k.work.field_book_count);
  if (r.empty()) return LastRecord::Other;
  switch (r[0]) {
    case '*':
      return LastRecord::SetUp;
    case '\'':
      return LastRecord::Sight;
    case 'T':
      return LastRecord::Leg;
    case '^':
      return LastRecord::Backsight;
    default:
      return left(r, 2) == "N " ? LastRecord::Note : LastRecord::Other;
  }
}

enum class TakeBack { Correct, Remove };

// What "*" and "-" may do to the last record; the refusal, or nullptr when the command
// acts. "*" stores again only the sight stored last in this stay at the input, whose
// readings are still in hand: not a leg (its turn has moved the station on), a note, a
// set-up, a backsight, nor a sight left last by "-" (the readings in hand are those of
// the one removed). "-" removes any record but a set-up, whose station line would stay
// with no record behind it, and a level run's first backsight, on which the run's
// foresights are read; a leg taken back gives back the station before its turn.
const char* refusal(const Kalvori& k, TakeBack what) {
  const bool correct = what == TakeBack::Correct;
  switch (last_record(k)) {
    case LastRecord::None:
      return "野帳メモリーにデータがありません";
    case LastRecord::SetUp:
      return correct ? "ﾃｲｾｲﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ" : "ｷｼﾞｭﾝﾃﾝﾊｹｾﾏｾﾝ";
    case LastRecord::Sight:
      if (!correct || k.fieldbook.correctable_record == k.work.field_book_count) return nullptr;
      return "ﾃｲｾｲﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ";
    case LastRecord::Leg:
      return correct ? "ﾀ-ﾝﾃﾝﾊﾃｲｾｲﾃﾞｷﾏｾﾝ" : nullptr;
    case LastRecord::Backsight:
      if (correct) return "BSﾊﾃｲｾｲﾃﾞｷﾏｾﾝ";
      return k.work.field_book_count == k.work.quiet_prompt_flag ? "BSﾊｹｾﾏｾﾝ" : nullptr;
    case LastRecord::Note:
    case LastRecord::Other:
      return correct ? "ﾃｲｾｲﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ" : nullptr;
  }
  return nullptr;
}

bool refused(Kalvori& k, TakeBack what) {
  const char* word = refusal(k, what);
  if (word == nullptr) return false;
  k.pf.print(word, nl);
  play_sound(k, "chord.wav");
  return true;
}

void correction(Kalvori& k) {
  FieldBookState& fb = k.fieldbook;
  if (refused(k, TakeBack::Correct)) return;
  ask_target_height(k, true);
  if (!delete_last_record(k)) return;
  fb.field_book_default_name = fb.saved_answer;
  k.pf.print("ﾃｲｾｲ ");
  format_observation_fields(k);
  if (!level_data(k) && instrument_failed(k)) return;
  name_and_store(k);
}

void removal(Kalvori& k) {
  if (refused(k, TakeBack::Remove)) return;
  const bool leg = last_record(k) == LastRecord::Leg;
  if (!delete_last_record(k)) return;
  k.pf.print("ﾏｴﾉﾃﾝｹｼﾏｼﾀ", nl);
  if (leg) station_from_records(k);
}

void show_pass_head(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  Platform& pf = k.pf;
  pf.print(fb.field_book_records.at(0), nl);
  pf.print(fb.field_book_records.at(w.field_book_count), " ", fb.field_book_notes.at(w.field_book_count), nl);
  pf.color(6);
  pf.print("Next            [[=],@,S,^,L,C,-,*,P,N" + number_to_string(fb.field_book_point_total) +
           number_to_string(fb.field_book_setup_points) + number_to_string(room_left(k)) + "]");
  show_running_elevation(k);
  pf.locate(5, -1);
  pf.print(w.cur_name);
  fb.field_book_default_name = w.cur_name;
  if (level_data(k)) {
    pf.locate(21, -1);
    pf.print("@,P,E,L,C,-,*    ", nl);
    pf.color(5);
  } else {
    pf.print(nl);
  }
}

// The answer of a pass, its command (or search) in field_command; none when it only
// switched the distance mode.
std::optional<Answer> read_answer(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  Platform& pf = k.pf;
  if (level_data(k)) {
    pf.locate(20, -1);
    pf.print(fb.field_book_side, " ", w.value_label);
    pf.locate(0, -1);
    Answer reading = ask(k, kLevelReading);
    while (!level_reading_fits(k, reading)) reading = ask(k, kLevelReading);
    if (reading.kind == Answer::Kind::Command && !reading.command.empty()) w.field_command = reading.command;
    if (reading.is_value()) w.field_command.clear();
    return reading;
  }
  pf.color(7);
  if (w.distance_mode != 1) {
    Answer distance = ask(k, kSlopeDistance);
    while (!answer_fits_record(k, distance, "斜距離")) distance = ask(k, kSlopeDistance);
    if (distance.kind == Answer::Kind::Command && !distance.command.empty())
      w.field_command = distance.command;
    if (distance.is_value()) w.field_command.clear();
    if (w.field_command == "C") {
      w.distance_mode = 1;
      return std::nullopt;
    }
    return distance;
  }
  Answer distance = ask(k, kHorizontalDistance);
  while (!answer_fits_record(k, distance, "斜距離")) distance = ask(k, kHorizontalDistance);
  w.vertical_answer.clear();
  w.field_command = distance.kind == Answer::Kind::Command ? distance.command : Sjis();
  if (w.field_command == "C") {
    w.distance_mode = 0;
    return std::nullopt;
  }
  return distance;
}

void act_on_command(Kalvori& k, const Answer& answer) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const Sjis& c = w.field_command;
  const bool level = level_data(k);
  if (c == "@" || c == "S" || c == "^") {
    if (!level) {
      bool ok = measure_with_total_station(k, true);
      format_observation_fields(k);
      if (!ok || instrument_failed(k)) return;
      name_and_store(k);
      return;
    }
    if (!read_barcode_level(k)) return;
    if (w.field_book_data_type == 2) ask_level_sight_distance(k);
    finish_field_book_observation(k);
    name_and_store(k);
    return;
  }
  if (c == "N") {
    note_record(k);
  } else if (!c.empty() && c.back() == '=') {
    find_record_by_name(k);
  } else if (c == "C" && level) {
    // Only level data with distances has sides; in level data without distances "C"
    // does nothing.
    if (w.field_book_data_type == 2) fb.field_book_side = fb.field_book_side == "[R]" ? "[L]" : "[R]";
  } else if (c == "-") {
    removal(k);
  } else if (c == "L") {
    w.field_book_index = w.field_book_count;
    list_field_book(k);
  } else if (c == "P" || c == "E") {
    w.field_book_index = w.field_book_count;
    if (level) end_level_run(k);
    else turning_point(k);
  } else if (c == "*") {
    correction(k);
  } else if (c == "Q") {
    go_to(Entry::Program, kFieldBookProgram);
  } else {
    // A reading, or Enter at the horizontal distance: a sight of no distance.
    const double reading = answer.value_or(0);
    if (level) {
      w.target_height = reading;
      w.drawing_scale = 0;
    } else {
      w.drawing_scale = reading;
    }
    input_field_book_observation(k);
    name_and_store(k);
  }
}

}  // namespace

namespace fieldbook_detail {

// A typed reading must go whole into its field of the sight record (a negative distance
// is recorded as its length, the sight turned by 180 degrees): one too wide is refused
// with the field named and asked again, never recorded cut.
bool answer_fits_record(Kalvori& k, const Answer& answer, const char* label) {
  return !answer.is_value() || value_fits_record(k, std::fabs(answer.value), sjis_trim(answer.name()),
                                                 records::kBookObservation, label);
}

bool value_fits_record(Kalvori& k, double value, const Sjis& typed, const RecordLayout& layout,
                       const char* label) {
  const LayoutField& field = layout[label];
  if (record_field_fits(value, field.width - field.decimals - 1)) return true;
  k.pf.color(2);
  k.pf.print(FieldMisfit{&field, typed, Misfit::TooLong}.message(), nl);
  k.pf.color(7);
  play_sound(k, "chord.wav");
  return false;
}

bool level_reading_fits(Kalvori& k, const Answer& answer) {
  return !answer.is_value() ||
         value_fits_record(k, answer.value, sjis_trim(answer.name()), records::kBookLevelSight, "標尺");
}

// A record beyond the memory's room is refused with a message.
bool memory_has_room(Kalvori& k, double records) {
  if (room_left(k) >= records) return true;
  k.pf.color(2);
  k.pf.print("野帳メモリーが一杯です", nl);
  k.pf.color(7);
  play_sound(k, "chord.wav");
  return false;
}

void write_setup_record(Kalvori& k, const Sjis& record) {
  FieldBookState& fb = k.fieldbook;
  const double next = k.work.field_book_index + 1;
  set_field_book_record(fb, 0, record);
  set_field_book_record(fb, next, record);
  set_field_book_note(fb, next, Sjis());
  play_sound(k, "ding.wav");
}

}  // namespace fieldbook_detail

void autosave_field_book(Kalvori& k) {
  Work& w = k.work;
  w.file_path = w.work_folder + "klvb.y";
  if (!side_file_may_be_written(k, WriteRoad::FieldBookAutosave, w.file_path)) return;
  try {
    write_field_book_file(k, purpose_of(k, WriteRoad::FieldBookAutosave, w.file_path));
  } catch (const ProgramError& e) {
    // The memory stays as it is; the next pass tries again.
    k.pf.files.close({2});
    k.pf.color(2);
    k.pf.print("自動保存できませんでした (" + w.file_path + " ｴﾗ-" + number_to_string(e.number) + ")", nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
}

bool delete_last_record(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  if (w.field_book_count <= 0) {
    k.pf.print("野帳メモリーにデータがありません", nl);
    play_sound(k, "chord.wav");
    return false;
  }
  set_field_book_count(w, w.field_book_count - 1);
  w.name_number -= 1;
  fb.field_book_point_total -= 1;
  fb.field_book_setup_points -= 1;
  return true;
}

[[noreturn]] void field_book_data_input(Kalvori& k) {
  Work& w = k.work;
  // A set-up writes up to two records (a level start and its backsight).
  if (!memory_has_room(k, 2)) go_to(Entry::Program, kFieldBookProgram);
  w.field_book_index = w.field_book_count;
  choose_field_book_data_type(k);
  set_field_book_count(w, w.field_book_count + 1);
  k.fieldbook.field_book_setup_points = 0;
  field_book_input_loop(k);
}

[[noreturn]] void field_book_input_loop(Kalvori& k) {
  Work& w = k.work;
  // The readings of a sight stored in an earlier stay are no longer in hand.
  k.fieldbook.correctable_record = 0;
  for (;;) {
    autosave_field_book(k);
    w.instrument_height = k.fieldbook.field_book_instrument_height;
    w.field_command = "Q";
    next_point_name(k);
    show_pass_head(k);
    const std::optional<Answer> answer = read_answer(k);
    if (!answer) continue;
    act_on_command(k, *answer);
  }
}

}  // namespace kal
