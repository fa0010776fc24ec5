// Record layouts: one table per record format the program writes or reads, giving each
// field its place (a column range, or a slot between delimiters), its kind and the room
// it has, and the one writer and reader that place fields by such a table.
//
// The rule for a value that does not fit is the same for every format:
// - written: refused, and the misfit names the field and the value ("点名 ABCDEFGHIJ は
//   8 バイトの欄に入りません"); a field that the format allows to be shortened is cut at
//   a character boundary (never inside a double-byte character) and the caller says so;
// - read: the field's text comes back as the record holds it, and a number is read by
//   the format's one rule (field_number): a field without a decimal point is the number
//   it spells, anything but a plain decimal is no number, and the caller tells the line.
// A value holding its format's delimiter is written in quotes where the format has them
// and refused where it has none; a line end or another control byte is never written,
// but for a line end in a format of spreadsheet cells (written in quotes, as a
// spreadsheet writes a cell of several lines) and a record's own code where its format
// has one (the byte 26 of the program transfer's end line).
// Slots between commas are read as comma fields; slots between another delimiter (a line
// end: one line each) hold their text as it stands, a double quote as any other byte.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/sjis.h"

namespace kal {

enum class FieldKind {
  Name,    // a point's or a station's name
  Number,  // a number with decimals (a distance, a height)
  Angle,   // an angle in DDD.MMSS
  Code,    // a record code or mark, fixed by the format
  Text,    // free text (a note, a label, an address)
};

struct LayoutField {
  const char* label;  // the field as the program names it to the user ("点名")
  FieldKind kind;
  long place;              // columns: its first column (from 1); slots: its slot (from 1)
  long width = 0;          // columns: the columns it fills (0: the last field, to the line end);
                           // slots: the most bytes (0: any)
  long room = 0;           // the bytes a value may have when fewer than the width (0: the width)
  bool right = false;      // right-aligned in its columns (numbers)
  bool shortened = false;  // a longer value is cut at a character boundary, not refused
  int decimals = 0;        // a number's decimals as the program writes it
  // Slots without quotes: a name that may hold the delimiter, written as it is. Its record
  // is split so that every other field keeps its slot: an open field at the record's end
  // takes what is left; between several, the split is the one whose other fields read as
  // their kind (the record's reader may weigh a split by what it knows of the names).
  bool open = false;
  bool grows = false;  // columns: a longer value, up to `room` bytes and holding no blank,
                       // is written whole and the fields after it move right by as much;
                       // read back up to the first blank after its columns

  long bytes() const { return room > 0 ? room : width; }
};

struct RecordLayout {
  const char* format;  // what the record is ("SD E00TP"), as the tests name it
  char delimiter;      // ',': a field per slot; 0: fixed columns
  std::vector<LayoutField> fields;
  long length = 0;                   // columns: the record filled with blanks to this length
  bool ends_with_delimiter = false;  // slots: the line ends in one more delimiter
  bool quotes = false;               // slots: a value holding the delimiter or a quote is written in
                                     // double quotes (each quote doubled), as the reader takes it
  const char* quote_also = "";       // slots with quotes: other bytes that put a value in quotes
  bool cells_of_lines = false;       // slots with quotes: a value may hold line ends (a cell of
                                     // several lines), written in quotes; its record is read
                                     // by TextCursor::record_view
  const char* gap = "";              // slots: the text written after each delimiter (a blank)
  const char* code = "";             // the code its first field holds where the record has one
                                     // code of its own ("A99"): a reader knows the record by it
  long code_bytes = 0;               // a reader knows the record by this many first bytes of its
                                     // code field ("E30" of "E30SO"); 0: by the field whole

  // The field of that label; a label the table lacks is a fault of the program (throws).
  const LayoutField& operator[](std::string_view label) const;
  bool fixed() const { return delimiter == 0; }
};

enum class Misfit {
  TooLong,         // more bytes than the field's room
  HoldsDelimiter,  // the delimiter, a double quote, a line end or another control byte
  NotANumber,      // a number field holding anything but a plain decimal
};

struct FieldMisfit {
  const LayoutField* field;
  Sjis value;
  Misfit why;
  // The words that name the field and the value: "点名 ABC は 8 バイトの欄に入りません".
  Sjis message() const;
};

// Whether `value` can be written into the field as it is (a shortened field takes any
// length); none when it can.
std::optional<FieldMisfit> check_field(const RecordLayout& layout, const LayoutField& field,
                                       std::string_view value);
// The value as the field takes it: a shortened field's value cut at a character boundary
// to its room; any other as it is.
Sjis fitted_value(const LayoutField& field, std::string_view value);
// The value with every byte the field cannot hold (the delimiter of a record without
// quotes, a double quote that a reader of comma fields takes for an opening one, a line
// end or another control byte) written as "_", so that the record keeps its fields; the
// caller says so. The value as it is when it holds none.
Sjis value_without_delimiters(const RecordLayout& layout, const LayoutField& field, std::string_view value);
// Whether fitted_value would cut the value (the caller says so).
bool shortens(const LayoutField& field, std::string_view value);
// The words that say so: "記号 ABC… を 50 バイトまでに縮めました".
Sjis shortened_message(const LayoutField& field, std::string_view value);

// The record of `values` (one per field, in the table's order): each value checked and
// put in its place. The first value that does not fit is given back and `line` is left as
// it was.
std::optional<FieldMisfit> write_record(const RecordLayout& layout, std::span<const Sjis> values, Sjis& line);

// A record the program was to write that its format cannot hold: the write is refused,
// naming the record, the field and the value. The run loop tells it and ends the
// computation, the job files being written abandoned (their old files stay) and the
// points in memory kept.
struct RecordRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void refuse_record(std::string_view record, const FieldMisfit& misfit);
// The record of `values` as write_record writes it, or the write refused (refuse_record,
// `record` naming the record) at its first value that does not fit.
Sjis record_line(const RecordLayout& layout, std::span<const Sjis> values, std::string_view record);
// The text of one field of a record line: its columns without the blanks at their ends
// (past the columns a growing field before it took), or its slot (a slot past the line's
// last is empty). Columns end before a character that runs past them.
Sjis field_text(const RecordLayout& layout, const LayoutField& field, std::string_view line);
// The columns of a field of a fixed layout as the line holds them, blanks kept: from its
// first column, as many bytes as a value of the field may have (a name's room, a number's
// width), ending before a character that runs past them; the last field of no width, to
// the line end. Readers that take a field's text as it stands (a name compared with its
// blanks) read it so.
Sjis field_columns(const LayoutField& field, std::string_view line);
// A value of `width` columns from column `first` (from 1) as written: from its first byte
// that is not a blank within them up to the blank after it, which may lie past the last
// column (a value written whole though wider than its columns is read whole).
Sjis value_as_written(std::string_view line, long first, long width);
// The code field of a record line: its first field as the table places it, read whole (a
// record is known by it alone, never by a name or text after it that spells a code).
Sjis record_code(const RecordLayout& layout, std::string_view line);
// Whether the line is a record of the layout: its code field, whole, is the layout's code
// (its first code_bytes bytes those of the code, for a layout that sets them).
bool is_record(const RecordLayout& layout, std::string_view line);
// The record of a layout whose one field is its code ("A99,").
Sjis code_record(const RecordLayout& layout);
// Every field's text, in the table's order.
std::vector<Sjis> read_record(const RecordLayout& layout, std::string_view line);
// The same for a layout with open fields, each split of the record weighed by `weigh` (the
// fields' texts in the table's order; the first split of the highest weight is taken)
// on top of the fields that read as their kind.
std::vector<Sjis> read_record(const RecordLayout& layout, std::string_view line,
                              const std::function<int(const std::vector<Sjis>&)>& weigh);
// How many slots a line of a slot layout holds (a line without the delimiter holds one);
// a fixed layout: its field count.
std::size_t slots_in(const RecordLayout& layout, std::string_view line);

// A number field read by the one rule: blanks around it aside, a sign or none, digits with
// one decimal point at most (none: the whole number the digits spell), nothing else. An
// empty field is 0. None for any other text (an exponent, a word, two points).
std::optional<double> field_number(std::string_view text);
// A number written with an exponent ("1e1", "-2.5E-3"): the plain decimal that spells
// the same value ("10", "-0.0025"), for a format whose numbers may come so from another
// program's hand; none for any other text, a plain decimal among them.
std::optional<Sjis> exponent_as_plain_decimal(std::string_view text);
// Every record layout of the program, for the walk that writes and reads each field.
std::vector<const RecordLayout*>& record_layouts();
class RecordLayoutEntry {
 public:
  explicit RecordLayoutEntry(const RecordLayout* l) { record_layouts().push_back(l); }
};

}  // namespace kal
