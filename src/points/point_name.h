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
#pragma once
#include <string_view>
#include <vector>

#include "platform/sjis.h"

namespace kal {

// The bytes at which a file's reader ends a name.
enum class NameCuts {
  BlankCommaControl,  // a blank, a comma or a control byte (the point file's name field)
  CommaControl,       // a comma or a control byte (a record of comma-separated fields)
  CommaControlQuote,  // the same, and a double quote as the first byte (SIMA)
  Control,            // only a control byte (a record of one field per line, a CSV cell)
  ControlQuote,       // a control byte, and a double quote as the first byte (the D stream)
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
  SdFile,       // the SD field-book file .SD (read back into the field book's 9 columns)
  SdSend,       // the SD coordinate records sent over the serial line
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
// The name a file is given for a held name: without its leading blanks.
std::string_view written_name(std::string_view held);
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
// begins with a digit 1 to 9 (" 12" for "12"), any other answer as typed.
Sjis typed_name(std::string_view typed);
// The name a drawing (printed or DXF) gives a held name: the part after the first
// occurrence of `omitted` where the name holds it (an empty `omitted`: the whole name).
Sjis drawn_name(std::string_view held, std::string_view omitted);
// The text of a point's name in a DXF drawing: its drawn name from its `from`-th byte on
// (1: the whole name, held blank included), in full-width characters. A start inside a
// double-byte character starts at the character after it, so that no piece of one is
// written.
Sjis dxf_name_text(std::string_view held, std::string_view omitted, long from);
// Replaces the first occurrence of `find` in `name` that starts on a character (never
// inside a double-byte one) by `replacement`; an empty `find` puts `replacement` before
// the name. False when `find` does not occur.
bool replace_in_name(Sjis& name, std::string_view find, std::string_view replacement);

}  // namespace kal
