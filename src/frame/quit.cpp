// Close requests of the three windows and the END item.
#include "frame/frame.h"

namespace kal {

namespace {

const char* const kWorkFiles[] = {"PRINTR.DAT", "K.D", "K.csv"};

}  // namespace

void delete_work_files(Kalvori& k) {
  Files& f = k.pf.files;
  for (const char* name : kWorkFiles) {
    Sjis path = k.work.work_folder + name;
    if (f.exists(path)) f.kill(path);
  }
}

void close_request(Kalvori& k, Win w) {
  // The dynamic view and the navigator live as long as the program.
  if (w != Win::Main) return;
  int cancel = k.pf.be.message_box("　終了してもいいですか", "測量カルボ", true);
  if (cancel != 0) return;
  // A save the close request broke into is unfinished: its job file stays as it was.
  k.pf.files.abandon_job_writes();
  k.pf.files.close_all();
  delete_work_files(k);
  throw EndProgram{0};
}

[[noreturn]] void quit_program(Kalvori& k) {
  int cancel = k.pf.be.message_box("終了します", "測量カル", true);
  if (cancel != 0) go_to(Entry::FinishComputation);
  k.pf.files.close_all();
  // A missing work file is passed over by the main handler.
  for (const char* name : kWorkFiles) k.pf.files.kill(k.work.work_folder + name);
  play_sound(k, "tada.wav");
  throw EndProgram{0};
}

void play_sound(Kalvori& k, const Sjis& file_name) { k.pf.be.sound(file_name); }

}  // namespace kal
