// The electronic field book: the memory of observation records, its raw-data browse and
// print-out, and the field-book file (the ".Y" files and the edit file "T.D").
//
// The memory is k.fieldbook.field_book_records / field_book_notes with the count
// k.work.field_book_count; elements 1..count are records, element 0 the current station
// line of the input.
#pragma once
#include <optional>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// Empties the memory, element 0 included: count and point total 0, both tables made anew
// with point_capacity + 1 elements. Nothing else changes.
void clear_field_book(Kalvori& k);
// "野帳メモリーをクリアします[Y,N]Y ": any answer but N clears the memory and the results
// file. Returns; the caller goes back to its menu.
void ask_clear_field_book(Kalvori& k);
// The memory as it stands counts as kept in a file (one just written or read whole).
void mark_field_book_saved(Kalvori& k);
// Before a file replaces the memory: where the memory holds records not kept in a file,
// the question of ask_clear_field_book; false when it is answered N (the memory stays).
bool may_replace_field_book(Kalvori& k);

// The raw line of the record at field_book_index: record, four blanks, note.
Sjis compose_raw_line(const Kalvori& k);
// The line of index i in the raw-data print-out.
Sjis raw_print_line(const Kalvori& k, double i);
// Browses from field_book_index, one line per key; leaves the index at the record shown
// last and hands back the key that ended it (Enter, 13, or "=").
int browse_field_book(Kalvori& k);
// Browses from record 1, as browse_field_book; returns to the caller's menu.
int browse_raw_data(Kalvori& k);
// Appends the print line of every element 0..field_book_count to the results file and
// goes to the end of the computation.
[[noreturn]] void print_raw_data(Kalvori& k);

// Writes the memory to file_path (ZJ 0: plain layout, otherwise grouped; the edit file
// work_folder + "T.D" with its observation fields moved). Nothing at all for an empty
// memory. Sets ZJ to 0.
// `purpose`: the user's chosen file, or the program's own work file (the autosave, the
// editor's copy).
void write_field_book_file(Kalvori& k, WritePurpose purpose = WritePurpose::UserOutput);
// Reads file_path behind the first field_book_count records. Lines beyond the memory's
// room are left out and reported by line number. `replacing`: the file's records take
// the place of the memory's, which is emptied only once the file's text is read whole; a
// read that is refused (a text that cannot be put in Shift-JIS, a line too long) leaves
// the memory as it was.
void read_field_book_file(Kalvori& k, bool replacing = false);
// The field-book file menu with file_extension ".Y".
void field_book_file_menu(Kalvori& k);
// " ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ﾂｲｶ  4:ｴﾃﾞｨﾀ " with the extension in file_extension. A
// cancelled dialog goes to the re-run point (repeat_last_program); otherwise it returns.
void file_menu(Kalvori& k);

// Registers the point in hand computed from a record: with ZD 1 its name on a line of
// its own in the results file; then the distance line and the registration prompts.
void register_field_book_point(Kalvori& k);

// Main-menu program 10: the field-book menu. Never returns.
[[noreturn]] void field_book_menu(Kalvori& k);
// The items of the field-book menu that come back to it when they return (the file
// menu, the SD conversions, the options): each pass of the menu resets the working
// variables (reset_working_variables) before the next item starts.
struct FieldBookMenuItem {
  int number;
  void (*run)(Kalvori& k);
};
const std::vector<FieldBookMenuItem>& field_book_menu_returning_items();
// Item 8: the options ZJ and ZN.
void field_book_options(Kalvori& k);

// Raw-data search by the name in field_command (the text before its "="), from the last
// record back: the next automatic name in cur_name, or "ｱﾘﾏｾﾝ".
void find_record_by_name(Kalvori& k);
// "L": browses from the last record; the next default name in cur_name.
void list_field_book(Kalvori& k);

// The input: item 3 chooses the data type and sets up a station or starts a level run;
// item 9 goes on with the current ones. "Q" leaves for the field-book menu.
[[noreturn]] void field_book_data_input(Kalvori& k);
[[noreturn]] void field_book_input_loop(Kalvori& k);
// The whole memory written to the autosave file "klvb.y" in the work folder; a failed
// write is reported and the memory kept.
void autosave_field_book(Kalvori& k);
// Removes the last record (refused on an empty memory): the count, the name number and
// both point counters one lower.
bool delete_last_record(Kalvori& k);

// Traverse entry. The data-type choice runs the set-up of its type and returns; a type
// outside 0 to 2 leaves for the field-book menu.
void choose_field_book_data_type(Kalvori& k);
void set_up_field_book_station(Kalvori& k);
// Completes a typed observation (V, H, target height; the distance in level data with
// distances), then the side rule and the record fields.
void input_field_book_observation(Kalvori& k);
// The side rule and the record fields alone (after a digital-level reading).
void finish_field_book_observation(Kalvori& k);
// The point name (none when "P" gives the point up); the note in field_book_note_text.
std::optional<Sjis> input_field_book_point(Kalvori& k);
// The observation record of the point `name` and its note at field_book_index.
void store_field_book_record(Kalvori& k, const Sjis& name);
// "P"/"E" in traverse data: the last observation becomes the leg to the next station.
void turning_point(Kalvori& k);

// Level entry.
void start_level_run(Kalvori& k);
// The backsight reading and its record; false when "-" took back a turning point
// (`may_take_back`), with nothing written.
bool input_backsight_reading(Kalvori& k, bool may_take_back);
// "P"/"E" in level data: a backsight on the last foresight point; "E" also closes the run.
void end_level_run(Kalvori& k);
// The elevation reached in the current level run, in value_label; may propose another
// name in cur_name.
void show_running_elevation(Kalvori& k);

// Serial exchange of the memory: " 1:Yｼﾞｭｼﾝ  1.1:他ｼﾞｭｼﾝ  2:Yｿｳｼﾝ ".
[[noreturn]] void field_book_communication(Kalvori& k);
// Receives records behind the memory's records (the choice kept in menu_k: 1.1 the
// whole line as record, otherwise record and note as in a field-book file).
[[noreturn]] void receive_field_book(Kalvori& k);
// Sends element 0 and the records, then a line of byte 26; closes only its channel.
[[noreturn]] void send_field_book(Kalvori& k);

// Field-book item 7, the data-collector conversions: " 1:Yﾃﾞｰﾀ-->SDﾌｧｲﾙ ..."; returns
// to the field-book menu, or goes to the re-run point.
void sd_conversion_menu(Kalvori& k);
// The memory's stations and observations as an SD file chosen in the save dialog. An
// empty memory writes nothing (and asks no file).
void write_sd_file(Kalvori& k);
// An SD file's stations and observations in place of the memory (mode 0: "9" before
// each note); ends at the re-run point.
[[noreturn]] void read_sd_file(Kalvori& k);
// The memory as an SDR3P file chosen in the save dialog. An empty memory writes nothing.
void write_sdr3p_file(Kalvori& k);
// The lines of an SDR3P file in place of the memory as raw records (the first line in
// element 0), then the running elevation.
void load_sdr3p_file(Kalvori& k);

// The record with its fields moved as the edit file holds it, and back.
Sjis move_fields_for_edit(const Sjis& record);
// The station of an observation record the registration of radial observations stored
// (option ZJ 1): the station record ("*", station, backsight, instrument height) the
// station's first point carries after its observation, also for the station's other
// points, which refer to the first by its number; none for any other record.
std::optional<Sjis> registered_record_station(const Kalvori& k, double index);
Sjis restore_moved_fields(const Sjis& line);
// A registered record's reference to its station's first point ("1003=") as the reference
// "  5=" is written: the number whole, in three positions at least, and "=".
Sjis station_reference_text(double index);
// The record a registered record refers to for its station, read whole; none for a
// record without such a reference.
std::optional<double> referred_station_record(const Sjis& record);
// Before the record at `index` is replaced (a point observed again and stored under its
// number) or cleared: where it carries a station, the records that refer to it keep that
// station. The first of them takes the station part over and the others refer to it
// then. Gives what a record referring to `index` should hold in its place: the reference
// to that first one, or the station part itself where none refers to it; nothing where
// the record carries no station.
Sjis keep_station_for_others(Kalvori& k, double index);

// A line of a field-book file as the record and note it was written from.
struct FieldBookLine {
  Sjis record;
  Sjis note;
};
// A kind of record the reader tells apart by its line, and how it takes the line apart.
struct FieldBookLineKind {
  const char* what;
  bool (*is)(const Sjis& line);
  FieldBookLine (*split)(const Sjis& line);
};
// The kinds in the order they are tried; the last takes any line.
const std::vector<FieldBookLineKind>& field_book_line_kinds();
FieldBookLine split_field_book_line(const Sjis& line);
// A traverse sight's line (a file's or a received one) as its record of 44 columns and the
// note after them, parted before a character (no piece of one on either side).
FieldBookLine split_sight_line(const Sjis& line);
// The words that say a traverse sight's line has a character across its record's last
// column (a name longer than its field, run into the note), which the readers leave out
// rather than take under a part of its name; none for any other line.
std::optional<Sjis> sight_cut_inside_character(const Sjis& line);

}  // namespace kal
