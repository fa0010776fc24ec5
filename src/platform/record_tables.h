// The record layouts of the program's files, one table each (see record_layout.h).
#pragma once
#include "platform/record_layout.h"

namespace kal::records {

// The SD file's station and observation records.
extern const RecordLayout kSdStation;       // C00TP
extern const RecordLayout kSdStationNames;  // E10NM
extern const RecordLayout kSdBacksight;     // D00TP
extern const RecordLayout kSdObservation;   // E00TP

// The field-book memory's records (the .Y file holds them line by line).
extern const RecordLayout kBookObservation;         // "'": a sight
extern const RecordLayout kBookStationShort;        // "*": station and backsight in 8 bytes each
extern const RecordLayout kBookStationNoBacksight;  // "*": the short record without backsight
extern const RecordLayout kBookStationLong;         // "*": station and backsight in 16 bytes each

// The point part of a route slot's label ("$ " and the name in ten bytes), which the line
// file's route records hold; a longer name is shortened at a character boundary.
extern const RecordLayout kRouteLabel;
// That part for a point's name, shortened where it must be (`shortened` then true).
Sjis route_label(std::string_view name, bool* shortened = nullptr);

// A row of the land-survey table K.csv: 16 columns and the row's tag.
extern const RecordLayout kSurveyTableRow;

}  // namespace kal::records
