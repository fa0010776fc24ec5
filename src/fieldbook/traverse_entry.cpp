// Traverse observations in the field book: the data-type choice, the station set-up,
// the completion of a typed observation, the point name with its notes, the record and
// the turning point that makes the last sight the leg to the next station.
#include <cmath>
#include <optional>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "fieldbook/fieldbook.h"
#include "fieldbook/fieldbook_internal.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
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

// The data type: 0, 1 and 2 start an entry, another number leads to the data-collector
// conversions; Enter keeps the type shown.
const Question kFieldBookDataType{.label = "  0:トラバース   1:レベル   2:レベル＋Ｓ ",
                                  .topic = 300,
                                  .prompt = prompt_number,
                                  .low = -1,
                                  .enter = Question::Enter::Default};
// The station's and the backsight's names: Enter is no name (a cross-section without a
// backsight).
const Question kFieldBookStation{.label = "ｷｼﾞｭﾝﾃﾝ=",
                                 .topic = 223,
                                 .prompt = prompt_point,
                                 .takes = Question::Takes::Text,
                                 .enter = Question::Enter::Default};
const Question kFieldBookBacksight{.label = "ﾊﾞｯｸ=",
                                   .topic = 224,
                                   .prompt = prompt_point,
                                   .takes = Question::Takes::Text,
                                   .enter = Question::Enter::Default};
// The observation's readings: Enter is 0, which the record reads as none.
const Question kFieldBookDistance{.label = "S=",
                                  .prompt = prompt_text,
                                  .enter = Question::Enter::Default,
                                  .below_low = " 座標が大きすぎます",
                                  .above_high = " 座標が大きすぎます"};
const Question kFieldBookVertical{
    .label = "V=", .topic = 230, .prompt = prompt_text, .enter = Question::Enter::Default};
const Question kFieldBookHorizontal{
    .label = "H=", .topic = 225, .prompt = prompt_text, .enter = Question::Enter::Default};
// The point's name with its commands: list, leave the point, or search ("NAME=").
const Question kFieldBookPointName{.label = "ﾃﾝﾒｲ=",
                                   .topic = 226,
                                   .prompt = prompt_point,
                                   .takes = Question::Takes::Text,
                                   .enter = Question::Enter::Default,
                                   .commands = {"P", "L"}};
// The notes: Enter keeps the point information and the line kind shown, and adds no
// supplement.
const Question kPointInformation{.label = "ﾃﾝｼﾞｮｳﾎｳ= ",
                                 .topic = 227,
                                 .prompt = prompt_text,
                                 .takes = Question::Takes::Text,
                                 .enter = Question::Enter::Default,
                                 .blanks_are_text = true};
const Question kLineKind{.label = "ｾﾝｼｭ=",
                         .topic = 228,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Text,
                         .enter = Question::Enter::Default,
                         .blanks_are_text = true};
const Question kSupplement{.label = "ﾎｿｸ=",
                           .topic = 229,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default,
                           .blanks_are_text = true};

// The note prompts by ZN.
void ask_note(Kalvori& k) {
  FieldBookState& fb = k.fieldbook;
  Sjis& note = fb.field_book_note_text;
  note.clear();
  if (fb.ZN > 0) {
    const Answer point_information_answer = ask_labelled(
        k, kPointInformation, [&] { k.pf.print(kPointInformation.label + fb.field_book_point_info); });
    if (!point_information_answer.word().empty()) fb.field_book_point_info = point_information_answer.word();
    note = fb.field_book_point_info;
  }
  if (fb.ZN > 1) {
    const Answer line_kind_answer =
        ask_labelled(k, kLineKind, [&] { k.pf.print(kLineKind.label + fb.field_book_line_kind); });
    if (!line_kind_answer.word().empty()) fb.field_book_line_kind = line_kind_answer.word();
    note = fb.field_book_line_kind + note;
  }
  if (fb.ZN > 2) {
    const Answer supplement_answer = ask(k, kSupplement);
    if (!supplement_answer.word().empty()) note += "(" + supplement_answer.word() + ")";
  }
  if (fb.ZN == 1) note = "9" + note;
}

// A name answered for a field of the station record: one longer than the field holds is
// refused with the field named and asked again.
Sjis ask_fitting(Kalvori& k, const Question& q, const LayoutField& field, bool number_blank = false) {
  for (;;) {
    const Sjis name = ask(k, q).word();
    // A name that reads as a number is written with a blank before it: it must fit so.
    const bool blank = number_blank && !name.empty() && name_reads_as_number(name);
    const auto bad = check_field(records::kBookStationLong, field, blank ? " " + name : name);
    if (!bad) return name;
    k.pf.color(2);
    k.pf.print(FieldMisfit{bad->field, name, bad->why}.message(), nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
}

}  // namespace

void choose_field_book_data_type(Kalvori& k) {
  Work& w = k.work;
  k.fieldbook.field_book_side = "[R]";
  const Answer type = ask_labelled(k, kFieldBookDataType, [&] {
    k.pf.print(kFieldBookDataType.label + number_to_string(w.field_book_data_type) + " ");
  });
  const double typed = type.is_value() ? type.value : w.field_book_data_type;
  const double choice = menu_number(std::round(typed + 1));
  if (choice == 1 || choice == 2 || choice == 3) {
    // The routines that follow compare the type with 0, 1 and 2 only.
    w.field_book_data_type = choice - 1;
    if (choice == 1) set_up_field_book_station(k);
    else start_level_run(k);
    return;
  }
  // Any other type leads to the data-collector conversions, then back to the menu; the
  // data type stays the one of the last entry (a type of 3 kept would make every later
  // sight a staff reading, its angles kept nowhere).
  sd_conversion_menu(k);
  go_to(Entry::Program, kFieldBookProgram);
}

void set_up_field_book_station(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  fb.field_book_name_column = static_cast<double>(records::kBookObservation["点名"].place);
  const RecordLayout& layout = records::kBookStationLong;
  const Sjis station = ask_fitting(k, kFieldBookStation, layout["器械点"]);
  w.cur_name = station;
  split_point_name(k);
  Sjis backsight = ask_fitting(k, kFieldBookBacksight, layout["後視点"], true);
  if (backsight.empty()) backsight = kCrossSection;
  else if (name_reads_as_number(backsight)) backsight = " " + backsight;
  // The height goes into its seven columns with the sign column before it, or without
  // the blank of that column where only so it fits (100 m and more); one wider still is
  // refused with the field named and asked again.
  const LayoutField& height_field = layout["器械高"];
  Sjis height;
  for (;;) {
    const Answer a = ask(k, kFieldBookInstrumentHeight);
    fb.field_book_instrument_height = a.value_or(0);
    height = format_3_decimals(fb.field_book_instrument_height);
    if (height.size() > static_cast<std::size_t>(height_field.width) && height[0] == ' ') height.erase(0, 1);
    const auto bad = check_field(layout, height_field, height);
    if (!bad) break;
    k.pf.color(2);
    k.pf.print(FieldMisfit{bad->field, sjis_trim(a.name()), bad->why}.message(), nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
  w.target_height = fb.field_book_instrument_height;
  fb.field_book_station_name = padded(station, 17);
  fb.station_backsight = padded(backsight, 17);
  const std::vector<Sjis> values{"*", station, backsight, height};
  // (The names and the height were asked until they fit, a backsight that reads as a
  // number with the blank before it.)
  write_setup_record(k, record_line(layout, values, "Y"));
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
    // A distance on the left is recorded negative: it must fit the record so.
    const double left_side = k.fieldbook.field_book_side == "[L]" ? -1 : 1;
    Answer s;
    do {
      s = ask_labelled(k, kFieldBookDistance, [&] { k.pf.print("S= " + number_to_string(distance) + " "); });
    } while (s.is_value() && !value_fits_record(k, left_side * s.value, sjis_trim(s.name()),
                                                records::kBookLevelSight, "距離"));
    distance = s.is_value() ? s.value : 0;
    finish_field_book_observation(k);
    return;
  }
  vertical_angle = 90.00001;
  if (w.distance_mode != 1) {
    Answer v = ask(k, kFieldBookVertical);
    while (!answer_fits_record(k, v, "鉛直角")) v = ask(k, kFieldBookVertical);
    vertical_angle = v.is_value() ? v.value : 0;
    w.vertical_answer = v.word();
    if (vertical_angle == 0) vertical_angle = 90.00001;
  }
  horizontal_angle = 0;
  if (distance < 0) {
    distance = -distance;
    horizontal_angle = 180;
  }
  if (sjis_rtrim(k.fieldbook.station_backsight) != kCrossSection) {
    Answer h = ask(k, kFieldBookHorizontal);
    while (!answer_fits_record(k, h, "水平角")) h = ask(k, kFieldBookHorizontal);
    horizontal_angle = h.is_value() ? h.value : 0;
    ask_target_height(k, true);
  } else if (vertical_angle < 10) {
    // At a cross-section station a small V is the target height.
    w.target_height = vertical_angle;
    vertical_angle = 90.0001;
  } else {
    ask_target_height(k, true);
  }
  finish_field_book_observation(k);
}

void finish_field_book_observation(Kalvori& k) {
  if (k.fieldbook.field_book_side == "[L]") k.work.drawing_scale = -k.work.drawing_scale;
  format_observation_fields(k);
}

std::optional<Sjis> input_field_book_point(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  for (;;) {
    const Sjis default_name = sjis_rtrim(fb.field_book_default_name);
    const Answer a = ask_labelled(k, kFieldBookPointName, [&] {
      k.pf.locate(40, -1);
      k.pf.print("[P,L,=]");
      k.pf.locate(0, -1);
      k.pf.print(kFieldBookPointName.label + default_name + " ");
    });
    const Sjis name = a.word().empty() ? default_name : a.word();
    const Sjis upper = sjis_upper(name);
    if (name.size() > 8) {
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
    if (upper == "P") return std::nullopt;
    if (!upper.empty() && upper.back() == '=') {
      w.field_command = upper;
      find_record_by_name(k);
      continue;
    }
    ask_note(k);
    return name;
  }
}

Sjis fieldbook_detail::sight_record(const Sjis& name, const Work& w) {
  const RecordLayout& layout = records::kBookObservation;
  const std::vector<Sjis> values{layout.code,
                                 sjis_trim(w.slope_distance_text),
                                 sjis_trim(w.vertical_angle_text),
                                 sjis_trim(w.horizontal_angle_text),
                                 sjis_trim(w.target_height_text),
                                 name};
  const Sjis record = record_line(layout, values, "Y");
  // The record ends with its name.
  return left(record, layout["点名"].place - 1 + static_cast<long>(name.size()));
}

Sjis fieldbook_detail::level_record(const Sjis& code, const Sjis& name, const Work& w) {
  const std::vector<Sjis> values{code, name, sjis_trim(w.slope_distance_text),
                                 sjis_trim(w.target_height_text)};
  return record_line(records::kBookLevelSight, values, "Y");
}

void store_field_book_record(Kalvori& k, const Sjis& name) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  fb.saved_answer = name;
  set_field_book_record(fb, w.field_book_index,
                        w.field_book_data_type == 0 ? sight_record(name, w) : level_record("'", name, w));
  set_field_book_note(fb, w.field_book_index, fb.field_book_note_text);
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
  // The height at the next station goes into the leg's record: one wider than its field
  // is refused with the field named and asked again.
  Sjis leg;
  for (std::optional<FieldMisfit> misfit;;) {
    Answer a;
    if (fb.field_book_instrument_height != 0) a = ask(k, kTurningInstrumentHeight);
    const double height = fb.field_book_instrument_height != 0 ? a.value_or(0) : 0;
    leg = records::leg_record(last, format_3_decimals(height), &misfit);
    if (!misfit) {
      if (fb.field_book_instrument_height != 0) w.target_height = fb.field_book_instrument_height = height;
      break;
    }
    k.pf.color(2);
    k.pf.print(FieldMisfit{misfit->field, sjis_trim(a.name()), misfit->why}.message(), nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
  const Sjis height = format_3_decimals(fb.field_book_instrument_height);
  // The next station is the point of that sight (a sight removed with "-" is no
  // longer in the book).
  const Sjis station = sjis_rtrim(field_columns(records::kBookObservation["点名"], last));
  set_field_book_record(fb, w.field_book_index, leg);
  set_field_book_record(fb, 0, station + "   " + fb.field_book_station_name + "   " + height);
  fb.field_book_station_name = station;
  play_sound(k, "ding.wav");
}

void fieldbook_detail::station_from_records(Kalvori& k) {
  Work& w = k.work;
  FieldBookState& fb = k.fieldbook;
  const Table<Sjis>& records = fb.field_book_records;
  // A traverse station's record or a leg, from index i back.
  auto station_record_before = [&](double i) {
    for (; i >= 1; --i) {
      const Sjis& r = records.at(i);
      if (left(r, 1) == "T" || (left(r, 1) == "*" && left(r, 2) != "*_")) return i;
    }
    return 0.0;
  };
  const double at = station_record_before(w.field_book_count);
  if (at == 0) return;
  const Sjis r = records.at(at);
  // The station's name in all the columns of the station record's field (as the station
  // line shows it), a leg's point by the sight's name; each height as written, whole.
  const LayoutField& station_field = records::kBookStationLong["器械点"];
  const LayoutField& sight_name = records::kBookObservation["点名"];
  auto height_of = [](const Sjis& record, const LayoutField& f) {
    return value_as_written(record, f.place, f.width);
  };
  Sjis height;
  if (r[0] == '*') {
    set_field_book_record(fb, 0, r);
    fb.field_book_station_name = mid(r, station_field.place, station_field.width);
    height = height_of(r, records::kBookStationLong["器械高"]);
  } else {
    const Sjis station = sjis_rtrim(field_columns(sight_name, r));
    height = height_of(r, records::kBookLeg["器械高"]);
    const double before = station_record_before(at - 1);
    Sjis backsight;
    if (before != 0) {
      const Sjis& b = records.at(before);
      backsight = b[0] == '*' ? mid(b, station_field.place, station_field.width)
                              : sjis_rtrim(field_columns(sight_name, b));
    }
    set_field_book_record(fb, 0, station + "   " + backsight + "   " + height);
    fb.field_book_station_name = station;
  }
  fb.field_book_instrument_height = answer_number(height);
  w.target_height = fb.field_book_instrument_height;
}

}  // namespace kal
