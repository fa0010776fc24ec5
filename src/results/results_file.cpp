// The results file PRINTR.DAT: emptied between computations, open on channel 5 while a
// program runs.
#include "results/finish.h"
#include "results/results.h"

namespace kal {

void reset_results_file(Kalvori& k) {
  Files& f = k.pf.files;
  Sjis results = results_file_name(k);
  f.close({5});
  f.open(results, FileMode::Append, 5, WritePurpose::ProgramFile);
  f.close({5});
  f.kill(results, WritePurpose::ProgramFile);
  f.open(results, FileMode::Output, 5, WritePurpose::ProgramFile);
}

}  // namespace kal
