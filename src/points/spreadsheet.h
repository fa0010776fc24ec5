// The point table edited in the spreadsheet program through the work file "x.csv".
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Input mode 11: writes x.csv, waits for the spreadsheet program, reads the edited file
// back in place of the points and deletes it. The points are replaced only when the
// file could be read; ends in after_point_file_read (or, with the file gone, at the
// end-of-computation point with the points unchanged).
[[noreturn]] void input_points_by_spreadsheet(Kalvori& k);
// The x.csv line of point i (without its line end).
Sjis point_sheet_line(const Kalvori& k, double i);

}  // namespace kal
