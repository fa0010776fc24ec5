// The results file PRINTR.DAT: emptied between computations, open on channel 5 while a
// program runs.
#include "frame/work_files.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

void reset_results_file(Kalvori& k) {
  Files& f = k.pf.files;
  f.close({5});
  // Replaced by an empty file made beside it: a kill leaves the old book or the empty one.
  f.open_emptied(results_file_name(k), 5, WritePurpose::ProgramFile);
}

void empty_results_file(Kalvori& k) {
  Files& f = k.pf.files;
  try {
    reset_results_file(k);
  } catch (const ProgramError&) {
    const Sjis name = results_file_name(k);
    if (!f.is_open(5) && f.cut_quietly(name, 0, WritePurpose::ProgramFile)) {
      try {
        f.open(name, FileMode::Append, 5, WritePurpose::ProgramFile);
      } catch (const ProgramError&) {
      }
    }
    throw;
  }
}

void keep_results_file_open(Kalvori& k) {
  Files& f = k.pf.files;
  if (f.is_open(5)) return;
  const Sjis name = results_file_name(k);
  write_work_file(k, name, [&] { f.open(name, FileMode::Append, 5, WritePurpose::ProgramFile); });
  drop_results_where_not_open(k);
}

void drop_results_where_not_open(Kalvori& k) {
  if (!k.pf.files.is_open(5)) k.pf.files.open_dropping(5);
}

void note_dropped_results(Kalvori& k) {
  if (k.pf.files.dropped_bytes(5) == 0) return;
  k.frame.work_file_words.push_back(
      " この計算の結果は作業ファイルに書けませんでした（画面に出したものだけです）: " + results_file_name(k));
}

// The results file cut back to where the station's block began.
void cut_results_file(Kalvori& k, long size) {
  Files& f = k.pf.files;
  const Sjis name = results_file_name(k);
  f.close({5});
  Sjis kept;
  if (size > 0) {
    f.open(name, FileMode::Input, 5);
    kept = f.input_chars(static_cast<int>(size), 5);
    f.close({5});
  }
  // The part kept is written beside the book and takes its place once whole, so that a
  // kill leaves the old book or the cut one; the results that follow are appended.
  f.recreate(name, 5, WritePurpose::ProgramFile);
  if (!f.is_open(5)) return;
  if (!kept.empty()) f.print(5, kept);
  f.close({5});
  f.open(name, FileMode::Append, 5, WritePurpose::ProgramFile);
}

}  // namespace kal
