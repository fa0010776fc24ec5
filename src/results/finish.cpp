// The end-of-computation point: every computation, abort and error report ends here.
// It tidies up and, when there are results, offers the result menu.
#include "results/finish.h"

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/work_files.h"
#include "platform/number_text.h"
#include "results/result_menu_items.h"
#include "results/results.h"

namespace kal {

namespace {

// The answer to the result menu, handed to the main menu in direction_angle: 7 keeps the
// results file, anything else empties it.
[[noreturn]] void to_main_menu(Kalvori& k, double answer) {
  k.work.direction_angle = answer;
  go_to(Entry::MainMenu);
}

// The result menu, of seven items after a computation of more than one point and of
// three after one of a point; Enter or Q passes, as 0 or a number past 7 does. The short
// form takes the long form's numbers too, the deletion (6) included.
const Question kResultMenu{.label = " 7:継続   ENT:ﾊﾟｽ",
                           .topic = 14,
                           .prompt = prompt_number,
                           .low = 0,
                           .high = kMenuAnswerCeiling,
                           .enter = Question::Enter::Leaves,
                           .commands = {"Q"},
                           .below_low = " 示された番号を入れて下さい",
                           .above_high = " 示された番号を入れて下さい"};
const Question kShortResultMenu{.label = " 結果 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  ENT:ﾊﾟｽ ",
                                .topic = 23,
                                .prompt = prompt_number,
                                .low = 0,
                                .high = kMenuAnswerCeiling,
                                .enter = Question::Enter::Leaves,
                                .commands = {"Q"},
                                .below_low = " 示された番号を入れて下さい",
                                .above_high = " 示された番号を入れて下さい"};

}  // namespace

[[noreturn]] void finish_computation(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  // Only the screen plot binds the double clicks; an abort (F2) leaves it without its own
  // exit, so they end here with every computation.
  pf.rt.mouse_event_switch(8, false);
  pf.rt.mouse_event_switch(9, false);
  // A section surveyed as a profile forces 3-D entry; a computation left before the
  // profile's end gives the user's ZE back here, so it is never kept (or saved) by
  // accident.
  if (w.section_profile_mode == 1) {
    w.section_profile_mode = 0;
    k.settings.ZE = w.saved_ze;
  }
  for (;;) {
    if (w.pending_line_flushed == 0) {
      // Once per program run; the flag is set first so that a failing write is not
      // tried again on the way back here.
      w.pending_line_flushed = 1;
      if (pf.files.is_open(5)) flush_reverse_traverse_line(k);
    }
    if (k.settings.ZD == 5) k.settings.ZD = 2;
    pf.rt.arm(ErrorHandler::Main);
    DrawOp width{DrawOp::LineWidth};
    width.r = 1;
    pf.draw(Win::View, width);
    pf.printer.release();
    note_dropped_results(k);
    pf.files.close_all();
    if (k.settings.ZD >= 3) to_main_menu(k, 0);
    // A results file that cannot be opened holds no results to offer: the main menu tells why.
    const Sjis results = results_file_name(k);
    if (!write_work_file(k, results,
                         [&] { pf.files.open(results, FileMode::Append, 5, WritePurpose::ProgramFile); }))
      to_main_menu(k, 0);
    // Less is a computation's stray line, not a book to offer, unless it is the rows a
    // print gave.
    const long size = pf.files.lof(5);
    if (size < 100 && !(k.frame.printed_rows && size > 0)) to_main_menu(k, 0);
    pf.files.close_all();

    const bool long_menu = w.calc_point_count > 1;
    if (long_menu) pf.print(" 1:ﾌﾟﾘﾝﾄ  2:ｴﾃﾞｨﾀ  3:保存  4:ﾌﾟﾛｯﾄ  5:①+④  6:計算削除", nl);
    double answer = 0;
    int item = 0;
    {
      const Answer chosen = ask(k, long_menu ? kResultMenu : kShortResultMenu);
      answer = chosen.is_value() ? chosen.value : 0;
      item = menu_number(float_to_int16(answer));
    }
    w.plot_result_text = 0;
    switch (item) {
      case 1:
        print_results_file(k);
        break;
      case 2:
        open_results_in_editor(k);
        break;
      case 3:
        save_results(k);
        break;
      case 4:
        plot_results(k);
        break;
      case 5:
        w.plot_result_text = 1;
        plot_results(k);
        break;
      case 6:
        delete_calculation(k);
        break;
      // 7 continues with the results kept; the main menu tests the answer itself, so
      // 7.4 (item 7) empties the file like any other answer.
      default:
        to_main_menu(k, answer);
    }
  }
}

void offer_printed_rows(Kalvori& k) { k.frame.printed_rows = true; }

void open_results_in_editor(Kalvori& k) {
  // The editor VZ$ on the results file; the program waits until it ends.
  windows_not_topmost(k);
  run_outside_program(k, k.settings.VZ, k.pf.files.resolve(results_file_name(k)), true);
  windows_topmost(k);
}

}  // namespace kal
