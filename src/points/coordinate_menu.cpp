#include "points/coordinate_menu.h"

#include "area/lot_file.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/calibration.h"
#include "frame/frame.h"
#include "frame/settings_screen.h"
#include "platform/number_text.h"
#include "points/coordinate_list.h"
#include "points/coordinate_printout.h"
#include "points/file_dialogs.h"
#include "points/point_delete.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_input.h"
#include "results/finish.h"
#include "route/profile_values.h"
#include "transfer/sima_file.h"

namespace kal {

// The item: its whole part chooses it, its tenth the input mode the coordinate list
// enters a point in; 0 or a number past the items lists the point of that number. Enter
// ends; a word or a negative number is asked again.
const Question kCoordinateItem{.label = "11:新規 ",
                               .topic = 103,
                               .prompt = prompt_number,
                               .low = 0,
                               .high = 32767,
                               .enter = Question::Enter::Leaves,
                               .below_low = " 数値が小さすぎます"};

[[noreturn]] void coordinate_menu(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  double& menu_choice = w.direction_angle;
  for (;;) {  // the editor, the file manager and the settings come back here
    show_status_line(k);
    // A save or a read of the last item closed every file: the items print their results.
    keep_results_file_open(k);
    menu_choice = 0;
    w.lot_block_flag = 0;
    pf.print(" 1:座標入力  2:座標ﾘｽﾄ  3:座標ﾌﾟﾘﾝﾄ  4:ﾌｧｲﾙ(PRN)  5:ﾌｧｲﾙ(SIMA)", nl);
    pf.print(" 6:ﾃﾞｰﾀ削除  7:ｴﾃﾞｨﾀ    8:TXT読込    9:ｴｸｽﾌﾟﾛｰﾗ  10:設定 ", nl);
    const Answer answer = ask_labelled(k, kCoordinateItem, [&] {
      if (w.old_windows_flag == 0) pf.print("11:新規     12:ﾏｳｽ調整 ");
      else pf.print(kCoordinateItem.label);
    });
    if (answer.leaves()) go_to(Entry::FinishComputation);
    menu_choice = answer.value;
    w.cur_y = 0;
    w.calculation_mode = 10 * (menu_choice - float_floor(menu_choice)) + 0.1f;
    int item = menu_number(float_to_int16(float_floor(menu_choice)));
    switch (item) {
      case 1:
        point_input_menu(k);
      case 2:
        list_coordinates(k);
      case 3:
        print_coordinate_list(k);
      case 4:
        prn_file_menu(k);
      case 5:
        sima_file_menu(k);
      case 6:
        delete_selected_points(k);
      case 7:
        w.file_extension.clear();
        open_file_in_editor(k);
        break;
      case 8:
        load_text_into_results(k);
      case 9:
        open_data_folder(k);
        break;
      case 10:
        settings_screen(k);
        break;
      case 11:
        clear_job_memory(k);
      case 12:
        calibrate_mouse(k);
      default:
        list_coordinates_next(k);  // the point numbered by the choice
    }
  }
}

void open_file_in_editor(Kalvori& k) {
  Work& w = k.work;
  k.coordinates.kept_job_name = k.settings.ZA;
  choose_file_to_use(k);
  if (!w.file_path.empty()) {
    windows_not_topmost(k);
    // The chosen file itself, so that a name with two dots opens the file chosen.
    run_outside_program(k, k.settings.VZ, w.file_path, false);
  }
  k.settings.ZA = k.coordinates.kept_job_name;
}

void open_data_folder(Kalvori& k) {
  windows_not_topmost(k);
  run_outside_program(k, "EXPLORER.EXE", "/n,/e," + k.work.data_folder, false);
}

[[noreturn]] void load_text_into_results(Kalvori& k) {
  Work& w = k.work;
  w.work_text_b = k.settings.ZA;
  const Sjis kept_extension = w.file_extension;
  w.file_extension = ".TXT";
  choose_file_to_use(k);
  // No book chosen: the menu again as it was, the job's kind shown and the results file
  // still open for its items.
  if (w.file_path.empty()) {
    w.file_extension = kept_extension;
    go_to(Entry::RepeatLastProgram);
  }
  k.pf.files.close_all();
  // Always the ".TXT" book of the chosen name, whatever kind of file was chosen; a
  // missing book is named, as the job's readers name a missing file, and the results file
  // stays as it was.
  const Sjis book = companion_file(k, ".TXT");
  const Sjis not_a_file = k.pf.files.not_a_file(book);
  if (!not_a_file.empty() || !k.pf.files.exists(book)) {
    k.pf.color(10);
    k.pf.print(nl);
    k.pf.print(" ", not_a_file.empty() ? Sjis("ファイルがありません") : not_a_file, ": ", book, nl);
    k.pf.color(7);
  } else {
    k.pf.files.copy(book, w.work_folder + "PRINTR.DAT", WritePurpose::ProgramFile);
  }
  k.settings.ZA = w.work_text_b;
  w.report_title.clear();
  go_to(Entry::FinishComputation);
}

// Only Y clears the job; N and Enter keep it.
const Question kClearJob = yes_or_no_question("メモリーをクリアします [Y,N] N", 318, Question::Enter::Leaves);

[[noreturn]] void clear_job_memory(Kalvori& k) {
  Work& w = k.work;
  if (!ask_yes_or_no(k, kClearJob)) go_to(Entry::RepeatLastProgram);
  // Points, lines, a route, parcels or a land-survey table not saved are offered their save
  // first, as before the program ends; the new job starts without them. The save takes the
  // file menu's working values: the menu's own are kept.
  {
    const FileMenuValues kept(w);
    const bool go_on = save_unsaved_job_first(k, "クリアしますか", "保存しないでクリアしますか", "測量カルボ")
                           .value_or(true);
    kept.put_back(w);
    if (!go_on) go_to(Entry::RepeatLastProgram);
  }
  delete_work_file(k, survey_csv_path(k));
  k.lots.survey_table_kept.clear();
  for (Table<Sjis>& column : k.lots.survey_table) column.redim(column.bound());
  k.lots.land_survey_row_count = 0;
  k.lots.survey_lines_unread.clear();
  empty_lot_file(k);
  delete_all_points(k);
  // Nor the profile set-up of the job before.
  start_profile_values(k);
  // A new job: no name, and no file of its own.
  k.settings.ZA.clear();
  w.job_file_path.clear();
  play_sound(k, "recycle.wav");
  go_to(Entry::FinishComputation);
}

}  // namespace kal
