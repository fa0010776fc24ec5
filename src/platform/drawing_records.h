// The record layouts of the drawing file (DXF) and of the results book (PRINTR.DAT), one
// table each (see record_layout.h).
#pragma once
#include <optional>
#include <string_view>

#include "platform/record_layout.h"

namespace kal::records {

// DXF: the file is a run of groups, each two lines, the group code (a whole number, blanks
// around it ignored) and its value. The kind of value each code carries:
extern const RecordLayout kDxfKindGroup;    // 0, 9: what opens (an entity, a section), a header variable
extern const RecordLayout kDxfNameGroup;    // 2, 6, 7, 8: a table entry's, line type's, style's, layer's name
extern const RecordLayout kDxfTextGroup;    // 1, 3: a text entity's text, a description
extern const RecordLayout kDxfNumberGroup;  // 10-59: coordinates, sizes, angles
extern const RecordLayout kDxfIntegerGroup;  // 60-79: counts and flags
// The layout of a group code's group (any other code: its value is free text).
const RecordLayout& dxf_group_layout(int code);
// The group code a code line holds; none when the line is no whole number.
std::optional<int> dxf_group_code(std::string_view line);
// A value line read as a number by the format's rule: blanks around it aside, a decimal
// (without a point the number it spells) with an exponent ("E", or "D") or none. None for
// any other text, and for a number beyond what a double holds.
std::optional<double> dxf_number_value(std::string_view text);

// The results book: the coordinates of the result line ("&&#######.###  &&#######.###")
// and its height ("  Z=#######.###").
extern const RecordLayout kResultCoordinates;
extern const RecordLayout kResultHeight;
// A name column of the book's columns, of `width` bytes after its two blanks: a longer
// name is shortened at a character boundary (the table shows the column of the default
// width).
extern const RecordLayout kBookNameColumn;
LayoutField book_name_field(long width);
// A number column of `width` bytes with `decimals` decimals, right-aligned.
LayoutField book_number_field(const char* label, long width, int decimals);

}  // namespace kal::records
