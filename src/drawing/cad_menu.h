// The CAD program (main-menu program 9): its menu, the drawing settings, the drawing
// sheet (paper, scale, origin and rotation) with its frame on the view, and the screen
// plot.
#pragma once
#include "frame/kalvori.h"

namespace kal {

[[noreturn]] void cad_menu(Kalvori& k);

// The drawing settings (CAD item 4): paper, size, scale, origin, rotation, abbreviation.
void drawing_settings_menu(Kalvori& k);
// Paper from the print dialog, then the scale fitted to the sheet's selection.
void set_up_sheet(Kalvori& k);
void choose_paper_size(Kalvori& k);
void change_drawing_scale(Kalvori& k);
// Why a typed drawing scale (the S of 1/S) is not taken, or nullptr when it is: S / 10000
// world metres per tenth of a millimetre of the sheet are held to the view's range of
// world metres per view unit, so |S| lies between 0.1 and 100,000,000. Only the size is
// held here: the drawing's own scale is positive besides (its question refuses a
// negative, which would print the drawing mirrored off the sheet), while a profile's
// scales keep their sign, a negative one turning the profile over.
const char* unusable_drawing_scale(double s);
// Why a typed length on the sheet of `mm` millimetres (a margin, a gap, a leader) is not
// taken, or nullptr when it is: one longer than the largest side of a sheet cannot be
// drawn.
const char* unusable_sheet_length(double mm);
// The largest size of a sheet origin's X or Y (metres) the print and the DXF drawing can
// take. The printer takes page positions in single precision (up to about 3.4E+38 tenths
// of a millimetre): a point and an origin each within this size, at the finest scale a
// drawing takes (1/0.1, 100,000 tenths of a millimetre a metre) and at any rotation, lie
// within 2 x 1E+33 x 100,000 x 1.42, about 2.8E+38, of the page's corner. The DXF drawing
// holds them in doubles with room to spare.
inline constexpr double kLargestSheetOrigin = 1e33;
// Why a sheet origin's X or Y of `v` metres (typed, or an origin moved by a typed amount)
// is not taken, or nullptr when it is.
const char* unusable_sheet_origin(double v);
// The most decimals of the heights written beside the points (print and DXF). A height
// is written from the 15 digits of a number text of its value plus 50 in units of the
// last decimal: a height a job file holds (8 whole digits, below 100,000,000) keeps all
// its decimals up to 6; with more, the digits run out and the text is broken.
inline constexpr double kMostHeightDecimals = 6;
// Why a text or mark size of `mm` millimetres of the DXF drawing is not taken (named
// `name`, its prompt's word), or an empty text when it is: no larger than the largest
// sheet.
Sjis unusable_drawing_size(const Sjis& name, double mm);
void move_sheet_origin(Kalvori& k);
void rotate_sheet(Kalvori& k);
void set_name_abbreviation(Kalvori& k);
// A point's name as the printed and DXF drawings write it: from after the first
// occurrence of omitted_name_prefix, or whole.
Sjis abbreviated_point_name(const Kalvori& k, const Sjis& name);

// The extents of the selection, the scale fitted to the paper and the origin that
// centres the points on the sheet. An empty selection (or one naming no point) keeps
// the sheet as it was.
void set_up_plot_view(Kalvori& k);
// drawing_scale = 1.1 x the larger of the vertical range over paper_height and the
// horizontal range over paper_width, rounded down; a paper side of 0 keeps the scale
// and says "計算出来ません". A fit below 1:1 (one point, points on one spot) keeps the
// scale when it is a whole one whose sheet holds the points, else gives 1:500.
void fit_drawing_scale(Kalvori& k);
// back_direction, point_c_y = the horizontal and vertical plot values of point
// occupied_y (Y and X in plan, X and Z in profile).
void plot_coordinates_of_point(Kalvori& k);
// The sheet's frame on the view in sheet_frame_colour with its two captions; the frame
// last drawn wiped in the background colour.
void draw_sheet_frame(Kalvori& k);
void erase_sheet_frame(Kalvori& k);
// A world point (X north, Y east) on the sheet: u to the right and v upward from the
// sheet origin, `factor` sheet units per world metre (10000 / S on the printer, 1000 / S
// in the DXF drawing, which also divides the northing by view_axis_ratio), the drawing
// turned by sheet_rotation (DDD.MMSS) counter-clockwise on the paper.
struct SheetPoint {
  double u = 0, v = 0;
};
SheetPoint sheet_coordinates(const Kalvori& k, double x, double y, double factor, bool divide_by_ratio);
// grid_interval from drawing_scale.
void set_grid_interval_from_scale(Kalvori& k);

// The closest two items of a drawing may lie on the paper and still be drawn apart by a
// pen (millimetres). Grid lines and rows of marks closer than this are left out or
// thinned, so that their number follows the paper, not the coordinates.
inline constexpr double kPenSpacingMm = 0.1;
// Why a typed grid interval of `interval` metres is not taken at scale 1/`scale`, or
// nullptr when it is: its lines would fall closer on the paper than kPenSpacingMm. An
// interval of 0 or less draws no grid and is not refused.
const char* unusable_grid_interval(double interval, double scale);
// Whether the values `first`, `first` + `step`, ... up to `last` can be walked one by one
// in work the paper bounds: the step moves each of them on (a large value does not swallow
// it) and there are no more of them than one for every kPenSpacingMm of `paper_mm`
// millimetres of paper, and one for the end.
bool paper_walk_bounded(double first, double last, double step, double paper_mm);
// The height step of the contour marks along a segment from height `z1` to `z2`: 1 m,
// or the least of 5, 10, 50, 100, ... m whose marks number no more than the sheet's
// diagonal holds at kPenSpacingMm apart and move the height on. Infinity when no step
// does: the segment gets no marks.
double contour_mark_pitch(const Kalvori& k, double z1, double z2);

// The screen plot (CAD item 3; returns to the CAD menu) and its loop (also the result
// menu's plot), which ends in the CAD menu.
void screen_plot(Kalvori& k);
[[noreturn]] void screen_plot_loop(Kalvori& k);

}  // namespace kal
