#include "transfer/import_report.h"

#include "console/prompt.h"
#include "frame/frame.h"

namespace kal {

void report_and_wait(Kalvori& k, const Sjis& text) {
  Platform& pf = k.pf;
  pf.print(nl);
  pf.color(2);
  pf.print(text, nl);
  pf.color(7);
  play_sound(k, "chord.wav");
  pf.print(" [Enter] ");
  k.work.help_topic = 0;
  prompt_text(k);
}

}  // namespace kal
