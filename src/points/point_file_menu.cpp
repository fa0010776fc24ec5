#include "points/point_file_menu.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "area/lot_file.h"
#include "console/prompt.h"
#include "console/question.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "points/coordinate_menu.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_list.h"

namespace kal {

[[noreturn]] void back_to_coordinate_menu(Kalvori&) { go_to(Entry::Program, 5); }

namespace {

// The items of the point-file menu and of the SIMA one (1.1 writes the points alone):
// Enter or Q goes back to the coordinate menu; a word or a number no item has is asked
// again.
const Question kPointFileItem{.label = " ﾌｧｲﾙ 1:ｶｷｺﾐ  2:1ﾌﾞｶｷｺﾐ  3:ﾖﾐｺﾐ  4:ﾂｲｶﾖﾐｺﾐ  5:ｴﾃﾞｨﾀ ",
                              .topic = 113,
                              .prompt = prompt_number,
                              .low = 1,
                              .high = 5,
                              .enter = Question::Enter::Leaves,
                              .commands = {"Q"},
                              .below_low = " 1-5 の番号です",
                              .above_high = " 1-5 の番号です"};
const Question kSimaFileItem{.label = " 5:ｴﾃﾞｨﾀ ",
                             .topic = 114,
                             .prompt = prompt_number,
                             .low = 1,
                             .high = 5,
                             .enter = Question::Enter::Leaves,
                             .commands = {"Q"},
                             .below_low = " 1-5 の番号です",
                             .above_high = " 1-5 の番号です"};

}  // namespace

int ask_file_menu_item(Kalvori& k, double help_topic) {
  Work& w = k.work;
  const Question& q = help_topic == kSimaFileItem.topic ? kSimaFileItem : kPointFileItem;
  // The menu stands above the prompt: its last line is put again only when asked again.
  bool first = true;
  const Answer a = ask_labelled(k, q, [&] {
    if (!first) k.pf.print(q.label);
    first = false;
  });
  w.direction_angle = w.menu_k = a.is_value() ? a.value : 0;
  if (!a.is_value()) return 0;
  const int item = float_to_int16(menu_number(a.value));
  // A read is the item chosen, whatever fraction came with it (3.3 reads in place as 3
  // does): the readers tell the read in place and the append by the whole number.
  if (item == 3 || item == 4) w.direction_angle = w.menu_k = item;
  return item;
}

void take_whole_job_save(Kalvori& k, const char* extension) {
  Work& w = k.work;
  // The menu's item chosen is held in the direction angle as well.
  double& item = w.direction_angle;
  w.file_extension = extension;
  w.first_line_record = 1;
  w.first_attribute_point = 1;
  item = w.menu_k = 1;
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
      if (!may_read_in_place(k)) back_to_coordinate_menu(k);
      choose_open_file(k);
      if (w.file_path.empty()) back_to_coordinate_menu(k);
      delete_all_points(k);
      load_point_file(k, true);
    case 4: {
      // A file appended to the job's points is not the job's: the job keeps its name,
      // which its saves offer (as the SIMA file's append keeps it). Appended to an empty
      // table, the file read is the job.
      const Sjis job_name = k.settings.ZA;
      const bool into_job = k.points.point_count >= 1 || k.lines.line_vertex_count >= 1;
      // Appended to the job's points, the file leaves the job its folder and kind too.
      if (into_job) {
        choose_file_to_use(k);
      } else {
        choose_open_file(k);
      }
      if (w.file_path.empty()) back_to_coordinate_menu(k);
      load_point_file(k, false, into_job ? &job_name : nullptr);
    }
    case 5:
      // A chosen file of this kind in the editor.
      open_file_in_editor(k);
      back_to_coordinate_menu(k);
    default:
      back_to_coordinate_menu(k);
  }
}

bool may_read_in_place(Kalvori& k) {
  Work& w = k.work;
  // The save offered is the point-file save of the whole job: the menu's choice and file
  // kind stand again for the read that follows.
  double& file_menu_item = w.direction_angle;
  const double item = file_menu_item, menu_item = w.menu_k;
  const Sjis extension = w.file_extension;
  // (A SIMA file read in place takes the land-survey table of its own; a point file
  // leaves the table there is.)
  const std::optional<bool> go_on = save_unsaved_job_first(k, "読み込みますか", "保存しないで読み込みますか",
                                                           "測量カルボ", sjis_upper(extension) == ".SIM");
  file_menu_item = item;
  w.menu_k = menu_item;
  w.file_extension = extension;
  return go_on.value_or(true);
}

void note_job_file(Kalvori& k) {
  k.points.saved_file = k.pf.files.resolve(k.work.file_path);
  k.points.figures_file = k.points.saved_file;
}

void note_points_left_out(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  if (w.menu_k != 2 || p.saved_file.empty() || k.pf.files.resolve(w.file_path) != p.saved_file) return;
  // Whether every point of the table was chosen.
  const long count =
      static_cast<long>(std::min(static_cast<double>(p.point_count), static_cast<double>(p.point_capacity)));
  std::vector<bool> chosen(static_cast<std::size_t>(std::max(count, 0L)) + 1, false);
  for (double e = 0; e <= w.selection_last; ++e) {
    const long i = p.point_selection.at(e);
    if (i >= 1 && i <= count) chosen[static_cast<std::size_t>(i)] = true;
  }
  if (std::find(chosen.begin() + 1, chosen.end(), false) == chosen.end()) return;
  p.job_file_partial = true;
  p.saved_file.clear();
}

bool save_point_file(Kalvori& k) {
  Work& w = k.work;
  JobNameUntilSaved job(k);
  // Chosen points are a file of their own: the job keeps its files and its name.
  const bool whole = w.menu_k != 2;
  choose_save_file(k, whole ? WriteRoad::JobSave : WriteRoad::PartialSave);
  if (w.file_path.empty()) return false;
  if (whole) name_job_after_chosen_file(k);
  // The point file and its line file replace the old ones together, or neither does.
  k.pf.files.begin_job_save();
  choose_output_points(k);
  write_point_file(k);
  k.pf.files.close({1});
  write_line_file(k);
  k.pf.files.commit_job_save();
  if (whole) job.saved();
  if (w.menu_k == 1) {
    mark_points_saved(k);
    mark_route_tables_saved(k);
    note_job_file(k);
  }
  note_points_left_out(k);
  return true;
}

[[noreturn]] void load_point_file(Kalvori& k, bool in_place, const Sjis* job_name) {
  Platform& pf = k.pf;
  Work& w = k.work;
  // Read in place of the table, or into an empty one: the table is then the file's.
  const bool whole = w.direction_angle == 3 || (k.points.point_count < 1 && k.lines.line_vertex_count < 1);
  if (in_place) {
    empty_lot_file(k);
    // The file's lines are its own: its codes give them unless its line file replaces
    // them, whatever the job before it had.
    k.lines.line_file_loaded = 0;
  }
  pf.files.open(w.file_path, FileMode::Input, 1);
  w.point_index = 1;
  w.grid_scale_factor = 1;
  if (w.direction_angle != 3) w.point_index = k.points.point_count + 1;
  pf.files.eof(1);  // a file that could not be opened fails here
  pf.files.forget_partly_read(w.file_path);
  // A file read whole is the job's kind of file from here: its figures bound the table's.
  if (whole) k.points.figures_file = w.file_path;
  read_point_text(k, pf.files.take_input(1));
  show_loading_message(k);
  // The file read is the job's own, its lines with it; an append leaves the job its own.
  if (w.direction_angle != 4) name_job_after_chosen_file(k);
  if (job_name) k.settings.ZA = *job_name;
  read_line_file_on_load(k);
  k.points.read_whole = whole;
  if (whole) note_job_file(k);
  // Nothing read in place is the running computation's to take back.
  if (in_place) keep_read_job_from_deletion(k);
  go_to(Entry::AfterPointFileRead);
}

void keep_read_job_from_deletion(Kalvori& k) {
  k.work.start_point_count = k.points.point_count;
  k.work.start_vertex_count = k.lines.line_vertex_count;
}

void choose_output_points(Kalvori& k) {
  Work& w = k.work;
  if (w.menu_k == 2) {
    select_points_for_output(k);
    return;
  }
  select_every_point(k);
  open_output_file(k, WritePurpose::JobSave);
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
  open_output_file(k, WritePurpose::UserOutput);
}

void open_output_file(Kalvori& k, WritePurpose purpose) {
  k.pf.files.close({1});
  k.pf.files.recreate(k.work.file_path, 1, purpose);
}

}  // namespace kal
