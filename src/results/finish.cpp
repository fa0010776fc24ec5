// The end-of-computation point: every computation, abort and error report ends here.
#include "results/finish.h"

#include "frame/frame.h"

namespace kal {

[[noreturn]] void finish_computation(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  if (k.settings.ZD == 5) k.settings.ZD = 2;
  pf.rt.arm(ErrorHandler::Main);
  DrawOp width{DrawOp::LineWidth};
  width.r = 1;
  pf.draw(Win::View, width);
  pf.files.close_all();
  Sjis results = w.work_folder + "PRINTR.DAT";
  if (k.settings.ZD >= 3) go_to(Entry::MainMenu);
  if (pf.files.file_size(results) < 100) {
    pf.files.open(results, FileMode::Append, 5);
    go_to(Entry::MainMenu);
  }
  // The result menu comes with the result output; until then the results stay in the
  // results file and the main menu follows.
  go_to(Entry::MainMenu);
}

void reset_results_file(Kalvori& k) {
  Files& f = k.pf.files;
  Sjis results = k.work.work_folder + "PRINTR.DAT";
  f.close({5});
  f.recreate(results, 5);
}

}  // namespace kal
