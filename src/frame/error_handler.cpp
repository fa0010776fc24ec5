// The main error handler: reports a run-time error and goes back to the main loop.
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "platform/number_text.h"

namespace kal {

namespace {

// The error report's last words: any answer goes back to the main menu.
const Question kBackToMainMenu{.label = " メインメニューに戻ります",
                               .topic = 235,
                               .prompt = prompt_text,
                               .takes = Question::Takes::Text,
                               .enter = Question::Enter::Leaves};
// The same without the help file: the report is one line.
const Question kBackToMainMenuShort{.label = "ﾒｲﾝﾆﾓﾄﾞﾘﾏｽ",
                                    .prompt = prompt_text,
                                    .takes = Question::Takes::Text,
                                    .enter = Question::Enter::Leaves};

}  // namespace

[[noreturn]] void main_error_handler(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  // 63, 64 and 78 never get here: the platform passes them over as status results.
  // 75 (access denied, or a file held elsewhere) is reported like any other error.
  if (w.no_help_file == 1) {
    ask_labelled(k, kBackToMainMenuShort, [&] {
      pf.print(print_using("####### ﾃﾞ ##### ﾉ ｴﾗ- ﾒｲﾝﾆﾓﾄﾞﾘﾏｽ",
                           {static_cast<double>(w.error_line), static_cast<double>(w.error_number)}));
    });
  } else {
    double topic = w.error_number < 999 ? w.error_number + 900 : w.error_number;
    pf.print(static_cast<double>(w.error_line), "行でエラー", static_cast<double>(w.error_number), nl);
    const Sjis explanation = topic <= k.frame.help_texts.bound() ? k.frame.help_texts.at(topic) : Sjis();
    pf.print(explanation, nl);
    // A failure of the system names its reason and the file.
    const auto& failure = pf.files.last_failure();
    if (failure && failure->number == w.error_number && failure->line == w.error_line)
      pf.print(" ", failure->reason, ": ", failure->name, nl);
    pf.files.clear_last_failure();
    // So does an error of a serial line, with its port.
    const auto& line_error = pf.serial.last_line_error;
    if (line_error && line_error->number == w.error_number && line_error->line == w.error_line)
      pf.print(" ", line_error->reason, ": ", line_error->device, nl);
    pf.serial.last_line_error.reset();
    ask(k, kBackToMainMenu);
  }
  go_to(Entry::FinishComputation);
}

[[noreturn]] void failure_report(Kalvori& k) {
  Platform& pf = k.pf;
  play_sound(k, "chord.wav");
  pf.color(6);
  pf.print(nl,
           k.work.failure_refused_record
               ? " ファイルの欄に入らない値があるので、書込をやめて計算を終えます（ジョブの点はそのままです）"
               : " 思わぬ誤りで計算を続けられないので、ここで終えます（ジョブの点はそのままです）",
           nl);
  pf.color(7);
  if (!k.work.failure_text.empty()) pf.print(" ", k.work.failure_text, nl);
  k.work.failure_text.clear();
  ask(k, k.work.no_help_file == 1 ? kBackToMainMenuShort : kBackToMainMenu);
  go_to(Entry::FinishComputation);
}

}  // namespace kal
