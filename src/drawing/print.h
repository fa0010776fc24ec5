// The printed drawing: the print job of the CAD program (its menu and settings), the
// drawing put on the page to scale, the extra lines, and the print output with its
// title line and the work results in columns and pages.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Opens a print job with its first page started, in 0.1 mm with the font "ＭＳ 明朝":
// the printer chosen in the drawing settings, or the default one when printer_chosen
// is 0.
void open_printer(Kalvori& k);
// CAD item 5: the notes, the job opened and the print menu. An empty answer abandons
// the job and returns (to the CAD menu); the print output never returns.
void print_menu(Kalvori& k);

// The drawing onto the open page with the current settings (Printed drawing below).
void print_drawing(Kalvori& k);
// The same with the default settings when none were set in this job; then
// print_setup_flag = 1.
void print_drawing_with_defaults(Kalvori& k);
// A line on the open page; a line with an end too far out for the printer is drawn only
// where it crosses the page, and not at all when it misses it.
void print_page_line(Kalvori& k, double x1, double y1, double x2, double y2, int colour);
// The legend of the line types on the text window.
void print_line_legend(Kalvori& k);
// The page positions of the segment from point work_x to point point_index: u, v of the
// first end in marked_point, sheet_v1, of the second in cur_x, cur_y (and sheet_u2,
// sheet_v2). The caller draws from (marked_point, H - sheet_v1) to (cur_x, H - cur_y).
void sheet_segment_ends(Kalvori& k);
// The height of the print area in printer units (paper_height x drawing_scale x
// plot_factor): a point at sheet height v stands at y = H - v on the page.
double print_area_height(const Kalvori& k);
// The printer's pen for the line type in line_type_text (9 and others keep the pen).
void set_print_line_style(Kalvori& k);

// Print-menu item 4 and the result menu's print and plot: the drawing, the title line,
// the work results when plot_result_text is 1, and the end of the job.
[[noreturn]] void print_drawing_output(Kalvori& k);
// Print-menu item 3: lines between listed points on the print only; returns on "Q".
void print_extra_lines(Kalvori& k);

}  // namespace kal
