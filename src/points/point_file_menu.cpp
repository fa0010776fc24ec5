#include "points/point_file_menu.h"

#include "area/lot_file.h"
#include "console/prompt.h"
#include "drawing/line_file.h"
#include "platform/number_text.h"
#include "points/coordinate_menu.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_list.h"

namespace kal {

[[noreturn]] void back_to_coordinate_menu(Kalvori&) { go_to(Entry::Program, 5); }

int ask_file_menu_item(Kalvori& k, double help_topic) {
  Work& w = k.work;
  w.help_topic = help_topic;
  prompt_number(k);
  w.direction_angle = w.input_value;
  w.menu_k = w.input_value;
  const int item = float_to_int16(menu_number(w.input_value));
  // A read is the item chosen, whatever fraction came with it (3.3 reads in place as 3
  // does): the readers tell the read in place and the append by the whole number.
  if (item == 3 || item == 4) w.direction_angle = w.menu_k = item;
  return item;
}

[[noreturn]] void prn_file_menu(Kalvori& k) {
  Work& w = k.work;
  w.first_line_record = 1;
  w.first_attribute_point = 1;
  w.file_extension = ".PRN";
  k.pf.print(" ﾌｧｲﾙ 1:ｶｷｺﾐ  2:1ﾌﾞｶｷｺﾐ  3:ﾖﾐｺﾐ  4:ﾂｲｶﾖﾐｺﾐ  5:ｴﾃﾞｨﾀ ");
  switch (ask_file_menu_item(k, 113)) {
    case 1:
    case 2:
      if (!save_point_file(k)) back_to_coordinate_menu(k);
      go_to(Entry::FinishComputation);
    case 3:
      choose_open_file(k);
      if (w.file_path.empty()) back_to_coordinate_menu(k);
      clear_point_table(k);
      load_point_file(k, true);
    case 4:
      choose_open_file(k);
      if (w.file_path.empty()) back_to_coordinate_menu(k);
      load_point_file(k, false);
    case 5:
      // A chosen file of this kind in the editor.
      open_file_in_editor(k);
      back_to_coordinate_menu(k);
    default:
      back_to_coordinate_menu(k);
  }
}

bool save_point_file(Kalvori& k) {
  Work& w = k.work;
  JobNameUntilSaved job(k);
  choose_save_file(k, true);
  if (w.file_path.empty()) return false;
  name_job_after_chosen_file(k);
  // The point file and its line file replace the old ones together, or neither does.
  k.pf.files.begin_job_save();
  choose_output_points(k);
  write_point_file(k);
  k.pf.files.close({1});
  write_line_file(k);
  k.pf.files.commit_job_save();
  job.saved();
  if (w.menu_k == 1) {
    mark_points_saved(k);
    mark_route_tables_saved(k);
  }
  return true;
}

[[noreturn]] void load_point_file(Kalvori& k, bool empty_parcels) {
  Platform& pf = k.pf;
  Work& w = k.work;
  // Read in place of the table, or into an empty one: the table is then the file's.
  const bool whole = w.direction_angle == 3 || (k.points.point_count < 1 && k.lines.line_vertex_count < 1);
  if (empty_parcels) empty_lot_file(k);
  pf.files.open(w.file_path, FileMode::Input, 1);
  w.point_index = 1;
  w.grid_scale_factor = 1;
  if (w.direction_angle != 3) w.point_index = k.points.point_count + 1;
  pf.files.eof(1);  // a file that could not be opened fails here
  read_point_text(k, pf.files.take_input(1));
  show_loading_message(k);
  // The file read is the job's own, its lines with it; an append leaves the job its own.
  if (w.direction_angle != 4) name_job_after_chosen_file(k);
  read_line_file_on_load(k);
  k.points.read_whole = whole;
  go_to(Entry::AfterPointFileRead);
}

void choose_output_points(Kalvori& k) {
  Work& w = k.work;
  if (w.menu_k == 2) {
    select_points_for_output(k);
    return;
  }
  select_every_point(k);
  open_output_file(k);
}

void select_every_point(Kalvori& k) {
  Work& w = k.work;
  long n = static_cast<long>(k.points.point_count);
  auto& selection = k.points.point_selection.raw();
  if (n <= static_cast<long>(selection.size()) && n <= 32767) {
    // Every entry and number within the table and a 16-bit element: stored as they are.
    for (long i = 1; i <= n; ++i) selection[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(i);
  } else {
    for (long i = 1; i <= n; ++i)
      k.points.point_selection.at(static_cast<double>(i - 1)) = store_int16(static_cast<double>(i));
  }
  // An empty job selects nothing (-1), and is saved as an empty job.
  w.selection_last = n > 0 ? k.points.point_count - 1 : -1;
}

void select_points_for_output(Kalvori& k) {
  Work& w = k.work;
  prompt_point_list(k);
  if (w.selection_last == -1) go_to(Entry::FinishComputation);
  open_output_file(k);
}

void open_output_file(Kalvori& k) {
  k.pf.files.close({1});
  k.pf.files.recreate(k.work.file_path, 1);
}

}  // namespace kal
