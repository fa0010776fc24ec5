#include "transfer/import_report.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"

namespace kal {

namespace {

// The report is read: any answer goes on.
const Question kReportRead{.label = " [Enter] ",
                           .topic = 0,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Default};

}  // namespace

void report_and_wait(Kalvori& k, const Sjis& text) {
  Platform& pf = k.pf;
  pf.print(nl);
  pf.color(2);
  pf.print(text, nl);
  pf.color(7);
  play_sound(k, "chord.wav");
  ask(k, kReportRead);
}

}  // namespace kal
