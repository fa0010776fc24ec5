// A point's name: how the program holds it, writes it to each kind of file it writes
// names to, reads it back from there, and looks a typed name up. Every reader and writer
// of point names goes through here.
//
// Held: as it was given, without blanks at its ends, except that a name whose first
// character is a digit 1 to 9 is held behind one blank, as the points' default names
// are (" 12" is point 12's own name). Everything else of a name is its own: leading
// zeros ("007", "0", "000"), a decimal point ("0.5"), letters after digits ("012A"),
// blanks inside it and double-byte characters. So "007" is never the name " 7".
// Written: without its leading blank, and under another name only where that file's
// reader would not give it back as it stands (a byte its reader cuts names at becomes
// "_"; a point of no name is written as its number; a name longer than a stream's field
// is cut to it); the save or the send says so before it writes.
// Read back: held_name() of the text the file holds, so a name comes back as written. A
// file saved earlier opens as before: its "1" is point 1's name " 1".
// Typed: a whole number up to the last point is that point's number; any other answer is
// a name, typed as it is written ("001", "0.5", "012A", "12" past the last point), and
// "^12" (the caret standing for the held name's blank) reaches the point named 12
// whatever its number.
// Looked up: only by points_named, the one lookup, whatever gave the name (an answer, a
// record, a file): a name is found as its held form, so "12", " 12" and "12 " are the
// point named 12, and "007" is never point " 7". No other source compares a point's name
// with a name, or puts a name into its held form by hand (scripts/check-name-lookups.py).
#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sjis.h"

namespace kal {

struct PointTable;

// The bytes at which a file's reader ends a name.
enum class NameCuts {
  BlankCommaControl,       // a blank, a comma or a control byte (the point file's name field)
  CommaControl,            // a comma or a control byte (a record of comma-separated fields)
  CommaControlQuote,       // the same, and a double quote as the first byte (SIMA)
  BlankCommaControlQuote,  // and a blank too (the SIMA receive drops the blanks of a name)
  Control,                 // only a control byte (a record of one field per line, a CSV cell)
  ControlQuote,            // a control byte, and a double quote as the first byte (the D stream)
};

// Every kind of file or stream the program writes point names to and reads them back
// from. A kind added here is in the round-trip test of every name.
enum class NameFile {
  PointFile,    // the job's point file, .PRN
  Sima,         // SIMA, .SIM (its parcels and sections with it)
  LineFile,     // the line file, .SEN
  ParcelFile,   // the parcel file K.D
  SurveyTable,  // the land-survey table K.csv
  FieldBook,    // the field-book file .Y
  SdFile,       // the SD field-book file .SD (a sight read back into the field book's 8 bytes)
  SdSend,       // the SD coordinate records sent and received over the serial line
  Sdr3p,        // the SDR3P file .S3P (a sight's target in 8 columns)
  PointList,    // a saved point list .DD
  SerialD,      // the D stream sent and received over the serial line (8-byte names)
  SerialSima,   // the SIMA stream sent and received over the serial line (8-byte names)
  Spreadsheet,  // the spreadsheet pass (the job's points as comma-separated rows)
  Dxf,          // the point texts of a DXF drawing (written only: never read back)
  Observation,  // a sight's observation record in the field book (its target in 9 columns)
};

struct NameFileKind {
  NameFile file;
  const char* what;
  NameCuts cuts;
  std::size_t width = 0;  // the bytes a name is given there; 0: as many as it has
  bool read_back = true;  // false: the program writes names there and never reads them
};
// The list, in the order above.
const std::vector<NameFileKind>& name_file_kinds();
const NameFileKind& name_file_kind(NameFile file);

// The name as the program holds it, from a name as a file holds it or as it was typed.
Sjis held_name(std::string_view text);
// Whether `name` is in its held form already (held_name(name) == name, mostly told by a
// look at its ends).
bool is_held_form(std::string_view name);
// Whether the held form of `text` (without blanks before it) puts a blank before it: it
// begins with a digit 1 to 9.
bool held_behind_blank(std::string_view text);
// The name a file is given for a held name: without its leading blanks.
std::string_view written_name(std::string_view held);
// The name a file whose reader keeps a full-width blank at a name's head (the parcel
// file) is given for a held name: without its half-width blanks before it, the
// full-width blank kept.
std::string_view written_name_keeping_wide_blank(std::string_view held);
// A name field of such a file as read: without the half-width blanks before it and the
// blanks of either width after it.
std::string_view name_field_keeping_wide_blank(std::string_view field);
// True when `c`, standing at byte `at` of a written name, ends the name for a reader
// that cuts at `cuts` (a lead byte's partner is never looked at).
bool cuts_name(NameCuts cuts, unsigned char c, std::size_t at);
// The name to write for a held name that the reader of `cuts` would not give back as it
// stands: the bytes it cuts at as "_", a name of nothing as `number`, a name longer than
// `width` bytes (when that is not 0) cut to them at a character boundary. Empty when the
// name is written as it is.
Sjis name_to_write_instead(NameCuts cuts, std::string_view held, long number, std::size_t width = 0);
// The same for a file of kind `kind`.
Sjis name_to_write_instead(const NameFileKind& kind, std::string_view held, long number);
// The name the point file is given for a held name: without its leading blank, the bytes
// its reader cuts names at as "_". The line file writes its vertices' names so, and its
// reader compares them so, that a point is one name in both files.
Sjis point_file_name(std::string_view held);
// True when `a` and `b` are one name as the point file writes them ("P,1" and "P_1").
bool written_alike(std::string_view a, std::string_view b);
// The text a typed answer is looked up as when it is a name: the held form of a name that
// begins with a digit 1 to 9 (" 12" for "12"), a leading "^" as the blank it stands for
// (" 12" for "^12", cut to 12 bytes after it), any other answer as typed.
Sjis typed_name(std::string_view typed);
// The name a drawing (printed or DXF) gives a held name: the part after the first
// occurrence of `omitted` where the name holds it (an empty `omitted`: the whole name).
Sjis drawn_name(std::string_view held, std::string_view omitted);
// The text of a point's name in a DXF drawing: its drawn name from its `from`-th byte on
// (1: the whole name, held blank included), in full-width characters. A start inside a
// double-byte character starts at the character after it, so that no piece of one is
// written.
Sjis dxf_name_text(std::string_view held, std::string_view omitted, long from);
// The roads by which the program looks a point up by a name. Each caller of the lookup
// names its road; a road added here is in the walk of every name through every lookup.
enum class NameLookup {
  TypedAnswer,   // an answer at a point prompt ("^12" the point named 12), a station's name
  Registration,  // the registration's search for the points of the name a new point is given
  FieldBook,     // a name recorded in the field book: a sight's target, a station, a closing point
  LevellingRun,  // the levelling run's heights onto the stored points, its closing benchmark
  PointList,     // a line of a saved point list (.DD)
  Record,        // a record's copy of its point's name: a vertex (of the table or of a line
                 // file read), a route slot, a parcel's records, a SIMA record, a sheet's row
  Namesakes,     // the other points of a point's own name (the duplicate edit, a pick's list)
};

struct NameLookupRoad {
  NameLookup road;
  const char* what;
  bool typed;  // the caret form "^12" stands for the name " 12"
};
// The list, in the order above.
const std::vector<NameLookupRoad>& name_lookup_roads();

// The one lookup: the points 1 .. the highest point (within the table) whose name is
// `name` by the rule, in ascending order. `name` may be given as typed, as held or as a
// file wrote it ("12", " 12" and "12 " are one name); on a typed road a leading "^" stands
// for the held name's blank. Found through the table's index, so a run of lookups costs
// no scan of the table each.
std::vector<long> points_named(const PointTable& p, std::string_view name, NameLookup road);
// The lowest of them; 0 when none.
long first_point_named(const PointTable& p, std::string_view name, NameLookup road);
// The points whose held names begin with the held form of `prefix` (a prefix listing),
// in ascending order.
std::vector<long> points_named_from(const PointTable& p, std::string_view prefix);
// Whether two names are one name by the rule (each taken in its held form).
bool same_name(std::string_view a, std::string_view b);
// Whether a point named `held` bears the name `written` that a file holds: its own name,
// written as the point file writes it (written_alike), or, for a name longer than
// `width` bytes (when not 0), cut to them.
bool bears_written_name(std::string_view held, std::string_view written, std::size_t width);
// The points that bear `written` so, in ascending order, found through the table's
// index (a run of them costs no scan of the table each). It is asked only for a name that
// no point bears as it stands (points_named).
std::vector<long> points_written_as(const PointTable& p, std::string_view written, std::size_t width);
// Whether some point's name is longer than `width` bytes: only then can a file that cuts
// names to that width write one point's name as another's.
bool names_longer_than(const PointTable& p, std::size_t width);

// The names a file is written with, where a name it cannot hold as it stands is written
// as another (name_to_write_instead): that other name is one no other point of the job
// and no other name of the file bears, so that the file's reader never takes one point
// for another. A name the file cannot hold is always written as one name.
class WrittenNames {
 public:
  explicit WrittenNames(const PointTable& p) : points_(p) {}
  // A name the file holds as it stands that may be no point's (a station or sight of the
  // field book).
  void hold(std::string_view name);
  // The name written for the point or name `own`, which the file cannot hold as it stands,
  // in place of `instead` (name_to_write_instead cut to the `width` bytes of the field, 0:
  // any): the one given to `own` before where it fits; else `instead` where nobody else
  // bears it; else its first bytes (cut at a character) with "_" and the first number
  // from 1 that makes a name of at most `width` bytes nobody bears.
  Sjis written_for(std::string_view own, const Sjis& instead, std::size_t width);

 private:
  bool taken(std::string_view own, std::string_view candidate, std::size_t width) const;
  const PointTable& points_;
  std::vector<Sjis> held_;
  std::vector<std::pair<Sjis, Sjis>> given_;  // the name, the name written for it
};

// Replaces the first occurrence of `find` in `name` that starts on a character (never
// inside a double-byte one) by `replacement`; an empty `find` puts `replacement` before
// the name. False when `find` does not occur.
bool replace_in_name(Sjis& name, std::string_view find, std::string_view replacement);

}  // namespace kal
