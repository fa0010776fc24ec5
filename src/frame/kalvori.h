// One running program: the platform it stands on, the settings, the shared working
// variables and the tables of every subsystem. Tests build their own.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "area/lot_tables.h"
#include "cogo/transform_state.h"
#include "console/console_state.h"
#include "drawing/drawing_state.h"
#include "drawing/line_store.h"
#include "dxf/dxf_state.h"
#include "fieldbook/fieldbook_state.h"
#include "frame/settings.h"
#include "frame/work.h"
#include "platform/platform.h"
#include "platform/table.h"
#include "points/coordinate_state.h"
#include "points/point_table.h"
#include "results/print_column_table.h"
#include "route/route_tables.h"
#include "station/station_state.h"
#include "traverse/traverse_state.h"

namespace kal {

struct FrameState {
  Table<Sjis> help_texts;
  double area_table_capacity = 0;
  // What the settings file last read held that was not taken (a row that could not be
  // read, a value not used), one line each, as told to the user; empty when everything
  // was taken.
  std::vector<Sjis> settings_notes;
  // The results file holds rows a print put there as its whole result (offer_printed_rows):
  // the result menu offers them however few bytes they take. Cleared where the main menu
  // empties the file.
  bool printed_rows = false;
  // The settings a running program holds at values of its own (hold_setting), each with
  // the user's value it gives back.
  struct HeldSetting {
    double Settings::*setting;
    double users_value;
  };
  std::vector<HeldSetting> held_settings;
  // The work files whose last write failed (told once, write_work_file), and the words of
  // the failures the main menu has yet to tell.
  std::set<Sjis> work_files_failing;
  std::vector<Sjis> work_file_words;
};

struct Kalvori {
  explicit Kalvori(Platform& platform) : pf(platform) {
    // The job files, whose old content the platform keeps until a new one is complete;
    // of them, a job's own, which a save writes together.
    pf.files.set_job_file_extensions({"PRN", "SEN", "RSN", "SIM", "Y", "SD", "S3P", "DXF", "DD", "CSV"},
                                     {"PRN", "SEN", "SIM"});
    pf.files.set_job_pairs({{"PRN", "SEN"}, {"SIM", "SEN"}});
  }
  Platform& pf;
  Settings settings;
  Work work;
  PointTable points;
  LineStore lines;
  RouteTables route;
  LotTables lots;
  PrintColumnTable print_columns;
  FieldBookState fieldbook;
  TraverseState traverse;
  StationState station;
  FrameState frame;
  ConsoleState console;
  CoordinateState coordinates;
  TransformState transform;
  DrawingState drawing;
  DxfState dxf;
};

}  // namespace kal
