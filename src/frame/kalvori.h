// One running program: the platform it stands on, the settings, the shared working
// variables and the tables of every subsystem. Tests build their own.
#pragma once
#include <cstdint>

#include "console/console_state.h"
#include "drawing/line_store.h"
#include "fieldbook/fieldbook_state.h"
#include "frame/settings.h"
#include "frame/work.h"
#include "platform/platform.h"
#include "platform/table.h"
#include "points/coordinate_state.h"
#include "points/point_table.h"
#include "route/route_tables.h"

namespace kal {

struct FrameState {
  Table<Sjis> help_texts;
  double area_table_capacity = 0;
};

struct OtherTables {
  // Tables dimensioned at start-up whose programs come later.
  Table<Sjis> field_book_notes, field_book_records, instrument_reply;
  Table<Sjis> profile_item_names, route_labels, survey_csv_fields, print_column_titles;
  Table<double> route_data, vertical_alignment, print_column_flags, print_column_widths;
  Table<std::int16_t> calc_points, profile_row_items, profile_row_heights, profile_item_decimals;
  // Labels of the area programs (world X, Y and text), indexes 0..lot_label_count - 1.
  Table<double> label_x, label_y;
  Table<Sjis> label_texts;
};

struct Kalvori {
  explicit Kalvori(Platform& platform) : pf(platform) {
    // The job files, whose old content the platform keeps until a new one is complete.
    pf.files.set_job_file_extensions({"PRN", "SEN", "RSN", "SIM", "Y", "SD", "S3P", "DXF", "DD", "CSV"});
  }
  Platform& pf;
  Settings settings;
  Work work;
  PointTable points;
  LineStore lines;
  OtherTables tables;
  RouteTables route;
  FrameState frame;
  ConsoleState console;
  CoordinateState coordinates;
  FieldBookState fieldbook;
};

}  // namespace kal
