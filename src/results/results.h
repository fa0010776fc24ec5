// Result output: the result line and the screen line of a point, the print columns, the
// local frame, the registration and storing of computed points, the observation record
// and the results print-out. The end-of-computation point is in finish.h.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "frame/kalvori.h"
#include "platform/book_forms.h"
#include "platform/record_layout.h"

namespace kal {

struct Answer;

// The results file PRINTR.DAT in the work folder.
Sjis results_file_name(const Kalvori& k);

// Result line (channel 5).
void set_coordinate_labels(Kalvori& k);
void print_result_line(Kalvori& k);
void print_result_columns(Kalvori& k);
void print_result_columns_keep_labels(Kalvori& k);
// ZD 1: print_result_columns, ZD 2: print_result_line, otherwise nothing.
void print_result_by_mode(Kalvori& k);
// An open reverse traverse's pending line (radial items with the distance column).
void flush_reverse_traverse_line(Kalvori& k);
// A line of a calculation book in its form: the form's print, a figure that its field
// cannot hold written whole and a name shortened before a character, each told on the
// screen (" 計算書: 標高 123456.789 は 9 バイトの欄に入りません…").
Sjis book_line(Kalvori& k, const BookForm& form, std::span<const UsingItem> items);
inline Sjis book_line(Kalvori& k, const BookForm& form, std::initializer_list<UsingItem> items) {
  return book_line(k, form, std::span<const UsingItem>(items.begin(), items.size()));
}
// The same line written on after `line` (a form that continues another's row): a figure
// too wide for its field stands apart from a figure `line` ends in.
void append_book_line(Kalvori& k, Sjis& line, const BookForm& form, std::initializer_list<UsingItem> items);
// A number column of the print columns: column `col`'s width with width - c decimals, a
// wider number written whole and named. A name column of `room` bytes: the name filled
// with blanks, a longer one shortened before a character and said.
Sjis print_column_number(Kalvori& k, int col, double value, double c);
Sjis print_column_name(Kalvori& k, const Sjis& name, long room);
// A figure or an angle given as its text (a whole number, "  90-00-00") in book column
// `col`: right-aligned in the column; one wider is written whole with a blank before it,
// so that it stands apart from the column before, and named.
Sjis print_column_figure(Kalvori& k, int col, const Sjis& text);

// The point on the screen.
void show_point_on_screen(Kalvori& k);
void show_point_coordinates(Kalvori& k);
void print_point_screen_line(Kalvori& k);

// Print columns.
// The reverse traverses' columns 0..17: layout, selection screen, heading, forced
// heights, scale factor, and the heading (with the factor) to the results file.
void select_print_columns(Kalvori& k);
// The selection screen over columns 0..last_column (columns 12 and 14 hidden when
// hide_running_sums); switches flags until an empty answer.
void choose_print_columns(Kalvori& k, int last_column, bool hide_running_sums);
// The same screen listing the columns for which `listed` is true, with an empty line
// under the title when blank_line_after_title.
void choose_print_columns(Kalvori& k, int last_column, const std::function<bool(int)>& listed,
                          bool blank_line_after_title);
// print_heading_line from the printed columns 0..last_column.
void build_print_heading(Kalvori& k, int last_column);
// One heading segment: the title one right of the centre of `width` bytes.
Sjis heading_segment(const Sjis& title, double width);

// The local set-out frame.
void convert_to_local(Kalvori& k);
void offset_point(Kalvori& k);

// The field-book record of a registered point.
void format_observation_fields(Kalvori& k);
void write_observation_record(Kalvori& k);

// Storing and registering: the computed point stored at point_index (store_point_at) or
// next_point_no, its result line written first. A point the store refuses is refused
// before anything of it is written; `with_store`, the steps that go with the store (the
// registration's connection vertices), is run after that check, just before the store.
void store_point_at(Kalvori& k, const std::function<void()>& with_store = {});
void store_point_at_next(Kalvori& k, const std::function<void()>& with_store = {});
void registration_closing_steps(Kalvori& k);
void stake_out_by_mode(Kalvori& k);
void register_point(Kalvori& k);
void print_distance_and_register(Kalvori& k);
// The point table has no number left for the next point: says so in red with the
// capacity; `ended` names what ends here ("計算", "受信"). The points stored are kept.
void tell_point_table_full(Kalvori& k, const Sjis& ended);
// A computation with no number left for its next point: says so, waits for Enter and
// ends at the end-of-computation point, the points it stored kept.
[[noreturn]] void end_computation_at_full_table(Kalvori& k);
// A computed point (x, y, z) of which a value is beyond any coordinate (or no number): it
// is named with its values and not stored, and after Enter the computation ends at the
// end-of-computation point, the points it stored before kept. Any other point passes.
void refuse_unusable_point(Kalvori& k, double x, double y, double z);
// A point whose figures (X and Y with `with_xy`, Z with `with_z`) its job's file cannot
// hold, which no save could write: it is named with those figures, whole, and not stored;
// after Enter the computation ends as for a point beyond any coordinate.
[[noreturn]] void refuse_unsaveable_point(Kalvori& k, const Sjis& name, double x, double y, double z,
                                          bool with_xy, bool with_z);
// A point name its job's file cannot hold (`misfit`, job_file_name_misfit), which no save
// could write: named with the room of the file's name field and not stored; after Enter
// the computation ends as for a point beyond any coordinate.
[[noreturn]] void refuse_unsaveable_name(Kalvori& k, const FieldMisfit& misfit);
// A name typed for a point that its job's file could not hold: named with the room of the
// file's name field, as every question names a name too long for its field, and true
// given back, so that the name is asked again. Any other name passes (false).
bool refuse_typed_name(Kalvori& k, std::string_view name);
// Points changed in place as one (PointMoves) of which some would hold a value beyond any
// coordinate (`no_number`: or no number) or a figure the job's file cannot hold: each is
// named with those figures (`refused`, a line each), the words say that no point was
// changed, and after Enter the computation ends, the table as it was.
[[noreturn]] void refuse_point_moves(Kalvori& k, const std::vector<Sjis>& refused, bool no_number);
// A command's change refused whole for names its job's file cannot hold (Names, Renames)
// or for those and figures (FiguresAndNames): each refused point named (`refused`, a line
// each), the words say that no point was changed (Renames: renamed), and after Enter the
// computation ends, the table as it was.
enum class PointRefusal { Names, FiguresAndNames, Renames };
[[noreturn]] void refuse_point_changes(Kalvori& k, PointRefusal why, const std::vector<Sjis>& refused);
// A figure typed for the point `name` (axis 0 X, 1 Y, 2 Z) that its job's file could not
// hold (job_file_holds): the point is named with the figure as typed, whole, and true
// given back, so that the figure is asked again and nothing typed before is lost. Enter,
// a command and any figure the file holds pass (false).
bool refuse_typed_figure(Kalvori& k, const Sjis& name, int axis, const Answer& typed);
// The text of a value as a reader is shown it: the free number text trimmed, or "∞",
// "-∞" or "非数" for a value that is no finite number.
Sjis value_text(double v);

// Result menu items.
void print_results_file(Kalvori& k);
// Today's date as "YYYY/MM/DD".
Sjis date_string(Kalvori& k);
// Opens a print job named after the job; a PDF file of it goes to the job's folder.
void start_print_job(Kalvori& k);
// Ends the print job and frees the printer; when the pages went to a PDF file, says
// where it was written.
void end_print_job(Kalvori& k);
// Names the PDF file a print-out wrote in a message box; nothing for a printer ("").
void tell_pdf_file(Kalvori& k, const Sjis& pdf);

void open_results_in_editor(Kalvori& k);

}  // namespace kal
