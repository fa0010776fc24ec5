// Traverse observations in the field book: the data-type choice, the station set-up,
// the completion of a typed observation, the point name with its notes, the record and
// the turning point that makes the last sight the leg to the next station.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "points/point_table.h"
#include "points/target_height.h"
#include "results/results.h"

namespace kal {

using namespace fieldbook_detail;

namespace {

const Sjis kCrossSection = "ｵｳﾀﾞﾝ";

// The instrument heights of the station and of a turning point: Enter is none (0).
const Question kFieldBookInstrumentHeight{.label = "ｷｶｲﾀﾞｶ=",
                                          .topic = 237,
                                          .prompt = prompt_text,
                                          .enter = Question::Enter::Default,
                                          .below_low = " 機械高が大きすぎます",
                                          .above_high = " 機械高が大きすぎます"};
const Question kTurningInstrumentHeight{.label = "ﾀ-ﾝﾃﾝ I=",
                                        .topic = 222,
                                        .prompt = prompt_text,
                                        .enter = Question::Enter::Default,
                                        .below_low = " 機械高が大きすぎます",
                                        .above_high = " 機械高が大きすぎます"};

// The note prompts by ZN.
void ask_note(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  Sjis& note = fb.field_book_note_text;
  note.clear();
  if (fb.ZN > 0) {
    k.pf.print("ﾃﾝｼﾞｮｳﾎｳ= " + fb.field_book_point_info);
    w.help_topic = 227;
    prompt_text(k);
    if (!w.input_text.empty()) fb.field_book_point_info = w.input_text;
    note = fb.field_book_point_info;
  }
  if (fb.ZN > 1) {
    k.pf.print("ｾﾝｼｭ=" + fb.field_book_line_kind);
    w.help_topic = 228;
    prompt_text(k);
    if (!w.input_text.empty()) fb.field_book_line_kind = w.input_text;
    note = fb.field_book_line_kind + note;
  }
  if (fb.ZN > 2) {
    k.pf.print("ﾎｿｸ=");
    w.help_topic = 229;
    prompt_text(k);
    if (!w.input_text.empty()) note += "(" + w.input_text + ")";
  }
  if (fb.ZN == 1) note = "9" + note;
}

}  // namespace

void choose_field_book_data_type(Kalvori& k) {
  Work& w = k.work;
  k.fieldbook.field_book_side = "[R]";
  k.pf.print("  0:トラバース   1:レベル   2:レベル＋Ｓ " + number_to_string(w.field_book_data_type) + " ");
  w.help_topic = 300;
  prompt_number(k);
  if (!w.input_text.empty()) w.field_book_data_type = w.input_value;
  const double choice = menu_number(std::round(w.field_book_data_type + 1));
  if (choice == 1 || choice == 2 || choice == 3) {
    // The routines that follow compare the type with 0, 1 and 2 only.
    w.field_book_data_type = choice - 1;
    if (choice == 1) set_up_field_book_station(k);
    else start_level_run(k);
    return;
  }
  // Any other type leads to the data-collector conversions, then back to the menu.
  sd_conversion_menu(k);
  go_to(Entry::Program, kFieldBookProgram);
}

void set_up_field_book_station(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  fb.field_book_name_column = 36;
  k.pf.print("ｷｼﾞｭﾝﾃﾝ=");
  w.help_topic = 223;
  prompt_point(k);
  const Sjis station = w.input_text;
  split_point_name(k);
  k.pf.print("ﾊﾞｯｸ=");
  w.help_topic = 224;
  prompt_point(k);
  Sjis backsight = w.input_text;
  if (backsight.empty()) backsight = kCrossSection;
  else if (string_to_number(backsight) != 0) backsight = " " + backsight;
  fb.field_book_instrument_height = ask(k, kFieldBookInstrumentHeight).is_value() ? w.input_value : 0;
  w.target_height = fb.field_book_instrument_height;
  fb.field_book_station_name = padded(station, 17);
  fb.station_backsight = padded(backsight, 17);
  const Sjis record = "*" + fb.field_book_station_name + fb.station_backsight +
                      padded(format_3_decimals(fb.field_book_instrument_height), 7);
  write_setup_record(k, record);
}

void input_field_book_observation(Kalvori& k) {
  Work& w = k.work;
  double& distance = w.drawing_scale;
  double& vertical_angle = w.char_size;
  double& horizontal_angle = w.sheet_origin_x;
  if (w.field_book_data_type == 1) {
    format_observation_fields(k);
    return;
  }
  if (w.field_book_data_type == 2) {
    prompt_text_until_taken(k, ("S= " + number_to_string(distance) + " ").c_str(), w.help_topic,
                            [&] { return typed_coordinate_refusal(k); });
    distance = w.input_text.empty() ? 0 : w.input_value;
    finish_field_book_observation(k);
    return;
  }
  vertical_angle = 90.00001;
  if (w.distance_mode != 1) {
    prompt_text_until_taken(k, "V=", 230, [&] { return number_answer_refusal(k); });
    vertical_angle = w.input_text.empty() ? 0 : w.input_value;
    w.vertical_answer = w.input_text;
    if (vertical_angle == 0) vertical_angle = 90.00001;
  }
  horizontal_angle = 0;
  if (distance < 0) {
    distance = -distance;
    horizontal_angle = 180;
  }
  if (sjis_rtrim(k.fieldbook.station_backsight) != kCrossSection) {
    prompt_text_until_taken(k, "H=", 225, [&] { return number_answer_refusal(k); });
    horizontal_angle = w.input_text.empty() ? 0 : w.input_value;
    ask_target_height(k);
  } else if (vertical_angle < 10) {
    // At a cross-section station a small V is the target height.
    w.target_height = vertical_angle;
    vertical_angle = 90.0001;
  } else {
    ask_target_height(k);
  }
  finish_field_book_observation(k);
}

void finish_field_book_observation(Kalvori& k) {
  if (k.fieldbook.field_book_side == "[L]") k.work.drawing_scale = -k.work.drawing_scale;
  format_observation_fields(k);
}

void input_field_book_point(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  for (;;) {
    k.pf.locate(40, -1);
    k.pf.print("[P,L,=]");
    k.pf.locate(0, -1);
    const Sjis default_name = sjis_rtrim(fb.field_book_default_name);
    k.pf.print("ﾃﾝﾒｲ=" + default_name + " ");
    w.help_topic = 226;
    prompt_point(k);
    if (w.input_text.empty()) w.input_text = default_name;
    const Sjis upper = sjis_upper(w.input_text);
    if (w.input_text.size() > 8) {
      k.pf.color(2);
      k.pf.print("文字数を8文字以内にして下さい", nl);
      k.pf.color(7);
      play_sound(k, "CHORD.WAV");
      continue;
    }
    if (upper == "L") {
      list_field_book(k);
      continue;
    }
    if (upper == "P") {
      w.input_text = "P";
      return;
    }
    if (!upper.empty() && upper.back() == '=') {
      w.field_command = upper;
      find_record_by_name(k);
      continue;
    }
    const Sjis name = w.input_text;
    ask_note(k);
    w.input_text = name;
    return;
  }
}

void store_field_book_record(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const Sjis& name = w.input_text;
  fb.saved_answer = name;
  Sjis record;
  if (w.field_book_data_type == 0) {
    record = w.slope_distance_text + w.vertical_angle_text + w.horizontal_angle_text + w.target_height_text +
             " " + name;
  } else {
    record = "'" + padded(name, 10) + right(w.slope_distance_text, 7) + w.target_height_text;
  }
  fb.field_book_records.at(w.field_book_index) = record;
  fb.field_book_notes.at(w.field_book_index) = fb.field_book_note_text;
}

void turning_point(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const Sjis last = w.field_book_count >= 1 ? fb.field_book_records.at(w.field_book_index) : Sjis();
  // Only a sight can become the leg to the next station.
  if (last.empty() || last[0] != '\'') {
    k.pf.print("ﾀ-ﾝﾃﾝﾆﾃﾞｷﾙ ｶﾝｿｸﾃﾞ-ﾀｶﾞｱﾘﾏｾﾝ", nl);
    play_sound(k, "chord.wav");
    return;
  }
  if (fb.field_book_instrument_height != 0) {
    fb.field_book_instrument_height = ask(k, kTurningInstrumentHeight).is_value() ? w.input_value : 0;
    w.target_height = fb.field_book_instrument_height;
  }
  const Sjis height = format_3_decimals(fb.field_book_instrument_height);
  // The next station is the point of that sight (a sight removed with "-" is no
  // longer in the book).
  const Sjis station = sjis_rtrim(mid(last, 36, 8));
  fb.field_book_records.at(w.field_book_index) = "T" + padded(mid(last, 2, 43), 43) + height;
  fb.field_book_records.at(0) = station + "   " + fb.field_book_station_name + "   " + height;
  fb.field_book_station_name = station;
  play_sound(k, "ding.wav");
}

}  // namespace kal
