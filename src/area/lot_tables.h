// The tables and the state of the area programs: the labels they put on the view (a
// parcel's name, or "*" and a number, at the mean of its boundary points; "^" and a
// number at a triangle's centroid), indexes 0..lot_label_count - 1 (k.work); the
// land-survey table; the running total of parcel areas and the parcel prompt's state.
#pragma once
#include <array>
#include <vector>

#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct LotTables {
  Table<double> label_x, label_y;  // world X (north) and Y (east) of each label
  Table<Sjis> label_texts;
  Table<Sjis> survey_csv_fields;  // the fields of one K.csv record, slot 0 its head
  // The land-survey table: 17 columns, rows 0..area_table_capacity; rows 0..3 are its
  // head, rows 0..land_survey_row_count - 1 are held.
  std::array<Table<Sjis>, 17> survey_table;
  double land_survey_row_count = 0;
  double survey_table_full_said = 0;  // 1 once a full table has refused a parcel's row
  // The lines of K.csv after the rows the table could hold, as read: a write of the table
  // puts them back after its rows, so that no row of the file is lost.
  std::vector<Sjis> survey_lines_unread;
  double area_tables_ready = 0;  // 1 once the tables above exist

  // Per run of the area menu.
  double division_mode = 0;      // 1 while the parcel division drives the coordinate area
  double parcel_area_total = 0;  // running total of parcel areas ("累積")
  double last_lot_area = 0;      // area of the parcel just computed, 0 for an open one
  // A parcel's area was computed since the parcel prompt last stored one into the
  // land-survey table: only then is there an area to store.
  bool lot_area_pending = false;
  double parcel_count_total = 0;  // parcels counted into the total ("筆")
  double parcel_delete_mode = 0;  // 1 while the parcel prompt asks for a parcel to delete
  double parcel_rows_print_mode = 0;

  // The current parcel.
  double lot_file_mode = 0;  // 0 not recorded, 1 being recorded into K.D, 2 taken from K.D
  // What follows the boundary: 0 the coordinate area, 1 / 2 the coordinate triangles.
  double coordinate_triangle_state = 0;
  double perimeter_last = 0, triangle_list_end = 0;
  // A corner of the boundary just taken was given by coordinates: its list holds another
  // point there, so no sheet, area line or division is made of the list.
  bool boundary_has_typed_corner = false;
  // The D00 record of a parcel being recorded, written with its first boundary point so
  // that a recording left before any point leaves no empty block behind.
  Sjis pending_lot_header;
  // The parcels of K.D (their names, types and points) when it was last written to a
  // file that keeps them (the SIMA file with its parcels), read from one or emptied:
  // parcels would be lost only where K.D holds other parcels now.
  Sjis parcels_kept;
  // The land-survey table K.csv when it was last written to the job's ".csv" (with the
  // SIMA save), read from it, or made anew from the template: the user's table would be
  // lost only where K.csv holds something else now.
  Sjis survey_table_kept;

  // The parcel prompt and the label reading.
  double listed_parcel_count = 0;
  double parcel_listing_mode = 0, parcel_listing_position = 0;
  Sjis parcel_listing_prefix;
  Sjis heading_parcel_name;

  // The triangle sheets: the rounding unit T (units per metre; it also picks the
  // decimals printed), the parcel's sum of base x height, the column of the results
  // file's totals lines, the coordinate triangles' form (0 coordinates, sides and
  // triangles; 1 sides and triangles; 2 triangles only) and, while a stored parcel is
  // computed again, the entry of point_selection where its next triangle begins.
  double triangle_rounding = 0;
  double triangle_double_area = 0;
  double totals_tab_column = 0;
  double triangle_sheet_form = 0;
  double triangle_read_index = 0;

  // The extraction print's separator: 1 a blank, 2 a tab, 3 a comma.
  double extraction_separator = 0;

  // The parcel division: the absolute area of the division parcel, the parcel number
  // shown with it (kept from one showing to the next), and the position in the parcel
  // list of the point the last membership test found.
  double division_parcel_area = 0;
  Sjis division_parcel_number;
  double parcel_point_index = 0;
};

}  // namespace kal
