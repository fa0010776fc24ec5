// The route program's menu: the line and arc extensions, the clothoid set-out, the
// curve-element calculator, the vertical grade and the connection lines.
#include "route/route_menu.h"

#include <utility>

#include "area/lot_file.h"
#include "cogo/cogo.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_editor.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_table.h"
#include "route/curves.h"
#include "route/profile_settings.h"
#include "route/series_route.h"
#include "route/vertical_alignment.h"

namespace kal {

namespace {

// The navigator tile of each whole item 1..6 (column, row).
constexpr double kTileColumn[6] = {2, 2, 2, 3, 3, 3};
constexpr double kTileRow[6] = {4, 3, 5, 0, 1, 2};

// The points a longitudinal or centre conversion registered, from first_attribute_point
// to point_index - 1, saved as a point file of their own under a name the surveyor
// confirms, which then becomes the job. Returns when the save dialog is cancelled.
void hand_over_converted_points(Kalvori& k) {
  Work& w = k.work;
  Settings& s = k.settings;
  // The converted points replace the job in memory: changes the job had before the
  // conversion are offered a save first, and the job stays when that is declined.
  // Parcels recorded since they were last saved live in the work file K.D, which the
  // converted points read in place empty: they are offered their own save.
  const bool parcels = parcels_unsaved(k);
  if (k.route.unsaved_before_conversion || parcels) {
    // The save holds the job as it was before the conversion when the converted points
    // were stored after its last point; otherwise every point as memory holds it.
    PointTable& p = k.points;
    LineStore& l = k.lines;
    const double first_point = w.first_attribute_point, first_line = w.first_line_record;
    const double all_points = p.point_count, all_vertices = l.line_vertex_count;
    if (first_point > k.route.points_before_conversion) {
      set_point_count(k, k.route.points_before_conversion);
      set_vertex_count(l, k.route.vertices_before_conversion);
    }
    bool go_on = true;
    if (k.route.unsaved_before_conversion) {
      const Sjis what = k.route.points_unsaved_before_conversion ? "登録・変更した点が保存されていません。"
                                                                 : "路線・縦断データが保存されていません。";
      go_on = save_before_leaving_job(k, what + "保存してから変換した点のファイルに切り替えますか",
                                      "保存しないで切り替えますか", "測量カルボ");
    }
    if (go_on && parcels)
      go_on = save_parcels_before_leaving_job(k,
                                              "記録・変更した画地が保存されていません。座標+"
                                              "画地で保存してから変換した点のファイルに切り替えますか",
                                              "保存しないで切り替えますか", "測量カルボ");
    set_point_count(k, all_points);
    set_vertex_count(l, all_vertices);
    w.first_attribute_point = first_point;
    w.first_line_record = first_line;
    if (!go_on) {
      w.conversion_mode = 0;
      return;
    }
  }
  k.route.unsaved_before_conversion = false;
  const Sjis kept_job_name = s.ZA;
  s.ZA += w.conversion_mode <= 2 ? "縦断" : "中心";
  w.file_extension = ".PRN";
  w.help_topic = 367;
  show_help(k);
  choose_save_file(k, WriteRoad::HandOver);
  if (w.file_path.empty()) {
    s.ZA = kept_job_name;
    w.conversion_mode = 0;
    return;
  }
  // Entry 0 is filled even when the conversion registered nothing; the list is then
  // empty (-1) and the file holds no point.
  double n = 0;
  for (double i = w.first_attribute_point; n == 0 || i <= w.point_index; i += 1, n += 1)
    k.points.point_selection.at(n) = store_int16(i);
  w.selection_last = n - 2;
  double& file_menu_item = w.direction_angle;
  file_menu_item = 1;
  // Not the job's own file yet: it becomes the job's once written. The point file and
  // its line file replace the old ones together, or neither does, as the job's save.
  k.pf.files.begin_job_save();
  open_output_file(k, WritePurpose::UserOutput);
  write_point_file(k);
  k.pf.files.close({1});
  name_job_after_chosen_file(k);
  write_line_file(k);
  k.pf.files.commit_job_save();
  file_menu_item = 3;
  delete_all_points(k);
  if (w.conversion_mode <= 2) {
    w.profile_pending = 1;
    w.view_axis_ratio = f32(0.2f);
    w.profile_vertical_scale = 100;
    w.profile_horizontal_scale = 500;
    k.route.handed_over_profile = w.file_path;
  }
  w.conversion_mode = 0;
  load_point_file(k);
}

}  // namespace

void save_handed_over_profile_set_up(Kalvori& k) {
  Work& w = k.work;
  const Sjis handed_over = std::exchange(k.route.handed_over_profile, Sjis());
  // Only the reading of the file handed over, its drawing still to be turned on.
  if (handed_over.empty() || handed_over != w.file_path || w.profile_pending != 1) return;
  w.profile_drawing_on = 1;
  set_up_first_profile_settings(k);
  // The job's line file again, now with the drawing's records: saved as the job's save
  // writes it, the point file being the one just read.
  double& file_menu_item = w.direction_angle;
  const double item_before = file_menu_item;
  file_menu_item = 1;
  w.first_attribute_point = 1;
  w.first_line_record = 1;
  // It replaces the job's line file as the job's whole save does, after the same questions.
  const Sjis line_file = companion_file(k, ".SEN");
  if (!job_save_may_write(k, line_file)) {
    file_menu_item = item_before;
    return;
  }
  k.pf.files.begin_job_save();
  write_line_file(k);
  k.pf.files.commit_job_save();
  file_menu_item = item_before;
  mark_route_tables_saved(k);
}

// The route menu: the items offered (with the set-up's decimal part, and a title typed
// after the number naming the work) and 0, Enter or Q for the end of the computation.
const Question kRouteMenu{.label = " 5:縦断勾配計算   6:一連路線計算   7:線形ﾌｧｲﾙ     8:結線 ",
                          .topic = 63,
                          .prompt = prompt_item_with_title,
                          .low = 0,
                          .high = 32767,  // a number past the items ends as before
                          .enter = Question::Enter::Leaves,
                          .commands = {"Q"}};

[[noreturn]] void route_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  if (w.conversion_mode >= 1) hand_over_converted_points(k);
  for (;;) {
    begin_program(k);
    w.angle_prompt = "H=";
    k.route.width_stake_mode = 0;
    k.route.stake_restart_flag = 0;
    w.current_layer = 4;  // new connection segments of the route items
    pf.print(" 1:直線延長/2,3   2:円の延長/2,3   3:ｸﾛｿｲﾄﾞ延長   4:ｶ-ﾌﾞ要素", nl);
    const Answer item = ask(k, kRouteMenu);
    // The number as typed: the extensions read its decimal part for the station set-up.
    w.menu_k = item.is_value() ? item.value : 0;
    // A click on a menu word names the work ("3:ｸﾛｿｲﾄﾞ延長" gives "ｸﾛｿｲﾄﾞ延長").
    if (!item.word().empty()) w.report_title = item.menu_title(20);
    const double kk = w.menu_k;
    const int whole = static_cast<int>(kk);
    if (kk == whole && whole >= 1 && whole <= 6) {
      w.nav_picture_col = kTileColumn[whole - 1];
      w.nav_picture_row = kTileRow[whole - 1];
    } else {
      w.nav_picture_col = 2;
    }
    if (kk >= 1 && kk <= 6) repaint_navigator(k);
    switch (menu_number(float_to_int16(kk))) {
      case 1:
        extend_straight_line(k);
      case 2:
        extend_arc(k);
      case 3:
        clothoid_setout(k);
      case 4:
        curve_element_calculator(k);
        continue;
      case 5:
        vertical_grade_menu(k);
      case 6:
        series_route_menu(k);
      case 7:
        alignment_file_menu(k);
      case 8:
        connect_lines(k);
      default:
        go_to(Entry::FinishComputation);
    }
  }
}

}  // namespace kal
