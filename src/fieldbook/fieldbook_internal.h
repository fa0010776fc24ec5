// Helpers shared by the field-book input's files.
#pragma once
#include "console/question.h"
#include "frame/kalvori.h"
#include "platform/record_layout.h"

namespace kal::fieldbook_detail {

// The field-book program's number in the main menu (its own re-entry).
constexpr int kFieldBookProgram = 10;

// A text filled with blanks or cut to n bytes (before a character, a blank for the part of
// one): a fixed-width record field.
inline Sjis padded(const Sjis& s, long n) {
  const Sjis cut = left_whole_chars(s, static_cast<std::size_t>(n));
  return cut + Sjis(static_cast<std::size_t>(n) - cut.size(), ' ');
}

// True when a number answered (a value's magnitude: a negative distance is recorded as
// its length) goes whole into the sight record's field of that label; otherwise the field
// and the answer are told, for the question to be asked again. Any other answer fits.
bool answer_fits_record(Kalvori& k, const Answer& answer, const char* label);
// The same for the value a record will hold (`typed` as the user gave it) in the field of
// that label of `layout`.
bool value_fits_record(Kalvori& k, double value, const Sjis& typed, const RecordLayout& layout,
                       const char* label);
// A levelling reading answered: true when it goes whole into the staff-reading field.
bool level_reading_fits(Kalvori& k, const Answer& answer);

// The record of a typed traverse sight (the readings formatted in `w`) and of a levelling
// sight or backsight (`code` "'" or "^"), each field placed by its table. The names were
// asked until they fit; the readings are formatted to their fields.
Sjis sight_record(const Sjis& name, const Work& w);
Sjis level_record(const Sjis& code, const Sjis& name, const Work& w);

// True when the memory has room for `records` more; otherwise says that it is full.
bool memory_has_room(Kalvori& k, double records = 1);

// A set-up record (station or backsight) as the station line (element 0) and as the
// record after field_book_index, with no note.
void write_setup_record(Kalvori& k, const Sjis& record);
// After a leg was taken back: the traverse station the records now leave in effect (the
// last set-up's station, or the point of the last leg with the station before it as its
// backsight), as station line, station name, instrument height and target height.
void station_from_records(Kalvori& k);

// The open dialog for a file the field book reads (a field-book file, a data collector's
// file): the job keeps its name, kind and folder, as the save of such a file leaves them.
void choose_book_to_read(Kalvori& k);

// The distance of a levelling sight (level data with distances), Enter keeping the one
// shown: into drawing_scale.
void ask_level_sight_distance(Kalvori& k);

}  // namespace kal::fieldbook_detail
