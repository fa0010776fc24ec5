// The DXF output of the CAD program (its menu item 6): the drawing file with its fixed
// header and tables, the DXF menu, the plot settings, line entities with their distance
// and direction texts, the line add, the grid, the completion of the file and the CAD
// program started on it. Everything is written through channel 6.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// CAD item 6: the save dialog, the file begun, the menu. Leaves by a jump.
[[noreturn]] void dxf_output_menu(Kalvori& k);
// The save dialog for ".DXF" and the file begun; a cancelled dialog goes to the re-run
// point.
void create_dxf_file(Kalvori& k);
// The drawing is written into its work copy (in the work folder) up to its closing
// records; the drawing under its own name is written whole from it by the completion.
//
// Re-creates the work copy and writes it up to the head of its ENTITIES section; leaves
// channel 6 closed.
void write_dxf_header_tables(Kalvori& k);
// Closes channel 6 and opens the work copy again for appending on it; called only where
// the work copy holds whole plots and line adds, whose length it notes.
void reopen_dxf_for_append(Kalvori& k);
// Hands the lines written so far to channel 6 (the writers gather them into blocks).
void hand_over_dxf_lines(Kalvori& k);
// The lines written so far handed over, channel 6 closed.
void close_dxf_channel(Kalvori& k);
// Completes the drawing: the default plot when nothing was plotted, then the drawing
// written whole, its title as high as char_size; leaves channel 6 closed.
void close_dxf_file(Kalvori& k);
// The drawing under its own name: the work copy, the title text (`title_height` high) and
// the closing records, written beside the old drawing and put in its place once whole,
// with the old drawing's mode and, where the name is a link, into the file it names; the
// work copy is left as it was. Leaves channel 6 closed, also when the writing fails (the
// old drawing then stays).
void write_complete_drawing(Kalvori& k, double title_height);
// The drawing under its own name made of these bytes, in the same way.
void write_drawing_bytes(Kalvori& k, const std::string& bytes);
// The title text, `title_height` high, the end of the entities and the end of file,
// appended on channel 6.
void write_dxf_closing_records(Kalvori& k, double title_height);
// The work copy's length in bytes where appending to it starts.
long dxf_drawing_length(Kalvori& k);
// The DXF output left otherwise than by its exit (an error, F2, "N" at the plot
// settings, the program closed), perhaps in the middle of a plot or a line add: the work
// copy is cut back to its whole plots and line adds and, when it holds a whole plot, the
// drawing is written complete from it, its title as high as that plot left it, and the
// user is told (and, with `wait_for_enter`, reads it before going on), so that what was
// plotted is kept and no half-written entity section is ever left behind; otherwise
// (nothing plotted, or the completion's own write failed) the drawing stays as it was.
// The work copy is removed (the visit of the DXF output ends); channel 6 is left closed.
// Does nothing when no visit is under way.
void complete_broken_off_dxf(Kalvori& k, bool wait_for_enter = false);
// Menu item 4: the drawing completed and shown in the CAD program VX$, put back as it was
// shown should the CAD program have saved into it, and the work copy open for appending
// again.
void start_cad_program(Kalvori& k);
// The work copy of the drawing without its closing records (in the work folder).
Sjis dxf_work_copy_path(const Kalvori& k);

// Menu items 1 and 2, and the plot with the default settings (only while nothing has
// been plotted into the file). Items 1 and 2 go to the CAD menu on the answer "N".
void dxf_plot_settings(Kalvori& k);
// The mark question of the DXF and the printed drawing: the list, "マーク = ＋", the
// answer written again where the prompt began; the trimmed answer in work_text_c (the
// mark mode, "10" each point's own mark), the mark drawn at every point in work_text_h
// ("＋" for an empty answer, "10" or any number; "" for the list's "0:ﾅｼ" or 0; a glyph as it
// is).
void ask_plot_mark(Kalvori& k);
void add_dxf_plot(Kalvori& k);
void plot_dxf_with_defaults(Kalvori& k);

// The plot into the drawing: the selected points (flagged as plotted) with their
// entities, the parcel labels (not in an additional plot), the grid, the registered
// connection lines and the work-results text; leaves channel 6 open for appending, with
// every line handed to it.
void write_dxf_plot(Kalvori& k);
// plot_mark_text for the point in hand (point_index): the chosen mark, or in the mode
// "10" the symbols of the point's mark digit.
void choose_point_mark(Kalvori& k);
// The mark's symbols centred on (cur_x, cur_y, cur_z) on the layer "マ-ク".
void write_dxf_point_mark(Kalvori& k);
// The registered connection lines: later copies of drawn traverse and area segments made
// pen-up, straight segments, circles and arcs (polylines on a stretched sheet).
void write_dxf_connection_lines(Kalvori& k);
// The straight segment that ends at vertex point_index: a LINE through write_dxf_line,
// or on the contour layer 10 marks at its whole metres of height.
void write_dxf_segment(Kalvori& k);
// A circle or arc of centre (marked_point, sheet_v1) and radius arc_radius, from
// arc_end_angle to arc_start_angle (degrees counter-clockwise from east), as a POLYLINE of
// 21 vertices, north offsets divided by view_axis_ratio.
void write_dxf_polyline(Kalvori& k);
// The labels of the area program's parcels and triangles, with the lot fields of the
// land-survey table marked for drawings.
void write_dxf_lot_labels(Kalvori& k);
// The lines of the results file as a column of texts right of the paper; asks their size.
void write_dxf_results_text(Kalvori& k);

// Point `point` on the sheet in millimetres before the turn: u east, v north (divided by
// view_axis_ratio) and its height z.
void dxf_sheet_end(Kalvori& k, double point, double& u, double& v, double& z);
// dxf_linetype_name from dxf_line_type (0-8; any other value keeps the name).
void set_dxf_linetype_name(Kalvori& k);
// One segment as a LINE, its ends trimmed at plotted marks, with its distance and
// direction texts on layers 8 and 6. The ends come in sheet_u2, sheet_v2, work_p and
// contour_level, work_o, work_s; the end points are the points of vertices
// point_index - 1 and point_index, or, for the line add, the two points given.
void write_dxf_line(Kalvori& k);
void write_dxf_line_between(Kalvori& k, double first_point, double second_point);
// dxf_trim_length for the end at point occupied_x (occupied_y 0 first, 1 second end),
// angle_deg being the bearing from the second end to the first.
void shorten_line_in_mark(Kalvori& k);
// Menu item 3: lines between selected points.
void add_dxf_lines(Kalvori& k);
// The view pen of the line type in direction_angle as the line add shows it.
void set_line_style_for_dxf_type(Kalvori& k);

// The grid of grid_interval across the paper, lines of constant X first.
void write_dxf_grid(Kalvori& k);
// The grid line through (sheet_u2, sheet_v2) and (contour_level, work_o), unturned,
// turned and clipped to the paper: the ends in the same variables, the crossing count
// in occupied_x, the label side in direction_angle.
void clip_grid_line_to_sheet(Kalvori& k);
// angle_deg brought into 0..360 so that a text turned by -angle_deg reads upright.
void normalise_label_angle(Kalvori& k);
// The LINE and two labels (file_path) of one clipped grid line.
void write_dxf_grid_line(Kalvori& k);

// One line of the drawing: a fixed text, or a number rounded to 6 decimals (or as it
// stands) written as a number item (free-format text and one blank).
void dxf_line(Kalvori& k, const Sjis& text);
void dxf_number(Kalvori& k, double v);
void dxf_number_unrounded(Kalvori& k, double v);
// The text of a number beyond the free form's 15 digits checked against the drawing's
// number field: the text itself when it reads back as v to half a unit of the sixth
// decimal, else v with the fewest of its six decimals that do (a whole part of more than
// fifteen digits: the exponent form with the fewest digits that read back as v).
Sjis checked_dxf_number(double v, const Sjis& text);
// A number of more than fifteen whole digits, as written (`text`), kept to be named; the
// numbers kept are told on the screen (no answer waited for) and forgotten.
void name_far_dxf_number(Kalvori& k, const Sjis& text);
void tell_far_dxf_numbers(Kalvori& k);
// A group whose value is a name or a text (a layer, a line type, a TEXT's text): its code
// line and the value as the drawing's table takes it for that code. A value holding a
// control byte is written with "■" for it and named (tell_named_dxf_values).
void dxf_value(Kalvori& k, const char* code, const Sjis& value);
// The values written with "■" since the last telling, named on the screen; waits for
// Enter. Nothing when there are none.
void tell_named_dxf_values(Kalvori& k);
// A group: its code line, then the number rounded to 6 decimals.
void dxf_group(Kalvori& k, const char* code, double v);
// A TEXT entity's start (its kind, layer and insertion point x, y) and its end (the text
// and the KANJI style); the groups between are each writer's own.
void dxf_text_head(Kalvori& k, const Sjis& layer, double x, double y);
void dxf_text_tail(Kalvori& k, const Sjis& text);

}  // namespace kal
