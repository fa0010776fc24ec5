// State of the electronic field book: the memory of observation records and their notes
// (elements 1..field_book_count of k.work are records, element 0 the current station
// line of the input), indexes 0..point_capacity, and the state of the input.
#pragma once
#include <source_location>
#include <string>
#include <string_view>

#include "platform/job_records.h"
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

// The writer of the records: defined in memory.cpp alone, behind the roads below.
struct FieldBookWrites;
struct Work;

struct FieldBookState {
  // Read freely: each record and note, and the count of records (k.work.field_book_count),
  // is written only through the roads below (scripts/check-point-writes.sh keeps it so).
  RecordTable<Sjis, FieldBookWrites> field_book_records;
  // The note of each record: line-kind digit, mark digit, code text.
  RecordTable<Sjis, FieldBookWrites> field_book_notes;
  // Observations entered since the memory was last cleared.
  double field_book_point_total = 0;
  // Observations entered since the last data input (station set-up or level start).
  double field_book_setup_points = 0;
  // The note prompts: 0 none, above 0 point information, above 1 also the line kind,
  // above 2 also the supplement; 1 puts "9" before the note.
  double ZN = 0;
  // The instrument height of the current traverse station (0: none given).
  double field_book_instrument_height = 0;
  // Defaults of the note prompts: the line kind and the point information (mark digit).
  Sjis field_book_line_kind = "9", field_book_point_info = "8";
  // The column where names begin in the records of the current data type.
  double field_book_name_column = 36;
  // The side marker of level data, "[R]" or "[L]" (a distance on the left is stored
  // negative).
  Sjis field_book_side = "[R]";
  // The name of the last observation stored, the name offered by the next name prompt,
  // and the current station's name (17 characters).
  Sjis field_book_last_name, field_book_default_name, field_book_station_name;
  // The backsight of the current traverse station as written into its record (17
  // characters; "ｵｳﾀﾞﾝ" for a cross-section station).
  Sjis station_backsight;
  // The note built by the note prompts for the observation being stored.
  Sjis field_book_note_text;
  // The name of the last observation stored, offered again by the correction "*".
  Sjis saved_answer;
  // The index of the sight the correction "*" may store again: the last one stored in
  // this stay at the input, whose readings are still in hand (0: none).
  double correctable_record = 0;
  // The level run: the provisional height of its first backsight point and the name the
  // next backsight record carries.
  double level_provisional_height = 0;
  Sjis level_backsight_name;
  // The running elevation's name history: the name proposed by the last display and the
  // two before it.
  Sjis backsight_name, y_text, x_text;
  // The digest of the memory when it was last written to or read whole from a file.
  std::string kept_digest;
};

// The ways into the memory: record i and its note (error 9 outside the memory), the
// count of records, and every record and note emptied, the memory made to indexes
// 0..bound.
using RecordLoc = std::source_location;
void set_field_book_record(FieldBookState& fb, double i, std::string_view record,
                           RecordLoc loc = RecordLoc::current());
void set_field_book_note(FieldBookState& fb, double i, std::string_view note,
                         RecordLoc loc = RecordLoc::current());
void set_field_book_count(Work& w, double n);
void empty_field_book(FieldBookState& fb, long bound);

}  // namespace kal
