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
// A line received from the field book's link in the field-book mode: the record in 44
// columns, then its note, which the memory takes up to 20 bytes (a longer one shortened
// at a character boundary).
extern const RecordLayout kBookReceivedLine;
// A levelling sight ("'") or backsight ("^"): the name, the distance and the staff reading.
extern const RecordLayout kBookLevelSight;

// The point part of a route slot's label ("$ " and the name in ten bytes), which the line
// file's route records hold; a longer name is shortened at a character boundary.
extern const RecordLayout kRouteLabel;
// That part for a point's name, shortened where it must be (`shortened` then true).
Sjis route_label(std::string_view name, bool* shortened = nullptr);

// A row of the land-survey table K.csv: 16 columns and the row's tag. A cell may hold line
// ends (a spreadsheet's cell of several lines): it is written in quotes, and the row read
// on to its closing quote (TextCursor::record_view).
extern const RecordLayout kSurveyTableRow;

// The point file .PRN: a point per line, the name in 16 columns (a longer one, up to 115
// bytes, is written whole and moves the rest right), X, Y and Z each in 13 columns with
// 4 decimals, the code from column 60 to the line end.
extern const RecordLayout kPointFileLine;
// The short point list of the D transfer, sent and received over the serial line: the
// name in 8 columns, X, Y and Z in 11 with 3 decimals, the code from column 46.
extern const RecordLayout kDStreamLine;
// The D receive's line: the name in columns 1-8, X, Y and Z in 9-19, 21-31 and 33-43
// (a data collector's columns, one to the left of the send's). Each number is read whole,
// up to the blank after it (the send's last digit stands in the column between two).
extern const RecordLayout kDReceiveLine;
// The apostrophe code of a point spreadsheet row: its 50 bytes after the apostrophe, a
// longer one shortened at a character boundary.
extern const RecordLayout kSheetCode;

// The SIMA file's point record (A01) as the file holds it (the name filled to 16 bytes,
// a longer one whole up to 115), and as the serial line sends it (the name in 8 bytes):
// each number in its picture with a blank after it.
extern const RecordLayout kSimaPoint;
extern const RecordLayout kSimaLinePoint;
// The SIMA file's parcel line (D00): the code, the parcel's number (as a number is printed,
// a blank about its digits) and the parcel's text: the parcel line of K.D after its
// serial's comma (its name and type, commas and all), shortened at a character boundary to
// 49 bytes (50 with the comma before it). Nothing is quoted.
extern const RecordLayout kSimaParcelHead;

// The line file .SEN's vertex record: "'", the point number in 5 columns, "=", the
// name in 16 (a longer one shortened), the line type, the layer in 2 and the arc text
// to the line end (any length); the record is not filled out to a set length.
extern const RecordLayout kLineVertex;
// The vertex record of the line files with a blank for "=": the name in 8 columns, the
// line type in 16-17, the layer from 19, the arc text from 22. Read only.
extern const RecordLayout kLineVertexShort;

// The parcel file K.D's head record (D00): its number, the parcel's name and its type.
// Nothing is quoted: a name holding a comma or a double quote would read back as other
// fields. (A boundary or triangle record's names run to the record's end, commas and
// all, and are split by the names of the points: record_point_fields.)
extern const RecordLayout kLotHead;
// The SDR3P file's lines that carry values: the job line J01 (the job's name in 11
// columns, shortened at a character boundary), the station line K01 and the sight line
// of a backsight (D27R) or an observation (D27R, D27L), whose numbers end in the columns
// 33, 44, 55 and 66. Each SDR3P table names its line's code: a reader knows every line of
// the file by it (a sight by "D27" whatever its face; the backsight is the D27R line after
// its station's K09).
extern const RecordLayout kSdr3pJob;
extern const RecordLayout kSdr3pStation;
extern const RecordLayout kSdr3pBacksight;
extern const RecordLayout kSdr3pSight;

// The parcel file K.D's other records: a boundary point (B01: the point's number and
// name), a triangle (E01: three numbers and names) and the marks of a block, each its code
// alone (E00 opens a parcel's triangles, E99 ends them, D99 ends the block). Nothing is
// quoted and a point's name may hold commas: the boundary record's name runs to its
// closing comma, a triangle's names are split where the numbers between them read as
// numbers (and where their points bear the names, record_point_fields). A reader knows
// each record of K.D by its first field whole (lot_record_code), as its table's code.
extern const RecordLayout kLotBoundary;
extern const RecordLayout kLotTriangle;
extern const RecordLayout kLotTrianglesStart;
extern const RecordLayout kLotTrianglesEnd;
extern const RecordLayout kLotEnd;

// The SDR3P file's fixed lines, each with its values in their columns: the head line
// H01 (the instrument, the version, the date and the time), and after each station line
// K02 (the instrument and its number), K03 (its settings, right-aligned in 11 columns
// each), K04 (the date), K05 (weather and wind, then temperature, pressure and the
// correction, right-aligned), K06 and K07 (four times each, a table each), K08 (the code
// alone) and K09 (five numbers right-aligned in 11 columns each).
extern const RecordLayout kSdr3pHead;
extern const RecordLayout kSdr3pInstrument;
extern const RecordLayout kSdr3pSettings;
extern const RecordLayout kSdr3pDate;
extern const RecordLayout kSdr3pWeather;
extern const RecordLayout kSdr3pTimes;       // K06
extern const RecordLayout kSdr3pTimesAgain;  // K07
extern const RecordLayout kSdr3pMark;
extern const RecordLayout kSdr3pNumbers;

// The record of a point registered while the station program's radial item records (the
// field-book option ZJ 1): the sight's fields as a sight record holds them, the
// registered name in 36-44, then from column 45 the note of an offset "(d/h)" and the
// station part (a short station record) or the reference to the station's first point
// ("12=").
extern const RecordLayout kBookRegistered;
// That station part as the station program's set-up writes it ("*", the station and the
// backsight in nine columns each, the instrument height from column 20).
extern const RecordLayout kRegisteredStation;

// The start record of a levelling run ("*_"): the start point's name in 20 columns,
// "H= " and the provisional height from column 26 (its sign column), read from columns
// 27-36; and the same record once the run is closed: the start name in 3-10, "-->", the
// end point's name in 14-21 and "H= " in 25-27, the height from column 28. Each record
// ends with its height.
extern const RecordLayout kBookLevelStart;
extern const RecordLayout kBookLevelStartClosed;

// A leg to the next station ("T"): the sight's columns 2-44 as its record holds them,
// then from column 45 the instrument height at the next station (its sign column first),
// which the calculation reads from columns 45-51; none when no heights are computed.
// The record ends with its height.
extern const RecordLayout kBookLeg;
// The leg record of a sight record and the height text (format_3_decimals, or empty); a
// height that does not fit gives "" and the misfit.
Sjis leg_record(std::string_view sight, std::string_view height,
                std::optional<FieldMisfit>* misfit = nullptr);

// The saved point list .DD: the point's number in columns 1-14, its name (as the table
// holds it, a leading blank included) from column 15 to the line end.
extern const RecordLayout kPointListLine;

}  // namespace kal::records

namespace kal::records {

// A leg's line in the field-book file (.Y) when it has a note: the leg record's first 44
// columns, its height (the sign column 45, then the figures from column 46, which run on
// as far as they go), eight blanks and the note to the line end. A leg without a note is
// its record alone.
extern const RecordLayout kBookFileLegLine;

}  // namespace kal::records

namespace kal::records {

// The SIMA file's parcel records: a boundary point (B01: the point's number and its name
// as the point record holds it) and a triangle (E01: three numbers and names). Nothing is
// quoted; a name may hold commas (a boundary's runs to the closing comma, a triangle's
// are split where their points bear them).
extern const RecordLayout kSimaBoundary;
extern const RecordLayout kSimaTriangle;

// The head records of the comma-separated files, which name the job or the file, each
// guarded as its format guards its point records: the SIMA files' G00 (its version "1",
// "02" for a profile, and the job's or the file's name), where nothing is quoted (a name
// holding a comma or a control byte is written with "_" for it, and said), and the SD
// file's B00NM (the file's name in quotes where it holds a comma or a quote, then its
// units and settings).
extern const RecordLayout kSimaHead;
extern const RecordLayout kSdFileHead;

}  // namespace kal::records

namespace kal::records {

// The SIMA profile file's point record (H01): the name as the point record holds it, Y,
// X and Z each in its picture with a blank after it, and the mark 1. The cross-section
// file's centre (I01: the name, Y, X and Z) and its section points (I02: the name, Y and
// X). The readers take each by its code and its fields by their slots.
extern const RecordLayout kSimaProfilePoint;
extern const RecordLayout kSimaSectionCentre;
extern const RecordLayout kSimaSectionPoint;

// A row of the settings file KALVORI.DEF: the row's label ending in its key ("ＺＤモード
// [ 1 2 3 4 ] ZD"), "=", and the value to the line end (a path may hold "=") with a blank
// after it. A key is known by the last word of its label.
extern const RecordLayout kSettingsRow;

// A row of the point spreadsheet x.csv: the name, X, Y and Z (each in its picture between
// blanks, one wider than its picture whole) and the code after its apostrophe, a value
// holding a comma or a quote in double quotes.
extern const RecordLayout kPointSheetRow;

}  // namespace kal::records

namespace kal::records {

// The SD transfer's coordinate record, sent and received over the serial line:
// "E30SO," then the name, X, Y and Z (free format) and the code, and a closing comma.
// Nothing is quoted: the name ends at its comma (a name holding one, or beginning with a
// double quote, is sent under another name), the code is the text up to the closing
// comma, commas and all. A record is known by its first three bytes ("E30" of its code,
// which a peer may follow with other letters than "SO"); each field is read whole,
// whatever the length of the others.
extern const RecordLayout kSdCoordinate;

// The datum-conversion tool's input file (.in): each point's X and Y right-aligned in 13
// columns with 5 decimals, a blank between, and its name whole from column 29.
extern const RecordLayout kDatumInputLine;
// The tool's output file (.out) as the program reads it: after the leading blanks, X,
// Y and the rest of the line (the name, not read), each run of blanks one separator.
// A line whose X is no number is no data line.
extern const RecordLayout kDatumOutputLine;
// That line as the reader splits it: leading blanks off, each run of blanks one.
Sjis datum_output_fields(std::string_view line);

// The instruments' replies on the serial link: the total station's one field of digits,
// the slope distance in millimetres in columns 1-8, the zenith and the horizontal angle
// (DDD.MMSS times 10000) in 9-16 and 17-24 ("E" in column 1 or 17 an error); the digital
// level's line, the staff reading in columns 4-12 ("E" in column 4 an error) and the
// distance after its comma, whole (the line's first 9 columns without one).
extern const RecordLayout kTotalStationReply;
extern const RecordLayout kLevelReply;
extern const RecordLayout kLevelReplyDistance;
extern const RecordLayout kLevelReplyNoComma;
// The digitizer's reply, a line for each coordinate: the "X" line (its code "X" in column
// 1) and the line after it, the Y; each its value from column 3 to the line end, read
// whole whatever its length.
extern const RecordLayout kDigitizerReply;

// The program transfer's lines (.BAS, sent and received over the serial line): each line
// of the program whole as it stands, and the end line, its code the byte 26 alone.
extern const RecordLayout kProgramLine;
extern const RecordLayout kProgramEnd;

// A row of the platform's settings files ports.ini ("COM1=/dev/ttyUSB0") and programs.ini
// ("NOTEPAD.EXE=gedit --wait"): the key, "=" and the value to the line end (a value may
// hold "="). Blanks and tabs about the key and the value are no part of them. A line
// beginning with ";" (or "#") is a comment; a line without "=" holds no row.
extern const RecordLayout kKeyRow;
struct KeyRow {
  Sjis key, value;
};
// The row of a settings line by that table; none for a comment, an empty line or a line
// without "=".
std::optional<KeyRow> key_row(std::string_view line);

}  // namespace kal::records

namespace kal::records {

// The SIMA files' records of a code alone, each known by its code: A00 opens the job
// file's points and A99 ends them (the parcel records follow), D99 ends a parcel's block;
// H99 ends a profile file's points and I99 a cross-section file's. Z00 is a note line:
// its code and a text ("/  縦断面  /") that no reader takes.
extern const RecordLayout kSimaPointsStart;
extern const RecordLayout kSimaPointsEnd;
extern const RecordLayout kSimaParcelEnd;
extern const RecordLayout kSimaProfileEnd;
extern const RecordLayout kSimaSectionEnd;
// The marks of a parcel's triangles in a SIMA file's parcel block, each its code alone: E00
// opens them, E99 ends them.
extern const RecordLayout kSimaTrianglesStart;
extern const RecordLayout kSimaTrianglesEnd;
extern const RecordLayout kSimaNote;
// The start records of the profile's points (H00) and of the cross sections (I00): the
// code and two empty fields, with a closing comma ("H00,,,").
extern const RecordLayout kSimaProfileStart;
extern const RecordLayout kSimaSectionStart;
// The SDR3P file's fixed lines: J02 ("00" in columns 12-13, 33 columns), J03 (the code in
// 23 columns) and the closing line of a station D00 ("000" in columns 12-14).
extern const RecordLayout kSdr3pJobSettings;
extern const RecordLayout kSdr3pJobEnd;
extern const RecordLayout kSdr3pClosing;

// The SD file's lines before its stations: A00NM (the version, the instrument, the date,
// the time, the settings and the count of lines; a reader takes the file's name from it),
// B10NM (the scale factor and a setting) and G00TS (the date and the time, also written
// twice after each station record). Nothing in them is read back but A00NM's code.
extern const RecordLayout kSdJobHead;
extern const RecordLayout kSdScale;
extern const RecordLayout kSdTime;
// Its fixed lines, each of set values: B20NM after the head lines (the separator ":",
// the instrument and its settings), and after each station record C10NM (three empty
// fields and a setting) and C20NM (two settings and a closing comma).
extern const RecordLayout kSdInstrument;
extern const RecordLayout kSdStationSettings;
extern const RecordLayout kSdStationMarks;

// The line file .SEN's records other than its vertices, each known by its first byte:
// "*" and a point's code to the line end (a code line a point, in the points' order);
// "/" and a route value in the columns 2-16 with a blank after them (the sign column
// first, a longer value written whole and the label moved right), then its label to the
// line end; "^" and a value of the vertical alignment; "~1" .. "~5" and the profile
// set-up's values, comma-separated (the type name of "~1" as it is).
extern const RecordLayout kLineCode;
extern const RecordLayout kLineRoute;
extern const RecordLayout kLineVertical;
extern const RecordLayout kLineProfile;

}  // namespace kal::records
