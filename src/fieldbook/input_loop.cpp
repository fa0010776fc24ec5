// The field-book input: one pass per entry, each beginning with the autosave of the
// whole memory, then the station line, the last record and the command line, and one
// answer: a command, a name search, or a number that starts an observation.
#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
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
// except at the horizontal distance, where it is a sight of no distance.
const std::vector<Sjis> kFieldCommands = {"@", "S", "^", "N", "C", "-", "L", "P", "E", "*", "Q"};
const Question kLevelReading{.label = "FS=",
                             .topic = 301,
                             .prompt = prompt_text,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Leaves,
                             .commands = kFieldCommands};
const Question kSlopeDistance{.label = "S=",
                              .topic = 220,
                              .prompt = prompt_text,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Leaves,
                              .commands = kFieldCommands};
const Question kHorizontalDistance{.label = "L=",
                                   .topic = 221,
                                   .prompt = prompt_text,
                                   .takes = Question::Takes::Text,
                                   .enter = Question::Enter::Default,
                                   .commands = kFieldCommands};
// A note record's text.
const Question kNote{.label = "ﾉ-ﾄ=",
                     .prompt = prompt_text,
                     .takes = Question::Takes::Text,
                     .enter = Question::Enter::Default};

// The name and note prompts, then the record stored behind the last one.
void name_and_store(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  input_field_book_point(k);
  if (sjis_upper(w.input_text) == "P") return;
  if (!memory_has_room(k)) return;
  w.field_book_count += 1;
  fb.field_book_point_total += 1;
  fb.field_book_setup_points += 1;
  w.field_book_index = w.field_book_count;
  store_field_book_record(k);
  play_sound(k, "ding.wav");
  fb.field_book_last_name = w.input_text;
  split_point_name(k);
}

void note_record(Kalvori& k) {
  Work& w = k.work;
  ask(k, kNote);
  if (!memory_has_room(k)) return;
  w.field_book_count += 1;
  k.fieldbook.field_book_records.at(w.field_book_count) = "N " + w.input_text;
  // A note record carries no note of its own (not one left by a removed record).
  k.fieldbook.field_book_notes.at(w.field_book_count).clear();
  play_sound(k, "ding.wav");
}

// A backsight is taken back only with its turning point: the run's first backsight
// stays as long as the run goes on, and no backsight is corrected as a foresight, so
// that no foresight is ever stored where its set-up's backsight was.
bool backsight_refused(Kalvori& k, bool any_backsight, const char* word) {
  const Work& w = k.work;
  if (!level_data(k) || w.field_book_count <= 0) return false;
  const Sjis& last = k.fieldbook.field_book_records.at(w.field_book_count);
  if (last.empty() || last[0] != '^') return false;
  if (!any_backsight && w.field_book_count != w.quiet_prompt_flag) return false;
  k.pf.print(word, nl);
  play_sound(k, "chord.wav");
  return true;
}

void correction(Kalvori& k) {
  FieldBookState& fb = k.fieldbook;
  if (backsight_refused(k, true, "BSﾊﾃｲｾｲﾃﾞｷﾏｾﾝ")) return;
  ask_target_height(k);
  if (!delete_last_record(k)) return;
  fb.field_book_default_name = fb.saved_answer;
  k.pf.print("ﾃｲｾｲ ");
  format_observation_fields(k);
  if (!level_data(k) && instrument_failed(k)) return;
  name_and_store(k);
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
  pf.print(w.input_text);
  fb.field_book_default_name = w.input_text;
  if (level_data(k)) {
    pf.locate(21, -1);
    pf.print("@,P,E,L,C,-,*    ", nl);
    pf.color(5);
  } else {
    pf.print(nl);
  }
}

// Reads the answer into field_command; false when it only switched the distance mode.
bool read_answer(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  Platform& pf = k.pf;
  if (level_data(k)) {
    pf.locate(20, -1);
    pf.print(fb.field_book_side, " ", w.value_label);
    pf.locate(0, -1);
    ask(k, kLevelReading);
    if (!w.input_text.empty()) w.field_command = sjis_upper(w.input_text);
    return true;
  }
  pf.color(7);
  if (w.distance_mode != 1) {
    ask(k, kSlopeDistance);
    if (!w.input_text.empty()) w.field_command = sjis_upper(w.input_text);
    if (w.field_command == "C") {
      w.distance_mode = 1;
      return false;
    }
  } else {
    ask(k, kHorizontalDistance);
    w.vertical_answer.clear();
    w.field_command = sjis_upper(w.input_text);
    if (w.field_command == "C") {
      w.distance_mode = 0;
      return false;
    }
  }
  return true;
}

void act_on_command(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const Sjis& c = w.field_command;
  const bool level = level_data(k);
  if (c == "@" || c == "S" || c == "^") {
    if (!level) {
      bool ok = measure_with_total_station(k);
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
    if (backsight_refused(k, false, "BSﾊｹｾﾏｾﾝ")) return;
    if (delete_last_record(k)) k.pf.print("ﾏｴﾉﾃﾝｹｼﾏｼﾀ", nl);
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
  } else if (answer_holds_no_number(k)) {
    // A word that is no command is no reading or distance of 0.
    k.pf.print(" 数値ではありません", nl);
  } else if (!usable_coordinate(w.input_value)) {
    k.pf.print(" 数値が大きすぎます", nl);
  } else {
    if (level) {
      w.target_height = answer_number(c);
      w.drawing_scale = 0;
    } else {
      w.drawing_scale = answer_number(c);
    }
    input_field_book_observation(k);
    name_and_store(k);
  }
}

}  // namespace

namespace fieldbook_detail {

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
  fb.field_book_records.at(0) = record;
  fb.field_book_records.at(next) = record;
  fb.field_book_notes.at(next).clear();
  play_sound(k, "ding.wav");
}

}  // namespace fieldbook_detail

void autosave_field_book(Kalvori& k) {
  Work& w = k.work;
  w.file_path = w.work_folder + "klvb.y";
  if (!side_file_may_be_written(k, WriteRoad::FieldBookAutosave, w.file_path)) return;
  try {
    write_field_book_file(k);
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
  w.field_book_count -= 1;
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
  w.field_book_count += 1;
  k.fieldbook.field_book_setup_points = 0;
  field_book_input_loop(k);
}

[[noreturn]] void field_book_input_loop(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    autosave_field_book(k);
    w.instrument_height = k.fieldbook.field_book_instrument_height;
    w.field_command = "Q";
    next_point_name(k);
    show_pass_head(k);
    if (!read_answer(k)) continue;
    act_on_command(k);
  }
}

}  // namespace kal
