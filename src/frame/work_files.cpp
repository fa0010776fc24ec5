#include "frame/work_files.h"

#include <algorithm>

#include "platform/number_text.h"

namespace kal {

bool write_work_file(Kalvori& k, const Sjis& path, const std::function<void()>& write) {
  FrameState& fr = k.frame;
  Files& f = k.pf.files;
  f.clear_last_failure();
  int number = 0;
  try {
    write();
  } catch (const ProgramError& e) {
    number = e.number;
  }
  // (A failure the main handler passes over, a folder gone, is kept all the same.)
  const auto& failure = f.last_failure();
  if (number == 0 && failure) number = failure->number;
  if (number == 0) {
    fr.work_files_failing.erase(path);
    return true;
  }
  const bool known = failure && failure->number == number;
  const Sjis why = known ? failure->reason : "ｴﾗ-" + number_to_string(number);
  // Told once: a file that keeps failing at every pass is not told again.
  if (fr.work_files_failing.insert(path).second)
    fr.work_file_words.push_back(" 作業ファイルを書けません: " + (known ? failure->name : path) + "（" + why +
                                 "）");
  f.clear_last_failure();
  return false;
}

void tell_work_file_failures(Kalvori& k) {
  FrameState& fr = k.frame;
  if (fr.work_file_words.empty()) return;
  k.pf.color(10);
  for (const Sjis& words : fr.work_file_words) k.pf.print(words, nl);
  k.pf.print(
      " ディスクの空きを作るか作業フォルダを書込めるようにしてください。このファイルなしで続けます"
      "（ジョブの保存とENDはできます）",
      nl);
  k.pf.color(7);
  fr.work_file_words.clear();
}

}  // namespace kal
