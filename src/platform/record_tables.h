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
// A line of the field-book file (.Y): the record in 44 columns and its note after them.
// A shorter record is written with eight blanks and its note; a longer one alone, or, a
// leg ("T"), with eight blanks and its note after its height.
extern const RecordLayout kBookFileLine;
// A levelling sight ("'") or backsight ("^"): the name, the distance and the staff reading.
extern const RecordLayout kBookLevelSight;

// The point part of a route slot's label ("$ " and the name in ten bytes), which the line
// file's route records hold; a longer name is shortened at a character boundary.
extern const RecordLayout kRouteLabel;
// That part for a point's name, shortened where it must be (`shortened` then true).
Sjis route_label(std::string_view name, bool* shortened = nullptr);

// A row of the land-survey table K.csv: 16 columns and the row's tag.
extern const RecordLayout kSurveyTableRow;

// The point file .PRN: a point per line, the name in 16 columns (a longer one, up to 115
// bytes, is written whole and moves the rest right), X, Y and Z each in 13 columns with
// 4 decimals, the code from column 60 to the line end.
extern const RecordLayout kPointFileLine;
// The short point list of the D transfer, sent and received over the serial line: the
// name in 8 columns, X, Y and Z in 11 with 3 decimals, the code from column 46.
extern const RecordLayout kDStreamLine;
// The D receive's line: the name in columns 1-8, X, Y and Z in 9-19, 21-31 and 33-43
// (a data collector's columns, one to the left of the send's).
extern const RecordLayout kDReceiveLine;
// The apostrophe code of a point spreadsheet row: its 50 bytes after the apostrophe, a
// longer one shortened at a character boundary.
extern const RecordLayout kSheetCode;

// The SIMA file's point record (A01) as the file holds it (the name filled to 16 bytes,
// a longer one whole up to 115), and as the serial line sends it (the name in 8 bytes):
// each number in its picture with a blank after it.
extern const RecordLayout kSimaPoint;
extern const RecordLayout kSimaLinePoint;
// The text of a SIMA parcel line after "D00" and the parcel's number: the parcel line of
// K.D after its comma, shortened at a character boundary to 49 bytes (50 with the comma).
extern const RecordLayout kSimaParcelHead;

// The line file .SEN's vertex record: "'", the point number in 5 columns, "=", the
// name in 16 (a longer one shortened), the line type, the layer in 2 and the arc text.
extern const RecordLayout kLineVertex;

// The parcel file K.D's head record (D00): its number, the parcel's name and its type.
// Nothing is quoted: a name holding a comma or a double quote would read back as other
// fields. (A boundary or triangle record's names run to the record's end, commas and
// all, and are split by the names of the points: record_point_fields.)
extern const RecordLayout kLotHead;
// The SDR3P file's lines that carry values: the job line J01 (the job's name in 11
// columns, shortened at a character boundary), the station line K01 and the sight line
// of a backsight (D27R) or an observation (D27R, D27L), whose numbers end in the columns
// 33, 44, 55 and 66.
extern const RecordLayout kSdr3pJob;
extern const RecordLayout kSdr3pStation;
extern const RecordLayout kSdr3pBacksight;
extern const RecordLayout kSdr3pSight;

// The saved point list .DD: the point's number in columns 1-14, its name (as the table
// holds it, a leading blank included) from column 15 to the line end.
extern const RecordLayout kPointListLine;

}  // namespace kal::records
