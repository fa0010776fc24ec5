// The electronic field book: the memory of observation records, its raw-data browse and
// print-out, and the field-book file (the ".Y" files and the edit file "T.D").
//
// The memory is k.fieldbook.field_book_records / field_book_notes with the count
// k.work.field_book_count; elements 1..count are records, element 0 the current station
// line of the input.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Empties the memory, element 0 included: count and point total 0, both tables made anew
// with point_capacity + 1 elements. Nothing else changes.
void clear_field_book(Kalvori& k);
// "野帳メモリーをクリアします[Y,N]Y ": any answer but N clears the memory and the results
// file. Returns; the caller goes back to its menu.
void ask_clear_field_book(Kalvori& k);

// The raw line of the record at field_book_index: record, four blanks, note.
Sjis compose_raw_line(const Kalvori& k);
// The line of index i in the raw-data print-out.
Sjis raw_print_line(const Kalvori& k, double i);
// Browses from field_book_index, one line per key; leaves the index at the record shown
// last and the ending key ("\r" or "=") in input_text.
void browse_field_book(Kalvori& k);
// Browses from record 1; returns to the caller's menu.
void browse_raw_data(Kalvori& k);
// Appends the print line of every element 0..field_book_count to the results file and
// goes to the end of the computation.
[[noreturn]] void print_raw_data(Kalvori& k);

// Writes the memory to file_path (ZJ 0: plain layout, otherwise grouped; the edit file
// work_folder + "T.D" with its observation fields moved). Nothing at all for an empty
// memory. Sets ZJ to 0.
void write_field_book_file(Kalvori& k);
// Reads file_path behind the first field_book_count records. Lines beyond the memory's
// room are left out and reported by line number.
void read_field_book_file(Kalvori& k);
// The field-book file menu with file_extension ".Y".
void field_book_file_menu(Kalvori& k);
// " ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ﾂｲｶ  4:ｴﾃﾞｨﾀ " with the extension in file_extension. A
// cancelled dialog goes to the re-run point (repeat_last_program); otherwise it returns.
void file_menu(Kalvori& k);

// Registers the point in hand computed from a record: with ZD 1 its name on a line of
// its own in the results file; then the distance line and the registration prompts.
void register_field_book_point(Kalvori& k);

// The record with its fields moved as the edit file holds it, and back.
Sjis move_fields_for_edit(const Sjis& record);
Sjis restore_moved_fields(const Sjis& line);

}  // namespace kal
