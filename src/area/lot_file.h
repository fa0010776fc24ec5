// The parcel work file "K.D" and the land-survey table "K.csv" in the work folder. A
// parcel block of K.D: "D00, N ,name,type," / one "B01, N ,name," per boundary point /
// optionally "E00,", "E01," triangles and "E99," / "D99,". Every line ends with a comma.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sjis.h"
#include "points/point_ref.h"

namespace kal {

struct ReadReport;

struct Kalvori;

Sjis lot_file_path(const Kalvori& k);    // work_folder + "K.D"
Sjis survey_csv_path(const Kalvori& k);  // work_folder + "K.csv"
// Deletes K.D (a missing one is no failure) and opens it anew, empty, for append on
// channel 4: the parcels of the previous job are dropped.
void empty_lot_file(Kalvori& k);
// K.D as it stands is kept in a file (just saved with the parcels, or read from one).
void note_parcels_kept(Kalvori& k);
// Whether K.D holds parcels, or lacks parcels, that no file keeps: only then would
// emptying it lose something.
bool parcels_unsaved(Kalvori& k);
// K.csv as it stands holds nothing a file does not keep (just saved or read with the job,
// or the template no one has filled in yet).
void note_survey_table_kept(Kalvori& k);
// Whether K.csv holds a table no file keeps: only then would deleting it lose something.
bool survey_table_unsaved(Kalvori& k);
// Deletes a work file when it is there.
void delete_work_file(Kalvori& k, const Sjis& path);

// A point of a block: the number and the name its record holds.
using LotPointRef = PointRef;
struct LotBlock {
  double serial = 0;
  Sjis name, type;
  std::vector<LotPointRef> boundary;
  bool has_triangles = false;  // an E00 record stood in the block
  std::vector<std::array<LotPointRef, 3>> triangles;
  bool ended = false;  // closed by its D99 record
};
// The number and name fields of a boundary (B01, one pair) or triangle (E01, three pairs)
// record, from the text after its code's comma, each as it stands (blanks kept). A point
// name may hold commas: a boundary record's name is the rest of the record up to its
// closing comma; in a triangle record the split taken is the one whose number fields are
// written as this program writes numbers (" 12 ") and, given `bears`, whose points bear
// the names (bears(number, trimmed name)).
struct RecordPointFields {
  Sjis number, name;
};
std::vector<RecordPointFields> record_point_fields(
    std::string_view rest, bool triangle,
    const std::function<bool(double, std::string_view)>& bears = nullptr);

// The records of a block through their tables: a boundary point's (B01), a triangle's
// (E01) and a mark's (E00, E99, D99). A number is written as the print of a number gives
// it (" 12 "), a name as held without the half-width blank before it (a full-width blank
// that begins it is its text, read back with it: lot_record_name); a name holds no control
// byte (the point table keeps none).
Sjis lot_boundary_record(double number, std::string_view name);
Sjis lot_triangle_record(const std::array<LotPointRef, 3>& corners);
// A mark record of a block by its table's code (E00, E99, D99: records::kLotTrianglesStart,
// kLotTrianglesEnd, kLotEnd); another code is a fault of the program (throws).
Sjis lot_mark_record(std::string_view code);
// A point's name in a boundary or triangle record as read: the field without the
// half-width blanks before it and the blanks of either width after it.
Sjis lot_record_name(std::string_view field);
// The code of a line of K.D: its first field whole, without the blanks about it and the
// line end. A record is known by it alone, as its table's code ("B01"), never by a
// name or a number after it that spells a code.
Sjis lot_record_code(std::string_view line);
// The text of a record after its code's comma (empty when it has none).
std::string_view lot_record_rest(std::string_view line);
// The one boundary or triangle record `line` as parse_lot_blocks reads it, in a block of
// its own (its points; empty for any other record).
std::vector<LotBlock> lone_record_block(std::string_view line);

// The point a record names, for the recall of a parcel, its label, its deletion and its
// save: held_point, the last of several points of the name.
double lot_record_point(const Kalvori& k, const LotPointRef& ref);
// The point table closes up: `new_number` gives for each old number the number its point
// now has (0 for a deleted point). The boundary and triangle records of K.D follow their
// points (as lot_record_point finds them); a record of a deleted point gets number 0.
// K.D is rewritten only when a number changes.
void renumber_lot_records(Kalvori& k, const std::vector<double>& new_number);
// Point `point`, which bore `old_name`, was renamed: the records of K.D that hold its
// number and that name take its new name, so that the parcel keeps the point.
void rename_lot_records(Kalvori& k, double point, const Sjis& old_name);
// Closes channel 4 and reads the blocks of K.D in file order. Records are recognised by
// their code at the start of a line only, so a point named D99 or D00 ends nothing; a
// block left without its D99 ends at the next D00 line or at the end of the file. Lines
// of any other form are passed over, and so are boundary and triangle records whose
// point numbers are no numbers of the point table.
std::vector<LotBlock> read_lot_blocks(Kalvori& k);
// The bytes of K.D ("" when there is none).
Sjis read_lot_file_text(Kalvori& k);
// The blocks of a parcel file's text.
std::vector<LotBlock> parse_lot_blocks(std::string_view bytes);
// Reads K.D as read_lot_blocks does and names the records it leaves out (a file edited
// by hand).
void check_lot_file(Kalvori& k);

// A parcel name as the head record in K.D holds it: its first 20 bytes, shortened before
// a character. A parcel is recorded, and found, by that name.
Sjis fitted_lot_name(std::string_view name);
// The parcel name a parcel prompt answer ("@" + name) stands for: the name after the
// mark, fitted.
Sjis lot_name_of_answer(const Sjis& answer);
// The words that say a parcel name was shortened to be recorded ("地番 … を 20 バイトまで
// に縮めました → …"); none when it fits whole.
std::optional<Sjis> lot_name_shortening(std::string_view name);
// A head record (D00) of a parcel file read from elsewhere, its name fitted; a name that
// was shortened is told in `report` with its line.
Sjis fitted_lot_head(std::string_view line, ReadReport& report, long line_number);
// The words that refuse a parcel name its head record in K.D cannot hold (a comma, a
// double quote or a control byte would read back as other fields); none when it fits.
std::optional<Sjis> parcel_name_refusal(const Sjis& name);

// K.D is written only through the roads of this file (scripts/check-point-writes.sh keeps
// it so): the block of a parcel recorded, a block appended, a record read into it, the
// file emptied, deleted or written anew without a parcel.
//
// K.D opened for appending on channel 4, for the records of a file read into it.
void open_lot_file(Kalvori& k);
// K.D deleted (a missing one is no failure).
void delete_lot_file(Kalvori& k);
// One record appended to K.D on channel 4, opened for appending (a triangle record of the
// parcel being recorded, a parcel record of a file read into it).
void write_lot_record(Kalvori& k, std::string_view record);
// K.D written anew: begin_lot_rewrite opens its copy beside it, write_lot_rewrite_line
// takes each line kept, end_lot_rewrite closes the copy, which takes K.D's place once
// whole (a kill or a full disk meanwhile leaves the old parcels).
void begin_lot_rewrite(Kalvori& k);
void write_lot_rewrite_line(Kalvori& k, std::string_view line);
void end_lot_rewrite(Kalvori& k);

// Starts a new block of K.D (channel 4 opened for appending); its D00 record is written
// with the first boundary record.
void start_lot_block(Kalvori& k, double serial, const Sjis& name, const Sjis& type);
// The B01 record of point last_point when a parcel is being recorded (lot_file_mode 1).
void write_boundary_record(Kalvori& k);
// "D99," and channel 4 closed, for a block whose D00 record was written.
void end_lot_block(Kalvori& k);
// The parcel being recorded is given up: what K.D holds of its block is taken out again,
// channel 4 is closed and the parcel is no longer recorded (lot_file_mode 0).
void abandon_lot_block(Kalvori& k);
// A whole block appended to K.D: its D00 record, one B01 record per point, D99.
void append_lot_block(Kalvori& k, double serial, const Sjis& name, const Sjis& type,
                      const std::vector<double>& points);

}  // namespace kal
