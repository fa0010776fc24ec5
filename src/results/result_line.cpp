// The result line of a computed point in the results file, in its three layouts: the
// simple line, the reverse-traverse columns and the calculation-book columns.
#include <cmath>

#include "frame/numeric.h"
#include "platform/drawing_records.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"
#include "results/results.h"

namespace kal {

namespace {

constexpr int kResults = 5;

Sjis no_blanks(double v) { return sjis_trim(number_to_string(v)); }

double width(const Kalvori& k, int col) { return k.print_columns.print_column_widths.at(col); }
bool printed(const Kalvori& k, int col) { return k.print_columns.print_column_flags.at(col) == 1; }
long cint(double v) { return float_to_int32(v); }

// A field of the book that does not fit, named on the screen: the number written whole,
// the name shortened.
void tell_book_misfit(Kalvori& k, const Sjis& words) { k.pf.print(" 計算書: " + words, nl); }

// format_decimals_right with the column's width and width - c decimals; a number wider
// than its column is written whole, never cut, and named.
Sjis column_number(Kalvori& k, int col, double value, double c) {
  const Sjis text = format_decimals_right(value, width(k, col) - c, width(k, col));
  const Sjis& title = k.print_columns.print_column_titles.at(col);
  const LayoutField f =
      records::book_number_field(title.c_str(), cint(width(k, col)), cint(width(k, col) - c));
  if (auto misfit = check_field(records::kBookNameColumn, f, text)) {
    tell_book_misfit(k, misfit->message() + "（桁は切らずに書きました）");
    // Apart from the column before it, which may end in a figure that fills it.
    if (static_cast<long>(text.size()) > cint(width(k, col)) && text[0] != ' ') return " " + text;
  }
  return text;
}

// A figure's text in its column, or whole with a blank before it, and named.
Sjis column_figure(Kalvori& k, int col, const Sjis& text) {
  const long room = cint(width(k, col));
  if (room <= 0) return Sjis();  // no column: nothing shown
  if (static_cast<long>(text.size()) <= room) return right_aligned(text, static_cast<std::size_t>(room));
  const Sjis whole = sjis_trim(text);
  if (static_cast<long>(whole.size()) <= room) return right_aligned(whole, static_cast<std::size_t>(room));
  const LayoutField f =
      records::book_number_field(k.print_columns.print_column_titles.at(col).c_str(), room, 0);
  tell_book_misfit(k, FieldMisfit{&f, whole, Misfit::TooLong}.message() + "（桁は切らずに書きました）");
  return " " + whole;
}

// A name column of `room` bytes: the name and blanks to fill it; a longer name shortened
// before the character that would cross the column's end, and said.
Sjis column_name(Kalvori& k, const Sjis& name, long room) {
  if (room <= 0) return Sjis();
  const LayoutField f = records::book_name_field(room);
  Sjis placed = fitted_value(f, name);
  if (shortens(f, name)) tell_book_misfit(k, "点名 " + name + " を " + placed + " と短くして書きました");
  if (placed.size() < static_cast<std::size_t>(room)) placed.append(room - placed.size(), ' ');
  return placed;
}

// A number in the picture of `width` bytes and 3 decimals ("#######.###"): its picture's
// text, or, wider than the picture, the whole number with its 3 decimals (which the
// picture would mark with "%").
Sjis picture_number(double v, long width) { return picture_or_whole(v, static_cast<int>(width - 4), 3); }

// The record of `values` placed by its table; a number wider than its field is written
// whole, the fields after it moved right, and named.
Sjis book_record(Kalvori& k, const RecordLayout& layout, const std::vector<Sjis>& values) {
  Sjis line;
  const auto misfit = write_record(layout, values, line);
  if (!misfit) return line;
  line.clear();
  long end = 0;  // the last column a field is meant to fill
  for (std::size_t i = 0; i < values.size(); ++i) {
    const LayoutField& f = layout.fields[i];
    if (static_cast<long>(values[i].size()) > f.width)
      tell_book_misfit(k,
                       FieldMisfit{&f, values[i], Misfit::TooLong}.message() + "（桁は切らずに書きました）");
    const long gap = f.place - 1 - end;
    if (gap > 0) line.append(static_cast<std::size_t>(gap), ' ');
    const long pad = f.width - static_cast<long>(values[i].size());
    if (pad > 0 && f.right) line.append(static_cast<std::size_t>(pad), ' ');
    line += values[i];
    if (pad > 0 && !f.right) line.append(static_cast<std::size_t>(pad), ' ');
    end = f.place - 1 + f.width;
  }
  return line;
}

// The mark symbols of the calculation books by mark digit.
const char* const kMarkCodes[10] = {"0 　", "1 ・", "2 ◇", "3 □", "4 △", "5 ○", "6 §", "7 ×", "8 ＋", "9 ＊"};

void reverse_traverse_columns(Kalvori& k) {
  Work& w = k.work;
  bool no_name = w.cur_name == "F" || w.cur_name == "P";
  w.result_line.clear();
  if (printed(k, 0)) w.result_line = no_name ? Sjis(7, ' ') : column_figure(k, 0, no_blanks(w.last_point));
  if (printed(k, 1))
    w.result_line += no_name ? left(Sjis(14, ' '), cint(width(k, 1)))
                             : "  " + column_name(k, w.cur_name, cint(width(k, 1)) - 2);
  if (printed(k, 2)) w.result_line += column_number(k, 2, w.cur_x, 9);
  if (printed(k, 3)) w.result_line += column_number(k, 3, w.cur_y, 9);
  if (printed(k, 4)) w.result_line += column_number(k, 4, w.cur_z, 7);
  if (w.print_line_count == 0) {
    // The first line of a block: the back-sight point, written as it stands.
    w.print_line_count = 1;
    k.pf.fprint(kResults, w.result_line);
    if (std::lround(w.menu_k) == 5) {
      long blanks = 0;
      for (int c = 5; c <= 8; ++c)
        if (printed(k, c)) blanks += cint(width(k, c));
      k.pf.fprint(kResults, Sjis(static_cast<std::size_t>(blanks), ' '), "   (後視点)");
    }
    k.pf.fprint(kResults, nl);
  }
  if (printed(k, 5))
    w.result_line += column_number(k, 5, round_coordinate(k, w.cur_x) - round_coordinate(k, w.occupied_x), 7);
  if (printed(k, 6))
    w.result_line += column_number(k, 6, round_coordinate(k, w.cur_y) - round_coordinate(k, w.occupied_y), 7);
}

void calculation_book_columns(Kalvori& k) {
  Work& w = k.work;
  bool radial_of_closed = w.recorded_traverse_kind >= 3 && w.annotation_text == "'";
  Sjis& line = w.result_line;
  if (w.recorded_traverse_kind <= 2 || radial_of_closed) {
    if (printed(k, 7) && radial_of_closed) line += right(Sjis(7, ' '), cint(width(k, 7)));
    if (printed(k, 8)) {
      // The direction of the sight itself (the station's zero direction would print
      // the same angle on every row of the station), within 0 to 360.
      w.angle_deg = angle_in_circle(w.leg_direction);
      angle_to_dms_text(k);
      line += column_figure(k, 8, w.angle_text);
    }
    if (printed(k, 9)) line += column_number(k, 9, round_distance(k, w.reduced_distance), 7);
    if (printed(k, 10)) line += column_number(k, 10, round_distance(k, w.horizontal_distance), 7);
    if (printed(k, 11))
      line += column_number(k, 11, round_coordinate(k, w.cur_x) - round_coordinate(k, w.occupied_x), 7);
    if (printed(k, 12))
      line += column_number(k, 12, round_coordinate(k, w.cur_y) - round_coordinate(k, w.occupied_y), 7);
    if (printed(k, 13))
      line += column_number(k, 13, round_height(k, w.cur_z) - round_height(k, w.station_height), 7);
    for (int c = 14; c <= 16; ++c)
      if (printed(k, c) && radial_of_closed) line += right(Sjis(7, ' '), cint(width(k, c)));
  }
  if (printed(k, 17)) line += column_number(k, 17, round_coordinate(k, w.cur_x), 9);
  if (printed(k, 18)) line += column_number(k, 18, round_coordinate(k, w.cur_y), 9);
  if (printed(k, 19)) line += column_number(k, 19, round_height(k, w.cur_z), 7);
  if (printed(k, 20)) line += "  " + column_name(k, w.print_name_field, cint(width(k, 20)) - 2);
  const Sjis& note = k.fieldbook.field_book_notes.at(w.field_book_index);
  // The note taken apart as a code by whole characters: its mark, and the text after it.
  const CodeParts parts = code_parts(note);
  w.mark_char = parts.mark;
  w.mark_code_text.clear();
  if (w.mark_char.size() == 1 && w.mark_char[0] >= '0' && w.mark_char[0] <= '9')
    w.mark_code_text = kMarkCodes[w.mark_char[0] - '0'];
  if (printed(k, 21))
    line += left_whole_chars("  " + w.mark_code_text + Sjis(8, ' '),
                             static_cast<std::size_t>(std::max(0L, cint(width(k, 21)))));
  if (printed(k, 22))
    line += "  " + left_whole_chars(w.mark_code_text.empty() ? parts.mark + parts.proper : parts.proper, 99);
  k.pf.fprint(kResults, line, nl);
}

}  // namespace

Sjis results_file_name(const Kalvori& k) { return k.work.work_folder + "PRINTR.DAT"; }

void set_coordinate_labels(Kalvori& k) {
  Work& w = k.work;
  w.read_line = "X=";
  w.y_text = "Y=";
  if (w.local_mode == -1) {
    w.read_line = "x=";
    w.y_text = "y=";
    k.pf.color(5);
  }
}

void print_result_line(Kalvori& k) {
  Work& w = k.work;
  if (w.simple_print_off == 1) return;
  if (w.reverse_traverse_print_mode <= 1 && w.cur_name != "P" &&
      (w.calculation_print_mode <= 1 || w.print_each_point == 1)) {
    // "#### &      &@ ": the number, the name in 8 bytes and the rest of a longer name.
    // A longer name is written whole, so that a double-byte character across the
    // eighth byte is never split; every other name gives the same bytes.
    Sjis name = w.cur_name.size() < 8 ? w.cur_name + Sjis(8 - w.cur_name.size(), ' ')
                                      : left_whole_chars(w.cur_name, 107);
    k.pf.fprint(kResults, print_using("#### ", {w.last_point}) + name + " ");
  }
  print_result_columns(k);
}

void print_result_columns(Kalvori& k) {
  set_coordinate_labels(k);
  print_result_columns_keep_labels(k);
}

void print_result_columns_keep_labels(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.result_point_name = w.cur_name;
  if (w.reverse_traverse_print_mode > 1) {
    reverse_traverse_columns(k);
    return;
  }
  if (w.calculation_print_mode > 1 && w.print_each_point == 0) {
    calculation_book_columns(k);
    return;
  }
  pf.safe_point();
  if (w.calculation_print_mode <= 1) pf.files.tab(kResults, 15);
  // "&&#######.###  &&#######.###" and "  Z=#######.###" by their tables.
  Sjis line = book_record(k, records::kResultCoordinates,
                          {left(w.read_line + "  ", 2), picture_number(round_coordinate(k, w.cur_x), 11),
                           left(w.y_text + "  ", 2), picture_number(round_coordinate(k, w.cur_y), 11)});
  if (w.cur_z != 0)
    line += book_record(k, records::kResultHeight, {"Z=", picture_number(round_height(k, w.cur_z), 11)});
  pf.fprint(kResults, line, nl);
}

Sjis print_column_number(Kalvori& k, int col, double value, double c) {
  return column_number(k, col, value, c);
}

Sjis print_column_name(Kalvori& k, const Sjis& name, long room) { return column_name(k, name, room); }

Sjis print_column_figure(Kalvori& k, int col, const Sjis& text) { return column_figure(k, col, text); }

Sjis book_line(Kalvori& k, const BookForm& form, std::span<const UsingItem> items) {
  BookLine line = book_form_line(form, items);
  for (const Sjis& words : line.told) tell_book_misfit(k, words);
  return std::move(line.text);
}

void append_book_line(Kalvori& k, Sjis& line, const BookForm& form, std::initializer_list<UsingItem> items) {
  BookLine more = book_form_line(form, std::span<const UsingItem>(items.begin(), items.size()), line);
  for (const Sjis& words : more.told) tell_book_misfit(k, words);
  line += more.text;
}

void print_result_by_mode(Kalvori& k) {
  long zd = float_to_int32(k.settings.ZD);
  if (zd == 1) print_result_columns(k);
  if (zd == 2) print_result_line(k);
}

void flush_reverse_traverse_line(Kalvori& k) {
  Work& w = k.work;
  // Item 4 of the traverse menu, a contour pitch after it included; at least one leg
  // after the run's first point.
  if (std::lround(w.menu_k) == 4 && w.reverse_traverse_print_mode > 1 && w.print_line_count > 1 &&
      k.print_columns.print_column_flags.at(9) == 1)
    k.pf.fprint(kResults, w.result_line, nl);
}

// ---------------------------------------------------------------------------------
// The point on the screen (show_point_on_screen, which also marks it in the view, stands
// with the registration).

void show_point_coordinates(Kalvori& k) {
  set_coordinate_labels(k);
  print_point_screen_line(k);
}

void print_point_screen_line(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.color(6);
  pf.print(" ", left(w.read_line + "  ", 2), picture_or_whole(round_coordinate(k, w.cur_x), 7, 3), "  ",
           left(w.y_text + "  ", 2), picture_or_whole(round_coordinate(k, w.cur_y), 7, 3));
  if (w.cur_z != 0) pf.print("  Z=", picture_or_whole(round_height(k, w.cur_z), 6, 3));
  pf.print(nl);
  pf.color(7);
}

}  // namespace kal
